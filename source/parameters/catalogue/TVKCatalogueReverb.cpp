#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
void fillReverbEntry (TVKParameterSpec& spec, int slot)
{
    juce::ignoreUnused (slot);
    addProvisionalEffectMappings (spec);
}
} // namespace TVKParameterCatalogue
