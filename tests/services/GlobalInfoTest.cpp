/*
 * Drives TVKGlobalInfo through real files in a fresh data home and checks three things against
 * each other: the getters, the XML left on disk and the lines in the log. Most tests write a
 * settings file, construct an instance, which loads it and stores absent defaults, change a
 * property and read the file back. The later tests share that one file between several instances
 * or threads, or make it unreadable or unwritable, to pin down which values survive and what is
 * logged. Expected attribute lists compare order as well as content.
 */
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKUpdateIssues.h"
#include "support/HostileNames.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

// Members are built in declaration order: the folder first, then the scope that uses it, then the
// processor handed to the instances. Tests create their TVKGlobalInfo as locals, so those are gone
// before the folder scope ends.
class GlobalInfoTest : public ::testing::Test
{
protected:
    // Several tests compare the whole log or count its lines, so nothing from an earlier test may
    // remain in it.
    void SetUp() override { (void) getLogFile().deleteFile(); }

    juce::File settingsFile() const { return home.getChildFile ("Tolvane/Orvia/global.settings"); }

    // A failed ASSERT returns from this helper only, and the calling test runs on. A broken setup
    // therefore shows up as a failure here, followed by further failures in the test.
    void writeSettings (const juce::String& text) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    // Gives null when the file is missing or is not well-formed XML, so callers check the pointer
    // before they use it where that can happen.
    std::unique_ptr<juce::XmlElement> readSettingsXml() const { return juce::parseXML (settingsFile()); }

    // Turns the attributes into "name=value" strings in document order. Comparing two such lists
    // therefore fails on a moved, missing or extra attribute as well as on a changed value.
    static juce::StringArray attributesOf (const juce::XmlElement& element)
    {
        juce::StringArray pairs;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            pairs.add (element.getAttributeName (i) + "=" + element.getAttributeValue (i));

        return pairs;
    }

    const juce::File home = makeFreshDataHome ("settings");
    ScopedDataHome scopedHome { home };
    StubProcessorInterface processor;
};

// What a new instance stores when the file supplies none of these keys, in the order it stores
// them. Index 2 is the 60 frames per second that tests expect from a fresh start, while index 1
// gives 30 and index 0 gives 15.
const juce::StringArray constructionDefaults { "TOOLTIP_STATE=1", "FRAME_RATE_INDEX=2", "CRASH_LOG=0",
                                               "ENABLE_OPEN_GL=0" };

TEST_F (GlobalInfoTest, FirstStartWritesTheFourDefaultsInOrder)
{
    TVKGlobalInfo info (&processor);

    EXPECT_EQ (info.getSettingsFile(), settingsFile());
    const auto xml = readSettingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "GLOBAL_INFO");
    EXPECT_EQ (attributesOf (*xml), constructionDefaults);
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 60.0);

    const auto text = settingsFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO")) << text;
    // With each CRLF pair removed, a line feed that is left would be a bare one, so this proves
    // the whole file uses CRLF and not just its header.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (readLogLines().isEmpty());
}

TEST_F (GlobalInfoTest, FrameRateFollowsTheIndexAtLoadAndOnChange)
{
    // Index 1 differs from the default 2, so the 30 frames per second below can only come from the
    // file.
    writeSettings ("<GLOBAL_INFO FRAME_RATE_INDEX=\"1\"/>");
    TVKGlobalInfo info (&processor);

    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 30.0);
    // The frame time follows the rate: 1000 / 30 is about 33.3 ms, and after the change to index 0
    // it is 1000 / 15, about 66.7 ms. Both getters are checked after the change, since a stale one
    // would leave them at odds.
    EXPECT_DOUBLE_EQ (info.getMsPerFrame(), 1000.0 / 30.0);

    info.setProperty (Keys::FRAME_RATE_INDEX, 0);
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 15.0);
    EXPECT_DOUBLE_EQ (info.getMsPerFrame(), 1000.0 / 15.0);

    // Out of range from an edited file or a caller: the nearest valid index.
    info.setProperty (Keys::FRAME_RATE_INDEX, 7);
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 60.0);
    info.setProperty (Keys::FRAME_RATE_INDEX, -3);
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 15.0);
}

