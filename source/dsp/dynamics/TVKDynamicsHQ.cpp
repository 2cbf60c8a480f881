#include "dsp/dynamics/TVKDynamicsHQ.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"
#include "dsp/dynamics/TVKDecibelMath.h"

TVKDynamicsHQ::TVKDynamicsHQ() noexcept
{
    for (auto& detector : detectors)
        detector.mode = detectorMode;
}

void TVKDynamicsHQ::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<5>::prepare (newSampleRate, maximumBlockSize);

    for (auto& detector : detectors)
    {
        detector.setSampleRate (newSampleRate);
        detector.reset();
    }

    lastAttackSamples = -1.0f;
    lastReleaseSamples = -1.0f;
    lastGainLeft = lastGainRight = 0.0f;
}

void TVKDynamicsHQ::reset() noexcept
{
    settleSmoothers();

    for (auto& detector : detectors)
        detector.reset();

    lastGainLeft = lastGainRight = 0.0f;
}

void TVKDynamicsHQ::setTimes (float attackSeconds, float releaseSeconds) noexcept
{
    // Only a changed length in samples costs an exponential.
    const auto attackSamples = attackSeconds * sampleRate;
    const auto releaseSamples = releaseSeconds * sampleRate;

    if (attackSamples != lastAttackSamples)
    {
        for (auto& detector : detectors)
            detector.setAttackTime (attackSeconds);

        lastAttackSamples = attackSamples;
    }

    if (releaseSamples != lastReleaseSamples)
    {
        for (auto& detector : detectors)
            detector.setReleaseTime (releaseSeconds);

        lastReleaseSamples = releaseSamples;
    }
}

void TVKDynamicsHQ::setParameters (int newMode, float attackSeconds, float releaseSeconds, float thresholdDb,
                                   float ratio, float stereoLink, float rangeDb, float kneeDb, bool immediate) noexcept
{
    for (const auto value : { attackSeconds, releaseSeconds, thresholdDb, ratio, stereoLink, rangeDb, kneeDb })
        if (! std::isfinite (value))
            return; // keep the last settings

    mode = newMode;

    for (auto& detector : detectors)
        detector.mode = detectorMode;

    setTimes (attackSeconds, releaseSeconds);

    // A ratio below 1 would expand, and near 0 its slope overflows.
    setSmoothed (thresholdSmoother, thresholdDb, immediate);
    setSmoothed (ratioSmoother, std::max (ratio, 1.0f), immediate);
    setSmoothed (rangeSmoother, rangeDb, immediate);
    setSmoothed (linkSmoother, stereoLink, immediate);
    setSmoothed (kneeSmoother, 0.5f * kneeDb, immediate);
}

float TVKDynamicsHQ::staticGain (int curveMode, float x, float threshold, float slope, float knee) noexcept
{
    const auto insideKnee = knee > 0.0f && x > threshold - knee && x < threshold + knee;

    if (curveMode == downward)
    {
        if (insideKnee)
        {
            const auto d = x - threshold + knee;
            return slope * d * d / (4.0f * knee);
        }

        return x > threshold ? (x - threshold) * slope : 0.0f;
    }

    if (curveMode == upward)
    {
        if (insideKnee)
        {
            const auto d = x - threshold - knee;
            return slope * d * d / (-4.0f * knee);
        }

        return x < threshold ? (x - threshold) * slope : 0.0f;
    }

    return 0.0f;
}

float TVKDynamicsHQ::timed (TVKLevelFollower& detector, float staticDb, float range) noexcept
{
    if (mode == downward)
        return -detector.processSample (staticDb);

    return std::max (0.0f, range - detector.processSample (range - std::min (range, staticDb)));
}

namespace
{
float decibelsOf (float level, TVKDynamicsHQ::DecibelMemo* memo) noexcept
{
    if (memo == nullptr)
        return TVKDecibelMath::levelToDecibels (level, TVKDynamicsHQ::silenceDb);

    if (level != memo->level)
    {
        memo->level = level;
        memo->db = TVKDecibelMath::levelToDecibels (level, TVKDynamicsHQ::silenceDb);
    }

    return memo->db;
}
} // namespace

