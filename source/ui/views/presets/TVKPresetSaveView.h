#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/views/presets/TVKPresetSelector.h"
#include "ui/views/presets/TVKTagChips.h"

/** The popup's saving page: the name field (filled with the loaded preset's
    display name until the user types), "Save", a field that creates a tag,
    and the tag choice as two chip areas, "Selected" and "Tags". The choice is
    the view model's save tags; saving is its data provider's, which checks
    the name: the page only collects, starts the save and closes the popup.
    Chip buttons exist only for the chips in view (TVKTagChips::Flow), and
    the chips are made again only when the model's tags changed.

    Threads: message thread only. */
class TVKPresetSaveView final : public TVKComponent, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the page. */
    TVKPresetSaveView (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetSaveView() override;

    void presetDataChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Saves under the typed name with the chosen tags, then closes the popup. */
    void save();
    /** Adds the typed tag to the choice. */
    void addTag();

    std::unique_ptr<TVKPresetViewTextEditor> nameEditor;
    std::unique_ptr<TVKButton> saveButton;
    std::unique_ptr<TVKPresetViewTextEditor> tagEditor;
    std::unique_ptr<TVKButton> clearAllButton;
    juce::Viewport tagsViewport;
    juce::Component tagsContent;
    juce::Viewport selectedViewport;
    juce::Component selectedContent;
    /** The chips in view of the chosen tags and of the others, in display order. */
    std::vector<std::unique_ptr<TVKButton>> selectedTagButtons;
    std::vector<std::unique_ptr<TVKButton>> tagButtons;

    /** Every chip of either list, in display order. */
    const std::vector<TVKTagChips::Flow::Chip>& getTagChips() const noexcept { return tagFlow.getChips(); }
    const std::vector<TVKTagChips::Flow::Chip>& getSelectedTagChips() const noexcept { return selectedFlow.getChips(); }

private:
    void chipClicked (const std::string& tag, bool selected);
    const juce::String& displayNameOf (const std::string& tag);

    TVKPresetViewModel* viewModel;
    juce::String lastFilledName;
    TVKTagChips::Flow tagFlow;
    TVKTagChips::Flow selectedFlow;
    std::optional<juce::uint64> chipsRevision;
    std::unordered_map<std::string, juce::String> displayNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetSaveView)
};
