/*
 * Sends each channel through a chain of all-pass sections with feedback and mixes the result with
 * the input. setParameters clamps and stores the settings, and the next processSample redesigns
 * both channels' coefficients before it runs them. lastFrequency links the two: it holds the
 * frequency the coefficients were built for, or -1 when they are stale, a value the clamped
 * frequency can't take. prepare has to come first, since the design divides by the sample rate.
 */
#include "dsp/filters/TVKPhaserFilter.h"

#include <algorithm>
#include <cmath>

#include "dsp/TVKDspMath.h"
#include "dsp/filters/TVKFilterMath.h"

namespace
{
constexpr float minimumFrequencyHz = 5.0f;
constexpr double maximumDesignFraction = 0.4999;

float allPassCoefficient (double frequency, double rate) noexcept
{
    // At a quarter of the rate k is 1 and the coefficient 0, which makes a section a plain
    // one-sample delay; lower frequencies move it towards -1. The cap keeps tan away from its pole
    // at half the rate, even when the spread pushes one channel's frequency past it.
    const auto k = std::tan (TVKDspMath::pi<double> * std::min (frequency, maximumDesignFraction * rate) / rate);
    return static_cast<float> ((k - 1.0) / (k + 1.0));
}
} // namespace

void TVKPhaserFilter::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<1>::prepare (newSampleRate, maximumBlockSize);
    smoothers[0].setCurrentAndTargetValue (1000.0f);
    lastFrequency = -1.0f;
    reset();
}

void TVKPhaserFilter::setParameters (int numStages, float frequencyHz, float feedback, float spread, float amount,
                                     bool immediate) noexcept
{
    if (! std::isfinite (frequencyHz) || ! std::isfinite (feedback) || ! std::isfinite (spread) ||
        ! std::isfinite (amount))
        return; // keep the last settings rather than poison the state

    stages = std::clamp (numStages, 1, maxStages);
    feedbackAmount = std::clamp (feedback, -1.0f, 1.0f) * maximumFeedback;
    spreadAmount = std::clamp (spread, -1.0f, 1.0f);
    mixAmount = std::clamp (amount, -1.0f, 1.0f);
    const auto f = std::clamp (frequencyHz, minimumFrequencyHz, 0.5f * sampleRate);

    if (immediate || ! smoothParameters)
        smoothers[0].setCurrentAndTargetValue (f);
    else
        smoothers[0].setTargetValue (f);

    lastFrequency = -1.0f; // spread or stages may have changed
}

void TVKPhaserFilter::reset() noexcept
{
    settleSmoothers();
    lastFrequency = -1.0f;

    for (auto* c : { &leftChannel, &rightChannel })
    {
        c->x1.fill (0.0f);
        c->y1.fill (0.0f);
        c->last = 0.0f;
    }
}

void TVKPhaserFilter::updateCoefficients (float frequency) noexcept
{
    const auto factors = TVKFilterMath::spreadFactors (spreadAmount);
    leftChannel.coefficient = allPassCoefficient (frequency * factors.left, sampleRate);
    rightChannel.coefficient = allPassCoefficient (frequency * factors.right, sampleRate);
    lastFrequency = frequency;
}

double TVKPhaserFilter::chainPhase (double frequencyHz) const noexcept
{
    const auto w = TVKDspMath::twoPi<double> * frequencyHz / sampleRate;
    const auto wc =
        TVKDspMath::twoPi<double> *
        std::min (static_cast<double> (smoothers[0].getCurrentValue()), maximumDesignFraction * sampleRate) /
        sampleRate;
    // At the section frequency itself the two tangents are equal, so four stages give -8 * atan
    // (1) = -2 pi. The section frequency is the current ramp value without the spread.
    return -2.0 * stages * std::atan (std::tan (0.5 * w) / std::tan (0.5 * wc));
}

float TVKPhaserFilter::runChannel (Channel& c, float x) noexcept
{
    // last is the chain output of the previous sample, so the loop has a delay of one sample. The
    // sections have unit gain at every frequency, so it is the 0.95 limit on feedbackAmount that
    // lets the loop decay.
    auto v = x + feedbackAmount * c.last;

    for (size_t s = 0; s < static_cast<size_t> (stages); ++s)
    {
        // y = a x + x[n-1] - a y[n-1]
        const auto y = TVKDspMath::flush (c.coefficient * v + c.x1[s] - c.coefficient * c.y1[s]);
        c.x1[s] = v;
        c.y1[s] = y;
        v = y;
    }

    c.last = v;
    return 0.5f * (x + mixAmount * v);
}

void TVKPhaserFilter::processSample (float* left, float* right) noexcept
{
    const auto frequency = smoothers[0].getNextValue();

    if (frequency != lastFrequency)
        updateCoefficients (frequency);

    *left = runChannel (leftChannel, *left);
    *right = runChannel (rightChannel, *right);
}
