/*
 * Computes one control value per call from a phase counted in cycles. getNextValue advances and
 * wraps the phase, adds the offset, picks which cycle's random values apply, evaluates a fixed or
 * morphed shape, then applies level and fade. The shape functions are const and read their random
 * values through segmentIndex, so that must be set before they run. retrigger and each wrap in
 * looping mode shift the random queues by one cycle, while a one-shot keeps its values until the
 * next retrigger.
 */
#include "dsp/oscillators/TVKMorphingLFO.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "dsp/oscillators/TVKOptimizedSineOsc.h"

namespace
{
constexpr float largestFloatBelowOne = 0.99999988f;
constexpr double largestDoubleBelowOne = 0.9999999999999998;

constexpr float oneThird = 0.33333334f;
constexpr float twoThirds = 0.6666667f;
constexpr float morphSegments = 3.0f;

// The rational sine of the random sine, in single precision.
constexpr float ratPi = 3.1415927f;
constexpr float ratTwoPi = 6.2831855f;
constexpr float bhaskaraDenominator = 49.348026f;
constexpr float sineQuarterShift = 0.75f;

// The ramp's random depth.
constexpr float rampRandomDepth = 0.875f;

// Beyond this a sample count cannot be rounded into an int.
constexpr double largestFadeStep = 1.0e9;

// Bhaskara's approximation of sin (theta), meant for -pi..pi only. At pi / 2, h is 2.467 and the
// quotient is 39.48 / (49.35 - 9.87) = 1. The negative half mirrors the positive one.
float rationalSine (float theta) noexcept
{
    if (theta > 0.0f)
    {
        const auto h = theta * (ratPi - theta);
        return 16.0f * h / (bhaskaraDenominator - 4.0f * h);
    }

    const auto h = -theta * (theta + ratPi);
    return -16.0f * h / (bhaskaraDenominator - 4.0f * h);
}

/** 0 at x = 0, 1 at x = 0.5, back to 0 at x = 1: the raised cosine. */
float raisedCosine (float x) noexcept
{
    return 0.5f - 0.5f * rationalSine (ratTwoPi * x - ratPi);
}

// The mask lets callers ask for index + 1 at the last entry: 2048 reads entry 0.
float unipolarTable (int index) noexcept
{
    return 0.5f + 0.5f * sineTable.values[static_cast<size_t> (index & TVKSineTable::indexMask)];
}

float blend (float a, float b, float w) noexcept
{
    return a * (1.0f - w) + b * w;
}
} // namespace

//==============================================================================
void TVKMorphingLFO::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, newMaxBlockSize);
    drawAllRandomValues();
}

void TVKMorphingLFO::reset() noexcept
{
    phase = 0.0;
    lastShapeValue = 0.5f;
    fadeActive = false;
    fadePosition = 0;
    fadeGain = 1.0f;
    segmentIndex = 0;
    drawAllRandomValues();
}

void TVKMorphingLFO::drawAllRandomValues() noexcept
{
    // Four draws per slot in this order; changing it changes what a reseeded generator renders.
    for (size_t i = 0; i < numRandomValues; ++i)
    {
        randomA[i] = generator.nextFloat();
        randomB[i] = generator.nextFloat();
        previousRandomA[i] = generator.nextFloat();
        previousRandomB[i] = generator.nextFloat();
    }
}

void TVKMorphingLFO::setParameters (float shapeToUse, float randomAmountToUse, float rateHz, float phaseOffsetToUse,
                                    float levelToUse, float fadeSecondsToUse) noexcept
{
    // Each value is checked on its own, so one bad input does not hold back the others. The member
    // is a template parameter because rate and phaseOffset are doubles.
    const auto keep = [] (auto& member, float value)
    {
        if (std::isfinite (value))
            member = value;
    };

    // Limited before the cast, since converting an out-of-range float to int is undefined. 1.6
    // selects index 2.
    if (discreteShape && std::isfinite (shapeToUse))
        shapeIndex = static_cast<int> (std::round (juce::jlimit (-1.0e6f, 1.0e6f, shapeToUse)));

    keep (shape, shapeToUse);
    keep (randomAmount, randomAmountToUse);
    keep (rate, rateHz);
    keep (phaseOffset, phaseOffsetToUse);
    keep (level, levelToUse);

    if (! std::isfinite (fadeSecondsToUse))
        return;

    fadeOut = fadeSecondsToUse < 0.0f;
    fadeSeconds = std::abs (fadeSecondsToUse);

    if (fadeSeconds != 0.0f)
    {
        // Worked out in double because INT_MAX has no exact float and would round up past the int
        // range. 0.5 s at 48 kHz gives 24000 samples.
        const auto samples = static_cast<double> (fadeSeconds) * static_cast<double> (sampleRate);
        fadeLength = static_cast<int> (std::round (std::min (samples, static_cast<double> (INT_MAX))));
    }
    else
    {
        // A zero fade time also cancels a running fade. The gain must return to 1 here, because a
        // finished fade-out has left it at 0.
        fadePosition = 0;
        fadeGain = 1.0f;
        fadeActive = false;
        fadeLength = 0;
    }
}

