#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "graph/interface/TVKEffectsBankFace.h"
#include "interface/TVKProcessorInterface.h"

class TVKAudioGraphManagerInterface;
class TVKProcessorGroup;
class TVKProcessorNodeBase;

/** The effects rack: chains its effect-slot groups in `slotOrder` between the
    rack's input and output send nodes, or wires around them all when bypassed.

    The preset system writes the bypass, the sub-preset name and the slot order
    directly and then calls updateRouting; an order that is not a permutation of
    the bank's slots is not taken (the last applied order stays, and a line is
    logged), so the chain is always valid.

    Threads: message thread only; graph changes go through the graph manager,
    each routing update inside one rebuild hold. */
class TVKEffectsBank : public TVKProcessorAccess, public TVKEffectsBankFace
{
public:
    TVKEffectsBank (TVKProcessorInterface* processorInterface, int bankIndex = 0);

    /** "EffectsBank1" for bank 0, "ERROR" otherwise. */
    [[nodiscard]] juce::String getBankName() const;

    void setSendNodes (TVKProcessorNodeBase* input, TVKProcessorNodeBase* output) noexcept;
    void addSlotGroup (TVKProcessorGroup* group);
    void updateRouting() override;

    /** Takes the order when each entry is one of the bank's slots, at most
        once; the slots it leaves out follow in their present order. */
    void setSlotOrder (const juce::Array<int>& newOrder) override;

    [[nodiscard]] const juce::Array<int>& getSlotOrder() const noexcept override { return slotOrder; }
    [[nodiscard]] bool holdsSlotGroup (int groupIndex) const override { return findGroup (groupIndex) != nullptr; }
    [[nodiscard]] const juce::Array<TVKProcessorGroup*>& getSlotGroups() const noexcept { return slotGroups; }

    /** For the preset system and the rack bypass button; updateRouting applies them. */
    void setStoredSlotOrder (const juce::Array<int>& order) { slotOrder = order; }
    void setGloballyBypassed (bool bypassed) noexcept override { globallyBypassed = bypassed; }
    [[nodiscard]] bool isGloballyBypassed() const noexcept override { return globallyBypassed; }
    void setSubPresetName (const juce::String& name) { subPresetName = name; }
    [[nodiscard]] const juce::String& getSubPresetName() const noexcept { return subPresetName; }

    /** The slot order as stored in presets: "[6, 7, 8]". */
    [[nodiscard]] static juce::String toRoutingText (const juce::Array<int>& order);
    /** Integers of a stored JSON array; entries that are not numbers are
        dropped. Text that is not a JSON array, or holds a number that is not
        an integer or lies beyond int, gives no order: the caller keeps its
        order and reports it. */
    [[nodiscard]] static juce::Array<int> fromRoutingText (const juce::String& text);

    const juce::String routingKey { "Routing" };
    const juce::String globallyBypassedKey { "GloballyBypassed" };
    const juce::String subPresetNameKey { "FullRackSubPresetName" };

private:
    [[nodiscard]] bool isPermutationOfSlots (const juce::Array<int>& order) const;
    [[nodiscard]] TVKProcessorGroup* findGroup (int groupIndex) const;

    juce::String subPresetName { "Default" };
    int bankIndex = 0;
    bool globallyBypassed = false;
    TVKProcessorNodeBase* inputNode = nullptr;
    TVKProcessorNodeBase* outputNode = nullptr;
    juce::Array<TVKProcessorGroup*> slotGroups;
    juce::Array<int> slotOrder;
    juce::Array<int> lastAppliedOrder;
    TVKAudioGraphManagerInterface* graphManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TVKEffectsBank)
};
