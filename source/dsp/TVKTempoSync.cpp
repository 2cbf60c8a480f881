/*
 * Converts note divisions at a tempo into lengths in seconds and back, and unpacks a packed run of
 * MIDI events into messages. Going forward, an index is checked against its table, the table's
 * beats are multiplied by the seconds per beat, and syncValueToSeconds picks the conversion from
 * the kind. Going back, the candidate lengths are built with the same forward code and searched
 * for the nearest, so both directions share one set of tables. Nothing is kept between calls. The
 * searches rely on the lengths of each table rising with the index.
 */
#include "dsp/TVKTempoSync.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "constants/TVKConverterAndSessionKeys.h"

namespace
{
constexpr double secondsPerMinute = 60.0;
constexpr double lowestBpm = 1.0;
constexpr double tupletFactor = 1.5;
// Returned for an index outside its table. The bipolar conversion also gives negative lengths for
// real divisions, so there the sign alone does not mark a bad index.
constexpr double noLength = -1.0;

constexpr int numDivisions = 31;
constexpr int numWhole = 16;
constexpr int numTuplets = 8;
// Indices 0 to 30 are the negative side, 31 is zero and 32 to 62 are the positive side, which
// makes 63.
constexpr int bipolarCentre = 31;
constexpr int numBipolar = 63;

// Beyond this an index cannot name any division; it also keeps the
// conversion to int defined.
constexpr double largestIndexValue = 1.0e6;

enum class Feel
{
    straight,
    triplet,
    dotted
};

// The beats are those before the feel is applied: 1/8 with the triplet feel lasts 1/12 of a beat.
struct Division
{
    double beats;
    Feel feel;
};

// The straight value first, then the feel, so triplets and dotted values round
// exactly as length / 1.5 and length x 1.5. "1 Bar D" is 6 beats taken directly.
constexpr std::array<Division, numDivisions> mainDivisions { {
    { 1.0 / 32.0, Feel::straight }, { 1.0 / 16.0, Feel::triplet }, { 1.0 / 32.0, Feel::dotted },
    { 1.0 / 16.0, Feel::straight }, { 1.0 / 8.0, Feel::triplet },  { 1.0 / 16.0, Feel::dotted },
    { 1.0 / 8.0, Feel::straight },  { 1.0 / 4.0, Feel::triplet },  { 1.0 / 8.0, Feel::dotted },
    { 1.0 / 4.0, Feel::straight },  { 1.0 / 2.0, Feel::triplet },  { 1.0 / 4.0, Feel::dotted },
    { 1.0 / 2.0, Feel::straight },  { 1.0, Feel::triplet },        { 1.0 / 2.0, Feel::dotted },
    { 1.0, Feel::straight },        { 2.0, Feel::triplet },        { 1.0, Feel::dotted },
    { 2.0, Feel::straight },        { 4.0, Feel::triplet },        { 2.0, Feel::dotted },
    { 4.0, Feel::straight },        { 6.0, Feel::straight },       { 8.0, Feel::straight },
    { 12.0, Feel::straight },       { 16.0, Feel::straight },      { 24.0, Feel::straight },
    { 32.0, Feel::straight },       { 48.0, Feel::straight },      { 64.0, Feel::straight },
    { 128.0, Feel::straight },
} };

// In beats and ascending, as nearestCandidate needs. Unlike the main table this one has no 6, so
// the indices of the two do not correspond.
constexpr std::array<double, numWhole> wholeBeats { 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0,
                                                    2.0,        4.0,        8.0,       12.0,      16.0,      24.0,
                                                    32.0,       48.0,       64.0,      128.0 };

// Shared by the triplet and the dotted set (the dotted bar is special-cased).
constexpr std::array<double, numTuplets> tupletBeats { 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0,
                                                       1.0 / 2.0,  1.0,        2.0,       4.0 };
constexpr double dottedBarBeats = 6.0;

double secondsPerBeat (double bpm, double multiplier) noexcept
{
    // Written so that a tempo that is not a number also counts as the lowest.
    const auto tempo = bpm >= lowestBpm ? bpm : lowestBpm;
    // 120 BPM with multiplier 1 gives 0.5 s. The tempo is at least 1 by now, so a tempo of 0 gives
    // 60 s and no division by zero.
    return secondsPerMinute / tempo * multiplier;
}

double lengthOf (const Division& division, double spb) noexcept
{
    // At 0.5 s per beat, 4 beats are 2 s straight, 1.333 s as a triplet and 3 s dotted.
    const auto straight = spb * division.beats;

    switch (division.feel)
    {
        case Feel::triplet:
            return straight / tupletFactor;
        case Feel::dotted:
            return straight * tupletFactor;
        case Feel::straight:
            break;
    }

    return straight;
}

double tripletLength (int index, double spb) noexcept
{
    // The index is not checked here; callers test it against numTuplets first.
    return spb * tupletBeats[static_cast<size_t> (index)] / tupletFactor;
}

double dottedLength (int index, double spb) noexcept
{
    // The last entry is the bar: 6 beats, or 3 s at 120 BPM.
    if (index == numTuplets - 1)
        return spb * dottedBarBeats;

    return spb * tupletBeats[static_cast<size_t> (index)] * tupletFactor;
}

bool inRange (int index, int count) noexcept
{
    return index >= 0 && index < count;
}

/** round() with halves away from zero; -1 (no division) for values no index reaches. */
int roundedIndex (double value) noexcept
{
    // Negating the comparison sends a value that is not a number down this path too, before the
    // cast to int, which would be undefined for it.
    if (! (std::abs (value) <= largestIndexValue))
        return -1;

    return static_cast<int> (std::round (value));
}

/** Nearest rounding with halves to even. */
int roundedIndexHalfEven (double value) noexcept
{
    if (! (std::abs (value) <= largestIndexValue))
        return -1;

    // nearbyint follows the current rounding mode, and halves go to even in the default one: 2.5
    // gives 2 and 3.5 gives 4, where roundedIndex gives 3 and 4.
    return static_cast<int> (std::nearbyint (value));
}

/** Candidates ascending; an exact match wins, otherwise at the first longer
    candidate the earlier one wins only when strictly nearer (ties go to the
    longer). Before index 0 stands a zero length; `zeroWon` tells whether it
    won. Returns `fallback` beyond the longest. */
template <size_t N>
int nearestCandidate (const std::array<float, N>& candidates, float duration, int fallback, bool& zeroWon) noexcept
{
    // Cleared first, so that every return but the one for the zero length leaves it false.
    zeroWon = false;

    for (size_t i = 0; i < N; ++i)
    {
        const auto candidate = candidates[i];

        if (duration == candidate)
            return static_cast<int> (i);

        if (candidate > duration)
        {
            const auto earlier = i > 0 ? candidates[i - 1] : 0.0f;
            // With candidates of 1 s and 2 s, 1.4 s is 0.6 from the longer and 0.4 from the
            // earlier, so the earlier wins; 1.5 s is a tie and takes the longer.
            const auto earlierWins = (candidate - duration) > (duration - earlier);

            if (! earlierWins)
                return static_cast<int> (i);

            // Index 0 is also the answer when the first candidate itself wins, so only the flag
            // tells the two apart. Negative durations end here as well when the candidates are
            // positive.
            if (i == 0)
            {
                zeroWon = true;
                return 0;
            }

            return static_cast<int> (i) - 1;
        }
    }

    // Also reached by a duration that is not a number, since every comparison above is false for
    // it.
    return fallback;
}

// Candidate lengths: in double with multiplier 1, narrowed to single precision.
std::array<float, numDivisions> mainCandidates (float bpm) noexcept
{
    // The narrowing matters for the exact match: a length from syncDivisionToSeconds at the same
    // tempo with multiplier 1, cast to float, equals its candidate and finds its own index again.
    std::array<float, numDivisions> candidates {};
    const auto spb = secondsPerBeat (static_cast<double> (bpm), 1.0);

    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i] = static_cast<float> (lengthOf (mainDivisions[i], spb));

