/*
 * Estimates the period of a frame, corrects and refines a known fundamental from a spectrum, and
 * measures a zero-crossing rate. The period search builds an autocorrelation and running energies,
 * chooses a first lag, scores local extrema by the chosen method and refines the winner between
 * lags. The two spectral functions search a window around each expected harmonic for its largest
 * bin. Nothing is kept between calls except the last sample that the zero-crossing measure stores
 * for its caller.
 */
#include "PitchEstimation.h"

#include "dsp/toolbox/math/ScalarNumerics.h"
#include "dsp/toolbox/vector/Convolution.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace toolbox
{
namespace
{

constexpr float smallestNormalFloat = 1.17549435e-38f;

// The parabola's height at a peak of v between its neighbours.
float refined (const float* v, int m) noexcept
{
    // Serves dips as well as peaks. The values 1, 3, 2 give a slope of 0.25 and a height of about
    // 3.04. Callers pass a strict local extremum on at least one side, without which the divisor
    // could be 0.
    const float slope = (v[m + 1] - v[m - 1]) * 0.25f;
    return v[m] - slope * slope / ((v[m - 1] + v[m + 1]) * 0.5f - v[m]);
}

// trunc(v) for window edges, limited to [lowest, highest] (NaN to lowest).
int edge (float v, int lowest, int highest) noexcept
{
    if (! (v > float (lowest)))
        return lowest;
    if (v >= float (highest))
        return highest;
    return int (v);
}

// Score kept as a fraction: a candidate wins only with a strictly larger one.
struct BestScore
{
    float num = 0.0f, den = 1.0f;

    bool offer (float candidateNum, float candidateDen) noexcept
    {
        // Compares the fractions by cross-multiplication, which needs no division and assumes
        // positive denominators. Against a best of 2/3, the offer 3/4 wins with 9 > 8. On a tie
        // the earlier, shorter lag stays.
        if (den * candidateNum > num * candidateDen)
        {
            num = candidateNum;
            den = candidateDen;
            return true;
        }
        return false;
    }
};

} // namespace

PitchEstimate pitchEstimatePeriod (const float* x, int n, int method)
{
    const int l = n >> 1;
    if (l < 1)
        return { 0.0f, 0.0f };
    std::vector<float> r (static_cast<size_t> (nextPowerOfTwo (2 * n)), 0.0f);
    vectorCopy (r.data(), x, n);
    autocorrelateFft (r.data(), n);

    // Energies of the first and last n - m samples, two lags beyond the
    // scored ones so the refinement at the last lags reads running sums.
    std::vector<float> head (static_cast<size_t> (l) + 2), tail (head.size());
    // Lag 0 of the autocorrelation is the energy of the whole frame, from which the samples that
    // drop out are subtracted one by one. For x = {1, 2, 3, 4} it is 30, then head[1] is 14 and
    // tail[1] is 29.
    head[0] = tail[0] = r[0];
    for (int m = 0; m + 1 < int (head.size()); ++m)
    {
        head[size_t (m + 1)] = head[size_t (m)] - x[n - 1 - m] * x[n - 1 - m];
        tail[size_t (m + 1)] = tail[size_t (m)] - x[m] * x[m];
    }
    // Equals the sum of (x[i] - x[i + m])² over the overlap, so it is 0 where the frame repeats
    // exactly.
    const auto difference = [&] (int m) { return head[size_t (m)] + tail[size_t (m)] - 2.0f * r[size_t (m)]; };

    int start = 1;
    if (method != 3)
    {
        // Skips the lobe around lag 0, whose high values say nothing about a period. If the
        // autocorrelation never turns negative, start stays at l and the searches below find no
        // candidate.
        start = l;
        for (int m = 1; m < l; ++m)
            if (r[size_t (m)] < 0.0f)
            {
                start = m;
                break;
            }
    }

    int g = start;
    float clarity = 0.0f, offset = 0.0f;
    if (method >= 0 && method <= 2)
    {
        const auto isCandidate = [&r] (int m)
        { return r[size_t (m)] > 0.0f && r[size_t (m)] > r[size_t (m - 1)] && r[size_t (m)] >= r[size_t (m + 1)]; };
        BestScore best;
        int m = start;
        int stopAt = -1;
        while (m < l)
        {
            if (! isCandidate (m))
            {
                ++m;
                continue;
            }
            const float p = refined (r.data(), m);
            const float h = head[size_t (m)], t = tail[size_t (m)];
            // Squaring p loses no sign, as candidates are positive, and saves the square root of h
            // * t.
            const bool wins = method == 0 ? best.offer (p, h + t) : best.offer (p * p, h * t);
            if (wins)
            {
                g = m;
                // True when the normalised correlation p / sqrt(h * t) exceeds 0.5. Stopping at
                // the first such peak favours the period over its multiples.
                if (method == 2 && p * p > h * t / 4.0f)
                {
                    stopAt = m;
                    break;
                }
            }
            // The next lag is no higher than this peak, so it cannot be a candidate.
            m += 2;
        }
        if (stopAt >= 0)
        {
            // A little further, each candidate weighed down a little more.
            const float w = 0.1f / float (g);
            // The look ahead spans about five more periods: for g = 50, w is 0.002 and the range
            // about 250 lags. The weight falls per candidate, not per lag, so the first one counts
            // 0.998.
            const int end = std::min (stopAt + 2 + int (0.5f / w), l);
            float weight = 1.0f;
            for (m = stopAt + 2; m < end;)
            {
                if (! isCandidate (m))
                {
                    ++m;
                    continue;
                }
                weight -= w;
                const float p = refined (r.data(), m) * weight;
                if (best.offer (p * p, head[size_t (m)] * tail[size_t (m)]))
                    g = m;
                m += 2;
            }
        }
        const float energy = head[size_t (g)] + tail[size_t (g)];
        // The parabola runs through the difference function, and g is at least 1, so g - 1 is a
        // valid lag. A vertex at 0 gives clarity 1.
        const auto vertex = parabolicPeak (difference (g - 1), difference (g), difference (g + 1));
        offset = vertex.offset;
        clarity = energy >= smallestNormalFloat ? 1.0f - vertex.value / energy : 0.0f;
    }
    else
    {
        // The cumulative-mean-normalised difference: D over r, N over head.
        float t = 0.0f, sum = 0.0f;
        for (int m = 1; m < l; ++m)
        {
            t += 1.0f / float (l);
            // The cubic grows from 1 at lag 0 to 2 at n/2, close to n / (n - m), and so makes up
            // for the shrinking overlap; at a quarter of the frame it is about 1.33.
            const float d = difference (m) * (((0.4624f * t - 0.0152f) * t + 0.5528f) * t + 1.0f);
            // difference reads r and head at lag m alone, so both can be overwritten once d is
            // known.
            r[size_t (m)] = d;
            sum += d;
            // Nothing summed yet (silence so far) reads as no dip, as lag 0 does.
            head[size_t (m)] = sum != 0.0f ? d * float (m) / sum : 1.0f;
        }
        head[0] = 1.0f;
        float best = 1.0f;
        // The last lag filled above is l - 1, and the dip test also reads m + 1.
        int limit = l - 1;
        for (int m = start; m < limit;)
        {
            const float* normalised = head.data();
            if (! (normalised[m - 1] > normalised[m] && normalised[m] <= normalised[m + 1]))
            {
                ++m;
                continue;
            }
            const float v = refined (normalised, m);
            if (v < best)
            {
                best = v;
                g = m;
                // A clear dip at lag 100 ends the search before lag 121. Until then a deeper dip
                // can still win.
                if (v < 0.1f)
                    limit = std::min (limit, m + 1 + m / 5);
            }
            m += 2;
        }
        offset = parabolicPeak (r[size_t (g - 1)], r[size_t (g)], r[size_t (g + 1)]).offset;
        clarity = 1.0f - best;
    }
    clarity = clarity > 1.0f ? 1.0f : clarity;
    // A NaN clarity fails this comparison too and becomes 0.
    clarity = clarity > 0.0f ? clarity : 0.0f;
    return { 1.0f / (float (g) + offset), clarity };
}

int pitchOctaveCheck (const float* mag, int n, float f0) noexcept
{
    const int half = n / 2;
    if (half < 1)
        return 0;
    float amplitude[13] = {};
    int bin[13] = {};
    // The spacing of the multiples of f0/2 in bins, so h = 2 is f0 itself and odd h lie between
    // its harmonics.
    const float step = float (n) * f0 * 0.5f;
    for (int h = 1; h <= 12; ++h)
    {
        const float b = float (h) * step;
        const int lo = edge (0.95f * b + 0.5f, 0, half);
        if (lo < 1)
            continue;
        // From here on the multiples lie beyond the spectrum; their amplitudes stay 0.
        if (lo >= half)
        {
            for (int k = h; k <= 12; ++k)
                bin[k] = half - 1;
            break;
        }
        const int hi = std::min (edge (1.05f * b + 0.5f, 0, half), half - 1);
        bin[h] = lo + vectorIndexOfMax (mag + lo, hi - lo + 1);
        amplitude[h] = mag[bin[h]];
    }
    const float even = amplitude[2] + amplitude[4] + amplitude[6] + amplitude[8] + amplitude[10] + amplitude[12];
    // Amounts to asking whether the multiples 1, 3 and 5 together exceed a tenth of the even sum.
    // A silent spectrum fails all three strict tests and keeps the bin of f0.
    if ((amplitude[1] + even) + amplitude[3] + amplitude[5] > 1.1f * even)
        return bin[1];
    if (amplitude[4] + amplitude[8] + amplitude[12] > 0.9f * even)
        return bin[4];
    if (amplitude[6] + amplitude[12] > 0.9f * even)
        return bin[6];
    return bin[2];
}

float pitchHarmonicFit (int* binsOut, int harmonics, const float* mag, const float* binFreq, int n, float f0) noexcept
{
    const int half = n / 2;
    float b = 0.0f, s = 0.0f, w = 0.0f;
    for (int k = 1; k <= harmonics && half >= 1; ++k)
    {
        // Zero for k = 1, so the fundamental gets a bin but has no influence on the fit.
        const float u = float (k * k - 1);
        const float expected = (b * u + 1.0f) * (float (n) * f0 * float (k));
        const int lo = edge (0.95f * expected + 0.5f, 0, half);
        if (lo <= 0)
        {
            binsOut[k - 1] = 0;
            continue;
        }
        if (lo >= half)
        {
            for (int j = k; j <= harmonics; ++j)
                binsOut[j - 1] = half - 1;
            break;
        }
        const int hi = std::min (edge (1.05f * expected + 0.5f, 0, half), half - 1);
        const int at = lo + vectorIndexOfMax (mag + lo, hi - lo + 1);
        binsOut[k - 1] = at;
        const float weight = mag[at] * u;
        // s / w is the least-squares B, weighted by magnitude, since the model gives f / k - f0 =
        // f0·B·u. For f0 = 0.01 and a second harmonic at 0.02006, u is 3, the deviation 0.00003
        // and B 0.001.
        s += (binFreq[at] / float (k) - f0) * weight;
        w += weight * f0 * u;
        if (k >= 6 && w >= smallestNormalFloat)
            b = s / w;
    }
    // Reached with a usable sum when the loop never set b, for instance with fewer than six
    // harmonics.
    if (w >= smallestNormalFloat && b == 0.0f)
        b = s / w;
    return b;
}

float zeroCrossingRate (const float* x, float* state, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    float previous = *state, first = 0.0f, last = 0.0f;
    int crossings = 0;
    for (int i = 0; i < n; ++i)
    {
        if (previous * x[i] < 0.0f)
        {
            // Linear interpolation back from sample i. A step from 1 to -3 at i = 5 crosses at
            // 4.25; the signs differ, so the divisor is not 0.
            const float at = float (i) + x[i] / (previous - x[i]);
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
        previous = x[i];
    }
    *state = x[n - 1];
    // The crossings enclose one interval fewer than their number: at 2, 7 and 12 the rate is 2 /
    // 10 = 0.2.
    return crossings >= 2 ? float (crossings - 1) / (last - first) : 0.0f;
}

} // namespace toolbox
