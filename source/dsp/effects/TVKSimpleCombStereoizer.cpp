#include "dsp/effects/TVKSimpleCombStereoizer.h"

#include <algorithm>
#include <cmath>

void TVKSimpleCombStereoizer::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<2>::prepare (newSampleRate, maximumBlockSize);
    lineLength = static_cast<int> (lineSeconds * newSampleRate) + 1;
    delayFrequency = -1.0f;
    line.assign (static_cast<size_t> (lineLength), 0.0f);
    writePosition = 0;
    smoothers[amountSmoother].setCurrentAndTargetValue (0.0f);
    smoothers[frequencySmoother].setCurrentAndTargetValue (initialFrequencyHz);
}

void TVKSimpleCombStereoizer::setParameters (float amount, float frequencyHz, bool immediate) noexcept
{
    if (std::isfinite (amount))
        setSmoothed (amountSmoother, amount, immediate);

    if (std::isfinite (frequencyHz))
        setSmoothed (frequencySmoother, frequencyHz, immediate);
}

float TVKSimpleCombStereoizer::combAt (double h) const noexcept
{
    const auto i = static_cast<int> (h);
    const auto t = static_cast<float> (h - i);
    const auto* data = line.data();
    float ym1, y0, y1, y2;

    if (i >= 1 && i + 2 < lineLength)
    {
        ym1 = data[i - 1];
        y0 = data[i];
        y1 = data[i + 1];
        y2 = data[i + 2];
    }
    else
    {
        const auto at = [this, data] (int index)
        {
            if (index < 0)
                index += lineLength;
            else if (index >= lineLength)
                index -= lineLength;

            return data[index];
        };

        ym1 = at (i - 1);
        y0 = at (i);
        y1 = at (i + 1);
        y2 = at (i + 2);
    }

    // Catmull-Rom through the four neighbours of the read position.
    return y0 + 0.5f * (y1 - ym1) * t + (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) * t * t +
           (1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2) * t * t * t;
}

void TVKSimpleCombStereoizer::processAt (float amountValue, float frequency, float& left, float& right) noexcept
{
    const auto amount = std::max (0.0f, amountValue);

    if (frequency != delayFrequency)
    {
        delayFrequency = frequency;
        const auto period =
            frequency < lowestFrequencyHz ? longestPeriodSeconds : 1.0f / std::min (sampleRate, frequency);
        delaySamples = static_cast<double> (sampleRate) * static_cast<double> (period);
    }

    const auto mid = (left + right) * 0.5f;
    const auto side = (left - right) * 0.5f;
    line[static_cast<size_t> (writePosition)] = mid;

    auto h = static_cast<double> (writePosition) - delaySamples;

    if (h < 0.0)
        h += lineLength;

    const auto comb = combAt (h) * amount;

    left = mid + comb;
    right = mid - comb;

    if (++writePosition == lineLength)
        writePosition = 0;

    if (levelCompensation)
    {
        const auto gain = 1.0f - compensationDepth * amount;
        left *= gain;
        right *= gain;
    }

    left += side;
    right -= side;
}

void TVKSimpleCombStereoizer::processSample (float& left, float& right) noexcept
{
    const auto amount = smoothers[amountSmoother].getNextValue();
    const auto frequency = smoothers[frequencySmoother].getNextValue();
    processAt (amount, frequency, left, right);
}

void TVKSimpleCombStereoizer::processBlock (float* left, float* right, int numSamples) noexcept
{
    auto& amountRamp = smoothers[amountSmoother];
    auto& frequencyRamp = smoothers[frequencySmoother];

    if (! amountRamp.isSmoothing() && ! frequencyRamp.isSmoothing())
    {
        // Settled: the same two values for every sample.
        const auto amount = amountRamp.getNextValue();
        const auto frequency = frequencyRamp.getNextValue();

        for (int j = 0; j < numSamples; ++j)
            processAt (amount, frequency, left[j], right[j]);

        return;
    }

    for (int j = 0; j < numSamples; ++j)
    {
        const auto amount = amountRamp.getNextValue();
        const auto frequency = frequencyRamp.getNextValue();
        processAt (amount, frequency, left[j], right[j]);
    }
}

void TVKSimpleCombStereoizer::reset() noexcept
{
    std::fill (line.begin(), line.end(), 0.0f);
    writePosition = 0;
    settleSmoothers();
}
