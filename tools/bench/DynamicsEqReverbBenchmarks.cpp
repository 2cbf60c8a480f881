// Figures of the compressor, EQ, drawn-curve and reverb blocks: each one's
// cost as a real-time factor (seconds of stereo audio per second of CPU
// time) at 44.1 kHz in blocks of 512 with the settings handed over per
// block, and the memory their prepare allocates at 44.1 and 48 kHz.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/curves/TVKClickableWavetable.h"
#include "dsp/dynamics/TVKBrixCompressor.h"
#include "dsp/dynamics/TVKDualCompressor.h"
#include "dsp/dynamics/TVKDynamicsHQ.h"
#include "dsp/filters/TVKSimpleEQ.h"
#include "dsp/reverb/TVKTesselReverb.h"

namespace
{
// Sets both the rate handed to each timed block's prepare and the length of the test signal. The
// memory figures use their own two rates.
constexpr double benchRate = 44100.0;
// The size given to prepare and the longest block passed on afterwards; shorter blocks do occur.
constexpr int benchBlock = 512;

/** One second of a stereo tone pair with a slow level swell, per iteration. */
void runRealtime (benchmark::State& state, const std::function<void (float*, float*, int)>& perBlock)
{
    // One second holds 44100 samples, which is 86 full blocks and a last one of 68 samples, so
    // perBlock is called 87 times per iteration and must take any n from 1 to benchBlock.
    const auto numSamples = static_cast<int> (benchRate);
    std::vector<float> left (static_cast<size_t> (numSamples)), right (static_cast<size_t> (numSamples));
    // perBlock works in place, so it gets copies. Without them the second iteration would process
    // the output of the first, and the level would drift from one iteration to the next.
    std::vector<float> workLeft (benchBlock), workRight (benchBlock);

    for (int i = 0; i < numSamples; ++i)
    {
        // The level starts at 0.05, peaks at 0.5 after about 0.52 s and ends near 0.11, so peaks
        // run from about -26 to -6 dB re full scale and pass the -18 dB threshold of the
        // compressor rows. The tones below lie near 218 Hz on the left and 330 Hz on the right, so
        // the channels differ.
        const auto swell = 0.05 + 0.45 * std::abs (std::sin (3.0 * i / benchRate));
        left[static_cast<size_t> (i)] = static_cast<float> (swell * std::sin (0.031 * i));
        right[static_cast<size_t> (i)] = static_cast<float> (swell * std::sin (0.047 * i));
    }

    // The processor under test is built and prepared by the caller, outside the timing, and keeps
    // its state from one iteration to the next.
    for (auto _ : state)
    {
        float sum = 0.0f;

        for (int start = 0; start < numSamples; start += benchBlock)
        {
            const auto n = std::min (benchBlock, numSamples - start);
            std::copy_n (left.begin() + start, n, workLeft.begin());
            std::copy_n (right.begin() + start, n, workRight.begin());
            perBlock (workLeft.data(), workRight.data(), n);
            // One output sample of each channel goes into the sum, which keeps the results in use.
            // n is at least 1 here, so n - 1 is a valid index.
            sum += workLeft[0] + workRight[static_cast<size_t> (n - 1)];
        }

        benchmark::DoNotOptimize (sum);
    }

    // An iteration is one second of audio, so iterations per CPU second are the real-time factor
    // itself: 200 iterations in 0.5 s give 400. A change to the signal's length must be multiplied
    // in here.
    state.counters["realtime_x"] =
        benchmark::Counter (static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

// Both ratios differ from 1. The dual compressor and every band of the multiband one take these
// same settings, so their figures stay comparable.
TVKCompressorBandSettings busyBand()
{
    TVKCompressorBandSettings s;
    s.upwardThreshold = -40.0f;
    s.upwardRatio = 2.0f;
    s.downwardThreshold = -18.0f;
    s.downwardRatio = 4.0f;
    s.knee = 6.02f;
    s.makeupGain = 2.0f;
    return s;
}

// The section only reports gains, so applying them is part of this figure: two std::pow calls per
// sample, which the dual compressor's row does not have in its loop.
void dynamicsHQRealtime (benchmark::State& state)
{
    TVKDynamicsHQ section;
    section.prepare (static_cast<float> (benchRate), benchBlock);
    runRealtime (state,
                 [&section] (float* l, float* r, int n)
                 {
                     section.setParameters (0, 0.005f, 0.05f, -18.0f, 4.0f, 1.0f, 0.0f, 6.02f, false);

                     for (int i = 0; i < n; ++i)
                     {
                         // Neither has a starting value; computeGainReduction has to write both
                         // before they are read.
                         float gainLeft, gainRight;
                         section.computeGainReduction (l[i], r[i], gainLeft, gainRight);
                         // Decibels to a linear factor: -6.02 dB gives 10^(-0.301), about 0.5.
                         l[i] *= std::pow (10.0f, 0.05f * gainLeft);
                         r[i] *= std::pow (10.0f, 0.05f * gainRight);
                     }
                 });
}

void dualCompressorRealtime (benchmark::State& state)
{
    TVKDualCompressor compressor;
    compressor.prepare (static_cast<float> (benchRate), benchBlock);
    const auto settings = busyBand();
    runRealtime (state,
                 [&] (float* l, float* r, int n)
                 {
                     compressor.setSettings (settings, false);

                     for (int i = 0; i < n; ++i)
                         compressor.processSample (l[i], r[i]);
                 });
}

/** range(0) bands. */
void brixCompressorRealtime (benchmark::State& state)
{
    auto brix = std::make_unique<TVKBrixCompressor>();
    brix->prepare (static_cast<float> (benchRate), benchBlock);
    // At most 3, the length of the bands array below, because bands.data() carries no length of
    // its own.
    const auto numBands = static_cast<int> (state.range (0));
    // All five are handed over whatever the number of bands. They rise in order and stay below
    // half the rate, 22050 Hz.
    const std::array<float, 5> crossovers { 200.0f, 2500.0f, 20000.0f, 21000.0f, 22000.0f };
    const std::array<TVKCompressorBandSettings, 3> bands { busyBand(), busyBand(), busyBand() };
    runRealtime (state,
                 [&] (float* l, float* r, int n)
                 {
                     brix->setBands (crossovers.data(), static_cast<int> (crossovers.size()), numBands, bands.data(),
                                     false);
                     brix->process (l, r, n);
                 });
}

void simpleEQRealtime (benchmark::State& state)
{
    // The count matches the four bands handed over in each block.
    TVKSimpleEQ eq (4);
    eq.prepare (static_cast<float> (benchRate), benchBlock);
    const std::array<TVKSimpleEQ::BandSettings, 4> bands { {
        { true, TVKIIRFilter::lowShelf, 120.0f, 0.7f, 3.0f },
        { true, TVKIIRFilter::peak, 900.0f, 1.2f, -4.0f },
        { true, TVKIIRFilter::peak, 3500.0f, 2.0f, 2.5f },
        { true, TVKIIRFilter::highShelf, 9000.0f, 0.7f, -3.0f },
    } };
    runRealtime (state,
                 [&] (float* l, float* r, int n)
                 {
                     eq.setBands (bands.data(), bands.size(), false);
                     eq.setSolo (0, false);

                     for (int i = 0; i < n; ++i)
                         eq.processSample (l[i], r[i]);
                 });
}

/** The same bands through processBlock, as the EQ node runs them. */
void simpleEQBlockRealtime (benchmark::State& state)
{
    TVKSimpleEQ eq (4);
    eq.prepare (static_cast<float> (benchRate), benchBlock);
    // Keep these equal to the bands of simpleEQRealtime, or the two figures no longer compare
    // sample-wise with block-wise processing alone.
    const std::array<TVKSimpleEQ::BandSettings, 4> bands { {
        { true, TVKIIRFilter::lowShelf, 120.0f, 0.7f, 3.0f },
        { true, TVKIIRFilter::peak, 900.0f, 1.2f, -4.0f },
        { true, TVKIIRFilter::peak, 3500.0f, 2.0f, 2.5f },
        { true, TVKIIRFilter::highShelf, 9000.0f, 0.7f, -3.0f },
    } };
    runRealtime (state,
                 [&] (float* l, float* r, int n)
                 {
                     eq.setBands (bands.data(), bands.size(), false);
                     eq.setSolo (0, false);
                     eq.processBlock (l, r, n);
                 });
}

/** The curve as its node plays it: one value per block written over the block. */
void clickableWavetableRealtime (benchmark::State& state)
{
    TVKClickableWavetable curve;
    curve.prepare (static_cast<float> (benchRate), benchBlock);
    curve.playback.rate = 2.0;
    runRealtime (state,
                 [&curve] (float* l, float* r, int n)
                 {
                     // The input is overwritten, so the tones have no influence here; the copying
                     // in runRealtime and the two fills are still timed.
                     const auto value = curve.getNextValue (n);
                     std::fill_n (l, n, value);
                     std::fill_n (r, n, value);
                 });
}

/** One render of a drawing of range(0) curved segments (on the audio thread when the points changed). */
void clickableWavetableRender (benchmark::State& state)
{
    TVKClickableWavetable curve;
    juce::Array<TVKClickableWavetablePoint> points;
    // Must be at least 1, since the positions are divided by it.
    const auto segments = static_cast<int> (state.range (0));

    // One point more than segments. With 2 segments, k = 1 gives { 0.5, 0.1, 0.25, 0.9, 0 }: the
    // second pair lies halfway back to the previous point, at that point's height.
    for (int k = 0; k <= segments; ++k)
    {
        const auto x = static_cast<float> (k) / static_cast<float> (segments);
        const auto previous = static_cast<float> (k - 1) / static_cast<float> (segments);
        points.add ({ x, k % 2 == 0 ? 0.9f : 0.1f, 0.5f * (x + previous), k % 2 == 0 ? 0.1f : 0.9f, 0 });
    }

    curve.setPoints (std::move (points));
    curve.prepare (static_cast<float> (benchRate), benchBlock);

    for (auto _ : state)
    {
        // Called directly, with the points unchanged between iterations; setting them and
        // preparing are not timed.
        curve.generateLiveWavetable();
        benchmark::DoNotOptimize (curve.getTable().data());
    }
}

void tesselReverbRealtime (benchmark::State& state)
{
    auto reverb = std::make_unique<TVKTesselReverb>();
    // Set ahead of prepare, so prepare already sees it.
    reverb->inputFiltersEnabled = false;
    reverb->prepare (static_cast<float> (benchRate), benchBlock);
    TVKTesselReverb::Settings settings;
    settings.size = 0.6f;
    settings.decay = 0.8f;
    settings.damping = 0.45f;
    settings.tilt = -0.6f;
    settings.modulationDepth = 0.3f;
    settings.modulationRateHz = 0.5f;
    runRealtime (state,
                 [&] (float* l, float* r, int n)
                 {
                     // Takes the block's real length, which is 68 for the last one.
                     reverb->setSettings (settings, n, false);

                     reverb->processBlock (l, r, n);
                 });
}

void dynamicsEqReverbMemory (benchmark::State& state)
{
    // Counts of floats to KiB: 256 floats make 1 KiB.
    const auto kb = [] (double floats) { return floats * sizeof (float) / 1024.0; };

    for (auto _ : state)
    {
        for (const float rate : { 44100.0f, 48000.0f })
        {
            auto brix = std::make_unique<TVKBrixCompressor>();
            brix->prepare (rate, benchBlock);
            // References into brix, valid only while it lives, which is to the end of this pass.
            const auto& bands = brix->getBandBuffers();
            const auto& copy = brix->getPreCompressionCopy();

            TVKClickableWavetable curve;
            curve.prepare (rate, benchBlock);

            auto reverb = std::make_unique<TVKTesselReverb>();
            reverb->prepare (rate, benchBlock);
            double diffuserFloats = 0.0;

            for (int k = 0; k < TVKTesselReverb::Diffuser::numStages; ++k)
                diffuserFloats += static_cast<double> (reverb->getDiffuser().getStage (k).store.size());

            // The sizes are worked out from buffer lengths and constants, not measured at the
            // allocator. "EQ none" and "not 24 s" are fixed text and do not follow the code.
            std::printf ("at %.1f kHz, blocks of %d: multiband compressor buffers %.1f KiB; EQ none; drawn curve "
                         "tables %.1f KiB; reverb pre-delay line (%.0f ms, not 24 s) %.1f KiB, chorus lines %.1f KiB, "
                         "diffuser lines %.1f KiB\n",
                         rate / 1000.0, benchBlock,
                         kb (static_cast<double> (bands.getNumChannels() * bands.getNumSamples() +
                                                  copy.getNumChannels() * copy.getNumSamples())),
                         kb (4.0 * TVKClickableWavetable::tableLength), 1000.0 * reverb->longestPreDelaySeconds,
                         kb (2.0 * reverb->getPreDelay().getLineLength()),
                         kb (2.0 * TVKSimpleChorus::maximumVoices * reverb->getChorus().getLineLength()),
                         kb (diffuserFloats));
        }
    }
}
} // namespace

BENCHMARK (dynamicsHQRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (dualCompressorRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (brixCompressorRealtime)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (simpleEQRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (simpleEQBlockRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (clickableWavetableRealtime)->Unit (benchmark::kMillisecond);
BENCHMARK (clickableWavetableRender)->Arg (2)->Arg (32)->Unit (benchmark::kMicrosecond);
BENCHMARK (tesselReverbRealtime)->Unit (benchmark::kMillisecond);
// A single iteration, because each one prints its lines again; the time shown includes building
// and printing and is not a figure of interest.
BENCHMARK (dynamicsEqReverbMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
