/*
 * Turns the wet and dry voice into the chain's final stereo signal and measures its level. Gain
 * and mix are confined to their ranges as they are pulled, so the rendering code uses them
 * unchecked. A block is then mixed, amplified, limited and measured in that order, in place in
 * channels 0 and 1, so the meters show the limiter's output. The preparation sizes the meter
 * history by the block length; before it, nothing is metered.
 */
#include "nodes/TVKVocoderOutputNode.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "parameters/TVKParameter.h"

namespace
{
constexpr int defaultLimiterMode = 0;
// limitedValue falls back on these two, and the constructor starts the mix row from the second.
constexpr float defaultGainDb = 0.0f;
constexpr float defaultMix = 1.0f;
} // namespace

TVKVocoderOutputNode::TVKVocoderOutputNode (TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (TVKConstants::vocoderOutputNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorInterface),
      // One entry from the start, so the meter never indexes an empty history.
      meterHistoryLeft (1, 0.0f), meterHistoryRight (1, 0.0f)
{
    bindStateValues();
    dryWet.mixLaw = TVKDryWet::parabolicLaw;
    parameterValues[dryWetRow] = defaultMix;
    // Handle and readout share one atomic, so a set on the handle also changes the readout's
    // meter.
    outputAmpLeft =
        addMeterValue (TVKMeterNames::OUTPUT_AMP_LEFT, readout.meters[TVKLevelReadout::outputLeft].getAtomic());
    outputAmpRight =
        addMeterValue (TVKMeterNames::OUTPUT_AMP_RIGHT, readout.meters[TVKLevelReadout::outputRight].getAtomic());
}

TVKVocoderOutputNode::~TVKVocoderOutputNode() = default;

void TVKVocoderOutputNode::bindStateValues()
{
    auto& tree = getState();
    tree.setProperty (TVKConstants::VocoderOutputKeys::outputLimiterMode, defaultLimiterMode, nullptr);
    outputLimiterMode.referTo (tree, TVKConstants::VocoderOutputKeys::outputLimiterMode, defaultLimiterMode);
    stateValuesUpdated();
}

//==============================================================================
void TVKVocoderOutputNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);

    const auto rate = static_cast<float> (sampleRate);
    const auto block = static_cast<float> (maximumBlockSize);
    dryWet.prepare (rate, block);
    outputGain.prepare (rate, block);
    outputLimiter.prepare (rate, block);

    meterIndex = 0;
    meterLevels = {};
    // Marks the maxima as stale: the next update scans the whole history instead of relying on the
    // zeroed levels.
    meterLevelsValid = false;
    // A zero block length or rate would make the divisions below meaningless, so metering stays
    // off for them.
    metering = maximumBlockSize >= 1 && sampleRate > 0.0;

    if (metering)
    {
        const auto blockSeconds = block / rate;
        // One entry per block. At 48 kHz a block of 64 samples lasts 1.33 ms, and 25 / 1.33 =
        // 18.75 gives 19 entries; a block of 2048 lasts 42.7 ms, and the ratio 0.59 is raised to
        // 1.
        const auto length =
            static_cast<size_t> (std::max (1.0f, std::round (std::max (1.0f, meterHoldSeconds / blockSeconds))));
        // Allocated here, so that updateMeters never has to allocate while rendering.
        meterHistoryLeft.resize (length, 0.0f);
        meterHistoryRight.resize (length, 0.0f);
    }

    outputAmpLeft.set (0.0f);
    outputAmpRight.set (0.0f);
    finishPrepare();
}

// The finite check comes before the clamp, which would not catch a NaN. A gain of 30 dB becomes 24
// and -80 becomes -60, but an infinite one becomes 0 dB, not the nearer end.
float TVKVocoderOutputNode::limitedValue (int row, float value) noexcept
{
    if (row == outputGainRow)
        return std::isfinite (value) ? std::clamp (value, lowestGainDb, highestGainDb) : defaultGainDb;

    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : defaultMix;
}

void TVKVocoderOutputNode::limitParameterValues() noexcept
{
    for (int row = 0; row < numRows; ++row)
        parameterValues[static_cast<size_t> (row)] = limitedValue (row, parameterValues[static_cast<size_t> (row)]);
}

// The base refills the rows, so the limiting has to follow it; the same holds for the pull per
// block.
void TVKVocoderOutputNode::pullParameters()
{
    TVKProcessorNodeBase::pullParameters();
    limitParameterValues();
}

void TVKVocoderOutputNode::pullParametersForBlock (juce::AudioBuffer<float>& buffer)
{
    TVKProcessorNodeBase::pullParametersForBlock (buffer);
    limitParameterValues();
}

