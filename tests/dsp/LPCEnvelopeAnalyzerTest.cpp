#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCEnvelopeAnalyzer.h"

namespace
{
/** Magnitudes of a two-pole resonance centred on `peakBin` (a formant on a flat source). */
std::vector<float> resonance (int fftSize, int peakBin)
{
    const auto bins = fftSize / 2 + 1;
    const auto theta = TVKDspMath::twoPi<double> * peakBin / fftSize;
    const std::complex<double> pole = std::polar (0.97, theta);
    std::vector<float> magnitudes (static_cast<size_t> (bins));

    for (int k = 0; k < bins; ++k)
    {
        const auto z = std::polar (1.0, -TVKDspMath::twoPi<double> * k / fftSize);
        const auto a = (1.0 - pole * z) * (1.0 - std::conj (pole) * z);
        magnitudes[static_cast<size_t> (k)] = static_cast<float> (1.0 / std::abs (a));
    }

    return magnitudes;
}

/** Magnitudes of one partial at a fractional bin as the pitch shifter's
    vocoder frames it (a Hann window of `frame` samples in a transform of
    fftSize), over a floor 60 dB below it. */
std::vector<float> partial (int fftSize, int frame, double bin)
{
    const auto bins = fftSize / 2 + 1;
    std::vector<float> magnitudes (static_cast<size_t> (bins));
    float peak = 0.0f;

    for (int k = 0; k < bins; ++k)
    {
        std::complex<double> sum;
        for (int n = 0; n < frame; ++n)
        {
            const auto window = 0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * n / frame);
            const auto x = window * std::cos (TVKDspMath::twoPi<double> * bin * n / fftSize);
            sum += x * std::polar (1.0, -TVKDspMath::twoPi<double> * k * n / fftSize);
        }
        magnitudes[static_cast<size_t> (k)] = static_cast<float> (std::abs (sum));
        peak = std::max (peak, magnitudes[static_cast<size_t> (k)]);
    }

    for (auto& value : magnitudes)
        value += 1.0e-3f * peak;
    return magnitudes;
}

int peakOf (const std::vector<float>& magnitudes)
{
    return static_cast<int> (std::max_element (magnitudes.begin() + 1, magnitudes.end()) - magnitudes.begin());
}
} // namespace

TEST (LPCEnvelopeAnalyzer, SettingsBlockDefaultsAndDerivedValues)
{
    TVKLPCEnvelopeAnalyzer analyzer;
    const auto& s = analyzer.settings;
    const float floats[] = { s.preservation, s.correctionMix, s.smoothing,  s.tiltCompensation, s.dynamicRangeDb,
                             s.gainLimitDb,  s.attackBlend,   s.orderScale, s.noiseFloorDb,     s.binFloorDb,
                             s.maxOrder,     s.orderAt44k,    s.binShift,   s.lowCutDb,         s.reserved };
    const float expected[] = { 1.0f,   0.0f,   0.5f,  0.0f,  60.0f, 40.0f, 1.0f, 1.0f,
                               -60.0f, -60.0f, 48.0f, 48.0f, 1.0f,  -3.0f, 0.0f };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (floats[i], expected[i]) << i;
    EXPECT_EQ (s.mode, 0);
    EXPECT_EQ (s.interpolate, 1);

    analyzer.prepare (0.70710677f, 44100.0, 1024);
    EXPECT_EQ (analyzer.shortLength, 64);
    EXPECT_EQ (analyzer.longLength, 130);
    EXPECT_EQ (analyzer.inverseOrderScale, 1.0f);
    EXPECT_EQ (analyzer.blend, 0.5f);
    EXPECT_EQ (analyzer.binMap.shift, 1.0f);

    analyzer.settings.dynamicRangeDb = -5.0f;
    analyzer.settings.orderScale = 4.0f;
    analyzer.settings.attackBlend = 0.0f;
    analyzer.settings.binShift = 1.5f;
    analyzer.settings.interpolate = 0;
    analyzer.refreshDerivedValues();
    EXPECT_EQ (analyzer.settings.dynamicRangeDb, 0.0f);
    EXPECT_EQ (analyzer.inverseOrderScale, 0.25f);
    EXPECT_EQ (analyzer.blend, 1.0f);
    EXPECT_EQ (analyzer.binMap.shift, 1.5f);
    EXPECT_EQ (analyzer.binMap.interpolate, 0);

    analyzer.prepare (0.70710677f, 88200.0, 2048);
    EXPECT_EQ (analyzer.shortLength, 128);
}

