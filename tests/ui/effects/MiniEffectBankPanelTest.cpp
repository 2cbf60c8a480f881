#include <gtest/gtest.h>

#include "EffectRackTestSupport.h"
#include "ui/effects/TVKFilterResponseBase.h"
#include "ui/effects/TVKMiniEffectDropdown.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::rack;

// Adds drag helpers to the row suite. They are meant to be called in the order grab, moveTo, drop,
// with setAlt around the drop for a copy; positions are heights in the content, where row n starts
// at 80 n.
class MiniEffectBankPanel : public RackRowSuite
{
protected:
    void SetUp() override
    {
        RackRowSuite::SetUp();
        // JUCE keeps the current modifiers in a static, so an Alt set by one test would still be
        // held in the next if it were not put back.
        savedModifiers = juce::ModifierKeys::currentModifiers;
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = savedModifiers;
        RackRowSuite::TearDown();
    }

    // The panel reads the pointer through its seam while a row is dragged.
    void pointAtContentY (int y) { pointer = content().localPointToGlobal (juce::Point<int> (10, y)).toFloat(); }

    // The component that holds the rows, reached through row 0, so the rack page must be open.
    juce::Component& content() { return *rowAt (0).getParentComponent(); }

    // Starts a drag by calling the row's handler directly, 40 pixels below its top edge.
    void grab (TVKMiniEffectGroupPanel& row)
    {
        // Set before the drag event, so the panel never reads the real pointer. The lambda reads
        // the member at each call, so a later pointAtContentY takes effect without setting it
        // again.
        panel().pointerScreenPosition = [this] { return pointer; };
        pointAtContentY (row.getY() + 40);
        row.mouseDrag (orvia::test::pressOn (row, { 5.0f, 40.0f }));
    }

    // Puts the pointer at a height in the content and has the panel work out the order at once, so
    // the tests need not wait for it.
    void moveTo (int contentY)
    {
        pointAtContentY (contentY);
        panel().updateDragOrder (false);
    }

    // Releases at the row's own grab point; the height the row was dragged to is the one the last
    // moveTo left in pointer.
    static void drop (TVKMiniEffectGroupPanel& row) { row.mouseUp (orvia::test::pressOn (row, { 5.0f, 40.0f })); }

    void setAlt (bool held)
    {
        // Sets the global state for code that asks for the modifiers and then tells the panel
        // itself, as no key event comes to do so.
        juce::ModifierKeys::currentModifiers =
            held ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        panel().modifierKeysChanged (juce::ModifierKeys::currentModifiers);
    }

    // In screen coordinates, as the panel's seam expects them.
    juce::Point<float> pointer;
    juce::ModifierKeys savedModifiers;
};

