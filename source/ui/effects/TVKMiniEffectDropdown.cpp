/*
 * Runs the menu button of an effect row: loading and saving sub-presets, swapping the effect and
 * removing it. Opening rebuilds the menu together with two tables that map item IDs back to file
 * paths and nodes, and the asynchronous result is resolved through those tables. Negative IDs are
 * preset files, zero is a dismissed menu, and the rest are commands or nodes. Since the row can
 * change or go while a menu or file dialog is open, the callbacks hold safe pointers and the
 * handlers fetch group and panel again.
 */
#include "ui/effects/TVKMiniEffectDropdown.h"

#include <algorithm>
#include <vector>

#include "base/TVKAppFolders.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKSubPresetActions.h"
#include "ui/effects/TVKMiniEffectGroupPanel.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/kit/TVKButtonStyleBase.h"

namespace
{
constexpr int emptySlotKind = 7;

constexpr char chevronSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"5\" viewBox=\"0 0 9 5\" fill=\"none\">"
    "<path d=\"m4.86029 4.62558c-.1967.20441-.52388.20441-.72058 0l-3.155112-3.27889c-.30566-.31765-.080541-.84669."
    "360292-.84669l6.31022.000001c.44083 0 .66595.529039.36029.846689z\" fill=\"#d9d9d9\"/></svg>";

// Null when the processor, the preset manager or its actions are missing; callers check the
// result.
TVKSubPresetActions* subPresetActions (TVKProcessorInterface* processor)
{
    auto* presets = processor != nullptr ? processor->getPresetManager() : nullptr;
    return presets != nullptr ? presets->getSubPresetActions() : nullptr;
}

// Turns a display name into a key: "Stereo Width" becomes "STEREO_WIDTH".
juce::String typeKeyFor (const juce::String& typeName)
{
    return typeName.replaceCharacter (' ', '_').toUpperCase();
}
} // namespace

// The length passed for the chevron leaves out the literal's terminating null.
TVKMiniEffectDropdown::TVKMiniEffectDropdown (TVKProcessorInterface* processorToUse,
                                              TVKMiniEffectGroupPanel* rowToServe)
    : TVKButton (processorToUse), row (rowToServe), chevron (chevronSvg, sizeof (chevronSvg) - 1)
{
    setStyle (textStyle);
    setClickingTogglesState (false);

    if (auto* buttonStyle = getStyle())
    {
        buttonStyle->colourOff = juce::Colour (chevronColour);
        buttonStyle->colourOffHover = juce::Colour (chevronHoverColour);
    }

    chevron.setColour (juce::Colour (chevronColour), true);

    // Held as a replaceable function, like chooseSaveFile; both are tested for being empty before
    // they are called.
    showMenu = [] (juce::PopupMenu& m, juce::Component& target, std::function<void (int)> done)
    { m.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (done)); };

    chooseSaveFile = [this] (const juce::File& folder, std::function<void (const juce::File&)> done)
    {
        // Kept in a member because the chooser has to stay alive until its asynchronous dialog
        // calls back.
        fileChooser = std::make_unique<juce::FileChooser> ("Save a sub-preset", folder, "*.xml", true);
        fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                      juce::FileBrowserComponent::warnAboutOverwriting,
                                  [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
    };

    onClick = [this] { openEffectMenu(); };
}

TVKMiniEffectDropdown::~TVKMiniEffectDropdown() = default;

void TVKMiniEffectDropdown::paint (juce::Graphics& g)
{
    juce::Button::paint (g);

    if (auto* buttonStyle = getStyle())
    {
        const auto colour = isMouseOver (false) ? buttonStyle->colourOffHover : buttonStyle->colourOff;
        chevron.setColour (colour);
    }

    const auto centre = juce::Point<float> ((float) getWidth() - 4.0f, (float) getHeight() * 0.5f);
    chevron.drawAtScale (g, juce::Rectangle<float> (100.0f, 100.0f).withCentre (centre),
                         juce::Justification::horizontallyCentred, 1.0f);
}

