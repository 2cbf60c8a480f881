/*
 * Checks the catalogue records of the ring shifter's seven parameters against literal numbers and
 * texts. Slot A is tested row by row, then its frequency curve, note divisions and typed texts in
 * more depth. The last test compares the slots with slot A, so a value that is wrong in the same
 * way everywhere can only be caught by the literals. Records are built by getParameterSpec from an
 * index that the slot layout computes, and the tests share no mutable state.
 */
#include <gtest/gtest.h>

#include <map>

#include "CatalogueTestSupport.h"

namespace
{
using namespace orvia::test::catalogue;

// Slot A begins at index 126 and node 36, so slot B row 0 is 126 + 88 = 214 on node 36 + 11 = 47.
constexpr SlotLayout shifter { 126, 36 };
// Also bounds the loop over the expected rows of slot A, so it has to match the number of entries
// in that table.
constexpr int rowsPerShifter = 7;
constexpr int frequencyRow = 3;
} // namespace

TEST (CatalogueRingShift, SlotAEntriesAndMappings)
{
    namespace Kinds = TVKConverterKinds;
    const struct
    {
        const char* key;
        const char* shortName;
        juce::Identifier kind;
        float start, end, defaultValue;
        // Place of the default within the range; for the gains (0 + 48) / 60 = 0.8.
        double normalisedDefault;
        const char* defaultText;
    } rows[] = {
        { "InputGain", "Input", Kinds::decibel, -48.0f, 12.0f, 0.0f, 0.8, "0.0 dB" },
        { "OutputGain", "Output", Kinds::decibel, -48.0f, 12.0f, 0.0f, 0.8, "0.0 dB" },
        { "RingModMix", "Mix", Kinds::percent, 0.0f, 1.0f, 0.5f, 0.5, "50%" },
        { "RingShiftFrequency", "Frequency", Kinds::hz, -5000.0f, 5000.0f, 0.0f, 0.5, "0.00 Hz" },
        { "RingShiftFeedback", "Feedback", Kinds::percent, 0.0f, 1.0f, 0.0f, 0.0, "0%" },
        { "RingShiftMod", "FM", Kinds::percent, 0.0f, 1.0f, 0.0f, 0.0, "0%" },
        { "RingShiftStereo", "Phase", Kinds::percent, -1.0f, 1.0f, 0.0f, 0.5, "0%" },
    };

    for (int row = 0; row < rowsPerShifter; ++row)
    {
        SCOPED_TRACE (row);
        const auto& expected = rows[row];
        const auto spec = getParameterSpec (shifter.index (0, row));
        const juce::String key (expected.key);

        // Modulation channels start at 2 and advance by 40 per row, which puts the frequency, row
        // 3, at 122.
        expectEntry (spec, { "TVKRingShiftNode_SlotA_" + key, "Shifter A " + juce::String (expected.shortName), key,
                             expected.shortName, shifter.firstNode, row, 2 + 40 * row });
        EXPECT_EQ (spec.defaultMapping, 0);

        const auto isFrequency = row == frequencyRow;
        // A wrong count ends the test here, before mapping 0 is read by reference.
        ASSERT_EQ (spec.mappings.size(), isFrequency ? 2 : 1);
        EXPECT_EQ (spec.hasMultipleMappings, isFrequency);
        EXPECT_EQ (spec.currentMappingKey.toString(), isFrequency ? "RingShiftFrequencyCurrentMapping" : "");

        const auto& mapping = spec.mappings.getReference (0);
        // The frequency's 3 belongs to the mapping's skew field only. The helper still expects a
        // range skew of 1, because the curve is drawn by conversion functions.
        expectMappingNumbers (mapping, expected.kind, expected.start, expected.end, isFrequency ? 3.0f : 1.0f,
                              expected.defaultValue);
        EXPECT_NEAR (mapping.range.convertTo0to1 (mapping.defaultValue), expected.normalisedDefault, 1.0e-6);
        EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), expected.defaultText);
    }

    // The suffix is appended to the key RingShiftMod, not to the short name FM, hence the doubled
    // Mod.
    EXPECT_EQ (getParameterSpec (shifter.index (0, 5)).modAmountKey, "RingShiftModModAmount");
}

