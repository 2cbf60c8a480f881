#pragma once

#include "nodes/readouts/TVKReadout.h"

/** What the carrier node (26) shows: the retune display's notes and the
    keyboard's lit keys, as of its last block. Notes are MIDI note numbers
    less the reference shift, -1 when there is none. */
struct TVKCarrierReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::carrier;
    static constexpr int numPitchClasses = 12;

    TVKCarrierReadout() noexcept : TVKReadout (readoutKind) {}

    [[nodiscard]] bool isHeldPitchClass (int pitchClass) const noexcept
    {
        return hasBit (heldPitchClasses.get(), pitchClass);
    }

    [[nodiscard]] bool isSoundingPitchClass (int pitchClass) const noexcept
    {
        return hasBit (soundingPitchClasses.get(), pitchClass);
    }

    /** The tracked input pitch (fractional), the note it is retuned to, the pitch that comes out. */
    TVKReadoutValue<float> inputNote { -1.0f };
    TVKReadoutValue<int> targetNote { -1 };
    TVKReadoutValue<float> outputNote { -1.0f };
    /** The tracked input pitch in Hz, -1 when there is none. */
    TVKReadoutValue<float> inputHz { -1.0f };
    /** The global mode the carrier runs (its own copy of node 24's). */
    TVKReadoutValue<int> synthMode { 0 };
    /** Bit p: pitch class p is held in MIDI ("MIDI Track"), or sounds on a synthesiser voice ("MIDI Instrument"). */
    TVKReadoutValue<int> heldPitchClasses { 0 };
    TVKReadoutValue<int> soundingPitchClasses { 0 };

private:
    [[nodiscard]] static bool hasBit (int mask, int pitchClass) noexcept
    {
        return pitchClass >= 0 && pitchClass < numPitchClasses && (mask & (1 << pitchClass)) != 0;
    }
};
