/*
 * Renders one stereo oscillator voice in fifteen modes, each a recipe of wavetable, sample
 * playback, noise and effects steered by shape, color and width. setParameters turns the controls
 * into settings for the sources and effects; renderBlock then renders the sources in chunks and
 * sends them through renderStaged, or through renderSample for the modes that need
 * sample-by-sample work, and both end in the swap, gain and pan stage. The two render paths must
 * keep the same arithmetic, order of stages and smoother steps per sample. While the voice is
 * silent, processTailBlock or processTail keeps ramps and effect tails moving, and clears the flag
 * that lets the next settings glide.
 */
#include "nodes/carrier/TVKResynthVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <juce_dsp/juce_dsp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float sqrtHalf = 0.70710677f;
constexpr float quarterPi = 0.7853982f;

float tanhApprox (float x) noexcept
{
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Level for mode 3: rises from 0.5 to 2 at half shape, then falls to 1.25. The pieces meet, so
// sweeping the shape makes no step.
float shapeGain3 (float s) noexcept
{
    if (s <= 0.0f)
        return 0.5f;
    if (s < 0.5f)
        return 0.5f + 3.0f * s;
    if (s < 1.0f)
        return 2.0f - 0.75f * (2.0f * s - 1.0f);
    return 1.25f;
}

// Level for mode 11: falls from 2.75 to 0.75 at half shape and on to 0.4, again without a step at
// the joints.
float shapeGain11 (float s) noexcept
{
    if (s <= 0.0f)
        return 2.75f;
    if (s < 0.5f)
        return 2.75f - 4.0f * s;
    if (s < 1.0f)
        return 0.75f - 0.35f * (2.0f * s - 1.0f);
    return 0.4f;
}

// Scales the side signal by k: 0 gives mono, 1 leaves the pair as it is. Left 1, right 0 and k =
// 0.5 become 0.75 and 0.25.
void midSide (float& left, float& right, float k) noexcept
{
    const auto m = (left + right) * 0.5f;
    const auto d = (left - right) * 0.5f * k;
    left = m + d;
    right = m - d;
}

// Fractional MIDI note, 69 at 440 Hz. The frequency must be positive.
float noteOf (float hz) noexcept
{
    return 12.0f * std::log2 (hz / 440.0f) + 69.0f;
}

// Ten-step sweep of the combs' blend: left by shape in thirds.
float combBlend (float s, float x1, float x2, float x3, float x4) noexcept
{
    // Neighbouring pieces agree at t = 1 and t = 2, so the blend is continuous. At s = 0.5, t is
    // 1.5 and the result is (x1 + 2 x2 + x3) / 4.
    const auto t = 3.0f * s;

    if (s <= 0.0f)
        return x1;
    if (s < 1.0f / 3.0f)
        return (1.0f - t) * x1 + t * (x1 + x2) * 0.5f;
    if (s < 2.0f / 3.0f)
        return (2.0f - t) * (x1 + x2) * 0.5f + (t - 1.0f) * (x2 + x3) * 0.5f;
    if (s < 1.0f)
        return (3.0f - t) * (x2 + x3) * 0.5f + (t - 2.0f) * (x3 + x4) * 0.5f;
    return (x3 + x4) * 0.5f;
}

float signedPower (float x, float e) noexcept
{
    if (x == 0.0f)
        return 0.0f;
    // A negative base with a fractional exponent would give NaN, so the power is taken of the
    // magnitude and the sign put back.
    const auto magnitude = std::pow (std::abs (x), e);
    return x < 0.0f ? -magnitude : magnitude;
}

/** Shape 0 keeps the table (l, r), 1 takes the sample (a, b); between, both blend. */
inline void blendTableWithSample (float& l, float& r, float a, float b, float shape) noexcept
{
    if (shape >= 1.0f)
    {
        l = a;
        r = b;
        return;
    }

    // The two weights do not add up to 1: at shape 0.5 both are 0.75, which holds the level up in
    // the middle of the blend.
    const auto k = (2.0f - shape) * shape;
    const auto keep = 1.0f - shape * shape;
    l = l * keep + a * k;
    r = r * keep + b * k;
}

/** blendTableWithSample over a stretch, into rows of its own. The compiler keeps
    the shape's test as a branch per sample, so four samples go through one
    select here: the same sums in the same order. */
void blendRows (const float* shape, const float* tableLeft, const float* tableRight, const float* sampleLeft,
                const float* sampleRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    // Shared by both loops: the vector loop stops at the last whole group of four and the scalar
    // loop goes on from there. Of 10 samples, the last two are scalar; without SSE2 all of them
    // are.
    auto t = 0;
#if defined(__SSE2__)
    const auto one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f);

    for (; t + 4 <= numSamples; t += 4)
    {
        const auto sh = _mm_loadu_ps (shape + t);
        const auto k = _mm_mul_ps (_mm_sub_ps (two, sh), sh);
        const auto keep = _mm_sub_ps (one, _mm_mul_ps (sh, sh));
        const auto a = _mm_loadu_ps (sampleLeft + t), b = _mm_loadu_ps (sampleRight + t);
        const auto l = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (tableLeft + t), keep), _mm_mul_ps (a, k));
        const auto r = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (tableRight + t), keep), _mm_mul_ps (b, k));
        // All ones where the shape is at least 1. The and/andnot pair then picks the plain sample
        // in those lanes and the blend in the others, as the early return does in the scalar form.
        const auto full = _mm_cmpge_ps (sh, one);
        _mm_storeu_ps (outLeft + t, _mm_or_ps (_mm_and_ps (full, a), _mm_andnot_ps (full, l)));
        _mm_storeu_ps (outRight + t, _mm_or_ps (_mm_and_ps (full, b), _mm_andnot_ps (full, r)));
    }
#endif

    for (; t < numSamples; ++t)
    {
        auto l = tableLeft[t], r = tableRight[t];
        blendTableWithSample (l, r, sampleLeft[t], sampleRight[t], shape[t]);
        outLeft[t] = l;
        outRight[t] = r;
    }
}

/** Where the voicing is below 1, the rows blend towards the noise by it (applyNoise's sums). */
void mixNoiseRows (float* left, float* right, const float* noiseLeft, const float* noiseRight, const float* voicing,
                   int numSamples) noexcept
{
    // Must pick the same samples in both loops: where the voicing is 1 or more the row keeps its
    // exact value, and whatever the noise rows hold there has no effect.
    auto t = 0;
#if defined(__SSE2__)
    const auto one = _mm_set1_ps (1.0f);

    for (; t + 4 <= numSamples; t += 4)
    {
        const auto v = _mm_loadu_ps (voicing + t);
        const auto rest = _mm_sub_ps (one, v);
        const auto l = _mm_loadu_ps (left + t), r = _mm_loadu_ps (right + t);
        const auto mixedLeft = _mm_add_ps (_mm_mul_ps (l, v), _mm_mul_ps (_mm_loadu_ps (noiseLeft + t), rest));
        const auto mixedRight = _mm_add_ps (_mm_mul_ps (r, v), _mm_mul_ps (_mm_loadu_ps (noiseRight + t), rest));
        const auto noisy = _mm_cmplt_ps (v, one);
        _mm_storeu_ps (left + t, _mm_or_ps (_mm_and_ps (noisy, mixedLeft), _mm_andnot_ps (noisy, l)));
        _mm_storeu_ps (right + t, _mm_or_ps (_mm_and_ps (noisy, mixedRight), _mm_andnot_ps (noisy, r)));
    }
#endif

    for (; t < numSamples; ++t)
    {
        const auto v = voicing[t];
        left[t] = v < 1.0f ? left[t] * v + noiseLeft[t] * (1.0f - v) : left[t];
        right[t] = v < 1.0f ? right[t] * v + noiseRight[t] * (1.0f - v) : right[t];
    }
}

/** How many of the values are not equal to x, in one pass without early exit, so that it vectorises. */
int countOther (const float* values, float x, int numSamples) noexcept
{
    // A result of 0 means that all values equal x; a NaN counts as different.
    auto other = 0;
    for (int t = 0; t < numSamples; ++t)
        other += values[t] != x ? 1 : 0;
    return other;
}