TEST_F (GlobalInfoTest, SavesOnlyWhenAValueChangesOrANewKeyArrives)
{
    TVKGlobalInfo info (&processor);
    // Construction has already saved the defaults. With that file deleted, its mere existence
    // later tells whether a call saved.
    ASSERT_TRUE (settingsFile().deleteFile());

    // CRASH_LOG is already 0 from the defaults, so storing false changes nothing and must not
    // write.
    info.setProperty (Keys::CRASH_LOG, false);
    EXPECT_FALSE (settingsFile().exists());

    // The key is present with the value 1, so the offered false is ignored. The read below passes
    // false as its default and still gets true, which shows the stored value was kept.
    info.setPropertyIfAbsent (Keys::TOOLTIP_STATE, false);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_TRUE (static_cast<bool> (info.getProperty (Keys::TOOLTIP_STATE, false)));

    // The key is new to the tree, and that alone counts as a change: the save happens although the
    // value carries no text.
    info.setProperty (Keys::STANDALONE_TEST_SAMPLE_PATH_ID, juce::String());
    ASSERT_TRUE (settingsFile().exists());
    EXPECT_TRUE (readSettingsXml()->hasAttribute ("STANDALONE_TEST_SAMPLE_PATH_ID"));

    // An absent key gives exactly the default and stores nothing.
    EXPECT_EQ (info.getProperty (Keys::LOG_LEVEL, 3), juce::var (3));
    // Looks at the tree itself, because a getter that stored its default would return the same 3.
    EXPECT_FALSE (info.getValueTree().hasProperty (Keys::LOG_LEVEL));
    EXPECT_FALSE (info.isPointingToStaging());
}

TEST_F (GlobalInfoTest, ValuesSurviveANewInstanceAsText)
{
    {
        TVKGlobalInfo info (&processor);
        info.setProperty (Keys::EDITOR_SCALE_FACTOR, 1.25);
        info.setProperty (Keys::POINT_TO_STAGING, true);
    }

    // The first instance is destroyed before this one loads, so the values can only have travelled
    // through the file. Attributes are text there, hence the comparison of the scale factor as the
    // string "1.25".
    TVKGlobalInfo reloaded (&processor);
    EXPECT_EQ (reloaded.getProperty (Keys::EDITOR_SCALE_FACTOR, {}).toString(), "1.25");
    EXPECT_TRUE (reloaded.isPointingToStaging());
}

TEST_F (GlobalInfoTest, DeveloperFeaturesNeedTheModeFromTheFile)
{
    {
        // The mode is written to the file before construction, because that is where the instance
        // takes it from.
        writeSettings ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\"/>");
        TVKGlobalInfo info (&processor);

        EXPECT_TRUE (info.isDevFeaturesMode());
        EXPECT_TRUE (info.getValueTree().getChildWithName (Keys::DEV_FEATURES_VALUE_TREE).isValid());
        EXPECT_FALSE (info.getDevFeature (Keys::PROCESSOR_PROFILING));
        // Separates a feature that is absent from one stored as false: the getter answers false
        // for both, this call tells them apart.
        EXPECT_FALSE (info.hasDevFeature (Keys::PROCESSOR_PROFILING));

        info.setDevFeature (Keys::PROCESSOR_PROFILING, true);
        EXPECT_TRUE (info.getDevFeature (Keys::PROCESSOR_PROFILING));
        // The parsed document is kept in a named variable because the child pointer taken from it
        // points into it and would dangle once the document is destroyed.
        const auto settingsXml = readSettingsXml();
        const auto* features = settingsXml->getChildByName ("DEV_FEATURES_VALUE_TREE");
        ASSERT_NE (features, nullptr);
        EXPECT_EQ (features->getStringAttribute ("PROCESSOR_PROFILING"), "1");
    }

    // The feature is stored as 1 but the mode is missing. Both getters must then act as if the
    // feature were not there, although the tree still holds it.
    writeSettings ("<GLOBAL_INFO><DEV_FEATURES_VALUE_TREE CARRIER_PASSTHROUGH=\"1\"/></GLOBAL_INFO>");
    TVKGlobalInfo info (&processor);

    EXPECT_FALSE (info.isDevFeaturesMode());
    EXPECT_FALSE (info.getDevFeature (Keys::CARRIER_PASSTHROUGH));
    EXPECT_FALSE (info.hasDevFeature (Keys::CARRIER_PASSTHROUGH));
    // Without the mode the setter is ignored too, so the stored 1 stays in the tree and would
    // count again once the mode is on.
    info.setDevFeature (Keys::CARRIER_PASSTHROUGH, false);
    EXPECT_EQ (info.getValueTree()
                   .getChildWithName (Keys::DEV_FEATURES_VALUE_TREE)
                   .getProperty (Keys::CARRIER_PASSTHROUGH)
                   .toString(),
               "1");
}

