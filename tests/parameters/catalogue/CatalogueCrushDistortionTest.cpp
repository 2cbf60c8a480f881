#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"
#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

namespace Kinds = TVKConverterKinds;

constexpr int firstDistortionIndex = 90;
constexpr int firstDistortionNode = 32;
constexpr int indicesPerSlot = 88;
constexpr int nodesPerSlot = 11;
constexpr int numSlots = 12;
constexpr int rowsPerDistortion = 9;
constexpr int frequencyRow = 7;

int distortionIndex (int slot, int row)
{
    return firstDistortionIndex + indicesPerSlot * slot + row;
}

using ExpectedRow = SingleMappingRow;

const std::vector<ExpectedRow>& expectedRows()
{
    static const std::vector<ExpectedRow> rows {
        {"InputGain", "Input", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB", silenceText, "12.0 dB"},
        {"OutputGain", "Output", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB", silenceText, "12.0 dB"},
        {"CrushMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%"},
        {"DriveDb", "Drive", Kinds::decibelNoSilence, 0.0f, 24.0f, 1.0f, 0.0f, 0.0, "0.0 dB", "0.0 dB", "24.0 dB"},
        {"CrushNorm", "Crush", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%"},
        {"BiasNorm", "Bias", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%"},
        {"Tone", "Tone", Kinds::percent, -1.0f, 1.0f, 1.0f, 0.0f, 0.5, "0%", "-100%", "100%"},
        {"CrushFilterFrequency", "Frequency", Kinds::hz, 20.0f, 20000.0f, 3.0f, 650.0f, 0.50396, "650 Hz", "20.0 Hz",
         "20.0 kHz"},
        {"CrushFilterBandWidth", "Band Width", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%"},
    };
    return rows;
}

} // namespace

TEST (CatalogueCrushDistortion, EveryEntryOfEverySlot)
{
    expectEveryEntryOfEverySlot ({ "TVKCrushDistortionNode", "Distortion", firstDistortionIndex, firstDistortionNode, expectedRows(),
                                   TVKConstants::crushDistortionModulationKeys.data(), 1.0e-5,
                                   { {"Decibel", 24}, {"DecibelNoSilence", 12}, {"Percent", 60}, {"Hz", 12}} });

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
    EXPECT_EQ (slotB.modAmountKey, first.modAmountKey);
    EXPECT_EQ (slotB.depthModRangeKey, "InputGainDepthModRange");

    EXPECT_EQ (getParameterSpec (274).name, "Distortion C Band Width");
    EXPECT_NE (getParameterSpec (99).parameterID.indexOf ("Reverb"), -1);
}

TEST (CatalogueCrushDistortion, ConverterTexts)
{
    const auto gain = getParameterSpec (distortionIndex (0, 0)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    EXPECT_EQ (gain.valueToText (-0.04f, true), "0.0 dB");

    const struct
    {
        const char* text;
        float value;
    } gainTexts[] = {{"6 dB", 6.0f}, {"100", 12.0f}, {"-100", -48.0f}, {"abc", 0.0f}};

    for (const auto& t : gainTexts)
        EXPECT_FLOAT_EQ (gain.textToValue (t.text), t.value) << t.text;

    const auto drive = getParameterSpec (distortionIndex (0, 3)).mappings[0];
    EXPECT_EQ (drive.valueToText (3.7f, true), "3.7 dB");
    EXPECT_EQ (drive.valueToText (0.0f, false), "0.0");
    EXPECT_FLOAT_EQ (drive.textToValue ("30"), 24.0f);
    EXPECT_FLOAT_EQ (drive.textToValue ("-5"), 0.0f);
    EXPECT_FLOAT_EQ (drive.textToValue ("12.5 dB"), 12.5f);

    const auto tone = getParameterSpec (distortionIndex (0, 6)).mappings[0];
    EXPECT_FLOAT_EQ (tone.textToValue ("-50%"), -0.5f);
    EXPECT_FLOAT_EQ (tone.textToValue ("-150"), -1.0f);

    const auto frequency = getParameterSpec (distortionIndex (0, frequencyRow)).mappings[0];
    EXPECT_FLOAT_EQ (frequency.textToValue ("1.5 kHz"), 1500.0f);
    EXPECT_FLOAT_EQ (frequency.textToValue ("abc"), 20.0f);
    EXPECT_FLOAT_EQ (frequency.textToValue ("50k"), 20000.0f);
}

TEST (CatalogueCrushDistortion, FrequencyFollowsTheHertzCurve)
{
    const auto mapping = getParameterSpec (distortionIndex (0, frequencyRow)).mappings[0];
    const auto& range = mapping.range;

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
    for (const auto slot : {0, numSlots - 1})
    {
        for (int row = 0; row < rowsPerDistortion; ++row)
        {
            SCOPED_TRACE (("slot " + slotLetter (slot) + " row " + juce::String (row)).toStdString());
            const auto& expected = expectedRows()[static_cast<size_t> (row)];
            const TVKParameter parameter (distortionIndex (slot, row), nullptr);

            EXPECT_EQ (parameter.getParameterID(), TVKConstants::allParameterIDs[distortionIndex (slot, row)]);
            EXPECT_EQ (parameter.getName (100), "Distortion " + slotLetter (slot) + " " + expected.shortName);
            EXPECT_TRUE (parameter.getLabel().isEmpty());
            EXPECT_EQ (parameter.getNumSteps(), INT_MAX);
            EXPECT_NEAR (parameter.getDefaultValue(), expected.normalisedDefault, 1.0e-5);
            EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 0), expected.defaultText);
            EXPECT_NEAR (parameter.getValueForText (expected.defaultText), expected.normalisedDefault, 1.0e-4);
        }
    }
}

TEST (CatalogueCrushDistortion, RecordsShareNoConverter)
{
    const auto index = distortionIndex (4, frequencyRow);
    auto first = std::make_unique<TVKParameterSpec> (getParameterSpec (index));
    const auto second = getParameterSpec (index);

    const auto& kept = second.mappings.getReference (0);
    EXPECT_NE (static_cast<const void*> (first->mappings.getReference (0).valueToText.target<TVKTextToValue_Hz>()),
               static_cast<const void*> (kept.valueToText.target<TVKTextToValue_Hz>()));

    auto copy = first->mappings[0];
    first.reset();

    EXPECT_EQ (kept.valueToText (650.0f, true), "650 Hz");
    EXPECT_EQ (copy.valueToText (1500.0f, true), "1.50 kHz");
    EXPECT_FLOAT_EQ (copy.textToValue ("1.5k"), 1500.0f);
    EXPECT_NEAR (copy.range.convertTo0to1 (650.0), 0.50396, 1.0e-5);
}
