/*
 * Renders a unison wavetable voice stack to stereo, either one sample at a time or in runs.
 * renderBlock picks the path: renderSample advances the smoothers, rebuilds the cycle when needed
 * and handles modulation, while renderRun and renderSteadyRun cover stretches in which nothing but
 * the frequency may change. Both paths share the unison phases, the increments, the crossfade and
 * renderCounter, which divides time into segments of segmentLength samples; settings are compared
 * with the built cycle at segment starts. The setters only store targets and raise flags, which
 * the next rendered sample acts on. prepare must come before rendering, since renderSample returns
 * at once without it.
 */
#include "dsp/oscillators/TVKWavetableOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/TVKDspMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float defaultTiltDbPerOctave = 6.0206003f;
constexpr float defaultTiltPivotHz = 5000.0f;
// An absolute tolerance: a setting has to move by more than this since the last build before
// cycleOutOfDate asks for a new cycle.
constexpr float settingTolerance = 1.0e-6f;
// A falling pitch regains top harmonics in steps of about 3 %, not one by one,
// so a slow glide does not rebuild every segment for an inaudible harmonic.
constexpr int harmonicSlack = 32;

// Runs before std::clamp in setParameters because clamp lets a NaN through: both of its
// comparisons are false for one.
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

using TVKDspMath::sameBits;

/** Field for field, floats by their bits (so -0 and 0 differ, a NaN equals itself). */
bool sameInput (const TVKWavetableOscillator::Parameters& a, const TVKWavetableOscillator::Parameters& b) noexcept
{
    // A field left out here would be ignored when it alone changes, because setParameters returns
    // early on equal input. A new Parameters field therefore needs its own comparison.
    return sameBits (a.ownerValue0, b.ownerValue0) && sameBits (a.ownerValue1, b.ownerValue1) &&
           sameBits (a.ownerValue2, b.ownerValue2) && sameBits (a.position, b.position) &&
           a.waveEffect == b.waveEffect && sameBits (a.waveEffectAmount, b.waveEffectAmount) &&
           a.spectralEffect == b.spectralEffect && sameBits (a.spectralAmount, b.spectralAmount) &&
           sameBits (a.spectralAmount2, b.spectralAmount2) && sameBits (a.waveEffectParameter, b.waveEffectParameter) &&
           a.modulationMode == b.modulationMode && sameBits (a.modulationAmount, b.modulationAmount) &&
           a.unisonVoices == b.unisonVoices && a.ownerInt == b.ownerInt && sameBits (a.unisonDetune, b.unisonDetune) &&
           sameBits (a.unisonSpread, b.unisonSpread) && sameBits (a.phaseOffset, b.phaseOffset) &&
           sameBits (a.phaseRandomness, b.phaseRandomness) && sameBits (a.pitchOffset, b.pitchOffset) &&
           a.interpolateFrames == b.interpolateFrames && a.spectralOption == b.spectralOption;
}

// False when either side is NaN, so a NaN setting does not by itself cause a rebuild at every
// segment start.
bool differs (float a, float b) noexcept
{
    return std::abs (a - b) > settingTolerance;
}

/** What a run's steps are formed from: the pitch shift, the top voice's
    factor, the rate, and the built harmonic limit with its ceiling. */
struct StepSource
{
    // Upper bound for the incoming frequency; renderRun fills rate with the same value as a
    // double, for the division.
    float sampleRate;
    // shift is a frequency ratio, 2 to the power of semitones / 12, so an offset of 12 semitones
    // gives 2.0. top multiplies it once more for the last unison voice.
    double shift, top, rate;
    float harmonicLimit, ceiling;
};

/** baseSteps[t] of frequencyHz[t] up to the first sample whose top voice would
    reach the ceiling (at most limit); returns how many. */
