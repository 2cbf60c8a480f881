/*
 * Produces a ducked stereo echo in place. Each block stores its dry copy, takes new parameters,
 * then goes through processChunk in pieces, where input plus feedback is saturated and
 * band-filtered before it enters the delay line, so even the first echo carries both colours. The
 * ducker then lowers the echoes by the level of the untouched input, and the stage mixes them with
 * the dry copy. The block ends by publishing the filter and echo values for the display.
 */
#include "nodes/effects/TVKSimpleDelayNode.h"

#include <algorithm>
#include <cmath>

#include <juce_dsp/juce_dsp.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "dsp/TVKTempoSync.h"
#include "dsp/TVKWideClones.h"
#include "parameters/TVKParameter.h"

namespace
{
constexpr float feedbackSpanDb = 6.0206f;
constexpr float halfPi = 1.5707964f;
constexpr float negativeClipPoint = -3.0f;
} // namespace

TVKSimpleDelayNode::TVKSimpleDelayNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::parabolicLaw, processorInterface)
{
    bindStateValues();
}

TVKSimpleDelayNode::~TVKSimpleDelayNode() = default;

float TVKSimpleDelayNode::saturate (float x) noexcept
{
    // The halves meet at 0 with value 0 and slope 1, so small signals pass almost unchanged. They
    // bend differently above that: 1 gives about 0.84 and -1 gives -28 / 36 = -0.78. The rational
    // curve reaches exactly -1 at -3, since 36 x -3 / 108 = -1, so the clip below joins without a
    // step.
    if (x > 0.0f)
        return juce::dsp::FastMathApproximations::sin (std::min (x, halfPi));

    if (x < negativeClipPoint)
        return -1.0f;

    const auto x2 = x * x;
    return (x2 + 27.0f) * x / (9.0f * x2 + 27.0f);
}

float TVKSimpleDelayNode::feedbackGainFor (float feedback) noexcept
{
    // At 0.5, t is 1.414 and the gain 0.586 x 0.999 = 0.585. Full feedback stays just under 1.
    const auto t = std::pow (10.0f, (feedbackSpanDb - feedbackSpanDb * feedback) * 0.05f);
    return (1.0f - (t - 1.0f)) * largestFeedback;
}

float TVKSimpleDelayNode::offsetForWidth (float width) noexcept
{
    if (! (width > 0.0f))
        return 0.0f;

    if (width >= 1.0f)
        return widestOffsetSeconds;

    // Width 0.5 gives 0.24 x 25 ms = 6 ms, which moves each side by that much, so the echoes lie
    // 12 ms apart.
    return (std::pow (10.0f, width) - 1.0f) / 9.0f * widestOffsetSeconds;
}

void TVKSimpleDelayNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto rate = static_cast<float> (sampleRate);
    const auto blockLength = static_cast<float> (maximumBlockSize);
    prepareFrame (sampleRate, maximumBlockSize);
    delayLine.prepare (rate, blockLength);
    ducker.prepare (rate, blockLength);
    bandFilter.prepare (rate, blockLength);
    readout.sampleRate.set (static_cast<float> (sampleRate));
    delayLine.setSmoothingTime (glideSeconds);
    publishBandpass (readout, bandFilter);
    finishFramePrepare();
}

void TVKSimpleDelayNode::resetEffect() noexcept
{
    delayLine.reset();
    bandFilter.reset();
    // The ducker always glides to new settings: it glides again from where a
    // prepare leaves it (its prepare sizes nothing).
    ducker.prepare (ducker.sampleRate, ducker.maxBlockSize);
}

void TVKSimpleDelayNode::applyParameters (bool immediate) noexcept
{
    const auto& v = parameterValues;
    stage.setParameters (makeStageParameters (true), immediate);

    const auto duck = TVKDuckSettings::forControls (v[duckAmountRow], v[duckTimeRow]);
    ducker.setParameters (TVKDynamicsAmp::compress, duck.attackSeconds, duck.releaseSeconds, duck.thresholdDb,
                          duck.ratio, TVKDuckSettings::stereoLink, 0, false);

    bandFilter.setParameters (v[filterFrequencyRow], v[filterBandWidthRow], immediate);

    // The row's number means seconds or a note division depending on the mapping in force, so the
    // mapping is asked anew each time. Without a parameter the value is taken as a plain time.
    const auto* timeParameter = parameterHandler->getParameter (timeRow);
    const auto kind =
        timeParameter != nullptr ? timeParameter->getCurrentMapping().kind : TVKConstants::ConverterKinds::time;
    const auto time = static_cast<float> (syncValueToSeconds (v[timeRow], kind, getEffectiveBpm()));
    // Stored before the width offset is applied, so the display gets the centre time and not that
    // of one side.
    lastDelayTime.store (time, std::memory_order_relaxed);

    const auto offset = offsetForWidth (v[widthRow]);
    // Short times cannot go negative: 10 ms with a 25 ms offset gives 0 and 35 ms, so the spread
    // shrinks instead of reading ahead of the input.
    delayLine.setParameters (std::max (0.0f, time - offset), std::max (0.0f, time + offset),
                             feedbackGainFor (v[feedbackRow]), immediate);
}

void TVKSimpleDelayNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    // Worked out at every block, so the displayed bar follows tempo changes.
    barTime.store (static_cast<float> (
                       syncValueToSeconds (barDivision, TVKConstants::ConverterKinds::syncRate, getEffectiveBpm())),
                   std::memory_order_relaxed);
    feedSpectrum (readout, TVKEffectReadout::inputSpectrum, buffer);
    stage.pushDry (buffer);
    applyParameters (false);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // The chunk rows hold 256 samples, so a block of 600 is handled as 256, 256 and 88.
    for (int start = 0; start < numSamples; start += maxChunk)
        processChunk (left + start, right + start, std::min (maxChunk, numSamples - start));

    stage.mixWet (buffer);
    publishBandpass (readout, bandFilter);
    publishEchoes();
}

void TVKSimpleDelayNode::publishEchoes() noexcept
{
    // These are the smoothers' present values, so the drawn echoes move with the glide, while
    // delaySeconds below jumps straight to the set time.
    readout.echoLeftSeconds.set (delayLine.smoothers[TVKSimpleDelay::leftTimeSmoother].getCurrentValue());
    readout.echoRightSeconds.set (delayLine.smoothers[TVKSimpleDelay::rightTimeSmoother].getCurrentValue());
    readout.echoFeedback.set (delayLine.smoothers[TVKSimpleDelay::feedbackSmoother].getCurrentValue());
    readout.wetMix.set (stage.dryWet.smoothers[0].getCurrentValue());
    readout.delaySeconds.set (lastDelayTime.load (std::memory_order_relaxed));
    readout.barSeconds.set (barTime.load (std::memory_order_relaxed));
}

// Builds the echoes in local rows and leaves left and right untouched until the end, because they
// serve both as the line's input and as the ducker's side chain. Each pass advances i by at least
// one sample, so the loop ends.
TVK_WIDE_CLONES
void TVKSimpleDelayNode::processChunk (float* left, float* right, int numSamples) noexcept
{
    const auto n = std::clamp (numSamples, 0, maxChunk);
    // Rows written before they are read, on the stack, which stays in cache
    // where rows of each node's own would be fetched again at every block.
    std::array<float, maxChunk> echoLeft, echoRight, loopLeft, loopRight;
    auto* outLeft = echoLeft.data();
    auto* outRight = echoRight.data();
    int i = 0;

    while (i < n)
    {
        // The settled run is asked for again at each pass because it can change as the line
        // advances. A result below 1 selects the single-sample path.
        const auto run = std::min (n - i, delayLine.settledRun());

        if (run < 1)
        {
            const auto fed = delayLine.addFeedback (left[i], right[i]);
            auto l = saturate (fed.left), r = saturate (fed.right);
            bandFilter.processSample (l, r);
            delayLine.processSample (l, r);
            outLeft[i] = delayLine.outputLeft;
            outRight[i] = delayLine.outputRight;
            ++i;
            continue;
        }

        auto* inLeft = loopLeft.data();
        auto* inRight = loopRight.data();
        // The read comes first because the feedback for this run is made from these outputs. That
        // holds only while the run is short enough not to need samples that writeBlock has yet to
        // store.
        delayLine.readBlock (outLeft + i, outRight + i, run);
        delayLine.addFeedbackBlock (left + i, right + i, outLeft + i, outRight + i, inLeft, inRight, run);

        for (int j = 0; j < run; ++j)
        {
            inLeft[j] = saturate (inLeft[j]);
            inRight[j] = saturate (inRight[j]);
        }

        bandFilter.processBlock (inLeft, inRight, run);

        delayLine.writeBlock (inLeft, inRight, outLeft + i, outRight + i, run);
        i += run;
    }

    // The input is the ducker's side chain.
    ducker.processBlock (outLeft, outRight, left, right, n);
    // The input may be overwritten only now that the ducker has read it.
    std::copy (outLeft, outLeft + n, left);
    std::copy (outRight, outRight + n, right);
}