    return candidates;
}

int searchMain (float seconds, float bpm, bool& zeroWon) noexcept
{
    // Lengths beyond the longest stay at the last index: at 120 BPM 128 beats are 64 s, so 100 s
    // gives 30.
    return nearestCandidate (mainCandidates (bpm), seconds, numDivisions - 1, zeroWon);
}

bool isKind (const juce::String& kindName, const juce::Identifier& kind) noexcept
{
    // Compares the text itself, case-sensitively, which needs no Identifier made from the name.
    return std::strcmp (kindName.toRawUTF8(), kind.getCharPointer().getAddress()) == 0;
}
// A rate of 0 Hz never repeats: its period is infinite, taken without dividing by zero.
double periodOfFrequency (double hz) noexcept
{
    return hz != 0.0 ? 1.0 / hz : std::numeric_limits<double>::infinity();
}

} // namespace

//==============================================================================
double syncDivisionToSeconds (double multiplier, int index, double bpm) noexcept
{
    if (! inRange (index, numDivisions))
        return noLength;

    // Index 15 is one beat, so 120 BPM with multiplier 1 gives 0.5 s and multiplier 2 gives 1 s.
    return lengthOf (mainDivisions[static_cast<size_t> (index)], secondsPerBeat (bpm, multiplier));
}