TEST_F (MiniEffectBankPanel, ListsTheOccupiedSlotsInBankOrderAndTheSelectorWhileOneIsFree)
{
    struct Case
    {
        const char* name;
        std::vector<int> occupied; // slot indices
        // Lists groups, not slot indices: slot 0 is group 6 and slot 11 is group 17.
        juce::Array<int> order;
        const char* expected;
    };

    // In the second case slots 0 and 3 are groups 6 and 9. The order names 9, 8, 7, 6 first, and
    // with the free 8 and 7 left out the page shows 9, then 6, then the selector S.
    const Case cases[] = {
        { "all free", {}, defaultOrder(), "S" },
        { "two in a new order", { 0, 3 }, { 9, 8, 7, 6, 10, 11, 12, 13, 14, 15, 16, 17 }, "9 6 S" },
        { "all occupied", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, defaultOrder(), "6 7 8 9 10 11 12 13 14 15 16 17" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The slots keep their effects from one case to the next, so each case starts by emptying
        // them all.
        for (int i = 0; i < numSlots; ++i)
            slot (i).setActiveSlot (0);

        for (auto index : c.occupied)
            occupy (index, delayKind);

        bank().setSlotOrder (c.order);
        settleGraph();
        openRackPage();

        EXPECT_EQ (shownGroups(), c.expected);

        // Rows are 76 high and 80 apart, which leaves a gap of 4. The selector row keeps to the
        // same grid: after two effects it starts at 160.
        for (size_t i = 0; i < rows().size(); ++i)
            EXPECT_EQ (rows()[i]->getBounds(), juce::Rectangle<int> (0, 80 * (int) i, 994, 76));

        view.reset();
        closeEditor();
    }
}

TEST_F (MiniEffectBankPanel, RowsOfUnchangedSlotsSurviveRebuildsAndSwapsReplaceTheirRow)
{
    occupy (0, delayKind);
    occupy (1, reverbKind);
    settleGraph();
    openRackPage();

    // Addresses are kept to tell a surviving row from a new one that merely looks the same.
    auto* first = &rowAt (0);
    auto* second = &rowAt (1);
    auto* firstPanel = first->getEffectPanel();

    // A rebuild that changes nothing of the slots.
    graph().rebuildNow();
    settleGraph();
    EXPECT_EQ (&rowAt (0), first);
    EXPECT_EQ (&rowAt (1), second);
    EXPECT_EQ (first->getEffectPanel(), firstPanel);

    // Slot B's reverb is changed and shows a stored tab, then swapped for a chorus.
    auto& reverb = nodeOfKind (slot (1), reverbKind);
    auto* reverbMix = reverb.getParameterHandler().getParameter (2);
    const auto defaultMix = reverbMix->getDefaultValue();
    // Moves the value at least 0.4 away from its default, for example from 0.3 to 0.9 or from 0.8
    // to 0.1, so finding the default later proves a reset.
    reverbMix->setValueNotifyingHost (defaultMix > 0.5f ? 0.1f : 0.9f);
    const auto tabKey = TVKMiniEffectPanelBase::displayTabKeyFor (reverb.getNodeId());
    session().setProperty (tabKey, 1, nullptr);
    // Kept as a bare address because the panel will be gone when it is looked up; it is compared
    // and never followed.
    const void* reverbPanel = second->getEffectPanel();
    // Empties the record first, so an earlier panel that lived at the same address cannot count as
    // this one.
    StandInPanel<reverbKind>::clearedPanels().clear();

    // Turns null when the row is destroyed, whereas second would be left dangling after the swap.
    juce::Component::SafePointer<juce::Component> oldRow (second);
    occupy (1, chorusKind);
    settleGraph();

    EXPECT_EQ (oldRow.getComponent(), nullptr) << "the swapped slot's row is gone";
    EXPECT_EQ (&rowAt (0), first);
    EXPECT_EQ (rowAt (1).getEffectPanel()->getEffectName(), "Chorus");
    // Read from the old reverb's parameter after the chorus has taken the slot, so the reset must
    // reach a node that is no longer the active one.
    EXPECT_FLOAT_EQ (reverbMix->getValue(), defaultMix) << "the old node is back at its defaults";
    EXPECT_FALSE (session().hasProperty (tabKey));
    EXPECT_TRUE (StandInPanel<reverbKind>::wasCleared (reverbPanel)) << "the swapped row's panel cleared its keys";
}

TEST_F (MiniEffectBankPanel, RemovingTheOnlyEffectLeavesTheSelectorRow)
{
    occupy (0, delayKind);
    settleGraph();
    openRackPage();
    ASSERT_EQ (shownGroups(), "6 S");

    rowAt (0).effectDropdown->handleMenuResult (0); // dismissed: nothing
    // Opens the menu again before the remove result, as the dismissal has ended the first round.
    rowAt (0).effectDropdown->openEffectMenu();
    rowAt (0).effectDropdown->handleMenuResult (TVKMiniEffectDropdown::removeId);
    settleGraph();

    // Active slot 0 is the empty state, the same one the first test sets to clear a slot.
    EXPECT_EQ (slot (0).getActiveSlot(), 0);
    EXPECT_EQ (shownGroups(), "S");
}

TEST_F (MiniEffectBankPanel, ADropReordersTheBankWithTheFreeSlotsBehindInTheirOldOrder)
{
    occupy (0, delayKind);  // group 6
    occupy (2, reverbKind); // group 8
    occupy (3, chorusKind); // group 9
    // Group 7 is free and stands between occupied ones, so the test can see where a free slot goes
    // when the order is rewritten.
    bank().setSlotOrder ({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });
    settleGraph();
    openRackPage();
    ASSERT_EQ (shownGroups(), "6 8 9 S");

    auto& chorusRow = rowAt (2);
    grab (chorusRow);
    ASSERT_TRUE (panel().isDragging());
    // The chorus row starts at 160 and is grabbed at 200; a pointer at 10 is inside the first row,
    // so the chorus goes to the top.
    moveTo (10);
    drop (chorusRow);
    settleGraph();

    // The shown groups 6, 8, 9 become 9, 6, 8. The free ones follow in the order they had, 7 and
    // then 10 to 17.
    EXPECT_EQ (bank().getSlotOrder(), (juce::Array<int> { 9, 6, 8, 7, 10, 11, 12, 13, 14, 15, 16, 17 }));
    EXPECT_EQ (shownGroups(), "9 6 8 S");
    EXPECT_EQ (&rowAt (0), &chorusRow) << "the rows are kept";
}

TEST_F (MiniEffectBankPanel, AnAltDropCopiesTheSlotOntoTheTargetRow)
{
    occupy (0, delayKind);
    occupy (1, reverbKind);
    // Bypass and mix are both set away from what a newly filled slot would have, so the copy can
    // be told from a fresh delay.
    slot (0).setBypassed (true);
    auto& sourceDelay = nodeOfKind (slot (0), delayKind);
    auto* sourceMix = sourceDelay.getParameterHandler().getParameter (2);
    sourceMix->setValueNotifyingHost (0.25f);
    auto& oldReverb = nodeOfKind (slot (1), reverbKind);
    auto* reverbMix = oldReverb.getParameterHandler().getParameter (2);
    const auto reverbDefault = reverbMix->getDefaultValue();
    reverbMix->setValueNotifyingHost (reverbDefault > 0.5f ? 0.1f : 0.9f);
    settleGraph();
    openRackPage();

    // Listens from just before the drag, so the one message counted below belongs to the drop.
    MessageLog messages (&processor(), { TVKMessageNames::PROCESSOR_GROUP_COPIED_SETTINGS });
    auto& delayRow = rowAt (0);
    grab (delayRow);
    // Inside the second row, which covers 80 to 155.
    moveTo (120);
    // Alt goes down only after the move and stays down through the drop: the choice between
    // copying and reordering must follow a key pressed in mid-drag.
    setAlt (true);
    drop (delayRow);
    setAlt (false);
    settleGraph();

    EXPECT_EQ (slot (1).getActiveNodeKind(), delayKind);
    EXPECT_TRUE (slot (1).isBypassed()) << "the source's bypass came along";
    EXPECT_FLOAT_EQ (nodeOfKind (slot (1), delayKind).getParameterHandler().getParameter (2)->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (reverbMix->getValue(), reverbDefault) << "the former reverb was reset at the rebuild";
    ASSERT_EQ (messages.names.size(), 1);
    // The message names the target's group, 7 for slot 1, and not the source's.
    EXPECT_EQ ((int) messages.firstArguments[0], firstSlotGroup + 1);
    EXPECT_EQ (bank().getSlotOrder(), defaultOrder()) << "a copy keeps the order";
    EXPECT_EQ (rowAt (1).getEffectPanel()->getEffectName(), "Delay");
}

TEST_F (MiniEffectBankPanel, AddingAnEffectFillsTheFirstFreeSlotAndPlacesItBehindTheOccupiedOnes)
{
    occupy (0, delayKind);
    occupy (1, delayKind);
    occupy (3, delayKind);
    settleGraph();
    openRackPage();
    ASSERT_EQ (shownGroups(), "6 7 9 S");

    // The selector is the last row as long as a slot is free.
    auto* selector = dynamic_cast<TVKMiniEffectSelectorRow*> (rows().back());
    ASSERT_NE (selector, nullptr);
    mouse.click (*selector->effectButtons[6]); // Reverb
    settleGraph();

    EXPECT_EQ (slot (2).getActiveNodeKind(), reverbKind);
    EXPECT_FALSE (slot (2).isBypassed());
    // Slot 2, group 8, is the first free one and takes the reverb. Its group moves from before 9
    // to right behind it, so a new effect shows last even though its slot lies between the others.
    EXPECT_EQ (bank().getSlotOrder(), (juce::Array<int> { 6, 7, 9, 8, 10, 11, 12, 13, 14, 15, 16, 17 }));
    EXPECT_EQ (shownGroups(), "6 7 9 8 S");
}

TEST_F (MiniEffectBankPanel, TheLastFreeSlotFilledRemovesTheSelectorRow)
{
    // Leaves slot 11 as the only free one.
    for (int i = 0; i < numSlots - 1; ++i)
        occupy (i, delayKind);

    settleGraph();
    openRackPage();
    panel().addEffect (chorusKind);
    settleGraph();

    EXPECT_EQ (slot (11).getActiveNodeKind(), chorusKind);
    // Twelve rows for twelve slots: the chorus has taken the selector's place in the count.
    EXPECT_EQ (rows().size(), (size_t) numSlots);
    EXPECT_EQ (dynamic_cast<TVKMiniEffectSelectorRow*> (rows().back()), nullptr);

    panel().addEffect (delayKind); // no free slot: nothing
    settleGraph();
    EXPECT_EQ (rows().size(), (size_t) numSlots);
}

TEST_F (MiniEffectBankPanel, ScrollFadesShowOnlyWhereRowsAreHidden)
{
    openRackPage();
    EXPECT_FALSE (panel().isContentTallerThanView()) << "a single row fits";
    // Both amounts are 0 when everything fits, whatever the scroll position.
    EXPECT_EQ (panel().getScrollFadeAmounts(), (std::pair<float, float> { 0.0f, 0.0f }));

    // Eight rows take 640 pixels and the selector comes below them, which is more than the view
    // holds.
    for (int i = 0; i < 8; ++i)
        occupy (i, delayKind);

    settleGraph();
    ASSERT_TRUE (panel().isContentTallerThanView());
    const auto [first, last] = panel().getScrollFadeAmounts();
    // With the rack at its top the first amount is 1 and the second below 1; the pixels checked
    // next show the top clear and the bottom faded.
    EXPECT_FLOAT_EQ (first, 1.0f);
    EXPECT_LT (last, 1.0f);

    // The bottom fades to the page's colour, the top stays clear.
    const auto image = orvia::test::freshSnapshot (panel());
    // Column 600 is well away from the scroll bar, which takes the columns from 996 on.
    const auto bottom = image.getPixelAt (600, image.getHeight() - 1);
    const auto fade = juce::Colour (TVKMiniEffectBankPanel::fadeColour);
    EXPECT_TRUE (orvia::test::coloursMatch (bottom, fade, 2)) << bottom.toDisplayString (true);
    const auto top = image.getPixelAt (600, 0);
    EXPECT_FALSE (orvia::test::coloursMatch (top, fade, 2)) << top.toDisplayString (true);
}

// The rack's bar on the dark page: a dark recessed track, a grey thumb, not
// the kit's white track and violet thumb.
TEST_F (MiniEffectBankPanel, TheScrollBarIsADarkTrackWithAGreyThumb)
{
    openRackPage();

    for (int i = 0; i < 8; ++i)
        occupy (i, delayKind);

    settleGraph();
    ASSERT_TRUE (panel().isContentTallerThanView());

    const auto image = orvia::test::freshSnapshot (panel());
    const auto h = image.getHeight();
    // The bar's two middle columns of four: the thumb's inset leaves them inside.
    const auto thumb = image.getPixelAt (998, 20);
    // The rack is at its top, so the thumb is at the upper end of the bar: 20 pixels down lies on
    // it, 20 from the bottom on the bare track.
    const auto track = image.getPixelAt (998, h - 20);
    const auto thumbColour = juce::Colour (TVKMiniEffectBankPanel::scrollThumbColour);
    const auto trackColour = juce::Colour (TVKMiniEffectBankPanel::scrollTrackColour);

    EXPECT_TRUE (orvia::test::coloursMatch (thumb, thumbColour, 6)) << thumb.toDisplayString (true);
    // The inner shadows only darken the track.
    EXPECT_LE (track.getBrightness(), trackColour.getBrightness() + 0.01f) << track.toDisplayString (true);
    // The tolerance is wider than the thumb's 6 because the shadows shift the colour.
    EXPECT_TRUE (orvia::test::coloursMatch (track, trackColour, 24)) << track.toDisplayString (true);

    // Goes through every pixel of the bar's four columns for both kit colours. The assertion stops
    // at the first match, so a wrong bar does not give thousands of failures.
    for (const auto kitDefault : { juce::Colour (0xFFF2F2F5), juce::Colour (0xFF8D7AFF) })
        for (int y = 0; y < h; ++y)
            for (int x = 996; x < 1000; ++x)
                ASSERT_FALSE (orvia::test::coloursMatch (image.getPixelAt (x, y), kitDefault, 40))
                    << "kit default " << kitDefault.toDisplayString (true) << " at " << x << ", " << y;
}

// Not in the sanitized subset: the framework's first drag cursor is decoded
// from a GIF by code the undefined-behaviour checker stops at.
TEST_F (MiniEffectBankPanel, ARebuildDuringADragKeepsTheRowsUntilTheDragEnds)
{
    occupy (0, delayKind);
    occupy (1, reverbKind);
    occupy (2, chorusKind);
    settleGraph();
    openRackPage();

    auto& dragged = rowAt (2);
    // Watches the row whose slot will change. It has to outlive the rebuild and go only after the
    // drop, so a plain pointer would not do.
    juce::Component::SafePointer<juce::Component> changedRow (&rowAt (1));
    auto& oldReverb = nodeOfKind (slot (1), reverbKind);
    auto* reverbMix = oldReverb.getParameterHandler().getParameter (2);
    const auto reverbDefault = reverbMix->getDefaultValue();
    reverbMix->setValueNotifyingHost (reverbDefault > 0.5f ? 0.1f : 0.9f);

    grab (dragged);
    ASSERT_TRUE (panel().isDragging());

    // Slot B changes its effect and the graph rebuilds while the row is held.
    occupy (1, distortionKind);
    // This rebuild falls into the drag: the node is reset right away, while the replacement of the
    // row has to wait.
    settleGraph();
    EXPECT_NE (changedRow.getComponent(), nullptr) << "the container still shows it";
    EXPECT_FLOAT_EQ (reverbMix->getValue(), reverbDefault) << "the reset is not delayed";

    moveTo (10);
    // Updates again with the pointer at rest, as a drag may do many times; the order must stay
    // what the move made it.
    panel().updateDragOrder (false);
    drop (dragged);
    EXPECT_FALSE (panel().isDragging());
    settleGraph();

    EXPECT_EQ (changedRow.getComponent(), nullptr) << "dropped once the drag was over";
    // Group 8, the dragged row's slot 2, now comes first.
    EXPECT_EQ (bank().getSlotOrder().getFirst(), firstSlotGroup + 2);
    EXPECT_EQ (shownGroups(), "8 6 7 S");
    EXPECT_EQ (rowAt (2).getEffectPanel()->getEffectName(), "Distortion");

    // content() is row 0's parent, so this checks that all rows, the dropped and the replaced one
    // included, share one parent.
    for (auto* row : rows())
        EXPECT_EQ (row->getParentComponent(), &content());
}
} // namespace

// A wheel turn over a row's display scrolls the rack as one over the row's
// left column does, whichever effect the row shows: the framework's mouse
// source finds the display under the pointer and the event goes on to the
// rack. Down from the top, then back up.
TEST_F (MiniEffectBankPanel, TheWheelOverEveryRowsDisplayScrollsTheRack)
{
    for (int kind = 8; kind <= 15; ++kind)
        TVKMiniEffectPanelFactory::setCreator (kind, savedCreators[(size_t) (kind - 8)]);

    openRackPage();
    juce::int64 clock = juce::Time::currentTimeMillis();

    // The screen's top of the rack's first row after a turn at a point of the screen.
    const auto turnAt = [&] (juce::Point<int> onScreen, float deltaY)
    {
        EXPECT_TRUE (panel().getScreenBounds().contains (onScreen));
        auto* peer = panel().getPeer();
        juce::Desktop::setMousePosition (onScreen);
        juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
        // Hands the event to the window's peer and not to a component, so the framework itself has
        // to find what lies under the pointer. Each event is stamped 50 ms after the one before.
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (onScreen.toFloat()), clock += 50, wheel);
        orvia::test::dispatchPendingMessages();
        return rowAt (0).getScreenY();
    };

    for (int kind = 8; kind <= 15; ++kind)
    {
        SCOPED_TRACE (effectNameOf (kind).toStdString());

        // Slots 0 to 7 get the kind under test and the others are emptied, which makes the content
        // taller than the view for every kind.
        for (int i = 0; i < numSlots; ++i)
            occupy (i, i < 8 ? kind : emptyKind);

        settleGraph();
        ASSERT_TRUE (panel().isContentTallerThanView());
        ASSERT_NE (rowAt (0).getEffectPanel(), nullptr);
        const auto panelInRow = rowAt (0).getEffectPanel()->getBoundsInParent();
        // The unscrolled position. Each turn down is undone by a turn up, so it holds for both
        // points.
        const auto top = rowAt (0).getScreenY();

        for (const auto& [what, point] :
             { std::pair { "the left column", juce::Point<int> { 20, 40 } },
               std::pair { "the display", panelInRow.getTopLeft() + juce::Point<int> { 505, 10 } } })
        {
            SCOPED_TRACE (what);
            // Fixed on the screen before the first turn, so the turn back happens at the same
            // place even though the rows have moved beneath it.
            const auto onScreen = rowAt (0).localPointToGlobal (point);
            // A negative turn scrolls down, which moves row 0 up the screen and makes its y
            // smaller.
            const auto down = turnAt (onScreen, -0.1f);
            EXPECT_LT (down, top) << "the rack did not scroll down";
            EXPECT_EQ (turnAt (onScreen, 0.1f), top) << "the rack did not scroll back up";
        }
    }
}

