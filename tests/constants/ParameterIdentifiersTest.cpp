/*
 * Pins the ordered list of 1150 host parameter IDs, where the position of an ID is its parameter
 * index. The list runs through macros at 0 to 1, modulator slots at 2 to 55, the voice chain at 56
 * to 89, effect slots at 90 to 1145 and four more entries at 1146 to 1149. The tests check the two
 * lookups against each other, then fixed samples, then the repetition between slots, and finally
 * misses. Inserting an entry shifts the indices after it and fails the samples there.
 */
#include <set>

#include <gtest/gtest.h>

#include "constants/TVKParameterIdentifiers.h"

namespace
{
using namespace TVKConstants;

TEST (ParameterIdentifiers, ListHas1150UniqueEntriesThatLookUpTheirOwnIndex)
{
    // Stops the test on a wrong size, so the loop does not index a list of another length.
    ASSERT_EQ (allParameterIDs.size(), numHostParameters);

    std::set<juce::String> seen;

    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto& id = allParameterIDs[i];
        EXPECT_TRUE (seen.insert (id).second) << id;
        // Checks index to ID and back for the whole list, so the sample test below needs just one
        // direction.
        EXPECT_EQ (getParameterIndex (id), i) << id;

        // node name, "_", key: the owning node is a real node.
        const bool startsWithANodeName =
            std::any_of (nodeNumbersByName.begin(), nodeNumbersByName.end(),
                         [&id] (const auto& entry) { return id.startsWith (entry.first + "_"); });
        // A node name followed by an underscore must open the ID. Without the underscore, a longer
        // name that begins with a node name would pass too.
        EXPECT_TRUE (startsWithANodeName) << id;

        for (const auto* withoutParameters : { "AudioInputNode_", "MidiInputNode_", "TVKVocoderPitchCorrectionNode_",
                                               "TVKStereoSendNode_", "AudioOutputNode_", "MidiOutputNode_" })
            EXPECT_FALSE (id.startsWith (withoutParameters)) << id;
    }
}

// An index and the exact text expected there.
struct EntryCase
{
    int index;
    const char* id;
};