int formBaseSteps (const StepSource& source, const float* frequencyHz, int limit, double* baseSteps) noexcept
{
    // Shared by both loops: the scalar loop goes on from wherever the vector loop stopped, and the
    // final value is the count of steps written.
    auto t = 0;
#if defined(__SSE2__)
    // Four samples a step while all four fit; a step where one does not is taken one by one below.
    const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7FFFFFFF));
    // |f| <= the largest float is false for infinity and for NaN, so this comparison stands in for
    // std::isfinite in the scalar loop.
    const auto largest = _mm_set1_ps (std::numeric_limits<float>::max());
    const auto zero = _mm_setzero_ps(), rateLimit = _mm_set1_ps (source.sampleRate);
    const auto shift = _mm_set1_pd (source.shift), top = _mm_set1_pd (source.top), rate = _mm_set1_pd (source.rate);
    const auto harmonicLimit = _mm_set1_ps (source.harmonicLimit), ceiling = _mm_set1_ps (source.ceiling);

    for (; t + 4 <= limit; t += 4)
    {
        const auto f = _mm_loadu_ps (frequencyHz + t);
        const auto valid = _mm_and_ps (_mm_cmple_ps (_mm_and_ps (f, absMask), largest), _mm_cmpgt_ps (f, zero));
        // The mask turns invalid lanes into 0 Hz, which gives a step of 0, as the scalar loop
        // does.
        const auto hz = _mm_and_ps (valid, _mm_min_ps (rateLimit, f));
        // Widened to double before the multiplication, two lanes at a time, so that the steps have
        // the precision of the scalar loop and of updateIncrements.
        const auto shiftedLow = _mm_mul_pd (_mm_cvtps_pd (hz), shift);
        const auto shiftedHigh = _mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (hz, hz)), shift);
        // Multiplied in double and only then narrowed to float, in the order of the scalar test,
        // so both loops stop at the same sample.
        const auto highest =
            _mm_movelh_ps (_mm_cvtpd_ps (_mm_mul_pd (shiftedLow, top)), _mm_cvtpd_ps (_mm_mul_pd (shiftedHigh, top)));

        // All four lanes must pass, otherwise none is stored. If sample 6 is the first to fail,
        // the group 4 to 7 breaks here, the scalar loop writes 4 and 5, and the function returns
        // 6.
        if (_mm_movemask_ps (_mm_cmplt_ps (_mm_mul_ps (harmonicLimit, highest), ceiling)) != 0xF)
            break;

        _mm_storeu_pd (baseSteps + t, _mm_div_pd (shiftedLow, rate));
        _mm_storeu_pd (baseSteps + t + 2, _mm_div_pd (shiftedHigh, rate));
    }
#endif

    for (; t < limit; ++t)
    {
        const auto f = frequencyHz[t];
        const auto hz = std::isfinite (f) && f > 0.0f ? std::min (f, source.sampleRate) : 0.0f;
        const auto shifted = static_cast<double> (hz) * source.shift;

        // Written as a negated "less than" so that a NaN product also ends the run.
        if (! (source.harmonicLimit * static_cast<float> (shifted * source.top) < source.ceiling))
            break;

        // The step is in cycles per sample: 480 Hz at a rate of 48000 gives 0.01.
        baseSteps[t] = shifted / source.rate;
    }

    return t;
}
} // namespace

TVKWavetableOscillator::TVKWavetableOscillator() = default;

// Puts every smoother on its current parameter, so the first block starts without ramps, and
// raises all the flags, so the first sample with a table forms the increments and builds a cycle.
// Clearing lastInputValid makes the next setParameters run in full even when its input is
// unchanged.
void TVKWavetableOscillator::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<7>::prepare (newSampleRate, newMaxBlockSize);

    smoothers[pitchOffsetSmoother].setCurrentAndTargetValue (parameters.pitchOffset);
    smoothers[positionSmoother].setCurrentAndTargetValue (parameters.position);
    smoothers[waveEffectAmountSmoother].setCurrentAndTargetValue (parameters.waveEffectAmount);
    smoothers[spectralAmountSmoother].setCurrentAndTargetValue (parameters.spectralAmount);
    smoothers[spectralAmount2Smoother].setCurrentAndTargetValue (parameters.spectralAmount2);
    smoothers[modulationAmountSmoother].setCurrentAndTargetValue (parameters.modulationAmount);
    smoothers[phaseOffsetSmoother].setCurrentAndTargetValue (parameters.phaseOffset);

    internalRate = newSampleRate;
    // A real transform of cycleSize points has cycleSize / 2 + 1 bins, DC and the Nyquist bin
    // included.
    spectralTilt.setNumBins (TVKWavetable::cycleSize / 2 + 1, TVKWavetable::cycleSize);
    spectralTilt.update (defaultTiltDbPerOctave, defaultTiltPivotHz, newSampleRate);

    wavetable.prepare();
    wavetable.clear();
    unison.prepare (newSampleRate, newMaxBlockSize);
    (void) unison.setVoiceCount (static_cast<size_t> (parameters.unisonVoices), parameters.unisonDetune,
                                 parameters.unisonSpread, true, 0.0f, 0.0);

    randomiseStartPhases();
    clearOutputs();
    renderCounter = 0;
    frequencyChanged = true;
    incrementsDirty = true;
    effectKindsChanged = true;
    rebuildFrames = true;
    lastInputValid = false;
}

