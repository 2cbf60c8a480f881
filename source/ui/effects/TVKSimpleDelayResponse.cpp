/*
 * Draws a delay's echoes as bars and asks for a new paint when the readout no longer matches the
 * picture. paint copies the readout into the drawn fields, drawChannel works from those copies
 * alone, and vBlankCallback compares the live values with them, so both channels of a picture
 * share one snapshot. drawChannel therefore depends on paint having filled the copies, set
 * timeSpan and emptied the echo lists first.
 */
#include "ui/effects/TVKSimpleDelayResponse.h"

#include <algorithm>
#include <cmath>

#include "parameters/TVKParameter.h"

namespace
{
constexpr int fadeLength = 24;
constexpr float barWidth = 2.0f;
constexpr float barCorner = 1.0f;
constexpr float echoDecay = 0.999f;
} // namespace

TVKSimpleDelayResponse::TVKSimpleDelayResponse (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
}

TVKSimpleDelayResponse::~TVKSimpleDelayResponse() = default;

void TVKSimpleDelayResponse::bind (TVKEffectReadout* readout, TVKParameter* delayTimeParameter)
{
    node = readout;
    timeParameter = delayTimeParameter;
    setCallVBlankCallback (true);
}

// At half wet both weights are 0.75: 1 - 0.5 * 0.5 for the dry and 0.5 * (2 - 0.5) for the wet.
// Amounts outside 0 to 1 are pinned to the ends, so no weight goes negative.
std::array<float, 2> TVKSimpleDelayResponse::weightsFor (float e) noexcept
{
    if (e <= 0.0f)
        return { 1.0f, 0.0f };

    if (e >= 1.0f)
        return { 0.0f, 1.0f };

    return { 1.0f - e * e, e * (2.0f - e) };
}

juce::Identifier TVKSimpleDelayResponse::currentTimeKind() const
{
    // Without a parameter the kind counts as plain time, which keeps the span at four seconds.
    return timeParameter != nullptr ? timeParameter->getCurrentMapping().kind : timeKindName;
}

void TVKSimpleDelayResponse::resized()
{
    plotArea = { 8, 8, std::max (getWidth() - 16, 0), std::max (getHeight() - 16, 0) };
}

void TVKSimpleDelayResponse::vBlankCallback()
{
    if (node == nullptr)
        return;

    // Unprepared, the display draws only its grid, whatever the values say.
    const auto prepared = node->prepared.get();

    if (prepared != drawnPrepared)
    {
        repaint();
        return;
    }

    if (! prepared)
        return;

    if (node->echoLeftSeconds.get() != drawnLeftTime || node->echoRightSeconds.get() != drawnRightTime ||
        node->echoFeedback.get() != drawnFeedback || node->delaySeconds.get() != drawnDelaySeconds ||
        node->wetMix.get() != drawnMix || currentTimeKind() != drawnTimeKind)
        repaint();
}

void TVKSimpleDelayResponse::paint (juce::Graphics& g)
{
    // Emptied before the early returns, so the records never describe bars of an earlier paint.
    for (auto& echoes : drawnEchoes)
        echoes.clear();

    drawnDryHeights = {};

    if (! isShowingOnDisplay())
        return;

    const auto midY = plotArea.getY() + plotArea.getHeight() / 2;
    const auto bottom = plotArea.getBottom();
    const juce::Colour grid (gridColour);

    for (int k = 0; k <= 4; ++k)
    {
        // Multiplying before dividing keeps rounding from adding up: a width of 402 puts the lines
        // at 0, 100, 201, 301 and 402.
        const auto x = plotArea.getX() + k * plotArea.getWidth() / 4;
        const auto top = static_cast<float> (plotArea.getY());
        g.setGradientFill ({ grid.withAlpha (0.0f), 0.0f, top, grid, 0.0f, top + fadeLength, false });
        g.fillRect (x, plotArea.getY(), 1, midY - plotArea.getY());
        const auto end = static_cast<float> (bottom);
        g.setGradientFill ({ grid, 0.0f, end - fadeLength, grid.withAlpha (0.0f), 0.0f, end, false });
        g.fillRect (x, midY, 1, bottom - midY);
    }

    drawnPrepared = node != nullptr && node->prepared.get();

    if (! drawnPrepared)
        return;

    drawnTimeKind = currentTimeKind();
    drawnLeftTime = node->echoLeftSeconds.get();
    drawnRightTime = node->echoRightSeconds.get();
    drawnFeedback = node->echoFeedback.get();
    drawnDelaySeconds = node->delaySeconds.get();
    // Synced bars of 2 seconds give a span of 8 seconds.
    timeSpan = drawnTimeKind == timeKindName ? 4.0f : 4.0f * node->barSeconds.get();
    drawnMix = node->wetMix.get();

    drawChannel (g, 0);
    drawChannel (g, 1);
}

void TVKSimpleDelayResponse::drawChannel (juce::Graphics& g, int channel)
{
    const auto c = static_cast<size_t> (juce::jlimit (0, 1, channel));
    const auto [dry, wet] = weightsFor (drawnMix);
    const auto left = c == 0;
    const auto centre = static_cast<float> (plotArea.getY()) + static_cast<float> (plotArea.getHeight()) * 0.5f;
    const auto base = left ? centre - 2.0f : centre + 2.0f;
    const auto farEdge = static_cast<float> (left ? plotArea.getY() : plotArea.getBottom());
    // A plot 100 pixels high gives 48 here, as each base sits 2 pixels off the centre.
    const auto half = std::abs (farEdge - base);

    // Bars grow from the centre towards their channel's edge.
    const auto barFrom = [&] (float x, float height)
    { return juce::Rectangle<float> (x, left ? base - height : base, barWidth, height); };

    const auto x0 = static_cast<float> (plotArea.getX());
    g.setColour (juce::Colour (dryColour));
    g.fillRoundedRectangle (barFrom (x0 - 1.0f, dry * half), barCorner);
    drawnDryHeights[c] = dry * half;

    const auto seconds = left ? drawnLeftTime : drawnRightTime;
    // A 400 pixel plot over 4 seconds with a 0.5 second delay spaces the echoes 50 pixels apart.
    const auto step = timeSpan > 0.0f ? static_cast<float> (plotArea.getWidth()) / timeSpan * seconds : 0.0f;
    const auto width = static_cast<float> (getWidth());
    auto height = wet * half;
    juce::Path echoes;

    for (int i = 1; i <= maxEchoes; ++i)
    {
        const auto x = std::max (step * static_cast<float> (i), 0.0f) + x0;
        echoes.addRoundedRectangle (barFrom (x - 1.0f, height), barCorner);
        drawnEchoes[c].push_back ({ x, height });
        height *= drawnFeedback * echoDecay;

        // Tested after the bar is added, so the first echo is recorded even at zero height. The
        // negated comparison also stops on NaN. With a step of 0 the column never advances, and
        // maxEchoes bounds the loop.
        if (! (height > 0.0f) || x + 1.0f >= width)
            break;
    }

    g.setColour (juce::Colour (echoColour));
    g.fillPath (echoes);
}
