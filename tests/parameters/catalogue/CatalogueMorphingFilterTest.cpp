#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"
#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

constexpr int firstFilterIndex = 133;
constexpr int firstFilterNode = 37;
constexpr int indicesPerSlot = 88;
constexpr int nodesPerSlot = 11;
constexpr int numSlots = 12;
constexpr int rowsPerFilter = 7;
constexpr int cutoffRow = 3;

int filterIndex (int slot, int row)
{
    return firstFilterIndex + indicesPerSlot * slot + row;
}

struct FilterRowFacts
{
    const char* key;
    const char* shortName;
    juce::Identifier kind;
    float start, end, skew, defaultValue;
    double normalisedDefault;
    const char* defaultText;
};

const FilterRowFacts filterRows[] {
    {"InputGain", "Input", TVKConverterKinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB"},
    {"OutputGain", "Output", TVKConverterKinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB"},
    {"FilterMix", "Mix", TVKConverterKinds::percent, 0.0f, 1.0f, 1.0f, 1.0f, 1.0, "100%"},
    {"FilterCutoff", "Cutoff", TVKConverterKinds::hz, 20.0f, 20000.0f, 3.0f, 2500.0f, 0.69897, "2.50 kHz"},
    {"FilterResonanceNorm", "Resonance", TVKConverterKinds::percent, 0.0f, 1.0f, 1.0f, 0.1f, 0.1, "10%"},
    {"FilterSpread", "Spread", TVKConverterKinds::percent, -1.0f, 1.0f, 1.0f, 0.0f, 0.5, "0%"},
    {"FilterMorph", "Morph", TVKConverterKinds::percent, 0.0f, 1.0f, 1.0f, 0.0f, 0.0, "0%"},
};
} // namespace

// Slots A to L share one template; only the letter and the node differ.
TEST (CatalogueMorphingFilter, EverySlotFollowsTheTemplate)
{
    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        const auto node = firstFilterNode + nodesPerSlot * slot;
        EXPECT_EQ (getCatalogueIndicesForNode (node).size(), rowsPerFilter);

        for (int row = 0; row < rowsPerFilter; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto& expected = filterRows[row];
            const juce::String key (expected.key);
            const auto spec = getParameterSpec (filterIndex (slot, row));

            EXPECT_EQ (spec.key, key);
            EXPECT_EQ (spec.shortName, expected.shortName);
            EXPECT_EQ (spec.name, "Filter " + letter + " " + expected.shortName);
            EXPECT_EQ (spec.parameterID, "TVKMorphingFilterNode_Slot" + letter + "_" + key);
            EXPECT_EQ (spec.nodeID, node);
            EXPECT_EQ (spec.indexInNode, row);
            EXPECT_EQ (spec.versionHint, 1);
            EXPECT_TRUE (spec.isModulatable);
            EXPECT_EQ (spec.firstModulationChannel, 2 + 40 * row);
            EXPECT_EQ (spec.modAmountKey, key + "ModAmount");
            EXPECT_EQ (spec.modBypassKey, key + "ModBypass");
            EXPECT_EQ (spec.modBiPolarKey, key + "ModBiPolar");
            EXPECT_EQ (spec.modRemapSkewKey, key + "ModRemapSkew");
            EXPECT_EQ (spec.depthModRangeKey, key + "DepthModRange");
            EXPECT_EQ (spec.defaultMapping, 0);
            EXPECT_FALSE (spec.hasMultipleMappings);
            EXPECT_TRUE (spec.currentMappingKey.isNull());
            EXPECT_TRUE (spec.modulationSlotKeys.empty());
            ASSERT_EQ (spec.mappings.size(), 1);

            const auto& mapping = spec.mappings.getReference (0);
            ++mappingsByKind[mapping.kind.toString()];
            EXPECT_EQ (mapping.kind, expected.kind);
            EXPECT_EQ (mapping.start, expected.start);
            EXPECT_EQ (mapping.end, expected.end);
            EXPECT_EQ (mapping.interval, 0.0f);
            EXPECT_EQ (mapping.skew, expected.skew);
            EXPECT_EQ (mapping.defaultValue, expected.defaultValue);
            EXPECT_EQ (mapping.range.start, static_cast<double> (expected.start));
            EXPECT_EQ (mapping.range.end, static_cast<double> (expected.end));
            EXPECT_EQ (mapping.range.interval, 0.0);
            EXPECT_EQ (mapping.range.skew, 1.0);
            EXPECT_FALSE (mapping.range.symmetricSkew);
            EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), expected.normalisedDefault, 1.0e-5);
            EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);

            EXPECT_GE (mapping.defaultValue, mapping.start);
            EXPECT_LE (mapping.defaultValue, mapping.end);
            const auto readBack = mapping.textToValue (mapping.valueToText (mapping.defaultValue, true));
            EXPECT_NEAR (readBack, mapping.defaultValue, shownPrecision (mapping.defaultValue));
        }
    }

    const std::map<juce::String, int> expected {{"Decibel", 24}, {"Percent", 48}, {"Hz", 12}};
    EXPECT_EQ (mappingsByKind, expected);
}

