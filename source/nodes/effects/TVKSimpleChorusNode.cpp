/*
 * Runs a stereo chorus in place over each block and blends the result with the dry copy that the
 * effect stage took beforehand. Once per block the row values are mapped to sweep depth and loop
 * gain and handed to the chorus with the stored voice count. The chorus publishes its voice delays
 * as atomics, and the readout's callback gathers them for the panel.
 */
#include "nodes/effects/TVKSimpleChorusNode.h"

#include <cmath>
#include <cstdint>

#include "constants/TVKNodePropertyKeys.h"

namespace
{
// 6.0206 dB: the feedback row sweeps a level from -6 dB to 0 dB.
constexpr float feedbackSpanDb = 6.0206f;
} // namespace

TVKSimpleChorusNode::TVKSimpleChorusNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::parabolicLaw, processorInterface)
{
    // The callback holds a bare pointer to this node, so it must not be called once the node is
    // gone. It only loads atomics, so a reader on another thread leaves the chorus's processing
    // state alone.
    readout.readChorusVoices = [this]
    {
        TVKChorusVoices voices;
        voices.feedback = chorus.displayFeedback.load (std::memory_order_relaxed);
        voices.voiceCount = chorus.displayVoiceCount.load (std::memory_order_relaxed);

        for (size_t v = 0; v < voices.delayLeft.size(); ++v)
        {
            voices.delayLeft[v] = chorus.voiceDelayLeft[v].load (std::memory_order_relaxed);
            voices.delayRight[v] = chorus.voiceDelayRight[v].load (std::memory_order_relaxed);
        }

        return voices;
    };

    bindStateValues();
}

TVKSimpleChorusNode::~TVKSimpleChorusNode() = default;

void TVKSimpleChorusNode::bindStateValues()
{
    bindStateValue (voiceCountOption, TVKConstants::SimpleChorusKeys::voiceCountOption,
                    static_cast<int> (defaultVoiceCount));
    stateValuesUpdated();
}

float TVKSimpleChorusNode::depthForSize (float size) noexcept
{
    // The negated test also sends NaN to 0. The curve starts slowly: size 0.5 gives (3.162 - 1) /
    // 9 = 0.24, not half the sweep.
    if (! (size > 0.0f))
        return 0.0f;

    if (size >= 1.0f)
        return 1.0f;

    return (std::pow (10.0f, size) - 1.0f) / 9.0f;
}

float TVKSimpleChorusNode::feedbackGainFor (float feedback) noexcept
{
    // t falls from 2 to 1 as the feedback rises from 0 to 1, so 1 - (t - 1) climbs from 0 to 1. At
    // 0.5, t is 1.414 and the gain 0.586 x 0.875 = 0.5126.
    const auto t = std::pow (10.0f, (feedbackSpanDb - feedbackSpanDb * feedback) * 0.05f);
    return (1.0f - (t - 1.0f)) * largestFeedback;
}

void TVKSimpleChorusNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    chorus.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    finishFramePrepare();
}

void TVKSimpleChorusNode::applyChorus (int numSamples, bool immediate) noexcept
{
    const auto& v = parameterValues;
    // A negative stored count widens to a huge one, which the chorus holds to four.
    const auto voices = static_cast<std::uint64_t> (voiceCountOption.get());
    chorus.setParameters (depthForSize (v[sizeRow]), v[rateRow], v[widthRow], feedbackGainFor (v[feedbackRow]), voices,
                          false, numSamples, immediate);
}

void TVKSimpleChorusNode::applyParametersImmediately()
{
    stage.setParameters (makeStageParameters (false), true);
    applyChorus (0, true);
}

void TVKSimpleChorusNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    // The dry copy has to be taken before the chorus overwrites the buffer.
    stage.pushDry (buffer);
    stage.setParameters (makeStageParameters (false), false);
    applyChorus (numSamples, false);

    chorus.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    stage.mixWet (buffer);
}