// Returns to the state of a fresh start while keeping the parameters and the table. The start
// phases are drawn again, so with phase randomness above 0 two resets need not sound alike.
void TVKWavetableOscillator::reset() noexcept
{
    settleSmoothers();
    wavetable.reset();
    unison.reset();
    randomiseStartPhases();
    clearOutputs();
    renderCounter = 0;
    frequencyChanged = true;
    incrementsDirty = true;
    effectKindsChanged = true;
    rebuildFrames = true;
    lastInputValid = false;
}

void TVKWavetableOscillator::setParameters (const Parameters& newParameters, bool immediate) noexcept
{
    // Owners hand in the same settings block after block. Only this, prepare
    // and reset write the targets, the unison's layout and the held settings,
    // and the same input again sets each to what it holds: nothing to do.
    if (! immediate && smoothParameters && lastInputValid && sameInput (newParameters, lastInput))
        return;

    // The raw input is kept, not the cleaned one. A position of 1.5 plays as 1.0, but handing in
    // 1.5 again still matches and returns early.
    lastInput = newParameters;
    lastInputValid = true;
    // A reference, not a copy: parameters must not be written before the last comparison with old,
    // which is why the assignment comes at the end.
    const auto& old = parameters;
    auto p = newParameters;

    // A value that is not finite keeps the previous setting instead of jumping to a limit or a
    // default. The fields below follow the same pattern.
    p.position = std::clamp (finiteOr (p.position, old.position), 0.0f, 1.0f);
    p.waveEffect = TVKWavetableEffects::validWaveEffect (p.waveEffect);
    p.waveEffectAmount = std::clamp (finiteOr (p.waveEffectAmount, old.waveEffectAmount), -1.0f, 1.0f);
    p.spectralEffect = TVKWavetableEffects::validSpectralEffect (p.spectralEffect);
    p.spectralAmount = std::clamp (finiteOr (p.spectralAmount, old.spectralAmount), -1.0f, 1.0f);
    p.spectralAmount2 = std::clamp (finiteOr (p.spectralAmount2, old.spectralAmount2), -1.0f, 1.0f);
    p.waveEffectParameter = std::clamp (finiteOr (p.waveEffectParameter, old.waveEffectParameter), -1.0f, 1.0f);
    p.modulationAmount = std::clamp (finiteOr (p.modulationAmount, old.modulationAmount), -1.0f, 1.0f);
    p.unisonVoices = std::clamp (p.unisonVoices, 1, maxUnisonVoices);
    p.unisonDetune = std::clamp (finiteOr (p.unisonDetune, old.unisonDetune), 0.0f, TVKUnison::maxDetuneSemitones);
    p.unisonSpread = std::clamp (finiteOr (p.unisonSpread, old.unisonSpread), 0.0f, 1.0f);
    // fmod keeps the sign, so -1.25 becomes -0.25 and the result lies in (-1, 1). renderSample
    // relies on this when it wraps the offset phase with a single addition or subtraction.
    p.phaseOffset = std::fmod (finiteOr (p.phaseOffset, old.phaseOffset), 1.0f);
    p.phaseRandomness = std::clamp (finiteOr (p.phaseRandomness, old.phaseRandomness), 0.0f, 1.0f);
    p.pitchOffset =
        std::clamp (finiteOr (p.pitchOffset, old.pitchOffset), -maxPitchOffsetSemitones, maxPitchOffsetSemitones);

    // cycleOutOfDate compares only the numeric settings, so changes of kind and of the two
    // switches reach it through this flag. The flag stays up until renderSample builds a cycle.
    // The cleaned kinds are compared, so going from one unknown kind to another changes nothing.
    if (p.waveEffect != old.waveEffect || p.spectralEffect != old.spectralEffect ||
        p.interpolateFrames != old.interpolateFrames || p.spectralOption != old.spectralOption)
        effectKindsChanged = true;

    setSmoothed (pitchOffsetSmoother, p.pitchOffset, immediate);
    setSmoothed (positionSmoother, p.position, immediate);
    setSmoothed (waveEffectAmountSmoother, p.waveEffectAmount, immediate);
    setSmoothed (spectralAmountSmoother, p.spectralAmount, immediate);
    setSmoothed (spectralAmount2Smoother, p.spectralAmount2, immediate);
    setSmoothed (modulationAmountSmoother, p.modulationAmount, immediate);
    setSmoothed (phaseOffsetSmoother, p.phaseOffset, immediate);

    // Random start phases decorrelate voices as detune does.
    // The steps follow the frequency, the pitch offset and the unison's pitches;
    // the first two are checked where the steps are used.
    if (unison.setVoiceCount (static_cast<size_t> (p.unisonVoices), p.unisonDetune, p.unisonSpread, immediate, 0.0f,
                              0.0, std::min (1.0f, 2.0f * p.phaseRandomness)))
        incrementsDirty = true;

    parameters = p;
}

