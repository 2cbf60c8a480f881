#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"

#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"

/** Helpers the catalogue tests of the effect kinds share. */
namespace orvia::test::catalogue
{
// The effect slots repeat one block of catalogue indices and one of nodes.
constexpr int indicesPerSlot = 88;
constexpr int nodesPerSlot = 11;
constexpr int numSlots = 12;

/** Where an effect kind's slot A starts; every later slot sits one block on. */
struct SlotLayout
{
    int firstIndex;
    int firstNode;

    [[nodiscard]] constexpr int index (int slot, int row) const noexcept
    {
        return firstIndex + indicesPerSlot * slot + row;
    }

    [[nodiscard]] constexpr int node (int slot) const noexcept { return firstNode + nodesPerSlot * slot; }
};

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

/** Where an entry sits and what it is called; a negative first channel means
    the entry takes no modulation. */
struct EntryFacts
{
    juce::String parameterID, name, key, shortName;
    int node, row, firstModulationChannel;
};

// Identity, channel and the five modulation keys: the key with its suffixes, or
// all empty where the entry takes no modulation.
inline void expectEntry (const TVKParameterSpec& spec, const EntryFacts& facts)
{
    const char* suffixes[] { "ModAmount", "ModBypass", "ModBiPolar", "ModRemapSkew", "DepthModRange" };
    const auto modulatable = facts.firstModulationChannel >= 0;

    EXPECT_EQ (spec.parameterID, facts.parameterID);
    EXPECT_EQ (spec.name, facts.name);
    EXPECT_EQ (spec.key, facts.key);
    EXPECT_EQ (spec.shortName, facts.shortName);
    EXPECT_EQ (spec.nodeID, facts.node);
    EXPECT_EQ (spec.indexInNode, facts.row);
    EXPECT_EQ (spec.versionHint, 1);
    EXPECT_EQ (spec.isModulatable, modulatable);
    EXPECT_EQ (spec.firstModulationChannel, facts.firstModulationChannel);

    for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
        EXPECT_EQ (spec.getModulationKey (kind), modulatable ? facts.key + suffixes[kind] : juce::String());
}

// One mapping, the default, with no mapping key and no modulation slots. The
// caller asserts the mapping count itself before it reads the mapping.
inline void expectOneMappingOnly (const TVKParameterSpec& spec)
{
    EXPECT_EQ (spec.defaultMapping, 0);
    EXPECT_FALSE (spec.hasMultipleMappings);
    EXPECT_TRUE (spec.currentMappingKey.isNull());
    EXPECT_TRUE (spec.modulationSlotKeys.empty());
}

// A continuous mapping's declared numbers, and its range holding them widened.
// The range skew is 1 where a converter draws the curve.
inline void expectMappingNumbers (const TVKParameterMapping& mapping, const juce::Identifier& kind, float start,
                                  float end, float skew, float defaultValue, double rangeSkew = 1.0)
{
    EXPECT_EQ (mapping.kind, kind);
    EXPECT_EQ (mapping.start, start);
    EXPECT_EQ (mapping.end, end);
    EXPECT_EQ (mapping.interval, 0.0f);
    EXPECT_EQ (mapping.skew, skew);
    EXPECT_EQ (mapping.defaultValue, defaultValue);
    EXPECT_EQ (mapping.range.start, static_cast<double> (start));
    EXPECT_EQ (mapping.range.end, static_cast<double> (end));
    EXPECT_EQ (mapping.range.interval, 0.0);
    EXPECT_EQ (mapping.range.skew, rangeSkew);
    EXPECT_FALSE (mapping.range.symmetricSkew);
}

// The default lies in the range and reads back from its own text.
inline void expectDefaultReadsBack (const TVKParameterMapping& mapping)
{
    EXPECT_GE (mapping.defaultValue, mapping.start);
    EXPECT_LE (mapping.defaultValue, mapping.end);
    const auto readBack = mapping.textToValue (mapping.valueToText (mapping.defaultValue, true));
    EXPECT_NEAR (readBack, mapping.defaultValue, shownPrecision (mapping.defaultValue));
}

// Same numbers, same range, and the same values and texts along the curve.
inline void expectSameMapping (const TVKParameterMapping& mapping, const TVKParameterMapping& reference)
{
    EXPECT_EQ (mapping.kind, reference.kind);
    EXPECT_EQ (mapping.start, reference.start);
    EXPECT_EQ (mapping.end, reference.end);
    EXPECT_EQ (mapping.interval, reference.interval);
    EXPECT_EQ (mapping.skew, reference.skew);
    EXPECT_EQ (mapping.defaultValue, reference.defaultValue);
    EXPECT_EQ (mapping.range.start, reference.range.start);
    EXPECT_EQ (mapping.range.end, reference.range.end);
    EXPECT_EQ (mapping.range.interval, reference.range.interval);
    EXPECT_EQ (mapping.range.skew, reference.range.skew);
    EXPECT_EQ (mapping.range.symmetricSkew, reference.range.symmetricSkew);
    EXPECT_EQ (mapping.range.convertTo0to1 (mapping.defaultValue),
               reference.range.convertTo0to1 (reference.defaultValue));

    for (const auto proportion : { 0.0, 0.25, 0.3, 0.5, 0.8, 1.0 })
    {
        SCOPED_TRACE (proportion);
        const auto value = static_cast<float> (mapping.range.convertFrom0to1 (proportion));
        const auto text = reference.valueToText (value, true);
        EXPECT_EQ (value, static_cast<float> (reference.range.convertFrom0to1 (proportion)));
        EXPECT_EQ (mapping.valueToText (value, true), text);
        EXPECT_EQ (mapping.textToValue (text), reference.textToValue (text));
    }
}

// A later slot's entry is slot A's under the slot's letter and node: identity,
// modulation keys and every mapping, each default read back from its text. The
// display name is the caller's to check.
inline void expectRepeatsSlotA (const TVKParameterSpec& spec, const TVKParameterSpec& reference, const char* nodeClass,
                                const SlotLayout& layout, int slot, int row)
{
    EXPECT_EQ (spec.parameterID, juce::String (nodeClass) + "_Slot" + slotLetter (slot) + "_" + reference.key);
    EXPECT_EQ (spec.nodeID, layout.node (slot));
    EXPECT_EQ (spec.indexInNode, row);
    EXPECT_EQ (spec.shortName, reference.shortName);
    EXPECT_EQ (spec.key, reference.key);
    EXPECT_EQ (spec.versionHint, reference.versionHint);
    EXPECT_EQ (spec.isModulatable, reference.isModulatable);
    EXPECT_EQ (spec.firstModulationChannel, reference.firstModulationChannel);

    for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
        EXPECT_EQ (spec.getModulationKey (kind), reference.getModulationKey (kind));

    EXPECT_EQ (spec.defaultMapping, reference.defaultMapping);
    EXPECT_EQ (spec.hasMultipleMappings, reference.hasMultipleMappings);
    EXPECT_EQ (spec.currentMappingKey, reference.currentMappingKey);
    ASSERT_EQ (spec.mappings.size(), reference.mappings.size());

    for (int m = 0; m < spec.mappings.size(); ++m)
    {
        SCOPED_TRACE ("mapping " + std::to_string (m));
        const auto& mapping = spec.mappings.getReference (m);
        expectSameMapping (mapping, reference.mappings.getReference (m));
        expectDefaultReadsBack (mapping);
    }
}

inline TVKParameterMapping slotAMapping (const SlotLayout& layout, int row)
{
    return getParameterSpec (layout.index (0, row)).mappings[0];
}

/** The second of two records built for one entry, and a copy of the first
    record's first mapping taken before that record was dropped. */
struct RecordsAfterOneIsDropped
{
    TVKParameterSpec second;
    TVKParameterMapping copy;

