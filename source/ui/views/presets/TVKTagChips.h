#pragma once

#include <memory>
#include <vector>

#include "ui/kit/TVKButton.h"

/** The tag chips of the tag browser and the save page: how wide one is and
    how a list of them flows into rows.

    Threads: message thread only. */
namespace TVKTagChips
{
/** A chip in style 21 that does not toggle on click, on when selected. */
std::unique_ptr<TVKButton> makeChip (TVKProcessorInterface* processor, const juce::String& label, bool selected);

/** ceil(width of the label's glyphs in the chip style's font) + 20. */
int getChipWidth (TVKButton& chip);

/** Places the visible chips left to right, 20 high, `gap` apart; a chip that
    would not end before `rowLimit` starts a new row `rowStep` lower at x 0.
    Returns the content height: the last row's top + 20 (20 with no chips). */
int flowChips (const std::vector<std::unique_ptr<TVKButton>>& chips, int rowLimit, int rowStep, int gap);

inline constexpr int chipHeight = 20;
} // namespace TVKTagChips
