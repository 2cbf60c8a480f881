/*
 * Turns the editor's records, grid counts and hover state into pixels, reading them from the
 * owning component at every paint. The layout step builds the outline, plot frame and shadow shape
 * from the component's size and the inset, so it has to run before the first paint. Painting then
 * rebuilds the fill path and the pixel position of each end point, and the point and highlight
 * helpers rely on those positions. The derived look sets colours and measures in its constructor.
 */
#include "ui/modulation/curve/TVKClickableWavetableStyle.h"

#include "ui/kit/TVKColours.h"
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"

// The owner is asked for its processor interface at once, so it must be non-null and able to
// supply it. It is kept as a bare pointer and has to stay alive while this object lays out or
// paints.
TVKClickableWavetableStyleBase::TVKClickableWavetableStyleBase (TVKClickableWavetableComponent* ownerComponent)
    : owner (ownerComponent), shadow (std::make_unique<TVKComponentShadow> (ownerComponent->getProcessorInterface()))
{
    shadow->setTargetComponent (owner);
    shadow->setShadowVisible (true);
}

TVKClickableWavetableStyleBase::~TVKClickableWavetableStyleBase() = default;

void TVKClickableWavetableStyleBase::resized()
{
    const auto width = static_cast<float> (owner->getWidth());
    const auto height = static_cast<float> (owner->getHeight());
    // A component 200 wide with an inset of 6 gets a plot area from x 6 to 194. Sizes stop at 0,
    // so one smaller than its two insets has an empty area, not a negative one.
    plotArea = { inset, inset, juce::jmax (width - 2.0f * inset, 0.0f), juce::jmax (height - 2.0f * inset, 0.0f) };

    // Adding a rectangle appends to a path, so both paths are cleared first or earlier sizes would
    // pile up.
    plotFramePath.clear();
    plotFramePath.addRoundedRectangle (inset - 0.5f, inset - 0.5f, juce::jmax (plotArea.getWidth() + 1.0f, 0.0f),
                                       juce::jmax (plotArea.getHeight() + 1.0f, 0.0f), 4.0f);
    outlinePath.clear();
    outlinePath.addRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f),
                                     cornerSize);
    shadow->setShadowPath (outlinePath);
}

juce::uint8 TVKClickableWavetableStyleBase::gridLineAlpha (int i, int n) noexcept
{
    // A coarser test always holds before a divisor could be 0.
    if (i % (n / 2) == 0)
        return 0xff;
    if (i % (n / 4) == 0)
        return 0xbf;
    if (i % (n / 8) == 0)
        return 0x80;
    return 0x40;
}

void TVKClickableWavetableStyleBase::drawGrid (juce::Graphics& g)
{
    const auto columns = owner->wavetable != nullptr ? owner->wavetable->getHorizontalGridDivisions() : 1;
    const auto rows = owner->wavetable != nullptr ? owner->wavetable->getVerticalGridDivisions() : 1;
    const auto width = static_cast<float> (owner->getWidth());
    const auto height = static_cast<float> (owner->getHeight());

    // Starting at 1 and stopping short of the count leaves out the plot's own edges. A count of 1
    // draws nothing, so gridLineAlpha is not asked to divide by 0.
    for (int i = 1; i < columns; ++i)
    {
        g.setColour (gridColour.withAlpha (gridLineAlpha (i, columns)));
        const auto x = plotArea.getX() + plotArea.getWidth() / static_cast<float> (columns) * static_cast<float> (i);
        // The line spans the whole component height; the clip set in paint cuts it to the frame.
        g.fillRect (x, 0.0f, 1.0f, height);
    }

    for (int i = 1; i < rows; ++i)
    {
        g.setColour (gridColour.withAlpha (gridLineAlpha (i, rows)));
        const auto y = plotArea.getY() + plotArea.getHeight() / static_cast<float> (rows) * static_cast<float> (i);
        g.fillRect (0.0f, y, width, 1.0f);
    }
}

// With pointSize 6 and endPointScale 1.5, the first and last points are 9 wide and the inner ones
// 6.
float TVKClickableWavetableStyleBase::pointDiameter (int index) const
{
    const auto isEnd = index == 0 || index == owner->curves.size() - 1;
    return owner->pointSize * (isEnd ? endPointScale : 1.0f);
}

