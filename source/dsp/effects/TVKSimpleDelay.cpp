/*
 * Keeps two circular lines with one shared write position and reads each at its own delay behind
 * it. An owner with feedback either calls addFeedback and then processSample for each sample, or
 * asks settledRun for a length and calls readBlock, addFeedbackBlock and writeBlock in that order.
 * The write comes last because reads are measured from writePosition, which writeBlock advances.
 * The feedback pair carries the newest echo from one step or block to the next. prepare must come
 * first, as it sizes the lines and sets the limits used by later calls.
 */
#include "dsp/effects/TVKSimpleDelay.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"

namespace
{
// A time that lands a hair above a whole number of samples (1 / rate times
// rate in float) still counts as that number.
constexpr double sampleRoundingSlack = 1.0e-4;
} // namespace

void TVKSimpleDelay::setMaximumDelayTime (float seconds) noexcept
{
    // Zero is accepted here; prepare still makes room for a delay of one sample.
    if (std::isfinite (seconds))
        maximumDelaySeconds = std::clamp (seconds, 0.0f, longestDelaySeconds);
}

void TVKSimpleDelay::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<3>::prepare (newSampleRate, maximumBlockSize);

    // The longest delay reads the sample written that many samples ago: one
    // more slot than the delay in samples.
    const auto samples = static_cast<double> (maximumDelaySeconds) * static_cast<double> (newSampleRate);
    // A product of 480.00002 counts as 480 samples and gives 481 slots, where a plain ceil would
    // give 482.
    longestDelaySamples = std::max (1.0, std::ceil (samples - sampleRoundingSlack));
    lineLength = static_cast<int> (longestDelaySamples) + 1;
    lineLeft.assign (static_cast<size_t> (lineLength), 0.0f);
    lineRight.assign (static_cast<size_t> (lineLength), 0.0f);
    // assign has just zeroed both lines, so the next clearLine can skip its fill.
    lineHoldsAudio = false;
    writePosition = 0;
    // The taps belong to the old rate.
    tapLeft = tapRight = Tap();

    // With a maximum of zero, the start time becomes one sample period instead of zero.
    const auto initialTime = std::min (initialDelaySeconds, std::max (maximumDelaySeconds, 1.0f / newSampleRate));
    smoothers[leftTimeSmoother].setCurrentAndTargetValue (initialTime);
    smoothers[rightTimeSmoother].setCurrentAndTargetValue (initialTime);
    smoothers[feedbackSmoother].setCurrentAndTargetValue (0.0f);
    outputLeft = outputRight = 0.0f;
    feedbackLeft = feedbackRight = 0.0f;
}

void TVKSimpleDelay::setSmoothingTime (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    // Part samples are dropped and negative times act as zero. At 48000 Hz, 0.5 s gives 24000
    // steps.
    const auto length = static_cast<int> (
        std::floor (static_cast<double> (sampleRate) * static_cast<double> (std::max (seconds, 0.0f))));

    for (auto& smoother : smoothers)
        smoother.setRampLength (length);
}

void TVKSimpleDelay::setParameters (float leftTime, float rightTime, float feedback, bool immediate) noexcept
{
    const auto shortest = 1.0f / sampleRate;
    // std::clamp needs its lower bound no higher than its upper one. With a maximum of zero both
    // become one sample period.
    const auto longest = std::max (shortest, maximumDelaySeconds);

    if (std::isfinite (leftTime))
        setSmoothed (leftTimeSmoother, std::clamp (leftTime, shortest, longest), immediate);

    if (std::isfinite (rightTime))
        setSmoothed (rightTimeSmoother, std::clamp (rightTime, shortest, longest), immediate);

    // The range is symmetric, so a negative gain is kept and feeds the echo back inverted.
    if (std::isfinite (feedback))
        setSmoothed (feedbackSmoother, std::clamp (feedback, -maximumFeedbackGain, maximumFeedbackGain), immediate);
}

// Scales the feedback pair in place, so it must run once per processSample, which refills the
// pair. A second call in between would apply the gain twice. The sum is only returned; the owner
// has to write it to the line.
TVKSimpleDelay::Pair TVKSimpleDelay::addFeedback (float inputLeft, float inputRight) noexcept
{
    const auto gain = smoothers[feedbackSmoother].getNextValue();
    feedbackLeft *= gain;
    feedbackRight *= gain;

    if (feedbackProcessor)
        feedbackProcessor (feedbackLeft, feedbackRight);

    // A decaying loop in silence would otherwise crawl through denormals.
    feedbackLeft = TVKDspMath::flush (feedbackLeft);
    feedbackRight = TVKDspMath::flush (feedbackRight);
    return { inputLeft + feedbackLeft, inputRight + feedbackRight };
}

