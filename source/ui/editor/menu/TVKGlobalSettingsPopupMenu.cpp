/*
 * Builds the settings menu as a tree of items, each pairing a click action with an optional test
 * that says whether it is ticked. A populate method appends the items in display order, and the
 * tests are kept in a list beside the menu, matched by item id. updateTickStates later runs the
 * tests and writes the results into the whole tree, so it has to run after populating for ticks to
 * show. Most actions and tests look up settings, session or graph through the processor when they
 * run, and many capture this menu, so it must outlive any click.
 */
#include "ui/editor/menu/TVKGlobalSettingsPopupMenu.h"

#include <cmath>
#include <set>

#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "interface/TVKPresetManagerInterface.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKLogger.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKTextCase.h"
#include "ui/editor/menu/TVKSupportPackage.h"
#include "ui/kit/TVKEditorInterface.h"

namespace
{
// Gives an invalid tree when there is no graph or no such node, so callers test isValid() before
// writing.
juce::ValueTree getNodeState (TVKProcessorInterface* processor, int nodeID)
{
    if (auto* graph = processor->getGraphFace())
        if (auto* node = graph->getNodeFace (nodeID))
            return node->getState();

    return {};
}

using TVKMessaging::post;

// Digits and underscores pass because upper-casing leaves them alone: "SOME_FLAG_2" is accepted,
// while "Some_Flag", "SOME FLAG" and an empty text are not.
bool isUpperCaseIdentifier (const juce::String& text)
{
    return text.isNotEmpty() && ! text.containsChar (' ') && text == text.toUpperCase();
}

juce::File findTestSampleFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // Climbs from the executable until the named folder or the root, which is its own parent and
    // so ends the loop.
    while (folder.getParentDirectory() != folder && folder.getFileName() != "tolvane_core")
        folder = folder.getParentDirectory();

    const auto audio = folder.getChildFile ("audio");

