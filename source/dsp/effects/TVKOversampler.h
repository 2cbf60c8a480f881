#pragma once

#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/TVKDSPBase.h"

/** One 2x stage with the framework's equiripple half-band pair, giving what
    the framework's stage gives (the same sums in the same order, sample for
    sample) a block of outputs at a time, instead of shifting its state every
    sample. prepare allocates; up, down and reset allocate nothing. */
class TVKEquirippleStage
{
public:
    /** The framework's designs for these widths and depths; false (and the
        stage unusable) unless both are the odd half-band shape of 4m + 3 taps. */
    bool design (float widthUp, float stopUp, float widthDown, float stopDown);

    /** The first stage the framework's factor constructor builds, prepared;
        null where its design is not of that shape. Allocates. */
    static std::unique_ptr<TVKEquirippleStage> makeFirstStage (bool maxQuality, int numChannels, int maximumBlockSize);

    /** Stage n (from 0) the framework's factor constructor builds, prepared
        for blocks of up to maximumBlockSize of its input; null where its design
        is not of that shape. Allocates. */
    static std::unique_ptr<TVKEquirippleStage> makeStage (int n, bool maxQuality, int numChannels,
                                                          int maximumBlockSize);

    void prepare (int numChannels, int maximumBlockSize);

    /** Clears the histories: the framework's stage after its reset. */
    void reset() noexcept;

    /** numSamples of each channel into twice as many raised ones. */
    void up (const float* const* input, int numChannels, int numSamples) noexcept;

    /** The raised block (2 numSamples per channel) back into numSamples. */
    void down (float* const* output, int numChannels, int numSamples) noexcept;

    [[nodiscard]] float* getRaised (int channel) noexcept { return raised[static_cast<size_t> (channel)].data(); }

    /** Up and down latency at the raised rate. */
    [[nodiscard]] float getLatency() const noexcept { return 0.5f * static_cast<float> (orderUp + orderDown); }

private:
    /** Symmetric pair sums of a half-band design, then its centre tap, into out. */
    static void convolve (const float* history, int halfOrder, const std::vector<float>& pairTaps, float* out,
                          int numSamples) noexcept;

    // Tap k = 0, 2, 4 ... below the centre (the framework's order), and the centre.
    std::vector<float> pairTapsUp, pairTapsDown;
    float centreUp = 0.0f, centreDown = 0.0f;
    int orderUp = 0, orderDown = 0;
    // Per channel: the last halfUp inputs (doubled) before the block, then the block.
    std::vector<std::vector<float>> historyUp, evenDown, oddDown, raised;
    std::vector<float> sums;
    int halfUp = 0, halfDown = 0, oddDelay = 0, maxBlock = 0;
};

/** Runs an owner's non-linear DSP at a raised rate: the framework's half-band
    equiripple FIR stages, each doubling the rate. In automatic mode prepare
    picks the fewest stages that bring the host rate up to the target (88.2 kHz
    for the distortion and ring shift nodes: one stage at 44.1 or 48 kHz, none
    from 88.2 kHz up). The latency is a whole number of host samples.

    prepare and setTargetRate run while the owner is not processing (message
    thread, or where the graph prepares a node); upsample, downsample and reset
    run on the audio thread and allocate nothing for up to 31 channels. */
class TVKOversampler final : public TVKDSPBase<0>
{
public:
    static constexpr int maxStages = 8;
    static constexpr int defaultTargetRate = 88200;
    static constexpr int defaultChannels = 2;

    /** Stages for a host rate and a target: 0 at or above the target, at most maxStages. */
    [[nodiscard]] static int stagesForRate (float sampleRate, int targetRate) noexcept;

    /** Rebuilds the stages (they start silent) for the rate and the largest host block. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Switches automatic mode on with this target; prepares again when that
        changes anything and the block was prepared. */
    void setTargetRate (int rate);

    /** Clears the stages' filter memories and the latency delay. */
    void reset() noexcept override;

    /** The block at the raised rate, to be processed in place; the block itself
        without stages. Valid until the next upsample or prepare. */
    [[nodiscard]] juce::AudioBuffer<float>& upsample (juce::AudioBuffer<float>& block) noexcept;

    /** Back into the host block's first channels, after the owner processed the view. */
    void downsample (juce::AudioBuffer<float>& block) noexcept;

    /** Latency of the chain up and down, in host samples; 0 without stages. */
    [[nodiscard]] float getLatencyInSamples() const noexcept;

    int numStages = 0;
    /** Narrower transitions and deeper stop bands per stage, at a longer
        latency. Off: the normal quality keeps the stop bands at 60 dB and
        more, enough to keep a distortion's aliases down. */
    bool maxQuality = false;
    int oversampledRate = 0;
    int oversampledBlockSize = 0;
    bool automatic = false;
    int targetRate = defaultTargetRate;
    int numChannelsUp = defaultChannels;
    int numChannelsDown = defaultChannels;
    juce::AudioBuffer<float> upsampledView;
    /** One stage with a whole-sample latency runs here rather than in the framework's chain. */
    std::unique_ptr<TVKEquirippleStage> ownStage;
    std::vector<float*> channelPointers;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
};
