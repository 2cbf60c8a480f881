#pragma once

#include <vector>

#include "interface/TVKProcessorInterface.h"

/** Which modulators open in the editor's quick view and which one it shows
    (-1 when it is closed); after a new connection it asks the open quick view
    to switch to the modulator just connected ("SHOW_MODULATOR_QUICK_VIEW").

    Threads: message thread only. */
class TVKModulatorQuickViewState final
{
public:
    explicit TVKModulatorQuickViewState (TVKProcessorInterface* processorInterface);

    /** Modulator m was just connected to parameter p. */
    void showModulatorAfterConnect (int p, int m);

    TVKProcessorInterface* processorInterface;
    std::vector<int> quickViewModulators;
    int shownModulator = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (TVKModulatorQuickViewState)
};