/** How many of the values lie below x (NaN counts as not below), in one pass as countOther. */
int countBelow (const float* values, float x, int numSamples) noexcept
{
    auto below = 0;
    for (int t = 0; t < numSamples; ++t)
        below += values[t] < x ? 1 : 0;
    return below;
}
} // namespace

// The index seeds the voice's own generator and decides the channel swap, so odd voices come out
// mirrored. voiceRandom is drawn once and kept, giving the recipes a constant that differs per
// voice and repeats from run to run.
TVKResynthVoice::TVKResynthVoice (int index, TVKProcessorInterface* processorInterface)
    : voiceIndex (index), swapChannels ((index & 1) != 0), random (index), processor (processorInterface)
{
    voiceRandom = random.nextFloat();
    diffuser.lfoStartPhase = static_cast<double> (voiceRandom);

    // Each voice's chorus moves on its own phases.
    auto offset = [] (float x) { return std::min (x - std::floor (x), 0.9999999f); };
    // The lambda wraps a phase into 0 to 1, so 1.3 becomes 0.3. The cap is there because x -
    // floor(x) can round up to exactly 1 for a tiny negative x.
    chorus.setLfoOffsets (offset (voiceRandom + TVKSimpleChorus::leftLfoOffset),
                          offset (voiceRandom + TVKSimpleChorus::rightLfoOffset));

    // Fixed per-voice seeds: renders repeat, and voices still differ.
    const auto seed = 0x9E3779B9LL * (index + 1);
    // The multiplier spaces the voices' seeds far apart, so the small additions per generator do
    // not collide between voices. Using index + 1 keeps voice 0 from a product of zero.
    noise.random.setSeed (seed + 1);
    wavetableOscillator.random.setSeed (seed + 2);
    reducer.setRandomSeed (seed + 3);
    lfo.generator.setSeed (seed + 5);
}

// Maps 0..1 onto 0..1 with a slow start: 0.5 gives about 0.36. The recipes also use it mirrored,
// as 1 - curveK (1 - s), for a fast start: 0.5 then gives about 0.64.
float TVKResynthVoice::curveK (float x) noexcept
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    return (std::pow (3.1622777f, x) - 1.0f) / 2.1622777f;
}

// Exponential travel from lo to hi; a larger base stays near lo for longer. With base 100 from 20
// to 160, x = 0.5 gives about 32.7. The base must not be 1, as the divisor would be zero; x
// outside 0 to 1 returns an end value.
float TVKResynthVoice::sweep (float x, float base, float lo, float hi) noexcept
{
    if (x <= 0.0f)
        return lo;
    if (x >= 1.0f)
        return hi;
    return lo + (hi - lo) * (std::pow (base, x) - 1.0f) / (base - 1.0f);
}

// Constant-power pan: the squares of the two gains add up to about 1. Position 0 gives 0.707 on
// both sides, -1 gives left 1 and right 0.
void TVKResynthVoice::panGains (float position, float& gainLeft, float& gainRight) noexcept
{
    const auto theta = position * quarterPi;
    const auto c = juce::dsp::FastMathApproximations::cos (theta);
    const auto s = juce::dsp::FastMathApproximations::sin (theta);
    gainLeft = (c - s) * sqrtHalf;
    gainRight = (c + s) * sqrtHalf;
}

//==============================================================================
void TVKResynthVoice::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<3>::prepare (newSampleRate, newMaxBlockSize);
    noise.prepare (newSampleRate, newMaxBlockSize);
    wavetableOscillator.prepare (newSampleRate, newMaxBlockSize);
    sampleOscillator.prepare (newSampleRate, newMaxBlockSize);
    modulator.prepare (newSampleRate, newMaxBlockSize);
    diffuser.prepare (newSampleRate, newMaxBlockSize);
    // The lines may hold anything after prepare, so the reset at the end has to clear them.
    diffuserClear = false;
    for (auto& comb : combs)
        comb.prepare (newSampleRate, newMaxBlockSize);
    filter.prepare (newSampleRate, newMaxBlockSize);
    stereoizer.prepare (newSampleRate, newMaxBlockSize);
    reducer.prepare (newSampleRate, newMaxBlockSize);
    chorus.prepare (newSampleRate, newMaxBlockSize);
    lfo.prepare (newSampleRate, newMaxBlockSize);
    compressor.prepare (newSampleRate, newMaxBlockSize);
    outputGain.prepare (newSampleRate, newMaxBlockSize);
    pan.prepare (newSampleRate, newMaxBlockSize);

    // The wavetable runs at the rate halved until it is at most 48 kHz.
    auto internal = newSampleRate;
    // 44.1 and 48 kHz stay as they are, 88.2 becomes 44.1 and 192 becomes 48 kHz. The extra 0.01
    // keeps a rate that is 48000 up to rounding from being halved.
    for (int k = 0; k < 8 && internal > 48000.01f; ++k)
        internal *= 0.5f;
    wavetableOscillator.internalRate = internal;
    wavetableOscillator.spectralTilt.update (6.0206003f, 5000.0f, internal);

    // Smoothers 0, 1 and 2 carry shape, color and width everywhere in this class.
    smoothers[0].setCurrentAndTargetValue (0.0f);
    smoothers[1].setCurrentAndTargetValue (0.5f);
    smoothers[2].setCurrentAndTargetValue (0.5f);

    // The compressor is set here once; the mode recipes below do not change it.
    compressor.upward.setParameters (1, 0.0f, 0.1f, -20.5f, 4.0f, 0.0f, 36.0f, 6.02f, true);
    compressor.downward.setParameters (0, 0.005f, 0.1f, -20.5f, 4.0f, 0.0f, 0.0f, 6.02f, true);
    compressor.makeup.setGainDb (0.0f, true);

    reset();
}

// Clears effect memory and the feedback path but leaves the oscillators' positions alone;
// restartForNewMode deals with those. With rendered cleared, the next settings jump instead of
// glide, and the negative lastFrequency makes them start from the base frequency.
void TVKResynthVoice::reset() noexcept
{
    rendered = false;
    diffusionFeedback = {};
    noise.filter.reset();
    // Its lines are long: clearing them again when nothing touched them costs the most of a reset.
    if (! diffuserClear)
    {
        diffuser.reset();
        diffuserClear = true;
    }
    for (auto& comb : combs)
        comb.reset();
    filter.reset();
    chorus.reset();
    compressor.reset();
    reducer.reset();
    stereoizer.reset();
    lfo.reset();
    lastFrequency = -1.0f;
}

void TVKResynthVoice::setSources (const std::shared_ptr<const TVKInMemorySample>& sample,
                                  const std::shared_ptr<const TVKRawWavetableFrames>& table) noexcept
{
    wavetableOscillator.setWavetable (table);
    sampleOscillator.settings.sample = sample;
    // The sample was written straight into the settings rather than through setParameters, so the
    // oscillator has to be told.
    sampleOscillator.settingsWritten();

    // A voice that changed mode before its new sample arrived starts it now.
    if (sample != nullptr && sample->getLengthInSamples() > 0)
    {
        sampleOscillator.startPlayback();
    }
    else
    {
        sampleOscillator.updatePlaybackRange (true);
        sampleOscillator.isPlaying = false;
        sampleOscillator.stretchInputPlaying = false;
    }
}

//==============================================================================
void TVKResynthVoice::restartForNewMode (float baseFrequency) noexcept
{
    // Brings the sources to a fresh start for a new recipe. It reads the sample settings, so
    // configureMode must already have written those of the new mode.
    wavetableOscillator.randomiseStartPhases();
    wavetableOscillator.clearOutputs();
    wavetableOscillator.wavetable.clear();
    wavetableOscillator.renderCounter = 0;
    wavetableOscillator.frequencyChanged = true;

    // Each unison playhead starts at its own random point around the start.
    if (const auto& sample = sampleOscillator.settings.sample; sample != nullptr && sample->getLengthInSamples() > 0)
    {
        const auto length = static_cast<float> (sample->getLengthInSamples());
        const auto start = std::round (sampleOscillator.settings.startFraction * length);
        const auto end = std::round (sampleOscillator.settings.endFraction * length);
        // The window reaches half a second of engine-rate samples, or half the sample's length if
        // that is shorter, to each side at full amount. With 96000 samples at 48 kHz, start 48000
        // and amount 0.5, half is 12000 and the start points lie between 36000 and 60000.
        const auto half = sampleOscillator.settings.startOffsetAmount * std::min (length, sampleRate) * 0.5f;
        const auto lower = std::max (start - half, 0.0f);
        // Keeps start points before the end of the range; the outer max stops the window from
        // turning inside out when the range is very short.
        const auto upper = std::max (lower, std::min (start + half, end - 1.0f));

        // Offsets are stored relative to the start, so they can be negative.
        for (auto& offset : sampleOscillator.voiceStartOffsets)
            offset = static_cast<std::int32_t> (std::round (lower + random.nextFloat() * (upper - lower) - start));

        sampleOscillator.startPlayback();
    }
    else
    {
        sampleOscillator.isPlaying = false;
        sampleOscillator.stretchInputPlaying = false;
    }

    modulator.phase = 0.0;
    reset();
    // Has to follow reset, which sets the frequency to -1.
    lastFrequency = baseFrequency;
}

