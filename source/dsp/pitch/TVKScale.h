#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include <juce_core/juce_core.h>

#include "constants/TVKMusicalSymbols.h"

/** The musical scale of the voice chain: a root pitch class, one of 19
    built-in types (or -1, custom) and twelve note flags relative to the root.
    Answers snapping, degree and range queries; with no flag set every query
    returns its input (or its stated fallback).

    A small value object without allocation or locks: each owner embeds its own
    instance and uses it from one thread at a time. */
class TVKScale
{
public:
    static constexpr int numNotes = 12;
    static constexpr int numScaleTypes = 19;
    static constexpr int customScaleType = -1;
    static constexpr int degreesPerOctave = 7;
    static constexpr int highestMidiNote = 127;

    struct Settings
    {
        int32_t root = 0;
        int32_t scaleType = 0;
        std::array<bool, numNotes> noteActive { true,  false, true,  false, true,  true,
                                                false, true,  false, true,  false, true };

        bool operator== (const Settings& other) const noexcept
        {
            // Owners compare settings every block, and the library's compare of
            // twelve bytes is a call: the flags go as two words, in line (a
            // bool's bytes are 0 or 1, so the same bytes are the same flags).
            return root == other.root && scaleType == other.scaleType &&
                   flagWord<std::uint64_t> (0) == other.flagWord<std::uint64_t> (0) &&
                   flagWord<std::uint32_t> (sizeof (std::uint64_t)) ==
                       other.flagWord<std::uint32_t> (sizeof (std::uint64_t));
        }

        bool operator!= (const Settings& other) const noexcept { return ! operator== (other); }

    private:
        static_assert (sizeof (bool) == 1 && numNotes == sizeof (std::uint64_t) + sizeof (std::uint32_t));

        template <typename Word>
        [[nodiscard]] Word flagWord (size_t byteOffset) const noexcept
        {
            Word word;
            std::memcpy (&word, noteActive.data() + byteOffset, sizeof (word));
            return word;
        }
    };

    /** Note flags of each built-in type (index = scale type). */
    static const std::array<std::array<bool, numNotes>, numScaleTypes> kScalePatterns;
    /** Degree of each semitone above the root; row 0 is the custom (-1) row. */
    static const std::array<std::array<int32_t, numNotes>, numScaleTypes + 1> kScaleDegreeMaps;

    TVKScale() noexcept;

    void setSettings (const Settings& settings) noexcept;
    void setActiveNotes (const std::array<bool, numNotes>& flags) noexcept;

    [[nodiscard]] Settings getSettings() const noexcept { return { root, scaleType, noteActive }; }

    [[nodiscard]] int snapNote (int note) const noexcept;
    /** Walks in steps of +1 or -1 to the first allowed note; note in 0..127. */
    [[nodiscard]] bool findAllowedNote (int& note, int step) const noexcept;
    [[nodiscard]] int transposeByDegrees (int note, int degrees) const noexcept;
    /** Root plus the semitone of degree 0..6 (a missing degree takes the nearest present one). */
    [[nodiscard]] int degreeToNote (int degree) const noexcept;
    [[nodiscard]] int getAdjacentNote (int note, bool upward) const noexcept;
    [[nodiscard]] int getNoteForDegree (int degree) const noexcept;
    [[nodiscard]] int getLowestNote() const noexcept;
    [[nodiscard]] int getHighestNote() const noexcept;

    [[nodiscard]] bool hasNotes() const noexcept;
    /** Whether the pitch class of a note (any octave) is allowed. */
    [[nodiscard]] bool isNoteAllowed (int note) const noexcept;

    [[nodiscard]] int getRoot() const noexcept { return root; }
    [[nodiscard]] int getScaleType() const noexcept { return scaleType; }
    [[nodiscard]] const std::array<bool, numNotes>& getNoteActive() const noexcept { return noteActive; }
    [[nodiscard]] const std::array<bool, numNotes>& getPitchClassActive() const noexcept { return pitchClassActive; }
    [[nodiscard]] const std::array<int32_t, numNotes>& getDegreeOfSemitone() const noexcept { return degreeOfSemitone; }

    /** 0 downward walk first, 1 nearest (lower wins ties), 2 nearest with the
        tie direction by semitone; owners keep it in 0..2. */
    int32_t snapMode = 1;

private:
    [[nodiscard]] bool relativeFlag (int note) const noexcept;
    [[nodiscard]] bool degreePresent (int degree) const noexcept;

    int32_t root = 0;
    int32_t scaleType = 0;
    std::array<bool, numNotes> noteActive {};
    std::array<int32_t, numNotes> degreeOfSemitone {};
    std::array<bool, numNotes> pitchClassActive {};
};

/** Display name of a MIDI note ("C♯3" for 61); octave = floor(note / 12) - 2. */
[[nodiscard]] juce::String getMidiNoteName (int note, bool withOctave);
