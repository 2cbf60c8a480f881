/*
 * Turns mouse and key gestures into edits of an array of curve records and publishes the result to
 * the wavetable. A press picks a drag kind and stores the positions it starts from; drag events
 * work from those positions and the total travel, and applyCurves constrains and publishes the
 * outcome. Changes come back through wavetableGenerated and the preset messages, which reload the
 * array. The selection holds pointers into that array, so code that replaces, inserts or removes
 * records has to clear it first. Finished edits go to the undo history as snapshots of the whole
 * array.
 */
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"

#include <cmath>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/modulation/curve/TVKCurveRandomiser.h"
#include "ui/modulation/curve/TVKCurveStepShapes.h"

namespace
{
const juce::String presetLoadFinished { TVKMessageNames::PRESET_LOAD_FINISHED };
const juce::String subPresetLoadFinished { TVKMessageNames::SUB_PRESET_LOAD_FINISHED };

// Total travel since the press, not since the last event. Edits built on it start from the
// mouse-down positions, so repeated events do not add up.
juce::Point<float> travelOf (const juce::MouseEvent& e)
{
    return e.position - e.mouseDownPosition;
}
} // namespace

// The dummy style returns early: it gets no listener, messages, frame callback or undo state, and
// the destructor mirrors this by skipping removeListener. For the full editor the order matters,
// as the curves have to be loaded before pushUndoState or the first snapshot would not be the
// loaded curve.
TVKClickableWavetableComponent::TVKClickableWavetableComponent (TVKProcessorInterface* processorToUse,
                                                                TVKClickableWavetable* wavetableToEdit,
                                                                int modulatorIndexToUse, bool dummyStyle)
    : TVKComponent (processorToUse), wavetable (wavetableToEdit), usesDummyStyle (dummyStyle)
{
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    if (dummyStyle)
    {
        style = std::make_unique<TVKClickableWavetableStyle_Dummy> (this);
        return;
    }

    style = std::make_unique<TVKClickableWavetableStyle_Synth> (this);
    setTooltip (TVKHelpText::curveEditor);

    if (wavetable != nullptr)
        wavetable->addListener (this);

    modulatorIndex = modulatorIndexToUse;
    addChildComponent (lasso);
    selection.addChangeListener (this);
    loadFromWavetable();
    setCallVBlankCallback (true);
    pushUndoState();
    subscribe (presetLoadFinished);
    subscribe (subPresetLoadFinished);
}

// The wavetable is dereferenced here, so a non-null one has to outlive this component unless the
// dummy style is used.
TVKClickableWavetableComponent::~TVKClickableWavetableComponent()
{
    setCallVBlankCallback (false);

    if (! usesDummyStyle && wavetable != nullptr)
        wavetable->removeListener (this);

    selection.removeChangeListener (this);
}

//==============================================================================
TVKCurvePlotGeometry TVKClickableWavetableComponent::getGeometry() const
{
    TVKCurvePlotGeometry geometry;
    geometry.inset = style->inset;
    geometry.width = getWidth();
    geometry.height = getHeight();

    if (wavetable != nullptr)
    {
        geometry.horizontalDivisions = wavetable->getHorizontalGridDivisions();
        geometry.verticalDivisions = wavetable->getVerticalGridDivisions();
    }

    return geometry;
}

bool TVKClickableWavetableComponent::isSnapActive() const
{
    return TVKCurveEditing::isSnapActive (snapToGrid, juce::ModifierKeys::currentModifiers.isShiftDown());
}

// Selection goes by the record's address, not by its content or index. After an insert, a removal
// or a reallocation the same address may hold another record, which is why edits of that sort
// clear the selection first. An index out of range gives false. The const_cast is needed because
// the selection stores non-const pointers; nothing is written through it.
bool TVKClickableWavetableComponent::isSelectedRecord (int index) const
{
    return ! selection.getItemArray().isEmpty() && juce::isPositiveAndBelow (index, curves.size()) &&
           selection.isSelected (const_cast<TVKClickableWavetableCurve*> (&curves.getReference (index)));
}