TEST (CatalogueRingShift, FrequencyCurveAndDivisions)
{
    const auto spec = getParameterSpec (shifter.index (0, frequencyRow));
    const auto& hz = spec.mappings.getReference (0);

    const struct
    {
        // The curve mirrors around 0 Hz at 0.5. The points fit (10^(3d) - 1) / 999 of 5000 Hz,
        // where d is the distance from the centre scaled to 0 to 1: at 0.75, d is 0.5 and the
        // result is 0.03065 * 5000 = 153.3.
        double proportion;
        double value;
        const char* text;
    } points[] = { { 0.0, -5000.0, "-5.00 kHz" },
                   { 0.25, -153.3, "-153 Hz" },
                   { 0.5, 0.0, "0.00 Hz" },
                   { 0.75, 153.3, "153 Hz" },
                   { 1.0, 5000.0, "5.00 kHz" } };

    for (const auto& p : points)
    {
        SCOPED_TRACE (p.proportion);
        const auto value = hz.range.convertFrom0to1 (p.proportion);
        EXPECT_NEAR (value, p.value, 0.1);
        EXPECT_EQ (hz.valueToText (static_cast<float> (value), true), p.text);
    }

    EXPECT_NEAR (hz.range.convertTo0to1 (100.0), 0.720, 1.0e-3);
    // Typed values are limited to the range, so -7000 Hz ends at -5000.
    EXPECT_FLOAT_EQ (hz.textToValue ("-7 kHz"), -5000.0f);

    const auto& divisions = spec.mappings.getReference (1);
    EXPECT_EQ (divisions.kind, TVKConverterKinds::syncRateBipolar);
    EXPECT_EQ (divisions.start, 0.0f);
    EXPECT_EQ (divisions.end, 56.0f);
    EXPECT_EQ (divisions.interval, 1.0f);
    EXPECT_EQ (divisions.skew, 0.75f);
    EXPECT_EQ (divisions.defaultValue, 28.0f);
    EXPECT_EQ (divisions.range.interval, 1.0);
    EXPECT_EQ (divisions.range.skew, 0.75);
    EXPECT_TRUE (divisions.range.symmetricSkew);
    EXPECT_NEAR (divisions.range.convertTo0to1 (28.0), 0.5, 1.0e-9);
    // With symmetric skew, 27 lies 2 * 27 / 56 - 1 = -0.0357 from the middle; 0.0357^0.75 = 0.082,
    // and (1 - 0.082) / 2 = 0.459.
    EXPECT_NEAR (divisions.range.convertTo0to1 (27.0), 0.459, 1.0e-3);
    EXPECT_NEAR (divisions.range.convertTo0to1 (29.0), 0.541, 1.0e-3);
    EXPECT_EQ (divisions.range.snapToLegalValue (divisions.range.convertFrom0to1 (0.5)), 28.0);
    EXPECT_EQ (divisions.valueToText (28.0f, true), "0 Bar");
    EXPECT_EQ (divisions.valueToText (0.0f, true), "-1/128");
    EXPECT_EQ (divisions.valueToText (27.0f, true), "-8 Bar");
    EXPECT_EQ (divisions.valueToText (56.0f, true), "1/128");
    EXPECT_FLOAT_EQ (divisions.textToValue ("1 bar"), 35.0f);

    TVKParameter frequency (shifter.index (0, frequencyRow), nullptr);
    EXPECT_EQ (frequency.getCurrentMappingIndex(), 0);
    EXPECT_NEAR (frequency.getDefaultValue(), 0.5f, 1.0e-6f);
    EXPECT_EQ (frequency.getText (frequency.getDefaultValue(), 0), "0.00 Hz");
    // The step count follows the current mapping: 0 to 56 in steps of 1 gives 57.
    frequency.setCurrentMappingSkipModel (1);
    EXPECT_EQ (frequency.getNumSteps(), 57);
}

TEST (CatalogueRingShift, GainAndPercentTexts)
{
    // Kept by value, since the record it comes from is a temporary that ends with this statement.
    const auto gain = getParameterSpec (shifter.index (0, 0)).mappings[0];
    EXPECT_EQ (gain.valueToText (-48.0f, true), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_EQ (gain.valueToText (-47.9f, true), "-47.9 dB");
    EXPECT_FLOAT_EQ (gain.textToValue ("20"), 12.0f);

    // A bare number is read as a percentage, so 150 becomes 1.5 and is then limited to 1.
    EXPECT_FLOAT_EQ (getParameterSpec (shifter.index (0, 2)).mappings[0].textToValue ("150"), 1.0f);

    const auto phase = getParameterSpec (shifter.index (0, 6)).mappings[0];
    EXPECT_FLOAT_EQ (phase.textToValue ("-50"), -0.5f);
    EXPECT_EQ (phase.valueToText (-1.0f, true), "-100%");
    EXPECT_EQ (phase.valueToText (1.0f, true), "100%");
}

TEST (CatalogueRingShift, EverySlotRepeatsSlotA)
{
    std::map<juce::String, int> mappingsByKind;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto letter = slotLetter (slot);
        EXPECT_EQ (getCatalogueIndicesForNode (shifter.node (slot)).size(), rowsPerShifter);

        for (int row = 0; row < rowsPerShifter; ++row)
        {
            SCOPED_TRACE (("slot " + letter + " row " + juce::String (row)).toStdString());
            const auto spec = getParameterSpec (shifter.index (slot, row));
            const auto reference = getParameterSpec (shifter.index (0, row));

            EXPECT_EQ (spec.name, "Shifter " + letter + " " + reference.shortName);
            expectRepeatsSlotA (spec, reference, "TVKRingShiftNode", shifter, slot, row);
            countMappingsByKind (spec, mappingsByKind);
        }
    }

    // Literal indices check the layout arithmetic itself, which the loop above uses on both sides.
    EXPECT_EQ (getParameterSpec (214).name, "Shifter B Input");
    EXPECT_EQ (getParameterSpec (214).nodeID, 47);
    EXPECT_EQ (getParameterSpec (1100).parameterID, "TVKRingShiftNode_SlotL_RingShiftStereo");
    EXPECT_EQ (getParameterSpec (1100).name, "Shifter L Phase");
    EXPECT_EQ (getParameterSpec (1100).nodeID, 157);

    // Twelve slots times two gains, four percentages and the frequency's two mappings.
    const std::map<juce::String, int> expected {
        { "Decibel", 24 }, { "Percent", 48 }, { "Hz", 12 }, { "SyncRateBipolar", 12 }
    };
    EXPECT_EQ (mappingsByKind, expected);
}
