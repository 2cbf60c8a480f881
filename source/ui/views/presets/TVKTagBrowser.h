#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/views/presets/TVKTagChips.h"

/** The tags page's left panel: the tag filter as chips under "Selected",
    and under "Tags" every other tag the filtered presets carry, with how many
    carry it. A click on a chip selects or deselects its tag in the view
    model; the browser keeps no tag state and rebuilds from the model. Chip
    buttons exist only for the chips in view (TVKTagChips::Flow), and while
    the load view hides the browser it rebuilds only once it shows again.

    Threads: message thread only. */
class TVKTagBrowser final : public TVKComponent, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the browser. */
    TVKTagBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKTagBrowser() override;

    void presetDataChanged() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The label of a chip: display form, "♥" for the favourites tag, and
        " · " with the count when a count is given. */
    static juce::String makeChipLabel (const std::string& tag, std::optional<juce::uint64> count);

    /** The chips of the unselected and of the selected tags in view, in display order. */
    std::vector<std::unique_ptr<TVKButton>> tagButtons;
    std::vector<std::unique_ptr<TVKButton>> selectedTagButtons;
    std::unique_ptr<TVKButton> clearAllButton;
    juce::Viewport tagsViewport;
    juce::Viewport selectedViewport;
    juce::Component tagsContent;
    juce::Component selectedContent;

    /** Every chip of either list, in display order. */
    const std::vector<TVKTagChips::Flow::Chip>& getTagChips() const noexcept { return tagFlow.getChips(); }
    const std::vector<TVKTagChips::Flow::Chip>& getSelectedTagChips() const noexcept { return selectedFlow.getChips(); }
    /** How many chip buttons the two lists have made. */
    int getNumChipsMade() const noexcept { return tagFlow.getNumChipsMade() + selectedFlow.getNumChipsMade(); }

private:
    void rebuild();
    const juce::String& displayNameOf (const std::string& tag);

    TVKPresetViewModel* viewModel;
    TVKTagChips::Flow tagFlow;
    TVKTagChips::Flow selectedFlow;
    std::unordered_map<std::string, juce::String> displayNames;
    bool stale = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTagBrowser)
};
