#pragma once

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDspMath.h"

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

    void setTargetValue (float newTarget) noexcept
    {
        if (isMultiplicative)
            setTargetOn (multiplicative, newTarget);
        else
            setTargetOn (linear, newTarget);
    }

    /** Starts a full-length ramp from the present value towards newTarget,
        even when the target is unchanged: a ramp in progress restarts from
        where it is, so a target set every block is approached ever more slowly. */
    void restartTowards (float newTarget) noexcept
    {
        if (isMultiplicative)
            restartOn (multiplicative, newTarget);
        else
            restartOn (linear, newTarget);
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
        // An equal target keeps a running ramp undisturbed.
        if (! TVKDspMath::approximatelyEqual (newTarget, ramp.getTargetValue()))
            ramp.setTargetValue (newTarget);
    }

    template <typename Ramp>
    static void restartOn (Ramp& ramp, float newTarget) noexcept
    {
        // With the target pinned to the present value, any other target counts
        // as new; one equal to the present value leaves the ramp where it is.
        ramp.setCurrentAndTargetValue (ramp.getCurrentValue());
        ramp.setTargetValue (newTarget);
    }
};
