#pragma once

#include <algorithm>
#include <cmath>

/** A gate level that rises while its condition holds and, once the condition
    has been off for the hold time, falls to 0. The first sample after a reset
    starts at the level the condition asks for, with no ramp.

    Plain record, audio thread only (owned by the carrier engine). */
struct TVKHoldGate
{
    void setSampleRate (double newRate) noexcept
    {
        sampleRate = newRate > 0.0 ? newRate : 44100.0;
        updateSteps();
    }

    /** Recomputes the steps only when a time changed. */
    void setTimes (float newAttack, float newRelease, float newHold) noexcept
    {
        if (newAttack == attackSeconds && newRelease == releaseSeconds && newHold == holdSeconds)
            return;

        attackSeconds = newAttack;
        releaseSeconds = newRelease;
        holdSeconds = newHold;
        updateSteps();
    }

    void reset() noexcept
    {
        counter = 0;
        level = 1.0f;
        startPending = true;
    }

    float process (bool active) noexcept
    {
        if (startPending)
        {
            level = active ? 1.0f : 0.0f;
            startPending = false;
        }

        if (active)
        {
            counter = 0;
            level = std::min (1.0f, level + attackStep);
        }
        else if (counter < holdSamples)
        {
            ++counter;
            level = std::min (1.0f, level + attackStep);
        }
        else
        {
            level = std::max (0.0f, level - releaseStep);
        }

        return level;
    }

    /** Fully open and started: process (true) then keeps the level at 1. */
    [[nodiscard]] bool isOpen() const noexcept { return ! startPending && level == 1.0f; }

    double sampleRate = 44100.0;
    float attackSeconds = 0.001f;
    float releaseSeconds = 0.05f;
    float holdSeconds = 0.5f;
    float attackStep = 1.0f;
    float releaseStep = 1.0f;
    int holdSamples = 0;
    int counter = 0;
    float level = 1.0f;
    bool startPending = true;

private:
    [[nodiscard]] float stepFor (float seconds) const noexcept
    {
        const auto samples = static_cast<double> (seconds) * sampleRate;
        return samples > 0.0 ? static_cast<float> (1.0 / samples) : 1.0f;
    }

    void updateSteps() noexcept
    {
        attackStep = stepFor (attackSeconds);
        releaseStep = stepFor (releaseSeconds);
        holdSamples = std::max (0, static_cast<int> (std::lround (static_cast<double> (holdSeconds) * sampleRate)));
    }
};
