/*
 * Drives a frequency shifter, a wave shifter and an amplitude modulator with sines, noise,
 * impulses and steady input, and checks tone levels, gains, phases and exact sample values. The
 * processors work in place on one left and one right sample, are prepared first and then given
 * settings, where a final true applies the values at once and false lets them ramp. Sines go
 * through renderSine and are measured with toneDb after a settling time. makeWaveShifter supplies
 * wave shifters whose ramps are over and whose phases have restarted, while the last test runs
 * three instances side by side through the ramps themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/effects/TVKAmpModulator.h"
#include "dsp/effects/TVKFrequencyShifter.h"
#include "dsp/effects/TVKWaveShifter.h"
#include "dsp/filters/TVKMonoTPTFilter.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
constexpr double pi = TVKDspMath::pi<double>;

using StereoStep = std::function<void (float&, float&)>;

/** A sine of `hz` on both sides through the step; the left output. */
std::vector<float> renderSine (const StereoStep& step, double hz, double rate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        // The phase is computed afresh from i in double, so rounding doesn't build up over a long
        // render; sample 0 is at phase 0.
        float l = amplitude * static_cast<float> (std::sin (2.0 * pi * hz * i / rate));
        // Both inputs must be set before the step runs, because it overwrites l and r with its
        // outputs.
        float r = l;
        step (l, r);
        out[static_cast<size_t> (i)] = l;
    }

    return out;
}

// Tests name only what they vary; stereo, feedback and FM default to off. The FM cutoff is fixed
// here, so a test that needs another one sets it on the returned struct.
TVKWaveShifter::Settings waveSettings (int mode, float frequency, float stereo = 0.0f, float feedback = 0.0f,
                                       float fm = 0.0f)
{
    TVKWaveShifter::Settings s;
    s.modeIndex = mode;
    s.frequency = frequency;
    s.stereo = stereo;
    s.feedback = feedback;
    s.fmAmount = fm;
    s.fmCutoff = 2500.0f;
    s.maxFrequency = 5000.0f;
    return s;
}

/** Prepared and given the settings at once, as its node does; then, past the
    ramps from the prepared values (the feedback line's glide to one sample
    takes 50 ms), given them at once again as at a transport start, which
    restarts the phases the ramps moved on. */
std::unique_ptr<TVKWaveShifter> makeWaveShifter (double rate, const TVKWaveShifter::Settings& s)
{
    auto shifter = std::make_unique<TVKWaveShifter>();
    // With the filter out of the loop, the feedback response is the plain loop gain that the
    // impulse test below predicts.
    shifter->feedbackFilterEnabled = false;
    shifter->prepare (static_cast<float> (rate), 512.0f);
    shifter->setParameters (s, true);

    // 0.06 s outlasts the 50 ms glide: at 48 kHz that is 2880 samples against 2400. The input is
    // silence, so no signal is left circulating in the feedback line when the test starts.
    for (int i = 0; i < static_cast<int> (0.06 * rate); ++i)
    {
        float l = 0.0f, r = 0.0f;
        shifter->processSample (l, r);
    }

    shifter->setParameters (s, true);
    return shifter;
}
} // namespace

