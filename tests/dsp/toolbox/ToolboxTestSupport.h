#pragma once

// Direct evaluation of the transform sums in long double, for comparing the
// fast transforms against their definitions, and small helpers shared by the
// toolbox tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace toolbox::test
{

using Real = long double;
constexpr Real pi = 3.141592653589793238462643383279502884L;

// cos and sin of 2π·m/period for every m, so the direct sums need no
// trigonometry per term.
struct UnitCircle
{
    explicit UnitCircle (int period) : cosines (size_t (period)), sines (size_t (period))
    {
        for (int m = 0; m < period; ++m)
        {
            cosines[size_t (m)] = std::cos (2 * pi * m / period);
            sines[size_t (m)] = std::sin (2 * pi * m / period);
        }
    }

    // One table per period for the whole test run (a test thread at a time).
    static const UnitCircle& shared (int period)
    {
        static std::map<int, std::unique_ptr<UnitCircle>> tables;
        auto& table = tables[period];
        if (table == nullptr)
            table = std::make_unique<UnitCircle> (period);
        return *table;
    }

    Real cosAt (long long m) const { return cosines[size_t (wrap (m))]; }
    Real sinAt (long long m) const { return sines[size_t (wrap (m))]; }

    long long wrap (long long m) const
    {
        const auto period = (long long) cosines.size();
        if ((period & (period - 1)) == 0)
            return m & (period - 1);
        return ((m % period) + period) % period;
    }

    std::vector<Real> cosines;
    std::vector<Real> sines;
};

template <typename T>
std::vector<T> randomSignal (int count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-1.0, 1.0);
    std::vector<T> values (size_t (std::max (count, 0)));
    for (auto& value : values)
        value = T (distribution (generator));
    return values;
}

// Largest difference relative to the largest magnitude of the expectation.
template <typename T>
Real relativeError (const std::vector<T>& actual, const std::vector<Real>& expected)
{
    Real worst = 0, scale = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        worst = std::max (worst, std::fabs (Real (actual[i]) - expected[i]));
        scale = std::max (scale, std::fabs (expected[i]));
    }
    return scale > 0 ? worst / scale : worst;
}

inline std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// Bit-exact comparison that also tells apart +0 and -0 and accepts any NaN.
inline ::testing::AssertionResult sameFloat (float actual, float expected)
{
    if ((std::isnan (actual) && std::isnan (expected)) || bitsOf (actual) == bitsOf (expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " (0x" << std::hex << bitsOf (actual) << ") is not " << expected
                                         << " (0x" << bitsOf (expected) << ")";
}

// Element by element with sameFloat.
inline void expectSameFloats (const std::vector<float>& actual, const std::vector<float>& expected,
                              const std::string& name)
{
    ASSERT_EQ (actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE (sameFloat (actual[i], expected[i])) << name << " [" << i << "]";
}

// Within `tolerance` of each expected value, relative to its magnitude where
// that exceeds 1.
template <typename Expected>
void expectNearFloats (const std::vector<float>& actual, const Expected& expected, double tolerance,
                       const std::string& name)
{
    ASSERT_EQ (actual.size(), std::size (expected)) << name;
    size_t i = 0;
    for (const auto value : expected)
    {
        const double want = double (value), got = double (actual[i]);
        if (std::isnan (want))
        {
            EXPECT_TRUE (std::isnan (got)) << name << " [" << i << "]";
        }
        else if (got != want)
        {
            EXPECT_NEAR (got, want, tolerance * std::max (1.0, std::fabs (want))) << name << " [" << i << "]";
        }
        ++i;
    }
}

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace toolbox::test