// The indices come out in ascending order and may include 0, a record with no predecessor; callers
// that read record j - 1 have to skip it.
juce::Array<int> TVKClickableWavetableComponent::selectedIndices() const
{
    juce::Array<int> indices;

    for (int i = 0; i < curves.size(); ++i)
        if (isSelectedRecord (i))
            indices.add (i);

    return indices;
}

//==============================================================================
void TVKClickableWavetableComponent::clearSelection()
{
    selection.deselectAll();

    // The selection tells its listener later; a record moved into a removed
    // one's place must not be taken as selected meanwhile.
    for (auto& curve : curves)
        curve.selected = false;
}

// Call this after an edit is complete, since the array is recorded as it stands now.
void TVKClickableWavetableComponent::pushUndoState()
{
    undoHistory.push (curves);

    if (onUndoStateChanged)
        onUndoStateChanged();
}

void TVKClickableWavetableComponent::constrainCurves()
{
    TVKCurveEditing::constrainCurves (curves, getGeometry());
}

void TVKClickableWavetableComponent::removeCurves (const juce::Array<int>& indices)
{
    TVKCurveEditing::removeCurves (curves, indices);
}

void TVKClickableWavetableComponent::resetToFlatLine()
{
    TVKCurveEditing::resetToFlatLine (curves);
}

// The selection goes first because the assignment replaces the records it points to. No snapshot
// is pushed, as that would record the undo step itself as a new edit.
void TVKClickableWavetableComponent::restore (const TVKCurveArray& snapshot)
{
    clearSelection();
    curves = snapshot;
    applyCurves();

    if (onUndoStateChanged)
        onUndoStateChanged();
}

bool TVKClickableWavetableComponent::undo()
{
    if (const auto* snapshot = undoHistory.undo())
    {
        // A copy is passed, so restoring does not depend on the history's own storage staying
        // unchanged.
        restore (TVKCurveArray (*snapshot));
        return true;
    }

    return false;
}

bool TVKClickableWavetableComponent::redo()
{
    if (const auto* snapshot = undoHistory.redo())
    {
        restore (TVKCurveArray (*snapshot));
        return true;
    }

    return false;
}

void TVKClickableWavetableComponent::clearUndoHistory()
{
    undoHistory.clear();
}

//==============================================================================
int TVKClickableWavetableComponent::getPointIndexAt (juce::Point<int> mouse) const
{
    return TVKCurveEditing::getPointIndexAt (curves, getGeometry(), pointSize, mouse);
}

int TVKClickableWavetableComponent::getSegmentIndexAt (juce::Point<int> mouse) const
{
    return TVKCurveEditing::getSegmentIndexAt (curves, getGeometry(), mouse);
}

// Takes the end point as it was at the press together with the total travel, so the caller has to
// keep that point for the whole drag.
void TVKClickableWavetableComponent::movePoint (const juce::MouseEvent& e, int index,
                                                juce::Point<float> endPointAtMouseDown)
{
    TVKCurveEditing::movePoint (curves, getGeometry(), isSnapActive(), travelOf (e), index, endPointAtMouseDown);
}

void TVKClickableWavetableComponent::moveSegmentControlPoint (const juce::MouseEvent& e, int index,
                                                              juce::Point<float> controlPointAtMouseDown,
                                                              juce::Point<float> endPointAtMouseDown)
{
    TVKCurveEditing::moveSegmentControlPoint (curves, getGeometry(), isSnapActive(), travelOf (e), index,
                                              controlPointAtMouseDown, endPointAtMouseDown);
}

