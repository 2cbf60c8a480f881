/*
 * Checks the chorus entries of the parameter catalogue in all twelve slots, A to L, against one
 * hand-written table of seven rows. chorusKind() joins that table to the slot layout and hands
 * both to the shared helpers from CatalogueTestSupport.h. The remaining tests quote single
 * indices, follow the rate through its curve and texts, and try the converters of two records
 * built for one index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

namespace Kinds = TVKConverterKinds;

// First catalogue index and first node, both for slot A. Each further slot adds 88 to the index
// and 11 to the node, so the rate in slot L is 109 + 11 * 88 + 6 = 1083 on node 34 + 11 * 11 =
// 155.
constexpr SlotLayout chorus { 109, 34 };
constexpr int rateRow = 6;

const SingleMappingKind& chorusKind()
{
    static const std::vector<SingleMappingRow> rows {
        gainRow ("InputGain", "Input"),
        gainRow ("OutputGain", "Output"),
        { "ChorusMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ChorusSizeNorm", "Size", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%" },
        { "ChorusFeedbackNorm", "Feedback", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%" },
        { "ChorusWidth", "Width", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%" },
        { "ChorusRate", "Rate", Kinds::hz, 0.0f, 20.0f, 3.0f, 0.25f, 0.3766, "0.25 Hz", "0.00 Hz", "20.0 Hz" },
    };
    // The counts cover all twelve slots: two gain rows give 24, four percent rows 48 and the rate
    // 12. A new row raises the count of its kind by twelve.
    static const SingleMappingKind kind { "TVKSimpleChorusNode",
                                          "Chorus",
                                          chorus,
                                          rows,
                                          TVKConstants::simpleChorusModulationKeys.data(),
                                          1.0e-4,
                                          { { "Decibel", 24 }, { "Percent", 48 }, { "Hz", 12 } } };
    return kind;
}

} // namespace

TEST (CatalogueChorus, EveryEntryOfEverySlot)
{
    expectEveryEntryOfEverySlot (chorusKind());
}

TEST (CatalogueChorus, QuotedEntriesAndNeighbours)
{
    const auto first = getParameterSpec (109);
    EXPECT_EQ (first.parameterID, "TVKSimpleChorusNode_SlotA_InputGain");
    EXPECT_EQ (first.nodeID, 34);
    EXPECT_EQ (first.indexInNode, 0);
    EXPECT_EQ (first.firstModulationChannel, 2);

    const auto last = getParameterSpec (1083);
    EXPECT_EQ (last.parameterID, "TVKSimpleChorusNode_SlotL_ChorusRate");
    EXPECT_EQ (last.name, "Chorus L Rate");
    EXPECT_EQ (last.nodeID, 155);
    EXPECT_EQ (last.indexInNode, 6);
    EXPECT_EQ (last.firstModulationChannel, 242);

    // Indices 109 to 115 are the seven chorus rows of slot A, so 108 and 116 must belong to other
    // nodes.
    EXPECT_EQ (getParameterSpec (108).parameterID, "TVKSimpleReverbNode_SlotA_ReverbFilterWidth");
    EXPECT_EQ (getParameterSpec (116).parameterID, "TVKSimpleDelayNode_SlotA_InputGain");

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Neither key nor channel depends on the slot: row 2 gives 2 + 40 * 2 = 82 throughout.
        const auto mix = getParameterSpec (chorus.index (slot, 2));
        EXPECT_EQ (mix.modAmountKey, "ChorusMixModAmount");
        EXPECT_EQ (mix.firstModulationChannel, 82);
    }

    // The chorus keeps its own gain key strings, equal in text to the reverb's.
    const auto reverbInput = getParameterSpec (99);
    EXPECT_EQ (first.modAmountKey, reverbInput.modAmountKey);
}

TEST (CatalogueChorus, RateFollowsTheHertzCurveFromZero)
{
    const auto rate = getParameterSpec (chorus.index (2, rateRow)).mappings[0];
    const auto& range = rate.range;

    // The expected numbers fit 20 * (1000^x - 1) / 999, which can start at zero where a plain
    // exponential could not: x = 0.5 gives 20 * 30.62 / 999 = 0.613.
    EXPECT_DOUBLE_EQ (range.convertFrom0to1 (0.0), 0.0);
    EXPECT_NEAR (range.convertFrom0to1 (1.0), 20.0, 1.0e-5);
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 0.613, 1.0e-3);
    EXPECT_NEAR (range.convertTo0to1 (0.25), 0.3766, 1.0e-4);
    EXPECT_NEAR (range.convertTo0to1 (1.0), 0.569, 1.0e-3);

    EXPECT_EQ (rate.valueToText (1.0f, true), "1.00 Hz");
    EXPECT_EQ (rate.valueToText (12.5f, false), "12.5");
    EXPECT_FLOAT_EQ (rate.textToValue ("3.5 Hz"), 3.5f);
    // The k suffix makes this 1000, which is then clamped to the range end.
    EXPECT_FLOAT_EQ (rate.textToValue ("1k"), 20.0f);
    EXPECT_FLOAT_EQ (rate.textToValue ("-2"), 0.0f);

    const auto gain = getParameterSpec (chorus.index (0, 0)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    EXPECT_FLOAT_EQ (gain.textToValue ("abc"), 0.0f);
}

TEST (CatalogueChorus, HostParametersAtTheirDefaults)
{
    expectHostParametersAtTheirDefaults (chorusKind(), { 0, numSlots - 1 });
}

TEST (CatalogueChorus, RecordsShareNoConverter)
{
    const auto records = buildTwoRecordsAndDropTheFirst<TVKTextToValue_Hz> (chorus.index (10, rateRow));
    EXPECT_EQ (records.kept().valueToText (0.25f, true), "0.25 Hz");
    EXPECT_FLOAT_EQ (records.copy.textToValue ("20 Hz"), 20.0f);
    EXPECT_NEAR (records.copy.range.convertTo0to1 (0.25), 0.3766, 1.0e-4);
}
