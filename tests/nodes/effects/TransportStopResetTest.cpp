/*
 * Renders a sine through two effect nodes while a test transport stops partway, and compares each
 * run with one that kept playing. One template does the render and another holds the checks, so
 * both nodes are held to the same timing. Comparison is exact where the stop must change nothing,
 * and uses envelope or level bounds where it may.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "base/TVKServiceKeys.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/effects/TVKRingShiftNode.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

// The distortion and the shifter clear their oversamplers when the host
// stops: the wet path fades out over 40 ms, is silent until the block the
// fade ended in is over, and fades back in; the dry path never changes.
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr int stopBlock = 40;
// 40 * 256 = 10240, the first sample of a block, because the transport changes only between
// blocks.
constexpr int stopSample = stopBlock * blockSize;
constexpr int fadeSamples = 1764; // 0.04 s
constexpr int mixRow = 2;

template <typename Node>
std::vector<float> renderAroundStop (float mix, bool stops, bool stopReset)
{
    EffectGraph<Node> effect (rate, blockSize);
    TestTransport transport;
    effect.graph.getProcessor().setPlayHead (&transport);
    ScopedGlobalSetting setting (effect.graph.interface(), TVKServiceKeys::NODE_STOP_RESET, stopReset);
    effect.set (mixRow, mix);
    effect.applyNow();

    // The callback sets the transport from the block number. After the stop the time stays at the
    // start of block 39, sample 9984.
    const auto output = effect.renderBlocks (stereoOf (sineOf (500.0, rate, 90 * blockSize, 0.2f)), blockSize,
                                             [&] (int block)
                                             {
                                                 transport.playing = ! (stops && block >= stopBlock);
                                                 if (transport.playing)
                                                     transport.time = static_cast<juce::int64> (block) * blockSize;
                                             });
    // The transport is declared after the effect and so destroyed first; the processor must let go
    // of the pointer before that.
    effect.graph.getProcessor().setPlayHead (nullptr);
    return channelOf (output, 0);
}

double peakOf (const std::vector<float>& signal)
{
    double peak = 0.0;
    for (const auto x : signal)
        peak = std::max (peak, static_cast<double> (std::abs (x)));
    return peak;
}

template <typename Node>
void expectStopFadesTheWetPathOnly()
{
    const auto reference = renderAroundStop<Node> (1.0f, false, true);
    const auto wet = renderAroundStop<Node> (1.0f, true, true);
    const auto peak = peakOf (reference);
    // A silent reference would let the bounds below pass without proving anything.
    ASSERT_GT (peak, 0.1);

    for (int n = 0; n < stopSample; ++n)
        ASSERT_EQ (wet[static_cast<size_t> (n)], reference[static_cast<size_t> (n)]) << n;

    // Down along the output fade's line.
    for (int n = stopSample; n < stopSample + fadeSamples; ++n)
    {
        // Halfway, 882 samples in, the bound is half the peak. It limits the envelope only, with
        // 2% to spare.
        const auto gain = 1.0 - static_cast<double> (n - stopSample) / fadeSamples;
        ASSERT_LE (std::abs (wet[static_cast<size_t> (n)]), gain * peak * 1.02 + 1.0e-6) << n;
    }

    // Silent to the end of the block the fade ended in, then back in.
    const auto silentEnd = (stopSample + fadeSamples + blockSize - 1) / blockSize * blockSize;
    // The fade ends at 12004 and rounding up to a block gives 12032, so 28 samples must be silent.
    // If the fade ended on a block edge, the loop below would check nothing.
    ASSERT_GT (silentEnd, stopSample + fadeSamples);

    for (int n = stopSample + fadeSamples; n < silentEnd; ++n)
        ASSERT_EQ (wet[static_cast<size_t> (n)], 0.0f) << n;

    // Two samples five apart cannot both sit on a zero crossing of a 500 Hz sine, whose half
    // period is about 44 samples.
    EXPECT_GT (std::abs (wet[static_cast<size_t> (silentEnd + fadeSamples / 2)]) +
                   std::abs (wet[static_cast<size_t> (silentEnd + fadeSamples / 2 + 5)]),
               0.0f);

    // Leaves 1024 samples after the fade-in, then compares levels, not samples, over the remaining
    // 8220.
    const auto settled = static_cast<size_t> (silentEnd + fadeSamples + 1024);
    const std::vector<float> after (wet.begin() + static_cast<long> (settled), wet.end());
    const std::vector<float> referenceAfter (reference.begin() + static_cast<long> (settled), reference.end());
    EXPECT_NEAR (rms (after) / rms (referenceAfter), 1.0, 0.02);

    // The dry path is never faded; without the setting nothing fades.
    EXPECT_EQ (renderAroundStop<Node> (0.0f, true, true), renderAroundStop<Node> (0.0f, false, true));
    // The reference had the setting on but never stopped, so equality shows that a stop alone
    // changes nothing.
    EXPECT_EQ (renderAroundStop<Node> (1.0f, true, false), reference);
}
} // namespace

TEST (EffectTransportStop, DistortionFadesItsWetPathAroundTheOversamplerReset)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    expectStopFadesTheWetPathOnly<TVKCrushDistortionNode>();
}

TEST (EffectTransportStop, ShifterFadesItsWetPathAroundTheOversamplerReset)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    expectStopFadesTheWetPathOnly<TVKRingShiftNode>();
}
