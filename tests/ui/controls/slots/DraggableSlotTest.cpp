#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "ui/controls/pads/TVKXYPad.h"
#include "ui/controls/slots/TVKDraggableSlot.h"
#include "ui/kit/KitTestSupport.h"

namespace orvia::test::slots
{
namespace
{
// Height plus gap gives a pitch of 80: rows start at 0, 80, 160 and 240, and the second one covers
// 80 to 156. The pointer heights in the test cases have to be read against these numbers.
constexpr int rowHeight = 76;
constexpr int rowGap = 4;

class StandInRow final : public TVKDraggableSlot
{
public:
    StandInRow (TVKProcessorInterface* p, TVKDraggableSlotContainer& owner, juce::String rowName, bool fixedRow)
        : TVKDraggableSlot (p, owner), fixed (fixedRow)
    {
        setName (rowName);
        addAndMakeVisible (slider);
        // Starts at x = 30, clear of the handle that ends at 25, so a press at (5, 5) belongs to
        // the row and not to the slider.
        slider.setBounds (30, 10, 200, 20);
    }

    // A fixed row reports every point as handle, so this flag, not the place of the press, has to
    // keep it from being dragged.
    bool isFixed() const override { return fixed; }
    // A handle in the top-left corner, as the effect rows have.
    bool isInDragHandle (juce::Point<float> p) const override { return fixed || (p.x < 25.0f && p.y < 25.0f); }

    juce::Slider slider;

private:
    bool fixed;
};

// The list under a drag-and-drop container, as it lives in the editor.
class StandInList final : public TVKDraggableSlotContainer
{
public:
    explicit StandInList (TVKProcessorInterface* p) : TVKDraggableSlotContainer (p) {}

    // Call this once per list: it appends to the rows and slots and clears nothing, which is why
    // the table tests make a new list for each case. Names are split at whitespace, and the fixed
    // row is added last so that it starts at the bottom.
    void build (const juce::String& names, int viewHeight, const juce::String& fixedName = {})
    {
        for (auto& name : juce::StringArray::fromTokens (names, false))
            rows.push_back (std::make_unique<StandInRow> (processor, *this, name, false));

        if (fixedName.isNotEmpty())
            rows.push_back (std::make_unique<StandInRow> (processor, *this, fixedName, true));

        for (auto& row : rows)
        {
            content.addAndMakeVisible (*row);
            // The list gets raw pointers here, while the rows stay owned by the vector below.
            slots.push_back (row.get());
            scrollTrackedComponents.emplace_back (row.get());
        }

        setSize (1000, viewHeight);
        // The rack draws fades instead of scroll bars.
        viewport.setScrollBarsShown (false, false, true, false);
        slotBounds = { 0, 0, 994, rowHeight };
        slotGap = rowGap;
        viewBounds = { 0, 0, 994, viewHeight };
        viewport.setBounds (0, 0, 1000, viewHeight);
        // Comes last because the rows are placed from the bounds and the gap set just above.
        layoutSlots();
    }

    StandInRow& row (const juce::String& name)
    {
        for (auto& r : rows)
            if (r->getName() == name)
                return *r;

        // Throwing makes a mistyped name fail the test at once, where a null result would have to
        // be checked by each caller.
        throw std::runtime_error ("no row " + name.toStdString());
    }

    // Joins with spaces, the same form build() takes, so one string can serve as both input and
    // expected order.
    static juce::String namesOf (const std::vector<TVKDraggableSlot*>& list)
    {
        juce::StringArray names;

        for (auto* s : list)
            names.add (s->getName());

        return names.joinIntoString (" ");
    }

