#pragma once

#include <juce_core/juce_core.h>

/** Conversions between the values of the tempo-related mapping kinds and
    seconds at a tempo, used when a parameter switches mappings and keeps its
    musical time. Division lengths come from the division names themselves
    ("a/b" is a/b of a 4-beat bar, "n Bar" n bars, " T" two thirds, " D" one
    and a half). Pure functions; any thread. */
namespace TVKSyncConversions
{
/** The period in seconds that a value of that kind means at the tempo: "Hz"
    1 / value, "Time" and "TimeInverted" the value, a division kind the length
    of division round(value) ("SyncRateZeroStart": 0 gives 0, n division n - 1);
    other kinds return the value. */
[[nodiscard]] double syncValueToSeconds (double value, const juce::Identifier& kind, double bpm);

/** The index of the division of that kind whose length at the tempo is
    nearest to the seconds (the first of equally near ones); 0 for a kind that
    has no divisions. */
[[nodiscard]] int secondsToSyncIndex (double seconds, const juce::Identifier& kind, double bpm);

/** Length of a division name in beats of a 4-beat bar; 0 when unreadable. */
[[nodiscard]] double getDivisionBeats (const juce::String& divisionName);
} // namespace TVKSyncConversions
