/*
 * Lets the rows of a scrolling list be reordered or, with Alt held, copied onto one another by
 * dragging. A slot decides from mouse events whether a drag may begin and hands it to its
 * container, which keeps the committed order in slots and a preview in dragOrder until the button
 * is released. Pointer movement and scrolling both lead to updateDragOrder(), which recomputes the
 * preview and lays the rows out again. While a drag runs, a timer scrolls the view when the
 * pointer is above or below it. Separately, scrolling switches off the wheel handling of tracked
 * sliders and pads for a short time.
 */
#include "TVKDraggableSlot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/controls/pads/TVKXYPad.h"
#include "ui/kit/TVKDrawingUtilities.h"

namespace
{
// Whether a component that takes the wheel for itself (a slider or an XY
// pad) does so now; nothing for any other component.
std::optional<bool> wheelStateOf (juce::Component& c)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        return slider->isScrollWheelEnabled();

    if (auto* pad = dynamic_cast<TVKXYPad*> (&c))
        return pad->wheelEnabled;

    return std::nullopt;
}

// Has to handle the same component kinds as wheelStateOf(): a kind known only there would be
// visited, but its wheel would never change.
void setWheelState (juce::Component& c, bool on)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        slider->setScrollWheelEnabled (on);
    else if (auto* pad = dynamic_cast<TVKXYPad*> (&c))
        pad->wheelEnabled = on;
}

bool isEnabledWithAncestors (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;

    return true;
}
} // namespace

//==============================================================================
TVKDraggableSlot::TVKDraggableSlot (TVKProcessorInterface* processorToUse, TVKDraggableSlotContainer& owner)
    : TVKComponent (processorToUse), container (owner)
{
}

void TVKDraggableSlot::mouseMove (const juce::MouseEvent& e)
{
    updateDragHover (e, false);
}
void TVKDraggableSlot::mouseEnter (const juce::MouseEvent& e)
{
    updateDragHover (e, false);
}
void TVKDraggableSlot::mouseExit (const juce::MouseEvent& e)
{
    updateDragHover (e, true);
}

void TVKDraggableSlot::updateDragHover (const juce::MouseEvent& e, bool leaving)
{
    const auto before = handleHovered;
    // Two movable rows are the minimum, as a single one has nowhere to go. The event is converted
    // to this slot's coordinates before the handle test.
    handleHovered =
        ! leaving && container.countMovableSlots() >= 2 && isInDragHandle (e.getEventRelativeTo (this).position);
    // Passing true while the handle is not hovered makes the container clear the drag cursor from
    // its slots and stop there.
    container.updateDragCursor (! handleHovered);

    if (repaintOnHandleHover && before != handleHovered)
        repaint();
}

void TVKDraggableSlot::mouseDrag (const juce::MouseEvent& e)
{
    // Drag events keep coming while the button is down, so the draggedSlot test stops a second
    // start. The handle is tested at the pointer's current position, not where the button went
    // down.
    if (container.countMovableSlots() < 2 || container.draggedSlot != nullptr || ! isEnabledWithAncestors (*this) ||
        isFixed() || ! isInDragHandle (e.getEventRelativeTo (this).position))
        return;

    container.startRowDrag (*this, e);
}

void TVKDraggableSlot::mouseUp (const juce::MouseEvent&)
{
    if (container.draggedSlot == this)
        container.endRowDrag (*this);
}

//==============================================================================
TVKViewportScroller::TVKViewportScroller (juce::Viewport& viewportToScroll, TVKDraggableSlotContainer& owner)
    : viewport (viewportToScroll), container (owner)
{
}

void TVKViewportScroller::timerCallback()
{
    // Relative to the viewport, not the scrolled content, so the overshoot depends only on how far
    // the pointer is outside the visible box: negative above it, positive below it, zero inside.
    const auto y = (float) juce::roundToInt (container.pointerIn (viewport).y);
    auto overshoot = 0.0f;

    if (y < 0.0f)
        overshoot = y;
    else if (y - (float) viewport.getHeight() > 0.0f)
        overshoot = y - (float) viewport.getHeight();

    const auto step = overshoot * 0.25f;

    // Turning back drops what was carried the other way at once.
    if (carry != 0.0f && ((carry < 0.0f) != (step < 0.0f)))
        carry = 0.0f;

    // View positions are whole pixels, so the fraction is kept for the next tick. With the pointer
    // 10 px above the view, step is -2.5: the first tick moves -2 and carries -0.5, the next
    // totals -3 and carries nothing.
    const auto total = step + carry;
    const auto whole = std::trunc (total);
    carry = total - whole;

    if (viewport.getViewedComponent() != nullptr)
    {
        const auto area = viewport.getViewArea();
        viewport.setViewPosition (area.getX(), area.getY() + (int) whole);
    }
}