void TVKVocoderOutputNode::applyParametersImmediately()
{
    dryWet.setMix (parameterValues[dryWetRow], true);

    // The fade reaches silence at the bottom of the gain's range.
    auto floorDb = lowestGainDb;

    if (const auto* parameter = getParameterHandler().getParameter (outputGainRow))
        floorDb = std::min (parameter->getCurrentMapping().start, highestFloorDb);

    // A mapping that starts at -60 dB puts silence at -60 and the fade's floor at -48; one that
    // starts at -10 is held to -24 and -12. Rendering does not update these two, so a changed
    // mapping counts from the next call of this method.
    outputGain.silenceDb = floorDb;
    outputGain.fadeFloorDb = floorDb + fadeWidthDb;
    outputGain.setGainDb (parameterValues[outputGainRow], true);
}

void TVKVocoderOutputNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    dryWet.setMix (parameterValues[dryWetRow], false);

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples > 0 && numChannels >= numOutputs)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const auto hasDry = numChannels >= dryChannel + 2;
        // At least 1, or the loop would not advance with an empty dry buffer. With 512 prepared, a
        // block of 1200 runs as 512, 512 and 176.
        const auto capacity = std::max (1, dryWet.dryBuffer.getNumSamples());

        // The dry copy in pieces of the prepared block, should a block be longer.
        for (int start = 0; start < numSamples; start += capacity)
        {
            const auto length = std::min (capacity, numSamples - start);

            if (hasDry && dryWet.dryBuffer.getNumChannels() >= 2 && dryWet.dryBuffer.getNumSamples() > 0)
            {
                dryWet.dryBuffer.copyFrom (0, 0, buffer, dryChannel, start, length);
                dryWet.dryBuffer.copyFrom (1, 0, buffer, dryChannel + 1, start, length);
                const auto* dryLeft = dryWet.dryBuffer.getReadPointer (0);
                const auto* dryRight = dryWet.dryBuffer.getReadPointer (1);

                for (int i = 0; i < length; ++i)
                    dryWet.mixSample (left[start + i], right[start + i], dryLeft[i], dryRight[i]);
            }
            else
            {
                // Without a dry signal the wet one is mixed with silence, so the mix setting still
                // acts on it.
                for (int i = 0; i < length; ++i)
                    dryWet.mixSample (left[start + i], right[start + i], 0.0f, 0.0f);
            }
        }

        outputGain.setGainDb (parameterValues[outputGainRow], false);
        outputGain.processBlock (left, right, numSamples);
    }

    // Read once, because the editor may change it meanwhile: the processor's clipping and the
    // limiter then follow the same mode in this block. Both are set even when the block has no
    // samples.
    const auto mode = outputLimiterMode.get();

    if (processor != nullptr)
        processor->setOutputClippingEnabled (mode != 0);

    outputLimiter.setMode (mode);

    if (numSamples > 0 && numChannels >= numOutputs)
        outputLimiter.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    updateMeters (buffer);
}

void TVKVocoderOutputNode::updateMeters (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (! metering)
        return;

    const auto length = static_cast<juce::int64> (std::min (meterHistoryLeft.size(), meterHistoryRight.size()));

    if (length < 1)
        return;

    // Both channels write the same slot; the index moves on only after the loop.
    const auto index = static_cast<size_t> (meterIndex % length);
    std::vector<float>* histories[] = { &meterHistoryLeft, &meterHistoryRight };

    for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
    {
        // An empty or cleared block counts as silence and still uses up a slot.
        const auto peak = buffer.hasBeenCleared() || buffer.getNumSamples() < 1
                              ? 0.0f
                              : buffer.getMagnitude (channel, 0, buffer.getNumSamples());
        // With a history of 0.2, 0.9, 0.5 and level 0.9, a peak of 0.4 over the 0.2 leaves 0.9
        // standing without a scan; the next 0.4 replaces the 0.9 itself, so the scan runs and
        // finds 0.5.
        auto& history = *histories[channel];
        auto& level = meterLevels[static_cast<size_t> (channel)];
        const auto replaced = history[index];
        history[index] = peak;

        // The history's maximum moves only when the new peak passes it or the
        // one it replaces was it.
        if (meterLevelsValid && peak >= level)
            level = peak;
        else if (! (meterLevelsValid && replaced < level && peak < level))
            level = *std::max_element (history.begin(), history.end());
    }

    meterLevelsValid = true;
    meterIndex = (meterIndex + 1) % length;
    outputAmpLeft.set (meterLevels[0]);
    outputAmpRight.set (meterLevels[1]);
}