// Builds nothing itself; the next rendered sample does. When a cycle of the previous table is
// playing, the new one fades in over it.
void TVKWavetableOscillator::setWavetable (std::shared_ptr<const TVKRawWavetableFrames> table) noexcept
{
    wavetable.setFrames (std::move (table));
    rebuildFrames = true;
}

// Fills every slot, not just those of the active voices, so a voice added later also has a start
// phase. With randomness 1 a draw of 0.25 gives -0.25, which wraps to 0.75; with randomness 0 all
// voices start at 0.
void TVKWavetableOscillator::randomiseStartPhases() noexcept
{
    for (auto& phase : unisonPhases)
    {
        const auto x =
            (static_cast<double> (random.nextFloat()) - 0.5) * static_cast<double> (parameters.phaseRandomness);
        phase = wrapPhase (x);
    }
}

// outputsClear saves the fill on repeated calls, so code that writes the voice outputs has to set
// it to false.
void TVKWavetableOscillator::clearOutputs() noexcept
{
    if (outputsClear)
        return;

    voiceOutputLeft.fill (0.0f);
    voiceOutputRight.fill (0.0f);
    outputsClear = true;
}

double TVKWavetableOscillator::wrapPhase (double phase) noexcept
{
    if (! std::isfinite (phase))
        return 0.0;

    // A tiny negative phase such as -1e-20 minus its floor of -1 rounds to exactly 1.0, which read
    // does not accept; the clamp brings it back to maxPhase.
    return std::clamp (phase - std::floor (phase), 0.0, maxPhase);
}

void TVKWavetableOscillator::updateIncrements (float pitchOffset) noexcept
{
    // A frequency that is zero, negative or not finite becomes 0 Hz, so the phases stand still
    // instead of being corrupted.
    const auto hz = std::isfinite (frequency) && frequency > 0.0f ? std::min (frequency, sampleRate) : 0.0f;
    const auto shifted = static_cast<double> (hz) * std::exp2 (static_cast<double> (pitchOffset) / 12.0);
    const auto baseIncrement = shifted / static_cast<double> (sampleRate);
    const auto voices = unison.voiceCount;

    for (size_t i = 0; i < voices; ++i)
        increments[i] = baseIncrement * static_cast<double> (unison.pitchFactors[i]);

    // The last voice's factor stands for the highest pitch, so pitchFactors has to end with its
    // largest value. The harmonic limit of the one cycle shared by all voices depends on it.
    highestFrequency = static_cast<float> (shifted * static_cast<double> (unison.pitchFactors[voices - 1]));
    const auto ceiling = harmonicCeiling();
    // With a ceiling of 24000 Hz and a top voice at 1000 Hz the quotient is 24 before the headroom
    // factor. At 0 Hz the division is avoided and the full harmonic range is wanted.
    const auto fitting = highestFrequency > 0.0f ? std::floor (harmonicHeadroom * ceiling / highestFrequency)
                                                 : static_cast<float> (TVKWavetable::maxHarmonic);
    // Clamped while still a float: at a very low frequency the quotient can exceed the range of
    // int, and converting it would be undefined.
    wantedHarmonics = static_cast<int> (std::clamp (fitting, 0.0f, static_cast<float> (TVKWavetable::maxHarmonic)));

    frequencyChanged = false;
    incrementsDirty = false;
    // Remembered exactly, because renderSample and canRunAhead compare with it to tell whether the
    // increments still hold.
    lastPitchOffset = pitchOffset;
}

