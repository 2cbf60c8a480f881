/*
 * Limits a stereo pair in two stages: a gain shared by both channels, taken from the louder
 * detector level, then a tanh clipper on each channel. Modes 1 and 2 pick a row of curves, and
 * other modes leave the audio untouched.
 */
#include "dsp/dynamics/TVKSoftClipLimiter.h"

#include <algorithm>
#include <cmath>

void TVKSoftClipLimiter::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    applyCurveTimes();
    reset();
}

void TVKSoftClipLimiter::setMode (int newMode) noexcept
{
    if (newMode == mode)
        return;

    mode = newMode;
    applyCurveTimes();
}

// Coefficients depend on both rate and mode, so prepare and setMode each call this; detector
// levels carry over a mode change.
void TVKSoftClipLimiter::applyCurveTimes() noexcept
{
    if (mode != 1 && mode != 2)
        return;

    const auto& curve = curves[static_cast<size_t> (mode - 1)];

    for (auto& detector : detectors)
        detector.setTimes (curve.attackSeconds, curve.releaseSeconds, sampleRate);
}

void TVKSoftClipLimiter::reset() noexcept
{
    for (auto& detector : detectors)
        detector.reset();
}

float TVKSoftClipLimiter::softClip (float x, float knee) noexcept
{
    const auto magnitude = std::abs (x);

    if (magnitude <= knee)
        return x;

    const auto room = ceiling - knee;
    // The slope is 1 at the knee, so the join is smooth. With knee 0.8 and ceiling 1, 0.9 becomes
    // about 0.892.
    const auto shaped = knee + room * std::tanh ((magnitude - knee) / room);
    // tanh rounds to 1 in single precision for large arguments; stay below the ceiling.
    return std::copysign (std::min (shaped, ceiling), x);
}

void TVKSoftClipLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    expectPreparedBlockSize (numSamples);

    if (mode != 1 && mode != 2)
        return;

    const auto& curve = curves[static_cast<size_t> (mode - 1)];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto levelL = detectors[0].processSample (left[i]);
        const auto levelR = detectors[1].processSample (right[i]);
        const auto level = std::max (levelL, levelR);
        // Threshold 0.5 and level 0.8 give 0.625.
        const auto gain = level > curve.thresholdGain ? curve.thresholdGain / level : 1.0f;

        left[i] = softClip (left[i] * gain, curve.kneeGain);
        right[i] = softClip (right[i] * gain, curve.kneeGain);
    }
}