void TVKResynthVoice::setParameters (const Parameters& incoming, bool immediate) noexcept
{
    // Modulation may carry the controls past their ranges; the recipes divide by curves of them.
    auto record = incoming;
    record.shape = juce::jlimit (0.0f, 1.0f, record.shape);
    record.color = juce::jlimit (0.0f, 1.0f, record.color);
    record.width = juce::jlimit (0.0f, 1.0f, record.width);
    record.panPosition = juce::jlimit (-1.0f, 1.0f, record.panPosition);
    // A voice that has rendered nothing since its last reset or tail has no sound to protect, so
    // its controls jump to the new values.
    const auto jumpAll = immediate || ! rendered;
    setSmoothed (0, record.shape, jumpAll);
    setSmoothed (1, record.color, jumpAll);
    setSmoothed (2, record.width, jumpAll);

    // After a reset there is no rendered frequency yet; the base frequency stands in so that the
    // settings below have a pitch.
    if (lastFrequency < 0.0f)
        lastFrequency = record.baseFrequency;

    // Compared before the record is stored at the end, while parameters still holds the previous
    // mode.
    const auto modeChanged = record.oscillatorMode != parameters.oscillatorMode;
    // Before restartForNewMode, which draws the start points from the start and offset values
    // written here.
    configureMode (record, lastFrequency, jumpAll);

    if (modeChanged)
        restartForNewMode (record.baseFrequency);

    const auto f = lastFrequency > 0.0f ? lastFrequency : 440.0f;
    // Twice the voice frequency but at least 320: a voice at 100 Hz gives 320, one at 440 Hz gives
    // 880.
    noise.filter.setParameters (2, std::max (320.0f, 2.0f * f), sqrtHalf, 0.0f, jumpAll);

    switch (record.oscillatorMode)
    {
        case 1:
        case 4:
        case 9:
        case 10:
        case 12:
            // In these modes the noise does not pass through the stereoizer, so it takes the width
            // itself.
            noise.setSmoothed (TVKUnvoicedNoise::widthSmoother, record.width, jumpAll);
            break;
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 11:
        case 13:
        case 14:
        case 15:
            // Here the stereoizer comes after the noise and widens it with the rest, so the noise
            // is kept at width 0.
            noise.setSmoothed (TVKUnvoicedNoise::widthSmoother, 0.0f, jumpAll);
            break;
        default:
            break;
    }

    stereoizer.setParameters (record.width, 3.0f * f, jumpAll);
    pan.setPan (record.panPosition, jumpAll);
    // Tilts the level by 3.01 dB per octave around note 60: note 72 gets +3.01 dB, note 48 gets
    // -3.01 dB.
    outputGain.setGainDb (3.0103f * (settingsNoteOf (f) - 60.0f) / 12.0f, jumpAll);
    // Stored last, because the mode comparison above needs the old record.
    parameters = record;
}

// Remembers the note of the last frequency so that unchanged settings skip the logarithm. The bit
// patterns are compared, so even a NaN matches itself, and noteKnown covers the first call without
// reserving a special value.
float TVKResynthVoice::settingsNoteOf (float hz) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &hz, sizeof (bits));

    if (! noteKnown || bits != noteFrequencyBits)
    {
        noteFrequencyBits = bits;
        noteOfFrequency = noteOf (hz);
        noteKnown = true;
    }

    return noteOfFrequency;
}

// Remembered like the note in settingsNoteOf, here to skip the power function while the color
// stands still. A color of 0.5 gives a rate of about 0.0038.
float TVKResynthVoice::chorusRateOf (float color) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &color, sizeof (bits));

    if (! chorusRateKnown || bits != chorusRateColorBits)
    {
        chorusRateColorBits = bits;
        chorusRate = sweep (color, 1000.0f, 0.0f, 0.125f);
        chorusRateKnown = true;
    }

    return chorusRate;
}