TEST (FrequencyShifter, MovesASineByTheShift)
{
    struct Case
    {
        double rate;
        float shift;
        // The 1000 Hz input plus the shift: 1000 - 100 = 900.
        double expected;
    };

    const Case cases[] {
        { 48000.0, -100.0f, 900.0 }, { 48000.0, 100.0f, 1100.0 },  { 88200.0, -100.0f, 900.0 },
        { 88200.0, 100.0f, 1100.0 }, { 96000.0, 2500.0f, 3500.0 }, { 44100.0, -300.0f, 700.0 },
    };

    for (const auto& c : cases)
    {
        // The carrier's form (no low-cut) and the wave shifter's shift mode (low-cut on, its own ramps).
        for (const bool waveShifter : { false, true })
        {
            SCOPED_TRACE ((waveShifter ? "wave shifter, " : "shifter, ") + std::to_string (c.rate) + " Hz, shift " +
                          std::to_string (c.shift));
            // Both processors are declared outside the branches because step holds a reference to
            // the one in use and is called after the branch has ended.
            TVKFrequencyShifter shifter;
            std::unique_ptr<TVKWaveShifter> wave;
            StereoStep step;

            if (waveShifter)
            {
                wave = makeWaveShifter (c.rate, waveSettings (TVKWaveShifter::frequencyShiftMode, c.shift));
                step = [&wave] (float& l, float& r) { wave->processSample (l, r); };
            }
            else
            {
                shifter.prepare (static_cast<float> (c.rate), 512.0f);
                // The first two values are the left and right shifts; equal values make the left
                // output, the one renderSine returns, stand for both sides.
                shifter.setParameters (c.shift, c.shift, 0.0f, 0.0f, true);
                step = [&shifter] (float& l, float& r) { shifter.processSample (l, r); };
            }

            // One second at the default amplitude of 0.5, which is 20 log10 (0.5) = -6.0206 dB,
            // the level a unity-gain shift must keep.
            const auto out = renderSine (step, 1000.0, c.rate, static_cast<int> (c.rate));
            // Skips the first quarter second. The 0.75 s left holds whole cycles of each tone
            // measured below, for example 675 cycles of 900 Hz, so the strong tone leaks very
            // little into the readings of the weak ones.
            const auto settled = static_cast<size_t> (c.rate / 4);

            EXPECT_NEAR (zeroCrossingFrequency ({ out.begin() + static_cast<long> (settled), out.end() }, c.rate),
                         c.expected, 0.05);
            // Unity gain, and the other sideband and the input far below it.
            EXPECT_NEAR (toneDb (out, settled, c.expected, c.rate), -6.0206, 0.02);
            // The other sideband mirrors the expected one about the input: for 1100 Hz it is 2000
            // - 1100 = 900 Hz. For 3500 Hz it comes out as -1500 Hz, which reads the same as 1500
            // Hz in a real signal.
            EXPECT_LT (toneDb (out, settled, 2000.0 - c.expected, c.rate), -6.0206 - 60.0);
            EXPECT_LT (toneDb (out, settled, 1000.0, c.rate), -6.0206 - 60.0);
        }
    }
}

TEST (FrequencyShifter, NoShiftPassesTheInputAtUnityGain)
{
    for (const bool lowCut : { false, true })
    {
        SCOPED_TRACE (lowCut ? "low-cut on" : "low-cut off");
        TVKFrequencyShifter shifter;
        // Set before prepare, as in the other tests that switch the low-cut on.
        shifter.lowCutEnabled = lowCut;
        shifter.prepare (48000.0f, 512.0f);
        shifter.setParameters (0.0f, 0.0f, 0.0f, 0.0f, true);

        for (const double hz : { 60.0, 1000.0, 15000.0 })
        {
            // Clears what the previous tone left in the filters, so each frequency starts from the
            // same state.
            shifter.reset();
            const auto out = renderSine ([&shifter] (float& l, float& r) { shifter.processSample (l, r); }, hz, 48000.0,
                                         48000, 1.0f);
            // The input amplitude is 1, so unity gain reads 0 dB; the first half second is left
            // out as settling time.
            EXPECT_NEAR (toneDb (out, 24000, hz, 48000.0), 0.0, 0.05) << hz << " Hz";
        }
    }
}

