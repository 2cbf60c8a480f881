/*
 * Scales two channels by a power of the ratio between a detected side-chain level and a threshold,
 * all in linear values instead of dB. setParameters turns the user's values into targets for three
 * smoothers (threshold, exponent, stereo link) and times for the detectors. Processing steps
 * through these sample by sample while a smoother moves and uses a shorter run once they have
 * settled. A reset forgets the remembered settings, so the next setParameters call goes through in
 * full.
 */
#include "dsp/dynamics/TVKDynamicsAmp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKWideClones.h"

void TVKDynamicsAmp::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<3>::prepare (newSampleRate, maximumBlockSize);
    // Coefficients depend on the sample rate. Without this the remembered times would match at the
    // next call and the detectors would keep those of the old rate.
    reset();
}

void TVKDynamicsAmp::reset() noexcept
{
    settleSmoothers();

    for (auto& detector : detectors)
        detector.reset();

    // Forget the times so the next setter recomputes the coefficients.
    lastAttack = -1.0f;
    lastRelease = -1.0f;
    lastDetectorMode = -1;
    // Otherwise an unchanged set would return early from setParameters, before the times are
    // looked at.
    lastSettingsValid = false;
}

void TVKDynamicsAmp::setOne (int index, float value, bool jump) noexcept
{
    auto& smoother = smoothers[static_cast<size_t> (index)];

    if (jump)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}

void TVKDynamicsAmp::setParameters (int newMode, float attackSeconds, float releaseSeconds, float thresholdDb,
                                    float ratio, float stereoLink, int detectorMode, bool immediate) noexcept
{
    // An infinite ratio is let through on purpose of the limiting case below; one value that is
    // not usable rejects the whole set.
    if (! std::isfinite (attackSeconds) || ! std::isfinite (releaseSeconds) || ! std::isfinite (thresholdDb) ||
        std::isnan (ratio) || ! std::isfinite (stereoLink))
        return; // keep the last settings

    const auto bits = [] (float value)
    {
        std::uint32_t b = 0;
        std::memcpy (&b, &value, sizeof b);
        return b;
    };
    const SettingsMemo settings { newMode,      bits (attackSeconds), bits (releaseSeconds), bits (thresholdDb),
                                  bits (ratio), bits (stereoLink),    detectorMode };
    const auto jump = immediate || ! smoothParameters;

    // A ramping set equal to the last one meets targets that are already
    // set (a jump then finds the value already there): nothing would move.
    if (! jump && lastSettingsValid && settings == lastSettings)
        return;

    lastSettings = settings;
    // A jump is not remembered, so the next ramping call goes through in full even with equal
    // values.
    lastSettingsValid = ! jump;

    const auto previousMode = mode;
    mode = std::clamp (newMode, 0, 4);
    const auto safeRatio = std::max (ratio, 1.0f);
    float exponent;

    switch (mode)
    {
        // The exponent is 1 / ratio - 1. At ratio 4 it is -0.75, so a level of twice the threshold
        // (6 dB over) gets 2^-0.75 = 0.595, or -4.5 dB, and ends 1.5 dB over. An exponent of -1
        // puts the output right at the threshold. Ratio 1 gives 0, which is no change.
        case compress:
        case upwardCompress:
            exponent = safeRatio >= limitingRatio ? -1.0f : 1.0f / safeRatio - 1.0f;
            break;
        case limit:
            exponent = -1.0f;
            break;
        // The expanding laws use ratio - 1: at ratio 4 a level of half the threshold gets 0.5^3 =
        // 0.125. The largest float as exponent drives the gain below the threshold to zero.
        default:
            exponent = safeRatio >= limitingRatio ? std::numeric_limits<float>::max() : safeRatio - 1.0f;
            break;
    }

    if (attackSeconds != lastAttack || releaseSeconds != lastRelease || detectorMode != lastDetectorMode)
    {
        // In detector mode 1 the release is lengthened by the attack: 0.01 s and 0.1 s give 0.11
        // s.
        const auto release = detectorMode == 1 ? attackSeconds + releaseSeconds : releaseSeconds;

        for (auto& detector : detectors)
            detector.setTimes (std::max (attackSeconds, 0.0f), std::max (release, 0.0f), sampleRate);

        lastAttack = attackSeconds;
        lastRelease = releaseSeconds;
        lastDetectorMode = detectorMode;
    }

    // Smoothed as a linear gain because gainFor divides a linear level by it.
    setOne (thresholdSmoother, TVKDspMath::decibelsToGain (thresholdDb), jump);
    // The exponent never ramps through huge values ("infinite" gating) nor
    // across a change of gain law.
    const auto huge = std::numeric_limits<float>::max();
    const auto previousExponent = smoothers[exponentSmoother].getTargetValue();
    setOne (exponentSmoother, exponent, jump || exponent == huge || previousExponent == huge || mode != previousMode);
    setOne (linkSmoother, std::clamp (stereoLink, 0.0f, 1.0f), jump);
}

