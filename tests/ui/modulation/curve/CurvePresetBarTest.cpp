/*
 * Tests the curve preset bar inside a real single curve view, from its button layout to saving,
 * listing, stepping and loading presets. Each case starts with an emptied preset folder and a
 * blank curve name, then writes its own files there. Names reach the button through messages, so
 * cases either dispatch the pending ones or pump the loop until the expected text shows. The
 * curve's name lives in the node state, while the button shows a title-cased form of it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "dsp/curves/TVKClickableWavetable.h"
#include "services/TVKUpdateIssues.h"
#include "ui/modulation/ModulatorViewTestSupport.h"
#include "ui/modulation/TVKSingleCurveView.h"

// The curve preset bar of slot 1's curve (modulator 3, node 6) on the
// assembled processor, with curve presets in the test's own data folder.
namespace
{
using Bar = TVKClickableWavetablePresetBar_Synth;

// A flat copy of one menu item, so that a nested menu can be checked by index.
struct MenuEntry
{
    int id;
    juce::String text;
    bool ticked;
    bool separator;
    juce::String subMenu;
};

// Walks the menu depth first. Each submenu becomes a heading entry with id 0, directly followed by
// its own items, which carry the heading's text in subMenu.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu, const juce::String& subMenu = {})
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
        {
            // Only the submenu's text is passed down, so an item records its nearest parent and
            // not the full path.
            auto inner = entriesOf (*item.subMenu, item.text);
            entries.push_back ({ 0, item.text, false, false, subMenu });
            entries.insert (entries.end(), inner.begin(), inner.end());
        }
        else
        {
            entries.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator, subMenu });
        }
    }

    return entries;
}

class CurvePresetBarTest : public orvia::test::ModulatorViewSuite
{
protected:
    void SetUp() override
    {
        ModulatorViewSuite::SetUp();
        typeFolder = getSubPresetTypeFolder (Bar::typeFolder);
        // Files left by an earlier run would shift menu ids and the order of stepping, so the
        // folder is emptied first.
        typeFolder.deleteRecursively();
        ASSERT_TRUE (typeFolder.createDirectory());
        // The name is cleared before the view is built, so the bar does not start out with a name
        // from an earlier case.
        nodeState (6).setProperty (Bar::nameProperty, "", nullptr);
        view = std::make_unique<TVKSingleCurveView> (interface(), 3);
        show (*view);
        ASSERT_NE (view->container.presetBar, nullptr);
    }

    void TearDown() override
    {
        // The view goes before the folder and the base suite's teardown, because it was built on
        // the interface that the base suite provides.
        view.reset();
        typeFolder.deleteRecursively();
        ModulatorViewSuite::TearDown();
    }

    Bar& bar() { return *view->container.presetBar; }
    juce::String shownName() { return bar().presetNameButton.getButtonText(); }

    // Sets the name without loading a preset. The refresh is called directly, so the button is up
    // to date on return and no messages need to be pumped.
    void showName (const juce::String& name)
    {
        nodeState (6).setProperty (Bar::nameProperty, name, nullptr);
        bar().refreshName();
    }

    juce::File userFolder() { return getUserSubPresetFolder (Bar::typeFolder); }

    void saveUserPresets (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ASSERT_TRUE (bar().saveToFile (userFolder().getChildFile (juce::String (name) + ".xml")));

        // A save announces its name by message; dispatching here keeps a late announcement from
        // overwriting a name the case sets next.
        orvia::test::dispatchPendingMessages();
    }

    // Returns as soon as the name appears and gives false after 3000 ms, so a load that finishes
    // later than the call still passes.
    bool shows (const juce::String& name)
    {
        return orvia::test::pumpUntil ([&] { return shownName() == name; }, 3000);
    }

    juce::File typeFolder;
    std::unique_ptr<TVKSingleCurveView> view;
};

TEST_F (CurvePresetBarTest, ButtonsSitInTheStrip)
{
    // The children's bounds below are relative to the bar, so the save button's 191 plus 20 ends
    // exactly at the bar's width of 211.
    EXPECT_EQ (bar().getBounds(), juce::Rectangle<int> (5, 3, 211, 20));
    EXPECT_EQ (bar().randomButton.getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (bar().previousButton.getBounds(), juce::Rectangle<int> (28, 0, 20, 20));
    EXPECT_EQ (bar().presetNameButton.getBounds(), juce::Rectangle<int> (60, 0, 91, 20));
    EXPECT_EQ (bar().nextButton.getBounds(), juce::Rectangle<int> (162, 0, 20, 20));
    EXPECT_EQ (bar().saveButton.getBounds(), juce::Rectangle<int> (191, 0, 20, 20));

    // None of the buttons may latch: each click is an action and leaves no on or off state behind.
    for (auto* button :
         { &bar().randomButton, &bar().previousButton, &bar().nextButton, &bar().saveButton, &bar().presetNameButton })
        EXPECT_FALSE (button->getClickingTogglesState());
}

TEST_F (CurvePresetBarTest, SavedPresetIsACurveFileAndNamesTheCurveOnceAnnounced)
{
    const auto file = userFolder().getChildFile ("my wobble.xml");
    ASSERT_TRUE (bar().saveToFile (file));
    orvia::test::dispatchPendingMessages();
    // The button capitalises each word, whereas the state and the file keep the name as it was
    // typed.
    EXPECT_EQ (shownName(), "My Wobble");
    EXPECT_EQ (nodeState (6)[Bar::nameProperty].toString(), "my wobble");

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "CurvePreset");
    ASSERT_NE (xml->getFirstChildElement(), nullptr);
    EXPECT_EQ (xml->getFirstChildElement()->getTagName(), "Meta");
    const auto productId = xml->getFirstChildElement()->getStringAttribute ("PRODUCT_ID");
    EXPECT_TRUE (productId.isNotEmpty());
    // Comparing the id with its own lower-case form checks the case without fixing the id itself.
    EXPECT_EQ (productId, productId.toLowerCase());
    EXPECT_EQ (xml->getFirstChildElement()->getStringAttribute ("VERSION"), "1.2.0");
    EXPECT_EQ (xml->getStringAttribute ("EnvelopeName"), "my wobble");
    // Two is the least a curve can have, one point at each end.
    EXPECT_GE (xml->getIntAttribute ("NUM_CURVES"), 2);

    for (const auto* key : { "END_POINT_X_0", "END_POINT_Y_0", "CONTROL_POINT_X_0", "CONTROL_POINT_Y_0",
                             "HORIZONTAL_GRID_COUNT", "VERTICAL_GRID_COUNT" })
        EXPECT_TRUE (xml->hasAttribute (key)) << key;
}

TEST_F (CurvePresetBarTest, ASaveIntoTheTypeFolderItselfIsRefusedAndNamesNothing)
{
    // A known name is set first, so that a refused save which still renamed the curve would show.
    showName ("Kept");
    const auto file = typeFolder.getChildFile ("stray.xml");
    EXPECT_FALSE (bar().saveToFile (file));
    orvia::test::dispatchPendingMessages();
    // Closes any popup the refusal may have opened, so that it does not stay active into later
    // cases.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_FALSE (file.existsAsFile());
    EXPECT_EQ (shownName(), "Kept");
    EXPECT_EQ (nodeState (6)[Bar::nameProperty].toString(), "Kept");
}

TEST_F (CurvePresetBarTest, MenuListsEachPackAndOffersTheUserFolderOnlyWhenThereIsOne)
{
    const auto factory = typeFolder.getChildFile ("factory pack");
    ASSERT_TRUE (factory.createDirectory());
    // Written in reverse alphabetical order, so the order expected below must come from sorting. A
    // bare root element is enough because the files are listed here, not loaded.
    factory.getChildFile ("soft saw.xml").replaceWithText ("<CurvePreset/>");
    factory.getChildFile ("bumps.xml").replaceWithText ("<CurvePreset/>");
    // The odd capitals show that the tick ignores case when it matches the current name against
    // the file names.
    showName ("SOFT saw");

    auto entries = entriesOf (bar().buildPresetMenu());
    // One heading and two presets make three entries. Ids count the presets alone, so Bumps is 1
    // and Soft Saw is 2.
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].text, "Factory Pack");
    EXPECT_EQ (entries[1].text, "Bumps");
    EXPECT_EQ (entries[1].id, 1);
    EXPECT_FALSE (entries[1].ticked);
    EXPECT_EQ (entries[2].text, "Soft Saw");
    EXPECT_EQ (entries[2].id, 2);
    EXPECT_TRUE (entries[2].ticked);
    // An id of 0 means the menu has no such item, as real menu items have ids other than 0.
    EXPECT_EQ (bar().getShowUserFolderId(), 0);

    userFolder().getChildFile ("mine.xml").replaceWithText ("<CurvePreset/>");
    entries = entriesOf (bar().buildPresetMenu());
    // Two headings and three presets fill entries 0 to 4, the separator is 5 and the folder item
    // is 6. Its id is the one after the last preset: 3 + 1 = 4.
    ASSERT_EQ (entries.size(), 7u);
    EXPECT_TRUE (entries[5].separator);
    EXPECT_EQ (entries[6].text, "Show user folder");
    EXPECT_EQ (entries[6].id, 4);
    EXPECT_EQ (bar().getShowUserFolderId(), 4);

    juce::Array<juce::File> revealed;
    const auto savedReveal = TVKIssues::revealFile;
    // The hook is global, so it is swapped only around this one call and put back before the
    // asserts, which could leave the test early.
    TVKIssues::revealFile = [&] (const juce::File& f) { revealed.add (f); };
    bar().presetMenuResult (4);
    TVKIssues::revealFile = savedReveal;
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], userFolder());
}

TEST_F (CurvePresetBarTest, PreviousAndNextWrapAndAnUnknownNameStartsAtTheFirst)
{
    saveUserPresets ({ "alpha", "beta", "gamma" });

    struct Step
    {
        const char* from;
        int step;
        const char* to;
    };

    // With three presets, a step back from the first lands on the last and a step on from the last
    // lands on the first. A name that matches no file has no position, so stepping on from it
    // gives the first.
    for (const auto& s : { Step { "Alpha", -1, "Gamma" }, Step { "Gamma", 1, "Alpha" }, Step { "Alpha", 1, "Beta" },
                           Step { "Nothing Like It", 1, "Alpha" } })
    {
        showName (s.from);
        bar().loadAdjacent (s.step);
        EXPECT_TRUE (shows (s.to)) << s.from << " " << s.step << " shows " << shownName();
    }
}

TEST_F (CurvePresetBarTest, RandomLoadsOneOfTheCurvePresets)
{
    saveUserPresets ({ "alpha", "beta" });
    // Saving has already given the curve a preset's name, so without this change the check below
    // would pass even if nothing loaded.
    showName ("Something Else");
    bar().loadRandom();
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return shownName() == "Alpha" || shownName() == "Beta"; }, 3000))
        << shownName();
}

TEST_F (CurvePresetBarTest, MenuLoadsAFileAndAFileWithoutGridCountsGivesSixteenByEight)
{
    auto* curve = realProcessor().getAudioGraphManager()->getNodeProcessor (6)->getEditableCurve();
    ASSERT_NE (curve, nullptr);
    // Starts from 4 by 4, so that 16 by 8 afterwards can only come from the load.
    curve->setHorizontalGridDivisions (4);
    curve->setVerticalGridDivisions (4);

    const auto pack = typeFolder.getChildFile ("shapes");
    ASSERT_TRUE (pack.createDirectory());
    // The smallest useful preset: two points falling from level 1 at x 0 to level 0 at x 1, with
    // both grid counts left out.
    pack.getChildFile ("plain ramp.xml")
        .replaceWithText ("<CurvePreset EnvelopeName=\"plain ramp\" NUM_CURVES=\"2\" END_POINT_X_0=\"0\" "
                          "END_POINT_Y_0=\"1\" CONTROL_POINT_X_0=\"0\" CONTROL_POINT_Y_0=\"1\" END_POINT_X_1=\"1\" "
                          "END_POINT_Y_1=\"0\" CONTROL_POINT_X_1=\"0.5\" CONTROL_POINT_Y_1=\"0.5\"/>");

    (void) bar().buildPresetMenu();
    // Ids refer to the menu just built, and this pack's only file has id 1.
    bar().presetMenuResult (1);
    EXPECT_TRUE (shows ("Plain Ramp"));
    // The grid is waited for separately, as the name appearing does not prove that the grid has
    // been set.
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return curve->getHorizontalGridDivisions() == 16; }, 3000));
    EXPECT_EQ (curve->getHorizontalGridDivisions(), 16);
    EXPECT_EQ (curve->getVerticalGridDivisions(), 8);

    // Dismissed: nothing.
    showName ("Other");
    // JUCE reports 0 when a popup is closed without a choice.
    bar().presetMenuResult (0);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (shownName(), "Other");
}
} // namespace
