#pragma once

#include <algorithm>
#include <cmath>

/** One smoothed value of a DSP block: a linear or multiplicative ramp of a
    fixed length. Audio thread only. */
class TVKParameterSmoother
{
public:
    /** The ramp length in seconds; floored to whole samples (255 at 44.1 kHz). */
    static constexpr double rampSeconds = 0.00580498855561018;

    static int rampLengthFor (double sampleRate) noexcept
    {
        return static_cast<int> (std::floor (sampleRate * rampSeconds));
    }

    void setMultiplicative (bool shouldBeMultiplicative) noexcept { multiplicative = shouldBeMultiplicative; }
    bool isMultiplicative() const noexcept { return multiplicative; }

    void setRampLength (int numSamples) noexcept { rampLength = numSamples; }
    int getRampLength() const noexcept { return rampLength; }

    /** Jumps to the value with no ramp pending. */
    void reset (float value) noexcept
    {
        current = value;
        target = value;
        step = multiplicative ? 1.0f : 0.0f;
        remaining = 0;
    }

    /** Starts a ramp towards the target; returns the samples the ramp will take. */
    int setTargetValue (float newTarget) noexcept
    {
        constexpr float relativeTolerance = 1.1920929e-7f;

        if (std::abs (newTarget - target) <= relativeTolerance * std::max (std::abs (newTarget), std::abs (target)))
            return remaining;

        target = newTarget;

        if (rampLength < 1)
        {
            current = target;
            remaining = 0;
            return 0;
        }

        const auto length = static_cast<float> (rampLength);

        if (multiplicative)
            step = std::exp ((std::log (std::abs (target)) - std::log (std::abs (current))) / length);
        else
            step = (target - current) / length;

        remaining = rampLength;
        return remaining;
    }

    float getNextValue() noexcept
    {
        if (remaining <= 0)
            return current = target;

        --remaining;

        if (remaining == 0)
            current = target;
        else if (multiplicative)
            current *= step;
        else
            current += step;

        return current;
    }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    bool isRamping() const noexcept { return remaining > 0; }
    int getSamplesRemaining() const noexcept { return remaining; }

private:
    bool multiplicative = false;
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int remaining = 0;
    int rampLength = 0;
};