    // The name is tested again because the loop may have stopped at the root instead.
    if (folder.getFileName() == "tolvane_core" && audio.isDirectory())
        return audio;

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace

TVKGlobalSettingsPopupMenuBase::TVKGlobalSettingsPopupMenuBase (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKGlobalSettingsPopupMenuBase::~TVKGlobalSettingsPopupMenuBase() = default;

// Ids come from the length of the tick list, so the first item gets 1, the next 2, and they stay
// unique across all submenus. Zero is never used, since JUCE takes it for "nothing chosen". The
// list holds the id and not a pointer, because adding an item or a submenu copies it. An empty
// test means the item is never ticked.
juce::PopupMenu::Item TVKGlobalSettingsPopupMenuBase::createItem (const juce::String& text,
                                                                  std::function<void()> action,
                                                                  std::function<bool()> tick)
{
    juce::PopupMenu::Item item (text);
    item.itemID = static_cast<int> (ticks.size()) + 1;
    item.isEnabled = true;
    item.isTicked = false;
    item.action = std::move (action);
    ticks.push_back ({ item.itemID, std::move (tick) });
    return item;
}

void TVKGlobalSettingsPopupMenuBase::updateTickStates()
{
    std::set<int> ticked;

    // All tests run before any item changes, so the walk below only needs set lookups.
    for (const auto& entry : ticks)
        if (entry.tick != nullptr && entry.tick())
            ticked.insert (entry.itemID);

    // The true makes the iterator descend into submenus, where most of the ticked items are.
    for (juce::PopupMenu::MenuItemIterator it (*this, true); it.next();)
    {
        auto& item = it.getItem();

        // Separators and submenu headings have id 0 and no test, so they are left alone.
        if (item.itemID != 0)
            item.isTicked = ticked.count (item.itemID) > 0;
    }
}

// Adds one item per name, each writing the value at the same position into the node's state. With
// a null target the submenu goes into this menu.
void TVKGlobalSettingsPopupMenuBase::addNodePropertySubmenu (const juce::String& name,
                                                             const juce::Array<juce::var>& values,
                                                             const juce::StringArray& valueNames, int nodeID,
                                                             const juce::Identifier& propertyID,
                                                             const juce::var& defaultValue, juce::PopupMenu* target)
{
    // Stores the default at build time, so the property exists before the first click; a node that
    // is missing is skipped.
    if (auto state = getNodeState (processor, nodeID); state.isValid() && ! state.hasProperty (propertyID))
        state.setProperty (propertyID, defaultValue, nullptr);

    juce::PopupMenu submenu;

    for (int i = 0; i < valueNames.size(); ++i)
    {
        // The names set the count: surplus values are ignored, and a name without a value gets a
        // void var.
        const auto value = juce::isPositiveAndBelow (i, values.size()) ? values[i] : juce::var();

        submenu.addItem (createItem (
            valueNames[i],
            [this, nodeID, propertyID, value]
            {
                // The node is looked up again at click time, so a click after it has gone does
                // nothing.
                if (auto state = getNodeState (processor, nodeID); state.isValid())
                    state.setProperty (propertyID, value, nullptr);

                updateTickStates();
            },
            [this, nodeID, propertyID, defaultValue, value]
            {
                const auto state = getNodeState (processor, nodeID);
                // An invalid tree also returns the default here, so the default's item is ticked
                // when the node is missing.
                return state.getProperty (propertyID, defaultValue) == value;
            }));
    }

    (target != nullptr ? target : this)->addSubMenu (name, submenu);
}

// Adds an on/off item for a developer flag, but only in developer mode and only for an upper-case
// id; otherwise the call adds nothing. An empty message name makes the switch silent.
void TVKGlobalSettingsPopupMenuBase::addDevFeatureItem (const juce::Identifier& featureID,
                                                        const juce::String& messageName)
{
    auto* settings = processor->getGlobalInfo();

    if (! settings->isDevFeaturesMode() || ! isUpperCaseIdentifier (featureID.toString()))
        return;

    // Gives an unknown flag a stored entry, switched off, without touching one already set.
    if (! settings->hasDevFeature (featureID))
        settings->setDevFeature (featureID, false);

    const auto label = toSentenceCase (featureID.toString().replaceCharacter ('_', ' '), true);

    addItem (createItem (
        "Dev | " + label,
        [this, featureID, messageName]
        {
            auto* info = processor->getGlobalInfo();
            const auto state = ! info->getDevFeature (featureID);
            // Stored before the message goes out, so a receiver that reads the flag finds the new
            // value.
            info->setDevFeature (featureID, state);

            if (messageName.isNotEmpty())
                post (processor, messageName, state);
        },
        [this, featureID] { return processor->getGlobalInfo()->getDevFeature (featureID); }));
}

TVKGlobalSettingsPopupMenu::~TVKGlobalSettingsPopupMenu() = default;

// Callers pick a factor by its position, so index 5 is 1.0. Neighbours are at least 0.1 apart, far
// more than the tick test's tolerance, so two sizes can't be ticked at once.
const std::vector<double>& TVKGlobalSettingsPopupMenu::getWindowScaleFactors()
{
    static const std::vector<double> factors { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 };
    return factors;
}

void TVKGlobalSettingsPopupMenu::addInitializePresetItem (const juce::String& presetName)
{
    addItem (createItem ("Initialize preset", [this, presetName]
                         { processor->getPresetManager()->getPresetActions()->loadInitPreset (presetName); }));
}

void TVKGlobalSettingsPopupMenu::addShowUserPresetsItem()
{
    addItem (_createShowUserPresetsItem (true, "Show user presets"));
}

void TVKGlobalSettingsPopupMenu::addViewManualItem()
{
    addItem (_createViewManualItem());
}

void TVKGlobalSettingsPopupMenu::addSupportSubmenu (const juce::String& text)
{
    juce::PopupMenu support;
    support.addItem (_createContactSupportItem());
    support.addItem (_createPackageSupportFilesItem());
    support.addSeparator();
    support.addItem (_createViewLogsItem());
    support.addSubMenu ("Log settings", _createLogSettingsSubMenu());
    // Comes last because addSubMenu takes a copy; items added to the local menu afterwards would
    // not appear.
    addSubMenu (text.isNotEmpty() ? text : juce::String ("Support"), support);
}

void TVKGlobalSettingsPopupMenu::addGlobalBPMScalarMenu()
{
    struct Choice
    {
        double value;
        const char* text;
    };

    juce::PopupMenu tempo;
    // A ValueTree is a handle to shared data, so the copies captured below still write to the
    // session's own tree.
    auto session = processor->getSessionInfo()->getValueTree();

    for (const auto& choice : { Choice { 0.25, "0.25x" }, Choice { 0.5, "0.5x" }, Choice { 1.0, "Off" },
                                Choice { 2.0, "2x" }, Choice { 4.0, "4x" } })
    {
        const auto value = choice.value;
        tempo.addItem (createItem (
            choice.text,
            [session, value]() mutable { session.setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, value, nullptr); },
            [session, value]
            {
                // With nothing stored the value is 1.0, which ticks "Off". Comparing as floats
                // ignores differences too small for single precision.
                return static_cast<float> (static_cast<double> (
                           session.getProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 1.0))) == static_cast<float> (value);
            }));
    }