TEST (FrequencyShifter, TheLowCutFollowsDownwardShiftsAndFadesOutUpwards)
{
    constexpr float rate = 48000.0f;

    // Shift -100 Hz puts the corner at 112.5 Hz: a 60 Hz tone, which would
    // fold through 0 Hz, is removed.
    {
        TVKFrequencyShifter shifter;
        shifter.lowCutEnabled = true;
        shifter.prepare (rate, 512.0f);
        shifter.setParameters (-100.0f, -100.0f, 0.0f, 0.0f, true);
        const auto out =
            renderSine ([&shifter] (float& l, float& r) { shifter.processSample (l, r); }, 60.0, rate, 48000, 1.0f);
        // A 60 Hz tone shifted by -100 Hz lands at -40 Hz, which a real output shows as 40 Hz. The
        // second check makes sure that the tone doesn't get through unshifted either.
        EXPECT_LT (toneDb (out, 24000, 40.0, rate), -40.0);
        EXPECT_LT (toneDb (out, 24000, 60.0, rate), -40.0);
    }

    // Upward shifts: 10 Hz and more pass the input; +5 Hz mixes half and half
    // with what the full low-cut gives.
    struct Case
    {
        float shift;
        float inputWeight;
    };

    // The weights follow the shift divided by 10 Hz and stop at 1: 2 Hz gives 0.2, 5 Hz gives 0.5,
    // and 250 Hz still gives 1.
    for (const auto& c : { Case { 10.0f, 1.0f }, Case { 250.0f, 1.0f }, Case { 5.0f, 0.5f }, Case { 2.0f, 0.2f } })
    {
        SCOPED_TRACE ("shift " + std::to_string (c.shift));
        TVKFrequencyShifter shifted, unshifted;

        for (auto* s : { &shifted, &unshifted })
        {
            s->lowCutEnabled = true;
            s->prepare (rate, 512.0f);
        }

        shifted.setParameters (c.shift, c.shift, 0.0f, 0.0f, true);
        // A shift of 0 Hz gives the input no weight, so this instance supplies the full low-cut
        // output that the mix is checked against.
        unshifted.setParameters (0.0f, 0.0f, 0.0f, 0.0f, true);

        // applyLowCut reads the shift of the last processed sample.
        float l = 0.0f, r = 0.0f;
        shifted.processSample (l, r);
        l = r = 0.0f;
        unshifted.processSample (l, r);

        for (int i = 0; i < 2000; ++i)
        {
            // The unit impulse on sample 0 excites the filters over the whole spectrum, and the
            // slow sine keeps them driven afterwards.
            const auto x = static_cast<float> (std::sin (0.01 * i)) + (i == 0 ? 1.0f : 0.0f);
            float a = x, b = x, fullL = x, fullR = x;
            shifted.applyLowCut (a, b);
            unshifted.applyLowCut (fullL, fullR);
            // At 5 Hz this asks for 0.5 * fullL + 0.5 * x; at a weight of 1 the filtered part
            // drops out and the output must equal x.
            ASSERT_NEAR (a, (1.0f - c.inputWeight) * fullL + c.inputWeight * x, 1.0e-6f) << "sample " << i;
        }
    }
}

TEST (FrequencyShifter, TheLowCutRunsAsItsOwnSectionsWouldThroughRetunesAndResets)
{
    // Reference: the eight high-pass sections on their own, per sample.
    constexpr float rate = 44100.0f;
    TVKFrequencyShifter shifter;
    shifter.lowCutEnabled = true;
    shifter.prepare (rate, 512.0f);
    std::array<TVKMonoTPTFilter, TVKFrequencyShifter::numLowCutSections> left, right;

    for (auto* sections : { &left, &right })
        for (auto& section : *sections)
            section.prepare (rate, 512.0f);

    // Retunes the shifter and both reference chains between the same two samples and with the same
    // immediate flag, so that any glide starts and ends together. Tuning one without the other
    // would break the exact comparison.
    const auto tune = [&] (float shiftLeft, float shiftRight, bool immediate)
    {
        shifter.setParameters (shiftLeft, shiftRight, 0.0f, 0.0f, immediate);

        for (size_t i = 0; i < left.size(); ++i)
        {
            // The minus sign turns a downward shift, which is negative, into a positive corner
            // frequency. Each section has the same corner and its own Q.
            left[i].setHighPass (-TVKFrequencyShifter::lowCutMargin * shiftLeft, TVKFrequencyShifter::lowCutQ[i],
                                 immediate);
            right[i].setHighPass (-TVKFrequencyShifter::lowCutMargin * shiftRight, TVKFrequencyShifter::lowCutQ[i],
                                  immediate);
        }
    };

    tune (-200.0f, -300.0f, true);
    // A fixed seed gives the same noise on every run, so a failing sample number can be
    // reproduced.
    juce::Random random (5);

    // Fixed, then gliding to new corners, then fixed again, then after a reset.
    for (int i = 0; i < 12000; ++i)
    {
        // The left corner glides up (-200 to -400 Hz shift) while the right one glides down (-300
        // to -90 Hz), which covers both directions and sides that move apart.
        if (i == 3000)
            tune (-400.0f, -90.0f, false);

        if (i == 9000)
        {
            // The shifter and the reference must be cleared before the same sample; the tuning is
            // not set again, so it has to survive the reset.
            shifter.reset();

            for (auto* sections : { &left, &right })
                for (auto& section : *sections)
                    section.reset();
        }

        auto l = random.nextFloat() - 0.5f, r = random.nextFloat() - 0.5f;
        auto expectedLeft = l, expectedRight = r;

        // The sections run in series, each fed by the one before. Their order matters, since
        // another order would round differently and fail the exact comparison.
        for (auto& section : left)
            expectedLeft = section.processSample (expectedLeft);

        for (auto& section : right)
            expectedRight = section.processSample (expectedRight);

        shifter.applyLowCut (l, r);
        // Compared without a tolerance. The assertion stops at the first mismatch, because the
        // filters' memory would carry a difference into later samples.
        ASSERT_EQ (l, expectedLeft) << "sample " << i;
        ASSERT_EQ (r, expectedRight) << "sample " << i;
    }
}

