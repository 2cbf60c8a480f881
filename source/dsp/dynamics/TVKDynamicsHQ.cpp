/*
 * Works out per-channel gains in dB from a side chain: a level becomes decibels, a static curve
 * turns that into a gain, and one detector per channel gives the gain its attack and release.
 * Settings arrive through setParameters, which ramps five of them and applies mode and times at
 * once. The per-sample path steps those ramps, while the block path reads only their targets and
 * takes one shared level, so it needs steady ramps and a full link. Both paths use the same
 * detectors and last gains, so a caller can change from one to the other between calls.
 */
#include "dsp/dynamics/TVKDynamicsHQ.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // No length in samples is expected to equal -1, so the next setTimes computes both
    // coefficients for the new rate.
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

// The cached key is time multiplied by rate: 0.01 s at 48000 Hz is held as 480. Attack and release
// are compared separately, so moving one leaves the other's coefficient alone.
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
    // All seven values are tested before any is stored, so a single NaN or infinity drops the
    // whole set, the new mode included, and settings are never half applied.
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
    // The curve wants the half-width: a 6 dB knee is stored as 3 and spans threshold - 3 to
    // threshold + 3.
    setSmoothed (kneeSmoother, 0.5f * kneeDb, immediate);
}

float TVKDynamicsHQ::staticGain (int curveMode, float x, float threshold, float slope, float knee) noexcept
{
    // Testing knee > 0 first keeps a hard knee away from the divisions by 4 * knee below.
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
            // Squaring d loses its sign, so the negative divisor is what turns the negative slope
            // into a boost.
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

    // With range 12 and a static boost of 9 the detector is fed 3, and once settled the result is
    // 12 - 3 = 9. A static boost of 20 is capped to 12 and feeds 0. The outer max matters when the
    // range ramps down faster than the detector follows, which would otherwise turn the boost into
    // a cut.
    return std::max (0.0f, range - detector.processSample (range - std::min (range, staticDb)));
}

namespace
{
/** The detector's input for n levels: the curve (downward) or what timed()
    feeds the detector from it (upward). Four at a time in lanes, each lane
    doing staticGain's operations and choosing its branch by masks. */
template <int curveMode>
__attribute__ ((always_inline)) inline void curveRow (const float* levelDb, float* out, size_t n, float threshold,
                                                      float slope, float knee, float range) noexcept
{
    // Both loops share i: for n = 10 the lanes take 0 to 7 and the scalar loop takes 8 and 9.
    // Without SSE2 the scalar loop does everything.
    size_t i = 0;
#if defined(__SSE2__)
    const auto t = _mm_set1_ps (threshold);
    const auto s = _mm_set1_ps (slope);
    const auto k = _mm_set1_ps (knee);
    const auto r = _mm_set1_ps (range);
    const auto below = _mm_set1_ps (threshold - knee);
    const auto above = _mm_set1_ps (threshold + knee);
    const auto spread = _mm_set1_ps ((curveMode == TVKDynamicsHQ::downward ? 4.0f : -4.0f) * knee);
    // The bent branch is computed in every lane, chosen or not. With a knee of 0 it divides by
    // zero, and this empty mask keeps those results out of the curve.
    const auto kneeOn = knee > 0.0f ? _mm_castsi128_ps (_mm_set1_epi32 (-1)) : _mm_setzero_ps();

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (levelDb + i);
        const auto inside = _mm_and_ps (kneeOn, _mm_and_ps (_mm_cmpgt_ps (x, below), _mm_cmplt_ps (x, above)));
        const auto over = _mm_sub_ps (x, t);
        const auto d = curveMode == TVKDynamicsHQ::downward ? _mm_add_ps (over, k) : _mm_sub_ps (over, k);
        const auto bent = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (s, d), d), spread);
        const auto past = curveMode == TVKDynamicsHQ::downward ? _mm_cmpgt_ps (x, t) : _mm_cmplt_ps (x, t);
        // Lanes on the flat side of the threshold are masked to 0, the 0 dB that staticGain
        // returns there.
        const auto straight = _mm_and_ps (past, _mm_mul_ps (over, s));
        const auto curve = _mm_or_ps (_mm_and_ps (inside, bent), _mm_andnot_ps (inside, straight));

        if constexpr (curveMode == TVKDynamicsHQ::downward)
            _mm_storeu_ps (out + i, curve);
        else
            _mm_storeu_ps (out + i, _mm_sub_ps (r, _mm_min_ps (curve, r)));
    }
