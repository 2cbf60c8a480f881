/*
 * Reduces a magnitude spectrum to single figures for flatness, rolloff and change between frames.
 * The two change measures keep the previous bins in the caller's state and use its slot 0, which
 * no bin needs, for a value of their own: the previous norm in one, the smoothed flux in the
 * other. Each therefore needs a separate state array.
 */
#include "SpectralDescriptors.h"

#include "dsp/toolbox/statistics/DescriptiveStatistics.h"
#include "dsp/toolbox/vector/VectorElementwise.h"
#include "dsp/toolbox/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>

namespace toolbox
{
namespace
{

constexpr float smallestNormalFloat = 1.17549435e-38f;

// The band edge bin of a frequency, limited to [1, n - 1].
int bandEdge (float frequency, int n) noexcept
{
    // Rounds to the nearest bin: 0.1 with n = 512 gives 102.9 and so bin 102.
    const float position = frequency * 2.0f * float (n) + 0.5f;
    int bin = position >= float (n) ? n - 1 : position > 0.0f ? int (position) : 0;
    bin = std::min (bin, n - 1);
    return bin < 2 ? 1 : bin;
}

} // namespace

float spectralFlatness (const float* mag, int n, float freqA, float freqB) noexcept
{
    if (n < 2)
        return 1.0f;
    const int lo = bandEdge (std::min (freqA, freqB), n), hi = bandEdge (std::max (freqA, freqB), n);
    const int count = hi - lo + 1;
    const float arithmetic = statMean (mag + lo, count), geometric = statGeometricMean (mag + lo, count);
    return arithmetic >= smallestNormalFloat ? geometric / arithmetic : 1.0f;
}

float spectralRolloff (const float* mag, int n, float fraction) noexcept
{
    const float target = vectorSum (mag + 1, n - 1) * fraction;
    if (! (target >= smallestNormalFloat))
        return 0.0f;
    float sum = 0.0f;
    for (int k = 1; k < n; ++k)
    {
        sum += mag[k];
        // The test is strict, so mag[k] is positive when it divides. Four equal bins with n = 5
        // and fraction 0.5 stop at k = 3 and give position 2.5, hence 0.25.
        if (target < sum)
            return ((target - sum) / mag[k] + float (k) + 0.5f) * 0.5f / float (n);
    }
    return 0.5f;
}

float spectralRolloffFromTop (const float* mag, int n, float fraction) noexcept
{
    const float target = vectorSum (mag + 1, n - 1) * fraction;
    if (! (target >= smallestNormalFloat))
        return 0.5f;
    float sum = 0.0f;
    for (int k = n - 1; k >= 1; --k)
    {
        sum += mag[k];
        if (target < sum)
            return ((sum - target) / mag[k] + float (k) - 0.5f) * 0.5f / float (n);
    }
    return 0.0f;
}

float spectralNovelty (const float* mag, float* state, int n) noexcept
{
    if (n < 1)
        return 0.0f;
    const float norm = vectorNorm (mag + 1, n - 1);
    const float previous = state[0];
    state[0] = norm;
    float result = 0.0f;
    // Also covers the first frame after a zeroed state. The absolute value below absorbs a cosine
    // that rounding pushed past 1.
    if (previous * norm >= smallestNormalFloat)
        result = std::sqrt (std::fabs (1.0f - vectorDot (state + 1, mag + 1, n - 1) / (previous * norm)));
    vectorCopy (state + 1, mag + 1, n - 1);
    return result;
}

float spectralFluxLog (const float* mag, float* state, int n) noexcept
{
    if (n < 1)
        return 0.0f;
    float flux = 1e-15f;
    for (int k = 1; k < n; ++k)
        flux += std::fabs (mag[k] - state[k]);
    // The average takes in the current flux before the ratio is formed, so the ratio stays at or
    // below 4 and the result below about 2.
    state[0] = state[0] + (flux - state[0]) * 0.25f;
    vectorCopy (state + 1, mag + 1, n - 1);
    const float v = 1.44f * std::log (flux / state[0]);
    return v >= 0.0f ? v : 0.0f;
}

} // namespace toolbox
