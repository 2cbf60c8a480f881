#pragma once

#include <array>

#include "nodes/readouts/TVKReadout.h"

/** What the pitch detection node (24) holds for the whole voice chain, as
    its last block applied it: the global mode, the scale, the snap mode and
    glide, this block's retune values (rows 0 to 3 in their units, modulated),
    and what the keyboard panel shows of the tracker (its range, the range
    analyser's suggestion, the latency). Nodes 25, 26 and 28 follow these
    settings here on the audio thread; node 24 writes them at the start of its
    block, and the graph runs it before them. */
struct TVKVoiceChainReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::voiceChain;
    static constexpr int numNotes = 12;
    static constexpr int allNotes = (1 << numNotes) - 1;

    /** The values of "GlobalSynthMode". */
    enum GlobalMode
    {
        pitchTrack = 0,
        midiInstrument = 1,
        external = 2,
        midiTrack = 3
    };

    enum Row
    {
        retuneAmountRow = 0,
        retuneSpeedRow,
        glideTimeRow,
        referenceNoteShiftRow,
        numRows
    };

    [[nodiscard]] static constexpr bool isTrackingMode (int mode) noexcept
    {
        return mode == pitchTrack || mode == midiTrack;
    }

    TVKVoiceChainReadout() noexcept : TVKReadout (readoutKind) {}

    /** Whether the note `degree` semitones above the root is in the scale. */
    [[nodiscard]] bool isNoteActive (int degree) const noexcept
    {
        return degree >= 0 && degree < numNotes && (noteMask.get() & (1 << degree)) != 0;
    }

    [[nodiscard]] float getParameterValue (Row row) const noexcept
    {
        return parameterValues[static_cast<size_t> (row)].get();
    }

    TVKReadoutValue<int> globalMode { pitchTrack };
    /** On only while the mode tracks pitch and the dry correction switch is on. */
    TVKReadoutValue<bool> dryCorrectionActive { false };
    /** Root 0 to 11; scale type -1 (chromatic) to 18. */
    TVKReadoutValue<int> scaleRoot { 0 };
    TVKReadoutValue<int> scaleType { -1 };
    /** Bit k: the note k semitones above the root is on. */
    TVKReadoutValue<int> noteMask { allNotes };
    TVKReadoutValue<int> snapMode { 1 };
    TVKReadoutValue<bool> glideActive { false };
    std::array<TVKReadoutValue<float>, numRows> parameterValues {};
    /** The range preset the tracker searches (0 to 3) and the analyser's suggestion (-1 none, else 1 to 3). */
    TVKReadoutValue<int> pitchRange { 0 };
    TVKReadoutValue<int> suggestedRange { -1 };
    TVKReadoutValue<int> latencySamples { 0 };
};
