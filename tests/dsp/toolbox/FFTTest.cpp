/*
 * Checks the toolbox's in-place Fourier, cosine and sine transforms in float and double against
 * slow direct sums, then against stored reference vectors, and finally checks some internal steps
 * bit for bit. A Transform value ties the first part together: it selects the fast call, the array
 * length, the circle period and the matching direct sum. errorAgainstDirect makes a seeded signal,
 * copies it before the transform overwrites it, and measures the largest deviation from the sums
 * in Real. The layouts and scalings written out in the direct functions are therefore the contract
 * that the fast routines are held to.
 */
#include "ToolboxTestSupport.h"
#include "orvia_test/Sanitizers.h"

#include "dsp/toolbox/fft/FFT.h"
#include "dsp/toolbox/fft/FFTRoutines.h"
#include "reference/ToolboxReference.h"

#include <complex>
#include <map>
#include <memory>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// The sums that define each entry point, evaluated term by term for one
// output element k.
Real directComplexAt (const std::vector<Real>& a, int sign, const UnitCircle& circle, int element)
{
    // The array interleaves real and imaginary parts, so elements 2k and 2k + 1 are the two parts
    // of output k: elements 6 and 7 both evaluate k = 3. The circle must have a period of count
    // steps.
    const int count = int (a.size()) / 2, k = element / 2;
    Real re = 0, im = 0;
    for (int j = 0; j < count; ++j)
    {
        const Real c = circle.cosAt ((long long) j * k), s = (sign >= 0 ? 1 : -1) * circle.sinAt ((long long) j * k);
        re += a[size_t (2 * j)] * c - a[size_t (2 * j + 1)] * s;
        im += a[size_t (2 * j)] * s + a[size_t (2 * j + 1)] * c;
    }
    return element % 2 == 0 ? re : im;
}

Real directRealAt (const std::vector<Real>& a, int sign, const UnitCircle& circle, int element)
{
    const int n = int (a.size());
    if (sign >= 0)
    {
        // The forward result is a packed half spectrum. Element 1 holds the cosine sum for k =
        // n/2, because the sine sums for k = 0 and n/2 are zero and need no slot. For n = 8,
        // element 1 is k = 4, element 6 the cosine sum and element 7 the sine sum for k = 3.
        const int k = element == 1 ? n / 2 : element / 2;
        const bool imaginary = element > 1 && element % 2 == 1;
        Real sum = 0;
        for (int j = 0; j < n; ++j)
            sum += a[size_t (j)] * (imaginary ? circle.sinAt ((long long) j * k) : circle.cosAt ((long long) j * k));
        return sum;
    }
    const int j = element;
    // The k = 0 and k = n/2 terms count half and the others fully, so a forward pass followed by a
    // backward one returns the input times n/2. With n = 2, { x0, x1 } becomes { x0 + x1, x0 - x1
    // } and then { x0, x1 } again.
    Real sum = Real (0.5) * (a[0] + a[1] * ((j % 2 == 0) ? 1 : -1));
    for (int k = 1; k < n / 2; ++k)
        sum += a[size_t (2 * k)] * circle.cosAt ((long long) j * k) +
               a[size_t (2 * k + 1)] * circle.sinAt ((long long) j * k);
    return sum;
}

// Half-sample transforms: angles 2π·u/(4n) with u = (2j + 1)·k or j·(2k + 1).
// The sine forms keep their frequency-n term in element 0.
Real directHalfSampleAt (const std::vector<Real>& a, bool sine, int sign, const UnitCircle& circle, int k)
{
    const int n = int (a.size());
    Real sum = 0;
    for (int j = 0; j < n; ++j)
    {
        // For sign < 0 the output index k is the frequency, otherwise the input index j is. A sine
        // of frequency 0 would vanish, so slot 0 stands for frequency n: element 0 of the DST-II
        // becomes a[0] - a[1] + a[2] - ... At n = 65536 the products approach 2^33, hence long
        // long.
        const long long u = sign < 0 ? (long long) (2 * j + 1) * (sine && k == 0 ? n : k)
                                     : (long long) (sine && j == 0 ? n : j) * (2 * k + 1);
        sum += a[size_t (j)] * (sine ? circle.sinAt (u) : circle.cosAt (u));
    }
    return sum;
}

