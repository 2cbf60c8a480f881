#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
void fillMultiBandCompressorEntry (TVKParameterSpec& spec, int slot)
{
    juce::ignoreUnused (slot);
    addProvisionalEffectMappings (spec);
}
} // namespace TVKParameterCatalogue
