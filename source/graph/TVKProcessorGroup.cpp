/*
 * Runs one of several nodes at a time between a shared input and output node, or links the two
 * directly when bypassed. The active slot and the bypass flag live in a state tree; the setters
 * write there and then call updateRouting, which rebuilds the group's connections from that state.
 * Pasting looks for a node of the source's kind, makes it active through the same setter and
 * copies the settings into it. Nodes and send nodes need to be added before routing can connect
 * them.
 */
#include "graph/TVKProcessorGroup.h"

#include "base/TVKLogFile.h"
#include "constants/TVKMessageNames.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageManagerInterface.h"

namespace
{
const juce::String errorName { "ERROR" };
constexpr int stereoChannel = 0;
} // namespace

// The modulator groups come first and count from 1, so index 0 is "Mod_Slot_1". The effect groups
// follow with letters, the first of them being "SlotA". The constructor uses the name as the type
// of the state tree, so changing it changes that type too.
juce::String TVKProcessorGroup::getGroupName (int index)
{
    if (index >= 0 && index < numModulatorSlotGroups)
        return "Mod_Slot_" + juce::String (index + 1);

    if (index >= numModulatorSlotGroups && index < numGroups)
        return "Slot" +
               juce::String::charToString (static_cast<juce::juce_wchar> ('A' + index - numModulatorSlotGroups));

    return errorName;
}

// Splits the index range at the same point as getGroupName. pasteProcessorGroupSettings compares
// these strings to decide whether two groups can exchange settings.
juce::String TVKProcessorGroup::getGroupCategory (int index)
{
    if (index >= 0 && index < numModulatorSlotGroups)
        return "VocoderModulators";

    if (index >= numModulatorSlotGroups && index < numGroups)
        return "VocoderEffects";

    return errorName;
}

// A new group is bypassed with slot 0 chosen. The graph is not touched yet; that waits for the
// first updateRouting.
TVKProcessorGroup::TVKProcessorGroup (int index, TVKAudioGraphManagerInterface* manager)
    : groupIndex (index), state (juce::Identifier (getGroupName (index))), graphManager (manager)
{
    state.setProperty (bypassedKey, true, nullptr);
    state.setProperty (activeSlotKey, 0, nullptr);
}

void TVKProcessorGroup::addNode (TVKProcessorNodeBase* node)
{
    // The order of these calls fixes the slot numbers: the first node added is slot 0. Null is
    // skipped and takes up no number.
    if (node != nullptr)
        nodes.add (node);
}

void TVKProcessorGroup::setSendNodes (TVKProcessorNodeBase* input, TVKProcessorNodeBase* output) noexcept
{
    inputNode = input;
    outputNode = output;
}

void TVKProcessorGroup::setActiveSlot (int slot)
{
    // Stored without a range check; getActiveProcessor and updateRouting deal with a slot that has
    // no node.
    state.setProperty (activeSlotKey, slot, nullptr);
    updateRouting();
}

void TVKProcessorGroup::setBypassed (bool bypassed)
{
    state.setProperty (bypassedKey, bypassed, nullptr);
    updateRouting();
}

bool TVKProcessorGroup::isBypassed() const
{
    // The fallback applies only if the property is missing from the state. Such a group counts as
    // not bypassed, unlike a newly built one.
    return static_cast<bool> (state.getProperty (bypassedKey, false));
}

int TVKProcessorGroup::getActiveSlot() const
{
    return static_cast<int> (state.getProperty (activeSlotKey, 0));
}

TVKProcessorNodeBase* TVKProcessorGroup::getActiveProcessor() const
{
    const auto slot = getActiveSlot();
    // Gives null for a negative slot, a slot past the end or a group without nodes, which the id
    // and kind getters turn into -1.
    return juce::isPositiveAndBelow (slot, nodes.size()) ? nodes.getUnchecked (slot) : nullptr;
}

int TVKProcessorGroup::getActiveNodeId() const
{
    const auto* node = getActiveProcessor();
    return node != nullptr ? node->getNodeId() : -1;
}

int TVKProcessorGroup::getActiveNodeKind() const
{
    const auto* node = getActiveProcessor();
    return node != nullptr ? node->getNodeKind() : -1;
}

