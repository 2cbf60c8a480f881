#pragma once

#include <algorithm>
#include <array>

#include "dsp/TVKDSPBase.h"
#include "dsp/dynamics/TVKEnvelopeDetector.h"

/** Feed-forward compressor/expander with a side-chain input, used for
    ducking. Gain laws by mode, with g = level / threshold and exponent e:
    0 downward compression, g^e above the threshold (e = 1/ratio - 1);
    1 limiting, g^-1 above the threshold; 2 upward compression, g^e below the
    threshold (e = 1/ratio - 1, boost capped); 3 downward expansion, g^e below
    the threshold (e = ratio - 1; ratio 64 or more gates); 4 upward expansion,
    g^e above the threshold (boost capped).

    Audio thread only; prepare sizes nothing and may run there too. */
class TVKDynamicsAmp final : public TVKDSPBase<3>
{
public:
    static constexpr float limitingRatio = 64.0f;
    /** Upward modes never raise the level by more than +24 dB. */
    static constexpr float maximumBoost = 15.848932f;

    enum Mode
    {
        compress = 0,
        limit = 1,
        upwardCompress = 2,
        expand = 3,
        upwardExpand = 4
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setParameters (int newMode, float attackSeconds, float releaseSeconds, float thresholdDb, float ratio,
                        float stereoLink, int detectorMode, bool immediate) noexcept;

    void processSample (float& left, float& right, float& sideLeft, float& sideRight) noexcept;

    /** processSample over a block; the side chain may be the signal itself
        (each side sample is read before its signal sample is written). */
    void processBlock (float* left, float* right, const float* sideLeft, const float* sideRight,
                       int numSamples) noexcept;

    /** processBlock with the signal as its own side chain, each sample first
        put through before (left, right), a filter ahead of the gate. One pass,
        so that the filter's recursion and the detectors' overlap. */
    template <typename Before>
    void processBlockAfter (float* left, float* right, int numSamples, Before&& before) noexcept
    {
        if (isRamping())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                before (left[i], right[i]);
                auto sl = left[i];
                auto sr = right[i];
                processSample (left[i], right[i], sl, sr);
            }
            return;
        }

        const SettledLaw law (*this);
        Follower followerL (detectors[0]), followerR (detectors[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            before (left[i], right[i]);
            const auto levelL = followerL.step (left[i]);
            const auto levelR = followerR.step (right[i]);
            left[i] *= law.gainFor (levelL, levelR, true);
            right[i] *= law.gainFor (levelL, levelR, false);
        }

        followerL.store (detectors[0]);
        followerR.store (detectors[1]);
    }

    /** Detector levels to zero, ramps at their targets, cached times forgotten
        so that the next setter applies everything. */
    void reset() noexcept override;

    /** Gain of a mode for a level against a threshold. */
    [[nodiscard]] static float gainFor (int mode, float level, float threshold, float exponent) noexcept;

private:
    enum SmootherIndex
    {
        thresholdSmoother = 0,
        exponentSmoother = 1,
        linkSmoother = 2
    };

    void setOne (int index, float value, bool jump) noexcept;
    [[nodiscard]] bool isRamping() const noexcept;

    /** A detector's processSample over a block with its level in a register
        and its coefficient picked without a branch: which way the level moves
        changes from sample to sample, too often for a predicted jump. */
    struct Follower
    {
        explicit Follower (const TVKEnvelopeDetector& detector) noexcept
            : coefficients { detector.release, detector.attack }, level (detector.level)
        {
        }

        float step (float x) noexcept
        {
            const auto magnitude = std::abs (x);
            const auto c = coefficients[magnitude > level ? 1 : 0];
            level = (level - magnitude) * c + magnitude;

            if (level < TVKEnvelopeDetector::minimumLevel)
                level = 0.0f;

            return level;
        }

        void store (TVKEnvelopeDetector& detector) const noexcept { detector.level = level; }

        std::array<float, 2> coefficients;
        float level;
    };

    /** The gain law with settled ramps (their targets every sample). Each law
        is 1 on one side of the threshold (level / threshold rounds to at most
        1 below it and at least 1 above it): only the other side needs the
        division and the power. */
    struct SettledLaw
    {
        explicit SettledLaw (TVKDynamicsAmp& amp) noexcept
            : mode (amp.mode), threshold (amp.smoothers[thresholdSmoother].getNextValue()),
              exponent (amp.smoothers[exponentSmoother].getNextValue()),
              link (amp.smoothers[linkSmoother].getNextValue()), unityAbove (mode == upwardCompress || mode == expand)
        {
        }

        [[nodiscard]] float gainFor (float levelL, float levelR, bool leftSide) const noexcept
        {
            const auto louder = std::max (levelL, levelR);
            const auto own = leftSide ? levelL : levelR;
            const auto linked = own + link * (louder - own);
            const auto onUnitySide = unityAbove ? ! (linked < threshold) : ! (linked > threshold);
            return onUnitySide ? 1.0f : TVKDynamicsAmp::gainFor (mode, linked, threshold, exponent);
        }

        int mode;
        float threshold, exponent, link;
        bool unityAbove;
    };

    std::array<TVKEnvelopeDetector, 2> detectors;
    int mode = compress;
    float lastAttack = -1.0f;
    float lastRelease = -1.0f;
    int lastDetectorMode = -1;
};
