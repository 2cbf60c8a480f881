#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "dsp/filters/TVKVectorOperations.h"

TEST (VectorOperations, ElementWiseOperationsAndEmptyCounts)
{
    std::vector<float> v { 1.0f, -2.0f, 3.0f, -0.0f, 5.0f, -6.0f };

    vectorScale (v.data(), 0.5f, 6);
    EXPECT_EQ (v, (std::vector<float> { 0.5f, -1.0f, 1.5f, -0.0f, 2.5f, -3.0f }));

    vectorNegateOdd (v.data(), 2);
    EXPECT_EQ (v, (std::vector<float> { 0.5f, 1.0f, 1.5f, 0.0f, 2.5f, -3.0f }));
    EXPECT_FALSE (std::signbit (v[3]));

    vectorAbs (v.data(), 6);
    EXPECT_EQ (v.back(), 3.0f);

    vectorAddScalar (v.data(), 1.0f, 3);
    EXPECT_EQ (v[0], 1.5f);
    EXPECT_EQ (v[3], 0.0f);

    vectorFill (v.data(), 7.0f, 2);
    EXPECT_EQ (v[1], 7.0f);
    EXPECT_EQ (v[2], 2.5f);

    const auto before = v;
    vectorScale (v.data(), 3.0f, 0);
    vectorNegateOdd (v.data(), -1);
    vectorAbs (v.data(), -5);
    vectorFill (v.data(), 1.0f, 0);
    vectorAddScalar (v.data(), 1.0f, -1);
    vectorFillNoise (v.data(), 0);
    EXPECT_EQ (v, before);
}

TEST (VectorOperations, NoiseFollowsTheSharedGenerator)
{
    // The reference: state x 663608941, top 23 bits into [2, 4), minus 3.
    // Other tests may have drawn before, so find our place by the first value.
    std::vector<float> drawn (64);
    vectorFillNoise (drawn.data(), 64);

    for (auto x : drawn)
    {
        EXPECT_GE (x, -1.0f);
        EXPECT_LT (x, 1.0f);
        const auto steps = (x + 1.0f) * 4194304.0f; // multiples of 2^-22
        EXPECT_EQ (steps, std::floor (steps));
    }

    // Consecutive values obey the recurrence on the top 23 bits: check that
    // the sequence from state 1 contains our draw.
    uint32_t state = 1;
    bool found = false;
    for (int i = 0; i < 1 << 20 && ! found; ++i)
    {
        state *= 663608941u;
        const auto bits = 0x40000000u | (state >> 9);
        float first;
        std::memcpy (&first, &bits, sizeof (first));

        if (first - 3.0f == drawn[0])
        {
            auto s = state;
            found = true;
            for (size_t k = 1; k < drawn.size() && found; ++k)
            {
                s *= 663608941u;
                const auto b = 0x40000000u | (s >> 9);
                float value;
                std::memcpy (&value, &b, sizeof (value));
                found = value - 3.0f == drawn[k];
            }
        }
    }
    EXPECT_TRUE (found);

    // Simultaneous callers draw disjoint parts of one sequence.
    std::vector<float> a (10000), b (10000);
    std::thread t1 ([&a] { vectorFillNoise (a.data(), 10000); });
    std::thread t2 ([&b] { vectorFillNoise (b.data(), 10000); });
    t1.join();
    t2.join();
    EXPECT_NE (a, b);
}
