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

enum class ReverbMapping
{
    gain,
    fraction,
    filterFrequency
};

struct ReverbRow
{
    const char* shortName;
    ReverbMapping mapping;
    float defaultValue;
};

// The gain range starts at the Decibel converter's silence floor, so its
// bottom reads as silence.
constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;

constexpr float filterLowHz = 20.0f;
constexpr float filterHighHz = 20000.0f;
constexpr float filterCurve = 3.0f;

// In row order, beside TVKConstants::simpleReverbParameterKeys; every slot
// has the same rows. Duck time is a plain fraction, shown in percent.
constexpr ReverbRow reverbRows[] {
    {"Input", ReverbMapping::gain, 0.0f},
    {"Output", ReverbMapping::gain, 0.0f},
    {"Mix", ReverbMapping::fraction, 0.5f},
    {"Size", ReverbMapping::fraction, 0.5f},
    {"Decay", ReverbMapping::fraction, 0.3f},
    {"Modulation", ReverbMapping::fraction, 0.5f},
    {"Duck Amount", ReverbMapping::fraction, 0.0f},
    {"Duck Time", ReverbMapping::fraction, 0.5f},
    {"Freq", ReverbMapping::filterFrequency, 650.0f},
    {"Width", ReverbMapping::fraction, 0.5f},
};

static_assert (std::size (reverbRows) == TVKConstants::simpleReverbParameterKeys.size());

TVKParameterMapping makeReverbMapping (const ReverbRow& row)
{
    switch (row.mapping)
    {
        case ReverbMapping::gain:
            return makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb, 0.0f,
                                                                 1.0f, row.defaultValue);
        case ReverbMapping::fraction:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case ReverbMapping::filterFrequency:
            break;
    }

    // The filter frequency follows the hertz curve rather than a skew.
    return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
        Kinds::hz, filterLowHz, filterHighHz, filterCurve, row.defaultValue);
}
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
    if (spec.isModulatable)
    {
        const auto& modulationKeys = TVKConstants::simpleReverbModulationKeys[row];
        spec.modAmountKey = modulationKeys[0];
        spec.modBypassKey = modulationKeys[1];
        spec.modBiPolarKey = modulationKeys[2];
        spec.modRemapSkewKey = modulationKeys[3];
        spec.depthModRangeKey = modulationKeys[4];
    }

    spec.mappings.add (makeReverbMapping (reverbRows[row]));
}
} // namespace TVKParameterCatalogue