double syncDivisionToSecondsInverted (double multiplier, int index, double bpm) noexcept
{
    if (! inRange (index, numDivisions))
        return noLength;

    // Mirrors the table: index 0 is the longest division, 128 beats, and index 30 the shortest.
    return syncDivisionToSeconds (multiplier, numDivisions - 1 - index, bpm);
}

double syncDivisionToSecondsBipolar (double multiplier, int index, double bpm) noexcept
{
    // This check has to come before the negation below: index -1 would otherwise reach division
    // 31, and its -1 would come back as a length of +1 s.
    if (! inRange (index, numBipolar))
        return noLength;

    // Index 0 is minus 128 beats and index 30 minus 1/32 of a beat, so the lengths rise steadily
    // through the centre.
    if (index < bipolarCentre)
        return -syncDivisionToSeconds (multiplier, numDivisions - 1 - index, bpm);

    if (index == bipolarCentre)
        return 0.0;

    // The extra 1 steps over the centre: index 32 is division 0 and index 62 is division 30.
    return syncDivisionToSeconds (multiplier, index - bipolarCentre - 1, bpm);
}

double syncWholeToSeconds (int index, double bpm) noexcept
{
    if (! inRange (index, numWhole))
        return noLength;

    return secondsPerBeat (bpm, 1.0) * wholeBeats[static_cast<size_t> (index)];
}

double syncTripletToSeconds (int index, double bpm) noexcept
{
    return inRange (index, numTuplets) ? tripletLength (index, secondsPerBeat (bpm, 1.0)) : noLength;
}

double syncDottedToSeconds (int index, double bpm) noexcept
{
    return inRange (index, numTuplets) ? dottedLength (index, secondsPerBeat (bpm, 1.0)) : noLength;
}

double syncWholeInvertedToSeconds (int index, double bpm) noexcept
{
    return inRange (index, numWhole) ? syncWholeToSeconds (numWhole - 1 - index, bpm) : noLength;
}

double syncTripletInvertedToSeconds (int index, double bpm) noexcept
{
    // Index 0 is the 4-beat triplet, 1.333 s at 120 BPM.
    return inRange (index, numTuplets) ? syncTripletToSeconds (numTuplets - 1 - index, bpm) : noLength;
}

