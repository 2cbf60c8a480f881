/*
 * Plots a band filter's magnitude response under an XY pad that shares its frequency axis.
 * Resizing works out one frequency per column and the rounded outline, which clips both the curve
 * and the pad; painting then evaluates the newest published filter at those stored frequencies.
 * The frame callback only decides whether to repaint, and the coefficients are fetched during the
 * paint itself. The readout may be null, in which case no curve is drawn.
 */
#include "ui/effects/TVKVariableBandpassDisplay.h"

#include <cmath>

#include "nodes/readouts/TVKEffectReadout.h"

namespace
{
// With t from 0 to 1, 1 + 999t runs from 1 to 1000, and its base-ten logarithm from 0 to 3;
// dividing by the decades brings that back to 0..1.
constexpr float axisSpan = 999.0f;
constexpr float axisTop = 1000.0f;
constexpr float axisDecades = 3.0f;
// The curve's ends and the closed area reach this far past the edges, so no outline edge shows inside.
constexpr float overhang = 4.0f;
} // namespace

// Over 19 Hz to 22050 Hz the middle of the axis is about 694 Hz. Frequencies outside the range
// stick to its ends, and with start equal to end one of the early returns applies before the
// division.
float TVKVariableBandpassDisplay::positionOf (float frequencyHz, float start, float end) noexcept
{
    if (frequencyHz <= start)
        return 0.0f;

    if (frequencyHz >= end)
        return 1.0f;

    return std::log10 (1.0f + axisSpan * (frequencyHz - start) / (end - start)) / axisDecades;
}

float TVKVariableBandpassDisplay::frequencyAt (float position, float start, float end) noexcept
{
    if (position <= 0.0f)
        return start;

    if (position >= 1.0f)
        return end;

    return start + (end - start) * (std::pow (axisTop, position) - 1.0f) / axisSpan;
}

float TVKVariableBandpassDisplay::XYPad::valueToX (float value)
{
    return static_cast<float> (getWidth()) * positionOf (value, xRange.getStart(), xRange.getEnd());
}

// A bound parameter snaps the result to a value it can hold, so the value may differ slightly from
// the one under the pointer. A pad without width reads as the start of the range.
float TVKVariableBandpassDisplay::XYPad::xToValue (float x)
{
    const auto width = static_cast<float> (getWidth());
    const auto t = width > 0.0f ? x / width : 0.0f;
    const auto value = frequencyAt (t, xRange.getStart(), xRange.getEnd());

    if (xParameter == nullptr)
        return value;

    return static_cast<float> (xParameter->getCurrentMapping().range.snapToLegalValue (value));
}

TVKVariableBandpassDisplay::TVKVariableBandpassDisplay (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    xyPad = std::make_unique<XYPad> (processorToUse);
    xyPad->readoutWidth = 0.0f;
    xyPad->thumbStyle = 1;
    xyPad->xRange = { startHz, endHz };
    // A tenth wider than 0..1 at both ends, so the values 0 and 1 lie a twelfth of the range
    // inside its limits.
    xyPad->yRange = { -0.1f, 1.1f };
    addAndMakeVisible (*xyPad);
}

TVKVariableBandpassDisplay::~TVKVariableBandpassDisplay()
{
    xyPad.reset();
}

void TVKVariableBandpassDisplay::resized()
{
    const auto width = getWidth();
    columnFrequencies.clear();
    columnFrequencies.reserve (static_cast<size_t> (width + 2));

    for (int i = 0; i <= width + 1; ++i)
    {
        // Dividing by width + 1 puts the last entry on endHz and still works at zero width, which
        // gives two entries, one for each end of the axis.
        const auto t = static_cast<float> (i) / static_cast<float> (width + 1);
        columnFrequencies.emplace_back (static_cast<float> (i + 1),
                                        startHz + (endHz - startHz) * (std::pow (axisTop, t) - 1.0f) / axisSpan);
    }

    outline.clear();
    outline.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (getHeight()), cornerSize,
                                 cornerSize, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);

    xyPad->setBounds (getLocalBounds());
    xyPad->clipPath = outline;
}

// Not a plain query: it also moves the newest coefficients into the read slot, so paint must call
// it before reading that slot.
bool TVKVariableBandpassDisplay::hasResponse()
{
    if (bandpass == nullptr || ! bandpass->prepared.get())
        return false;

    bandpass->bandpass.takeNewest();
    return bandpass->bandpass.getReadSlot().sampleRate > 0.0;
}

void TVKVariableBandpassDisplay::paint (juce::Graphics& g)
{
    if (! hasResponse())
        return;

    const auto& response = bandpass->bandpass.getReadSlot();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline);

    juce::Path path;
    auto lastY = height + 1.0f;

    for (size_t i = 0; i < columnFrequencies.size(); ++i)
    {
        const auto m = static_cast<float> (response.magnitudeAt (columnFrequencies[i].second));
        // The floor test keeps a magnitude of zero away from the logarithm and parks the curve one
        // pixel under the edge. Unity gain is 36 of the 48 dB up, so in a 96 px display it lies at
        // y = 24.
        const auto y = m >= floorGain ? height - (20.0f * std::log10 (m) - floorDb) * height / spanDb : height + 1.0f;

        if (i == 0)
            path.startNewSubPath (-overhang, y);

        path.lineTo (static_cast<float> (i), y);
        lastY = y;
    }

    // Before the first layout there are no columns, and the closing lines still need a starting
    // point.
    if (columnFrequencies.empty())
        path.startNewSubPath (-overhang, lastY);

    path.lineTo (width + overhang, lastY);
    path.lineTo (width + overhang, height + overhang);
    path.lineTo (-overhang, height + overhang);
    path.closeSubPath();

    drawResponsePath (g, path);
}

void TVKVariableBandpassDisplay::drawResponsePath (juce::Graphics& g, const juce::Path& path)
{
    g.setGradientFill ({ fillTopColour, 0.0f, 0.0f, fillBottomColour, 0.0f, static_cast<float> (getHeight()), false });
    g.fillPath (path);
    g.setColour (curveColour);
    g.strokePath (path,
                  juce::PathStrokeType (curveThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void TVKVariableBandpassDisplay::vBlankCallback()
{
    if (! isShowingOnDisplay() || bandpass == nullptr)
        return;

    // A release (the slot bypassed) publishes nothing new, but the curve goes.
    const auto prepared = bandpass->prepared.get();

    if (! bandpass->bandpassChanged.get() && prepared == shownPrepared)
        return;

    // Clearing the flag before the paint takes the coefficients means a publication in between
    // costs at most one more repaint and is not missed.
    bandpass->bandpassChanged.set (false);
    shownPrepared = prepared;
    repaint();
}
