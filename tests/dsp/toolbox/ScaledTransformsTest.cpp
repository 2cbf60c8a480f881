/*
 * Checks in-place transforms in float and double, and a single-bin Goertzel evaluation. Pairs of
 * forward and inverse functions are run over random signals and must return the input; since a
 * scale or ordering error shared by both directions would cancel there, the forward float
 * functions are also compared with fixed tables. Goertzel is checked against a table and a direct
 * sum.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/ScaledTransforms.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// One forward and inverse function with the facts needed to size its buffer, so that a single loop
// can drive all the transforms.
template <typename T>
struct Pair
{
    const char* name;
    void (*forward) (T*, int);
    void (*inverse) (T*, int);
    int extra;    // elements beyond n: 1 for the type-I cosine pair
    bool complex; // n counts complex values
};

// Only declared here: the float and double specialisations below supply the lists, and another
// sample type would need its own.
template <typename T>
std::vector<Pair<T>> pairs();

template <>
std::vector<Pair<float>> pairs()
{
    return { { "complex", fftComplexForward, fftComplexInverse, 0, true },
             { "real", fftRealForward, fftRealInverse, 0, false },
             { "cosine", fftCosineForward, fftCosineInverse, 0, false },
             { "sine", fftSineForward, fftSineInverse, 0, false },
             { "cosine I", fftCosineIForward, fftCosineIInverse, 1, false } };
}

template <>
std::vector<Pair<double>> pairs()
{
    return { { "complex", fftComplexForwardD, fftComplexInverseD, 0, true },
             { "real", fftRealForwardD, fftRealInverseD, 0, false },
             { "cosine", fftCosineForwardD, fftCosineInverseD, 0, false },
             { "sine", fftSineForwardD, fftSineInverseD, 0, false },
             { "cosine I", fftCosineIForwardD, fftCosineIInverseD, 1, false } };
}

template <typename T>
void expectRoundTrips (Real tolerancePerLevel)
{
    // Rounding error grows with the number of halvings, so the bound does too: for float it is 2 ·
    // 1.5e-7 at n = 2 and 17 · 1.5e-7 at n = 65536.
    for (const auto& pair : pairs<T>())
        for (int n = 2, levels = 1; n <= 65536; n *= 2, ++levels)
        {
            // Complex data holds real and imaginary parts side by side, so n values fill 2n
            // elements; the type-I cosine works on n + 1 points.
            const int elements = pair.complex ? 2 * n : n + pair.extra;
            const auto input = randomSignal<T> (elements, unsigned (n + pair.extra));
            auto data = input;
            pair.forward (data.data(), n);
            pair.inverse (data.data(), n);
            EXPECT_LT (relativeError (data, std::vector<Real> (input.begin(), input.end())),
                       tolerancePerLevel * (levels + 1))
                << pair.name << " n = " << n;
        }
}

} // namespace

// Every length from 2 to 2^16, the restart lengths of the twiddle
// recurrences (512, 1024 and above) included.
TEST (ScaledTransforms, InverseUndoesForward)
{
    expectRoundTrips<float> (1.5e-7L);
    expectRoundTrips<double> (3e-16L);
}

TEST (ScaledTransforms, ForwardMatchesNumpyConventions)
{
    namespace ref = toolbox::reference;
    struct Case
    {
        const char* name;
        std::vector<float> input;
        void (*forward) (float*, int);
        int n;
        std::vector<Real> expected;
    };
    const std::vector<float> oneToEight { 1, 2, 3, 4, 5, 6, 7, 8 };
    const std::vector<float> oneToNine { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const auto table = [] (const auto& values) { return std::vector<Real> (std::begin (values), std::end (values)); };
    // The real spectrum is packed as bin 0, bin n/2, then real and imaginary parts of the bins
    // between. A delayed impulse of length 4 has bins 1, -i and -1, stored as { 1, -1, 0, -1 }.
    // The type-I cosine counts end points once and inner points twice: ones give 1 + 2 + 1 = 4. An
    // impulse comes out as ones, so the real forward direction applies no scale and its inverse
    // has to.
    const Case cases[] = {
        { "complex 1..8", oneToEight, fftComplexForward, 4, table (ref::complexMinusOneToEight) },
        { "real 1..8", oneToEight, fftRealForward, 8, table (ref::realForwardOneToEight) },
        { "real impulse", { 1, 0, 0, 0 }, fftRealForward, 4, { 1, 1, 1, 0 } },
        { "real delayed impulse", { 0, 1, 0, 0 }, fftRealForward, 4, { 1, -1, 0, -1 } },
        { "cosine 1..8", oneToEight, fftCosineForward, 8, table (ref::cosineIIOneToEight) },
        { "sine 1..8", oneToEight, fftSineForward, 8, table (ref::sineIIOneToEight) },
        { "sine of two", { 1, 0 }, fftSineForward, 2, { 0.70710678118654752L, 1 } },
        { "cosine I 1..9", oneToNine, fftCosineIForward, 8, table (ref::cosineIOneToNine) },
        { "cosine I of ones", { 1, 1, 1 }, fftCosineIForward, 2, { 4, 0, 0 } },
    };
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        testCase.forward (data.data(), testCase.n);
        EXPECT_LT (relativeError (data, testCase.expected), 1e-6L) << testCase.name;
    }
}

TEST (ScaledTransforms, GoertzelGivesOneBinOfAnyLength)
{
    const float x[] = { 1, 2, 3, 4 };
    const auto& bins = toolbox::reference::goertzelOneToFour;
    // Bins repeat with period 4, also below zero.
    for (int k : { 0, 1, 2, 3, 5, -1, -6 })
    {
        // C++ remainders keep the sign of k, hence the added 4: -6 % 4 = -2 becomes bin 2, and -1
        // becomes bin 3.
        const int bin = ((k % 4) + 4) % 4;
        const ComplexFloat value = fftGoertzel (x, 4, k);
        EXPECT_NEAR (value.re, bins[2 * bin], 1e-6) << "k = " << k;
        EXPECT_NEAR (value.im, bins[2 * bin + 1], 1e-6) << "k = " << k;
    }

    // A length that is no power of two against the direct sum.
    const auto signal = randomSignal<float> (7, 7u);
    for (int k = 0; k < 7; ++k)
    {
        Real re = 0, im = 0;
        for (int j = 0; j < 7; ++j)
        {
            re += signal[size_t (j)] * std::cos (2 * pi * j * k / 7);
            // The minus sign is the forward convention, e^(-2πijk/n); with a plus the imaginary
            // parts would come out negated.
            im -= signal[size_t (j)] * std::sin (2 * pi * j * k / 7);
        }
        const ComplexFloat value = fftGoertzel (signal.data(), 7, k);
        EXPECT_NEAR (value.re, double (re), 1e-6) << "k = " << k;
        EXPECT_NEAR (value.im, double (im), 1e-6) << "k = " << k;
    }

    // Length 0 gives a zero bin although k is 1, so the length may not be used as a divisor
    // unchecked.
    const ComplexFloat empty = fftGoertzel (x, 0, 1);
    EXPECT_EQ (empty.re, 0.0f);
    EXPECT_EQ (empty.im, 0.0f);
}