TEST (WaveShifter, ModulatorModesAtZeroHertz)
{
    struct Case
    {
        const char* name;
        int mode;
        float stereo;
        // The ring gain is the oscillator value itself and the amplitude gain is 0.5 * value +
        // 0.5. Where stereo 1 puts both oscillators at value 0, that makes 0 and 0.5.
        double leftGain, rightGain;
    };

    // The oscillators sit at a quarter cycle (value 1); stereo 1 moves the
    // left one to 0 and the right one to half a cycle.
    const Case cases[] {
        { "ring, stereo 0: unity", TVKWaveShifter::ringModulationMode, 0.0f, 1.0, 1.0 },
        { "ring, stereo 1: silence", TVKWaveShifter::ringModulationMode, 1.0f, 0.0, 0.0 },
        { "amplitude, stereo 0: unity", TVKWaveShifter::amplitudeModulationMode, 0.0f, 1.0, 1.0 },
        { "amplitude, stereo 1: half", TVKWaveShifter::amplitudeModulationMode, 1.0f, 0.5, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // At 0 Hz the oscillators stand still, so each case has one constant gain for the whole
        // run.
        const auto wave = makeWaveShifter (48000.0, waveSettings (c.mode, 0.0f, c.stereo));
        double worstLeft = 0.0, worstRight = 0.0;

        for (int i = 0; i < 20000; ++i)
        {
            const auto x = 0.8f * static_cast<float> (std::sin (0.05 * i));
            // The right side gets the inverted input, so swapped or merged channels would show up
            // as errors.
            float l = x, r = -x;
            wave->processSample (l, r);
            worstLeft = std::max (worstLeft, std::abs (l - c.leftGain * x));
            // The right input was -x, so its error is r - (-rightGain * x), hence the plus sign.
            worstRight = std::max (worstRight, std::abs (r + c.rightGain * x));
        }

        // Silence is below -200 dB: the table's half-cycle entry is sin(pi) in float.
        EXPECT_LT (worstLeft, 1.0e-10);
        EXPECT_LT (worstRight, 1.0e-10);
    }
}

TEST (WaveShifter, FeedbackLoopGains)
{
    struct Case
    {
        int mode;
        float feedback;
        float expectedGain;
    };

    // The same feedback setting gives a different loop gain in each mode: 0.999 becomes 0.8744,
    // 0.9368 or 0.9993. The table is rounded to four decimals, which the tolerance of 1e-4 allows
    // for.
    const Case cases[] {
        { TVKWaveShifter::frequencyShiftMode, 0.0f, 0.0f },
        { TVKWaveShifter::ringModulationMode, 0.0f, 0.0f },
        { TVKWaveShifter::frequencyShiftMode, 0.999f, 0.8744f },
        { TVKWaveShifter::ringModulationMode, 0.999f, 0.9368f },
        { TVKWaveShifter::amplitudeModulationMode, 0.999f, 0.9993f },
        { TVKWaveShifter::amplitudeModulationMode, 0.5f, 0.5858f },
        // Above 1 the loop gain is held just below 1.
        { TVKWaveShifter::amplitudeModulationMode, 3.0f, 0.999999f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", feedback " + std::to_string (c.feedback));
        const auto wave = makeWaveShifter (48000.0, waveSettings (c.mode, 0.0f, 0.0f, c.feedback));
        EXPECT_NEAR (wave->getFeedbackGainTarget(), c.expectedGain, 1.0e-4f);
    }
}

TEST (WaveShifter, FeedbackReturnsTheOutputOfTheSampleBefore)
{
    // Amplitude mode at 0 Hz passes the signal, so the loop alone shapes the
    // response: y[n] = x[n] + g y[n - 2].
    const auto wave =
        makeWaveShifter (48000.0, waveSettings (TVKWaveShifter::amplitudeModulationMode, 0.0f, 0.0f, 0.5f));

    // Taken from the shifter rather than written out; for feedback 0.5 in this mode it is about
    // 0.5858.
    const auto g = wave->getFeedbackGainTarget();
    std::vector<float> out;

    for (int i = 0; i < 9; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = l;
        wave->processSample (l, r);
        out.push_back (l);
    }

    // The impulse comes back every second sample, scaled by g each time: 1, 0, 0.5858, 0, 0.3432
    // and so on. Integer division turns sample 4 into the power 2, and odd samples must stay at
    // zero.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (out[static_cast<size_t> (i)], i % 2 == 0 ? std::pow (g, i / 2) : 0.0f, 1.0e-5f) << "sample " << i;
}

TEST (WaveShifter, FmMovesThePhaseWithTheInput)
{
    // At full FM a steady input of 1/16 settles to a quarter cycle of phase:
    // the ring modulator's quarter-cycle rest moves to half a cycle (silence)
    // and the amplitude modulator's gain from 1 to 1/2.
    for (const auto& [mode, expectedGain] : { std::pair { TVKWaveShifter::ringModulationMode, 0.0f },
                                              std::pair { TVKWaveShifter::amplitudeModulationMode, 0.5f } })
    {
        SCOPED_TRACE ("mode " + std::to_string (mode));
        const auto wave = makeWaveShifter (48000.0, waveSettings (mode, 0.0f, 0.0f, 0.0f, 1.0f));
        float l = 0.0f, r = 0.0f;

        // 0.1 s lets the filtered FM signal settle, so that only the last sample needs checking.
        // The input is set again on each pass because processSample has overwritten it.
        for (int i = 0; i < 4800; ++i)
        {
            l = r = 0.0625f;
            wave->processSample (l, r);
        }

        // Half a cycle has the oscillator value 0, so ring mode gives 0 and amplitude mode 0.5 * 0
        // + 0.5 = 0.5, an output of 0.03125.
        EXPECT_NEAR (l, expectedGain * 0.0625f, 1.0e-5f);
        EXPECT_NEAR (r, expectedGain * 0.0625f, 1.0e-5f);
    }
}

TEST (WaveShifter, AModeChangeRestartsThePhases)
{
    auto s = waveSettings (TVKWaveShifter::ringModulationMode, 123.0f);
    const auto wave = makeWaveShifter (48000.0, s);

    // 1000 samples at 123 Hz are 2.5625 cycles, which leaves the oscillator well away from its
    // maximum. Without a restart the check after the mode change would fail.
    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.5f, r = 0.5f;
        wave->processSample (l, r);
    }

    // The modulator restarts at its maximum, a quarter cycle; the phase then runs on.
    s.modeIndex = TVKWaveShifter::amplitudeModulationMode;
    // Not immediate, so the restart has to come from the change of mode and not from the flag.
    wave->setParameters (s, false);
    float l = 0.5f, r = 0.5f;
    wave->processSample (l, r);
    EXPECT_FLOAT_EQ (l, 0.5f);
    EXPECT_FLOAT_EQ (r, 0.5f);

    l = r = 0.5f;
    wave->processSample (l, r);
    // One sample moves the phase by 123 / 48000 of a cycle, enough to bring the output from 0.5
    // down to about 0.49997.
    EXPECT_LT (l, 0.5f);
}

