#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

struct ReverbRow
{
    const char* shortName;
    TVKCatalogueMappingData mapping;
};

// In row order, beside TVKConstants::simpleReverbParameterKeys; every slot
// has the same rows. Duck time is a plain fraction, shown in percent; the
// filter frequency follows the hertz curve rather than a skew.
// clang-format off
constexpr ReverbRow reverbRows[] {
    {"Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Size", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Decay", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.3f}},
    {"Modulation", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Duck Amount", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Duck Time", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Freq", {C::hzCurve, audioBandLowHz, audioBandHighHz, 0.0f, hertzCurveExponent, 650.0f}},
    {"Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
};
// clang-format on

static_assert (std::size (reverbRows) == TVKConstants::simpleReverbParameterKeys.size());
} // namespace

void fillReverbEntry (TVKParameterSpec& spec, int slot)
{
    const auto row = static_cast<size_t> (spec.indexInNode);
    const auto& keys = TVKConstants::simpleReverbParameterKeys;

    if (! juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots) || row >= keys.size()
        || spec.key != keys[row])
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = reverbRows[row].shortName;
    spec.name = "Reverb " + slotLetter + " " + spec.shortName;

    // One set of key strings serves the reverb of every slot.
    setSharedModulationKeys (spec, TVKConstants::simpleReverbModulationKeys[row]);
    spec.mappings.add (makeCatalogueMapping (reverbRows[row].mapping));
}
} // namespace TVKParameterCatalogue