// Half of the lower of the two rates: a sampleRate of 96000 with an internalRate of 48000 gives
// 24000 Hz. An unusable internalRate is ignored.
float TVKWavetableOscillator::harmonicCeiling() const noexcept
{
    const auto rate =
        std::isfinite (internalRate) && internalRate > 0.0f ? std::min (sampleRate, internalRate) : sampleRate;
    return 0.5f * rate;
}

// Takes the smoothed values of the current sample, not the targets, and the limit left by
// updateIncrements, so both have to be up to date before the call.
TVKWavetable::CycleSettings TVKWavetableOscillator::currentCycleSettings() const noexcept
{
    TVKWavetable::CycleSettings settings;
    settings.position = positionValue;
    settings.interpolateFrames = parameters.interpolateFrames;
    settings.waveEffect = parameters.waveEffect;
    settings.waveEffectAmount = waveAmountValue;
    settings.waveEffectParameter = parameters.waveEffectParameter;
    settings.spectralEffect = parameters.spectralEffect;
    settings.spectralAmount = spectralAmountValue;
    settings.spectralAmount2 = spectralAmount2Value;
    settings.spectralOption = parameters.spectralOption;
    settings.harmonicLimit = wantedHarmonics;
    settings.tiltDbPerOctave = finiteOr (spectralTilt.tilt, defaultTiltDbPerOctave);
    return settings;
}

// The harmonic test works in one direction only; a limit that has become too high is caught by the
// Nyquist checks instead. A cycle built with 64 harmonics is replaced from 67 upwards (64 + 64 /
// 32 = 66 still passes), one built with 20 already from 21.
bool TVKWavetableOscillator::cycleOutOfDate (const TVKWavetable::CycleSettings& wanted) const noexcept
{
    return effectKindsChanged || differs (wanted.position, builtSettings.position) ||
           differs (wanted.waveEffectAmount, builtSettings.waveEffectAmount) ||
           differs (wanted.waveEffectParameter, builtSettings.waveEffectParameter) ||
           differs (wanted.spectralAmount, builtSettings.spectralAmount) ||
           differs (wanted.spectralAmount2, builtSettings.spectralAmount2) ||
           differs (wanted.tiltDbPerOctave, builtSettings.tiltDbPerOctave) ||
           wanted.harmonicLimit > builtSettings.harmonicLimit + builtSettings.harmonicLimit / harmonicSlack;
}

