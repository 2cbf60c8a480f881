/*
 * Checks the phase vocoder's framing, its stretching without pitch change and the spectral EQ
 * curve that one variant applies to its bins. For each call the vocoder first says how many input
 * samples to skip and how many to push, and process then turns the pushed samples into a fixed
 * number of outputs. Most audio tests go through one driver that repeats this cycle and measure
 * the result by level, zero crossings or energy between harmonics. Queued audio and phases carry
 * over from call to call, so those tests use a fresh or reset vocoder where earlier sound would
 * disturb the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/TVKLPCEnvelopeAnalyzer.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "orvia_test/Signals.h"
#include "orvia_test/Spectrum.h"

using namespace orvia::test;

namespace
{
// The measuring helper and the tests share this rate, so frequencies come out in hertz.
constexpr double rate = 44100.0;

// The first channel's output, and the input used up, counting skipped samples as well as pushed
// ones.
struct Run
{
    std::vector<float> output;
    long consumed = 0;
};

/** Drives a vocoder the way its owners do: requirement, skip, push, process. */
Run runVocoder (TVKPhaseVocoderBase& vocoder, const std::vector<float>& input, int numOutputs, int perCall,
                double stretch)
{
    TVKChannelBuffer in, out;
    // Each push must fit in these 16384 samples; the copy loop below does not check it.
    in.setSize (vocoder.numChannels, 16384);
    out.setSize (vocoder.numChannels, perCall);
    // Must match the count passed to getInputRequirement and the size of the output buffer.
    vocoder.outputCount = perCall;
    vocoder.stretch = stretch;

    Run run;
    size_t position = 0;

    while (static_cast<int> (run.output.size()) < numOutputs)
    {
        // Asked anew before each process call, because the need varies: output is made in small
        // calls, but input is taken in hops.
        const auto requirement = vocoder.getInputRequirement (perCall, stretch);
        // Skipped samples are passed over without reaching the vocoder, yet still count as
        // consumed.
        position += static_cast<size_t> (requirement.skip);
        run.consumed += requirement.skip + requirement.push;

        for (int c = 0; c < vocoder.numChannels; ++c)
        {
            // Each channel gets the same signal, with zeros once the input has run out. The read
            // position moves on only after this loop, so the channels stay aligned.
            auto* destination = in.getWritePointer (c);
            for (int i = 0; i < requirement.push; ++i)
                destination[i] = position + static_cast<size_t> (i) < input.size()
                                     ? input[position + static_cast<size_t> (i)]
                                     : 0.0f;
        }

        position += static_cast<size_t> (requirement.push);
        vocoder.process (in, out);
        run.output.insert (run.output.end(), out.getReadPointer (0), out.getReadPointer (0) + perCall);
    }

    // Whole calls can overshoot: 16000 outputs at 6 per call take 2667 calls and give 16002.
    run.output.resize (static_cast<size_t> (numOutputs));
    return run;
}

// Root mean square over from up to but not including to; the range must not be empty, as its
// length is the divisor.
double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (to - from));
}

/** Frequency from the count of upward zero crossings. */
double measuredFrequency (const std::vector<float>& x, size_t from, size_t to)
{
    int crossings = 0;
    size_t first = 0, last = 0;
    for (auto i = from + 1; i < to; ++i)
    {
        // A sample of exactly zero counts as already up, so a crossing through it is counted once.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods. Measuring from first to last crossing leaves out the
    // partial periods at the ends; with fewer than two there is no period, and the result is 0.
    return crossings > 1 ? (crossings - 1) * rate / static_cast<double> (last - first) : 0.0;
}
} // namespace

TEST (PhaseVocoder, FramingFollowsTheRate)
{
    TVKPhaseVocoderDoneRight vocoder (false);
    vocoder.prepare (44100.0, 6, 2, 0.0f);
    EXPECT_EQ (vocoder.frame, 940); // floor(0.0213333 x 44100) down to a multiple of 4
    // A quarter of the frame, so four frames overlap at each output sample; this is why the frame
    // is a multiple of 4.
    EXPECT_EQ (vocoder.hop, 235);
    // The next power of two that holds 940 samples; a real FFT of 1024 has 1024 / 2 + 1 = 513
    // bins.
    EXPECT_EQ (vocoder.fftSize, 1024);
    EXPECT_EQ (vocoder.numBins, 513);
    EXPECT_FLOAT_EQ (vocoder.outputGain, 1.0f / 1.5f);
    EXPECT_EQ (vocoder.processedBins, 513);
    EXPECT_EQ (vocoder.nyquist, 22050.0f);

    vocoder.prepare (96000.0, 6, 1, 0.0f);
    // 0.0213333 x 96000 is just under 2048, so the frame still fits an FFT of that size.
    EXPECT_EQ (vocoder.fftSize, 2048);

    // Set before prepare, which reads it: a shift of 1 doubles the FFT from 1024 to 2048.
    vocoder.zeroPaddingShift = 1;
    vocoder.prepare (44100.0, 6, 1, 0.0f);
    EXPECT_EQ (vocoder.fftSize, 2048);
}