// Holds the recipes: first the LFO, then the sources, then the effects of the mode. Modes outside
// 1 to 15 return before anything is changed. f may be zero or negative, in which case 440 Hz is
// used.
void TVKResynthVoice::configureMode (const Parameters& record, float f, bool jumpAll) noexcept
{
    const auto mode = record.oscillatorMode;
    const auto s = record.shape, c = record.color, w = record.width, r = voiceRandom;
    const auto hz = f > 0.0f ? f : 440.0f;
    const auto n = settingsNoteOf (hz);

    if (mode < 1 || mode > 15)
        return;

    // Mode 11 and 13 read the LFO before the oscillators take their settings.
    auto lfoValue = 0.0f;
    if (mode == 11 || mode == 13)
    {
        // Pulls the rate control an eighth of the way towards the voice's own constant, so the
        // voices' LFOs drift apart. With c = 0.4 and r = 0.8, q is 0.45.
        const auto q = (r - c) / 8.0f + c;
        lfo.rate = mode == 11 ? static_cast<double> (sweep (q, 100.0f, 2.5f, 5.0f))
                              : static_cast<double> (sweep (q, 100.0f, 0.125f, 1.0f));
        lfo.phaseOffset = static_cast<double> (r);
        lfo.shape = 0.0f;
        lfo.randomAmount = mode == 11 ? 1.0f : 0.5f;
        // Read once per settings call and moved on by numSamples, so that value has to match the
        // audio rendered per call for the rate to be right.
        lfoValue = lfo.getNextValue (static_cast<double> (record.numSamples));
    }

    if (mode <= 11)
    {
        // A new record for each call: whatever a recipe leaves out takes the default, not a value
        // from the previous mode.
        TVKWavetableOscillator::Parameters p;
        switch (mode)
        {
            case 1:
            {
                // A sine-shaped rise, about 0.71 at half shape. The min guards against the
                // approximation going slightly over 1.
                const auto q1 =
                    std::min (1.0f, juce::dsp::FastMathApproximations::sin (juce::MathConstants<float>::pi * s * 0.5f));
                p.position = q1;
                p.waveEffect = 11;
                p.waveEffectAmount = s * 0.5f;
                p.spectralEffect = 26;
                p.spectralAmount = s;
                p.spectralAmount2 = q1;
                p.unisonVoices = 7;
                p.unisonDetune = c * 0.5f;
                p.unisonSpread = w;
                p.phaseRandomness = 1.0f;
                break;
            }
            case 2:
                p.position = c;
                p.waveEffect = 22;
                p.waveEffectAmount = s;
                p.unisonSpread = w;
                break;
            case 3:
                p.position = c;
                p.waveEffect = 10;
                p.waveEffectAmount = s * 0.25f;
                p.spectralEffect = 19;
                p.spectralAmount = (1.0f - curveK (1.0f - s)) * 0.25f;
                p.unisonVoices = 3;
                // The spread follows the shape here; the width control acts later, in the mid/side
                // step of the render.
                p.unisonSpread = s;
                break;
            case 4:
                // A quarter of the table position comes from the voice's constant, so voices at
                // the same shape read different frames while the sum stays within 0 to 1.
                p.position = 0.75f * s + 0.25f * r;
                p.spectralEffect = 17;
                p.spectralAmount = (1.0f - curveK (1.0f - s)) * 0.5f;
                p.unisonVoices = 3;
                p.unisonDetune = c * 0.25f;
                p.unisonSpread = w;
                p.phaseRandomness = 1.0f;
                break;
            case 5:
                p.position = s;
                p.unisonSpread = w;
                break;
            case 6:
                p.position = 1.0f - curveK (1.0f - s);
                p.waveEffect = 9;
                p.waveEffectAmount = s * 0.5f;
                p.spectralEffect = 14;
                // Signed amount, from -0.5 to 0.5, with no effect offset at the centre of the
                // color control.
                p.spectralAmount = c - 0.5f;
                p.unisonSpread = w;
                break;
            case 7:
                p.spectralEffect = 25;
                p.spectralAmount = s;
                p.spectralAmount2 = c;
                p.unisonSpread = w;
                break;
            case 8:
                p.spectralEffect = 11;
                p.spectralAmount = s;
                p.unisonSpread = w;
                break;
            case 9:
                p.position = s;
                p.spectralEffect = 27;
                p.spectralAmount = s * 0.5f - 0.75f;
                p.unisonVoices = 2;
                p.unisonDetune = c / 8.0f;
                p.unisonSpread = w;
                p.phaseRandomness = 0.25f;
                p.pitchOffset = -12.0f;
                p.spectralOption = false;
                break;
            case 10:
                // From 0.35 to 0.65 with the shape, plus up to 0.05 either way by voice.
                p.position = 0.1f * r - 0.05f + 0.3f * s + 0.35f;
                p.waveEffect = 5;
                p.waveEffectAmount = s * 0.5f + 0.5f;
                p.unisonVoices = 3;
                p.unisonDetune = c * 0.5f;
                p.unisonSpread = w;
                p.phaseRandomness = 0.25f;
                // Goes with the comb output that renderSample hands to setPhaseModulation in this
                // mode.
                p.modulationAmount = 0.01f;
                break;
            default: // 11
            {
                // Snaps the LFO to the four steps 0, 1/3, 2/3 and 1: a value of 0.4 becomes 1/3,
                // which makes b about 0.31. Over the whole range b runs from 0.25 to 0.5.
                const auto x = juce::jlimit (0.0f, 1.0f, std::round (3.0f * lfoValue) / 3.0f);
                const auto b = 0.25f + 0.25f * std::pow (x, 1.0f / 0.75647074f);
                p.position = 1.0f - curveK (1.0f - s);
                p.waveEffect = 19;
                // The color squared sets how far the stepped value is followed: at 0 the amount
                // rests at 0.35, at 1 it is b itself.
                p.waveEffectAmount = (b - 0.35f) * c * c + 0.35f;
                p.unisonSpread = w;
                break;
            }
        }
        wavetableOscillator.setParameters (p, jumpAll);
    }

    if (mode == 1 || mode == 4 || mode == 9 || mode == 10 || mode >= 12)
    {
        // Starts from the current settings so that the sample stays attached. The fields the
        // recipes use are then put back to common values, since otherwise those of the previous
        // mode would linger.
        auto settings = sampleOscillator.settings;
        settings.playMode = TVKSamplePlayhead::loop;
        settings.reverse = false;
        settings.fadeInFraction = 0.0f;
        settings.fadeOutFraction = 0.0f;
        settings.crossfadeFraction = 1.0f;
        settings.startOffsetAmount = 0.0f;
        settings.startFraction = 0.5f;
        settings.endFraction = 1.0f;
        settings.loopStartFraction = 0.0f;
        settings.loopFromStart = true;
        settings.rootOffset = 0;
        settings.levelDb = -24.0f;
        settings.filterType = 0;
        settings.filterCutoff = 20.0f;
        settings.stretch = 0;
        settings.modulationAmount = 0.0f;
        settings.modulationKind = TVKSampleOscillator::positionModulation;
        settings.voiceCount = 1;
        settings.unisonDetune = 0.0f;
        settings.unisonSpread = w;
        settings.speed = 1.0f;
        settings.stretchQuality = 0;
        auto pitchRatio = 1.0f;

        switch (mode)
        {
            case 1:
            case 4:
                pitchRatio = 2.0f;
                settings.rootOffset = 5;
                settings.startFraction = 0.01f;
                settings.startOffsetAmount = 0.5f;
                settings.voiceCount = mode == 1 ? 2 : 4;
                settings.unisonDetune = mode == 1 ? c / 8.0f : c * 0.5f;
                settings.levelDb = mode == 1 ? -15.0f : -18.0f;
                break;
            case 9:
                pitchRatio = 2.0f;
                settings.startFraction = 0.0f;
                settings.startOffsetAmount = 0.5f;
                settings.voiceCount = 3;
                settings.unisonDetune = c * 0.25f;
                settings.levelDb = -30.0f;
                break;
            case 10:
                pitchRatio = 2.0f;
                settings.rootOffset = 2;
                settings.startFraction = 0.125f;
                settings.startOffsetAmount = 1.0f;
                settings.voiceCount = 2;
                settings.unisonDetune = c * 0.25f;
                break;
            case 12:
                // Up to two octaves upwards with the shape: 0.5 doubles the rate, 1 makes it four
                // times.
                pitchRatio = std::exp2 (2.0f * s);
                settings.startFraction = 0.01f;
                settings.startOffsetAmount = 1.0f;
                settings.voiceCount = 2;
                // Widens early: a width of 0.5 already gives a spread of 0.75.
                settings.unisonSpread = 1.0f - (1.0f - w) * (1.0f - w);
                // The voice's own output, fed back, moves the read position.
                settings.modulationAmount = 0.125f;
                break;
            case 13:
            {
                // Semitones: the color moves the centre from -12 to +36 and the LFO swings around
                // it, with a depth that grows with the shape. An LFO value of 0.5 cancels out; at
                // c = 0.25 and s = 0 the result is then 0 semitones, a ratio of 1.
                const auto e = lfoValue * (4.0f * s + 1.0f) - (2.0f * s + 0.5f) + 48.0f * c - 12.0f;
                pitchRatio = std::exp2 (e / 12.0f);
                settings.startFraction = 0.01f;
                settings.startOffsetAmount = 0.25f;
                settings.voiceCount = 2;
                settings.unisonSpread = (1.0f - (1.0f - w) * (1.0f - w)) * 0.5f;
                settings.levelDb = -8.0f;
                // The sine modulator moves the read position, deeper with the shape.
                settings.modulationAmount = s;
                break;
            }
            case 14:
                // From one octave down to three up; a color of 0.25 gives a ratio of 1.
                pitchRatio = std::exp2 ((48.0f * c - 12.0f) / 12.0f);
                settings.startFraction = 0.025f;
                settings.levelDb = -3.0f;
                settings.stretch = 1;
                // Falls with the shape: 0.5 at shape 0, 0.125 at 0.5, and 0 at shape 1.
                settings.speed = (1.0f - s) * (1.0f - s) * 0.5f;
                break;
            default: // 15
            {
                // Two octaves either way, with a ratio of 1 at the centre of the color control.
                const auto t = std::exp2 ((48.0f * c - 24.0f) / 12.0f);
                pitchRatio = t;
                settings.startFraction = 0.01f;
                settings.levelDb = -7.5f;
                settings.stretch = 1;
                settings.reverse = true;
                // Scaled by the pitch ratio as well, so a higher voice also moves through the
                // sample faster: from t at shape 0 down to a quarter of t at shape 1.
                settings.speed = ((1.0f - s) * (1.0f - s) * 0.75f + 0.25f) * t;
                break;
            }
        }

        settings.sampleRateRatio = pitchRatio;
        sampleOscillator.setParameters (settings, jumpAll);
    }

    // The effects of the mode come last. They are configured only for the modes whose recipe uses
    // them.
    switch (mode)
    {
        case 1:
            chorus.setParameters (0.25f, chorusRateOf (c), w, 0.0f, 4, false, record.numSamples, jumpAll);
            break;
        case 8:
        {
            TVKHybridFilter::Parameters p;
            p.type = 41;
            p.cutoff = sweep (s, 100.0f, 20.0f, 160.0f);
            // Stays between 0 and 0.875 for controls in range; a higher shape takes a little of it
            // back.
            p.resonance = 0.75f * c + 0.125f - 0.125f * s;
            p.trailingValue = 60;
            filter.setParameters (p, jumpAll);
            break;
        }
        case 10:
        {
            const auto g = 0.075f + 0.002f * r - 0.001f;
            // u and v split one small detune by the width. At width 0, v is 1 and both channels of
            // a comb agree; at width 1, u is 1 and they move in opposite directions. At color 0
            // both are 1.
            const auto u = std::exp2 (g * (1.0f - w) * c / 12.0f);
            const auto v = std::exp2 (g * w * c / 12.0f);
            // The combs sit at 0.5, 2, 3 and 4 times the voice frequency: 220, 880, 1320 and 1760
            // Hz for 440 Hz, before the detune.
            combs[0].setParameters (0.5f * hz / (u * v), 0.5f * hz * v / u, 0.95f, 0.0f, false, jumpAll);
            combs[1].setParameters (2.0f * hz * u * v, 2.0f * hz * u / v, 0.97f, 0.0f, false, jumpAll);
            combs[2].setParameters (3.0f * hz / (u * v), 3.0f * hz * v / u, 0.98f, 0.0f, false, jumpAll);
            combs[3].setParameters (4.0f * hz * u * v, 4.0f * hz * u / v, 0.985f, 0.0f, false, jumpAll);
            break;
        }
        case 11:
        {
            TVKDigitalReducer::Parameters p;
            // From 12 down to 4 as the color rises.
            p.bitDepth = 12.0f - 8.0f * c;
            p.sampleRate = 40000.0f;
            reducer.setParameters (p, jumpAll);
            break;
        }
        case 12:
        {
            TVKDigitalReducer::Parameters p;
            // Doubling the color means the top is reached at half way; beyond that sweep holds
            // 40000. Scaling by the note keeps the reduction in step with the pitch: c = 0.25
            // gives about 1245, doubled to 2491 at note 72, with 40000 as the cap.
            const auto base = sweep (2.0f * c, 1000.0f, 20.0f, 40000.0f);
            p.sampleRate = std::min (40000.0f, base * std::exp2 ((n - 60.0f) / 12.0f));
            reducer.setParameters (p, jumpAll);
            break;
        }
        case 13:
            chorus.setParameters (s, 0.0f, w, 0.0f, 2, false, record.numSamples, jumpAll);
            break;
        case 14:
            // The flag has to drop whenever the diffuser may be touched, or the next reset would
            // skip clearing it.
            diffuserClear = false;
            // The voice's constant enters the first two values, so the voices' diffusers differ
            // from each other.
            diffuser.setParameters (0.06f - 0.02f * r * s, 0.2f + 0.1f * r, s * 0.25f, sweep (s, 10.0f, 0.0f, 0.25f),
                                    record.numSamples, jumpAll);
            break;
        case 15:
            diffuserClear = false;
            diffuser.setParameters (0.09f + 0.02f * r * s, 0.3f - 0.1f * r, 0.0f, 0.0f, record.numSamples, jumpAll);
            break;
        default:
            break;
    }
}

