/*
 * Checks the fifteen equalizer parameters: input, output and mix, then frequency, Q and gain for
 * each of four filters. A literal table pins down slot A, and a second test sends values and typed
 * text through one mapping of each kind. The last test compares the slots with slot A, quotes some
 * entries by index and counts the mappings of each kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

constexpr SlotLayout eq { 163, 39 };
constexpr int rowsPerEq = 15;
// Filter n starts at row 3 * n, in the order frequency, Q, gain, so these three rows stand for the
// same kinds in filters 2 to 4.
constexpr int filter1FreqRow = 3;
constexpr int filter1QRow = 4;
constexpr int filter1GainRow = 5;

} // namespace

TEST (CatalogueEq, SlotAEntriesAndMappings)
{
    namespace Kinds = TVKConverterKinds;
    // The words column is the full name after the slot letter. It can't be derived from the short
    // name, which drops the filter number.
    const struct
    {
        const char* key;
        const char* shortName;
        const char* words;
        juce::Identifier kind;
        float start, end, skew, defaultValue;
        double normalisedDefault;
        const char* defaultText;
    } rows[] = {
        { "InputGain", "Input", "Input", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { "OutputGain", "Output", "Output", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { "Mix", "Mix", "EQ Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%" },
        { "Filter1Freq", "Freq", "Filter 1 Freq", Kinds::hz, 20.0f, 20000.0f, 3.0f, 100.0f, 0.23299, "100 Hz" },
        { "Filter1Q", "Q", "Filter 1 Q", Kinds::percentScaledBipolar, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0%" },
        { "Filter1Gain", "Gain", "Filter 1 Gain", Kinds::decibelNoSilence, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
        { "Filter2Freq", "Freq", "Filter 2 Freq", Kinds::hz, 20.0f, 20000.0f, 3.0f, 350.0f, 0.41435, "350 Hz" },
        { "Filter2Q", "Q", "Filter 2 Q", Kinds::percentScaledBipolar, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0%" },
        { "Filter2Gain", "Gain", "Filter 2 Gain", Kinds::decibelNoSilence, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
        { "Filter3Freq", "Freq", "Filter 3 Freq", Kinds::hz, 20.0f, 20000.0f, 3.0f, 1500.0f, 0.62502, "1.50 kHz" },
        { "Filter3Q", "Q", "Filter 3 Q", Kinds::percentScaledBipolar, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0%" },
        { "Filter3Gain", "Gain", "Filter 3 Gain", Kinds::decibelNoSilence, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
        { "Filter4Freq", "Freq", "Filter 4 Freq", Kinds::hz, 20.0f, 20000.0f, 3.0f, 6000.0f, 0.82571, "6.00 kHz" },
        { "Filter4Q", "Q", "Filter 4 Q", Kinds::percentScaledBipolar, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0%" },
        { "Filter4Gain", "Gain", "Filter 4 Gain", Kinds::decibelNoSilence, -36.0f, 36.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
    };
    // Stops the build when table and row count disagree; with a shorter table the loop would read
    // past its end.
    static_assert (std::size (rows) == rowsPerEq);

    for (int row = 0; row < rowsPerEq; ++row)
    {
        SCOPED_TRACE (row);
        const auto& expected = rows[row];
        const auto spec = getParameterSpec (eq.index (0, row));
        const juce::String key (expected.key);
        const auto isFrequency = expected.kind == Kinds::hz;

        expectEntry (spec, { "TVKSimpleEQNode_SlotA_" + key, "Equalizer A " + juce::String (expected.words), key,
                             expected.shortName, eq.firstNode, row, 2 + 40 * row });
        expectOneMappingOnly (spec);
        // A failed ASSERT inside a helper leaves only that helper, so the size is asserted here as
        // well before getReference (0) touches the array.
        ASSERT_EQ (spec.mappings.size(), 1);

        // The frequency curve lives in the remap functions: the range skew stays 1.
        const auto& mapping = spec.mappings.getReference (0);
        expectMappingNumbers (mapping, expected.kind, expected.start, expected.end, expected.skew,
                              expected.defaultValue);

        // The half-way value tells the two curves apart: frequency gives 20 * sqrt (1000) =
        // 632.46, while a linear range gives its midpoint, such as -18 dB between -48 and 12.
        const auto middle = mapping.range.convertFrom0to1 (0.5);
        const auto linearMiddle = 0.5 * (mapping.range.start + mapping.range.end);
        EXPECT_NEAR (middle, isFrequency ? 632.46 : linearMiddle, 0.01);
        EXPECT_EQ (mapping.range.snapToLegalValue (middle), middle);

        // For frequency this is log10 (hz / 20) / 3, so 1500 Hz gives log10 (75) / 3 = 0.62502.
        EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), expected.normalisedDefault, 1.0e-5);
        EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);
    }

    TVKParameter filter1Freq (eq.index (0, filter1FreqRow), nullptr);
    EXPECT_NEAR (filter1Freq.getDefaultValue(), 0.2330f, 1.0e-4f);
    // The largest int is what JUCE reports by default for a parameter without discrete steps.
    EXPECT_EQ (filter1Freq.getNumSteps(), 2147483647);
}

TEST (CatalogueEq, ValueTextsAndTypedText)
{
    // These locals must outlive both tables below, which hold references to them.
    const auto gain = slotAMapping (eq, 0);
    const auto mix = slotAMapping (eq, 2);
    const auto frequency = slotAMapping (eq, filter1FreqRow);
    const auto q = slotAMapping (eq, filter1QRow);
    const auto bandGain = slotAMapping (eq, filter1GainRow);

    // The unit is chosen before rounding, so 999.7 stays in Hz and reads 1000 Hz. A mix of 0.125
    // is 12.5 percent and rounds up to 13, and Q is shown relative to 36, so 10 reads 28%. The two
    // decibel kinds differ at -0.04, where the one without silence keeps its minus sign.
    const struct
    {
        const TVKParameterMapping& mapping;
        float value;
        const char* withUnit;
        const char* bare;
    } texts[] = {
        { gain, -48.0f, "-\xe2\x88\x9e dB", "-\xe2\x88\x9e" }, // the silence floor is the range start
        { gain, -47.96f, "-48.0 dB", "-48.0" },
        { gain, -0.04f, "0.0 dB", "0.0" },
        { gain, 12.0f, "12.0 dB", "12.0" },
        { mix, 0.0f, "0%", "0" },
        { mix, 0.125f, "13%", "13" },
        { frequency, 20.0f, "20.0 Hz", "20.0" },
        { frequency, 632.46f, "632 Hz", "632" },
        { frequency, 999.7f, "1000 Hz", "1000" },
        { frequency, 20000.0f, "20.0 kHz", "20.0" },
        { q, -36.0f, "-100%", "-100" },
        { q, -18.0f, "-50%", "-50" },
        { q, 10.0f, "28%", "28" },
        { q, 36.0f, "100%", "100" },
        { bandGain, -36.0f, "-36.0 dB", "-36.0" },
        { bandGain, -0.04f, "-0.0 dB", "-0.0" },
        { bandGain, 36.0f, "36.0 dB", "36.0" },
    };

    for (const auto& t : texts)
    {
        SCOPED_TRACE (t.value);
        EXPECT_EQ (t.mapping.valueToText (t.value, true), juce::String::fromUTF8 (t.withUnit));
        EXPECT_EQ (t.mapping.valueToText (t.value, false), juce::String::fromUTF8 (t.bare));
    }

    // A typed percentage counts in hundredths, so 0.5 means 0.005 and not one half, and for Q 50
    // is half of 36. The k decides the scale of a frequency: 1.5k is 1500, but a bare 1.50 is 1.5
    // Hz and is clamped to 20.
    const struct
    {
        const TVKParameterMapping& mapping;
        const char* text;
        float value;
    } typed[] = {
        { gain, "3.5 dB", 3.5f },
        { gain, "-100", -48.0f },
        { gain, "20", 12.0f },
        { gain, "-", 0.0f },
        { mix, "75%", 0.75f },
        { mix, "0.5", 0.005f },
        { mix, "150", 1.0f },
        { frequency, "1.5k", 1500.0f },
        { frequency, "1.5K", 1500.0f },
        { frequency, "1.5 kHz", 1500.0f },
        { frequency, "350 Hz", 350.0f },
        { frequency, "5", 20.0f },
        { frequency, "25k", 20000.0f },
        { frequency, "1.50", 20.0f },
        { q, "50", 18.0f },
        { q, "-25%", -9.0f },
        { q, "150", 36.0f },
        { q, "-150", -36.0f },
        { q, "none", 0.0f },
        { bandGain, "+6", 6.0f },
        { bandGain, "-12.5dB", -12.5f },
        { bandGain, "48", 36.0f },
    };

    for (const auto& t : typed)
        EXPECT_FLOAT_EQ (t.mapping.textToValue (t.text), t.value) << t.text;

    // The frequency curve spans three decades: 20 x 1000^x.
    for (const auto proportion : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        const auto hz = frequency.range.convertFrom0to1 (proportion);
        // The tolerance grows with the frequency, 0.002 at 20 Hz and 2 at 20 kHz, because a fixed
        // one would be too tight at the top or too loose at the bottom.
        EXPECT_NEAR (hz, 20.0 * std::pow (1000.0, proportion), 1.0e-4 * hz) << proportion;
        EXPECT_NEAR (frequency.range.convertTo0to1 (hz), proportion, 1.0e-5);
    }

    TVKParameter input (eq.index (0, 0), nullptr);
    EXPECT_EQ (input.getText (0.0f, 0), juce::String::fromUTF8 ("-\xe2\x88\x9e dB"));
    EXPECT_NEAR (input.getDefaultValue(), 0.8f, 1.0e-6f);
}

TEST (CatalogueEq, EverySlotRepeatsSlotA)
{
    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        EXPECT_EQ (getCatalogueIndicesForNode (eq.node (slot)).size(), rowsPerEq);
        // Row -1 is the entry just before the block and must belong to another node type, so the
        // block cannot begin earlier than the layout says.
        EXPECT_FALSE (getParameterSpec (eq.index (slot, -1)).parameterID.startsWith ("TVKSimpleEQNode"));

        for (int row = 0; row < rowsPerEq; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto spec = getParameterSpec (eq.index (slot, row));
            const auto reference = getParameterSpec (eq.index (0, row));

            // The slot letter sits at position 10, after the nine letters of Equalizer and a
            // space.
            EXPECT_EQ (spec.name, reference.name.replaceSection (10, 1, letter));
            expectRepeatsSlotA (spec, reference, "TVKSimpleEQNode", eq, slot, row);
            EXPECT_TRUE (spec.isModulatable);
            ASSERT_EQ (spec.mappings.size(), 1);
            countMappingsByKind (spec, mappingsByKind);
        }
    }

    // Literal indices check the slot arithmetic without eq.index: 617 is 163 + 5 * 88 + 14, the
    // last row of slot F.
    const struct
    {
        int index;
        const char* parameterID;
        const char* name;
        int node;
    } quoted[] = {
        { 251, "TVKSimpleEQNode_SlotB_InputGain", "Equalizer B Input", 50 },
        { 617, "TVKSimpleEQNode_SlotF_Filter4Gain", "Equalizer F Filter 4 Gain", 94 },
        { 693, "TVKSimpleEQNode_SlotG_Mix", "Equalizer G EQ Mix", 105 },
        { 969, "TVKSimpleEQNode_SlotJ_Filter4Gain", "Equalizer J Filter 4 Gain", 138 },
        { 1043, "TVKSimpleEQNode_SlotK_InputGain", "Equalizer K Input", 149 },
        { 1145, "TVKSimpleEQNode_SlotL_Filter4Gain", "Equalizer L Filter 4 Gain", 160 },
    };

    for (const auto& q : quoted)
    {
        const auto spec = getParameterSpec (q.index);
        EXPECT_EQ (spec.parameterID, q.parameterID);
        EXPECT_EQ (spec.name, q.name);
        EXPECT_EQ (spec.nodeID, q.node);
    }

    // Four filters in twelve slots give 48 for each of their three kinds; input and output give
    // 24, the mix 12.
    const std::map<juce::String, int> expected {
        { "Decibel", 24 }, { "Percent", 12 }, { "Hz", 48 }, { "PercentScaledBipolar", 48 }, { "DecibelNoSilence", 48 }
    };
    EXPECT_EQ (mappingsByKind, expected);
}
