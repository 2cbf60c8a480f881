#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/** Attack/release level detector on |x|. Modes 0 and 1: one pole, attack
    coefficient while rising, release while falling. Mode 2: a peak hold that
    decays by the release coefficient, smoothed by the attack coefficient.
    Mode 3: as 2 with a one-pole (not instant) release of the held peak.

    Plain record, audio thread only; coefficients are exp(k / samples) with
    k = coefficientConstant (-1), 0 for a zero time. */
struct TVKLevelFollower
{
    /** States below this are faded toward zero so they never turn denormal. */
    static constexpr float fadeThreshold = 1.6e-5f;
    static constexpr float fadeFactor = 0.99f;

    TVKLevelFollower() = default;
    TVKLevelFollower (float constant, int initialMode) : mode (initialMode), coefficientConstant (constant) {}

    [[nodiscard]] float coefficientForSamples (float samples) const noexcept
    {
        return samples > 0.0f ? std::exp (coefficientConstant / samples) : 0.0f;
    }

    void setSampleRate (float newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        setAttackTime (attackTime);
        setReleaseTime (releaseTime);
    }

    void setAttackTime (float seconds) noexcept
    {
        attackTime = seconds;
        attackCoefficient = coefficientForSamples (seconds * sampleRate);
    }

    void setReleaseTime (float seconds) noexcept
    {
        releaseTime = seconds;
        releaseCoefficient = coefficientForSamples (seconds * sampleRate);
    }

    void reset() noexcept
    {
        state = startValue;
        secondState = startValue;
    }

    float processSample (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        switch (mode)
        {
            case 2:
                secondState = std::max (magnitude, releaseCoefficient * secondState);
                state = attackCoefficient * state + (1.0f - attackCoefficient) * secondState;
                break;

            case 3:
                secondState =
                    std::max (magnitude, releaseCoefficient * secondState + (1.0f - releaseCoefficient) * magnitude);
                state = attackCoefficient * state + (1.0f - attackCoefficient) * secondState;
                break;

            default:
            {
                const auto c = magnitude > state ? attackCoefficient : releaseCoefficient;
                state = (state - magnitude) * c + magnitude;
                break;
            }
        }

        state = fade (state);
        secondState = fade (secondState);
        return state;
    }

    /** processSample over a block in place, the mode chosen once: the same
        steps, so the same values. */
    void processBlock (float* values, int numSamples) noexcept
    {
        switch (mode)
        {
            case 2:
                if (attackCoefficient == 0.0f && holdsOnlyFinite (values, numSamples))
                    runInstantAttack (values, numSamples);
                else
                    run<2> (values, numSamples);
                break;
            case 3:
                run<3> (values, numSamples);
                break;
            default:
                run<0> (values, numSamples);
                break;
        }
    }

    int mode = 0;
    float attackTime = 0.0f;
    float releaseTime = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sampleRate = 44100.0f;
    float state = 0.0f;
    float secondState = 0.0f;
    float startValue = 0.0f;
    float coefficientConstant = -1.0f;

private:
    /** The states in locals, which the stores to values could otherwise alias. */
    template <int kind>
    void run (float* values, int numSamples) noexcept
    {
        auto first = state, second = secondState;
        const auto attack = attackCoefficient, release = releaseCoefficient;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto magnitude = std::abs (values[i]);

            if constexpr (kind == 2)
            {
                second = std::max (magnitude, release * second);
                first = attack * first + (1.0f - attack) * second;
            }
            else if constexpr (kind == 3)
            {
                second = std::max (magnitude, release * second + (1.0f - release) * magnitude);
                first = attack * first + (1.0f - attack) * second;
            }
            else
            {
                const auto c = magnitude > first ? attack : release;
                first = (first - magnitude) * c + magnitude;
            }

            first = fade (first);
            second = fade (second);
            values[i] = first;
        }

        state = first;
        secondState = second;
    }

    /** The states and the block are finite: nothing can make a NaN of 0 x state. */
    [[nodiscard]] bool holdsOnlyFinite (const float* values, int numSamples) const noexcept
    {
        // Comparisons, not a maximum: a NaN fails them (std::max would pass it over).
        constexpr auto most = std::numeric_limits<float>::max();
        auto finite = static_cast<int> (std::abs (state) <= most) & static_cast<int> (std::abs (secondState) <= most);
        for (int i = 0; i < numSamples; ++i)
            finite &= static_cast<int> (std::abs (values[i]) <= most);
        return finite != 0;
    }

    /** Mode 2 with attack 0 on finite values: 0 x state + 1 x held is the held
        peak itself, so the two states are one recurrence. */
    void runInstantAttack (float* values, int numSamples) noexcept
    {
        auto second = secondState;
        const auto release = releaseCoefficient;

        for (int i = 0; i < numSamples; ++i)
        {
            second = fade (std::max (std::abs (values[i]), release * second));
            values[i] = second;
        }

        if (numSamples > 0)
            state = secondState = second;
    }

    static float fade (float value) noexcept
    {
        if (value < fadeThreshold)
            value *= fadeFactor;

        return value < std::numeric_limits<float>::min() ? 0.0f : value;
    }
};