//==============================================================================
void TVKResynthVoice::applyNoise (float& left, float& right, float voicing) noexcept
{
    // Crossfades to the noise by the missing voicing: 0.75 keeps three quarters of the tone and
    // adds a quarter of the noise.
    if (voicing < 1.0f)
    {
        float noiseLeft = 0.0f, noiseRight = 0.0f;
        noise.processSample (&noiseLeft, &noiseRight);
        left = left * voicing + noiseLeft * (1.0f - voicing);
        right = right * voicing + noiseRight * (1.0f - voicing);
    }
    else
    {
        // The noise itself is not computed when fully voiced, but its width ramp has to move on by
        // one sample, or it would lag behind the voice's own ramps.
        juce::ignoreUnused (noise.smoothers[TVKUnvoicedNoise::widthSmoother].getNextValue());
    }
}

void TVKResynthVoice::wavetableSample (float& left, float& right, float f) noexcept
{
    // Inside renderBlock the row is already there, rendered with the same frequencies, so f is not
    // needed again.
    if (prerenderedLeft != nullptr)
    {
        left = prerenderedLeft[prerenderedIndex];
        right = prerenderedRight[prerenderedIndex];
        return;
    }

    wavetableOscillator.setFrequency (f);
    left = right = 0.0f;
    wavetableOscillator.renderSample (&left, &right);
}

void TVKResynthVoice::sampleSample (float& left, float& right, float f) noexcept
{
    // The logarithm is taken only when the frequency changes. A frequency of 0 or below keeps the
    // previous note. renderSampleSource uses the same pair of cached values.
    if (f != cachedSampleFrequency && f > 0.0f)
    {
        cachedSampleFrequency = f;
        cachedSampleNote = noteOf (f);
    }

    if (prerenderedSampleLeft != nullptr)
    {
        left = prerenderedSampleLeft[prerenderedIndex];
        right = prerenderedSampleRight[prerenderedIndex];
        return;
    }

    sampleOscillator.setNote (cachedSampleNote);
    sampleOscillator.processSample (left, right);
}

void TVKResynthVoice::feedbackDiffusion (float& left, float& right) noexcept
{
    // Limits what returns into the diffuser. Small signals come back at about 0.71 (22.63 / 32);
    // from roughly 0.13 upwards the result is held at 1/32, so the loop cannot build up without
    // bound through this path.
    auto fed = [] (float z)
    {
        const auto x = 22.627417f * z;
        if (x > 3.0f)
            return 1.0f / 32.0f;
        if (x < -3.0f)
            return -1.0f / 32.0f;
        return tanhApprox (x) / 32.0f;
    };

    auto a = left + fed (diffusionFeedback[0]);
    auto b = right + fed (diffusionFeedback[1]);
    diffuserClear = false;
    diffuser.processSample (&a, &b);
    // A random factor between 0.98 and 1, drawn anew for each sample, roughens the tail a little.
    const auto j = 1.0f - 0.02f * (1.0f - random.nextFloat());
    // Stored before the width is applied, so narrowing the output does not narrow the sound that
    // circulates.
    diffusionFeedback = { a * j, b * j };
    const auto m = (a * j + b * j) * 0.5f;
    // Reads widthValue, which the caller must have updated for this sample.
    const auto d = (a * j - b * j) * 0.5f * widthValue;
    left = 0.5f * left + 0.5f * (m + d);
    right = 0.5f * right + 0.5f * (m - d);
    compressor.processSample (left, right);
}