//==============================================================================
TVKDraggableSlotContainer::ScrollTrackingViewport::ScrollTrackingViewport (TVKDraggableSlotContainer& owner)
    : container (owner)
{
    setWantsKeyboardFocus (false);
}

void TVKDraggableSlotContainer::ScrollTrackingViewport::visitWheelTakers (
    const std::function<void (juce::Component&, bool wheelOn)>& visit)
{
    for (auto& tracked : trackedCopy)
    {
        // An entry whose component no longer exists reads as null and is skipped.
        if (tracked == nullptr)
            continue;

        auto all = collectAllChildComponents (*tracked);
        all.push_back (tracked.getComponent());

        for (auto* c : all)
            if (const auto wheelOn = wheelStateOf (*c))
                visit (*c, *wheelOn);
    }
}

void TVKDraggableSlotContainer::ScrollTrackingViewport::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    // An unchanged size means that the view has moved; a change of size is only recorded below and
    // does not count as scrolling.
    if (newVisibleArea.getWidth() == lastVisibleArea.getWidth() &&
        newVisibleArea.getHeight() == lastVisibleArea.getHeight())
    {
        // Refreshed on each scroll step, so the wheels stay off until scrolling has paused for the
        // whole delay.
        lastScrollTimeMs = currentTimeMs();

        if (! isTimerRunning())
        {
            // Only the first step of a scroll takes the list and turns the wheels off. The copy
            // makes the later restore visit the same tracked components even if the container's
            // list changes meanwhile.
            trackedCopy = container.scrollTrackedComponents;
            visitWheelTakers (
                [this] (juce::Component& c, bool wheelOn)
                {
                    // Wheels that were already off are remembered, so that timerCallback() does
                    // not turn them on at the end.
                    if (! wheelOn)
                        wheelOffBefore.emplace_back (&c);
                    else
                        setWheelState (c, false);
                });
            startTimer (10);
        }

        // The content has moved under a pointer that may be still, so the row it points at may
        // have changed without any mouse event.
        if (container.isDragging())
            container.updateDragOrder (false);
    }

    lastVisibleArea = newVisibleArea;
}

void TVKDraggableSlotContainer::ScrollTrackingViewport::timerCallback()
{
    if ((double) (currentTimeMs() - lastScrollTimeMs) <= wheelReleaseDelay * 1000.0)
        return;

    stopTimer();
    visitWheelTakers (
        [this] (juce::Component& c, bool)
        {
            const auto wasOff = std::any_of (wheelOffBefore.begin(), wheelOffBefore.end(),
                                             [&] (const auto& off) { return off.getComponent() == &c; });
            if (! wasOff)
                setWheelState (c, true);
        });
    wheelOffBefore.clear();
    trackedCopy.clear();
}

//==============================================================================
void TVKDraggableSlotContainer::RowDragWatcher::mouseDrag (const juce::MouseEvent& e)
{
    // The watcher hears drags from everything inside the drag container; only those of the dragged
    // row update the order.
    if (e.eventComponent != nullptr && e.eventComponent == container.draggedSlot)
        container.updateDragOrder (false);
}

//==============================================================================
TVKDraggableSlotContainer::TVKDraggableSlotContainer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), dragDescription (juce::Uuid().toDashedString()), viewport (*this),
      scroller (viewport, *this), rowDragWatcher (*this)
{
    // Both pointerIn() and updateDragCursor() read the pointer through this function, so replacing
    // it redirects both.
    pointerScreenPosition = [] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); };
    viewport.setVisible (true);
    addAndMakeVisible (viewport);
    // False leaves ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&content, false);
}

TVKDraggableSlotContainer::~TVKDraggableSlotContainer()
{
    // A component keeps a plain pointer to its mouse listeners, so if a drag is still under way
    // the watcher must be detached before it is destroyed with this object.
    if (watchedEditor != nullptr)
        watchedEditor->removeMouseListener (&rowDragWatcher);
}

juce::Point<float> TVKDraggableSlotContainer::pointerIn (const juce::Component& c) const
{
    return c.getLocalPoint (nullptr, pointerScreenPosition());
}

juce::Rectangle<int> TVKDraggableSlotContainer::placeOf (size_t index) const
{
    // Rows share one height, so a place follows from the index alone. With slotBounds at y 4,
    // height 40 and a gap of 4, index 2 starts at 4 + 2 * 44 = 92.
    return slotBounds.withY (slotBounds.getY() + (int) index * (slotBounds.getHeight() + slotGap));
}

int TVKDraggableSlotContainer::countMovableSlots() const
{
    return (int) std::count_if (slots.begin(), slots.end(), [] (auto* s) { return ! s->isFixed(); });
}

