/*
 * Shows the presets of the current view and loads the one whose row is clicked. Each notice from
 * the view model runs refresh, which picks the list, finds the loaded preset in it, lays out the
 * rows and only then decides whether to scroll. Rows are reused: Row::update compares the new
 * preset, pack and model with those its callbacks were made for, and rebuilds the callbacks only
 * when one of them differs. The list is a shared immutable vector, so an unchanged one can be
 * recognised by its pointer before its contents are compared.
 */
#include "ui/views/presets/TVKPresetBrowser.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPresetManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKTextCase.h"
#include "ui/kit/TVKColours.h"
#include "ui/views/presets/TVKJsonWrap.h"
#include "ui/views/presets/TVKPresetIcons.h"
#include "ui/views/presets/TVKPresetMenus.h"
#include "ui/views/presets/TVKPresetViewColours.h"

namespace
{
// The event is built only when there is an analytics manager, so without one the preset's file is
// not read for its id.
void loadFromRow (TVKPresetViewModel* viewModel, TVKAnalyticsManager* analytics, const TVKPresetViewModelPreset& preset,
                  const std::optional<TVKPresetViewModelPack>& pack)
{
    viewModel->loadPreset (preset, pack);

    if (analytics != nullptr)
        analytics->recordViewEvent ("load_content", TVKPresetBrowser::makeLoadContentBody (preset).json);
}
} // namespace

TVKJsonWrap TVKPresetBrowser::makeLoadContentBody (const TVKPresetViewModelPreset& preset)
{
    // A preset without a file path gets an empty id, and no file is opened for it.
    const auto id = preset.filePath.isEmpty() ? juce::String() : readPresetUuid (juce::File (preset.filePath));
    // A preset "Glow" in the pack "Soft Keys" is reported as "Soft Keys - Glow". Pack type 0 sends
    // the fixed text, so a user's own preset name does not enter the event.
    const auto name = preset.packType != 0 ? preset.packName + " - " + preset.name : std::string ("User Preset");

    return {
        { "id", id.toStdString() }, { "name", name }, { "content_type", "preset" }, { "source", "content_popup" }
    };
}

TVKPresetBrowser::Row::Row (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    button = std::make_unique<TVKButton> (processorToUse);
    button->setStyle (TVKButtonStyles::presetBrowserRow);
    button->setClickingTogglesState (false);
    // The button covers most of the row, so the row listens to its mouse events too; false leaves
    // out those of components nested in the button.
    button->addMouseListener (this, false);
    // The second press of a double-click must not load again.
    button->ignoreMultiClicks = true;

    favouriteButton = std::make_unique<TVKButton> (processorToUse);
    favouriteButton->setStyle (TVKButtonStyles::flatDualSvg);
    auto& style = *favouriteButton->getStyle();
    const juce::Colour grey (TVKPresetViewColours::greyText);
    // The hover shade takes over the alpha of the grey, so hovering changes the tone but not the
    // opacity.
    const auto shade = getPaletteShade (grey, 1).withAlpha (grey.getFloatAlpha());
    style.colourOff = grey;
    style.colourOffHover = shade;
    // On and off share the same colours; the outlined and the filled heart are what tells them
    // apart.
    style.colourOn = grey;
    style.colourOnHover = shade;
    const auto outline = TVKPresetIcons::heartOutline();
    const auto filled = TVKPresetIcons::heartFilled();
    style.icon = TVKSVGIcon (outline.data, outline.size);
    style.secondIcon = TVKSVGIcon (filled.data, filled.size);

    addAndMakeVisible (*button);
    addAndMakeVisible (*favouriteButton);
}

TVKPresetBrowser::Row::~Row()
{
    // The button is still alive here, as members are destroyed after the destructor's body.
    button->removeMouseListener (this);
}

void TVKPresetBrowser::Row::resized()
{
    button->setBounds (0, 0, 245, getHeight());
    // The heart ends at 271 + 15 = 286, the row width that setRows is given. The 26 pixels between
    // 245 and 271 belong to neither button.
    favouriteButton->setBounds (271, 8, 15, 13);
}

// Works in three steps: return early when nothing differs, set text and toggle states, then
// rebuild the callbacks if the binding changed. A favourite flipped elsewhere stops after the
// second step and still returns true.
bool TVKPresetBrowser::Row::update (TVKPresetViewModel* model, TVKPresetViewModelPreset preset,
                                    std::optional<TVKPresetViewModelPack> pack)
{
    const auto favourite = model->isFavorite (preset);
    const auto loaded = preset == model->loadedPreset;
    // Equal presets with different file paths count as different here, because the reveal callback
    // keeps the path.
    const auto samePreset =
        boundPreset.has_value() && *boundPreset == preset && boundPreset->filePath == preset.filePath;
    // The pack belongs to the binding because the click callback passes it to loadPreset; the same
    // preset shown under another pack needs a new callback.
    const auto sameBinding = samePreset && boundModel == model && boundPack.has_value() == pack.has_value() &&
                             (! pack.has_value() || *boundPack == *pack);

    if (sameBinding && favouriteButton->getToggleState() == favourite && button->getToggleState() == loaded)
        return false;

    if (! samePreset)
        button->setButtonText (formatPresetDisplayName (juce::String::fromUTF8 (preset.name.c_str())));

    favouriteButton->setToggleState (favourite, juce::dontSendNotification);
    button->setToggleState (loaded, juce::dontSendNotification);

    if (sameBinding)
        return true;

    boundModel = model;
    boundPreset = preset;
    boundPack = pack;

    auto* owner = getProcessorInterface();
    // The callbacks capture copies, not the row's bound members, so each stays tied to the preset
    // it was made for.
    button->onClick = [model, analytics = owner->getAnalyticsManager(), preset, pack]
    { loadFromRow (model, analytics, preset, pack); };

    button->onDoubleClick = [bus = owner->getMessageManager()] (const juce::MouseEvent&)
    { bus->postMessage (TVKMessageNames::HIDE_PRESET_VIEW, {}, {}, {}, {}); };

    // The button is held by a safe pointer because the menu can outlive it. If the row is reused
    // while the menu is open, the captured path still names the preset that was clicked.
    button->onRightClick = [path = preset.filePath, safeButton = juce::Component::SafePointer<TVKButton> (
                                                        button.get())] (const juce::MouseEvent&)
    {
        if (safeButton == nullptr)
            return;

        juce::PopupMenu menu;
        menu.addItem (1, "Reveal file");
        TVKPresetMenus::showAtMouse (*safeButton, menu,
                                     [path, safeButton] (int chosen)
                                     {
                                         // A file deleted meanwhile shows nothing (the launcher
                                         // would open the folder it was in).
                                         if (chosen == 1 && safeButton != nullptr && path.isNotEmpty() &&
                                             juce::File (path).existsAsFile())
                                             (void) TVKPlatformLauncher::revealFile (juce::File (path));
                                     });
    };

    // The new value is worked out from the model at the time of the click, not from the heart's
    // toggle state, which may lag behind.
    favouriteButton->onClick = [model, preset] { model->setFavorite (preset, ! model->isFavorite (preset)); };

    return true;
}

