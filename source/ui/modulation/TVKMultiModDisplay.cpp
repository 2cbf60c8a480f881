/*
 * Builds a row of modulator cells and lays them out over the full width, the last cell absorbing
 * the rounding remainder. The constructor fixes the number of cells and their corner flags;
 * setDisplayModulatorType() then binds each cell to a processor group.
 */
#include "ui/modulation/TVKMultiModDisplay.h"

#include <cmath>

TVKMultiModDisplay::TVKMultiModDisplay (TVKProcessorInterface* processorToUse, int numCells,
                                        TVKMultiModDisplayConfig configToUse)
    : TVKComponent (processorToUse), config (configToUse)
{
    shadow->setShadowType (19);
    shadow->setShadowVisible (true);

    for (int j = 0; j < numCells; ++j)
    {
        auto cell = std::make_unique<TVKSingleModDisplay> (processor, TVKSingleModDisplay::Size::header, false,
                                                           config.chooserX);
        auto* raw = cell.get();
        cell->slotNumber = j + 1;
        // The raw pointer stays valid when the unique_ptr moves into the vector. Raising the cell
        // lets its highlighted border cover the column it shares with a neighbour.
        cell->onPopupOpened = [raw] { raw->toFront (false); };
        cell->drawBorder = config.drawBorders;
        cell->topLeft = cell->bottomLeft = cell->topRight = cell->bottomRight = false;
        cell->response->topLeft = cell->response->bottomLeft = false;
        cell->response->topRight = cell->response->bottomRight = false;
        addAndMakeVisible (*cell);
        cells.push_back (std::move (cell));
    }

    if (config.joinOuterCorners && ! cells.empty())
    {
        auto& first = *cells.front();
        first.topLeft = first.bottomLeft = true;
        // The response fills the lower part of its cell, so only its bottom corner meets the
        // strip's rounded corner.
        first.response->bottomLeft = true;
        auto& last = *cells.back();
        last.topRight = last.bottomRight = true;
        last.response->bottomRight = true;
    }
}

void TVKMultiModDisplay::setDisplayModulatorType (int cell, int group)
{
    // A cell index outside the strip is ignored.
    if (juce::isPositiveAndBelow (cell, getNumCells()))
        cells[static_cast<size_t> (cell)]->setGroup (group);
}

void TVKMultiModDisplay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    outline.clear();
    outline.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (std::max (w - 1, 0)),
                                 static_cast<float> (std::max (h - 1, 0)), 8.0f);
    shadow->setShadowPath (outline);

    const auto n = getNumCells();

    if (n == 0)
        return;

    // Exact halves round up: 6 cells over 600 px overlapping by one are 101 wide.
    const auto exact = static_cast<float> (w - config.spacing * (n - 1)) / static_cast<float> (n);
    const auto c = static_cast<int> (std::lround (exact + 1.5e-8f));

    for (int i = 0; i < n; ++i)
    {
        const auto x = i * (c + config.spacing);
        // With 6 cells of 101 over 600 px the step is 100, so the last cell starts at 500 and gets
        // the remaining 100.
        const auto width = i == n - 1 ? w - x : c;
        cells[static_cast<size_t> (i)]->setBounds (x, 0, width, h);
    }
}
