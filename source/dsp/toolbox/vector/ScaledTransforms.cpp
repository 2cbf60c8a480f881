/*
 * Wraps the raw in-place FFT, cosine and sine routines so that each inverse undoes its forward
 * transform. The work sits in templates over the sample type; Raw picks the float or double
 * routine, and the exported functions just forward to the matching instance. Around each raw call
 * the templates fix what the raw routine leaves open: sign of the exponent, scale, end weights and
 * element order. fftGoertzel stands apart and uses no FFT.
 */
#include "ScaledTransforms.h"

#include "dsp/toolbox/fft/FFT.h"

#include <cmath>
#include <cstring>

namespace toolbox
{
namespace
{

// Declared without a body, so instantiating the templates for a type other than float or double
// fails to compile.
template <typename T>
struct Raw;

template <>
struct Raw<float>
{
    static constexpr auto complex = fftComplex, real = fftReal, cosine = fftCosine, sine = fftSine;
    static constexpr auto cosineI = fftCosineI;
};

template <>
struct Raw<double>
{
    static constexpr auto complex = fftComplexD, real = fftRealD, cosine = fftCosineD, sine = fftSineD;
    static constexpr auto cosineI = fftCosineID;
};

template <typename T>
void scale (T* x, int count, T factor) noexcept
{
    for (int i = 0; i < count; ++i)
        x[i] *= factor;
}

template <typename T>
void negateOddAboveOne (T* x, int n) noexcept
{
    // Conjugates bins 1 to n/2 - 1 by flipping their imaginary parts. It starts at 3 because x[1]
    // holds the real bin X[n/2]; for n = 8 it flips x[3], x[5] and x[7].
    for (int i = 3; i < n; i += 2)
        x[i] = -x[i];
}

template <typename T>
void complexForward (T* x, int n) noexcept
{
    // The raw routine counts scalars, not complex values, so n = 8 is passed as 16.
    if (n >= 1)
        Raw<T>::complex (2 * n, -1, x);
}

template <typename T>
void complexInverse (T* x, int n) noexcept
{
    if (n < 1)
        return;
    Raw<T>::complex (2 * n, 1, x);
    scale (x, 2 * n, T (1) / T (n));
}

template <typename T>
void realForward (T* x, int n) noexcept
{
    if (n < 2)
        return;
    Raw<T>::real (n, 1, x);
    // The raw transform uses the exponent-plus sign; for real input, conjugating its bins gives
    // the exponent-minus spectrum.
    negateOddAboveOne (x, n);
}

template <typename T>
void realInverse (T* x, int n) noexcept
{
    if (n < 2)
        return;
    scale (x, n, T (2) / T (n));
    // The conjugation must be undone before the raw inverse, which expects the exponent-plus
    // spectrum; otherwise the signal would come back reversed in time.
    negateOddAboveOne (x, n);
    Raw<T>::real (n, -1, x);
}

template <typename T>
void cosineForward (T* x, int n) noexcept
{
    if (n >= 2)
        Raw<T>::cosine (n, -1, x);
}

template <typename T>
void cosineInverse (T* x, int n) noexcept
{
    if (n < 2)
        return;
    // The raw inverse counts the constant term at full weight where half is needed. For n = 2,
    // samples {1, 1} transform to {2, 0}; halving gives {1, 0}, and the raw inverse and scale 2/2
    // restore {1, 1}.
    x[0] *= T (0.5);
    Raw<T>::cosine (n, 1, x);
    scale (x, n, T (2) / T (n));
}

// The raw DST-II leaves S[n] in x[0]; rotating left puts S[k] at x[k - 1].
template <typename T>
void sineForward (T* x, int n) noexcept
{
    if (n < 2)
        return;
    Raw<T>::sine (n, -1, x);
    const T last = x[0];
    // Source and destination overlap, hence memmove, and x[0] must be saved first. For n = 4, {S4,
    // S1, S2, S3} becomes {S1, S2, S3, S4}.
    std::memmove (x, x + 1, sizeof (T) * std::size_t (n - 1));
    x[n - 1] = last;
}

template <typename T>
void sineInverse (T* x, int n) noexcept
{
    if (n < 2)
        return;
    const T last = x[n - 1];
    // Rotates right to restore the raw order, with S[n] going back to x[0] at the half weight the
    // raw inverse needs.
    std::memmove (x + 1, x, sizeof (T) * std::size_t (n - 1));
    x[0] = last * T (0.5);
    Raw<T>::sine (n, 1, x);
    scale (x, n, T (2) / T (n));
}

template <typename T>
void cosineIForward (T* x, int n) noexcept
{
    if (n < 2)
        return;
    // Doubles the interior and leaves both ends, x[0] and x[n], at single weight. For n = 2, {1,
    // 1, 1} becomes {1, 2, 1}, which transforms to {4, 0, 0}.
    for (int i = 1; i < n; ++i)
        x[i] *= T (2);
    Raw<T>::cosineI (n, x);
}

template <typename T>
void cosineIInverse (T* x, int n) noexcept
{
    if (n < 2)
        return;
    x[0] *= T (0.5);
    x[n] *= T (0.5);
    Raw<T>::cosineI (n, x);
    // All n + 1 values are scaled, but by 1/n. Continuing the example, {4, 0, 0} has its ends
    // halved to {2, 0, 0}, transforms to {2, 2, 2} and scales to {1, 1, 1}.
    scale (x, n + 1, T (1) / T (n));
}

} // namespace

void fftComplexForward (float* x, int n) noexcept
{
    complexForward (x, n);
}
void fftComplexForwardD (double* x, int n) noexcept
{
    complexForward (x, n);
}
void fftComplexInverse (float* x, int n) noexcept
{
    complexInverse (x, n);
}
void fftComplexInverseD (double* x, int n) noexcept
{
    complexInverse (x, n);
}
void fftRealForward (float* x, int n) noexcept
{
    realForward (x, n);
}
void fftRealForwardD (double* x, int n) noexcept
{
    realForward (x, n);
}
void fftRealInverse (float* x, int n) noexcept
{
    realInverse (x, n);
}
void fftRealInverseD (double* x, int n) noexcept
{
    realInverse (x, n);
}
void fftCosineForward (float* x, int n) noexcept
{
    cosineForward (x, n);
}
void fftCosineForwardD (double* x, int n) noexcept
{
    cosineForward (x, n);
}
void fftCosineInverse (float* x, int n) noexcept
{
    cosineInverse (x, n);
}
void fftCosineInverseD (double* x, int n) noexcept
{
    cosineInverse (x, n);
}
void fftSineForward (float* x, int n) noexcept
{
    sineForward (x, n);
}
void fftSineForwardD (double* x, int n) noexcept
{
    sineForward (x, n);
}
void fftSineInverse (float* x, int n) noexcept
{
    sineInverse (x, n);
}
void fftSineInverseD (double* x, int n) noexcept
{
    sineInverse (x, n);
}
void fftCosineIForward (float* x, int n) noexcept
{
    cosineIForward (x, n);
}
void fftCosineIForwardD (double* x, int n) noexcept
{
    cosineIForward (x, n);
}
void fftCosineIInverse (float* x, int n) noexcept
{
    cosineIInverse (x, n);
}
void fftCosineIInverseD (double* x, int n) noexcept
{
    cosineIInverse (x, n);
}

ComplexFloat fftGoertzel (const float* x, int n, int k) noexcept
{
    if (n <= 0)
        return { 0.0f, 0.0f };
    constexpr double twoPi = 6.283185307179586;
    const double omega = double (k) * twoPi / double (n);
    // c is twice the cosine, as the recurrence needs, so the result below halves it again.
    const double c = 2.0 * std::cos (omega), s = std::sin (omega);
    double s1 = 0.0, s2 = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const double t = double (x[j]) + c * s1 - s2;
        s2 = s1;
        s1 = t;
    }
    // This closing step relies on k being whole, so that omega·n is a whole number of turns and no
    // final phase correction is needed. For x = {0, 1, 0, 0} and k = 1 the loop ends with s1 = -1
    // and s2 = 0, giving (0, -1).
    return { float (0.5 * c * s1 - s2), float (s * s1) };
}

} // namespace toolbox
