/*
 * Formats log lines, appends them to one file in the data folder, cuts that file back to its tail,
 * and writes a crash report from inside a signal handler. Ordinary lines go through formatLogText
 * to appendToLogFile, which holds logFileLock while it checks the folder and appends. An existing
 * log is not trimmed by appending, so trimLogFile has to be called separately. The crash path
 * shares the lock and the file but uses static buffers, its own date arithmetic, and a path and
 * time offset stored beforehand. prepareCrashReport must therefore have run before a crash, or no
 * report is written.
 */
#include "base/TVKLogFile.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/TVKAppFolders.h"
#include "platform/TVKPlatformConfinedFiles.h"
#include "platform/TVKPlatformCrashHandler.h"
#include "platform/TVKPlatformFiles.h"

namespace
{
constexpr const char* logFolderName = "Logs";
constexpr const char* logFileExtension = ".log";
constexpr int levelNameWidth = 5;

// Exists from library load, so the first append of any thread finds it.
juce::CriticalSection logFileLock;

// The log is written only inside the data folder: a Logs folder that is a
// link to elsewhere would have the log written, and trimmed, there. A link
// in the log's own place is refused when the file is opened.
bool isLogFolderInside (const juce::File& logFile)
{
    return TVKPlatformFiles::resolvesInside (logFile.getParentDirectory(), getProductDataFolder());
}

// Must name the same file as getLogFile. This form, "Logs/Orvia.log", is relative because the
// confined calls take the data folder as a separate argument.
juce::String getLogPathBelowDataFolder()
{
    return juce::String (logFolderName) + "/" + productFolderName + logFileExtension;
}

// The log cannot report on itself, so a log refused (a hard link: a file
// elsewhere that would take every line) is told on the standard error: once
// while it stays so, again after the log was written in between.
void reportRefusedLog (TVKPlatformConfinedFiles::Status status)
{
    using TVKPlatformConfinedFiles::Status;
    constexpr int noneReported = -1;
    static std::atomic<int> lastReported { noneReported };

    if (status == Status::ok)
        lastReported.store (noneReported);

    // The exchange comes last, so it runs only for a refusal: missing and failed neither print nor
    // change what is remembered. The same refusal twice in a row prints once; a different one
    // prints again.
    if (status == Status::ok || status == Status::missing || status == Status::failed ||
        lastReported.exchange (static_cast<int> (status)) == static_cast<int> (status))
        return;

    const auto text = juce::String (productFolderName) + ": not writing to the log " + getLogFile().getFullPathName() +
                      " (" + TVKPlatformConfinedFiles::describe (status) + ")\n";
    std::fputs (text.toRawUTF8(), stderr);
}

// Every part of the log's path opened from the data folder without following
// a link, so a Logs folder turned into a link meanwhile is refused too.
void appendConfined (const void* data, size_t numBytes)
{
    reportRefusedLog (
        TVKPlatformConfinedFiles::appendToFile (getProductDataFolder(), getLogPathBelowDataFolder(), data, numBytes));
}

juce::String formatUtcTime()
{
    // One reading of the clock supplies both the seconds and the milliseconds, so the two always
    // belong to the same instant.
    const auto nowMs = juce::Time::currentTimeMillis();
    const auto seconds = static_cast<std::time_t> (nowMs / 1000);
    const auto milliseconds = static_cast<int> (nowMs % 1000);

    std::tm utc {};
    // gmtime_r fills the caller's own struct, where gmtime would share one between threads that
    // format lines at the same time.
    gmtime_r (&seconds, &utc);

    char text[48];
    // The width of six includes the point and three decimals, so second 5 with 7 ms prints as
    // "05.007". Milliseconds stay below 1000, so second 59 ends at "59.999" and never rounds up to
    // 60.
    std::snprintf (text, sizeof (text), "%04d-%02d-%02dT%02d:%02d:%06.03fZ", utc.tm_year + 1900, utc.tm_mon + 1,
                   utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec + milliseconds / 1000.0);
    return text;
}

//==============================================================================
// Crash report: everything below runs inside a signal handler, so it only
// uses fixed buffers and system calls.

constexpr size_t crashPathCapacity = 4096;
constexpr size_t crashTextCapacity = 128 * 1024;
// Holds only the prefix of a line, not its text: "[2026-03-02T09:05:07.123Z][ERROR] " takes 34
// characters.
constexpr size_t crashLineCapacity = 128;
constexpr int maxCrashFrames = 128;
constexpr int crashLockAttempts = 200;
constexpr long crashLockWaitNs = 1000000;

char crashLogPath[crashPathCapacity];
std::atomic<bool> crashReportPrepared { false };
std::atomic<long> crashUtcOffsetSeconds { 0 };
// Static, so that the handler needs neither the heap nor 128 KiB of a stack that may be almost
// used up.
char crashText[crashTextCapacity];

constexpr const char* ruleLine = "=============================================================";
constexpr const char* monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

struct CivilTime
{
    long long year;
    unsigned month, day, hours, minutes, seconds;
};

// Days since 1970-01-01 to a calendar date (proleptic Gregorian).
CivilTime toCivil (long long secondsSinceEpoch) noexcept
{
    constexpr long long secondsPerDay = 86400;
    auto days = secondsSinceEpoch / secondsPerDay;
    auto secondOfDay = secondsSinceEpoch % secondsPerDay;

    // Division rounds toward zero, so a time before 1970 leaves a negative remainder. Second -1
    // becomes second 86399 of day -1, which is 23:59:59 on 31 December 1969.
    if (secondOfDay < 0)
    {
        secondOfDay += secondsPerDay;
        --days;
    }

    // Moves day 0 from 1 January 1970 to 1 March of year 0. With years that begin in March, the
    // leap day is the last day of its year and shifts no month after it.
    days += 719468;
    // An era is 400 years, always 146097 days. The subtraction for negative days makes the
    // division round down, so dayOfEra stays between 0 and 146096.
    const auto era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned> (days - era * 146097);
    // Takes out the leap days passed so far, so that what remains divides evenly into years of 365
    // days. For 1 January 1970, dayOfEra is 135080 and this gives (135080 - 92 + 3 - 0) / 365 =
    // 369.
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and 153 is the number of days in each run of five months from
    // March. Day 306 of the year gives 1532 / 153 = 10, which is January.
    const auto monthIndex = (5 * dayOfYear + 2) / 153;

    CivilTime result {};
    result.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    result.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, hence the added one: 369 + 4 *
    // 400 + 1 = 1970.
    result.year = static_cast<long long> (yearOfEra) + era * 400 + (result.month <= 2 ? 1 : 0);
    result.hours = static_cast<unsigned> (secondOfDay / 3600);
    result.minutes = static_cast<unsigned> (secondOfDay / 60 % 60);
    result.seconds = static_cast<unsigned> (secondOfDay % 60);
    return result;
}

void appendCrashPrefix (TVKPlatformCrashHandler::SignalSafeText& line, const timespec& now) noexcept
{
    const auto utc = toCivil (static_cast<long long> (now.tv_sec));
    line.append ('[')
        .appendDecimal (static_cast<std::uint64_t> (utc.year), 4)
        .append ('-')
        .appendDecimal (utc.month, 2)
        .append ('-')
        .appendDecimal (utc.day, 2)
        .append ('T')
        .appendDecimal (utc.hours, 2)
        .append (':')
        .appendDecimal (utc.minutes, 2)
        .append (':')
        .appendDecimal (utc.seconds, 2)
        .append ('.')
        .appendDecimal (static_cast<std::uint64_t> (now.tv_nsec / 1000000), 3)
        .append ("Z][ERROR] ");
}

// The form of juce::Time::toString (true, true): "2 Mar 2026 9:05:07pm".
void appendLocalTime (TVKPlatformCrashHandler::SignalSafeText& text, const timespec& now) noexcept
{
    const auto local = toCivil (static_cast<long long> (now.tv_sec) + crashUtcOffsetSeconds.load());
    // Hours 0 and 12 both show as 12, told apart by "am" and "pm" at the end; hour 13 shows as 1.
    const auto hours12 = local.hours % 12 == 0 ? 12u : local.hours % 12;

    text.appendDecimal (local.day)
        .append (' ')
        .append (monthNames[(local.month - 1) % 12])
        .append (' ')
        .appendDecimal (static_cast<std::uint64_t> (local.year))
        .append (' ')
        .appendDecimal (hours12)
        .append (':')
        .appendDecimal (local.minutes, 2)
        .append (':')
        .appendDecimal (local.seconds, 2)
        .append (local.hours >= 12 ? "pm" : "am");
}

void appendExceptionLine (TVKPlatformCrashHandler::SignalSafeText& text, const siginfo_t* info) noexcept
{
    if (info == nullptr)
    {
        text.append ("Exception: unknown (no signal information)\n");
        return;
    }

    const auto code = static_cast<std::uint64_t> (static_cast<unsigned> (info->si_signo));
    text.append ("Exception: 0x").appendHex (code).append (" (");

    if (const auto* name = TVKPlatformCrashHandler::getSignalName (info->si_signo))
        text.append (name);
    else
        text.append ("UNKNOWN (0x").appendHex (code).append (')');

    text.append (")\n");
}

// Each line of the block behind the ERROR prefix, as formatLogText would.
void writePrefixedLines (int fd, const TVKPlatformCrashHandler::SignalSafeText& block, const timespec& now) noexcept
{
    char lineStorage[crashLineCapacity];
    TVKPlatformCrashHandler::SignalSafeText prefix (lineStorage, sizeof (lineStorage));
    // Built once, so every line of one report carries the same time.
    appendCrashPrefix (prefix, now);

    const char* start = block.data();
    const char* const end = block.data() + block.size();

    while (start < end)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (start, '\n', static_cast<size_t> (end - start)));
        // The last line may lack a newline, as the closing rule of the report does; it then runs
        // to the end of the block and gets its newline below.
        const auto* lineStop = lineEnd != nullptr ? lineEnd : end;

