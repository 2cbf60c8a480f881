/*
 * Degrades a stereo signal by holding samples at a randomly moving rate, holding them again at a
 * set rate and rounding them to a coarse grid, with glides that soften the steps. setParameters
 * feeds five smoothers; processSample reads each once per stereo pair and hands the same values to
 * the left and right reducers. Each reducer owns its holds, glides and random sequence, so the
 * channels share settings but no signal state. reset restores the seed, which makes the jitter
 * repeatable.
 */
#include "dsp/effects/TVKDigitalReducer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/TVKDspMath.h"

namespace
{
constexpr float epsilon = 1.1920929e-7f;
constexpr float highestRandom = 0.9999999f;
constexpr float slowestCornerHz = 1250.0f;
constexpr float cornerRangeHz = 18750.0f;
constexpr float fastestCornerHz = 20000.0f;

/** The step of a hold toward its new value: a squared sine over the first
    `smoothing` of the period, then the value itself. */
float smoothStep (float phase, float period, float smoothing) noexcept
{
    // The negated test also catches NaN. No smoothing means a plain step to the new value.
    if (! (smoothing > epsilon))
        return 1.0f;

    const auto q = (phase / period) / smoothing;

    if (! (q < 1.0f))
        return 1.0f;

    // With a period of 4 and a smoothing of 0.5, phase 1 gives q = 0.5 and sin^2 (45 degrees) =
    // 0.5, halfway to the new value.
    const auto s = std::clamp (TVKDspMath::fastSin (q * TVKDspMath::halfPi<float>), 0.0f, 1.0f);
    return s * s;
}
} // namespace

//==============================================================================
float TVKDigitalReducer::Glide::process (float x, float sampleRate, float seconds) noexcept
{
    const auto n = static_cast<int> (std::nearbyint (sampleRate * seconds));

    if (n != length)
    {
        // A new length keeps the share of the ramp still to go: 40 of 100 samples left become 20
        // of 50, and the step is recomputed for them. A length of 0 means no ramp was running.
        const auto rescaled = length == 0 ? 0.0 : std::round (static_cast<double> (n) * remaining / length);
        remaining = static_cast<int> (std::clamp (rescaled, 0.0, static_cast<double> (std::max (0, n))));
        step = remaining > 0 ? (target - current) / static_cast<float> (remaining) : 0.0f;
        length = n;
    }

    const auto difference = std::abs (x - target);
    // Differences within rounding error do not restart the ramp. A value that is not finite always
    // counts as different.
    const auto differs =
        ! (std::isfinite (x) && std::isfinite (target)) ||
        (difference > std::max (std::abs (x), std::abs (target)) * std::numeric_limits<float>::epsilon() &&
         difference > std::numeric_limits<float>::min());

    if (differs)
    {
        if (n <= 0)
        {
            current = target = x;
            remaining = 0;
        }
        else
        {
            target = x;
            // Every change restarts the full ramp from the current value. A held input is thus
            // reached in n equal steps, while one that changes at each sample moves only 1/n of
            // the distance, like a one-pole low-pass.
            remaining = n;
            step = (x - current) / static_cast<float> (n);
        }
    }

    if (remaining > 0)
    {
        --remaining;
        // The last step lands on the target itself, so rounding errors of the added steps do not
        // remain.
        current = remaining == 0 ? target : current + step;
    }

    return n <= 0 ? x : current;
}

void TVKDigitalReducer::Glide::stop() noexcept
{
    current = target = 0.0f;
    remaining = 0;
    step = 0.0f;
    length = 0;
}

//==============================================================================
TVKDigitalReducer::Reducer::Reducer (juce::int64 initialSeed) : seed (initialSeed)
{
    random.setSeed (seed);
}

void TVKDigitalReducer::Reducer::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    // Only the holds and glides are cleared here; the jitter rate and the random sequence go on
    // until reset.
    clearHolds();
}

void TVKDigitalReducer::Reducer::reset() noexcept
{
    clearHolds();
    jitterRate = fullRateHz;
    random.setSeed (seed);
}

void TVKDigitalReducer::Reducer::setRandomSeed (juce::int64 newSeed) noexcept
{
    seed = newSeed;
    random.setSeed (seed);
}

void TVKDigitalReducer::Reducer::clearHolds() noexcept
{
    outputGlide.stop();
    jitterGlide.stop();
    holdPhase = heldNew = heldOld = 0.0f;
    jitterPhase = jitterNew = jitterOld = 0.0f;
}