TEST (WaveShifter, SettingsAreClampedOrKept)
{
    auto s = waveSettings (TVKWaveShifter::frequencyShiftMode, 1.0e6f, 0.5f);
    const auto wave = makeWaveShifter (48000.0, s);
    // The applied shift stops at half the sample rate, 48000 / 2, while the displayed frequency
    // checked below keeps the requested 1.0e6.
    EXPECT_EQ (wave->smoothers[TVKWaveShifter::shiftLeftSmoother].getTargetValue(), 24000.0f);
    EXPECT_EQ (wave->displayState.shiftLeft.load(), 24000.0f);
    EXPECT_EQ (wave->displayState.frequency.load(), 1.0e6f);
    EXPECT_EQ (wave->displayState.range.load(), 7500.0f);
    EXPECT_TRUE (wave->displayChanged.load());

    // Values that aren't finite must leave the earlier setting in force: the frequency stays at
    // 1.0e6 and the stereo at 0.5, which is an offset of 0.5 / 4 = 0.125 cycle.
    s.frequency = NAN;
    s.stereo = INFINITY;
    s.feedback = NAN;
    wave->setParameters (s, false);
    EXPECT_EQ (wave->getAppliedSettings().frequency, 1.0e6f);
    EXPECT_EQ (wave->smoothers[TVKWaveShifter::offsetRightSmoother].getTargetValue(), 0.125f);

    // The one-sample loop line holds the 10 ms it starts at, not 24 s.
    EXPECT_EQ (wave->getFeedbackLineLength(), 481);
}