void TVKMiniEffectDropdown::buildMenu()
{
    // IDs are handed out afresh on each build, so entries from the last menu would point at the
    // wrong files or nodes.
    fileTable.clear();
    effectTable.clear();
    menu.clear();

    // Group and panel are used unchecked from here on; openEffectMenu has made sure of both.
    auto* group = row->getGroup();
    auto* panel = row->getEffectPanel();
    auto* active = group->getActiveNodeFace();
    const auto currentName =
        active != nullptr ? active->getState().getProperty ("SubPresetName").toString() : juce::String();
    const auto typeName = panel->getEffectName();

    // Counts down across all folders, so an ID names one file in the whole menu: folders of two
    // and three files get -1, -2 and -3 to -5.
    int nextFileId = -1;

    for (auto& folder : listSubPresetPackFolders (typeName))
    {
        if (! folder.isDirectory())
            continue;

        juce::PopupMenu files;
        bool anyTicked = false;

        for (auto& file : listFolderContents (folder, TVKPlatformFiles::FindWhat::regularFiles, false, "*.xml", true))
        {
            const auto name = file.getFileNameWithoutExtension();
            // Ignores case, and a node without a stored preset name ticks nothing.
            const auto ticked = currentName.isNotEmpty() && currentName.equalsIgnoreCase (name);
            anyTicked = anyTicked || ticked;
            files.addItem (nextFileId, name, true, ticked);
            fileTable.insert (nextFileId, file.getFullPathName());
            --nextFileId;
        }

        // A folder without presets still appears, but disabled.
        const auto enabled = files.getNumItems() > 0;
        menu.addSubMenu (folder.getFileName().trim(), files, enabled, nullptr, anyTicked);
    }

    menu.addSeparator();
    menu.addItem (saveId, "Save preset");
    menu.addItem (showId, "Show presets");
    menu.addSeparator();

    std::vector<TVKNodeFace*> effects;
    int nextEffectId = firstEffectId;

    for (auto* node : group->getNodeFaces())
    {
        // Removing is a swap to the group's empty node, so it shares effectTable and needs no
        // branch of its own in handleMenuResult.
        if (node->getNodeKind() == emptySlotKind)
        {
            menu.addItem (removeId, "Remove effect");
            effectTable.insert (removeId, node);
        }
        else
        {
            effects.push_back (node);
            effectTable.insert (nextEffectId++, node);
        }
    }

    // IDs were given in the group's order above, so sorting changes only where the items appear,
    // not what they select.
    std::stable_sort (effects.begin(), effects.end(),
                      [] (auto* a, auto* b) { return a->getDisplayName().compare (b->getDisplayName()) < 0; });

    juce::PopupMenu swap;

    // Finds the ID by node, then shows the name up to its first space, so "Tape Echo" would read
    // "Tape". A name without a space is shown whole.
    for (auto* node : effects)
        if (const auto* id = effectTable.findByB (node))
            swap.addItem (*id, node->getDisplayName().upToFirstOccurrenceOf (" ", false, false), true, node == active);

    menu.addSubMenu ("Swap effect", swap, true);
}

void TVKMiniEffectDropdown::openEffectMenu()
{
    if (row == nullptr || row->getGroup() == nullptr || row->getEffectPanel() == nullptr)
        return;

    // Built before showMenu is tested, so the menu and tables are filled even when nothing
    // displays them.
    buildMenu();

    if (! showMenu)
        return;

    juce::Component::SafePointer<TVKMiniEffectDropdown> self (this);
    showMenu (menu, *this,
              [self] (int itemId)
              {
                  if (self != nullptr)
                      self->handleMenuResult (itemId);
              });
}

void TVKMiniEffectDropdown::handleMenuResult (int itemId)
{
    // The row may have changed slots' state since the menu opened: read it again.
    auto* group = row != nullptr ? row->getGroup() : nullptr;
    auto* panel = row != nullptr ? row->getEffectPanel() : nullptr;

    // JUCE reports 0 when the menu is dismissed without a choice.
    if (itemId == 0 || group == nullptr || panel == nullptr)
        return;

    const auto typeName = panel->getEffectName();

    if (itemId < 0)
    {
        const auto* path = fileTable.findByA (itemId);
        auto* active = group->getActiveNodeFace();
        auto* actions = subPresetActions (processor);

        if (path == nullptr || path->isEmpty() || active == nullptr || actions == nullptr)
            return;

        const juce::File file (*path);

        // The file may have been deleted or moved since the menu listed it.
        if (file.existsAsFile())
            actions->loadSubPresetFile (file, actions->getStandardSubPresetLoadFunction (active->getNodeId()), typeName,
                                        true);
        return;
    }

    if (itemId == showId)
    {
        (void) TVKPlatformLauncher::revealFile (ensureFolderExists (getUserSubPresetFolder (typeName), true));
        return;
    }

    if (itemId == saveId)
    {
        if (! chooseSaveFile)
            return;

        juce::Component::SafePointer<TVKMiniEffectDropdown> self (this);
        chooseSaveFile (ensureFolderExists (getUserSubPresetFolder (typeName), true),
                        [self] (const juce::File& file)
                        {
                            // An empty file means the dialog was cancelled.
                            if (self != nullptr && file != juce::File())
                                self->saveIntoChosenFile (file);
                        });
        return;
    }

    const auto node = effectTable.findByA (itemId);

    if (node == nullptr)
        return;

    // Gives -1 if the node has left the group since the menu was built; picking the effect already
    // active also ends here, without starting an edit.
    const auto index = group->getNodeFaces().indexOf (*node);

    if (index < 0 || index == group->getActiveSlot())
        return;

    const auto edit = processor->getGraphFace()->beginEdit();
    group->setActiveSlot (index);
}

void TVKMiniEffectDropdown::saveIntoChosenFile (const juce::File& file)
{
    // Fetched again because the row may have changed while the file dialog was open.
    auto* panel = row != nullptr ? row->getEffectPanel() : nullptr;
    auto* actions = subPresetActions (processor);

    if (panel == nullptr || actions == nullptr)
        return;

    // The node takes the file's name only once the file is written.
    (void) actions->saveNodeSubPreset (panel->nodeID, file, typeKeyFor (panel->getEffectName()));
}
