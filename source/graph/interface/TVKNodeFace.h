#pragma once

#include <functional>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

class TVKParameter;
struct TVKReadout;
class TVKClickableWavetable;
class TVKEQFace;

/** A graph node as the editor sees and edits it: what it is, its state tree,
    its parameter rows, what it shows (the readout, the drawn curve) and the
    changes a view may ask of it. A view holds this, never the node.

    Threads: message thread, except getReadout's values (atomics the node
    writes as it processes) and isPreparedNode. */
class TVKNodeFace
{
public:
    /** The group index of a node outside every processor group. */
    static constexpr int noProcessorGroup = 18;

    virtual ~TVKNodeFace() = default;

    [[nodiscard]] virtual int getNodeId() const noexcept = 0;
    [[nodiscard]] virtual int getNodeKind() const noexcept = 0;
    [[nodiscard]] virtual juce::String getDisplayName() = 0;
    [[nodiscard]] virtual int getProcessorGroupIndex() const noexcept = 0;
    [[nodiscard]] virtual juce::ValueTree& getState() noexcept = 0;

    /** The parameter bound to `row`; null for a row the node kind does not have. */
    [[nodiscard]] virtual TVKParameter* getRowParameter (int row) const noexcept = 0;
    /** Every row's parameter, by row. */
    [[nodiscard]] virtual const std::vector<TVKParameter*>& getRowParameters() const noexcept = 0;
    /** The amount modulator slot `slot` applies to `row` in the last block. */
    [[nodiscard]] virtual float getSlotAmount (int row, int slot) const noexcept = 0;

    /** The readout of the node's kind; null for a node without a display. */
    [[nodiscard]] virtual TVKReadout* getReadout() noexcept = 0;
    /** The drawn curve the editor edits (its lock guards it); null for a node without one. */
    [[nodiscard]] virtual TVKClickableWavetable* getEditableCurve() noexcept = 0;
    /** Writes that curve's preset keys into `tree`; false (and nothing written) without one. */
    virtual bool writeEditableCurveToTree (juce::ValueTree& tree) = 0;
    /** The EQ node's own face; null for every other kind. */
    [[nodiscard]] virtual TVKEQFace* getEQFace() noexcept = 0;
    /** Whether the node has been prepared to play (any thread). */
    [[nodiscard]] virtual bool isPreparedNode() const noexcept = 0;

    virtual void resetToDefaults() = 0;
    virtual void resetParameter (TVKParameter* parameter, bool restoreDefaultMapping) = 0;

    /** Runs `change` (which edits the state tree) with the node out of the
        renders, then has the node re-read its state, so that no block sees
        half a change. */
    virtual void applyStateChange (const std::function<void()>& change) = 0;

    /** Locks or unlocks in the session every setting the node keeps through
        preset loads (none for most kinds). */
    virtual void setKeptSettingsLocked (bool locked) = 0;
    /** Sets now the latency the node's state asks for, rather than at its next
        block, so that a rebuild right after reports it to the host. */
    virtual void updateReportedLatency() = 0;
};
