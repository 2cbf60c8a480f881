#include "parameters/catalogue/TVKCatalogueEntries.h"
#include "parameters/catalogue/TVKCatalogueMappings.h"

#include <iterator>

#include "constants/TVKNodeNames.h"

namespace TVKParameterCatalogue
{
namespace
{
using C = TVKCatalogueConverter;

struct ChorusRow
{
    const char* shortName;
    TVKCatalogueMappingData mapping;
};

constexpr float fastestRateHz = 20.0f;

// In row order, beside TVKConstants::simpleChorusParameterKeys. The voice
// count is a node state value, not a parameter. Slow rates get most of the
// travel: the hertz curve from 0 Hz.
// clang-format off
constexpr ChorusRow chorusRows[] {
    {"Input", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Output", {C::decibel, effectGainFloorDb, effectGainCeilingDb, 0.0f, 1.0f, 0.0f}},
    {"Mix", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Size", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f}},
    {"Feedback", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    {"Width", {C::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},
    {"Rate", {C::hzCurve, 0.0f, fastestRateHz, 0.0f, hertzCurveExponent, 0.25f}},
};
// clang-format on

static_assert (std::size (chorusRows) == TVKConstants::simpleChorusParameterKeys.size());
} // namespace

void fillChorusEntry (TVKParameterSpec& spec, int slot)
{
    const auto row = static_cast<size_t> (spec.indexInNode);
    const auto& keys = TVKConstants::simpleChorusParameterKeys;

    if (! juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots) || row >= keys.size()
        || spec.key != keys[row])
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = chorusRows[row].shortName;
    spec.name = "Chorus " + slotLetter + " " + spec.shortName;

    // One set of key strings serves the chorus of every slot.
    setSharedModulationKeys (spec, TVKConstants::simpleChorusModulationKeys[row]);
    spec.mappings.add (makeCatalogueMapping (chorusRows[row].mapping));
}
} // namespace TVKParameterCatalogue
