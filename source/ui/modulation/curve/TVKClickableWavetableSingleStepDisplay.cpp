/*
 * Draws one tile that previews a step shape, or a pointer icon when displayedMode is 0. The
 * rounded outline built in resized serves as shadow shape, clip and border. For other modes each
 * paint rebuilds the curve from a flat line with the drawing tool, then shrinks it into a margin,
 * fills it and strokes it. A changed mode or slope therefore shows at the next paint.
 */
#include "ui/modulation/curve/TVKClickableWavetableSingleStepDisplay.h"

#include "ui/modulation/curve/TVKCurveStepShapes.h"

namespace
{
// A pointer arrow: tip at the top left, tail to the lower right.
const char pointerArrowSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 15 19" width="15" height="19">)"
    R"(<path fill="#8D7AFF" d="M1 1 L1 16 L4.6 12.6 L7.4 18.4 L9.8 17.3 L7 11.6 L12.2 11.6 Z"/></svg>)";
} // namespace

TVKClickableWavetableSingleStepDisplay_Synth::TVKClickableWavetableSingleStepDisplay_Synth (
    TVKProcessorInterface* processorToUse, TVKClickableWavetable* previewWavetable)
    : TVKClickableWavetableComponent (processorToUse, previewWavetable, -1, true),
      pointerIcon (pointerArrowSvg, sizeof (pointerArrowSvg) - 1)
{
    pointerIcon.recolourMode = TVKSVGIcon::fillOnly;
    pointerIcon.setColour (juce::Colour (shapeColour), true);
    pointerIcon.load();
    shadow->setShadowType (19);
    shadow->setShadowVisible (true);
    setCallVBlankCallback (false);
}

TVKClickableWavetableSingleStepDisplay_Synth::~TVKClickableWavetableSingleStepDisplay_Synth() = default;

// Gives the y of the first two points before the tool draws. Mode 2, for instance, starts from 1
// and 0, while modes not listed start with both at 1.
std::pair<float, float> TVKClickableWavetableSingleStepDisplay_Synth::startHeights (int mode) noexcept
{
    switch (mode)
    {
        case 2:
        case 5:
        case 7:
        case 10:
        case 17:
            return { 1.0f, 0.0f };
        case 3:
        case 4:
        case 6:
        case 11:
        case 16:
            return { 0.0f, 1.0f };
        default:
            return { 1.0f, 1.0f };
    }
}

void TVKClickableWavetableSingleStepDisplay_Synth::resized()
{
    outlinePath.clear();
    // The half-pixel inset centres the 1 pixel border on whole pixels, and the clamps keep a tiny
    // tile from getting a negative size.
    outlinePath.addRoundedRectangle (0.5f, 0.5f, juce::jmax (static_cast<float> (getWidth()) - 1.0f, 0.0f),
                                     juce::jmax (static_cast<float> (getHeight()) - 1.0f, 0.0f), 10.0f);
    shadow->setShadowPath (outlinePath);
    style->resized();
}

// Leaves 24 pixels on each side, so a 100 by 60 tile gives the icon 52 by 12; below 48 the size
// stays at 0.
juce::Rectangle<float> TVKClickableWavetableSingleStepDisplay_Synth::pointerArea() const
{
    return { 24.0f, 24.0f, juce::jmax (static_cast<float> (getWidth()) - 48.0f, 0.0f),
             juce::jmax (static_cast<float> (getHeight()) - 48.0f, 0.0f) };
}

void TVKClickableWavetableSingleStepDisplay_Synth::buildPreviewCurve()
{
    resetToFlatLine();

    if (displayedMode < 1 || displayedMode > 19)
        return;

    const auto [first, second] = startHeights (displayedMode);
    curves.getReference (0).y = first;
    curves.getReference (1).y = second;
    drawWithTool (displayedMode, { static_cast<float> (getWidth()) / 2.0f, 0.0f }, displaySlopeAmount);
    constrainCurves();
}

void TVKClickableWavetableSingleStepDisplay_Synth::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    g.saveState();
    g.reduceClipRegion (outlinePath);
    g.setColour (juce::Colour (tileColour));
    g.fillPath (outlinePath);

    if (displayedMode == 0)
    {
        curves.clearQuick();
        pointerIcon.drawWithin (g, pointerArea());
    }
    else
    {
        buildPreviewCurve();

        if (displayedMode >= 1 && displayedMode <= 19)
        {
            g.saveState();
            auto path = TVKCurveEditing::curvePath (curves, getGeometry());
            // The larger tenth serves both axes: at 100 by 60 the margin is 10, so the path
            // shrinks about the centre by 0.8 across and 0.667 down, and a full-size path lands in
            // x 10 to 90, y 10 to 50.
            const auto margin = juce::jmax (0.1f * width, 0.1f * height);
            const auto centre = getLocalBounds().toFloat().getCentre();

            if (width > 0.0f && height > 0.0f)
                path.applyTransform (juce::AffineTransform::scale (
                    (width - 2.0f * margin) / width, (height - 2.0f * margin) / height, centre.x, centre.y));

            const juce::Rectangle<float> clip (margin - 0.5f, margin - 0.5f,
                                               juce::jmax (width - 2.0f * margin + 1.0f, 0.0f),
                                               juce::jmax (height - 2.0f * margin + 1.0f, 0.0f));
            g.reduceClipRegion (clip.toNearestIntEdges());

            auto filled = path;
            const auto start = path.getPointAlongPath (0.0f);
            const auto end = path.getCurrentPosition();
            // Closes the area along the tile's edges rather than the margin; the clip cuts off
            // what lies outside.
            filled.lineTo (width, end.y);
            filled.lineTo (width, height);
            filled.lineTo (0.0f, height);
            filled.lineTo (0.0f, start.y);
            filled.closeSubPath();

            // Read after the clip is reduced, so the gradient spans the clipped height rather than
            // the tile's.
            const auto bounds = g.getClipBounds().toFloat();
            g.setGradientFill (
                TVKClickableWavetableStyle_Synth::fillGradient ({ 0.0f, bounds.getY() }, { 0.0f, bounds.getBottom() }));
            g.fillPath (filled);
            g.setColour (juce::Colour (shapeColour));
            g.strokePath (path, juce::PathStrokeType (1.0f));
            g.restoreState();
        }
    }

    // Drawn last, once the inner clip is gone, so the border lies on top.
    g.setColour (juce::Colour (outlineColour));
    g.strokePath (outlinePath, juce::PathStrokeType (1.0f));
    g.restoreState();
}