// Type I over a[0 .. n] (cosine) or a[1 .. n-1] (sine): angles 2π·jk/(2n).
Real directTypeOneAt (const std::vector<Real>& a, bool sine, const UnitCircle& circle, int k)
{
    // The cosine array includes both end points and the sine array does not, so n comes from the
    // size in two ways: 9 cosine elements or 8 sine elements both mean n = 8. The cosine end
    // points enter at full weight.
    const int n = sine ? int (a.size()) : int (a.size()) - 1;
    // Zero is the required output here, so the fast sine routine has to clear element 0 even
    // though its input value there is meaningless.
    if (sine && k == 0)
        return 0;
    Real sum = 0;
    for (int j = sine ? 1 : 0; j < (sine ? n : n + 1); ++j)
        sum += a[size_t (j)] * (sine ? circle.sinAt ((long long) j * k) : circle.cosAt ((long long) j * k));
    return sum;
}

// A new enumerator needs a row in transforms and a case in runFast and directAt. It also needs a
// look at elementsFor and circlePeriod, which would otherwise quietly give it n elements and a
// period of 4n.
enum class Transform
{
    complexPlus,
    complexMinus,
    realForward,
    realBackward,
    dct2,
    dct3,
    dst2,
    dst3,
    dct1,
    dst1
};

struct TransformCase
{
    const char* name;
    Transform transform;
};

constexpr TransformCase transforms[] = {
    { "complex +", Transform::complexPlus },
    { "complex -", Transform::complexMinus },
    { "real +", Transform::realForward },
    { "real -", Transform::realBackward },
    { "DCT-II", Transform::dct2 },
    { "DCT-III", Transform::dct3 },
    { "DST-II", Transform::dst2 },
    { "DST-III", Transform::dst3 },
    { "DCT-I", Transform::dct1 },
    { "DST-I", Transform::dst1 },
};

// For the complex transforms n counts scalars, so n elements are n/2 complex points.
int elementsFor (Transform transform, int n)
{
    return transform == Transform::dct1 ? n + 1 : n;
}

template <typename T>
struct Fft;

template <>
struct Fft<float>
{
    static constexpr auto complex = fftComplex, real = fftReal, cosine = fftCosine, sine = fftSine;
    static constexpr auto cosineI = fftCosineI, sineI = fftSineI;
};

template <>
struct Fft<double>
{
    static constexpr auto complex = fftComplexD, real = fftRealD, cosine = fftCosineD, sine = fftSineD;
    static constexpr auto cosineI = fftCosineID, sineI = fftSineID;
};

// n is passed apart from the vector because a.size() is n + 1 for the DCT-I. For the cosine and
// sine pairs, sign -1 selects type II and +1 type III, the same convention that directAt uses.
template <typename T>
void runFast (Transform transform, int n, std::vector<T>& a)
{
    using F = Fft<T>;
    switch (transform)
    {
        case Transform::complexPlus:
            F::complex (n, 1, a.data());
            break;
        case Transform::complexMinus:
            F::complex (n, -1, a.data());
            break;
        case Transform::realForward:
            F::real (n, 1, a.data());
            break;
        case Transform::realBackward:
            F::real (n, -1, a.data());
            break;
        case Transform::dct2:
            F::cosine (n, -1, a.data());
            break;
        case Transform::dct3:
            F::cosine (n, 1, a.data());
            break;
        case Transform::dst2:
            F::sine (n, -1, a.data());
            break;
        case Transform::dst3:
            F::sine (n, 1, a.data());
            break;
        case Transform::dct1:
            F::cosineI (n, a.data());
            break;
        case Transform::dst1:
            F::sineI (n, a.data());
            break;
    }
}

int circlePeriod (Transform transform, int n)
{
    switch (transform)
    {
        case Transform::complexPlus:
        case Transform::complexMinus:
            return n / 2;
        case Transform::realForward:
        case Transform::realBackward:
            return n;
        case Transform::dct1:
        case Transform::dst1:
            return 2 * n;
        default:
            return 4 * n;
    }
}

Real directAt (Transform transform, const std::vector<Real>& a, const UnitCircle& circle, int element)
{
    switch (transform)
    {
        case Transform::complexPlus:
            return directComplexAt (a, 1, circle, element);
        case Transform::complexMinus:
            return directComplexAt (a, -1, circle, element);
        case Transform::realForward:
            return directRealAt (a, 1, circle, element);
        case Transform::realBackward:
            return directRealAt (a, -1, circle, element);
        case Transform::dct2:
            return directHalfSampleAt (a, false, -1, circle, element);
        case Transform::dct3:
            return directHalfSampleAt (a, false, 1, circle, element);
        case Transform::dst2:
            return directHalfSampleAt (a, true, -1, circle, element);
        case Transform::dst3:
            return directHalfSampleAt (a, true, 1, circle, element);
        case Transform::dct1:
            return directTypeOneAt (a, false, circle, element);
        case Transform::dst1:
            return directTypeOneAt (a, true, circle, element);
    }
    return 0;
}

