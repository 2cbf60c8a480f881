/*
 * Pins the numbering of the graph nodes and the names tied to it. Numbers lead to a name and a
 * display name, and names lead back to numbers through nodeNumbersByName. Sample rows fix the
 * texts, a loop over all graph nodes proves that the two directions agree, and the slot helpers
 * are checked against the same numbers. Misses differ by function: the number lookups give ERROR,
 * the name lookup gives -1 and the kind lookup gives an empty text.
 */
#include <set>

#include <gtest/gtest.h>

#include "constants/TVKNodeNames.h"

namespace
{
using namespace TVKConstants;

struct NodeCase
{
    int node;
    const char* name;
    const char* displayName;
};

TEST (NodeNames, NamesAndDisplayNamesOfTheTable)
{
    // Modulator slot m, counted from 1, starts at 5 + 3(m - 1) with LFO, curve and follower in
    // that order, so the curve of slot 4 is 5 + 9 + 1 = 15. An empty display name is the expected
    // value for the main voice nodes and the bank's input and output. The rows for 0, 166 and -1
    // cover numbers outside the graph.
    const NodeCase cases[] {
        { 0, "ERROR", "ERROR" },
        { 1, "AudioInputNode", "AudioInputNode" },
        { 2, "MidiInputNode", "MidiInputNode" },
        { 3, "TVKMacroNode_Macro_1", "Macro 1" },
        { 4, "TVKMacroNode_Macro_2", "Macro 2" },
        { 5, "TVKSynthMorphingLFONode_Mod_Slot_1", "LFO 1" },
        { 6, "TVKSynthClickableEnvelopeNode_Mod_Slot_1", "Curve 1" },
        { 7, "TVKSynthEnvelopeFollowerNode_Mod_Slot_1", "Follow 1" },
        { 11, "TVKSynthMorphingLFONode_Mod_Slot_3", "LFO 3" },
        { 15, "TVKSynthClickableEnvelopeNode_Mod_Slot_4", "Curve 4" },
        { 20, "TVKSynthMorphingLFONode_Mod_Slot_6", "LFO 6" },
        { 22, "TVKSynthEnvelopeFollowerNode_Mod_Slot_6", "Follow 6" },
        { 23, "TVKModulatorInputNode_Main", "" },
        { 24, "TVKPitchDetectionNode_Main", "" },
        { 25, "TVKVocoderPitchCorrectionNode_Main", "" },
        { 26, "TVKCarrierProcessorNode_Main", "" },
        { 27, "TVKModulatorProcessorNode_Main", "" },
        { 28, "TVKLPCVocoderNode_Main", "" },
        { 29, "TVKStereoSendNode_EffectsBank1_Input", "" },
        { 30, "TVKStereoSendNode_SlotA_Input", "Input A" },
        { 31, "TVKStereoSendNode_SlotA", "Empty A" },
        { 32, "TVKCrushDistortionNode_SlotA", "Distortion A" },
        { 33, "TVKSimpleReverbNode_SlotA", "Reverb A" },
        { 34, "TVKSimpleChorusNode_SlotA", "Chorus A" },
        { 35, "TVKSimpleDelayNode_SlotA", "Delay A" },
        { 36, "TVKRingShiftNode_SlotA", "Shifter A" },
        { 37, "TVKMorphingFilterNode_SlotA", "Filter A" },
        { 38, "TVKMultiBandCompressorNode_SlotA", "Compressor A" },
        { 39, "TVKSimpleEQNode_SlotA", "Equalizer A" },
        { 40, "TVKStereoSendNode_SlotA_Output", "Output A" },
        { 41, "TVKStereoSendNode_SlotB_Input", "Input B" },
        { 74, "TVKStereoSendNode_SlotE_Input", "Input E" },
        { 82, "TVKMultiBandCompressorNode_SlotE", "Compressor E" },
        { 83, "TVKSimpleEQNode_SlotE", "Equalizer E" },
        { 153, "TVKCrushDistortionNode_SlotL", "Distortion L" },
        { 156, "TVKSimpleDelayNode_SlotL", "Delay L" },
        { 161, "TVKStereoSendNode_SlotL_Output", "Output L" },
        { 162, "TVKStereoSendNode_EffectsBank1_Output", "" },
        { 163, "TVKVocoderOutputNode_Main", "" },
        { 164, "AudioOutputNode", "AudioOutputNode" },
        { 165, "MidiOutputNode", "MidiOutputNode" },
        { 166, "ERROR", "ERROR" },
        { -1, "ERROR", "ERROR" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getNodeName (c.node), c.name) << "node " << c.node;
        EXPECT_EQ (getNodeDisplayName (c.node), c.displayName) << "node " << c.node;
    }
}

TEST (NodeNames, EveryNameIsUniqueAndMapsBackToItsNumber)
{
    std::set<juce::String> seen;

    // Starts at 1 because number 0 stands for the error name. A repeated name makes insert return
    // false.
    for (int node = 1; node <= numGraphNodes; ++node)
    {
        const auto name = getNodeName (node);
        EXPECT_TRUE (seen.insert (name).second) << name;
        EXPECT_EQ (getNodeNumberForName (name), node) << name;
    }

    // The loop has shown that each node has its own entry, so an equal size means the map holds
    // nothing else.
    EXPECT_EQ (nodeNumbersByName.size(), static_cast<size_t> (numGraphNodes));
}

TEST (NodeNames, LookupIsExactAndCaseSensitive)
{
    EXPECT_EQ (getNodeNumberForName ("TVKStereoSendNode_SlotA_Input"), 30);
    // This name is the beginning of the two beside it, so a prefix match would mix up 30, 31 and
    // 40.
    EXPECT_EQ (getNodeNumberForName ("TVKStereoSendNode_SlotA"), 31);
    EXPECT_EQ (getNodeNumberForName ("TVKStereoSendNode_SlotA_Output"), 40);
    EXPECT_EQ (getNodeNumberForName ("tvkcarrierprocessornode_main"), -1);
    EXPECT_EQ (getNodeNumberForName ("TVKStereoSendNode_Slot"), -1);
    // ERROR is what getNodeName returns on a miss, yet it does not map back to node 0.
    EXPECT_EQ (getNodeNumberForName ("ERROR"), -1);
    EXPECT_EQ (getNodeNumberForName (""), -1);
}

TEST (NodeNames, EffectAndModulatorSlotNodeNumbers)
{
    // Slot s occupies 30 + 11s to 40 + 11s; the effect of kind k is at 32 + 11s + k.
    EXPECT_EQ (getEffectSlotNode (11, 10), 161);
    // Effect slots count from 0, so slot 4 is E: 32 + 11 * 4 + 6 = 82, its compressor.
    EXPECT_EQ (getEffectNode (4, 6), 82);
    EXPECT_EQ (getEffectNode (11, 3), 156);
    // Modulator slots count from 1, unlike effect slots: 5 + 3 * 5 = 20.
    EXPECT_EQ (getMorphingLFONode (6), 20);
    EXPECT_EQ (getEnvelopeFollowerNode (6), 22);

    for (int slot = 0; slot < numEffectSlots; ++slot)
    {
        // Slot 0 becomes A and slot 11 becomes L.
        const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
        EXPECT_EQ (getNodeName (getEffectNode (slot, 7)), "TVKSimpleEQNode_Slot" + letter);
        EXPECT_EQ (getNodeDisplayName (getEffectSlotNode (slot, 1)), "Empty " + letter);
    }
}

TEST (NodeNames, KindNamesConnectionKeysAndSessionName)
{
    // Kind numbers index this list and differ from the effect kinds given to getEffectNode. The
    // delay is 8 here but effect kind 3 there.
    ASSERT_EQ (nodeKindNames.size(), 20);
    EXPECT_EQ (getNodeKindName (0), "TVKModulatorInputNode");
    EXPECT_EQ (getNodeKindName (7), "TVKStereoSendNode");
    EXPECT_EQ (getNodeKindName (8), "TVKSimpleDelayNode");
    EXPECT_EQ (getNodeKindName (9), "TVKCrushDistortionNode");
    EXPECT_EQ (getNodeKindName (12), "TVKSimpleEQNode");
    EXPECT_EQ (getNodeKindName (13), "TVKMorphingFilterNode");
    EXPECT_EQ (getNodeKindName (18), "TVKMacroNode");
    EXPECT_EQ (getNodeKindName (19), "TVKSynthMorphingLFONode");
    // The valid range ends at 19, and a miss on either side gives an empty text instead of ERROR.
    EXPECT_EQ (getNodeKindName (20), "");
    EXPECT_EQ (getNodeKindName (-1), "");

    // Every node name of a kind's nodes begins with the kind's class name.
    EXPECT_TRUE (getNodeName (getEffectNode (2, 3)).startsWith (getNodeKindName (8) + "_"));
    // The added underscore makes the whole class name match, not just its beginning.
    EXPECT_TRUE (getNodeName (getClickableEnvelopeNode (3)).startsWith (getNodeKindName (16) + "_"));

    EXPECT_EQ (connectionId.toString(), "Connection");
    EXPECT_EQ (sourceNodeId.toString(), "SourceNode");
    EXPECT_EQ (sourceChannelId.toString(), "SourceChannel");
    EXPECT_EQ (destinationNodeId.toString(), "DestinationNode");
    EXPECT_EQ (destinationChannelId.toString(), "DestinationChannel");
    EXPECT_EQ (sessionInfoName, "SessionInfo");
}
} // namespace
