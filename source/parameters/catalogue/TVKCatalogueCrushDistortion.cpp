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

enum class CrushMapping
{
    gain,
    drive,
    fraction,
    signedFraction,
    filterFrequency
};

struct CrushRow
{
    const char* shortName;
    CrushMapping mapping;
    float defaultValue;
};

// The gain range starts at the Decibel converter's silence floor, so its
// bottom reads as silence.
constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;
constexpr float highestDriveDb = 24.0f;

constexpr float filterLowHz = 20.0f;
constexpr float filterHighHz = 20000.0f;
constexpr float filterCurve = 3.0f;

// In row order, beside TVKConstants::crushDistortionParameterKeys.
constexpr CrushRow crushRows[] {
    {"Input", CrushMapping::gain, 0.0f},
    {"Output", CrushMapping::gain, 0.0f},
    {"Mix", CrushMapping::fraction, 1.0f},
    {"Drive", CrushMapping::drive, 0.0f},
    {"Crush", CrushMapping::fraction, 0.0f},
    {"Bias", CrushMapping::fraction, 0.0f},
    {"Tone", CrushMapping::signedFraction, 0.0f},
    {"Frequency", CrushMapping::filterFrequency, 650.0f},
    {"Band Width", CrushMapping::fraction, 1.0f},
};

static_assert (std::size (crushRows) == TVKConstants::crushDistortionParameterKeys.size());

TVKParameterMapping makeCrushMapping (const CrushRow& row)
{
    switch (row.mapping)
    {
        case CrushMapping::gain:
            return makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb, 0.0f,
                                                                 1.0f, row.defaultValue);
        case CrushMapping::drive:
            return makeParameterMapping<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, 0.0f,
                                                                          highestDriveDb, 0.0f, 1.0f, row.defaultValue);
        case CrushMapping::fraction:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case CrushMapping::signedFraction:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f,
                                                                 row.defaultValue);
        case CrushMapping::filterFrequency:
            break;
    }

    // The filter frequency follows the hertz curve rather than a skew.
    return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
        Kinds::hz, filterLowHz, filterHighHz, filterCurve, row.defaultValue);
}
} // namespace

void fillCrushDistortionEntry (TVKParameterSpec& spec, int slot)
{
    const auto row = static_cast<size_t> (spec.indexInNode);
    const auto& keys = TVKConstants::crushDistortionParameterKeys;

    if (! juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots) || row >= keys.size()
        || spec.key != keys[row])
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = crushRows[row].shortName;
    spec.name = "Distortion " + slotLetter + " " + spec.shortName;

    // One set of key strings serves the distortion of every slot.
    if (spec.isModulatable)
    {
        const auto& modulationKeys = TVKConstants::crushDistortionModulationKeys[row];
        spec.modAmountKey = modulationKeys[0];
        spec.modBypassKey = modulationKeys[1];
        spec.modBiPolarKey = modulationKeys[2];
        spec.modRemapSkewKey = modulationKeys[3];
        spec.depthModRangeKey = modulationKeys[4];
    }

    spec.mappings.add (makeCrushMapping (crushRows[row]));
}
} // namespace TVKParameterCatalogue
