/*
 * Checks the catalogue records of the voice chain, the modulation sources and the global output
 * against literal tables. The tests fetch a record by its fixed catalogue index, then compare its
 * identity, its mappings, the curve of its range and the texts its converters write and read.
 * Modulator slots are compared with an earlier slot instead of being listed in full. A few tests
 * go through TVKParameter to see what the host is told. The tables are constant and records are
 * built on request, so the tests do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "CatalogueTestSupport.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterSpec.h"
#include "parameters/TVKTextToValue.h"

namespace
{
namespace Kinds = TVKConverterKinds;

// Labels a failure inside a table loop, where the source line alone would not tell which entry
// failed. Checks on a whole entry leave the position at 0, so "mapping 0" in such a message does
// not single out a mapping.
std::string trace (int index, int position = 0)
{
    return "index " + std::to_string (index) + " mapping " + std::to_string (position);
}

// ---- Identity of the voice-chain entries --------------------------------------------------------------------

struct IdentityCase
{
    // Catalogue index, which need not follow the order of rows in a node: 1148 is row 2 of node
    // 24, between 61 in row 1 and 62 in row 3.
    int index;
    const char* shortName;
    const char* name;
    int node;
    int row;
    // Negative where the entry takes no modulation; the test derives the expected isModulatable
    // flag from this sign.
    int firstModulationChannel;
};

// Within a node, channels of the modulatable entries step by 40 from a base that differs between
// nodes. Node 26 starts at 6, so row 13 is 6 + 40 * 13 = 526. In node 23 the first two rows take
// no modulation, and counting starts with row 2 at channel 2. The four voices take four rows
// apiece from row 1 of node 26, so the octave of voice 2 is row 1 + 4 + 2 = 7.
constexpr IdentityCase voiceChainIdentities[] {
    { 56, "Gain", "Input Gain", 23, 0, -1 },
    { 57, "Gate", "Input Gate", 23, 1, -1 },
    { 58, "Freeze", "Resynth Freeze", 23, 2, 2 },
    { 59, "Freeze Rate", "Resynth Freeze Rate", 23, 3, 42 },
    { 60, "Amount", "Retune Amount", 24, 0, 2 },
    { 61, "Speed", "Retune Speed", 24, 1, 42 },
    { 62, "Reference Note", "Retune Reference Note", 24, 3, -1 },
    { 1148, "Time", "Retune Glide Time", 24, 2, 82 },
    { 63, "Blur", "Resynth Blur", 26, 0, 6 },
    { 64, "Interval", "Voice 1 Interval", 26, 1, 46 },
    { 65, "Pan", "Voice 1 Pan", 26, 2, 86 },
    { 66, "Octave", "Voice 1 Octave", 26, 3, 126 },
    { 67, "Level", "Voice 1 Level", 26, 4, 166 },
    { 70, "Octave", "Voice 2 Octave", 26, 7, 286 },
    { 76, "Interval", "Voice 4 Interval", 26, 13, 526 },
    { 79, "Level", "Voice 4 Level", 26, 16, 646 },
    { 80, "Shape", "Resynth Shape", 26, 17, 686 },
    { 81, "Color", "Resynth Color", 26, 18, 726 },
    { 82, "Width", "Resynth Width", 26, 19, 766 },
    { 83, "Pitch", "Resynth Pitch", 26, 20, 806 },
    { 84, "Detune", "Resynth Detune", 26, 21, 846 },
    { 1149, "Breath", "Resynth Breath", 26, 22, 886 },
    { 85, "Formant", "Resynth Formant", 27, 0, 3 },
    { 86, "Shift", "Spectrum Shift", 27, 1, 43 },
    { 87, "Scale", "Spectrum Scale", 27, 2, 83 },
    { 88, "Tilt", "Spectrum Tilt", 27, 3, 123 },
    { 89, "Resolution", "Resynth Resolution", 28, 0, 4 },
    { 1146, "Output", "Global Output", 163, 0, 4 },
    { 1147, "Dry Wet", "Global Dry Wet", 163, 1, 44 },
};

TEST (CatalogueVoiceChain, EntriesCarryTheirNamesRowsAndChannels)
{
    for (const auto& c : voiceChainIdentities)
    {
        SCOPED_TRACE (trace (c.index));
        const auto spec = getParameterSpec (c.index);
        EXPECT_EQ (spec.shortName, c.shortName);
        EXPECT_EQ (spec.name, c.name);
        EXPECT_EQ (spec.nodeID, c.node);
        EXPECT_EQ (spec.indexInNode, c.row);
        // Flag and channel have to agree: a modulatable entry has a channel of 0 or more, any
        // other has -1.
        EXPECT_EQ (spec.isModulatable, c.firstModulationChannel >= 0);
        EXPECT_EQ (spec.firstModulationChannel, c.firstModulationChannel);
    }

    // The parameter ID and the derived keys use the key FreezeRate, without the space that the
    // short name has.
    const auto freezeRate = getParameterSpec (59);
    EXPECT_EQ (freezeRate.parameterID, "TVKModulatorInputNode_Main_FreezeRate");
    EXPECT_EQ (freezeRate.modAmountKey, "FreezeRateModAmount");
    EXPECT_EQ (freezeRate.currentMappingKey.toString(), "FreezeRateCurrentMapping");
    // The entry shown as Pitch keeps a different key, so its mapping key cannot be worked out from
    // its short name.
    EXPECT_EQ (getParameterSpec (83).currentMappingKey.toString(), "OscillatorIntervalShiftCurrentMapping");
    // Entries lacking a feature carry no key for it: the input gain takes no modulation and the
    // glide time has a single mapping.
    EXPECT_TRUE (getParameterSpec (56).modAmountKey.isEmpty());
    EXPECT_TRUE (getParameterSpec (1148).currentMappingKey.isNull());
}

// ---- Modulation sources -------------------------------------------------------------------------------------

TEST (CatalogueVoiceChain, ModulationSourcesAreNamedByNodeWordNumberAndKey)
{
    EXPECT_EQ (getParameterSpec (0).name, "Macro 1 Macro");
    EXPECT_EQ (getParameterSpec (1).name, "Macro 2 Macro");
    EXPECT_EQ (getParameterSpec (1).nodeID, 4);

    // Index 27 is 2 + 9 * 2 + 7, so it falls in the third block of nine entries. Node 13 gives the
    // same slot, (13 - 5) / 3 + 1 = 3, and the remainder 2 selects the word Follow.
    const auto follower = getParameterSpec (27);
    EXPECT_EQ (follower.parameterID, "TVKSynthEnvelopeFollowerNode_Mod_Slot_3_Release");
    EXPECT_EQ (follower.name, "Follow 3 Release");
    EXPECT_EQ (follower.nodeID, 13);
    EXPECT_EQ (follower.indexInNode, 1);
    EXPECT_EQ (follower.firstModulationChannel, 42);
    EXPECT_EQ (getParameterSpec (18).name, "Follow 2 Release");
    EXPECT_EQ (getParameterSpec (47).name, "LFO 6 Rate");
    EXPECT_EQ (getParameterSpec (52).name, "Curve 6 Level");

    // The order matters, because the remainder of the node number picks the word: nodes 5, 6 and 7
    // are LFO 1, Curve 1 and Follow 1.
    constexpr const char* nodeWords[] { "LFO", "Curve", "Follow" };

    // Six slots of nine entries fill indices 2 to 55; the two macros come before them and the
    // input gain after.
    for (int index = 2; index <= 55; ++index)
    {
        SCOPED_TRACE (trace (index));
        const auto spec = getParameterSpec (index);
        // Integer division groups three consecutive nodes into one slot, from nodes 5 to 7 for
        // slot 1 up to 20 to 22 for slot 6.
        const auto slot = (spec.nodeID - 5) / 3 + 1;
        // Unlike voice-chain entries such as Freeze Rate, these use the key itself as the short
        // name, so the display name can be built from it.
        EXPECT_EQ (spec.shortName, spec.key);
        EXPECT_EQ (spec.name,
                   juce::String (nodeWords[(spec.nodeID - 5) % 3]) + " " + juce::String (slot) + " " + spec.key);
        EXPECT_TRUE (spec.isModulatable);
        EXPECT_EQ (spec.versionHint, 1);
    }
}

// Compares what two slots should have in common. Parameter ID, display name and node are left out
// because they contain the slot, so they have to be checked elsewhere.
void expectSameMappings (const TVKParameterSpec& spec, const TVKParameterSpec& reference)
{
    EXPECT_EQ (spec.shortName, reference.shortName);
    EXPECT_EQ (spec.key, reference.key);
    EXPECT_EQ (spec.indexInNode, reference.indexInNode);
    EXPECT_EQ (spec.firstModulationChannel, reference.firstModulationChannel);
    EXPECT_EQ (spec.defaultMapping, reference.defaultMapping);
    EXPECT_EQ (spec.currentMappingKey, reference.currentMappingKey);
    // The loop below indexes both lists with one counter, so a different size must stop it. The
    // assertion returns from this helper only; the calling test goes on with its next row.
    ASSERT_EQ (spec.mappings.size(), reference.mappings.size());

    for (int position = 0; position < spec.mappings.size(); ++position)
    {
        SCOPED_TRACE ("mapping " + std::to_string (position));
        orvia::test::catalogue::expectSameMapping (spec.mappings.getReference (position),
                                                   reference.mappings.getReference (position));
    }
}

// Every slot repeats slot 1, but slots 5 and 6 store another whole-division
// default of the LFO rate (their own rate row repeats slot 5's).
TEST (CatalogueVoiceChain, ModulatorSlotsRepeatTheFirstSlot)
{
    // First row of the fifth block: 2 + 9 * 4 = 38.
    constexpr int slotFiveRate = 38;

    for (int slot = 2; slot <= 6; ++slot)
    {
        for (int row = 0; row < 9; ++row)
        {
            SCOPED_TRACE (trace (2 + 9 * (slot - 1) + row));
            // Row 0 of slots 5 and 6 is compared with slot 5, the other rows with slot 1. For slot
            // 5 row 0 this sets two builds of the same entry against each other, so the literal
            // defaults further down are what pin its value.
            const auto reference = slot >= 5 && row == 0 ? slotFiveRate : 2 + row;
            expectSameMappings (getParameterSpec (2 + 9 * (slot - 1) + row), getParameterSpec (reference));
        }
    }

    // Slots 1 to 4: 0, below the list's range 8 to 15; slots 5 and 6: its first entry.
    for (const auto& [index, whole] :
         { std::pair { 2, 0.0f }, std::pair { 29, 0.0f }, std::pair { 38, 8.0f }, std::pair { 47, 8.0f } })
        EXPECT_EQ (getParameterSpec (index).mappings[2].defaultValue, whole) << index;
}

// ---- Mappings: declared numbers, default texts and host defaults ------------------------------------------

struct MappingCase
{
    int index;
    // Place of the mapping in the entry's list. It is not necessarily the default mapping, which a
    // separate test covers.
    int position;
    // Only the address is taken when the table is set up, and the identifier is read when the test
    // runs. The table therefore does not rely on the identifiers having been constructed before
    // it.
    const juce::Identifier* kind;
    float start;
    float end;
    float interval;
    // The number declared in the mapping. For the hz and timeInverted kinds the range itself has a
    // skew of 1 instead.
    float skew;
    float defaultValue;
    const char* textWithUnit;
    // Some kinds write the same text either way: the reference note reads "440.00 Hz" with and
    // without the unit.
    const char* textWithoutUnit; // nullptr where not checked
    // Position of the default after limiting to 0 to 1, which matters where the stored default
    // lies outside the range.
    double normalisedDefault;
};

// Unskewed positions are (default - start) / (end - start), as in 60 / 84 for the output at 0 dB.
// A plain skew is an exponent on that fraction: 0.125 s of 32 s is 1 / 256, and raised to 0.25 it
// gives 0.25. The hz rows fit a logarithmic curve instead: 0.25 of 40 Hz gives log10(1 + 999 *
// 0.00625) / 3 = 0.28665.
const MappingCase mappingCases[] {
    { 0, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%", "50", 0.5 },
    { 2, 0, &Kinds::hz, 0.0f, 40.0f, 0.0f, 3.0f, 0.25f, "0.25 Hz", nullptr, 0.2866545 },
    { 2, 1, &Kinds::syncRateInverted, 0.0f, 27.0f, 1.0f, 1.0f, 9.0f, "1 Bar", nullptr, 9.0 / 27.0 },
    { 2, 2, &Kinds::syncRateWholeInverted, 8.0f, 15.0f, 1.0f, 1.0f, 0.0f, "1 Bar", nullptr, 0.0 },
    { 2, 3, &Kinds::syncRateTripletInverted, 0.0f, 7.0f, 1.0f, 1.0f, 0.0f, "1 Bar T", nullptr, 0.0 },
    { 2, 4, &Kinds::syncRateDottedInverted, 0.0f, 7.0f, 1.0f, 1.0f, 0.0f, "1 Bar D", nullptr, 0.0 },
    { 3, 0, &Kinds::generic, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0.00", nullptr, 0.0 },
    { 3, 1, &Kinds::lfoShapes, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, "Sine", nullptr, 0.0 },
    { 4, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.0 },
    { 5, 0, &Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
    { 6, 0, &Kinds::hz, 0.01f, 40.0f, 0.0f, 3.0f, 0.25f, "0.25 Hz", nullptr, 0.2816062 },
    { 6, 1, &Kinds::syncRateInverted, 0.0f, 27.0f, 1.0f, 1.0f, 9.0f, "1 Bar", nullptr, 9.0 / 27.0 },
    { 7, 0, &Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
    { 8, 0, &Kinds::time, 0.0f, 32.0f, 0.0f, 0.25f, 0.001f, "1.00 ms", nullptr, 0.0747674 },
    { 8, 1, &Kinds::syncRateZeroStart, 0.0f, 28.0f, 1.0f, 1.25f, 1.0f, "1/128", nullptr, 0.0155049 },
    { 9, 0, &Kinds::time, 0.0f, 32.0f, 0.0f, 0.25f, 0.125f, "125 ms", nullptr, 0.25 },
    { 9, 1, &Kinds::syncRateZeroStart, 0.0f, 28.0f, 1.0f, 1.25f, 10.0f, "1/16", nullptr, 0.2761068 },
    { 10, 0, &Kinds::percent, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 0.5 },
    { 38, 2, &Kinds::syncRateWholeInverted, 8.0f, 15.0f, 1.0f, 1.0f, 8.0f, "1 Bar", nullptr, 0.0 },
    { 56, 0, &Kinds::decibelNoSilence, -24.0f, 24.0f, 0.0f, 1.0f, 0.0f, "0.0 dB", "0.0", 0.5 },
    { 57, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.0 },
    { 58, 0, &Kinds::generic, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off", "Off", 0.0 },
    { 59, 0, &Kinds::time, 0.05f, 10.0f, 0.0f, 0.25f, 0.25f, "250 ms", "250", 0.3765 },
    { 59, 1, &Kinds::syncRate, 6.0f, 27.0f, 1.0f, 1.0f, 12.0f, "1/8", "1/8", 6.0 / 21.0 },
    { 60, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
    { 61, 0, &Kinds::timeInverted, 0.0f, 0.25f, 0.0f, 1.204f, 0.025f, "25.0 ms", "25.0", 0.6695 },
    { 62, 0, &Kinds::pitchReferenceHzToSemitone, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "440.00 Hz", "440.00 Hz", 0.5 },
    { 1148, 0, &Kinds::timeInverted, 0.0f, 0.25f, 0.0f, 1.204f, 0.025f, "25.0 ms", "25.0", 0.6695 },
    { 63, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.0 },
    { 64, 0, &Kinds::scaleDegrees, -7.0f, 7.0f, 1.0f, 1.0f, 0.0f, "Root", nullptr, 0.5 },
    { 64, 1, &Kinds::genericSigned, -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, "0", nullptr, 0.5 },
    { 65, 0, &Kinds::pan, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "Center", nullptr, 0.5 },
    { 66, 0, &Kinds::genericSigned, -2.0f, 2.0f, 1.0f, 1.0f, -1.0f, "-1", nullptr, 0.25 },
    { 67, 0, &Kinds::percent, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 0.5 },
    { 68, 0, &Kinds::scaleDegrees, -7.0f, 7.0f, 1.0f, 1.0f, -3.0f, "-4th", nullptr, 4.0 / 14.0 },
    { 68, 1, &Kinds::genericSigned, -12.0f, 12.0f, 1.0f, 1.0f, -5.0f, "-5", nullptr, 7.0 / 24.0 },
    { 70, 0, &Kinds::genericSigned, -2.0f, 2.0f, 1.0f, 1.0f, 0.0f, "0", nullptr, 0.5 },
    { 72, 0, &Kinds::scaleDegrees, -7.0f, 7.0f, 1.0f, 1.0f, 2.0f, "+3rd", nullptr, 9.0 / 14.0 },
    { 72, 1, &Kinds::genericSigned, -12.0f, 12.0f, 1.0f, 1.0f, 4.0f, "+4", nullptr, 2.0 / 3.0 },
    { 76, 1, &Kinds::genericSigned, -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, "0", nullptr, 0.5 },
    { 78, 0, &Kinds::genericSigned, -2.0f, 2.0f, 1.0f, 1.0f, 1.0f, "+1", nullptr, 0.75 },
    { 80, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.0 },
    { 81, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%", "50", 0.5 },
    { 82, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%", "50", 0.5 },
    { 83, 0, &Kinds::scaleDegrees, -14.0f, 14.0f, 1.0f, 1.0f, 0.0f, "Root", nullptr, 0.5 },
    { 83, 1, &Kinds::genericSigned, -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "0", nullptr, 0.5 },
    { 84, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.0 },
    { 1149, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
    { 85, 0, &Kinds::genericSigned, -12.0f, 12.0f, 0.0f, 1.0f, 0.0f, "0.00", "0.00", 0.5 },
    { 86, 0, &Kinds::percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.5 },
    { 87, 0, &Kinds::percent, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 0.5 },
    { 88, 0, &Kinds::percentScaledBipolar, -24.0f, 24.0f, 0.0f, 1.0f, 0.0f, "0%", "0", 0.5 },
    { 89, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
    { 1146, 0, &Kinds::decibel, -60.0f, 24.0f, 0.0f, 1.0f, 0.0f, "0.0 dB", "0.0", 60.0 / 84.0 },
    { 1147, 0, &Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%", "100", 1.0 },
};

TEST (CatalogueVoiceChain, MappingsCarryTheirNumbersTextsAndHostDefaults)
{
    constexpr double normalisedTolerance = 1.0e-4;

    for (const auto& c : mappingCases)
    {
        SCOPED_TRACE (trace (c.index, c.position));
        const auto spec = getParameterSpec (c.index);
        // Guards the reference taken next. A table row that names a missing mapping ends the whole
        // test, so later rows are not checked in that run.
        ASSERT_LT (c.position, spec.mappings.size());
        const auto& mapping = spec.mappings.getReference (c.position);

        // Compares the identifiers themselves, not the addresses stored in the table.
        EXPECT_EQ (mapping.kind, *c.kind);
        EXPECT_EQ (mapping.start, c.start);
        EXPECT_EQ (mapping.end, c.end);
        EXPECT_EQ (mapping.interval, c.interval);
        EXPECT_EQ (mapping.skew, c.skew);
        EXPECT_EQ (mapping.defaultValue, c.defaultValue);
        EXPECT_EQ (mapping.range.start, static_cast<double> (c.start));
        EXPECT_EQ (mapping.range.end, static_cast<double> (c.end));
        // Holds for the mappings listed here, even those running from negative to positive, since
        // their ranges are unskewed.
        EXPECT_FALSE (mapping.range.symmetricSkew);

        // A custom curve keeps its exponent in the skew field; its range is unskewed and continuous.
        const auto isCurve = *c.kind == Kinds::hz || *c.kind == Kinds::timeInverted;
        // A curve drawn by conversion functions has no step size in its range, whereas stepped
        // kinds such as the sync rates keep their interval of 1.
        EXPECT_EQ (mapping.range.interval, isCurve ? 0.0 : static_cast<double> (c.interval));
        EXPECT_EQ (mapping.range.skew, isCurve ? 1.0 : static_cast<double> (c.skew));

        // The whole-division list of the LFO rate stores 0 against a range of 8 to 15. Its
        // position is taken as 0, the bottom of the range.
        const auto normalised = std::clamp (mapping.range.convertTo0to1 (mapping.defaultValue), 0.0, 1.0);
        EXPECT_NEAR (normalised, c.normalisedDefault, normalisedTolerance);

        // Texts are checked for the value that comes back from the position, not for the stored
        // default. For the whole-division list that value is 8, which reads "1 Bar", although the
        // default is 0.
        const auto hostValue = static_cast<float> (mapping.range.convertFrom0to1 (normalised));

        if (c.textWithUnit != nullptr)
        {
            EXPECT_EQ (mapping.valueToText (hostValue, true), juce::String::fromUTF8 (c.textWithUnit));
        }

        if (c.textWithoutUnit != nullptr)
        {
            // The unit flag drops only the suffix and not the scaling: 0.25 s is still written as
            // 250, in milliseconds.
            EXPECT_EQ (mapping.valueToText (hostValue, false), juce::String::fromUTF8 (c.textWithoutUnit));
        }
    }
}

TEST (CatalogueVoiceChain, DefaultMappingsAndMappingCounts)
{
    const struct
    {
        int index;
        int mappings;
        // Zero-based position in the mapping list. The LFO rate defaults to position 1, its sync
        // divisions, and not to the free rate in Hz at position 0.
        int defaultMapping;
    } cases[] { { 0, 1, 0 },  { 2, 5, 1 },  { 3, 2, 1 },  { 6, 2, 1 },  { 8, 2, 0 },    { 9, 2, 0 },
                { 10, 1, 0 }, { 38, 5, 1 }, { 44, 2, 0 }, { 56, 1, 0 }, { 59, 2, 1 },   { 61, 1, 0 },
                { 64, 2, 1 }, { 65, 1, 0 }, { 83, 2, 1 }, { 89, 1, 0 }, { 1146, 1, 0 }, { 1149, 1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (trace (c.index));
        const auto spec = getParameterSpec (c.index);
        EXPECT_EQ (spec.mappings.size(), c.mappings);
        EXPECT_EQ (spec.defaultMapping, c.defaultMapping);
    }
}

// ---- Values and typed text away from the defaults -------------------------------------------------------

TEST (CatalogueVoiceChain, RangesMapTheirCurves)
{
    // Time ranges raise the position to 1 / 0.25 = 4, so halfway through 0.05 to 10 s is 0.05 +
    // 9.95 * 0.0625 = 0.671875. The inverted times run from 0.25 s down to 0 and fit 0.25 *
    // (10^(1.204 * (1 - p)) - 1) / (10^1.204 - 1), which is about 0.05 s at p = 0.5.
    const struct
    {
        int index;
        int position;
        double normalised;
        double plain;
        // Absolute and chosen per row, because the expected values are rounded to different
        // numbers of digits.
        double tolerance;
    } cases[] {
        { 2, 0, 0.5, 1.2261, 1.0e-4 },    { 2, 0, 1.0, 40.0, 1.0e-4 },       { 2, 0, 0.0, 0.0, 1.0e-6 },
        { 6, 0, 0.0, 0.01, 1.0e-6 },      { 6, 0, 0.5, 1.2358, 1.0e-4 },     { 8, 0, 0.5, 2.0, 1.0e-9 },
        { 59, 0, 0.5, 0.671875, 1.0e-6 }, { 61, 0, 0.0, 0.25, 1.0e-6 },      { 61, 0, 1.0, 0.0, 1.0e-6 },
        { 61, 0, 0.25, 0.11667, 1.0e-4 }, { 61, 0, 0.5, 0.0500055, 1.0e-5 }, { 1148, 0, 0.75, 0.016669, 1.0e-5 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (trace (c.index, c.position) + " at " + std::to_string (c.normalised));
        const auto spec = getParameterSpec (c.index);
        EXPECT_NEAR (spec.mappings[c.position].range.convertFrom0to1 (c.normalised), c.plain, c.tolerance);
    }
}

TEST (CatalogueVoiceChain, ValueTexts)
{
    // Values go straight to the converter without passing through the range. The rows include
    // rounding near zero, where the formant keeps its sign ("+0.00" for 0.004) and the decibel
    // text drops it ("0.0 dB" for -0.04). The output shows minus infinity at -60 but a number at
    // -59.9. For the tilt, percent means share of the limit: 6 / 24 is 25%.
    const struct
    {
        int index;
        int position;
        float value;
        const char* text;
    } cases[] { { 3, 1, 3.0f, "Square" },
                { 9, 0, 32.0f, "32.0 sec" },
                { 9, 1, 28.0f, "8 Bar" },
                { 10, 0, 2.0f, "200%" },
                { 56, 0, -24.0f, "-24.0 dB" },
                { 58, 0, 1.0f, "On" },
                { 59, 0, 0.671875f, "672 ms" },
                { 59, 1, 6.0f, "1/32" },
                { 59, 1, 27.0f, "8 Bar" },
                { 61, 0, 0.25f, "250 ms" },
                { 61, 0, 0.0f, "0.00 ms" },
                { 62, 0, -1.0f, "415.30 Hz" },
                { 62, 0, 1.0f, "466.16 Hz" },
                { 64, 0, 7.0f, "+Oct" },
                { 65, 0, -1.0f, "100 L" },
                { 65, 0, 0.5f, "50 R" },
                { 83, 0, 14.0f, "+2 Oct" },
                { 83, 1, 5.0f, "+5" },
                { 85, 0, 12.0f, "+12.00" },
                { 85, 0, 0.004f, "+0.00" },
                { 88, 0, 6.0f, "25%" },
                { 88, 0, -24.0f, "-100%" },
                { 1146, 0, -60.0f, "-\xe2\x88\x9e dB" },
                { 1146, 0, -59.9f, "-59.9 dB" },
                { 1146, 0, -0.04f, "0.0 dB" },
                { 1146, 0, 24.0f, "24.0 dB" } };

    for (const auto& c : cases)
    {
        // The value is part of the label because several rows share the same entry and mapping.
        SCOPED_TRACE (trace (c.index, c.position) + " at " + std::to_string (c.value));
        EXPECT_EQ (getParameterSpec (c.index).mappings[c.position].valueToText (c.value, true),
                   juce::String::fromUTF8 (c.text));
    }
}

TEST (CatalogueVoiceChain, TypedTexts)
{
    // A bare number is taken in the unit the text shows and then limited to the range. For the
    // freeze rate, "500" is 0.5 s, while "20" is 0.02 s and rises to the minimum of 0.05. For the
    // tilt, "50" is half of 24, so 12, and "-200" stops at -24. Scale degrees count from the root
    // at 0, so "3rd" is 2 and "-3rd" is -2.
    const struct
    {
        int index;
        int position;
        const char* text;
        float value;
    } cases[] { { 8, 1, "1/16", 10.0f },  { 9, 0, "250", 0.25f },     { 10, 0, "150", 1.5f },
                { 56, 0, "6", 6.0f },     { 56, 0, "-30", -24.0f },   { 57, 0, "50", 0.5f },
                { 58, 0, "On", 1.0f },    { 59, 0, "500", 0.5f },     { 59, 0, "20", 0.05f },
                { 59, 1, "1/4", 15.0f },  { 59, 1, "1 bar", 21.0f },  { 60, 0, "50", 0.5f },
                { 61, 0, "100", 0.1f },   { 61, 0, "400", 0.25f },    { 64, 0, "3rd", 2.0f },
                { 67, 0, "250", 2.0f },   { 83, 0, "5th", 4.0f },     { 83, 0, "-3rd", -2.0f },
                { 83, 1, "30", 24.0f },   { 85, 0, "20", 12.0f },     { 87, 0, "150", 1.5f },
                { 87, 0, "300", 2.0f },   { 88, 0, "50", 12.0f },     { 88, 0, "-200", -24.0f },
                { 1146, 0, "30", 24.0f }, { 1146, 0, "-80", -60.0f }, { 1147, 0, "50", 0.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (trace (c.index, c.position) + " typed " + c.text);
        EXPECT_NEAR (getParameterSpec (c.index).mappings[c.position].textToValue (c.text), c.value, 1.0e-5f);
    }

    // The reference note is stored in semitones from 440 Hz: 12 * log2(432 / 440) = -0.3177. It
    // stands apart from the table because it needs a wider tolerance.
    EXPECT_NEAR (getParameterSpec (62).mappings[0].textToValue ("432"), -0.3177f, 1.0e-4f);
}

TEST (CatalogueVoiceChain, HostStepCountsFollowTheDefaultMapping)
{
    // A stepped default mapping gives (end - start) / interval + 1 steps, a continuous one
    // INT_MAX. The interval of voice 1 has 25 because its default is the semitone mapping from -12
    // to 12, not the 15 scale degrees at position 0. Entry 8 also has a stepped mapping, but its
    // default is the continuous time.
    const struct
    {
        int index;
        int steps;
    } cases[] { { 2, 28 },  { 3, 4 },  { 8, INT_MAX },  { 58, 2 },  { 59, 22 },      { 61, INT_MAX },
                { 64, 25 }, { 66, 5 }, { 65, INT_MAX }, { 83, 49 }, { 85, INT_MAX }, { 1146, INT_MAX } };

    for (const auto& c : cases)
        EXPECT_EQ (TVKParameter (c.index, nullptr).getNumSteps(), c.steps) << c.index;
}

// Records are rebuilt on every call: each owns its converters.
TEST (CatalogueVoiceChain, EveryCallBuildsItsOwnConverters)
{
    // Not const, because its mappings are cleared below.
    auto first = getParameterSpec (59);
    const auto second = getParameterSpec (59);

    // Both records must still hold their converters here, as memory that has been freed could be
    // used again at the same address. Two null results would compare equal, so the check also
    // fails if neither function holds a converter of this class.
    EXPECT_NE (first.mappings[1].valueToText.target<TVKTextToValue_SyncRate>(),
               second.mappings[1].valueToText.target<TVKTextToValue_SyncRate>());
    // Destroys the first record's converters, so the texts below can only come from those the
    // second record owns.
    first.mappings.clear();
    EXPECT_EQ (second.mappings[1].valueToText (12.0f, true), "1/8");
    EXPECT_EQ (second.mappings[0].valueToText (0.25f, true), "250 ms");
}
} // namespace