    addSubMenu ("Internal BPM", tempo);
}

void TVKGlobalSettingsPopupMenu::addWindowSizeSubmenu()
{
    juce::PopupMenu sizes;

    for (int i = 0; i < static_cast<int> (getWindowScaleFactors().size()); ++i)
        sizes.addItem (_createResizeUiItem (i));

    addSubMenu ("Window size", sizes);
}

void TVKGlobalSettingsPopupMenu::addFrameRateSubmenu()
{
    juce::PopupMenu rates;

    // The count must match the names in _createFrameRateItem; an index past them would give an
    // item with no text.
    for (int i = 0; i < 3; ++i)
        rates.addItem (_createFrameRateItem (i));

    addSubMenu ("Frame rate", rates);
}

void TVKGlobalSettingsPopupMenu::addEnableOpenGLItem()
{
    addItem (createItem (
        "Enable OpenGL",
        [this]
        {
            auto* settings = processor->getGlobalInfo();
            // The same default of false is used here and in the tick test: with nothing stored the
            // item is unticked and the first click stores true.
            settings->setProperty (TVKServiceKeys::ENABLE_OPEN_GL,
                                   ! static_cast<bool> (settings->getProperty (TVKServiceKeys::ENABLE_OPEN_GL, false)));
            post (processor, TVKMessageNames::ENABLE_OPEN_GL_CHANGED);
        },
        [this] {
            return static_cast<bool> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::ENABLE_OPEN_GL, false));
        }));
}