    // The rows top to bottom as they are laid out now.
    juce::String shownOrder() const
    {
        // Only the row's own visible flag is tested, so this works without a window on screen. The
        // dragged row is hidden and therefore missing from the result.
        std::vector<TVKDraggableSlot*> shown;

        for (auto& r : rows)
            if (r->isVisible())
                shown.push_back (r.get());

        std::sort (shown.begin(), shown.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
        return namesOf (shown);
    }

    // Both helpers store a screen position. Scrolling afterwards moves the content under it but
    // leaves the pointer still; at view position 80, viewport height 100 is content height 180.
    void pointAtContentY (int y) { pointer = content.localPointToGlobal (juce::Point<int> (10, y)).toFloat(); }
    void pointAtViewportY (int y) { pointer = viewport.localPointToGlobal (juce::Point<int> (10, y)).toFloat(); }

    // Only records the call. The order the list itself holds is read separately through
    // getSlots().
    void slotsReordered (const std::vector<TVKDraggableSlot*>& newOrder) override { reorders.add (namesOf (newOrder)); }

    void slotCopied (TVKDraggableSlot* target, TVKDraggableSlot* source) override
    {
        // Written source first, so "A>C" means that A was dropped onto C.
        copies.add (source->getName() + ">" + target->getName());
    }

    ScrollTrackingViewport& view() { return viewport; }
    TVKViewportScroller& autoScroller() { return scroller; }

    juce::Point<float> pointer;
    juce::StringArray reorders, copies;
    // Owns the rows. Each sits in its own allocation, so the raw pointers held by the list stay
    // valid even if this vector grows.
    std::vector<std::unique_ptr<StandInRow>> rows;
};

// JUCE looks for the drag container among the parents of the dragged component, so the list needs
// a parent that is both a component and a container.
class DragHost final : public juce::Component, public juce::DragAndDropContainer
{
};

class DraggableSlotSuite : public KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        savedModifiers = juce::ModifierKeys::currentModifiers;
        list = std::make_unique<StandInList> (&processor());
        // Reads through the fixture's member at the time of the call, so it returns the pointer of
        // whichever list is current.
        list->pointerScreenPosition = [this] { return list->pointer; };
        host.setSize (1000, 1000);
        host.addAndMakeVisible (*list);
    }

    void TearDown() override
    {
        // The list was built on the suite's processor, so it goes before the base class tears
        // down.
        list.reset();
        juce::ModifierKeys::currentModifiers = savedModifiers;
        KitSuite::TearDown();
    }

    void setAlt (bool held)
    {
        // No key event is sent, so the global state is set first and the list is then told of the
        // change by hand.
        juce::ModifierKeys::currentModifiers =
            held ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        list->modifierKeysChanged (juce::ModifierKeys::currentModifiers);
    }

    // Presses the handle of `name` and starts dragging it.
    void grab (const juce::String& name)
    {
        auto& row = list->row (name);
        // The pointer has to be on the row before the drag begins, because the list asks for its
        // position separately from the event.
        list->pointAtContentY (row.getY() + 5);
        row.mouseDrag (pressOn (row, { 5.0f, 5.0f }));
    }

    void moveTo (int contentY)
    {
        list->pointAtContentY (contentY);
        // No mouse event accompanies the move, so the list is asked directly to work out the order
        // again.
        list->updateDragOrder (false);
    }

    void drop (const juce::String& name)
    {
        auto& row = list->row (name);
        // The event lies at the row's own (5, 5), not at the drop point. Where the row lands
        // follows from the pointer set by the last move.
        row.mouseUp (pressOn (row, { 5.0f, 5.0f }));
    }

