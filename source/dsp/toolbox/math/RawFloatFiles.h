#pragma once

#include <cstdint>

// Headerless files of 32-bit native-order (little-endian) floats, and plain
// heap arrays. The file routines report every failure (empty or null path,
// open, seek, end query) as -1 and short transfers only in their count.
// Offsets are in floats; positions are 64-bit, so files beyond 2^29 floats
// are read and counted correctly.
namespace toolbox
{

// Creates or truncates the file ("wb"), or appends to it ("a+b", creating
// it); writes max(n, 0) floats and returns how many were written.
int fileWriteFloats (const float* data, int n, const char* path, bool append);
// Reads up to n floats from `offset` floats into the file; returns how many.
int fileReadFloats (float* data, int n, const char* path, int offset);
// The whole floats in the file (size / 4), at most INT_MAX.
[[nodiscard]] int fileCountFloats (const char* path);

// Uninitialised heap arrays, null for a negative count or a failed
// allocation; release with allocFree (null is allowed).
[[nodiscard]] float* allocFloats (int n) noexcept;
[[nodiscard]] double* allocDoubles (int n) noexcept;
[[nodiscard]] std::int32_t* allocInts (int n) noexcept;
void allocFree (void* block) noexcept;

// k for x = 2^k, by a de Bruijn multiply; for other x the entry the product
// selects (0 for x = 0).
[[nodiscard]] int log2PowerOfTwo (std::uint32_t x) noexcept;

} // namespace toolbox
