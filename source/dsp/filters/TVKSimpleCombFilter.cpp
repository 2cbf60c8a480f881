/*
 * Keeps a ring buffer per channel and adds to each sample one read a fractional number of samples
 * back. The delay is the sample rate over a smoothed frequency, so it is worked out anew for each
 * sample. Both modes share the lines, which take in the scaled input with feed-forward and the
 * output otherwise. prepare sizes them, and until then processSample leaves its input untouched.
 */
#include "dsp/filters/TVKSimpleCombFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/TVKDspMath.h"

float TVKSimpleCombFilter::Line::read (float delay) const noexcept
{
    const auto length = static_cast<int> (data.size());
    // Interpolation also needs the next older sample, hence the limit of length - 2: that
    // neighbour is then length - 1 back, the oldest entry in the ring. It also keeps whole below
    // length, so a single addition wraps a negative index.
    const auto d = std::clamp (delay, 0.0f, static_cast<float> (length - 2));
    const auto whole = static_cast<int> (d);
    const auto fraction = d - static_cast<float> (whole);

    auto a = writeIndex - whole;
    if (a < 0)
        a += length;

    const auto b = a == 0 ? length - 1 : a - 1;
    // A delay of 43.1 gives 0.9 of the sample 43 back plus 0.1 of the one 44 back.
    return (1.0f - fraction) * data[static_cast<size_t> (a)] + fraction * data[static_cast<size_t> (b)];
}

void TVKSimpleCombFilter::Line::write (float x) noexcept
{
    // The index moves before the store, so between calls it points at the newest sample, which is
    // what read counts back from.
    if (++writeIndex >= static_cast<int> (data.size()))
        writeIndex = 0;

    data[static_cast<size_t> (writeIndex)] = x;
}

void TVKSimpleCombFilter::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<4>::prepare (newSampleRate, maximumBlockSize);
    // At 48000 Hz the longest delay is 48000 / 10 = 4800 samples and a line gets 4804 entries, so
    // the clamp in read does not shorten it.
    const auto length = static_cast<size_t> (std::ceil (newSampleRate / minimumFrequencyHz)) + 4;
    leftLine.data.assign (length, 0.0f);
    rightLine.data.assign (length, 0.0f);
    leftLine.writeIndex = rightLine.writeIndex = 0;
    alreadyClear = true;

    smoothers[0].setCurrentAndTargetValue (1000.0f);
    smoothers[1].setCurrentAndTargetValue (1000.0f);
    smoothers[2].setCurrentAndTargetValue (0.0f);
    smoothers[3].setCurrentAndTargetValue (1.0f);
}

float TVKSimpleCombFilter::clampFrequency (float hz) const noexcept
{
    // The lower limit is the frequency the lines are sized for. The upper one keeps the delay at
    // two samples or more, so the read at delay - 1 never reaches a negative position.
    return std::clamp (hz, minimumFrequencyHz, 0.5f * sampleRate);
}

void TVKSimpleCombFilter::setParameters (float leftHz, float rightHz, float feedback, float inputGainDb,
                                         bool newFeedForward, bool immediate) noexcept
{
    // -inf dB is silence; NaN or +inf would poison the lines: keep the last settings.
    if (! std::isfinite (leftHz) || ! std::isfinite (rightHz) || ! std::isfinite (feedback) ||
        std::isnan (inputGainDb) || inputGainDb == std::numeric_limits<float>::infinity())
        return;

    feedForward = newFeedForward;
    const float values[] { clampFrequency (leftHz), clampFrequency (rightHz),
                           std::clamp (feedback, -maximumFeedback, maximumFeedback),
                           TVKDspMath::decibelsToGain (inputGainDb) };

    for (size_t i = 0; i < 4; ++i)
    {
        if (immediate || ! smoothParameters)
            smoothers[i].setCurrentAndTargetValue (values[i]);
        else
            smoothers[i].setTargetValue (values[i]);
    }
}

void TVKSimpleCombFilter::reset() noexcept
{
    settleSmoothers();

    if (alreadyClear)
        return;

    // writeIndex can stay where it is, as a ring of zeros reads the same from any position.
    std::fill (leftLine.data.begin(), leftLine.data.end(), 0.0f);
    std::fill (rightLine.data.begin(), rightLine.data.end(), 0.0f);
    alreadyClear = true;
}

void TVKSimpleCombFilter::processSample (float* left, float* right) noexcept
{
    if (leftLine.data.empty())
        return;

    const auto delayL = sampleRate / smoothers[0].getNextValue();
    const auto delayR = sampleRate / smoothers[1].getNextValue();
    const auto feedback = smoothers[2].getNextValue();
    const auto gain = smoothers[3].getNextValue();

    // The newest sample sits at the write index, so a delay of D reads D - 1 back
    // before this sample's write: read first, then write.
    const auto inL = *left * gain;
    const auto inR = *right * gain;

    if (feedForward)
    {
        const auto yl = inL + feedback * leftLine.read (delayL - 1.0f);
        const auto yr = inR + feedback * rightLine.read (delayR - 1.0f);
        leftLine.write (inL);
        rightLine.write (inR);
        *left = yl;
        *right = yr;
    }
    else
    {
        const auto yl = TVKDspMath::flush (inL + feedback * leftLine.read (delayL - 1.0f));
        const auto yr = TVKDspMath::flush (inR + feedback * rightLine.read (delayR - 1.0f));
        leftLine.write (yl);
        rightLine.write (yr);
        *left = yl;
        *right = yr;
    }

    alreadyClear = false;
}
