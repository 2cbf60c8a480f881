/*
 * Morphs a stereo signal between low-pass, band-pass, high-pass and notch outputs, through one
 * filter section or two in series. Parameters ramp, so processBlock goes sample by sample through
 * processSample until isSettled holds, then finishes the block in a loop with fixed coefficients.
 * lastMorph is the morph value last used for audio; it tells when the response has changed and
 * supplies the fixed loop's position.
 */
#include "dsp/filters/TVKTPTMorphFilter.h"
#include "dsp/TVKWideClones.h"

#include <algorithm>
#include <cmath>

void TVKTPTMorphFilter::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    // Starting from lastMorph keeps the morph position across a new prepare, with no ramp.
    smoothers[0].setCurrentAndTargetValue (lastMorph);
    sectionA.prepare (newSampleRate, maximumBlockSize);
    sectionB.prepare (newSampleRate, maximumBlockSize);
}

void TVKTPTMorphFilter::reset() noexcept
{
    settleSmoothers();
    sectionA.reset();
    sectionB.reset();
}

void TVKTPTMorphFilter::setParameters (int newOrder, float cutoffHz, float q, float spread, float morph,
                                       bool immediate) noexcept
{
    if (! std::isfinite (cutoffHz) || ! std::isfinite (q) || ! std::isfinite (spread) || ! std::isfinite (morph))
        return; // keep the last settings rather than poison the state

    if (newOrder != singleOrder && newOrder != doubleOrder)
        newOrder = singleOrder;

    // Section B is neither tuned nor run in single order, so its state is out of date when double
    // order returns. Clearing both sections makes a new order start from silence instead of from
    // old signal.
    if (newOrder != order)
    {
        order = newOrder;
        responseChanged.store (true, std::memory_order_relaxed);
        sectionA.reset();
        sectionB.reset();
    }

    if (order == doubleOrder)
    {
        // Resonance scale of the Butterworth pair, 1 at q = 0.70710677.
        const auto g = std::sqrt (((q - 0.707f) * 3.535641f / 5.293f + 0.707f - 0.70710677f) * 3.742641f / 3.5355341f +
                                  0.49999997f);
        sectionA.setParameters (TVKTPTFilter::lowPass, cutoffHz, butterworthQA * g, spread, immediate);
        sectionB.setParameters (TVKTPTFilter::lowPass, cutoffHz, butterworthQB * g, spread, immediate);
    }
    else
    {
        sectionA.setParameters (TVKTPTFilter::lowPass, cutoffHz, q, spread, immediate);
    }

    if (immediate || ! smoothParameters)
        smoothers[0].setCurrentAndTargetValue (morph);
    else
        smoothers[0].setTargetValue (morph);
}

float TVKTPTMorphFilter::morphOutputs (float lp, float bp, float hp, float notch, float m) noexcept
{
    const auto a = blend (lp, bp, m);
    float b;

    // Up to m = 2 the upper partner is the high-pass alone and from 3 the notch alone. In between
    // they cross-fade: m = 2.25 gives 0.75 hp + 0.25 notch.
    if (m <= 2.0f)
        b = hp;
    else if (m >= 3.0f)
        b = notch;
    else
        b = (3.0f - m) * hp + (m - 2.0f) * notch;

    return blend (a, b, m - 1.0f);
}

float TVKTPTMorphFilter::stepSection (TVKMultiFilter<0, TVKTPTFilter>& section, int channel, float x, float m) noexcept
{
    auto& filter = section.getSection (channel, 0);
    const auto in = static_cast<double> (x);
    const auto o = filter.tick (in);
    const auto notch = in - filter.coefficients.k * o.band;
    return morphOutputs (static_cast<float> (o.low), static_cast<float> (o.band), static_cast<float> (o.high),
                         static_cast<float> (notch), m);
}