// Renders one sample of the current mode. It steps each of the three control smoothers exactly
// once, whatever the mode, and marks the voice as rendered so that later settings glide. The
// incoming values of left and right pass through to the output stage in a mode without a recipe.
void TVKResynthVoice::renderSample (float* left, float* right, float frequencyHz, float voicing) noexcept
{
    rendered = true;
    const auto s = smoothers[0].getNextValue();
    const auto c = smoothers[1].getNextValue();
    const auto w = smoothers[2].getNextValue();
    shapeValue = s;
    colorValue = c;
    widthValue = w;
    const auto q = s * s;
    const auto f = frequencyHz;
    auto l = *left, r = *right;

    switch (parameters.oscillatorMode)
    {
        case 1:
        {
            wavetableSample (l, r, f);
            float a = 0.0f, b = 0.0f;
            sampleSample (a, b, f);
            // Widened before the blend, so the wavetable part is not affected by the stereoizer in
            // this mode.
            stereoizer.processSample (a, b);
            blendTableWithSample (l, r, a, b, s);
            applyNoise (l, r, voicing);
            auto ca = l, cb = r;
            chorus.processSample (ca, cb);
            // The chorus comes in with the shape: nothing at 0, and at 1 half of the dry signal
            // plus 0.75 of the wet.
            const auto h = 0.5f * s;
            l = l * (1.0f - h) + 1.5f * h * ca;
            r = r * (1.0f - h) + 1.5f * h * cb;
            break;
        }
        case 2:
            wavetableSample (l, r, f);
            l *= 1.0f - 0.333f * s;
            r *= 1.0f - 0.333f * s;
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            break;
        case 3:
            wavetableSample (l, r, f);
            l *= shapeGain3 (s);
            r *= shapeGain3 (s);
            midSide (l, r, w);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            break;
        case 4:
        {
            float a = 0.0f, b = 0.0f, x = 0.0f, y = 0.0f;
            sampleSample (a, b, f);
            wavetableSample (x, y, f);
            // Makes room as the sample and table get denser with the shape: from 1 down to 0.325.
            const auto g = 1.0f - 0.675f * s;
            l = (3.5f * x + a) * g;
            r = (3.5f * y + b) * g;
            applyNoise (l, r, voicing);
            break;
        }
        case 5:
        case 6:
        case 7:
        {
            wavetableSample (l, r, f);
            // Level per mode: 5 falls from 1.5 to 1 with the color, 6 from 1.5 to 0.5 with the
            // shape, and 7 depends on both.
            const auto g = parameters.oscillatorMode == 5   ? 1.5f - 0.5f * c
                           : parameters.oscillatorMode == 6 ? 1.5f - s
                                                            : (2.0f - 0.5f * s) * (0.75f + 0.5f * c);
            l *= g;
            r *= g;
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            break;
        }
        case 8:
            wavetableSample (l, r, f);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            filter.processSample (&l, &r);
            l *= 1.75f;
            r *= 1.75f;
            break;
        case 9:
        {
            float a = 0.0f, b = 0.0f, x = 0.0f, y = 0.0f;
            sampleSample (a, b, f);
            wavetableSample (x, y, f);
            // The table's channels are crossed against the sample's: left takes the table's right
            // and the other way round.
            l = (a + y) * 0.5f * 2.5f;
            r = (b + x) * 0.5f * 2.5f;
            applyNoise (l, r, voicing);
            break;
        }
        case 10:
        {
            float x = 0.0f, y = 0.0f, a = 0.0f, b = 0.0f;
            wavetableSample (x, y, f);
            sampleSample (a, b, f);
            std::array<float, numCombs> xs {}, ys {};
            for (size_t k = 0; k < combs.size(); ++k)
            {
                // Each comb gets its own copy of the dry table signal, so they run side by side
                // rather than in a chain.
                xs[k] = x;
                ys[k] = y;
                combs[k].processSample (&xs[k], &ys[k]);
            }
            l = combBlend (s, xs[0], xs[1], xs[2], xs[3]) * 0.5f;
            r = combBlend (s, ys[0], ys[1], ys[2], ys[3]) * 0.5f;
            // Taken before the sample is mixed in and used by the next wavetable sample. This
            // feedback is why the wavetable cannot be rendered ahead in this mode.
            wavetableOscillator.wavetable.setPhaseModulation (l, r);
            l = 0.667f * l + 0.333f * a;
            r = 0.667f * r + 0.333f * b;
            l *= 0.625f + 2.125f * c;
            r *= 0.625f + 2.125f * c;
            compressor.processSample (l, r);
            applyNoise (l, r, voicing);
            break;
        }
        case 11:
            wavetableSample (l, r, f);
            l *= shapeGain11 (s);
            r *= shapeGain11 (s);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            reducer.processSample (l, r);
            break;
        case 12:
        {
            sampleSample (l, r, f);
            // Drive of up to 32 times, rising with the square of the shape; the clamp further down
            // catches the peaks.
            l *= 1.0f + 31.0f * q;
            r *= 1.0f + 31.0f * q;
            // Up to 1/64 of noise either way, separate for each channel, added ahead of the
            // reducer.
            l += (random.nextFloat() - 0.5f) / 32.0f;
            r += (random.nextFloat() - 0.5f) / 32.0f;
            auto m = (l + r) * 0.5f, d = (l - r) * 0.5f;
            // The reducer works on mid and side here, not on left and right. Afterwards the width
            // scales the side from 0 to 0.707 and brings the mid down from 1 to 0.707.
            reducer.processSample (m, d);
            d *= sqrtHalf * w;
            m *= 1.0f - 0.29289323f * w;
            l = m + d;
            r = m - d;
            // The exponent is 1 at shape 0, which leaves the signal alone. At shape 1 it is 2 for
            // color 0 and 4 from color 0.5 upwards.
            const auto e = 1.0f + (std::min (4.0f * c + 2.0f, 4.0f) - 1.0f) * q;
            l = signedPower (juce::jlimit (-1.0f, 1.0f, l), e);
            r = signedPower (juce::jlimit (-1.0f, 1.0f, r), e);
            const auto a = c <= 0.0f ? 1.0f : (c < 0.5f ? 1.0f - 2.0f * c : 0.0f);
            // Makes up level at low colors: 8 times at color 0, about 1.44 at 0.25, and 1 from 0.5
            // on.
            const auto boost = 1.0f + 7.0f * a * a * a * a;
            l *= boost;
            r *= boost;
            for (size_t i = 0; i < sampleOscillator.modulationInputLeft.size(); ++i)
            {
                // The output of this sample moves the read position of the next one, so it is
                // written before the noise and the final clipping are added.
                sampleOscillator.modulationInputLeft[i] = l;
                sampleOscillator.modulationInputRight[i] = r;
            }
            applyNoise (l, r, voicing);
            auto clip = [] (float x)
            {
                // Soft clipping to at most 0.5 either way; inputs beyond about 0.39 sit at the
                // limit.
                x *= 7.75f;
                return x > 3.0f ? 0.5f : (x < -3.0f ? -0.5f : 0.5f * tanhApprox (x));
            };
            l = clip (l);
            r = clip (r);
            break;
        }
        case 13:
        {
            // The modulator follows the voice far below its pitch: f / 256 at shape 0 and f / 64
            // at shape 1, or 1.72 and 6.9 Hz for 440 Hz.
            modulator.frequency = f / (256.0f - 192.0f * q);
            const auto v = modulator.getValue();
            modulator.advance (1);
            // Has to be filled in before sampleSample, which renders with this modulation.
            sampleOscillator.modulationInputLeft.fill (v);
            sampleOscillator.modulationInputRight.fill (v);
            sampleSample (l, r, f);
            l *= 1.0f + 2.0f * q;
            r *= 1.0f + 2.0f * q;
            midSide (l, r, 0.9f);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            // The chorus works on copies, so the dry pair is still there for the mix after it.
            auto a = 0.85f * l, b = 0.85f * r;
            chorus.processSample (a, b);
            const auto h = 0.5f * s;
            l = l * (1.0f - h) + a * h;
            r = r * (1.0f - h) + b * h;
            break;
        }
        case 14:
            sampleSample (l, r, f);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            feedbackDiffusion (l, r);
            break;
        case 15:
        {
            sampleSample (l, r, f);
            applyNoise (l, r, voicing);
            stereoizer.processSample (l, r);
            auto a = l, b = r;
            diffuserClear = false;
            diffuser.processSample (&a, &b);
            const auto m = (a + b) * 0.5f, d = (a - b) * 0.5f * w;
            // Three quarters dry and one quarter diffused, with the width applied to the diffused
            // part only.
            l = 0.75f * l + 0.25f * (m + d);
            r = 0.75f * r + 0.25f * (m - d);
            compressor.processSample (l, r);
            break;
        }
        default:
            break;
    }

    finishSample (l, r, left, right, frequencyHz);
}

void TVKResynthVoice::finishSample (float l, float r, float* left, float* right, float frequencyHz) noexcept
{
    // Mirrors odd voices ahead of the pan, so the pan position itself keeps its meaning.
    if (swapChannels)
        std::swap (l, r);

    outputGain.processSample (l, r);
    const auto p = pan.getNextValue();
    // The gains are recomputed only when the pan has moved since the last sample or block.
    if (p != cachedPan)
    {
        cachedPan = p;
        panGains (p, cachedPanLeft, cachedPanRight);
    }

    *left = l * cachedPanLeft;
    *right = r * cachedPanRight;
    lastFrequency = frequencyHz;
}

