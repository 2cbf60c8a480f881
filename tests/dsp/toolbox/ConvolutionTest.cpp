/*
 * Checks direct and FFT-based convolution and correlation against stored reference values and
 * against short inputs worked by hand. Apart from the direct autocorrelations, which write to a
 * separate array, the routines overwrite their first argument with the result. Each test therefore
 * gives that buffer room for the whole output before the call and starts again from a fresh copy
 * for the next one. The direct tests size it by output samples or lags, the transform tests by the
 * power of two c that holds n + m samples.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/Convolution.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// The reference values as floats, zero-filled up to `room`.
template <size_t size>
std::vector<float> floats (const double (&values)[size], size_t room = 0)
{
    std::vector<float> out (values, values + size);
    // With the default room of 0 the size stays as it is; max also keeps a room smaller than the
    // array from cutting values off.
    out.resize (std::max (size, room), 0.0f);
    return out;
}

std::vector<float> prefix (const std::vector<float>& values, size_t count)
{
    // count must not exceed the size of values, since the end iterator is formed without a check.
    return std::vector<float> (values.begin(), values.begin() + long (count));
}

} // namespace

TEST (DirectConvolution, MatchesNumpy)
{
    const auto signal = floats (ref::convolutionSignal), kernel = floats (ref::convolutionKernel);
    const int n = int (signal.size()), m = int (kernel.size());

    // The result has n + m - 1 samples and replaces the signal, so the buffer is grown before the
    // call.
    auto full = floats (ref::convolutionSignal, size_t (n + m - 1));
    convolveFull (full.data(), kernel.data(), n, m);
    expectNearFloats (full, ref::convolutionFull, 1e-6, "convolveFull");

    // A kernel longer than the signal: the roles swap, the result does not.
    auto swapped = floats (ref::convolutionKernel, size_t (n + m - 1));
    convolveFull (swapped.data(), signal.data(), m, n);
    expectNearFloats (swapped, ref::convolutionFull, 1e-6, "convolveFull, long kernel");

    auto lags = floats (ref::convolutionSignal, 9);
    correlate (lags.data(), kernel.data(), n, m, 9); // lags beyond the signal are 0
    expectNearFloats (prefix (lags, 7), ref::correlationLags, 1e-6, "correlate");
    EXPECT_EQ (lags[7], 0.0f);
    EXPECT_EQ (lags[8], 0.0f);

    // Filled with -1 so that the zeros expected at lags 7 and 8 must have been written by the
    // call.
    std::vector<float> r (9, -1.0f);
    autocorrelate (r.data(), signal.data(), 9, n);
    expectNearFloats (prefix (r, 7), ref::autocorrelationLags, 1e-6, "autocorrelate");
    EXPECT_EQ (r[7], 0.0f);
    EXPECT_EQ (r[8], 0.0f);
}

TEST (DirectConvolution, EdgeCases)
{
    const float h[] = { 2, -1, 0.5f };

    // With a kernel length of 1 only h[0] = 2 counts, and the output is as long as the signal.
    std::vector<float> scaled { 1, -3 };
    convolveFull (scaled.data(), h, 2, 1);
    EXPECT_EQ (scaled, (std::vector<float> { 2, -6 }));

    // No signal still means n + m - 1 = 2 output samples, and both 9s must be cleared.
    std::vector<float> empty (2, 9.0f);
    convolveFull (empty.data(), h, 0, 3);
    EXPECT_EQ (empty, (std::vector<float> { 0, 0 }));

    // Only the 3 is signal; the 9s are room for the result 3 * 2, 3 * -1, 3 * 0.5.
    std::vector<float> single { 3, 9, 9 };
    convolveFull (single.data(), h, 1, 3);
    EXPECT_EQ (single, (std::vector<float> { 6, -3, 1.5f }));

    // A template longer than the signal uses the n - i products there are.
    std::vector<float> shortSignal { 1, 2 };
    correlate (shortSignal.data(), h, 2, 3, 2);
    EXPECT_EQ (shortSignal, (std::vector<float> { 1 * 2 + 2 * -1, 2 * 2 }));

    std::vector<float> noSignal (3, 9.0f);
    correlate (noSignal.data(), h, 0, 3, 3);
    EXPECT_EQ (noSignal, (std::vector<float> { 0, 0, 0 }));

    // Fixed window: n - lags + 1 products for every lag.
    const float x[] = { 1, 2, 3, 4 };
    std::vector<float> window (2);
    autocorrelateFixedWindow (window.data(), x, 2, 4);
    EXPECT_EQ (window, (std::vector<float> { 1 + 4 + 9, 2 + 6 + 12 }));
    // Four lags over four samples leave one product each, x[0] * x[k].
    std::vector<float> onePerLag (4);
    autocorrelateFixedWindow (onePerLag.data(), x, 4, 4);
    EXPECT_EQ (onePerLag, (std::vector<float> { 1, 2, 3, 4 }));
    // Five lags do not fit four samples, so there is no window, yet all five outputs must be set
    // to 0.
    std::vector<float> tooShort (5, 9.0f);
    autocorrelateFixedWindow (tooShort.data(), x, 5, 4);
    EXPECT_EQ (tooShort, (std::vector<float> (5, 0.0f)));
}

TEST (TransformConvolution, NextPowerOfTwo)
{
    // Anything up to 1 gives 1, and an exact power gives itself. 1 << 30 is the largest power of
    // two a 32-bit int holds, so the last row rounds up to the very top of the range.
    const int cases[][2] = { { -5, 1 },
                             { 0, 1 },
                             { 1, 1 },
                             { 2, 2 },
                             { 3, 4 },
                             { 1024, 1024 },
                             { 1025, 2048 },
                             { 1 << 30, 1 << 30 },
                             { (1 << 29) + 1, 1 << 30 } };
    for (const auto& testCase : cases)
        EXPECT_EQ (nextPowerOfTwo (testCase[0]), testCase[1]) << testCase[0];
}

// c = 16 for 7 + 3 samples: the linear results, then zeros up to rounding.
TEST (TransformConvolution, MatchesNumpy)
{
    const int n = 7, m = 3;
    const size_t c = 16;
    const auto kernelRoom = floats (ref::convolutionKernel, c);

    auto x = floats (ref::convolutionSignal, c), y = kernelRoom;
    convolveFft (x.data(), y.data(), n, m);
    auto expected = floats (ref::convolutionFull, c);
    expectNearFloats (x, expected, 1e-6, "convolveFft");

    // Lag k at index k, lag -k at index c - k.
    x = floats (ref::convolutionSignal, c);
    y = kernelRoom;
    correlateFft (x.data(), y.data(), n, m);
    // Negative lags wrap to the end of the buffer. With m = 3, lag -1 sums signal[0] * kernel[1]
    // and signal[1] * kernel[2] into index 15, and lag -2 puts signal[0] * kernel[2] into index
    // 14.
    std::vector<float> correlation (c, 0.0f);
    for (int k = 0; k < n; ++k)
        correlation[size_t (k)] = float (ref::correlationLags[k]);
    const auto signal = floats (ref::convolutionSignal);
    for (int k = 1; k < m; ++k)
        for (int j = k; j < m; ++j)
            correlation[c - size_t (k)] += signal[size_t (j - k)] * float (ref::convolutionKernel[j]);
    expectNearFloats (x, correlation, 1e-6, "correlateFft");

    x = floats (ref::convolutionSignal, c);
    autocorrelateFft (x.data(), n);
    std::vector<float> autocorrelation (c, 0.0f);
    for (int k = 0; k < n; ++k)
    {
        autocorrelation[size_t (k)] = float (ref::autocorrelationLags[k]);
        // Lag 0 has no mirror image; c - 0 would index one past the end.
        if (k > 0)
            autocorrelation[c - size_t (k)] = float (ref::autocorrelationLags[k]);
    }
    expectNearFloats (x, autocorrelation, 1e-6, "autocorrelateFft");
}

TEST (TransformConvolution, SmallCases)
{
    std::vector<float> x { 3, 9 }, y { -2, 9 };
    convolveFft (x.data(), y.data(), 1, 1);
    expectNearFloats (x, std::vector<float> { -6, 0 }, 1e-6, "one by one");

    // Here c = 4: lags 0 and 1 are 2 and 1, index 2 is empty, and index 3 is lag -1. The 9s lie
    // beyond n, so the routine has to do the zero padding itself.
    std::vector<float> ones { 1, 1, 9, 9 };
    autocorrelateFft (ones.data(), 2);
    expectNearFloats (ones, std::vector<float> { 2, 1, 0, 1 }, 1e-6, "autocorrelation of (1, 1)");

    // n + m already a power of two: c = 8, not 16.
    std::vector<float> a { 1, 2, 3, 4, 0, 0, 0, 0, 7 }, b { 1, 0, 0, 0, 0, 0, 0, 0 };
    // The 7 at index 8 is a guard just past the transform and must survive; b is a unit impulse,
    // so a comes back unchanged.
    convolveFft (a.data(), b.data(), 4, 4);
    expectNearFloats (a, std::vector<float> { 1, 2, 3, 4, 0, 0, 0, 0, 7 }, 1e-6, "c = n + m");
}
