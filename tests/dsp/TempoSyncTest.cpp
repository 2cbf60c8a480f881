/*
 * Pins the conversions between tempo-synced note lengths and seconds in both directions, and the
 * unpacking of raw MIDI buffer storage. Tables of cases fix single values at 120 bpm: index to
 * seconds, value and converter kind to seconds, and seconds back to the nearest index. A sweep
 * then chains the last two at three tempos, so a change to the order or rounding of one direction
 * shows up against the other.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "constants/TVKConverterAndSessionKeys.h"
#include "dsp/TVKTempoSync.h"

namespace
{
namespace Kinds = TVKConstants::ConverterKinds;

// NaN fails ordered comparisons, so a check for bpm < 1 alone would let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double beat120 = 0.5; // seconds per beat at 120 bpm

using IndexToSeconds = std::function<double (int, double)>;

// Binds the leading multiplier to 1, which keeps results in seconds and gives these functions the
// same (index, bpm) shape as those without a multiplier, so one table holds both.
IndexToSeconds withMultiplierOne (double (*function) (double, int, double))
{
    return [function] (int index, double bpm) { return function (1.0, index, bpm); };
}

TEST (TempoSync, DivisionLengthsOfEverySetAt120Bpm)
{
    const auto main = withMultiplierOne (syncDivisionToSeconds);
    const auto inverted = withMultiplierOne (syncDivisionToSecondsInverted);
    // The bipolar set mirrors the main one around index 31, which is 0 s: index 54 is main index
    // 54 - 32 = 22, and index 0 is main index 30 negated.
    const auto bipolar = withMultiplierOne (syncDivisionToSecondsBipolar);

    // A bar of four beats lasts 2 s here, so 32 bars give 64 s, and 1/128 is 0.5 / 32 = 0.015625
    // s. T divides a length by 1.5, D multiplies it by 1.5. An index just outside a set gives -1.
    const struct
    {
        const char* name;
        IndexToSeconds toSeconds;
        int index;
        double seconds;
    } cases[] = {
        { "1/4", main, 15, 0.5 },
        { "1/128", main, 0, 0.015625 },
        { "32 Bar", main, 30, 64.0 },
        { "1/4 T", main, 13, 1.0 / 3.0 },
        { "1 Bar D", main, 22, 3.0 },
        { "1/64 T", main, 1, beat120 / 16.0 / 1.5 },
        { "1/128 D", main, 2, beat120 / 32.0 * 1.5 },
        { "main 31", main, 31, -1.0 },
        { "main -1", main, -1, -1.0 },
        { "inverted 32 Bar", inverted, 0, 64.0 },
        { "inverted 1.5 Bar", inverted, 8, 3.0 },
        { "inverted 1/1 T", inverted, 11, 2.0 / 1.5 },
        { "inverted 1/128", inverted, 30, 0.015625 },
        { "inverted 31", inverted, 31, -1.0 },
        { "whole 1/128", syncWholeToSeconds, 0, 0.015625 },
        { "whole 1/4", syncWholeToSeconds, 5, 0.5 },
        { "whole 32 Bar", syncWholeToSeconds, 15, 64.0 },
        { "whole 16", syncWholeToSeconds, 16, -1.0 },
        { "1/128 T", syncTripletToSeconds, 0, 0.015625 / 1.5 },
        { "1 Bar T", syncTripletToSeconds, 7, 2.0 / 1.5 },
        { "triplet 8", syncTripletToSeconds, 8, -1.0 },
        { "dotted 1/128 D", syncDottedToSeconds, 0, 0.015625 * 1.5 },
        { "dotted 1 Bar D", syncDottedToSeconds, 7, 3.0 },
        { "dotted -1", syncDottedToSeconds, -1, -1.0 },
        { "whole inverted 32 Bar", syncWholeInvertedToSeconds, 0, 64.0 },
        { "whole inverted 1/128", syncWholeInvertedToSeconds, 15, 0.015625 },
        { "triplet inverted 1 Bar T", syncTripletInvertedToSeconds, 0, 2.0 / 1.5 },
        { "dotted inverted 1/128 D", syncDottedInvertedToSeconds, 7, 0.015625 * 1.5 },
        { "dotted inverted 8", syncDottedInvertedToSeconds, 8, -1.0 },
        { "bipolar -32 Bar", bipolar, 0, -64.0 },
        { "bipolar -1/128", bipolar, 30, -0.015625 },
        { "bipolar 0", bipolar, 31, 0.0 },
        { "bipolar 1/128", bipolar, 32, 0.015625 },
        { "bipolar 1 Bar D", bipolar, 54, 3.0 },
        { "bipolar 32 Bar", bipolar, 62, 64.0 },
        { "bipolar 63", bipolar, 63, -1.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.toSeconds (c.index, 120.0), c.seconds) << c.name;

    // The main set is ordered by length, shortest first.
    for (int i = 1; i < 31; ++i)
        EXPECT_GT (syncDivisionToSeconds (1.0, i, 120.0), syncDivisionToSeconds (1.0, i - 1, 120.0)) << i;
}

// A quarter note at 1 bpm lasts 60 s; zero, negative and NaN tempos must give that same length,
// not an infinite, negative or NaN one.
TEST (TempoSync, TempoBelowOneOrNotANumberCountsAsOne)
{
    for (const auto bpm : { 1.0, 0.5, 0.0, -120.0, nan })
    {
        EXPECT_DOUBLE_EQ (syncDivisionToSeconds (1.0, 15, bpm), 60.0) << bpm;
        EXPECT_DOUBLE_EQ (syncValueToSeconds (15.0, Kinds::syncRate, bpm), 60.0) << bpm;
    }

    // A multiplier turns seconds into samples.
    EXPECT_DOUBLE_EQ (syncDivisionToSeconds (48000.0, 15, 120.0), 24000.0);
}

// The kind decides how a value is read: note numbers and Hz give a period (note 81 is 880 Hz, so
// 1/880 s), time kinds pass through, sync kinds look up an index. Percent, a kind with no
// conversion, returns the value itself.
TEST (TempoSync, ValuesToSecondsByConverterKind)
{
    // This is main index 1. The zero-start set puts 0 s in front, so 1.5 rounds up to its index 2
    // and lands here, while 0.5 still gives 0 s.
    const auto triplet64 = beat120 / 16.0 / 1.5;
    const struct
    {
        double value;
        juce::Identifier kind;
        double seconds;
    } cases[] = {
        { 69.0, Kinds::noteToMS, 1.0 / 440.0 },
        { 81.0, Kinds::noteNameToMidiNote, 1.0 / 880.0 },
        { 2.0, Kinds::hz, 0.5 },
        { 0.3, Kinds::time, 0.3 },
        { 0.3, Kinds::timeInverted, 0.3 },
        { 15.0, Kinds::syncRate, 0.5 },
        { 14.5, Kinds::syncRate, 0.5 },
        { 31.0, Kinds::syncRate, -1.0 },
        { nan, Kinds::syncRate, -1.0 },
        { 0.0, Kinds::syncRateZeroStart, 0.0 },
        { 0.5, Kinds::syncRateZeroStart, 0.0 },
        { 1.5, Kinds::syncRateZeroStart, triplet64 },
        { 16.0, Kinds::syncRateZeroStart, 0.5 },
        { 15.0, Kinds::syncRateInverted, 0.5 },
        { 0.0, Kinds::syncRateInverted, 64.0 },
        { 5.0, Kinds::syncRateWhole, 0.5 },
        { 5.0, Kinds::syncRateTriplet, 1.0 / 3.0 },
        { 7.0, Kinds::syncRateDotted, 3.0 },
        { 0.0, Kinds::syncRateWholeInverted, 64.0 },
        { 7.0, Kinds::syncRateTripletInverted, 0.015625 / 1.5 },
        { 0.0, Kinds::syncRateDottedInverted, 3.0 },
        { 7.0, juce::Identifier ("Percent"), 7.0 },
    };

    // The tolerance scales with the expected length; where 0 s is expected it is zero, so the
    // match must be exact.
    for (const auto& c : cases)
        EXPECT_NEAR (syncValueToSeconds (c.value, c.kind, 120.0), c.seconds, 1.0e-9 * std::abs (c.seconds))
            << c.kind.toString() << " " << c.value;
}

TEST (TempoSync, SecondsToTheNearestIndex)
{
    // Inverted kinds count from the long end: 200 s, past the 64 s of 32 bars, gives 30 for
    // SyncRate but 0 for its inverse. Kind names are case-sensitive, and an unknown kind or NaN
    // seconds gives 0.
    const struct
    {
        float seconds;
        const char* kind;
        int index;
    } cases[] = {
        { 0.5f, "SyncRate", 15 },
        { 0.49f, "SyncRate", 15 },
        { 2.5f, "SyncRate", 22 }, // halfway between "1 Bar" and "1 Bar D": the longer
        { 3.4f, "SyncRate", 22 },
        { 0.001f, "SyncRate", 0 },
        { 200.0f, "SyncRate", 30 },
        { 200.0f, "SyncRateInverted", 0 },
        { 0.5f, "SyncRateInverted", 15 },
        { 0.0f, "SyncRateZeroStart", 0 },
        { 0.0078125f, "SyncRateZeroStart", 1 }, // exactly half of "1/128"
        { 0.0078f, "SyncRateZeroStart", 0 },
        { 0.5f, "SyncRateZeroStart", 16 },
        { 1000.0f, "SyncRateZeroStart", 31 },
        { 0.75f, "SyncRateWhole", 6 }, // halfway between "1/4" and "1/2"
        { 0.001f, "SyncRateWhole", 0 },
        { 1000.0f, "SyncRateWhole", 16 },
        { 1000.0f, "SyncRateWholeInverted", 0 },
        { 2.0f, "SyncRateWholeInverted", 8 },
        { 1.0f / 3.0f, "SyncRateTriplet", 5 },
        { 100.0f, "SyncRateTriplet", 8 },
        { 100.0f, "SyncRateTripletInverted", 0 },
        { 3.0f, "SyncRateDotted", 7 },
        { 3.0f, "SyncRateDottedInverted", 0 },
        { 0.5f, "Hz", 0 },
        { 0.5f, "syncrate", 0 },
        { std::numeric_limits<float>::quiet_NaN(), "SyncRate", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (secondsToSyncIndex (c.seconds, c.kind, 120.0f), c.index) << c.kind << " " << c.seconds;
}

TEST (TempoSync, EveryIndexSurvivesTheRoundTrip)
{
    const struct
    {
        const juce::Identifier& kind;
        int count;
    } sets[] = {
        { Kinds::syncRate, 31 },      { Kinds::syncRateInverted, 31 },       { Kinds::syncRateZeroStart, 32 },
        { Kinds::syncRateWhole, 16 }, { Kinds::syncRateWholeInverted, 16 },  { Kinds::syncRateTriplet, 8 },
        { Kinds::syncRateDotted, 8 }, { Kinds::syncRateTripletInverted, 8 }, { Kinds::syncRateDottedInverted, 8 },
    };

    for (const auto bpm : { 60.0f, 120.0f, 137.5f })
        for (const auto& set : sets)
            for (int index = 0; index < set.count; ++index)
            {
                // The length is narrowed to float on the way back, so the nearest-length search
                // has to absorb that rounding.
                const auto seconds = syncValueToSeconds (index, set.kind, static_cast<double> (bpm));
                EXPECT_EQ (secondsToSyncIndex (static_cast<float> (seconds), set.kind.toString(), bpm), index)
                    << set.kind.toString() << " " << index << " at " << bpm;
            }
}

// The raw bytes are read directly, and each event's sample position becomes the time stamp of its
// copy.
TEST (TempoSync, MidiBufferEventsAreCopiedInOrder)
{
    juce::Array<juce::MidiMessage> copied;
    juce::MidiBuffer buffer;
    copyMidiBufferEvents (copied, buffer.data.begin(), buffer.data.size());
    EXPECT_TRUE (copied.isEmpty());

    const juce::uint8 sysex[] = { 0xf0, 0x7e, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xf7 };
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (100)), 0);
    // Added before the controller at 17 but later in time: the buffer sorts on insertion, so this
    // message must come out last.
    buffer.addEvent (juce::MidiMessage (sysex, static_cast<int> (sizeof (sysex))), 40);
    buffer.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 17);

    copyMidiBufferEvents (copied, buffer.data.begin(), buffer.data.size());
    ASSERT_EQ (copied.size(), 3);
    EXPECT_TRUE (copied[0].isNoteOn());
    EXPECT_EQ (copied[0].getTimeStamp(), 0.0);
    EXPECT_TRUE (copied[1].isController());
    EXPECT_EQ (copied[1].getTimeStamp(), 17.0);
    ASSERT_EQ (copied[2].getRawDataSize(), 12);
    EXPECT_EQ (std::memcmp (copied[2].getRawData(), sysex, sizeof (sysex)), 0);
    EXPECT_EQ (copied[2].getTimeStamp(), 40.0);

    // Raw storage cut inside the last event keeps the whole ones only.
    juce::Array<juce::MidiMessage> cut;
    // The sysex at 40 is stored last, so losing one byte leaves it incomplete; the note and the
    // controller remain.
    copyMidiBufferEvents (cut, buffer.data.begin(), buffer.data.size() - 1);
    EXPECT_EQ (cut.size(), 2);
}
} // namespace
