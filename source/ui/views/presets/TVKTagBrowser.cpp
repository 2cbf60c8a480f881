#include "ui/views/presets/TVKTagBrowser.h"

#include <map>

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
    viewport.setViewedComponent (&content, false);
}
} // namespace

TVKTagBrowser::TVKTagBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse)
{
    setUpViewport (tagsViewport, tagsContent);
    setUpViewport (selectedViewport, selectedContent);
    addAndMakeVisible (tagsViewport);
    addAndMakeVisible (selectedViewport);

    clearAllButton = std::make_unique<TVKButton> (processorToUse);
    clearAllButton->setStyle (0);
    clearAllButton->setClickingTogglesState (false);
    clearAllButton->setButtonText ("Clear all");
    clearAllButton->onClick = [this] { viewModel->clearSelectedTags(); };
    addAndMakeVisible (*clearAllButton);

    viewModel->addListener (this);
    presetDataChanged();
}

TVKTagBrowser::~TVKTagBrowser()
{
    viewModel->removeListener (this);
    tagButtons.clear();
    selectedTagButtons.clear();
    clearAllButton.reset();
    tagsViewport.setViewedComponent (nullptr, false);
    selectedViewport.setViewedComponent (nullptr, false);
}

juce::String TVKTagBrowser::makeChipLabel (const std::string& tag, std::optional<juce::uint64> count)
{
    auto label = formatPresetDisplayName (juce::String::fromUTF8 (tag.c_str()));
    if (label == "Favorites")
        label = juce::String::charToString (static_cast<juce::juce_wchar> (0x2665));

    if (count.has_value())
        label << " " << juce::String::charToString (static_cast<juce::juce_wchar> (0x00B7)) << " "
              << juce::String (static_cast<juce::int64> (*count));

    return label;
}

std::unique_ptr<TVKButton> TVKTagBrowser::makeTagButton (const std::string& tag, bool selected,
                                                         std::optional<juce::uint64> count)
{
    auto chip = TVKTagChips::makeChip (getProcessorInterface(), makeChipLabel (tag, count), selected);
    chip->onClick = [this, tag, selected] { viewModel->setTagSelected (tag, ! selected); };
    return chip;
}

void TVKTagBrowser::presetDataChanged()
{
    tagButtons.clear();
    selectedTagButtons.clear();

    std::vector<std::string> selected (viewModel->selectedTags.begin(), viewModel->selectedTags.end());
    TVKPresetViewModel::sortTagNames (selected);

    for (const auto& tag : selected)
    {
        auto chip = makeTagButton (tag, true, std::nullopt);
        selectedContent.addAndMakeVisible (*chip);
        selectedTagButtons.push_back (std::move (chip));
    }

    // Each exact tag text counts on its own.
    std::map<std::string, juce::uint64> counts;
    for (const auto& preset : viewModel->filteredPresets)
    {
        const auto found = viewModel->tagsByPreset.find (preset);
        if (found == viewModel->tagsByPreset.end())
            continue;

        for (const auto& tag : found->second)
            if (viewModel->selectedTags.count (tag) == 0)
                ++counts[tag];
    }

    std::vector<std::pair<std::string, juce::uint64>> ordered (counts.begin(), counts.end());
    TVKPresetViewModel::sortTagCounts (ordered);

    for (const auto& [tag, count] : ordered)
    {
        auto chip = makeTagButton (tag, false, count);
        tagsContent.addAndMakeVisible (*chip);
        tagButtons.push_back (std::move (chip));
    }

    resized();
}

void TVKTagBrowser::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (TVKPresetViewColours::headings));
    g.setFont (TVKFonts::inter10());
    g.drawText ("Selected", juce::Rectangle<int> (24, 26, 62, 16), juce::Justification::centred, true);
    g.drawText ("Tags", juce::Rectangle<int> (24, 148, 34, 16), juce::Justification::centred, true);
}

void TVKTagBrowser::resized()
{
    clearAllButton->setBounds (209, 22, 96, 24);

    const auto t = selectedViewport.getScrollBarThickness();
    const auto limit = 299 - 2 * t;

    const auto selectedHeight = TVKTagChips::flowChips (selectedTagButtons, limit, 25, 5);
    selectedContent.setBounds (0, 0, 299 - t, selectedHeight);
    selectedViewport.setBounds (24, 60, 299, 80);

    const auto tagsHeight = TVKTagChips::flowChips (tagButtons, limit, 25, 5);
    tagsContent.setSize (299 - t, tagsHeight);
    tagsViewport.setBounds (24, 182, 299, 150);
}
