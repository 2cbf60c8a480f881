/*
 * Runs the curve preset strip: buttons and a menu start sub-preset loads and saves, and messages
 * bring the results back. Loads go through the sub-preset actions, which receive the base class's
 * load function; that function writes the curve into the node. A save hands the node's curve to
 * the same actions but holds the new name back until SUB_PRESET_SAVED arrives. Each subscribed
 * message then re-reads the name from the node, so the button follows the node's state. The menu
 * is built first, and its result is resolved later through the ids recorded while building.
 */
#include "ui/modulation/curve/TVKClickableWavetablePresetBar_Synth.h"

#include <cstring>

#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "interface/TVKPresetManagerInterface.h"
#include "presets/TVKSubPresetActions.h"
#include "services/TVKTextCase.h"
#include "services/TVKUpdateIssues.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
constexpr int nameWidth = 91;
const juce::Colour separatorColour { TVKColours::grey5 };

constexpr char shuffleSvg[] =
    R"(<svg width="14" height="14" viewBox="0 0 14 14" fill="none" xmlns="http://www.w3.org/2000/svg"><path d="M1 3.5h2.5c3.5 0 3.5 7 7 7H13M1 10.5h2.5c1.4 0 2.2-1.1 2.8-2.4M13 3.5h-2.5c-1.4 0-2.2 1.1-2.8 2.4M11 1.5l2 2-2 2M11 8.5l2 2-2 2" stroke="white" stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round"/></svg>)";
constexpr char saveSvg[] =
    R"(<svg width="24" height="24" viewBox="0 0 24 24" fill="none" xmlns="http://www.w3.org/2000/svg"><path d="M6 5h9.5L18 7.5V18a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z" stroke="white" stroke-width="1.2" stroke-linejoin="round"/><path d="M9 5v4h5V5M9 19v-5h6v5" stroke="white" stroke-width="1.2" stroke-linejoin="round"/></svg>)";

juce::String titled (const juce::String& text)
{
    return toTitleCase (text, true, true);
}

// Shared setup for the five buttons. None of them toggles, since each click starts an action. A
// null `svg` leaves the icon alone, as for the name button, which shows text.
void configure (TVKButton& button, int style, const char* svg, size_t size, int recolourMode, const char* tooltip)
{
    button.setStyle (style);
    button.setClickingTogglesState (false);

    if (auto* painter = button.getStyle(); painter != nullptr && svg != nullptr)
    {
        painter->icon = TVKSVGIcon (svg, size);
        painter->icon.recolourMode = recolourMode;
    }

    button.setTooltip (tooltip);
}
} // namespace

TVKClickableWavetablePresetBar_Synth::TVKClickableWavetablePresetBar_Synth (TVKProcessorInterface* processorToUse,
                                                                            TVKClickableWavetableComponent* editorToUse)
    : TVKClickableWavetableControlBarBase (processorToUse, editorToUse), TVKComponent (processorToUse),
      randomButton (processorToUse), previousButton (processorToUse), nextButton (processorToUse),
      saveButton (processorToUse), presetNameButton (processorToUse)
{
    configure (randomButton, TVKButtonStyles::flatSvgAlt, shuffleSvg, sizeof (shuffleSvg) - 1,
               TVKSVGIcon::fillAndStroke, "Random Curve Preset");
    configure (previousButton, TVKButtonStyles::flatSvgAlt, TVKDropdownIcons::leftArrow.data,
               TVKDropdownIcons::leftArrow.size, TVKSVGIcon::strokeOnly, "Previous Preset");
    configure (nextButton, TVKButtonStyles::flatSvgAlt, TVKDropdownIcons::rightArrow.data,
               TVKDropdownIcons::rightArrow.size, TVKSVGIcon::strokeOnly, "Next Preset");
    configure (saveButton, TVKButtonStyles::flatSvgAlt, saveSvg, sizeof (saveSvg) - 1, TVKSVGIcon::fillAndStroke,
               "Save Curve Preset");
    configure (presetNameButton, TVKButtonStyles::textOne, nullptr, 0, 0, "Current Preset");

    randomButton.onClick = [this] { loadRandom(); };
    previousButton.onClick = [this] { loadAdjacent (-1); };
    nextButton.onClick = [this] { loadAdjacent (1); };
    saveButton.onClick = [this] { chooseFileAndSave(); };
    presetNameButton.onClick = [this] { showPresetMenu(); };

    for (auto* button : { &randomButton, &previousButton, &nextButton, &saveButton, &presetNameButton })
        addAndMakeVisible (*button);

    subscribe (TVKMessageNames::SUB_PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::SUB_PRESET_SAVED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
}

TVKClickableWavetablePresetBar_Synth::~TVKClickableWavetablePresetBar_Synth() = default;

// Both arguments are ignored: the name comes from the nodeId field, which must already hold the
// new node when this is called.
void TVKClickableWavetablePresetBar_Synth::modulatorChanged (int, int)
{
    refreshName();
}

void TVKClickableWavetablePresetBar_Synth::refreshName()
{
    auto* graph = TVKComponent::processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeId) : nullptr;

    // Without a node the button keeps the text it last showed.
    if (node == nullptr)
        return;

    const auto text = titled (node->getState()[nameProperty].toString());

    // Skips the repaint when the title is unchanged, since every subscribed message ends up here.
    if (text != presetNameButton.getButtonText())
    {
        presetNameButton.setButtonText (text);
        presetNameButton.repaint();
    }
}

