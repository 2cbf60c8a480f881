/*
 * Plays one note at a time by giving the resynthesis voice a frequency for each sample and shaping
 * its output with an envelope. The frequency is the product of two smoothed values: the note's
 * pitch with its bend, and a ratio made of transposition, interval shift and drift. Starting a
 * note sets the pitch at once and restarts the envelope. A stop with a tail only begins the
 * release; renderNextBlock frees the voice when the envelope has run out.
 */
#include "nodes/carrier/TVKOrviaMidiSynthVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

// The voice must not be null: its index is read here to form the seed.
TVKOrviaMidiSynthVoice::TVKOrviaMidiSynthVoice (std::shared_ptr<TVKResynthVoice> voice)
    : resynthVoice (std::move (voice))
{
    // Seeded by voice, so the drift repeats from render to render.
    random.setSeed (0x51ED270BLL * (resynthVoice->getVoiceIndex() + 1));
    // Multiplicative ramps move by equal factors, so a glide is even in pitch. They cannot pass
    // through 0, hence the positive start values below.
    smoothers[frequencySmoother].isMultiplicative = true;
    smoothers[ratioSmoother].isMultiplicative = true;
    smoothers[frequencySmoother].setCurrentAndTargetValue (440.0f);
    smoothers[ratioSmoother].setCurrentAndTargetValue (1.0f);

    // Set once at the envelope's default rate: the attack stays 44.1 samples
    // at every rate, while the release follows the prepared rate.
    envelope.setSampleRate (44100.0);
    envelope.setParameters ({ 0.001f, 0.0f, 1.0f, 0.01f });
    drawDriftOffset();
}

void TVKOrviaMidiSynthVoice::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<2>::prepare (newSampleRate, newMaxBlockSize);
    setCurrentSampleRate (static_cast<double> (newSampleRate));
    // A release from full level lasts 0.01 s, which is 480 samples at 48 kHz.
    envelope.setSampleRate (static_cast<double> (newSampleRate));
}

float TVKOrviaMidiSynthVoice::noteFrequency() const noexcept
{
    const auto& note = currentlyPlayingNote;

    // 0 means there is no usable pitch; both callers test for it and leave the smoother as it is.
    if (! note.isValid() || note.initialNote > 127)
        return 0.0f;

    // Note 69 is 440 Hz. Note 60 without a bend is 9 semitones lower, 440 * 2^(-9/12), about 261.6
    // Hz.
    const auto semitones = static_cast<double> (note.initialNote) + note.totalPitchbendInSemitones - 69.0;
    return static_cast<float> (440.0 * std::exp2 (semitones / 12.0));
}

void TVKOrviaMidiSynthVoice::noteStarted()
{
    if (! currentlyPlayingNote.isValid())
        return;

    // Jumps to the pitch, so a reused voice does not glide from its previous note.
    if (const auto f = noteFrequency(); f > 0.0f)
        smoothers[frequencySmoother].setCurrentAndTargetValue (f);

    envelope.reset();
    envelope.noteOn();
}

void TVKOrviaMidiSynthVoice::notePitchbendChanged()
{
    const auto f = noteFrequency();

    if (f <= 0.0f)
        return;

    if (smoothParameters)
        smoothers[frequencySmoother].setTargetValue (f);
    else
        smoothers[frequencySmoother].setCurrentAndTargetValue (f);
}

void TVKOrviaMidiSynthVoice::noteStopped (bool allowTailOff)
{
    if (allowTailOff)
    {
        // The voice stays active during the release; clearing the note here would cut the tail
        // off.
        envelope.noteOff();
        return;
    }

    envelope.reset();
    clearCurrentNote();
    drawDriftOffset();
}

void TVKOrviaMidiSynthVoice::renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0 || buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Per chunk: the pitch and envelope first (the voice does not touch them), then the voice.
    constexpr int chunk = 64;
    std::array<float, chunk> hz {}, envelopeGain {}, voicing {}, l {}, r {};
    voicing.fill (1.0f);

    for (int start = startSample; start < startSample + numSamples; start += chunk)
    {
        const auto count = std::min (chunk, startSample + numSamples - start);
        auto rendered = 0;
        auto ended = false;

        // Stops early when the envelope ends, counting the sample on which it does. A block of 150
        // samples is split into 64, 64 and 22.
        while (rendered < count && ! ended)
        {
            const auto a = smoothers[frequencySmoother].getNextValue();
            const auto ratio = smoothers[ratioSmoother].getNextValue();
            hz[static_cast<size_t> (rendered)] = a * ratio;
            envelopeGain[static_cast<size_t> (rendered)] = envelope.getNextSample();
            ended = ! envelope.isActive();
            ++rendered;
        }

        resynthVoice->renderBlock (l.data(), r.data(), hz.data(), voicing.data(), rendered);

        for (int t = 0; t < rendered; ++t)
        {
            const auto j = static_cast<size_t> (t);
            // Adds to the buffer, so what is already in it, such as other voices, is kept.
            left[start + t] += l[j] * envelopeGain[j];
            right[start + t] += r[j] * envelopeGain[j];
        }

        if (ended)
        {
            clearCurrentNote();
            drawDriftOffset();
            break;
        }
    }
}

void TVKOrviaMidiSynthVoice::drawDriftOffset() noexcept
{
    const auto negative = random.nextBool();
    const auto u = random.nextFloat();
    // Squaring favours small offsets: u = 0 gives 0.5 and u = 0.5 gives about 0.144. The size
    // stays above 0.025 and the sign is drawn separately.
    const auto offset = 0.025f + 0.475f * (1.0f - u) * (1.0f - u);
    driftOffset = negative ? -offset : offset;
}

void TVKOrviaMidiSynthVoice::updateRatio (float transposeSemitones, int intervalShift, float driftSemitones,
                                          bool immediate) noexcept
{
    const auto base = std::exp2 (static_cast<double> (transposeSemitones) / 12.0) *
                      std::exp2 (static_cast<double> (intervalShift) / 12.0);

    if (driftSemitones != lastDrift)
    {
        // The offset scales the drift amount: offset 0.5 with 1 semitone gives 2^(0.5/12), about
        // 1.029. Amounts up to 0.001 count as no drift.
        driftRatio = std::abs (driftSemitones) <= 0.001f
                         ? 1.0
                         : std::exp2 (static_cast<double> (driftOffset) * static_cast<double> (driftSemitones) / 12.0);
    }
    lastDrift = driftSemitones;

    const auto target = driftRatio * base;

    if (target <= 0.0)
        return;

    // An idle voice takes the ratio at once, so its next note does not start with a glide; a
    // sounding one ramps to avoid a step in pitch.
    if (immediate || ! isActive() || ! smoothParameters)
        smoothers[ratioSmoother].setCurrentAndTargetValue (static_cast<float> (target));
    else
        smoothers[ratioSmoother].setTargetValue (static_cast<float> (target));
}
