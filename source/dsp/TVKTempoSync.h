#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Tempo-synced lengths shared by every synced control: a parameter value of a
    converter kind to seconds at a tempo, seconds back to the nearest
    note-division index of a sync kind, and the division sets themselves.

    A beat is a quarter note; seconds per beat = 60 / max(bpm, 1) x multiplier
    (a tempo below 1 or not a number counts as 1). The main set holds 31
    divisions ordered by length, shortest ("1/128") first, longest ("32 Bar")
    last; triplets are the straight length divided by 1.5, dotted ones
    multiplied by 1.5. Every other set (inverted, zero-start, whole, triplet,
    dotted, bipolar) is its own index space of the matching converter kind.

    Pure functions without allocation (except copyMidiBufferEvents); any
    thread, also the audio thread every block. */

/** Length of main division 0..30 in seconds x multiplier; -1 for any other index. */
[[nodiscard]] double syncDivisionToSeconds (double multiplier, int index, double bpm) noexcept;
/** As syncDivisionToSeconds for inverted index i (division 30 - i). */
[[nodiscard]] double syncDivisionToSecondsInverted (double multiplier, int index, double bpm) noexcept;
/** Signed length of bipolar index 0..62: minus division 30 - i below 31, 0 at
    31, division i - 32 above; -1 for any other index. */
[[nodiscard]] double syncDivisionToSecondsBipolar (double multiplier, int index, double bpm) noexcept;

/** Straight values 0..15 ("1/128" .. "32 Bar"); -1 outside. */
[[nodiscard]] double syncWholeToSeconds (int index, double bpm) noexcept;
/** Triplets 0..7 ("1/128 T" .. "1 Bar T"); -1 outside. */
[[nodiscard]] double syncTripletToSeconds (int index, double bpm) noexcept;
/** Dotted values 0..7 ("1/128 D" .. "1 Bar D"); -1 outside. */
[[nodiscard]] double syncDottedToSeconds (int index, double bpm) noexcept;
[[nodiscard]] double syncWholeInvertedToSeconds (int index, double bpm) noexcept;
[[nodiscard]] double syncTripletInvertedToSeconds (int index, double bpm) noexcept;
[[nodiscard]] double syncDottedInvertedToSeconds (int index, double bpm) noexcept;

/** Duration in seconds of a plain value under a converter kind (compared by
    identifier): note kinds give the period of the note's frequency, "Hz" 1 /
    value, the time kinds the value itself, the sync kinds the length of the
    rounded index (-1 for an index outside the set); any other kind returns
    the value unchanged. */
[[nodiscard]] double syncValueToSeconds (double value, const juce::Identifier& kind, double bpm) noexcept;

/** Nearest index of a sync kind (compared as exact text) for a duration: an
    exact match wins, otherwise the nearer neighbour with ties going to the
    longer one; beyond the longest the kind's fallback. 0 for any other kind
    name and for a duration that is not a number. */
[[nodiscard]] int secondsToSyncIndex (float seconds, const juce::String& kindName, float bpm) noexcept;

/** Searches of the whole, triplet and dotted sets; one past the last index
    (16 or 8) for a duration beyond the longest. */
[[nodiscard]] int secondsToWholeIndex (float seconds, float bpm) noexcept;
[[nodiscard]] int secondsToTripletIndex (float seconds, float bpm) noexcept;
[[nodiscard]] int secondsToDottedIndex (float seconds, float bpm) noexcept;

/** Appends every event of a MIDI buffer's raw storage (per event: int32 sample
    position, uint16 byte count, the bytes) to out, in order, time-stamped with
    its sample position. Stops at a truncated event. Allocates: trigger paths
    only. */
void copyMidiBufferEvents (juce::Array<juce::MidiMessage>& out, const juce::uint8* data, int numBytes);
