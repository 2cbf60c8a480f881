/*
 * Compares digital and analog frequency responses and group delays with stored reference arrays
 * and with closed forms simple enough to work out by hand. The calls take the denominator before
 * the numerator, each followed by its order, which is one less than its number of coefficients.
 * Digital frequencies are in cycles per sample and stay as they are, while the analog functions
 * overwrite theirs with radians per second, so those tests need a writable array. The remaining
 * cases cover phase unwrapping, a vanishing denominator, a single frequency and an empty list.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/numeric/FrequencyResponse.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

template <size_t size>
std::vector<float> floats (const double (&values)[size])
{
    // The length comes from the array's type, so a reference array can grow without a count to
    // update here.
    return std::vector<float> (values, values + size);
}

} // namespace

TEST (FrequencyResponse, DigitalMatchesScipy)
{
    const auto freqs = floats (ref::responseFreqs);
    const int n = int (freqs.size());
    std::vector<float> magnitude (freqs.size()), phase (freqs.size()), delay (freqs.size());
    freqResponseDigital (magnitude.data(), phase.data(), freqs.data(), n, ref::butterA, 2, ref::butterB, 2);
    expectNearFloats (magnitude, ref::butterMagnitude, 1e-6, "magnitude");
    expectNearFloats (phase, ref::butterPhase, 2e-6, "phase");
    groupDelayDigital (delay.data(), freqs.data(), n, ref::butterA, 2, ref::butterB, 2);
    expectNearFloats (delay, ref::butterGroupDelay, 2e-6, "group delay");
    // These literals repeat the reference magnitudes to seven digits, so a reference array that
    // changed together with the code would still be noticed.
    expectNearFloats (magnitude,
                      std::vector<float> { 1, 0.9729115f, 0.7071068f, 0.1961161f, 0.05564176f, 0.002648346f }, 1e-6,
                      "stated magnitude");
    expectNearFloats (delay,
                      std::vector<float> { 2.1762509f, 2.6133716f, 2.4060038f, 0.7673113f, 0.3694462f, 0.2361385f },
                      2e-6, "stated delay");
}

TEST (FrequencyResponse, DelaysAndConstants)
{
    std::vector<float> freqs;
    for (int i = 0; i <= 15; ++i)
        freqs.push_back (0.1f * float (i)); // up to 1.5 cycles per sample
    const int n = int (freqs.size());
    std::vector<float> magnitude (freqs.size()), phase (freqs.size()), delay (freqs.size());

    const double one[] = { 1 }, delayLine[] = { 0, 1 }, average[] = { 1, 1 };
    freqResponseDigital (magnitude.data(), phase.data(), freqs.data(), n, one, 0, one, 0);
    // Both tolerances are 0 because 1/1 has no rounding to forgive.
    expectNearFloats (magnitude, std::vector<float> (freqs.size(), 1.0f), 0, "unity magnitude");
    expectNearFloats (phase, std::vector<float> (freqs.size(), 0.0f), 0, "unity phase");

    // One sample of delay: phase -2πf, unwrapped past -π.
    freqResponseDigital (magnitude.data(), phase.data(), freqs.data(), n, one, 0, delayLine, 1);
    // Unwrapping works here because neighbouring phases differ by 0.2π, well below π. At f = 1.5
    // the expected phase is -3π, about -9.42.
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR (magnitude[size_t (i)], 1.0f, 1e-6f);
        EXPECT_NEAR (phase[size_t (i)], -2 * pi * freqs[size_t (i)], 2e-5) << freqs[size_t (i)];
    }
    groupDelayDigital (delay.data(), freqs.data(), n, one, 0, delayLine, 1);
    expectNearFloats (delay, std::vector<float> (freqs.size(), 1.0f), 1e-6, "delay of one sample");
    // Only the first five frequencies, 0 to 0.4, are used: 1 + z^-1 vanishes at the sixth, 0.5,
    // where the delay is undefined. Its symmetry makes the delay half a sample elsewhere.
    groupDelayDigital (delay.data(), freqs.data(), 5, one, 0, average, 1);
    expectNearFloats (std::vector<float> (delay.begin(), delay.begin() + 5), std::vector<float> (5, 0.5f), 1e-6,
                      "two-point average");

    // A denominator vanishing at f = 0.5 spoils that frequency only.
    const float around[] = { 0.3f, 0.5f, 0.7f };
    freqResponseDigital (magnitude.data(), phase.data(), around, 3, average, 1, one, 0);
    EXPECT_TRUE (std::isfinite (magnitude[0]) && std::isfinite (magnitude[2]));
    // Infinity, NaN and a huge finite value all pass, since rounding may leave the denominator
    // slightly off zero.
    EXPECT_FALSE (std::isfinite (magnitude[1]) && magnitude[1] < 1e6f);

    // n = 1: the plain atan2f value.
    const float high[] = { 0.4f };
    const double threeDelays[] = { 0, 0, 0, 1 };
    // With no earlier frequency to unwrap from, the true phase -7.54 comes back as -7.54 + 2π =
    // -1.26.
    freqResponseDigital (magnitude.data(), phase.data(), high, 1, one, 0, threeDelays, 3);
    EXPECT_NEAR (phase[0], std::atan2 (std::sin (-3 * 2 * pi * 0.4), std::cos (-3 * 2 * pi * 0.4)), 1e-5);
}

TEST (FrequencyResponse, AnalogMatchesScipyAndScalesFrequencies)
{
    // w0², w0/Q, 1 in ascending powers of s.
    const double w0 = 2 * pi * 50, q = 2;
    const float den[] = { float (w0 * w0), float (w0 / q), 1 }, num[] = { float (w0 * w0) };
    auto freqs = floats (ref::analogFreqs);
    const int n = int (freqs.size());
    std::vector<float> magnitude (freqs.size()), phase (freqs.size());
    freqResponseAnalog (magnitude.data(), phase.data(), freqs.data(), n, den, 2, num, 0);
    expectNearFloats (magnitude, ref::analogMagnitude, 2e-6, "magnitude");
    expectNearFloats (phase, ref::analogPhase, 2e-6, "phase");
    // The call has replaced the hertz values by ω, so the expected values start from the reference
    // array again.
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ (freqs[size_t (i)], float (ref::analogFreqs[i]) * 6.2831855f);

    // H = 1/(s + 1): delay 1/(1 + ω²); frequencies come back as ω.
    const float pole[] = { 1, 1 }, unity[] = { 1 };
    std::vector<float> hz { 0, 0.1f, 0.5f }, delay (3);
    groupDelayAnalog (delay.data(), hz.data(), 3, pole, 1, unity, 0);
    // By now hz holds ω, which the formula can use directly: 0.1 Hz has become 0.628, giving a
    // delay of 1 / 1.395 = 0.717.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (delay[size_t (i)], 1 / (1 + hz[size_t (i)] * hz[size_t (i)]), 1e-6) << i;
    EXPECT_FLOAT_EQ (hz[2], 0.5f * 6.2831855f);

    std::vector<float> untouched { 3 };
    // With a count of 0 the frequency must not be scaled either, or 3 would come back as 18.85.
    freqResponseAnalog (magnitude.data(), phase.data(), untouched.data(), 0, pole, 1, unity, 0);
    EXPECT_EQ (untouched[0], 3.0f);
}
