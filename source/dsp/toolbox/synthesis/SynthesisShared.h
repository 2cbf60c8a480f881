#pragma once

#include "dsp/toolbox/ToolboxTypes.h"

#include <cstdint>

// What the synthesis objects share: five lookup tables built on first use and
// counted by their users, the guard noise that keeps feedback states out of
// subnormal numbers, two fast exponentials, the rounding rule, phase-reset
// requests and per-block control ramps.
//
// Threads: acquire and release may run on any thread; each table has its own
// lock (a static mutex that exists before any table is used), and building a
// noise table takes that lock and then the uniform generator's, never the
// other order. Renders read the tables without locking: their contents do not
// change between build and free, and the caller makes sure nothing renders
// while the last user releases a table. Each object is rendered by one thread
// at a time; its setters are plain stores for that thread.
//
// Controls are ramped across a block: a render moves each smoothed state by
// (target - value at block start)·smoothing per sample, so smoothing = 1/count
// reaches the target with the block's last sample and 0 holds the value.
// Normalised controls are limited to their ranges (NaN to the lower end).
namespace toolbox
{

enum class SharedTable
{
    sincInterpolation, // 2048 phases × 10 taps, row-major (floats)
    filterNoise,       // 4096 floats of pink noise around 1e-15
    ladderNoise,       // the same, drawn separately
    cosine,            // 16385 int16: cos(π·i/16384)·16383
    stepResidual,      // 4096 floats: the step correction times 2^31
};

inline constexpr int sincTablePhases = 2048;
inline constexpr int sincTableTaps = 10;
inline constexpr int noiseTableLength = 4096;
inline constexpr int cosineTableLength = 16385;
inline constexpr int stepResidualLength = 4096;

// Takes a reference, building the table when it has no users; returns the
// number of users before this one. A failed allocation leaves as
// std::bad_alloc with the count unchanged and the lock free.
int sharedTableAcquire (SharedTable table);
// Drops a reference; the last one frees the table. A release without an
// acquire drives the count below zero and frees nothing.
void sharedTableRelease (SharedTable table) noexcept;
[[nodiscard]] int sharedTableUsers (SharedTable table) noexcept;

// The tables while they exist (null otherwise).
[[nodiscard]] const float* sincInterpolationTable() noexcept;
[[nodiscard]] const float* filterNoiseTable() noexcept;
[[nodiscard]] const float* ladderNoiseTable() noexcept;
[[nodiscard]] const std::int16_t* cosineTable() noexcept;
[[nodiscard]] const float* stepResidualTable() noexcept;

// 16 tiny values: even entries in [2, 3]·5e-16, odd ones in [-0.8, 0.2]·5e-16.
// A render takes the pair at `index` and moves the index on by 2 (mod 16);
// sample i adds entry i mod 2 of the pair.
struct GuardNoise
{
    float values[16];
};

// Draws from the uniform generator (so it locks: call it at construction).
void guardNoiseFill (GuardNoise& noise);
[[nodiscard]] FloatPair guardNoiseTake (const GuardNoise& noise, std::int32_t& index) noexcept;

// The pink-noise filter of the noise tables and the noise source, in place,
// states most recent first.
void pinkFilter (float* x, int n, float& s1, float& s2, float& s3) noexcept;

// exp(p) for the pitch range (p up to about 10): a quintic to the 16th power.
[[nodiscard]] inline float fastExp16 (float p) noexcept
{
    float q =
        1.0f + p * (0.062500305f + p * (0.0019527233f + p * (4.08663e-5f + p * (6.0184965e-7f + p * 1.0856791e-8f))));
    for (int i = 0; i < 4; ++i)
        q = q * q;
    return q;
}

// exp(p) for times and cutoffs: a cubic to the 32nd power.
[[nodiscard]] inline float fastExp32 (float p) noexcept
{
    float r = 0.99999636f + p * (0.031261317f + p * (4.8274797e-4f + p * 5.949053e-6f));
    for (int i = 0; i < 5; ++i)
        r = r * r;
    return r;
}

// Half away from zero; values beyond the int range saturate, NaN gives 0.
[[nodiscard]] std::int32_t roundToInt (double value) noexcept;

// [lo, hi], NaN to lo.
[[nodiscard]] inline float clampControl (float value, float lo, float hi) noexcept
{
    return value > lo ? (value < hi ? value : hi) : lo;
}

// truncate((target - value)·smoothing) in double, saturated to the int64
// range (NaN gives 0); 32-bit states add it modulo 2^32.
[[nodiscard]] std::int64_t rampDelta (double target, double value, double smoothing) noexcept;
[[nodiscard]] inline std::int32_t wrapAdd (std::int32_t a, std::int64_t b) noexcept
{
    return std::int32_t (std::uint32_t (a) + std::uint32_t (std::uint64_t (b)));
}

// A phase-reset request: position limited to [0, 1] becomes the phase
// round(x·2^30)·4 (1 gives 0), taken at the start of the next render.
struct PhaseReset
{
    static void request (std::uint32_t& resetPhase, std::int32_t& requests, float position) noexcept;
    // True (and acknowledged) when a request is pending.
    [[nodiscard]] static bool take (std::int32_t requests, std::int32_t& done) noexcept;
};

} // namespace toolbox