void TVKTPTMorphFilter::processSample (float& left, float& right) noexcept
{
    const auto morph = smoothers[0].getNextValue();

    if (morph != lastMorph)
    {
        lastMorph = morph;
        responseChanged.store (true, std::memory_order_relaxed);
    }

    // The morph range 0..1 becomes 0..3, one unit per step between neighbouring responses, so 0.5
    // lands at 1.5, between band-pass and high-pass.
    const auto m = std::clamp (3.0f * morph, 0.0f, 3.0f);

    if (order == singleOrder)
    {
        // The ramps advance once per sample, before either channel runs, so left and right use
        // coefficients from the same ramp step.
        sectionA.advanceIfNeeded();
        left = stepSection (sectionA, 0, left, m);
        right = stepSection (sectionA, 1, right, m);
    }
    else if (order == doubleOrder)
    {
        sectionA.advanceIfNeeded();
        sectionB.advanceIfNeeded();
        left = stepSection (sectionB, 0, stepSection (sectionA, 0, left, m), m);
        right = stepSection (sectionB, 1, stepSection (sectionA, 1, right, m), m);
    }
}

bool TVKTPTMorphFilter::isSettled() const noexcept
{
    const auto& smoother = smoothers[0];
    // The test against lastMorph matters after an immediate change: the smoother is at its target
    // at once, but one sample must still go through processSample to take the value over and raise
    // responseChanged. Section B counts only in double order, as nothing advances its ramps
    // otherwise.
    return ! smoother.isSmoothing() && smoother.getTargetValue() == lastMorph && sectionA.isSettled() &&
           (order != doubleOrder || sectionB.isSettled());
}

namespace
{
// One settled TPT section with its state in locals; the same arithmetic as
// TVKTPTFilter::tick followed by the morph of its outputs.
struct SettledSection
{
    explicit SettledSection (TVKTPTFilter& f) noexcept : filter (f), c (f.coefficients), s1 (f.s1), s2 (f.s2) {}
    // The state returns to the filter only here, so nothing else may tick or reset that filter
    // while this object lives. Copying is deleted because two objects would write to the same
    // filter, the last one destroyed winning.
    ~SettledSection()
    {
        filter.s1 = s1;
        filter.s2 = s2;
    }
    SettledSection (const SettledSection&) = delete;
    SettledSection& operator= (const SettledSection&) = delete;

    float step (float x, float m) noexcept
    {
        const auto in = static_cast<double> (x);
        // These lines must stay in line with TVKTPTFilter::tick and stepSection. If they differed,
        // the sound would change at the sample where the ramps settle.
        const auto high = (in - (c.g + c.k) * s1 - s2) * c.h;
        const auto v1 = c.g * high;
        const auto band = v1 + s1;
        s1 = TVKDspMath::flush (band + v1);
        const auto v2 = c.g * band;
        const auto low = v2 + s2;
        s2 = TVKDspMath::flush (low + v2);
        const auto notch = in - c.k * band;
        return TVKTPTMorphFilter::morphOutputs (static_cast<float> (low), static_cast<float> (band),
                                                static_cast<float> (high), static_cast<float> (notch), m);
    }

    TVKTPTFilter& filter;
    // A copy taken at construction, valid because settled sections no longer change their
    // coefficients.
    const TVKTPTFilter::Coefficients c;
    double s1, s2;
};
} // namespace

TVK_WIDE_CLONES
void TVKTPTMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);

    int i = 0;

    // i carries on into the loops below. If 20 samples of ramp remain in a block of 64, about the
    // first 20 go through here and the others through the fixed loop.
    for (; i < numSamples && ! isSettled(); ++i)
        processSample (left[i], right[i]);

    if (i == numSamples)
        return;

    // isSettled has just confirmed that lastMorph equals the smoother's target, so one m holds for
    // the rest of the block and the smoother need not advance.
    const auto m = std::clamp (3.0f * lastMorph, 0.0f, 3.0f);

    if (order == singleOrder)
    {
        SettledSection al (sectionA.getSection (0, 0)), ar (sectionA.getSection (1, 0));

        for (; i < numSamples; ++i)
        {
            left[i] = al.step (left[i], m);
            right[i] = ar.step (right[i], m);
        }
    }
    else if (order == doubleOrder)
    {
        SettledSection al (sectionA.getSection (0, 0)), ar (sectionA.getSection (1, 0));
        SettledSection bl (sectionB.getSection (0, 0)), br (sectionB.getSection (1, 0));

        for (; i < numSamples; ++i)
        {
            // Section A feeds section B, and the morph is applied in each, as in processSample.
            left[i] = bl.step (al.step (left[i], m), m);
            right[i] = br.step (ar.step (right[i], m), m);
        }
    }
}