double syncDottedInvertedToSeconds (int index, double bpm) noexcept
{
    // Index 0 lands on the last dotted entry and so takes its 6-beat special case.
    return inRange (index, numTuplets) ? syncDottedToSeconds (numTuplets - 1 - index, bpm) : noLength;
}

//==============================================================================
double syncValueToSeconds (double value, const juce::Identifier& kind, double bpm) noexcept
{
    namespace Kinds = TVKConstants::ConverterKinds;

    if (kind == Kinds::noteToMS || kind == Kinds::noteNameToMidiNote)
    {
        constexpr float referenceHz = 440.0f;
        constexpr float referenceNote = 69.0f;
        constexpr float semitonesPerOctave = 12.0f;

        // The value is a note number and the result is the period of its pitch in seconds: 69
        // gives 440 Hz and about 0.00227 s, 81 gives 880 Hz and half that. The pitch is worked out
        // in single precision and only the period in double.
        const auto exponent = (static_cast<float> (value) + (-referenceNote)) / semitonesPerOctave;
        const auto frequency = referenceHz * std::exp2 (exponent);
        return periodOfFrequency (static_cast<double> (frequency));
    }

    if (kind == Kinds::hz)
        return periodOfFrequency (value);

    // Already a length: the value passes through unchanged for both kinds, with no inversion here.
    if (kind == Kinds::time || kind == Kinds::timeInverted)
        return value;

    if (kind == Kinds::syncRate)
        return syncDivisionToSeconds (1.0, roundedIndex (value), bpm);

    if (kind == Kinds::syncRateZeroStart)
    {
        const auto n = roundedIndexHalfEven (value);
        // Index 0 is a zero length, so the divisions sit one higher: 1 is division 0 and 31 is
        // division 30. An unusable value arrives as -1, becomes -2 and gives noLength.
        return n == 0 ? 0.0 : syncDivisionToSeconds (1.0, n - 1, bpm);
    }

    if (kind == Kinds::syncRateInverted)
        return syncDivisionToSecondsInverted (1.0, roundedIndex (value), bpm);

    if (kind == Kinds::syncRateWhole)
        return syncWholeToSeconds (roundedIndex (value), bpm);

    if (kind == Kinds::syncRateTriplet)
        return syncTripletToSeconds (roundedIndex (value), bpm);

    if (kind == Kinds::syncRateDotted)
        return syncDottedToSeconds (roundedIndex (value), bpm);

    if (kind == Kinds::syncRateWholeInverted)
        return syncWholeInvertedToSeconds (roundedIndex (value), bpm);

    if (kind == Kinds::syncRateTripletInverted)
        return syncTripletInvertedToSeconds (roundedIndex (value), bpm);

    if (kind == Kinds::syncRateDottedInverted)
        return syncDottedInvertedToSeconds (roundedIndex (value), bpm);

    // A kind not matched above leaves the value as it is.
    return value;
}

//==============================================================================
int secondsToWholeIndex (float seconds, float bpm) noexcept
{
    std::array<float, numWhole> candidates {};

    for (int i = 0; i < numWhole; ++i)
        candidates[static_cast<size_t> (i)] = static_cast<float> (syncWholeToSeconds (i, static_cast<double> (bpm)));

    bool zeroWon = false;
    // Beyond the longest length the result is 16, one past the last index, so it must be checked
    // or limited before it indexes the table.
    return nearestCandidate (candidates, seconds, numWhole, zeroWon);
}

int secondsToTripletIndex (float seconds, float bpm) noexcept
{
    std::array<float, numTuplets> candidates {};

    for (int i = 0; i < numTuplets; ++i)
        candidates[static_cast<size_t> (i)] = static_cast<float> (syncTripletToSeconds (i, static_cast<double> (bpm)));

    bool zeroWon = false;
    return nearestCandidate (candidates, seconds, numTuplets, zeroWon);
}

