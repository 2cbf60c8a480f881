#pragma once

#include <juce_data_structures/juce_data_structures.h>

class TVKNodeFace;
class TVKProcessorAccess;

/** A slot of alternative nodes, of which one runs, as the editor sees and
    edits it: which alternative is active, the slot's bypass, and pasting
    another slot's settings. Message thread. */
class TVKProcessorGroupFace
{
public:
    static constexpr int numModulatorSlotGroups = 6;
    static constexpr int numGroups = 18;

    virtual ~TVKProcessorGroupFace() = default;

    [[nodiscard]] virtual int getGroupIndex() const noexcept = 0;

    virtual void setActiveSlot (int slot) = 0;
    virtual void setBypassed (bool bypassed) = 0;
    [[nodiscard]] virtual bool isBypassed() const = 0;
    [[nodiscard]] virtual int getActiveSlot() const = 0;

    /** The active node; null when the active slot names no node. */
    [[nodiscard]] virtual TVKNodeFace* getActiveNodeFace() const = 0;
    /** -1 when the active slot names no node. */
    [[nodiscard]] virtual int getActiveNodeId() const = 0;
    [[nodiscard]] virtual int getActiveNodeKind() const = 0;
    /** The alternatives in slot order. */
    [[nodiscard]] virtual juce::Array<TVKNodeFace*> getNodeFaces() const = 0;

    /** Makes the active node `sourceNode`'s kind and copies its settings; with
        checkOnly only tells whether it could. */
    virtual bool pasteProcessorSettings (TVKNodeFace* sourceNode, bool checkOnly) = 0;
    /** Takes over another slot of the same category: its active node's kind and
        settings and its bypass; `access` posts the notice of the copy. */
    virtual bool pasteGroupSettings (TVKProcessorAccess& access, TVKProcessorGroupFace& source, bool checkOnly) = 0;
};
