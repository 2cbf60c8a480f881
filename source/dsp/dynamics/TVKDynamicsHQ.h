#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKLevelFollower.h"

/** Feed-forward gain computer in decibels with a soft knee: downward
    compression above a threshold (mode 0) or upward compression below it
    (mode 1); any other mode leaves the gain at 0 dB. The gains it returns
    are in dB, for one sample of a stereo side chain.

    Downward, the detector follows the size of the reduction (attack while it
    grows). Upward, it follows the distance below the full range, so a rising
    input withdraws the boost at the attack speed, a falling one restores it
    at the release speed, and the boost never exceeds the range.

    Smoothers (linear): threshold dB, ratio, range dB, knee half-width dB,
    stereo link 0..1. Audio thread only; prepare sizes nothing. */
class TVKDynamicsHQ final : public TVKDSPBase<5>
{
public:
    enum Mode
    {
        downward = 0,
        upward = 1
    };

    enum SmootherIndex
    {
        thresholdSmoother = 0,
        ratioSmoother = 1,
        rangeSmoother = 2,
        kneeSmoother = 3,
        linkSmoother = 4
    };

    /** The level given to a silent side chain. */
    static constexpr float silenceDb = -360.0f;
    /** Both detectors run their release stage, then their attack stage. */
    static constexpr int detectorMode = 3;

    TVKDynamicsHQ() noexcept;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Detector levels back to their start, ramps ended at their targets. */
    void reset() noexcept override;

    /** Times in seconds (0 or less: no smoothing), threshold and range in dB,
        ratio 1 or more (less counts as 1), knee width in dB. A value that is
        not finite keeps the last one. */
    void setParameters (int newMode, float attackSeconds, float releaseSeconds, float thresholdDb, float ratio,
                        float stereoLink, float rangeDb, float kneeDb, bool immediate) noexcept;

    /** The last level turned into dB and its value: two gain computers on one
        side chain share one, so the second finds the logarithm done. */
    struct DecibelMemo
    {
        float level = -1.0f;
        float db = silenceDb;
    };

    /** The gains in dB for one side-chain sample pair; advances the ramps and
        the detectors. A memo, when given, saves recomputing a level's dB. */
    void computeGainReduction (float sideLeft, float sideRight, float& gainLeft, float& gainRight,
                               DecibelMemo* memo = nullptr) noexcept;

    /** Whether no setting ramps: the settings then hold until the next set. */
    [[nodiscard]] bool isSteady() const noexcept;

    /** Whether both channels take one level (a stereo link of 1 or more). */
    [[nodiscard]] bool isSteadyAndLinked() const noexcept
    {
        return isSteady() && smoothers[linkSmoother].getTargetValue() >= 1.0f;
    }

    /** computeGainReduction over a block for a steady, linked gain computer,
        from the shared level of each sample in dB (the larger magnitude's). */
    void computeLinkedGainReduction (const float* levelDb, float* gainLeft, float* gainRight, int numSamples) noexcept;

    /** The static curve: the gain in dB before timing for a level in dB. */
    [[nodiscard]] static float staticGain (int mode, float levelDb, float thresholdDb, float slope,
                                           float kneeHalfWidthDb) noexcept;

    [[nodiscard]] int getMode() const noexcept { return mode; }
    [[nodiscard]] float getLastGainLeft() const noexcept { return lastGainLeft; }
    [[nodiscard]] float getLastGainRight() const noexcept { return lastGainRight; }

private:
    void setTimes (float attackSeconds, float releaseSeconds) noexcept;
    [[nodiscard]] float timed (TVKLevelFollower& detector, float staticDb, float range) noexcept;
    /** Both detectors in the same state with the same settings (bit for bit). */
    [[nodiscard]] bool detectorsAreTwins() const noexcept;

    std::array<TVKLevelFollower, 2> detectors;
    float lastAttackSamples = -1.0f;
    float lastReleaseSamples = -1.0f;
    int mode = downward;
    float lastGainLeft = 0.0f;
    float lastGainRight = 0.0f;
};
