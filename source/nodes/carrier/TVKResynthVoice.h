#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKGain.h"
#include "dsp/dynamics/TVKDualCompressor.h"
#include "dsp/dynamics/TVKPan.h"
#include "dsp/effects/TVKDigitalReducer.h"
#include "dsp/effects/TVKSimpleChorus.h"
#include "dsp/effects/TVKSimpleCombStereoizer.h"
#include "dsp/filters/TVKHybridFilter.h"
#include "dsp/filters/TVKSimpleCombFilter.h"
#include "dsp/oscillators/TVKMorphingLFO.h"
#include "dsp/oscillators/TVKOptimizedSineOsc.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"
#include "dsp/oscillators/TVKUnvoicedNoise.h"
#include "dsp/oscillators/TVKWavetableOscillator.h"
#include "dsp/reverb/TVKFixedDiffuser.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "dsp/samples/TVKSampleOscillator.h"
#include "interface/TVKProcessorInterface.h"

/** One oscillator voice of the carrier. Fifteen oscillator modes wire its
    sources (wavetable oscillator, sample oscillator, sine modulator, breath
    noise) and effect blocks into fixed recipes, bent by shape, colour and
    width. Once per block the owner passes a Parameters record to
    setParameters; then it calls renderSample per sample or renderBlock per
    stretch of samples, or processTail while it keeps the voice silent (delay lines and filters run on with silence).

    Threads: construction on the message thread; prepare where the carrier
    prepares (allocates); everything else on the audio thread under the carrier
    node's lock, without allocating. The voice is shared between the carrier
    engine and one MIDI synthesiser voice, both on the audio thread. */
class TVKResynthVoice final : public TVKDSPBase<3>
{
public:
    static constexpr int numCombs = 4;

    struct Parameters
    {
        int oscillatorMode = 0;
        float shape = 0.0f;
        float color = 0.0f;
        float width = 0.5f;
        float panPosition = 0.0f;
        int numSamples = 0;
        float baseFrequency = -1.0f;
    };

    TVKResynthVoice (int index, TVKProcessorInterface* processorInterface);

    void prepare (float newSampleRate, float newMaxBlockSize) override;
    void reset() noexcept override;
    void setParameters (const Parameters& record, bool immediate) noexcept;
    void renderSample (float* left, float* right, float frequencyHz, float voicing) noexcept;
    /** numSamples of renderSample from zeroed outputs, the wavetable rendered a chunk at a time. */
    void renderBlock (float* left, float* right, const float* frequencyHz, const float* voicing,
                      int numSamples) noexcept;
    void processTail() noexcept;
    /** numSamples of processTail. */
    void processTailBlock (int numSamples) noexcept;

    /** A new sample or wavetable from the loader: the oscillators take it and
        the sample's playback range is rebuilt. */
    void setSources (const std::shared_ptr<const TVKInMemorySample>& sample,
                     const std::shared_ptr<const TVKRawWavetableFrames>& table) noexcept;

    /** The curve K(x) = (sqrt(10)^x - 1) / (sqrt(10) - 1), held to 0 .. 1. */
    [[nodiscard]] static float curveK (float x) noexcept;
    /** An exponential sweep with base b from lo (x <= 0) to hi (x >= 1). */
    [[nodiscard]] static float sweep (float x, float base, float lo, float hi) noexcept;
    /** The pan law: gains for a position -1 .. 1. */
    static void panGains (float position, float& gainLeft, float& gainRight) noexcept;

    [[nodiscard]] int getVoiceIndex() const noexcept { return voiceIndex; }
    [[nodiscard]] bool wasRendered() const noexcept { return rendered; }
    [[nodiscard]] bool swapsChannels() const noexcept { return swapChannels; }
    [[nodiscard]] const Parameters& getParameters() const noexcept { return parameters; }
    [[nodiscard]] float getLastFrequency() const noexcept { return lastFrequency; }
    [[nodiscard]] float getOutputGainDb() const noexcept { return outputGain.smoothers[0].getTargetValue(); }