// Leaves left and right untouched when it returns early, so the caller has to zero them first, as
// renderBlock does.
void TVKWavetableOscillator::renderSample (float* left, float* right) noexcept
{
    if (! isPrepared)
        return;

    // All ramps advance before the check for frames, so they keep their timing while no table is
    // loaded.
    const auto pitchOffset = smoothers[pitchOffsetSmoother].getNextValue();
    positionValue = smoothers[positionSmoother].getNextValue();
    waveAmountValue = smoothers[waveEffectAmountSmoother].getNextValue();
    spectralAmountValue = smoothers[spectralAmountSmoother].getNextValue();
    spectralAmount2Value = smoothers[spectralAmount2Smoother].getNextValue();
    const auto modulationAmount = smoothers[modulationAmountSmoother].getNextValue();
    const auto phaseOffset = static_cast<double> (smoothers[phaseOffsetSmoother].getNextValue());

    auto buildNow = false;

    // Without frames the old cycles are dropped, so a table that arrives later starts at once
    // instead of fading in from the removed one.
    if (rebuildFrames)
    {
        rebuildFrames = false;
        buildNow = true;

        if (! wavetable.hasFrames())
            wavetable.dropCycles();
    }

    if (! wavetable.hasFrames())
        return;

    // Has to come before the Nyquist check and the build below, which use highestFrequency and
    // wantedHarmonics.
    if (frequencyChanged || incrementsDirty || pitchOffset != lastPitchOffset)
        updateIncrements (pitchOffset);

    if (renderCounter < 0 || renderCounter >= segmentLength)
        renderCounter = 0;

    // Harmonics of the playing cycle that would reach the Nyquist frequency go at once.
    buildNow = buildNow || ! wavetable.hasBuiltCycle() ||
               static_cast<float> (builtSettings.harmonicLimit) * highestFrequency >= harmonicCeiling();

    // A moving parameter is looked at once per segment, which bounds the number of rebuilds during
    // a ramp. buildNow does not wait for the segment start and leaves renderCounter as it is.
    if (buildNow || renderCounter == 0)
    {
        const auto wanted = currentCycleSettings();

        if (buildNow || cycleOutOfDate (wanted))
        {
            wavetable.buildCycle (wanted, segmentLength);
            builtSettings = wanted;
            effectKindsChanged = false;
        }
    }

    // Counted before the voices are rendered, so after the call a value of 0 means that this
    // sample was the last of its segment; renderBlock tests for that.
    if (++renderCounter >= segmentLength)
        renderCounter = 0;
    // Refreshes the gains for this sample. renderSteadyRun has no such call and reuses the stored
    // gains, which is why canRunAhead asks for a steady unison.
    unison.mixToStereo (leftGains.data(), rightGains.data());

    const auto voices = unison.voiceCount;
    const auto modulated = parameters.modulationMode == 1 || ! wavetable.empty;
    const auto& modulation = wavetable.values;
    auto outLeft = 0.0f;
    auto outRight = 0.0f;

    for (size_t i = 0; i < voices; ++i)
    {
        const auto phase = unisonPhases[i] + phaseOffset;
        float sampleLeft, sampleRight;

        if (modulated)
        {
            // Scales the modulation input to a phase shift in cycles. The sum can lie far outside
            // [0, 1), hence the full wrapPhase here and not the short wrap of the other branch.
            const auto depth = static_cast<double> (modulationAmount * phaseModulationDepth);
            sampleLeft = wavetable.read (wrapPhase (phase + depth * modulation[TVKFMAMBase::leftBank + i]));
            sampleRight = wavetable.read (wrapPhase (phase + depth * modulation[TVKFMAMBase::rightBank + i]));
            // The gain is centred on 1: an input of -1 at an amount of 0.5 gives 0.5. A gain that
            // is not finite becomes 1, so the voice plays unmodulated.
            const auto gainLeft = 1.0f + modulation[TVKFMAMBase::amplitudeLeftBank + i] * modulationAmount;
            const auto gainRight = 1.0f + modulation[TVKFMAMBase::amplitudeRightBank + i] * modulationAmount;
            sampleLeft *= std::isfinite (gainLeft)
                              ? std::clamp (gainLeft, -amplitudeModulationLimit, amplitudeModulationLimit)
                              : 1.0f;
            sampleRight *= std::isfinite (gainRight)
                               ? std::clamp (gainRight, -amplitudeModulationLimit, amplitudeModulationLimit)
                               : 1.0f;
        }
        else
        {
            // Phases lie in [0, 1) and the offset in (-1, 1).
            auto wrapped = phase < 0.0 ? phase + 1.0 : (phase >= 1.0 ? phase - 1.0 : phase);
            wrapped = wrapped >= 0.0 ? std::min (wrapped, maxPhase) : 0.0; // also catches NaN
            sampleLeft = sampleRight = wavetable.read (wrapped);
        }

        // Stored before the pan gains are applied, unlike the sums below.
        voiceOutputLeft[i] = sampleLeft;
        voiceOutputRight[i] = sampleRight;
        outLeft += leftGains[i] * sampleLeft;
        outRight += rightGains[i] * sampleRight;

        auto next = unisonPhases[i] + increments[i];
        // One subtraction covers the usual case, for example 0.9 + 0.2 giving 0.1. A step of 1 or
        // more can carry the phase to 2 or beyond, and then the full wrap is needed.
        if (next >= 1.0)
            next = next < 2.0 ? next - 1.0 : wrapPhase (next);
        // A NaN fails the comparison and restarts the voice at phase 0, so it cannot stay in the
        // stored phase.
        unisonPhases[i] = next >= 0.0 ? std::min (next, maxPhase) : 0.0;
    }

    wavetable.advanceCrossfade();
    outputsClear = false;
    *left = outLeft;
    *right = outRight;
}

// Meant for ramps at rest, which canRunAhead has established by then; during a ramp the targets
// would run ahead of the sound.
void TVKWavetableOscillator::takeSettledValues() noexcept
{
    // What renderSample's reads of ramps at rest give: their targets.
    positionValue = smoothers[positionSmoother].getTargetValue();
    waveAmountValue = smoothers[waveEffectAmountSmoother].getTargetValue();
    spectralAmountValue = smoothers[spectralAmountSmoother].getTargetValue();
    spectralAmount2Value = smoothers[spectralAmount2Smoother].getTargetValue();
}