TEST (LPCEnvelopeAnalyzer, PitchShiftBinMapReadsFromTheShiftedBin)
{
    TVKLPCEnvelopeAnalyzer analyzer;
    analyzer.prepare (0.5f, 48000.0, 64);
    TVKLPCEnvelopeAnalyzer::buildPitchShiftBinMap (analyzer.binMap, 48000.0, 64, 1.5f);

    EXPECT_EQ (analyzer.binMap.sourceBin[3], 4);
    EXPECT_FLOAT_EQ (analyzer.binMap.fraction[3], 0.5f);
    EXPECT_EQ (analyzer.binMap.sourceBin[32], 32); // clamped to the last bin
    EXPECT_EQ (analyzer.binMap.fraction[32], 0.0f);
}

TEST (LPCEnvelopeAnalyzer, FormantStaysWhereItWasAfterTheShift)
{
    constexpr int fftSize = 1024;
    TVKLPCEnvelopeAnalyzer analyzer;
    analyzer.prepare (0.70710677f, 44100.0, fftSize);

    const auto input = resonance (fftSize, 100);
    ASSERT_EQ (peakOf (input), 100);

    // Off by default (the second value is 0) and at ratio 1.
    auto unchanged = input;
    analyzer.pitchRatio = 2.0f;
    analyzer.process (unchanged.data(), static_cast<int> (unchanged.size()));
    EXPECT_EQ (unchanged, input);

    analyzer.settings.correctionMix = 1.0f;
    analyzer.refreshDerivedValues();
    analyzer.pitchRatio = 1.0f;
    analyzer.process (unchanged.data(), static_cast<int> (unchanged.size()));
    EXPECT_EQ (unchanged, input);

    // Shifting up an octave: the envelope must peak at bin 50 so that the
    // resampling by 2 carries it back to bin 100.
    auto corrected = input;
    analyzer.pitchRatio = 2.0f;
    analyzer.process (corrected.data(), static_cast<int> (corrected.size()));
    EXPECT_NEAR (peakOf (corrected), 50, 2);

    for (auto value : corrected)
        ASSERT_TRUE (std::isfinite (value));
}

// A partial moved by less than its lobe's width (a small correction of a high
// voice, whose partials the envelope follows): every bin of its main lobe
// takes one gain, so the lobe keeps its shape and the partial its frequency.
// Bin by bin, the envelope's peak on the partial tilted the lobe.
TEST (LPCEnvelopeAnalyzer, APartialsLobeTakesOneGain)
{
    constexpr int fftSize = 1024;
    constexpr int frame = 940;
    TVKLPCEnvelopeAnalyzer analyzer;
    analyzer.prepare (0.70710677f, 44100.0, fftSize, frame);
    analyzer.settings.correctionMix = 1.0f;
    analyzer.refreshDerivedValues();
    analyzer.pitchRatio = 0.975f;

    const auto input = partial (fftSize, frame, 23.3);
    const auto peak = peakOf (input);
    ASSERT_EQ (peak, 23);
    auto corrected = input;
    analyzer.process (corrected.data(), static_cast<int> (corrected.size()));

    const auto gainOf = [&] (int k) { return corrected[static_cast<size_t> (k)] / input[static_cast<size_t> (k)]; };
    const auto centroidOf = [peak] (const std::vector<float>& magnitudes)
    {
        double sum = 0.0, weighted = 0.0;
        for (int k = peak - 2; k <= peak + 2; ++k)
        {
            const auto power =
                static_cast<double> (magnitudes[static_cast<size_t> (k)]) * magnitudes[static_cast<size_t> (k)];
            sum += power;
            weighted += power * k;
        }
        return weighted / sum;
    };

    for (int k = peak - 2; k <= peak + 2; ++k)
        EXPECT_NEAR (gainOf (k), gainOf (peak), 1.0e-4f * gainOf (peak)) << "bin " << k;
    EXPECT_NEAR (centroidOf (corrected), centroidOf (input), 1.0e-4);
}
