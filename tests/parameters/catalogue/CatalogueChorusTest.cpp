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

constexpr int firstChorusIndex = 109;
constexpr int firstChorusNode = 34;
constexpr int indicesPerSlot = 88;
constexpr int nodesPerSlot = 11;
constexpr int numSlots = 12;
constexpr int rowsPerChorus = 7;
constexpr int rateRow = 6;

int chorusIndex (int slot, int row)
{
    return firstChorusIndex + indicesPerSlot * slot + row;
}

using ExpectedRow = SingleMappingRow;

const std::vector<ExpectedRow>& expectedRows()
{
    static const std::vector<ExpectedRow> rows {
        {"InputGain", "Input", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB", silenceText, "12.0 dB"},
        {"OutputGain", "Output", Kinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB", silenceText, "12.0 dB"},
        {"ChorusMix", "Mix", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%"},
        {"ChorusSizeNorm", "Size", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.5f, 0.5, "50%", "0%", "100%"},
        {"ChorusFeedbackNorm", "Feedback", Kinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%", "0%", "100%"},
        {"ChorusWidth", "Width", Kinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%", "0%", "100%"},
        {"ChorusRate", "Rate", Kinds::hz, 0.0f, 20.0f, 3.0f, 0.25f, 0.3766, "0.25 Hz", "0.00 Hz", "20.0 Hz"},
    };
    return rows;
}

} // namespace

TEST (CatalogueChorus, EveryEntryOfEverySlot)
{
    expectEveryEntryOfEverySlot ({ "TVKSimpleChorusNode", "Chorus", firstChorusIndex, firstChorusNode, expectedRows(),
                                   TVKConstants::simpleChorusModulationKeys.data(), 1.0e-4,
                                   {{"Decibel", 24}, {"Percent", 48}, {"Hz", 12}} });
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

    EXPECT_EQ (getParameterSpec (108).parameterID, "TVKSimpleReverbNode_SlotA_ReverbFilterWidth");
    EXPECT_EQ (getParameterSpec (116).parameterID, "TVKSimpleDelayNode_SlotA_InputGain");

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto mix = getParameterSpec (chorusIndex (slot, 2));
        EXPECT_EQ (mix.modAmountKey, "ChorusMixModAmount");
        EXPECT_EQ (mix.firstModulationChannel, 82);
    }

    // The chorus keeps its own gain key strings, equal in text to the reverb's.
    const auto reverbInput = getParameterSpec (99);
    EXPECT_EQ (first.modAmountKey, reverbInput.modAmountKey);
}

TEST (CatalogueChorus, RateFollowsTheHertzCurveFromZero)
{
    const auto rate = getParameterSpec (chorusIndex (2, rateRow)).mappings[0];
    const auto& range = rate.range;

    EXPECT_DOUBLE_EQ (range.convertFrom0to1 (0.0), 0.0);
    EXPECT_NEAR (range.convertFrom0to1 (1.0), 20.0, 1.0e-5);
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 0.613, 1.0e-3);
    EXPECT_NEAR (range.convertTo0to1 (0.25), 0.3766, 1.0e-4);
    EXPECT_NEAR (range.convertTo0to1 (1.0), 0.569, 1.0e-3);

    EXPECT_EQ (rate.valueToText (1.0f, true), "1.00 Hz");
    EXPECT_EQ (rate.valueToText (12.5f, false), "12.5");
    EXPECT_FLOAT_EQ (rate.textToValue ("3.5 Hz"), 3.5f);
    EXPECT_FLOAT_EQ (rate.textToValue ("1k"), 20.0f);
    EXPECT_FLOAT_EQ (rate.textToValue ("-2"), 0.0f);

    const auto gain = getParameterSpec (chorusIndex (0, 0)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    EXPECT_EQ (gain.valueToText (-47.96f, true), "-48.0 dB");
    EXPECT_FLOAT_EQ (gain.textToValue ("abc"), 0.0f);
}

TEST (CatalogueChorus, HostParametersAtTheirDefaults)
{
    for (const auto slot : {0, numSlots - 1})
    {
        for (int row = 0; row < rowsPerChorus; ++row)
        {
            SCOPED_TRACE (("slot " + slotLetter (slot) + " row " + juce::String (row)).toStdString());
            const auto& expected = expectedRows()[static_cast<size_t> (row)];
            const TVKParameter parameter (chorusIndex (slot, row), nullptr);

            EXPECT_EQ (parameter.getName (100), "Chorus " + slotLetter (slot) + " " + expected.shortName);
            EXPECT_TRUE (parameter.getLabel().isEmpty());
            EXPECT_EQ (parameter.getNumSteps(), INT_MAX);
            EXPECT_NEAR (parameter.getDefaultValue(), expected.normalisedDefault, 1.0e-4);
            EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 0), expected.defaultText);
            EXPECT_NEAR (parameter.getValueForText (expected.defaultText), parameter.getDefaultValue(), 1.0e-4);
        }
    }
}

TEST (CatalogueChorus, RecordsShareNoConverter)
{
    const auto index = chorusIndex (10, rateRow);
    auto first = std::make_unique<TVKParameterSpec> (getParameterSpec (index));
    const auto second = getParameterSpec (index);

    const auto& kept = second.mappings.getReference (0);
    EXPECT_NE (static_cast<const void*> (first->mappings.getReference (0).valueToText.target<TVKTextToValue_Hz>()),
               static_cast<const void*> (kept.valueToText.target<TVKTextToValue_Hz>()));

    auto copy = first->mappings[0];
    first.reset();

    EXPECT_EQ (kept.valueToText (0.25f, true), "0.25 Hz");
    EXPECT_FLOAT_EQ (copy.textToValue ("20 Hz"), 20.0f);
    EXPECT_NEAR (copy.range.convertTo0to1 (0.25), 0.3766, 1.0e-4);
}