// listed starts as an empty list and not as null, because the first refresh already dereferences
// it for the comparison.
TVKPresetBrowser::TVKPresetBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKPresetScrollMenuBase (processorToUse), viewModel (viewModelToUse),
      listed (std::make_shared<const std::vector<TVKPresetViewModelPreset>>())
{
    viewModel->addListener (this);
    presetDataChanged();
}

TVKPresetBrowser::~TVKPresetBrowser()
{
    // Notices are stopped first, then the rows are dropped while the browser is still whole.
    viewModel->removeListener (this);
    lastLoadedPreset.reset();
    clearRows();
}

void TVKPresetBrowser::presetDataChanged()
{
    refresh();
}

void TVKPresetBrowser::viewChanged (TVKPresetViewModel::View)
{
    refresh();
}

std::vector<TVKPresetBrowser::Row*> TVKPresetBrowser::getRows() const
{
    std::vector<Row*> rows;

    for (auto* row : getRowComponents())
        rows.push_back (static_cast<Row*> (row));

    return rows;
}

TVKPresetBrowser::Row* TVKPresetBrowser::getRow (int index) const
{
    // The result is null for a row out of view, and the cast passes null through.
    return static_cast<Row*> (getRowComponent (index));
}

std::unique_ptr<juce::Component> TVKPresetBrowser::createRowComponent()
{
    return std::make_unique<Row> (getProcessorInterface());
}

void TVKPresetBrowser::updateRowComponent (juce::Component& row, int index)
{
    // listed and rowPack must both be current before the rows are laid out; refresh sets them
    // ahead of its call to resized.
    if (static_cast<Row&> (row).update (viewModel, (*listed)[static_cast<size_t> (index)], rowPack))
        ++numRowChanges;
}

void TVKPresetBrowser::resized()
{
    setRows (static_cast<int> (listed->size()), { 10, 10, 286, 28 }, 6, 19, 0);
}

void TVKPresetBrowser::refresh()
{
    // The save view has no list of its own and goes on showing that of the load view used last.
    const auto listView = viewModel->view == TVKPresetViewModel::Save ? viewModel->lastLoadView : viewModel->view;

    TVKPresetViewModel::PresetList presets;
    if (listView == TVKPresetViewModel::Packs)
        presets = viewModel->getSortedPackPresets (viewModel->selectedPackName);
    else if (listView == TVKPresetViewModel::Tags)
        presets = viewModel->getSortedFilteredPresets();
    else
        presets = std::make_shared<const std::vector<TVKPresetViewModelPreset>>();

    // The model hands out the same list while it has not changed it.
    const auto sameList = presets == listed || *presets == *listed;

    // Rows carry a pack only while the view itself is Packs. In the other views a click loads its
    // preset with no pack.
    rowPack.reset();
    if (viewModel->view == TVKPresetViewModel::Packs)
        rowPack = viewModel->getSelectedPack();

    // Of equal presets, the later row is the one shown.
    auto rowToShow = -1;
    for (auto i = static_cast<int> (presets->size()); --i >= 0;)
    {
        // Without a match rowToShow keeps its -1, which the scrolling below takes as not listed.
        if ((*presets)[static_cast<size_t> (i)] == viewModel->loadedPreset)
        {
            rowToShow = i;
            break;
        }
    }

    // The move empties presets, so sameList and rowToShow have to be worked out before it. The
    // layout follows at once, so that scrolling works on the new rows.
    listed = std::move (presets);
    resized();

    if (sameList)
    {
        // With an unchanged list, only a change of the loaded preset may scroll. Flipping a
        // favourite that leaves the list as it was therefore keeps the user's position.
        if ((! lastLoadedPreset.has_value() || *lastLoadedPreset != viewModel->loadedPreset) && rowToShow >= 0)
            scrollRowIntoView (rowToShow);
    }
    else if (rowToShow >= 0)
    {
        scrollRowIntoView (rowToShow);
    }
    else
    {
        // A different list without the loaded preset starts at the top, as the old offset has no
        // meaning in it.
        getViewport().setViewPosition (0, 0);
    }

    // Stored last, because the test above needs the value from the previous refresh.
    lastLoadedPreset = viewModel->loadedPreset;
}
