/*
 * Turns a target note and a tracked pitch into oscillator frequencies in two steps.
 * updateVoiceTargets picks a note for each voice and aims its ramp at a frequency in Hz or at a
 * ratio to the pitch. processRun, or process for a single sample, then moves the ramps and
 * multiplies in the drift, the master smoother and, for voices that are not fixed, the correction
 * ratio. Both steps share the ramps, lastPitch and the configuration. prepare must come first, as
 * it sets the ramp lengths; a negative ramp value means silence.
 */
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/pitch/TVKScale.h"

/** The carrier's pitch generator: from the retune target note, the tracked
    pitch and the correction ratio it gives each of NumVoices oscillator voices
    a frequency per sample. A voice tracks (a fixed interval from the target
    note, in scale degrees or semitones) or is fixed to a scale note; each gets
    a small random detune that is drawn anew at every new target note.

    Audio thread only, under the carrier node's lock; nothing allocates. */
template <int NumVoices>
class TVKRealTimePitchHarmonizer final : public TVKDSPBase<1>
{
public:
    static constexpr auto numVoices = static_cast<size_t> (NumVoices);
    static constexpr int maxRunLength = 128;

    // A geometric ramp whose value has two units: a ratio to the tracked pitch while relative is
    // set, otherwise a frequency in Hz. A change of unit has to jump, since a glide from a ratio
    // of 1.5 to 440 Hz would pass through meaningless values.
    struct VoiceRamp
    {
        float current = -1.0f;
        float target = -1.0f;
        int remaining = 0;
        float step = 1.0f;
        // Glide time in samples, set by prepare; below 1 a new target is taken at once.
        int length = 0;
        bool relative = false;
        // Makes the next target land without a glide: set by a reset, by a change to a relative
        // value and while the voice is disabled.
        bool jumpNext = true;
        // Target note the ratio was last set for; it tells a new target note from a changed
        // interval on the same note.
        int note = -1;

        void jump (float value) noexcept
        {
            current = target = value;
            remaining = 0;
        }

        float next() noexcept
        {
            if (remaining > 0)
            {
                --remaining;
                // The last step takes the target itself, so rounding in the repeated
                // multiplication leaves no offset.
                current = remaining == 0 ? target : current * step;
            }
            return current;
        }
    };

    struct DriftRamp
    {
        // The last drawn position, whose sign steers the next draw. It is separate from current
        // and target, which hold the factor applied to the frequency.
        float value = 0.0f;
        float initialValue = 0.0f;
        float current = 1.0f;
        float target = 1.0f;
        int remaining = 0;
        float step = 1.0f;
        int length = 0;

        void setTarget (float newTarget, bool immediate) noexcept
        {
            // The logarithms below need positive values, so anything else jumps. An immediate call
            // also ends a ramp that is still running.
            if (immediate || length < 1 || current <= 0.0f || newTarget <= 0.0f)
            {
                current = target = newTarget;
                remaining = 0;
                return;
            }
            // Repeating the same target must not restart the ramp, or it would be stretched by
            // each call.
            if (newTarget == target)
                return;
            target = newTarget;
            remaining = length;
            // Equal steps in pitch: from 1 to 2 with length 4 the step is 2^(1/4), about 1.189,
            // and four steps arrive at 2.
            step = std::exp ((std::log (newTarget) - std::log (current)) / static_cast<float> (length));
        }

        float next() noexcept
        {
            if (remaining > 0)
            {
                --remaining;
                current = remaining == 0 ? target : current * step;
            }
            return current;
        }
    };

    /** The engine settings the harmoniser compares against. */
    struct Configuration
    {
        TVKScale::Settings scale;
        bool useNoteFlags = true;
        bool chromatic = false;
        std::array<bool, numVoices> enabled {};
        std::array<bool, numVoices> fixed {};
        // Scale degrees, or semitones when chromatic is set.
        std::array<int, numVoices> interval {};
        bool holdIntervals = true;
        float transposeSemitones = 0.0f;
        float driftSemitones = 0.0f;
        // In semitones, added to the note before it becomes a frequency.
        float referenceShift = 0.0f;
        bool fallbackNoteWhenUnpitched = true;
    };

