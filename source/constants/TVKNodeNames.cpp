/*
 * Composes the internal and display names of the graph's nodes from small constant tables plus a
 * slot number or letter, and translates between node numbers and names. makeNodeEntries fills one
 * table indexed by node number minus one; the three public make functions each build it afresh and
 * copy out the part they need, so names, display names and the reverse map agree. The lookup
 * functions check their input and return "ERROR" or -1 for an unknown node.
 */
#include "constants/TVKNodeNames.h"

namespace TVKConstants
{
namespace
{
constexpr const char* errorName = "ERROR";

// The instance-name letter of effect slot s.
juce::String getSlotLetter (int slot)
{
    // Slots count from 0, so slot 0 gives "A" and slot 2 gives "C"; only 26 slots would get a
    // letter.
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

// Both texts start empty, and an empty displayName marks a node that has no display name.
struct NodeEntry
{
    juce::String name;
    juce::String displayName;
};

struct ModulatorNodeKind
{
    const char* className;
    // Ends in a space, because the slot number is appended directly.
    const char* displayPrefix;
};

// The row index is the node's offset from the slot's LFO node, so the row order must follow the
// node numbering. Slot 2, row 1 becomes "TVKSynthClickableEnvelopeNode_Mod_Slot_2", shown as
// "Curve 2".
constexpr ModulatorNodeKind modulatorSlotNodeKinds[nodesPerModulatorSlot] = {
    { "TVKSynthMorphingLFONode", "LFO " },
    { "TVKSynthClickableEnvelopeNode", "Curve " },
    { "TVKSynthEnvelopeFollowerNode", "Follow " },
};

// Slot positions 0 to 10: node name as class name, instance suffix, display name.
struct EffectSlotNodeKind
{
    const char* className;
    // Tells apart the three TVKStereoSendNode rows of one slot, which would otherwise share a name
    // and collide in the reverse map.
    const char* instanceSuffix;
    const char* displayPrefix;
};

// For slot 0, row 0 gives "TVKStereoSendNode_SlotA_Input" shown as "Input A", row 1 gives
// "TVKStereoSendNode_SlotA" shown as "Empty A", and row 3 gives "TVKSimpleReverbNode_SlotA" shown
// as "Reverb A".
constexpr EffectSlotNodeKind effectSlotNodeKinds[nodesPerEffectSlot] = {
    { "TVKStereoSendNode", "_Input", "Input " },
    { "TVKStereoSendNode", "", "Empty " },
    { "TVKCrushDistortionNode", "", "Distortion " },
    { "TVKSimpleReverbNode", "", "Reverb " },
    { "TVKSimpleChorusNode", "", "Chorus " },
    { "TVKSimpleDelayNode", "", "Delay " },
    { "TVKRingShiftNode", "", "Shifter " },
    { "TVKMorphingFilterNode", "", "Filter " },
    { "TVKMultiBandCompressorNode", "", "Compressor " },
    { "TVKSimpleEQNode", "", "Equalizer " },
    { "TVKStereoSendNode", "_Output", "Output " },
};

// The nodes of the voice chain and the rack's ends, without display names.
struct FixedNode
{
    int nodeNumber;
    const char* name;
};

constexpr FixedNode unnamedDisplayNodes[] = {
    { modulatorInputNode, "TVKModulatorInputNode_Main" },
    { pitchDetectionNode, "TVKPitchDetectionNode_Main" },
    { pitchCorrectionNode, "TVKVocoderPitchCorrectionNode_Main" },
    { carrierProcessorNode, "TVKCarrierProcessorNode_Main" },
    { modulatorProcessorNode, "TVKModulatorProcessorNode_Main" },
    { lpcVocoderNode, "TVKLPCVocoderNode_Main" },
    { effectsBankInputNode, "TVKStereoSendNode_EffectsBank1_Input" },
    { effectsBankOutputNode, "TVKStereoSendNode_EffectsBank1_Output" },
    { vocoderOutputNode, "TVKVocoderOutputNode_Main" },
};

// The graph's own input and output nodes show their name as display name.
constexpr FixedNode graphIONodes[] = {
    { audioInputNode, "AudioInputNode" },
    { midiInputNode, "MidiInputNode" },
    { audioOutputNode, "AudioOutputNode" },
    { midiOutputNode, "MidiOutputNode" },
};

std::array<NodeEntry, numGraphNodes> makeNodeEntries()
{
    std::array<NodeEntry, numGraphNodes> entries;
    // Node numbers start at 1 and the array at 0. The index is not range-checked, so the number
    // must lie within 1 to numGraphNodes.
    auto entryFor = [&entries] (int nodeNumber) -> NodeEntry& { return entries[static_cast<size_t> (nodeNumber - 1)]; };

    for (const auto& node : graphIONodes)
        entryFor (node.nodeNumber) = { node.name, node.name };

    // Macros are numbered from 1, hence the -1: macro 3 is written to firstMacroNode + 2.
    for (int macro = 1; macro <= numMacros; ++macro)
        entryFor (firstMacroNode + macro - 1) = { "TVKMacroNode_Macro_" + juce::String (macro),
                                                  "Macro " + juce::String (macro) };

    for (int slot = 1; slot <= numModulatorSlots; ++slot)
        for (int position = 0; position < nodesPerModulatorSlot; ++position)
        {
            const auto& kind = modulatorSlotNodeKinds[position];
            entryFor (getMorphingLFONode (slot) + position) = { juce::String (kind.className) + "_Mod_Slot_" +
                                                                    juce::String (slot),
                                                                kind.displayPrefix + juce::String (slot) };
        }

    for (const auto& node : unnamedDisplayNodes)
        entryFor (node.nodeNumber) = { node.name, {} };

    // Effect slots count from 0, unlike the modulator slots above, which count from 1.
    for (int slot = 0; slot < numEffectSlots; ++slot)
        for (int position = 0; position < nodesPerEffectSlot; ++position)
        {
            const auto& kind = effectSlotNodeKinds[position];
            const auto letter = getSlotLetter (slot);
            entryFor (getEffectSlotNode (slot, position)) = {
                juce::String (kind.className) + "_Slot" + letter + kind.instanceSuffix, kind.displayPrefix + letter
            };
        }

    return entries;
}
} // namespace

std::array<juce::String, numGraphNodes> makeNodeNames()
{
    std::array<juce::String, numGraphNodes> names;
    const auto entries = makeNodeEntries();

    for (size_t i = 0; i < entries.size(); ++i)
        names[i] = entries[i].name;

    return names;
}

// Nodes listed in unnamedDisplayNodes come out as empty strings here, not as "ERROR".
std::array<juce::String, numGraphNodes> makeNodeDisplayNames()
{
    std::array<juce::String, numGraphNodes> names;
    const auto entries = makeNodeEntries();

    for (size_t i = 0; i < entries.size(); ++i)
        names[i] = entries[i].displayName;

    return names;
}

std::map<juce::String, int> makeNodeNumbersByName()
{
    std::map<juce::String, int> numbers;
    const auto entries = makeNodeEntries();

    // insert keeps an existing entry, so if two nodes ever had the same name, the lower number
    // would win.
    for (int nodeNumber = 1; nodeNumber <= numGraphNodes; ++nodeNumber)
        numbers.insert ({ entries[static_cast<size_t> (nodeNumber - 1)].name, nodeNumber });

    return numbers;
}

juce::String getNodeName (int nodeNumber)
{
    if (nodeNumber < 1 || nodeNumber > numGraphNodes)
        return errorName;

    return nodeNames[static_cast<size_t> (nodeNumber - 1)];
}

juce::String getNodeDisplayName (int nodeNumber)
{
    if (nodeNumber < 1 || nodeNumber > numGraphNodes)
        return errorName;

    return nodeDisplayNames[static_cast<size_t> (nodeNumber - 1)];
}

// The match is exact and case-sensitive. The -1 for an unknown name is no valid node number, and
// getNodeName turns it into "ERROR".
int getNodeNumberForName (const juce::String& nodeName)
{
    const auto found = nodeNumbersByName.find (nodeName);
    return found != nodeNumbersByName.end() ? found->second : -1;
}

juce::String getNodeKindName (int kind)
{
    return nodeKindNames[kind];
}
} // namespace TVKConstants