float TVKDigitalReducer::Reducer::quantise (float y, float bits) noexcept
{
    // Full depth passes the sample untouched, without any rounding.
    if (bits >= fullBits)
        return y;

    if (bits < epsilon)
        return 0.0f;

    // The power is taken only when the depth changes, so a steady setting costs one comparison per
    // sample.
    if (bits != cachedBits)
    {
        cachedBits = bits;
        levels = std::exp2 (bits) - 1.0f;
    }

    // For a tiny depth exp2 can round to 1, which would leave 0 to divide by.
    if (levels < epsilon)
        return 0.0f;

    // At 3 bits there are 7 steps up to full scale: 0.5 scales to 3.5, which gives 4/7 = 0.571
    // when rounded to nearest or away from zero and 3/7 = 0.429 toward zero.
    const auto scaled = y * levels;
    float v;

    switch (roundingMode)
    {
        case roundAwayFromZero:
            v = std::copysign (std::ceil (std::abs (scaled)), scaled);
            break;
        case roundTowardZero:
            v = std::trunc (scaled);
            break;
        default:
            v = std::round (scaled);
            break;
    }

    // Below one bit the grid's only level within full scale is 0, and its
    // next level lies 1 / levels out (millions for a depth near 0): limited
    // to full scale, a depth ramping through (0, 1) cannot spike.
    if (levels < 1.0f)
        return std::clamp (v / levels, -1.0f, 1.0f);

    return v / levels;
}

float TVKDigitalReducer::Reducer::processSample (float x, float bits, float rate, float jitter, float smoothing,
                                                 float glideSeconds) noexcept
{
    const auto fs = sampleRate;

    // Jitter stage: a hold at a randomly moving rate.
    auto y = x;
    {
        const auto period = std::max (1.0f, fs / jitterRate);
        auto fraction = 1.0f;
        jitterPhase += 1.0f;

        if (jitterPhase >= period)
        {
            // Without jitter the hold still follows the input, although its output is not used, so
            // that fresh values are in place when the jitter rises.
            if (jitter <= 0.0f)
            {
                auto f = jitterPhase - period;
                const auto skipped = f >= period;
                while (f >= period)
                    f -= period;

                // If more than one period has passed, the earlier held value is out of date, so
                // both ends of the blend take the current input.
                jitterOld = skipped ? x : jitterNew;
                jitterNew = x;
                jitterPhase = f;
                jitterRate = fullRateHz;
            }
            else
            {
                // The period stays fixed within this loop; a rate drawn here takes effect at the
                // next sample.
                while (jitterPhase >= period)
                {
                    jitterPhase -= period;
                    jitterOld = jitterNew;
                    jitterNew = x;
                    const auto u = std::min (random.nextFloat(), highestRandom);
                    // t = 1 gives the full rate and t = 0 the slowest. A jitter of 1 makes it 1 -
                    // u^2, so u = 0.5 gives 0.75 and about 18 % of the range; a small jitter stays
                    // near the full rate.
                    const auto t = 1.0f - jitter * (u + jitter * (u * u - u));
                    jitterRate = slowestJitterRateHz +
                                 (fullRateHz - slowestJitterRateHz) * (std::pow (1000.0f, t) - 1.0f) / 999.0f;
                }
            }

            // The part of a sample by which the hold boundary was passed. With a period of 2.5,
            // phase 3 wraps to 0.5 and the output is half old, half new, so steps can fall between
            // samples.
            fraction = jitterPhase - std::floor (jitterPhase);
        }

        if (jitter > 0.0f)
        {
            const auto s = smoothStep (jitterPhase, period, smoothing);
            const auto stepped = (1.0f - s) * jitterOld + s * jitterNew;
            y = (1.0f - fraction) * jitterOld + fraction * stepped;
        }
    }

    // The glide time scales with the jitter, so at 0 this stage passes the signal straight
    // through.
    y = jitterGlide.process (y, fs, jitter * glideSeconds);

    // Rate stage: the same hold at the set rate, never jittered; at 0 Hz the
    // period never ends and the held value stays.
    {
        const auto period = rate > 0.0f ? std::max (1.0f, fs / rate) : std::numeric_limits<float>::infinity();
        auto fraction = 1.0f;
        holdPhase += 1.0f;

        if (holdPhase >= period)
        {
            auto f = holdPhase - period;
            const auto skipped = f >= period;
            while (f >= period)
                f -= period;

            heldOld = skipped ? y : heldNew;
            heldNew = y;
            holdPhase = f;
            fraction = holdPhase - std::floor (holdPhase);
        }

        // At the full rate the sample passes as it is, while the hold above keeps tracking it.
        if (rate < fullRateHz)
        {
            const auto s = smoothStep (holdPhase, period, smoothing);
            const auto stepped = (1.0f - s) * heldOld + s * heldNew;
            y = (1.0f - fraction) * heldOld + fraction * stepped;
        }
    }

    // Rounding follows both holds, so their blended values land on the grid too; only the last
    // glide leaves it.
    y = quantise (y, bits);

    // The glide fades with the depth: the whole time at 1 bit, none at full depth. The limit at 0
    // covers depths above full.
    return outputGlide.process (y, fs, std::max (0.0f, glideSeconds * (fullBits - bits) / (fullBits - 1.0f)));
}

