/*
 * Steps a fixed-point read position through a prepared source and forms each output sample as a
 * dot product of neighbouring source samples with one row of the shared table. Preparation extends
 * and filters the source in place; a render call may then retrigger, glides the step towards the
 * requested rate and tests the position before reading. Leaving the source wraps into the loop or
 * parks the reader. An init takes a hold on the table, which rendering needs and a release gives
 * back.
 */
#include "SincResampler.h"

#include "SynthesisShared.h"
#include "dsp/toolbox/numeric/BlockFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolbox
{
namespace
{

constexpr float oneSample = 4294967296.0f;
constexpr std::int64_t wholeSample = std::int64_t (1) << 32;
constexpr int continuation = 16;

constexpr float highRateKernel[17] = { 0.0028f, -0.0119f, 0.0322f, -0.0709f, 0.1375f, -0.2544f,
                                       0.4384f, -0.6334f, 1.7224f, -0.6334f, 0.4384f, -0.2544f,
                                       0.1375f, -0.0709f, 0.0322f, -0.0119f, 0.0028f };
constexpr float lowRateKernel[17] = { 0.0074f, -0.0251f, 0.0561f, -0.1067f, 0.1849f, -0.3117f,
                                      0.5023f, -0.7006f, 1.7897f, -0.7006f, 0.5023f, -0.3117f,
                                      0.1849f, -0.1067f, 0.0561f, -0.0251f, 0.0074f };

// float to int64 with saturation (NaN gives 0).
std::int64_t toFixed (float value) noexcept
{
    // This lies just below 2^63, about 9.223e18, so the cast stays defined for values that pass
    // the tests.
    constexpr float limit = 9.2e18f;
    if (std::isnan (value))
        return 0;
    if (value >= limit)
        return std::int64_t (limit);
    if (value <= -limit)
        return -std::int64_t (limit);
    return std::int64_t (value);
}

// Wrapping 64-bit arithmetic: extreme rates stay defined, and the range test
// before every read keeps the reads inside the source.
std::int64_t add (std::int64_t a, std::int64_t b) noexcept
{
    return std::int64_t (std::uint64_t (a) + std::uint64_t (b));
}

std::int64_t times (std::int64_t a, std::int64_t b) noexcept
{
    return std::int64_t (std::uint64_t (a) * std::uint64_t (b));
}

} // namespace

SincResampler* sincResamplerInit (SincResampler* resampler)
{
    (void) sharedTableAcquire (SharedTable::sincInterpolation);
    resampler->position = 0;
    resampler->step = wholeSample;
    return resampler;
}

void sincResamplerRelease() noexcept
{
    sharedTableRelease (SharedTable::sincInterpolation);
}

void sincResamplerPrepareSource (SincResampler*, float* buffer, std::int32_t length, std::int32_t loopLength,
                                 float sampleRate)
{
    if (length < 0)
        return;
    const int n = std::min (length, loopLength);
    // With length 100 and loop 10 the appended samples copy 90 to 99, then 90 to 95. The filter
    // below overwrites the buffer, so a second call would filter it twice.
    for (int k = 0; k < continuation; ++k)
        buffer[length + k] = n < 1 ? 0.0f : buffer[length - n + k % n];
    float history[16] = {};
    filterFir (buffer, length + continuation, sampleRate > 47500.0f ? highRateKernel : lowRateKernel, 16, history);
}

std::int32_t sincResamplerRender (SincResampler* resampler, float* out, const float* source, int count, float smoothing,
                                  float rate, std::int32_t length, std::int32_t start, float loopLength) noexcept
{
    auto& r = *resampler;
    if (start >= 0)
    {
        // Setting the step as well leaves no rate difference for the delta below, so a trigger
        // starts without a glide.
        r.position = (std::int64_t (std::min (start, length)) + 4) * wholeSample;
        r.step = toFixed (rate * oneSample);
    }
    const std::int64_t whole = std::int64_t (length) * wholeSample;
    const std::int64_t loop = std::min (whole, toFixed (loopLength * oneSample));
    // The highest index is length + 3, so ten taps reach at most source[length + 12], within the
    // 16 appended samples.
    const std::int64_t end = whole + 4 * wholeSample;
    if (count <= 0)
        return 0;
    const std::int64_t stepDelta = toFixed ((rate * oneSample - float (r.step)) * smoothing);
    const float* table = sincInterpolationTable();

    for (int i = 0; i < count; ++i)
    {
        // As unsigned, a negative position becomes huge, so one test catches both ends.
        if (std::uint64_t (r.position) >= std::uint64_t (end))
        {
            const int left = count - i;
            if (r.position < 0)
            {
                std::fill (out + i, out + count, 0.0f);
                // The glide carries on through the unplayed samples, so a rate that crosses zero
                // can bring the reader back for the next call.
                r.step = add (r.step, times (left, stepDelta));
                if (r.step > 0)
                    r.position = 0;
                return -1;
            }
            if (loop <= 0)
            {
                std::fill (out + i, out + count, 0.0f);
                r.step = add (r.step, times (left, stepDelta));
                if (r.step < 0)
                    r.position = end - 1;
                return 1;
            }
            r.position -= loop;
            // A step longer than the loop needs the remainder. In samples, with end 104 and loop
            // 10, position 127 becomes 117, then 13 % 10 + 94 = 97.
            if (r.position >= end)
                r.position = (r.position - end) % loop + (end - loop);
        }
        const std::int64_t index = r.position >> 32;
        // The top 11 bits of the fraction select the row: half a sample, 2^31, gives row 1024.
        const float* row = table + ((r.position >> 21) & (sincTablePhases - 1)) * sincTableTaps;
        const float* at = source + index;
        float sum = 0.0f;
        for (int k = 0; k < sincTableTaps; ++k)
            sum += row[k] * at[k];
        out[i] = sum;
        r.position = add (r.position, r.step);
        r.step = add (r.step, stepDelta);
    }
    return 0;
}

} // namespace toolbox