// Edits become audible and visible through here: the array is constrained before its points are
// handed over. The flag makes wavetableGenerated ignore a notification that arrives during the
// call; otherwise the reload would clear the selection and replace the records in the middle of a
// drag.
void TVKClickableWavetableComponent::applyCurves()
{
    isUpdatingWavetable = true;
    constrainCurves();

    if (wavetable != nullptr)
        wavetable->setPoints (pointsFromCurves (curves));

    repaint();
    isUpdatingWavetable = false;
}

// Curve y grows downwards while the posted value grows upwards, so y 0.25 is sent as 0.75. The
// limit keeps points outside the plot within 0 to 1.
void TVKClickableWavetableComponent::postBeginCustomModChanges (float y)
{
    const auto value = juce::jlimit (0.0f, 1.0f, 1.0f - y);
    processor->getMessageManager()->postMessage (TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, modulatorIndex,
                                                 static_cast<double> (value), customModKind, juce::var());
}

void TVKClickableWavetableComponent::postCustomModChanged (float y)
{
    const auto value = juce::jlimit (0.0f, 1.0f, 1.0f - y);
    processor->getMessageManager()->postMessage (TVKMessageNames::CUSTOM_MOD_CHANGED, modulatorIndex,
                                                 static_cast<double> (value), customModKind, juce::var());
}

// Changes the records without publishing them; the caller has to follow with applyCurves. The
// returned level is a curve y, which postCustomModChanged turns into a value. The selection is
// dropped because a tool works on the array itself.
float TVKClickableWavetableComponent::drawWithTool (int mode, juce::Point<float> mouse, float slope)
{
    clearSelection();
    const auto geometry = getGeometry();
    TVKCurveStepShapes tools (curves, geometry, isSnapActive());
    return tools.draw (mode, mouse, slope);
}

void TVKClickableWavetableComponent::generateRandomCurve (int kind, juce::Random& random)
{
    clearSelection();
    const auto geometry = getGeometry();
    TVKCurveRandomiser::generateRandomCurve (curves, kind, geometry.horizontalDivisions, geometry.verticalDivisions,
                                             random);
}

//==============================================================================
void TVKClickableWavetableComponent::loadFromWavetable()
{
    clearSelection();

    if (wavetable != nullptr)
        curves = curvesFromPoints (wavetable->getPoints());

    repaint();
}

// Renders caused from outside replace the local curves; those signalled while applyCurves runs are
// ignored, as the array already holds that state.
void TVKClickableWavetableComponent::wavetableGenerated()
{
    if (! isUpdatingWavetable)
        loadFromWavetable();
}

void TVKClickableWavetableComponent::gridDivisionsChanged()
{
    repaint();
}

// Dispatching before the repaint lets a curve reloaded by a notification appear in the same frame.
// The repaint is unconditional because the marker follows the running phase.
void TVKClickableWavetableComponent::vBlankCallback()
{
    // The view's frame hook hands on the renders the audio thread made.
    if (wavetable != nullptr)
        wavetable->dispatchPendingNotifications();

    repaint();
}

void TVKClickableWavetableComponent::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || (message->name != presetLoadFinished && message->name != subPresetLoadFinished))
        return;

    // The load wrote the wavetable before this message: the first state of the
    // fresh history is the loaded curve, not one still waiting for its render.
    clearUndoHistory();
    // The history is left empty here; the next press or double click finds it so and pushes the
    // loaded curve before changing it.
    loadFromWavetable();
}

// Hands out addresses of array elements, which stay valid until the array is next reallocated or
// reordered.
void TVKClickableWavetableComponent::findLassoItemsInArea (juce::Array<TVKClickableWavetableCurve*>& results,
                                                           const juce::Rectangle<int>& area)
{
    for (const auto index : TVKCurveEditing::findLassoIndices (curves, getGeometry(), area))
        results.addIfNotAlreadyThere (&curves.getReference (index));
}