// Block form of finishSample with the same result. It needs 1 to blockChunk samples, as the gain
// row has that size and the last frequency is read. The output rows must not be the input rows:
// with the channels swapped, writing the left one would destroy input still needed for the right.
void TVKResynthVoice::finishBlock (const float* l, const float* r, float* left, float* right, const float* frequencyHz,
                                   int numSamples) noexcept
{
    // A moving pan needs new gains for each sample, so the single-sample form does the work.
    if (pan.smoothers[0].isSmoothing())
    {
        for (int t = 0; t < numSamples; ++t)
            finishSample (l[t], r[t], left + t, right + t, frequencyHz[t]);
        return;
    }

    // The pan settled: one factor per side for the whole stretch, and the
    // gain's factors (one for all while it is settled) found before they are applied.
    const auto ramping = outputGain.ramping;
    std::array<float, blockChunk> gains;
    if (ramping)
        outputGain.fillGains (gains.data(), numSamples);
    const auto gain = ramping ? 1.0f : outputGain.getNextGain();

    const auto p = pan.getNextValue();
    if (p != cachedPan)
    {
        cachedPan = p;
        panGains (p, cachedPanLeft, cachedPanRight);
    }

    // Swapping the pointers once has the effect of the swap per sample in finishSample.
    const auto* a = swapChannels ? r : l;
    const auto* b = swapChannels ? l : r;
    const auto panLeft = cachedPanLeft, panRight = cachedPanRight;

    if (ramping)
    {
        for (int t = 0; t < numSamples; ++t)
        {
            const auto g = gains[static_cast<size_t> (t)];
            left[t] = a[t] * g * panLeft;
            right[t] = b[t] * g * panRight;
        }
    }
    else
    {
        for (int t = 0; t < numSamples; ++t)
        {
            left[t] = a[t] * gain * panLeft;
            right[t] = b[t] * gain * panRight;
        }
    }

    lastFrequency = frequencyHz[numSamples - 1];
}

void TVKResynthVoice::renderSampleSource (float* left, float* right, const float* frequencyHz, int numSamples) noexcept
{
    // A sung pitch moves every few samples: the oscillator takes the runs of
    // one frequency together rather than call by call.
    constexpr auto maxRuns = TVKSampleOscillator::maxRuns;
    std::array<float, maxRuns> notes;
    std::array<int, maxRuns + 1> starts;
    auto t = 0, first = 0, numRuns = 0;

    const auto flush = [&]
    {
        // Closes the last run, which is why starts has one entry more than there can be runs. For
        // frequencies 220, 220, 220, 233, 233 the starts are 0 and 3, closed by 5.
        starts[static_cast<size_t> (numRuns)] = t - first;
        sampleOscillator.processRuns (left + first, right + first, notes.data(), starts.data(), numRuns);
        first = t;
        numRuns = 0;
    };

    while (t < numSamples)
    {
        const auto f = frequencyHz[t];
        // A frequency of 0 or below forms a run of its own that keeps the previous note.
        if (f != cachedSampleFrequency && f > 0.0f)
        {
            cachedSampleFrequency = f;
            cachedSampleNote = noteOf (f);
        }

        // The note holds while the frequency does.
        auto end = t + 1;
        // The run is at least one sample long even for a NaN, which equals nothing, so the outer
        // loop always moves on.
        while (end < numSamples && frequencyHz[end] == f)
            ++end;

        // Must come before the new run is entered and before t moves, because flush takes t as the
        // end of the runs collected so far.
        if (numRuns == maxRuns)
            flush();

        notes[static_cast<size_t> (numRuns)] = cachedSampleNote;
        starts[static_cast<size_t> (numRuns)] = t - first;
        ++numRuns;
        t = end;
    }

    if (numRuns > 0)
        flush();
}

bool TVKResynthVoice::renderStaged (float* left, float* right, const float* frequencyHz, const float* voicing,
                                    const float* tableLeft, const float* tableRight, float* sampleLeft,
                                    float* sampleRight, int numSamples) noexcept
{
    const auto mode = parameters.oscillatorMode;

    // Returns before any smoother has moved, so the caller can fall back to renderSample without
    // counting a step twice. Modes 1, 2, 3, 5, 6, 7 and 8 are handled here.
    if (mode < 1 || mode > 8 || mode == 4)
        return false;

    rendered = true;
    // Each is written over the chunk before it is read.
    std::array<float, blockChunk> shape, color, width, mixLeft, mixRight;

    const auto fill = [numSamples] (TVKParameterSmoother& smoother, float* out)
    {
        if (! smoother.isSmoothing())
        {
            std::fill (out, out + numSamples, smoother.getTargetValue());
            return;
        }

        for (int t = 0; t < numSamples; ++t)
            out[t] = smoother.getNextValue();
    };
    // Colour and width rows only where the recipe reads them; elsewhere their ramps just move on.
    const auto last = static_cast<size_t> (numSamples - 1);
    fill (smoothers[0], shape.data());
    // The single values end up where the last renderSample call of the chunk would have left them.
    shapeValue = shape[last];

    if (mode == 5 || mode == 7)
    {
        fill (smoothers[1], color.data());
        colorValue = color[last];
    }
    else
    {
        colorValue = advanceSmoother (smoothers[1], numSamples);
    }

    if (mode == 3)
    {
        fill (smoothers[2], width.data());
        widthValue = width[last];
    }
    else
    {
        widthValue = advanceSmoother (smoothers[2], numSamples);
    }

    // Voiced all chunk (the usual case): no noise, only the noise's width ramp moves.
    const auto voiced = countBelow (voicing, 1.0f, numSamples) == 0;
    // Matches what applyNoise does for a voiced sample. In the other case noise.processBlock is
    // handed the voicing row instead.
    if (voiced)
        juce::ignoreUnused (advanceSmoother (noise.smoothers[TVKUnvoicedNoise::widthSmoother], numSamples));

    if (mode == 1)
    {
        // Works in place, so the sample rows already hold the widened sound when they are blended.
        stereoizer.processBlock (sampleLeft, sampleRight, numSamples);
        // Into the local rows: nothing the blend reads can alias them.
        blendRows (shape.data(), tableLeft, tableRight, sampleLeft, sampleRight, mixLeft.data(), mixRight.data(),
                   numSamples);

        if (! voiced)
        {
            std::array<float, blockChunk> noiseLeft, noiseRight;
            noise.processBlock (noiseLeft.data(), noiseRight.data(), voicing, numSamples);
            mixNoiseRows (mixLeft.data(), mixRight.data(), noiseLeft.data(), noiseRight.data(), voicing, numSamples);
        }

        // The output rows serve as storage for the dry signal, because the chorus overwrites the
        // mix rows in place. finishBlock replaces them at the end.
        std::copy (mixLeft.begin(), mixLeft.begin() + numSamples, left);
        std::copy (mixRight.begin(), mixRight.begin() + numSamples, right);

        // At shape 0 (the default) the chorus is weighted by 0 all chunk: it moves on
        // unheard, and the mix is the dry rows it already holds.
        if (countOther (shape.data(), 0.0f, numSamples) == 0)
        {
            chorus.advanceBlock (mixLeft.data(), mixRight.data(), numSamples);
        }
        else
        {
            chorus.processBlock (mixLeft.data(), mixRight.data(), numSamples);

            for (int t = 0; t < numSamples; ++t)
            {
                const auto j = static_cast<size_t> (t);
                const auto h = 0.5f * shape[j];
                // The same weights as in mode 1 of renderSample: at shape 1 half dry and 0.75 wet.
                mixLeft[j] = left[t] * (1.0f - h) + 1.5f * h * mixLeft[j];
                mixRight[j] = right[t] * (1.0f - h) + 1.5f * h * mixRight[j];
            }
        }

        finishBlock (mixLeft.data(), mixRight.data(), left, right, frequencyHz, numSamples);
        return true;
    }

    // Applies the level and mid/side steps of the recipe. The noise and the stereoizer follow as
    // separate passes, in the order renderSample uses.
    for (int t = 0; t < numSamples; ++t)
    {
        const auto j = static_cast<size_t> (t);
        const auto sh = shape[j];
        auto l = tableLeft[t], r = tableRight[t];

        switch (mode)
        {
            case 2:
                l *= 1.0f - 0.333f * sh;
                r *= 1.0f - 0.333f * sh;
                break;
            case 3:
                l *= shapeGain3 (sh);
                r *= shapeGain3 (sh);
                midSide (l, r, width[j]);
                break;
            case 5:
            case 6:
            case 7:
            {
                const auto g = mode == 5   ? 1.5f - 0.5f * color[j]
                               : mode == 6 ? 1.5f - sh
                                           : (2.0f - 0.5f * sh) * (0.75f + 0.5f * color[j]);
                l *= g;
                r *= g;
                break;
            }
            default: // 8
                break;
        }

        mixLeft[j] = l;
        mixRight[j] = r;
    }

    if (! voiced)
    {
        std::array<float, blockChunk> noiseLeft, noiseRight;
        noise.processBlock (noiseLeft.data(), noiseRight.data(), voicing, numSamples);
        mixNoiseRows (mixLeft.data(), mixRight.data(), noiseLeft.data(), noiseRight.data(), voicing, numSamples);
    }

    // After the noise, since in these modes the noise carries no width of its own.
    stereoizer.processBlock (mixLeft.data(), mixRight.data(), numSamples);

    if (mode == 8)
    {
        for (size_t j = 0; j < static_cast<size_t> (numSamples); ++j)
        {
            // Mode 8 filters behind the stereoizer and applies its fixed make-up level last.
            filter.processSample (&mixLeft[j], &mixRight[j]);
            mixLeft[j] *= 1.75f;
            mixRight[j] *= 1.75f;
        }
    }

    finishBlock (mixLeft.data(), mixRight.data(), left, right, frequencyHz, numSamples);
    return true;
}

