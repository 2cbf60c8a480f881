#pragma once

#include <array>
#include <cstdint>

/** The chorus's voices as its display draws them: the smoothed feedback
    amount, the voice count (1 to 4) and each voice's present left and right
    delay in seconds. */
struct TVKChorusVoices
{
    static constexpr int maximumVoices = 4;

    float feedback = 0.0f;
    std::uint64_t voiceCount = 0;
    std::array<float, maximumVoices> delayLeft {}, delayRight {};
};

/** The multiband compressor's linear peaks of its last block, per band in
    use: the meters of its display read them. */
struct TVKBandMeterReadings
{
    static constexpr int maximumBands = 3;

    struct Band
    {
        float inputPeakRight = 0.0f;
        float inputPeakLeft = 0.0f;
        float outputPeakRight = 0.0f;
        float outputPeakLeft = 0.0f;
        float differenceRight = 0.0f;
        float differenceLeft = 0.0f;

        [[nodiscard]] bool operator== (const Band& other) const noexcept
        {
            return inputPeakRight == other.inputPeakRight && inputPeakLeft == other.inputPeakLeft &&
                   outputPeakRight == other.outputPeakRight && outputPeakLeft == other.outputPeakLeft &&
                   differenceRight == other.differenceRight && differenceLeft == other.differenceLeft;
        }
    };

    std::array<Band, maximumBands> bands {};
    int numBands = 0;
};
