/*
 * Builds the processor's graph in steps that depend on each other: nodes are created by number and
 * gathered into slot groups, the effect groups go to the effects bank, and then parameters are
 * bound and connections made. The manager is the one object the steps share; it takes over what is
 * built, and later steps find nodes and groups again by number or index. A node number becomes an
 * object through function pointers of one signature, so classes with different constructors are
 * created by the same call.
 */
#include "processor/TVKGraphBuilder.h"

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKAudioGraphManager.h"
#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKModulatorProcessorNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "nodes/TVKVocoderPitchCorrectionNode.h"
#include "nodes/carrier/TVKCarrierProcessorNode.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/effects/TVKMorphingFilterNode.h"
#include "nodes/effects/TVKMultiBandCompressorNode.h"
#include "nodes/effects/TVKRingShiftNode.h"
#include "nodes/effects/TVKSimpleChorusNode.h"
#include "nodes/effects/TVKSimpleDelayNode.h"
#include "nodes/effects/TVKSimpleEQNode.h"
#include "nodes/effects/TVKSimpleReverbNode.h"
#include "nodes/effects/TVKStereoSendNode.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "processor/TVKParameterBinding.h"
#include "services/TVKSessionInfo.h"

namespace
{
using namespace TVKConstants;
using IO = TolvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor;
using NodeMaker = std::unique_ptr<juce::AudioProcessor> (*) (int, TVKProcessorInterface*);

// Given as the channel at both ends of a connection, this index makes it carry MIDI instead of
// audio.
constexpr int midi = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;

// Each instantiation has the NodeMaker signature, so unrelated classes can stand side by side in a
// constant table. The number is passed on because these classes each serve several node numbers.
template <typename Node>
std::unique_ptr<juce::AudioProcessor> numberedNode (int nodeNumber, TVKProcessorInterface* processorInterface)
{
    return std::make_unique<Node> (nodeNumber, processorInterface);
}

// Voice-chain classes that know their own number.
template <typename Node>
std::unique_ptr<juce::AudioProcessor> ownNumberNode (int, TVKProcessorInterface* processorInterface)
{
    return std::make_unique<Node> (processorInterface);
}

// Gives null through the NodeMaker signature, so the result of getNodeMaker can be called without
// a test for a null pointer.
std::unique_ptr<juce::AudioProcessor> notYetBuilt (int, TVKProcessorInterface*)
{
    return {};
}

// The type is a template argument because a plain function pointer has no room to carry it along.
template <IO::IOType type>
std::unique_ptr<juce::AudioProcessor> ioNode (int, TVKProcessorInterface*)
{
    return std::make_unique<IO> (type);
}

// Positions 0 to 10 of every effect slot.
constexpr std::array<NodeMaker, nodesPerEffectSlot> effectSlotMakers {
    numberedNode<TVKStereoSendNode>,   numberedNode<TVKStereoSendNode>,     numberedNode<TVKCrushDistortionNode>,
    numberedNode<TVKSimpleReverbNode>, numberedNode<TVKSimpleChorusNode>,   numberedNode<TVKSimpleDelayNode>,
    numberedNode<TVKRingShiftNode>,    numberedNode<TVKMorphingFilterNode>, numberedNode<TVKMultiBandCompressorNode>,
    numberedNode<TVKSimpleEQNode>,     numberedNode<TVKStereoSendNode>
};

// The LFO, the curve envelope and the envelope follower of every modulator slot.
constexpr std::array<NodeMaker, nodesPerModulatorSlot> modulatorSlotMakers {
    numberedNode<TVKSynthMorphingLFONode>, numberedNode<TVKSynthClickableEnvelopeNode>,
    numberedNode<TVKSynthEnvelopeFollowerNode>
};

// Tests the two repeating ranges first and leaves the numbers that occur once to the switch. The
// slot tables repeat, so a new effect or modulator position is added to a table, a new single node
// to the switch.
NodeMaker getNodeMaker (int node)
{
    // This bound is inclusive: twelve slots of 11 nodes cover 132 numbers, so it is the first
    // number plus 131.
    const auto lastEffectSlotNode = firstEffectSlotNode + numEffectSlots * nodesPerEffectSlot - 1;

    // The remainder is the position within the slot: an offset of 13 gives 13 % 11 = 2, the crush
    // distortion of the second slot.
    if (node >= firstEffectSlotNode && node <= lastEffectSlotNode)
        return effectSlotMakers[static_cast<size_t> ((node - firstEffectSlotNode) % nodesPerEffectSlot)];

    // Relies on the modulator slots running without a gap up to modulatorInputNode. An offset of 4
    // gives 4 % 3 = 1, the curve envelope of the second slot.
    if (node >= firstModulatorSlotNode && node < modulatorInputNode)
        return modulatorSlotMakers[static_cast<size_t> ((node - firstModulatorSlotNode) % nodesPerModulatorSlot)];

    switch (node)
    {
        case audioInputNode:
            return ioNode<IO::audioInputNode>;
        case midiInputNode:
            return ioNode<IO::midiInputNode>;
        // One label for each macro node; nameMacros counts up to numMacros instead, so a further
        // macro needs a label here too.
        case firstMacroNode:
        case firstMacroNode + 1:
            return numberedNode<TVKMacroNode>;
        case modulatorInputNode:
            return ownNumberNode<TVKModulatorInputNode>;
        case pitchDetectionNode:
            return ownNumberNode<TVKPitchDetectionNode>;
        case pitchCorrectionNode:
            return ownNumberNode<TVKVocoderPitchCorrectionNode>;
        case carrierProcessorNode:
            return ownNumberNode<TVKCarrierProcessorNode>;
        case modulatorProcessorNode:
            return ownNumberNode<TVKModulatorProcessorNode>;
        case lpcVocoderNode:
            return ownNumberNode<TVKLPCVocoderNode>;
        case effectsBankInputNode:
        case effectsBankOutputNode:
            return numberedNode<TVKStereoSendNode>;
        case vocoderOutputNode:
            return ownNumberNode<TVKVocoderOutputNode>;
        case audioOutputNode:
            return ioNode<IO::audioOutputNode>;
        case midiOutputNode:
            return ioNode<IO::midiOutputNode>;
        default:
            return notYetBuilt;
    }
}

// Where a group finds its nodes: a run of consecutive node numbers and, for effect slots, two
// sends outside that run. Node numbers start at 1, so 0 for inputNode means that the group has no
// sends.
struct GroupLayout
{
    int firstMember = 0;
    int numMembers = 0;
    int activeSlot = 0;
    int inputNode = 0;
    int outputNode = 0;
};

// Modulator slots 1 and 2 start on their LFO, 3 and 4 on the curve, 5 and 6 on
// the follower; effect slots on their entry without an effect.
GroupLayout getGroupLayout (int group)
{
    // Integer division turns groups 0 to 5 into active slots 0, 0, 1, 1, 2, 2. The LFO helper
    // counts slots from 1, hence group + 1, while the effect slot helper below is given slots
    // counted from 0.
    if (group < TVKProcessorGroup::numModulatorSlotGroups)
        return { getMorphingLFONode (group + 1), nodesPerModulatorSlot, group / 2, 0, 0 };

    const auto slot = group - TVKProcessorGroup::numModulatorSlotGroups;
    // The members run from the pass-through entry on over the effects, which makes active slot 0
    // the pass-through. The sends are not members and are named separately.
    return { getEffectSlotNode (slot, static_cast<int> (TVKEffectSlotPosition::passThrough)), numEffectKinds + 1, 0,
             getEffectSlotNode (slot, static_cast<int> (TVKEffectSlotPosition::inputSend)),
             getEffectSlotNode (slot, static_cast<int> (TVKEffectSlotPosition::outputSend)) };
}

void addNodes (TVKAudioGraphManager& manager, TVKProcessorInterface* processorInterface)
{
    for (int node = 1; node <= numGraphNodes; ++node)
    {
        auto processor = makeGraphNode (node, processorInterface);

        // A number without a processor stays empty and the later ones do not move up, since each
        // node is added under its own number.
        if (processor == nullptr)
            continue;

        // The plain pointer is taken before the move below empties the unique_ptr; it is null for
        // every other class, so the seeding runs for the pitch detector alone.
        auto* pitchDetection = dynamic_cast<TVKPitchDetectionNode*> (processor.get());
        manager.addNode (std::move (processor), static_cast<juce::uint32> (node));

        // A new session keeps the pitch detector's defaults through preset loads.
        if (pitchDetection != nullptr && processorInterface != nullptr)
            if (auto* session = processorInterface->getSessionInfo())
                pitchDetection->seedSessionLocks (*session);
    }
}

// Needs the nodes to be in the manager already, because members and sends are looked up there by
// number.
void addProcessorGroups (TVKAudioGraphManager& manager)
{
    for (int index = 0; index < TVKProcessorGroup::numGroups; ++index)
    {
        const auto layout = getGroupLayout (index);
        auto group = std::make_unique<TVKProcessorGroup> (index, &manager);

        // The order of adding counts: activeSlot is an index into this sequence, so for a
        // modulator group 1 means the second node, the curve envelope.
        for (int member = 0; member < layout.numMembers; ++member)
        {
            auto* node = manager.getNodeProcessor (layout.firstMember + member);
            group->addNode (node);

            // Gives the node the way back to its group, using the same index under which the group
            // is created.
            if (node != nullptr)
                node->setProcessorGroupIndex (index);
        }

        if (layout.inputNode != 0)
            group->setSendNodes (manager.getNodeProcessor (layout.inputNode),
                                 manager.getNodeProcessor (layout.outputNode));

        group->setActiveSlot (layout.activeSlot);
        group->setBypassed (false);
        manager.addProcessorGroup (std::move (group));
    }
}

void addEffectsBank (TVKAudioGraphManager& manager)
{
    auto bank = std::make_unique<TVKEffectsBank> (manager.getProcessorInterface());
    bank->setSendNodes (manager.getNodeProcessor (effectsBankInputNode),
                        manager.getNodeProcessor (effectsBankOutputNode));

    // Groups 0 to 5 belong to the modulator slots, so the bank receives groups 6 to 17, in slot
    // order. They must have been added to the manager before.
    for (int index = TVKProcessorGroup::numModulatorSlotGroups; index < TVKProcessorGroup::numGroups; ++index)
        bank->addSlotGroup (manager.getProcessorGroup (index));

    // Comes after the sends and all slot groups have been handed over, so that the routing is
    // worked out from the full set.
    bank->updateRouting();
    manager.addEffectsBank (std::move (bank));
}

void connectModulationSources (TVKAudioGraphManager& manager)
{
    const auto nodes = manager.getAllNodeProcessors();

    // The followers measure the voice at the plug-in's main input.
    for (auto* node : nodes)
    {
        if (auto* follower = dynamic_cast<TVKSynthEnvelopeFollowerNode*> (node))
        {
            // Switches the follower away from its voice inputs before the stereo connection below
            // feeds main input channels 0 and 1 into its channels 0 and 1.
            follower->setUseVoiceInputs (false);
            manager.addConnection (audioInputNode, 0, follower->getNodeId(), 0, true);
        }
    }

    // LFOs and curve envelopes get MIDI and no audio; macro nodes match neither loop and get no
    // input here.
    for (auto* node : nodes)
        if (dynamic_cast<TVKSynthMorphingLFONode*> (node) != nullptr ||
            dynamic_cast<TVKSynthClickableEnvelopeNode*> (node) != nullptr)
            manager.addConnection (midiInputNode, midi, node->getNodeId(), midi, false);
}

void connectVoiceChain (TVKAudioGraphManager& manager)
{
    // Both ends must exist, so one absent node drops every row that names it. With
    // nodesNotYetBuilt empty, all 18 rows are connected.
    for (const auto& c : fixedVoiceChainConnections)
        if (! isNodeNotYetBuilt (c.source) && ! isNodeNotYetBuilt (c.destination))
            manager.addConnection (c.source, c.sourceChannel, c.destination, c.destinationChannel, c.stereo);
}

// Every node states its bypass, as a loaded patch does, so that a new
// instance's state reads back into the same bytes.
void recordBypassStates (TVKAudioGraphManager& manager)
{
    // Storing the value just read changes no bypass; it only makes the node's state say it
    // outright.
    for (auto* node : manager.getAllNodeProcessors())
        manager.setNodeBypassed (node->getNodeId(), manager.isNodeBypassed (node->getNodeId()));
}

void nameMacros (TVKAudioGraphManager& manager)
{
    for (int macro = 0; macro < numMacros; ++macro)
        if (auto* node = manager.getNodeProcessor (firstMacroNode + macro))
            node->getState().setProperty (MacroKeys::macroName, "Macro " + juce::String (macro + 1), nullptr);
}
} // namespace

