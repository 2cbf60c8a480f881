/*
 * The direct routines compute sums of products straight from their definitions; the first two
 * overwrite x, so their loop direction matters. The FFT routines share one path: pick a
 * power-of-two length, zero the unused tail, transform, multiply in the packed layout, then scale
 * and transform back. The zeroed tail keeps the wrapped-around terms of the circular result off
 * the wanted ones.
 */
#include "Convolution.h"

#include "dsp/toolbox/fft/FFT.h"

#include <algorithm>

namespace toolbox
{

void convolveFull (float* x, const float* h, int n, int m) noexcept
{
    if (m <= 0 || n < 0)
        return;
    for (int j = n; j < n + m - 1; ++j)
        x[j] = 0.0f;
    // From the end, so y[j] reads only x[0 .. j], none of it overwritten yet.
    for (int j = n + m - 2; j >= 0; --j)
    {
        float sum = 0.0f;
        // These bounds keep k inside h and j - k inside the n input samples. With n = 3 and m = 2,
        // j = 3 uses just k = 1, giving h[1]·x[2].
        for (int k = std::max (0, j - n + 1); k <= std::min (j, m - 1); ++k)
            sum += h[k] * x[j - k];
        x[j] = sum;
    }
}

void correlate (float* x, const float* t, int n, int m, int lags) noexcept
{
    for (int i = 0; i < lags; ++i)
    {
        float sum = 0.0f;
        // Lag i reads x from i upwards, so ascending order can overwrite x in place. With n = 4
        // and m = 3, lag 2 has overlap 2, and lag 5 has -1, which skips the loop and stores 0.
        const int overlap = std::min (m, n - i);
        for (int j = 0; j < overlap; ++j)
            sum += x[i + j] * t[j];
        x[i] = sum;
    }
}

void autocorrelate (float* r, const float* x, int lags, int n) noexcept
{
    for (int i = 0; i < lags; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < n - i; ++j)
            sum += x[i + j] * x[j];
        r[i] = sum;
    }
}

void autocorrelateFixedWindow (float* r, const float* x, int lags, int n) noexcept
{
    if (n < lags)
    {
        for (int i = 0; i < lags; ++i)
            r[i] = 0.0f;
        return;
    }
    // The same product count for each lag stays in range: n = 10 and lags = 4 give 7, so the
    // highest index read is 3 + 6 = 9.
    const int length = n - lags + 1;
    for (int i = 0; i < lags; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < length; ++j)
            sum += x[i + j] * x[j];
        r[i] = sum;
    }
}

int nextPowerOfTwo (int v) noexcept
{
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

namespace
{

void zeroFrom (float* x, int from, int to) noexcept
{
    for (int i = std::max (from, 0); i < to; ++i)
        x[i] = 0.0f;
}

// x = x·y (or x·conj(y)) in the packed layout, scaled for the inverse.
void multiplySpectra (float* x, const float* y, int c, bool conjugate) noexcept
{
    // Slots 0 and 1 hold two separate real bins, X[0] and X[c/2], not one complex value, so they
    // multiply on their own and conjugation leaves them unchanged.
    x[0] = x[0] * y[0];
    x[1] = x[1] * y[1];
    for (int k = 1; k < c / 2; ++k)
    {
        const float xr = x[2 * k], xi = x[2 * k + 1];
        const float yr = y[2 * k], yi = conjugate ? -y[2 * k + 1] : y[2 * k + 1];
        x[2 * k] = xr * yr - xi * yi;
        x[2 * k + 1] = xr * yi + xi * yr;
    }
}

void scaleAndInvert (float* x, int c) noexcept
{
    // A forward and inverse fftReal pair multiplies the data by c/2, which this cancels.
    const float factor = 2.0f / float (c);
    for (int i = 0; i < c; ++i)
        x[i] *= factor;
    fftReal (c, -1, x);
}

void twoArrayTransform (float* x, float* y, int n, int m, bool conjugate) noexcept
{
    // n = 5 and m = 4 give c = 16, enough for the 8 values of the linear result. When n + m is at
    // most 1 the arrays are left as they are.
    const int c = nextPowerOfTwo (n + m);
    if (c < 2)
        return;
    zeroFrom (x, n, c);
    zeroFrom (y, m, c);
    fftReal (c, 1, x);
    fftReal (c, 1, y);
    multiplySpectra (x, y, c, conjugate);
    scaleAndInvert (x, c);
}

} // namespace

void convolveFft (float* x, float* y, int n, int m) noexcept
{
    twoArrayTransform (x, y, n, m, false);
}

void correlateFft (float* x, float* y, int n, int m) noexcept
{
    twoArrayTransform (x, y, n, m, true);
}

void autocorrelateFft (float* x, int n) noexcept
{
    if (n < 1)
        return;
    const int c = nextPowerOfTwo (2 * n);
    zeroFrom (x, n, c);
    fftReal (c, 1, x);
    x[0] = x[0] * x[0];
    x[1] = x[1] * x[1];
    for (int k = 1; k < c / 2; ++k)
    {
        const float re = x[2 * k], im = x[2 * k + 1];
        // Multiplying a bin by its own conjugate leaves a real power, so the inverse is symmetric:
        // lag k appears at x[k] and again at x[c - k].
        x[2 * k] = re * re + im * im;
        x[2 * k + 1] = 0.0f;
    }
    scaleAndInvert (x, c);
}

} // namespace toolbox
