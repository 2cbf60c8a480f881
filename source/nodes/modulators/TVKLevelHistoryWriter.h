#pragma once

#include <algorithm>
#include <cmath>

#include "nodes/readouts/TVKModulationSourceReadout.h"

/** Turns a modulation source's block values into its level history: one
    entry per 10 ms window of audio, the peak of the blocks that filled it
    (the block that completes a window counts; the surplus samples are not
    carried over, and that block's value opens the next window unless it was
    the peak just written). Every history of the readout gets the same entry.

    Threads: the owning node's audio thread; reset where the node prepares. */
class TVKLevelHistoryWriter
{
public:
    static constexpr float windowSeconds = 0.01f;

    void reset (double sampleRate) noexcept
    {
        window = static_cast<int> (std::roundf (static_cast<float> (sampleRate) * windowSeconds));
        counter = 0;
        peak = 0.0f;
        hasPeak = false;
    }

    void push (float value, int numSamples, TVKModulationSourceReadout& readout) noexcept
    {
        counter += numSamples;

        if (counter < window)
        {
            peak = hasPeak ? std::max (peak, value) : value;
            hasPeak = true;
            return;
        }

        const auto entry = hasPeak ? std::max (value, peak) : value;

        for (int history = 0; history < readout.numHistories; ++history)
            readout.histories[static_cast<size_t> (history)].push (entry);

        counter = 0;
        hasPeak = value != entry;
        peak = value;
    }

private:
    int window = 0;
    int counter = 0;
    float peak = 0.0f;
    bool hasPeak = false;
};
