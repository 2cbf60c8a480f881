#pragma once

#include <csignal>
#include <optional>

#include <juce_core/juce_core.h>

/** The shared log file of the product: one text file that every instance of
    every format appends to, under "Logs" in the product data folder.

    Threads: every function may be called from any thread. One process-wide
    lock makes each formatted text one uninterrupted append and serialises the
    trim; instances in other processes append without any lock. Logging never
    throws and reports nothing when the file cannot be written. The log is
    opened from the data folder without following a link on its path, and
    only as a regular file with one link: a log that is a hard link (another
    name of a file elsewhere) is never written or trimmed, which the standard
    error says once. Not for the audio thread. */

enum class TVKLogLevel : int
{
    trace = 0,
    debug = 1,
    info = 2,
    warn = 3,
    error = 4
};

inline constexpr int minLogLevel = 0;
inline constexpr int maxLogLevel = 4;
inline constexpr juce::int64 logFileTrimThresholdBytes = 10 * 1024 * 1024;
inline constexpr juce::int64 logFileKeptBytes = 1024 * 1024;

/** "TRACE" to "ERROR"; "INVLD" for any other value. */
juce::String getLogLevelName (int level);

/** Every line of text behind the prefix "[time][tag][LEVEL]" and one space;
    the tag part only when a tag is given. An empty text gives the prefix alone. */
juce::String formatLogText (const juce::String& text, int level, const std::optional<juce::String>& tag = std::nullopt);

/** Appends the formatted text and one line end, creating the file when missing. */
void appendToLogFile (const juce::String& formattedText);

/** Creates a missing log file; cuts one above 10 MiB to its last 1 MiB. */
void trimLogFile();

/** Product data folder / "Logs" / "Orvia.log" (the product folder is ensured). */
juce::File getLogFile();

/** Writes unless level is below levelThreshold. */
void writeLogEntry (int levelThreshold, const std::optional<juce::String>& tag, const juce::String& text, int level);

/** One text at a level, with no level filter and no instance tag, for code
    that has no processor at hand. */
void writeLogLine (const juce::String& text, int level);
void writeLogLine (const juce::String& text, TVKLogLevel level);

/** Records the log file's path and the local time offset for crash reports;
    done when the crash handler is installed, since the report itself may not
    allocate. */
void prepareCrashReport();

/** Appends the CRASH block (time, signal, stack frames) to the log file, every
    line at ERROR without a tag. Async-signal-safe; info may be null. Writes
    nothing before prepareCrashReport. */
void writeCrashReport (const siginfo_t* info);
