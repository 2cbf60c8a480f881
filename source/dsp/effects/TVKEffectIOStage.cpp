/*
 * Wraps an effect with two per-block calls that share the dry buffer in dryWet. pushDry stores the
 * block there, with the input gain applied before or after the copy; mixWet blends that copy with
 * what the effect left in the same channels, then runs output gain and limiter. mixWet therefore
 * needs a pushDry of the same block and length first, or it blends in older samples.
 */
#include "dsp/effects/TVKEffectIOStage.h"

#include <algorithm>

void TVKEffectIOStage::prepareWithGains (float sampleRate, float maximumBlockSize)
{
    dryWet.prepare (sampleRate, maximumBlockSize);
    inputGain.prepare (sampleRate, maximumBlockSize);
    outputGain.prepare (sampleRate, maximumBlockSize);
    limiter.prepare (sampleRate, maximumBlockSize);
}

void TVKEffectIOStage::reset() noexcept
{
    dryWet.reset();
    inputGain.reset();
    outputGain.reset();
    limiter.reset();
}

void TVKEffectIOStage::setParameters (const Parameters& parameters, bool immediate) noexcept
{
    dryWet.setMix (parameters.mix, immediate);
    inputGain.setGainDb (parameters.inputGainDb, immediate);
    outputGain.setGainDb (parameters.outputGainDb, immediate);
    limiter.setMode (parameters.limiterMode);
    // Kept for inputGainAfterDryCopy, which pushDry reads: when set after pushDry, a changed flag
    // waits for the next block, while the mix and output gain already act on this one.
    lastParameters = parameters;
}

void TVKEffectIOStage::pushDry (juce::AudioBuffer<float>& buffer) noexcept
{
    jassert (buffer.getNumChannels() >= 2);
    const auto numSamples = buffer.getNumSamples();
    jassert (numSamples <= dryWet.dryBuffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (! lastParameters.inputGainAfterDryCopy)
        inputGain.processBlock (left, right, numSamples);

    if (numSamples > 0)
    {
        dryWet.dryBuffer.copyFrom (0, 0, left, numSamples);
        dryWet.dryBuffer.copyFrom (1, 0, right, numSamples);
    }

    if (lastParameters.inputGainAfterDryCopy)
        inputGain.processBlock (left, right, numSamples);
}

void TVKEffectIOStage::mixWet (juce::AudioBuffer<float>& buffer) noexcept
{
    jassert (buffer.getNumChannels() >= 2);
    const auto numSamples = buffer.getNumSamples();
    jassert (numSamples <= dryWet.dryBuffer.getNumSamples());
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto* dryLeft = dryWet.dryBuffer.getReadPointer (0);
    const auto* dryRight = dryWet.dryBuffer.getReadPointer (1);

    // A ramp needs a fresh weight for each sample; when it ends inside the block, the remaining
    // samples use the target.
    if (dryWet.smoothers[0].isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            dryWet.mixSample (left[i], right[i], dryLeft[i], dryRight[i]);
    }
    else if (numSamples > 0)
    {
        // A settled mix: fully wet leaves the block as it is.
        const auto m = dryWet.smoothers[0].getTargetValue();
        const auto law = dryWet.mixLaw;
        dryWet.currentMix = m;

        if (m <= 0.0f)
        {
            std::copy (dryLeft, dryLeft + numSamples, left);
            std::copy (dryRight, dryRight + numSamples, right);
        }
        else if (! (m >= 1.0f))
        {
            // TVKDryWet::mix's weights, taken once: the loop then goes wide.
            const auto dryWeight = law == TVKDryWet::parabolicLaw ? 1.0f - m * m : 1.0f - m;
            // At m = 0.5 the parabolic law gives 1 - 0.25 = 0.75 dry and 1.5 * 0.5 = 0.75 wet, the
            // linear law 0.5 and 0.5.
            const auto wetWeight = law == TVKDryWet::parabolicLaw ? (2.0f - m) * m : m;

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = dryWeight * dryLeft[i] + wetWeight * left[i];
                right[i] = dryWeight * dryRight[i] + wetWeight * right[i];
            }
        }
    }

    outputGain.processBlock (left, right, numSamples);
    limiter.processBlock (left, right, numSamples);
}