void TVKMorphingLFO::retrigger() noexcept
{
    // fadeGain is left alone: the next getNextValue recomputes it if there is a fade length, and
    // otherwise just clears the flag.
    fadeActive = true;
    fadePosition = 0;
    phase = 0.0;
    advanceRandomValues();
}

float TVKMorphingLFO::advanceRandomValues() noexcept
{
    const auto shiftIn = [] (RandomQueue& queue, float value)
    {
        queue[0] = queue[1];
        queue[1] = queue[2];
        queue[2] = value;
    };

    // The previous queues take the old last values before the current queues shift. After the call
    // previousRandomA[2] equals randomA[1], so one cycle starts from the value the cycle before it
    // ended on.
    shiftIn (previousRandomA, randomA[2]);
    shiftIn (previousRandomB, randomB[2]);
    shiftIn (randomA, generator.nextFloat());
    const auto second = generator.nextFloat();
    shiftIn (randomB, second);
    return second;
}

void TVKMorphingLFO::copyStateFrom (const TVKMorphingLFO& other) noexcept
{
    segmentIndex = other.segmentIndex;

    if (&other == this)
        return;

    previousRandomA = other.previousRandomA;
    previousRandomB = other.previousRandomB;
    randomA = other.randomA;
    randomB = other.randomB;
}

//==============================================================================
float TVKMorphingLFO::wrap (float position) const noexcept
{
    // floor rather than truncation, so a negative position wraps upwards: -0.25 becomes 0.75.
    const auto whole = std::floor (position);
    const auto fraction = position - whole;

    // A tiny negative position can round to a fraction of exactly 1, which the clamp keeps below a
    // whole cycle.
    if (playMode == looping)
        return std::clamp (fraction, 0.0f, largestFloatBelowOne);

    // A one-shot held at a whole cycle keeps showing the cycle's end.
    if (fraction == 0.0f && whole != 0.0f)
        return 1.0f;

    return fraction;
}

float TVKMorphingLFO::getNextValue (double numSamples) noexcept
{
    // At 2 Hz and 48 kHz, 480 samples add 0.02 cycles.
    phase += rate / static_cast<double> (sampleRate) * numSamples;

    // A rate or count that is not finite must not stop the oscillator for good.
    if (! std::isfinite (phase))
        phase = 0.0;

    if (playMode == oneShot)
    {
        if (phase > 1.0)
            phase = 1.0;
    }
    else if (playMode == looping && phase > 1.0)
    {
        // A step over several cycles keeps only the fraction and moves the random values on once:
        // 3.2 becomes 0.2 with one shift.
        phase = std::clamp (phase - std::floor (phase), 0.0, largestDoubleBelowOne);
        advanceRandomValues();
    }

    auto position = static_cast<float> (phase + phaseOffset);

    if (! std::isfinite (position))
        position = 0.0f;

    // With an offset, phase 0.9 + 0.3 = 1.2 selects slot 2, the next cycle's values. When the
    // phase wraps, the queues shift and the same values are read from slot 1. Exactly 1 still
    // counts as the current cycle.
    segmentIndex = position < 0.0f ? 0 : (position <= 1.0f ? 1 : 2);

    const auto value = discreteShape ? getShapeValue (position, shapeIndex, randomAmount) : morph (position);
    lastShapeValue = value;

    // A negative level inverts and lifts the result back above 0: level -0.5 with value 0.3 gives
    // -0.15 + 0.5 = 0.35. The lift stops at 1 for levels below -1.
    const auto out = level >= 0.0f ? level * value : level * value - std::max (-1.0f, level);

    if (fadeActive && fadeLength >= 1)
    {
        // The comparison is also false for not-a-number, so such a count leaves the fade where it
        // is.
        if (std::abs (numSamples) <= largestFadeStep)
            fadePosition += static_cast<int> (std::nearbyint (numSamples));

        // The position has already moved, so the gain belongs to the end of this step: 6000 of
        // 24000 samples gives 0.25, or 0.75 when fading out.
        auto gain = static_cast<float> (fadePosition) / static_cast<float> (fadeLength);

        if (fadeOut)
            gain = 1.0f - gain;

        fadeGain = std::clamp (gain, 0.0f, 1.0f);

        if (fadePosition >= fadeLength)
        {
            // Only the counter is cleared. fadeGain keeps its final value, so a completed fade-out
            // stays at 0 until a retrigger or a zero fade time.
            fadePosition = 0;
            fadeActive = false;
        }
    }
    else if (fadePosition >= fadeLength)
    {
        fadePosition = 0;
        fadeActive = false;
    }

    // Not-a-number settings written directly still leave a number in range.
    const auto result = std::clamp (out, 0.0f, 1.0f) * fadeGain;
    // clamp passes not-a-number through, so this check has to come last.
    return std::isfinite (result) ? result : 0.0f;
}

