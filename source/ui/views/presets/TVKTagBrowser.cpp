/*
 * Keeps two chip lists in step with the view model: the tags being filtered on, and the other tags
 * of the filtered presets with their counts. A change in the model arrives at presetDataChanged,
 * which rebuilds at once or marks the lists stale until visibilityChanged finds the browser shown.
 * rebuild hands both lists to their flows and calls resized, whose layout pass is what puts the
 * new chips on buttons. A click only asks the model to flip the tag; the chips themselves change
 * at the next rebuild.
 */
#include "ui/views/presets/TVKTagBrowser.h"

#include <string_view>
#include <unordered_map>

#include "services/TVKTextCase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/views/presets/TVKPresetViewColours.h"
#include "ui/views/presets/TVKTagChips.h"

namespace
{
void setUpViewport (juce::Viewport& viewport, juce::Component& content)
{
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (6);
    // Passing false leaves the content owned by the browser, whose member it is.
    viewport.setViewedComponent (&content, false);
}
} // namespace

TVKTagBrowser::TVKTagBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse),
      tagFlow (processorToUse, tagsViewport, tagsContent, tagButtons,
               [this] (const std::string& tag, bool selected) { viewModel->setTagSelected (tag, ! selected); }),
      selectedFlow (processorToUse, selectedViewport, selectedContent, selectedTagButtons,
                    [this] (const std::string& tag, bool selected) { viewModel->setTagSelected (tag, ! selected); })
{
    setUpViewport (tagsViewport, tagsContent);
    setUpViewport (selectedViewport, selectedContent);
    addAndMakeVisible (tagsViewport);
    addAndMakeVisible (selectedViewport);

    clearAllButton = std::make_unique<TVKButton> (processorToUse);
    clearAllButton->setStyle (TVKButtonStyles::neumorphicText);
    clearAllButton->setClickingTogglesState (false);
    clearAllButton->setButtonText ("Clear all");
    clearAllButton->onClick = [this] { viewModel->clearSelectedTags(); };
    addAndMakeVisible (*clearAllButton);

    viewModel->addListener (this);
    // The browser has no parent yet, so this first fill rebuilds at once instead of waiting to be
    // shown.
    presetDataChanged();
}

TVKTagBrowser::~TVKTagBrowser()
{
    viewModel->removeListener (this);
    tagButtons.clear();
    selectedTagButtons.clear();
    clearAllButton.reset();
    // The contents are declared after the viewports and so are destroyed before them; they are
    // detached here first.
    tagsViewport.setViewedComponent (nullptr, false);
    selectedViewport.setViewedComponent (nullptr, false);
}

juce::String TVKTagBrowser::makeChipLabel (const std::string& tag, std::optional<juce::uint64> count)
{
    auto label = formatPresetDisplayName (juce::String::fromUTF8 (tag.c_str()));
    // The test is on the display form, so it must follow the formatting. With a count of 12 this
    // label ends up as "♥ · 12".
    if (label == "Favorites")
        label = juce::String::charToString (static_cast<juce::juce_wchar> (0x2665));

    if (count.has_value())
        label << " " << juce::String::charToString (static_cast<juce::juce_wchar> (0x00B7)) << " "
              << juce::String (static_cast<juce::int64> (*count));

    return label;
}

// Returns a reference into the cache that lasts until a later call empties it, so callers copy the
// text.
const juce::String& TVKTagBrowser::displayNameOf (const std::string& tag)
{
    // Names of tags no longer listed go once there are many of them.
    constexpr size_t slack = 4;
    // With 9 tags in the model the limit is 40 names, and a call that finds 41 empties the cache.
    // This must precede the lookup, or it would destroy the name about to be returned.
    if (displayNames.size() > slack * (viewModel->allTags.size() + 1))
        displayNames.clear();

    auto found = displayNames.find (tag);

    if (found == displayNames.end())
        found = displayNames.emplace (tag, makeChipLabel (tag, std::nullopt)).first;

    return found->second;
}

void TVKTagBrowser::presetDataChanged()
{
    // Hidden by its page, the browser needs its chips only when it shows.
    if (getParentComponent() != nullptr && ! isVisible())
    {
        stale = true;
        return;
    }

    rebuild();
}

