#pragma once

#include <juce_core/juce_core.h>

/** The effects rack as the editor sees and edits it: the order of its effect
    slots and its bypass. Message thread. */
class TVKEffectsBankFace
{
public:
    virtual ~TVKEffectsBankFace() = default;

    /** Takes the order when each entry is one of the bank's slots, at most
        once; the slots it leaves out follow in their present order. */
    virtual void setSlotOrder (const juce::Array<int>& newOrder) = 0;
    [[nodiscard]] virtual const juce::Array<int>& getSlotOrder() const noexcept = 0;
    /** Whether the processor group numbered `groupIndex` is one of the bank's slots. */
    [[nodiscard]] virtual bool holdsSlotGroup (int groupIndex) const = 0;

    /** Takes effect at the next updateRouting. */
    virtual void setGloballyBypassed (bool bypassed) noexcept = 0;
    [[nodiscard]] virtual bool isGloballyBypassed() const noexcept = 0;
    virtual void updateRouting() = 0;
};