// Copies the selection into the records' own flags. The broadcast arrives asynchronously, so the
// flags can lag behind the selection; keyPressed reads the flags, while the mouse code asks the
// selection.
void TVKClickableWavetableComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &selection)
        return;

    for (auto& curve : curves)
        curve.selected = selection.isSelected (&curve);

    repaint();
}

//==============================================================================
juce::Point<float> TVKClickableWavetableComponent::markerPosition() const
{
    if (curves.isEmpty() || wavetable == nullptr)
        return {};

    // The audio thread writes the phase; one relaxed read a frame is enough for the marker.
    double phase = 0.0;
    __atomic_load (&wavetable->phase, &phase, __ATOMIC_RELAXED);
    const auto p = static_cast<float> (juce::jlimit (0.0, 1.0, phase));
    const auto geometry = getGeometry();
    const auto path = TVKCurveEditing::curvePath (curves, geometry);

    // Both ends are answered directly, so rounding in the flattened path cannot leave them without
    // a matching piece.
    if (p <= 0.0f)
        return geometry.toPixel (curves.getFirst().endPoint());

    if (p >= 1.0f)
        return path.getPointAlongPath (path.getLength());

    const auto x = geometry.area().getX() + p * geometry.area().getWidth();

    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        const auto left = juce::jmin (it.x1, it.x2);
        const auto right = juce::jmax (it.x1, it.x2);

        if (x < left || x > right)
            continue;

        // A vertical piece would make the division below divide by zero, so its far end is taken
        // instead.
        if (it.x1 == it.x2)
            return { x, it.y2 };

        const auto t = (x - it.x1) / (it.x2 - it.x1);
        return { x, it.y1 + t * (it.y2 - it.y1) };
    }

    return {};
}

void TVKClickableWavetableComponent::paint (juce::Graphics& g)
{
    style->paint (g);

    if (usesDummyStyle)
        return;

    // Drawn after the style's own painting so that the marker lies on top of the curve.
    const auto marker = markerPosition();
    const auto diameter = style->markerScale * pointSize;
    g.setColour (style->markerColour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (marker));

    if (style->drawMarkerLine)
        g.fillRect (juce::Rectangle<float> (marker.x - 0.5f, style->inset, 1.0f,
                                            juce::jmax (0.0f, static_cast<float> (getHeight()) - style->inset)));
}

void TVKClickableWavetableComponent::resized()
{
    style->resized();
}

//==============================================================================
void TVKClickableWavetableComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto previousKind = hoverKind;
    const auto previousIndex = hoverIndex;

    if (cursorMode != 0)
    {
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
        hoverKind = HoverKind::none;
        hoverIndex = -1;
    }
    else
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        const auto at = e.getPosition();

        if (const auto point = getPointIndexAt (at); point >= 0)
        {
            const auto selected = isSelectedRecord (point);
            hoverKind = selected ? HoverKind::selectedPoints : HoverKind::point;
            hoverIndex = selected ? -1 : point;
        }
        else if (const auto segment = getSegmentIndexAt (at); segment >= 0)
        {
            const auto selected = isSelectedRecord (segment);
            const auto ctrl = e.mods.isCtrlDown();
            hoverKind = ctrl ? (selected ? HoverKind::selectedSegments : HoverKind::segment)
                             : (selected ? HoverKind::selectedSegmentCurves : HoverKind::segmentCurve);
            hoverIndex = selected ? -1 : segment;
        }
        else
        {
            hoverKind = HoverKind::none;
            hoverIndex = -1;
        }
    }

    // Moves within the same target cause no extra repaint.
    if (hoverKind != previousKind || hoverIndex != previousIndex)
        repaint();
}

