#pragma once

#include <memory>
#include <vector>

#include "ui/kit/TVKComponent.h"
#include "ui/modulation/TVKSingleModDisplay.h"

struct TVKMultiModDisplayConfig
{
    /** -1: neighbours overlap, so their borders share a column. */
    int spacing = -1;
    int chooserX = 25;
    /** Only the strip's outer corners are rounded. */
    bool joinOuterCorners = true;
    bool drawBorders = true;
};

/** The modulator slots side by side as one rounded strip.

    Threads: message thread only. */
class TVKMultiModDisplay : public TVKComponent
{
public:
    TVKMultiModDisplay (TVKProcessorInterface* processorToUse, int numCells, TVKMultiModDisplayConfig configToUse);

    /** Makes cell `cell` show processor group `group`. */
    void setDisplayModulatorType (int cell, int group);

    int getNumCells() const noexcept { return static_cast<int> (cells.size()); }
    TVKSingleModDisplay& getCell (int index) { return *cells[static_cast<size_t> (index)]; }

    void resized() override;

private:
    TVKMultiModDisplayConfig config;
    juce::Path outline;
    std::vector<std::unique_ptr<TVKSingleModDisplay>> cells;

    JUCE_DECLARE_NON_COPYABLE (TVKMultiModDisplay)
};