// Compares every output element up to 2048 elements, and a spread of them
// (both ends and pseudo-random ones) beyond, against the direct sums.
template <typename T>
Real errorAgainstDirect (Transform transform, int n, unsigned seed)
{
    auto data = randomSignal<T> (elementsFor (transform, n), seed);
    if (transform == Transform::dst1)
        data[0] = T (123); // work space: must not be read
    std::vector<Real> input (data.begin(), data.end());
    // The reference sees zero where the routine sees 123. If that value leaked into a sum or
    // stayed in element 0, it would show up as an error.
    if (transform == Transform::dst1)
        input[0] = 0;
    runFast (transform, n, data);

    const UnitCircle& circle = UnitCircle::shared (circlePeriod (transform, n));
    std::vector<int> elements;
    const int count = int (data.size());
    // Each direct sum runs over the whole input, so checking every element costs quadratic time.
    // The limit applies to the element count: a DCT-I with n = 2048 has 2049 elements and is
    // already sampled.
    if (count <= 2048)
        for (int i = 0; i < count; ++i)
            elements.push_back (i);
    else
    {
        // A fixed seed picks the same elements on every run, so a failure can be repeated.
        // Duplicates among the 40 picks do no harm.
        std::mt19937 generator (seed);
        elements = { 0, 1, 2, 3, count / 2, count / 2 + 1, count - 2, count - 1 };
        for (int i = 0; i < 40; ++i)
            elements.push_back (int (generator() % unsigned (count)));
    }

    Real worst = 0, scale = 0;
    for (int element : elements)
    {
        const Real expected = directAt (transform, input, circle, element);
        worst = std::max (worst, std::fabs (Real (data[size_t (element)]) - expected));
        scale = std::max (scale, std::fabs (expected));
    }
    // The error is relative to the largest expected value among the compared elements. Dividing
    // element by element would blow up wherever the true result is close to zero.
    return worst / scale;
}

} // namespace

// Every power of two from 2 to 2^16 passes through each size path of the core
// (kernels, small leaves, single leaves, the tree walk with pending stages)
// and the restarts of the stage, split and rotation twiddles.
TEST (FFTEntryPoints, MatchTheirDefiningSums)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    for (const auto& transform : transforms)
        for (int n = 2; n <= 65536; n *= 2)
        {
            SCOPED_TRACE (::testing::Message() << transform.name << " n = " << n);
            EXPECT_LT (errorAgainstDirect<float> (transform.transform, n, unsigned (n)), 1e-6L);
            EXPECT_LT (errorAgainstDirect<double> (transform.transform, n, unsigned (n)), 1e-14L);
        }
}