namespace
{
constexpr int filterKind = 13;

// What the host hears of gestures on one parameter.
struct GestureLog final : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Called with true when a gesture starts and with false when it ends, so equal counts mean
    // that none is left open.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }

    int begun = 0;
    int ended = 0;
};

// Searches depth first and returns the first match, or null when there is none. A child is tried
// before its own children; the root itself is not tried.
template <typename Wanted>
Wanted* findDescendant (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Wanted*> (child))
            return found;

        if (auto* found = findDescendant<Wanted> (*child))
            return found;
    }

    return nullptr;
}

// The real delay and filter panels: the band-pass pad and the filter's pad
// take the wheel over a rack that stands still (band width anywhere on the
// band-pass pad, morph on the filter's thumb, each turn one gesture), and
// pass it to the rack while it scrolls and for 0.5 s after, by the rack's
// own clock.
TEST_F (MiniEffectBankPanel, TheBandAndFilterPadsTakeTheWheelOnlyWhileTheRackStandsStill)
{
    for (auto kind : { delayKind, filterKind })
        TVKMiniEffectPanelFactory::setCreator (kind, savedCreators[(size_t) (kind - 8)]);

    // Row 2 is the filter and the rest are delays, so row 1 offers the band-pass pad and row 2 the
    // filter's.
    for (int i = 0; i < 8; ++i)
        occupy (i, i == 2 ? filterKind : delayKind);

    settleGraph();
    openRackPage();
    ASSERT_TRUE (panel().isContentTallerThanView());

    ASSERT_FALSE (panel().getViewport().isHoldingWheel());
    juce::int64 now = juce::Time::currentTimeMillis();
    // Replaces the viewport's clock, so half a second can pass without sleeping. It is captured by
    // reference: adding to now moves the rack's time.
    panel().getViewport().currentTimeMs = [&now] { return now; };
    // The events' time stamps run on a clock of their own, apart from the one the rack measures
    // its hold with.
    juce::int64 eventTime = juce::Time::currentTimeMillis();

    auto* delayPanel = rowAt (1).getEffectPanel();
    ASSERT_NE (delayPanel, nullptr);
    // The band-pass display has to be the tab on show, or the pointer could not reach its pad.
    delayPanel->showDisplayTab (true);
    auto* bandDisplay = findDescendant<TVKVariableBandpassDisplay> (*delayPanel);
    auto* filterDisplay = findDescendant<TVKFilterResponseBase> (*rowAt (2).getEffectPanel());
    ASSERT_NE (bandDisplay, nullptr);
    ASSERT_NE (filterDisplay, nullptr);
    ASSERT_TRUE (bandDisplay->isShowing());
    auto& bandPad = *bandDisplay->xyPad;
    auto& filterPad = *filterDisplay->xyPad;
    ASSERT_NE (bandPad.yParameter, nullptr);
    ASSERT_NE (filterPad.thirdParameter, nullptr);
    auto& bandWidth = *bandPad.yParameter;
    auto& morph = *filterPad.thirdParameter;
    // Starting from the middle leaves room for turns in both directions without hitting an end of
    // the range.
    bandWidth.setValueNotifyingHost (0.5f);
    morph.setValueNotifyingHost (0.5f);

    GestureLog widthGestures, morphGestures;
    bandWidth.addListener (&widthGestures);
    morph.addListener (&morphGestures);

    const auto rackTop = [&] { return rowAt (0).getScreenY(); };

    // A turn at a point of a component, given in its own coordinates.
    const auto turnAt = [&] (juce::Component& target, juce::Point<int> local, float deltaY)
    {
        // Worked out anew for each turn, so the pointer follows the component when the rack has
        // scrolled.
        const auto onScreen = target.localPointToGlobal (local);
        ASSERT_TRUE (panel().getScreenBounds().contains (onScreen));
        auto* peer = panel().getPeer();
        juce::Desktop::setMousePosition (onScreen);
        juce::MouseWheelDetails wheel { 0.0f, deltaY, false, false, false };
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (onScreen.toFloat()), eventTime += 50, wheel);
        orvia::test::dispatchPendingMessages();
    };
    const auto overBandPad = [&] (float deltaY) { turnAt (bandPad, bandPad.getLocalBounds().getCentre(), deltaY); };
    // The thumb's place is read at each call; elsewhere on the filter's pad the wheel would not
    // change the morph.
    const auto overMorphThumb = [&] (float deltaY)
    { turnAt (filterPad, filterPad.thumbBounds.getCentre().roundToInt(), deltaY); };

    struct Values
    {
        float width, morph;
        int widthGestures, morphGestures, top;
    };
    // Takes everything a turn could change in one go, so each step compares a before with an
    // after. Gestures are counted when they end.
    const auto values = [&] {
        return Values { bandWidth.getValue(), morph.getValue(), widthGestures.ended, morphGestures.ended, rackTop() };
    };

    // Still: each pad takes the turn as one gesture, and the rack stays.
    auto before = values();
    overBandPad (0.1f);
    overMorphThumb (0.1f);
    auto after = values();
    // The pad adds half the wheel's delta: 0.1 takes the width from 0.5 to 0.55.
    EXPECT_NEAR (after.width, before.width + 0.05f, 1.0e-3f);
    EXPECT_NEAR (after.morph, before.morph + 0.05f, 1.0e-3f);
    EXPECT_EQ (widthGestures.begun, 1);
    EXPECT_EQ (after.widthGestures, 1);
    EXPECT_EQ (morphGestures.begun, 1);
    EXPECT_EQ (after.morphGestures, 1);
    EXPECT_EQ (after.top, before.top) << "the rack scrolled";

    // A turn over the row's left column scrolls the rack; from then on the
    // pads pass the wheel to it.
    turnAt (rowAt (1), { 20, 40 }, -0.1f);
    ASSERT_LT (rackTop(), before.top);
    ASSERT_TRUE (panel().getViewport().isHoldingWheel());

    before = values();
    // Over the pad the turn now scrolls the rack further down; the next one, over the thumb,
    // brings it back up.
    overBandPad (-0.1f);
    after = values();
    EXPECT_LT (after.top, before.top) << "the rack did not scroll on";
    before = after;
    overMorphThumb (0.1f);
    after = values();
    EXPECT_GT (after.top, before.top) << "the rack did not scroll back";
    EXPECT_EQ (after.width, before.width);
    EXPECT_EQ (after.morph, before.morph);
    // Still 1 from the first turns: neither of the two turns since has opened a gesture on a pad.
    EXPECT_EQ (after.widthGestures, 1);
    EXPECT_EQ (after.morphGestures, 1);

    // 0.5 s after the last scroll the rack still holds the wheel.
    now += 500;
    // Called by hand, so the viewport looks at the changed clock now. At exactly 500 ms the hold
    // must still stand.
    panel().getViewport().timerCallback();
    before = values();
    overBandPad (-0.1f);
    after = values();
    EXPECT_LT (after.top, before.top) << "half a second after the last scroll";
    EXPECT_EQ (after.width, before.width);

    // Longer than that: the pads have it back.
    now += 501;
    // The last turn scrolled the rack and so started the half second again; 501 ms counted from
    // there is the first whole millisecond past it.
    panel().getViewport().timerCallback();
    EXPECT_FALSE (panel().getViewport().isHoldingWheel());
    before = values();
    overBandPad (0.1f);
    overMorphThumb (-0.1f);
    after = values();
    EXPECT_EQ (after.top, before.top);
    // The width goes from 0.55 to 0.6 and the morph from 0.55 back to 0.5, each with its second
    // gesture, while the rack stays put.
    EXPECT_NEAR (after.width, before.width + 0.05f, 1.0e-3f);
    EXPECT_NEAR (after.morph, before.morph - 0.05f, 1.0e-3f);
    EXPECT_EQ (after.widthGestures, 2);
    EXPECT_EQ (after.morphGestures, 2);

    // The logs are locals and the parameters outlive them, so both are taken off before they go
    // out of scope.
    bandWidth.removeListener (&widthGestures);
    morph.removeListener (&morphGestures);
}
} // namespace