    [[nodiscard]] const TVKParameterMapping& kept() const { return second.mappings.getReference (0); }
};

// Every call builds its own converters, so neither the second record nor the
// copy may lean on the first record once it is gone.
template <typename Converter>
RecordsAfterOneIsDropped buildTwoRecordsAndDropTheFirst (int index)
{
    auto first = std::make_unique<TVKParameterSpec> (getParameterSpec (index));
    RecordsAfterOneIsDropped records { getParameterSpec (index), {} };

    const auto& dropped = first->mappings.getReference (0);
    const auto& kept = records.kept();
    EXPECT_NE (static_cast<const void*> (dropped.valueToText.template target<Converter>()),
               static_cast<const void*> (kept.valueToText.template target<Converter>()));
    EXPECT_NE (static_cast<const void*> (dropped.textToValue.template target<Converter>()),
               static_cast<const void*> (kept.textToValue.template target<Converter>()));

    records.copy = first->mappings[0];
    first.reset();
    return records;
}

inline void countMappingsByKind (const TVKParameterSpec& spec, std::map<juce::String, int>& mappingsByKind)
{
    for (const auto& mapping : spec.mappings)
        ++mappingsByKind[mapping.kind.toString()];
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

// Every effect kind opens with its input and output gain.
inline SingleMappingRow gainRow (const char* key, const char* shortName)
{
    return { key,         shortName, TVKConverterKinds::decibel, -48.0f, 12.0f, 1.0f, 0.0f, 0.8, "0.0 dB",
             silenceText, "12.0 dB" };
}

/** An effect kind whose rows each have one mapping and are the same in every slot. */
struct SingleMappingKind
{
    const char* nodeClass;   // identifier prefix, e.g. "TVKSimpleReverbNode"
    const char* displayWord; // host name prefix, e.g. "Reverb"
    SlotLayout layout;
    const std::vector<SingleMappingRow>& rows;
    const TVKConstants::TVKModulationKeys* sharedKeys; // by row; nullptr where the kind builds its own key strings
    double normalisedTolerance;
    std::map<juce::String, int> mappingsPerKind;
};

// Every field of every row of every slot, the converters behind the texts, and
// the number of mappings of each converter kind over the twelve slots.
inline void expectEveryEntryOfEverySlot (const SingleMappingKind& effect)
{
    namespace Kinds = TVKConverterKinds;
    const auto numRows = static_cast<int> (effect.rows.size());
    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        const auto node = effect.layout.node (slot);
        const auto nodeIndices = getCatalogueIndicesForNode (node);
        ASSERT_EQ (nodeIndices.size(), numRows);

        for (int row = 0; row < numRows; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto& expected = effect.rows[static_cast<size_t> (row)];
            const auto index = effect.layout.index (slot, row);
            const auto spec = getParameterSpec (index);
            const juce::String key (expected.key);

            EXPECT_EQ (nodeIndices[row], index);
            expectEntry (spec, { juce::String (effect.nodeClass) + "_Slot" + letter + "_" + key,
                                 juce::String (effect.displayWord) + " " + letter + " " + expected.shortName, key,
                                 expected.shortName, node, row, 2 + 40 * row });
            EXPECT_EQ (spec.parameterID, TVKConstants::allParameterIDs[index]);
            EXPECT_EQ (spec.firstModulationChannel, TVKChannelMaps::getInputChannelIndex (node, key + "ModIn0"));
            EXPECT_EQ (spec.firstModulationChannel + 20,
                       TVKChannelMaps::getInputChannelIndex (node, key + "ModDepthIn0"));

            if (effect.sharedKeys != nullptr)
            {
                const auto& sharedKeys = effect.sharedKeys[row];

                for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
                    EXPECT_TRUE (sharesText (spec.getModulationKey (kind), sharedKeys[static_cast<size_t> (kind)]));
            }

            expectOneMappingOnly (spec);
            ASSERT_EQ (spec.mappings.size(), 1);

            const auto& mapping = spec.mappings.getReference (0);
            ++mappingsByKind[mapping.kind.toString()];
            expectMappingNumbers (mapping, expected.kind, expected.start, expected.end, expected.skew,
                                  expected.defaultValue);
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

            expectDefaultReadsBack (mapping);
            EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);
            EXPECT_EQ (mapping.valueToText (mapping.start, true), expected.startText);
            EXPECT_EQ (mapping.valueToText (mapping.end, true), expected.endText);
            EXPECT_NEAR (mapping.textToValue (expected.defaultText), mapping.defaultValue,
                         halfTextStep (mapping.kind, mapping.defaultValue));
        }
    }