TEST (AmpModulator, StartsAtItsStartPhaseAndMultiplies)
{
    TVKAmpModulator modulator;
    // Only the fraction counts: 1.25 cycles is a quarter cycle, where the sine is 1. It is set
    // before prepare, which already works out the first output.
    modulator.startPhase = 1.25f;
    modulator.prepare (48000.0f, 512.0f);
    EXPECT_FLOAT_EQ (modulator.outputLeft, 1.0f);

    // A quarter cycle per sample: 1, 0, -1, 0 from the start phase.
    const float expected[] { 1.0f, 0.0f, -1.0f, 0.0f, 1.0f };

    for (const bool ring : { true, false })
    {
        modulator.ringMode = ring;
        // Brings the phase back to the start, so the second mode meets the same five values as the
        // first.
        modulator.reset();

        for (const auto value : expected)
        {
            float l = 2.0f, r = 2.0f;
            // 12000 Hz at 48 kHz is a quarter cycle per sample. The last argument is huge, and the
            // right side is only asked to stay finite, while the left is checked by value.
            modulator.processSample (l, r, 12000.0f, 12000.0f, 0.0f, 1.0e9f);
            // With an input of 2, ring mode gives 2, 0, -2, 0, 2 and amplitude mode 2, 1, 0, 1, 2.
            EXPECT_NEAR (l, ring ? 2.0f * value : 2.0f * (0.5f * value + 0.5f), 1.0e-6f);
            EXPECT_TRUE (std::isfinite (r));
        }
    }
}

