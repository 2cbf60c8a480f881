/*
 * Checks the log end to end: how text becomes prefixed lines, what a logger writes when it is
 * created and destroyed, which lines the level filters, and when the file must not be touched at
 * all. The fixture puts the log and the settings into a fresh data home, so TVKLogger finds its
 * level and crash switch in the test's own TVKGlobalInfo. The last tests cover crash reports,
 * first by calling the writer directly and then by letting a forked child die from a real signal.
 */
#include <csignal>
#include <regex>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "platform/TVKPlatformCrashHandler.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKLogger.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

// Anchored at the start of the line and strict about three digits of milliseconds and the closing
// Z.
const std::regex timePrefix (R"(^\[\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z\])");

bool startsWithTimePrefix (const juce::String& line)
{
    return std::regex_search (line.toStdString(), timePrefix);
}

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void) getLogFile().deleteFile();
        // The loggers read their settings through the processor, so this link must be in place
        // before a test builds one.
        processor.globalInfo = globalInfo.get();
    }

    // Signal handlers belong to the whole process. Removing them here keeps a test that stopped
    // early from leaving them to the next one.
    void TearDown() override { TVKPlatformCrashHandler::uninstall(); }

    // The instance id changes with each logger, so its bracketed tag is cut out to allow
    // comparison with fixed text. The banner line "Instance ID: ..." has no brackets and keeps the
    // id.
    juce::StringArray linesWithout (const juce::String& tag) const
    {
        auto lines = readLogLines();

        for (auto& line : lines)
            line = line.replace ("[" + tag + "]", "");

        return lines;
    }

    const juce::File home = makeFreshDataHome ("log");
    ScopedDataHome scopedHome { home };
    StubProcessorInterface processor;
    // Last in order because construction already writes the settings file: the data home and the
    // processor must exist by then.
    std::unique_ptr<TVKGlobalInfo> globalInfo = std::make_unique<TVKGlobalInfo> (&processor);
};

TEST_F (LoggerTest, FormatsEveryLineBehindThePrefix)
{
    // Covers both line endings at once. The final line feed ends the second line and does not open
    // a third.
    const auto text = formatLogText ("one\r\ntwo\n", 2, juce::String ("4f0c2a9e"));
    const auto lines = juce::StringArray::fromLines (text);

    ASSERT_EQ (lines.size(), 2) << text;

    for (const auto& line : lines)
        EXPECT_TRUE (startsWithTimePrefix (line)) << line;

    EXPECT_TRUE (lines[0].endsWith ("Z][4f0c2a9e][INFO ] one"));
    EXPECT_TRUE (lines[1].endsWith ("Z][4f0c2a9e][INFO ] two"));

    // An empty line in the middle keeps its prefix, with a space after the level, while an
    // entirely empty text ends right after the level tag.
    EXPECT_TRUE (formatLogText ("a\n\nb", 3).contains ("[WARN ] \n"));
    EXPECT_TRUE (formatLogText ("", 4).endsWith ("Z][ERROR]"));
    // A level outside 0 to 4 is marked as INVLD in the line, not clamped as setLogLevel does.
    EXPECT_TRUE (formatLogText ("x", 9).endsWith ("[INVLD] x"));
    EXPECT_TRUE (formatLogText ("x", 0).endsWith ("[TRACE] x"));
}

TEST_F (LoggerTest, StreamEntriesFollowTheirLevels)
{
    TVKLogger logger (&processor);
    (void) getLogFile().deleteFile();
    // Level 0 lets all entries through, so the cases test how entries are split and labelled, not
    // filtering.
    logger.setLogLevel (0);

    // The cases rely on the stream remembering its level: repeating the same one continues the
    // line, a new one ends it, and a flush ends the line but keeps the level.
    const struct
    {
        const char* description;
        std::function<void (TVKLogStream&)> write;
        juce::StringArray expected;
    } cases[] {
        { "text before any level", [] (TVKLogStream& s) { s << "lost level"; }, { "[ERROR] lost level" } },
        { "same level continues",
          [] (TVKLogStream& s) { s << TVKLogLevel::info << "a" << TVKLogLevel::info << "b"; },
          { "[INFO ] ab" } },
        { "new level, new line",
          [] (TVKLogStream& s) { s << TVKLogLevel::info << "a" << TVKLogLevel::warn << "b"; },
          { "[INFO ] a", "[WARN ] b" } },
        { "numbers",
          [] (TVKLogStream& s)
          { s << TVKLogLevel::debug << "n=" << 42 << "/" << 18446744073709551615ull << std::string (" s"); },
          { "[DEBUG] n=42/18446744073709551615 s" } },
        { "remembered level after flush",
          [] (TVKLogStream& s)
          {
              s << TVKLogLevel::warn << "first";
              s.flush();
              s << "second";
          },
          { "[WARN ] first", "[WARN ] second" } },
    };

    for (const auto& c : cases)
    {
        (void) getLogFile().deleteFile();
        {
            // The stream writes its pending entry when it is destroyed, so it must leave this
            // scope before the log is read.
            TVKLogStream stream (&logger);
            c.write (stream);
        }
        EXPECT_EQ (linesWithout (logger.getInstanceId()), c.expected) << c.description;
    }
}