// Tells whether the coming samples can be rendered without touching smoothers, gains or
// modulation. frequencyChanged is not among the conditions, because renderBlock and renderRun deal
// with a new frequency themselves.
bool TVKWavetableOscillator::canRunAhead() const noexcept
{
    if (! isPrepared || rebuildFrames || incrementsDirty || ! wavetable.hasFrames() || ! wavetable.hasBuiltCycle() ||
        parameters.modulationMode == 1 || ! wavetable.empty || ! unison.isSteady())
        return false;

    for (const auto& smoother : smoothers)
        if (smoother.isSmoothing())
            return false;

    return smoothers[pitchOffsetSmoother].getTargetValue() == lastPitchOffset;
}

bool TVKWavetableOscillator::fitsBelowNyquist (float highest) const noexcept
{
    // Strictly below, the exact opposite of the rebuild test in renderSample: 24 harmonics at 1000
    // Hz against a ceiling of 24000 Hz do not fit, and both paths agree on it.
    return static_cast<float> (builtSettings.harmonicLimit) * highest < harmonicCeiling();
}

// Overwrites left and right with the sum of all voices. numSamples must not exceed segmentLength,
// the size of the local arrays, nor the rest of the current segment. Without baseSteps each voice
// moves by its stored increment.
void TVKWavetableOscillator::renderSteadyRun (float* left, float* right, int numSamples,
                                              const double* baseSteps) noexcept
{
    // Written up to numSamples before anything reads them.
    std::array<float, segmentLength> fades;
    // Moves the crossfade over the whole run once; every voice then reads the same fades, as it
    // would if they were rendered sample by sample.
    const auto crossfading = wavetable.crossfadeRun (fades.data(), numSamples);
    const auto phaseOffset = static_cast<double> (smoothers[phaseOffsetSmoother].getTargetValue());
    // The voice functions add to the buffers, so these have to start from zero.
    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);

    // Each voice's step at sample t is baseSteps[t] x its factor, as updateIncrements forms it.
    std::array<double, TVKUnison::maxVoices> factors {};
    for (size_t i = 0; i < unison.voiceCount; ++i)
        factors[i] = static_cast<double> (unison.pitchFactors[i]);

    // Counts the voices already rendered and carries over from the groups to the pairs to the
    // single voices. The voices are thus summed in the order renderSample uses.
    auto first = size_t { 0 };

    // The group and pair forms know neither crossfade nor phase offset; with either one, all
    // voices go through addVoice below.
    if (! crossfading && phaseOffset == 0.0)
    {
        const auto bounds =
            unison.voiceCount >= 3 ? TVKWavetable::boundsOf (baseSteps, numSamples) : TVKWavetable::StepBounds {};

        // Groups of four, and three for a remainder of three (not a pair and a single voice).
        while (unison.voiceCount - first >= 3)
        {
            // Seven voices become 4 + 3, six become 4 and then a pair, five become 4 and then a
            // single voice.
            const auto group = unison.voiceCount - first == 3 ? size_t { 3 } : size_t { 4 };
            std::array<float, 4> last {};
            // On a refusal first has not moved, so the pairs take over at the same voice.
            if (! wavetable.addVoiceQuad (static_cast<int> (group), unisonPhases.data() + first,
                                          increments.data() + first, baseSteps, bounds, factors.data() + first,
                                          leftGains.data() + first, rightGains.data() + first, left, right, numSamples,
                                          last.data()))
                break;
            for (size_t v = 0; v < group; ++v)
                voiceOutputLeft[first + v] = voiceOutputRight[first + v] = last[v];
            first += group;
        }

        for (; first + 1 < unison.voiceCount; first += 2)
        {
            std::array<float, 2> last {};
            wavetable.addVoicePair (unisonPhases.data() + first, increments.data() + first, baseSteps,
                                    factors.data() + first, leftGains.data() + first, rightGains.data() + first, left,
                                    right, numSamples, last.data());
            voiceOutputLeft[first] = voiceOutputRight[first] = last[0];
            voiceOutputLeft[first + 1] = voiceOutputRight[first + 1] = last[1];
        }
    }

    std::array<double, segmentLength> steps;

    for (size_t i = first; i < unison.voiceCount; ++i)
    {
        if (baseSteps != nullptr)
            for (int t = 0; t < numSamples; ++t)
                steps[static_cast<size_t> (t)] = baseSteps[t] * factors[i];

        // The phase is passed by reference and comes back advanced by the whole run. The increment
        // is passed too but gives way to steps when there are any.
        const auto last = wavetable.addVoice (unisonPhases[i], increments[i],
                                              baseSteps != nullptr ? steps.data() : nullptr, phaseOffset, leftGains[i],
                                              rightGains[i], fades.data(), crossfading, left, right, numSamples);
        voiceOutputLeft[i] = last;
        voiceOutputRight[i] = last;
    }

    // The callers cap a run at the end of the segment, so the counter reaches segmentLength at
    // most and no segment start is skipped.
    renderCounter += numSamples;
    if (renderCounter >= segmentLength)
        renderCounter = 0;
}

