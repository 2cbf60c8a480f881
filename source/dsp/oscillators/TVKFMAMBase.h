#pragma once

#include <array>

/** Modulation input of the voice's oscillators: an empty flag and 64 values,
    one per unison voice in four banks of 16.

    | values  | bank                                   | effect on unison voice i                  |
    |---------|----------------------------------------|-------------------------------------------|
    | 0..15   | amplitude, left                        | left sample x (1 + value x amount)        |
    | 16..31  | amplitude, right                       | right sample x (1 + value x amount)       |
    | 32..47  | phase, left (written by the voice)     | left read phase + value x amount x depth  |
    | 48..63  | phase, right (written by the voice)    | right read phase + value x amount x depth |

    `amount` is the owner's smoothed modulation amount; the owner decides the
    phase depth and when the stage runs. All zeros leave the sound unchanged.
    A writer clears `empty`; clear() zeroes every value and sets it again.

    Audio thread only (written by the owning voice, read by its oscillator). */
class TVKFMAMBase
{
public:
    static constexpr int numValues = 64;
    static constexpr int bankSize = 16;
    static constexpr int amplitudeLeftBank = 0;
    static constexpr int amplitudeRightBank = 16;
    static constexpr int leftBank = 32;
    static constexpr int rightBank = 48;

    virtual ~TVKFMAMBase() = default;

    virtual void clear() noexcept
    {
        values.fill (0.0f);
        empty = true;
    }

    /** Writes one value into all 16 entries of the left and of the right
        phase bank and marks the input used. */
    void setPhaseModulation (float left, float right) noexcept
    {
        for (int i = 0; i < bankSize; ++i)
        {
            values[static_cast<size_t> (leftBank + i)] = left;
            values[static_cast<size_t> (rightBank + i)] = right;
        }

        empty = false;
    }

    bool empty = true;
    std::array<float, numValues> values {};
};
