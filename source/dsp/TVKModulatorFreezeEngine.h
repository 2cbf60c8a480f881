#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKFFT.h"
#include "dsp/TVKPhaseVocoderFrame.h"
#include "dsp/TVKRingBuffer.h"

/** A bin and its magnitude, for the grouping's candidates and heap. */
struct TVKBinMagnitude
{
    int bin = 0;
    float magnitude = 0.0f;
};

/** The phase rule of a run of bins: the seed runs on its own instantaneous
    frequency, the bins below and above it keep their captured phase relation
    to their neighbour towards the seed. */
struct TVKBinKey
{
    std::uint16_t seedBin = 0;
    std::uint16_t binsBelow = 0;
    std::uint16_t binsAbove = 0;
};

/** One freeze: a captured spectrum resynthesised by overlap-add, with its fade. */
struct TVKModulatorFreezeVoice
{
    static constexpr int numOutputFrames = 4; // the overlap

    bool active = false;
    bool attack = false;
    bool releasing = false;
    int count = 0;                               // samples since the voice started, up to frame + crossfade + 1
    float fade = 0.0f;                           // 0 .. 1
    std::vector<float> phaseDifferences;         // d[k] = princarg(phi[k] - phi[k - 1]) of the capture
    std::vector<float> instantaneousFrequencies; // rad per sample
    std::array<TVKPhaseVocoderFrame, numOutputFrames> outputFrames;
    std::vector<float> magnitudes;
    std::vector<float> phase;         // the running synthesis phases
    std::vector<float> previousPhase; // swapped with phase at every rendered frame
    std::vector<TVKBinKey> groupList;
};

class TVKModulatorFreezeEngine;

/** Renders the voice's next frame into channel 0 of the engine's frame buffer:
    every group's seed advances by its instantaneous frequency over a hop and
    its other bins follow by the captured phase differences; inverse FFT and
    the zero-phase rotation undone. One channel. */
void processModulatorSpectralFrames (TVKModulatorFreezeEngine& engine, TVKModulatorFreezeVoice& voice) noexcept;

/** The freeze stage of the modulator processor. A freeze event (+1 on the
    event channel) fades the live voice out and starts a freeze voice that
    passes the live signal for one analysis frame, then captures the last two
    overlapping frames (magnitudes, phase advance per hop and phase relations
    between neighbouring bins, grouped around the spectral peaks by a
    phase-gradient heap traversal) and crossfades to that spectrum resynthesised
    without end. -1 releases every freeze and brings the live voice back. Up to
    three freezes overlap; a new one makes the earlier ones fade out.

    Threads: prepare allocates (where the owner prepares); everything else runs
    on the owner's audio thread without allocating. */
class TVKModulatorFreezeEngine
{
public:
    static constexpr int numVoices = 3;
    static constexpr int overlap = TVKModulatorFreezeVoice::numOutputFrames;
    /** 2048 / 48000 s in single precision, widened. */
    static constexpr double frameSeconds = 0.04266666620969772;
    static constexpr float crossfadeSeconds = 0.005f;
    static constexpr float defaultFadeSeconds = 0.05f;
    static constexpr float outputGain = 2.0f / 3.0f;           // Hann squared at overlap 4 sums to 3/2
    static constexpr float relativeTolerance = 0.00025118855f; // -72 dB
    static constexpr float absoluteTolerance = 1.0e-6f;

    TVKModulatorFreezeEngine();

    /** Frame, hop and FFT size for the rate; every buffer; then resetAnalysis. */
    void prepare (double sampleRate, int blockSize);

    /** Every freeze stops at once, without fades; the live voice is back at full level. */
    void resetAnalysis() noexcept;

    /** Fade-in time of a new freeze (and fade-out of the live voice), and the release time. */
    void setFadeTimes (float attackSeconds, float releaseSeconds) noexcept;

    /** The freeze stage on channel0 in place; freezeEvents holds +1 (freeze),
        -1 (release) or anything else (no event) per sample. */
    void processFreeze (float* channel0, const float* freezeEvents, int numSamples) noexcept;

    [[nodiscard]] int getFrame() const noexcept { return frame; }
    [[nodiscard]] int getHop() const noexcept { return hop; }
    [[nodiscard]] int getFftSize() const noexcept { return fftSize; }
    [[nodiscard]] int getNumBins() const noexcept { return numBins; }
    [[nodiscard]] int getCrossfadeSamples() const noexcept { return crossfadeSamples; }
    [[nodiscard]] float getDryFadePosition() const noexcept { return dryFadePosition; }
    [[nodiscard]] const TVKModulatorFreezeVoice& getVoice (int index) const noexcept
    {
        return voices[static_cast<size_t> (index)];
    }

private:
    friend void processModulatorSpectralFrames (TVKModulatorFreezeEngine&, TVKModulatorFreezeVoice&) noexcept;

    /** pushToFifo over a block. */
    void pushBlockToFifo (const float* samples, int count) noexcept;
    /** No voice sounding, the dry level steady and no event in the block. */
    [[nodiscard]] bool isIdleFor (const float* freezeEvents, int numSamples) const noexcept;
    void pushToFifo (float x) noexcept;
    void handleEvent (float event) noexcept;
    [[nodiscard]] float nextDryGain() noexcept;
    [[nodiscard]] float nextVoiceSample (TVKModulatorFreezeVoice& voice, float live) noexcept;
    [[nodiscard]] float nextFrozenSample (TVKModulatorFreezeVoice& voice, bool captureSample) noexcept;
    [[nodiscard]] float nextVoiceGain (TVKModulatorFreezeVoice& voice) noexcept;
    void capture (TVKModulatorFreezeVoice& voice) noexcept;
    /** Magnitudes and phases of the windowed frame starting at `start` of the frame buffer. */
    void analyse (int start, float* magnitudes, float* phases) noexcept;
    void groupBins (TVKModulatorFreezeVoice& voice) noexcept;

    TVKRingBuffer freezeFifo;
    std::vector<float> fftBuffer;
    std::unique_ptr<TVKFFT> fft;
    TVKChannelBuffer frameBuffer;
    std::vector<float> window;
    std::array<TVKModulatorFreezeVoice, numVoices> voices;
    std::vector<std::uint16_t> binMap;
    std::vector<float> phaseB;
    std::vector<float> magnitudeA;
    std::vector<float> phaseA;
    std::vector<float> binFrequencies;
    std::vector<TVKBinMagnitude> heap;
    std::vector<TVKBinMagnitude> candidates;
    std::vector<unsigned char> done;

    double sampleRate = 44100.0;
    int blockSize = 256;
    int frame = 0;
    int hop = 0;
    int fftSize = 0;
    int numBins = 0;
    float attackTime = defaultFadeSeconds;
    float releaseTime = defaultFadeSeconds;
    bool dryFadeIn = false;
    bool dryFadeOut = false;
    bool drySilenced = false;
    float dryFadePosition = 1.0f;
    int crossfadeSamples = 0;
};