TEST_F (LoggerTest, BannersFrameTheLoggersLife)
{
    juce::String instanceId;
    {
        // Construction writes the opening banner and destruction the closing one, so the scope has
        // to end before the lines are counted.
        TVKLogger logger (&processor);
        instanceId = logger.getInstanceId();
        EXPECT_EQ (instanceId.length(), 8);
        EXPECT_TRUE (instanceId.containsOnly ("0123456789abcdef"));
    }

    const auto lines = linesWithout (instanceId);
    const juce::String rule (juce::String::repeatedString ("=", 61));
    // The opening banner ends with the rule at index 14, and the closing banner ends with the one
    // at index 17. The checks below use fixed positions, so the count is asserted first.
    ASSERT_EQ (lines.size(), 18) << lines.joinIntoString ("\n");

    EXPECT_EQ (lines[0], "[INFO ] " + rule);
    EXPECT_EQ (lines[1], "[INFO ] ====================      BEGIN LOG      ====================");
    EXPECT_EQ (lines[3], "[INFO ] Orvia 1.2.0r1 Undefined");
    EXPECT_EQ (lines[4], "[INFO ] Instance ID: " + instanceId);
    EXPECT_TRUE (lines[5].startsWith ("[INFO ] Machine ID: "));
    EXPECT_TRUE (lines[8].startsWith ("[INFO ] Memory: ") && lines[8].endsWith (" GB"));
    EXPECT_EQ (lines[10], "[INFO ] JUCE v7.0.5");
    EXPECT_TRUE (lines[11].startsWith ("[INFO ] Host App: "));
    EXPECT_TRUE (lines[12].startsWith ("[INFO ] Executable: "));
    EXPECT_EQ (lines[13], "[INFO ] Log Level: INFO | Crash Reports: false");
    EXPECT_EQ (lines[14], "[INFO ] " + rule);
    EXPECT_EQ (lines[16], "[INFO ] ====================       END LOG       ====================");
    EXPECT_EQ (lines[17], "[INFO ] " + rule);

    // Written through the instance's tag.
    EXPECT_TRUE (readLogLines()[0].startsWith ("[" + instanceId + "][INFO ]"));
}

TEST_F (LoggerTest, LevelFromTheSettingsFiltersStreamsAndBannersButNotPlainLines)
{
    // Set before the logger exists, because the level is taken from the settings at construction.
    globalInfo->setProperty (Keys::LOG_LEVEL, 4);
    juce::String instanceId;
    {
        TVKLogger logger (&processor);
        instanceId = logger.getInstanceId();
        EXPECT_EQ (logger.getLogLevel(), 4);
        // The stream is a temporary that dies at the end of the statement, so the entry is settled
        // at once.
        TVKLogStream (&logger) << TVKLogLevel::info << "dropped";
        TVKLogStream (&logger) << TVKLogLevel::error << "kept";
        writeLogLine ("plain info", TVKLogLevel::info);
        writeLogLine ("plain trace", 0);
    }

    // Banners are info entries and fall below level 4, so none of them appears. The plain lines
    // pass although info and trace are lower still.
    EXPECT_EQ (linesWithout (instanceId),
               (juce::StringArray { "[ERROR] kept", "[INFO ] plain info", "[TRACE] plain trace" }));

    const struct
    {
        int stored;
        int expected;
    } clampCases[] { { 9, 4 }, { -1, 0 }, { 1, 1 } };

    for (const auto& c : clampCases)
    {
        globalInfo->setProperty (Keys::LOG_LEVEL, c.stored);
        TVKLogger logger (&processor);
        EXPECT_EQ (logger.getLogLevel(), c.expected) << c.stored;
    }

    TVKLogger logger (&processor);
    // The limit applies before storing: 12 becomes 4 in the logger, in the settings tree and in
    // the file on disk.
    logger.setLogLevel (12);
    EXPECT_EQ (logger.getLogLevel(), 4);
    EXPECT_EQ (static_cast<int> (globalInfo->getProperty (Keys::LOG_LEVEL, 0)), 4);
    EXPECT_EQ (juce::parseXML (globalInfo->getSettingsFile())->getIntAttribute ("LOG_LEVEL"), 4);
}