    TVKUnvoicedNoise noise;
    TVKWavetableOscillator wavetableOscillator;
    TVKSampleOscillator sampleOscillator;
    TVKOptimizedSineOsc modulator;
    TVKFixedDiffuser<2, 4, 1> diffuser;
    TVKSimpleCombStereoizer stereoizer;
    std::array<TVKSimpleCombFilter, numCombs> combs;
    TVKHybridFilter filter;
    TVKDigitalReducer reducer;
    TVKSimpleChorus chorus;
    TVKMorphingLFO lfo;
    TVKDualCompressor compressor;
    TVKGain outputGain;
    TVKPan pan;

private:
    void configureMode (const Parameters& record, float f, bool jumpAll) noexcept;
    /** The note of a frequency, kept for the last frequency asked: the settings ask for the same one twice a block. */
    [[nodiscard]] float settingsNoteOf (float hz) noexcept;
    /** Mode 1's chorus rate, a sweep of the colour alone: kept for the last colour, as the colour mostly rests. */
    [[nodiscard]] float chorusRateOf (float color) noexcept;
    void configureSampleOscillator (const Parameters& record, float f, bool jumpAll) noexcept;
    [[gnu::cold]] void restartForNewMode (float baseFrequency) noexcept;
    void applyNoise (float& left, float& right, float voicing) noexcept;
    void wavetableSample (float& left, float& right, float f) noexcept;
    void sampleSample (float& left, float& right, float f) noexcept;
    void feedbackDiffusion (float& left, float& right) noexcept;
    void finishSample (float l, float r, float* left, float* right, float frequencyHz) noexcept;
    /** finishSample over a stretch (l and r are read before left and right are written). */
    void finishBlock (const float* l, const float* r, float* left, float* right, const float* frequencyHz,
                      int numSamples) noexcept;
    /** numSamples steps of a ramp; its value after them. */
    static float advanceSmoother (TVKParameterSmoother& smoother, int numSamples) noexcept;
    /** The sample oscillator over a chunk, one note per stretch of equal frequency. */
    void renderSampleSource (float* left, float* right, const float* frequencyHz, int numSamples) noexcept;
    /** The chunk stage by stage for the recipes that allow it (false: not this mode). */
    bool renderStaged (float* left, float* right, const float* frequencyHz, const float* voicing,
                       const float* tableLeft, const float* tableRight, float* sampleLeft, float* sampleRight,
                       int numSamples) noexcept;

    static constexpr int blockChunk = 64;
    // While renderBlock runs: this chunk's wavetable output, read in place of rendering it.
    const float* prerenderedLeft = nullptr;
    const float* prerenderedRight = nullptr;
    const float* prerenderedSampleLeft = nullptr;
    const float* prerenderedSampleRight = nullptr;
    int prerenderedIndex = 0;

    float cachedPan = -100.0f, cachedPanLeft = 0.0f, cachedPanRight = 0.0f;
    Parameters parameters;
    float shapeValue = 0.0f, colorValue = 0.0f, widthValue = 0.5f;
    float lastFrequency = -1.0f;
    std::uint32_t noteFrequencyBits = 0;
    float noteOfFrequency = 0.0f;
    bool noteKnown = false;
    float cachedSampleFrequency = -1.0f, cachedSampleNote = -1.0f;
    std::uint32_t chorusRateColorBits = 0;
    float chorusRate = 0.0f;
    bool chorusRateKnown = false;
    int voiceIndex = 0;
    bool swapChannels = false;
    std::array<float, 2> diffusionFeedback {};
    // Nothing has reached the diffuser since its last reset.
    bool diffuserClear = false;
    juce::Random random;
    float voiceRandom = 0.0f;
    bool rendered = false;
    TVKProcessorInterface* processor = nullptr;
};
