#pragma once

#include <array>
#include <memory>

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKSpectralTiltTable.h"
#include "dsp/oscillators/TVKUnison.h"
#include "dsp/oscillators/TVKWavetable.h"

/** Band-limited wavetable oscillator with up to 16 unison voices, one wave
    effect, one spectral effect and the 64-value modulation input of its
    wavetable (TVKFMAMBase.h).

    All unison voices play one shared single cycle (TVKWavetable). The cycle is
    rebuilt at most every `segmentLength` samples and only when the position,
    an effect setting or the harmonic limit changed; each new cycle fades in
    over the next segment so changes never click. The harmonic limit keeps
    every harmonic of the highest-pitched voice below 0.95 x the Nyquist
    frequency of min(rate, internal rate), so nothing aliases. Cycles are read
    with 4-point cubic interpolation.

    Effects (amount 0 is always the effect off; unknown kinds act as 0):

    | kind | wave effect (time domain, amount 0 .. 1)                              |
    |------|-----------------------------------------------------------------------|
    | 5    | sync: the frame is read 1 + 3 x amount times per cycle                 |
    | 9    | bend: phase^(1 / (1 + 4 x amount)); negative amounts bend the other way |
    | 10   | mirror: phase morphs towards forward-then-backward (octave-up mirror)  |
    | 11   | quantise: the phase is held in 2048 x 2^(-10 x amount) steps           |
    | 19   | fold: x (1 + 7 x amount) + parameter x amount, folded back into +-1    |
    | 22   | squeeze: phase-distortion knee moves from 0.5 to 0.01 of the cycle     |

    | kind | spectral effect (on harmonics 1 .. limit; amount -1 .. 1, amount 2 0 .. 1) |
    |------|-----------------------------------------------------------------------|
    | 11   | low-pass: 8th-order roll-off above harmonic 2^(10 (1 - amount)), amount 0 .. 1 |
    | 14   | tilt: 2 x amount x the tilt table's slope in dB per octave above the fundamental |
    | 17   | comb: notches every 4 + 12 x amount 2 harmonics, depth 2 x amount      |
    | 19   | odd/even: amount > 0 cuts even harmonics, < 0 odd ones above the first, by 2 x amount |
    | 25   | peak: +-18 dB x amount around harmonic 2^(1 + 7 x amount 2), half-octave wide |
    | 26   | stretch: harmonic spacing x (1 + amount), mixed in by amount 2         |
    | 27   | dispersion: harmonic h turns by pi x amount x (h - 1)^2 / 64           |

    `spectralOption` set: the spectral effect keeps the energy of the cycle.
    `waveEffectParameter` is read by the fold only. The three leading values
    and the int after `unisonVoices` are the owner's and are not read.

    Modulation stage (when `modulationMode` is 1 or the input is not empty):
    unison voice i reads its left sample at phase + value[32 + i] x amount x
    `phaseModulationDepth` and its right at value[48 + i], then scales them by
    1 + value[i] x amount and 1 + value[16 + i] x amount (amount = the smoothed
    `modulationAmount`).

    Threads: prepare on the preparing thread (allocates); setParameters,
    setWavetable and renderSample on the audio thread, never allocating,
    locking or logging. setWavetable only swaps a pointer: the caller keeps the
    previous table alive so that it is not freed on the audio thread. */
class TVKWavetableOscillator final : public TVKDSPBase<7>
{
public:
    static constexpr int maxUnisonVoices = static_cast<int> (TVKUnison::maxVoices);
    static constexpr int segmentLength = 32;
    static constexpr float harmonicHeadroom = 0.95f;
    static constexpr float phaseModulationDepth = 4.0f;
    static constexpr float amplitudeModulationLimit = 4.0f;
    static constexpr float maxPitchOffsetSemitones = 48.0f;
    static constexpr double maxPhase = 0.9999999999999998;

    enum Smoother
    {
        pitchOffsetSmoother = 0,
        positionSmoother,
        waveEffectAmountSmoother,
        spectralAmountSmoother,
        spectralAmount2Smoother,
        modulationAmountSmoother,
        phaseOffsetSmoother
    };

    struct Parameters
    {
        float ownerValue0 = 0.0f;
        float ownerValue1 = 1.0f;
        float ownerValue2 = 0.0f;
        float position = 0.0f;
        int waveEffect = 0;
        float waveEffectAmount = 0.0f;
        int spectralEffect = 0;
        float spectralAmount = 0.0f;
        float spectralAmount2 = 0.0f;
        float waveEffectParameter = 0.0f;
        int modulationMode = 0;
        float modulationAmount = 0.0f;
        int unisonVoices = 1;
        int ownerInt = 0;
        float unisonDetune = 0.0f;
        float unisonSpread = 0.0f;
        float phaseOffset = 0.0f;
        float phaseRandomness = 0.0f;
        float pitchOffset = 0.0f;
        bool interpolateFrames = true;
        bool spectralOption = true;
    };

