#include "parameters/catalogue/TVKCatalogueEntries.h"

#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

enum class RingShiftMappings
{
    gain,
    fraction,
    signedFraction,
    shiftFrequency
};

struct RingShiftRow
{
    const char* key;
    const char* shortName;
    RingShiftMappings mappings;
    float defaultValue;
};

constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;

constexpr float widestShiftHz = 5000.0f;
constexpr float shiftCurve = 3.0f;

// Signed divisions "-1/128" to "1/128" around "0 Bar"; the skew spreads the
// slow middle steps out on both sides alike.
constexpr float lastBipolarDivision = 56.0f;
constexpr float noShiftDivision = 28.0f;
constexpr float bipolarDivisionSkew = 0.75f;

// In row order.
constexpr RingShiftRow ringShiftRows[] {
    {"InputGain", "Input", RingShiftMappings::gain, 0.0f},
    {"OutputGain", "Output", RingShiftMappings::gain, 0.0f},
    {"RingModMix", "Mix", RingShiftMappings::fraction, 0.5f},
    {"RingShiftFrequency", "Frequency", RingShiftMappings::shiftFrequency, 0.0f},
    {"RingShiftFeedback", "Feedback", RingShiftMappings::fraction, 0.0f},
    {"RingShiftMod", "FM", RingShiftMappings::fraction, 0.0f},
    {"RingShiftStereo", "Phase", RingShiftMappings::signedFraction, 0.0f},
};

const RingShiftRow* findRingShiftRow (const juce::String& key)
{
    for (const auto& row : ringShiftRows)
        if (key == row.key)
            return &row;

    return nullptr;
}

// The stepped bipolar division mapping, skewed symmetrically about its middle.
TVKParameterMapping makeBipolarDivisionMapping()
{
    TVKParameterMapping mapping;
    mapping.kind = Kinds::syncRateBipolar;
    mapping.start = 0.0f;
    mapping.end = lastBipolarDivision;
    mapping.interval = 1.0f;
    mapping.skew = bipolarDivisionSkew;
    mapping.defaultValue = noShiftDivision;
    mapping.range = juce::NormalisableRange<double> (mapping.start, mapping.end, mapping.interval, mapping.skew, true);
    mapping.valueToText = TVKTextToValue_SyncRateBipolar (mapping.range);
    mapping.textToValue = TVKTextToValue_SyncRateBipolar (mapping.range);
    return mapping;
}

void addRingShiftMappings (TVKParameterSpec& spec, const RingShiftRow& row)
{
    auto& mappings = spec.mappings;

    switch (row.mappings)
    {
        case RingShiftMappings::gain:
            mappings.add (makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb,
                                                                        0.0f, 1.0f, row.defaultValue));
            break;
        case RingShiftMappings::fraction:
            mappings.add (
                makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, row.defaultValue));
            break;
        case RingShiftMappings::signedFraction:
            mappings.add (makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f,
                                                                        row.defaultValue));
            break;
        case RingShiftMappings::shiftFrequency:
            // Free hertz first and current by default; the synced divisions second.
            mappings.add (makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
                Kinds::hz, -widestShiftHz, widestShiftHz, shiftCurve, row.defaultValue));
            mappings.add (makeBipolarDivisionMapping());
            spec.defaultMapping = 0;
            break;
    }
}
} // namespace

void fillRingShiftEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    const auto* row = findRingShiftRow (spec.key);

    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = row->shortName;
    spec.name = "Shifter " + slotLetter + " " + spec.shortName;
    addRingShiftMappings (spec, *row);
}
} // namespace TVKParameterCatalogue
