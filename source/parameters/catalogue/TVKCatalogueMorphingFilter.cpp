#include "parameters/catalogue/TVKCatalogueEntries.h"

namespace TVKParameterCatalogue
{
void fillMorphingFilterEntry (TVKParameterSpec& spec, int slot)
{
    juce::ignoreUnused (slot);
    addProvisionalEffectMappings (spec);
}
} // namespace TVKParameterCatalogue
