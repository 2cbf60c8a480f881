/*
 * Checks the ten delay parameters, first against literals for slot A and then by comparing the
 * slots with slot A. The sweep takes its expected values from the catalogue itself, so an error
 * repeated in all slots would pass it and is left to the slot A tests. Delay time is the one row
 * with two mappings, seconds and tempo divisions, so the tests here walk the mappings themselves
 * instead of using a table with one mapping per row.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

constexpr SlotLayout delay { 116, 35 };
constexpr int rowsPerDelay = 10;
constexpr int delayTimeRow = 3;
} // namespace

TEST (CatalogueDelay, SlotAEntries)
{
    // Line order matters, as the loop turns the position into the catalogue index, the index in
    // the node and the modulation channel: row 9 gives 116 + 9 = 125 and channel 2 + 40 * 9 = 362.
    const struct
    {
        const char* key;
        const char* name;
        const char* shortName;
    } rows[] = { { "InputGain", "Delay A Input", "Input" },
                 { "OutputGain", "Delay A Output", "Output" },
                 { "DelayMix", "Delay A Mix", "Mix" },
                 { "DelayTime", "Delay A Time", "Time" },
                 { "DelayFeedbackNorm", "Delay A Feedback", "Feedback" },
                 { "DelayWidth", "Delay A Width", "Width" },
                 { "DelayFilterFrequency", "Delay A Freq", "Freq" },
                 { "DelayFilterBandWidth", "Delay A Width", "Width" },
                 { "DelayDuckAmount", "Delay A Duck Amount", "Duck Amount" },
                 { "DelayDuckTime", "Delay A Duck Time", "Duck Time" } };

    for (int row = 0; row < rowsPerDelay; ++row)
    {
        SCOPED_TRACE (row);
        const auto spec = getParameterSpec (delay.index (0, row));
        const juce::String key (rows[row].key);
        expectEntry (spec, { "TVKSimpleDelayNode_SlotA_" + key, rows[row].name, key, rows[row].shortName,
                             delay.firstNode, row, 2 + 40 * row });
        EXPECT_TRUE (spec.modulationSlotKeys.empty());

        // Delay time defaults to its second mapping, the divisions, and names a key for the
        // current mapping; for rows with a single mapping that key is empty.
        const auto isTime = row == delayTimeRow;
        EXPECT_EQ (spec.mappings.size(), isTime ? 2 : 1);
        EXPECT_EQ (spec.defaultMapping, isTime ? 1 : 0);
        EXPECT_EQ (spec.hasMultipleMappings, isTime);
        EXPECT_EQ (spec.currentMappingKey.toString(), isTime ? "DelayTimeCurrentMapping" : "");
    }
}

TEST (CatalogueDelay, SlotAMappings)
{
    namespace Kinds = TVKConverterKinds;
    // One line per mapping, not per row, so row 3 appears twice and ten rows give eleven cases.
    // Normalised defaults follow from the range: a gain of 0 dB is 48 / 60 = 0.8, and 0.125 s with
    // skew 0.5 is the square root of 0.124 / 1.999, about 0.249.
    const struct
    {
        int row;
        int mapping;
        juce::Identifier kind;
        float start, end, interval, skew, defaultValue;
        double normalisedDefault;
        const char* defaultText;
    } cases[] = {
        { 0, 0, Kinds::decibel, -48.0f, 12.0f, 0.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { 1, 0, Kinds::decibel, -48.0f, 12.0f, 0.0f, 1.0f, 0.0f, 0.8, "0.0 dB" },
        { 2, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5, "50%" },
        { 3, 0, Kinds::time, 0.001f, 2.0f, 0.0f, 0.5f, 0.125f, 0.2490, "125 ms" },
        { 3, 1, Kinds::syncRate, 0.0f, 22.0f, 1.0f, 1.0f, 12.0f, 12.0 / 22.0, "1/8" },
        { 4, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5, "50%" },
        { 5, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0, "0%" },
        { 6, 0, Kinds::hz, 20.0f, 20000.0f, 0.0f, 3.0f, 650.0f, 0.504, "650 Hz" },
        { 7, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5, "50%" },
        { 8, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0, "0%" },
        { 9, 0, Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5, "50%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto spec = getParameterSpec (delay.index (0, c.row));
        // Must leave the test on failure, because getReference needs an index inside the array.
        // The reference points into spec, which lives until the end of this pass.
        ASSERT_LT (c.mapping, spec.mappings.size());
        const auto& mapping = spec.mappings.getReference (c.mapping);
        EXPECT_EQ (mapping.kind, c.kind);
        EXPECT_EQ (mapping.start, c.start);
        EXPECT_EQ (mapping.end, c.end);
        EXPECT_EQ (mapping.interval, c.interval);
        EXPECT_EQ (mapping.skew, c.skew);
        EXPECT_EQ (mapping.defaultValue, c.defaultValue);
        EXPECT_FALSE (mapping.range.symmetricSkew);
        EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), c.normalisedDefault, 1.0e-3);
        EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), c.defaultText);
    }
}

TEST (CatalogueDelay, TimeAndFilterRanges)
{
    const auto delayTime = getParameterSpec (delay.index (0, delayTimeRow));
    const auto& seconds = delayTime.mappings.getReference (0);
    // The range holds doubles widened from float, and 0.001f widened is not equal to the double
    // 0.001, hence the cast.
    EXPECT_EQ (seconds.range.start, static_cast<double> (0.001f));
    EXPECT_EQ (seconds.range.skew, 0.5);
    // With skew 0.5 the range squares the position: 0.001 + 1.999 * 0.25 = 0.50075.
    EXPECT_NEAR (seconds.range.convertFrom0to1 (0.5), 0.5008, 1.0e-4);
    EXPECT_EQ (seconds.valueToText (0.001f, true), "1.00 ms");
    EXPECT_EQ (seconds.valueToText (0.05f, true), "50.0 ms");
    EXPECT_EQ (seconds.valueToText (2.0f, true), "2.00 sec");
    EXPECT_FLOAT_EQ (seconds.textToValue ("250 ms"), 0.25f);
    // Five thousand is beyond the range in seconds and in milliseconds alike, so it ends at 2.
    EXPECT_FLOAT_EQ (seconds.textToValue ("5000"), 2.0f);

    const auto& divisions = delayTime.mappings.getReference (1);
    EXPECT_EQ (divisions.valueToText (0.0f, true), "1/128");
    EXPECT_EQ (divisions.valueToText (22.0f, true), "1 Bar D");
    EXPECT_FLOAT_EQ (divisions.textToValue ("1/8 T"), 10.0f);

    const auto filter = getParameterSpec (delay.index (0, 6));
    const auto& hz = filter.mappings.getReference (0);
    EXPECT_EQ (hz.range.interval, 0.0);
    // The mapping reports skew 3 while the range itself stays at 1, since the conversion functions
    // of the range apply the curve; a skew in both places would bend it twice.
    EXPECT_EQ (hz.range.skew, 1.0);
    EXPECT_NEAR (hz.range.convertFrom0to1 (0.0), 20.0, 1.0e-3);
    EXPECT_NEAR (hz.range.convertFrom0to1 (0.5), 632.5, 0.1);
    EXPECT_NEAR (hz.range.convertFrom0to1 (1.0), 20000.0, 0.05);
    EXPECT_EQ (hz.valueToText (20000.0f, true), "20.0 kHz");
    EXPECT_FLOAT_EQ (hz.textToValue ("1.5k"), 1500.0f);

    // Duck time is a fraction, not seconds.
    const auto duckTime = getParameterSpec (delay.index (0, 9));
    EXPECT_EQ (duckTime.mappings.getReference (0).valueToText (0.5f, false), "50");
}

TEST (CatalogueDelay, HostSeesTheDefaultsAndSteps)
{
    TVKParameter delayTime (delay.index (0, delayTimeRow), nullptr);
    EXPECT_EQ (delayTime.getCurrentMappingIndex(), 1);
    // Whole numbers from 0 to 22 make 23 steps, and the normalised default 12 / 22 must land back
    // on step 12, which reads 1/8.
    EXPECT_EQ (delayTime.getNumSteps(), 23);
    EXPECT_EQ (delayTime.getText (delayTime.getDefaultValue(), 0), "1/8");

    TVKParameter inputGain (delay.index (0, 0), nullptr);
    EXPECT_NEAR (inputGain.getDefaultValue(), 0.8f, 1.0e-6f);
    // getText takes the normalised position, so 0.0 is the -48 dB floor and not 0 dB.
    EXPECT_EQ (inputGain.getText (0.0f, 0), juce::String::fromUTF8 ("-∞ dB"));
}

TEST (CatalogueDelay, EverySlotRepeatsSlotA)
{
    // Collects the IDs of all slots, so that a duplicate shrinks the set below 12 * 10 = 120.
    std::set<juce::String> identifiers;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);

        for (int row = 0; row < rowsPerDelay; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto spec = getParameterSpec (delay.index (slot, row));
            const auto reference = getParameterSpec (delay.index (0, row));

            EXPECT_EQ (spec.name, "Delay " + letter + " " + reference.shortName);
            identifiers.insert (spec.parameterID);
            expectRepeatsSlotA (spec, reference, "TVKSimpleDelayNode", delay, slot, row);
        }
    }

    EXPECT_EQ (identifiers.size(), static_cast<size_t> (numSlots * rowsPerDelay));
}

TEST (CatalogueDelay, SlotSpotChecksAndCounts)
{
    // Slot B starts 88 entries and 11 nodes after slot A: 116 + 88 = 204 and 35 + 11 = 46.
    const auto slotB = getParameterSpec (204);
    EXPECT_EQ (slotB.parameterID, "TVKSimpleDelayNode_SlotB_InputGain");
    EXPECT_EQ (slotB.name, "Delay B Input");
    EXPECT_EQ (slotB.nodeID, 46);
    EXPECT_EQ (slotB.indexInNode, 0);

    const auto slotL = getParameterSpec (1093);
    EXPECT_EQ (slotL.parameterID, "TVKSimpleDelayNode_SlotL_DelayDuckTime");
    EXPECT_EQ (slotL.name, "Delay L Duck Time");
    EXPECT_EQ (slotL.nodeID, 156);
    EXPECT_EQ (slotL.indexInNode, 9);

    // Width and filter bandwidth share their display name.
    EXPECT_EQ (getParameterSpec (delay.index (2, 5)).name, "Delay C Width");
    EXPECT_EQ (getParameterSpec (delay.index (2, 7)).name, "Delay C Width");

    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        EXPECT_EQ (getCatalogueIndicesForNode (delay.node (slot)).size(), rowsPerDelay);

        for (int row = 0; row < rowsPerDelay; ++row)
            countMappingsByKind (getParameterSpec (delay.index (slot, row)), mappingsByKind);
    }

    // Delay time counts once under Time and once under SyncRate, so 120 parameters hold 132
    // mappings. The six percent rows give 72.
    const std::map<juce::String, int> expected {
        { "Decibel", 24 }, { "Percent", 72 }, { "Time", 12 }, { "SyncRate", 12 }, { "Hz", 12 }
    };
    EXPECT_EQ (mappingsByKind, expected);
}
