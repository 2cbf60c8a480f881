#pragma once

#include <cmath>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>

/** One smoothed parameter of a DSP block: a linear or a multiplicative ramp of a
    fixed length. The owner picks the mode once after construction and never
    switches it while running; every operation but the ramp-length set-up acts
    on the active ramp only.

    Audio thread only (prepared and processed under the owning node's lock). */
struct TVKParameterSmoother
{
    /** 256/44100 s rounded to single precision and widened to double: the floor
        of rate x this is 255 at 44.1 kHz, not 256. */
    static constexpr double rampSeconds = 0.00580498855561018;

    /** Ramp length in samples for a rate; the product is formed in double from
        the single-precision rate, which decides the rounding. */
    [[nodiscard]] static int rampLengthFor (float sampleRate) noexcept
    {
        return static_cast<int> (std::floor (static_cast<double> (sampleRate) * rampSeconds));
    }

    /** The comparison that keeps a running ramp undisturbed: non-finite values
        only match exactly (a NaN never does), others within one normal float or
        one epsilon relative. */
    [[nodiscard]] static bool approximatelyEqual (float a, float b) noexcept
    {
        if (! std::isfinite (a) || ! std::isfinite (b))
            return a == b;

        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min() ||
               difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

    void setTargetValue (float newTarget) noexcept
    {
        if (isMultiplicative)
            setTargetOn (multiplicative, newTarget);
        else
            setTargetOn (linear, newTarget);
    }

    void setCurrentAndTargetValue (float value) noexcept
    {
        if (isMultiplicative)
            multiplicative.setCurrentAndTargetValue (value);
        else
            linear.setCurrentAndTargetValue (value);
    }

    [[nodiscard]] float getNextValue() noexcept
    {
        return isMultiplicative ? multiplicative.getNextValue() : linear.getNextValue();
    }

    [[nodiscard]] bool isSmoothing() const noexcept
    {
        return isMultiplicative ? multiplicative.isSmoothing() : linear.isSmoothing();
    }

    [[nodiscard]] float getCurrentValue() const noexcept
    {
        return isMultiplicative ? multiplicative.getCurrentValue() : linear.getCurrentValue();
    }

    [[nodiscard]] float getTargetValue() const noexcept
    {
        return isMultiplicative ? multiplicative.getTargetValue() : linear.getTargetValue();
    }

    /** Sizes both ramps and ends any ramp in progress at its target. */
    void setRampLength (int numSamples) noexcept
    {
        linear.reset (numSamples);
        multiplicative.reset (numSamples);
    }

    bool isMultiplicative = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> linear;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> multiplicative;

private:
    template <typename Ramp>
    static void setTargetOn (Ramp& ramp, float newTarget) noexcept
    {
        if (! approximatelyEqual (newTarget, ramp.getTargetValue()))
            ramp.setTargetValue (newTarget);
    }
};