        TVKPlatformCrashHandler::writeAll (fd, prefix.data(), prefix.size());
        TVKPlatformCrashHandler::writeAll (fd, start, static_cast<size_t> (lineStop - start));
        TVKPlatformCrashHandler::writeAll (fd, "\n", 1);
        start = lineEnd != nullptr ? lineEnd + 1 : end;
    }
}
} // namespace

juce::String getLogLevelName (int level)
{
    static constexpr const char* levelNames[] = { "TRACE", "DEBUG", "INFO", "WARN", "ERROR" };

    // A number outside the table is named rather than refused, so an entry with a wrong level
    // still reaches the log.
    if (juce::isPositiveAndBelow (level, static_cast<int> (std::size (levelNames))))
        return levelNames[level];

    return "INVLD";
}

juce::String formatLogText (const juce::String& text, int level, const std::optional<juce::String>& tag)
{
    juce::String prefix = "[" + formatUtcTime() + "]";

    if (tag.has_value())
        prefix << "[" << *tag << "]";

    // Names are padded to five characters, giving "[INFO ]" beside "[ERROR]", so that the text
    // after them lines up.
    prefix << "[" << getLogLevelName (level).paddedRight (' ', levelNameWidth) << "]";

    // Only the pair is turned into "\n", so "a\r\nb" becomes two prefixed lines while a lone "\r"
    // stays in the text.
    auto remaining = text.replace ("\r\n", "\n");
    juce::String result;

    while (remaining.isNotEmpty())
    {
        const auto lineEnd = remaining.indexOfChar ('\n');
        result << prefix << " " << (lineEnd < 0 ? remaining : remaining.substring (0, lineEnd));

        if (lineEnd < 0)
            break;

        result << "\n";
        remaining = remaining.substring (lineEnd + 1);
    }

    // Removes the newline left by a text that ended in one, as appendToLogFile adds its own. An
    // empty text never enters the loop and comes out as the bare prefix.
    result = result.trim();
    return result.isEmpty() ? prefix : result;
}