TEST (PhaseVocoder, StretchOneReproducesTheInputDelayed)
{
    for (int perCall : { 1, 6, 100 })
    {
        TVKPhaseVocoderDoneRight vocoder (false);
        vocoder.prepare (rate, 6, 1, 0.0f);
        const auto latency = vocoder.getLatencySamples();
        // 940 - 235 = 705 samples.
        EXPECT_EQ (latency, vocoder.frame - vocoder.hop);

        // Noise puts energy in all bins and the sine adds a steady partial, so an error in either
        // kind of content shows.
        auto input = renderWhiteNoise (20000, 0.5f, 7);
        const auto tone = renderSine ([] (double) { return 523.0; }, rate, 20000, 0.3f);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.3f * input[i] + tone[i];

        const auto run = runVocoder (vocoder, input, 16000, perCall, 1.0);
        float worst = 0.0f;
        // Starts at output 940 + 705 = 1645, past the start-up, and compares each output with the
        // input 705 samples earlier.
        for (auto n = static_cast<size_t> (vocoder.frame + latency); n < run.output.size(); ++n)
            worst = std::max (worst, std::abs (run.output[n] - input[n - static_cast<size_t> (latency)]));

        EXPECT_LT (worst, 2.0e-3f) << perCall;
        // At stretch 1 input and output counts agree, apart from up to a hop and a call of input
        // taken ahead.
        EXPECT_NEAR (static_cast<double> (run.consumed), 16000.0, vocoder.hop + perCall);
    }
}

TEST (PhaseVocoder, StretchConsumesInputAndKeepsPitch)
{
    for (double stretch : { 0.5, 2.0 })
    {
        TVKPhaseVocoderDoneRight vocoder (false);
        vocoder.prepare (rate, 6, 1, 0.0f);
        const auto input = renderSine ([] (double) { return 440.0; }, rate, 60000, 0.5f);
        constexpr int outputs = 20000;
        const auto run = runVocoder (vocoder, input, outputs, 6, stretch);

        // Stretch is input used per output made: 20000 outputs use about 10000 samples at 0.5 and
        // 40000 at 2.
        EXPECT_NEAR (static_cast<double> (run.consumed), stretch * outputs, 2.0 * vocoder.hop * stretch) << stretch;
        // Plain resampling would move the tone to 220 or 880 Hz.
        EXPECT_NEAR (measuredFrequency (run.output, 4000, outputs), 440.0, 2.0) << stretch;
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt (2), about 0.354; the output must be
        // within 1 dB of it.
        EXPECT_NEAR (20.0 * std::log10 (rms (run.output, 4000, outputs) / (0.5 / std::sqrt (2.0))), 0.0, 1.0)
            << stretch;
    }
}

TEST (PhaseVocoder, StretchKeepsAVoiceHarmonic)
{
    // Phases integrated in the wrong order, or not passed on between
    // neighbouring bins, smear the partials: the energy between the harmonics
    // rises from about -51 dB to -15 dB or more.
    int numVowels = 0;
    // 200000 samples are enough for the largest stretch, where 80000 outputs use about 160000.
    const auto voice = renderVowel ([] (double) { return 200.0; }, getVowels (numVowels)[1], rate, 200000,
                                    [] (double) { return true; });

    for (double stretch : { 0.5, 0.8, 2.0 })
    {
        TVKPhaseVocoderDoneRight vocoder (false);
        vocoder.prepare (rate, 6, 1, 0.0f);
        const auto run = runVocoder (vocoder, voice, 80000, 6, stretch);
        const std::vector<float> tail (run.output.begin() + 8000, run.output.end());
        // The limit lies between the two levels named above, nearer the good one, so a partial
        // loss of phase coherence fails too.
        EXPECT_LT (offHarmonicEnergyDb (tail, 0, rate, 200.0), -45.0) << stretch;
    }
}