namespace
{

std::vector<float> oneTo (int count)
{
    std::vector<float> values (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        values[size_t (i)] = float (i + 1);
    return values;
}

// The table length is deduced from the array itself, so a reference vector cannot be read past its
// end.
template <size_t size>
std::vector<Real> expectation (const double (&values)[size])
{
    return std::vector<Real> (values, values + size);
}

} // namespace

// numpy/scipy values, converted to each entry point's own convention: the
// exponent-plus real transform, DCT-III with a[0] at full weight, DST-II with
// S[n] in element 0.
TEST (FFTEntryPoints, MatchReferenceVectors)
{
    namespace ref = toolbox::reference;
    std::vector<Real> sineWithLastFirst = expectation (ref::sineIIOneToEight);
    // Rotating the reversed range by one moves the last value to the front: { S1, ..., S8 }
    // becomes { S8, S1, ..., S7 }.
    std::rotate (sineWithLastFirst.rbegin(), sineWithLastFirst.rbegin() + 1, sineWithLastFirst.rend());

    struct Case
    {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row can fix its own
        // length and sign.
        void (*transform) (float*);
        std::vector<Real> expected;
    };
    const Case cases[] = {
        { "fftComplex(8, -1)", [] (float* a) { fftComplex (8, -1, a); }, expectation (ref::complexMinusOneToEight) },
        { "fftReal(8, +1)", [] (float* a) { fftReal (8, 1, a); }, expectation (ref::realPlusOneToEight) },
        { "fftCosine(8, -1)", [] (float* a) { fftCosine (8, -1, a); }, expectation (ref::cosineIIOneToEight) },
        { "fftCosine(8, +1)", [] (float* a) { fftCosine (8, 1, a); }, expectation (ref::cosineIIIOneToEight) },
        { "fftSine(8, -1)", [] (float* a) { fftSine (8, -1, a); }, sineWithLastFirst },
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        auto data = oneTo (8);
        testCase.transform (data.data());
        EXPECT_LT (relativeError (data, testCase.expected), 1e-6L);
    }
}

TEST (FFTEntryPoints, LengthsBelowTwoLeaveTheArrayUntouched)
{
    const std::vector<void (*) (int, float*)> transforms = {
        [] (int n, float* a) { fftComplex (n, 1, a); }, [] (int n, float* a) { fftComplex (n, -1, a); },
        [] (int n, float* a) { fftReal (n, 1, a); },    [] (int n, float* a) { fftReal (n, -1, a); },
        [] (int n, float* a) { fftCosine (n, 1, a); },  [] (int n, float* a) { fftCosine (n, -1, a); },
        [] (int n, float* a) { fftSine (n, 1, a); },    [] (int n, float* a) { fftSine (n, -1, a); },
        [] (int n, float* a) { fftCosineI (n, a); },    [] (int n, float* a) { fftSineI (n, a); },
    };
    for (size_t t = 0; t < transforms.size(); ++t)
        for (int n : { 1, 0, -4 })
        {
            // The values 1 to 4 are distinct and nonzero, so clearing, swapping or scaling them
            // would be noticed.
            auto data = oneTo (4);
            transforms[t](n, data.data());
            EXPECT_EQ (data, oneTo (4)) << "transform " << t << " n = " << n;
        }

    // fftComplex with 2 elements is the one-point transform; 3 is below its
    // smallest kernel.
    for (int n : { 2, 3 })
    {
        auto data = oneTo (4);
        fftComplex (n, -1, data.data());
        EXPECT_EQ (data, oneTo (4)) << "n = " << n;
    }
}

// The backward core is the forward one with the index negated (16 and 32
// elements, same kernel) or the input and output conjugated (above 32), so
// the two agree to the bit.
TEST (FFTCore, BackwardMirrorsForwardExactly)
{
    for (int n : { 16, 32, 64, 512, 4096 })
    {
        SCOPED_TRACE (::testing::Message() << "n = " << n);
        const auto input = randomSignal<float> (n, unsigned (n));
        auto backward = input;
        fftCoreBackward (n, backward.data());

        auto forward = input;
        if (n > 32)
            for (int j = 0; j < n / 2; ++j)
                forward[size_t (2 * j + 1)] = -forward[size_t (2 * j + 1)];
        fftCoreForward (n, forward.data());

        const int count = n / 2;
        for (int k = 0; k < count; ++k)
        {
            // Negation is modulo count: for n = 16, count is 8 and k = 3 reads 5, while the
            // remainder keeps k = 0 at 0 instead of 8, one past the last output. Above 32 elements
            // the index stays and the sign change of im completes the conjugation.
            const int mirrored = n > 32 ? k : (count - k) % count;
            const float im = forward[size_t (2 * mirrored + 1)];
            // ASSERT leaves the test at the first mismatch, which avoids thousands of messages at
            // the larger sizes.
            ASSERT_TRUE (sameFloat (backward[size_t (2 * k)], forward[size_t (2 * mirrored)])) << "k = " << k;
            ASSERT_TRUE (sameFloat (backward[size_t (2 * k + 1)], n > 32 ? -im : im)) << "k = " << k;
        }
    }
}

TEST (FFTSteps, BitReversalAndSmallRotation)
{
    // Each value equals its index, so the result shows where an element came from: 1 (001) swaps
    // with 4 (100) and 3 (011) with 6 (110), while 0, 2, 5 and 7 read the same in both directions.
    std::vector<float> values { 0, 1, 2, 3, 4, 5, 6, 7 };
    fftBitReverseReal (8, values.data());
    EXPECT_EQ (values, (std::vector<float> { 0, 4, 2, 6, 1, 5, 3, 7 }));

    // C2 = cos(π/4)·cos(π/8) as the product of the float factors: one unit
    // in the last place below the correctly rounded value.
    std::vector<float> impulse { 0, 1, 0, 0 };
    fftCosineTwiddle4 (4, impulse.data());
    // The bits are compared because EXPECT_FLOAT_EQ accepts a few units in the last place and
    // could not tell this product from the correctly rounded value.
    EXPECT_EQ (bitsOf (impulse[3]), 0x3F273D74u);
    EXPECT_FLOAT_EQ (impulse[1], 0.27059805f);
    EXPECT_EQ (impulse[0], 0.0f);
    EXPECT_EQ (impulse[2], 0.0f);
}