juce::Component* TVKDraggableSlotContainer::dragContainerComponent()
{
    return dynamic_cast<juce::Component*> (juce::DragAndDropContainer::findParentDragContainerFor (this));
}

bool TVKDraggableSlotContainer::isInterestedInDragSource (const SourceDetails& details)
{
    // The description is a new UUID for each container, so rows dragged out of another container
    // are not accepted here.
    return details.description.toString() == dragDescription;
}

void TVKDraggableSlotContainer::layoutSlots()
{
    const auto alt = isAltHeld();
    const auto dragging = isDragging();

    // In a move the dragged row is hidden and its place shows as a gap; in a copy it stays visible
    // where it was.
    if (dragging)
        draggedSlot->setVisible (alt);

    // A move previews the new order, while a copy leaves the rows in their committed places, since
    // none of them will shift.
    const auto& list = (dragging && ! alt) ? dragOrder : slots;

    if (list.empty())
        content.setSize (0, 0);
    else
        content.setSize (placeOf (0).getWidth(),
                         std::max (0, placeOf (list.size() - 1).getBottom() - placeOf (0).getY()));

    for (size_t i = 0; i < list.size(); ++i)
        list[i]->setBounds (placeOf (i));

    int copyIndex = -1;

    if (dragging && alt)
    {
        // The index the dragged row would take in a move names the row to be copied onto. With
        // slots A, B, C and A dragged over C, dragOrder is B, C, A, so index 2 marks C.
        const auto it = std::find (dragOrder.begin(), dragOrder.end(), draggedSlot);
        copyIndex = it == dragOrder.end() ? 0 : (int) std::distance (dragOrder.begin(), it);
    }

    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto target = (int) i == copyIndex;

        // Repaints only the rows whose mark changes. Outside an Alt drag copyIndex is -1, which
        // matches no row and so clears an old mark.
        if (slots[i]->isCopyTarget != target)
        {
            slots[i]->isCopyTarget = target;
            slots[i]->repaint();
        }
    }

    updateDragCursor (false);
}

std::vector<TVKDraggableSlot*>
TVKDraggableSlotContainer::getSlotOrderForPosition (const std::vector<TVKDraggableSlot*>& order)
{
    // Fixed rows are gathered behind the movable ones, whatever their place in the given order.
    std::vector<TVKDraggableSlot*> movable, fixed;

    for (auto* s : order)
        if (s != draggedSlot)
            (s->isFixed() ? fixed : movable).push_back (s);

    const auto home = std::find (order.begin(), order.end(), draggedSlot);

    if (draggedSlot != nullptr && home != order.end())
    {
        // Taken in content coordinates, the same ones placeOf() uses, so the scroll position is
        // already accounted for.
        const auto y = juce::roundToInt (pointerIn (content).y);
        const auto homeIndex = (size_t) std::distance (order.begin(), home);
        auto insertBefore = movable.size();
        bool placed = false;

        // Moving up: before the first earlier row whose bottom is below the pointer.
        for (size_t i = 0; i < homeIndex && ! placed; ++i)
        {
            const auto place = placeOf (i);

            if (! order[i]->isFixed() && y < place.getBottom())
            {
                // The index is looked up in movable, which lacks the dragged and the fixed rows,
                // so it can differ from i.
                insertBefore =
                    (size_t) std::distance (movable.begin(), std::find (movable.begin(), movable.end(), order[i]));
                placed = true;
            }
        }

        // Moving down: after the last later row whose top is above the pointer.
        for (size_t i = order.size(); i-- > homeIndex + 1 && ! placed;)
        {
            // Scans from the end, so the furthest row passed wins. With rows A, B, C at 0-40,
            // 44-84 and 88-128 and A dragged, y = 90 passes C and gives B, C, A, while y = 50
            // passes only B and gives B, A, C.
            if (! order[i]->isFixed() && placeOf (i).getY() < y)
            {
                insertBefore =
                    (size_t) std::distance (movable.begin(), std::find (movable.begin(), movable.end(), order[i])) + 1;
                placed = true;
            }
        }

        if (! placed)
        {
            // Keeps its place among the movable rows.
            insertBefore = (size_t) std::count_if (order.begin(), home, [] (auto* s) { return ! s->isFixed(); });
        }

        if (! draggedSlot->isFixed())
            movable.insert (movable.begin() + (std::ptrdiff_t) insertBefore, draggedSlot);
        else
            fixed.push_back (draggedSlot);
    }

    movable.insert (movable.end(), fixed.begin(), fixed.end());
    return movable;
}

