/*
 * Measures chip labels, flows them into rows and keeps a small set of buttons moving over a long
 * list. In a Flow, setChips stores the list, layOut turns label widths into places, and
 * showChipsInView binds buttons to the places in view; moving or resizing the content runs that
 * last step alone. The shown buttons and shownIndices run in parallel, and buttons out of view
 * wait hidden in spare. flowChips applies the same placing rule to buttons that already exist.
 */
#include "ui/views/presets/TVKTagChips.h"

#include <algorithm>

namespace TVKTagChips
{
namespace
{
constexpr int chipPadding = 20;
// The widths of labels no longer shown are dropped once there are this many
// times as many as chips.
constexpr size_t widthCacheSlack = 4;

// With a limit of 287, a step of 25 and a gap of 5, widths 100, 100 and 80 go to x 0, x 105 and,
// as 210 + 80 passes the limit, x 0 at y 25, for a height of 45. A chip ending exactly on the
// limit wraps too. Tops never decrease along the list, which showChipsInView relies on.
void placeChips (const std::vector<int>& widths, int rowLimit, int rowStep, int gap,
                 std::vector<juce::Rectangle<int>>& places, int& height)
{
    int x = 0;
    int y = 0;
    places.clear();
    places.reserve (widths.size());

    for (const auto width : widths)
    {
        if (x + width < rowLimit)
        {
            places.emplace_back (x, y, width, chipHeight);
        }
        else
        {
            y += rowStep;
            places.emplace_back (0, y, width, chipHeight);
        }
        x = places.back().getX() + width + gap;
    }

    height = y + chipHeight;
}
} // namespace

std::unique_ptr<TVKButton> makeChip (TVKProcessorInterface* processor, const juce::String& label, bool selected)
{
    auto chip = std::make_unique<TVKButton> (processor);
    chip->setStyle (TVKButtonStyles::presetBrowserTag);
    // The toggle state shows whether the tag is selected, so a click must not change it by itself.
    chip->setClickingTogglesState (false);
    chip->setToggleState (selected, juce::dontSendNotification);
    chip->setButtonText (label);
    return chip;
}

int getChipWidth (TVKButton& chip)
{
    return getChipWidth (chip.getStyle()->font, chip.getButtonText());
}

int getChipWidth (const juce::Font& font, const juce::String& label)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, label, 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    // Rounding up keeps the text from being cut: glyphs 41.3 wide give 42 + 20 = 62, and an empty
    // label gives 20.
    return static_cast<int> (std::ceil (width)) + chipPadding;
}

int flowChips (const std::vector<std::unique_ptr<TVKButton>>& chips, int rowLimit, int rowStep, int gap)
{
    std::vector<TVKButton*> visible;
    std::vector<int> widths;

    for (const auto& chip : chips)
    {
        // A hidden chip takes no space and keeps its old bounds.
        if (! chip->isVisible())
            continue;

        visible.push_back (chip.get());
        widths.push_back (getChipWidth (*chip));
    }

    std::vector<juce::Rectangle<int>> places;
    int height = 0;
    placeChips (widths, rowLimit, rowStep, gap, places, height);

    for (size_t i = 0; i < visible.size(); ++i)
        visible[i]->setBounds (places[i]);

    return height;
}

//==============================================================================
Flow::Flow (TVKProcessorInterface* processorToUse, juce::Viewport& viewportToUse, juce::Component& contentToUse,
            std::vector<std::unique_ptr<TVKButton>>& shownChips, ClickAction onClickToUse)
    : processor (processorToUse), viewport (viewportToUse), content (contentToUse), shown (shownChips),
      onClick (std::move (onClickToUse)), font (makeChip (processorToUse, {}, false)->getStyle()->font)
{
    // Scrolling moves the content.
    content.addComponentListener (this);
}

Flow::~Flow()
{
    // The content is held by reference and must still exist here, so it has to outlive the flow.
    content.removeComponentListener (this);
}

