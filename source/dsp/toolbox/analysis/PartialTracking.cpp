/*
 * Links spectral peaks to the tracks of the previous frame and renders single partials as sums
 * into a buffer. The matching first lets each track claim a peak, then walks the bins upward to
 * list continuing and new tracks together. The frequencies it leaves behind are the input for the
 * next frame, so frames must be passed in order. The two synthesis functions are independent of it
 * and replace a cosine per sample by repeated multiplication of unit phasors.
 */
#include "PartialTracking.h"

#include "dsp/toolbox/vector/VectorElementwise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float twoPiFloat = 6.2831855f;
constexpr double twoPi = 6.283185307179586;

// trunc(v) limited to [0, half - 1]; NaN gives 0.
int binIndex (float v, int half) noexcept
{
    // Written as a negation so that NaN also takes this branch; together with the next test it
    // keeps values that int cannot hold away from the conversion.
    if (! (v > 0.0f))
        return 0;
    if (v >= float (half))
        return half - 1;
    return std::min (int (v), half - 1);
}

struct Phasor
{
    double re, im;

    static Phasor of (double angle) noexcept { return { std::cos (angle), std::sin (angle) }; }
    Phasor operator* (const Phasor& o) const noexcept { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
};

} // namespace

void peakMatchTracks (int* outBins, int* outTrack, int& trackCount, const float* binFreq, const float* binAmp,
                      float* tracks, int n)
{
    const int half = n >> 1;
    if (half < 1)
    {
        trackCount = 0;
        return;
    }
    // The upper part of tracks serves as a scratch copy of the amplitudes, so claims can be marked
    // without touching binAmp.
    float* available = tracks + half + 1;
    vectorCopy (available, binAmp, half);
    const int count = std::clamp (trackCount, 0, half);
    tracks[half] = -1.0f;

    std::vector<int> match (static_cast<size_t> (half), -1);
    for (int j = 0; j < count; ++j)
    {
        const float f = tracks[j];
        // The frequency as a bin position. For f = 0.1 and half = 32 the centre is 6.4, and the
        // search covers bins 6 to 7.
        const float centre = 2.0f * f * float (half);
        const int lo = binIndex (0.95f * centre + 0.5f, half), hi = binIndex (1.05f * centre + 0.5f, half);
        int best = -1, second = -1;
        float nearest = 3.4028235e38f;
        for (int k = lo; k <= hi; ++k)
            if (available[k] > 0.0f && std::fabs (binFreq[k] - f) < nearest)
            {
                nearest = std::fabs (binFreq[k] - f);
                // The displaced peak becomes the fallback, so second is a lower bin than best, and
                // stays -1 when the first hit remains the nearest.
                second = best;
                best = k;
            }
        if (best < 0)
            continue;
        // The track after the last one counts as -1, whatever the count.
        const float following = j + 1 < count ? tracks[j + 1] : -1.0f;
        // With tracks at 0.100 and 0.106 and the best peak at 0.104, the distances are 0.004 and
        // 0.002, so this track leaves the peak to the next one and falls back to second.
        const int taken = std::fabs (binFreq[best] - f) <= std::fabs (binFreq[best] - following) ? best : second;
        if (taken >= 0)
        {
            match[size_t (j)] = taken;
            // A zero amplitude marks the peak as claimed, both for later tracks and for the
            // listing of new ones below.
            available[taken] = 0.0f;
        }
    }

    // In bin order: unclaimed peaks start tracks, claimed ones continue them.
    // A track's bin may lie below the one listed before it (windows overlap);
    // the cursor never moves back, so no peak is listed twice.
    int listed = 0, continuing = 0, next = 0;
    const auto listNew = [&] (int upTo)
    {
        for (int k = next; k < upTo; ++k)
            if (available[k] > 0.0f)
            {
                outBins[listed] = k;
                outTrack[listed++] = -1;
            }
    };
    for (int j = 0; j < count; ++j)
    {
        const int m = match[size_t (j)];
        if (m < 0)
            continue;
        listNew (m);
        outBins[listed] = m;
        // The index counts survivors: if tracks 0 and 2 continue and track 1 ends, they are listed
        // as 0 and 1.
        outTrack[listed++] = continuing++;
        next = std::max (next, m + 1);
    }
    listNew (half);
    for (int i = 0; i < listed; ++i)
        tracks[i] = binFreq[outBins[i]];
    trackCount = listed;
}

void sinusoidSynthCubic (float* out, int count, float freq0, float freq1, float amp0, float amp1, float phase0,
                         float phase1) noexcept
{
    if (count <= 0)
        return;
    const float t = float (count), m = 1.0f / t;
    constexpr float pi = 3.1415927f;
    // φ(i) = phase0 + ω0·i + α·i² + β·i³ reaches phase1 + 2πM with ω1 at i = T,
    // M the unwrapping integer.
    const float g = (freq0 + freq1) * pi * t + (phase0 - phase1);
    const float wraps = std::floor (g / twoPiFloat + 0.5f);
    const float o = (wraps * twoPiFloat - g) * m * m;
    const double alpha = double ((freq1 - freq0) * pi * m + 3.0f * o);
    const double beta = double (-2.0f * o * m);

    // The first, second and third differences of the cubic at i = 0 are constant angles, so three
    // phasor products per sample follow it exactly apart from rounding.
    Phasor phase = Phasor::of (double (phase0));
    Phasor first = Phasor::of (twoPi * double (freq0) + alpha + beta);
    Phasor second = Phasor::of (2.0 * alpha + 6.0 * beta);
    const Phasor third = Phasor::of (6.0 * beta);
    double amplitude = double (amp0);
    const double ramp = double (m * (amp1 - amp0));
    for (int i = 0; i < count; ++i)
    {
        out[i] += float (amplitude * phase.re);
        amplitude += ramp;
        // Each phasor must advance with the old value of the next one, so the order of these three
        // lines matters.
        phase = phase * first;
        first = first * second;
        second = second * third;
    }
}

float sinusoidSynthLinear (float* out, int count, float freq0, float freq1, float amp0, float amp1,
                           float phase0) noexcept
{
    if (count > 0)
    {
        const float m = 1.0f / float (count);
        const double growth = double ((freq1 - freq0) * twoPiFloat * m);
        Phasor phase = Phasor::of (double (phase0));
        // The half growth makes the summed steps equal the integral of the frequency glide at
        // sample count.
        Phasor step = Phasor::of (0.5 * growth + double (freq0 * twoPiFloat));
        const Phasor turn = Phasor::of (growth);
        double amplitude = double (amp0);
        const double ramp = double (m * (amp1 - amp0));
        for (int i = 0; i < count; ++i)
        {
            out[i] += float (phase.re * amplitude);
            amplitude += ramp;
            phase = phase * step;
            step = step * turn;
        }
    }
    // Worked out in cycles from the mean frequency, not from the phasors, so it holds for count 0
    // too. With both frequencies 0.25, count 3 and phase0 0, d is 1.25 and the result -π/2.
    const float d = (freq0 + freq1) * 0.5f * float (count) + phase0 / twoPiFloat + 0.5f;
    return (d - (std::floor (d) + 0.5f)) * twoPiFloat;
}

} // namespace toolbox