void TVKClickableWavetableComponent::mouseExit (const juce::MouseEvent&)
{
    hoverKind = HoverKind::none;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

// Segment j runs from the end point of record j - 1 to that of record j, and record j also holds
// its control point. For j = 3 the entry names points 2 and 3. It requires j >= 1 and captures the
// positions as they are now, so it has to be made before the drag changes anything.
TVKClickableWavetableComponent::SegmentMoveEntry TVKClickableWavetableComponent::segmentEntry (int j) const
{
    return { j - 1, j, curves.getReference (j - 1).endPoint(), curves.getReference (j).endPoint(),
             curves.getReference (j).controlPoint() };
}

// Chooses the gesture by a fixed priority: drawing tool, point, shift on a segment, plain segment,
// ctrl on a segment, and finally the lasso. Each test relies on the earlier ones having returned.
void TVKClickableWavetableComponent::mouseDown (const juce::MouseEvent& e)
{
    lastMousePosition = e.getPosition().toFloat();
    grabKeyboardFocus();

    // Without this snapshot the first edit after a load could not be undone back to the loaded
    // curve.
    if (undoHistory.isEmpty())
        pushUndoState();

    // The tool is fixed for the whole gesture, so a change of cursorMode during a drag takes
    // effect at the next press.
    cursorModeAtMouseDown = cursorMode;

    if (cursorMode != 0)
    {
        dragKind = DragKind::drawing;
        postBeginCustomModChanges (1.0f);
        return;
    }

    const auto at = e.getPosition();
    const auto shiftOnly = e.mods.isShiftDown() && ! e.mods.isCtrlDown();
    const auto ctrlOnly = e.mods.isCtrlDown() && ! e.mods.isShiftDown();

    // Stores the start positions of the selected segments. Record 0 is skipped because
    // segmentEntry reads the record before it.
    const auto takeSelectionMove = [this]
    {
        moveEntries.clear();

        for (const auto j : selectedIndices())
            if (j >= 1)
                moveEntries.push_back (segmentEntry (j));

        dragKind = DragKind::selectionMove;
    };

    if (const auto point = getPointIndexAt (at); point >= 0)
    {
        if (isSelectedRecord (point))
        {
            takeSelectionMove();
            return;
        }

        dragKind = DragKind::pointMove;
        dragIndex = point;
        dragEndPoint = curves.getReference (point).endPoint();
        postBeginCustomModChanges (dragEndPoint.y);
        return;
    }

    const auto segment = getSegmentIndexAt (at);

    if (segment >= 0 && shiftOnly)
    {
        // Puts the control point halfway between the segment's ends, and so on the straight line
        // joining them: ends (0.2, 0.8) and (0.6, 0.4) give (0.4, 0.6).
        const auto straighten = [this] (int j)
        {
            auto& record = curves.getReference (j);
            const auto& previous = curves.getReference (j - 1);
            record.controlX = (previous.x + record.x) * 0.5f;
            record.controlY = (previous.y + record.y) * 0.5f;
        };

        if (isSelectedRecord (segment))
        {
            for (const auto j : selectedIndices())
                if (j >= 1)
                    straighten (j);
        }
        else if (segment > 0)
        {
            straighten (segment);
        }

        // The edit is complete at the press. With the drag kind set to none later movement changes
        // nothing, and mouseUp still records the undo state.
        applyCurves();
        dragKind = DragKind::none;
        return;
    }

    if (segment >= 0 && ! e.mods.isShiftDown() && ! e.mods.isCtrlDown())
    {
        if (isSelectedRecord (segment))
        {
            bendEntries.clear();

            for (const auto j : selectedIndices())
                bendEntries.push_back ({ j, curves.getReference (j).controlPoint() });

            dragKind = DragKind::selectionBend;
        }
        else
        {
            dragKind = DragKind::segmentBend;
            dragIndex = segment;
            dragControlPoint = curves.getReference (segment).controlPoint();
        }

        return;
    }

    if (segment >= 0 && ctrlOnly)
    {
        if (isSelectedRecord (segment))
        {
            takeSelectionMove();
            return;
        }

        dragKind = DragKind::segmentMove;
        segmentMove = segmentEntry (segment);
        postBeginCustomModChanges (segmentMove.endPoint.y);
        return;
    }

    // Reached on empty ground, and also on a segment when shift and ctrl are held together, since
    // neither of the exclusive tests above accepts that.
    dragKind = DragKind::lassoDrag;
    lasso.setVisible (true);
    lasso.beginLasso (e, this);
}

// Splits a fast move before handling the event itself. With cells 10 pixels wide and a dx of 25, n
// is floor(2.5) + 1 = 3, giving steps of about 8.3 pixels; leftward moves work alike because the
// sign stays in the travel vector. A call that arrives while splitting skips this part and goes
// straight to handleDrag.
void TVKClickableWavetableComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSubdividingDrag)
    {
        isSubdividingDrag = true;
        const auto dx = e.position.x - lastMousePosition.x;
        // At least one column, so the division for the cell width cannot be by zero. A component
        // of zero width gives a zero cell, and no splitting.
        const auto columns = wavetable != nullptr ? juce::jmax (1, wavetable->getHorizontalGridDivisions()) : 1;
        const auto cell = static_cast<float> (getWidth()) / static_cast<float> (columns);

        // Fast moves are cut into steps of at most one cell, so no cell is skipped.
        if (cell > 0.0f && std::abs (dx) > cell)
        {
            const auto n = static_cast<int> (std::floor (std::abs (dx) / cell)) + 1;
            const auto travel = e.position - lastMousePosition;

            for (int i = 1; i <= n; ++i)
                handleDrag (e.withNewPosition (lastMousePosition + travel * (static_cast<float> (i) / n)));
        }

        isSubdividingDrag = false;
        // Updated after the loop, because its steps start from the old position.
        lastMousePosition = e.position;
    }

    handleDrag (e);
}

