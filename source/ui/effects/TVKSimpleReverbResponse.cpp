/*
 * Draws a reverb's diffusion taps as bars with tails and keeps repaints down to what visibly
 * moved. On a frame where the readout's change flag or its prepared state differs, the taps are
 * laid out into a spare list, compared with the list on screen and, if any moved enough, swapped
 * in with a repaint of the affected area. Painting normally draws that stored list. Layout goes
 * from line delays to seconds, then to pixels, and settings, times and origin must be refreshed
 * together before any single tap is placed.
 */
#include "ui/effects/TVKSimpleReverbResponse.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float barWidth = 2.0f;
constexpr float barCorner = 1.0f;
constexpr float tailAlphaScale = 0.1f;

// The cap matters for scales above 1, where the cast to eight bits would wrap round; an alpha of
// 200 at 0.1 becomes 20.
juce::Colour scaledAlpha (juce::Colour colour, float scale)
{
    const auto alpha = juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * scale));
    return colour.withAlpha (static_cast<juce::uint8> (alpha));
}
} // namespace

TVKSimpleReverbResponse::TVKSimpleReverbResponse (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
    setInterceptsMouseClicks (false, false);
    // A layout yields sixteen taps or none, so neither list has to grow during a frame, even after
    // they swap storage.
    drawnTaps.reserve (16);
    newTaps.reserve (16);
}

TVKSimpleReverbResponse::~TVKSimpleReverbResponse() = default;

// Delays of 480, 960 and 480 samples on one line give running times of 480, 1440 and 2400, because
// `earlier` sums the times themselves (480, then 1920). At 48 kHz that is 10, 30 and 50 ms, where
// a plain sum of delays would put the third at 40 ms.
TVKSimpleReverbResponse::TapTimes TVKSimpleReverbResponse::tapTimesOf (const TVKReverbTaps& taps) noexcept
{
    TapTimes times {};

    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones.
    if (! (taps.sampleRate > 0.0f))
        return times;

    for (size_t j = 0; j < TVKReverbTaps::numLines; ++j)
    {
        // Each stage adds the times of all earlier stages, not only the one before.
        auto earlier = 0.0f;

        for (size_t k = 0; k < TVKReverbTaps::numStages; ++k)
        {
            const auto samples = taps.lineDelays[k][j] + earlier;
            earlier += samples;
            times[k][j] = samples / taps.sampleRate;
        }
    }

    return times;
}

// A decay of 0 still leaves 0.1 s, 0.5 gives about 0.22 s and 1 gives 2 s.
float TVKSimpleReverbResponse::tailSeconds (float decay) noexcept
{
    const auto d2 = decay * decay;
    return d2 * d2 * 1.9f + 0.1f;
}

// A negative tilt shortens the later stages and a positive one the earlier. At -1 the first stage
// keeps 1.0 and the last drops to 0.3; at +1 these swap.
float TVKSimpleReverbResponse::stageHeight (int stage, float tilt) noexcept
{
    const auto k = static_cast<float> (stage) / 3.0f;

    if (tilt < 0.0f)
        return (1.0f + tilt * k) * 0.7f + 0.3f;

    if (tilt > 0.0f)
        return (1.0f - tilt * (1.0f - k)) * 0.7f + 0.3f;

    return 1.0f;
}

// Times before the origin stop at the left edge, which also keeps the root's argument from going
// negative. Nothing limits the right: 0.1875 s after the origin lands halfway across, 3 s at twice
// the width.
float TVKSimpleReverbResponse::timeToX (float seconds, float origin, juce::Rectangle<int> plot) noexcept
{
    return static_cast<float> (plot.getX()) +
           static_cast<float> (plot.getWidth()) * std::sqrt (std::max (0.0f, (seconds - origin) / axisSeconds));
}

void TVKSimpleReverbResponse::resized()
{
    plotArea = { 4, 8, std::max (getWidth() - 8, 0), std::max (getHeight() - 16, 0) };
    // Without this, each resize would add another stop at 0.6.
    barGradient.clearColours();
    barGradient.addColour (0.0, juce::Colour (firstBarColour));
    barGradient.addColour (0.6, juce::Colour (lastBarColour));
}

