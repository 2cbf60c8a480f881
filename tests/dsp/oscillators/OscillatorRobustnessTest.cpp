/*
 * Builds the robustness rows for the table sine, the unison, the unvoiced noise and the wavetable
 * oscillator and hands them to the shared robustness table. Each row gives an output limit and
 * callbacks that pick settings, render by sample or by block and, where the object needs it,
 * create or reset it. The noise and the oscillator draw random numbers, so their generators go
 * back to one seed at creation and at reset; without that, two runs of a row could not be
 * compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/oscillators/TVKOptimizedSineOsc.h"
#include "dsp/oscillators/TVKUnison.h"
#include "dsp/oscillators/TVKUnvoicedNoise.h"
#include "dsp/oscillators/TVKWavetableOscillator.h"
#include "orvia_test/Robustness.h"
#include "orvia_test/Wavetables.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

// One fixed seed for the noise and the oscillator rows, so a failing run can be repeated.
constexpr juce::int64 generatorSeed = 7;

// Shared shape of a settings callback: draw from the picker, then apply at once or gliding as
// `immediate` says.
void pickUnison (TVKUnison& unison, ParameterPicker& p, bool immediate)
{
    // The voice count goes through int for the picker and back to size_t. The last two values are
    // the scale and the maximum of the time offsets, so their product, at most 1 second here, is
    // the longest offset.
    unison.setVoiceCount (static_cast<size_t> (p.pickInt (1, static_cast<int> (TVKUnison::maxVoices))),
                          p.pick (0.0f, TVKUnison::maxDetuneSemitones), p.pick (0.0f, 1.0f), immediate,
                          p.pick (0.0f, 1.0f), static_cast<double> (p.pick (0.0f, 1.0f)));
    // Comes after setVoiceCount, which works out a decorrelation of its own from the detune; the
    // picked one is meant to be the last word.
    unison.setDecorrelation (p.pick (0.0f, 1.0f));
}

/** The oscillator with its voice's part: the frequency, the phase-modulation
    input (written every block) and, when settings apply at once (a note
    starts), new start phases. */
struct Voice
{
    TVKWavetableOscillator oscillator;
    // Kept here between settings changes, because the block callback writes both values to the
    // oscillator again before each block.
    float modulationLeft = 0.0f;
    float modulationRight = 0.0f;

    Voice()
    {
        // Seeded as in reset(), so the first run and a run after a reset start from the same
        // random numbers.
        oscillator.random.setSeed (generatorSeed);
        // Three frames with different spectra, so a moving position changes the sound: a saw, a
        // full-level fundamental and a fifth harmonic at half level.
        oscillator.setWavetable (
            orvia::test::makeTable ({ orvia::test::makeSawFrame(), orvia::test::makeSineFrame (1, 1.0f),
                                      orvia::test::makeSineFrame (5, 0.5f) }));
    }

    void prepare (float rate, float maximumBlockSize) { oscillator.prepare (rate, maximumBlockSize); }

    // Start phases are drawn from the generator at reset as at a note start.
    void reset() noexcept
    {
        // Seeding has to come first: reset draws the start phases, and in the other order they
        // would depend on how much had been drawn before.
        oscillator.random.setSeed (generatorSeed);
        oscillator.reset();
    }
};

// Fills a complete settings object before handing it over, so the oscillator sees one consistent
// set, then writes the values that are kept outside of it.
void pickVoice (Voice& voice, ParameterPicker& p, bool immediate)
{
    auto& oscillator = voice.oscillator;
    using namespace TVKWavetableEffects;
    TVKWavetableOscillator::Parameters settings;
    settings.position = p.pick (0.0f, 1.0f);
    // `none` is among the choices, so rendering without a wave effect, and the change into and out
    // of one, are covered too.
    settings.waveEffect = p.choose ({ none, waveSync, waveBend, waveMirror, waveQuantise, waveFold, waveSqueeze });
    settings.waveEffectAmount = p.pick (-1.0f, 1.0f);
    settings.spectralEffect = p.choose ({ none, spectralLowPass, spectralTilt, spectralComb, spectralOddEven,
                                          spectralPeak, spectralStretch, spectralDispersion });
    settings.spectralAmount = p.pick (-1.0f, 1.0f);
    settings.spectralAmount2 = p.pick (-1.0f, 1.0f);
    settings.waveEffectParameter = p.pick (-1.0f, 1.0f);
    settings.modulationMode = p.pickInt (0, 1);
    settings.modulationAmount = p.pick (-1.0f, 1.0f);
    settings.unisonVoices = p.pickInt (1, TVKWavetableOscillator::maxUnisonVoices);
    settings.unisonDetune = p.pick (0.0f, TVKUnison::maxDetuneSemitones);
    settings.unisonSpread = p.pick (0.0f, 1.0f);
    settings.phaseOffset = p.pick (-1.0f, 1.0f);
    settings.phaseRandomness = p.pick (0.0f, 1.0f);
    // Both signs up to the oscillator's own limit; this offset adds to the frequency picked below.
    settings.pitchOffset =
        p.pick (-TVKWavetableOscillator::maxPitchOffsetSemitones, TVKWavetableOscillator::maxPitchOffsetSemitones);
    settings.interpolateFrames = p.coin();
    settings.spectralOption = p.coin();
    oscillator.setParameters (settings, immediate);

    oscillator.frequency = p.pick (20.0f, 8000.0f);
    // A direct write to the frequency field has to be announced with this flag, which the
    // oscillator lowers once it has taken the value over.
    oscillator.frequencyChanged = true;
    voice.modulationLeft = p.pick (-1.0f, 1.0f);
    voice.modulationRight = p.pick (-1.0f, 1.0f);

    if (immediate)
    {
        // Follows setParameters, because the draw uses the phase randomness just set. Seeding
        // first makes the start phases depend on the settings alone and not on earlier notes.
        oscillator.random.setSeed (generatorSeed);
        oscillator.randomiseStartPhases();
    }
}

