/*
 * Runs synthetic vowels, sines and noise through a TVKLPCModulatorProcessor and checks its
 * latency, formant shift, tilt and spectrum curve. The shared process helper cuts a mono voice
 * into blocks of at most 512 samples, sets the parameters before each block and runs freeze, tilt
 * and formant in that order, as the stages work in place on one buffer. Output lags the input by
 * getLatencySamples, so levels and waveforms are compared against a delayed input or after
 * dropping the start. The switching test runs the formant stage alone, and the last test compares
 * the tilt stage alone with reference shelves, sample for sample.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dsp/TVKLPCModulatorProcessor.h"
#include "dsp/filters/TVKTiltShelf.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr int blockSize = 512;

// The defaults are neutral: no tilt, no shift, filter off and no bands. Passing {} therefore asks
// for nothing but the delay.
struct Settings
{
    float tiltDb = 0.0f;
    float formantSemitones = 0.0f;
    bool spectrumFilter = false;
    // Paired by index with bandGainsDb. Only this vector's size is passed on as the count, so the
    // gains must be at least as long.
    std::vector<float> bandFrequencies;
    std::vector<float> bandGainsDb;
};

/** The three stages in the node's order, block by block, on a mono voice. */
std::vector<float> process (TVKLPCModulatorProcessor& processor, std::vector<float> voice, const Settings& settings)
{
    std::vector<float> right (blockSize), events (blockSize, 0.0f);

    for (size_t start = 0; start < voice.size(); start += blockSize)
    {
        // The last block may be short: 20000 samples make 39 blocks of 512 and one of 32.
        const auto n = static_cast<int> (std::min<size_t> (blockSize, voice.size() - start));
        auto* left = voice.data() + start;
        processor.setParameters (settings.tiltDb, settings.formantSemitones, settings.spectrumFilter,
                                 settings.bandFrequencies.data(), settings.bandGainsDb.data(),
                                 static_cast<int> (settings.bandFrequencies.size()), start == 0);
        // Both channels must enter the tilt stage alike, because the check at the end of the block
        // expects them to leave the formant stage alike.
        std::copy (left, left + n, right.begin());
        processor.processFreeze (left, events.data(), n);
        processor.processTilt (left, right.data(), n);
        processor.processFormant (left, left, right.data(), n);
        EXPECT_TRUE (std::equal (left, left + n, right.begin()));
    }

    return voice;
}

// Drops the first `from` samples, which must not exceed the length, so that latency and settling
// stay out of a measurement.
std::vector<float> after (const std::vector<float>& x, size_t from)
{
    return { x.begin() + static_cast<long> (from), x.end() };
}
} // namespace

