#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

/** The preset list of the load page: the presets of the selected pack, or of
    the tag filter, one row each. A click on a name loads the preset, a
    double-click loads it and closes the popup, a right-click offers "Reveal
    file", the heart flips the favourite. The loaded preset's row stays in
    sight; refreshes that change neither the list nor the loaded preset leave
    the scroll position alone.

    Threads: message thread only. */
class TVKPresetBrowser : public TVKPresetScrollMenuBase, public TVKPresetViewModel::Listener
{
public:
    /** One preset: the name button and the heart. */
    class Row : public TVKComponent
    {
    public:
        explicit Row (TVKProcessorInterface* processorToUse);
        ~Row() override;

        void update (TVKPresetViewModel* viewModel, TVKPresetViewModelPreset preset,
                     std::optional<TVKPresetViewModelPack> pack);
        void resized() override;

        std::unique_ptr<TVKButton> button;
        std::unique_ptr<TVKButton> favouriteButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    /** viewModel is not owned and must outlive the browser. */
    TVKPresetBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetBrowser() override;

    void presetDataChanged() override;
    void viewChanged (TVKPresetViewModel::View) override;
    void resized() override;

    const std::vector<std::unique_ptr<Row>>& getRows() const noexcept { return rows; }

private:
    void refresh();

    TVKPresetViewModel* viewModel;
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<TVKPresetViewModelPreset> lastPresets;
    std::optional<TVKPresetViewModelPreset> lastLoadedPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetBrowser)
};
