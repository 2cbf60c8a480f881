/*
 * Turns a pair of samples into a control value from 0 to 1. The louder channel feeds a level
 * follower whose coefficients derive from seconds, sample rate and decimation; the amount then
 * scales or inverts its level. A changed decimation must reach the coefficients before the sample
 * is followed, so process checks it first.
 */
#include "dsp/TVKEnvelopeFollowerDetector.h"

#include <algorithm>
#include <cmath>

void TVKEnvelopeFollowerDetector::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    follower.sampleRate = newSampleRate;
    updateCoefficients (true);
}

void TVKEnvelopeFollowerDetector::setParameters (float newAttackSeconds, float newReleaseSeconds,
                                                 float newAmount) noexcept
{
    if (! std::isfinite (newAttackSeconds) || ! std::isfinite (newReleaseSeconds) || ! std::isfinite (newAmount))
        return; // keep the last settings

    attackSeconds = newAttackSeconds;
    releaseSeconds = newReleaseSeconds;
    amount = newAmount;
    follower.mode = 2;
    updateCoefficients (false);
}

void TVKEnvelopeFollowerDetector::updateCoefficients (bool force) noexcept
{
    // Lengths count process calls, not samples: 0.01 s at 48000 Hz with decimation 4 gives 120.
    const auto step = static_cast<float> (std::max (1, decimation));
    const auto attackLength = attackSeconds * sampleRate / step;
    const auto releaseLength = releaseSeconds * sampleRate / step;

    if (force || attackLength != lastAttackLength)
    {
        lastAttackLength = attackLength;
        follower.attackCoefficient = follower.coefficientForSamples (attackLength);
    }

    if (force || releaseLength != lastReleaseLength)
    {
        lastReleaseLength = releaseLength;
        follower.releaseCoefficient = follower.coefficientForSamples (releaseLength);
    }
}

float TVKEnvelopeFollowerDetector::process (float left, float right, int newDecimation) noexcept
{
    if (newDecimation != decimation)
    {
        decimation = newDecimation;
        updateCoefficients (true);
    }

    lastLeft = left;
    lastRight = right;
    level = follower.processSample (std::max (std::abs (left), std::abs (right)));

    // A negative amount flips the response: at -0.5, silence gives 0.5 and level 0.2 gives 0.4.
    // The offset stops at 1 for amounts below -1.
    const auto value = amount >= 0.0f ? level * amount : level * amount - std::max (amount, -1.0f);
    return std::clamp (value, 0.0f, 1.0f);
}
