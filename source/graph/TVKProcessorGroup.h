#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "graph/interface/TVKProcessorGroupFace.h"

class TVKAudioGraphManagerInterface;
class TVKNodeFace;
class TVKProcessorNodeBase;
class TVKProcessorAccess;

/** A slot of alternative nodes of which exactly one runs: the modulator slots
    (morphing LFO, curve envelope, envelope follower; no audio routing) and the
    effect slots (an empty pass-through and the eight effects, wired between the
    slot's input and output send nodes).

    State lives in `state` ("Bypassed", "ActiveSlot"), which the preset system
    saves and restores before it calls updateRouting. An active slot outside
    the nodes (a damaged preset) routes no node: the slot passes no audio, or
    its bypass wire when bypassed, until the effects bank resets it to 0.

    Threads: message thread only; graph changes go through the graph manager,
    each routing update inside one rebuild hold. */
class TVKProcessorGroup : public TVKProcessorGroupFace
{
public:
    TVKProcessorGroup (int groupIndex, TVKAudioGraphManagerInterface* graphManager);

    /** Name (type of `state`) and paste category of a group index; "ERROR" above 17. */
    [[nodiscard]] static juce::String getGroupName (int groupIndex);
    [[nodiscard]] static juce::String getGroupCategory (int groupIndex);

    /** Builder: the alternatives in slot order, then the send nodes (effect slots). */
    void addNode (TVKProcessorNodeBase* node);
    void setSendNodes (TVKProcessorNodeBase* input, TVKProcessorNodeBase* output) noexcept;

    void setActiveSlot (int slot) override;
    void setBypassed (bool bypassed) override;
    void updateRouting();

    [[nodiscard]] bool isBypassed() const override;
    [[nodiscard]] int getActiveSlot() const override;
    [[nodiscard]] TVKProcessorNodeBase* getActiveProcessor() const;
    /** The active node as the editor sees it; null when the active slot names no node. */
    [[nodiscard]] TVKNodeFace* getActiveNodeFace() const override;
    /** -1 when the active slot names no node. */
    [[nodiscard]] int getActiveNodeId() const override;
    [[nodiscard]] int getActiveNodeKind() const override;

    bool pasteProcessorSettings (TVKProcessorNodeBase* sourceNode, bool checkOnly);
    /** The same for a node the editor holds by its face. */
    bool pasteProcessorSettings (TVKNodeFace* sourceNode, bool checkOnly) override;
    bool pasteGroupSettings (TVKProcessorAccess& access, TVKProcessorGroupFace& source, bool checkOnly) override;

    [[nodiscard]] int getGroupIndex() const noexcept override { return groupIndex; }
    [[nodiscard]] juce::ValueTree& getState() noexcept { return state; }
    [[nodiscard]] const juce::Array<TVKProcessorNodeBase*>& getNodes() const noexcept { return nodes; }
    /** The alternatives in slot order, as the editor sees them. */
    [[nodiscard]] juce::Array<TVKNodeFace*> getNodeFaces() const override;
    [[nodiscard]] TVKProcessorNodeBase* getInputNode() const noexcept { return inputNode; }
    [[nodiscard]] TVKProcessorNodeBase* getOutputNode() const noexcept { return outputNode; }

    const juce::Identifier bypassedKey { "Bypassed" };
    const juce::Identifier activeSlotKey { "ActiveSlot" };

private:
    const int groupIndex;
    TVKProcessorNodeBase* inputNode = nullptr;
    TVKProcessorNodeBase* outputNode = nullptr;
    juce::Array<TVKProcessorNodeBase*> nodes;
    juce::ValueTree state;
    TVKAudioGraphManagerInterface* graphManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TVKProcessorGroup)
};

/** Copies the active node of one group into another group of the same category,
    takes over the source's bypass and posts "PROCESSOR_GROUP_COPIED_SETTINGS"
    with the destination's index. With checkOnly nothing changes. */
bool pasteProcessorGroupSettings (TVKProcessorAccess& access, TVKProcessorGroup& destination, TVKProcessorGroup& source,
                                  bool checkOnly);
