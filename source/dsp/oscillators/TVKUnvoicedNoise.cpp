/*
 * Makes high-passed stereo noise whose width runs from mono to independent channels. One random
 * stream feeds both channels, so the order of the draws is part of the result. processBlock
 * gathers the samples that need noise into a dense list, draws, scales and filters that list, then
 * scatters it back, which keeps its output in step with repeated processSample calls.
 */
#include "dsp/oscillators/TVKUnvoicedNoise.h"

#include <algorithm>
#include <array>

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
    // Maps a draw in [0, 1) to [-peakLevel, peakLevel).
    auto noiseLeft = 2.0f * peakLevel * first - peakLevel;
    auto noiseRight = 2.0f * peakLevel * second - peakLevel;

    filter.processSample (noiseLeft, noiseRight);

    // Scaling by sqrt(1/2), not 1/2, keeps the mono signal at the power of one channel, since the
    // two channels are independent and their powers add.
    const auto mid = (noiseLeft + noiseRight) * sqrtHalf;
    *left = (noiseLeft - mid) * width + mid;
    *right = (noiseRight - mid) * width + mid;
}

void TVKUnvoicedNoise::processBlock (float* left, float* right, const float* voicing, int numSamples) noexcept
{
    jassert (numSamples <= maximumBlock);
    numSamples = std::min (numSamples, maximumBlock);
    std::array<float, maximumBlock> width;
    std::array<int, maximumBlock> noisy;
    int numNoisy = 0;

    for (int t = 0; t < numSamples; ++t)
    {
        width[static_cast<size_t> (t)] = smoothers[widthSmoother].getNextValue();
        // The index is written every time but kept only when the count moves on, so the loop needs
        // no branch. The count never exceeds t, which keeps the write in range. A NaN voicing
        // compares false and gives silence.
        noisy[static_cast<size_t> (numNoisy)] = t;
        numNoisy += voicing[t] < 1.0f ? 1 : 0;
    }

    std::fill (left, left + numSamples, 0.0f);
    std::fill (right, right + numSamples, 0.0f);

    // The draws in their fixed order, left then right, for the noisy samples only.
    std::array<float, maximumBlock> drawnLeft, drawnRight;

    for (size_t k = 0; k < static_cast<size_t> (numNoisy); ++k)
    {
        drawnLeft[k] = random.nextFloat();
        drawnRight[k] = random.nextFloat();
    }

    for (size_t k = 0; k < static_cast<size_t> (numNoisy); ++k)
    {
        drawnLeft[k] = 2.0f * peakLevel * drawnLeft[k] - peakLevel;
        drawnRight[k] = 2.0f * peakLevel * drawnRight[k] - peakLevel;
    }

    // The filter state passes straight from one noisy sample to the next; voiced samples in
    // between neither advance nor clear it.
    for (size_t k = 0; k < static_cast<size_t> (numNoisy); ++k)
        filter.processSample (drawnLeft[k], drawnRight[k]);

    for (size_t k = 0; k < static_cast<size_t> (numNoisy); ++k)
    {
        // The width is looked up by the sample's place in the block, not by its place in the dense
        // list.
        const auto t = static_cast<size_t> (noisy[k]);
        const auto mid = (drawnLeft[k] + drawnRight[k]) * sqrtHalf;
        left[t] = (drawnLeft[k] - mid) * width[t] + mid;
        right[t] = (drawnRight[k] - mid) * width[t] + mid;
    }
}