    TVKRealTimePitchHarmonizer()
    {
        smoothers[0].isMultiplicative = true;
        constexpr std::array<float, 4> initialDrift { -0.49795976f, 0.12367772f, -0.025357511f, 0.026169863f };
        for (size_t k = 0; k < numVoices; ++k)
        {
            // The index wraps, so a fifth voice would start from the same value as the first.
            drift[k].initialValue = initialDrift[k % initialDrift.size()];
            drift[k].value = drift[k].initialValue;
        }
        configuration.enabled.fill (true);
        voiceNote.fill (0);
    }

    void prepare (float newSampleRate, float newMaxBlockSize) override
    {
        TVKDSPBase<1>::prepare (newSampleRate, newMaxBlockSize);
        // Drift glides over one maximum block, voice targets over 5 ms: 240 samples at 48 kHz.
        const auto driftLength = static_cast<int> (std::lround (newMaxBlockSize));
        const auto voiceLength = static_cast<int> (std::lround (0.005 * static_cast<double> (newSampleRate)));

        for (size_t k = 0; k < numVoices; ++k)
        {
            drift[k].length = driftLength;
            drift[k].current = drift[k].target = 1.0f;
            drift[k].remaining = 0;
            drift[k].value = drift[k].initialValue;
            voiceRatio[k].length = voiceLength;
        }

        reset();
    }

    /** Notes and targets forgotten; the next update recomputes every voice. */
    void reset() noexcept override
    {
        for (auto& ramp : voiceRatio)
        {
            ramp.jump (-1.0f);
            ramp.jumpNext = true;
            ramp.note = -1;
        }
        voiceNote.fill (-1);
        lastTargetNote = -1;
        lastPitch = -1.0f;
        dirty = false;
        // Needed because the next target may be -1 too, which would otherwise look unchanged
        // against lastTargetNote.
        forceUpdate = true;
    }

    static bool nearlyEqual (float a, float b) noexcept
    {
        // Infinities match only with the same sign, and NaN matches nothing.
        if (! std::isfinite (a) || ! std::isfinite (b))
            return a == b;
        const auto difference = std::abs (a - b);
        // The absolute bound serves values at or near zero, where the relative one shrinks to
        // nothing.
        return difference <= std::numeric_limits<float>::min() ||
               difference <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
    }

    // For targets in Hz. A ramp that still holds a ratio is switched over with a jump; one already
    // in Hz may glide.
    void setVoiceRatioTarget (VoiceRamp& ramp, float value) noexcept
    {
        if (ramp.relative)
        {
            ramp.relative = false;
            ramp.jump (value);
            ramp.jumpNext = false;
            return;
        }
        glideOrJump (ramp, value);
    }

    /** process for numSamples (at most maxRunLength) samples of correction
        ratios, voice by voice: frequencies[k][t] is voice k at sample t, with
        pitches[t] the value lastPitch held at sample t. A null row is a voice
        whose frequencies are not wanted: its ramps still move. */
    void processRun (const float* correctionRatios, const float* pitches, float* const* frequencies,
                     int numSamples) noexcept
    {
        jassert (numSamples <= maxRunLength);
        std::array<float, maxRunLength> master;
        auto& masterRamp = smoothers[0];

        // The master is advanced once into a row, because the voices run one after the other and
        // each must see the same value at sample t.
        if (masterRamp.isSmoothing())
            for (int t = 0; t < numSamples; ++t)
                master[static_cast<size_t> (t)] = masterRamp.getNextValue();
        else
            std::fill (master.begin(), master.begin() + numSamples, masterRamp.getTargetValue());

        for (size_t k = 0; k < numVoices; ++k)
        {
            auto& ramp = voiceRatio[k];
            auto& voiceDrift = drift[k];
            auto* out = frequencies[k];
            const auto fixed = configuration.fixed[k];
            auto t = 0;
            std::array<float, maxRunLength> unwanted;

            if (out == nullptr)
            {
                if (ramp.remaining == 0 && voiceDrift.remaining == 0)
                    continue;
                out = unwanted.data();
            }

            // Sample by sample while a ramp moves.
            for (; t < numSamples && (ramp.remaining > 0 || voiceDrift.remaining > 0); ++t)
            {
                auto r = ramp.next();
                out[t] = -1.0f;

                // Leaving here skips voiceDrift.next, so the drift of a silent voice stands still.
                if (r < 0.0f)
                    continue;

                if (ramp.relative)
                {
                    // With a ratio of 1.5, a pitch of 200 Hz, a correction of 1.1 and neutral
                    // drift and master, the voice plays 330 Hz. A negative pitch makes it silent.
                    r *= pitches[t];
                    if (r < 0.0f)
                        continue;
                }

                auto value = r * voiceDrift.next() * master[static_cast<size_t> (t)];
                if (! fixed)
                    value *= correctionRatios[t];
                out[t] = value;
            }

            if (t == numSamples)
                continue;

            // Both ramps settled: the ratio and the drift hold.
            const auto r = ramp.current;
            const auto d = voiceDrift.current;

            if (r < 0.0f)
            {
                std::fill (out + t, out + numSamples, -1.0f);
                continue;
            }

            for (; t < numSamples; ++t)
            {
                const auto rt = ramp.relative ? r * pitches[t] : r;
                auto value = rt * d * master[static_cast<size_t> (t)];
                if (! fixed)
                    value *= correctionRatios[t];
                out[t] = rt < 0.0f ? -1.0f : value;
            }
        }
    }