void TVKClickableWavetableStyleBase::drawPoints (juce::Graphics& g)
{
    g.setColour (pointColour);

    for (int i = 0; i < pointPositions.size(); ++i)
    {
        const auto d = pointDiameter (i);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (pointPositions[i]));
    }

    // A second pass keeps plain neighbours from covering selected points. pointPositions has one
    // entry per record in the same order, so the record index finds the position.
    g.setColour (selectedPointColour);

    for (int i = 0; i < owner->curves.size(); ++i)
        if (owner->curves.getReference (i).selected)
            g.fillEllipse (juce::Rectangle<float> (owner->pointSize, owner->pointSize).withCentre (pointPositions[i]));
}

void TVKClickableWavetableStyleBase::drawPointHighlight (juce::Graphics& g, int index)
{
    if (! juce::isPositiveAndBelow (index, pointPositions.size()))
        return;

    const auto d = pointDiameter (index);
    const auto centre = pointPositions[index];
    // The halo goes first because the point is painted over its middle. With d = 6 and an inset of
    // 6 it is 18 wide.
    g.setColour (hoverHaloColour);
    g.fillEllipse (juce::Rectangle<float> (d + 2.0f * inset, d + 2.0f * inset).withCentre (centre));
    g.setColour (hoveredPointColour);
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (centre));
}

void TVKClickableWavetableStyleBase::drawSegmentLine (juce::Graphics& g, int index)
{
    // Segment j runs from record j - 1 to record j, so record 0 has none, yet it can arrive here
    // when it is selected.
    if (index < 1 || index >= owner->curves.size())
        return;

    g.setColour (segmentHighlightColour);
    g.strokePath (TVKCurveEditing::segmentPath (owner->curves, index, owner->getGeometry()),
                  juce::PathStrokeType (2.0f));
}

void TVKClickableWavetableStyleBase::drawSegmentWithEnds (juce::Graphics& g, int index)
{
    if (index < 1 || index >= owner->curves.size())
        return;

    drawSegmentLine (g, index);

    // The ends take the highlight colour that drawSegmentLine has just set.
    for (const auto i : { index, index - 1 })
    {
        const auto d = pointDiameter (i);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (pointPositions[i]));
    }
}