int TVKSimpleDelay::settledRun() const noexcept
{
    // A processor rules out blocks because addFeedbackBlock never calls it. A ramping feedback
    // gain does not, since that method steps the gain per sample.
    if (feedbackProcessor || smoothers[leftTimeSmoother].isSmoothing() || smoothers[rightTimeSmoother].isSmoothing())
        return 0;

    // Two delays of 480 and 600 samples allow a run of 479; a shorter delay of 1.5 allows none.
    // With no time ramping, the targets are the present times.
    const auto shorter = std::min (delaySamples (smoothers[leftTimeSmoother].getTargetValue()),
                                   delaySamples (smoothers[rightTimeSmoother].getTargetValue()));
    // Sample j reads up to j + 1 - delay behind the block's start.
    return std::max (0, static_cast<int> (std::floor (shorter)) - 1);
}

void TVKSimpleDelay::readRun (const std::vector<float>& channel, float seconds, float* out,
                              int numSamples) const noexcept
{
    // The position is exact in double, so every sample of a fixed delay has
    // the same fraction and the next index.
    auto position = static_cast<double> (writePosition) - delaySamples (seconds);

    // With writePosition 10, a delay of 100.25 and 481 slots, -90.25 becomes 390.75: index 390,
    // fraction 0.75.
    if (position < 0.0)
        position += lineLength;

    auto i = static_cast<int> (position);
    const auto fraction = static_cast<float> (position - i);
    const auto* line = channel.data();
    int j = 0;

    while (j < numSamples)
    {
        // Up to the sample whose next index wraps to the line's start.
        const auto run = std::min (numSamples - j, lineLength - 1 - i);

        // Stops before i + 1 would leave the line. The run is empty when i is already the last
        // slot.
        for (int k = 0; k < run; ++k)
            out[j + k] = TVKDspMath::flush ((1.0f - fraction) * line[i + k] + fraction * line[i + k + 1]);

        j += run;
        i += run;

        if (j < numSamples)
        {
            // This one sample blends the last slot with slot 0, and the next read starts at 0.
            out[j++] = TVKDspMath::flush ((1.0f - fraction) * line[i] + fraction * line[0]);
            i = 0;
        }
    }
}

void TVKSimpleDelay::readBlock (float* readLeft, float* readRight, int numSamples) const noexcept
{
    readRun (lineLeft, smoothers[leftTimeSmoother].getTargetValue(), readLeft, numSamples);
    readRun (lineRight, smoothers[rightTimeSmoother].getTargetValue(), readRight, numSamples);
}

// Sample 0 takes the echo left in the feedback pair by the previous step, and sample j takes
// readLeft[j - 1] and readRight[j - 1]. The pair itself is only read here; writeBlock replaces it.
TVK_WIDE_CLONES
void TVKSimpleDelay::addFeedbackBlock (const float* inputLeft, const float* inputRight, const float* readLeft,
                                       const float* readRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    auto& gainSmoother = smoothers[feedbackSmoother];
    auto echoLeft = feedbackLeft, echoRight = feedbackRight;

    for (int j = 0; j < numSamples; ++j)
    {
        const auto gain = gainSmoother.getNextValue();
        outLeft[j] = inputLeft[j] + TVKDspMath::flush (echoLeft * gain);
        outRight[j] = inputRight[j] + TVKDspMath::flush (echoRight * gain);
        echoLeft = readLeft[j];
        echoRight = readRight[j];
    }
}

void TVKSimpleDelay::writeBlock (const float* left, const float* right, const float* readLeft, const float* readRight,
                                 int numSamples) noexcept
{
    // Also protects the reads of element numSamples - 1 at the end.
    if (numSamples <= 0)
        return;

    lineHoldsAudio = true;
    int j = 0;

    while (j < numSamples)
    {
        // Copies up to the end of the line, then carries on from slot 0.
        const auto run = std::min (numSamples - j, lineLength - writePosition);
        std::copy (left + j, left + j + run, lineLeft.data() + writePosition);
        std::copy (right + j, right + j + run, lineRight.data() + writePosition);
        j += run;
        writePosition += run;

        if (writePosition == lineLength)
            writePosition = 0;
    }

    // The echoes are stored before any gain, as processSample leaves them, so the two ways of
    // running can follow one another.
    outputLeft = feedbackLeft = readLeft[numSamples - 1];
    outputRight = feedbackRight = readRight[numSamples - 1];
}

void TVKSimpleDelay::clearLine() noexcept
{
    // The default 24 s at 48000 Hz is over 1.1 million samples per channel, so a line that is
    // already silent is not filled again.
    if (lineHoldsAudio)
    {
        std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
        std::fill (lineRight.begin(), lineRight.end(), 0.0f);
        lineHoldsAudio = false;
    }

    feedbackLeft = feedbackRight = 0.0f;
}

// Goes further than clearLine by also ending the ramps, rewinding the write position and zeroing
// the outputs. The taps stay valid because they hold distances back from writePosition, not slots.
void TVKSimpleDelay::reset() noexcept
{
    clearLine();
    settleSmoothers();
    writePosition = 0;
    outputLeft = outputRight = 0.0f;
}
