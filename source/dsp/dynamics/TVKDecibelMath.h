#pragma once

// Decibels of levels and gain factors of decibels for the compressors' per
// sample paths: a level's dB and a gain's factor cost a polynomial instead
// of a library log and power, and a block of them goes eight at a time where
// the processor has AVX2 and FMA. The scalar and the wide forms give the same
// bits for the same input, so a sample's gain does not depend on where in a
// block it falls. Both lie within a few parts in 10^7 of log10 and pow.
// Any thread; no state.
namespace TVKDecibelMath
{
/** 20 log10 (level), never below floorDb; floorDb for levels of 0 or less (and NaN). */
[[nodiscard]] float levelToDecibels (float level, float floorDb) noexcept;

/** 10^(db / 20); exactly 1 for 0 dB. */
[[nodiscard]] float decibelsToFactor (float db) noexcept;

/** levelToDecibels of the larger magnitude of each pair. */
void peakDecibels (const float* left, const float* right, float* db, int numSamples, float floorDb) noexcept;

/** decibelsToFactor of each value. */
void factors (const float* db, float* factor, int numSamples) noexcept;
} // namespace TVKDecibelMath
