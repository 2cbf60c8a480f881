#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/views/presets/TVKJsonWrap.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

/** The preset list of the load page: the presets of the selected pack, or of
    the tag filter, one row each. A click on a name loads the preset, a
    double-click loads it and closes the popup, a right-click offers "Reveal
    file", the heart flips the favourite. The loaded preset's row stays in
    sight; refreshes that change neither the list nor the loaded preset leave
    the scroll position alone. Rows exist only for the presets in view; a
    refresh updates only the rows in view whose preset or state changed, so
    a favourite changed elsewhere touches one row.

    Threads: message thread only. */
class TVKPresetBrowser final : public TVKPresetScrollMenuBase, public TVKPresetViewModel::Listener
{
public:
    /** One preset: the name button and the heart. */
    class Row final : public TVKComponent
    {
    public:
        explicit Row (TVKProcessorInterface* processorToUse);
        ~Row() override;

        /** Shows the preset; false when the row showed it like that already. */
        bool update (TVKPresetViewModel* model, TVKPresetViewModelPreset preset,
                     std::optional<TVKPresetViewModelPack> pack);
        void resized() override;

        std::unique_ptr<TVKButton> button;
        std::unique_ptr<TVKButton> favouriteButton;

    private:
        // What the callbacks were made for.
        TVKPresetViewModel* boundModel = nullptr;
        std::optional<TVKPresetViewModelPreset> boundPreset;
        std::optional<TVKPresetViewModelPack> boundPack;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    /** viewModel is not owned and must outlive the browser. */
    TVKPresetBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetBrowser() override;

    void presetDataChanged() override;
    void viewChanged (TVKPresetViewModel::View) override;
    void resized() override;

    /** The body of the "load_content" usage event of a preset loaded from a
        row: its file's "UUID", its pack and name ("User Preset" for a user
        preset), "preset" and "content_popup". */
    static TVKJsonWrap makeLoadContentBody (const TVKPresetViewModelPreset& preset);

    /** Every listed preset, in list order. */
    const std::vector<TVKPresetViewModelPreset>& getPresets() const noexcept { return *listed; }
    /** The rows in view, in list order. */
    std::vector<Row*> getRows() const;
    /** The row of the listed preset at that index, or null while it is out of view. */
    Row* getRow (int index) const;
    /** How often a row was given another preset or state. */
    int getNumRowChanges() const noexcept { return numRowChanges; }

private:
    std::unique_ptr<juce::Component> createRowComponent() override;
    void updateRowComponent (juce::Component& row, int index) override;
    void refresh();

    TVKPresetViewModel* viewModel;
    TVKPresetViewModel::PresetList listed;
    std::optional<TVKPresetViewModelPack> rowPack;
    std::optional<TVKPresetViewModelPreset> lastLoadedPreset;
    int numRowChanges = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetBrowser)
};
