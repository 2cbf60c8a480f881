/*
 * Each case builds a fresh dropdown on the suite's processor and mostly drives it without opening
 * a menu. The create calls return the menus as data to inspect, and the perform calls take the
 * item id that a user's pick would deliver. The outcome is read from the node's stored property,
 * the shown text and a log that counts CARRIER_MODE_CHANGED. Only the press and hover cases put
 * the control in a desktop window.
 */
#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "ui/editor/TVKGlobalModeDropdown.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"

// The "Mode" chooser on node 24 of the real processor: its menus' rows and
// choices, the lock, the text it shows and its outline.
namespace
{
using orvia::test::PanelMessageLog;

const juce::Identifier modeProperty { "GlobalSynthMode" };

struct MenuRow
{
    int itemId;
    juce::String text;
    bool ticked;
};

// Flattens a menu into rows that can be compared by index. A separator becomes "---", so its place
// in the order is checked like that of a mode. The iterator starts before the first item, so
// next() has to succeed before getItem() is used.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.isSeparator ? "---" : item.text, item.isTicked });
    }

    return rows;
}

class GlobalModeDropdownTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();
        dropdown = std::make_unique<TVKGlobalModeDropdown> (interface());
        // A width of 186 puts the middle of the top edge at x = 93, the pixel the hover case
        // reads.
        dropdown->setBounds (0, 0, 186, 30);
    }

    void TearDown() override
    {
        // The dropdown was made on the suite's interface, so it goes before the base class takes
        // its own state down.
        dropdown.reset();
        KeyboardPanelSuite::TearDown();
    }

    int storedMode() { return static_cast<int> (nodeState()[modeProperty]); }

    std::unique_ptr<TVKGlobalModeDropdown> dropdown;
    // Built with the fixture, before SetUp runs, so it is already listening when the dropdown is
    // created.
    PanelMessageLog log { interface(), { "CARRIER_MODE_CHANGED" } };
};

TEST_F (GlobalModeDropdownTest, ListsTheModesInMenuOrderWithTheCurrentOneTicked)
{
    setMode (3);
    const auto rows = rowsOf (dropdown->createModeMenu());
    const std::vector<juce::String> texts { "Pitch Track", "MIDI Track", "---", "MIDI Instrument", "---", "External" };
    // An item id is the stored value plus one: MIDI Track is stored as 3 and has id 4. Zero is
    // left for separators and for a dismissed menu.
    const std::vector<int> ids { 1, 4, 0, 2, 0, 3 };
    ASSERT_EQ (rows.size(), texts.size());

    for (size_t r = 0; r < rows.size(); ++r)
    {
        EXPECT_EQ (rows[r].text, texts[r]) << r;
        EXPECT_EQ (rows[r].itemId, ids[r]) << r;
        // Stored 3 is MIDI Track, which stands second in the menu, so the tick belongs to row 1
        // and not to row 3.
        EXPECT_EQ (rows[r].ticked, r == 1) << r;
    }
}

// Each choice writes its value and is announced once.
TEST_F (GlobalModeDropdownTest, EachChoiceWritesItsValueAndPostsOnce)
{
    struct Case
    {
        const char* text;
        int value;
    };

    // Each value differs from the one before it (3, 1, 2, 0), because choosing the mode already
    // set would post nothing and the count of one would fail.
    for (const auto& c :
         { Case { "MIDI Track", 3 }, Case { "MIDI Instrument", 1 }, Case { "External", 2 }, Case { "Pitch Track", 0 } })
    {
        log.clear();
        // If no row has the wanted text this stays 0, which counts as a dismissal; no message is
        // posted then and the count check fails.
        int itemId = 0;

        for (const auto& row : rowsOf (dropdown->createModeMenu()))
            if (row.text == c.text)
                itemId = row.itemId;

        dropdown->performModeMenuResult (itemId);
        EXPECT_EQ (storedMode(), c.value) << c.text;
        EXPECT_EQ (log.count ("CARRIER_MODE_CHANGED"), 1) << c.text;
        EXPECT_EQ (dropdown->getShownText(), c.text);
    }
}

TEST_F (GlobalModeDropdownTest, DismissingOrChoosingTheCurrentModeChangesNothing)
{
    // Stored 1 is MIDI Instrument, whose item id is 2. So result 0 is a dismissal and result 2
    // picks the mode that is already set.
    setMode (1);
    dropdown->performModeMenuResult (0);
    dropdown->performModeMenuResult (2);
    EXPECT_EQ (storedMode(), 1);
    EXPECT_EQ (log.count ("CARRIER_MODE_CHANGED"), 0);
}