void TVKClickableWavetableComponent::handleDrag (const juce::MouseEvent& e)
{
    // Drawing uses the pointer's position rather than its travel, which is why the substeps made
    // by mouseDrag matter most here.
    if (cursorModeAtMouseDown != 0)
    {
        const auto level = drawWithTool (cursorModeAtMouseDown, e.position, slopeAmount);
        applyCurves();
        postCustomModChanged (level);
        return;
    }

    const auto geometry = getGeometry();
    const auto area = geometry.area();
    // Adds the whole travel, rounded to whole pixels, to the control point stored at the press, so
    // repeated events do not accumulate. The result is turned back into curve units: with an inset
    // of 10 and an area 200 wide, pixel x 110 becomes 0.5. An empty area gives 0 instead of a
    // division by zero.
    const auto bend = [&] (int index, juce::Point<float> controlAtMouseDown)
    {
        if (! juce::isPositiveAndBelow (index, curves.size()))
            return;

        const auto travel = travelOf (e);
        const juce::Point<float> rounded (std::nearbyint (travel.x), std::nearbyint (travel.y));
        const auto pixel = geometry.toPixel (controlAtMouseDown) + rounded;
        auto& record = curves.getReference (index);
        record.controlX = area.getWidth() > 0.0f ? (pixel.x - geometry.inset) / area.getWidth() : 0.0f;
        record.controlY = area.getHeight() > 0.0f ? (pixel.y - geometry.inset) / area.getHeight() : 0.0f;
    };
    // Moves both ends and then the control point. Neighbouring selected segments share a point:
    // entries for segments 2 and 3 both move point 2, and both pass the same stored position and
    // travel for it.
    const auto moveSegment = [&] (const SegmentMoveEntry& entry)
    {
        movePoint (e, entry.start, entry.startPoint);
        movePoint (e, entry.end, entry.endPoint);
        moveSegmentControlPoint (e, entry.end, entry.control, entry.endPoint);
    };

    switch (dragKind)
    {
        case DragKind::pointMove:
            movePoint (e, dragIndex, dragEndPoint);
            applyCurves();

            // Read after applyCurves, so the value posted is the constrained one and not the raw
            // mouse position.
            if (juce::isPositiveAndBelow (dragIndex, curves.size()))
                postCustomModChanged (curves.getReference (dragIndex).y);
            break;
        case DragKind::segmentBend:
            bend (dragIndex, dragControlPoint);
            applyCurves();
            break;
        case DragKind::selectionBend:
            for (const auto& entry : bendEntries)
                bend (entry.index, entry.control);
            applyCurves();
            break;
        case DragKind::segmentMove:
            moveSegment (segmentMove);
            applyCurves();

            if (juce::isPositiveAndBelow (segmentMove.end, curves.size()))
                postCustomModChanged (curves.getReference (segmentMove.end).y);
            break;
        case DragKind::selectionMove:
            for (const auto& entry : moveEntries)
                moveSegment (entry);
            applyCurves();
            break;
        case DragKind::lassoDrag:
            lasso.dragLasso (e);
            break;
        // A drawing gesture has already returned above, so there is nothing left to do for it
        // here.
        case DragKind::drawing:
        case DragKind::none:
            break;
    }
}