void Flow::setChips (std::vector<Chip> newChips)
{
    chips = std::move (newChips);
    // The indices of the shown buttons refer to the old list, so none of them may be kept as it
    // is.
    rebind = true;

    if (widths.size() > widthCacheSlack * (chips.size() + 1))
        widths.clear();
}

// The font is fixed at construction, so the label alone identifies a width.
int Flow::widthOf (const juce::String& label)
{
    const auto found = widths.find (label);

    if (found != widths.end())
        return found->second;

    const auto width = getChipWidth (font, label);
    widths.emplace (label, width);
    return width;
}

int Flow::layOut (int rowLimit, int rowStep, int gap)
{
    std::vector<int> chipWidths;
    chipWidths.reserve (chips.size());

    for (const auto& chip : chips)
        chipWidths.push_back (widthOf (chip.label));

    int height = 0;
    placeChips (chipWidths, rowLimit, rowStep, gap, places, height);
    // Must come after placeChips, since it reads the new places.
    showChipsInView();
    return height;
}

void Flow::showChipsInView()
{
    // The chips whose place meets the view: their rows run down the list.
    // The view is taken from where the content stands, which the viewport
    // may not have caught up with yet.
    const juce::Rectangle<int> view (0, -content.getY(), content.getWidth(), viewport.getMaximumVisibleHeight());
    // Between setChips and layOut the places still belong to the old list, which may be longer or
    // shorter than the new one.
    const auto count = juce::jmin (places.size(), chips.size());
    const auto end = places.begin() + static_cast<std::ptrdiff_t> (count);
    // Content at y -100 under a viewport 150 high gives a view from 100 to 250. With rows 25
    // apart, the row at 75 ends at 95 and is out, those at 100 to 225 are in, and the one at 250
    // is out.
    const auto first = std::partition_point (places.begin(), end,
                                             [&view] (const auto& place) { return place.getBottom() <= view.getY(); });
    const auto last =
        std::partition_point (first, end, [&view] (const auto& place) { return place.getY() < view.getBottom(); });
    const auto firstIndex = static_cast<size_t> (first - places.begin());
    // A view of no height could still fall inside a row, so it is made to show nothing.
    const auto lastIndex = view.getHeight() > 0 ? static_cast<size_t> (last - places.begin()) : firstIndex;

    std::vector<std::unique_ptr<TVKButton>> kept (lastIndex - firstIndex);

    for (size_t k = 0; k < shown.size(); ++k)
    {
        const auto index = shownIndices[k];

        // A button whose chip stays in view keeps its text and click action; the rest are hidden
        // but remain children of the content, ready for reuse.
        if (! rebind && index >= firstIndex && index < lastIndex)
        {
            kept[index - firstIndex] = std::move (shown[k]);
        }
        else
        {
            shown[k]->setVisible (false);
            spare.push_back (std::move (shown[k]));
        }
    }

    shown.clear();
    shownIndices.clear();

    for (auto index = firstIndex; index < lastIndex; ++index)
    {
        auto button = std::move (kept[index - firstIndex]);

        if (button == nullptr)
        {
            if (! spare.empty())
            {
                button = std::move (spare.back());
                spare.pop_back();
            }
            else
            {
                button = makeChip (processor, {}, false);
                ++numMade;
                // Added invisible, so that it first appears with its bounds already set.
                content.addChildComponent (*button);
            }

            const auto& chip = chips[index];
            button->setButtonText (chip.label);
            button->setToggleState (chip.selected, juce::dontSendNotification);
            // The tag and state are captured by value, so the action does not depend on the chip
            // staying in the list.
            button->onClick = [this, tag = chip.tag, selected = chip.selected] { onClick (tag, selected); };
        }

        // Kept buttons are placed again as well, since a new layout may have moved their chips.
        button->setBounds (places[index]);
        button->setVisible (true);
        shown.push_back (std::move (button));
        shownIndices.push_back (index);
    }

    rebind = false;

    // Going from 30 shown buttons to 4 leaves 26 spare, of which 4 are kept and the others
    // destroyed.
    if (spare.size() > shown.size())
        spare.resize (shown.size());
}
} // namespace TVKTagChips