void TVKClickableWavetablePresetBar_Synth::handleMessage (const TVKMessage* message)
{
    // The name is only the node's once the file is written.
    if (message != nullptr && message->name == TVKMessageNames::SUB_PRESET_SAVED && nameAwaitingSave.isNotEmpty())
    {
        auto* graph = TVKComponent::processor->getGraphFace();

        if (auto* node = graph != nullptr ? graph->getNodeFace (nodeId) : nullptr)
            node->getState().setProperty (nameProperty, nameAwaitingSave, nullptr);

        // Cleared even when the node is gone, so a later save announcement cannot write this name
        // again.
        nameAwaitingSave.clear();
    }

    refreshName();
}

void TVKClickableWavetablePresetBar_Synth::loadRandom()
{
    if (auto* actions = TVKComponent::processor->getPresetManager()->getSubPresetActions())
        actions->loadRandomSubPreset (typeFolder, getSubPresetLoadFunction(), presetKind, nodeId);
}

// `step` is -1 for previous and 1 for next. The starting position is given by the button's
// title-cased text, not by a file or the raw property.
void TVKClickableWavetablePresetBar_Synth::loadAdjacent (int step)
{
    if (auto* actions = TVKComponent::processor->getPresetManager()->getSubPresetActions())
        actions->loadAdjacentSubPreset (typeFolder, presetNameButton.getButtonText(), getSubPresetLoadFunction(),
                                        presetKind, step);
}

bool TVKClickableWavetablePresetBar_Synth::saveToFile (const juce::File& file)
{
    auto* graph = TVKComponent::processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeId) : nullptr;
    auto* actions = TVKComponent::processor->getPresetManager()->getSubPresetActions();

    if (node == nullptr || actions == nullptr)
        return false;

    juce::ValueTree tree ("CurvePreset");

    // A node that cannot write its curve ends the save before a name is pending or a file is
    // touched.
    if (! node->writeEditableCurveToTree (tree))
        return false;

    const auto name = file.getFileNameWithoutExtension();
    tree.setProperty (nameProperty, name, nullptr);
    // Set before the save starts, so that handleMessage finds it even if the announcement comes
    // while saveSubPreset is still running.
    nameAwaitingSave = name;

    if (actions->saveSubPreset (tree, file, presetKind))
        return true;

    // A failed save must not leave a name behind for the next announcement to put on the node.
    nameAwaitingSave.clear();
    return false;
}

void TVKClickableWavetablePresetBar_Synth::chooseFileAndSave()
{
    // The dialog is asynchronous and needs its FileChooser alive until it closes, so a member owns
    // it.
    chooser = std::make_unique<juce::FileChooser> ("Save preset", getUserSubPresetFolder (typeFolder), "*.xml");
    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting;
    // The bar can be deleted while the dialog is open; the weak reference then turns null and the
    // callback does nothing.
    juce::WeakReference<TVKClickableWavetablePresetBar_Synth> self (this);

    chooser->launchAsync (chooserFlags,
                          [self] (const juce::FileChooser& chosen)
                          {
                              const auto file = chosen.getResult();

                              if (self != nullptr && file != juce::File())
                                  self->saveToFile (file);
                          });
}

