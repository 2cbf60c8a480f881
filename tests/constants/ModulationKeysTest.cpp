/*
 * Pins the texts of the modulation key tables and of the current-mapping identifiers. A table is
 * an array with one row per modulatable key, and a row holds five texts made by appending five
 * fixed suffixes to that key. The tests look at this from three sides: single cells for the suffix
 * rule, flattened sizes for how many keys a table has, and whole literal lists for exact content
 * and order. Cells are addressed as [key][property kind], both counted from zero.
 */
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKNodePropertyKeys.h"

namespace
{
using namespace TVKConstants;

// Joins the rows in table order, so the text for key k and property kind p lands at index 5 * k +
// p. With ReverbMix as key 2, its bypass text is at 5 * 2 + 1 = 11. The number of keys is deduced
// from the argument, so one helper serves tables of different length.
template <size_t numKeys>
std::vector<juce::String> flatten (const std::array<TVKModulationKeys, numKeys>& table)
{
    std::vector<juce::String> all;

    for (const auto& keys : table)
        all.insert (all.end(), keys.begin(), keys.end());

    return all;
}

// Turns literals into the same type that flatten returns, so EXPECT_EQ can compare two vectors.
// That comparison covers length, order and text, so a missing, extra or swapped key fails. The
// braces select the iterator-range constructor, because the two pointers are not themselves
// convertible to juce::String.
std::vector<juce::String> texts (std::initializer_list<const char*> list)
{
    return { list.begin(), list.end() };
}

TEST (ModulationKeys, FiveKeysOfAKeyInPropertyKindOrder)
{
    // The kinds in order are amount, bypass, bipolar, remap skew and depth range. The first four
    // suffixes start with Mod, while the fifth is DepthModRange, so it cannot be derived by
    // swapping the last word of the others.
    EXPECT_EQ (makeModulationKeys ("Osc1Pan"),
               (TVKModulationKeys { "Osc1PanModAmount", "Osc1PanModBypass", "Osc1PanModBiPolar", "Osc1PanModRemapSkew",
                                    "Osc1PanDepthModRange" }));

    // Keys ending in "Mod" or "Depth" still get plain concatenation.
    EXPECT_EQ (ringShiftModulationKeys[5][0], "RingShiftModModAmount");
    // Key RingShiftMod plus DepthModRange: the Mod at the end of the key is neither merged nor
    // dropped.
    EXPECT_EQ (ringShiftModulationKeys[5][4], "RingShiftModDepthModRange");
    // Key CompressorDepth plus DepthModRange, which is why Depth appears twice.
    EXPECT_EQ (multiBandCompressorModulationKeys[5][4], "CompressorDepthDepthModRange");
    // The leading Mod_ belongs to the key Mod_TiltDB and is not one of the suffixes. Row 3 is the
    // last of the four rows in this table.
    EXPECT_EQ (modulatorProcessorModulationKeys[3][4], "Mod_TiltDBDepthModRange");
    // Row 0 is Freeze and row 1 is FreezeRate. Because one key begins with the other, the row
    // index matters here and not just the start of the text.
    EXPECT_EQ (modulatorInputModulationKeys[0][4], "FreezeDepthModRange");
    EXPECT_EQ (macroModulationKeys[0][1], "MacroModBypass");
    EXPECT_EQ (lpcVocoderModulationKeys[0][4], "LPCResolutionDepthModRange");
    // Row 1 is Level, which follows Rate, as it does in the parameter list.
    EXPECT_EQ (clickableEnvelopeModulationKeys[1][4], "LevelDepthModRange");
    EXPECT_EQ (morphingLFOModulationKeys[1][2], "ShapeModBiPolar");
    EXPECT_EQ (envelopeFollowerModulationKeys[1][3], "ReleaseModRemapSkew");
    EXPECT_EQ (vocoderOutputModulationKeys[0][1], "OutputGainModBypass");
    EXPECT_EQ (vocoderOutputModulationKeys[1][4], "GlobalDryWetDepthModRange");
}

TEST (ModulationKeys, TablesHoldOnlyTheModulatableKeysInNodeOrder)
{
    // Pairs a flattened size with its expected value so one loop can check tables whose types
    // differ by length.
    struct Count
    {
        size_t actual;
        size_t expected;
    };

    // Each expected size is five times the number of modulatable keys: 115 for the carrier means
    // 23 keys, and 75 for the equalizer means 15. A key added to a table raises its number by
    // five. The reverb and chorus tables are not counted here because the next test compares their
    // full lists.
    const Count counts[] {
        { flatten (macroModulationKeys).size(), 5 },
        { flatten (morphingLFOModulationKeys).size(), 20 },
        { flatten (clickableEnvelopeModulationKeys).size(), 10 },
        { flatten (envelopeFollowerModulationKeys).size(), 15 },
        { flatten (modulatorInputModulationKeys).size(), 10 },
        { flatten (pitchDetectionModulationKeys).size(), 15 },
        { flatten (carrierProcessorModulationKeys).size(), 115 },
        { flatten (modulatorProcessorModulationKeys).size(), 20 },
        { flatten (lpcVocoderModulationKeys).size(), 5 },
        { flatten (vocoderOutputModulationKeys).size(), 10 },
        { flatten (crushDistortionModulationKeys).size(), 45 },
        { flatten (morphingFilterModulationKeys).size(), 35 },
        { flatten (multiBandCompressorModulationKeys).size(), 45 },
        { flatten (simpleEQModulationKeys).size(), 75 },
        { flatten (ringShiftModulationKeys).size(), 35 },
        { flatten (simpleDelayModulationKeys).size(), 50 },
    };

    for (const auto& count : counts)
        EXPECT_EQ (count.actual, count.expected);

    // After flattening, front is the amount text of the first key and back is the depth range text
    // of the last key. Together with the size, this fixes both ends of a table.
    EXPECT_EQ (flatten (crushDistortionModulationKeys).front(), "InputGainModAmount");
    EXPECT_EQ (flatten (crushDistortionModulationKeys).back(), "CrushFilterBandWidthDepthModRange");
    EXPECT_EQ (flatten (morphingFilterModulationKeys).back(), "FilterMorphDepthModRange");
    EXPECT_EQ (flatten (simpleEQModulationKeys).back(), "Filter4GainDepthModRange");
    EXPECT_EQ (simpleEQModulationKeys[2][0], "MixModAmount");

    // The compressor's crossovers, thresholds and ratios have no keys.
    EXPECT_EQ (multiBandCompressorModulationKeys[6][0], "MakeupGain_Band0ModAmount");
    // The nine rows end with the makeup gains of bands 0, 1 and 2 at rows 6, 7 and 8. The node has
    // 23 host parameters, so a row number here is not an offset into the parameter list.
    EXPECT_EQ (multiBandCompressorModulationKeys[8][4], "MakeupGain_Band2DepthModRange");

    // GlideTime's block follows RetuneSpeed; ReferenceNoteShift has none.
    EXPECT_EQ (pitchDetectionModulationKeys[2][0], "GlideTimeModAmount");
    // Row 22 is the last of the 23 carrier rows. In the host parameter list the same key is held
    // apart from the carrier's other keys, at the very end, so the two orders must not be assumed
    // equal.
    EXPECT_EQ (carrierProcessorModulationKeys[22][0], "UnvoicedAmountModAmount");
    // One row for ModLPCBlur, sixteen for four oscillators of four keys each, then shape, color
    // and width fill rows 0 to 19, which puts the interval shift at row 20.
    EXPECT_EQ (carrierProcessorModulationKeys[20][0], "OscillatorIntervalShiftModAmount");
}

TEST (ModulationKeys, QuotedFullListsComeOutOfTheRule)
{
    // Ten keys of five texts give 50 entries. The literals do not pass through makeModulationKeys,
    // so a changed suffix or a changed order of kinds shows up here. Keys such as ReverbModulation
    // and ReverbDuckAmount produce doubled-looking words, for example ReverbDuckAmountModAmount,
    // and these are correct results of plain concatenation.
    EXPECT_EQ (flatten (simpleReverbModulationKeys), texts ({ "InputGainModAmount",
                                                              "InputGainModBypass",
                                                              "InputGainModBiPolar",
                                                              "InputGainModRemapSkew",
                                                              "InputGainDepthModRange",
                                                              "OutputGainModAmount",
                                                              "OutputGainModBypass",
                                                              "OutputGainModBiPolar",
                                                              "OutputGainModRemapSkew",
                                                              "OutputGainDepthModRange",
                                                              "ReverbMixModAmount",
                                                              "ReverbMixModBypass",
                                                              "ReverbMixModBiPolar",
                                                              "ReverbMixModRemapSkew",
                                                              "ReverbMixDepthModRange",
                                                              "ReverbSizeModAmount",
                                                              "ReverbSizeModBypass",
                                                              "ReverbSizeModBiPolar",
                                                              "ReverbSizeModRemapSkew",
                                                              "ReverbSizeDepthModRange",
                                                              "ReverbDecayModAmount",
                                                              "ReverbDecayModBypass",
                                                              "ReverbDecayModBiPolar",
                                                              "ReverbDecayModRemapSkew",
                                                              "ReverbDecayDepthModRange",
                                                              "ReverbModulationModAmount",
                                                              "ReverbModulationModBypass",
                                                              "ReverbModulationModBiPolar",
                                                              "ReverbModulationModRemapSkew",
                                                              "ReverbModulationDepthModRange",
                                                              "ReverbDuckAmountModAmount",
                                                              "ReverbDuckAmountModBypass",
                                                              "ReverbDuckAmountModBiPolar",
                                                              "ReverbDuckAmountModRemapSkew",
                                                              "ReverbDuckAmountDepthModRange",
                                                              "ReverbDuckTimeModAmount",
                                                              "ReverbDuckTimeModBypass",
                                                              "ReverbDuckTimeModBiPolar",
                                                              "ReverbDuckTimeModRemapSkew",
                                                              "ReverbDuckTimeDepthModRange",
                                                              "ReverbFilterHzModAmount",
                                                              "ReverbFilterHzModBypass",
                                                              "ReverbFilterHzModBiPolar",
                                                              "ReverbFilterHzModRemapSkew",
                                                              "ReverbFilterHzDepthModRange",
                                                              "ReverbFilterWidthModAmount",
                                                              "ReverbFilterWidthModBypass",
                                                              "ReverbFilterWidthModBiPolar",
                                                              "ReverbFilterWidthModRemapSkew",
                                                              "ReverbFilterWidthDepthModRange" }));

    // Seven keys give 35 entries. Norm is part of the keys ChorusSizeNorm and ChorusFeedbackNorm,
    // so it stays in front of the suffix.
    EXPECT_EQ (flatten (simpleChorusModulationKeys), texts ({ "InputGainModAmount",
                                                              "InputGainModBypass",
                                                              "InputGainModBiPolar",
                                                              "InputGainModRemapSkew",
                                                              "InputGainDepthModRange",
                                                              "OutputGainModAmount",
                                                              "OutputGainModBypass",
                                                              "OutputGainModBiPolar",
                                                              "OutputGainModRemapSkew",
                                                              "OutputGainDepthModRange",
                                                              "ChorusMixModAmount",
                                                              "ChorusMixModBypass",
                                                              "ChorusMixModBiPolar",
                                                              "ChorusMixModRemapSkew",
                                                              "ChorusMixDepthModRange",
                                                              "ChorusSizeNormModAmount",
                                                              "ChorusSizeNormModBypass",
                                                              "ChorusSizeNormModBiPolar",
                                                              "ChorusSizeNormModRemapSkew",
                                                              "ChorusSizeNormDepthModRange",
                                                              "ChorusFeedbackNormModAmount",
                                                              "ChorusFeedbackNormModBypass",
                                                              "ChorusFeedbackNormModBiPolar",
                                                              "ChorusFeedbackNormModRemapSkew",
                                                              "ChorusFeedbackNormDepthModRange",
                                                              "ChorusWidthModAmount",
                                                              "ChorusWidthModBypass",
                                                              "ChorusWidthModBiPolar",
                                                              "ChorusWidthModRemapSkew",
                                                              "ChorusWidthDepthModRange",
                                                              "ChorusRateModAmount",
                                                              "ChorusRateModBypass",
                                                              "ChorusRateModBiPolar",
                                                              "ChorusRateModRemapSkew",
                                                              "ChorusRateDepthModRange" }));

    // Four keys give 20 entries, set three to a line, so a key's block of five does not start at a
    // line start. The second key begins with the sixth entry, Mod_EqOffsetModAmount.
    EXPECT_EQ (flatten (modulatorProcessorModulationKeys),
               texts ({ "Mod_FormantShiftModAmount",    "Mod_FormantShiftModBypass",     "Mod_FormantShiftModBiPolar",
                        "Mod_FormantShiftModRemapSkew", "Mod_FormantShiftDepthModRange", "Mod_EqOffsetModAmount",
                        "Mod_EqOffsetModBypass",        "Mod_EqOffsetModBiPolar",        "Mod_EqOffsetModRemapSkew",
                        "Mod_EqOffsetDepthModRange",    "Mod_EqScaleModAmount",          "Mod_EqScaleModBypass",
                        "Mod_EqScaleModBiPolar",        "Mod_EqScaleModRemapSkew",       "Mod_EqScaleDepthModRange",
                        "Mod_TiltDBModAmount",          "Mod_TiltDBModBypass",           "Mod_TiltDBModBiPolar",
                        "Mod_TiltDBModRemapSkew",       "Mod_TiltDBDepthModRange" }));

    // Two keys give ten entries. InputGain and GateAmount are host parameters of the same node but
    // have no row in this table.
    EXPECT_EQ (flatten (modulatorInputModulationKeys),
               texts ({ "FreezeModAmount", "FreezeModBypass", "FreezeModBiPolar", "FreezeModRemapSkew",
                        "FreezeDepthModRange", "FreezeRateModAmount", "FreezeRateModBypass", "FreezeRateModBiPolar",
                        "FreezeRateModRemapSkew", "FreezeRateDepthModRange" }));
}

TEST (NodePropertyKeys, CurrentMappingIdentifiersAreTheKeyWithTheSuffix)
{
    // Holds an identifier beside the bare key it should be formed from. The key is written without
    // the suffix, which the loop below adds.
    struct Case
    {
        juce::Identifier identifier;
        const char* key;
    };

    // The identifier array of the oscillators counts from zero while the key text counts from one,
    // so index 3 goes with Osc4Interval. Rate appears twice, for the envelope and for the LFO:
    // both nodes use the same text, so such an identifier is not unique across node types.
    const Case cases[] {
        { CarrierProcessorKeys::oscIntervalCurrentMapping[0], "Osc1Interval" },
        { CarrierProcessorKeys::oscIntervalCurrentMapping[3], "Osc4Interval" },
        { CarrierProcessorKeys::oscillatorIntervalShiftCurrentMapping, "OscillatorIntervalShift" },
        { ModulatorInputKeys::freezeRateCurrentMapping, "FreezeRate" },
        { RingShiftKeys::ringShiftFrequencyCurrentMapping, "RingShiftFrequency" },
        { SimpleDelayKeys::delayTimeCurrentMapping, "DelayTime" },
        { ClickableEnvelopeKeys::rateCurrentMapping, "Rate" },
        { EnvelopeFollowerKeys::attackCurrentMapping, "Attack" },
        { EnvelopeFollowerKeys::releaseCurrentMapping, "Release" },
        { MorphingLFOKeys::rateCurrentMapping, "Rate" },
        { MorphingLFOKeys::shapeCurrentMapping, "Shape" },
    };

    // The suffix comes from the constant in the header, so this checks how key and suffix are
    // joined and not how the suffix is spelled.
    for (const auto& c : cases)
        EXPECT_EQ (c.identifier.toString(), juce::String (c.key) + currentMappingSuffix);
}
} // namespace