    /** Whether the voices need new targets (a new target note or settings),
        not just the new pitch. */
    [[nodiscard]] bool wantsRetarget (int targetNote) const noexcept
    {
        return dirty || targetNote != lastTargetNote || forceUpdate;
    }

    /** Whether updateVoiceTargets would change anything for these inputs. */
    [[nodiscard]] bool wantsUpdate (int targetNote, float pitch) const noexcept
    {
        return dirty || targetNote != lastTargetNote || pitch != lastPitch || forceUpdate;
    }

    /** One sample: the four voice frequencies, -1 for a silent voice. */
    void process (float correctionRatio, std::array<float, numVoices>& frequencies) noexcept
    {
        // Taken once, before the loop, so that all voices share one step of the master. Unlike
        // processRun, the pitch here is the current lastPitch.
        const auto master = smoothers[0].getNextValue();

        for (size_t k = 0; k < numVoices; ++k)
        {
            auto r = voiceRatio[k].next();
            frequencies[k] = -1.0f;

            if (r < 0.0f)
                continue;

            if (voiceRatio[k].relative)
            {
                r *= lastPitch;
                if (r < 0.0f)
                    continue;
            }

            auto value = r * drift[k].next() * master;
            if (! configuration.fixed[k])
                value *= correctionRatio;
            frequencies[k] = value;
        }
    }

    /** A new drift position for voice k, alternating in sign. */
    void drawDrift (size_t k) noexcept
    {
        const auto u = random.nextFloat();
        // Squaring favours small detunes: u = 0 gives 0.5, u = 0.5 about 0.144, and u near 1
        // approaches 0.025.
        const auto m = (1.0f - u) * (1.0f - u) * 0.475f + 0.025f;
        const auto previousNegative = drift[k].value < 0.0f;
        // Negative when the last drawn sign and this voice's own previous sign differ. From the
        // constructor's signs -, +, -, + the first round over four voices gives -, -, +, +.
        const auto value = lastDriftNegative != previousNegative ? -m : m;
        drift[k].value = value;
        lastDriftNegative = value < 0.0f;
    }

    /** The note a voice of interval n plays when there is no target note. */
    [[nodiscard]] int baseNote (int n) const noexcept
    {
        int b = scale.getRoot() + 48;

        if (scale.hasNotes())
        {
            const auto b0 = scale.degreeToNote (0);
            // Puts the base near the octave from 48: a b0 of 0 gives 48, a b0 of 9 gives 45.
            b = b0 < 6 ? b0 + 48 : b0 + 36;
            const auto lowest = scale.getLowestNote();
            const auto highest = scale.getHighestNote();
            // Octave steps move the base into the scale's range. If that is narrower than an
            // octave the upper bound wins: with 60 to 64, a base of 45 climbs to 69 and then drops
            // to 57.
            while (b < lowest && b + 12 <= TVKScale::highestMidiNote)
                b += 12;
            while (b > highest && b - 12 >= 0)
                b -= 12;
        }

        return configuration.chromatic ? b + n : scale.transposeByDegrees (b, n);
    }

    [[nodiscard]] float noteFrequency (int note) const noexcept
    {
        // Note 69 without a shift gives 440 Hz, note 81 gives 880 Hz.
        return 440.0f * std::exp2 ((static_cast<float> (note) + configuration.referenceShift - 69.0f) / 12.0f);
    }