int secondsToDottedIndex (float seconds, float bpm) noexcept
{
    std::array<float, numTuplets> candidates {};

    for (int i = 0; i < numTuplets; ++i)
        candidates[static_cast<size_t> (i)] = static_cast<float> (syncDottedToSeconds (i, static_cast<double> (bpm)));

    bool zeroWon = false;
    return nearestCandidate (candidates, seconds, numTuplets, zeroWon);
}

int secondsToSyncIndex (float seconds, const juce::String& kindName, float bpm) noexcept
{
    namespace Kinds = TVKConstants::ConverterKinds;

    // Caught before the search, where it would match no candidate and come out as the longest
    // division or one past the end.
    if (std::isnan (seconds))
        return 0;

    bool zeroWon = false;

    if (isKind (kindName, Kinds::syncRate))
        return searchMain (seconds, bpm, zeroWon);

    if (isKind (kindName, Kinds::syncRateZeroStart))
    {
        const auto division = searchMain (seconds, bpm, zeroWon);
        // At 120 BPM the first division lasts 0.015625 s: 0.005 s is nearer to zero and gives 0,
        // while 0.01 s is nearer to the division and gives 1.
        return zeroWon ? 0 : division + 1;
    }

    // No limit is needed, as searchMain stays within 0 to 30.
    if (isKind (kindName, Kinds::syncRateInverted))
        return numDivisions - 1 - searchMain (seconds, bpm, zeroWon);

    if (isKind (kindName, Kinds::syncRateWhole))
        return secondsToWholeIndex (seconds, bpm);

    // The search can return 16, which mirrors to -1; the limit brings it to 0, the longest length
    // in the inverted order.
    if (isKind (kindName, Kinds::syncRateWholeInverted))
        return juce::jlimit (0, numWhole - 1, numWhole - 1 - secondsToWholeIndex (seconds, bpm));

    if (isKind (kindName, Kinds::syncRateTriplet))
        return secondsToTripletIndex (seconds, bpm);

    if (isKind (kindName, Kinds::syncRateDotted))
        return secondsToDottedIndex (seconds, bpm);

    if (isKind (kindName, Kinds::syncRateTripletInverted))
        return juce::jlimit (0, numTuplets - 1, numTuplets - 1 - secondsToTripletIndex (seconds, bpm));

    if (isKind (kindName, Kinds::syncRateDottedInverted))
        return juce::jlimit (0, numTuplets - 1, numTuplets - 1 - secondsToDottedIndex (seconds, bpm));

    // Kinds without a division table, such as hz and time, also end here.
    return 0;
}

//==============================================================================
void copyMidiBufferEvents (juce::Array<juce::MidiMessage>& out, const juce::uint8* data, int numBytes)
{
    // Each event is a 4-byte position, a 2-byte size and then that many message bytes, with no
    // padding. The header is summed from its parts because a struct of the two could be padded to
    // 8.
    constexpr int headerBytes = static_cast<int> (sizeof (juce::int32) + sizeof (juce::uint16));

    // Messages are appended, so whatever out already holds stays in front of them.
    if (data == nullptr)
        return;

    for (int offset = 0; offset + headerBytes <= numBytes;)
    {
        // Events follow each other without alignment, so a header can start at an odd address. The
        // position becomes the message's time stamp unchanged.
        const auto position = juce::readUnaligned<juce::int32> (data + offset);
        const auto size = static_cast<int> (juce::readUnaligned<juce::uint16> (data + offset + sizeof (juce::int32)));
        const auto* bytes = data + offset + headerBytes;

        // An event that claims more bytes than remain ends the copy; the messages added before it
        // stay in out.
        if (size > numBytes - offset - headerBytes)
            return;

        // An event without bytes is no message.
        if (size > 0)
            out.add (juce::MidiMessage (bytes, size, static_cast<double> (position)));

        // A 3-byte message takes 9 bytes, so the next header is read 9 bytes on. An empty event
        // still moves on by its 6 header bytes, so the loop always advances.
        offset += headerBytes + size;
    }
}
