#pragma once

#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDSPBase.h"
#include "nodes/carrier/TVKResynthVoice.h"

/** One voice of the carrier's MPE synthesiser ("MIDI Instrument" mode): turns
    the framework's note events into a smoothed frequency and an amplitude
    envelope, and renders through its resynthesis voice a chunk at a time.
    Each voice carries its own small random detune, scaled by the drift amount
    and re-rolled after every finished note.

    Audio thread only, under the carrier node's lock (the synthesiser calls it
    while rendering; the node sets the ratio once per block). */
class TVKOrviaMidiSynthVoice final : public juce::MPESynthesiserVoice, public TVKDSPBase<2>
{
public:
    enum Smoother
    {
        frequencySmoother = 0,
        ratioSmoother = 1
    };

    explicit TVKOrviaMidiSynthVoice (std::shared_ptr<TVKResynthVoice> voice);

    void prepare (float newSampleRate, float newMaxBlockSize) override;

    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    void notePressureChanged() override {}
    void notePitchbendChanged() override;
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;

    /** The per-block frequency factor: 2^(t/12) 2^(k/12) times this voice's drift. */
    void updateRatio (float transposeSemitones, int intervalShift, float driftSemitones, bool immediate) noexcept;

    /** The frequency of the current note with its pitch bend; 0 for an invalid note. */
    [[nodiscard]] float noteFrequency() const noexcept;
    [[nodiscard]] float getDriftOffset() const noexcept { return driftOffset; }
    [[nodiscard]] float getCurrentFrequency() const noexcept { return smoothers[frequencySmoother].getCurrentValue(); }
    [[nodiscard]] float getTargetFrequency() const noexcept { return smoothers[frequencySmoother].getTargetValue(); }
    [[nodiscard]] bool isSounding() const noexcept { return envelope.isActive(); }
    [[nodiscard]] TVKResynthVoice& getResynthVoice() noexcept { return *resynthVoice; }

private:
    void drawDriftOffset() noexcept;

    std::shared_ptr<TVKResynthVoice> resynthVoice;
    juce::ADSR envelope;
    juce::Random random;
    float lastDrift = 0.0f;
    float driftOffset = 0.0f;
    double driftRatio = 1.0;
};