void TVKTagBrowser::visibilityChanged()
{
    TVKComponent::visibilityChanged();

    // This runs on hiding too, hence the second test. Several changes missed while hidden cost a
    // single rebuild.
    if (stale && isVisible())
        rebuild();
}

void TVKTagBrowser::rebuild()
{
    stale = false;
    std::vector<std::string> selected (viewModel->selectedTags.begin(), viewModel->selectedTags.end());
    viewModel->sortTagNamesInOrder (selected);

    std::vector<TVKTagChips::Flow::Chip> selectedChips;
    selectedChips.reserve (selected.size());
    for (auto& tag : selected)
    {
        // A copy, because the next line moves the label into the chip and the cached name must
        // stay whole.
        auto label = displayNameOf (tag);
        selectedChips.push_back ({ std::move (tag), std::move (label), true });
    }

    // Each exact tag text counts on its own. filteredPresets runs in the
    // order of tagsByPreset, so one walk through both finds every entry.
    // The tags are the model's own strings, alive until this returns.
    std::unordered_map<std::string_view, juce::uint64> counts;
    auto entry = viewModel->tagsByPreset.begin();
    const auto entries = viewModel->tagsByPreset.end();

    for (const auto& preset : viewModel->filteredPresets)
    {
        while (entry != entries && entry->first < preset)
            ++entry;

        // For filtered presets b and d among a, b, c and d, the walk skips a, stops at b, then
        // skips c and stops at d. A preset that sorts before the current entry, being out of order
        // or absent, is looked up directly instead.
        auto found = entry != entries && ! (preset < entry->first) ? entry : viewModel->tagsByPreset.find (preset);

        if (found == entries)
            continue;

        for (const auto& tag : found->second)
            if (viewModel->selectedTags.count (tag) == 0)
                ++counts[tag];
    }

    std::vector<std::pair<std::string, juce::uint64>> ordered;
    ordered.reserve (counts.size());
    for (const auto& [tag, count] : counts)
        ordered.emplace_back (std::string (tag), count);

    viewModel->sortTagCountsInOrder (ordered);

    const auto dot = " " + juce::String::charToString (static_cast<juce::juce_wchar> (0x00B7)) + " ";
    std::vector<TVKTagChips::Flow::Chip> tagChips;
    tagChips.reserve (ordered.size());
    for (auto& [tag, count] : ordered)
    {
        // The label must be made before the next line moves the tag away.
        auto label = displayNameOf (tag) + dot + juce::String (static_cast<juce::int64> (count));
        tagChips.push_back ({ std::move (tag), std::move (label), false });
    }

    selectedFlow.setChips (std::move (selectedChips));
    tagFlow.setChips (std::move (tagChips));
    // setChips only stores the lists. The browser's bounds have not changed, so the layout has to
    // be asked for.
    resized();
}

void TVKTagBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (TVKPresetViewColours::headings));
    g.setFont (TVKFonts::inter10());
    g.drawText ("Selected", juce::Rectangle<int> (24, 26, 62, 16), juce::Justification::centred, true);
    // "Tags" spans y 148 to 164, between the end of the selected list at 140 and the start of the
    // tag list at 182.
    g.drawText ("Tags", juce::Rectangle<int> (24, 148, 34, 16), juce::Justification::centred, true);
}

void TVKTagBrowser::resized()
{
    clearAllButton->setBounds (209, 22, 96, 24);

    const auto t = selectedViewport.getScrollBarThickness();
    // With a bar of 6 the limit is 287 and the content is 293 wide, which leaves room for the bar
    // beside it. The row step of 25 is a chip's 20 plus the gap of 5.
    const auto limit = 299 - 2 * t;

    selectedViewport.setBounds (24, 60, 299, 80);
    const auto selectedHeight = selectedFlow.layOut (limit, 25, 5);
    selectedContent.setBounds (0, 0, 299 - t, selectedHeight);

    tagsViewport.setBounds (24, 182, 299, 150);
    const auto tagsHeight = tagFlow.layOut (limit, 25, 5);
    // Only the size is set, so a rebuild does not send this list back to its top as setBounds does
    // for the selected one.
    tagsContent.setSize (299 - t, tagsHeight);
}