void TVKClickableWavetableComponent::mouseUp (const juce::MouseEvent&)
{
    processor->getMessageManager()->postMessage (TVKMessageNames::END_CUSTOM_MOD_CHANGES, modulatorIndex);

    // A lasso changes the selection but not the curves, so it adds no undo state.
    if (dragKind == DragKind::lassoDrag)
    {
        lasso.endLasso();
        lasso.setVisible (false);
    }
    else
    {
        pushUndoState();
    }

    dragKind = DragKind::none;
}

// On empty ground this inserts a point, and on an inner point it removes that point. The first and
// last points are kept, so the curve retains its ends.
void TVKClickableWavetableComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    clearSelection();

    if (undoHistory.isEmpty())
        pushUndoState();

    const auto point = getPointIndexAt (e.getPosition());

    if (point < 0)
    {
        const auto at = getGeometry().toCurve (e.position);
        TVKClickableWavetableCurve record (at.x, at.y, at.x, at.y);
        auto index = 0;

        // The new record goes after the last one whose x is not greater: with x values 0, 0.5 and
        // 1, a double click at 0.7 gives index 2. On an equal x it lands behind the existing
        // record.
        for (int i = 0; i < curves.size(); ++i)
            if (curves.getReference (i).x <= at.x)
                index = i + 1;

        if (index > 0)
        {
            const auto& previous = curves.getReference (index - 1);
            record.controlX = (previous.x + record.x) * 0.5f;
            record.controlY = (previous.y + record.y) * 0.5f;
        }

        curves.insert (index, record);

        // The insertion splits one segment in two, and both halves get a midpoint control, so any
        // bend the old segment had is lost. The reference is taken after the insert because
        // inserting can move the array's storage.
        if (index + 1 < curves.size())
        {
            auto& following = curves.getReference (index + 1);
            following.controlX = (record.x + following.x) * 0.5f;
            following.controlY = (record.y + following.y) * 0.5f;
        }

        applyCurves();
    }
    else if (point > 0 && point < curves.size() - 1)
    {
        curves.remove (point);
        applyCurves();
    }

    pushUndoState();
}

// Both delete keys are consumed even when nothing is selected; other keys are passed on.
bool TVKClickableWavetableComponent::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::deleteKey && key.getKeyCode() != juce::KeyPress::backspaceKey)
        return false;

    // The indices have to be gathered before clearSelection, which resets the flags read here.
    // Clearing in turn has to precede the removal, because the remaining records move to other
    // addresses.
    juce::Array<int> doomed;

    for (int i = 0; i < curves.size(); ++i)
        if (curves.getReference (i).selected)
            doomed.add (i);

    clearSelection();
    removeCurves (doomed);
    applyCurves();

    if (! doomed.isEmpty())
        pushUndoState();

    return true;
}
