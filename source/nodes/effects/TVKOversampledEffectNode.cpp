/*
 * Keeps a wet path that runs through an oversampler in step with its dry copy. Preparing sets up
 * the oversampler, rounds its latency to whole samples, reports it and sizes a circular delay to
 * match; each block then sends the dry copy through that delay. Transport stops and immediate
 * parameter updates are passed to a reset handler, which calls back to clear the oversampler.
 */
#include "nodes/effects/TVKOversampledEffectNode.h"

#include <cmath>

#include "graph/interface/TVKAudioGraphManagerInterface.h"

namespace
{
// Keeps a latency of n - 1e-8 samples (a float sum) at n.
constexpr float latencyRoundingBias = 1.5e-8f;
} // namespace

TVKOversampledEffectNode::TVKOversampledEffectNode (int nodeNumber, int kind, int numModulatableRows, int mixLaw,
                                                    TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, kind, numModulatableRows, mixLaw, processorInterface)
{
    resetHandler = std::make_unique<TVKNodeResetHandler> (*this, [this] { clearOversampler(); });
    oversampler.setTargetRate (oversamplingTargetRate);
}

void TVKOversampledEffectNode::clearOversampler()
{
    // With no stages there is nothing to clear, as at a rate that already meets the target.
    if (oversampler.numStages > 0)
        oversampler.reset();
}

void TVKOversampledEffectNode::playbackStopped()
{
    resetHandler->onNodeStop();
}

void TVKOversampledEffectNode::afterImmediateParameters()
{
    resetHandler->onNodeStart();
}

int TVKOversampledEffectNode::roundedLatency (float latency) noexcept
{
    // The dry delay moves in whole samples, so the latency is rounded to the nearest one: 31.6
    // becomes 32. A negative result becomes 0.
    return std::max (0, static_cast<int> (std::lround (latency + latencyRoundingBias)));
}

int TVKOversampledEffectNode::getMaximumLatencySamples (double sampleRate) const
{
    const auto rate = static_cast<float> (sampleRate);

    if (TVKOversampler::stagesForRate (rate, oversamplingTargetRate) == 0)
        return 0;

    // The node's own oversampler answers only if it was prepared at this very rate; its latency at
    // another rate would be the wrong one.
    if (oversampler.isPrepared && oversampler.sampleRate == rate)
        return roundedLatency (oversampler.getLatencyInSamples());

    // Not prepared at that rate (a bypassed slot): the latency a prepare would give.
    if (sampleRate != probedRate)
    {
        // A temporary oversampler leaves the node's own untouched. A block length of 1 is enough
        // because latency depends on the rate alone, and the answer is kept so that asking again
        // for the same rate builds nothing.
        TVKOversampler probe;
        probe.setTargetRate (oversamplingTargetRate);
        probe.prepare (rate, 1.0f);
        probedLatency = roundedLatency (probe.getLatencyInSamples());
        probedRate = sampleRate;
    }

    return probedLatency;
}

void TVKOversampledEffectNode::prepareOversampling (double sampleRate, int maximumBlockSize)
{
    const auto rate = static_cast<float> (sampleRate);
    const auto blockLength = static_cast<float> (maximumBlockSize);
    oversampler.prepare (rate, blockLength);

    const auto latency = oversampler.numStages > 0 ? roundedLatency (oversampler.getLatencyInSamples()) : 0;

    // The graph manager is told only about a real change, so preparing again at the same latency
    // does not mark it.
    if (latency != getLatencySamples())
    {
        setLatencySamples (latency);

        if (processor != nullptr)
            if (auto* manager = processor->getAudioGraphManager())
                manager->markLatencyChanged();
    }

    dryDelayLength = latency;
    // One slot more than the delay, so that the sample from dryDelayLength steps ago is still
    // there after the current one is written.
    dryDelaySize = dryDelayLength + 1;
    dryDelay.setSize (numAudioChannels, dryDelaySize, false, false, false);
    dryDelay.clear();
    dryDelayWritePosition = 0;

    // Given the node's own rate, not the raised one, because the fades work on the buffer before
    // upsampling and after downsampling.
    resetHandler->prepare (rate, blockLength);
}

void TVKOversampledEffectNode::alignDry (int numSamples) noexcept
{
    auto& dry = stage.dryWet.dryBuffer;
    // JUCE may treat a buffer flagged as clear as silence. The flag is dropped ahead of the early
    // return, so this also holds without a delay.
    dry.setNotClear();

    if (dryDelayLength <= 0)
        return;

    auto* dryLeft = dry.getWritePointer (0);
    auto* dryRight = dry.getWritePointer (1);
    auto* lineLeft = dryDelay.getWritePointer (0);
    auto* lineRight = dryDelay.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft[dryDelayWritePosition] = dryLeft[i];
        lineRight[dryDelayWritePosition] = dryRight[i];

        // With a delay of 3 the line has 4 slots: writing at 1 gives -2, which wraps to 2, the
        // slot written three samples earlier.
        auto readPosition = dryDelayWritePosition - dryDelayLength;

        if (readPosition < 0)
            readPosition += dryDelaySize;

        dryLeft[i] = lineLeft[readPosition];
        dryRight[i] = lineRight[readPosition];

        if (++dryDelayWritePosition >= dryDelaySize)
            dryDelayWritePosition = 0;
    }
}

void TVKOversampledEffectNode::resetEffect() noexcept
{
    oversampler.reset();
    dryDelay.clear();
    dryDelayWritePosition = 0;
    resetHandler->inputFade.reset();
    resetHandler->outputFade.reset();
    // The derived effect resets last, after the shared oversampler, delay and fades.
    resetOversampledEffect();
}
