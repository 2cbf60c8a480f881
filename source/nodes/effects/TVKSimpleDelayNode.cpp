#include "nodes/effects/TVKSimpleDelayNode.h"

#include <algorithm>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "dsp/TVKTempoSync.h"
#include "parameters/TVKParameter.h"

namespace
{
constexpr float feedbackSpanDb = 6.0206f;
constexpr float halfPi = 1.5707964f;
constexpr float negativeClipPoint = -3.0f;

// Duck time to attack and release, duck amount squared to threshold and ratio
// (start + (end - start) p^(1 / skew)).
constexpr float shortestAttack = 0.005f, longestAttack = 0.025f, attackSkew = 0.5f;
constexpr float shortestRelease = 0.005f, longestRelease = 2.0f, releaseSkew = 0.4972927f;
constexpr float highestThresholdDb = -12.0f, lowestThresholdDb = -60.0f;
constexpr float lowestRatio = 1.0f, highestRatio = 4.0f;
// Both sides ducked by the louder dry side, so a loud side never pulls the echoes' image over.
constexpr float duckStereoLink = 1.0f;

float skewed (float start, float end, float skew, float proportion) noexcept
{
    const auto p = std::isfinite (proportion) ? std::clamp (proportion, 0.0f, 1.0f) : 0.0f;
    return start + (end - start) * std::pow (p, 1.0f / skew);
}
} // namespace

TVKSimpleDelayNode::TVKSimpleDelayNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::parabolicLaw, processorInterface)
{
    bindStateValues();
    analyzer = makeAnalyzer();
}

TVKSimpleDelayNode::~TVKSimpleDelayNode() = default;

float TVKSimpleDelayNode::saturate (float x) noexcept
{
    if (x > 0.0f)
        return juce::dsp::FastMathApproximations::sin (std::min (x, halfPi));

    if (x < negativeClipPoint)
        return -1.0f;

    const auto x2 = x * x;
    return (x2 + 27.0f) * x / (9.0f * x2 + 27.0f);
}

float TVKSimpleDelayNode::feedbackGainFor (float feedback) noexcept
{
    const auto t = std::pow (10.0f, (feedbackSpanDb - feedbackSpanDb * feedback) * 0.05f);
    return (1.0f - (t - 1.0f)) * largestFeedback;
}

float TVKSimpleDelayNode::offsetForWidth (float width) noexcept
{
    if (! (width > 0.0f))
        return 0.0f;

    if (width >= 1.0f)
        return widestOffsetSeconds;

    return (std::pow (10.0f, width) - 1.0f) / 9.0f * widestOffsetSeconds;
}

TVKSimpleDelayNode::DuckSettings TVKSimpleDelayNode::duckSettingsFor (float amount, float time) noexcept
{
    const auto a = amount * amount;
    return { skewed (shortestAttack, longestAttack, attackSkew, time),
             skewed (shortestRelease, longestRelease, releaseSkew, time),
             skewed (highestThresholdDb, lowestThresholdDb, 1.0f, a), skewed (lowestRatio, highestRatio, 1.0f, a) };
}

void TVKSimpleDelayNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto rate = static_cast<float> (sampleRate);
    const auto blockSize = static_cast<float> (maximumBlockSize);
    prepareFrame (sampleRate, maximumBlockSize);
    delayLine.prepare (rate, blockSize);
    ducker.prepare (rate, blockSize);
    bandFilter.prepare (rate, blockSize);
    analyzer->prepare (rate);
    delayLine.setSmoothingTime (glideSeconds);
    finishFramePrepare();
}

void TVKSimpleDelayNode::resetEffect() noexcept
{
    delayLine.reset();
    ducker.reset();
    bandFilter.reset();
}

void TVKSimpleDelayNode::applyParameters (bool immediate) noexcept
{
    const auto& v = parameterValues;
    stage.setParameters (makeStageParameters (true), immediate);

    const auto duck = duckSettingsFor (v[duckAmountRow], v[duckTimeRow]);
    ducker.setParameters (TVKDynamicsAmp::compress, duck.attackSeconds, duck.releaseSeconds, duck.thresholdDb,
                          duck.ratio, duckStereoLink, 0, false);

    bandFilter.setParameters (v[filterFrequencyRow], v[filterBandWidthRow], immediate);

    const auto* timeParameter = parameterHandler->getParameter (timeRow);
    const auto kind =
        timeParameter != nullptr ? timeParameter->getCurrentMapping().kind : TVKConstants::ConverterKinds::time;
    const auto time = static_cast<float> (syncValueToSeconds (v[timeRow], kind, getEffectiveBpm()));
    lastDelayTime.store (time, std::memory_order_relaxed);

    const auto offset = offsetForWidth (v[widthRow]);
    delayLine.setParameters (std::max (0.0f, time - offset), std::max (0.0f, time + offset),
                             feedbackGainFor (v[feedbackRow]), immediate);
}

void TVKSimpleDelayNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    barTime.store (static_cast<float> (
                       syncValueToSeconds (barDivision, TVKConstants::ConverterKinds::syncRate, getEffectiveBpm())),
                   std::memory_order_relaxed);
    analyzer->pushSamples (numSamples, buffer.getArrayOfReadPointers());
    stage.pushDry (buffer);
    applyParameters (false);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        auto sideLeft = left[i], sideRight = right[i];
        const auto fed = delayLine.addFeedback (left[i], right[i]);
        auto l = saturate (fed.left), r = saturate (fed.right);
        bandFilter.processSample (l, r);
        delayLine.processSample (l, r);
        auto outLeft = delayLine.outputLeft, outRight = delayLine.outputRight;
        ducker.processSample (outLeft, outRight, sideLeft, sideRight);
        left[i] = outLeft;
        right[i] = outRight;
    }

    stage.mixWet (buffer);
}