// Splits the block into chunks that fit the local rows and renders the sources for a whole chunk
// before the effects. A block of 0 samples does nothing.
void TVKResynthVoice::renderBlock (float* left, float* right, const float* frequencyHz, const float* voicing,
                                   int numSamples) noexcept
{
    const auto mode = parameters.oscillatorMode;
    // Mode 10 feeds its combs back into the wavetable's phase every sample;
    // modes 12 and 13 move the sample oscillator's modulation input every sample.
    const auto usesWavetable = (mode >= 1 && mode <= 11) && mode != 10;
    const auto usesSample = mode == 1 || mode == 4 || mode == 9 || mode == 10 || mode == 14 || mode == 15;
    // The oscillators write each chunk over (they never add to it), and only the rows of the sources
    // in use are read, so clearing them first would only cost a store per value.
    std::array<float, blockChunk> tableLeft, tableRight, sampleLeft, sampleRight;

    for (int start = 0; start < numSamples; start += blockChunk)
    {
        const auto count = std::min (blockChunk, numSamples - start);

        if (usesWavetable)
        {
            wavetableOscillator.renderBlock (tableLeft.data(), tableRight.data(), frequencyHz + start, count);
            // These pointers switch wavetableSample and sampleSample from live rendering to
            // reading the rows.
            prerenderedLeft = tableLeft.data();
            prerenderedRight = tableRight.data();
        }

        if (usesSample)
        {
            renderSampleSource (sampleLeft.data(), sampleRight.data(), frequencyHz + start, count);
            prerenderedSampleLeft = sampleLeft.data();
            prerenderedSampleRight = sampleRight.data();
        }

        if (! renderStaged (left + start, right + start, frequencyHz + start, voicing + start, tableLeft.data(),
                            tableRight.data(), sampleLeft.data(), sampleRight.data(), count))
        {
            for (int t = 0; t < count; ++t)
            {
                prerenderedIndex = t;
                // Cleared because renderSample lets its input through for a mode without a recipe;
                // such a mode then stays silent.
                left[start + t] = 0.0f;
                right[start + t] = 0.0f;
                renderSample (left + start + t, right + start + t, frequencyHz[start + t], voicing[start + t]);
            }
        }

        // The rows are local to this call, so the pointers must not outlive it. Left set, they
        // would also keep a later direct renderSample call from rendering live.
        prerenderedLeft = prerenderedRight = nullptr;
        prerenderedSampleLeft = prerenderedSampleRight = nullptr;
    }
}

// Moves a smoother on by a number of samples and returns its last value. A settled one is answered
// without stepping, which makes this cheap in the usual case.
float TVKResynthVoice::advanceSmoother (TVKParameterSmoother& smoother, int numSamples) noexcept
{
    if (! smoother.isSmoothing())
        return smoother.getTargetValue();

    auto value = smoother.getCurrentValue();
    for (int t = 0; t < numSamples; ++t)
        value = smoother.getNextValue();
    return value;
}

// Keeps a silent voice's ramps and effect memory moving on zero input and drops the output. Gain
// and pan are not moved; as rendered is cleared, the next settings set the controls by a jump.
void TVKResynthVoice::processTailBlock (int numSamples) noexcept
{
    const auto mode = parameters.oscillatorMode;

    // The diffusion modes read the width ramp sample by sample.
    if (numSamples < 1 || mode == 14 || mode == 15)
    {
        for (int t = 0; t < numSamples; ++t)
            processTail();
        return;
    }

    rendered = false;
    shapeValue = advanceSmoother (smoothers[0], numSamples);
    colorValue = advanceSmoother (smoothers[1], numSamples);
    widthValue = advanceSmoother (smoothers[2], numSamples);
    juce::ignoreUnused (advanceSmoother (noise.smoothers[TVKUnvoicedNoise::widthSmoother], numSamples));

    std::array<float, blockChunk> left {}, right {};

    for (int start = 0; start < numSamples; start += blockChunk)
    {
        const auto count = std::min (blockChunk, numSamples - start);
        // Cleared for each chunk, because the effects write their tails into these rows and would
        // otherwise be fed them as new input.
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);

        switch (mode)
        {
            case 1:
                chorus.advanceBlock (left.data(), right.data(), count);
                break;
            case 2:
            case 3:
            case 5:
            case 6:
            case 7:
                stereoizer.processBlock (left.data(), right.data(), count);
                break;
            case 8:
                stereoizer.processBlock (left.data(), right.data(), count);
                for (int t = 0; t < count; ++t)
                    filter.processSample (&left[static_cast<size_t> (t)], &right[static_cast<size_t> (t)]);
                break;
            case 11:
                stereoizer.processBlock (left.data(), right.data(), count);
                for (int t = 0; t < count; ++t)
                    reducer.processSample (left[static_cast<size_t> (t)], right[static_cast<size_t> (t)]);
                break;
            case 13:
                stereoizer.processBlock (left.data(), right.data(), count);
                for (int t = 0; t < count; ++t)
                {
                    // The same level that renderSample sends into the chorus in this mode, so the
                    // tail continues without a step.
                    left[static_cast<size_t> (t)] *= 0.85f;
                    right[static_cast<size_t> (t)] *= 0.85f;
                }
                chorus.advanceBlock (left.data(), right.data(), count);
                break;
            default:
                break;
        }
    }
}

// Single-sample form of the silent step. It also serves the diffusion modes, where the width ramp
// has to be read sample by sample.
void TVKResynthVoice::processTail() noexcept
{
    rendered = false;
    shapeValue = smoothers[0].getNextValue();
    colorValue = smoothers[1].getNextValue();
    // Must be set ahead of the switch, as feedbackDiffusion and mode 15 read it.
    widthValue = smoothers[2].getNextValue();
    juce::ignoreUnused (noise.smoothers[TVKUnvoicedNoise::widthSmoother].getNextValue());
    float l = 0.0f, r = 0.0f;

    switch (parameters.oscillatorMode)
    {
        case 1:
            chorus.processSample (l, r);
            break;
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
            stereoizer.processSample (l, r);
            break;
        case 8:
            stereoizer.processSample (l, r);
            filter.processSample (&l, &r);
            break;
        case 11:
            stereoizer.processSample (l, r);
            reducer.processSample (l, r);
            break;
        case 13:
        {
            stereoizer.processSample (l, r);
            auto a = 0.85f * l, b = 0.85f * r;
            chorus.processSample (a, b);
            break;
        }
        case 14:
            stereoizer.processSample (l, r);
            // With zero input the stored feedback goes on feeding the diffuser, so the tail rings
            // out instead of stopping.
            feedbackDiffusion (l, r);
            break;
        case 15:
        {
            stereoizer.processSample (l, r);
            auto a = l, b = r;
            diffuserClear = false;
            diffuser.processSample (&a, &b);
            const auto m = (a + b) * 0.5f, d = (a - b) * 0.5f * widthValue;
            // Nothing reads l and r after this; the mix is formed so that the compressor follows
            // the same signal as during rendering.
            l = 0.25f * (m + d) + 0.75f * l;
            r = 0.25f * (m - d) + 0.75f * r;
            compressor.processSample (l, r);
            break;
        }
        default:
            break;
    }
}
