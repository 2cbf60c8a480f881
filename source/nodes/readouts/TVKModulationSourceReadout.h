#pragma once

#include <algorithm>
#include <array>

#include "base/TVKSpscRing.h"
#include "nodes/readouts/TVKReadout.h"

/** What a modulation source (nodes 3 to 22) shows: the level history of its
    output, one peak per 10 ms of audio, oldest first. Each history has one
    reader: the first is the modulator's response display, the envelope
    follower's second its history view; a macro keeps none. A reader takes
    what arrived since it last looked with copyLatest. An LFO also shows
    where it stands in its cycle, for its waveform display. */
struct TVKModulationSourceReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::modulationSource;
    static constexpr int maxHistories = 2;
    /** 5.12 s of entries, far more than a display takes between two frames. */
    static constexpr int historyCapacity = 512;

    explicit TVKModulationSourceReadout (int numHistoriesToKeep)
        : TVKReadout (readoutKind), numHistories (std::clamp (numHistoriesToKeep, 0, maxHistories))
    {
        for (int k = 0; k < numHistories; ++k)
            histories[static_cast<size_t> (k)].setCapacity (historyCapacity);
    }

    /** The history's feed; null beyond the ones this source keeps. */
    [[nodiscard]] TVKSpscRing<float>* getHistory (int index) noexcept
    {
        return index >= 0 && index < numHistories ? &histories[static_cast<size_t> (index)] : nullptr;
    }

    const int numHistories;
    std::array<TVKSpscRing<float>, maxHistories> histories;

    /** An LFO's place after its last block (the other sources leave these):
        its phase plus the phase offset, wrapped into [0, 1); the shape's value
        there with the level applied (inverted for a negative level), 0 to 1;
        the trigger fade's present gain, 0 to 1 (it keeps its last value
        between fades). */
    TVKReadoutValue<float> cyclePosition { 0.0f };
    TVKReadoutValue<float> cycleValue { 0.0f };
    TVKReadoutValue<float> fadeGain { 1.0f };
};