TEST_F (GlobalInfoTest, CorruptFileIsLoggedAndReplacedByTheDefaults)
{
    writeSettings ("this is { not XML");
    TVKGlobalInfo info (&processor);

    const auto lines = readLogLines();
    // A refused file at a start gives two lines, first the parse failure and then the note that
    // the file was moved aside. The count is asserted because both lines are indexed next.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "[ERROR] Failed to parse global.settings file. path=" + settingsFile().getFullPathName());
    EXPECT_TRUE (lines[1].startsWith ("[ERROR] The unreadable global.settings")) << lines[1];
    const auto xml = readSettingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (attributesOf (*xml), constructionDefaults);
}

// The user's values are in the file the reader refuses: it is moved aside
// under a dated name, named in the log, before the defaults take its place.
TEST_F (GlobalInfoTest, AnUnreadableFileIsKeptAsideBeforeTheDefaultsAreWritten)
{
    // The first three values differ from the defaults, so falling back to the defaults cannot be
    // mistaken for reading this file.
    writeSettings ("<GLOBAL_INFO TOOLTIP_STATE=\"0\" FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"1\" "
                   "EDITOR_SCALE_FACTOR=\"1.25\" ONBOARDING_FLOW_COMPLETED=\"1\" LOG_LEVEL=\"1\"/>\r\n");
    juce::MemoryBlock good;
    ASSERT_TRUE (settingsFile().loadFileAsData (good));
    // Points into the block above, which must stay alive and unchanged while the table below
    // copies from it.
    const auto* goodBytes = static_cast<const char*> (good.getData());
    const auto goodSize = good.getSize();

    // "é" of "Jérôme" as the one Latin-1 byte 0xE9.
    const std::string latin1 = "<GLOBAL_INFO STANDALONE_TEST_SAMPLE_PATH_ID=\"/home/J\xe9rome/voice.wav\"/>";
    juce::MemoryBlock utf16;
    {
        // The stream trims the block to the bytes written when it is destroyed, so this scope has
        // to close before the block is copied into the table.
        juce::MemoryOutputStream out (utf16, false);
        (void) out.writeText (good.toString(), true, true, nullptr); // byte-order mark, then UTF-16
    }

    // Chooses what is placed at the settings path: a regular file with the given bytes, a named
    // pipe, or a symbolic link to an endless device.
    enum class Kind
    {
        bytes,
        fifo,
        linkToDevZero
    };

    const struct
    {
        const char* name;
        Kind kind;
        juce::MemoryBlock bytes;
        // The start of the text expected inside the parentheses of the log line that reports the
        // move.
        const char* reason;
    } cases[] {
        { "cut 20 bytes short", Kind::bytes, juce::MemoryBlock (goodBytes, goodSize - 20), "" },
        { "a Latin-1 byte", Kind::bytes, juce::MemoryBlock (latin1.data(), latin1.size()), "text that is not UTF-8" },
        { "UTF-16 with a byte-order mark", Kind::bytes, utf16, "text that is not UTF-8" },
        { "larger than any settings file", Kind::bytes,
          juce::MemoryBlock ((size_t) TVKFileBounds::settingsBytes + 1, true), "larger than any such file" },
        { "a FIFO", Kind::fifo, {}, "not a regular file" },
        { "a link to /dev/zero", Kind::linkToDevZero, {}, "not a regular file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = settingsFile().getParentDirectory();
        // The pattern matches the settings file and the names it was moved to. Leftovers from the
        // previous case would break the count of one below, and a link is deleted itself, not its
        // target.
        for (const auto& old : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "global.settings*"))
            ASSERT_TRUE (old.deleteFile());
        (void) getLogFile().deleteFile();

        if (c.kind == Kind::bytes)
            ASSERT_TRUE (settingsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        else if (c.kind == Kind::fifo)
            ASSERT_EQ (::mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0644), 0);
        else
            ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (settingsFile(), false));

        // Construction alone does the work under test: it refuses the file, moves it aside, logs
        // that and writes the defaults. No property is set here.
        const TVKGlobalInfo info (&processor);

        const auto aside = folder.findChildFiles (juce::File::findFiles, false, "global.settings.unreadable-*");
        ASSERT_EQ (aside.size(), 1);
        // The name carries eight digits, a hyphen and six digits after the fixed part, and
        // regex_match requires the whole name to fit, so no suffix may follow.
        EXPECT_TRUE (std::regex_match (aside[0].getFileName().toStdString(),
                                       std::regex (R"(global\.settings\.unreadable-\d{8}-\d{6})")))
            << aside[0].getFileName();

        // Only regular files are read back. Opening the pipe would wait for a writer, and reading
        // /dev/zero would never reach an end.
        if (c.kind == Kind::bytes)
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (aside[0].loadFileAsData (kept));
            EXPECT_EQ (kept, c.bytes);
        }
        else
        {
            // The link itself must have been renamed, not replaced by a copy of what it points to.
            // For the pipe the same check expects no link.
            EXPECT_EQ (aside[0].isSymbolicLink(), c.kind == Kind::linkToDevZero);
        }

        EXPECT_EQ (countLogLinesContaining ("[ERROR] The unreadable global.settings (" + juce::String (c.reason)), 1)
            << readLogLines().joinIntoString ("\n");
        EXPECT_EQ (countLogLinesContaining ("was kept as " + aside[0].getFullPathName() + "; defaults apply"), 1);

        const auto xml = readSettingsXml();
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (attributesOf (*xml), constructionDefaults);
    }

    // A file that reads is never moved.
    writeSettings (good.toString());
    (void) getLogFile().deleteFile();
    const TVKGlobalInfo info (&processor);
    // 30 comes from index 1 in the file, so the file was really read and not replaced by defaults,
    // which would give 60.
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 30.0);
    EXPECT_EQ (countLogLinesContaining ("unreadable"), 0);
}

