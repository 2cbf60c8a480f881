#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKAllPoleModel.h"

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The many-point form gives the one-point form's values bit for bit: for no
// model, the lowest and the highest orders, one beyond what the copy keeps,
// coefficients large enough to overflow, with and without a gain, over point
// counts that leave a remainder after the interleaved groups.
TEST (AllPoleModel, ManyPointsGiveEachPointsOwnValueExactly)
{
    struct ModelCase
    {
        std::size_t order;
        float gain;
        float scale;
    };
    const ModelCase cases[] { { 0, 0.5f, 1.0f },   { 1, 0.0f, 1.0f },    { 1, 2.0f, 1.0f },    { 8, 0.25f, 1.0f },
                              { 8, 0.0f, 1.0f },   { 128, 0.01f, 0.2f }, { 128, 0.0f, 0.2f },  { 160, 1.0f, 0.2f },
                              { 200, 3.0f, 0.2f }, { 8, 1.0f, 1.0e30f }, { 160, 1.0f, 1.0e6f } };
    std::mt19937 random (28);
    std::uniform_real_distribution<float> tap (-1.0f, 1.0f);

    for (const auto& c : cases)
    {
        TVKAllPoleModel model;
        model.coefficients[0] = 1.0f;

        for (std::size_t k = 1; k < model.coefficients.size(); ++k)
            model.coefficients[k] = c.scale * tap (random);

        model.order = c.order;
        model.gain = c.gain;

        for (const auto count : { 0u, 1u, 7u, 31u, 32u, 33u, 70u })
        {
            SCOPED_TRACE (testing::Message() << "order " << c.order << ", gain " << c.gain << ", scale " << c.scale
                                             << ", " << count << " points");
            std::vector<std::complex<float>> points;

            for (unsigned i = 0; i < count; ++i)
                points.push_back (std::polar (1.0f, -3.1415927f * (float) i / (float) std::max (1u, count - 1)));

            std::vector<float> values (count, 123.0f);
            model.responseDb (points.data(), values.data(), points.size());

            for (unsigned i = 0; i < count; ++i)
                EXPECT_EQ (bitsOf (values[i]), bitsOf (model.responseDb (points[i])))
                    << "point " << i << ": " << values[i] << " against " << model.responseDb (points[i]);
        }
    }
}
} // namespace