TEST (WaveShifter, BlocksAndSamplesMatchTheMovingPathBitForBit)
{
    // Held settings long enough for every ramp (the feedback gain's takes
    // 50 ms) to settle, then changes: the shorter path must take over and
    // hand back without a bit of difference, in every mode, with FM and
    // feedback (past 1 the drive stage engages) on.
    struct Change
    {
        int mode;
        float frequency, stereo, feedback, fm, fmCutoff;
        bool immediate;
    };

    const std::vector<Change> changes {
        { TVKWaveShifter::frequencyShiftMode, 440.0f, 0.3f, 0.7f, 0.5f, 2500.0f, true },
        { TVKWaveShifter::frequencyShiftMode, -1200.0f, -0.6f, 1.8f, 1.0f, 800.0f, false },
        { TVKWaveShifter::frequencyShiftMode, 5.0f, 0.0f, 0.2f, 0.0f, 20000.0f, false },
        { TVKWaveShifter::ringModulationMode, 333.0f, 0.5f, 1.5f, 0.8f, 120.0f, false },
        { TVKWaveShifter::amplitudeModulationMode, -70.0f, 1.0f, 0.999f, 0.3f, 5000.0f, false },
        { TVKWaveShifter::frequencyShiftMode, -30.0f, 0.1f, 2.0f, 0.7f, 40.0f, true },
        { TVKWaveShifter::ringModulationMode, 2000.0f, -0.2f, 0.0f, 1.0f, 20.0f, true },
    };

    for (const auto rate : { 44100.0, 88200.0 })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        // Instance 0 runs processMovingSample, 1 runs processSample and 2 runs processBlock. They
        // keep their state through all the changes, so a difference left by one change would still
        // show in the next.
        std::array<TVKWaveShifter, 3> shifters;

        for (auto& shifter : shifters)
        {
            shifter.prepare (static_cast<float> (rate), 512.0f);
            shifter.setParameters (waveSettings (TVKWaveShifter::frequencyShiftMode, 0.0f), true);
        }

        juce::Random random (7);
        // 0.3 s is six times the longest ramp, so each change is seen both while it moves and
        // after it has settled.
        const auto hold = static_cast<int> (0.3 * rate);
        // Runs on across blocks and changes, so the tone has no jumps at their edges.
        double time = 0.0;
        std::vector<float> input (2 * 512), moving, sampled, blocked;

        for (size_t c = 0; c < changes.size(); ++c)
        {
            const auto& change = changes[c];
            auto s = waveSettings (change.mode, change.frequency, change.stereo, change.feedback, change.fm);
            s.fmCutoff = change.fmCutoff;

            for (int done = 0, block = 0; done < hold; ++block)
            {
                // Random lengths of 1 to 512 samples let ramps end at varying places within a
                // block; the last block is cut short so that each change lasts exactly hold
                // samples.
                const auto numSamples = std::min (hold - done, 1 + random.nextInt (512));

                // The settings are sent again before each block, so unchanged values arriving in
                // the middle of a ramp must have the same effect on all three. Only the first
                // block of a change may apply them at once.
                for (auto& shifter : shifters)
                    shifter.setParameters (s, change.immediate && block == 0);

                for (int i = 0; i < numSamples; ++i, time += 1.0 / rate)
                {
                    const auto tone = static_cast<float> (0.4 * std::sin (2.0 * pi * 187.0 * time));
                    input[static_cast<size_t> (2 * i)] = tone + 0.2f * (random.nextFloat() - 0.5f);
                    input[static_cast<size_t> (2 * i + 1)] = 0.5f * tone + 0.3f * (random.nextFloat() - 0.5f);
                }

                // Each path works in place and so needs its own copy; the separate block buffers
                // are filled from input, which stays untouched.
                moving.assign (input.begin(), input.begin() + 2 * numSamples);
                sampled = moving;
                std::vector<float> left (static_cast<size_t> (numSamples)), right (left.size());

                for (int i = 0; i < numSamples; ++i)
                {
                    auto& m = moving;
                    shifters[0].processMovingSample (m[static_cast<size_t> (2 * i)],
                                                     m[static_cast<size_t> (2 * i + 1)]);
                    shifters[1].processSample (sampled[static_cast<size_t> (2 * i)],
                                               sampled[static_cast<size_t> (2 * i + 1)]);
                    left[static_cast<size_t> (i)] = input[static_cast<size_t> (2 * i)];
                    right[static_cast<size_t> (i)] = input[static_cast<size_t> (2 * i + 1)];
                }

                shifters[2].processBlock (left.data(), right.data(), numSamples);
                // The vector is reused, so old samples must go or the comparison would read the
                // block before.
                blocked.clear();

                for (size_t i = 0; i < left.size(); ++i)
                    blocked.insert (blocked.end(), { left[i], right[i] });

                // Compares the bytes, which is stricter than ==: it tells -0 from +0 and accepts a
                // NaN only with the same bit pattern.
                ASSERT_EQ (0, std::memcmp (moving.data(), sampled.data(), moving.size() * sizeof (float)))
                    << "per sample, change " << c << ", block " << block;
                ASSERT_EQ (0, std::memcmp (moving.data(), blocked.data(), moving.size() * sizeof (float)))
                    << "per block, change " << c << ", block " << block;
                done += numSamples;
            }
        }
    }
}
