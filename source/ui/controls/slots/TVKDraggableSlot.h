#pragma once

#include <set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"

class TVKDraggableSlotContainer;

/** A row of a TVKDraggableSlotContainer, dragged by its handle to another
    place (or, with Alt held, onto another row to copy it there). */
class TVKDraggableSlot : public TVKComponent
{
public:
    TVKDraggableSlot (TVKProcessorInterface* processorToUse, TVKDraggableSlotContainer& owner);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** A fixed row never moves and always sorts after the movable ones. */
    virtual bool isFixed() const { return false; }
    /** Where a drag may start, in the row's coordinates. */
    virtual bool isInDragHandle (juce::Point<float> position) const = 0;

    void updateDragHover (const juce::MouseEvent& e, bool leaving);

    bool getIsCopyTarget() const { return isCopyTarget; }
    bool isHandleHovered() const { return handleHovered; }

protected:
    TVKDraggableSlotContainer& container;
    bool repaintOnHandleHover = false;

private:
    friend class TVKDraggableSlotContainer;

    bool isCopyTarget = false;
    bool handleHovered = false;
};

/** Scrolls the container's viewport while a dragged row is held above or
    below it, a quarter of the overshoot per tick. */
class TVKViewportScroller : public juce::Timer
{
public:
    explicit TVKViewportScroller (juce::Viewport& viewportToScroll, TVKDraggableSlotContainer& owner);
    void timerCallback() override;

    float carry = 0.0f;

private:
    juce::Viewport& viewport;
    TVKDraggableSlotContainer& container;
};

/** A vertical, scrollable list of equal-height rows. The derived class adds
    the rows to `content`, fills `slots` and `scrollTrackedComponents`, sets
    the bounds in its resized and calls layoutSlots. */
class TVKDraggableSlotContainer : public TVKComponent, public juce::DragAndDropTarget
{
public:
    explicit TVKDraggableSlotContainer (TVKProcessorInterface* processorToUse);
    ~TVKDraggableSlotContainer() override;

    void layoutSlots();
    void updateDragOrder (bool commit);
    void updateDragCursor (bool reset);

    virtual std::vector<TVKDraggableSlot*> getSlotOrderForPosition (const std::vector<TVKDraggableSlot*>& order);
    virtual void slotsReordered (const std::vector<TVKDraggableSlot*>& newOrder) = 0;
    virtual void slotCopied (TVKDraggableSlot* target, TVKDraggableSlot* source) = 0;
    /** The visible fractions of the first and the last row, (0, 0) while all fit. */
    virtual std::pair<float, float> getScrollFadeAmounts();

    /** Runs once a row drag has ended and its drop was handled. */
    virtual void rowDragEnded() {}

    bool isContentTallerThanView() const;
    int countMovableSlots() const;
    bool isDragging() const { return draggedSlot != nullptr && ! dragOrder.empty(); }
    TVKDraggableSlot* getDraggedSlot() const { return draggedSlot; }
    const std::vector<TVKDraggableSlot*>& getSlots() const { return slots; }
    const std::vector<TVKDraggableSlot*>& getDragOrder() const { return dragOrder; }
    const juce::String& getDragDescription() const { return dragDescription; }

    void modifierKeysChanged (const juce::ModifierKeys&) override { layoutSlots(); }

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails&) override {}

    /** Where the pointer is, in screen coordinates (the main mouse source's
        position unless a test puts another in). */
    std::function<juce::Point<float>()> pointerScreenPosition;

    /** While the list scrolls, and until it has been still for
        wheelReleaseDelay, the sliders and XY pads of the tracked components
        pass the wheel on to the list. */
    class ScrollTrackingViewport : public juce::Viewport, private juce::Timer
    {
    public:
        explicit ScrollTrackingViewport (TVKDraggableSlotContainer& owner);
        void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

        /** Quiet time after the last scroll before the sliders and pads get the wheel back. */
        double wheelReleaseDelay = 0.5;
        bool isHoldingWheel() const { return isTimerRunning(); }

        /** Wall-clock milliseconds; a test may put in a clock of its own. */
        std::function<juce::int64()> currentTimeMs = [] { return juce::Time::currentTimeMillis(); };

        /** Every 10 ms while the wheel is held: gives it back once the list
            has been still for longer than wheelReleaseDelay. */
        void timerCallback() override;

    private:
        void visitWheelTakers (const std::function<void (juce::Component&, bool wheelOn)>& visit);

        TVKDraggableSlotContainer& container;
        juce::Rectangle<int> lastVisibleArea;
        std::vector<juce::Component::SafePointer<juce::Component>> trackedCopy;
        std::vector<juce::Component::SafePointer<juce::Component>> wheelOffBefore;
        juce::int64 lastScrollTimeMs = 0;
    };

    ScrollTrackingViewport& getViewport() noexcept { return viewport; }

protected:
    friend class TVKDraggableSlot;
    friend class TVKViewportScroller;

    static bool isAltHeld() { return juce::ModifierKeys::currentModifiers.isAltDown(); }
    juce::Point<float> pointerIn (const juce::Component& c) const;
    void startRowDrag (TVKDraggableSlot& slot, const juce::MouseEvent& e);
    void endRowDrag (TVKDraggableSlot& slot);

    juce::String dragDescription;
    juce::Rectangle<int> slotBounds;
    juce::Rectangle<int> viewBounds;
    int slotGap = 0;
    ScrollTrackingViewport viewport;
    TVKViewportScroller scroller;

    struct RowDragWatcher : public juce::MouseListener
    {
        explicit RowDragWatcher (TVKDraggableSlotContainer& owner) : container (owner) {}
        void mouseDrag (const juce::MouseEvent& e) override;
        TVKDraggableSlotContainer& container;
    };

    RowDragWatcher rowDragWatcher;
    juce::Component content;
    std::vector<juce::Component::SafePointer<juce::Component>> scrollTrackedComponents;
    std::vector<TVKDraggableSlot*> slots;
    std::vector<TVKDraggableSlot*> dragOrder;
    TVKDraggableSlot* draggedSlot = nullptr;

private:
    juce::Rectangle<int> placeOf (size_t index) const;
    juce::Component* dragContainerComponent();

    juce::Component::SafePointer<juce::Component> watchedEditor;
};
