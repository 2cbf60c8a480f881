#pragma once

#include <cstdint>

// Plays a mono source at any smoothly changing rate (negative plays
// backwards) with 10-tap windowed-sinc interpolation from the shared table of
// 2048 fractional phases. The source is prepared once: 16 samples that
// continue its loop are appended and a 17-tap emphasis filter lifts the
// highs ahead of the interpolator's low-pass. A forward loop may cover the
// last loopLength samples of the source.
//
// Threads: init and release lock the table (message thread); prepareSource
// allocates scratch (message thread); render neither allocates nor locks.
namespace toolbox
{

struct SincResampler
{
    std::int64_t position; // 32.32 fixed point, 4 samples ahead of the output
    std::int64_t step;     // 2^32 = one source sample per output sample
};

SincResampler* sincResamplerInit (SincResampler* resampler);
void sincResamplerRelease() noexcept;
// buffer holds length samples and room for 16 more. The emphasis kernel is
// the low-rate one at sample rates up to 47500 Hz, the high-rate one above.
void sincResamplerPrepareSource (SincResampler* resampler, float* buffer, std::int32_t length, std::int32_t loopLength,
                                 float sampleRate);
// start >= 0 (re)triggers at that source index with the given rate; start <
// 0 continues, the rate gliding to `rate`. Returns 0, or 1 when the player
// ran past the end without a loop, -1 when it ran back past the beginning:
// it then stays parked (zeros, same result) until retriggered, unless the
// rate turns it back (then it restarts from the nearer end).
std::int32_t sincResamplerRender (SincResampler* resampler, float* out, const float* source, int count, float smoothing,
                                  float rate, std::int32_t length, std::int32_t start, float loopLength) noexcept;

} // namespace toolbox
