#include "SynthesisTestSupport.h"

#include "dsp/toolbox/analysis/PitchEstimation.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// Harmonics 1 .. 5 of period `period` samples, falling amplitudes.
std::vector<float> harmonicTone (int n, double period)
{
    std::vector<float> x (size_t (n), 0.0f);
    for (int h = 1; h <= 5; ++h)
        for (int i = 0; i < n; ++i)
            x[size_t (i)] += float (std::sin (2 * pi * h * i / period + 0.3 * h) / h);
    return x;
}

} // namespace

TEST (PitchEstimation, HarmonicToneAndNoise)
{
    // Methods 0 and 1 score every multiple of the period alike (they may
    // take a later one); method 2 stops at the first strong candidate and 3
    // a fifth past the first clear dip.
    const auto tone = harmonicTone (1024, 37.3);
    for (const int method : { 0, 1, 2, 3, 7 })
    {
        const auto estimate = pitchEstimatePeriod (tone.data(), 1024, method);
        EXPECT_GT (estimate.clarity, 0.9f) << method;
        const double periods = 1.0 / estimate.frequency / 37.3;
        EXPECT_NEAR (periods, std::round (periods), 0.02) << method;
        if (method >= 2)
        {
            EXPECT_NEAR (1.0 / estimate.frequency, 37.3, 0.5) << method;
        }
    }
    EXPECT_NEAR (1.0 / pitchEstimatePeriod (tone.data(), 1024, 3).frequency, 37.3, 0.05);

    const auto noise = randomSignal<float> (1024, 5);
    for (const int method : { 0, 1, 2, 3 })
        EXPECT_LT (pitchEstimatePeriod (noise.data(), 1024, method).clarity, 0.5f) << method;

    // Silence: no dip, lag 1, clarity 0; frames below 2 samples read nothing.
    const std::vector<float> silence (256, 0.0f);
    const auto quiet = pitchEstimatePeriod (silence.data(), 256, 3);
    EXPECT_EQ (quiet.clarity, 0.0f);
    EXPECT_EQ (pitchEstimatePeriod (nullptr, 1, 0).frequency, 0.0f);
    EXPECT_TRUE (std::isfinite (pitchEstimatePeriod (silence.data(), 2, 0).frequency));
}

TEST (PitchEstimation, LastLagsRefineWithinTheTables)
{
    // A rising ramp has no negative autocorrelation and no candidate: the
    // refinement runs at lag l, reading the energies two lags further.
    std::vector<float> ramp (64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float (i) + 1;
    for (const int method : { 0, 1, 2 })
    {
        const auto estimate = pitchEstimatePeriod (ramp.data(), 64, method);
        EXPECT_TRUE (std::isfinite (estimate.frequency)) << method;
        EXPECT_NEAR (1.0 / estimate.frequency, 32, 1.0) << method;
    }
}

TEST (PitchEstimation, OctaveCheck)
{
    constexpr int n = 2048;
    constexpr float f0 = 0.01f; // bin 20.48
    const auto spectrum = [] (const std::vector<double>& multiplesOfHalf)
    {
        std::vector<float> mag (n / 2, 0.0f);
        for (const double m : multiplesOfHalf)
            mag[size_t (std::lround (m * n * f0 * 0.5))] = 1.0f;
        return mag;
    };
    const auto binOf = [] (double multipleOfHalf) { return int (std::lround (multipleOfHalf * n * f0 * 0.5)); };
    // A tone at 2·f0 and its harmonics: the 2·f0 bin.
    EXPECT_EQ (pitchOctaveCheck (spectrum ({ 4, 8, 12 }).data(), n, f0), binOf (4));
    // At f0 and its harmonics: f0 itself.
    EXPECT_EQ (pitchOctaveCheck (spectrum ({ 2, 4, 6, 8, 10, 12 }).data(), n, f0), binOf (2));
    // With energy at odd multiples of f0/2: f0/2.
    EXPECT_EQ (pitchOctaveCheck (spectrum ({ 1, 2, 3, 4, 5, 6 }).data(), n, f0), binOf (1));
    // At 3·f0 and its harmonics: 3·f0.
    EXPECT_EQ (pitchOctaveCheck (spectrum ({ 6, 12 }).data(), n, f0), binOf (6));
}

TEST (PitchEstimation, HarmonicFitFindsInharmonicity)
{
    constexpr int n = 4096;
    constexpr float f0 = 0.005f, b = 0.0004f;
    std::vector<float> mag (n / 2, 0.0f), binFreq (n / 2);
    for (int k = 0; k < n / 2; ++k)
        binFreq[size_t (k)] = float (k) / n;
    for (int k = 1; k <= 10; ++k)
    {
        const double f = k * f0 * (1 + b * (k * k - 1));
        const auto at = size_t (std::lround (f * n));
        mag[at] = 1.0f / float (k);
        binFreq[at] = float (f);
    }
    std::vector<int> bins (10);
    const float fitted = pitchHarmonicFit (bins.data(), 10, mag.data(), binFreq.data(), n, f0);
    EXPECT_NEAR (fitted, b, 2e-5f);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ (bins[size_t (k - 1)], std::lround (k * f0 * (1 + b * (k * k - 1)) * n)) << k;

    // Harmonics beyond the spectrum get the last bin.
    std::vector<int> far (4, -1);
    (void) pitchHarmonicFit (far.data(), 4, mag.data(), binFreq.data(), n, 0.6f);
    EXPECT_EQ (far, (std::vector<int> { n / 2 - 1, n / 2 - 1, n / 2 - 1, n / 2 - 1 }));
}

TEST (ZeroCrossingRate, CountsAcrossBlocks)
{
    std::vector<float> sine (1000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float (std::sin (2 * pi * 0.013 * double (i) + 0.1));
    float state = 0;
    EXPECT_NEAR (zeroCrossingRate (sine.data(), &state, 1000), 2 * 0.013, 1e-4);
    EXPECT_EQ (state, sine.back());

    // Fewer than two crossings: 0, the last sample still kept.
    const std::vector<float> one { 0.5f, 0.4f, -0.1f, -0.3f };
    state = 1;
    EXPECT_EQ (zeroCrossingRate (one.data(), &state, 4), 0.0f);
    EXPECT_EQ (state, -0.3f);
    // The stored sample supplies the crossing before the block.
    const std::vector<float> two { 0.2f, 0.4f, -0.4f };
    EXPECT_NEAR (zeroCrossingRate (two.data(), &state, 3), 1.0f / (1.5f + 0.4f), 1e-6f);
}