// A stereo row such as pitch correction 2 to vocoder output 2 also joins 3 to 3. The carrier thus
// hears the sidechain on inputs 0-1, the modulator input on 2-3, pitch detection on 4 and the
// modulator input's channel 8 on 5. No row joins the effects bank's input to its output. The size
// is fixed at 18: after removing a row, lower it here and in the header, or an all-zero row
// remains and is connected too.
const std::array<TVKFixedConnection, 18> fixedVoiceChainConnections { {
    { audioInputNode, 0, modulatorInputNode, 0, true },
    { pitchCorrectionNode, 2, vocoderOutputNode, 2, true },
    { modulatorInputNode, 0, modulatorProcessorNode, 0, true },
    { modulatorInputNode, 4, pitchDetectionNode, 0, true },
    { modulatorInputNode, 8, modulatorProcessorNode, 2, false },
    { modulatorInputNode, 8, carrierProcessorNode, 5, false },
    { audioInputNode, 2, carrierProcessorNode, 0, true },
    { modulatorInputNode, 2, carrierProcessorNode, 2, true },
    { midiInputNode, midi, carrierProcessorNode, midi, false },
    { midiInputNode, midi, pitchCorrectionNode, midi, false },
    { modulatorInputNode, 6, pitchCorrectionNode, 0, true },
    { pitchDetectionNode, 0, carrierProcessorNode, 4, false },
    { pitchDetectionNode, 1, pitchCorrectionNode, 2, false },
    { modulatorProcessorNode, 0, lpcVocoderNode, 0, true },
    { carrierProcessorNode, 0, lpcVocoderNode, 2, true },
    { lpcVocoderNode, 0, effectsBankInputNode, 0, true },
    { effectsBankOutputNode, 0, vocoderOutputNode, 0, true },
    { vocoderOutputNode, 0, audioOutputNode, 0, true },
} };

std::unique_ptr<juce::AudioProcessor> makeGraphNode (int nodeNumber, TVKProcessorInterface* processorInterface)
{
    if (nodeNumber < 1 || nodeNumber > numGraphNodes || isNodeNotYetBuilt (nodeNumber))
        return {};

    // The first call picks the maker and the second runs it; makers for input, output and
    // voice-chain classes ignore the number.
    return getNodeMaker (nodeNumber) (nodeNumber, processorInterface);
}

// The order is binding: groups look up nodes, the bank looks up groups, and the connections need
// both ends in place. Clearing first makes the steps start from an empty manager.
void buildAudioGraph (TVKAudioGraphManager& manager)
{
    manager.clear();
    addNodes (manager, manager.getProcessorInterface());
    addProcessorGroups (manager);
    addEffectsBank (manager);
    bindAllParameters (manager);

    // Rebuilds stay off while connections and bypass states are written one by one. An early
    // return between the two calls would leave them off.
    manager.setRebuildsEnabled (false);
    connectModulationSources (manager);
    connectVoiceChain (manager);
    recordBypassStates (manager);
    manager.setRebuildsEnabled (true);

    nameMacros (manager);
}