//==============================================================================
void TVKDigitalReducer::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<5>::prepare (newSampleRate, maximumBlockSize);
    left.prepare (newSampleRate, maximumBlockSize);
    right.prepare (newSampleRate, maximumBlockSize);

    // These values together let the signal pass unchanged until parameters arrive.
    smoothers[bitDepthSmoother].setCurrentAndTargetValue (fullBits);
    smoothers[rateSmoother].setCurrentAndTargetValue (fullRateHz);
    smoothers[jitterSmoother].setCurrentAndTargetValue (0.0f);
    smoothers[stepSmoothingSmoother].setCurrentAndTargetValue (0.0f);
    smoothers[glideTimeSmoother].setCurrentAndTargetValue (0.0f);
}

void TVKDigitalReducer::reset() noexcept
{
    settleSmoothers();
    left.reset();
    right.reset();
}

void TVKDigitalReducer::setRandomSeed (juce::int64 seed) noexcept
{
    left.setRandomSeed (seed);
    // The neighbouring seed gives the right channel its own jitter sequence.
    right.setRandomSeed (seed + 1);
}

float TVKDigitalReducer::glideSecondsFor (float filterAmount) noexcept
{
    const auto h = 1.0f - filterAmount;

    if (h >= 1.0f)
        return 0.0f;

    // An amount of 1 gives 1250 Hz and 0.8 ms; 0.5 gives about 5755 Hz and 0.17 ms.
    const auto corner =
        h <= 0.0f ? slowestCornerHz : (std::pow (10.0f, h) - 1.0f) / 9.0f * cornerRangeHz + slowestCornerHz;
    return corner >= fastestCornerHz ? 0.0f : 1.0f / corner;
}

void TVKDigitalReducer::setParameters (const Parameters& p, bool immediate) noexcept
{
    left.roundingMode = right.roundingMode = p.roundingMode;
    setSmoothed (bitDepthSmoother, p.bitDepth, immediate);
    setSmoothed (rateSmoother, p.sampleRate, immediate);
    setSmoothed (jitterSmoother, p.jitter, immediate);
    setSmoothed (stepSmoothingSmoother, p.filterAmount, immediate);

    // The filter amount drives two smoothers; if it is not finite, no glide time can be derived
    // and the last target stays.
    if (std::isfinite (p.filterAmount))
        setSmoothed (glideTimeSmoother, glideSecondsFor (p.filterAmount), immediate);
}

void TVKDigitalReducer::processSample (float& l, float& r) noexcept
{
    const auto bits = std::max (smoothers[bitDepthSmoother].getNextValue(), 0.0f);
    const auto rate = std::max (smoothers[rateSmoother].getNextValue(), 0.0f);
    // The hold and rate laws expect 0 .. 1, so the smoothed values are limited here, once for both
    // channels.
    const auto jitter = std::clamp (smoothers[jitterSmoother].getNextValue(), 0.0f, 1.0f);
    const auto smoothing = std::clamp (smoothers[stepSmoothingSmoother].getNextValue(), 0.0f, 1.0f);
    const auto glide = std::max (smoothers[glideTimeSmoother].getNextValue(), 0.0f);

    l = left.processSample (l, bits, rate, jitter, smoothing, glide);
    r = right.processSample (r, bits, rate, jitter, smoothing, glide);
}
