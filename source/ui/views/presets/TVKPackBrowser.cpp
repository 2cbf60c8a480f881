#include "ui/views/presets/TVKPackBrowser.h"

#include <array>

#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPackActions.h"
#include "processor/interface/TVKPresetManagerInterface.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKIssues.h"
#include "services/TVKTextCase.h"
#include "services/TVKUpdateIssues.h"
#include "ui/views/presets/TVKPresetIcons.h"
#include "ui/views/presets/TVKPresetMenus.h"

namespace
{
enum PackIcon
{
    heart,
    hub,
    person,
    list,
    diamond,
    artist,
    layers,
    numIcons
};

const TVKSVGIcon& packIcon (int which)
{
    // Built once per process; every row's style takes a copy.
    static const std::array<TVKSVGIcon, numIcons> icons = []
    {
        const auto make = [] (TVKPresetIcons::SvgData data) { return TVKSVGIcon (data.data, data.size); };
        return std::array<TVKSVGIcon, numIcons> {
            make (TVKPresetIcons::heartFilled()),  make (TVKPresetIcons::packAll()),
            make (TVKPresetIcons::packUser()),     make (TVKPresetIcons::packList()),
            make (TVKPresetIcons::packFactory()),  make (TVKPresetIcons::packArtist()),
            make (TVKPresetIcons::packExpansion())
        };
    }();
    return icons[static_cast<size_t> (which)];
}

int chooseIcon (const TVKPresetViewModelPack& pack)
{
    if (pack.name == "Favorites")
        return heart;
    if (pack.name == "All")
        return hub;

    switch (pack.type)
    {
        case 1:
            return list;
        case 2:
            return diamond;
        case 3:
            return artist;
        case 4:
            return layers;
        default:
            return person;
    }
}
} // namespace

TVKPackBrowser::TVKPackBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKPresetScrollMenuBase (processorToUse), viewModel (viewModelToUse)
{
    viewModel->addListener (this);
    presetDataChanged();
}

TVKPackBrowser::~TVKPackBrowser()
{
    viewModel->removeListener (this);
    rows.clear();
}

juce::String TVKPackBrowser::makePackDisplayName (const std::string& packName)
{
    auto name = juce::String::fromUTF8 (packName.c_str());
    if (const auto at = name.indexOf (" - "); at >= 0)
        name = name.substring (at + 3);
    return formatPresetDisplayName (name);
}

void TVKPackBrowser::presetDataChanged()
{
    const auto packs = viewModel->getPacks();

    // Surplus buttons go; the others are reused at their index.
    rows.resize (packs.size());

    TVKButton* rowToShow = nullptr;

    for (size_t i = 0; i < packs.size(); ++i)
    {
        const bool selected = packs[i] == viewModel->getSelectedPack();
        rows[i] = updateRow (std::move (rows[i]), packs[i], selected);

        if (selected)
            rowToShow = rows[i].get();
    }

    resized();

    if (rowToShow != nullptr)
        scrollRowIntoView (*rowToShow);
}

void TVKPackBrowser::resized()
{
    std::vector<juce::Component*> pointers;
    pointers.reserve (rows.size());
    for (auto& row : rows)
        pointers.push_back (row.get());

    setRows (std::move (pointers), { 10, 10, 300, 42 }, 4, 7, 9);
}

std::unique_ptr<TVKButton> TVKPackBrowser::updateRow (std::unique_ptr<TVKButton> button,
                                                      const TVKPresetViewModelPack& pack, bool selected)
{
    if (button == nullptr)
        button = std::make_unique<TVKButton> (getProcessorInterface());

    button->setStyle (23);
    button->getStyle()->icon = packIcon (chooseIcon (pack));
    button->setButtonText (makePackDisplayName (pack.name));
    button->setToggleState (selected, juce::dontSendNotification);
    button->setClickingTogglesState (false);
    button->onClick = [this, pack] { viewModel->selectPack (pack); };
    button->onRightClick = nullptr;

    if (pack.type == 1)
    {
        const auto statics = viewModel->virtualObjectModel->getStaticVirtualPacks();
        const bool isStatic = std::find (statics.begin(), statics.end(), pack) != statics.end();

        if (! isStatic)
            button->onRightClick = [this, pack] (const juce::MouseEvent&) { showPresetListVerifyPopup (pack); };
    }
    else if (pack.type == 0)
    {
        button->onRightClick = [this, pack] (const juce::MouseEvent&) { showRevealPackPopup (pack); };
    }

    return button;
}

bool TVKPackBrowser::isListed (const TVKPresetViewModelPack& pack) const
{
    const auto packs = viewModel->getPacks();
    return std::find (packs.begin(), packs.end(), pack) != packs.end();
}

void TVKPackBrowser::showRevealPackPopup (const TVKPresetViewModelPack& pack)
{
    if (pack.folder.isEmpty() || ! juce::File (pack.folder).exists())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Reveal pack");

    juce::WeakReference<TVKPackBrowser> browser (this);
    TVKPresetMenus::showAtMouse (*this, menu,
                                 [browser, pack] (int chosen)
                                 {
                                     if (chosen != 1 || browser == nullptr || ! browser->isListed (pack))
                                         return;

                                     // The launcher starts the file browser directly, never through a shell.
                                     (void) TVKPlatformLauncher::revealFile (juce::File (pack.folder));
                                 });
}

void TVKPackBrowser::showPresetListVerifyPopup (const TVKPresetViewModelPack& pack)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Verify preset list");

    juce::WeakReference<TVKPackBrowser> browser (this);
    TVKPresetMenus::showAtMouse (
        *this, menu,
        [browser, pack] (int chosen)
        {
            if (chosen != 1 || browser == nullptr || ! browser->isListed (pack))
                return;

            auto* owner = browser->getProcessorInterface();
            const auto result =
                owner->getPresetManager()->getPackActions()->readVirtualPackFile (juce::File (pack.folder));

            std::shared_ptr<TVKIssues::IssueBase> notice;
            if (result.message.isNotEmpty())
                notice = std::make_shared<TVKIssues::Notification> (owner, "Alert", result.message, juce::String(),
                                                                    TVKIssues::getWarningIcon());
            else
                notice = std::make_shared<TVKIssues::Notification> (
                    owner, "Success",
                    "Successfully verified preset list \"" + juce::String::fromUTF8 (pack.name.c_str()) + "\"",
                    juce::String(), TVKIssues::getBellIcon());

            owner->getActionableIssueManager()->addIssue (notice, true, true);
        });
}