//==============================================================================
float TVKMorphingLFO::morph (float position) const noexcept
{
    const auto s = shape;
    const auto r = randomAmount;

    // At either end of a segment only one shape is evaluated; in between both are read at the same
    // position and blended.
    const auto mix = [position, r] (float w, auto first, auto second)
    {
        if (w <= 0.0f)
            return first (position, r);

        if (w >= 1.0f)
            return second (position, r);

        return blend (first (position, r), second (position, r), w);
    };

    const auto sineOf = [this] (float p, float a) { return sineShape (p, a); };
    const auto triangleOf = [this] (float p, float a) { return triangleShape (p, a); };
    const auto rampOf = [this] (float p, float a) { return rampShape (p, a); };
    const auto squareOf = [this] (float p, float a) { return squareShape (p, a); };

    // Each third of the control covers one pair of shapes. Shape 0.5 falls in the second third
    // with weight (0.5 - 0.333) x 3 = 0.5, half triangle and half ramp.
    if (s < oneThird)
        return mix (morphSegments * s, sineOf, triangleOf);

    if (s < twoThirds)
        return mix ((s - oneThird) * morphSegments, triangleOf, rampOf);

    return mix ((s - twoThirds) * morphSegments, rampOf, squareOf);
}

float TVKMorphingLFO::getShapeValue (float position, int index, float amount) const noexcept
{
    switch (index)
    {
        case sine:
            return sineShape (position, amount);
        case triangle:
            return triangleShape (position, amount);
        case ramp:
            return rampShape (position, amount);
        case square:
            return squareShape (position, amount);
        default:
            return 0.0f;
    }
}

float TVKMorphingLFO::sineShape (float position, float amount) const noexcept
{
    // p can be exactly 1 for a held one-shot; the index is then 2048 and the table mask brings it
    // back to entry 0.
    const auto p = wrap (position);
    const auto x = p * static_cast<float> (TVKSineTable::size);
    const auto i = static_cast<int> (x);
    const auto f = x - static_cast<float> (i);
    const auto y = (1.0f - f) * unipolarTable (i) + f * unipolarTable (i + 1);

    if (amount == 0.0f)
        return y;

    // The shift makes c 0 at both ends of the cycle and 1 at its middle: p = 0.5 gives q = 0.25,
    // where rationalSine gets -pi / 2. Wrapping q keeps theta within the approximation's range.
    auto q = p + sineQuarterShift;
    if (q > 1.0f)
        q -= 1.0f;

    const auto c = raisedCosine (q);
    const auto a = valueA();
    const auto previous = previousA();
    const auto low = (1.0f - y) * previous + y * a;

    // middle jumps from previousA to valueB as p passes 0.5, but c is 1 there and gives it no
    // weight. At the cycle's ends c is 0 and middle alone counts, averaging the A and B values of
    // that end.
    float middle;
    if (p > 0.5f)
    {
        const auto u = p - 0.5f;
        middle = (1.0f - u) * valueB() + u * a;
    }
    else
    {
        const auto u = p + 0.5f;
        middle = (1.0f - u) * previousB() + u * previous;
    }

    const auto w = raisedCosine (c * low + (1.0f - c) * middle);
    return (1.0f - amount) * y + amount * w;
}

float TVKMorphingLFO::triangleShape (float position, float amount) const noexcept
{
    constexpr float quarter = 0.25f;
    constexpr float threeQuarters = 0.75f;

    const auto p = wrap (position);
    float plain;

    // Starts at 0.5, peaks at p = 0.25 and reaches 0 at p = 0.75, in step with the sine, so
    // morphing between them does not shift the cycle.
    if (p < quarter)
        plain = 2.0f * p + 0.5f;
    else if (p < threeQuarters)
        plain = 1.0f - 2.0f * (p - quarter);
    else
        plain = 2.0f * (p - threeQuarters);

    if (amount == 0.0f)
        return plain;

    // Straight lines through A' at 0, B' at 1/4, B at 3/4 and A at 1.
    float random;

    if (p < quarter)
        random = blend (previousA(), previousB(), 4.0f * p);
    else if (p < threeQuarters)
        random = blend (previousB(), valueB(), 2.0f * (p - quarter));
    else
        random = blend (valueB(), valueA(), 4.0f * (p - threeQuarters));

    return amount * random + (1.0f - amount) * plain;
}

float TVKMorphingLFO::rampShape (float position, float amount) const noexcept
{
    const auto falling = 1.0f - wrap (position);

    if (amount == 0.0f)
        return falling;

    // The random part only lowers the ramp's height and its end stays at 0. With A = B = 0.8 the
    // factor is 1 - 0.875 x 0.64 = 0.44, so amount 0.5 starts the cycle at 0.72.
    return falling * (1.0f - amount) + amount * falling * (1.0f - rampRandomDepth * valueA() * valueB());
}

float TVKMorphingLFO::squareShape (float position, float amount) const noexcept
{
    const auto high = wrap (position) <= 0.5f;

    if (amount == 0.0f)
        return high ? 1.0f : 0.0f;

    // The random amount pulls the high half towards A and the low half towards B. With amount 0.5
    // and both at 0.4 the levels are 0.7 and 0.2.
    return high ? (1.0f - amount) + amount * valueA() : amount * valueB();
}
