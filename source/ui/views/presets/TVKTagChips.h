#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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
int getChipWidth (const juce::Font& font, const juce::String& label);

/** Places the visible chips left to right, 20 high, `gap` apart; a chip that
    would not end before `rowLimit` starts a new row `rowStep` lower at x 0.
    Returns the content height: the last row's top + 20 (20 with no chips). */
int flowChips (const std::vector<std::unique_ptr<TVKButton>>& chips, int rowLimit, int rowStep, int gap);

inline constexpr int chipHeight = 20;

/** A list of chips flowed into a viewport's content as flowChips places
    them, with buttons only for the chips in view: the places come from the
    labels' widths (each label measured once), and as the view scrolls the
    buttons of chips that leave it show the chips that enter it. The buttons
    in view are shownChips, in list order, children of the content. */
class Flow final : private juce::ComponentListener
{
public:
    struct Chip
    {
        std::string tag;
        juce::String label;
        bool selected = false;
    };

    using ClickAction = std::function<void (const std::string& tag, bool selected)>;

    Flow (TVKProcessorInterface* processor, juce::Viewport& viewport, juce::Component& content,
          std::vector<std::unique_ptr<TVKButton>>& shownChips, ClickAction onClick);
    ~Flow() override;

    /** Replaces the chips; the buttons in view show them at the next layOut. */
    void setChips (std::vector<Chip> newChips);
    const std::vector<Chip>& getChips() const noexcept { return chips; }

    /** Places every chip (flowChips' rule) and returns the content height;
        then shows the chips in view. */
    int layOut (int rowLimit, int rowStep, int gap);

    /** How many chip buttons the flow has made since it was built. */
    int getNumChipsMade() const noexcept { return numMade; }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { showChipsInView(); }
    void showChipsInView();
    int widthOf (const juce::String& label);

    TVKProcessorInterface* processor;
    juce::Viewport& viewport;
    juce::Component& content;
    std::vector<std::unique_ptr<TVKButton>>& shown;
    ClickAction onClick;
    juce::Font font;

    std::vector<Chip> chips;
    std::vector<juce::Rectangle<int>> places;
    std::vector<size_t> shownIndices;
    std::vector<std::unique_ptr<TVKButton>> spare;
    struct LabelHash
    {
        size_t operator() (const juce::String& label) const noexcept { return label.hash(); }
    };
    std::unordered_map<juce::String, int, LabelHash> widths;
    bool rebind = false;
    int numMade = 0;

    JUCE_DECLARE_NON_COPYABLE (Flow)
};
} // namespace TVKTagChips
