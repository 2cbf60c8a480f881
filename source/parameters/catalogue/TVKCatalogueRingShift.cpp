#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
void fillRingShiftEntry (TVKParameterSpec& spec, int slot)
{
    juce::ignoreUnused (slot);
    addProvisionalEffectMappings (spec);
}
} // namespace TVKParameterCatalogue