// Clears the group's connections and sets them up again from the state, so the result does not
// depend on the previous routing and repeated calls are harmless.
void TVKProcessorGroup::updateRouting()
{
    if (graphManager == nullptr)
        return;

    // Holds back graph rebuilds while connections are half changed. The last line turns them on
    // again, so no early return may be put in between.
    graphManager->setRebuildsEnabled (false);

    // A slot outside the nodes leaves every node bypassed and unwired; the bank resets it.
    const auto active = getActiveSlot();
    const auto bypassed = isBypassed();
    const bool wired = inputNode != nullptr && outputNode != nullptr;

    // An empty group is left out, as it has no valid range to report. With three nodes, slot 5 is
    // logged as outside 0 to 2.
    if (! nodes.isEmpty() && ! juce::isPositiveAndBelow (active, nodes.size()))
        writeLogLine ("Processor group " + getGroupName (groupIndex) + ": active slot " + juce::String (active) +
                          " is outside 0 to " + juce::String (nodes.size() - 1) + "; no node runs",
                      TVKLogLevel::warn);

    if (outputNode != nullptr)
    {
        // The output is cleared before the loop, because the loop adds the active node's
        // connection to it; clearing it afterwards would cut that connection again.
        graphManager->disconnectInput (outputNode->getNodeId(), 0);
        graphManager->disconnectInput (outputNode->getNodeId(), 1);
    }

    for (int i = 0; i < nodes.size(); ++i)
    {
        const auto nodeId = nodes.getUnchecked (i)->getNodeId();

        if (inputNode != nullptr)
        {
            graphManager->disconnectInput (nodeId, 0);
            graphManager->disconnectInput (nodeId, 1);
        }

        // With three nodes and slot 1 active, nodes 0 and 2 are bypassed and stay disconnected,
        // and only node 1 goes on to be wired. A bypassed group stops every node here.
        if (bypassed || i != active)
        {
            graphManager->setNodeBypassed (nodeId, true);
            continue;
        }

        // The active node is switched on even if a send node is missing; only the connections need
        // both.
        graphManager->setNodeBypassed (nodeId, false);

        if (wired)
        {
            graphManager->addConnection (inputNode->getNodeId(), stereoChannel, nodeId, stereoChannel, true);
            graphManager->addConnection (nodeId, stereoChannel, outputNode->getNodeId(), stereoChannel, true);
        }
    }

    // Keeps the signal passing through a bypassed group. An invalid slot without bypass gets no
    // such link, so nothing from this group reaches the output node.
    if (bypassed && wired)
        graphManager->addConnection (inputNode->getNodeId(), stereoChannel, outputNode->getNodeId(), stereoChannel,
                                     true);

    graphManager->setRebuildsEnabled (true);
}

bool TVKProcessorGroup::pasteProcessorSettings (TVKProcessorNodeBase* sourceNode, bool checkOnly)
{
    if (sourceNode == nullptr)
        return false;

    const auto kind = sourceNode->getNodeKind();
    auto target = getActiveSlot();

    // The active slot is preferred when its kind matches, so pasting does not switch slots without
    // need. Otherwise the lowest slot of that kind is taken, and without one the paste is refused.
    if (! juce::isPositiveAndBelow (target, nodes.size()) || nodes.getUnchecked (target)->getNodeKind() != kind)
    {
        target = -1;

        for (int i = 0; i < nodes.size() && target < 0; ++i)
            if (nodes.getUnchecked (i)->getNodeKind() == kind)
                target = i;

        if (target < 0)
            return false;
    }

    // A check ends here, before the state or the graph has been changed.
    if (checkOnly)
        return true;

    // The slot is switched first, as the copy below goes to whichever node is active. Bypass stays
    // as it was.
    setActiveSlot (target);

    auto* active = getActiveProcessor();
    return active != nullptr && active->copySettingsFrom (*sourceNode);
}

// Finds the real node behind a face by its id. A null face, a group without a manager or an
// unknown id ends up as a null source, which the other overload answers with false.
bool TVKProcessorGroup::pasteProcessorSettings (TVKNodeFace* sourceNode, bool checkOnly)
{
    auto* source = sourceNode != nullptr && graphManager != nullptr
                       ? graphManager->getNodeProcessor (sourceNode->getNodeId())
                       : nullptr;
    return pasteProcessorSettings (source, checkOnly);
}

TVKNodeFace* TVKProcessorGroup::getActiveNodeFace() const
{
    return getActiveProcessor();
}

juce::Array<TVKNodeFace*> TVKProcessorGroup::getNodeFaces() const
{
    juce::Array<TVKNodeFace*> faces;

    for (auto* node : nodes)
        faces.add (node);

    return faces;
}

bool TVKProcessorGroup::pasteGroupSettings (TVKProcessorAccess& access, TVKProcessorGroupFace& source, bool checkOnly)
{
    // Every group face the graph hands out is a group.
    auto* sourceGroup = dynamic_cast<TVKProcessorGroup*> (&source);
    return sourceGroup != nullptr && pasteProcessorGroupSettings (access, *this, *sourceGroup, checkOnly);
}

bool pasteProcessorGroupSettings (TVKProcessorAccess& access, TVKProcessorGroup& destination, TVKProcessorGroup& source,
                                  bool checkOnly)
{
    // Modulator groups and effect groups do not mix, even if both hold a node of the same kind.
    if (TVKProcessorGroup::getGroupCategory (destination.getGroupIndex()) !=
        TVKProcessorGroup::getGroupCategory (source.getGroupIndex()))
        return false;

    // A source group whose active slot has no node passes null here, and the paste is refused.
    const auto result = destination.pasteProcessorSettings (source.getActiveProcessor(), checkOnly);

    if (checkOnly || ! result)
        return result;

    // Bypass is copied only after the node settings went through, so a refused paste leaves the
    // destination's bypass alone. This routes the group a second time.
    destination.setBypassed (source.isBypassed());

    // Announced last, when slot, settings and bypass are all in place. Without a processor
    // interface the paste still succeeds, only without the message.
    if (auto* processorInterface = access.getProcessorInterface())
        processorInterface->getMessageManager()->postMessage (TVKMessageNames::PROCESSOR_GROUP_COPIED_SETTINGS,
                                                              destination.getGroupIndex());

    return result;
}
