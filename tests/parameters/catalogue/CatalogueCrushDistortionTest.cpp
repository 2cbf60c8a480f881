/*
 * Checks the nine distortion parameters that each slot of the catalogue holds. distortionKind() is
 * the reference table, read by both the sweep over all slots and the host test, so a changed
 * default or range starts there. The quoted entries, converter texts and frequency curve are
 * checked against literals of their own, which need the same edit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

namespace Kinds = TVKConverterKinds;

constexpr SlotLayout distortion { 90, 32 };
// Position of CrushFilterFrequency in the rows below, counted from zero. Inserting a row above it
// without changing this would point the frequency tests at another parameter.
constexpr int frequencyRow = 7;

const SingleMappingKind& distortionKind()
{
    // After the kind come start, end, skew, default, normalised default, then the texts of
    // default, start and end. Tone runs from -1 to 1, so its default of 0 sits at 0.5 when
    // normalised. Drive uses the decibel kind without silence, so its lowest value reads 0.0 dB
    // and not minus infinity.
    static const std::vector<SingleMappingRow> rows {
        gainRow ("InputGain", "Input"),
        gainRow ("OutputGain", "Output"),
        { "CrushMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%" },
        { "DriveDb", "Drive", Kinds::decibelNoSilence, 0.0f, 24.0f, 1.0f, 0.0f, 0.0, "0.0 dB", "0.0 dB", "24.0 dB" },
        { "CrushNorm", "Crush", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%" },
        { "BiasNorm", "Bias", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%" },
        { "Tone", "Tone", Kinds::percent, -1.0f, 1.0f, 1.0f, 0.0f, 0.5, "0%", "-100%", "100%" },
        { "CrushFilterFrequency", "Frequency", Kinds::hz, 20.0f, 20000.0f, 3.0f, 650.0f, 0.50396, "650 Hz", "20.0 Hz",
          "20.0 kHz" },
        { "CrushFilterBandWidth", "Band Width", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%" },
    };
    // Built on the first call from rows, which must therefore stay declared above it. The 60
    // percent mappings are five rows times twelve slots.
    static const SingleMappingKind kind {
        "TVKCrushDistortionNode",
        "Distortion",
        distortion,
        rows,
        TVKConstants::crushDistortionModulationKeys.data(),
        1.0e-5,
        { { "Decibel", 24 }, { "DecibelNoSilence", 12 }, { "Percent", 60 }, { "Hz", 12 } }
    };
    return kind;
}

} // namespace

TEST (CatalogueCrushDistortion, EveryEntryOfEverySlot)
{
    expectEveryEntryOfEverySlot (distortionKind());

    // Node 153 is slot L, 32 + 11 * 11, and its nine entries run from 90 + 11 * 88 = 1058 to 1066.
    EXPECT_EQ (getCatalogueIndicesForNode (153).getFirst(), 1058);
    EXPECT_EQ (getCatalogueIndicesForNode (153).getLast(), 1066);
}

TEST (CatalogueCrushDistortion, QuotedEntries)
{
    const auto first = getParameterSpec (90);
    EXPECT_EQ (first.parameterID, "TVKCrushDistortionNode_SlotA_InputGain");
    EXPECT_EQ (first.name, "Distortion A Input");
    EXPECT_EQ (first.nodeID, 32);

    const auto last = getParameterSpec (1066);
    EXPECT_EQ (last.parameterID, "TVKCrushDistortionNode_SlotL_CrushFilterBandWidth");
    EXPECT_EQ (last.name, "Distortion L Band Width");
    EXPECT_EQ (last.nodeID, 153);
    EXPECT_EQ (last.indexInNode, 8);
    EXPECT_EQ (last.firstModulationChannel, 322);

    const auto slotB = getParameterSpec (178);
    EXPECT_EQ (slotB.name, "Distortion B Input");
    EXPECT_EQ (slotB.parameterID, "TVKCrushDistortionNode_SlotB_InputGain");
    EXPECT_EQ (slotB.nodeID, 43);
    // Modulation keys carry no slot letter, so slots A and B share them although their parameter
    // IDs differ.
    EXPECT_EQ (slotB.modAmountKey, first.modAmountKey);
    EXPECT_EQ (slotB.depthModRangeKey, "InputGainDepthModRange");

    EXPECT_EQ (getParameterSpec (274).name, "Distortion C Band Width");
    EXPECT_NE (getParameterSpec (99).parameterID.indexOf ("Reverb"), -1);
}

TEST (CatalogueCrushDistortion, ConverterTexts)
{
    const auto gain = getParameterSpec (distortion.index (0, 0)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    // The floor itself prints as infinity, while -47.96 rounds to -48.0 yet stays a number. -0.04
    // rounds to zero and loses its minus sign.
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    EXPECT_EQ (gain.valueToText (-0.04f, true), "0.0 dB");

    const struct
    {
        const char* text;
        float value;
    } gainTexts[] = { { "6 dB", 6.0f }, { "100", 12.0f }, { "-100", -48.0f }, { "abc", 0.0f } };

    for (const auto& t : gainTexts)
        EXPECT_FLOAT_EQ (gain.textToValue (t.text), t.value) << t.text;

    const auto drive = getParameterSpec (distortion.index (0, 3)).mappings[0];
    EXPECT_EQ (drive.valueToText (3.7f, true), "3.7 dB");
    EXPECT_EQ (drive.valueToText (0.0f, false), "0.0");
    EXPECT_FLOAT_EQ (drive.textToValue ("30"), 24.0f);
    EXPECT_FLOAT_EQ (drive.textToValue ("-5"), 0.0f);
    EXPECT_FLOAT_EQ (drive.textToValue ("12.5 dB"), 12.5f);

    const auto tone = getParameterSpec (distortion.index (0, 6)).mappings[0];
    // Percent text is divided by 100 before the clamp: -150 becomes -1.5 and stops at -1.
    EXPECT_FLOAT_EQ (tone.textToValue ("-50%"), -0.5f);
    EXPECT_FLOAT_EQ (tone.textToValue ("-150"), -1.0f);

    const auto frequency = getParameterSpec (distortion.index (0, frequencyRow)).mappings[0];
    EXPECT_FLOAT_EQ (frequency.textToValue ("1.5 kHz"), 1500.0f);
    // Text without a number counts as 0, which lies below this range and so becomes 20; for the
    // gain above, the same 0 is in range and stays.
    EXPECT_FLOAT_EQ (frequency.textToValue ("abc"), 20.0f);
    EXPECT_FLOAT_EQ (frequency.textToValue ("50k"), 20000.0f);
}

TEST (CatalogueCrushDistortion, FrequencyFollowsTheHertzCurve)
{
    const auto mapping = getParameterSpec (distortion.index (0, frequencyRow)).mappings[0];
    const auto& range = mapping.range;

    // The curve is 20 * 1000^x: x = 0.25 gives 20 * 5.6234 = 112.47, and 650 maps back to log10
    // (32.5) / 3 = 0.50396.
    EXPECT_NEAR (range.convertFrom0to1 (0.0), 20.0, 1.0e-3);
    EXPECT_NEAR (range.convertFrom0to1 (0.25), 112.47, 0.01);
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 632.46, 0.01);
    EXPECT_NEAR (range.convertFrom0to1 (1.0), 20000.0, 0.01);
    EXPECT_NEAR (range.convertTo0to1 (650.0), 0.50396, 1.0e-5);
    EXPECT_NEAR (range.convertTo0to1 (1000.0), 0.56632, 1.0e-5);
    EXPECT_NEAR (range.convertTo0to1 (range.convertFrom0to1 (0.3)), 0.3, 1.0e-5);
}

TEST (CatalogueCrushDistortion, HostParametersAtTheirDefaults)
{
    expectHostParametersAtTheirDefaults (distortionKind(), { 0, numSlots - 1 });
}

TEST (CatalogueCrushDistortion, RecordsShareNoConverter)
{
    const auto records = buildTwoRecordsAndDropTheFirst<TVKTextToValue_Hz> (distortion.index (4, frequencyRow));
    EXPECT_EQ (records.kept().valueToText (650.0f, true), "650 Hz");
    EXPECT_EQ (records.copy.valueToText (1500.0f, true), "1.50 kHz");
    EXPECT_FLOAT_EQ (records.copy.textToValue ("1.5k"), 1500.0f);
    EXPECT_NEAR (records.copy.range.convertTo0to1 (650.0), 0.50396, 1.0e-5);
}
