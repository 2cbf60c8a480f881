#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"

#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"

/** Helpers the catalogue tests of the effect kinds share. */
namespace orvia::test::catalogue
{
inline juce::String slotLetter (int slot)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

inline const juce::String silenceText = juce::String::fromUTF8 ("-\xe2\x88\x9e dB");

// Texts keep about three significant figures; a default read back from its own
// text lands within that.
inline float shownPrecision (float value)
{
    return 0.005f * std::max (1.0f, std::abs (value));
}

// Half the last shown digit of each converter's text near a value.
inline float halfTextStep (const juce::Identifier& kind, float value)
{
    if (kind == TVKConverterKinds::percent)
        return 0.005f;

    if (kind == TVKConverterKinds::hz)
    {
        const auto magnitude = std::abs (value);
        return magnitude < 10.0f ? 0.005f : magnitude < 100.0f ? 0.05f : magnitude < 1000.0f ? 0.5f : 50.0f;
    }

    return 0.05f;
}

// Both text functions hold a converter of the class, each its own object.
template <typename Converter>
bool holdsTwoConverters (const TVKParameterMapping& mapping)
{
    const auto* toText = mapping.valueToText.target<Converter>();
    const auto* toValue = mapping.textToValue.target<Converter>();
    return toText != nullptr && toValue != nullptr && static_cast<const void*> (toText) != toValue;
}

inline bool sharesText (const juce::String& a, const juce::String& b)
{
    return a.getCharPointer().getAddress() == b.getCharPointer().getAddress();
}
/** One row of an effect kind whose every row has a single mapping. */
struct SingleMappingRow
{
    const char* key;
    const char* shortName;
    juce::Identifier kind;
    float start, end, skew, defaultValue;
    double normalisedDefault;
    juce::String defaultText, startText, endText;
};

/** An effect kind whose rows each have one mapping and are the same in every slot. */
struct SingleMappingKind
{
    const char* nodeClass;   // identifier prefix, e.g. "TVKSimpleReverbNode"
    const char* displayWord; // host name prefix, e.g. "Reverb"
    int firstIndex;          // catalogue index of slot A, row 0
    int firstNode;           // node of slot A
    const std::vector<SingleMappingRow>& rows;
    const TVKConstants::TVKModulationKeys* sharedKeys; // by row
    double normalisedTolerance;
    std::map<juce::String, int> mappingsPerKind;
};

// Every field of every row of every slot, the converters behind the texts, and
// the number of mappings of each converter kind over the twelve slots.
inline void expectEveryEntryOfEverySlot (const SingleMappingKind& effect)
{
    namespace Kinds = TVKConverterKinds;
    constexpr int indicesPerSlot = 88;
    constexpr int nodesPerSlot = 11;
    constexpr int numSlots = 12;
    const auto numRows = static_cast<int> (effect.rows.size());
    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        const auto node = effect.firstNode + nodesPerSlot * slot;
        const auto nodeIndices = getCatalogueIndicesForNode (node);
        ASSERT_EQ (nodeIndices.size(), numRows);

        for (int row = 0; row < numRows; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto& expected = effect.rows[static_cast<size_t> (row)];
            const auto index = effect.firstIndex + indicesPerSlot * slot + row;
            const auto spec = getParameterSpec (index);
            const juce::String key (expected.key);

            EXPECT_EQ (nodeIndices[row], index);
            EXPECT_EQ (spec.parameterID, juce::String (effect.nodeClass) + "_Slot" + letter + "_" + key);
            EXPECT_EQ (spec.parameterID, TVKConstants::allParameterIDs[index]);
            EXPECT_EQ (spec.shortName, expected.shortName);
            EXPECT_EQ (spec.name, juce::String (effect.displayWord) + " " + letter + " " + expected.shortName);
            EXPECT_EQ (spec.key, key);
            EXPECT_EQ (spec.nodeID, node);
            EXPECT_EQ (spec.indexInNode, row);
            EXPECT_EQ (spec.versionHint, 1);
            EXPECT_TRUE (spec.isModulatable);
            EXPECT_EQ (spec.firstModulationChannel, 2 + 40 * row);
            EXPECT_EQ (spec.firstModulationChannel, TVKChannelMaps::getInputChannelIndex (node, key + "ModIn0"));
            EXPECT_EQ (spec.firstModulationChannel + 20,
                       TVKChannelMaps::getInputChannelIndex (node, key + "ModDepthIn0"));

            const auto& sharedKeys = effect.sharedKeys[row];
            const char* suffixes[] {"ModAmount", "ModBypass", "ModBiPolar", "ModRemapSkew", "DepthModRange"};

            for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
            {
                EXPECT_EQ (spec.getModulationKey (kind), key + suffixes[kind]);
                EXPECT_TRUE (sharesText (spec.getModulationKey (kind), sharedKeys[static_cast<size_t> (kind)]));
            }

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
            EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), expected.normalisedDefault,
                         effect.normalisedTolerance);

            if (expected.kind == Kinds::decibel)
            {
                ASSERT_TRUE (holdsTwoConverters<TVKTextToValue_Decibel> (mapping));
                EXPECT_EQ (mapping.valueToText.target<TVKTextToValue_Decibel>()->silenceFloor, -48.0f);
                EXPECT_EQ (mapping.textToValue.target<TVKTextToValue_Decibel>()->silenceFloor, -48.0f);
            }
            else if (expected.kind == Kinds::decibelNoSilence)
                EXPECT_TRUE (holdsTwoConverters<TVKTextToValue_DecibelNoSilence> (mapping));
            else if (expected.kind == Kinds::percent)
                EXPECT_TRUE (holdsTwoConverters<TVKTextToValue_Percent> (mapping));
            else
                EXPECT_TRUE (holdsTwoConverters<TVKTextToValue_Hz> (mapping));

            EXPECT_GE (mapping.defaultValue, mapping.start);
            EXPECT_LE (mapping.defaultValue, mapping.end);
            EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);
            EXPECT_EQ (mapping.valueToText (mapping.start, true), expected.startText);
            EXPECT_EQ (mapping.valueToText (mapping.end, true), expected.endText);
            EXPECT_NEAR (mapping.textToValue (expected.defaultText), mapping.defaultValue,
                         halfTextStep (mapping.kind, mapping.defaultValue));
        }
    }

    EXPECT_EQ (mappingsByKind, effect.mappingsPerKind);
}
} // namespace orvia::test::catalogue
