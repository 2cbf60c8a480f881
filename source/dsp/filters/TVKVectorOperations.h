#pragma once

#include <cstdint>

/** Single-precision vector helpers on caller-owned arrays. A count of 0 or
    less does nothing. All are real-time safe except vectorFillNoise, which
    takes a short process-wide lock around its shared generator. */

/** values[i] *= factor. */
void vectorScale (float* values, float factor, int32_t count) noexcept;

/** Flips the sign of elements 1, 3, 5 ... 2 x pairs - 1 (conjugates complex pairs). */
void vectorNegateOdd (float* values, int32_t pairs) noexcept;

/** Uniform noise in [-1, 1) in steps of 2^-22 from one process-wide
    multiplicative generator (state x 663608941 mod 2^32, starting at 1), so
    simultaneous callers draw disjoint parts of one sequence. */
void vectorFillNoise (float* values, int32_t count);

/** values[i] = |values[i]| (the sign bit cleared). */
void vectorAbs (float* values, int32_t count) noexcept;

void vectorFill (float* values, float value, int32_t count) noexcept;

/** values[i] += value. */
void vectorAddScalar (float* values, float value, int32_t count) noexcept;
