#include "ShapedNoise.h"

#include "VectorElementwise.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace toolbox
{
namespace
{

// The Gaussian generator's state, separate from vectorFillNoise's, and its
// lock, created by the first call (function-local statics initialise
// thread-safely).
struct GaussianNoise
{
    static constexpr std::uint32_t multiplier = 663608941u;

    std::mutex lock;
    std::uint32_t state = 1;
};

GaussianNoise& gaussianNoise()
{
    static GaussianNoise generator;
    return generator;
}

} // namespace

void noiseGaussian (float* x, int n, int k)
{
    constexpr float twoToMinus22 = 2.3841858e-07f;
    constexpr std::int32_t half = 4194304; // 2^22, the mean of one 23-bit term
    const int m = k < 255 ? k : 255;

    auto& generator = gaussianNoise();
    const std::lock_guard<std::mutex> guard (generator.lock);
    if (n < 1)
        return;
    if (k < 1)
    {
        // No terms: the centring offset times an infinite (k = 0) or NaN (k < 0) scale is NaN.
        for (int i = 0; i < n; ++i)
            x[i] = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    const float scale = std::sqrt (3.0f / float (m)) * twoToMinus22;
    std::uint32_t state = generator.state;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t sum = 0;
        for (int term = 0; term < m; ++term)
        {
            state *= GaussianNoise::multiplier;
            sum += state >> 9;
        }
        x[i] = float (std::int32_t (sum) - m * half) * scale;
    }
    generator.state = state;
}

void noiseExponential (float* x, int n)
{
    vectorFillNoise (x, n);
    for (int i = 0; i < n; ++i)
        x[i] = -logFast (0.5f * x[i] + 0.5f);
}

float cauchyFromUniform (float u) noexcept
{
    constexpr float a = 0.26903224f, b = 1.5839151f, c = 1.0083305f;
    constexpr float justAboveOne = 1.0000001f; // keeps u = -1 finite
    if (std::fabs (u) <= 0.5f)
    {
        // tan(π·u/2)
        const float u2 = u * u;
        return ((a * u2 - b) * u) / (u2 - c);
    }
    // 1/tan(π·(1 - u)/2) for the outer half
    const float v = u > 0.0f ? justAboveOne - u : -justAboveOne - u;
    const float v2 = v * v;
    return (v2 - c) / ((a * v2 - b) * v);
}

void noiseCauchy (float* x, int n)
{
    vectorFillNoise (x, n);
    for (int i = 0; i < n; ++i)
        x[i] = cauchyFromUniform (x[i]);
}

} // namespace toolbox