TEST (CatalogueMorphingFilter, SlotSpotChecks)
{
    const struct
    {
        int index;
        const char* parameterID;
        const char* name;
        int node;
        int row;
    } cases[] = {{221, "TVKMorphingFilterNode_SlotB_InputGain", "Filter B Input", 48, 0},
                 {755, "TVKMorphingFilterNode_SlotH_FilterMorph", "Filter H Morph", 114, 6},
                 {837, "TVKMorphingFilterNode_SlotI_InputGain", "Filter I Input", 125, 0},
                 {925, "TVKMorphingFilterNode_SlotJ_InputGain", "Filter J Input", 136, 0},
                 {1015, "TVKMorphingFilterNode_SlotK_FilterMix", "Filter K Mix", 147, 2},
                 {1105, "TVKMorphingFilterNode_SlotL_FilterResonanceNorm", "Filter L Resonance", 158, 4},
                 {1107, "TVKMorphingFilterNode_SlotL_FilterMorph", "Filter L Morph", 158, 6}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto spec = getParameterSpec (c.index);
        EXPECT_EQ (spec.parameterID, c.parameterID);
        EXPECT_EQ (spec.name, c.name);
        EXPECT_EQ (spec.nodeID, c.node);
        EXPECT_EQ (spec.indexInNode, c.row);
    }

    // The neighbours of a filter block belong to other effects.
    for (const auto index : {836, 844, 924, 932})
        EXPECT_FALSE (getParameterSpec (index).parameterID.startsWith ("TVKMorphingFilterNode")) << index;
}

TEST (CatalogueMorphingFilter, CutoffIsLogarithmic)
{
    const auto cutoff = getParameterSpec (filterIndex (9, cutoffRow)).mappings[0];

    const struct
    {
        double proportion;
        double hz;
        const char* text;
    } points[] = {{0.0, 20.0, "20.0 Hz"},
                  {0.25, 112.47, "112 Hz"},
                  {1.0 / 3.0, 200.0, "200 Hz"},
                  {0.5, 632.46, "632 Hz"},
                  {2.0 / 3.0, 2000.0, "2.00 kHz"},
                  {0.75, 3556.56, "3.56 kHz"},
                  {1.0, 20000.0, "20.0 kHz"}};

    for (const auto& p : points)
    {
        SCOPED_TRACE (p.proportion);
        const auto hz = cutoff.range.convertFrom0to1 (p.proportion);
        EXPECT_NEAR (hz, p.hz, p.hz * 1.0e-4);
        EXPECT_EQ (cutoff.valueToText (static_cast<float> (hz), true), p.text);
    }

    EXPECT_FLOAT_EQ (cutoff.textToValue ("2k"), 2000.0f);
    EXPECT_FLOAT_EQ (cutoff.textToValue ("50000"), 20000.0f);
    EXPECT_FLOAT_EQ (cutoff.textToValue ("5"), 20.0f);
}

TEST (CatalogueMorphingFilter, GainAndPercentTextsAndHostDefaults)
{
    const auto gain = getParameterSpec (filterIndex (0, 1)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, true), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_EQ (gain.valueToText (-48.0f, false), juce::String::fromUTF8 ("-∞"));
    EXPECT_FLOAT_EQ (gain.textToValue ("13 dB"), 12.0f);

    EXPECT_FLOAT_EQ (getParameterSpec (filterIndex (0, 2)).mappings[0].textToValue ("150"), 1.0f);

    const auto spread = getParameterSpec (filterIndex (11, 5)).mappings[0];
    EXPECT_FLOAT_EQ (spread.textToValue ("-50"), -0.5f);
    EXPECT_EQ (spread.valueToText (-1.0f, true), "-100%");
    EXPECT_EQ (spread.valueToText (1.0f, true), "100%");

    const struct
    {
        int row;
        float normalisedDefault;
    } defaults[] = {{0, 0.8f}, {1, 0.8f}, {2, 1.0f}, {3, 0.69897f}, {4, 0.1f}, {5, 0.5f}, {6, 0.0f}};

    for (const auto& d : defaults)
    {
        TVKParameter parameter (filterIndex (8, d.row), nullptr);
        EXPECT_NEAR (parameter.getDefaultValue(), d.normalisedDefault, 1.0e-5f) << d.row;
        EXPECT_EQ (parameter.getNumSteps(), std::numeric_limits<int>::max()) << d.row;
    }
}