void TVKGlobalSettingsPopupMenu::addDevStandaloneTestSampleItem()
{
    auto* audioProcessor = processor->getAudioProcessor();

    // The sample items make sense only when the plug-in runs as its own application, so other
    // wrappers get neither of them.
    if (! processor->getGlobalInfo()->isDevFeaturesMode() || audioProcessor == nullptr ||
        audioProcessor->wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    addDevFeatureItem (TVKServiceKeys::PLAY_STANDALONE_TEST_SAMPLE, {});
    addItem (createItem (
        "Dev | Choose standalone test sample", [this] { chooseStandaloneTestSample(); },
        [this]
        {
            const auto path = processor->getGlobalInfo()
                                  ->getProperty (TVKServiceKeys::STANDALONE_TEST_SAMPLE_PATH_ID, juce::String())
                                  .toString();
            // Ticked only while the stored path names an existing file. The absolute-path test
            // comes first because juce::File expects an absolute path.
            return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
        }));
}

void TVKGlobalSettingsPopupMenu::addDevProcessorProfilingItem()
{
    addDevFeatureItem (TVKServiceKeys::PROCESSOR_PROFILING, TVKMessageNames::PROCESSOR_PROFILING_CHANGED);
}

void TVKGlobalSettingsPopupMenu::addDevTakeScreenshotItem()
{
    if (! processor->getGlobalInfo()->isDevFeaturesMode())
        return;

    addItem (createItem ("Dev | Take screenshot", [this] { post (processor, TVKMessageNames::TAKE_UI_SCREENSHOT); }));
}

// The order of the calls is the order on screen. Calling this twice would append everything twice,
// since nothing is cleared.
void TVKGlobalSettingsPopupMenu::populateOrviaTree()
{
    addInitializePresetItem ("Default.xml");
    addShowUserPresetsItem();
    addSeparator();
    addViewManualItem();
    addItem (_createViewWalkthroughItem (true));
    addSupportSubmenu ({});
    addSeparator();
    addGlobalBPMScalarMenu();

    juce::Array<juce::var> bendValues;
    juce::StringArray bendNames;

    // One list feeds both arrays, which keeps each label beside its value: the item "12" stores
    // the integer 12.
    for (const auto semitones : { 1, 2, 3, 4, 5, 7, 12, 24, 36, 48 })
    {
        bendValues.add (semitones);
        bendNames.add (juce::String (semitones));
    }

    addNodePropertySubmenu ("MIDI pitch bend range", bendValues, bendNames, TVKConstants::carrierProcessorNode,
                            "PitchBendRangeSemitones", 2, this);
    addSeparator();
    addWindowSizeSubmenu();
    addFrameRateSubmenu();
    addEnableOpenGLItem();
    // Outside developer mode the calls below add nothing; JUCE doesn't draw a separator that ends
    // a menu.
    addSeparator();
    addDevStandaloneTestSampleItem();
    addDevProcessorProfilingItem();
    addDevTakeScreenshotItem();
    addDevFeatureItem (TVKServiceKeys::ENABLE_PLAY_VIEW, {});
    addDevFeatureItem (TVKServiceKeys::MODULATOR_PASSTHROUGH, {});
    addDevFeatureItem (TVKServiceKeys::CARRIER_PASSTHROUGH, {});
}

// A shorter tree from the same building blocks, without the walkthrough, tempo, pitch bend and the
// three extra developer flags.
void TVKGlobalSettingsPopupMenu::populateBaseTree()
{
    addInitializePresetItem ("Default");
    addShowUserPresetsItem();
    addSeparator();
    addViewManualItem();
    addSupportSubmenu ({});
    addSeparator();
    addWindowSizeSubmenu();
    addFrameRateSubmenu();
    addEnableOpenGLItem();
    addSeparator();
    addDevStandaloneTestSampleItem();
    addDevProcessorProfilingItem();
    addDevTakeScreenshotItem();
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createShowUserPresetsItem (bool enabled, const juce::String& text)
{
    auto item = createItem (text,
                            []
                            {
                                // The folder is ensured at click time, before the reveal, so there
                                // is something to show even if no user preset was saved.
                                const auto user = ensureFolderExists (
                                    getPresetsFolder().getChildFile (TVKPresetActions::userPackName), true);
                                (void) TVKPlatformLauncher::revealFile (user);
                            });
    // createItem returns enabled items, so a disabled one is greyed out afterwards and keeps its
    // place in the menu.
    item.isEnabled = enabled;
    return item;
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createViewManualItem()
{
    return createItem ("View manual", [] { (void) TVKPlatformLauncher::openWebPage (getProductManualPage()); });
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createViewWalkthroughItem (bool enabled)
{
    auto item = createItem ("Walkthrough", [this] { post (processor, TVKMessageNames::BEGIN_ONBOARDING); });
    item.isEnabled = enabled;
    return item;
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createContactSupportItem()
{
    return createItem ("Get help", [] { (void) TVKPlatformLauncher::openWebPage (TVKWebPages::support); });
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createViewLogsItem()
{
    return createItem ("View logs", [] { (void) TVKPlatformLauncher::revealFile (getLogFile()); });
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createPackageSupportFilesItem()
{
    return createItem ("Collect support info", [this] { (void) TVKSupportPackage::collect (processor); });
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createLogCrashReportsItem()
{
    return createItem (
        "Log crash reports",
        [this]
        {
            auto* settings = processor->getGlobalInfo();
            const auto enabled = ! static_cast<bool> (settings->getProperty (TVKServiceKeys::CRASH_LOG, false));
            settings->setProperty (TVKServiceKeys::CRASH_LOG, enabled);
            // Installs the handler only when switched on, so switching off
            // never takes over the host's crash handling.
            processor->getLogger()->setCrashReportsEnabled (enabled);
        },
        [this]
        { return static_cast<bool> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::CRASH_LOG, false)); });
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createFrameRateItem (int index)
{
    static const juce::StringArray names { "Low", "Medium", "High" };

    return createItem (
        names[index],
        [this, index] { processor->getGlobalInfo()->setProperty (TVKServiceKeys::FRAME_RATE_INDEX, index); },
        [this, index] {
            // Falls back to index 2, so "High" is ticked until a choice is stored.
            return static_cast<int> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::FRAME_RATE_INDEX, 2)) ==
                   index;
        });
}

// Prefers the open editor's real scale to the stored one: with 1.5 stored but the editor held at
// 1.25, the menu ticks 125%. Without an editor it uses the stored factor, or 0.0, which matches no
// size.
double TVKGlobalSettingsPopupMenu::scaleFactorInUse() const
{
    // The display may have held the editor below the stored choice.
    if (auto* audioProcessor = processor->getAudioProcessor())
        if (auto* editor = dynamic_cast<TVKEditorInterface*> (audioProcessor->getActiveEditor()))
            return editor->getEditorScaleFactor();

    return static_cast<double> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, 0.0));
}

juce::PopupMenu::Item TVKGlobalSettingsPopupMenu::_createResizeUiItem (int index)
{
    const auto factor = getWindowScaleFactors()[static_cast<size_t> (index)];

    // Rounding matters for the label: 1.1 * 100.0 is slightly above 110 in binary, and the item
    // must read "110%".
    return createItem (
        juce::String (juce::roundToInt (factor * 100.0)) + "%",
        [this, factor]
        {
            // The factor is stored before the message is posted, so a receiver can read the new
            // one.
            processor->getGlobalInfo()->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, factor);
            post (processor, TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED);
        },
        [this, factor] { return std::abs (scaleFactorInUse() - factor) <= 0.01 + 1.0e-9; });
}

juce::PopupMenu TVKGlobalSettingsPopupMenu::_createLogSettingsSubMenu()
{
    static const juce::StringArray levelNames { "Trace", "Debug", "Info", "Warning", "Error" };

    juce::PopupMenu logSettings;
    logSettings.addItem (_createLogCrashReportsItem());
    logSettings.addSeparator();

    // The position in the list is the level passed to the logger, from 0 for "Trace" to 4 for
    // "Error", so reordering the names would change what they select. The tick reads the logger's
    // current level, not a stored setting.
    for (int level = 0; level < levelNames.size(); ++level)
        logSettings.addItem (createItem (
            levelNames[level], [this, level] { processor->getLogger()->setLogLevel (level); },
            [this, level] { return processor->getLogger()->getLogLevel() == level; }));

    return logSettings;
}

void TVKGlobalSettingsPopupMenu::chooseStandaloneTestSample()
{
    // Kept in a member because launchAsync returns at once and the chooser must live until its
    // callback; a local one would close the dialog. Choosing again replaces the earlier chooser.
    testSampleChooser = std::make_unique<juce::FileChooser> ("Test Sample choice", findTestSampleFolder(), "*.wav");
    testSampleChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                    [this] (const juce::FileChooser& chooser)
                                    {
                                        const auto chosen = chooser.getResult();

                                        // Cancelling returns an empty File, and the stored path
                                        // then stays as it was.
                                        if (chosen != juce::File())
                                            processor->getGlobalInfo()->setProperty (
                                                TVKServiceKeys::STANDALONE_TEST_SAMPLE_PATH_ID,
                                                chosen.getFullPathName());
                                    });
}