TEST_F (GlobalInfoTest, UnwritableFolderLogsBothErrorsAndKeepsTheValuesInMemory)
{
    // Root is needed to prepare a folder the unprivileged child cannot write to, and root itself
    // would pass the permission checks that have to fail here.
    if (! isRoot())
        GTEST_SKIP() << "needs a folder that the test user does not own";

    const auto product = home.getChildFile ("Tolvane/Orvia");
    // The log is created and opened to all users before the child runs, so that the child can
    // append its errors even though the product folder refuses new files.
    ASSERT_TRUE (getLogFile().create());
    ::chmod (getLogFile().getParentDirectory().getFullPathName().toRawUTF8(), 0777);
    ::chmod (getLogFile().getFullPathName().toRawUTF8(), 0666);
    ::chmod (product.getFullPathName().toRawUTF8(), 0555);

    // The child reports through its result: 0 when the value just set can be read back from memory
    // although no save succeeded, 1 otherwise.
    const auto result = runInUnprivilegedChild (
        [this]
        {
            TVKGlobalInfo info (&processor);
            info.setProperty (TVKServiceKeys::LOG_LEVEL, 3);
            return static_cast<int> (info.getProperty (TVKServiceKeys::LOG_LEVEL, 0)) == 3 ? 0 : 1;
        });
    ::chmod (product.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (result, 0);
    EXPECT_FALSE (settingsFile().exists());

    // One failed save per stored default and one for the new value.
    constexpr int numSaves = 5;
    EXPECT_EQ (
        countLogLinesContaining ("[ERROR] Global settings file is not accessible: " + settingsFile().getFullPathName()),
        numSaves);
    // Both messages come from the same failed save, so this count must equal the one above: four
    // defaults and one changed value make 5.
    EXPECT_EQ (
        countLogLinesContaining ("[ERROR] Failed to write global settings file: " + settingsFile().getFullPathName()),
        numSaves);
}

// A save the disk cannot take whole (a file-size limit here, as a full disk
// would be): the last complete file stays byte for byte, the user is told,
// and the next start reads every value again instead of the defaults.
TEST_F (GlobalInfoTest, ASaveThatDoesNotFitKeepsTheLastFileAndTellsTheUser)
{
    // A note of 6000 characters makes any complete rewrite exceed 4096 bytes. The log was deleted
    // in SetUp and stays far below the limit, so the error lines can still be written.
    constexpr rlim_t limit = 4096;
    const auto note = juce::String::repeatedString ("n", 6000);
    // All four construction defaults are present, so loading adds nothing and does not save.
    // Otherwise the file would already differ from the copy taken before the instance exists.
    writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO TOOLTIP_STATE=\"1\" "
                   "FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"0\" USER_NOTE=\"" +
                   note + "\"/>\r\n");
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    TVKActionableIssueManager issues (&processor);
    // The manager must be reachable before the save fails, because that is when the issue is
    // queued.
    processor.issueManager = &issues;
    {
        TVKGlobalInfo info (&processor);
        // Declared after the instance, so the limit is lifted before the instance is destroyed.
        const ScopedFileSizeLimit limited (limit);
        ASSERT_TRUE (limited.isActive());
        info.setProperty (Keys::TOOLTIP_STATE, false);
    }
    // The processor belongs to the fixture and outlives the local manager, so the pointer is
    // cleared before it can dangle.
    processor.issueManager = nullptr;

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_TRUE (after == before);
    // A partly written temporary file left beside the settings would show up here.
    EXPECT_TRUE (hiddenFilesIn (settingsFile().getParentDirectory()).isEmpty());
    EXPECT_EQ (readLogLines(), (juce::StringArray { "[ERROR] Could not write " + settingsFile().getFullPathName() +
                                                        " (File too large); the file there is unchanged",
                                                    "[ERROR] Failed to write global settings file: " +
                                                        settingsFile().getFullPathName() }));

    const auto queued = issues.getIssues();
    // One failed save must queue one issue, and the front element is used right after.
    ASSERT_EQ (queued.size(), 1u);
    EXPECT_NE (dynamic_cast<TVKIssues::DiskPermissionsFailed*> (queued.front().get()), nullptr);
    EXPECT_EQ (queued.front()->getMessage(), "Please grant write access to:\n" + settingsFile().getFullPathName());

    TVKGlobalInfo restarted (&processor);
    EXPECT_EQ (restarted.getProperty ("USER_NOTE", {}).toString(), note);
    // Index 1 in the kept file gives 30, while a fall back to the defaults would give 60. The long
    // note above shows that nothing was cut off.
    EXPECT_DOUBLE_EQ (restarted.getFramesPerSecond(), 30.0);
}

