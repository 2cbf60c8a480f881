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
    static float fade (float value) noexcept
    {
        if (value < fadeThreshold)
            value *= fadeFactor;

        return value < std::numeric_limits<float>::min() ? 0.0f : value;
    }
};