std::vector<RobustnessRow> oscillatorRows()
{
    // The number of a row is its output limit, set just above the worked peak. Unison: 1.4142 x
    // 16^0.5 = 5.657 against 5.66. Wavetable oscillator: 4 x 4 x 4 x 1.4142 = 90.5 against 91.
    return {
        // A table sine and its quadrature, one sample each.
        DspRow<TVKOptimizedSineOsc> ("OptimizedSineOsc", 1.0001f)
            .parameters (
                [] (TVKOptimizedSineOsc& sine, ParameterPicker& p, bool)
                {
                    // The fields are written directly and have no glide, so the callback has no
                    // use for its last argument.
                    sine.frequency = p.pick (0.0f, 20000.0f);
                    sine.phaseOffset = p.pick (-1.0f, 1.0f);
                })
            .perSample (
                [] (TVKOptimizedSineOsc& sine, float& l, float& r)
                {
                    // Both values are read before the phase moves, so they belong to the same
                    // phase; advancing in between would spoil the quadrature.
                    l = sine.getValue();
                    r = sine.getCosineValue();
                    sine.advance (1);
                }),

        // The input scaled by the summed voice gains: sqrt2 x N^(1 - e) at most, e >= 1/2.
        DspRow<TVKUnison> ("Unison", 5.66f)
            .parameters (pickUnison)
            .perSample (
                [] (TVKUnison& unison, float& l, float& r)
                {
                    // Sized for the largest voice count, since settings may change it between
                    // samples, and zeroed so that no entry is read without a value.
                    std::array<float, TVKUnison::maxVoices> leftGains {}, rightGains {};
                    unison.mixToStereo (leftGains.data(), rightGains.data());
                    auto leftSum = 0.0f, rightSum = 0.0f;

                    // Only the voices in use are summed. The sum is the worst case for the limit,
                    // as if the voices carried identical signals.
                    for (size_t i = 0; i < unison.voiceCount; ++i)
                    {
                        leftSum += leftGains[i];
                        rightSum += rightGains[i];
                    }

                    // The gains scale the incoming samples in place, so the row's input reaches
                    // its output.
                    l *= leftSum;
                    r *= rightSum;
                }),

        // High-passed noise of 0.03 peak per channel.
        DspRow<TVKUnvoicedNoise> ("UnvoicedNoise", 0.25f)
            .make (
                []
                {
                    auto noise = std::make_unique<TVKUnvoicedNoise>();
                    // The seed is set before the first sample, which matches the state that the
                    // reset callback below restores.
                    noise->random.setSeed (generatorSeed);
                    return noise;
                })
            .parameters ([] (TVKUnvoicedNoise& noise, ParameterPicker& p, bool immediate)
                         { noise.setSmoothed (TVKUnvoicedNoise::widthSmoother, p.pick (0.0f, 1.0f), immediate); })
            .perSample ([] (TVKUnvoicedNoise& noise, float& l, float& r) { noise.processSample (&l, &r); })
            // The generator runs on across resets; the row restarts it so both runs draw the same noise.
            .reset (
                [] (TVKUnvoicedNoise& noise)
                {
                    noise.reset();
                    noise.random.setSeed (generatorSeed);
                }),

        // Cycles peak at 4, amplitude modulation scales by at most 4, the
        // voice gains sum to at most 4 x sqrt2.
        DspRow<Voice> ("WavetableOscillator", 91.0f)
            .parameters (pickVoice)
            .block (
                [] (Voice& voice, float* l, float* r, int n)
                {
                    // Written ahead of the samples, because the oscillator uses the input from the
                    // next rendered sample on.
                    voice.oscillator.wavetable.setPhaseModulation (voice.modulationLeft, voice.modulationRight);

                    for (int i = 0; i < n; ++i)
                        voice.oscillator.renderSample (l + i, r + i);
                }),
    };
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (OscillatorRobustness, oscillatorRows);