juce::File getLogFile()
{
    return getProductDataFolder()
        .getChildFile (logFolderName)
        .getChildFile (juce::String (productFolderName) + logFileExtension);
}

void trimLogFile()
{
    // Relies on the lock being re-entrant: appendToLogFile calls this function with it held, and a
    // failed replacement at the end logs its error through appendToLogFile.
    const juce::ScopedLock lock (logFileLock);
    const auto logFile = getLogFile();

    if (! isLogFolderInside (logFile) || logFile.isSymbolicLink())
        return;

    if (! logFile.existsAsFile())
    {
        (void) logFile.getParentDirectory().createDirectory();
        appendConfined ("", 0);
        return;
    }

    auto status = TVKPlatformConfinedFiles::Status::failed;
    const auto input = TVKPlatformConfinedFiles::openFile (getProductDataFolder(), getLogPathBelowDataFolder(),
                                                           std::numeric_limits<juce::int64>::max(), status);
    reportRefusedLog (status);

    // A log of exactly the threshold is left alone. A longer one is read from its end: with 1 MiB
    // to keep, a 12 MiB log is read from 11 MiB on. The cut falls at a byte count, so the first
    // line kept may be only the end of one.
    if (input == nullptr || input->getTotalLength() <= logFileTrimThresholdBytes ||
        ! input->setPosition (input->getTotalLength() - logFileKeptBytes))
        return;

    juce::MemoryBlock kept (static_cast<size_t> (logFileKeptBytes));

    // A short read keeps the log as it is rather than replace it with bytes
    // that were never read.
    if (input->read (kept.getData(), static_cast<int> (logFileKeptBytes)) != static_cast<int> (logFileKeptBytes))
        return;

    (void) replaceFileContentAtomically (logFile, kept.getData(), kept.getSize());
}

