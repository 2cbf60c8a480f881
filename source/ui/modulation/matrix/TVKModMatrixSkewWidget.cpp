#include "ui/modulation/matrix/TVKModMatrixSkewWidget.h"

#include <cmath>

#include "graph/modulation/TVKModulationCurves.h"

namespace
{
float unipolarSkewCurve (float t, float s)
{
    const auto k = -30.0f * ((2.0f / 3.0f) * s + (1.0f / 3.0f) * s * std::abs (s));
    if (std::abs (k) > 1.1920929e-7f)
        return (std::exp (k * t) - 1.0f) / (std::exp (k) - 1.0f);
    return t;
}
} // namespace

TVKModMatrixSkewWidget::TVKModMatrixSkewWidget (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
}

TVKModMatrixSkewWidget::~TVKModMatrixSkewWidget()
{
    detachFromValueTrees();
}

float TVKModMatrixSkewWidget::getSkew()
{
    return isBound() ? static_cast<float> (getPropertyValue()) : localSkew;
}

void TVKModMatrixSkewWidget::updateCurve (float skew)
{
    const auto w = getWidth();
    const auto h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    const auto s = juce::jlimit (-1.0f, 1.0f, skew);
    const auto iw = static_cast<float> (juce::jmax (w - 2, 0));
    const auto ih = static_cast<float> (juce::jmax (h - 4, 0));
    const auto base = ih + 2.0f;

    curve.clear();
    curve.startNewSubPath (1.0f, base);

    // An inner width of 1 or less has no steps to divide into: a diagonal.
    if (s == 0.0f || iw <= 1.0f)
    {
        curve.lineTo (iw + 1.0f, 2.0f);
    }
    else
    {
        for (int i = 0; i < w; ++i)
        {
            const auto t = juce::jlimit (0.0f, 1.0f, (static_cast<float> (i) - 1.0f) / (iw - 1.0f));
            const auto y = isBipolar ? remapBipolarSkew (t, s) : unipolarSkewCurve (t, s);
            curve.lineTo (static_cast<float> (i) + 1.0f, base - y * ih);
        }
    }

    curve.lineTo (iw + 3.0f, 2.0f);
    curve.lineTo (iw + 3.0f, ih + 4.0f);
    curve.lineTo (-1.0f, ih + 4.0f);
    curve.lineTo (-1.0f, base);
    curve.closeSubPath();
    repaint();
}

void TVKModMatrixSkewWidget::propertyChangedOnMessageThread (const juce::Identifier&)
{
    updateCurve (static_cast<float> (getPropertyValue()));
}

void TVKModMatrixSkewWidget::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    dragStartValue = getSkew();
    dragStartY = e.position.y;
    dragging = true;
}

void TVKModMatrixSkewWidget::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || getHeight() <= 0)
        return;

    const auto value = juce::jlimit (-1.0f, 1.0f,
                                     dragStartValue + (dragStartY - e.position.y) / static_cast<float> (getHeight()) *
                                                          skewPerFullHeight);
    localSkew = value;

    if (isBound())
        setPropertyValue (value);
    else
        updateCurve (value);
}

void TVKModMatrixSkewWidget::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void TVKModMatrixSkewWidget::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

void TVKModMatrixSkewWidget::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void TVKModMatrixSkewWidget::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    localSkew = 0.0f;

    if (isBound())
    {
        setPropertyValue (0.0);
        updateCurve (static_cast<float> (getPropertyValue()));
    }
    else
    {
        updateCurve (0.0f);
    }
}

void TVKModMatrixSkewWidget::resized()
{
    curve.clear();
    clipShape.clear();
    clipShape.addRoundedRectangle (1.0f, 1.0f, static_cast<float> (getWidth() - 2),
                                   static_cast<float> (getHeight() - 2), 4.0f);
}

juce::Colour TVKModMatrixSkewWidget::getCurveColour() const
{
    if (! isEnabled())
        return disabledColour;

    if (! (isMouseOverOrDragging() || dragging))
        return accentColour;

    const auto lighten = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0f - 0.8f * (255.0f - c)); };
    return juce::Colour (lighten (accentColour.getRed()), lighten (accentColour.getGreen()),
                         lighten (accentColour.getBlue()), accentColour.getAlpha());
}

void TVKModMatrixSkewWidget::paint (juce::Graphics& g)
{
    g.reduceClipRegion (clipShape);

    if (curve.isEmpty())
        updateCurve (getSkew());

    if (g.isClipEmpty() || curve.isEmpty())
        return;

    const auto c = getCurveColour();
    g.setGradientFill (juce::ColourGradient (c.withAlpha (static_cast<juce::uint8> (0x80)), 0.0f, 0.0f,
                                             c.withAlpha (static_cast<juce::uint8> (0)), 0.0f,
                                             static_cast<float> (getHeight()), false));
    g.fillPath (curve);
    g.setColour (c);
    g.strokePath (curve, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
