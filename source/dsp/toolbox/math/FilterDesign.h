#pragma once

#include <cstdint>

// Filter sections by type, analog prototypes and the transforms that place
// them. Digital sections: coefficient j multiplies z^-j, normalised to
// a[0] = 1; digital frequencies in cycles per sample. Analog sections:
// coefficient j multiplies s^j (ascending), frequencies in cycles per unit
// of time. Gains in dB. A second-order q > 0 is a quality factor, q <= 0
// minus a bandwidth in octaves. Pure functions.
namespace toolbox
{

// Codes above 7, and types a design has no formula for, give a pass-through.
enum class FilterType : std::uint32_t
{
    lowpass = 0,
    bandpass = 1,
    highpass = 2,
    notch = 3,
    lowShelf = 4,
    highShelf = 5,
    peak = 6,
    allpass = 7
};

void filterDesignFirstOrder (float* a, float* b, float f, FilterType type, float gainDb) noexcept;
// The cookbook sections; band-pass, notch, peak and all-pass pre-correct
// their bandwidth for the warping of the bilinear transform.
void filterDesignBiquad (double* a, double* b, float f, float q, FilterType type, float gainDb) noexcept;
void filterDesignAnalogFirstOrder (float* a, float* b, float f, FilterType type, float gainDb) noexcept;
void filterDesignAnalogSecondOrder (float* a, float* b, float f, float q, FilterType type, float gainDb) noexcept;

// Low-pass prototypes as ⌈n/2⌉ sections (frequency multiplier, Q):
// second-order sections first, then for odd n one first-order section with
// Q 0. n <= 0 writes nothing.
void filterDesignButterworth (float* freqs, float* qs, int n) noexcept;
// From a table normalised to -3 dB at multiplier 1 (up to 1.4 % off exact
// Bessel poles); orders from 11 on repeat the order-10 row and fill the
// further sections with FLT_MAX and Q 0.
void filterDesignBessel (float* freqs, float* qs, int n) noexcept;
// Chebyshev type I, multipliers relative to the edge of the ripple band.
void filterDesignChebyshev (float* freqs, float* qs, float rippleDb, int n) noexcept;

// Scale `count` multipliers to the cutoff fc, prewarped for a later bilinear
// transform when rate > 0; return the scale F (multiplying for low-pass,
// dividing into it for high-pass).
float filterDesignScaleLowpass (float* freqs, float fc, int count, float rate) noexcept;
float filterDesignScaleHighpass (float* freqs, float fc, int count, float rate) noexcept;
// Each of the n sections becomes two band-pass sections (freqs and qs need
// room for 2n) with their gains.
void filterDesignBandpass (float* freqs, float* qs, float* gains, float centre, float bandwidth, int n,
                           float rate) noexcept;

// Bilinear transform s = 2k·(z - 1)/(z + 1) of an analog pair of order n
// (k is the sampling rate for the plain transform). Allocates one temporary.
void filterDesignBilinear (double* aOut, double* bOut, const float* aIn, const float* bIn, int n, float k);

} // namespace toolbox