// Files that once crashed, hung or were misread. Each loads the same way on
// this run and the next, and whatever was good in it stays.
TEST_F (GlobalInfoTest, BadFilesAreRefusedOrRepairedTheSameWayEveryRun)
{
    const juce::String parseFailure = "[ERROR] Failed to parse global.settings file. path=";
    const juce::String invalidValues = "[ERROR] Invalid values in global.settings file replaced by their defaults: ";

    // One corpus file and the state expected after loading it, which has to be the same on both
    // runs.
    struct BadFile
    {
        const char* name;
        juce::String logLine; // the one line logged, before the path; empty for none
        double framesPerSecond;
        // What the file holds after loading. Attributes that were read keep their place and absent
        // defaults follow, which is why FRAME_RATE_INDEX comes first in the last two cases.
        juce::StringArray savedAttributes;
    };

    const BadFile cases[] = {
        { "settings-entity-recursion.xml", parseFailure, 60.0, constructionDefaults },
        { "settings-hang-processing-instruction.xml", parseFailure, 60.0, constructionDefaults },
        { "settings-overread-unterminated-charref.xml", parseFailure, 60.0, constructionDefaults },
        { "settings-duplicate-attribute.xml", parseFailure, 60.0, constructionDefaults },
        { "settings-foreign-root.xml", parseFailure, 60.0, constructionDefaults },
        { "settings-garbage-values.xml",
          invalidValues + "FRAME_RATE_INDEX=\"zero\", CRASH_LOG=\"maybe\", DEV_FEATURES_MODE=\"yes\". path=", 60.0,
          constructionDefaults },
        // A processing instruction is no fault of the document.
        { "settings-hang-pi-wellformed.xml",
          {},
          30.0,
          { "FRAME_RATE_INDEX=1", "TOOLTIP_STATE=1", "CRASH_LOG=0", "ENABLE_OPEN_GL=0" } },
        { "settings-int-min-frame-index.xml",
          {},
          15.0,
          { "FRAME_RATE_INDEX=0", "TOOLTIP_STATE=1", "CRASH_LOG=0", "ENABLE_OPEN_GL=0" } },
    };

    const juce::File folder (ORVIA_TEST_DATA_DIR "/fuzz-cases");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (folder.getChildFile (c.name).copyFileTo (settingsFile()));
        (void) getLogFile().deleteFile();

        // The log is not cleared between the runs. Comparing the second run with the same expected
        // lines therefore proves that it added none.
        for (int run = 0; run < 2; ++run)
        {
            TVKGlobalInfo info (&processor);

            // The second run logs nothing: the first one left a good file. A
            // refused file is also kept aside, with a line of its own.
            auto expectedLines = c.logLine.isNotEmpty()
                                     ? juce::StringArray { c.logLine + settingsFile().getFullPathName() }
                                     : juce::StringArray();
            auto lines = readLogLines();

            // The line about the moved file contains a name that depends on the time, so it is
            // recognised by its wording and removed rather than compared. Only parse failures may
            // have it; invalid values are repaired without moving the file.
            if (c.logLine == parseFailure && lines.size() == 2 && lines[1].contains ("was kept as"))
                lines.remove (1);

            EXPECT_EQ (lines, expectedLines) << "run " << run;
            EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), c.framesPerSecond);
            EXPECT_FALSE (info.isDevFeaturesMode());
            // The tree must have the expected type even when the file had a foreign root, since
            // that document is refused and not adopted.
            EXPECT_EQ (info.getValueTree().getType(), Keys::GLOBAL_INFO);

            const auto xml = readSettingsXml();
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getTagName(), "GLOBAL_INFO");
            EXPECT_EQ (attributesOf (*xml), c.savedAttributes) << "run " << run;
            EXPECT_EQ (xml->getNumChildElements(), 0);
        }
    }
}

