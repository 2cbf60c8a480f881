/*
 * Samples a filter's magnitudes into two stored curves and keeps them current from the frame
 * callback. While the display shows, vBlankCallback asks the subclass whether the response changed
 * or the filter started or stopped; recomputeCurves then samples getMagnitudes across the plot and
 * swaps the new paths in. paint only fills and strokes the stored paths. The pad covers the same
 * area, so its thumb matches the curves' axis as long as its x range equals minFrequency to
 * maxFrequency.
 */
#include "ui/effects/TVKFilterResponseBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKPathChange.h"

namespace
{
const juce::Colour labelFill { TVKColours::grey2 };
const juce::Colour labelInk { TVKColours::grey10 };
} // namespace

float TVKFilterResponseBase::XYPad::valueToX (float value)
{
    return static_cast<float> (getWidth()) *
           TVKVariableBandpassDisplay::positionOf (value, xRange.getStart(), xRange.getEnd());
}

// Snaps to the parameter's legal values after the axis mapping; without a parameter the value
// stays unsnapped. A pad without width reads as the left edge, which avoids dividing by zero.
float TVKFilterResponseBase::XYPad::xToValue (float x)
{
    const auto width = static_cast<float> (getWidth());
    const auto t = width > 0.0f ? x / width : 0.0f;
    const auto value = TVKVariableBandpassDisplay::frequencyAt (t, xRange.getStart(), xRange.getEnd());

    if (xParameter == nullptr)
        return value;

    return static_cast<float> (xParameter->getCurrentMapping().range.snapToLegalValue (value));
}

void TVKFilterResponseBase::XYPad::drawValueReadout (juce::Graphics& g)
{
    if (xParameter == nullptr)
        return;

    const juce::Rectangle<float> tab (static_cast<float> (getWidth()) - 64.0f, 4.0f, 60.0f, 12.0f);
    g.setColour (juce::Colour (labelFill));
    g.fillRoundedRectangle (tab, 6.0f);
    g.setColour (juce::Colour (labelInk));
    g.drawRoundedRectangle (tab, 6.0f, 1.0f);

    const auto& mapping = xParameter->getCurrentMapping();

    if (! mapping.valueToText)
        return;

    g.setFont (TVKFonts::inter10());
    g.drawText (mapping.valueToText (xParameter->getPlainValue(), true), tab, juce::Justification::centred, true);
}

TVKFilterResponseBase::TVKFilterResponseBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    xyPad = std::make_unique<XYPad> (processorToUse);
    addAndMakeVisible (*xyPad);
    setCallVBlankCallback (true);
}

TVKFilterResponseBase::~TVKFilterResponseBase()
{
    leftPath.clear();
    rightPath.clear();
    xyPad.reset();
}

void TVKFilterResponseBase::resized()
{
    plotArea = getLocalBounds().toFloat();
    xyPad->setBounds (getLocalBounds());
}

// Zero, negative and NaN magnitudes take the floor, as they have no usable logarithm. With the
// default range it is -46 dB: 1.0 gives 0 dB, while 0.001 would give -60 and is held at -46.
float TVKFilterResponseBase::levelOf (float magnitude) const noexcept
{
    const auto floor = minDecibels - floorMarginDb;
    return magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), floor) : floor;
}

void TVKFilterResponseBase::vBlankCallback()
{
    // Returns before hasResponseChanged is asked, because that call consumes the change; one that
    // arrives while hidden must still be pending when the display shows again.
    if (! isShowingOnDisplay())
        return;

    // An empty curve skips the activity test: an idle display keeps clearing itself.
    if (! hasResponseChanged() && ! leftPath.isEmpty() && wasActive == isResponseActive())
        return;

    wasActive = isResponseActive();
    // Only where the curves moved: a change flag whose coefficients give the
    // same curves, or an idle display cleared again, repaints nothing.
    juce::Rectangle<float> changed;

    if (! wasActive)
    {
        // Curves that go take the areas beneath them.
        if (! leftPath.isEmpty() || ! rightPath.isEmpty())
            changed = getLocalBounds().toFloat();

        leftPath.clear();
        rightPath.clear();
    }
    else
    {
        recomputeCurves (changed);
    }

    if (! changed.isEmpty())
        repaint (changed.expanded (curveMargin).getSmallestIntegerContainer());
}