// Refills menuFiles and userPacks, which presetMenuResult reads, so ids are only valid for the
// latest menu. Numbering runs on across packs: with packs of 2 and 3 files the presets get 1 to 5,
// and the user folder item, if present, gets 6. Ids start at 1 because JUCE reports 0 for a
// dismissed menu.
juce::PopupMenu TVKClickableWavetablePresetBar_Synth::buildPresetMenu()
{
    juce::PopupMenu menu;
    menuFiles.clear();
    userPacks.clear();
    auto nextId = 1;
    const auto shown = presetNameButton.getButtonText().toUpperCase();

    for (const auto& pack : listSubPresetPackFolders (typeFolder))
    {
        juce::PopupMenu packMenu;

        for (const auto& file : listPresetFilesRecursively (pack))
        {
            const auto text = titled (file.getFileNameWithoutExtension());
            // Compared without regard to case. An empty name ticks nothing, and equal titles in
            // different packs are all ticked.
            const auto ticked = shown.isNotEmpty() && shown == text.toUpperCase();
            packMenu.addItem (nextId, text, true, ticked);
            menuFiles[nextId++] = file;
        }

        menu.addSubMenu (titled (pack.getFileNameWithoutExtension()), packMenu);

        if (pack.getFileName().toUpperCase() == userPack)
            userPacks.add (pack);
    }

    // Zero means the item is absent; presetMenuResult rules out 0 first, so a dismissal never
    // matches it.
    showUserFolderId = 0;

    if (! userPacks.isEmpty())
    {
        showUserFolderId = nextId;
        menu.addSeparator();
        menu.addItem (showUserFolderId, "Show user folder");
    }

    return menu;
}

void TVKClickableWavetablePresetBar_Synth::presetMenuResult (int result)
{
    if (result != 0 && result == showUserFolderId)
    {
        for (const auto& pack : userPacks)
            if (TVKIssues::revealFile)
                TVKIssues::revealFile (pack);
    }
    else if (const auto found = menuFiles.find (result); result != 0 && found != menuFiles.end())
    {
        if (auto* actions = TVKComponent::processor->getPresetManager()->getSubPresetActions())
            actions->loadSubPresetFile (found->second, getSubPresetLoadFunction(), presetKind, false);
    }

    // Runs for every result, including a dismissal, so the button does not stay drawn as pressed
    // once the menu closes.
    presetNameButton.setState (juce::Button::buttonNormal);
    presetNameButton.repaint();
}

void TVKClickableWavetablePresetBar_Synth::showPresetMenu()
{
    auto menu = buildPresetMenu();
    juce::WeakReference<TVKClickableWavetablePresetBar_Synth> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&presetNameButton)
                            .withMinimumWidth (presetNameButton.getWidth()),
                        [self] (int result)
                        {
                            if (self != nullptr)
                                self->presetMenuResult (result);
                        });
}

void TVKClickableWavetablePresetBar_Synth::paint (juce::Graphics& g)
{
    g.setColour (separatorColour);
    g.fillRoundedRectangle (static_cast<float> (randomButton.getRight() + 4), 1.0f, 1.0f, 18.0f, 1.0f);
    g.fillRoundedRectangle (static_cast<float> (saveButton.getX() - 5), 1.0f, 1.0f, 18.0f, 1.0f);
}

// Places the outer buttons first, as the arrows are measured from them. At 300 by 20, random
// covers 0 to 20, previous 28 to 48, the name 105 to 196, next 251 to 271 and save 280 to 300. The
// separators in paint then start at 24 and 275, inside the gaps.
void TVKClickableWavetablePresetBar_Synth::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    randomButton.setBounds (0, 0, h, h);
    saveButton.setBounds (w - h, 0, h, h);
    presetNameButton.setBounds (w / 2 - nameWidth / 2, 0, nameWidth, h);
    previousButton.setBounds (randomButton.getRight() + 8, 0, h, h);
    nextButton.setBounds (saveButton.getX() - h - 9, 0, h, h);
}