TEST (PhaseVocoder, StretchChangesKeepTheToneContinuous)
{
    // Stretch 1 from a reset keeps the analysis phases; a stretch away from 1
    // and back runs the phase integration from then on. Neither switch may
    // change the tone or click.
    TVKPhaseVocoderDoneRight vocoder (false);
    vocoder.prepare (rate, 6, 1, 0.0f);
    const auto input = renderSine ([] (double) { return 440.0; }, rate, 80000, 0.5f);
    constexpr int perCall = 6;
    constexpr int segment = 12000;
    TVKChannelBuffer in, out;
    in.setSize (1, 4096);
    out.setSize (1, perCall);
    vocoder.outputCount = perCall;
    std::vector<float> output;
    size_t position = 0;

    // Neither the vocoder nor the read position is reset between segments, so each switch happens
    // in running sound.
    for (double stretch : { 1.0, 0.5, 1.0, 1.5 })
    {
        for (int produced = 0; produced < segment; produced += perCall)
        {
            const auto requirement = vocoder.getInputRequirement (perCall, stretch);
            position += static_cast<size_t> (requirement.skip);
            // Unlike the driver above, this copy does not pad with zeros. The four segments use
            // about 12000 x (1 + 0.5 + 1 + 1.5) = 48000 samples, well inside the 80000.
            std::copy_n (input.begin() + static_cast<long> (position), requirement.push, in.getWritePointer (0));
            position += static_cast<size_t> (requirement.push);
            vocoder.process (in, out);
            output.insert (output.end(), out.getReadPointer (0), out.getReadPointer (0) + perCall);
        }
    }

    const auto expectedRms = 0.5 / std::sqrt (2.0);

    for (int s = 0; s < 4; ++s)
    {
        // Leaves out the start-up in the first segment and the switch in the others: 1000 samples
        // are more than one frame of 940.
        const auto from = static_cast<size_t> (s * segment + (s == 0 ? 4000 : 1000));
        const auto to = static_cast<size_t> ((s + 1) * segment);
        EXPECT_NEAR (measuredFrequency (output, from, to), 440.0, 2.0) << s;
    }

    // The level over every stretch of about five periods, switches included: a
    // frame resynthesised with the wrong phases cancels against its neighbours.
    constexpr size_t window = 512;
    double quietest = 1.0e9, loudest = 0.0;

    // Windows advance by a quarter of their length, so a short dip at a switch cannot hide on a
    // window's edge.
    for (auto from = static_cast<size_t> (4000); from + window <= output.size(); from += window / 4)
    {
        const auto level = 20.0 * std::log10 (rms (output, from, from + window) / expectedRms);
        quietest = std::min (quietest, level);
        loudest = std::max (loudest, level);
    }

    // The limits leave room for windows that do not hold a whole number of periods, whose level
    // varies slightly even for a perfect sine.
    EXPECT_GT (quietest, -1.5);
    EXPECT_LT (loudest, 1.0);
}

TEST (PhaseVocoder, CutoffLimitsTheProcessedBins)
{
    TVKPhaseVocoderDoneRight vocoder (false);
    vocoder.prepare (rate, 6, 1, 0.0f);
    vocoder.setCutoff (11025.0f);
    EXPECT_EQ (vocoder.processedBins, 256); // ceil(11025 / 44100 x 1024)

    const auto high = renderSine ([] (double) { return 15000.0; }, rate, 20000, 0.5f);
    // 15000 Hz lies above the cutoff, so next to nothing of the tone may remain.
    EXPECT_LT (rms (runVocoder (vocoder, high, 16000, 6, 1.0).output, 4000, 16000), 0.5 * 1.0e-3);

    // Reset also lifts the cutoff, so an owner that wants one has to set it again afterwards.
    vocoder.reset();
    EXPECT_EQ (vocoder.processedBins, 513);
    vocoder.setCutoff (30000.0f); // above Nyquist: everything
    EXPECT_EQ (vocoder.processedBins, 513);
}

TEST (PhaseVocoder, ResetForgetsQueuedAudio)
{
    TVKPhaseVocoderDoneRight vocoder (false);
    vocoder.prepare (rate, 6, 1, 0.0f);
    (void) runVocoder (vocoder, renderWhiteNoise (4000, 0.5f, 3), 3000, 6, 1.0);

    vocoder.reset();
    // Silence in must give exact zeros out: one leftover sample in the input queue or the
    // overlapping frames would show.
    const auto silent = runVocoder (vocoder, std::vector<float> (4000, 0.0f), 3000, 6, 1.0);
    EXPECT_EQ (rms (silent.output, 0, 3000), 0.0);
}

TEST (PhaseVocoder, EnvelopeAnalyserIsPreparedWithTheVocoder)
{
    // The constructor flag decides whether an analyser exists; without it the getter returns null,
    // as the last check shows.
    TVKPhaseVocoderDoneRight vocoder (true);
    ASSERT_NE (vocoder.getEnvelopeAnalyser(), nullptr);
    vocoder.prepare (rate, 6, 2, 0.70710677f);

    const auto& analyser = *vocoder.getEnvelopeAnalyser();
    EXPECT_TRUE (analyser.prepared);
    EXPECT_EQ (analyser.analyserValue, 0.70710677f);
    EXPECT_EQ (analyser.sampleRate, rate);
    EXPECT_EQ (analyser.fftSize, vocoder.fftSize);
    EXPECT_EQ (analyser.pitchRatio, 1.0f);
    EXPECT_EQ (TVKPhaseVocoderDoneRight (false).getEnvelopeAnalyser(), nullptr);
}

