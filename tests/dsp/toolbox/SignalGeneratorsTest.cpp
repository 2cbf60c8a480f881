/*
 * Checks the generators of ramps, sines, complex tones, chirps and triangles against closed forms
 * and stored reference arrays. A block of n points includes both of its ends, so the step is 1/(n
 * - 1) of the span. The periodic generators take their phase in cycles and return the phase at the
 * end of the block, wrapped to [0, 1), which can be passed on as the start of the next block. With
 * the centred flag set, the given phase belongs to the middle of the block.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/SignalGenerators.h"
#include "reference/ToolboxReference.h"

#include <functional>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Runs a generator on n samples filled with -99, a value that no expected ramp contains, so a
// sample left unwritten shows up as a mismatch.
std::vector<float> generate (int n, const std::function<void (float*, int)>& generator)
{
    std::vector<float> x (static_cast<size_t> (n), -99.0f);
    generator (x.data(), n);
    return x;
}

} // namespace

TEST (SignalGenerators, Ramps)
{
    struct Case
    {
        std::string name;
        int n;
        std::function<void (float*, int)> ramp;
        std::vector<float> expected;
    };
    // Closed form of the exponential ramp, an exponential approach scaled so that t = 0 gives
    // first and t = 1 gives last exactly. It needs n of at least 2 because of the division by n -
    // 1, and a shape above 0.
    const auto charging = [] (int n, float first, float last, float shape)
    {
        std::vector<float> out;
        for (int i = 0; i < n; ++i)
        {
            const double t = double (i) / (n - 1);
            out.push_back (float (first + (last - first) * (1 - std::exp (-t / shape)) / (1 - std::exp (-1 / shape))));
        }
        return out;
    };
    // A single point takes the value at the middle of the ramp: 0.5 for 0 to 1, and -√(1·4) = -2
    // for the geometric ramp from -1 to -4. For the exponential with shape 1 the middle is -1 +
    // 4/(1 + e^-0.5) = 1.49, while shape 0.01 has already reached 3 there. A shape of 0 or below
    // jumps to the last value after the first sample.
    const Case cases[] = {
        { "linear, one", 1, [] (float* x, int n) { signalRampLinear (x, n, 0, 1); }, { 0.5f } },
        { "linear", 5, [] (float* x, int n) { signalRampLinear (x, n, 0, 1); }, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { "exponential step", 4, [] (float* x, int n) { signalRampExponential (x, n, 2, 5, 0); }, { 2, 5, 5, 5 } },
        { "exponential negative shape",
          3,
          [] (float* x, int n) { signalRampExponential (x, n, 2, 5, -1); },
          { 2, 5, 5 } },
        { "exponential huge shape is linear",
          5,
          [] (float* x, int n) { signalRampExponential (x, n, 0, 1, 1e9f); },
          { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { "exponential", 9, [] (float* x, int n) { signalRampExponential (x, n, -1, 3, 0.25f); },
          charging (9, -1, 3, 0.25f) },
        { "exponential, one, short", 1, [] (float* x, int n) { signalRampExponential (x, n, -1, 3, 0.01f); }, { 3 } },
        { "exponential, one, midpoint",
          1,
          [] (float* x, int n) { signalRampExponential (x, n, -1, 3, 1); },
          { float (-1 + 4 / (1 + std::exp (-0.5))) } },
        { "geometric", 4, [] (float* x, int n) { signalRampGeometric (x, n, 1, 8); }, { 1, 2, 4, 8 } },
        { "geometric, one, negative", 1, [] (float* x, int n) { signalRampGeometric (x, n, -1, -4); }, { -2 } },
        { "geometric, signs differ", 3, [] (float* x, int n) { signalRampGeometric (x, n, -1, 4); }, { 0, 0, 0 } },
    };
    for (const auto& testCase : cases)
        expectNearFloats (generate (testCase.n, testCase.ramp), testCase.expected, 1e-6, testCase.name);
}

TEST (SignalGenerators, SineAndComplexTone)
{
    std::vector<float> x (5);
    // Five points over one cycle are a quarter cycle apart, and the end phase of 1 wraps to 0.
    EXPECT_EQ (signalSine (x.data(), 5, 1, 0, false), 0.0f);
    expectNearFloats (x, std::vector<float> { 0, 1, 0, -1, 0 }, 1e-7, "one cycle");
    // 0.75 + 0.5 = 1.25 cycles, returned as 0.25.
    EXPECT_FLOAT_EQ (signalSine (x.data(), 5, 0.5f, 0.75f, false), 0.25f);
    // Centred: the middle sits at phase 0.25, so the start is at -0.75.
    EXPECT_FLOAT_EQ (signalSine (x.data(), 5, 2, 0.25f, true), 0.25f);
    EXPECT_NEAR (x[0], 1.0f, 1e-7f);
    EXPECT_NEAR (x[2], 1.0f, 1e-7f);
    // A lone uncentred sample sits at the start phase, whatever the number of cycles.
    signalSine (x.data(), 1, 3, 0.125f, false);
    EXPECT_EQ (x[0], std::sin (6.2831855f * 0.125f));

    std::vector<ComplexFloat> z (5);
    EXPECT_EQ (signalComplexTone (z.data(), 5, 1, 0, false), 0.0f);
    const float expected[5][2] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 }, { 1, 0 } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (z[size_t (i)].re, expected[i][0], 1e-7f);
        EXPECT_NEAR (z[size_t (i)].im, expected[i][1], 1e-7f);
    }

    // The rotating phasor stays on the sine over a long block.
    const int n = 65536;
    std::vector<float> tone (static_cast<size_t> (n));
    const float end = signalSine (tone.data(), n, 1234.5f, 0.3f, false);
    EXPECT_NEAR (end, 0.8f, 1.3e-4f); // phase + cycles is formed in float: steps of 2^-13 at 1234.8
    // Checks every 97th sample over the whole block, where error built up by repeated rotation
    // would show most towards the end.
    for (int i = 0; i < n; i += 97)
        ASSERT_NEAR (tone[size_t (i)], std::sin (2 * pi * (0.3L + 1234.5L * i / (n - 1))), 1e-6) << i;
}

TEST (SignalGenerators, ChirpsMatchScipy)
{
    std::vector<float> x (33);
    // A linear sweep advances by the mean frequency, (2 + 9)/2 = 5.5 cycles; with the start at 0.1
    // that ends at 5.6, wrapped to 0.6.
    EXPECT_NEAR (signalChirpLinear (x.data(), 33, 2, 9, 0.1f), 0.6f, 1e-6f);
    expectNearFloats (x, toolbox::reference::chirpLinear, 2e-6, "linear");

    // The phase advances by (f1 - f0)/ln(f1/f0) cycles over the array.
    const float end = signalChirpExponential (x.data(), 33, 1.5f, 12, 0.1f);
    // 10.5/ln 8 = 5.049 cycles, so the wrapped end phase is about 0.149.
    const double advance = 0.1 + (12 - 1.5) / std::log (12 / 1.5);
    EXPECT_NEAR (end, advance - std::floor (advance), 1e-6);
    expectNearFloats (x, toolbox::reference::chirpExponential, 2e-6, "exponential");

    // Equal end frequencies: a sine of constant frequency.
    std::vector<float> sine (33);
    // With f1 = f0 the advance formula above becomes 0/0, so this input needs handling of its own.
    signalChirpExponential (x.data(), 33, 3, 3, 0.2f);
    signalSine (sine.data(), 33, 3, 0.2f, false);
    expectNearFloats (x, sine, 2e-6, "constant frequency");
}

TEST (SignalGenerators, Triangle)
{
    std::vector<float> x (9);
    EXPECT_EQ (signalTriangle (x.data(), 9, 1, 0.5f, 0, false), 0.0f);
    expectNearFloats (x, std::vector<float> { 0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0 }, 1e-7, "symmetric");

    // rise 0 clamps to 2^-23 (a falling sawtooth), rise 1 to 0.99999988 (rising).
    std::vector<float> saw (5);
    // At phase 0.25 the falling branch (2p - 1)/(rise - 1) gives about 0.5. Phase 0.75 counts as
    // -0.25 and gives about -0.5 through (2p + 1)/(rise - 1).
    signalTriangle (saw.data(), 5, 1, 0, 0, false);
    EXPECT_FLOAT_EQ (saw[1], (0.5f - 1) / (1.1920929e-07f - 1));
    EXPECT_FLOAT_EQ (saw[3], (-0.5f + 1) / (1.1920929e-07f - 1));
    signalTriangle (saw.data(), 5, 1, 1, 0, false);
    EXPECT_FLOAT_EQ (saw[1], 0.5f / 0.99999988f);
    EXPECT_FLOAT_EQ (saw[3], -0.5f / 0.99999988f);

    // Centred, and the returned phase continues the next block seamlessly.
    std::vector<float> whole (17), first (9), second (9);
    // The whole block has 16 steps over 4 cycles and the halves have 8 steps over 2, so the step
    // is the same. Blocks share their boundary point: the second starts on whole[8], which the
    // first also ends on.
    signalTriangle (whole.data(), 17, 4, 0.3f, 0.1f, false);
    const float middle = signalTriangle (first.data(), 9, 2, 0.3f, 0.1f, false);
    signalTriangle (second.data(), 9, 2, 0.3f, middle, false);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (second[size_t (i)], whole[size_t (i + 8)], 1e-6f) << i;
    // Two cycles centred on 0.25 run from -0.75 to 1.25, which returns 0.25. Sample 4 is the
    // middle and, with rise 0.5, the peak.
    EXPECT_FLOAT_EQ (signalTriangle (x.data(), 9, 2, 0.5f, 0.25f, true), 0.25f);
    EXPECT_NEAR (x[4], 1.0f, 1e-6f);
}
