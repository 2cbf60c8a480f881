#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/interface/TVKProcessorInterface.h"

/** The product's look-and-feel. One instance is shared by every open editor
    of the process (the editor base holds it and makes it the framework's
    default), so it keeps no state of one editor but the processor interface
    of the most recently opened one.

    For now it draws as the framework's V4 look-and-feel; the kit's own
    drawing (menus, combo lists, scroll bars, tooltips) overrides it here.

    Threads: message thread only. */
class TVKLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TVKLookAndFeel() = default;
    ~TVKLookAndFeel() override = default;

    /** Non-owning; null until an editor sets it. */
    void setProcessorInterface (TVKProcessorInterface* processorInterface) noexcept { processor = processorInterface; }
    [[nodiscard]] TVKProcessorInterface* getProcessorInterface() const noexcept { return processor; }

private:
    TVKProcessorInterface* processor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLookAndFeel)
};
