/*
 * Plays TVKWavetableOscillator through small tables of saw and sine frames and measures the
 * result: pitch by zero crossings, level by RMS, single harmonics, and energy between the
 * harmonics. Most tests build an oscillator with makeOscillator, render it, and compare it with a
 * second oscillator or a worked figure. Others write settings and public fields directly to check
 * held values, smoothing, start phases, wild input and allocations. The last tests require
 * renderBlock to match renderSample exactly, in output and in voice phases, and require settings
 * repeated every block not to hide a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "orvia_test/Spectrum.h"
#include "orvia_test/Wavetables.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;
using Parameters = TVKWavetableOscillator::Parameters;

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A single frame, so the position setting has no influence on tests that use this table.
std::shared_ptr<TVKRawWavetableFrames> sawTable()
{
    return makeTable ({ makeSawFrame() });
}

// ---------------------------------------------------------------- pitch

struct PitchCase
{
    double rate;
    float hz;
    // In semitones: the expected pitch is hz x 2^(offset / 12), so +12 turns 440 into 880 and -12
    // turns it into 220.
    float pitchOffset;
    double expectedHz;
};

using WavetablePitch = ::testing::TestWithParam<PitchCase>;

TEST_P (WavetablePitch, MeasuresTheRequestedFrequency)
{
    const auto c = GetParam();
    Parameters parameters;
    parameters.pitchOffset = c.pitchOffset;
    auto oscillator = makeOscillator (c.rate, sawTable(), c.hz, parameters);
    // One second at either rate, which gives hundreds of periods to measure the pitch from.
    const auto out = renderOscillator (*oscillator, static_cast<int> (c.rate));

    EXPECT_NEAR (zeroCrossingFrequency (out.left, c.rate), c.expectedHz, 0.5);
    EXPECT_EQ (out.left, out.right) << "one centred voice is mono";
}

INSTANTIATE_TEST_SUITE_P (Rates, WavetablePitch,
                          ::testing::Values (PitchCase { 44100.0, 440.0f, 0.0f, 440.0 },
                                             PitchCase { 48000.0, 440.0f, 0.0f, 440.0 },
                                             PitchCase { 96000.0, 440.0f, 0.0f, 440.0 },
                                             PitchCase { 44100.0, 440.0f, 12.0f, 880.0 },
                                             PitchCase { 48000.0, 440.0f, -12.0f, 220.0 }));

TEST (WavetableOscillator, FollowsTheFrequencyFieldWhenFlagged)
{
    auto oscillator = makeOscillator (48000.0, sawTable(), 220.0f);
    // Rendering first makes the new frequency meet a running oscillator and not one that is about
    // to start.
    renderOscillator (*oscillator, 1000);
    oscillator->frequency = 330.0f;
    // The field is plain data, so the flag is what tells the oscillator to work out its step and
    // harmonic limit again.
    oscillator->frequencyChanged = true;
    const auto out = renderOscillator (*oscillator, 48000);

    EXPECT_NEAR (zeroCrossingFrequency (out.left, 48000.0), 330.0, 0.5);
    // Lowered by rendering, so the owner has to raise it again for the next direct write.
    EXPECT_FALSE (oscillator->frequencyChanged);
}

// ---------------------------------------------------------------- aliasing and level

struct AliasCase
{
    double rate;
    float hz;
};

using WavetableAliasing = ::testing::TestWithParam<AliasCase>;

TEST_P (WavetableAliasing, BrightSawKeepsEnergyOffTheHarmonicsFarDown)
{
    const auto c = GetParam();
    auto oscillator = makeOscillator (c.rate, sawTable(), c.hz);
    const auto out = renderOscillator (*oscillator, 70000);

    EXPECT_LT (offHarmonicEnergyDb (out.left, 2048, c.rate, c.hz), -60.0);
    // Silence would pass the check above. The floor holds even at 15 kHz, where only the
    // fundamental fits below 22.05 kHz: for a full-scale saw its RMS is 2 / pi / sqrt 2 = 0.45.
    EXPECT_GT (rms (out.left, 2048), 0.3) << "the harmonics that fit are still there";
}

INSTANTIATE_TEST_SUITE_P (Pitches, WavetableAliasing,
                          ::testing::Values (AliasCase { 44100.0, 5000.0f }, AliasCase { 48000.0, 5000.0f },
                                             AliasCase { 44100.0, 1234.5f }, AliasCase { 44100.0, 15000.0f }));

struct JumpCase
{
    float fromHz;
    float toHz;
};

using WavetablePitchJump = ::testing::TestWithParam<JumpCase>;

TEST_P (WavetablePitchJump, CycleFollowsTheHarmonicLimitAtOnce)
{
    // 5.6 kHz keeps three harmonics, 5 kHz four: up, the fourth would alias at
    // once; down, it must come back.
    const auto c = GetParam();
    constexpr double rate = 44100.0;
    auto oscillator = makeOscillator (rate, sawTable(), c.fromHz);
    // The oscillator has settled on the old harmonic limit before the jump, so a cycle that is not
    // rebuilt would carry on with the wrong harmonics.
    renderOscillator (*oscillator, 1000);
    oscillator->frequency = c.toHz;
    oscillator->frequencyChanged = true;
    const auto jumped = renderOscillator (*oscillator, 70000);
    // A second oscillator that never knew the old pitch gives the right level.
    const auto fresh = renderOscillator (*makeOscillator (rate, sawTable(), c.toHz), 70000);

    EXPECT_LT (offHarmonicEnergyDb (jumped.left, 2048, rate, c.toHz), -60.0);
    // The fourth harmonic adds 1/16 to the power sum 1 + 1/4 + 1/9, which is 0.195 dB. A tolerance
    // of 0.05 dB therefore tells three harmonics from four.
    EXPECT_NEAR (toDb (rms (jumped.left, 2048) / rms (fresh.left, 2048)), 0.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P (UpAndDown, WavetablePitchJump,
                          ::testing::Values (JumpCase { 5000.0f, 5600.0f }, JumpCase { 5600.0f, 5000.0f }));

TEST (WavetableOscillator, LowNotesKeepTheTablesFullLevel)
{
    // About 400 harmonics of 55 Hz fit below 22.05 kHz, so the band limit takes almost nothing
    // from the saw.
    auto oscillator = makeOscillator (44100.0, sawTable(), 55.0f);
    const auto out = renderOscillator (*oscillator, 44100);

    // A full-scale saw has an RMS of 1 / sqrt 3.
    EXPECT_NEAR (toDb (rms (out.left) * std::sqrt (3.0)), 0.0, 0.3);
}

TEST (WavetableOscillator, InternalRateLimitsTheHarmonics)
{
    // At 96 kHz with a 48 kHz internal rate nothing is left above 24 kHz.
    auto oscillator = makeOscillator (96000.0, sawTable(), 4800.0f);
    oscillator->internalRate = 48000.0f;
    // The harmonic limit depends on the internal rate, so the frequency is flagged to have it
    // worked out again.
    oscillator->frequencyChanged = true;
    const auto out = renderOscillator (*oscillator, 96000);

    // 20 samples, a whole number, so the harmonics can be measured over complete periods.
    const auto period = 96000 / 4800;
    for (int k = 1; k <= 9; ++k)
    {
        const auto amplitude = harmonicAmplitude (out.left, 4800, period, 1000, k);
        // Harmonic 4 at 19.2 kHz stays. Harmonic 5 lies exactly on 24 kHz and must already be
        // gone, as must the ones up to 9, although the 96 kHz output could carry them.
        if (k * 4800 < 24000)
            EXPECT_GT (amplitude, 0.05) << "harmonic " << k;
        else
            EXPECT_LT (amplitude, 1.0e-4) << "harmonic " << k;
    }
}

// Together these decide whether the voices are independent or copies, and where they sit between
// left and right.
struct UnisonLevelCase
{
    float detune;
    float phaseRandomness;
    float spread;
};

using WavetableUnisonLevel = ::testing::TestWithParam<UnisonLevelCase>;

TEST_P (WavetableUnisonLevel, StaysSteadyFromOneToSixteenVoices)
{
    const auto c = GetParam();
    constexpr double rate = 44100.0;
    double referenceLeft = 0.0, referenceRight = 0.0;

    for (int voices = 1; voices <= 16; ++voices)
    {
        Parameters parameters;
        parameters.unisonVoices = voices;
        parameters.unisonDetune = c.detune;
        parameters.unisonSpread = c.spread;
        parameters.phaseRandomness = c.phaseRandomness;
        auto oscillator = makeOscillator (rate, sawTable(), 220.0f, parameters);
        // Detuned voices beat against each other. At 0.2 semitones the outermost two lie about 5
        // Hz apart at 220 Hz, so two seconds average over several of their beats.
        const auto out = renderOscillator (*oscillator, static_cast<int> (2.0 * rate));
        const auto levelLeft = rms (out.left, 4410);
        const auto levelRight = rms (out.right, 4410);

        // The single voice sets the level that the counts after it are held against, on each side
        // separately.
        if (voices == 1)
        {
            referenceLeft = levelLeft;
            referenceRight = levelRight;
            continue;
        }

        // The tolerance leaves room for beats and random phases. Without level correction, sixteen
        // independent voices would be 12 dB louder and sixteen identical ones 24 dB.
        EXPECT_NEAR (toDb (levelLeft / referenceLeft), 0.0, 1.5) << voices << " voices, left";
        EXPECT_NEAR (toDb (levelRight / referenceRight), 0.0, 1.5) << voices << " voices, right";
    }
}

// Detuned voices with random phases at both ends of the spread, detuned voices that start
// together, and exact copies in the centre, which must be scaled by amplitude and not by power.
INSTANTIATE_TEST_SUITE_P (Voices, WavetableUnisonLevel,
                          ::testing::Values (UnisonLevelCase { 0.2f, 1.0f, 0.0f }, UnisonLevelCase { 0.2f, 1.0f, 1.0f },
                                             UnisonLevelCase { 0.5f, 0.0f, 0.5f },
                                             UnisonLevelCase { 0.0f, 0.0f, 0.0f }));

// ---------------------------------------------------------------- frames and position

class WavetablePosition : public ::testing::Test
{
protected:
    // 441 Hz at 44.1 kHz: exactly 100 samples per period.
    static constexpr double rate = 44100.0;
    static constexpr float hz = 441.0f;

    // Each of the three frames holds one harmonic only, so the amplitude of harmonic k in the
    // output is the weight of frame k times 0.5.
    std::vector<double> harmonicsAt (float position, bool interpolate)
    {
        Parameters parameters;
        parameters.position = position;
        parameters.interpolateFrames = interpolate;
        auto oscillator = makeOscillator (
            rate, makeTable ({ makeSineFrame (1, 0.5f), makeSineFrame (2, 0.5f), makeSineFrame (3, 0.5f) }), hz,
            parameters);
        const auto out = renderOscillator (*oscillator, 6000);
        // Measured over 40 whole periods from sample 1000 on, which stays within the 6000 rendered
        // and clear of the start.
        return { harmonicAmplitude (out.left, 1000, 100, 40, 1), harmonicAmplitude (out.left, 1000, 100, 40, 2),
                 harmonicAmplitude (out.left, 1000, 100, 40, 3) };
    }
};

TEST_F (WavetablePosition, EndsPickTheFirstAndLastFrame)
{
    // At both ends the position falls exactly on a frame, so blending and picking the nearest must
    // agree.
    for (auto interpolate : { true, false })
    {
        const auto first = harmonicsAt (0.0f, interpolate);
        EXPECT_NEAR (first[0], 0.5, 1.0e-3);
        EXPECT_LT (first[1] + first[2], 1.0e-3);

        const auto last = harmonicsAt (1.0f, interpolate);
        EXPECT_NEAR (last[2], 0.5, 1.0e-3);
        EXPECT_LT (last[0] + last[1], 1.0e-3);
    }
}

TEST_F (WavetablePosition, InterpolationBlendsNeighboursElseNearestFrame)
{
    // Three frames span positions 0 .. 1, so 0.25 lies at 0.5 between the first two, and each
    // contributes half of its 0.5.
    const auto blended = harmonicsAt (0.25f, true);
    EXPECT_NEAR (blended[0], 0.25, 1.0e-3);
    EXPECT_NEAR (blended[1], 0.25, 1.0e-3);
    EXPECT_LT (blended[2], 1.0e-3);

    // Position 0.4 lies at 0.8 between the first two frames. Without blending the second plays at
    // full level and the first not at all.
    const auto nearest = harmonicsAt (0.4f, false);
    EXPECT_NEAR (nearest[1], 0.5, 1.0e-3);
    EXPECT_LT (nearest[0] + nearest[2], 1.0e-3);
}

TEST (WavetableOscillator, FrameChangesFadeInsteadOfJumping)
{
    // Two frames of opposite sign: a hard switch would jump by twice the level.
    auto table = makeTable ({ makeSineFrame (1, 1.0f), makeSineFrame (1, -1.0f) });
    Parameters parameters;
    // With blending off the output has to change from one frame to the other as a whole, which is
    // the case that could click.
    parameters.interpolateFrames = false;
    auto oscillator = makeOscillator (44100.0, table, 100.0f, parameters);
    auto out = renderOscillator (*oscillator, 1000);

    parameters.position = 1.0f;
    // Applied at once, so the position does not ramp and the smooth change must come from the fade
    // between frames.
    oscillator->setParameters (parameters, true);
    const auto after = renderOscillator (*oscillator, 2000);
    // Joined into one signal so that the step across the settings change is measured too.
    out.left.insert (out.left.end(), after.left.begin(), after.left.end());

    auto largestStep = 0.0f;
    for (size_t i = 1; i < out.left.size(); ++i)
        largestStep = std::max (largestStep, std::abs (out.left[i] - out.left[i - 1]));

    // A 100 Hz sine at full level moves at most 2 pi x 100 / 44100 = 0.014 per sample, while a
    // hard switch could jump by up to 2.
    EXPECT_LT (largestStep, 0.1f);
    EXPECT_NEAR (harmonicAmplitude (after.left, 1000, 441, 2, 1), 1.0, 1.0e-2) << "the new frame plays in full";
}

TEST (WavetableOscillator, SwappedTableTakesOverAndNullRendersNothing)
{
    auto oscillator = makeOscillator (44100.0, makeTable ({ makeSineFrame (1, 0.5f) }), 441.0f);
    renderOscillator (*oscillator, 500);

    oscillator->setWavetable (makeTable ({ makeSineFrame (2, 0.5f) }));
    // Setting the table marks the frames for rebuilding, and the output below shows that rendering
    // then does it: harmonic 2 has replaced harmonic 1.
    EXPECT_TRUE (oscillator->rebuildFrames);
    const auto out = renderOscillator (*oscillator, 5000);
    EXPECT_NEAR (harmonicAmplitude (out.left, 1000, 100, 30, 2), 0.5, 1.0e-3);
    EXPECT_LT (harmonicAmplitude (out.left, 1000, 100, 30, 1), 1.0e-3);

    oscillator->setWavetable (nullptr);
    // Values a caller might already hold. With no table renderSample must leave both as they are,
    // not write zeros; renderBlock differs here and clears its output.
    float left = 0.25f, right = -0.25f;
    for (int i = 0; i < 100; ++i)
        oscillator->renderSample (&left, &right);
    EXPECT_EQ (left, 0.25f);
    EXPECT_EQ (right, -0.25f);

    // A table alone is not enough: without prepare the outputs stay untouched as well.
    TVKWavetableOscillator unprepared;
    unprepared.setWavetable (sawTable());
    unprepared.renderSample (&left, &right);
    EXPECT_EQ (left, 0.25f);
    EXPECT_EQ (right, -0.25f);
}

// ---------------------------------------------------------------- effects

struct EffectCase
{
    // Chooses the family, because wave and spectral effects number their kinds separately: 11 and
    // 19 occur in both.
    bool spectral;
    int kind;
    // An amount at which the effect must be heard; 0 is tested for each kind anyway.
    float activeAmount;
};

class WavetableEffects : public ::testing::TestWithParam<EffectCase>
{
protected:
    // Renders one effect of either family with the rest of the settings alike, so that a
    // difference between two results comes from the effect. Position 0.3 blends the two frames, so
    // the effect works on a mixed cycle.
    static StereoSignal renderWith (const EffectCase& c, float amount, float amount2 = 0.6f, bool option = true)
    {
        Parameters parameters;
        parameters.position = 0.3f;
        if (c.spectral)
        {
            parameters.spectralEffect = c.kind;
            parameters.spectralAmount = amount;
            parameters.spectralAmount2 = amount2;
        }
        else
        {
            parameters.waveEffect = c.kind;
            parameters.waveEffectAmount = amount;
            // Fixed at a value other than 0, so an amount of 0 has to switch the effect off
            // whatever its second setting says.
            parameters.waveEffectParameter = 0.5f;
        }
        parameters.spectralOption = option;

        auto oscillator =
            makeOscillator (44100.0, makeTable ({ makeSawFrame(), makeSineFrame (3, 0.7f) }), 441.0f, parameters);
        return renderOscillator (*oscillator, 4000);
    }
};

TEST_P (WavetableEffects, AmountZeroIsTransparentAndOtherAmountsChangeTheSound)
{
    const auto c = GetParam();
    // Kind 0 means no effect. The second amount and the option keep their defaults, as in the
    // renderings compared with it.
    const auto reference = renderWith ({ c.spectral, 0, 0.0f }, 0.0f);

    // Compared exactly: at amount 0 the effect has to be passed over, since running it with no
    // depth would leave rounding differences.
    EXPECT_EQ (renderWith (c, 0.0f).left, reference.left) << "amount 0";

    const auto active = renderWith (c, c.activeAmount);
    auto difference = 0.0f, peak = 0.0f;
    for (size_t i = 0; i < active.left.size(); ++i)
    {
        // ASSERT ends the test at the first bad sample, which keeps a NaN out of the two maxima,
        // where std::max could drop it.
        ASSERT_TRUE (std::isfinite (active.left[i]));
        difference = std::max (difference, std::abs (active.left[i] - reference.left[i]));
        peak = std::max (peak, std::abs (active.left[i]));
    }

    // An effect that did nothing would pass the finite and peak checks, so a clear change is
    // required.
    EXPECT_GT (difference, 0.01f);
    EXPECT_LE (peak, TVKWavetable::maxCyclePeak);

    // The band limit holds through every effect: 441 Hz keeps 47 harmonics.
    EXPECT_LT (harmonicAmplitude (active.left, 1000, 100, 30, 48), 1.0e-3);
}

// Wave kind 9 and spectral kinds 14 and 19 run with both signs, since a negative amount is a valid
// setting of its own.
INSTANTIATE_TEST_SUITE_P (Kinds, WavetableEffects,
                          ::testing::Values (EffectCase { false, 5, 0.5f }, EffectCase { false, 9, 0.5f },
                                             EffectCase { false, 9, -0.5f }, EffectCase { false, 10, 0.25f },
                                             EffectCase { false, 11, 0.5f }, EffectCase { false, 19, 0.4f },
                                             EffectCase { false, 22, 0.7f }, EffectCase { true, 11, 0.5f },
                                             EffectCase { true, 14, 0.5f }, EffectCase { true, 14, -0.5f },
                                             EffectCase { true, 17, 0.4f }, EffectCase { true, 19, 0.25f },
                                             EffectCase { true, 19, -0.25f }, EffectCase { true, 25, 0.8f },
                                             EffectCase { true, 26, 0.5f }, EffectCase { true, 27, -0.5f }));

TEST (WavetableOscillator, UnknownEffectKindsActAsNone)
{
    Parameters plain;
    auto reference = renderOscillator (*makeOscillator (44100.0, sawTable(), 300.0f, plain), 3000);

    Parameters unknown;
    // Neither 3 nor 99 is a known kind. The amounts are well above 0, so a kind taken for another
    // effect would be heard.
    unknown.waveEffect = 3;
    unknown.waveEffectAmount = 0.8f;
    unknown.spectralEffect = 99;
    unknown.spectralAmount = 0.8f;
    auto oscillator = makeOscillator (44100.0, sawTable(), 300.0f, unknown);

    // The stored settings already read 0, so the unknown number is dropped when it is handed over
    // and not at each rendering.
    EXPECT_EQ (oscillator->parameters.waveEffect, 0);
    EXPECT_EQ (oscillator->parameters.spectralEffect, 0);
    EXPECT_EQ (renderOscillator (*oscillator, 3000).left, reference.left);
}

TEST (WavetableOscillator, SpectralOptionKeepsTheLevel)
{
    // Odd/even cut fully removes the even harmonics of a saw.
    for (auto option : { true, false })
    {
        Parameters parameters;
        parameters.spectralEffect = 19;
        parameters.spectralAmount = 0.5f;
        parameters.spectralOption = option;
        const auto out = renderOscillator (*makeOscillator (44100.0, sawTable(), 110.0f, parameters), 44100);
        const auto plain = renderOscillator (*makeOscillator (44100.0, sawTable(), 110.0f), 44100);
        // The odd harmonics hold 3/4 of a saw's power, so removing the even ones costs 10 log10
        // (0.75) = -1.25 dB. With the option on the level is made up again; with it off the loss
        // remains, hence the limit of -1 dB.
        const auto change = toDb (rms (out.left, 4410) / rms (plain.left, 4410));

        if (option)
            EXPECT_NEAR (change, 0.0, 0.1);
        else
            EXPECT_LT (change, -1.0);
    }
}

// ---------------------------------------------------------------- modulation input

TEST (WavetableOscillator, ModulationInputActsFromTheNextSampleWhenWrittenOrSwitchedOn)
{
    Parameters parameters;
    parameters.modulationAmount = 0.25f;
    auto reference = makeOscillator (44100.0, sawTable(), 441.0f);
    // Same table and pitch as the reference. The modulation amount is set from the start, but the
    // mode is still off, so both begin alike.
    auto oscillator = makeOscillator (44100.0, sawTable(), 441.0f, parameters);

    // Switched on with an empty (all-zero) input: no change.
    parameters.modulationMode = 1;
    oscillator->setParameters (parameters, true);
    // Both oscillators render the same number of samples here and below, which keeps their phases
    // in step and allows comparison sample by sample.
    EXPECT_EQ (renderOscillator (*oscillator, 500).left, renderOscillator (*reference, 500).left);

    // Written while the mode is off (as the comb recipe does): used from the next sample.
    parameters.modulationMode = 0;
    oscillator->setParameters (parameters, true);
    oscillator->wavetable.setPhaseModulation (0.1f, -0.1f);
    // Writing the input lowers the empty flag, and this makes it act even though the mode is off.
    EXPECT_FALSE (oscillator->wavetable.empty);
    const auto modulated = renderOscillator (*oscillator, 500);
    const auto plain = renderOscillator (*reference, 500);
    // Left and right are pushed in opposite directions, so the left must differ both from the
    // unmodulated signal and from the right.
    EXPECT_GT (std::abs (modulated.left[10] - plain.left[10]), 1.0e-3f);
    EXPECT_GT (std::abs (modulated.left[10] - modulated.right[10]), 1.0e-3f);

    // Amplitude banks.
    oscillator->wavetable.clear();
    // Clearing raises the flag again, which removes the phase modulation before the amplitude part
    // is tested.
    EXPECT_TRUE (oscillator->wavetable.empty);
    oscillator->wavetable.values[0] = -1.0f;
    // A direct write to the values does not touch the flag, so it has to be lowered by hand or the
    // input would still count as empty.
    oscillator->wavetable.empty = false;
    const auto scaled = renderOscillator (*oscillator, 200);
    const auto unscaled = renderOscillator (*reference, 200);
    for (size_t i = 0; i < scaled.left.size(); ++i)
    {
        // The gain is 1 + amount x value = 1 + 0.25 x -1 = 0.75. Value 0 belongs to the left
        // channel, so the right stays as it was. The phases still match the reference, because
        // phase modulation shifts the reading point and not the running phase.
        ASSERT_NEAR (scaled.left[i], 0.75f * unscaled.left[i], 1.0e-5f);
        ASSERT_NEAR (scaled.right[i], unscaled.right[i], 1.0e-5f);
    }
}

// ---------------------------------------------------------------- phases

TEST (WavetableOscillator, StartPhasesFollowThePhaseRandomness)
{
    TVKWavetableOscillator oscillator;
    oscillator.prepare (44100.0f, 64.0f);
    Parameters parameters;
    parameters.unisonVoices = 16;
    parameters.phaseRandomness = 0.0f;
    oscillator.setParameters (parameters, true);
    // Start phases are drawn only on request, so the settings have to be in place first.
    oscillator.randomiseStartPhases();
    // Without randomness the sixteen voices start together at 0.
    for (auto phase : oscillator.unisonPhases)
        EXPECT_EQ (phase, 0.0);

    parameters.phaseRandomness = 0.5f;
    oscillator.setParameters (parameters, true);
    oscillator.randomiseStartPhases();
    auto spread = 0.0;
    for (auto phase : oscillator.unisonPhases)
    {
        EXPECT_GE (phase, 0.0);
        EXPECT_LE (phase, TVKWavetableOscillator::maxPhase);
        // Randomness 0.5 allows up to a quarter cycle either way from 0. Negative phases wrap, so
        // -0.1 becomes 0.9, and the middle of the cycle stays empty.
        EXPECT_TRUE (phase <= 0.25 || phase >= 0.75) << phase;
        // Distance to the nearest whole cycle, so 0.9 counts as 0.1.
        spread = std::max (spread, std::min (phase, 1.0 - phase));
    }
    // Phases that all stayed at 0 would pass the range checks; at least one voice must have moved.
    EXPECT_GT (spread, 0.05);

    // Wrapped phases lie from 0 up to maxPhase. A negative one comes in from the top, exactly 1
    // becomes 0, the largest double below 1 is held to maxPhase, and NaN becomes 0 so that it
    // cannot stay in a running phase.
    EXPECT_EQ (TVKWavetableOscillator::wrapPhase (-0.25), 0.75);
    EXPECT_EQ (TVKWavetableOscillator::wrapPhase (1.0), 0.0);
    EXPECT_EQ (TVKWavetableOscillator::wrapPhase (std::nextafter (1.0, 0.0)), TVKWavetableOscillator::maxPhase);
    EXPECT_EQ (TVKWavetableOscillator::wrapPhase (std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// ---------------------------------------------------------------- settings

TEST (WavetableOscillator, EachSmoothedFieldRampsOnItsOwnSmootherUnlessImmediate)
{
    struct Field
    {
        // A pointer to member lets one loop body write each of the seven settings in turn.
        float Parameters::*field;
        int smoother;
        float value;
    };
    // Pairs each smoothed setting with the smoother that must carry it; a swapped pair in the
    // oscillator would set the wrong target. The values differ from the defaults, so each one
    // starts a ramp.
    const Field fields[] = {
        { &Parameters::pitchOffset, TVKWavetableOscillator::pitchOffsetSmoother, 7.0f },
        { &Parameters::position, TVKWavetableOscillator::positionSmoother, 0.6f },
        { &Parameters::waveEffectAmount, TVKWavetableOscillator::waveEffectAmountSmoother, 0.3f },
        { &Parameters::spectralAmount, TVKWavetableOscillator::spectralAmountSmoother, -0.4f },
        { &Parameters::spectralAmount2, TVKWavetableOscillator::spectralAmount2Smoother, 0.8f },
        { &Parameters::modulationAmount, TVKWavetableOscillator::modulationAmountSmoother, 0.2f },
        { &Parameters::phaseOffset, TVKWavetableOscillator::phaseOffsetSmoother, 0.25f },
    };

    for (const auto& f : fields)
    {
        for (auto smoothing : { true, false })
        {
            // A new oscillator for each round, so no ramp from an earlier setting is still
            // running.
            TVKWavetableOscillator oscillator;
            oscillator.prepare (44100.0f, 64.0f);
            oscillator.smoothParameters = smoothing;
            // The other fields keep their defaults, so exactly one smoother has a reason to move.
            Parameters p;
            p.*f.field = f.value;
            oscillator.setParameters (p, false);
            const auto& smoother = oscillator.smoothers[static_cast<size_t> (f.smoother)];

            EXPECT_EQ (smoother.getTargetValue(), f.value) << f.smoother;
            // With smoothing on, the target is set and the ramp is under way. With it off, the
            // same call must arrive at once although `immediate` is false.
            EXPECT_EQ (smoother.isSmoothing(), smoothing) << f.smoother;

            // The count of 7 matches the table above. A further smoothed setting needs an entry
            // there and a higher count here.
            for (int other = 0; other < 7; ++other)
            {
                if (other == f.smoother)
                    continue;
                EXPECT_FALSE (oscillator.smoothers[static_cast<size_t> (other)].isSmoothing()) << other;
            }

            p.*f.field = 0.0f;
            oscillator.setParameters (p, true);
            // Holds even while the ramp from the first call is running: an immediate change ends
            // it and sets the current value.
            EXPECT_EQ (smoother.getCurrentValue(), 0.0f) << "immediate jumps";
        }
    }
}

TEST (WavetableOscillator, NonFiniteSettingsKeepThePreviousValue)
{
    TVKWavetableOscillator oscillator;
    oscillator.prepare (44100.0f, 64.0f);
    Parameters p;
    p.position = 0.4f;
    p.unisonDetune = 0.3f;
    p.pitchOffset = 5.0f;
    // Gives each field a valid value that differs from its default, so a kept value can be told
    // from a reset one.
    oscillator.setParameters (p, true);

    p.position = nan;
    p.unisonDetune = inf;
    p.pitchOffset = -inf;
    // A voice count is a whole number and can only be out of range, so it is held to the maximum
    // and not ignored.
    p.unisonVoices = 99;
    oscillator.setParameters (p, true);

    EXPECT_EQ (oscillator.parameters.position, 0.4f);
    EXPECT_EQ (oscillator.parameters.unisonDetune, 0.3f);
    EXPECT_EQ (oscillator.parameters.pitchOffset, 5.0f);
    EXPECT_EQ (oscillator.parameters.unisonVoices, TVKWavetableOscillator::maxUnisonVoices);
    // The same limit must arrive in the unison, which sizes its gains and phases by the count.
    EXPECT_EQ (oscillator.unison.voiceCount, TVKUnison::maxVoices);
}

// ---------------------------------------------------------------- robustness and real time

TEST (WavetableOscillator, ExtremeAndRandomSettingsStayFiniteAndBounded)
{
    // A fixed seed makes the run repeatable, so the block number in a failure message leads back
    // to the same settings.
    juce::Random random (1234);
    const float wild[] = { nan, inf, -inf, 0.0f, -1.0f, 1.0f, 1.0e9f, -1.0e9f, 0.5f, 1.0e-30f };
    constexpr int numWild = 10;
    // One draw in four comes from the wild list, which holds NaN, infinities, huge values and a
    // tiny one; the rest are uniform between the limits. Mixed this way, most settings stay
    // playable while bad ones arrive beside them.
    const auto pick = [&] (float low, float high)
    { return random.nextInt (4) == 0 ? wild[random.nextInt (numWild)] : low + (high - low) * random.nextFloat(); };
    // The known kinds of both families and two numbers, -3 and 99, that belong to neither.
    const int kinds[] = { 0, 5, 9, 10, 11, 14, 17, 19, 22, 25, 26, 27, -3, 99 };

    // Built by hand to get past the cleaning in makeFromSamples: the first frame holds an infinite
    // sample, the second is only 100 samples long instead of 2048.
    auto broken = std::make_shared<TVKRawWavetableFrames>();
    broken->frames.emplace_back (1, 2048);
    broken->frames.back().clear();
    broken->frames.back().setSample (0, 5, inf);
    broken->frames.emplace_back (1, 100); // a short frame made by hand
    broken->frames.back().clear();
    // Frames added by hand have no spectra yet, so these are computed before the table is handed
    // over.
    broken->computeSpectra();
    // The null entry makes the oscillator lose its table in mid-run and get another one later.
    const std::shared_ptr<const TVKRawWavetableFrames> tables[] = {
        sawTable(), broken, nullptr, makeTable ({ makeSawFrame(), makeSineFrame (5, 1.0f) })
    };

    auto oscillator = makeOscillator (48000.0, sawTable(), 440.0f);
    auto peak = 0.0f;

    for (int block = 0; block < 300; ++block)
    {
        Parameters p;
        p.position = pick (0.0f, 1.0f);
        p.waveEffect = kinds[random.nextInt (14)];
        p.waveEffectAmount = pick (-2.0f, 2.0f);
        p.spectralEffect = kinds[random.nextInt (14)];
        p.spectralAmount = pick (-2.0f, 2.0f);
        p.spectralAmount2 = pick (-2.0f, 2.0f);
        p.waveEffectParameter = pick (-2.0f, 2.0f);
        // Gives 0, 1 or 2, one more than the modes in use.
        p.modulationMode = random.nextInt (3);
        p.modulationAmount = pick (-2.0f, 2.0f);
        // Runs from -3 to 18, past both ends of the valid 1 .. 16.
        p.unisonVoices = random.nextInt (22) - 3;
        p.unisonDetune = pick (0.0f, 2.0f);
        p.unisonSpread = pick (0.0f, 1.0f);
        p.phaseOffset = pick (-3.0f, 3.0f);
        p.phaseRandomness = pick (0.0f, 1.0f);
        p.pitchOffset = pick (-60.0f, 60.0f);
        p.interpolateFrames = random.nextBool();
        p.spectralOption = random.nextBool();
        oscillator->setParameters (p, random.nextBool());

        if (random.nextInt (8) == 0)
            oscillator->setWavetable (tables[random.nextInt (4)]);
        if (random.nextInt (4) == 0)
            oscillator->wavetable.setPhaseModulation (pick (-1.0f, 1.0f), pick (-1.0f, 1.0f));
        // Writes one of 32 values without touching the empty flag, so the flag and the contents
        // may disagree, as they can for an owner who forgets it.
        if (random.nextInt (4) == 0)
            oscillator->wavetable.values[static_cast<size_t> (random.nextInt (32))] = pick (-1.0f, 1.0f);
        if (random.nextInt (6) == 0)
            oscillator->wavetable.clear();
        if (random.nextInt (10) == 0)
            oscillator->internalRate = wild[random.nextInt (numWild)];
        // Puts the counter anywhere from -50 to 49, so rendering may not rely on finding it in the
        // state it left.
        if (random.nextInt (10) == 0)
            oscillator->renderCounter = random.nextInt (100) - 50;

        // Half of the blocks take a frequency from the wild list, including NaN, negative and
        // infinite ones.
        oscillator->frequency = random.nextBool() ? pick (20.0f, 20000.0f) : wild[random.nextInt (numWild)];
        oscillator->frequencyChanged = true;

        for (int i = 0; i < 64; ++i)
        {
            float left = 0.0f, right = 0.0f;
            oscillator->renderSample (&left, &right);
            // Checked for each sample, because a bad value may appear once and be gone by the end
            // of the block.
            ASSERT_TRUE (std::isfinite (left) && std::isfinite (right)) << "block " << block;
            peak = std::max ({ peak, std::abs (left), std::abs (right) });
        }
    }

    // A cycle peak of 4, an amplitude modulation of 4 and voice gains of 4 x sqrt 2 multiply to
    // about 90.5, so 100 is only passed when one of these limits fails.
    EXPECT_LT (peak, 100.0f);
    EXPECT_GT (peak, 0.1f) << "it did play";
}

TEST (WavetableOscillator, NothingAllocatesAfterPrepare)
{
    // Both tables are held here for the whole test, so a swap inside the counted stretch neither
    // builds a table nor drops the last reference to one.
    const std::shared_ptr<const TVKRawWavetableFrames> first = sawTable();
    const std::shared_ptr<const TVKRawWavetableFrames> second =
        makeTable ({ makeSawFrame(), makeSineFrame (2, 1.0f), makeSawFrame() });
    auto oscillator = makeOscillator (44100.0, first, 220.0f);
    const int kinds[] = { 0, 5, 9, 10, 11, 14, 17, 19, 22, 25, 26, 27 };

    AllocationCounter counter;
    // Started only now, since building the tables and preparing the oscillator are allowed to
    // allocate.
    counter.start();

    // The settings step through cycles of different length: 7 positions, 12 effect kinds, 16 voice
    // counts. Multiplying by 5, which shares no factor with 12, takes the spectral effects through
    // their list in another order than the wave effects.
    for (int block = 0; block < 48; ++block)
    {
        Parameters p;
        p.position = static_cast<float> (block % 7) / 6.0f;
        p.waveEffect = kinds[block % 12];
        p.waveEffectAmount = 0.4f;
        p.spectralEffect = kinds[(block * 5) % 12];
        p.spectralAmount = 0.3f;
        p.spectralAmount2 = 0.5f;
        p.unisonVoices = 1 + block % 16;
        p.unisonDetune = 0.2f;
        p.modulationMode = block % 2;
        p.modulationAmount = 0.1f;
        oscillator->setParameters (p, block % 3 == 0);

        if (block % 5 == 0)
            oscillator->setWavetable (block % 10 == 0 ? second : first);
        oscillator->wavetable.setPhaseModulation (0.1f, 0.2f);
        // Climbs from 100 Hz to 9500 Hz, so the harmonic limit changes and the cycles have to be
        // rebuilt while allocations are counted.
        oscillator->frequency = 100.0f + 200.0f * static_cast<float> (block);
        oscillator->frequencyChanged = true;

        for (int i = 0; i < 128; ++i)
        {
            float left = 0.0f, right = 0.0f;
            oscillator->renderSample (&left, &right);
        }
    }

    EXPECT_EQ (counter.stop(), 0);
}
} // namespace

// ---------------------------------------------------------------- block rendering

struct BlockCase
{
    const char* name;
    int unisonVoices;
    float phaseOffset;
    int modulationMode;
    // Adds a rising pitch for part of the run.
    bool glide;
    // Changes the settings once between two blocks.
    bool moveMidway;
    float hz = 220.0f;
    // The midway move jumps rather than ramps.
    bool jumpMidway = false;
};

using WavetableBlock = ::testing::TestWithParam<BlockCase>;

TEST_P (WavetableBlock, MatchesRenderingSampleBySample)
{
    const auto c = GetParam();
    Parameters parameters;
    parameters.unisonVoices = c.unisonVoices;
    parameters.unisonDetune = 0.3f;
    parameters.unisonSpread = 0.8f;
    // The start phases are random here, so the comparison relies on both oscillators drawing the
    // same ones.
    parameters.phaseRandomness = 1.0f;
    parameters.phaseOffset = c.phaseOffset;
    parameters.modulationMode = c.modulationMode;
    parameters.modulationAmount = 0.5f;
    const auto table = makeTable ({ makeSawFrame(), makeSineFrame (3, 0.8f) });
    auto bySample = makeOscillator (44100.0, table, c.hz, parameters);
    auto byBlock = makeOscillator (44100.0, table, c.hz, parameters);

    constexpr int total = 3000;
    std::vector<float> hz (total);
    // From sample 701 to 1499 the pitch lies 0.1 Hz per sample index above the base. It therefore
    // jumps up by about 70 Hz, climbs steadily and drops back at 1500, and the voices meet both
    // jumps and a slope.
    for (int i = 0; i < total; ++i)
        hz[static_cast<size_t> (i)] = c.glide && i > 700 && i < 1500 ? c.hz + 0.1f * static_cast<float> (i) : c.hz;

    std::vector<float> expectedLeft (total), expectedRight (total), left (total), right (total);
    // Uneven sizes let block edges fall at many places inside whatever stretches the oscillator
    // works in.
    const int blockSizes[] = { 1, 7, 64, 200, 33, 512 };
    auto start = 0;

    for (size_t b = 0; start < total; ++b)
    {
        const auto n = std::min (blockSizes[b % std::size (blockSizes)], total - start);

        // Block starts run 817, 818, 825, 889, 1089, 1122, so the window from 1000 to 1099 is met
        // exactly once, at 1089. Other block sizes may miss it or change the settings twice.
        if (c.moveMidway && start >= 1000 && start < 1100)
        {
            parameters.position = 0.6f;
            // A jump of the position alone leaves the voices as they were.
            if (! c.jumpMidway)
                parameters.unisonSpread = 0.2f;
            // Both oscillators have rendered up to the same sample at this point, so the change
            // reaches them at the same place.
            bySample->setParameters (parameters, c.jumpMidway);
            byBlock->setParameters (parameters, c.jumpMidway);
        }

        for (int i = start; i < start + n; ++i)
        {
            const auto k = static_cast<size_t> (i);
            // The sample version is told each pitch just before its sample, which is what the
            // array of pitches means to renderBlock.
            bySample->setFrequency (hz[k]);
            // Cleared before each call, so the result does not depend on what the buffers held.
            expectedLeft[k] = expectedRight[k] = 0.0f;
            bySample->renderSample (&expectedLeft[k], &expectedRight[k]);
        }

        byBlock->renderBlock (left.data() + start, right.data() + start, hz.data() + start, n);
        start += n;
    }

    // Exact equality and no tolerance: block rendering may take a faster path but has to do the
    // same arithmetic.
    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
    // Equal phases show that the two would stay together in later blocks too; a small drift might
    // not yet be heard in the output.
    EXPECT_EQ (byBlock->unisonPhases, bySample->unisonPhases);
}

INSTANTIATE_TEST_SUITE_P (Cases, WavetableBlock,
                          ::testing::Values (BlockCase { "OneVoice", 1, 0.0f, 0, false, false },
                                             BlockCase { "SevenVoicesGliding", 7, 0.0f, 0, true, false },
                                             BlockCase { "TwelveVoicesGliding", 12, 0.0f, 0, true, false },
                                             BlockCase { "SixteenVoicesOffsetPhase", 16, 0.4f, 0, false, true },
                                             BlockCase { "NegativeOffsetMoving", 3, -0.7f, 0, true, true },
                                             BlockCase { "Modulated", 4, 0.0f, 1, false, true },
                                             // Steps of a whole cycle or more, and a sixth of one.
                                             BlockCase { "FourVoicesAtTheRate", 4, 0.0f, 0, false, false, 44100.0f },
                                             BlockCase { "FiveVoicesHigh", 5, 0.0f, 0, true, true, 7350.0f },
                                             // Blocks that start inside a segment after a jump.
                                             BlockCase { "SevenVoicesJumping", 7, 0.0f, 0, true, true, 220.0f, true }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (WavetableOscillator, RendersSilenceInBlocksWithoutATable)
{
    auto oscillator = makeOscillator (44100.0, nullptr, 220.0f);
    // Filled with ones, so silence has to be written. This is the difference from renderSample,
    // which leaves its outputs alone when there is no table.
    std::vector<float> left (64, 1.0f), right (64, 1.0f), hz (64, 220.0f);
    oscillator->renderBlock (left.data(), right.data(), hz.data(), 64);

    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
    EXPECT_EQ (right, std::vector<float> (64, 0.0f));
}

// Frequencies a run forms its steps from four at a time: values that are
// not finite, not positive or above the rate, and a sweep whose top voice
// reaches the harmonic limit at every position within a group of four.
TEST (WavetableOscillator, BlocksTakeOddFrequenciesAsSampleBySample)
{
    Parameters parameters;
    parameters.unisonVoices = 8;
    parameters.unisonDetune = 0.5f;
    parameters.unisonSpread = 0.5f;
    const auto table = makeTable ({ makeSawFrame() });
    auto bySample = makeOscillator (44100.0, table, 440.0f, parameters);
    auto byBlock = makeOscillator (44100.0, table, 440.0f, parameters);

    // A steady stretch comes first, so the odd values interrupt a run that is already going.
    std::vector<float> hz (160, 440.0f);
    const float odds[] { std::numeric_limits<float>::quiet_NaN(), inf, -inf, -5.0f, 0.0f, 50000.0f, 1.0e-40f, 440.0f };
    // Nine in a row contain at least one complete group of four wherever the groups begin, and
    // usually mixed groups at the edges as well.
    for (const auto odd : odds)
        hz.insert (hz.end(), 9, odd);
    // Two sweeps of 350 samples, each from 300 Hz to about 2420 Hz in steps of 0.6 percent. The
    // harmonic limit drops many times on the way, at changing places within a group.
    for (int i = 0; i < 700; ++i)
        hz.push_back (300.0f * std::pow (1.006f, static_cast<float> (i % 350)));

    const auto total = static_cast<int> (hz.size());
    std::vector<float> expectedLeft (hz.size()), expectedRight (hz.size()), left (hz.size()), right (hz.size());
    for (size_t k = 0; k < hz.size(); ++k)
    {
        // The odd values go in unfiltered; how setFrequency treats them defines what the block
        // version has to reproduce.
        bySample->setFrequency (hz[k]);
        bySample->renderSample (&expectedLeft[k], &expectedRight[k]);
    }

    // Sizes that are not multiples of four leave remainders, so grouped and single steps both
    // occur.
    const int blockSizes[] = { 5, 32, 64, 13, 1, 27 };
    for (int start = 0, b = 0; start < total; ++b)
    {
        const auto n = std::min (blockSizes[b % static_cast<int> (std::size (blockSizes))], total - start);
        byBlock->renderBlock (left.data() + start, right.data() + start, hz.data() + start, n);
        start += n;
    }

    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
    // A frequency handled differently would shift the phases for good, even where the output
    // happened to agree.
    EXPECT_EQ (byBlock->unisonPhases, bySample->unisonPhases);
}

// Settings handed over every block at a steady pitch: a new unison layout
// still moves every voice to its new pitch from the next block on.
TEST (WavetableOscillator, ANewUnisonLayoutRetunesTheVoicesAtASteadyPitch)
{
    struct Case
    {
        const char* name;
        int voicesBefore, voicesAfter;
        float detuneBefore, detuneAfter;
    };

    // The first two cases keep the voice count and change only the detune; the last one adds
    // voices and keeps the detune.
    const Case cases[] = {
        { "detune widens", 3, 3, 0.0f, 1.0f },
        { "detune narrows", 5, 5, 2.0f, 0.5f },
        { "voices added", 3, 7, 1.0f, 1.0f },
    };

    constexpr double rate = 44100.0;
    constexpr float hz = 220.0f;
    constexpr int block = 64;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Parameters parameters;
        parameters.unisonVoices = c.voicesBefore;
        parameters.unisonDetune = c.detuneBefore;
        auto oscillator = makeOscillator (rate, sawTable(), hz, parameters);
        std::vector<float> left (block), right (block), pitch (block, hz);

        // Ten blocks of unchanged settings at one pitch, so the oscillator has no reason left to
        // work out its steps again; only the new layout can give it one.
        for (int b = 0; b < 10; ++b)
        {
            oscillator->setParameters (parameters, false);
            oscillator->renderBlock (left.data(), right.data(), pitch.data(), block);
        }

        parameters.unisonVoices = c.voicesAfter;
        parameters.unisonDetune = c.detuneAfter;
        oscillator->setParameters (parameters, false);
        // The first block with the new layout is rendered but not measured; the voices must have
        // their new pitch by the one after it.
        oscillator->renderBlock (left.data(), right.data(), pitch.data(), block);
        // The same settings again, as an owner sends them each block. They must not bring back the
        // old steps.
        oscillator->setParameters (parameters, false);
        const auto before = oscillator->unisonPhases;
        oscillator->renderBlock (left.data(), right.data(), pitch.data(), block);

        for (int i = 0; i < c.voicesAfter; ++i)
        {
            // Voices sit evenly from -1 to 1, so three voices are at -1, 0 and 1. Each case ends
            // with at least three voices, which keeps the divisor above 0.
            const auto position = 2.0 * i / (c.voicesAfter - 1) - 1.0;
            // With three voices and a detune of 1 semitone, the top voice plays 220 x 2^(1/12) =
            // 233.08 Hz and moves 233.08 x 64 / 44100 = 0.338 cycles per block.
            const auto voiceHz = hz * std::exp2 (c.detuneAfter * position / 12.0);
            auto moved = oscillator->unisonPhases[static_cast<size_t> (i)] - before[static_cast<size_t> (i)];
            // Phases wrap at 1, so the difference may be negative; taking off its floor brings it
            // back to 0 .. 1, the same range as the expected remainder.
            moved -= std::floor (moved);
            EXPECT_NEAR (moved, std::fmod (voiceHz * block / rate, 1.0), 1.0e-6) << "voice " << i;
        }
    }
}

// The same settings block after block are skipped: a change to any one of
// them after such a run, or the same settings after a prepare, still lands.
TEST (WavetableOscillator, SettingsRepeatedEveryBlockStillTakeEachChange)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*change) (Parameters&);
        bool prepareAgain;
    };

    // Each case changes one field only, so a field left out of the comparison with the last
    // settings fails under its own name. The last case changes nothing but prepares in between.
    const Case cases[] = {
        { "position", [] (Parameters& p) { p.position = 0.7f; }, false },
        { "wave effect amount", [] (Parameters& p) { p.waveEffectAmount = 0.4f; }, false },
        { "detune", [] (Parameters& p) { p.unisonDetune = 0.9f; }, false },
        { "spread", [] (Parameters& p) { p.unisonSpread = 0.1f; }, false },
        { "voices", [] (Parameters& p) { p.unisonVoices = 5; }, false },
        { "pitch offset", [] (Parameters& p) { p.pitchOffset = -3.0f; }, false },
        { "nothing, after a prepare", [] (Parameters&) {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Parameters parameters;
        parameters.position = 0.2f;
        // A wave effect is switched on, so the case that changes its amount alters a setting in
        // use.
        parameters.waveEffect = 11;
        parameters.unisonVoices = 3;
        parameters.unisonDetune = 0.3f;
        parameters.unisonSpread = 0.8f;
        const auto oscillator = makeOscillator (44100.0, sawTable(), 220.0f, parameters);
        std::vector<float> left (64), right (64), pitch (64, 220.0f);

        // Eight identical blocks bring the oscillator to the point where it skips the settings.
        for (int block = 0; block < 8; ++block)
        {
            oscillator->setParameters (parameters, false);
            oscillator->renderBlock (left.data(), right.data(), pitch.data(), 64);
        }

        // After a prepare the same settings count as new and have to be applied again.
        if (c.prepareAgain)
            oscillator->prepare (44100.0f, 512.0f);

        c.change (parameters);
        oscillator->setParameters (parameters, false);
        // The second call repeats the change and may be skipped; it must leave the result of the
        // first in place.
        oscillator->setParameters (parameters, false);

        const auto& held = oscillator->parameters;
        EXPECT_EQ (held.position, parameters.position);
        EXPECT_EQ (held.waveEffectAmount, parameters.waveEffectAmount);
        EXPECT_EQ (held.unisonDetune, parameters.unisonDetune);
        EXPECT_EQ (held.pitchOffset, parameters.pitchOffset);
        // The stored settings alone could be right while the unison kept its old layout, so the
        // parts that act on them are checked too.
        EXPECT_EQ (oscillator->unison.voiceCount, static_cast<size_t> (parameters.unisonVoices));
        // The spread is not applied at once and may still be gliding, so its target is compared
        // and not its current value.
        EXPECT_EQ (oscillator->unison.smoothers[0].getTargetValue(), parameters.unisonSpread);
        EXPECT_EQ (oscillator->smoothers[TVKWavetableOscillator::positionSmoother].getTargetValue(),
                   parameters.position);
    }
}