TEST (ParameterIdentifiers, SampleEntries)
{
    // The effects of a slot take 9, 10, 7, 10, 7, 7, 23 and 15 entries, 88 together, so slot B
    // starts at 90 + 88 = 178. Slot L starts at 90 + 88 * 11 = 1058 and ends at 1145. GlideTime
    // and UnvoicedAmount are at 1148 and 1149, away from the other entries of their nodes.
    const EntryCase cases[] {
        { 0, "TVKMacroNode_Macro_1_Macro" },
        { 1, "TVKMacroNode_Macro_2_Macro" },
        { 2, "TVKSynthMorphingLFONode_Mod_Slot_1_Rate" },
        { 3, "TVKSynthMorphingLFONode_Mod_Slot_1_Shape" },
        { 4, "TVKSynthMorphingLFONode_Mod_Slot_1_Randomize" },
        { 5, "TVKSynthMorphingLFONode_Mod_Slot_1_Level" },
        { 6, "TVKSynthClickableEnvelopeNode_Mod_Slot_1_Rate" },
        { 7, "TVKSynthClickableEnvelopeNode_Mod_Slot_1_Level" },
        { 8, "TVKSynthEnvelopeFollowerNode_Mod_Slot_1_Attack" },
        { 9, "TVKSynthEnvelopeFollowerNode_Mod_Slot_1_Release" },
        { 10, "TVKSynthEnvelopeFollowerNode_Mod_Slot_1_Level" },
        { 11, "TVKSynthMorphingLFONode_Mod_Slot_2_Rate" },
        { 47, "TVKSynthMorphingLFONode_Mod_Slot_6_Rate" },
        { 55, "TVKSynthEnvelopeFollowerNode_Mod_Slot_6_Level" },
        { 89, "TVKLPCVocoderNode_Main_LPCResolution" },
        // Slot A: the first and last entry of each effect.
        { 90, "TVKCrushDistortionNode_SlotA_InputGain" },
        { 98, "TVKCrushDistortionNode_SlotA_CrushFilterBandWidth" },
        { 99, "TVKSimpleReverbNode_SlotA_InputGain" },
        { 108, "TVKSimpleReverbNode_SlotA_ReverbFilterWidth" },
        { 109, "TVKSimpleChorusNode_SlotA_InputGain" },
        { 115, "TVKSimpleChorusNode_SlotA_ChorusRate" },
        { 116, "TVKSimpleDelayNode_SlotA_InputGain" },
        { 125, "TVKSimpleDelayNode_SlotA_DelayDuckTime" },
        { 126, "TVKRingShiftNode_SlotA_InputGain" },
        { 132, "TVKRingShiftNode_SlotA_RingShiftStereo" },
        { 133, "TVKMorphingFilterNode_SlotA_InputGain" },
        { 139, "TVKMorphingFilterNode_SlotA_FilterMorph" },
        { 140, "TVKMultiBandCompressorNode_SlotA_InputGain" },
        { 148, "TVKMultiBandCompressorNode_SlotA_UpwardThreshold_Band0" },
        { 162, "TVKMultiBandCompressorNode_SlotA_MakeupGain_Band2" },
        { 163, "TVKSimpleEQNode_SlotA_InputGain" },
        { 177, "TVKSimpleEQNode_SlotA_Filter4Gain" },
        { 178, "TVKCrushDistortionNode_SlotB_InputGain" },
        { 1076, "TVKSimpleReverbNode_SlotL_ReverbFilterWidth" },
        { 1083, "TVKSimpleChorusNode_SlotL_ChorusRate" },
        { 1145, "TVKSimpleEQNode_SlotL_Filter4Gain" },
        { 1146, "TVKVocoderOutputNode_Main_OutputGain" },
        { 1147, "TVKVocoderOutputNode_Main_GlobalDryWet" },
        { 1148, "TVKPitchDetectionNode_Main_GlideTime" },
        { 1149, "TVKCarrierProcessorNode_Main_UnvoicedAmount" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getParameterID (c.index), c.id) << "entry " << c.index;
}

TEST (ParameterIdentifiers, VoiceChainRun)
{
    // Lists the run without gaps, in index order: 4 entries for the modulator input, 3 for pitch
    // detection, 22 for the carrier, 4 for the modulator processor and 1 for the vocoder, 34 in
    // total.
    const char* expected[] {
        "TVKModulatorInputNode_Main_InputGain",
        "TVKModulatorInputNode_Main_GateAmount",
        "TVKModulatorInputNode_Main_Freeze",
        "TVKModulatorInputNode_Main_FreezeRate",
        "TVKPitchDetectionNode_Main_RetuneAmount",
        "TVKPitchDetectionNode_Main_RetuneSpeed",
        "TVKPitchDetectionNode_Main_ReferenceNoteShift",
        "TVKCarrierProcessorNode_Main_ModLPCBlur",
        "TVKCarrierProcessorNode_Main_Osc1Interval",
        "TVKCarrierProcessorNode_Main_Osc1Pan",
        "TVKCarrierProcessorNode_Main_Osc1OctaveTune",
        "TVKCarrierProcessorNode_Main_Osc1Weight",
        "TVKCarrierProcessorNode_Main_Osc2Interval",
        "TVKCarrierProcessorNode_Main_Osc2Pan",
        "TVKCarrierProcessorNode_Main_Osc2OctaveTune",
        "TVKCarrierProcessorNode_Main_Osc2Weight",
        "TVKCarrierProcessorNode_Main_Osc3Interval",
        "TVKCarrierProcessorNode_Main_Osc3Pan",
        "TVKCarrierProcessorNode_Main_Osc3OctaveTune",
        "TVKCarrierProcessorNode_Main_Osc3Weight",
        "TVKCarrierProcessorNode_Main_Osc4Interval",
        "TVKCarrierProcessorNode_Main_Osc4Pan",
        "TVKCarrierProcessorNode_Main_Osc4OctaveTune",
        "TVKCarrierProcessorNode_Main_Osc4Weight",
        "TVKCarrierProcessorNode_Main_OscillatorShape",
        "TVKCarrierProcessorNode_Main_OscillatorColor",
        "TVKCarrierProcessorNode_Main_OscillatorWidth",
        "TVKCarrierProcessorNode_Main_OscillatorIntervalShift",
        "TVKCarrierProcessorNode_Main_OscillatorDrift",
        "TVKModulatorProcessorNode_Main_Mod_FormantShift",
        "TVKModulatorProcessorNode_Main_Mod_EqOffset",
        "TVKModulatorProcessorNode_Main_Mod_EqScale",
        "TVKModulatorProcessorNode_Main_Mod_TiltDB",
        "TVKLPCVocoderNode_Main_LPCResolution",
    };

    // Has to come before the loop and has to be an ASSERT, because the loop indexes expected up to
    // numVoiceChainParameters and would read past the array if the constant were larger.
    ASSERT_EQ (static_cast<int> (std::size (expected)), numVoiceChainParameters);

    for (int i = 0; i < numVoiceChainParameters; ++i)
        EXPECT_EQ (getParameterID (firstVoiceChainParameter + i), expected[i])
            << "entry " << firstVoiceChainParameter + i;
}

// Takes slot A and modulator slot 1 as patterns and derives the other slots by replacing the slot
// part of the ID. The texts of the patterns themselves are covered by the sample entries.
TEST (ParameterIdentifiers, EverySlotRepeatsTheRunOfSlotA)
{
    for (int slot = 0; slot < numEffectSlots; ++slot)
    {
        const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));

        for (int i = 0; i < parametersPerEffectSlot; ++i)
        {
            // The underscores on both sides of the replaced text limit the change to the slot
            // part. For slot 0 the replacement changes nothing.
            const auto slotA = getParameterID (firstEffectSlotParameter + i);
            EXPECT_EQ (getParameterID (firstEffectSlotParameter + parametersPerEffectSlot * slot + i),
                       slotA.replace ("_SlotA_", "_Slot" + letter + "_"));
        }

        // Uses plain numbers instead of the header's constants, so a wrong first index or slot
        // size cannot cancel out on both sides. For slot 11, 109 + 88 * 11 = 1077.
        EXPECT_EQ (getParameterID (109 + 88 * slot), "TVKSimpleChorusNode_Slot" + letter + "_InputGain");
        EXPECT_EQ (getParameterID (108 + 88 * slot), "TVKSimpleReverbNode_Slot" + letter + "_ReverbFilterWidth");
        // The arguments are slot, effect kind and key, each counted from zero. Kind 7 is the
        // equalizer, which starts at 163 in slot A, so key 4 is entry 167 there.
        EXPECT_EQ (getParameterID (getEffectParameterIndex (slot, 7, 4)),
                   "TVKSimpleEQNode_Slot" + letter + "_Filter1Q");
    }

    // These slots count from 1, hence slot - 1 in the index. Nine entries per slot put the first
    // entry of slot 6 at 2 + 9 * 5 = 47.
    for (int slot = 1; slot <= numModulatorSlots; ++slot)
        for (int i = 0; i < parametersPerModulatorSlot; ++i)
            EXPECT_EQ (getParameterID (firstModulatorSlotParameter + parametersPerModulatorSlot * (slot - 1) + i),
                       getParameterID (firstModulatorSlotParameter + i)
                           .replace ("_Mod_Slot_1_", "_Mod_Slot_" + juce::String (slot) + "_"));
}

TEST (ParameterIdentifiers, MissesGiveEmptyTextOrMinusOne)
{
    // One past the last entry, since the list ends at 1149.
    EXPECT_EQ (getParameterID (1150), "");
    EXPECT_EQ (getParameterID (-1), "");
    // Differs from the next line in the case of a single letter, which is enough to miss.
    EXPECT_EQ (getParameterIndex ("TVKSimpleChorusNode_SlotA_chorusRate"), -1);
    EXPECT_EQ (getParameterIndex ("TVKSimpleChorusNode_SlotA_ChorusRate"), 115);
    EXPECT_EQ (getParameterIndex (""), -1);
    // A real node name without a key is not a parameter ID.
    EXPECT_EQ (getParameterIndex ("TVKVocoderPitchCorrectionNode_Main"), -1);
}
} // namespace
