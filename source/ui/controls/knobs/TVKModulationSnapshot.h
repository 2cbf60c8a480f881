#pragma once

#include <vector>

/** What a knob last showed of its parameter's modulation: its container
    compares a fresh one with this once per frame and repaints the
    modulation layer only when they differ. Per-modulator entries are indexed
    by modulator 0 to 19 and stay 0 for modulators that are not connected.

    Threads: message thread (a plain value). */
struct TVKModulationSnapshot
{
    static constexpr int numModulators = 20;

    /** The parameter's normalised value; -1 before the first refresh. */
    float value = -1.0f;
    /** The parameter manager's modulated value; -1 before the first refresh. */
    float modulatedValue = -1.0f;
    std::vector<int> connectedModulators;
    std::vector<float> amounts = std::vector<float> (numModulators, 0.0f);
    /** The parameter node's live modulation of this parameter per modulator. */
    std::vector<float> liveValues = std::vector<float> (numModulators, 0.0f);
    std::vector<float> depthRanges = std::vector<float> (numModulators, 0.0f);
    /** The modulator driving each modulator's depth, -1 when none (floats,
        as the rest of the record). */
    std::vector<float> depthSources = std::vector<float> (numModulators, 0.0f);

    bool operator== (const TVKModulationSnapshot& other) const
    {
        return value == other.value && modulatedValue == other.modulatedValue &&
               connectedModulators == other.connectedModulators && amounts == other.amounts &&
               liveValues == other.liveValues && depthRanges == other.depthRanges && depthSources == other.depthSources;
    }

    bool operator!= (const TVKModulationSnapshot& other) const { return ! (*this == other); }
};