    DragHost host;
    std::unique_ptr<StandInList> list;
    juce::ModifierKeys savedModifiers;
};

// One drag of a single row. The pointer height is in content coordinates, and the last flag tells
// whether the drop must report a reorder.
struct MoveCase
{
    const char* rows;
    const char* fixedRow;
    const char* dragged;
    int pointerY;
    const char* expected;
    bool reordered;
};

TEST_F (DraggableSlotSuite, dropsTheRowWhereThePointerLeavesIt)
{
    // Example: 170 lies in the third place, 160 to 236, so A moves behind B and C. With a fixed
    // row, 250 lies in that row's place at 240; C may not pass it, keeps third place and nothing
    // is reported.
    const MoveCase cases[] = {
        { "A B C D", "", "D", 100, "A D B C", true },
        { "A B C D", "", "A", 170, "B C A D", true },
        { "A B C D", "", "A", 78, "A B C D", false }, // the gap below its own place
        { "A B C D", "", "B", 40, "B A C D", true },
        { "A B C D", "", "B", 120, "A B C D", false },   // inside its own place
        { "A B C D", "", "C", -400, "C A B D", true },   // far above the list
        { "A B C", "Sel", "A", 900, "B C A Sel", true }, // far below: the fixed row stays last
        { "A B C", "Sel", "C", 250, "A B C Sel", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " to " + juce::String (c.pointerY));
        list = std::make_unique<StandInList> (&processor());
        list->pointerScreenPosition = [this] { return list->pointer; };
        host.addAndMakeVisible (*list);
        // Four rows take 316 pixels, so at a height of 1000 nothing scrolls and content and
        // viewport heights agree.
        list->build (c.rows, 1000, c.fixedRow);

        grab (c.dragged);
        ASSERT_TRUE (list->isDragging());
        EXPECT_FALSE (list->row (c.dragged).isVisible()) << "the drag image stands in for it";
        moveTo (c.pointerY);
        // The drag order is a preview; the committed order is checked through getSlots() after the
        // drop.
        EXPECT_EQ (StandInList::namesOf (list->getDragOrder()), c.expected);
        EXPECT_TRUE (list->reorders.isEmpty()) << "nothing is committed before the drop";

        drop (c.dragged);
        EXPECT_FALSE (list->isDragging());
        EXPECT_TRUE (list->row (c.dragged).isVisible());
        EXPECT_EQ (StandInList::namesOf (list->getSlots()), c.expected);
        EXPECT_EQ (list->shownOrder(), c.expected);
        // A row dropped back into its own place must stay silent, or the owner would be told of a
        // change that did not happen.
        EXPECT_EQ (list->reorders.size(), c.reordered ? 1 : 0);
        EXPECT_TRUE (list->copies.isEmpty());
    }
}

TEST_F (DraggableSlotSuite, nothingMovesWithFewerThanTwoMovableRows)
{
    // The fixed row does not count as movable, which leaves A with nowhere to go. The handle must
    // not light up either, since it would promise a drag that cannot start.
    list->build ("A", 1000, "Sel");

    for (auto* name : { "A", "Sel" })
    {
        auto& row = list->row (name);
        row.mouseMove (pressOn (row, { 5.0f, 5.0f }));
        EXPECT_FALSE (row.isHandleHovered()) << name;
        grab (name);
        EXPECT_FALSE (list->isDragging()) << name;
    }
}

TEST_F (DraggableSlotSuite, fixedOrDisabledRowsAndPressesOutsideTheHandleStartNoDrag)
{
    list->build ("A B", 1000, "Sel");
    grab ("Sel");
    EXPECT_FALSE (list->isDragging());

    auto& a = list->row ("A");
    // x = 40 is past the handle's edge at 25, and y = 5 is above the slider, so the press hits the
    // bare row.
    a.mouseDrag (pressOn (a, { 40.0f, 5.0f }));
    EXPECT_FALSE (list->isDragging());

    a.mouseMove (pressOn (a, { 5.0f, 5.0f }));
    EXPECT_TRUE (a.isHandleHovered());
    a.mouseExit (pressOn (a, { 5.0f, 5.0f }));
    EXPECT_FALSE (a.isHandleHovered());

    list->setEnabled (false);
    grab ("A");
    EXPECT_FALSE (list->isDragging());
}

struct CopyCase
{
    const char* dragged;
    int pointerY;
    const char* copies;
};

TEST_F (DraggableSlotSuite, anAltDropCopiesOntoTheRowWhosePlaceItTakes)
{
    // A at 170 is over C's place, 160 to 236, so C receives the copy. B at 120 is still within its
    // own 80 to 156, and a row is not copied onto itself.
    const CopyCase cases[] = {
        { "A", 170, "A>C" }, { "D", 10, "D>A" }, { "B", 120, "" }, // its own place
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dragged);
        list = std::make_unique<StandInList> (&processor());
        list->pointerScreenPosition = [this] { return list->pointer; };
        host.addAndMakeVisible (*list);
        list->build ("A B C D", 1000);

        grab (c.dragged);
        moveTo (c.pointerY);
        // Alt is pressed after the move and held through the release; letting go before the drop
        // would make it a reorder.
        setAlt (true);
        drop (c.dragged);
        setAlt (false);

        EXPECT_EQ (list->copies.joinIntoString (" "), c.copies);
        EXPECT_TRUE (list->reorders.isEmpty());
        EXPECT_EQ (StandInList::namesOf (list->getSlots()), "A B C D");
        EXPECT_EQ (list->shownOrder(), "A B C D");
    }
}