// Returns the number of samples rendered, which can be less than limit. 0 means that the first
// sample needs a rebuild; nothing has been written or advanced then.
int TVKWavetableOscillator::renderRun (float* left, float* right, const float* frequencyHz, int limit) noexcept
{
    // One pass without early exit, so that it vectorises.
    auto differing = 0;
    for (int t = 0; t < limit; ++t)
        differing += frequencyHz[t] != frequency ? 1 : 0;
    // While frequencyChanged is set the stored increments belong to an earlier frequency, so equal
    // input alone is not enough to use them.
    const auto same = ! frequencyChanged && differing == 0;

    if (same)
    {
        renderSteadyRun (left, right, limit, nullptr);
        outputsClear = false;
        return limit;
    }

    // The steps updateIncrements would make sample by sample, up to the first
    // sample whose harmonics would reach the Nyquist frequency (it rebuilds).
    const StepSource source { sampleRate,
                              std::exp2 (static_cast<double> (lastPitchOffset) / 12.0),
                              static_cast<double> (unison.pitchFactors[unison.voiceCount - 1]),
                              static_cast<double> (sampleRate),
                              static_cast<float> (builtSettings.harmonicLimit),
                              harmonicCeiling() };
    std::array<double, segmentLength> baseSteps;
    const auto run = formBaseSteps (source, frequencyHz, std::min (limit, segmentLength), baseSteps.data());

    if (run == 0)
        return 0;

    renderSteadyRun (left, right, run, baseSteps.data());
    outputsClear = false;
    // Leaves the frequency, the increments and the wanted harmonics as they would be after
    // rendering the run's last sample singly, so either path can carry on from here.
    setFrequency (frequencyHz[run - 1]);
    updateIncrements (lastPitchOffset);
    return run;
}

// Each pass first tries a run. If that is not possible it renders one sample in full, which does
// any rebuilding, and then tries to finish the segment with a run.
void TVKWavetableOscillator::renderBlock (float* left, float* right, const float* frequencyHz, int numSamples) noexcept
{
    auto i = 0;

    while (i < numSamples)
    {
        setFrequency (frequencyHz[i]);

        // A segment start that rebuilds nothing renders like the rest of its segment. So
        // does a block that starts inside a segment (host blocks rarely meet the segments):
        // no cycle check is due there, and its first sample would only take the settled
        // values that renderSample takes.
        if (canRunAhead())
        {
            // highestFrequency must belong to the new frequency before it is tested below.
            if (frequencyChanged)
                updateIncrements (lastPitchOffset);

            const auto segmentStart = renderCounter == 0;

            if (fitsBelowNyquist (highestFrequency) && (! segmentStart || ! cycleOutOfDate (currentCycleSettings())))
            {
                if (! segmentStart)
                    takeSettledValues();

                // Ends at the block or at the segment, whichever comes first: 100 samples left in
                // the block and 30 in the segment give a limit of 30.
                const auto run = renderRun (left + i, right + i, frequencyHz + i,
                                            std::min (numSamples - i, segmentLength - renderCounter));
                i += run;
                // A run of 0 must fall through to renderSample; continuing would repeat the same
                // sample forever.
                if (run > 0)
                    continue;
            }
        }

        // Silence for the cases in which renderSample returns without writing.
        left[i] = right[i] = 0.0f;
        renderSample (left + i, right + i);
        ++i;

        // The rest of the segment repeats this sample's settings, the step following the frequency.
        if (renderCounter == 0 || ! canRunAhead())
            continue;

        // Can be 0 when the sample just rendered was the last of the block.
        const auto limit = std::min (numSamples - i, segmentLength - renderCounter);
        if (limit > 0)
            i += renderRun (left + i, right + i, frequencyHz + i, limit);
    }
}
