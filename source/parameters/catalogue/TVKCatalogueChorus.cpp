#include "parameters/catalogue/TVKCatalogueEntries.h"

#include <iterator>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKNodeNames.h"
#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

enum class ChorusMapping
{
    gain,
    fraction,
    rate
};

struct ChorusRow
{
    const char* shortName;
    ChorusMapping mapping;
    float defaultValue;
};

// The gain range starts at the Decibel converter's silence floor, so its
// bottom reads as silence.
constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;

constexpr float fastestRateHz = 20.0f;
constexpr float rateCurve = 3.0f;

// In row order, beside TVKConstants::simpleChorusParameterKeys. The voice
// count is a node state value, not a parameter.
constexpr ChorusRow chorusRows[] {
    {"Input", ChorusMapping::gain, 0.0f},
    {"Output", ChorusMapping::gain, 0.0f},
    {"Mix", ChorusMapping::fraction, 0.5f},
    {"Size", ChorusMapping::fraction, 0.5f},
    {"Feedback", ChorusMapping::fraction, 0.0f},
    {"Width", ChorusMapping::fraction, 1.0f},
    {"Rate", ChorusMapping::rate, 0.25f},
};

static_assert (std::size (chorusRows) == TVKConstants::simpleChorusParameterKeys.size());

TVKParameterMapping makeChorusMapping (const ChorusRow& row)
{
    switch (row.mapping)
    {
        case ChorusMapping::gain:
            return makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb, 0.0f,
                                                                 1.0f, row.defaultValue);
        case ChorusMapping::fraction:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case ChorusMapping::rate:
            break;
    }

    // Slow rates get most of the travel: the hertz curve from 0 Hz.
    return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
        Kinds::hz, 0.0f, fastestRateHz, rateCurve, row.defaultValue);
}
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
    if (spec.isModulatable)
    {
        const auto& modulationKeys = TVKConstants::simpleChorusModulationKeys[row];
        spec.modAmountKey = modulationKeys[0];
        spec.modBypassKey = modulationKeys[1];
        spec.modBiPolarKey = modulationKeys[2];
        spec.modRemapSkewKey = modulationKeys[3];
        spec.depthModRangeKey = modulationKeys[4];
    }

    spec.mappings.add (makeChorusMapping (chorusRows[row]));
}
} // namespace TVKParameterCatalogue
