/*
 * Builds the settings menu without showing it, looks items up by their text and runs their actions
 * directly. Each check then reads the place an action should have changed: the settings, the
 * session tree, the carrier node's state, the logger, the recorded launches or the messages heard.
 * Ticks are refreshed separately from the stored values, so choose() pumps the message queue and
 * updates them after an action. These stores outlive the menu, which is why the fixture saves
 * several values and puts them back.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "platform/TVKPlatformCrashHandler.h"
#include "services/TVKLogger.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKTextCase.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/menu/TVKGlobalSettingsPopupMenu.h"

// The settings menu on the real processor, driven through its items without
// showing it: the ids over the tree, the ticks, and what each item writes
// and posts.
namespace
{
namespace Names = TVKMessageNames;
namespace Keys = TVKServiceKeys;

namespace orviaTestMenu
{
struct Entry
{
    int id;
    juce::String text;
};

// Walks the menu and its submenus in display order and copies the items that can be chosen. An id
// of 0 marks entries such as separators and submenu headings, which are passed over.
std::vector<Entry> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            entries.push_back ({ item.itemID, item.text });

    return entries;
}

// Returns the first item whose whole text matches, or null. The pointer leads into the menu's own
// item, so it shows later tick changes, and it must not be used after the menu is gone or
// refilled. Because the match is exact, "2" does not find "2x".
juce::PopupMenu::Item* find (juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0 && it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

// Keeps the order of the given labels. A label missing from the menu is left out just like an
// unticked one, so an empty result does not prove that the items exist.
juce::StringArray tickedTexts (juce::PopupMenu& menu, const juce::StringArray& among)
{
    juce::StringArray ticked;

    for (const auto& text : among)
        if (auto* item = find (menu, text); item != nullptr && item->isTicked)
            ticked.add (text);

    return ticked;
}
} // namespace orviaTestMenu

using orviaTestMenu::find;

// Listed in menu order, because the id case appends these labels to its expected sequence.
const juce::StringArray windowSizes {
    "50%", "60%", "70%", "80%", "90%", "100%", "110%", "125%", "150%", "175%", "200%"
};
const juce::StringArray tempoItems { "0.25x", "0.5x", "Off", "2x", "4x" };

class GlobalSettingsMenu : public orvia::test::ShellSuite
{
protected:
    void SetUp() override
    {
        ShellSuite::SetUp();
        // The fallbacks matter when nothing is stored yet; TearDown then writes them as explicit
        // values.
        savedScale = settings().getProperty (Keys::EDITOR_SCALE_FACTOR, 1.0);
        savedOpenGL = settings().getProperty (Keys::ENABLE_OPEN_GL, false);
        savedLevel = processor().getLogger()->getLogLevel();
        setDevMode (false);
        (void) orvia::test::takeRecordedLaunches();
    }

    void TearDown() override
    {
        // The logger and the setting are reset separately, since changing the setting directly
        // does not run the menu item's action.
        processor().getLogger()->setCrashReportsEnabled (false);
        settings().setProperty (Keys::CRASH_LOG, false);
        settings().setProperty (Keys::EDITOR_SCALE_FACTOR, savedScale);
        settings().setProperty (Keys::ENABLE_OPEN_GL, savedOpenGL);
        processor().getLogger()->setLogLevel (savedLevel);
        session().removeProperty (Keys::GLOBAL_BPM_SCALAR, nullptr);
        setDevMode (false);
        ShellSuite::TearDown();
    }

    static void setDevMode (bool on)
    {
        // The mode is read when the file loads, as at start-up.
        settings().setProperty (Keys::DEV_FEATURES_MODE, on);
        settings().loadFromFile();
    }

    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }

    // A juce::ValueTree is a handle to shared data, so a property set through the returned value
    // also changes the tree it was copied from.
    static juce::ValueTree carrierState()
    {
        return processor().getAudioGraphManager()->getNodeProcessor (TVKConstants::carrierProcessorNode)->getState();
    }

    // The tree is filled first, because ticks are set on items that already exist.
    std::unique_ptr<TVKGlobalSettingsPopupMenu> makeMenu()
    {
        auto menu = std::make_unique<TVKGlobalSettingsPopupMenu> (shell());
        menu->populateOrviaTree();
        menu->updateTickStates();
        return menu;
    }

    // A failed ASSERT ends this helper but not the case that called it. The action may post
    // messages, so they are dispatched before the ticks are read back from the stored values.
    static void choose (TVKGlobalSettingsPopupMenu& menu, const juce::String& text)
    {
        auto* item = find (menu, text);
        ASSERT_NE (item, nullptr) << text;
        ASSERT_NE (item->action, nullptr) << text;
        item->action();
        orvia::test::dispatchPendingMessages();
        menu.updateTickStates();
    }

    juce::var savedScale, savedOpenGL;
    int savedLevel = 2;
};

TEST_F (GlobalSettingsMenu, IdsRunConsecutivelyOverTheTreeWithoutDevItems)
{
    // The copy is needed because a plain ValueTree would share its data with the live one and
    // compare equal whatever changed. If the child is missing both times, the two invalid trees
    // also count as equivalent.
    const auto before = settings().getValueTree().getChildWithName (Keys::DEV_FEATURES_VALUE_TREE).createCopy();
    // With the property gone, the 2 expected below has to come from building the menu.
    carrierState().removeProperty ("PitchBendRangeSemitones", nullptr);

    const auto menu = makeMenu();

    // The expected texts in tree order. These 13 take ids 1 to 13, the tempo items 14 to 18, the
    // pitch bend ranges 19 to 28, the window sizes 29 to 39 and the last four 40 to 43.
    juce::StringArray expected { "Initialize preset",
                                 "Show user presets",
                                 "View manual",
                                 "Walkthrough",
                                 "Get help",
                                 "Collect support info",
                                 "View logs",
                                 "Log crash reports",
                                 "Trace",
                                 "Debug",
                                 "Info",
                                 "Warning",
                                 "Error" };
    expected.addArray (tempoItems);
    expected.addArray ({ "1", "2", "3", "4", "5", "7", "12", "24", "36", "48" });
    expected.addArray (windowSizes);
    expected.addArray ({ "Low", "Medium", "High", "Enable OpenGL" });

    const auto items = orviaTestMenu::itemsOf (*menu);
    // Stops here on a difference in length, so the loop cannot index past the expected texts.
    ASSERT_EQ (items.size(), static_cast<size_t> (expected.size()));

    for (size_t i = 0; i < items.size(); ++i)
    {
        // Ids start at 1 because JUCE reserves 0 for "no item".
        EXPECT_EQ (items[i].id, static_cast<int> (i) + 1) << items[i].text;
        EXPECT_EQ (items[i].text, expected[static_cast<int> (i)]);
    }

    EXPECT_TRUE (settings().getValueTree().getChildWithName (Keys::DEV_FEATURES_VALUE_TREE).isEquivalentTo (before))
        << "no developer feature is registered with the mode off";
    EXPECT_EQ (carrierState().getProperty ("PitchBendRangeSemitones"), juce::var (2));
    EXPECT_TRUE (find (*menu, "2")->isTicked);
}

TEST_F (GlobalSettingsMenu, TicksFollowTheStoredValues)
{
    struct Case
    {
        const char* what;
        std::function<void()> store;
        // A reference, so it must name a list that outlives the rows; both lists used here have
        // static storage.
        const juce::StringArray& among;
        juce::StringArray ticked;
    };

    // A scale may miss a size slightly: 1.005 and 1.255 are 0.005 away and still tick 100% and
    // 125%, while 1.02 is 0.02 from 100% and ticks nothing. A tempo of 3.0 lies between 2x and 4x
    // and ticks neither.
    const std::vector<Case> cases {
        { "scale 1.005", [] { settings().setProperty (Keys::EDITOR_SCALE_FACTOR, 1.005); }, windowSizes, { "100%" } },
        { "scale 1.02", [] { settings().setProperty (Keys::EDITOR_SCALE_FACTOR, 1.02); }, windowSizes, {} },
        { "scale 1.255", [] { settings().setProperty (Keys::EDITOR_SCALE_FACTOR, 1.255); }, windowSizes, { "125%" } },
        { "tempo absent", [] { session().removeProperty (Keys::GLOBAL_BPM_SCALAR, nullptr); }, tempoItems, { "Off" } },
        { "tempo 3.0", [] { session().setProperty (Keys::GLOBAL_BPM_SCALAR, 3.0, nullptr); }, tempoItems, {} },
    };

    // One menu serves all rows, so the rows that expect no tick also show that the previous row's
    // tick is cleared.
    const auto menu = makeMenu();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.store();
        menu->updateTickStates();
        EXPECT_EQ (orviaTestMenu::tickedTexts (*menu, c.among), c.ticked);
    }
}

TEST_F (GlobalSettingsMenu, ItemsWriteTheirSettingsAndPostTheirMessages)
{
    orvia::test::MessageRecorder recorder (
        shell(), { Names::ENABLE_OPEN_GL_CHANGED, Names::EDITOR_SCALE_FACTOR_CHANGED, Names::BEGIN_ONBOARDING });
    const auto menu = makeMenu();

    // Chosen twice to show that a tempo item sets its value and does not switch it off again on
    // the second press.
    choose (*menu, "2x");
    choose (*menu, "2x");
    EXPECT_EQ (static_cast<double> (session().getProperty (Keys::GLOBAL_BPM_SCALAR)), 2.0) << "tempo items set";
    EXPECT_EQ (orviaTestMenu::tickedTexts (*menu, tempoItems), juce::StringArray ("2x"));

    // The starting state is read, not assumed. Two presses bring it back and account for two of
    // the messages expected below.
    const auto openGL = static_cast<bool> (settings().getProperty (Keys::ENABLE_OPEN_GL, false));
    choose (*menu, "Enable OpenGL");
    EXPECT_EQ (static_cast<bool> (settings().getProperty (Keys::ENABLE_OPEN_GL, false)), ! openGL);
    EXPECT_EQ (find (*menu, "Enable OpenGL")->isTicked, ! openGL);
    choose (*menu, "Enable OpenGL");
    EXPECT_EQ (static_cast<bool> (settings().getProperty (Keys::ENABLE_OPEN_GL, false)), openGL);

    choose (*menu, "150%");
    EXPECT_EQ (static_cast<double> (settings().getProperty (Keys::EDITOR_SCALE_FACTOR, 0.0)), 1.5);

    choose (*menu, "Walkthrough");

    // Waits for four messages: two for OpenGL, one for the scale, one for the walkthrough. If
    // fewer arrive, the wait gives up and the comparison below fails.
    orvia::test::pumpUntil ([&] { return recorder.names.size() >= 4; }, 2000);
    juce::StringArray posted;
    for (const auto& name : { Names::ENABLE_OPEN_GL_CHANGED, Names::ENABLE_OPEN_GL_CHANGED,
                              Names::EDITOR_SCALE_FACTOR_CHANGED, Names::BEGIN_ONBOARDING })
        posted.add (name);
    EXPECT_EQ (recorder.names, posted);

    choose (*menu, "12");
    EXPECT_EQ (carrierState().getProperty ("PitchBendRangeSemitones"), juce::var (12));
    EXPECT_TRUE (find (*menu, "12")->isTicked);
    EXPECT_FALSE (find (*menu, "2")->isTicked);
    // TearDown does not restore the pitch bend range, so the case puts back 2 itself.
    carrierState().setProperty ("PitchBendRangeSemitones", 2, nullptr);

    choose (*menu, "Debug");
    EXPECT_EQ (processor().getLogger()->getLogLevel(), 1);
    EXPECT_EQ (static_cast<int> (settings().getProperty (Keys::LOG_LEVEL, -1)), 1);
    EXPECT_EQ (orviaTestMenu::tickedTexts (*menu, { "Trace", "Debug", "Info", "Warning", "Error" }),
               juce::StringArray ("Debug"));
}

TEST_F (GlobalSettingsMenu, CrashReportsOnThenOffLeaveNoHandler)
{
    // If a handler were already installed, the check after the first press would prove nothing.
    ASSERT_FALSE (TVKPlatformCrashHandler::isInstalled());
    const auto menu = makeMenu();

    choose (*menu, "Log crash reports");
    EXPECT_TRUE (static_cast<bool> (settings().getProperty (Keys::CRASH_LOG, false)));
    EXPECT_TRUE (TVKPlatformCrashHandler::isInstalled());
    EXPECT_TRUE (find (*menu, "Log crash reports")->isTicked);

    choose (*menu, "Log crash reports");
    // The fallback is the opposite of the expected value, so a property that was never written
    // fails the check. The read after the first press does the same with false.
    EXPECT_FALSE (static_cast<bool> (settings().getProperty (Keys::CRASH_LOG, true)));
    EXPECT_FALSE (TVKPlatformCrashHandler::isInstalled());
}

TEST_F (GlobalSettingsMenu, HelpItemsOpenTheirPagesAndFolders)
{
    const auto menu = makeMenu();

    struct Case
    {
        const char* item;
        juce::String expectedTarget;
    };

    // Web pages and folders go through the same launch recorder, so one kind of row covers both.
    for (const auto& c : { Case { "Get help", TVKWebPages::support.toString (false) },
                           Case { "View manual", getProductManualPage().toString (false) },
                           Case { "View logs", getLogFile().getParentDirectory().getFullPathName() },
                           Case { "Show user presets", getPresetsFolder().getFullPathName() } })
    {
        SCOPED_TRACE (c.item);
        choose (*menu, c.item);
        // Taking the launches also empties the record, so the count of one belongs to this row's
        // item alone.
        const auto launches = orvia::test::takeRecordedLaunches();
        ASSERT_EQ (launches.size(), 1u);
        EXPECT_TRUE (launches[0].joinIntoString (" ").contains (c.expectedTarget));
    }

    EXPECT_TRUE (getPresetsFolder().getChildFile ("User").isDirectory());
}

TEST_F (GlobalSettingsMenu, DevItemsOnlyWithUpperCaseIdentifiersInDevMode)
{
    // The mode has to be on before the items are added, or a refusal could not be put down to the
    // identifier.
    setDevMode (true);
    TVKGlobalSettingsPopupMenuBase menu (shell());

    // A blank, a space inside the name, lower case and mixed case are each refused, and the item
    // count stays at 0.
    for (const auto* refused : { " ", "BAD NAME", "lower_case", "Mixed_CASE" })
    {
        SCOPED_TRACE (refused);
        menu.addDevFeatureItem (juce::Identifier (refused), {});
        EXPECT_EQ (menu.getNumItems(), 0);
    }

    orvia::test::MessageRecorder recorder (shell(), { Names::PROCESSOR_PROFILING_CHANGED });
    menu.addDevFeatureItem (Keys::PROCESSOR_PROFILING, Names::PROCESSOR_PROFILING_CHANGED);
    ASSERT_EQ (menu.getNumItems(), 1);
    auto* item = find (menu, "Dev | Processor profiling");
    ASSERT_NE (item, nullptr);

    // Reading the present state lets the case check a flip from either side. The message's first
    // argument must carry the new state, not the old one.
    const auto before = settings().getDevFeature (Keys::PROCESSOR_PROFILING);
    item->action();
    orvia::test::pumpUntil ([&] { return ! recorder.names.isEmpty(); }, 2000);
    EXPECT_EQ (settings().getDevFeature (Keys::PROCESSOR_PROFILING), ! before);
    ASSERT_EQ (recorder.firstArguments.size(), 1);
    EXPECT_EQ (static_cast<bool> (recorder.firstArguments[0]), ! before);
    // TearDown turns the developer mode off but does not touch this feature.
    settings().setDevFeature (Keys::PROCESSOR_PROFILING, false);
}
} // namespace
