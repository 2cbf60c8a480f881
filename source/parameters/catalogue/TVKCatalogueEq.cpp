#include "parameters/catalogue/TVKCatalogueEntries.h"

#include <iterator>

#include "constants/TVKModulationKeys.h"
#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

enum class EqConverter
{
    decibel,
    percent,
    hzCurve,
    percentScaledBipolar,
    decibelNoSilence
};

struct EqRow
{
    const char* keySuffix; // the key, or what follows "Filter<band>" in a band row's key
    const char* shortName;
    const char* words; // the host name after the slot letter; empty in band rows
    EqConverter converter;
    float start;
    float end;
    float skew; // the curve exponent for hzCurve
    float defaultValue;
};

constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;
constexpr float lowestHz = 20.0f;
constexpr float highestHz = 20000.0f;
constexpr float frequencyCurve = 3.0f;
constexpr float bandRangeDb = 36.0f; // band Q (in dB of Q) and band gain

using C = EqConverter;

constexpr EqRow leadingRows[] {
    {"InputGain", "Input", "Input", C::decibel, gainFloorDb, gainCeilingDb, 1.0f, 0.0f},
    {"OutputGain", "Output", "Output", C::decibel, gainFloorDb, gainCeilingDb, 1.0f, 0.0f},
    {"Mix", "Mix", "EQ Mix", C::percent, 0.0f, 1.0f, 1.0f, 1.0f},
};

// One band's rows; the frequency default is per band.
constexpr EqRow bandRows[] {
    {"Freq", "Freq", "", C::hzCurve, lowestHz, highestHz, frequencyCurve, 0.0f},
    {"Q", "Q", "", C::percentScaledBipolar, -bandRangeDb, bandRangeDb, 1.0f, 0.0f},
    {"Gain", "Gain", "", C::decibelNoSilence, -bandRangeDb, bandRangeDb, 1.0f, 0.0f},
};

constexpr float bandFrequencyDefaults[] { 100.0f, 350.0f, 1500.0f, 6000.0f };

constexpr int numLeadingRows = static_cast<int> (std::size (leadingRows));
constexpr int rowsPerBand = static_cast<int> (std::size (bandRows));
constexpr int numBands = static_cast<int> (std::size (bandFrequencyDefaults));
constexpr int numEqRows = numLeadingRows + rowsPerBand * numBands;
static_assert (numEqRows == TVKConstants::getKeyCount (TVKConstants::simpleEQParameterKeys));

constexpr int audioInputChannels = 2;
constexpr int channelsPerModulatableRow = 40;

struct ResolvedEqRow
{
    EqRow row;
    juce::String key;
    juce::String words;
};

ResolvedEqRow resolveEqRow (int position)
{
    if (position < numLeadingRows)
    {
        const auto& row = leadingRows[position];
        return {row, row.keySuffix, row.words};
    }

    const auto band = (position - numLeadingRows) / rowsPerBand;
    auto row = bandRows[(position - numLeadingRows) % rowsPerBand];
    const juce::String bandNumber (band + 1);

    if (row.converter == C::hzCurve)
        row.defaultValue = bandFrequencyDefaults[band];

    return {row, "Filter" + bandNumber + row.keySuffix, "Filter " + bandNumber + " " + row.shortName};
}

TVKParameterMapping makeEqMapping (const EqRow& row)
{
    constexpr float continuous = 0.0f;

    switch (row.converter)
    {
        case C::decibel:
            return makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, row.start, row.end, continuous,
                                                                 row.skew, row.defaultValue);
        case C::percent:
            return makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, row.start, row.end, continuous,
                                                                 row.skew, row.defaultValue);
        case C::hzCurve:
            return makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
                Kinds::hz, row.start, row.end, row.skew, row.defaultValue);
        case C::percentScaledBipolar:
            return makeParameterMapping<TVKTextToValue_PercentScaledBipolar> (
                Kinds::percentScaledBipolar, row.start, row.end, continuous, row.skew, row.defaultValue);
        case C::decibelNoSilence:
            return makeParameterMapping<TVKTextToValue_DecibelNoSilence> (Kinds::decibelNoSilence, row.start, row.end,
                                                                          continuous, row.skew, row.defaultValue);
    }

    jassertfalse;
    return {};
}
} // namespace

void fillEqEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));

    if (!juce::isPositiveAndBelow (spec.indexInNode, numEqRows))
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto resolved = resolveEqRow (spec.indexInNode);

    if (spec.key != resolved.key)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    const auto& keys = TVKConstants::simpleEQModulationKeys[static_cast<size_t> (spec.indexInNode)];

    spec.shortName = resolved.row.shortName;
    spec.name = "Equalizer " + slotLetter + " " + resolved.words;
    spec.isModulatable = true;
    spec.firstModulationChannel = audioInputChannels + channelsPerModulatableRow * spec.indexInNode;
    spec.modAmountKey = keys[0];
    spec.modBypassKey = keys[1];
    spec.modBiPolarKey = keys[2];
    spec.modRemapSkewKey = keys[3];
    spec.depthModRangeKey = keys[4];
    spec.mappings.add (makeEqMapping (resolved.row));
}
} // namespace TVKParameterCatalogue