void appendToLogFile (const juce::String& formattedText)
{
    const juce::ScopedLock lock (logFileLock);
    const auto logFile = getLogFile();

    if (! isLogFolderInside (logFile))
        return;

    // trimLogFile creates the Logs folder when the file is missing, which the append below needs.
    if (! logFile.existsAsFile())
        trimLogFile();

    // The newline is joined to the text first, so that both go out in one append.
    const auto line = formattedText + "\n";
    appendConfined (line.toRawUTF8(), line.getNumBytesAsUTF8());
}

void writeLogEntry (int levelThreshold, const std::optional<juce::String>& tag, const juce::String& text, int level)
{
    // Checked before any formatting, so a dropped entry costs almost nothing. An entry exactly at
    // the threshold is written.
    if (level < levelThreshold)
        return;

    appendToLogFile (formatLogText (text, level, tag));
}

void writeLogLine (const juce::String& text, int level)
{
    appendToLogFile (formatLogText (text, level));
}

void writeLogLine (const juce::String& text, TVKLogLevel level)
{
    // The enum's number is used as an index by getLogLevelName, so its values must keep the order
    // of levelNames.
    writeLogLine (text, static_cast<int> (level));
}

void prepareCrashReport()
{
    const auto logFile = getLogFile();
    (void) logFile.getParentDirectory().createDirectory();

    const auto* path = logFile.getFullPathName().toRawUTF8();
    const auto length = std::strlen (path);

    // Leaves room for the terminating null. A path too long returns before the flag is touched, so
    // an earlier prepared path stays in use.
    if (length >= crashPathCapacity)
        return;

    // Cleared while the path and offset change and set again last, so a crash in between finds no
    // report prepared rather than half a path.
    crashReportPrepared.store (false);
    std::memcpy (crashLogPath, path, length + 1);
    // Looked up now because time zone functions may lock or allocate, which a signal handler must
    // not do. The report's local time uses the offset of the latest call.
    crashUtcOffsetSeconds.store (static_cast<long> (juce::Time::getCurrentTime().getUTCOffsetSeconds()));
    crashReportPrepared.store (true);
}

void writeCrashReport (const siginfo_t* info)
{
    if (! crashReportPrepared.load())
        return;

    timespec now {};
    clock_gettime (CLOCK_REALTIME, &now);

    // The whole report is put together before the lock is sought and the file opened, so only the
    // writing itself happens under the lock.
    TVKPlatformCrashHandler::SignalSafeText block (crashText, sizeof (crashText));
    block.append (ruleLine)
        .append ('\n')
        .append ("====================       CRASH        =====================\n")
        .append (ruleLine)
        .append ('\n')
        .append ("Time: ");
    appendLocalTime (block, now);
    block.append ('\n');
    appendExceptionLine (block, info);
    TVKPlatformCrashHandler::appendStackFrames (block, maxCrashFrames);
    block.append ('\n').append (ruleLine);

    // Another thread may be inside an append; wait a little, never forever.
    bool locked = false;

    for (int attempt = 0; attempt < crashLockAttempts && ! locked; ++attempt)
    {
        // tryEnter does not block, and it succeeds at once if the crashing thread itself holds the
        // lock. If another thread keeps it, 200 attempts 1 ms apart end after about 200 ms, and
        // the report is then written without it.
        locked = logFileLock.tryEnter();

        if (! locked)
        {
            const timespec pause { 0, crashLockWaitNs };
            nanosleep (&pause, nullptr);
        }
    }

    // O_NOFOLLOW refuses a link in the log's place, and O_NONBLOCK keeps the open from hanging on
    // a FIFO that nobody reads. O_APPEND puts each write at the current end, even if another
    // thread is still appending.
    const auto fd = ::open (crashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);

    struct stat logStatus
    {
    };

    if (fd >= 0)
    {
        // Asks about the opened descriptor and not the path, so the answer holds for the very file
        // that is written. A second hard link means the file also has a name elsewhere, and the
        // report is then left out.
        if (::fstat (fd, &logStatus) == 0 && S_ISREG (logStatus.st_mode) && logStatus.st_nlink == 1)
            writePrefixedLines (fd, block, now);

        ::close (fd);
    }

    // Only a lock that was obtained may be released; after the attempts ran out it still belongs
    // to another thread.
    if (locked)
        logFileLock.exit();
}