bool TVKSimpleReverbResponse::DrawnTap::operator== (const DrawnTap& other) const noexcept
{
    return stage == other.stage && line == other.line && x0 == other.x0 && tailEnd == other.tailEnd &&
           height == other.height && above == other.above && bend == other.bend;
}

// The bend is a ratio, not a pixel position, so any change in it counts as visible.
bool TVKSimpleReverbResponse::DrawnTap::looksLike (const DrawnTap& other) const noexcept
{
    const auto near = [] (float a, float b) { return std::abs (a - b) < visibleMovePx; };
    return stage == other.stage && line == other.line && above == other.above && bend == other.bend &&
           near (x0, other.x0) && near (tailEnd, other.tailEnd) && near (height, other.height);
}

void TVKSimpleReverbResponse::vBlankCallback()
{
    // Leaving before the flag is cleared keeps the change pending until the display shows again.
    if (! isShowingOnDisplay() || node == nullptr)
        return;

    // A release (the slot bypassed) publishes nothing, but the taps go.
    const auto prepared = node->prepared.get();

    if (! node->reverbTapsChanged.get() && prepared == shownPrepared)
        return;

    // Cleared before the taps are read, so that a publication arriving during the layout raises it
    // again for the next frame instead of being lost.
    node->reverbTapsChanged.set (false);
    shownPrepared = prepared;
    layOutTaps (newTaps);
    // The early return below skips the swap, so drift is measured from the taps on screen and adds
    // up: an edge moving 0.1 px a frame triggers a repaint on the third.
    const auto sameCount = newTaps.size() == drawnTaps.size();

    // The reverb's modulation moves its lines a little at every block: taps
    // that would land within a fraction of a pixel of where they are drawn
    // stay there, so the display repaints only for a move one can see.
    if (sameCount && std::equal (newTaps.begin(), newTaps.end(), drawnTaps.begin(),
                                 [] (const DrawnTap& now, const DrawnTap& was) { return now.looksLike (was); }))
        return;

    // Only the taps that moved, where they were and where they go.
    juce::Rectangle<float> changed;

    for (size_t i = 0; i < std::max (newTaps.size(), drawnTaps.size()); ++i)
    {
        const auto* was = i < drawnTaps.size() ? &drawnTaps[i] : nullptr;
        const auto* now = i < newTaps.size() ? &newTaps[i] : nullptr;

        // Exact equality here, not looksLike: the swap replaces every tap, so even a slightly
        // moved one must be redrawn to match the list. Equal counts guarantee that both pointers
        // are set.
        if (sameCount && *was == *now)
            continue;

        for (const auto* tap : { was, now })
            if (tap != nullptr)
                changed = changed.getUnion (areaOf (*tap));
    }

    drawnTaps.swap (newTaps);
    laidOut = true;

    if (! changed.isEmpty())
        repaint (changed.getSmallestIntegerContainer());
}

void TVKSimpleReverbResponse::layOutTaps (std::vector<DrawnTap>& taps)
{
    taps.clear();

    if (node == nullptr || ! node->prepared.get())
        return;

    // The newest set has to be taken before the read slot is copied, or the layout would use the
    // previous one.
    node->reverbTaps.takeNewest();
    reverbSettings = node->reverbTaps.getReadSlot();

    if (! (reverbSettings.sampleRate > 0.0f))
        return;

    tapTimes = tapTimesOf (reverbSettings);
    // Starting the axis at three quarters of the first tap's time sets its bar in from the edge:
    // for a tap at 40 ms the origin is 30 ms and the bar stands about 11.5% across.
    timeOrigin = 0.75f * tapTimes[0][0];

    for (int k = 0; k < TVKReverbTaps::numStages; ++k)
        for (int j = 0; j < TVKReverbTaps::numLines; j += 2)
            taps.push_back (layOutTap (k, j, (j / 2) % 2 == 0));
}