float TVKDynamicsAmp::gainFor (int mode, float level, float threshold, float exponent) noexcept
{
    // Avoids a division by zero; without a usable threshold the signal passes unchanged.
    if (threshold <= 0.0f)
        return 1.0f;

    const auto g = level / threshold;

    switch (mode)
    {
        case compress:
        case limit:
            return g > 1.0f ? std::pow (g, exponent) : 1.0f;
        case upwardCompress:
            // Silence would raise 0 to a negative power and give infinity, so the ratio is held to
            // at least 1e-9 and the result to maximumBoost.
            return g < 1.0f ? std::min (std::pow (std::max (g, 1.0e-9f), exponent), maximumBoost) : 1.0f;
        case expand:
            return g < 1.0f ? std::pow (g, exponent) : 1.0f;
        case upwardExpand:
            return g > 1.0f ? std::min (std::pow (g, exponent), maximumBoost) : 1.0f;
        default:
            return 1.0f;
    }
}

void TVKDynamicsAmp::processSample (float& left, float& right, float& sideLeft, float& sideRight) noexcept
{
    // Each smoother steps once per sample and serves both channels, so the two stay in time.
    const auto threshold = smoothers[thresholdSmoother].getNextValue();
    const auto exponent = smoothers[exponentSmoother].getNextValue();
    const auto link = smoothers[linkSmoother].getNextValue();

    // Both levels are taken before either channel is scaled, so the side chain may be the signal
    // itself.
    const auto levelL = detectors[0].processSample (sideLeft);
    const auto levelR = detectors[1].processSample (sideRight);
    const auto louder = std::max (levelL, levelR);
    // Link 0 keeps each channel's own level and link 1 gives both the louder one. With levels 0.8
    // and 0.2 and link 0.5, the quieter side is treated as 0.5 and the louder stays at 0.8.
    const auto linkedL = levelL + link * (louder - levelL);
    const auto linkedR = levelR + link * (louder - levelR);

    left *= gainFor (mode, linkedL, threshold, exponent);
    right *= gainFor (mode, linkedR, threshold, exponent);
}

bool TVKDynamicsAmp::isRamping() const noexcept
{
    return std::any_of (smoothers.begin(), smoothers.end(),
                        [] (const auto& smoother) { return smoother.isSmoothing(); });
}

TVK_WIDE_CLONES
void TVKDynamicsAmp::processBlock (float* left, float* right, const float* sideLeft, const float* sideRight,
                                   int numSamples) noexcept
{
    // Decided once per block: if a ramp ends midway, the rest of the block still takes this path.
    if (isRamping())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Copies, because processSample takes its side inputs by mutable reference and these
            // are const.
            auto sl = sideLeft[i];
            auto sr = sideRight[i];
            processSample (left[i], right[i], sl, sr);
        }
        return;
    }

    SettledRun run (*this);

    for (int i = 0; i < numSamples; ++i)
        run.step (left[i], right[i], sideLeft[i], sideRight[i]);

    // Has to follow the last step, as it hands the run's end state back to this object for the
    // next block.
    run.store (*this);
}
