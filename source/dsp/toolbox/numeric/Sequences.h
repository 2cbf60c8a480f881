#pragma once

#include <cstdint>

// Small routines over float sequences: phase unwrapping, peak and valley
// picking, splitting by a key, sorted search and interpolated table reading.
// None allocates or keeps state.
namespace toolbox
{

// Adds whole turns so that every step between neighbours lies in [-π, π]
// (a step of exactly ±π stays).
void phaseUnwrap (float* values, int n) noexcept;

// Local maxima (ties allowed on the left, so a plateau reports its last
// sample) and minima (ties on the right, so a flat bottom reports its first);
// never index 0 or n - 1. `indices` needs room for (n - 1)/2 entries.
// Return the number of indices written.
int extremaFindPeaks (const float* values, int* indices, int n) noexcept;
int extremaFindValleys (const float* values, int* indices, int n) noexcept;

// Entries whose key is > 0 are kept, the others (NaN included) are the rest.
// Which lists are written depends on which pointers are non-null: with
// restValues set, kept/rest values (when keptValues is set) and kept/rest
// indices (when keptIndices is set, or when keptValues is not);
// without restValues only the kept lists. Returns the number kept.
int vectorSplitByKey (const float* values, const float* key, float* keptValues, float* restValues, int* keptIndices,
                      int* restIndices, int n) noexcept;

// The largest index of an ascending array whose value is <= x; 0 when x is
// below values[0], NaN, or n <= 1.
[[nodiscard]] int searchSortedFloor (const float* values, float x, int n) noexcept;

// Reads a table of 2^bits entries plus a guard entry at 2^bits with a 32-bit
// fixed-point phase (wrapping modulo the table) and linear interpolation.
// start and increment are in table entries; returns the phase after the
// block, in [0, 2^bits). bits from 1 to 30; other widths write nothing and
// return start.
float tableReadLinear (float* out, int n, const float* table, int bits, float start, float increment) noexcept;

} // namespace toolbox