void TVKClickableWavetableStyleBase::paint (juce::Graphics& g)
{
    using Hover = TVKClickableWavetableComponent::HoverKind;
    const auto& curves = owner->curves;
    const auto geometry = owner->getGeometry();
    const auto width = static_cast<float> (owner->getWidth());
    const auto height = static_cast<float> (owner->getHeight());

    // Cleared even when the curve is empty, so the highlight helpers can't find positions from an
    // earlier paint.
    fillPath.clear();
    pointPositions.clearQuick();

    if (! curves.isEmpty())
    {
        // Closed below the bottom edge, with short level runs beyond both ends.
        const auto first = geometry.toPixel (curves.getFirst().endPoint());
        const auto last = geometry.toPixel (curves.getLast().endPoint());
        fillPath.startNewSubPath (-1.0f, height + 1.0f);
        fillPath.lineTo (-1.0f, first.y);
        fillPath.lineTo (first);

        for (int j = 1; j < curves.size(); ++j)
            fillPath.quadraticTo (geometry.toPixel (curves.getReference (j).controlPoint()),
                                  geometry.toPixel (curves.getReference (j).endPoint()));

        // The closing edges lie outside the component, so the stroke further down, which follows
        // this same path, doesn't show them.
        fillPath.lineTo (2.0f * width, last.y);
        fillPath.lineTo (width + 1.0f, height + 1.0f);
        fillPath.closeSubPath();

        for (const auto& curve : curves)
            pointPositions.add (geometry.toPixel (curve.endPoint()));
    }

    g.setColour (backgroundColour);
    g.fillPath (outlinePath);
    g.setColour (outlineColour);
    g.strokePath (outlinePath, juce::PathStrokeType (strokeThickness));

    // Everything up to the last restoreState is confined to the outline. The outline's own stroke
    // comes earlier, or its outer half would be cut away.
    g.saveState();
    g.reduceClipRegion (outlinePath);

    if (owner->showGrid)
    {
        g.saveState();
        g.reduceClipRegion (plotFramePath);
        drawGrid (g);
        g.restoreState();
    }

    g.setColour (gridColour);
    g.drawRoundedRectangle (plotArea, 4.0f, 1.0f);

    // Calling an empty function would throw, so a style without a gradient simply gets no fill.
    if (makeFillGradient)
    {
        const auto bounds = outlinePath.getBounds();
        g.saveState();
        g.reduceClipRegion (plotFramePath);
        g.setGradientFill (makeFillGradient ({ 0.0f, bounds.getY() }, { 0.0f, bounds.getBottom() }));
        g.fillPath (fillPath);
        g.restoreState();
    }

    g.saveState();
    g.reduceClipRegion (plotArea.expanded (owner->pointSize / 2.0f).toNearestIntEdges());
    g.setColour (curveColour);
    g.strokePath (fillPath, juce::PathStrokeType (strokeThickness));
    g.restoreState();

    const auto kind = owner->hoverKind;
    // When a curve alone is highlighted, the points go on last and stay visible above the line.
    // Otherwise they come first and the highlight covers them.
    const auto linesFirst = kind == Hover::segmentCurve || kind == Hover::selectedSegmentCurves;

    if (! linesFirst)
        drawPoints (g);

    const auto forSelected = [&] (auto&& draw)
    {
        for (int i = 0; i < curves.size(); ++i)
            if (curves.getReference (i).selected)
                draw (g, i);
    };

    switch (kind)
    {
        case Hover::point:
            drawPointHighlight (g, owner->hoverIndex);
            break;
        case Hover::selectedPoints:
            forSelected ([this] (auto& gr, int i) { drawPointHighlight (gr, i); });
            break;
        case Hover::segment:
            g.setColour (segmentHighlightColour);
            drawSegmentWithEnds (g, owner->hoverIndex);
            break;
        case Hover::selectedSegments:
            forSelected ([this] (auto& gr, int i) { drawSegmentWithEnds (gr, i); });
            break;
        case Hover::segmentCurve:
            drawSegmentLine (g, owner->hoverIndex);
            break;
        case Hover::selectedSegmentCurves:
            forSelected ([this] (auto& gr, int i) { drawSegmentLine (gr, i); });
            break;
        case Hover::none:
            break;
    }

    if (linesFirst)
        drawPoints (g);

    g.restoreState();
}

//==============================================================================
TVKClickableWavetableStyle_Synth::TVKClickableWavetableStyle_Synth (TVKClickableWavetableComponent* ownerComponent)
    : TVKClickableWavetableStyleBase (ownerComponent)
{
    pointColour = TVKColours::violet2;
    hoveredPointColour = TVKColours::cyan2;
    hoverHaloColour = TVKColours::violet2.withAlpha (static_cast<juce::uint8> (0x80));
    selectedPointColour = TVKColours::cyan2;
    markerColour = TVKColours::purple1;
    curveColour = TVKColours::violet2;
    segmentHighlightColour = TVKColours::cyan2;
    makeFillGradient = fillGradient;
    gridColour = TVKColours::grey8;
    backgroundColour = TVKColours::grey10;
    outlineColour = TVKColours::grey6;
    cornerSize = 0.0f;
    // This leaves room for a whole point of that diameter centred on the plot's edge. The value is
    // copied, so a later change to pointSize doesn't reach it by itself.
    inset = ownerComponent->pointSize;
    strokeThickness = 2.0f;
    endPointScale = 1.0f;
    markerScale = 1.0f;
    drawMarkerLine = true;
}

// The x values are ignored, so the gradient is vertical. From y 0 to 200 the alpha falls from 0x8c
// to 0x26 at 66 and to 0 at 108.
juce::ColourGradient TVKClickableWavetableStyle_Synth::fillGradient (juce::Point<float> top, juce::Point<float> bottom)
{
    const juce::Colour colour { TVKColours::violet2 };
    juce::ColourGradient gradient (colour.withAlpha (static_cast<juce::uint8> (0x8c)), 0.0f, top.y,
                                   colour.withAlpha (static_cast<juce::uint8> (0x00)), 0.0f, bottom.y, false);
    gradient.addColour (0.33, colour.withAlpha (static_cast<juce::uint8> (0x26)));
    // Without this stop the fade would stretch all the way to the bottom.
    gradient.addColour (0.54, colour.withAlpha (static_cast<juce::uint8> (0x00)));
    return gradient;
}