void TVKFilterResponseBase::recomputeCurves (juce::Rectangle<float>& changed)
{
    // At least two points, since t divides by n - 1: a plot one pixel wide would otherwise give 0
    // / 0.
    const auto n = std::max (2, static_cast<int> (plotArea.getWidth()));
    const auto bottom = plotArea.getBottom();
    const auto span = maxDecibels - minDecibels;
    // 0 dB lands halfway up the default range. The floor of -46 dB lands 10/72 of the height below
    // the plot, so at 144 pixels a silent stretch runs 20 pixels under the edge, its stroke out of
    // sight.
    const auto rowOf = [&] (float magnitude)
    { return bottom - (levelOf (magnitude) - minDecibels) / span * plotArea.getHeight(); };

    juce::Path left, right;
    left.preallocateSpace (3 * n + 3);

    if (drawsRightChannel)
        right.preallocateSpace (3 * n + 3);

    for (int k = 0; k < n; ++k)
    {
        const auto t = static_cast<float> (k) / static_cast<float> (n - 1);
        // Even steps in t become even ratios in frequency: t = 0.5 gives 20 + 19980 * 30.62 / 999,
        // about 632 Hz, the geometric middle of 20 and 20000. The 1000 and 999 fit a range whose
        // ends are 1000:1 apart.
        const auto f = minFrequency + (maxFrequency - minFrequency) * (std::pow (1000.0f, t) - 1.0f) / 999.0f;
        const auto [l, r] = getMagnitudes (f);
        const auto x = plotArea.getX() + t * plotArea.getWidth();

        if (k == 0)
        {
            left.startNewSubPath (x, rowOf (l));

            if (drawsRightChannel)
                right.startNewSubPath (x, rowOf (r));
        }
        else
        {
            left.lineTo (x, rowOf (l));

            if (drawsRightChannel)
                right.lineTo (x, rowOf (r));
        }
    }

    // The area under a curve closes through the plot's bottom corners, so
    // only its moved segments (and their ends) change it; a curve that comes
    // or goes takes the area beneath it.
    for (const auto& [drawn, next] : { std::pair { &leftPath, &left }, std::pair { &rightPath, &right } })
        changed =
            changed.getUnion (changedAreaOfPaths (*drawn, *next, 0.0f, false).value_or (getLocalBounds().toFloat()));
    // Swapped only after the comparison above, which needs the curves last drawn. With the right
    // channel off, right is empty here, so an earlier right curve goes too.
    leftPath.swapWithPath (left);
    rightPath.swapWithPath (right);
}

void TVKFilterResponseBase::paint (juce::Graphics& g)
{
    drawResponsePath (g, leftPath);

    if (drawsRightChannel)
        drawResponsePath (g, rightPath);
}

void TVKFilterResponseBase::drawResponsePath (juce::Graphics& g, const juce::Path& curve)
{
    if (curve.isEmpty())
        return;

    // Closes a copy through the bottom corners; the curve itself stays open, so its stroke does
    // not run down the sides and along the bottom.
    auto area = curve;
    area.lineTo (plotArea.getRight(), plotArea.getBottom());
    area.lineTo (plotArea.getX(), plotArea.getBottom());
    area.closeSubPath();

    const juce::Colour colour (curveColour);
    g.setGradientFill ({ colour.withAlpha (static_cast<juce::uint8> (0x80)), 0.0f, plotArea.getY(),
                         colour.withAlpha (static_cast<juce::uint8> (0)), 0.0f, plotArea.getBottom(), false });
    g.fillPath (area);
    g.setColour (colour);
    g.strokePath (curve,
                  juce::PathStrokeType (curveThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
