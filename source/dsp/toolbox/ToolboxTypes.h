#pragma once

// Value types shared by every part of the toolbox. Complex arrays are
// interleaved (real, imaginary), so a ComplexFloat array of n values is also a
// float array of 2n values.
namespace toolbox
{

struct ComplexFloat
{
    float re;
    float im;
};

struct ComplexDouble
{
    double re;
    double im;
};

struct FloatPair
{
    float first;
    float second;
};

// 2^-126: the guard against dividing by a vanishing value.
inline constexpr float smallestNormal = 1.17549435e-38f;

} // namespace toolbox
