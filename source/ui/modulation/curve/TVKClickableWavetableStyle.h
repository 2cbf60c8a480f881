#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponentShadow.h"

class TVKClickableWavetableComponent;

/** Lays out and paints the curve editor except its position marker:
    background, outline, grid, plot frame, the fill under the curve, the
    stroke, the points, the selection and the hover highlights. Subclasses
    only set the values. */
class TVKClickableWavetableStyleBase
{
public:
    explicit TVKClickableWavetableStyleBase (TVKClickableWavetableComponent* ownerComponent);
    virtual ~TVKClickableWavetableStyleBase();

    virtual void resized();
    virtual void paint (juce::Graphics& g);

    /** The alpha of grid line i of n divisions: the centre opaque, then the
        quarters, the eighths and the rest. */
    static juce::uint8 gridLineAlpha (int i, int n) noexcept;

    juce::Path outlinePath;
    juce::Rectangle<float> plotArea;
    juce::Path plotFramePath;
    TVKClickableWavetableComponent* owner;
    std::unique_ptr<TVKComponentShadow> shadow;
    juce::Path fillPath;
    juce::Array<juce::Point<float>> pointPositions;
    juce::Colour pointColour { 0x00000000 }, hoveredPointColour { 0x00000000 }, hoverHaloColour { 0x00000000 },
        selectedPointColour { 0x00000000 }, markerColour { 0x00000000 }, curveColour { 0x00000000 },
        segmentHighlightColour { 0x00000000 };
    std::function<juce::ColourGradient (juce::Point<float>, juce::Point<float>)> makeFillGradient;
    juce::Colour gridColour { 0x00000000 }, backgroundColour { 0x00000000 }, outlineColour { 0x00000000 };
    float cornerSize = 0.0f;
    float inset = 0.0f;
    float strokeThickness = 1.0f;
    float endPointScale = 1.5f;
    float markerScale = 1.5f;
    bool drawMarkerLine = false;

private:
    void drawGrid (juce::Graphics& g);
    void drawPoints (juce::Graphics& g);
    void drawPointHighlight (juce::Graphics& g, int index);
    void drawSegmentLine (juce::Graphics& g, int index);
    void drawSegmentWithEnds (juce::Graphics& g, int index);
    float pointDiameter (int index) const;

    JUCE_DECLARE_NON_COPYABLE (TVKClickableWavetableStyleBase)
};

/** The editor's look. */
class TVKClickableWavetableStyle_Synth final : public TVKClickableWavetableStyleBase
{
public:
    explicit TVKClickableWavetableStyle_Synth (TVKClickableWavetableComponent* ownerComponent);

    /** The fill: the curve colour fading out over the upper half. */
    static juce::ColourGradient fillGradient (juce::Point<float> top, juce::Point<float> bottom);
};

/** The base values, for components that paint themselves. */
class TVKClickableWavetableStyle_Dummy final : public TVKClickableWavetableStyleBase
{
public:
    using TVKClickableWavetableStyleBase::TVKClickableWavetableStyleBase;
};