// Calls the static reader on text in memory, so neither a file nor an instance takes part and just
// the parsing of values is tested.
TEST_F (GlobalInfoTest, KnownValuesAreReadStrictly)
{
    struct ValueCase
    {
        const char* key;
        const char* text;
        const char* stored; // the value kept; nullptr when dropped for the default
    };

    // Three outcomes are mixed here. A valid value keeps its spelling, so "002" stays "002". A
    // whole number out of range is clamped: index 7 becomes 2, -3 becomes 0, and LOG_LEVEL 9
    // becomes 4, even when the digits overflow an int. Text that is not exactly a value of the
    // key's kind is dropped, such as "1 ", "+1", "1,25" or "1e999".
    const ValueCase cases[] = {
        { "TOOLTIP_STATE", "1", "1" },
        { "CRASH_LOG", "0", "0" },
        { "ENABLE_OPEN_GL", "true", "true" },
        { "POINT_TO_STAGING", "FALSE", "FALSE" },
        { "NODE_STOP_RESET", "yes", nullptr },
        { "CRASH_LOG", "2", nullptr },
        { "CRASH_LOG", " 1", nullptr },
        { "CRASH_LOG", "", nullptr },
        { "FRAME_RATE_INDEX", "1", "1" },
        { "FRAME_RATE_INDEX", "002", "002" },
        { "FRAME_RATE_INDEX", "7", "2" },
        { "FRAME_RATE_INDEX", "-3", "0" },
        { "FRAME_RATE_INDEX", "-2147483648", "0" },
        { "FRAME_RATE_INDEX", "99999999999999999999999", "2" },
        { "LOG_LEVEL", "9", "4" },
        { "FRAME_RATE_INDEX", "zero", nullptr },
        { "FRAME_RATE_INDEX", "1.0", nullptr },
        { "FRAME_RATE_INDEX", "+1", nullptr },
        { "FRAME_RATE_INDEX", "1 ", nullptr },
        { "FRAME_RATE_INDEX", "-", nullptr },
        { "EDITOR_SCALE_FACTOR", "1.25", "1.25" },
        { "EDITOR_SCALE_FACTOR", "2", "2" },
        { "EDITOR_SCALE_FACTOR", ".5", ".5" },
        { "EDITOR_SCALE_FACTOR", "1.0e-06", "1.0e-06" },
        { "EDITOR_SCALE_FACTOR", "1e+20", "1e+20" },
        { "EDITOR_SCALE_FACTOR", "1,25", nullptr },
        { "EDITOR_SCALE_FACTOR", "inf", nullptr },
        { "EDITOR_SCALE_FACTOR", "nan", nullptr },
        { "EDITOR_SCALE_FACTOR", "1e999", nullptr },
        { "EDITOR_SCALE_FACTOR", "1e9999999999", nullptr },
        { "EDITOR_SCALE_FACTOR", "0e99999999999", nullptr },
        { "EDITOR_SCALE_FACTOR", ".", nullptr },
        { "EDITOR_SCALE_FACTOR", "1.2.3", nullptr },
        // Keys of no known kind are kept as they are.
        { "STANDALONE_TEST_SAMPLE_PATH_ID", "/x/y.wav", "/x/y.wav" },
        { "SOME_LATER_KEY", "anything", "anything" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + "=" + c.text);
        // KEEP travels beside the tested key in each document, so the check below shows that
        // dropping a bad value leaves its neighbour alone.
        const auto text = ("<GLOBAL_INFO KEEP=\"1\" " + juce::String (c.key) + "=\"" + c.text + "\"/>").toStdString();
        const auto read = TVKGlobalInfo::readSettings (text.data(), text.size());

        ASSERT_TRUE (read.tree.isValid()) << read.error;
        EXPECT_EQ (read.tree.getProperty ("KEEP").toString(), "1");

        if (c.stored == nullptr)
        {
            EXPECT_FALSE (read.tree.hasProperty (c.key));
            // The dropped entry quotes the original text, for example FRAME_RATE_INDEX="zero", in
            // the form the log line later uses.
            EXPECT_EQ (read.droppedValues, juce::StringArray { juce::String (c.key) + "=\"" + c.text + "\"" });
        }
        else
        {
            EXPECT_EQ (read.tree.getProperty (c.key).toString(), c.stored);
            EXPECT_TRUE (read.droppedValues.isEmpty());
        }
    }
}

