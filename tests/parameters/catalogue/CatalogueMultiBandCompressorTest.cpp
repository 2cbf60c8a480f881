/*
 * Checks the 23 catalogue parameters of the multiband compressor across twelve slots. The first
 * test compares slot A with a full table of literals, and the last one compares every slot with
 * slot A, so the other slots are only as well covered as that table. Between them, two tests
 * exercise the converters: the crossover curve, and the texts for levels, ratios, times and
 * percentages. They read converters from slot A's mappings, and build a TVKParameter where the
 * host's normalised view matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

// Slot A starts at index 140 on node 38, and each later slot adds 88 indices and 11 nodes. Slot F
// therefore starts at 140 + 5 * 88 = 580 on node 93, and its last row is index 602.
constexpr SlotLayout compressor { 140, 38 };
// The row constants below are positions in the slot A table. Inserting a row there shifts them, as
// well as the bare row numbers used in the text tests.
constexpr int rowsPerCompressor = 23;
constexpr int crossover1Row = 6;
constexpr int upwardThreshold1Row = 8;
constexpr int downwardRatio1Row = 17;

} // namespace

TEST (CatalogueMultiBandCompressor, SlotAEntriesAndMappings)
{
    namespace Kinds = TVKConverterKinds;
    // One expected parameter. A firstChannel of -1 marks a row that cannot be modulated; the nine
    // others start at 2 and rise by 40, ending at 322. The normalised default is the position of
    // defaultValue on the row's own curve, for example (-36 + 60) / 60 = 0.4 for an upward
    // threshold.
    const struct
    {
        const char* key;
        const char* shortName;
        int firstChannel;
        juce::Identifier kind;
        float start, end, skew, defaultValue;
        double normalisedDefault;
        const char* defaultText;
    } rows[] = {
        { "InputGain", "Input", 2, Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { "OutputGain", "Output", 42, Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { "CompressorMix", "Mix", 82, Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%" },
        { "AttackSec", "Attack", 122, Kinds::time, 0.0001f, 0.5f, 0.25f, 0.001f, 0.20598702, "1.00 ms" },
        { "ReleaseSec", "Release", 162, Kinds::time, 0.001f, 2.0f, 0.25f, 0.05f, 0.39568156, "50.0 ms" },
        { "CompressorDepth", "Depth", 202, Kinds::percent, 0.0f, 2.0f, 1.0f, 1.0f, 0.5, "100%" },
        { "CrossoverFreq1", "Crossover 1", -1, Kinds::hz, 40.0f, 10000.0f, 3.0f, 120.0f, 0.318468, "120 Hz" },
        { "CrossoverFreq2", "Crossover 2", -1, Kinds::hz, 40.0f, 10000.0f, 3.0f, 2500.0f, 0.797999, "2.50 kHz" },
        { "UpwardThreshold_Band0", "Band 1 Up Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -36.0f, 0.4,
          "-36.0 dB" },
        { "UpwardThreshold_Band1", "Band 2 Up Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -36.0f, 0.4,
          "-36.0 dB" },
        { "UpwardThreshold_Band2", "Band 3 Up Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -36.0f, 0.4,
          "-36.0 dB" },
        { "DownwardThreshold_Band0", "Band 1 Down Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -18.0f,
          0.7, "-18.0 dB" },
        { "DownwardThreshold_Band1", "Band 2 Down Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -18.0f,
          0.7, "-18.0 dB" },
        { "DownwardThreshold_Band2", "Band 3 Down Threshold", -1, Kinds::decibelNoSilence, -60.0f, 0.0f, 1.0f, -18.0f,
          0.7, "-18.0 dB" },
        { "UpwardRatio_Band0", "Band 1 Up Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 1.0f, 0.0, "1.00 : 1" },
        { "UpwardRatio_Band1", "Band 2 Up Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 1.0f, 0.0, "1.00 : 1" },
        { "UpwardRatio_Band2", "Band 3 Up Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 1.0f, 0.0, "1.00 : 1" },
        { "DownwardRatio_Band0", "Band 1 Down Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 4.0f, 0.40117532,
          "4.00 : 1" },
        { "DownwardRatio_Band1", "Band 2 Down Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 4.0f, 0.40117532,
          "4.00 : 1" },
        { "DownwardRatio_Band2", "Band 3 Down Ratio", -1, Kinds::valueOverOne, 1.0f, 64.0f, 0.3f, 4.0f, 0.40117532,
          "4.00 : 1" },
        { "MakeupGain_Band0", "Band 1 Gain", 242, Kinds::decibelNoSilence, -24.0f, 24.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
        { "MakeupGain_Band1", "Band 2 Gain", 282, Kinds::decibelNoSilence, -24.0f, 24.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
        { "MakeupGain_Band2", "Band 3 Gain", 322, Kinds::decibelNoSilence, -24.0f, 24.0f, 1.0f, 0.0f, 0.5, "0.0 dB" },
    };
    // The loop indexes the table up to this constant, so a mismatch must stop the build rather
    // than read past the end or skip rows.
    static_assert (std::size (rows) == rowsPerCompressor);

    for (int row = 0; row < rowsPerCompressor; ++row)
    {
        SCOPED_TRACE (row);
        const auto& expected = rows[row];
        const auto spec = getParameterSpec (compressor.index (0, row));
        const juce::String key (expected.key);
        // Both crossover rows, and no others, use the Hz kind, so the kind is enough to pick out
        // the rows with a curve of their own.
        const auto isCrossover = expected.kind == Kinds::hz;

        expectEntry (spec,
                     { "TVKMultiBandCompressorNode_SlotA_" + key, "Compressor A " + juce::String (expected.shortName),
                       key, expected.shortName, compressor.firstNode, row, expected.firstChannel });
        expectOneMappingOnly (spec);
        // ASSERT leaves the test at once, so the reference below is never taken from an empty
        // array.
        ASSERT_EQ (spec.mappings.size(), 1);

        // Single-precision numbers widened, the curve's exponent kept out of the range.
        const auto& mapping = spec.mappings.getReference (0);
        expectMappingNumbers (mapping, expected.kind, expected.start, expected.end, expected.skew,
                              expected.defaultValue, isCrossover ? 1.0 : static_cast<double> (expected.skew));

        // Plain ranges follow the framework's skew; nothing snaps to a step.
        const auto middle = mapping.range.convertFrom0to1 (0.5);
        // A crossover carries its curve in the range's conversion functions and reports skew 1.0,
        // so the power formula below would give the wrong middle for it.
        if (! isCrossover)
        {
            // Attack shows the formula: skew 0.25 means an exponent of 4, so the middle is 0.0001
            // + 0.4999 * 0.0625, about 0.0313 seconds.
            const auto span = mapping.range.end - mapping.range.start;
            EXPECT_NEAR (middle, mapping.range.start + span * std::pow (0.5, 1.0 / mapping.range.skew), 1.0e-9);
        }
        // Exact equality is intended: with any step interval the middle could move to a
        // neighbouring value.
        EXPECT_EQ (mapping.range.snapToLegalValue (middle), middle);

        EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), expected.normalisedDefault, 1.0e-6);
        EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);
    }

    // The suffix is appended to the whole key, which is why Depth appears twice in a row.
    EXPECT_EQ (getParameterSpec (compressor.index (0, 5)).depthModRangeKey, "CompressorDepthDepthModRange");
    EXPECT_EQ (getParameterSpec (compressor.index (0, 22)).modRemapSkewKey, "MakeupGain_Band2ModRemapSkew");
}

TEST (CatalogueMultiBandCompressor, CrossoverCurveAndFrequencyTexts)
{
    const auto crossover = slotAMapping (compressor, crossover1Row);

    // The points fit 40 + 9960 * (1000^p - 1) / 999. At p = 0.5 that is 40 + 9960 * 30.62 / 999 =
    // 345.3 Hz, well below the 632 Hz of a purely logarithmic sweep over this range.
    const struct
    {
        double proportion;
        double hz;
        const char* text;
    } points[] = { { 0.0, 40.0, "40.0 Hz" },
                   { 0.25, 86.1, "86.1 Hz" },
                   { 0.5, 345.3, "345 Hz" },
                   { 0.75, 1803.0, "1.80 kHz" },
                   { 1.0, 10000.0, "10.0 kHz" } };

    for (const auto& p : points)
    {
        SCOPED_TRACE (p.proportion);
        const auto hz = crossover.range.convertFrom0to1 (p.proportion);
        // The expected values are rounded to one decimal, so the tolerance needs a fixed 0.1
        // besides the relative part, which matters at the top end.
        EXPECT_NEAR (hz, p.hz, 0.1 + 1.0e-4 * p.hz);
        EXPECT_EQ (crossover.valueToText (static_cast<float> (hz), true), p.text);
        // The inverse must lead back to the same proportion, or a host would see the control move
        // after setting it.
        EXPECT_NEAR (crossover.range.convertTo0to1 (hz), p.proportion, 1.0e-5);
    }

    // The unit is chosen from the unrounded value: 999.7 is still below 1000, so it stays in Hz
    // although it rounds to 1000. Without the unit, 2500 is still scaled to kilohertz and only the
    // suffix goes.
    EXPECT_EQ (crossover.valueToText (999.7f, true), "1000 Hz");
    EXPECT_EQ (crossover.valueToText (2500.0f, false), "2.50");

    // The k works in either case and with or without Hz. Values out of range are held at 40 or
    // 10000, and text with no number ends at the bottom.
    const struct
    {
        const char* text;
        float hz;
    } typed[] = { { "500", 500.0f }, { "2.5k", 2500.0f },   { "2.5K", 2500.0f }, { "2.5 kHz", 2500.0f },
                  { "20", 40.0f },   { "50000", 10000.0f }, { "abc", 40.0f } };

    for (const auto& t : typed)
        EXPECT_FLOAT_EQ (crossover.textToValue (t.text), t.hz) << t.text;

    TVKParameter parameter (compressor.index (0, crossover1Row), nullptr);
    EXPECT_EQ (parameter.getNumSteps(), 2147483647);
    EXPECT_NEAR (parameter.getDefaultValue(), 0.318468f, 1.0e-5f);
    // The host passes a normalised value, so 0.5 goes through the curve before it becomes text.
    EXPECT_EQ (parameter.getText (0.5f, 0), "345 Hz");
}

TEST (CatalogueMultiBandCompressor, LevelRatioAndTimeTexts)
{
    const auto gain = slotAMapping (compressor, 0);
    // Only the exact bottom of the range reads as silence. At -47.96 the text rounds to -48.0 but
    // stays a number.
    EXPECT_EQ (gain.valueToText (-48.0f, true), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-∞"));
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    // This converter drops the sign of a value that rounds to zero; the threshold converter
    // further down keeps it and gives -0.0 dB.
    EXPECT_EQ (gain.valueToText (-0.04f, true), "0.0 dB");
    EXPECT_FLOAT_EQ (gain.textToValue ("20"), 12.0f);
    EXPECT_FLOAT_EQ (gain.textToValue ("-60 dB"), -48.0f);

    TVKParameter input (compressor.index (0, 0), nullptr);
    EXPECT_EQ (input.getText (0.0f, 0), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_NEAR (input.getDefaultValue(), 0.8f, 1.0e-6f);

    // No silence floor: the bottom of a threshold reads as a number.
    const auto threshold = slotAMapping (compressor, upwardThreshold1Row);
    EXPECT_EQ (threshold.valueToText (-60.0f, true), "-60.0 dB");
    EXPECT_EQ (threshold.valueToText (-0.04f, true), "-0.0 dB");
    EXPECT_FLOAT_EQ (threshold.textToValue ("-75"), -60.0f);
    EXPECT_FLOAT_EQ (threshold.textToValue ("3"), 0.0f);
    EXPECT_FLOAT_EQ (threshold.textToValue ("-12.34"), -12.34f);

    const auto ratio = slotAMapping (compressor, downwardRatio1Row);
    // The top of the range reads as infinity, and the ratio suffix stays even when no unit is
    // asked for.
    EXPECT_EQ (ratio.valueToText (64.0f, true), juce::String::fromUTF8 ("∞ : 1"));
    EXPECT_EQ (ratio.valueToText (64.0f, false), juce::String::fromUTF8 ("∞ : 1"));
    // The number of decimals also depends on the unrounded value: below 10 there are two, so 9.999
    // reads 10.00, while 10 itself has one.
    EXPECT_EQ (ratio.valueToText (9.999f, true), "10.00 : 1");
    EXPECT_EQ (ratio.valueToText (10.0f, true), "10.0 : 1");
    // Skew 0.3 gives 1 + 63 * 0.5^(1 / 0.3), about 1 + 63 * 0.0992 = 7.25.
    EXPECT_EQ (ratio.valueToText (static_cast<float> (ratio.range.convertFrom0to1 (0.5)), true), "7.25 : 1");
    // 0.99999994 is the last float below 1. Its ratio falls just short of 64, so it must show the
    // number and not the infinity sign.
    EXPECT_EQ (ratio.valueToText (static_cast<float> (ratio.range.convertFrom0to1 (0.99999994)), true), "64.0 : 1");
    EXPECT_NEAR (ratio.range.convertTo0to1 (8.0), 0.51728183, 1.0e-6);
    // Only the leading number counts, so displayed text can be typed back in. Negative numbers and
    // plain words end at the lowest ratio, 1.
    EXPECT_FLOAT_EQ (ratio.textToValue ("8.00 : 1"), 8.0f);
    EXPECT_FLOAT_EQ (ratio.textToValue ("100"), 64.0f);
    EXPECT_FLOAT_EQ (ratio.textToValue ("-2"), 1.0f);
    EXPECT_FLOAT_EQ (ratio.textToValue ("none"), 1.0f);

    const auto makeup = slotAMapping (compressor, 22);
    EXPECT_EQ (makeup.valueToText (-24.0f, true), "-24.0 dB");
    EXPECT_FLOAT_EQ (makeup.textToValue ("6 dB"), 6.0f);
    EXPECT_FLOAT_EQ (makeup.textToValue ("30"), 24.0f);

    const auto attack = slotAMapping (compressor, 3);
    EXPECT_EQ (attack.valueToText (static_cast<float> (attack.range.convertFrom0to1 (0.0)), true), "0.10 ms");
    EXPECT_EQ (attack.valueToText (static_cast<float> (attack.range.convertFrom0to1 (0.5)), true), "31.3 ms");
    EXPECT_EQ (attack.valueToText (static_cast<float> (attack.range.convertFrom0to1 (1.0)), true), "500 ms");
    // Values are stored in seconds but typed in milliseconds: 20 becomes 0.02, and 0.05 becomes
    // 0.00005, which is raised to the 0.0001 minimum.
    EXPECT_FLOAT_EQ (attack.textToValue ("20"), 0.02f);
    EXPECT_FLOAT_EQ (attack.textToValue ("0.05"), 0.0001f);

    const auto release = slotAMapping (compressor, 4);
    // 0.001 + 1.999 * 0.25^4 is about 0.00881 seconds. From one second up, the text changes to
    // seconds.
    EXPECT_EQ (release.valueToText (static_cast<float> (release.range.convertFrom0to1 (0.25)), true), "8.81 ms");
    EXPECT_EQ (release.valueToText (1.0f, true), "1.00 sec");
    EXPECT_EQ (release.valueToText (static_cast<float> (release.range.convertFrom0to1 (1.0)), true), "2.00 sec");
    EXPECT_FLOAT_EQ (release.textToValue ("1500 ms"), 1.5f);

    const auto depth = slotAMapping (compressor, 5);
    // Depth reaches 2.0, so 150% passes unchanged and the limit is 200%.
    EXPECT_FLOAT_EQ (depth.textToValue ("150%"), 1.5f);
    EXPECT_FLOAT_EQ (depth.textToValue ("250"), 2.0f);
    EXPECT_EQ (depth.valueToText (2.0f, true), "200%");
    // A small number is not taken as a fraction: 0.5 means half a percent.
    EXPECT_FLOAT_EQ (slotAMapping (compressor, 2).textToValue ("0.5"), 0.005f);
}

TEST (CatalogueMultiBandCompressor, EverySlotRepeatsSlotA)
{
    // Both tallies run over all slots and are compared once after the loops.
    std::map<juce::String, int> mappingsByKind;
    int notModulatable = 0;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        EXPECT_EQ (getCatalogueIndicesForNode (compressor.node (slot)).size(), rowsPerCompressor);
        // Rows -1 and 23 lie just outside the block. Finding other parameters there shows that the
        // block neither starts early nor runs on.
        EXPECT_FALSE (getParameterSpec (compressor.index (slot, -1)).parameterID.startsWith ("TVKMultiBandCompressor"));
        EXPECT_FALSE (getParameterSpec (compressor.index (slot, rowsPerCompressor))
                          .parameterID.startsWith ("TVKMultiBandCompressor"));

        for (int row = 0; row < rowsPerCompressor; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto spec = getParameterSpec (compressor.index (slot, row));
            const auto reference = getParameterSpec (compressor.index (0, row));

            EXPECT_EQ (spec.name, "Compressor " + letter + " " + reference.shortName);
            expectRepeatsSlotA (spec, reference, "TVKMultiBandCompressorNode", compressor, slot, row);
            ASSERT_EQ (spec.mappings.size(), 1);
            countMappingsByKind (spec, mappingsByKind);
            notModulatable += spec.isModulatable ? 0 : 1;
        }
    }

    // Literal indices check the layout itself, which the loop above uses on both sides of its
    // comparison.
    const auto slotF = getParameterSpec (602);
    EXPECT_EQ (slotF.name, "Compressor F Band 3 Gain");
    EXPECT_EQ (slotF.parameterID, "TVKMultiBandCompressorNode_SlotF_MakeupGain_Band2");
    EXPECT_EQ (slotF.nodeID, 93);
    EXPECT_EQ (slotF.firstModulationChannel, 322);
    EXPECT_EQ (getParameterSpec (668).parameterID, "TVKMultiBandCompressorNode_SlotG_InputGain");
    EXPECT_EQ (getParameterSpec (668).nodeID, 104);
    EXPECT_EQ (getParameterSpec (1127).name, "Compressor L Band 3 Down Ratio");
    EXPECT_EQ (getParameterSpec (1130).nodeID, 159);

    // Rows 6 to 19 of each slot, the crossovers, thresholds and ratios, cannot be modulated.
    EXPECT_EQ (notModulatable, 14 * numSlots);
    // Twelve times the rows of each kind in a slot: six thresholds and three makeup gains give 9 *
    // 12 = 108, and six ratios give 72.
    const std::map<juce::String, int> expected {
        { "Decibel", 24 }, { "Percent", 24 },           { "Time", 24 },
        { "Hz", 24 },      { "DecibelNoSilence", 108 }, { "ValueOverOne", 72 }
    };
    EXPECT_EQ (mappingsByKind, expected);
}
