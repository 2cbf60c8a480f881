#pragma once

#include <memory>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKButton.h"
#include "ui/views/presets/TVKPresetScrollMenuBase.h"

/** The pack list of the load page: one row per pack of the view model, with
    the pack's icon and display name, on while the pack is the selected one.
    A click selects the pack; a right-click offers "Reveal pack" on a user
    pack and "Verify preset list" on a list pack read from a file. Rows exist
    only for the packs in view.

    Threads: message thread only. */
class TVKPackBrowser final : public TVKPresetScrollMenuBase, public TVKPresetViewModel::Listener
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

    /** What a right-click on a pack's row offers. */
    enum class RowMenu
    {
        none,
        revealPack,
        verifyList
    };

    /** A user pack offers its reveal, a list pack read from a file its
        verification (the static virtual packs are not), others nothing. */
    static RowMenu getRowMenu (const TVKPresetViewModelPack& pack,
                               const std::vector<TVKPresetViewModelPack>& staticVirtualPacks);

    /** The shared icon of a pack's row: the heart for "Favorites", the hub
        for "All", else by type (the person for an unknown type). */
    static const TVKSVGIcon& getPackIcon (const TVKPresetViewModelPack& pack);

    /** Every listed pack, in list order. */
    const std::vector<TVKPresetViewModelPack>& getPacks() const noexcept { return packs; }
    /** The rows in view, in list order. */
    std::vector<TVKButton*> getRows() const;

private:
    std::unique_ptr<juce::Component> createRowComponent() override;
    void updateRowComponent (juce::Component& row, int index) override;
    void updateRow (TVKButton& button, const TVKPresetViewModelPack& pack, bool selected);
    void showRevealPackPopup (const TVKPresetViewModelPack& pack);
    void showPresetListVerifyPopup (const TVKPresetViewModelPack& pack);
    /** Whether the pack is still one of the view model's packs. */
    bool isListed (const TVKPresetViewModelPack& pack) const;

    TVKPresetViewModel* viewModel;
    std::vector<TVKPresetViewModelPack> packs;
    TVKPresetViewModelPack selectedPack;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKPackBrowser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPackBrowser)
};