TEST_F (GlobalInfoTest, ABadValueLosesOnlyItself)
{
    writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO TOOLTIP_STATE=\"0\" "
                   "FRAME_RATE_INDEX=\"1\" LOG_LEVEL=\"verbose\"\r\n             LAST_KNOWN_VERSION=\"1.3.0\" "
                   "DEV_FEATURES_MODE=\"1\">\r\n  <DEV_FEATURES_VALUE_TREE PROCESSOR_PROFILING=\"on\" "
                   "CARRIER_PASSTHROUGH=\"1\"/>\r\n</GLOBAL_INFO>\r\n");
    TVKGlobalInfo info (&processor);

    // A single line names the bad values of the root and of the nested feature tree together, in
    // document order.
    EXPECT_EQ (readLogLines(),
               juce::StringArray { "[ERROR] Invalid values in global.settings file replaced by their defaults: "
                                   "LOG_LEVEL=\"verbose\", PROCESSOR_PROFILING=\"on\". path=" +
                                   settingsFile().getFullPathName() });
    EXPECT_DOUBLE_EQ (info.getFramesPerSecond(), 30.0);
    // The default passed here is true, so false can only be the value read from the file.
    EXPECT_FALSE (static_cast<bool> (info.getProperty (Keys::TOOLTIP_STATE, true)));
    EXPECT_EQ (info.getProperty (Keys::LAST_KNOWN_VERSION, {}).toString(), "1.3.0");
    // LOG_LEVEL is not among the defaults stored at construction, so once dropped it stays absent
    // and callers get the default they pass.
    EXPECT_FALSE (info.getValueTree().hasProperty (Keys::LOG_LEVEL));
    EXPECT_TRUE (info.isDevFeaturesMode());
    EXPECT_TRUE (info.getDevFeature (Keys::CARRIER_PASSTHROUGH));
    EXPECT_FALSE (info.hasDevFeature (Keys::PROCESSOR_PROFILING));
}

TEST_F (GlobalInfoTest, InstancesSavingAtOnceLeaveOneCompleteFile)
{
    constexpr int numInstances = 4;
    constexpr int savesPerInstance = 50;
    std::vector<std::unique_ptr<TVKGlobalInfo>> instances;

    // All instances are built on this thread before a writer starts, so the vector no longer
    // changes while the threads index into it.
    for (int i = 0; i < numInstances; ++i)
        instances.push_back (std::make_unique<TVKGlobalInfo> (&processor));

    std::vector<std::thread> writers;

    for (int i = 0; i < numInstances; ++i)
        writers.emplace_back (
            [&instances, i]
            {
                // Each writer uses a key of its own, so the values of different writers never
                // overwrite each other by name.
                const juce::Identifier key ("WRITER_" + juce::String (i));

                // The value differs from the previous one in each round, so no call is skipped as
                // unchanged: 4 writers times 50 values make 200 saves.
                for (int n = 1; n <= savesPerInstance; ++n)
                    instances[static_cast<size_t> (i)]->setProperty (key, n);
            });

    // Meanwhile every read of the file finds a whole document.
    int reads = 0;

    while (reads < 200)
    {
        if (settingsFile().existsAsFile())
        {
            // EXPECT rather than ASSERT, because returning here would destroy threads that are
            // still joinable, which ends the process.
            EXPECT_NE (readSettingsXml(), nullptr);
        }

        ++reads;
    }

    // All writers must finish before the final file is judged and before the instances they use
    // are destroyed.
    for (auto& writer : writers)
        writer.join();

    const auto xml = readSettingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (readLogLines().isEmpty());

    // The last save wins: whichever instance saved last, its own value is final.
    int finalValues = 0;

    for (int i = 0; i < numInstances; ++i)
        if (xml->getIntAttribute ("WRITER_" + juce::String (i)) == savesPerInstance)
            ++finalValues;

    // Only the instance that saved last is sure to find its own 50 in the file, so the test asks
    // for one such value and not for four.
    EXPECT_GE (finalValues, 1);
}