// A mode from a preset or the host shows, but is not announced.
TEST_F (GlobalModeDropdownTest, FollowsTheTreeSilentlyAndShowsOutOfRangeValuesAsTheNearestEnd)
{
    struct Case
    {
        int stored;
        const char* shown;
    };

    // Valid modes run from 0 to 3: 7 shows as the text for 3 and -3 as the text for 0. The valid
    // values at either end of the list show that the text is not stuck at a limit.
    for (const auto& c : { Case { 2, "External" }, Case { 7, "MIDI Track" }, Case { -3, "Pitch Track" },
                           Case { 1, "MIDI Instrument" } })
    {
        setMode (c.stored);
        EXPECT_EQ (dropdown->getShownText(), c.shown) << c.stored;
    }

    // Only the text is brought into range. The tick needs an exact match, so 7 reads "MIDI Track"
    // but ticks no row.
    setMode (7);
    for (const auto& row : rowsOf (dropdown->createModeMenu()))
        EXPECT_FALSE (row.ticked) << row.text;

    EXPECT_EQ (log.count ("CARRIER_MODE_CHANGED"), 0);
}

TEST_F (GlobalModeDropdownTest, LockShowsBracketsAndChoicesStillWrite)
{
    setMode (3);
    ASSERT_EQ (rowsOf (dropdown->createLockMenu()).front().text, "Lock");
    dropdown->performLockMenuResult (TVKGlobalModeDropdown::lockItemId);

    EXPECT_TRUE (processor().getSessionInfo()->isPropertyLocked (24, modeProperty));
    EXPECT_EQ (dropdown->getShownText(), "[MIDI Track]");
    EXPECT_EQ (rowsOf (dropdown->createLockMenu()).front().text, "Unlock");

    // Item 3 stores 2. The lock does not stop a choice made in the menu: it is written and
    // announced as usual, and the brackets stay around the new name.
    dropdown->performModeMenuResult (3);
    EXPECT_EQ (storedMode(), 2);
    EXPECT_EQ (dropdown->getShownText(), "[External]");
    EXPECT_EQ (log.count ("CARRIER_MODE_CHANGED"), 1);

    // A lock switched elsewhere shows after the next preset load.
    processor().getSessionInfo()->setPropertyLocked (24, modeProperty, false);
    post ("PRESET_LOAD_FINISHED");
    EXPECT_EQ (dropdown->getShownText(), "External");

    // Result 0 is a dismissed lock menu, which must not toggle the lock.
    dropdown->performLockMenuResult (0);
    EXPECT_FALSE (processor().getSessionInfo()->isPropertyLocked (24, modeProperty));
}

// Either button opens a menu, also while locked: left the modes, right the lock.
TEST_F (GlobalModeDropdownTest, PressesOpenTheMenusWhileLocked)
{
    dropdown->performLockMenuResult (TVKGlobalModeDropdown::lockItemId);
    orvia::test::DesktopWindow window ({ 60, 60, 200, 40 });
    window.addAndMakeVisible (*dropdown);

    dropdown->mouseDown (orvia::test::pressOn (*dropdown, { 50.0f, 15.0f }));
    EXPECT_TRUE (orvia::test::closeMenus());
    dropdown->mouseDown (orvia::test::rightPressOn (*dropdown, { 50.0f, 15.0f }));
    EXPECT_TRUE (orvia::test::closeMenus());
    // The log has not been cleared since the case began, so this covers the locking as well as
    // both menus opened and closed without a choice.
    EXPECT_EQ (log.count ("CARRIER_MODE_CHANGED"), 0);
}

TEST_F (GlobalModeDropdownTest, HoverTurnsTheOutlineIntoTheGradient)
{
    // Held for the whole case, since another case moving the shared pointer would change the hover
    // state between the snapshots.
    orvia::test::PointerLock pointer;
    orvia::test::DesktopWindow window ({ 60, 60, 200, 40 });
    dropdown->setTopLeftPosition (7, 5);
    window.addAndMakeVisible (*dropdown);
    orvia::test::dispatchPendingMessages();

    // The top edge's middle: the gradient's light end while hovered.
    const auto topEdge = [&] { return orvia::test::freshSnapshot (*dropdown).getPixelAt (93, 0); };
    // The two colours lie 44 to 48 apart in each channel, far more than the tolerance of 12, so
    // neither can pass for the other.
    const auto outline = juce::Colour (0xFF434C5A);
    const auto light = juce::Colour (0xFF6F788A);

    // The dropdown starts at (7, 5), so (2, 2) is inside the window but off the control: a known
    // state without hover.
    orvia::test::movePointerOnto (window, window.localPointToGlobal (juce::Point<int> { 2, 2 }));
    EXPECT_TRUE (orvia::test::coloursMatch (topEdge(), outline, 12)) << topEdge().toDisplayString (true);

    ASSERT_TRUE (orvia::test::movePointerOnto (*dropdown, dropdown->localPointToGlobal (juce::Point<int> { 90, 15 })));
    EXPECT_TRUE (orvia::test::coloursMatch (topEdge(), light, 12)) << topEdge().toDisplayString (true);

    orvia::test::movePointerOnto (window, window.localPointToGlobal (juce::Point<int> { 2, 2 }));
    EXPECT_TRUE (orvia::test::coloursMatch (topEdge(), outline, 12)) << topEdge().toDisplayString (true);
}

TEST_F (GlobalModeDropdownTest, TooltipIsTheHelpText)
{
    EXPECT_TRUE (dropdown->getTooltip().startsWith ("Global Mode\n\n"));
    EXPECT_TRUE (dropdown->getTooltip().contains ("External: Applies vocal modeling"));
}
} // namespace
