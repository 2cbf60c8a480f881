#pragma once

#include <memory>

#include "dsp/effects/TVKOversampler.h"
#include "nodes/TVKNodeResetHandler.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The part the distortion and ring shift nodes share: the effect runs at a
    raised rate (at least 88.2 kHz) on its own oversampler, independent of the
    processor's oversampling; the dry copy is delayed by the oversampler's
    latency, which the node reports, so dry and wet stay in step; and a node
    reset handler fades the wet path out at a transport stop, clears the
    oversampler at silence and fades back in (the dry path is never faded).

    Threads: as TVKEffectNodeBase; getMaximumLatencySamples on the message
    thread or where the graph prepares. */
class TVKOversampledEffectNode : public TVKEffectNodeBase
{
public:
    static constexpr int oversamplingTargetRate = 88200;

    TVKOversampledEffectNode (int nodeNumber, int kind, int numModulatableRows, int mixLaw,
                              TVKProcessorInterface* processorInterface);

    void playbackStopped() override;

    /** The oversampler's latency at that rate (it depends on the rate alone). */
    [[nodiscard]] int getMaximumLatencySamples (double sampleRate) const override;

    [[nodiscard]] int getDryDelayLength() const noexcept { return dryDelayLength; }

    TVKOversampler oversampler;
    std::unique_ptr<TVKNodeResetHandler> resetHandler;

protected:
    /** After the frame's prepareFrame: the oversampler, the reported latency,
        the dry delay and the fades. */
    void prepareOversampling (double sampleRate, int maximumBlockSize);

    /** Run by applyParametersImmediately after the effect took its values. */
    void afterImmediateParameters();

    /** The wet path between pushDry and mixWet: input fade, up, the effect on
        the raised-rate block (left, right, length), down, dry alignment,
        output fade. */
    template <typename PerBlock>
    void processWetPath (juce::AudioBuffer<float>& buffer, PerBlock&& perBlock) noexcept
    {
        const auto numSamples = buffer.getNumSamples();
        resetHandler->processInput (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

        auto& raised = oversampler.upsample (buffer);
        perBlock (raised.getWritePointer (0), raised.getWritePointer (1), raised.getNumSamples());

        oversampler.downsample (buffer);
        alignDry (numSamples);
        resetHandler->processOutput (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    }

    void resetEffect() noexcept override;
    /** The effect's own DSP reset, below the oversampling part's. */
    virtual void resetOversampledEffect() noexcept {}

private:
    [[nodiscard]] static int roundedLatency (float latency) noexcept;
    void alignDry (int numSamples) noexcept;
    void clearOversampler();

    juce::AudioBuffer<float> dryDelay;
    int dryDelayWritePosition = 0;
    int dryDelayLength = 0;
    int dryDelaySize = 0;

    // The last rate asked of getMaximumLatencySamples and its answer.
    mutable double probedRate = 0.0;
    mutable int probedLatency = 0;
};