void TVKDynamicsHQ::computeGainReduction (float sideLeft, float sideRight, float& gainLeft, float& gainRight,
                                          DecibelMemo* memo) noexcept
{
    const auto threshold = smoothers[thresholdSmoother].getNextValue();
    const auto ratio = smoothers[ratioSmoother].getNextValue();
    const auto range = smoothers[rangeSmoother].getNextValue();
    const auto knee = smoothers[kneeSmoother].getNextValue();
    const auto link = smoothers[linkSmoother].getNextValue();

    if (mode != downward && mode != upward)
    {
        gainLeft = gainRight = lastGainLeft = lastGainRight = 0.0f;
        return;
    }

    const auto slope = 1.0f / ratio - 1.0f;
    const auto a = std::abs (sideLeft);
    const auto b = std::abs (sideRight);
    const auto m = std::max (a, b);
    float levelLeft, levelRight;

    if (link >= 1.0f)
        levelLeft = levelRight = m;
    else if (link > 0.0f)
    {
        levelLeft = a + (m - a) * link;
        levelRight = b + (m - b) * link;
    }
    else
    {
        levelLeft = a;
        levelRight = b;
    }

    // Linked channels share one level: one logarithm serves both.
    DecibelMemo own;
    auto* levels = memo != nullptr ? memo : &own;
    const auto dbLeft = decibelsOf (levelLeft, levels);
    const auto dbRight = levelRight == levelLeft ? dbLeft : decibelsOf (levelRight, levels);

    gainLeft = timed (detectors[0], staticGain (mode, dbLeft, threshold, slope, knee), range);
    gainRight = timed (detectors[1], staticGain (mode, dbRight, threshold, slope, knee), range);
    lastGainLeft = gainLeft;
    lastGainRight = gainRight;
}

bool TVKDynamicsHQ::isSteady() const noexcept
{
    return std::none_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isSmoothing(); });
}

bool TVKDynamicsHQ::detectorsAreTwins() const noexcept
{
    const auto same = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };
    const auto& a = detectors[0];
    const auto& b = detectors[1];
    return a.mode == b.mode && same (a.state, b.state) && same (a.secondState, b.secondState) &&
           same (a.attackCoefficient, b.attackCoefficient) && same (a.releaseCoefficient, b.releaseCoefficient);
}

TVK_WIDE_CLONES
void TVKDynamicsHQ::computeLinkedGainReduction (const float* levelDb, float* gainLeft, float* gainRight,
                                                int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Steady ramps give their targets at every step.
    const auto threshold = smoothers[thresholdSmoother].getTargetValue();
    const auto ratio = smoothers[ratioSmoother].getTargetValue();
    const auto range = smoothers[rangeSmoother].getTargetValue();
    const auto knee = smoothers[kneeSmoother].getTargetValue();

    if (mode != downward && mode != upward)
    {
        std::fill (gainLeft, gainLeft + numSamples, 0.0f);
        std::fill (gainRight, gainRight + numSamples, 0.0f);
        lastGainLeft = lastGainRight = 0.0f;
        return;
    }

    const auto slope = 1.0f / ratio - 1.0f;

    if (detectorsAreTwins())
    {
        // Same state, same settings and the same input: one detector answers
        // for both. It runs as a local copy, the mode's branch of timed() taken once.
        auto detector = detectors[0];

        if (mode == downward)
            for (int i = 0; i < numSamples; ++i)
                gainLeft[i] = -detector.processSample (staticGain (downward, levelDb[i], threshold, slope, knee));
        else
            for (int i = 0; i < numSamples; ++i)
                gainLeft[i] = std::max (
                    0.0f,
                    range - detector.processSample (
                                range - std::min (range, staticGain (upward, levelDb[i], threshold, slope, knee))));

        detectors[0].state = detectors[1].state = detector.state;
        detectors[0].secondState = detectors[1].secondState = detector.secondState;
        std::copy (gainLeft, gainLeft + numSamples, gainRight);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto curve = staticGain (mode, levelDb[i], threshold, slope, knee);
            gainLeft[i] = timed (detectors[0], curve, range);
            gainRight[i] = timed (detectors[1], curve, range);
        }
    }

    lastGainLeft = gainLeft[numSamples - 1];
    lastGainRight = gainRight[numSamples - 1];
}