TEST_F (DraggableSlotSuite, altDuringADragShowsTheCommittedOrderAndTheCopyTarget)
{
    list->build ("A B C D", 1000);
    grab ("A");
    moveTo (170);
    EXPECT_EQ (list->shownOrder(), "B C D"); // A is under the pointer as an image

    setAlt (true);
    // A copy leaves the order alone, so the preview gives way to the committed order and the
    // dragged row shows again.
    EXPECT_EQ (list->shownOrder(), "A B C D");
    EXPECT_TRUE (list->row ("C").getIsCopyTarget());
    EXPECT_EQ (list->row ("A").getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CopyingCursor));

    setAlt (false);
    EXPECT_EQ (list->shownOrder(), "B C D");
    // The preview returns with a hole for A at 160: B and C move up to 0 and 80, while D stays at
    // 240.
    EXPECT_EQ (list->row ("B").getY(), 0);
    EXPECT_EQ (list->row ("C").getY(), 80);
    EXPECT_EQ (list->row ("D").getY(), 240);
    for (auto* name : { "A", "B", "C", "D" })
        EXPECT_FALSE (list->row (name).getIsCopyTarget()) << name;
    EXPECT_EQ (list->row ("A").getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    drop ("A");
    EXPECT_EQ (list->reorders.joinIntoString ("|"), "B C A D");
}

struct ScrollCase
{
    const char* name;
    std::vector<int> pointerY; // per tick, in the 200 pixel tall viewport
    std::vector<int> expectedSteps;
};

