/*
 * Fades a stereo signal to silence and back, sample by sample, with its progress kept across
 * blocks. Two flags form the state: neither set passes audio through, fadingOut alone ramps down,
 * faded alone ramps up after a silent hold, and both together mean silence. Requests set the flags
 * and restart the count; process moves the state on when the count reaches the end of the ramp.
 */
#include "dsp/TVKFunctionalFadeOut.h"

#include <algorithm>
#include <limits>

namespace
{
// Keeps the sample count and the fade's end far from overflowing an int.
constexpr auto longestFadeSamples = static_cast<float> (std::numeric_limits<int>::max() / 4);
} // namespace

void TVKFunctionalFadeOut::prepare (float newSampleRate, float maximumBlockSize)
{
    // Only the rate changes: a fade in progress continues.
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
}

int TVKFunctionalFadeOut::getFadeLengthSamples() const noexcept
{
    // A length that is not a positive number (NaN included) means no fade.
    const auto samples = fadeSeconds * sampleRate;
    return samples > 0.0f ? static_cast<int> (std::min (samples, longestFadeSamples)) : 0;
}

void TVKFunctionalFadeOut::reset() noexcept
{
    faded = false;
    fadingOut = false;
    fadeOutFinished = false;
    sampleCount = 0;
}

void TVKFunctionalFadeOut::requestFadeOut() noexcept
{
    if (isSilent())
        return;

    faded = false;
    fadingOut = true;
    sampleCount = 0;
}

void TVKFunctionalFadeOut::requestFadeIn() noexcept
{
    // Audio already passing at full level must not drop into the silent hold of a new fade in.
    if (! faded && ! fadingOut)
        return;

    faded = true;
    fadingOut = false;
    sampleCount = 0;
}

void TVKFunctionalFadeOut::process (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);
    // Read afresh for each block, so a changed fade time or rate also affects a fade already
    // running.
    const auto length = getFadeLengthSamples();
    const auto lengthF = static_cast<float> (std::max (1, length)); // a zero-length fade steps at once

    for (int i = 0; i < numSamples; ++i)
    {
        if (faded != fadingOut)
        {
            float gain;

            // With a length of 100 and a hold of 10, count 60 gives a gain of 0.5.
            if (faded) // fading in
                gain = sampleCount < holdSamples ? 0.0f : static_cast<float> (sampleCount - holdSamples) / lengthF;
            else
                gain = 1.0f - static_cast<float> (sampleCount) / lengthF;

            gain = std::clamp (gain, 0.0f, 1.0f);
            left[i] *= gain;
            right[i] *= gain;
            ++sampleCount;

            // The count has already moved on, so a fade out of length 100 ends after the sample
            // with gain 0.01, and the next one is muted.
            if (sampleCount >= length)
            {
                if (fadingOut)
                {
                    fadeOutFinished = true;
                    // With fadingOut still set, this makes both flags true, which is the silent
                    // state handled below.
                    faded = true;
                }
                else if (sampleCount >= length + holdSamples)
                {
                    fadeOutFinished = false;
                    faded = false;
                }
            }
        }
        else if (faded)
        {
            left[i] = 0.0f;
            right[i] = 0.0f;
        }
    }
}
