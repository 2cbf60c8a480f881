#pragma once

#include <array>

#include "nodes/readouts/TVKReadout.h"

/** What the carrier node (26) shows: the retune display's notes and the
    keyboard's lit keys, as of its last block. Notes are MIDI note numbers
    less the reference shift, -1 when there is none.

    It also holds what the LPC vocoder (28), which the graph runs after it,
    follows of the carrier, as of the carrier's last prepare or block:
    whether it is prepared, its blur in seconds and each voice's switch,
    level and pan (the values its block applied, modulation included). */
struct TVKCarrierReadout final : TVKReadout
{
    static constexpr auto readoutKind = TVKReadoutKind::carrier;
    static constexpr int numPitchClasses = 12;
    static constexpr int numVoices = 4;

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

    TVKReadoutValue<bool> prepared { false };
    /** The voice model's smoothing time, 0 to 2 s. */
    TVKReadoutValue<float> blurSeconds { 0.0f };
    std::array<TVKReadoutValue<bool>, numVoices> voiceEnabled { true, false, false, false };
    /** Each voice's level (0 to 2) and pan (-1 left to 1 right). */
    std::array<TVKReadoutValue<float>, numVoices> voiceWeight { 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<TVKReadoutValue<float>, numVoices> voicePan { 0.0f, 0.0f, 0.0f, 0.0f };

private:
    [[nodiscard]] static bool hasBit (int mask, int pitchClass) noexcept
    {
        return pitchClass >= 0 && pitchClass < numPitchClasses && (mask & (1 << pitchClass)) != 0;
    }
};