#endif

    for (; i < n; ++i)
    {
        const auto curve = TVKDynamicsHQ::staticGain (curveMode, levelDb[i], threshold, slope, knee);
        out[i] = curveMode == TVKDynamicsHQ::downward ? curve : range - std::min (range, curve);
    }
}

float decibelsOf (float level, TVKDynamicsHQ::DecibelMemo* memo) noexcept
{
    if (memo == nullptr)
        return TVKDecibelMath::levelToDecibels (level, TVKDynamicsHQ::silenceDb);

    // The memo starts at level -1, which no magnitude can equal, so the first call computes. It
    // holds one level only: with unlinked channels the right level replaces the left one.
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
    // The ramps step before the mode is tested, so they keep moving with time even while the mode
    // yields no gain.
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

    // Ratio 4 gives 1/4 - 1 = -0.75 and ratio 1 gives 0; the floor of 1 on the ratio keeps the
    // slope from going positive.
    const auto slope = 1.0f / ratio - 1.0f;
    const auto a = std::abs (sideLeft);
    const auto b = std::abs (sideRight);
    const auto m = std::max (a, b);
    float levelLeft, levelRight;

    if (link >= 1.0f)
        levelLeft = levelRight = m;
    else if (link > 0.0f)
    {
        // Each channel moves towards the louder one: magnitudes 0.2 and 1.0 at link 0.5 give 0.6
        // and 1.0. A full link assigns m directly, so both levels are exactly equal for the test
        // below.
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
    // Comparing bytes treats 0 and -0 as different and equal NaN patterns as the same. A mismatch
    // only costs running the second detector.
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
    // An empty block must leave here, since the end of the method reads index numSamples - 1.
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
    const auto n = static_cast<size_t> (numSamples);

    // The curve for the whole block first, in lanes, then each detector's
    // recursion alone in its own loop, the mode's branch taken once.
    if (mode == downward)
        curveRow<downward> (levelDb, gainLeft, n, threshold, slope, knee, range);
    else
        curveRow<upward> (levelDb, gainLeft, n, threshold, slope, knee, range);

    // Decided before any detector runs, because processing moves the states being compared.
    // Channels that were driven by different levels earlier may still differ here although they
    // now share one input.
    const auto twins = detectorsAreTwins();

    if (twins)
    {
        // Same state, same settings and the same input: one detector answers for both.
        auto detector = detectors[0];
        // This runs on a copy, so its two state fields are written back to both detectors to keep
        // them in step for the next call.
        detector.processBlock (gainLeft, numSamples);
        detectors[0].state = detectors[1].state = detector.state;
        detectors[0].secondState = detectors[1].secondState = detector.secondState;
    }
    else
    {
        // The curve has to be copied before the left detector overwrites gainLeft with its own
        // output.
        std::copy (gainLeft, gainLeft + n, gainRight);
        detectors[0].processBlock (gainLeft, numSamples);
        detectors[1].processBlock (gainRight, numSamples);
    }

    // What timed() makes of a detector's output.
    const auto finish = [this, range, n] (float* gains)
    {
        if (mode == downward)
            for (size_t i = 0; i < n; ++i)
                gains[i] = -gains[i];
        else
            for (size_t i = 0; i < n; ++i)
                gains[i] = std::max (0.0f, range - gains[i]);
    };

    finish (gainLeft);

    if (twins)
        std::copy (gainLeft, gainLeft + n, gainRight);
    else
        finish (gainRight);

    lastGainLeft = gainLeft[numSamples - 1];
    lastGainRight = gainRight[numSamples - 1];
}