void TVKSimpleReverbResponse::paint (juce::Graphics& g)
{
    // Laid out here when no frame did it for this paint, and only for a paint
    // of the whole display: a part would leave the rest showing other taps
    // than the layout says.
    if (! laidOut && g.getClipBounds().contains (getLocalBounds()))
        layOutTaps (drawnTaps);

    // Good for one paint only: a later whole paint without a new frame layout fetches the taps
    // afresh.
    laidOut = false;

    for (const auto& tap : drawnTaps)
        drawTap (g, tap);
}

float TVKSimpleReverbResponse::midline() const noexcept
{
    return static_cast<float> (plotArea.getY()) + static_cast<float> (plotArea.getHeight()) / 2.0f;
}

TVKSimpleReverbResponse::DrawnTap TVKSimpleReverbResponse::layOutTap (int k, int j, bool above) const noexcept
{
    const auto e = (1.0f - static_cast<float> (j) / 8.0f) * stageHeight (k, reverbSettings.tilt);
    const auto q = e * static_cast<float> (plotArea.getHeight()) / 2.0f;
    const auto t = tapTimes[static_cast<size_t> (k)][static_cast<size_t> (j)];
    const auto xs = timeToX (t, timeOrigin, plotArea);
    const auto xe = timeToX (t + tailSeconds (reverbSettings.decay), timeOrigin, plotArea);
    const auto x0 = std::min (xs, xe);
    return { k, j, x0, xe, q, above, 0.5f - 0.5f * reverbSettings.shape };
}

juce::Rectangle<float> TVKSimpleReverbResponse::areaOf (const DrawnTap& tap) const noexcept
{
    // A pixel round for the antialiased edges.
    const auto mid = midline();
    return juce::Rectangle<float> (tap.x0, tap.above ? mid - tap.height : mid,
                                   std::max (tap.tailEnd - tap.x0, barWidth), tap.height)
        .expanded (1.0f);
}

void TVKSimpleReverbResponse::drawTap (juce::Graphics& g, const DrawnTap& tap) const
{
    const auto k = tap.stage;
    const auto j = tap.line;
    const auto above = tap.above;
    const auto position = static_cast<double> ((j + 1) * (k + 1)) / 32.0;
    const auto colour = barGradient.getColourAtPosition (position).withAlpha (barAlpha);

    const auto q = tap.height;
    const auto mid = midline();
    const auto far = above ? mid - q : mid + q;
    const auto x0 = tap.x0;
    const auto length = tap.tailEnd - x0;
    const auto b = std::min (length, barWidth);
    const auto r = length - b;
    const auto x1 = x0 + b;

    // A zero-height plot or tail has no area, and its gradient foot would divide by zero.
    if (q > 0.0f && r > 0.0f)
    {
        // At 0.5 the control point lies on the straight line from the bar's tip to the tail's end,
        // so the edge is straight; smaller values hollow it and larger ones make it bulge.
        const auto v = tap.bend;
        juce::Path tail;
        tail.startNewSubPath (x1, mid);
        tail.lineTo (x1, far);
        tail.quadraticTo (x1 + v * r, above ? mid - v * q : mid + v * q, x1 + r, mid);
        tail.closeSubPath();

        // The gradient starts at the foot of the perpendicular from the bar's base to that
        // straight line, so it runs square to the slope. With r = 30 and q = 40 the foot is 19.2
        // px across and 14.4 px from the centre line.
        const auto d = r * r + q * q;
        const auto footX = x1 + r * q * q / d;
        const auto footY = above ? mid - r * r * q / d : mid + r * r * q / d;
        g.setGradientFill (
            { scaledAlpha (juce::Colour (tailStartColour), tailAlphaScale),
              static_cast<float> (juce::roundToInt (footX)), static_cast<float> (juce::roundToInt (footY)),
              scaledAlpha (juce::Colour (tailEndColour), tailAlphaScale), static_cast<float> (juce::roundToInt (x1)),
              static_cast<float> (juce::roundToInt (mid)), false });
        g.fillPath (tail);
    }

    g.setColour (colour);
    g.fillRoundedRectangle (x0, above ? mid - q : mid, barWidth, q, barCorner);
}
