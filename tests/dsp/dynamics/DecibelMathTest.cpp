/*
 * Checks the conversions between level and decibels, first against formulas built on std::log10
 * and std::pow, then the block forms against the single-value forms. The two sweeps supply the
 * inputs of both tests. The first test allows a small error through expectClose; the second allows
 * none and compares bits, so a value must come out the same whether it is converted alone or
 * inside a block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/dynamics/TVKDecibelMath.h"

namespace
{
// As an amplitude this is 10^-18, so the lower part of the level sweep, which starts at 10^-40,
// lands on the floor.
constexpr float floorDb = -360.0f;
// A few parts in 10^7 of the value: well below a -120 dB difference in a gain.
constexpr double relativeTolerance = 5.0e-7;

/** A sweep of levels over the range a compressor meets, signs and edges included. */
std::vector<float> levelSweep()
{
    std::vector<float> levels;
    // Steps of 0.0137 decades are about 0.27 dB. The lowest powers lie below the smallest normal
    // float, so subnormal levels are converted too.
    for (auto exponent = -40.0; exponent <= 4.0; exponent += 0.0137)
        levels.push_back (static_cast<float> (std::pow (10.0, exponent)));

    for (const auto edge :
         { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1.41421356f, 0.70710678f, std::numeric_limits<float>::min(),
           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        levels.push_back (edge);

    return levels;
}

std::vector<float> decibelSweep()
{
    std::vector<float> values;
    for (auto db = -400.0f; db <= 120.0f; db += 0.0731f)
        values.push_back (db);

    // At 1000 dB the factor overflows a float to infinity and at -1000 dB it underflows to zero;
    // expectClose demands both exactly.
    for (const auto edge : { 0.0f, -0.0f, 6.0206f, -6.0206f, -1000.0f, 1000.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        values.push_back (edge);

    return values;
}

float libraryDecibels (float level)
{
    // Zero, negative and NaN levels fail the comparison and give the floor, so log10 never sees
    // them.
    return level > 0.0f ? std::max (floorDb, std::log10 (level) * 20.0f) : floorDb;
}

float libraryFactor (float db)
{
    return db == 0.0f ? 1.0f : std::pow (10.0f, db * 0.05f);
}

// The absolute term matters where the reference nears zero: a level close to 1 is close to 0 dB,
// and a purely relative margin would vanish there.
void expectClose (double value, double reference, double absolute, const char* what, float input)
{
    if (std::isnan (reference))
    {
        EXPECT_TRUE (std::isnan (value)) << what << " of " << input;
        return;
    }

    // An infinite reference would make the margin infinite too, and then the check would say
    // nothing about a finite value.
    if (std::isinf (reference) || reference == 0.0)
    {
        EXPECT_EQ (value, reference) << what << " of " << input;
        return;
    }

    EXPECT_NEAR (value, reference, std::abs (reference) * relativeTolerance + absolute) << what << " of " << input;
}
} // namespace

TEST (DecibelMath, LevelsAndFactorsFollowTheLibrary)
{
    for (const auto level : levelSweep())
        expectClose (TVKDecibelMath::levelToDecibels (level, floorDb), libraryDecibels (level), 1.0e-6, "decibels",
                     level);

    for (const auto db : decibelSweep())
        expectClose (TVKDecibelMath::decibelsToFactor (db), libraryFactor (db), 0.0, "factor", db);

    // The sweep lets 0 dB be off by the relative tolerance; here unity gain has to be exact.
    EXPECT_EQ (TVKDecibelMath::decibelsToFactor (0.0f), 1.0f);
    EXPECT_EQ (TVKDecibelMath::levelToDecibels (1.0f, floorDb), 0.0f);
}

TEST (DecibelMath, BlocksGiveTheSampleFormsBits)
{
    // Every length through a few vectors, so that each value falls in every
    // lane and in the scalar tail; the right side differs from the left.
    const auto levels = levelSweep();
    const auto values = decibelSweep();

    for (const int length : { 1, 7, 8, 9, 31, 64, 257 })
    {
        for (size_t start = 0; start + static_cast<size_t> (length) <= levels.size(); start += 97)
        {
            std::vector<float> left (levels.begin() + static_cast<long> (start),
                                     levels.begin() + static_cast<long> (start) + length);
            std::vector<float> right (left.rbegin(), left.rend());
            std::vector<float> db (left.size());
            TVKDecibelMath::peakDecibels (left.data(), right.data(), db.data(), length, floorDb);

            for (size_t i = 0; i < db.size(); ++i)
            {
                const auto expected =
                    TVKDecibelMath::levelToDecibels (std::max (std::abs (left[i]), std::abs (right[i])), floorDb);
                // Comparing bytes tells 0.0 from -0.0 and accepts NaNs with equal bits, neither of
                // which == does.
                ASSERT_TRUE (std::memcmp (&db[i], &expected, sizeof expected) == 0)
                    << "level " << left[i] << " / " << right[i] << " at " << i << " of " << length;
            }
        }

        for (size_t start = 0; start + static_cast<size_t> (length) <= values.size(); start += 89)
        {
            const auto* input = values.data() + start;
            std::vector<float> factor (static_cast<size_t> (length));
            TVKDecibelMath::factors (input, factor.data(), length);

            for (size_t i = 0; i < factor.size(); ++i)
            {
                const auto expected = TVKDecibelMath::decibelsToFactor (input[i]);
                ASSERT_TRUE (std::memcmp (&factor[i], &expected, sizeof expected) == 0)
                    << "dB " << input[i] << " at " << i << " of " << length;
            }
        }
    }
}
