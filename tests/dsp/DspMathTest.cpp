/*
 * Checks the scalar math helpers against standard library results and hand-worked values, with
 * most of the weight on their edges: silence floors, zeros, NaN, infinities, denormals and
 * arguments outside the working range. Where a helper has float and double forms, the literal's
 * type selects the one under test, so dropping an f suffix changes what is checked.
 */
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "dsp/TVKDspMath.h"

namespace
{
TEST (DspMath, ConstantsAreTheNearestValuesOfEachType)
{
    EXPECT_EQ (TVKDspMath::pi<double>, std::acos (-1.0));
    EXPECT_EQ (TVKDspMath::twoPi<double>, 2.0 * std::acos (-1.0));
    EXPECT_EQ (TVKDspMath::halfPi<double>, 0.5 * std::acos (-1.0));
    // The value is worked out in long double and narrowed last, so the float is compared with a
    // correctly rounded constant.
    EXPECT_EQ (TVKDspMath::pi<float>, static_cast<float> (std::acos (-1.0L)));
    EXPECT_EQ (TVKDspMath::twoPi<float>, static_cast<float> (2.0L * std::acos (-1.0L)));
}

TEST (DspMath, DecibelConversionsAndTheirFloors)
{
    const struct
    {
        float db;
        float gain;
    } cases[] = { { 0.0f, 1.0f }, { 20.0f, 10.0f }, { -40.0f, 0.01f }, { -6.0206f, 0.5f }, { 6.0206f, 2.0f } };

    for (const auto& c : cases)
    {
        // The gain tolerance scales with the gain, so 0.01 is held as tightly in proportion as 10;
        // decibels are already logarithmic and use a fixed one.
        EXPECT_NEAR (TVKDspMath::decibelsToGain (c.db), c.gain, 1.0e-5f * c.gain) << c.db;
        EXPECT_NEAR (TVKDspMath::gainToDecibels (c.gain, -100.0f), c.db, 1.0e-4f) << c.gain;
    }

    // The floor itself counts as silence: -60 dB gives exactly 0 with a floor of -60, while -59.9
    // dB still gives a positive gain.
    EXPECT_EQ (TVKDspMath::decibelsToGain (-60.0f, -60.0f), 0.0f) << "at the silence floor";
    EXPECT_EQ (TVKDspMath::decibelsToGain (-80.0f, -60.0f), 0.0f);
    EXPECT_GT (TVKDspMath::decibelsToGain (-59.9f, -60.0f), 0.0f);

    // Inputs without a usable logarithm give the floor, and so does 1.0e-9, whose -180 dB lies
    // below -90.
    for (const auto gain : { 0.0f, -1.0f, 1.0e-9f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (TVKDspMath::gainToDecibels (gain, -90.0f), -90.0f) << gain;

    EXPECT_DOUBLE_EQ (TVKDspMath::decibelsToGain (-120.0), 1.0e-6);
}

TEST (DspMath, ClearlyDifferentHoldsOnlyWhereApproximatelyEqualFails)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto tiny = std::numeric_limits<float>::min();
    constexpr auto big = std::numeric_limits<float>::max();
    // Steps x upwards by count adjacent floats.
    const auto above = [] (float x, int count)
    {
        for (int i = 0; i < count; ++i)
            x = std::nextafter (x, std::numeric_limits<float>::infinity());
        return x;
    };

    // Adjacent floats do not count as different, but two steps apart do; around zero the limit
    // lies between one and two times the smallest normal. The pair big and -big must be told apart
    // although its difference overflows to infinity. Every row with an infinity or a NaN expects
    // false, even for unequal values.
    const struct
    {
        float a, b;
        bool different;
    } cases[] = {
        { 1.0f, 1.0f, false },
        { 1.0f, above (1.0f, 1), false },
        { 1.0f, above (1.0f, 2), true },
        { 0.005f, 0.0062f, true },
        { -0.0f, 0.0f, false },
        { 0.0f, tiny, false },
        { 0.0f, 0.5f * tiny, false },
        { 0.0f, 2.0f * tiny, true },
        { big, -big, true },
        { inf, inf, false },
        { inf, 1.0f, false },
        { -inf, inf, false },
        { inf, big, false },
        { nan, nan, false },
        { nan, 1.0f, false },
        { 1.0f, nan, false },
    };

    for (const auto& c : cases)
    {
        // Each pair is tried in both orders, as the answer must not depend on the argument order.
        for (const auto& [a, b] : { std::pair { c.a, c.b }, std::pair { c.b, c.a } })
        {
            EXPECT_EQ (TVKDspMath::clearlyDifferent (a, b), c.different) << a << " " << b;

            // A clear difference settles the question; for finite values it is the whole answer.
            if (TVKDspMath::clearlyDifferent (a, b))
                EXPECT_FALSE (TVKDspMath::approximatelyEqual (a, b) || a == b) << a << " " << b;
            if (std::isfinite (a) && std::isfinite (b))
                EXPECT_NE (TVKDspMath::clearlyDifferent (a, b), TVKDspMath::approximatelyEqual (a, b)) << a << " " << b;
        }
    }
}

TEST (DspMath, FlushZeroesOnlyWhatIsBelowTheFloor)
{
    // The float floor lies between 100 and 2048 times the smallest normal, well above the
    // denormals; the double floor lies between 9.0e-16 and 2.0e-15. The sign plays no part.
    const auto smallestNormal = std::numeric_limits<float>::min();
    EXPECT_EQ (TVKDspMath::flush (smallestNormal), 0.0f);
    EXPECT_EQ (TVKDspMath::flush (-100.0f * smallestNormal), 0.0f);
    EXPECT_EQ (TVKDspMath::flush (smallestNormal * 0.5f), 0.0f) << "a denormal";
    EXPECT_EQ (TVKDspMath::flush (-2048.0f * smallestNormal), -2048.0f * smallestNormal);
    EXPECT_EQ (TVKDspMath::flush (1.0e-30f), 1.0e-30f);

    EXPECT_EQ (TVKDspMath::flush (9.0e-16), 0.0);
    EXPECT_EQ (TVKDspMath::flush (-2.0e-15), -2.0e-15);
    EXPECT_EQ (TVKDspMath::flush (0.25), 0.25);
}

TEST (DspMath, FastSineAndTheParabolicBlend)
{
    for (int i = 0; i <= 1000; ++i)
    {
        const auto x = TVKDspMath::halfPi<float> * static_cast<float> (i) / 1000.0f;
        ASSERT_NEAR (TVKDspMath::fastSin (x), std::sin (x), 1.0e-6f) << x;
    }
    // The argument is clamped, so 4.0 gives the sine of pi/2, near 1, and not the true sine, about
    // -0.76.
    EXPECT_EQ (TVKDspMath::fastSin (4.0f), TVKDspMath::fastSin (TVKDspMath::halfPi<float>)) << "held at pi/2";

    // Outside 0 to 1 the blend holds its end values. Halfway it gives 8.25, above the 5.5 of a
    // straight line.
    const struct
    {
        float x, expected; // blend of a = 1, b = 10
    } cases[] = { { -1.0f, 1.0f }, { 0.0f, 1.0f }, { 0.5f, 8.25f }, { 1.0f, 10.0f }, { 2.0f, 10.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (TVKDspMath::parabolicBlend (1.0f, 10.0f, c.x), c.expected) << c.x;
}
} // namespace
