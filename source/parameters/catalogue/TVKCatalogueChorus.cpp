#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
void fillChorusEntry (TVKParameterSpec& spec, int slot)
{
    juce::ignoreUnused (slot);
    addProvisionalEffectMappings (spec);
}
} // namespace TVKParameterCatalogue