    EXPECT_EQ (mappingsByKind, effect.mappingsPerKind);
}

// Host parameters of the given slots at their defaults: named, unlabelled,
// continuous, and the default's text read back.
inline void expectHostParametersAtTheirDefaults (const SingleMappingKind& effect, std::initializer_list<int> slots)
{
    for (const auto slot : slots)
    {
        for (int row = 0; row < static_cast<int> (effect.rows.size()); ++row)
        {
            SCOPED_TRACE (("slot " + slotLetter (slot) + " row " + juce::String (row)).toStdString());
            const auto& expected = effect.rows[static_cast<size_t> (row)];
            const auto index = effect.layout.index (slot, row);
            const TVKParameter parameter (index, nullptr);

            EXPECT_EQ (parameter.getParameterID(), TVKConstants::allParameterIDs[index]);
            EXPECT_EQ (parameter.getName (100),
                       juce::String (effect.displayWord) + " " + slotLetter (slot) + " " + expected.shortName);
            EXPECT_TRUE (parameter.getLabel().isEmpty());
            EXPECT_EQ (parameter.getNumSteps(), INT_MAX);
            EXPECT_NEAR (parameter.getDefaultValue(), expected.normalisedDefault, effect.normalisedTolerance);
            EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 0), expected.defaultText);
            EXPECT_NEAR (parameter.getValueForText (expected.defaultText), expected.normalisedDefault, 1.0e-4);
            EXPECT_NEAR (parameter.getValueForText (expected.defaultText), parameter.getDefaultValue(), 1.0e-4);
        }
    }
}
} // namespace orvia::test::catalogue