TEST (LPCModulatorProcessor, LatencyIsTheFormantStagesAtEveryRateAndShift)
{
    struct Case
    {
        double rate;
        int latency;
    };

    // The latency is close to 29.5 ms at each of these rates, for instance 1301 / 44100 and 2829 /
    // 96000.
    for (const auto& c :
         { Case { 44100.0, 1301 }, Case { 48000.0, 1416 }, Case { 88200.0, 2597 }, Case { 96000.0, 2829 } })
    {
        TVKLPCModulatorProcessor processor;
        processor.prepare (static_cast<float> (c.rate), blockSize);
        EXPECT_EQ (processor.getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ (TVKLPCModulatorProcessor::latencyFor (c.rate), c.latency) << c.rate;

        // A shift set after prepare must leave the reported latency as it was, 0 semitones
        // included, so a host's delay compensation holds while the shift changes.
        for (float semitones : { 0.0f, 12.0f, -7.0f })
        {
            processor.setParameters (0.0f, semitones, true, nullptr, nullptr, 0, false);
            EXPECT_EQ (processor.getLatencySamples(), c.latency) << c.rate << " Hz, " << semitones;
        }
    }
}

TEST (LPCModulatorProcessor, WithoutShiftTheVoiceComesOutDelayedAndSilenceStaysSilent)
{
    constexpr double rate = 44100.0;
    TVKLPCModulatorProcessor processor;
    processor.prepare (static_cast<float> (rate), blockSize);
    const auto latency = static_cast<size_t> (processor.getLatencySamples());

    const auto silent = process (processor, std::vector<float> (20000, 0.0f), {});
    EXPECT_EQ (rms (silent), 0.0);

    int numVowels = 0;
    const auto voice = renderVowel ([] (double) { return 180.0; }, getVowels (numVowels)[0], rate, 30000,
                                    [] (double) { return true; });
    // The same processor carries on from the silent run without a new prepare, so its state at
    // this point is that of a long silence.
    const auto output = process (processor, voice, {});

    float worst = 0.0f;
    // Output sample n belongs to input sample n - latency. Another 4000 samples are left out while
    // the stages settle.
    for (auto n = latency + 4000; n < output.size(); ++n)
        worst = std::max (worst, std::abs (output[n] - voice[n - latency]));

    // The bound follows the voice's level: at an RMS of 0.1 the largest deviation allowed is
    // 0.002, or 2 % of the RMS.
    EXPECT_LT (worst, 2.0e-3f * static_cast<float> (rms (voice) / 0.1));
}

TEST (LPCModulatorProcessor, FormantShiftMovesTheSpectrumByTheRatio)
{
    constexpr double rate = 48000.0;

    for (float semitones : { 12.0f, -12.0f, 7.0f })
    {
        TVKLPCModulatorProcessor processor;
        processor.prepare (static_cast<float> (rate), blockSize);
        const auto input = renderSine ([] (double) { return 600.0; }, rate, 40000, 0.5f);
        Settings settings;
        settings.formantSemitones = semitones;
        const auto output = after (process (processor, input, settings), 8000);
        // 12 semitones move 600 Hz to 1200 Hz, -12 to 300 Hz and 7 to about 899 Hz.
        const auto shifted = 600.0 * std::pow (2.0, semitones / 12.0);

        EXPECT_NEAR (toneDb (output, 0, shifted, rate), toneDb (input, 0, 600.0, rate), 1.0) << semitones;
        // The tone has to move, not gain a copy: what remains at 600 Hz must lie 30 dB under the
        // input.
        EXPECT_LT (toneDb (output, 0, 600.0, rate), toneDb (input, 0, 600.0, rate) - 30.0) << semitones;
    }
}

// The formant stage is a plain delay while unshifted: a steady tone through
// shifts switched on and off mid-stream comes out without a click, its level
// held at every switch.
TEST (LPCModulatorProcessor, SwitchingTheShiftOnAndOffMidStreamStaysContinuous)
{
    constexpr double rate = 48000.0;
    constexpr double hz = 220.0;
    constexpr float amplitude = 0.5f;
    TVKLPCModulatorProcessor processor;
    processor.prepare (static_cast<float> (rate), blockSize);
    const auto latency = static_cast<size_t> (processor.getLatencySamples());
    auto signal = renderSine ([] (double) { return hz; }, rate, 120000, amplitude);
    const std::array<float, 6> shifts { 0.0f, 4.0f, 0.0f, -3.0f, 0.0f, 7.0f };
    // Each shift lasts 20000 samples, and six of them fill the 120000. A change takes effect at
    // the next block start, so the second shift begins at sample 20480 (40 x 512), not at 20000.
    constexpr size_t span = 20000;
    std::vector<float> right (blockSize), events (blockSize, 0.0f);

    for (size_t start = 0; start < signal.size(); start += blockSize)
    {
        const auto n = static_cast<int> (std::min<size_t> (blockSize, signal.size() - start));
        processor.setParameters (0.0f, shifts[std::min (start / span, shifts.size() - 1)], false, nullptr, nullptr, 0,
                                 start == 0);
        processor.processFormant (signal.data() + start, signal.data() + start, right.data(), n);
    }

    // No step beyond what the highest tone (7 semitones up) moves in a
    // sample, with room for the vocoder's crossfades.
    const auto slope = twoPi * hz * std::pow (2.0, 7.0 / 12.0) / rate * amplitude;
    double largestStep = 0.0;
    // Starting one past the latency keeps the step from the initial silence into the tone out of
    // the maximum.
    for (auto n = latency + 1; n < signal.size(); ++n)
        largestStep = std::max (largestStep, static_cast<double> (std::abs (signal[n] - signal[n - 1])));

    // The slope is 2 pi x 220 x 1.498 / 48000 x 0.5, about 0.0216 per sample, so the limit is
    // about 0.032.
    EXPECT_LT (largestStep, 1.5 * slope);

    // Every span, unshifted or shifted, at the tone's level once its first frames are in.
    for (size_t s = 0; s < shifts.size(); ++s)
    {
        // At 48 kHz the latency is 1416, so the first span is measured from 5416 to 20000, clear
        // of the frames that still hold the previous shift.
        const auto from = s * span + latency + 4000;
        const std::vector<float> part (signal.begin() + static_cast<long> (from),
                                       signal.begin() + static_cast<long> (std::min (signal.size(), (s + 1) * span)));
        EXPECT_NEAR (rms (part), amplitude / std::sqrt (2.0), 0.05 * amplitude) << "span " << s;
    }
}

TEST (LPCModulatorProcessor, TiltAndSpectrumCurveShapeTheVoiceOnlyWhileTheFilterIsOn)
{
    constexpr double rate = 44100.0;
    // Returns the gain in dB at one frequency. A fresh processor for each call keeps filter state
    // from leaking between probes, and dropping 10000 samples removes latency and settling.
    const auto gainAt = [] (double hz, const Settings& settings)
    {
        TVKLPCModulatorProcessor processor;
        processor.prepare (static_cast<float> (rate), blockSize);
        const auto input = renderSine ([hz] (double) { return hz; }, rate, 30000, 0.25f);
        const auto output = after (process (processor, input, settings), 10000);
        return toneDb (output, 0, hz, rate) - toneDb (input, 10000, hz, rate);
    };

    Settings tilted;
    tilted.tiltDb = 12.0f;
    tilted.spectrumFilter = true;
    // Down by the tilt at the bottom, up by it at the top, untouched in the middle.
    EXPECT_NEAR (gainAt (15.0, tilted), -12.0, 2.0);
    EXPECT_NEAR (gainAt (15000.0, tilted), 12.0, 2.0);
    EXPECT_NEAR (gainAt (630.0, tilted), 0.0, 1.5);

    // The drawn curve: flat at -12 dB scales every analysed frame by it.
    Settings drawn;
    drawn.spectrumFilter = true;
    drawn.bandFrequencies = { 100.0f, 10000.0f };
    drawn.bandGainsDb = { -12.0f, -12.0f };
    EXPECT_NEAR (gainAt (1000.0, drawn), -12.0, 0.5);

    // Off: the tilt is 0 dB and the curve is skipped.
    tilted.spectrumFilter = false;
    // tiltDb is still 12 here and the curve is now attached as well, so 0 dB at the three probes
    // shows that the one switch disables both.
    tilted.bandFrequencies = drawn.bandFrequencies;
    tilted.bandGainsDb = drawn.bandGainsDb;
    EXPECT_NEAR (gainAt (30.0, tilted), 0.0, 0.2);
    EXPECT_NEAR (gainAt (15000.0, tilted), 0.0, 0.2);
    EXPECT_NEAR (gainAt (1000.0, tilted), 0.0, 0.2);
}

TEST (LPCModulatorProcessor, TiltGivesWhatTheShelvesGiveThroughOffOnAndOffAgain)
{
    // The tilt stage against the same shelves run on every block: at 0 dB, while
    // the tilt ramps in and out, and on a block holding a runaway sample.
    constexpr float rate = 44100.0f;
    TVKLPCModulatorProcessor processor;
    processor.prepare (rate, blockSize);
    TVKTiltShelf shelves;
    shelves.prepare (rate, blockSize);
    const auto voice = renderWhiteNoise (24 * blockSize, 0.5f, 4);
    std::vector<float> left (blockSize), right (blockSize), expectedLeft (blockSize), expectedRight (blockSize);

    // The reference mirrors the tilt: the low shelf takes -tilt and the high shelf +tilt.
    const auto setShelves = [&shelves] (float tilt, bool immediate)
    {
        shelves.lowShelf.setParameters (TVKIIRFilter::lowShelf, TVKLPCModulatorProcessor::lowShelfHz,
                                        TVKLPCModulatorProcessor::shelfQ, 0.0f, -tilt, immediate);
        shelves.highShelf.setParameters (TVKIIRFilter::highShelf, TVKLPCModulatorProcessor::highShelfHz,
                                         TVKLPCModulatorProcessor::shelfQ, 0.0f, tilt, immediate);
    };
    // The processor gets no such call: it must already stand at 0 dB after prepare for the two to
    // agree from the first block.
    setShelves (0.0f, true);

    for (int block = 0; block < 24; ++block)
    {
        // Blocks 6 to 13 are tilted by 9 dB. The blocks before, and those from 14 on, cover a tilt
        // at rest and its ramp back down.
        const auto tilt = block >= 6 && block < 14 ? 9.0f : 0.0f;
        processor.setParameters (tilt, 0.0f, true, nullptr, nullptr, 0, false);
        setShelves (tilt, false);

        const auto* in = voice.data() + block * blockSize;
        std::copy (in, in + blockSize, left.begin());
        std::copy (in, in + blockSize, right.begin());

        // The spike comes six blocks after the tilt went back to 0 dB, before the expected buffers
        // are copied, so both sides receive it. Blocks 21 to 23 then compare whatever state it
        // left behind.
        if (block == 20)
            left[100] = 1.0e7f;

        expectedLeft = left;
        expectedRight = right;
        processor.processTilt (left.data(), right.data(), blockSize);
        shelves.processBlock (expectedLeft.data(), expectedRight.data(), blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_EQ (left[static_cast<size_t> (i)], expectedLeft[static_cast<size_t> (i)]) << block << ", " << i;
            ASSERT_EQ (right[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)]) << block << ", " << i;
        }
    }
}
