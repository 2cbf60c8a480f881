/*
 * Turns the ring shift record published by a shifter node into a row of fading bars around a
 * centre line. vBlankCallback() copies a fresh record into displayState and asks for a repaint.
 * paint() then derives the bars' alphas, positions and gap from that copy and from plotArea, which
 * resized() keeps up to date, so drawing does not touch the node.
 */
#include "ui/effects/TVKRingShiftResponse.h"

#include <algorithm>
#include <cmath>

#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"

namespace
{
// Centre line gradient: starts and ends this far inside the component's height.
constexpr float centreFadeInset = 8.0f;
constexpr float gapTopOffset = 6.0f;
constexpr float gapTravelInset = 16.0f;
constexpr float barWidth = 2.0f;
constexpr float barCorner = 1.0f;
constexpr float faintestAmplitude = 0.001f;
} // namespace

TVKRingShiftResponse::TVKRingShiftResponse (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
}

TVKRingShiftResponse::~TVKRingShiftResponse() = default;

void TVKRingShiftResponse::resized()
{
    // Margins larger than the component give an empty area instead of a negative size.
    plotArea = { margin, margin, std::max (static_cast<float> (getWidth()) - 2.0f * margin, 0.0f),
                 std::max (static_cast<float> (getHeight()) - 2.0f * margin, 0.0f) };
}

void TVKRingShiftResponse::vBlankCallback()
{
    auto* graph = processor->getGraphFace();
    auto* node = graph != nullptr ? graph->getNodeFace (nodeID) : nullptr;

    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::shifter)
        return;

    auto* readout = readoutCast<TVKEffectReadout> (node->getReadout());

    if (readout == nullptr || ! readout->ringShiftChanged.get())
        return;

    // Cleared before the record is taken: the other way round, the flag of a record published in
    // between could be wiped.
    readout->ringShiftChanged.set (false);
    readout->ringShift.takeNewest();
    const auto& record = readout->ringShift.getReadSlot();

    if (record.drawsLike (displayState))
        return;

    displayState = record;
    repaint();
}

// The logarithm works on the magnitude and the sign is put back afterwards. 0 Hz lands in the
// centre and axisRange on the right edge: with 3 decades, log10(1 + 999) / 3 is 1.
float TVKRingShiftResponse::positionOf (float frequencyHz) const noexcept
{
    const auto decades = displayState.axisDecades;
    const auto span = decades == 3.0f ? 999.0f : std::pow (10.0f, decades) - 1.0f;
    auto u = std::log10 (1.0f + std::abs (frequencyHz) / displayState.axisRange * span);

    if (frequencyHz < 0.0f)
        u = -u;

    return plotArea.getX() + plotArea.getWidth() * (u / decades * 0.5f + 0.5f);
}

// A gain of 0 leaves a single bar. A gain of 1/256 gives b = 0.4975 and the alphas 255, 63, 4,
// then 0.
int TVKRingShiftResponse::barAlphas (float feedbackGain, std::array<juce::uint8, maximumBars>& alphas) noexcept
{
    const auto b = 0.995f * std::pow (std::max (feedbackGain, 0.0f), 0.125f);
    auto a = b;
    int alpha = 255;

    for (int k = 1; k <= maximumBars; ++k)
    {
        alphas[static_cast<size_t> (k - 1)] = static_cast<juce::uint8> (alpha);
        const auto next = static_cast<float> (alpha) / 255.0f * a * a;
        alpha = next <= 0.0f ? 0 : next >= 1.0f ? 255 : juce::roundToInt (next * 255.0f);
        a *= b;

        // The count follows a, not the alpha, so trailing bars can be fully transparent: that same
        // gain returns 9.
        if (a < faintestAmplitude)
            return k;
    }

    return maximumBars;
}

// In a plot 100 px high, stereo -1 puts the gap's top 6 px down, 0 at 48 and +1 at 90. With the
// gap's own 4 px, that leaves 6 px free at either end.
float TVKRingShiftResponse::gapRow() const noexcept
{
    return plotArea.getY() + gapTopOffset +
           (displayState.stereo + 1.0f) * std::max (plotArea.getHeight() - gapTravelInset, 0.0f) / 2.0f;
}

void TVKRingShiftResponse::paint (juce::Graphics& g)
{
    const juce::Colour slate (centreColour);
    juce::ColourGradient fade (slate.withAlpha (0.0f), 0.0f, centreFadeInset, slate.withAlpha (0.0f), 0.0f,
                               static_cast<float> (getHeight()) - centreFadeInset, false);
    fade.addColour (0.5, slate);
    g.setGradientFill (fade);
    g.fillRect (juce::Rectangle<float> (plotArea.getCentreX() - 0.5f, plotArea.getY(), 1.0f, plotArea.getHeight()));

    std::array<juce::uint8, maximumBars> alphas {};
    const auto bars = barAlphas (displayState.feedback, alphas);
    const auto step = displayState.shiftLeft;
    const juce::Colour colour (barColour);
    const auto top = plotArea.getY();
    const auto bottom = plotArea.getBottom();
    const auto gap = gapRow();
    // Partials beyond the axis' ends fall outside the plot and stay out of its margin too.
    g.reduceClipRegion (plotArea.getSmallestIntegerContainer());

    for (int k = 1; k <= bars; ++k)
    {
        const auto x = positionOf (static_cast<float> (k) * step);

        // A record without an axis (range 0) has nowhere to put the bars.
        if (! std::isfinite (x))
            continue;

        g.setColour (colour.withAlpha (alphas[static_cast<size_t> (k - 1)]));

        if (gap > top)
            g.fillRoundedRectangle (x - 1.0f, top, barWidth, gap - top, barCorner);

        // In a plot too low for the gap there is no lower part, and the test avoids a negative
        // height.
        if (bottom > gap + gapHeight)
            g.fillRoundedRectangle (x - 1.0f, gap + gapHeight, barWidth, bottom - (gap + gapHeight), barCorner);
    }
}
