/*
 * Maps the amount and time controls onto duck settings through one clamped power curve.
 */
#include "nodes/effects/TVKEffectDucking.h"

#include <algorithm>
#include <cmath>

namespace
{
// start + (end - start) p^(1 / skew), the proportion held to 0..1.
constexpr float shortestAttack = 0.005f, longestAttack = 0.025f, attackSkew = 0.5f;
constexpr float shortestRelease = 0.005f, longestRelease = 2.0f, releaseSkew = 0.4972927f;
constexpr float highestThresholdDb = -12.0f, lowestThresholdDb = -60.0f;
constexpr float lowestRatio = 1.0f, highestRatio = 4.0f;

float skewed (float start, float end, float skew, float proportion) noexcept
{
    // std::clamp lets NaN through, so a non-finite control is turned into 0 first.
    const auto p = std::isfinite (proportion) ? std::clamp (proportion, 0.0f, 1.0f) : 0.0f;
    return start + (end - start) * std::pow (p, 1.0f / skew);
}
} // namespace

TVKDuckSettings TVKDuckSettings::forControls (float amount, float time) noexcept
{
    // An amount of 0.5 becomes 0.25, which gives a threshold of -24 dB and a ratio of 1.75.
    const auto a = amount * amount;
    TVKDuckSettings settings;
    settings.attackSeconds = skewed (shortestAttack, longestAttack, attackSkew, time);
    settings.releaseSeconds = skewed (shortestRelease, longestRelease, releaseSkew, time);
    settings.thresholdDb = skewed (highestThresholdDb, lowestThresholdDb, 1.0f, a);
    settings.ratio = skewed (lowestRatio, highestRatio, 1.0f, a);
    return settings;
}
