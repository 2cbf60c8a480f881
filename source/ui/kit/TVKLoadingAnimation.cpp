/*
 * Turns one phase value into a moving light: the per-frame hook advances it, paint derives each
 * dot's colour from it, and resized fixes where the dots lie. start has to run before anything
 * moves, since it resets the phase and switches the hook on. paint changes no state, so extra
 * repaints do not speed the cycle up.
 */
#include "ui/kit/TVKLoadingAnimation.h"

#include <cmath>

#include "services/TVKGlobalInfo.h"

TVKLoadingAnimation::TVKLoadingAnimation (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    // Clicks reach whatever lies beneath, such as the button it sits on.
    setInterceptsMouseClicks (false, false);
}

void TVKLoadingAnimation::start()
{
    phaseMs = 0.0f;
    setCallVBlankCallback (true);
    repaint();
}

void TVKLoadingAnimation::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Half a dot is kept free at the rim, so dots stay inside the shorter side: 16 by 16 with
    // 3-pixel dots gives a radius of 6.5.
    const auto radius = (juce::jmin (w, h) - dotSize) / 2.0f;
    const auto step = juce::MathConstants<float>::twoPi / static_cast<float> (numDots);

    for (int k = 0; k < numDots; ++k)
    {
        const auto angle = static_cast<float> (k) * step;
        const auto centreX = w / 2.0f + radius * std::sin (angle);
        const auto centreY = h / 2.0f - radius * std::cos (angle);
        dotBounds[static_cast<size_t> (k)] = { centreX - dotSize / 2.0f, centreY - dotSize / 2.0f, dotSize, dotSize };
    }
}

void TVKLoadingAnimation::vBlankCallback()
{
    // A hidden spinner keeps its place in the cycle.
    if (! isShowingOnDisplay())
        return;

    // This only marks the area as dirty; the paint that follows already sees the phase advanced
    // below.
    repaint();
    phaseMs += static_cast<float> (processor->getGlobalInfo()->getMsPerFrame());

    while (phaseMs >= cycleMs)
        phaseMs -= cycleMs;
}

void TVKLoadingAnimation::paint (juce::Graphics& g)
{
    // At 300 ms t is 2.4, so head is 2 and fade, the part of this step still to come, is 0.6.
    const auto t = phaseMs / cycleMs * static_cast<float> (numDots);
    const auto head = static_cast<int> (t) % numDots;
    const auto fade = juce::jlimit (0.0f, 1.0f, static_cast<float> (head) - t + 1.0f);

    for (int k = 0; k < numDots; ++k)
    {
        auto colour = litColour;

        if (k != head)
        {
            // Steps clockwise from the head, kept positive by the second modulo. With head 2 and
            // fade 0.6, dot 1 gets 7 and a blend of 0.95 cubed, about 0.86, while dot 3 gets 1 and
            // nearly none.
            const auto behind = ((k - head) % numDots + numDots) % numDots;
            const auto e = (static_cast<float> (behind) + fade) / static_cast<float> (numDots);
            colour = baseColour.interpolatedWith (litColour, e * e * e);
        }

        g.setColour (colour);
        g.fillEllipse (dotBounds[static_cast<size_t> (k)]);
    }
}
