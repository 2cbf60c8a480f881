#pragma once

#include <memory>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

/** The pack list of the load page: one row per pack of the view model, with
    the pack's icon and display name, on while the pack is the selected one.
    A click selects the pack; a right-click offers "Reveal pack" on a user
    pack and "Verify preset list" on a list pack read from a file.

    Threads: message thread only. */
class TVKPackBrowser : public TVKPresetScrollMenuBase, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the browser. */
    TVKPackBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPackBrowser() override;

    void presetDataChanged() override;
    void resized() override;

    /** A pack name as its row shows it: the part after the first " - ", in
        the preset names' display form. */
    static juce::String makePackDisplayName (const std::string& packName);

    const std::vector<std::unique_ptr<TVKButton>>& getRows() const noexcept { return rows; }

private:
    std::unique_ptr<TVKButton> updateRow (std::unique_ptr<TVKButton> button, const TVKPresetViewModelPack& pack,
                                          bool selected);
    void showRevealPackPopup (const TVKPresetViewModelPack& pack);
    void showPresetListVerifyPopup (const TVKPresetViewModelPack& pack);
    /** Whether the pack is still one of the view model's packs. */
    bool isListed (const TVKPresetViewModelPack& pack) const;

    TVKPresetViewModel* viewModel;
    std::vector<std::unique_ptr<TVKButton>> rows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKPackBrowser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPackBrowser)
};
