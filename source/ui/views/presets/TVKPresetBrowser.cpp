#include "ui/views/presets/TVKPresetBrowser.h"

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
void loadFromRow (TVKPresetViewModel* viewModel, TVKAnalyticsManager* analytics, const TVKPresetViewModelPreset& preset,
                  const std::optional<TVKPresetViewModelPack>& pack)
{
    viewModel->loadPreset (preset, pack);

    if (analytics == nullptr)
        return;

    const auto file = preset.filePath.isEmpty() ? juce::File() : juce::File (preset.filePath);
    const auto id = preset.filePath.isEmpty() ? juce::String() : readPresetUuid (file);
    const auto name = preset.packType != 0 ? preset.packName + " - " + preset.name : std::string ("User Preset");

    const TVKJsonWrap body {
        { "id", id.toStdString() }, { "name", name }, { "content_type", "preset" }, { "source", "content_popup" }
    };
    analytics->recordViewEvent ("load_content", body.json);
}
} // namespace

TVKPresetBrowser::Row::Row (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    button = std::make_unique<TVKButton> (processorToUse);
    button->setStyle (22);
    button->setClickingTogglesState (false);
    button->addMouseListener (this, false);
    // The second press of a double-click must not load again.
    button->ignoreMultiClicks = true;

    favouriteButton = std::make_unique<TVKButton> (processorToUse);
    favouriteButton->setStyle (10);
    auto& style = *favouriteButton->getStyle();
    const juce::Colour grey (TVKPresetViewColours::greyText);
    const auto shade = getPaletteShade (grey, 1).withAlpha (grey.getFloatAlpha());
    style.colourOff = grey;
    style.colourOffHover = shade;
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
    button->removeMouseListener (this);
}

void TVKPresetBrowser::Row::resized()
{
    button->setBounds (0, 0, 245, getHeight());
    favouriteButton->setBounds (271, 8, 15, 13);
}

void TVKPresetBrowser::Row::update (TVKPresetViewModel* viewModel, TVKPresetViewModelPreset preset,
                                    std::optional<TVKPresetViewModelPack> pack)
{
    button->setButtonText (formatPresetDisplayName (juce::String::fromUTF8 (preset.name.c_str())));
    favouriteButton->setToggleState (viewModel->isFavorite (preset), juce::dontSendNotification);
    button->setToggleState (preset == viewModel->loadedPreset, juce::dontSendNotification);

    auto* owner = getProcessorInterface();
    button->onClick = [viewModel, analytics = owner->getAnalyticsManager(), preset, pack]
    { loadFromRow (viewModel, analytics, preset, pack); };

    button->onDoubleClick = [bus = owner->getMessageManager()] (const juce::MouseEvent&)
    { bus->postMessage ("HIDE_PRESET_VIEW", {}, {}, {}, {}); };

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
                                         // A file deleted meanwhile is simply not found by the launcher.
                                         if (chosen == 1 && safeButton != nullptr && path.isNotEmpty())
                                             (void) TVKPlatformLauncher::revealFile (juce::File (path));
                                     });
    };

    favouriteButton->onClick = [viewModel, preset]
    { viewModel->setFavorite (preset, ! viewModel->isFavorite (preset)); };
}

TVKPresetBrowser::TVKPresetBrowser (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKPresetScrollMenuBase (processorToUse), viewModel (viewModelToUse)
{
    viewModel->addListener (this);
    presetDataChanged();
}

TVKPresetBrowser::~TVKPresetBrowser()
{
    viewModel->removeListener (this);
    lastLoadedPreset.reset();
    lastPresets.clear();
    rows.clear();
}

void TVKPresetBrowser::presetDataChanged()
{
    refresh();
}

void TVKPresetBrowser::viewChanged (TVKPresetViewModel::View)
{
    refresh();
}

void TVKPresetBrowser::resized()
{
    std::vector<juce::Component*> pointers;
    pointers.reserve (rows.size());
    for (auto& row : rows)
        pointers.push_back (row.get());

    setRows (std::move (pointers), { 10, 10, 286, 28 }, 6, 19, 0);
}

void TVKPresetBrowser::refresh()
{
    const auto listView = viewModel->view == TVKPresetViewModel::Save ? viewModel->lastLoadView : viewModel->view;

    std::vector<TVKPresetViewModelPreset> presets;
    if (listView == TVKPresetViewModel::Packs)
        presets = viewModel->getPackPresets (viewModel->selectedPackName);
    else if (listView == TVKPresetViewModel::Tags)
        presets = viewModel->getFilteredPresets();

    rows.resize (presets.size());
    Row* rowToShow = nullptr;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (rows[i] == nullptr)
            rows[i] = std::make_unique<Row> (getProcessorInterface());

        std::optional<TVKPresetViewModelPack> pack;
        if (viewModel->view == TVKPresetViewModel::Packs)
            pack = viewModel->getSelectedPack();

        if (presets[i] == viewModel->loadedPreset)
            rowToShow = rows[i].get();

        rows[i]->update (viewModel, presets[i], pack);
    }

    resized();

    if (presets == lastPresets)
    {
        if ((! lastLoadedPreset.has_value() || *lastLoadedPreset != viewModel->loadedPreset) && rowToShow != nullptr)
            scrollRowIntoView (*rowToShow);
    }
    else if (rowToShow != nullptr)
    {
        scrollRowIntoView (*rowToShow);
    }
    else
    {
        getViewport().setViewPosition (0, 0);
    }

    lastPresets = std::move (presets);
    lastLoadedPreset = viewModel->loadedPreset;
}
