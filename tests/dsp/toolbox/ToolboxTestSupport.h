#pragma once

// Direct evaluation of the transform sums in long double, for comparing the
// fast transforms against their definitions, and small helpers shared by the
// toolbox tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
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

// The sequence of the process-wide uniform generators from their initial
// state: the values of vectorFillNoise, and as integers the terms of
// noiseGaussian and the offsets of the recursive filters.
inline std::vector<std::uint32_t> generatorStates (int count)
{
    std::vector<std::uint32_t> states;
    std::uint32_t state = 1;
    for (int i = 0; i < count; ++i)
    {
        state *= 663608941u;
        states.push_back (state);
    }
    return states;
}

inline std::vector<float> uniformSequence (int count)
{
    std::vector<float> values;
    for (const auto state : generatorStates (count))
        values.push_back (floatFromBits (0x40000000u | (state >> 9)) - 3.0f);
    return values;
}

// True when every chunk drawn is a run of consecutive values of `sequence`
// starting at a multiple of the chunk length, and the runs together cover the
// sequence exactly once: what callers drawing at once under one lock get.
inline bool coveredByRuns (const std::vector<std::vector<float>>& drawn, const std::vector<float>& sequence,
                           size_t chunk)
{
    std::vector<int> used (sequence.size() / chunk, 0);
    std::unordered_multimap<std::uint32_t, size_t> starts;
    for (size_t run = 0; run < used.size(); ++run)
        starts.emplace (bitsOf (sequence[run * chunk]), run);
    for (const auto& values : drawn)
        for (size_t start = 0; start + chunk <= values.size(); start += chunk)
        {
            bool found = false;
            const auto candidates = starts.equal_range (bitsOf (values[start]));
            for (auto candidate = candidates.first; candidate != candidates.second && ! found; ++candidate)
            {
                const size_t at = candidate->second * chunk;
                if (std::equal (values.begin() + long (start), values.begin() + long (start + chunk),
                                sequence.begin() + long (at)))
                {
                    found = true;
                    ++used[candidate->second];
                }
            }
            if (! found)
                return false;
        }
    return std::all_of (used.begin(), used.end(), [] (int count) { return count == 1; });
}

// Runs `check` in a newly started copy of this test binary, where the
// process-wide generators still have their initial state. The copy runs the
// test from its start, so nothing before this call may draw from them.
template <typename Check>
void expectInFreshProcess (Check check)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::exit (check() ? 0 : 1), ::testing::ExitedWithCode (0), "");
}

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace toolbox::test
