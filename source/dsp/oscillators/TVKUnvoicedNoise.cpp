#include "dsp/oscillators/TVKUnvoicedNoise.h"

namespace
{
constexpr float sqrtHalf = 0.70710677f;
} // namespace

void TVKUnvoicedNoise::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    filter.prepare (newSampleRate, maximumBlockSize);
    filter.setParameters (TVKTPTFilter::highPass, highpassCutoffHz, TVKFilterMath::butterworthQ, 0.0f, true);
    smoothers[widthSmoother].setCurrentAndTargetValue (0.0f);
    filter.reset();
}

void TVKUnvoicedNoise::reset() noexcept
{
    settleSmoothers();
    filter.reset();
}

void TVKUnvoicedNoise::processSample (float* left, float* right) noexcept
{
    const auto width = smoothers[widthSmoother].getNextValue();

    // Two draws in a fixed order: left first, then right.
    const auto first = random.nextFloat();
    const auto second = random.nextFloat();
    auto noiseLeft = 2.0f * peakLevel * first - peakLevel;
    auto noiseRight = 2.0f * peakLevel * second - peakLevel;

    filter.processSample (noiseLeft, noiseRight);

    const auto mid = (noiseLeft + noiseRight) * sqrtHalf;
    *left = (noiseLeft - mid) * width + mid;
    *right = (noiseRight - mid) * width + mid;
}
