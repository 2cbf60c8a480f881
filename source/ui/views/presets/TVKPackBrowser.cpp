/*
 * Keeps the pack column in step with the view model and turns clicks on its rows into selections.
 * A change notice copies the packs and the selection, then resized hands the new row count to the
 * scroll base, which gets its buttons from createRowComponent and has them bound to a list index
 * by updateRowComponent. A click goes back to the view model and not straight to the rows. The
 * right-click menus answer through callbacks that can run after the list has changed or the
 * browser has gone, so both are looked at again before anything is done.
 */
#include "ui/views/presets/TVKPackBrowser.h"

#include <array>

#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPackActions.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKIssues.h"
#include "services/TVKTextCase.h"
#include "services/TVKUpdateIssues.h"
#include "ui/views/presets/TVKPresetIcons.h"
#include "ui/views/presets/TVKPresetMenus.h"

namespace
{
// The enumerators index the array in packIcon, so the two must keep the same order. numIcons stays
// last because it gives that array its size.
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

// The index is used without a bounds check, so it must lie between heart and layers; chooseIcon
// returns nothing else.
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

// The two names are tested before the type, so a pack called "All" gets the hub even when its type
// is 2. Type 0 has no case of its own and falls through to the person.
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
    // Called directly to fill the list at once, without waiting for a first change notice.
    presetDataChanged();
}

TVKPackBrowser::~TVKPackBrowser()
{
    // Unregistering comes first so that no notice reaches a half-destroyed browser. The rows go
    // while the members still exist, because their click callbacks hold a pointer to this object.
    viewModel->removeListener (this);
    clearRows();
}

juce::String TVKPackBrowser::makePackDisplayName (const std::string& packName)
{
    auto name = juce::String::fromUTF8 (packName.c_str());
    // Only the first separator counts: in "Factory - Keys - Soft" it is found at 7, and the text
    // from 10 on, "Keys - Soft", is kept. A name without a separator gives -1 and stays whole.
    if (const auto at = name.indexOf (" - "); at >= 0)
        name = name.substring (at + 3);
    return formatPresetDisplayName (name);
}

std::vector<TVKButton*> TVKPackBrowser::getRows() const
{
    std::vector<TVKButton*> rows;

    // The cast relies on createRowComponent making nothing but TVKButton objects.
    for (auto* row : getRowComponents())
        rows.push_back (static_cast<TVKButton*> (row));

    return rows;
}

void TVKPackBrowser::presetDataChanged()
{
    // Both copies must be taken before resized, since binding a row reads the pack at its index
    // and compares it with selectedPack.
    packs = viewModel->getPacks();
    selectedPack = viewModel->getSelectedPack();

    // Row components stay at their index and are bound to whatever pack now has it.
    resized();

    // A later selected row replaces an earlier one.
    for (auto i = static_cast<int> (packs.size()); --i >= 0;)
    {
        // With three packs the loop tests 2, 1, 0 and stops at the first match. An empty list
        // never enters it, and without a match the scroll position is not touched here.
        if (packs[static_cast<size_t> (i)] == selectedPack)
        {
            scrollRowIntoView (i);
            break;
        }
    }
}

void TVKPackBrowser::resized()
{
    // The row count is read anew here, so this serves a changed list as well as a changed size.
    setRows (static_cast<int> (packs.size()), { 10, 10, 300, 42 }, 4, 7, 9);
}

std::unique_ptr<juce::Component> TVKPackBrowser::createRowComponent()
{
    return std::make_unique<TVKButton> (getProcessorInterface());
}

void TVKPackBrowser::updateRowComponent (juce::Component& row, int index)
{
    const auto& pack = packs[static_cast<size_t> (index)];
    updateRow (static_cast<TVKButton&> (row), pack, pack == selectedPack);
}

void TVKPackBrowser::updateRow (TVKButton& button, const TVKPresetViewModelPack& pack, bool selected)
{
    // The icon is written into the style that this call sets, so the style has to come first.
    button.setStyle (TVKButtonStyles::packBrowserRow);
    button.getStyle()->icon = getPackIcon (pack);
    button.setButtonText (makePackDisplayName (pack.name));
    // The toggle state mirrors the model's selection. It is set without a notification so that
    // binding a row does not count as a click, and a click does not flip it by itself.
    button.setToggleState (selected, juce::dontSendNotification);
    button.setClickingTogglesState (false);
    // The callback holds its own copy of the pack because the packs vector is replaced on each
    // data change.
    button.onClick = [this, pack] { viewModel->selectPack (pack); };
    // A reused button drops the action of its earlier pack.
    button.onRightClick = nullptr;

    switch (getRowMenu (pack, viewModel->virtualObjectModel->getStaticVirtualPacks()))
    {
        case RowMenu::verifyList:
            button.onRightClick = [this, pack] (const juce::MouseEvent&) { showPresetListVerifyPopup (pack); };
            break;
        case RowMenu::revealPack:
            button.onRightClick = [this, pack] (const juce::MouseEvent&) { showRevealPackPopup (pack); };
            break;
        case RowMenu::none:
            break;
    }
}

TVKPackBrowser::RowMenu TVKPackBrowser::getRowMenu (const TVKPresetViewModelPack& pack,
                                                    const std::vector<TVKPresetViewModelPack>& staticVirtualPacks)
{
    // List packs that the model itself supplies have no menu; the others of type 1 can be
    // verified.
    if (pack.type == 1)
        return std::find (staticVirtualPacks.begin(), staticVirtualPacks.end(), pack) != staticVirtualPacks.end()
                   ? RowMenu::none
                   : RowMenu::verifyList;

    return pack.type == 0 ? RowMenu::revealPack : RowMenu::none;
}

const TVKSVGIcon& TVKPackBrowser::getPackIcon (const TVKPresetViewModelPack& pack)
{
    return packIcon (chooseIcon (pack));
}

bool TVKPackBrowser::isListed (const TVKPresetViewModelPack& pack) const
{
    // Asks the view model for its current packs instead of using the copy in packs.
    const auto current = viewModel->getPacks();
    return std::find (current.begin(), current.end(), pack) != current.end();
}

void TVKPackBrowser::showRevealPackPopup (const TVKPresetViewModelPack& pack)
{
    // A pack without a folder, or whose folder no longer exists, gets no menu at all.
    if (pack.folder.isEmpty() || ! juce::File (pack.folder).exists())
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Reveal pack");

    // The menu's callback can outlive the browser, so it holds a weak reference and a copy of the
    // pack.
    juce::WeakReference<TVKPackBrowser> browser (this);
    TVKPresetMenus::showAtMouse (*this, menu,
                                 [browser, pack] (int chosen)
                                 {
                                     // The null test must stand before isListed, which is called
                                     // through the reference. The folder is checked once more
                                     // because it can vanish while the menu is open.
                                     if (chosen != 1 || browser == nullptr || ! browser->isListed (pack) ||
                                         ! juce::File (pack.folder).isDirectory())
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
            // For a list pack, the folder field is the path handed to the reader as the file to
            // verify.
            const auto result =
                owner->getPresetManager()->getPackActions()->readVirtualPackFile (juce::File (pack.folder));

            std::shared_ptr<TVKIssues::IssueBase> notice;
            // The message alone decides the outcome: any text is shown as an alert, an empty one
            // counts as success.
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