TEST (SpectralEqCurve, BinGainsFollowTheBandInterpolation)
{
    TVKSpectralEqCurve curve;
    curve.setSampleRate (48000.0);
    curve.setFFTSize (1024);
    curve.floorDb = -24.0f;
    curve.fadeWidthDb = 12.0f;
    EXPECT_EQ (curve.numBins, 513);
    // Bin 0 has no logarithm, so its position is set to 0 instead of minus infinity.
    EXPECT_EQ (curve.perBinPositions[0], 0.0f);
    EXPECT_FLOAT_EQ (curve.perBinPositions[10], std::log2 (10.0f * 48000.0f / 1024.0f * 48000.0f / 1024.0f));

    // Bands on bins 8 and 32; bin 16 sits at the axis midpoint (log2 spacing).
    const float binWidth = 48000.0f / 1024.0f;
    // The bands sit at 375 and 1500 Hz, and bin 16 at 750 Hz, one octave from each.
    const float frequencies[] = { 8.0f * binWidth, 32.0f * binWidth };
    const float gains[] = { 0.0f, -6.0f };
    curve.setBands (frequencies, gains, 2);
    curve.computeBinGains (curve.numBins);

    EXPECT_FLOAT_EQ (curve.perBinGain[1], 1.0f); // below the first band: its gain
    EXPECT_FLOAT_EQ (curve.perBinGain[8], 1.0f);
    // Half way between 0 and -6 dB is -3 dB, a gain of about 0.708.
    EXPECT_NEAR (curve.perBinGain[16], std::pow (10.0f, -3.0f / 20.0f), 1.0e-4f); // s^2 = 1/2
    // Above the last band its gain is held: -6 dB, about 0.501.
    EXPECT_NEAR (curve.perBinGain[200], std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f);

    // The ratio shifts the bins along the axis by log2(ratio): bin 8 reads band 32's gain.
    curve.ratio = 4.0f;
    // The gains have to be computed again after the ratio changes. log2 (4) is 2 octaves, which
    // takes bin 8 to the place of bin 32.
    curve.computeBinGains (curve.numBins);
    EXPECT_NEAR (curve.perBinGain[8], std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f);

    // Floor and fade.
    EXPECT_EQ (curve.linearGainFor (-24.0f), 0.0f);
    EXPECT_EQ (curve.linearGainFor (-30.0f), 0.0f);
    // -18 dB is 6 dB above the floor, half of the 12 dB fade, so the plain gain of 0.126 is halved
    // to 0.063.
    EXPECT_NEAR (curve.linearGainFor (-18.0f), std::pow (10.0f, -18.0f / 20.0f) * 0.5f, 1.0e-6f);
    // 18 dB above the floor is past the fade, so the gain is the plain conversion.
    EXPECT_NEAR (curve.linearGainFor (-6.0f), std::pow (10.0f, -6.0f / 20.0f), 1.0e-6f);
}

TEST (SpectralEqCurve, VocoderAppliesTheCurveOnlyWhenActive)
{
    TVKPVDRSpectralEq vocoder;
    vocoder.prepare (rate, 6, 1, 0.0f);
    EXPECT_EQ (vocoder.curve.numBins, vocoder.numBins);

    // Equal gains on both sides make the curve flat at 1000 Hz, so the interpolation has no
    // influence on the expected level.
    const float frequencies[] = { 100.0f, 10000.0f };
    const float gains[] = { -6.0f, -6.0f };
    vocoder.curve.setBands (frequencies, gains, 2);

    const auto input = renderSine ([] (double) { return 1000.0; }, rate, 20000, 0.5f);
    const auto inputRms = rms (input, 4000, 16000);

    // The bands are set but the filter is off, so the level must not change.
    EXPECT_NEAR (rms (runVocoder (vocoder, input, 16000, 6, 1.0).output, 4000, 16000) / inputRms, 1.0, 0.01);

    // Clears the first run's audio; the bands survive the reset, as the drop to about 0.501 below
    // shows.
    vocoder.reset();
    vocoder.curve.spectrumFilterActive = true;
    EXPECT_NEAR (rms (runVocoder (vocoder, input, 16000, 6, 1.0).output, 4000, 16000) / inputRms,
                 std::pow (10.0, -6.0 / 20.0), 0.01);
}