// Whatever stands at Logs or at Orvia.log, nothing outside the data folder is
// written, and nothing waits.
TEST_F (LoggerTest, TheLogIsNeverWrittenThroughALinkOrIntoAFifo)
{
    // Chooses what stands in the way of the log in each case.
    enum class Place
    {
        logFileLinkToFile,
        logFileLinkToNothing,
        logFolderLink,
        logFileFifo
    };

    const struct
    {
        const char* name;
        Place place;
    } cases[] {
        { "Orvia.log links to a file elsewhere", Place::logFileLinkToFile },
        { "Orvia.log links to nothing", Place::logFileLinkToNothing },
        { "Logs links to a folder elsewhere", Place::logFolderLink },
        { "Orvia.log is a FIFO", Place::logFileFifo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Gives a new folder for each case, so the file count at the end is not raised by an
        // earlier one.
        const auto elsewhere = home.getNonexistentChildFile ("elsewhere", "");
        ASSERT_TRUE (elsewhere.createDirectory());
        ASSERT_TRUE (elsewhere.getChildFile ("target.txt").replaceWithText ("keep"));

        const auto logs = getLogFile().getParentDirectory();
        // The argument false means links are not followed. After the case with the linked folder,
        // only the link goes and its target stays.
        ASSERT_TRUE (logs.deleteRecursively (false));

        if (c.place == Place::logFolderLink)
        {
            ASSERT_TRUE (elsewhere.createSymbolicLink (logs, false));
        }
        else
        {
            ASSERT_TRUE (logs.createDirectory());

            if (c.place == Place::logFileFifo)
                ASSERT_EQ (::mkfifo (getLogFile().getFullPathName().toRawUTF8(), 0644), 0);
            else
                ASSERT_TRUE (elsewhere.getChildFile (c.place == Place::logFileLinkToFile ? "target.txt" : "new.log")
                                 .createSymbolicLink (getLogFile(), false));
        }

        // Tries three ways to the file in turn: a plain line, the trimming and a logger's banners.
        // With the pipe, an ordinary open for writing would wait here for a reader.
        writeLogLine ("a line", TVKLogLevel::error);
        trimLogFile();
        const TVKLogger logger (&processor);

        EXPECT_EQ (elsewhere.getChildFile ("target.txt").loadFileAsString(), "keep");
        // Had the dangling link been followed, new.log would now exist and the count would be 2.
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

// A log that is a hard link is another name of a file elsewhere: every line
// once went into that file. It is neither written, trimmed nor given a crash
// report now, and the standard error says so once while it lasts.
TEST_F (LoggerTest, AHardLinkedLogIsNeverWrittenAndSaysSoOnce)
{
    const auto elsewhere = home.getChildFile ("elsewhere.txt");
    // One byte above the threshold, so trimming would really cut the outside file if it went
    // through the link. The short text alone would never reach that path.
    const auto big = juce::String::repeatedString ("x", static_cast<int> (logFileTrimThresholdBytes) + 1);

    for (const auto& outsideText : { juce::String ("a private file of the user"), big })
    {
        SCOPED_TRACE (outsideText.length());
        writeLogLine ("written while the log is its own", TVKLogLevel::info);
        ASSERT_TRUE (elsewhere.replaceWithText (outsideText));
        // The name must be free, since link() fails when the new name already exists.
        ASSERT_TRUE (getLogFile().deleteFile());
        ASSERT_EQ (::link (elsewhere.getFullPathName().toRawUTF8(), getLogFile().getFullPathName().toRawUTF8()), 0);

        ::testing::internal::CaptureStderr();
        writeLogLine ("first", TVKLogLevel::error);
        trimLogFile();
        {
            TVKLogger logger (&processor);
            TVKLogStream (&logger) << TVKLogLevel::error << "second";
        }
        // The crash report has its own way of writing and is prepared first, so it is tried apart
        // from the ordinary lines. All these attempts together may produce one message.
        prepareCrashReport();
        writeCrashReport (nullptr);
        const auto errors = juce::String (::testing::internal::GetCapturedStderr());

        EXPECT_EQ (elsewhere.loadFileAsString(), outsideText);
        EXPECT_EQ (errors,
                   "Orvia: not writing to the log " + getLogFile().getFullPathName() + " (it is a hard link)\n");

        // Its own file again: written at once.
        ASSERT_TRUE (getLogFile().deleteFile());
        writeLogLine ("third", TVKLogLevel::error);
        EXPECT_EQ (readLogLines(), juce::StringArray ({ "[ERROR] third" }));
        EXPECT_EQ (elsewhere.loadFileAsString(), outsideText);
    }
}

TEST_F (LoggerTest, TrimKeepsTheLastMegabyteOnlyAboveTenMegabytes)
{
    // Fills the log with a repeating alphabet, so a tail cut at a wrong offset shows up as
    // different bytes unless the shift is a multiple of 26.
    const auto writeLogOfSize = [] (juce::int64 size)
    {
        juce::MemoryBlock data (static_cast<size_t> (size));

        for (size_t i = 0; i < data.getSize(); ++i)
            static_cast<char*> (data.getData())[i] = static_cast<char> ('a' + i % 26);

        (void) getLogFile().getParentDirectory().createDirectory();
        EXPECT_TRUE (getLogFile().replaceWithData (data.getData(), data.getSize()));
        return data;
    };

    // A log of exactly the threshold size must stay whole; one byte more, written below, is the
    // smallest size that is trimmed.
    writeLogOfSize (logFileTrimThresholdBytes);
    trimLogFile();
    EXPECT_EQ (getLogFile().getSize(), logFileTrimThresholdBytes);

    const auto original = writeLogOfSize (logFileTrimThresholdBytes + 1);
    // No explicit trim this time: constructing the logger must do it before it writes its banner.
    TVKLogger logger (&processor);

    juce::MemoryBlock kept;
    ASSERT_TRUE (getLogFile().loadFileAsData (kept));
    ASSERT_GT (kept.getSize(), static_cast<size_t> (logFileKeptBytes));

    // Start of the last logFileKeptBytes bytes of the original, which must now open the trimmed
    // file.
    const auto* tail = static_cast<const char*> (original.getData()) + original.getSize() - logFileKeptBytes;
    EXPECT_EQ (std::memcmp (kept.getData(), tail, static_cast<size_t> (logFileKeptBytes)), 0);

    // The banner follows the kept megabyte.
    const juce::String rest (static_cast<const char*> (kept.getData()) + logFileKeptBytes,
                             kept.getSize() - static_cast<size_t> (logFileKeptBytes));
    EXPECT_TRUE (rest.contains ("BEGIN LOG"));
}

TEST_F (LoggerTest, CrashHandlerIsInstalledOnlyWhileTheSettingIsOn)
{
    {
        TVKLogger logger (&processor);
        // CRASH_LOG is 0 by default, so a new logger installs nothing.
        EXPECT_FALSE (TVKPlatformCrashHandler::isInstalled());

        logger.setCrashReportsEnabled (true);
        EXPECT_TRUE (TVKPlatformCrashHandler::isInstalled());

        // Switching it off removes it and never installs it.
        logger.setCrashReportsEnabled (false);
        EXPECT_FALSE (TVKPlatformCrashHandler::isInstalled());
        logger.setCrashReportsEnabled (false);
        EXPECT_FALSE (TVKPlatformCrashHandler::isInstalled());
    }

    globalInfo->setProperty (Keys::CRASH_LOG, true);
    {
        TVKLogger first (&processor);
        EXPECT_TRUE (first.areCrashReportsEnabled());
        EXPECT_TRUE (TVKPlatformCrashHandler::isInstalled());
        EXPECT_EQ (countLogLinesContaining ("Log Level: INFO | Crash Reports: true"), 1);

        {
            // Created and destroyed within this scope. Its end must not take away the handler that
            // the first logger still needs.
            TVKLogger second (&processor);
        }

        // The first logger still wants it.
        EXPECT_TRUE (TVKPlatformCrashHandler::isInstalled());
    }

    // No handler outlives the last logger.
    EXPECT_FALSE (TVKPlatformCrashHandler::isInstalled());
}

TEST_F (LoggerTest, CrashReportWithoutSignalInformationStillListsTheStack)
{
    prepareCrashReport();
    writeCrashReport (nullptr);

    // The argument true keeps the time prefix, which the plain call further down leaves out.
    const auto lines = readLogLines (true);
    ASSERT_GE (lines.size(), 7);

    for (const auto& line : lines)
    {
        EXPECT_TRUE (startsWithTimePrefix (line)) << line;
        EXPECT_TRUE (line.fromFirstOccurrenceOf ("Z]", false, false).startsWith ("[ERROR] ")) << line;
    }

    const auto text = readLogLines();
    EXPECT_EQ (text[1], "[ERROR] ====================       CRASH        =====================");
    EXPECT_TRUE (text[3].startsWith ("[ERROR] Time: "));
    EXPECT_EQ (text[4], "[ERROR] Exception: unknown (no signal information)");
    // A stack line looks like "0: name + 0x1f": the frame number, some text and a hexadecimal
    // offset.
    EXPECT_TRUE (std::regex_match (text[5].toStdString(), std::regex (R"(\[ERROR\] 0: .+ \+ 0x[0-9a-f]+)"))) << text[5];
    EXPECT_EQ (text[text.size() - 2], "[ERROR] ");
    EXPECT_EQ (text[text.size() - 1], "[ERROR] " + juce::String::repeatedString ("=", 61));
}

TEST_F (LoggerTest, CrashReportNamesTheSignal)
{
    const struct
    {
        int signalNumber;
        const char* line;
    } cases[] {
        { SIGBUS, "[ERROR] Exception: 0x7 (SIGBUS)" },
        { SIGFPE, "[ERROR] Exception: 0x8 (SIGFPE)" },
        { SIGTERM, "[ERROR] Exception: 0xf (UNKNOWN (0xf))" },
    };

    prepareCrashReport();

    for (const auto& c : cases)
    {
        (void) getLogFile().deleteFile();
        // Zeroed except for the signal number, which is all these cases set. SIGTERM is 15, so it
        // appears as 0xf, and having no name in the handler it is printed as UNKNOWN.
        siginfo_t info {};
        info.si_signo = c.signalNumber;
        writeCrashReport (&info);
        EXPECT_EQ (readLogLines()[4], c.line);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerOwnsSegv = true;
#else
constexpr bool sanitizerOwnsSegv = false;
#endif

[[noreturn]] void crashWith (int signalNumber)
{
    if (signalNumber == SIGSEGV)
    {
        // Both the pointer and its target are volatile, so the compiler can neither see the null
        // value in advance nor drop the write.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    }

    std::abort();
}

TEST_F (LoggerTest, CrashingChildWritesTheReportAndStillDiesOfItsSignal)
{
    // The sanitizer's own SIGSEGV handler, found as the previous one, ends the
    // process by exit rather than by the signal.
    std::vector<int> signalNumbers { SIGABRT };

    if (! sanitizerOwnsSegv)
        signalNumbers.push_back (SIGSEGV);

    // Stored before the fork, so the child inherits it and its logger installs the handler in the
    // child alone.
    globalInfo->setProperty (Keys::CRASH_LOG, true);

    for (const auto signalNumber : signalNumbers)
    {
        (void) getLogFile().deleteFile();
        const auto child = ::fork();

        if (child == 0)
        {
            TVKLogger logger (&processor);
            crashWith (signalNumber);
        }

        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        // True only when a signal ended the child. A handler that wrote its report and then exited
        // normally would fail here.
        ASSERT_TRUE (WIFSIGNALED (status)) << "signal " << signalNumber;
        EXPECT_EQ (WTERMSIG (status), signalNumber);

        const auto lines = readLogLines();
        const auto name = juce::String (TVKPlatformCrashHandler::getSignalName (signalNumber));
        const auto exceptionLine =
            "[ERROR] Exception: 0x" + juce::String::toHexString (signalNumber) + " (" + name + ")";

        // The exception line stands three lines below the CRASH title, as at indices 1 and 4 of a
        // direct report. If both were missing, the comparison would be -1 against -4 and still
        // fail.
        EXPECT_EQ (lines.indexOf ("[ERROR] ====================       CRASH        ====================="),
                   lines.indexOf (exceptionLine) - 3)
            << lines.joinIntoString ("\n");

        int frames = 0;

        for (const auto& line : lines)
            if (std::regex_match (line.toStdString(), std::regex (R"(\[ERROR\] \d+: .+ \+ 0x[0-9a-f]+)")))
                ++frames;

        // Asks for a minimum only, because the depth of the stack depends on the build and the
        // platform.
        EXPECT_GE (frames, 3) << lines.joinIntoString ("\n");
    }
}

} // namespace
