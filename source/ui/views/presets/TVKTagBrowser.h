#pragma once

#include <memory>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"

/** The tags page's left panel: the tag filter as chips under "Selected",
    and under "Tags" every other tag the filtered presets carry, with how many
    carry it. A click on a chip selects or deselects its tag in the view
    model; the browser keeps no tag state and rebuilds from the model.

    Threads: message thread only. */
class TVKTagBrowser : public TVKComponent, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the browser. */
    TVKTagBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKTagBrowser() override;

    void presetDataChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The label of a chip: display form, "♥" for the favourites tag, and
        " · " with the count when a count is given. */
    static juce::String makeChipLabel (const std::string& tag, std::optional<juce::uint64> count);

    std::vector<std::unique_ptr<TVKButton>> tagButtons;
    std::vector<std::unique_ptr<TVKButton>> selectedTagButtons;
    std::unique_ptr<TVKButton> clearAllButton;
    juce::Viewport tagsViewport;
    juce::Viewport selectedViewport;
    juce::Component tagsContent;
    juce::Component selectedContent;

private:
    std::unique_ptr<TVKButton> makeTagButton (const std::string& tag, bool selected, std::optional<juce::uint64> count);

    TVKPresetViewModel* viewModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTagBrowser)
};
