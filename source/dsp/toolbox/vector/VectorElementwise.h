#pragma once

// Element-wise operations on caller-owned float arrays, in place, one element
// at a time; a count of 0 or less leaves every array untouched. None
// allocates or keeps a pointer. Argument orders differ between operations
// and are part of the interface.
namespace toolbox
{

void vectorScale (float* values, float factor, int count) noexcept;
// Flips the sign of elements 1, 3, 5 ... (conjugates a ComplexFloat array).
void vectorNegateOdd (float* values, int pairs) noexcept;
// Uniform noise in [-1, 1) in steps of 2^-22 from one process-wide generator.
// Each call draws its values under a lock, so callers on several threads get
// disjoint parts of one sequence; the lock makes it unfit for real-time threads.
void vectorFillNoise (float* values, int count);
void vectorAbs (float* values, int count) noexcept;
void vectorFill (float* values, float value, int count) noexcept;
void vectorAddScalar (float* values, float value, int count) noexcept;

// +1 or -1 by the sign bit alone (so -0 gives -1).
void vectorSign (float* x, int n) noexcept;
void vectorReciprocal (float* x, int n) noexcept;
void vectorSqrt (float* x, int n) noexcept;
void vectorSin (float* x, int n) noexcept;
void vectorCos (float* x, int n) noexcept;
void vectorExp (float* x, int n) noexcept;
// ln|x| from the exponent and a degree-7 polynomial of the mantissa; 0 gives
// -127·ln 2 rather than -infinity.
void vectorLogFast (float* x, int n) noexcept;
// Moves the elements as opaque 32-bit words, so integer arrays work as well.
void vectorReverse (float* x, int n) noexcept;

// The two-array operations accept overlapping arrays.
void vectorMultiply (float* a, const float* b, int n) noexcept;
void vectorElementMax (float* a, const float* b, int n) noexcept;
void vectorElementMin (float* a, const float* b, int n) noexcept;
void vectorSwap (float* a, float* b, int n) noexcept;
// The arrays must not overlap.
void vectorCopy (float* dst, const float* src, int n) noexcept;

// Upper bound first, then lower: lower > upper sets every element to lower.
void vectorClip (float* x, int n, float upper, float lower) noexcept;
// |x| <= threshold becomes ±replacement by the sign of x (-0 counts as +).
void vectorReplaceSmall (float* x, float threshold, float replacement, int n) noexcept;

// The fast logarithm of one value, shared with the exponential noise.
[[nodiscard]] float logFast (float value) noexcept;

} // namespace toolbox