    TVKWavetableOscillator();

    void prepare (float newSampleRate, float newMaxBlockSize) override;

    /** Non-finite values keep the previous value; positions and amounts are
        held to their ranges, the unison voices to 1 .. 16. */
    void setParameters (const Parameters& newParameters, bool immediate) noexcept;

    /** Takes a new table (nullptr: render nothing) and flags the frames for rebuilding. */
    void setWavetable (std::shared_ptr<const TVKRawWavetableFrames> table) noexcept;

    /** Writes one stereo sample; leaves both untouched when unprepared or without a table. */
    void renderSample (float* left, float* right) noexcept;

    /** Sets the frequency, flagging a change only when it differs. */
    void setFrequency (float hz) noexcept
    {
        if (hz != frequency)
        {
            frequency = hz;
            frequencyChanged = true;
        }
    }

    /** numSamples of setFrequency (frequencyHz[i]) and renderSample, writing
        zeros where renderSample would write nothing. Stretches where nothing
        but the frequency ramps are rendered one unison voice at a time; the
        result is the same. */
    void renderBlock (float* left, float* right, const float* frequencyHz, int numSamples) noexcept;

    /** New unison start phases: frac((u - 0.5) x phaseRandomness), u from `random`. */
    void randomiseStartPhases() noexcept;

    /** Zeroes the per-voice outputs unless they are already clear. */
    void clearOutputs() noexcept;

    /** Ramps at their targets, cycles and modulation input forgotten, new
        start phases (drawn from `random`), outputs cleared: the next sample
        rebuilds the cycle as after prepare. The table and settings stay. */
    void reset() noexcept override;

    [[nodiscard]] static double wrapPhase (double phase) noexcept;

    // Written directly by the owning voice.
    float frequency = 440.0f;
    bool frequencyChanged = true;
    float internalRate = defaultSampleRate;
    int renderCounter = 0;
    bool rebuildFrames = false;

    TVKSpectralTiltTable spectralTilt;
    // A fixed seed keeps renders repeatable; owning voices reseed it.
    juce::Random random { 0x7AB1E };
    std::array<double, TVKUnison::maxVoices> unisonPhases {};
    std::array<float, TVKUnison::maxVoices> voiceOutputLeft {};
    std::array<float, TVKUnison::maxVoices> voiceOutputRight {};
    bool outputsClear = true;

    TVKWavetable wavetable;
    TVKUnison unison;
    Parameters parameters;

private:
    void updateIncrements (float pitchOffset) noexcept;
    [[nodiscard]] float harmonicCeiling() const noexcept;
    [[nodiscard]] TVKWavetable::CycleSettings currentCycleSettings() const noexcept;
    [[nodiscard]] bool cycleOutOfDate (const TVKWavetable::CycleSettings& wanted) const noexcept;
    /** Whether the next samples up to the segment's end would repeat the last
        one's settings but for the frequency: no ramp, no rebuild, no modulation. */
    [[nodiscard]] bool canRunAhead() const noexcept;
    /** The cycle settings' ramp values of renderSample while every ramp rests (canRunAhead). */
    void takeSettledValues() noexcept;
    /** Whether a cycle of the built harmonic limit stays below the Nyquist
        frequency with this highest voice frequency. */
    [[nodiscard]] bool fitsBelowNyquist (float highest) const noexcept;
    /** numSamples of the settled voices; baseSteps[t] (null: the present
        increments throughout) is the step at sample t before the unison factors. */
    void renderSteadyRun (float* left, float* right, int numSamples, const double* baseSteps) noexcept;
    /** Up to limit samples (within one segment) of the settled voices at
        these frequencies; returns how many it rendered. */
    int renderRun (float* left, float* right, const float* frequencyHz, int limit) noexcept;

    std::array<double, TVKUnison::maxVoices> increments {};
    std::array<float, TVKUnison::maxVoices> leftGains {};
    std::array<float, TVKUnison::maxVoices> rightGains {};
    TVKWavetable::CycleSettings builtSettings;
    float lastPitchOffset = 0.0f;
    float highestFrequency = 0.0f;
    int wantedHarmonics = TVKWavetable::maxHarmonic;
    bool incrementsDirty = true;
    bool effectKindsChanged = true;
    // The settings last handed in, before they were held to their ranges.
    Parameters lastInput;
    bool lastInputValid = false;

    // This sample's smoothed values.
    float positionValue = 0.0f;
    float waveAmountValue = 0.0f;
    float spectralAmountValue = 0.0f;
    float spectralAmount2Value = 0.0f;
};
