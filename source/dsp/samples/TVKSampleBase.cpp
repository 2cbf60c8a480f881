/*
 * Keeps pointers to a sample's channels and reads them between frames by linear interpolation.
 * setSampleData sets the pointers, length and loaded flag together; readStereoAnywhere gives zeros
 * until that flag is set, then has readChannel wrap or clamp each channel's position.
 */
#include "dsp/samples/TVKSampleBase.h"

#include <cmath>

void TVKSampleBase::setSampleData (const float* left, const float* right, int numFrames, bool isNowLoaded) noexcept
{
    leftData = left;
    rightData = right != nullptr ? right : left;
    lengthInSamples = left != nullptr ? juce::jmax (0, numFrames) : 0;
    loaded = isNowLoaded;
}

float TVKSampleBase::readChannel (const float* data, int length, float position, bool looping) noexcept
{
    if (data == nullptr || length < 1)
        return 0.0f;

    const auto lastIndex = length - 1;
    // A position that is not finite becomes 0, since converting it to an integer index would be
    // undefined.
    auto pos = std::isfinite (position) ? static_cast<double> (position) : 0.0;

    if (looping)
    {
        // fmod is exact and leaves a position inside the loop as it is.
        if (pos < 0.0 || pos >= static_cast<double> (length))
            pos = std::fmod (pos, static_cast<double> (length));

        // With length 10, position -1 wraps to 9.
        if (pos < 0.0)
            pos += static_cast<double> (length);
    }
    else
    {
        pos = juce::jlimit (0.0, static_cast<double> (lastIndex), pos);
    }

    // fmod can round a tiny negative value up to exactly the length.
    auto index = juce::jlimit (0, lastIndex, static_cast<int> (pos));
    const auto fraction = static_cast<float> (juce::jlimit (0.0, 1.0, pos - static_cast<double> (index)));
    // With ten looping frames, position 9.25 blends a quarter of frame 0 into frame 9.
    const auto next = index < lastIndex ? index + 1 : (looping ? 0 : lastIndex);

    return data[index] + (data[next] - data[index]) * fraction;
}

void TVKSampleBase::readStereoAnywhere (float leftPosition, float rightPosition, float& leftOut, float& rightOut,
                                        bool looping) const noexcept
{
    if (! loaded)
    {
        leftOut = 0.0f;
        rightOut = 0.0f;
        return;
    }

    leftOut = readChannel (leftData, lengthInSamples, leftPosition, looping);
    rightOut = readChannel (rightData, lengthInSamples, rightPosition, looping);
}
