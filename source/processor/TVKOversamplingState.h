#pragma once

#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/effects/TVKOversampler.h"

class TVKProcessorInterface;

/** The oversampler and the MIDI buffers that carry host MIDI across the rate
    change. Rebuilt by every prepare; used by block processing on the audio
    thread without allocating. */
class TVKOversamplingState
{
public:
    static constexpr int graphMidiBytes = 512;
    static constexpr int pendingMidiBytes = 128;

    explicit TVKOversamplingState (TVKProcessorInterface* processorInterface) : processor (processorInterface) {}

    /** Makes a new oversampler with 2^exponent times the rate and measures its
        latencies. Message thread or the audio thread inside a block (after a
        settings change): allocates. */
    void prepare (double hostSampleRate, int hostBlockSize, int exponent);

    /** The oversampler's whole latency in host samples (not rounded). */
    float getTotalLatency() const;

    /** True when the stages below run the oversampler's filters (the
        framework's then only measures). */
    [[nodiscard]] bool hasOwnStages() const noexcept { return ! ownStages.empty(); }

    /** numSamples of each channel up through every stage; the raised channels
        are then channelPointers. Audio thread; with own stages only. */
    void upThroughOwnStages (const float* const* input, int numChannels, int numSamples) noexcept;

    /** The raised block back down through every stage into numSamples of each
        of numChannels. Audio thread; with own stages only. */
    void downThroughOwnStages (float* const* output, int numChannels, int numSamples) noexcept;

    /** Up- and down-filter latencies, in host samples, of the half-band stages
        the oversampler uses, summed over the stages. */
    struct StageLatencies
    {
        float up = 0.0f;
        float down = 0.0f;
    };
    static StageLatencies measureStageLatencies (int numStages);

    TVKProcessorInterface* processor;
    int upChannels = 2;
    int downChannels = 2;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    /** The framework's stages, the same filters a block at a time. */
    std::vector<std::unique_ptr<TVKEquirippleStage>> ownStages;
    // One stage's channels, for the next stage's input.
    std::vector<const float*> stagePointers;
    std::vector<float*> channelPointers;
    int factor = 1;
    double oversampledRate = 0.0;
    int oversampledBlockSize = 0;
    juce::MidiBuffer graphMidi;
    juce::MidiBuffer pendingInputMidi;
    juce::MidiBuffer pendingOutputMidi;
    int upLatency = 0;
    int downLatency = 0;
};