// Each instance changes what the file holds when it saves, not what it read
// at its start: two instances, in turns, keep every value the other stored.
TEST_F (GlobalInfoTest, TwoInstancesKeepEachOthersChanges)
{
    TVKGlobalInfo first (&processor);
    // Both load the same defaults, so from here on neither has read what the other is about to
    // store.
    TVKGlobalInfo second (&processor);

    first.setProperty (Keys::FRAME_RATE_INDEX, 1);
    second.setProperty (Keys::TOOLTIP_STATE, false);
    first.setProperty (Keys::EDITOR_SCALE_FACTOR, 1.5);
    second.setProperty (Keys::LOG_LEVEL, 3);

    const auto xml = readSettingsXml();
    ASSERT_NE (xml, nullptr);
    // Changed keys keep their place and new ones are appended in the order they were saved. Had an
    // instance written its whole own state, the second save would have put FRAME_RATE_INDEX back
    // to 2.
    EXPECT_EQ (attributesOf (*xml),
               (juce::StringArray { "TOOLTIP_STATE=0", "FRAME_RATE_INDEX=1", "CRASH_LOG=0", "ENABLE_OPEN_GL=0",
                                    "EDITOR_SCALE_FACTOR=1.5", "LOG_LEVEL=3" }));

    // Each keeps its own view until it loads again.
    EXPECT_DOUBLE_EQ (second.getFramesPerSecond(), 60.0);
    TVKGlobalInfo third (&processor);
    EXPECT_DOUBLE_EQ (third.getFramesPerSecond(), 30.0);
    EXPECT_FALSE (static_cast<bool> (third.getProperty (Keys::TOOLTIP_STATE, true)));
    EXPECT_TRUE (readLogLines().isEmpty());
}

// A change the disk could not take goes into the file with the next change
// that fits, beside what another instance stored meanwhile.
TEST_F (GlobalInfoTest, AChangeThatCouldNotBeWrittenGoesInWithTheNext)
{
    TVKGlobalInfo info (&processor);
    // Built before the failing save, so it never sees the change that the first instance could not
    // write.
    TVKGlobalInfo other (&processor);
    {
        // Sixteen bytes are less than the XML declaration alone, so no settings file can fit.
        const ScopedFileSizeLimit limited (16);
        ASSERT_TRUE (limited.isActive());
        info.setProperty (Keys::TOOLTIP_STATE, false);
    }
    EXPECT_EQ (attributesOf (*readSettingsXml()), constructionDefaults);

    other.setProperty (Keys::FRAME_RATE_INDEX, 0);
    // This save carries two changes, the new CRASH_LOG and the TOOLTIP_STATE that failed earlier,
    // on top of the index 0 stored by the other instance.
    info.setProperty (Keys::CRASH_LOG, true);

    EXPECT_EQ (attributesOf (*readSettingsXml()),
               (juce::StringArray { "TOOLTIP_STATE=0", "FRAME_RATE_INDEX=0", "CRASH_LOG=1", "ENABLE_OPEN_GL=0" }));
}

// A file that turned unreadable after this instance read it is not written
// over by its next change: it goes aside first, as at a start, and the
// instance's own values take its place.
TEST_F (GlobalInfoTest, AFileThatTurnedUnreadableIsKeptAsideBeforeAChange)
{
    const struct
    {
        const char* label;
        const char* text;
        const char* reason;
    } cases[] {
        { "not XML", "this is { not XML", "" },
        { "another root", "<SETTINGS TOOLTIP_STATE=\"0\"/>", "the root is SETTINGS, not GLOBAL_INFO" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The instance must load before the file is spoiled. In the opposite order construction
        // would already move the file aside and the change below would meet a good one.
        TVKGlobalInfo info (&processor);
        writeSettings (c.text);
        (void) getLogFile().deleteFile();

        info.setProperty (Keys::FRAME_RATE_INDEX, 1);

        const auto folder = settingsFile().getParentDirectory();
        const auto aside = folder.findChildFiles (juce::File::findFiles, false, "global.settings.unreadable-*");
        ASSERT_EQ (aside.size(), 1);
        EXPECT_EQ (aside[0].loadFileAsString(), c.text);
        // TOOLTIP_STATE is 1 from the instance, not 0 as in the document with the other root, so
        // nothing was taken over from the refused file.
        EXPECT_EQ (attributesOf (*readSettingsXml()),
                   (juce::StringArray { "TOOLTIP_STATE=1", "FRAME_RATE_INDEX=1", "CRASH_LOG=0", "ENABLE_OPEN_GL=0" }));

        const auto lines = readLogLines();
        // One line only: at this point the parse failure is not logged separately as it is at a
        // start, and the ending differs too.
        ASSERT_EQ (lines.size(), 1);
        EXPECT_TRUE (lines[0].startsWith ("[ERROR] The unreadable global.settings (")) << lines[0];
        EXPECT_TRUE (lines[0].contains (c.reason));
        EXPECT_TRUE (
            lines[0].endsWith ("was kept as " + aside[0].getFullPathName() + "; this instance's settings replace it"))
            << lines[0];

        // A leftover would raise the count in the next case to two. Removing the settings as well
        // lets the next instance start from the defaults.
        ASSERT_TRUE (aside[0].deleteFile());
        ASSERT_TRUE (settingsFile().deleteFile());
    }
}
} // namespace