    void updateVoiceTargets (int targetNote, float pitch) noexcept
    {
        if (! wantsUpdate (targetNote, pitch))
            return;

        // Same target note and settings: every voice would get the target it
        // already has, so only the pitch of the relative voices moves.
        if (! wantsRetarget (targetNote))
        {
            // An unpitched moment keeps the last positive pitch, so relative voices hold their
            // frequency.
            if (pitch > 0.0f)
                lastPitch = pitch;
            return;
        }

        if (targetNote != lastTargetNote)
        {
            lastTargetNote = targetNote;
            for (size_t k = 0; k < numVoices; ++k)
                if (! configuration.fixed[k])
                    drawDrift (k);
            // Latched together with the target note: this method takes up a changed interval
            // setting only when the next target note arrives.
            heldInterval = configuration.interval;
        }

        if (pitch > 0.0f)
            lastPitch = pitch;

        for (size_t k = 0; k < numVoices; ++k)
        {
            const auto n = heldInterval[k];
            auto& ramp = voiceRatio[k];

            if (configuration.fixed[k])
            {
                int note;
                if (configuration.chromatic)
                {
                    const auto root = scale.getRoot();
                    // Chooses the octave of the root nearest middle C: root 0 gives 60, root 9
                    // gives 57.
                    const auto centre = root < 6 ? root + 60 : root + 48;
                    note = (scale.hasNotes() ? scale.snapNote (centre) : root + 60) + n;
                }
                else
                {
                    note = scale.getNoteForDegree (n);
                }
                voiceNote[k] = note;
                setVoiceRatioTarget (ramp, noteFrequency (note));
            }
            else if (lastTargetNote >= 0)
            {
                const auto note =
                    configuration.chromatic ? lastTargetNote + n : scale.transposeByDegrees (lastTargetNote, n);
                voiceNote[k] = note;
                // Chromatic with target 60 and n = 7: note 67, ratio 2^(7/12), about 1.498.
                const auto ratio = std::exp2 (static_cast<float> (note - lastTargetNote) / 12.0f);

                if (! ramp.relative)
                {
                    // The ramp held Hz until now, so it must not glide to a ratio, even if the
                    // target note is one it has seen before.
                    ramp.relative = true;
                    ramp.jumpNext = true;
                }

                if (ramp.note != lastTargetNote)
                {
                    ramp.note = lastTargetNote;
                    // A new target note takes its ratio at once; only a change on the same note
                    // glides.
                    ramp.jump (ratio);
                    ramp.jumpNext = false;
                }
                else
                {
                    glideOrJump (ramp, ratio);
                }
            }
            else
            {
                const auto note = baseNote (n);
                voiceNote[k] = note;
                setVoiceRatioTarget (ramp, noteFrequency (note));
            }

            // A disabled voice still receives targets, but the first one after it is enabled again
            // jumps instead of gliding from an old value.
            if (! configuration.enabled[k])
                ramp.jumpNext = true;
        }

        dirty = false;
        forceUpdate = false;
    }

    std::array<int, numVoices> voiceNote {};
    std::array<VoiceRamp, numVoices> voiceRatio {};
    std::array<int, numVoices> heldInterval {};
    int lastTargetNote = -1;
    // Last positive pitch; -1 until there is one, which keeps relative voices silent.
    float lastPitch = -1.0f;
    bool dirty = false;
    Configuration configuration;
    TVKScale scale;
    std::array<DriftRamp, numVoices> drift {};
    // The fixed seed gives each new object the same series of draws.
    juce::Random random { static_cast<juce::int64> (0xF34B9FEDB69CLL) };
    bool lastDriftNegative = false;
    bool forceUpdate = true;

private:
    // A target nearly equal to the current one changes nothing, so a running glide goes on
    // undisturbed. Zero or negative values have no logarithm and jump.
    static void glideOrJump (VoiceRamp& ramp, float value) noexcept
    {
        if (ramp.jumpNext)
        {
            ramp.jump (value);
            ramp.jumpNext = false;
        }
        else if (nearlyEqual (value, ramp.target))
        {
        }
        else if (ramp.length < 1 || ramp.current <= 0.0f || value <= 0.0f)
        {
            ramp.jump (value);
        }
        else
        {
            ramp.target = value;
            ramp.remaining = ramp.length;
            // Starts from the present value rather than the old target, so an interrupted glide
            // has no step. From 220 to 440 over 240 samples each step is 2^(1/240), or 0.05
            // semitones.
            ramp.step = std::exp ((std::log (std::abs (value)) - std::log (std::abs (ramp.current))) /
                                  static_cast<float> (ramp.length));
        }
    }
};
