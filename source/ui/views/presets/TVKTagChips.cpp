#include "ui/views/presets/TVKTagChips.h"

namespace TVKTagChips
{
std::unique_ptr<TVKButton> makeChip (TVKProcessorInterface* processor, const juce::String& label, bool selected)
{
    auto chip = std::make_unique<TVKButton> (processor);
    chip->setStyle (21);
    chip->setClickingTogglesState (false);
    chip->setToggleState (selected, juce::dontSendNotification);
    chip->setButtonText (label);
    return chip;
}

int getChipWidth (TVKButton& chip)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (chip.getStyle()->font, chip.getButtonText(), 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    return static_cast<int> (std::ceil (width)) + 20;
}

int flowChips (const std::vector<std::unique_ptr<TVKButton>>& chips, int rowLimit, int rowStep, int gap)
{
    int x = 0;
    int y = 0;

    for (const auto& chip : chips)
    {
        if (! chip->isVisible())
            continue;

        const auto width = getChipWidth (*chip);
        if (x + width < rowLimit)
        {
            chip->setBounds (x, y, width, chipHeight);
        }
        else
        {
            y += rowStep;
            chip->setBounds (0, y, width, chipHeight);
        }
        x = chip->getX() + width + gap;
    }

    return y + chipHeight;
}
} // namespace TVKTagChips