TEST_F (DraggableSlotSuite, autoScrollFollowsAQuarterOfTheOvershoot)
{
    // A quarter of 6 is 1.5: the first tick moves 1 and carries 0.5, the second has 2.0 to spend
    // and moves 2. On turning back, a kept half would reduce the -1 to -0.5, so the carry has to
    // go.
    const ScrollCase cases[] = {
        { "40 below", { 240, 240 }, { 10, 10 } },
        { "6 below", { 206, 206, 206, 206 }, { 1, 2, 1, 2 } },
        { "inside", { 0, 100, 200 }, { 0, 0, 0 } },
        { "turning back drops the carried half", { 206, -4 }, { 1, -1 } },
        { "12 above", { -12 }, { -3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        list = std::make_unique<StandInList> (&processor());
        list->pointerScreenPosition = [this] { return list->pointer; };
        host.addAndMakeVisible (*list);
        list->build ("A B C D E F G H", 200);
        // Eight rows are at least 636 pixels tall, so a 200 pixel view starting at 200 has room to
        // scroll both ways.
        list->view().setViewPosition (0, 200);
        grab ("C");
        EXPECT_TRUE (list->autoScroller().isTimerRunning());

        for (size_t i = 0; i < c.pointerY.size(); ++i)
        {
            list->pointAtViewportY (c.pointerY[i]);
            const auto before = list->view().getViewPositionY();
            // Ticks are called by hand, so each step can be measured without waiting for the
            // timer.
            list->autoScroller().timerCallback();
            EXPECT_EQ (list->view().getViewPositionY() - before, c.expectedSteps[i]) << "tick " << i;
        }

        drop ("C");
        EXPECT_EQ (list->autoScroller().carry, 0.0f);
        EXPECT_FALSE (list->autoScroller().isTimerRunning());
    }
}

TEST_F (DraggableSlotSuite, scrollingUnderAStillPointerReorders)
{
    list->build ("A B C D", 200);
    grab ("A");
    list->pointAtViewportY (100);
    list->updateDragOrder (false);
    EXPECT_EQ (StandInList::namesOf (list->getDragOrder()), "B A C D");

    // The pointer goes from content height 100 to 180, from the second place to the third.
    // updateDragOrder() is not called here: the scroll itself has to bring the order up to date.
    list->view().setViewPosition (0, 80);
    EXPECT_EQ (StandInList::namesOf (list->getDragOrder()), "B C A D");
    drop ("A");
    EXPECT_EQ (StandInList::namesOf (list->getSlots()), "B C A D");
}

TEST_F (DraggableSlotSuite, slidersGetTheWheelBackOnlyIfTheyHadIt)
{
    list->build ("A B C D", 200);
    // Switched off before any scrolling, so the list has to remember which sliders it silenced
    // instead of turning all of them on afterwards.
    list->row ("B").slider.setScrollWheelEnabled (false);
    // Kept far below the 300 ms of message pumping further down, so the release falls within it.
    list->view().wheelReleaseDelay = 0.05;

    list->view().setViewPosition (0, 40);
    EXPECT_FALSE (list->row ("A").slider.isScrollWheelEnabled()) << "off while the list scrolls";
    EXPECT_TRUE (list->view().isHoldingWheel());

    pumpMessages (300);
    EXPECT_FALSE (list->view().isHoldingWheel());
    EXPECT_TRUE (list->row ("A").slider.isScrollWheelEnabled());
    EXPECT_FALSE (list->row ("B").slider.isScrollWheelEnabled()) << "its owner switched it off";

    // A resize is no scroll.
    list->view().setBounds (0, 0, 1000, 150);
    EXPECT_FALSE (list->view().isHoldingWheel());
}

// XY pads in the rows lose the wheel as the sliders do, and get it back by
// the list's own clock: still after 0.5 s of quiet, back once it is longer.
TEST_F (DraggableSlotSuite, padsPassTheWheelOnWhileTheListScrollsAndHalfASecondAfter)
{
    list->build ("A B C D", 200);
    juce::int64 now = 1000000;
    // A hand-moved clock lets the test stop exactly on the limit and one millisecond past it.
    list->view().currentTimeMs = [&now] { return now; };

    TVKXYPad pad (&processor());
    TVKXYPad padSwitchedOff (&processor());
    padSwitchedOff.wheelEnabled = false;
    list->row ("A").addAndMakeVisible (pad);
    list->row ("B").addAndMakeVisible (padSwitchedOff);

    list->view().setViewPosition (0, 40);
    EXPECT_FALSE (pad.wheelEnabled) << "off while the list scrolls";
    EXPECT_FALSE (list->row ("A").slider.isScrollWheelEnabled());

    now += 400;
    // This second scroll restarts the wait. Counted from the first one, 900 ms would have passed
    // at the next check and the wheel would already be back.
    list->view().setViewPosition (0, 80);
    now += 500;
    list->view().timerCallback();
    EXPECT_TRUE (list->view().isHoldingWheel()) << "0.5 s after the last scroll";
    EXPECT_FALSE (pad.wheelEnabled);

    now += 1;
    list->view().timerCallback();
    EXPECT_FALSE (list->view().isHoldingWheel());
    EXPECT_TRUE (pad.wheelEnabled);
    EXPECT_TRUE (list->row ("A").slider.isScrollWheelEnabled());
    EXPECT_FALSE (padSwitchedOff.wheelEnabled) << "its owner switched it off";
}

TEST_F (DraggableSlotSuite, fadeAmountsGiveTheVisibleShareOfTheEndRows)
{
    list->build ("A B C", 400);
    // Three rows take 236 pixels and fit into 400, so there is nothing to fade.
    EXPECT_EQ (list->getScrollFadeAmounts(), std::make_pair (0.0f, 0.0f));

    list = std::make_unique<StandInList> (&processor());
    host.addAndMakeVisible (*list);
    list->build ("A B C", 200);
    const auto [first, last] = list->getScrollFadeAmounts();
    EXPECT_FLOAT_EQ (first, 1.0f);
    // The third row starts at 160, so a view of 200 shows 40 of its 76 pixels. The first row is
    // whole, hence 1.
    EXPECT_FLOAT_EQ (last, 40.0f / 76.0f);
}

TEST_F (DraggableSlotSuite, acceptsOnlyItsOwnRowsDragDescription)
{
    list->build ("A B", 400);
    StandInList other (&processor());
    auto& a = list->row ("A");

    EXPECT_TRUE (list->isInterestedInDragSource ({ list->getDragDescription(), &a, {} }));
    // The source component is the same in both calls, so only the description can tell the two
    // lists apart.
    EXPECT_FALSE (list->isInterestedInDragSource ({ other.getDragDescription(), &a, {} }));
    EXPECT_NE (list->getDragDescription(), other.getDragDescription());
}
// A window that is its own drag-and-drop container, as the editor is, fed
// mouse events through its peer as the windowing system feeds them.
class DragWindow final : public juce::Component, public juce::DragAndDropContainer
{
public:
    DragWindow()
    {
        setBounds (QuietWindow::corner.x, QuietWindow::corner.y, 1000, 250);
        addToDesktop (0);
        setVisible (true);
    }

    ~DragWindow() override { removeFromDesktop(); }

    // The target only converts the local point to a screen position; the peer decides which
    // component receives the event.
    void send (juce::Component& target, juce::Point<int> local, bool buttonDown)
    {
        const auto mods =
            buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        // Stored before the event goes out, because the list asks for the pointer while handling
        // it.
        lastScreenPosition = target.localPointToGlobal (local).toFloat();
        const auto inPeer = getPeer()->globalToLocal (lastScreenPosition);
        clock += 20;
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, clock);
    }

    // The framework reads a mouse's position from the real pointer, which these events leave alone.
    juce::Point<float> lastScreenPosition;
    juce::int64 clock = juce::Time::currentTimeMillis() + 100000;
};

TEST_F (DraggableSlotSuite, aDragThroughTheWindowFollowsThePointerAndCommitsAtTheRelease)
{
    // The events need a desktop peer, which cannot be had without a display.
    if (! hasDisplay())
        GTEST_SKIP() << "no display";

    DragWindow window;
    list = std::make_unique<StandInList> (&processor());
    list->pointerScreenPosition = [&window] { return window.lastScreenPosition; };
    window.addAndMakeVisible (*list);
    list->build ("A B C", 250);
    auto& content = *list->row ("A").getParentComponent();

    window.send (list->row ("A"), { 5, 5 }, true);
    // Moves in steps, as a real drag does, and ends at 170 in the third place. All three rows fit
    // into the 250 pixels, so scrolling plays no part.
    for (auto y : { 20, 60, 120, 170 })
        window.send (content, { 5, y }, true);

    EXPECT_TRUE (list->isDragging());
    EXPECT_EQ (StandInList::namesOf (list->getDragOrder()), "B C A");
    window.send (content, { 5, 170 }, false);

    EXPECT_FALSE (list->isDragging());
    EXPECT_EQ (StandInList::namesOf (list->getSlots()), "B C A");
    EXPECT_EQ (list->reorders.joinIntoString ("|"), "B C A");

    // The watcher has left the window: a later drag of another kind moves nothing.
    window.send (list->row ("B"), { 40, 40 }, true);
    window.send (content, { 5, 200 }, true);
    window.send (content, { 5, 200 }, false);
    EXPECT_EQ (StandInList::namesOf (list->getSlots()), "B C A");

    // A list gone mid-drag leaves no listener behind in the window.
    window.send (list->row ("B"), { 5, 5 }, true);
    window.send (content, { 5, 15 }, true);
    window.send (content, { 5, 120 }, true);
    ASSERT_TRUE (list->isDragging());
    list.reset();
    // The move and the release still arrive after the list is destroyed; a listener left in the
    // window would be called on a dead object here.
    window.send (window, { 5, 100 }, true);
    window.send (window, { 5, 100 }, false);
}
} // namespace
} // namespace orvia::test::slots
