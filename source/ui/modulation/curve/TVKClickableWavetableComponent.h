#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/curves/TVKClickableWavetable.h"
#include "ui/kit/TVKComponent.h"
#include "ui/modulation/curve/TVKClickableWavetableStyle.h"
#include "ui/modulation/curve/TVKCurveEditing.h"

/** The editor of a drawn modulation curve held by a clickable wavetable:
    draws it through its style with the playback position, and edits it with
    the mouse (points, segments, lasso, drawing tools) and the keyboard.
    Every edit goes to the wavetable at once (as a complete copy) and is
    announced as a custom-modulation preview; the editor keeps an undo
    history of the curve.

    Built with dummyStyle the component is inert: no registrations, no undo,
    painted by its subclass.

    Threads: message thread only; the wavetable hands the curve to the audio
    thread itself. */
class TVKClickableWavetableComponent : public TVKComponent,
                                       public juce::SettableTooltipClient,
                                       public TVKClickableWavetable::Listener,
                                       public juce::LassoSource<TVKClickableWavetableCurve*>,
                                       public juce::ChangeListener
{
public:
    enum class DragKind
    {
        pointMove,
        segmentBend,
        selectionBend,
        segmentMove,
        selectionMove,
        lassoDrag,
        drawing,
        none
    };

    enum class HoverKind
    {
        point,
        selectedPoints,
        segment,
        selectedSegments,
        segmentCurve,
        selectedSegmentCurves,
        none
    };

    /** The preview kind of the custom-modulation messages. */
    static constexpr int customModKind = 3;

    TVKClickableWavetableComponent (TVKProcessorInterface* processorToUse, TVKClickableWavetable* wavetableToEdit,
                                    int modulatorIndexToUse, bool dummyStyle = false);
    ~TVKClickableWavetableComponent() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const TVKMessage* message) override;

    void wavetableGenerated() override;
    void gridDivisionsChanged() override;

    void findLassoItemsInArea (juce::Array<TVKClickableWavetableCurve*>& results,
                               const juce::Rectangle<int>& area) override;
    juce::SelectedItemSet<TVKClickableWavetableCurve*>& getLassoSelection() override { return selection; }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void pushUndoState();
    void constrainCurves();
    void removeCurves (const juce::Array<int>& indices);
    void resetToFlatLine();
    /** Empties the selection and clears every record's mark at once. */
    void clearSelection();

    /** Steps the curve back or forward through the history and writes it to the wavetable. */
    bool undo();
    bool redo();
    void clearUndoHistory();

    int getPointIndexAt (juce::Point<int> mouse) const;
    int getSegmentIndexAt (juce::Point<int> mouse) const;
    void movePoint (const juce::MouseEvent& e, int index, juce::Point<float> endPointAtMouseDown);
    void moveSegmentControlPoint (const juce::MouseEvent& e, int index, juce::Point<float> controlPointAtMouseDown,
                                  juce::Point<float> endPointAtMouseDown);
    void applyCurves();
    void postBeginCustomModChanges (float y);
    void postCustomModChanged (float y);

    /** The tool of a cursor mode (1 .. 19) at the mouse; returns the cell level. */
    float drawWithTool (int mode, juce::Point<float> mouse, float slope);

    /** Replaces the curve with a random one of `kind` on the wavetable's grid. */
    void generateRandomCurve (int kind, juce::Random& random);

    /** The plot geometry of the component's current size and grid. */
    TVKCurvePlotGeometry getGeometry() const;
    /** Whether grid snapping is in force (the switch against the global shift key). */
    bool isSnapActive() const;

    std::function<void()> onUndoStateChanged;
    std::unique_ptr<TVKClickableWavetableStyleBase> style;
    DragKind dragKind = DragKind::none;
    HoverKind hoverKind = HoverKind::none;
    int hoverIndex = -1;
    int cursorMode = 0;
    int cursorModeAtMouseDown = 0;
    float slopeAmount = 0.5f;
    int modulatorIndex = -1;
    TVKClickableWavetable* wavetable;
    TVKCurveArray curves;
    float pointSize = 6.0f;
    bool isUpdatingWavetable = false;
    bool snapToGrid = true;
    TVKCurveUndoHistory undoHistory;
    juce::LassoComponent<TVKClickableWavetableCurve*> lasso;
    juce::SelectedItemSet<TVKClickableWavetableCurve*> selection;
    bool isSubdividingDrag = false;
    juce::Point<float> lastMousePosition;
    bool showGrid = true;
    bool usesDummyStyle;

private:
    struct SegmentMoveEntry
    {
        int start, end;
        juce::Point<float> startPoint, endPoint, control;
    };

    struct BendEntry
    {
        int index;
        juce::Point<float> control;
    };

    bool isSelectedRecord (int index) const;
    juce::Array<int> selectedIndices() const;
    void loadFromWavetable();
    void handleDrag (const juce::MouseEvent& e);
    void restore (const TVKCurveArray& snapshot);
    SegmentMoveEntry segmentEntry (int j) const;
    juce::Point<float> markerPosition() const;

    int dragIndex = -1;
    juce::Point<float> dragEndPoint, dragControlPoint;
    std::vector<BendEntry> bendEntries;
    std::vector<SegmentMoveEntry> moveEntries;
    SegmentMoveEntry segmentMove {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKClickableWavetableComponent)
};
