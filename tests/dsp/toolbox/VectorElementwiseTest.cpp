/*
 * Checks the element-by-element array operations: tables of small inputs with special values such
 * as signed zeros, infinities and NaN, then overlapping arrays, then the noise generator. In-place
 * operations share one runner, while those with a second read-only array have their own table. The
 * noise tests depend on generator state that outlives a call, so they run through
 * expectInFreshProcess, where no earlier draw has moved the sequence on. The concurrent test
 * compares what several threads drew with a single reference sequence.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/VectorElementwise.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// One table row for an operation that overwrites its array. Operations with further arguments are
// wrapped in a lambda that fixes them, so that they fit the (array, count) signature.
struct InPlaceCase
{
    std::string name;
    std::function<void (float*, int)> operation;
    std::vector<float> input;
    std::vector<float> expected;
};

// Runs each operation on a copy, as the case itself is const, and labels the comparison with the
// case name.
void runInPlace (const std::vector<InPlaceCase>& cases)
{
    for (const auto& testCase : cases)
    {
        auto data = testCase.input;
        testCase.operation (data.data(), int (data.size()));
        expectSameFloats (data, testCase.expected, testCase.name);
    }
}

// Scales the expected results of the fast logarithm, where a power of two contributes its exponent
// times this value.
constexpr float ln2Float = 0.6931472f;

} // namespace

TEST (VectorElementwise, OneArrayOperations)
{
    const float e = 2.7182817f;
    // Exponent bits all set, top mantissa bit clear and a nonzero mantissa make a signalling NaN.
    // Float arithmetic on it would set that top bit, so it shows whether reversing moves the words
    // unchanged.
    const float signallingNaN = floatFromBits (0x7FA00001u);
    // Argument conventions the rows rely on: vectorNegateOdd counts pairs, so six floats pass 3
    // and change sign at indices 1, 3 and 5. vectorClip takes the upper bound before the lower;
    // NaN becomes the upper bound, and when the bounds cross the lower one wins. vectorSign
    // follows the sign bit, so -0 gives -1. vectorLogFast ignores the sign, so -e gives the result
    // for e.
    runInPlace ({
        { "scale", [] (float* x, int n) { vectorScale (x, 3.0f, n); }, { 1, -2, 0.5f }, { 3, -6, 1.5f } },
        { "negate odd",
          [] (float* x, int n) { vectorNegateOdd (x, n / 2); },
          { 1, 2, 0, 0, 3, -4 },
          { 1, -2, 0, -0.0f, 3, 4 } },
        { "abs", vectorAbs, { -0.0f, -3, -infinity, 2 }, { 0, 3, infinity, 2 } },
        { "fill", [] (float* x, int n) { vectorFill (x, 7.5f, n); }, { 1, 2, 3 }, { 7.5f, 7.5f, 7.5f } },
        { "add scalar", [] (float* x, int n) { vectorAddScalar (x, -1.5f, n); }, { 1, 2 }, { -0.5f, 0.5f } },
        { "sign", vectorSign, { 0.0f, -0.0f, 3.5f, -2, infinity, -quietNaN }, { 1, -1, 1, -1, 1, -1 } },
        { "reciprocal", vectorReciprocal, { 2, 0.0f, -0.0f, -4 }, { 0.5f, infinity, -infinity, -0.25f } },
        { "sqrt", vectorSqrt, { 4, 2.25f, -1 }, { 2, 1.5f, quietNaN } },
        { "sin", vectorSin, { 0.5f, -2 }, { std::sin (0.5f), std::sin (-2.0f) } },
        { "cos", vectorCos, { 0.5f, -2 }, { std::cos (0.5f), std::cos (-2.0f) } },
        { "exp", vectorExp, { 0.5f, -2 }, { std::exp (0.5f), std::exp (-2.0f) } },
        // 0 and infinity come out of the exponent field: -127 and 128 times ln 2.
        { "log fast",
          vectorLogFast,
          { 1, 0, infinity, -e, 2, 0.5f },
          { 0, -127 * ln2Float, 128 * ln2Float, logFast (e), ln2Float, -ln2Float } },
        { "reverse odd", vectorReverse, { 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1 } },
        { "reverse keeps words", vectorReverse, { signallingNaN, 1 }, { 1, signallingNaN } },
        { "clip", [] (float* x, int n) { vectorClip (x, n, 1, -1); }, { -2, 0.5f, 2, quietNaN }, { -1, 0.5f, 1, 1 } },
        { "clip with lower above upper",
          [] (float* x, int n) { vectorClip (x, n, -1, 1); },
          { -2, 0, 2 },
          { 1, 1, 1 } },
        { "replace zeros",
          [] (float* x, int n) { vectorReplaceSmall (x, 0, 0.25f, n); },
          { 0.0f, -0.0f, 1e-45f, -3 },
          { 0.25f, 0.25f, 1e-45f, -3 } },
        { "replace small",
          [] (float* x, int n) { vectorReplaceSmall (x, 0.5f, 0.25f, n); },
          { 0.5f, -0.25f, quietNaN, 1 },
          { 0.25f, -0.25f, quietNaN, 1 } },
    });
    // The helpers must carry the signalling NaN through unchanged, or the reversal case above
    // would be comparing a pattern that had already been altered.
    EXPECT_EQ (bitsOf (floatFromBits (0x7FA00001u)), 0x7FA00001u);
    EXPECT_FLOAT_EQ (logFast (e), 1.0f);
    // Zero and infinity give finite results here, unlike std::log: -127 · 0.6931472 = -88.02969
    // and 128 · 0.6931472 = 88.72284.
    EXPECT_FLOAT_EQ (logFast (0.0f), -88.02969f);
    EXPECT_FLOAT_EQ (logFast (infinity), 88.72284f);
}

// The polynomial approximates ln(1 + m) to about 3.3e-7; the exponent term
// adds the rounding of ln 2 times the exponent.
TEST (VectorElementwise, LogFastFollowsTheNaturalLogarithm)
{
    std::vector<float> x;
    // The ratio 1.0137 gives about 51 values per octave over 20 octaves, so the mantissa range is
    // sampled densely and not just at powers of two.
    for (float value = 1.0f / 1024; value < 1024; value *= 1.0137f)
        x.push_back (value);
    // The inputs are kept, since the call overwrites its array and the reference logarithm needs
    // them.
    auto result = x;
    vectorLogFast (result.data(), int (result.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (result[i], std::log (double (x[i])), 1e-6) << x[i];
}

TEST (VectorElementwise, TwoArrayOperations)
{
    struct Case
    {
        const char* name;
        void (*operation) (float*, const float*, int);
        std::vector<float> a, b, expected;
    };
    const Case cases[] = {
        { "multiply", vectorMultiply, { 2, -3, 0.5f }, { 4, 2, -2 }, { 8, -6, -1 } },
        // Ties and NaN in the first array take the second array's element.
        { "max", vectorElementMax, { 1, 2, quietNaN, 1 }, { 0, 2, 1, quietNaN }, { 1, 2, 1, quietNaN } },
        { "min", vectorElementMin, { 1, -0.0f, quietNaN, 1 }, { 2, 0.0f, 1, quietNaN }, { 1, 0.0f, 1, quietNaN } },
        { "copy", vectorCopy, { 0, 0 }, { 5, -6 }, { 5, -6 } },
    };
    for (const auto& testCase : cases)
    {
        auto a = testCase.a;
        testCase.operation (a.data(), testCase.b.data(), int (a.size()));
        expectSameFloats (a, testCase.expected, testCase.name);
    }

    // Swapping writes both arrays, so it does not fit the table's signature with a const second
    // array.
    std::vector<float> a { 1, 2 }, b { 3, 4 };
    vectorSwap (a.data(), b.data(), 2);
    EXPECT_EQ (a, (std::vector<float> { 3, 4 }));
    EXPECT_EQ (b, (std::vector<float> { 1, 2 }));
}

// Overlapping arrays take the one-by-one path in increasing index order.
TEST (VectorElementwise, OverlappingArraysGiveTheSequentialResult)
{
    // Each product feeds the next: 2·1 = 2, 3·2 = 6, 4·6 = 24, 5·24 = 120. Reading the inputs
    // ahead in a block would give 1, 2, 6, 12, 20 instead.
    std::vector<float> x { 1, 2, 3, 4, 5 };
    vectorMultiply (x.data() + 1, x.data(), 4);
    EXPECT_EQ (x, (std::vector<float> { 1, 2, 6, 24, 120 }));

    // The leading 5 is carried through the whole array. With all inputs read first the result
    // would be 5, 5, 2, 2, 3.
    std::vector<float> y { 5, 1, 2, 0, 3 };
    vectorElementMax (y.data() + 1, y.data(), 4);
    EXPECT_EQ (y, (std::vector<float> { 5, 5, 5, 5, 5 }));

    std::vector<float> z { 1, 2, 3 };
    vectorSwap (z.data(), z.data() + 1, 2); // (z0, z1) then (z1, z2)
    EXPECT_EQ (z, (std::vector<float> { 2, 3, 1 }));
}

TEST (VectorFillNoise, FreshProcessStartsTheKnownSequence)
{
    expectInFreshProcess (
        []
        {
            // The 9s are markers: a write by either of the two empty calls would replace them.
            float untouched[2] = { 9, 9 };
            vectorFillNoise (untouched, 0); // empty calls draw nothing
            vectorFillNoise (untouched, -3);
            float first[5];
            vectorFillNoise (first, 5);
            const float expected[5] = { -0.69098306f, 0.9634774f, -0.29748774f, 0.6516645f, 0.08655071f };
            bool same = untouched[0] == 9 && untouched[1] == 9;
            // The loop does not stop at a mismatch, so all five drawn values are printed for
            // comparison.
            for (int i = 0; i < 5; ++i)
            {
                same = same && first[i] == expected[i];
                fprintf (stderr, "%.9g ", double (first[i]));
            }
            return same;
        });
}

TEST (VectorFillNoise, ConcurrentCallersDrawDisjointPartsOfOneSequence)
{
    expectInFreshProcess (
        []
        {
            // In total 4 · 1000 · 16 = 64000 values are drawn, in runs of 16.
            constexpr int threads = 4, callsPerThread = 1000, chunk = 16;
            // The buffers are sized before the threads start and each thread writes only its own,
            // so the generator is the only thing the calls contend for.
            std::vector<std::vector<float>> drawn (threads, std::vector<float> (size_t (callsPerThread * chunk)));
            std::atomic<int> ready { 0 };
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back (
                    [&drawn, &ready, t]
                    {
                        ready.fetch_add (1);
                        while (ready.load() < threads) // start together
                            std::this_thread::yield();
                        for (int call = 0; call < callsPerThread; ++call)
                            vectorFillNoise (drawn[size_t (t)].data() + call * chunk, chunk);
                    });
            // Joining must come before the buffers are read, and before drawn and ready, which the
            // threads hold by reference, go out of scope.
            for (auto& worker : workers)
                worker.join();

            // Which thread gets which run changes between executions, so the check is made against
            // the whole sequence with the run length, not against a fixed share per thread.
            return coveredByRuns (drawn, uniformSequence (threads * callsPerThread * chunk), chunk);
        });
}