void TVKDraggableSlotContainer::updateDragOrder (bool commit)
{
    if (draggedSlot == nullptr || dragOrder.empty())
        return;

    // Starts from the committed slots rather than the last preview, so the result depends only on
    // the pointer and small moves do not add up.
    auto newOrder = getSlotOrderForPosition (slots);

    // Skips the layout while the pointer stays within the same place; a commit must go on even
    // when the preview already matches.
    if (newOrder == dragOrder && ! commit)
        return;

    dragOrder = newOrder;

    if (commit && isAltHeld())
    {
        // A copy leaves slots as they are. The row at the dragged row's preview index goes to
        // slotCopied() first, the dragged row second; dropping on its own place does nothing.
        const auto it = std::find (newOrder.begin(), newOrder.end(), draggedSlot);
        const auto k = it == newOrder.end() ? (size_t) 0 : (size_t) std::distance (newOrder.begin(), it);

        if (k < slots.size() && slots[k] != draggedSlot)
            slotCopied (slots[k], draggedSlot);
    }
    else if (commit && newOrder != slots)
    {
        // The new order is stored before the notification, which gets its own copy and so is
        // unaffected if slots changes during the call.
        slots = newOrder;
        slotsReordered (std::vector<TVKDraggableSlot*> (slots));
    }

    layoutSlots();
}

void TVKDraggableSlotContainer::updateDragCursor (bool reset)
{
    // Clears every slot first, so that the row that last had the drag cursor does not keep it.
    for (auto* s : slots)
        s->setMouseCursor (juce::MouseCursor::ParentCursor);

    if (reset || countMovableSlots() < 2)
        return;

    const auto dragCursor = isAltHeld() ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::DraggingHandCursor;

    if (isDragging())
    {
        draggedSlot->setMouseCursor (dragCursor);
        return;
    }

    auto* under = juce::Desktop::getInstance().findComponentAt (pointerScreenPosition().roundToInt());

    // Only a slot that is itself the topmost component under the pointer counts; a child component
    // lying over it does not.
    if (auto* slot = dynamic_cast<TVKDraggableSlot*> (under))
        if (isEnabledWithAncestors (*slot) && ! slot->isFixed())
            slot->setMouseCursor (dragCursor);
}

std::pair<float, float> TVKDraggableSlotContainer::getScrollFadeAmounts()
{
    if (! isContentTallerThanView())
        return { 0.0f, 0.0f };

    // Neither list is empty here: an empty slots has already returned above, and dragOrder starts
    // as a copy of slots and is only reordered.
    const auto& list = isDragging() ? dragOrder : slots;
    const auto visible = viewport.getViewArea();

    const auto fraction = [&] (const TVKDraggableSlot* s)
    {
        const auto b = s->getBounds();
        const auto area = (float) b.getWidth() * (float) b.getHeight();

        if (area <= 0.0f)
            return 0.0f;

        const auto shown = b.getIntersection (visible);
        // The share of the row's area inside the view: a row 40 high with 10 showing at full width
        // gives 0.25.
        return juce::jlimit (0.0f, 1.0f, (float) shown.getWidth() * (float) shown.getHeight() / area);
    };

    return { fraction (list.front()), fraction (list.back()) };
}

bool TVKDraggableSlotContainer::isContentTallerThanView() const
{
    if (slots.empty())
        return false;

    return viewBounds.getHeight() < placeOf (slots.size() - 1).getBottom();
}

void TVKDraggableSlotContainer::startRowDrag (TVKDraggableSlot& slot, const juce::MouseEvent& e)
{
    startDragWithSnapshot (slot, dragDescription, e);

    if (draggedSlot != nullptr || std::find (slots.begin(), slots.end(), &slot) == slots.end())
        return;

    // The preview must be filled and draggedSlot set before layoutSlots(), which reads both during
    // a drag.
    dragOrder = slots;
    draggedSlot = &slot;
    layoutSlots();
    scroller.startTimer (16);

    if (auto* editor = dragContainerComponent(); editor != nullptr && watchedEditor == nullptr)
    {
        // True includes nested children, which is how the watcher receives the row's own drag
        // events.
        editor->addMouseListener (&rowDragWatcher, true);
        watchedEditor = editor;
    }
}

void TVKDraggableSlotContainer::endRowDrag (TVKDraggableSlot& slot)
{
    if (watchedEditor != nullptr)
        watchedEditor->removeMouseListener (&rowDragWatcher);

    watchedEditor = nullptr;
    // Must run while draggedSlot and dragOrder are still set; with either one cleared it returns
    // at once and the drop is lost.
    updateDragOrder (true);
    dragOrder.clear();
    // Comes after the commit, whose layout hides the row again when Alt is not held.
    slot.setVisible (true);
    draggedSlot = nullptr;
    scroller.stopTimer();
    scroller.carry = 0.0f;
    // Lays out from slots now that the drag state is gone, which also removes any copy mark. The
    // notification follows last, when the container is idle again.
    layoutSlots();
    rowDragEnded();
}
