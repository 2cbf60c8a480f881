#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterAttachment.h"
#include "ui/kit/TVKComponent.h"

/** Edits two parameters at once by dragging a round thumb over the pad:
    horizontally the x parameter, vertically the y parameter (larger values
    higher up), and with Ctrl held vertically a third parameter instead. Ctrl
    is followed during the drag, so pressing or releasing it switches between
    the y and the third parameter from the values reached.

    The square mapping places the thumb linearly between xRange and yRange
    (by default a little beyond 0..1, so that at either end of a value the
    thumb sits some way inside the edge) and drags relative to where the drag began. The circular mapping
    maps the unit square of plain 0..1 values onto a disc, drags absolutely,
    and takes the mouse only on its thumb.

    Each step of a drag, a jump, a wheel turn or a reset is one complete host
    gesture through the role's attachment; the pad follows its parameters
    through the same attachments. The parameters are not owned: the owner
    keeps them alive longer than the pad.

    Threads: message thread only (the parameters' listeners deliver there). */
class TVKXYPad : public TVKComponent
{
public:
    explicit TVKXYPad (TVKProcessorInterface* processorToUse);
    ~TVKXYPad() override;

    /** Any may be null. Leaves the old parameters, follows the new ones and
        places the thumb. */
    void setParameters (TVKParameter* x, TVKParameter* y, TVKParameter* third);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The pixel of a plain x value (limited to xRange), 0 at xRange's start. */
    virtual float valueToX (float value);
    /** The pixel of a plain y value (limited to yRange), the height at its start. */
    virtual float valueToY (float value);
    /** The plain x value at a pixel, limited to xRange and snapped to the x
        parameter's mapping. */
    virtual float xToValue (float x);
    virtual float yToValue (float y);
    /** Plain values in 0..1 to a point of the disc. */
    virtual juce::Point<float> valuesToCirclePoint (float xValue, float yValue);
    /** A point (outside the disc: its edge) to plain values (x, y). */
    virtual juce::Point<float> circlePointToValues (float x, float y);
    virtual void drawValueReadout (juce::Graphics& g);
    virtual void drawThumb (juce::Graphics& g, bool hovered, bool dragging);

    /** The thumb's hit area: its bounds grown by one pixel. */
    [[nodiscard]] juce::Rectangle<float> getThumbHitArea() const;

    juce::Range<float> xRange { -0.05f, 1.05f };
    juce::Range<float> yRange { -0.05f, 1.05f };
    TVKParameter* xParameter = nullptr;
    TVKParameter* yParameter = nullptr;
    /** Changed by vertical Ctrl-drags and, when present, by the wheel. */
    TVKParameter* thirdParameter = nullptr;
    bool isCircular = false;
    juce::Point<float> centre;
    float radius = 0.0f;
    /** Normalised values when the current drag began. */
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    float dragStartThird = 0.0f;
    bool isDragging = false;
    /** Vertical movement goes to the third parameter. */
    bool isThirdDrag = false;
    /** A wheel turn was made since the last press. */
    bool wheelActive = false;
    bool thumbOnlyWhileHovered = false;
    /** Off, a wheel turn goes on to what holds the pad (a scrolling list
        switches it off for a while). */
    bool wheelEnabled = true;
    /** A press off the thumb moves it there; the whole pad takes the mouse. */
    bool clickToJump = true;
    /** Its size is configurable, its position follows the values. */
    juce::Rectangle<float> thumbBounds { 0.0f, 0.0f, 22.0f, 22.0f };
    juce::Point<float> dragStartPosition;
    /** 1 to 4; any other number draws no thumb. */
    int thumbStyle = 1;
    /** 0 or less hides the value tab. */
    float readoutWidth = 58.0f;
    /** Not empty: all drawing is clipped to it. */
    juce::Path clipPath;
    juce::MouseCursor thumbCursor;

protected:
    /** Puts the thumb where the values are and repaints; the pad's answer
        to a value that reaches it. */
    virtual void placeThumb();

private:
    bool isOnThumb (const juce::MouseEvent& e);
    void beginDrag (const juce::MouseEvent& e, bool thirdDrag);

    /** Changes `target`'s value to `plainValue` (snapped to a legal value of
        its current mapping) as one complete host gesture; a value that leaves
        the normalised value where it is makes no gesture and tells nobody. */
    void setPlainValueAsGesture (TVKParameter& target, float plainValue);
    /** The same for a normalised value (limited to 0..1). */
    void setNormalisedValueAsGesture (TVKParameter& target, float value);

    // One per role (x, y, third), for the role's parameter; a parameter in two
    // roles has two, and each hears the other's edits.
    std::array<std::unique_ptr<TVKParameterAttachment>, 3> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKXYPad)
};
