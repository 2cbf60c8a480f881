#pragma once

#include <array>

/** The reverb's diffusion taps as its display draws them: the decay, the
    stage shape (the plate damping) and the stage tilt of the settings the
    reverb runs, its rate, and the delay in samples that each line of its four
    diffusion stages last read at (size and stage scale included). */
struct TVKReverbTaps
{
    static constexpr int numStages = 4;
    static constexpr int numLines = 8;

    [[nodiscard]] bool operator== (const TVKReverbTaps& other) const noexcept
    {
        return decay == other.decay && shape == other.shape && tilt == other.tilt && sampleRate == other.sampleRate &&
               lineDelays == other.lineDelays;
    }

    [[nodiscard]] bool operator!= (const TVKReverbTaps& other) const noexcept { return ! (*this == other); }

    float decay = 0.0f;
    float shape = 0.25f;
    float tilt = -0.25f;
    float sampleRate = 0.0f;
    std::array<std::array<float, numLines>, numStages> lineDelays {};
};
