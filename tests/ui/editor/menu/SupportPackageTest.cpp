/*
 * Collects support zips from the test's data folder and checks what goes in, what is left on disk
 * and what the user is told. The fixture starts each case with no support folder, a default preset
 * and a settings file on disk; collect() then builds a dated package folder, zips it and returns
 * the zip, or an empty File on failure. Several cases plant links to a file outside the data
 * folder and search the unpacked entries for its text. The last cases cover names for two
 * instances and a zip that cannot be written.
 */
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "base/TVKAppFolders.h"
#include "base/TVKLogFile.h"
#include "base/TVKServiceKeys.h"
#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "services/TVKLogger.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/menu/TVKSupportPackage.h"

// The support zip on the real processor in the test's data folder: its name,
// its flat entries, the preset's file name, what a second run replaces and
// what a failed zip leaves behind.
namespace
{
namespace orviaTestSupport
{
// Sorting without regard to case makes the result independent of the order in the archive. It also
// fixes how expected lists are written: "global.settings" comes before "Orvia.log", which a
// case-sensitive sort would reverse.
juce::StringArray entryNames (const juce::File& zip)
{
    juce::ZipFile archive (zip);
    juce::StringArray names;

    for (int i = 0; i < archive.getNumEntries(); ++i)
        names.add (archive.getEntry (i)->filename);

    names.sort (true);
    return names;
}

juce::String logText()
{
    return getLogFile().loadFileAsString();
}
} // namespace orviaTestSupport

using orviaTestSupport::entryNames;

class SupportPackage : public orvia::test::ShellSuite
{
protected:
    void SetUp() override
    {
        ShellSuite::SetUp();
        (void) TVKSupportPackage::getSupportFolder().deleteRecursively();
        presetInfo().resetToDefaults();
        // The package takes the settings from disk, so the file has to exist before a case
        // collects.
        settings().saveToFile();
        (void) orvia::test::takeRecordedLaunches();
    }

    void TearDown() override
    {
        presetInfo().resetToDefaults();
        (void) TVKSupportPackage::getSupportFolder().deleteRecursively();
        // Writes the settings file again for whatever runs next, since one case deletes it.
        settings().saveToFile();
        ShellSuite::TearDown();
    }

    static TVKCurrentPresetInfo& presetInfo() { return *processor().getPresetManager()->getCurrentPresetInfo(); }

    // Spells out the expected name instead of calling makePackageName(), so a change of its format
    // fails the cases. The parts are product and version, the local date and the logger's instance
    // id, joined by underscores.
    static juce::String todaysName()
    {
        return "Orvia_1.2.0r1_" + juce::Time::getCurrentTime().formatted ("%Y-%m-%d") + "_" +
               processor().getLogger()->getInstanceId();
    }
};

TEST_F (SupportPackage, CollectsFlatEntriesRevealsTheZipAndQueuesTheNotice)
{
    ASSERT_TRUE (settings().getSettingsFile().existsAsFile());
    const auto zip = TVKSupportPackage::collect (shell());
    const auto folder = TVKSupportPackage::getSupportFolder();

    ASSERT_TRUE (zip.existsAsFile());
    EXPECT_EQ (zip, folder.getChildFile (todaysName() + ".zip"));
    EXPECT_EQ (entryNames (zip), juce::StringArray ({ "Default.xml", "global.settings", "Orvia.log" }));
    // The folder has the zip's name without the extension, and it exists just while the zip is
    // being made.
    EXPECT_FALSE (folder.getChildFile (todaysName()).exists()) << "the package folder is removed after success";

    const auto launches = orvia::test::takeRecordedLaunches();
    // Guards the index below and shows that collecting opens one thing.
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_TRUE (launches[0].joinIntoString (" ").contains (folder.getFullPathName())) << "the zip is revealed";

    const auto queued = notices().getIssues();
    ASSERT_EQ (queued.size(), 1u);
    const auto notice = queued.front();
    EXPECT_EQ (notice->getTitle(), "Support info collected");
    EXPECT_EQ (notice->getMessage(), "A .zip file has been saved and opened for you.");
    EXPECT_EQ (notice->getPrompt(), "Please share it with support.");
    EXPECT_NE (notice->getIcon(), TVKIssues::getWarningIcon());

    const auto buttons = notice->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Contact support");
    EXPECT_EQ (buttons[1].text, "Done");

    EXPECT_TRUE (buttons[0].action());
    // Empties the record of launches, so the check after "Done" sees just what that button did.
    const auto pages = orvia::test::takeRecordedLaunches();
    ASSERT_EQ (pages.size(), 1u);
    EXPECT_TRUE (pages[0].contains (TVKWebPages::support.toString (false)));

    EXPECT_TRUE (buttons[1].action());
    EXPECT_TRUE (orvia::test::takeRecordedLaunches().empty()) << "Done opens nothing";
}

TEST_F (SupportPackage, PresetFileNameIsLegalWithOneExtension)
{
    struct Case
    {
        const char* presetName;
        const char* fileName;
    };

    // The colon and the slash are dropped and ".xml" is added, giving "Lead AirGlass.xml". A name
    // that already ends in the extension keeps it as written, so "Choir.XML" does not become
    // "Choir.XML.xml".
    for (const auto& c : { Case { "Default", "Default.xml" }, Case { "Lead: Air/Glass", "Lead AirGlass.xml" },
                           Case { "Choir.XML", "Choir.XML" }, Case { "Pad.xml", "Pad.xml" } })
    {
        SCOPED_TRACE (c.presetName);
        EXPECT_EQ (TVKSupportPackage::makePresetFileName (c.presetName), c.fileName);

        // collect() reads the name from the current preset, so this takes the same name through
        // the whole path into the zip.
        presetInfo().name = c.presetName;
        const auto zip = TVKSupportPackage::collect (shell());
        ASSERT_TRUE (zip.existsAsFile());
        EXPECT_TRUE (entryNames (zip).contains (c.fileName));
        // Each successful collection queues a notice, which would otherwise pile up over the rows.
        clearNotices();
    }
}

TEST_F (SupportPackage, MissingSettingsFileLeavesTwoEntriesAndNoWarning)
{
    ASSERT_TRUE (settings().getSettingsFile().deleteFile());
    const auto zip = TVKSupportPackage::collect (shell());

    ASSERT_TRUE (zip.existsAsFile());
    EXPECT_EQ (entryNames (zip), juce::StringArray ({ "Default.xml", "Orvia.log" }));
    // A settings file that does not exist is an ordinary state, not a failed copy, so nothing
    // about it goes into the log.
    EXPECT_FALSE (orviaTestSupport::logText().contains ("Failed to copy support file"));
}

TEST_F (SupportPackage, SecondRunTheSameDayRebuildsTheFolderAndReplacesTheZip)
{
    const auto folder = TVKSupportPackage::getSupportFolder();
    const auto packageFolder = folder.getChildFile (todaysName());
    // Creates the support folder too, which SetUp has deleted; the two files below need these
    // folders.
    ASSERT_TRUE (packageFolder.createDirectory().wasOk());
    ASSERT_TRUE (packageFolder.getChildFile ("stray.txt").replaceWithText ("left from before"));
    ASSERT_TRUE (folder.getChildFile (todaysName() + ".zip").replaceWithText ("not a zip"));

    const auto zip = TVKSupportPackage::collect (shell());

    ASSERT_TRUE (zip.existsAsFile());
    EXPECT_EQ (entryNames (zip), juce::StringArray ({ "Default.xml", "global.settings", "Orvia.log" }));
    // Counts files and folders directly in the support folder: just the new zip may remain,
    // without the package folder and its stray file.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

// "Collect support info" once put a linked file's target into the zip the
// user sends. Only regular files inside the data folder go in now: a link in
// a file's place, or on its way out of the folder, is left out and named in
// the package's own list.
TEST_F (SupportPackage, NothingLeavesTheDataFolderThroughALink)
{
    // A sibling of the data home, so it lies outside the folder that may be collected.
    const auto outside = orvia::test::getTestDataHome().getSiblingFile ("outside-the-data-folder");
    ASSERT_TRUE (outside.createDirectory());
    // Named like the real log, so that when the Logs folder itself becomes a link, the log's usual
    // path leads to this file.
    const auto secret = outside.getChildFile ("Orvia.log");
    ASSERT_TRUE (secret.replaceWithText ("a private file of the user"));

    const auto log = getLogFile();
    const auto logs = log.getParentDirectory();
    const auto settingsFile = settings().getSettingsFile();
    // Serves twice: as the link's target inside the data folder and as the copy from which the
    // settings file is restored.
    const auto inside = getPresetsFolder().getChildFile ("settings-copy");
    ASSERT_TRUE (settingsFile.copyFileTo (inside));

    const struct
    {
        const char* label;
        // Each plant must be matched by its undo, since the next row expects the log and the
        // settings to be ordinary files again.
        std::function<void()> plant, undo;
        const char* entries; // of the zip
        const char* listed;  // the package's list of what it left out
    } cases[] {
        { "the log is a link to a file outside",
          [&] { ASSERT_TRUE (log.deleteFile() && secret.createSymbolicLink (log, false)); },
          [&]
          {
              // Deleting a symbolic link removes the link and not its target. Writing a line then
              // creates a new log, which the next row expects to find in the zip.
              ASSERT_TRUE (log.deleteFile());
              writeLogLine ("the log is a file again", TVKLogLevel::info);
          },
          "Default.xml,global.settings,Skipped files.txt", "Orvia.log: not collected, it is a link\r\n" },
        { "the settings are a link to a file inside",
          [&] { ASSERT_TRUE (settingsFile.deleteFile() && inside.createSymbolicLink (settingsFile, false)); },
          [&] { ASSERT_TRUE (settingsFile.deleteFile() && inside.copyFileTo (settingsFile)); },
          "Default.xml,Orvia.log,Skipped files.txt", "global.settings: not collected, it is a link\r\n" },
        { "the log is a hard link to a file outside",
          [&]
          {
              // A hard link is a second name for the same file, so the path looks like a regular
              // file inside the data folder and a check for symbolic links does not notice it.
              ASSERT_TRUE (log.deleteFile() &&
                           ::link (secret.getFullPathName().toRawUTF8(), log.getFullPathName().toRawUTF8()) == 0);
          },
          [&]
          {
              ASSERT_TRUE (log.deleteFile());
              writeLogLine ("the log is its own file again", TVKLogLevel::info);
          },
          "Default.xml,global.settings,Skipped files.txt", "Orvia.log: not collected, it is a hard link\r\n" },
        { "the log folder is a link to a folder outside",
          [&]
          {
              // Here the log is a regular file and its parent folder is the link, so the refusal
              // has to come from where the path really leads.
              ASSERT_TRUE (logs.moveFileTo (logs.getSiblingFile ("Logs-real")));
              ASSERT_TRUE (outside.createSymbolicLink (logs, false));
          },
          [&]
          {
              ASSERT_TRUE (logs.deleteFile());
              ASSERT_TRUE (logs.getSiblingFile ("Logs-real").moveFileTo (logs));
          },
          "Default.xml,global.settings,Skipped files.txt",
          "Orvia.log: not collected, it lies outside the data folder\r\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        c.plant();
        const auto zip = TVKSupportPackage::collect (shell());
        // Undone before any check on the zip, so a failed assertion cannot leave the link in place
        // for later cases.
        c.undo();

        ASSERT_TRUE (zip.existsAsFile());
        EXPECT_EQ (entryNames (zip).joinIntoString (","), c.entries);

        juce::ZipFile archive (zip);
        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            const std::unique_ptr<juce::InputStream> entry (archive.createStreamForEntry (i));
            const auto text = entry->readEntireStreamAsString();
            EXPECT_FALSE (text.contains ("a private file of the user")) << archive.getEntry (i)->filename;

            // The list is compared when the loop reaches it; that it is present at all is settled
            // by the entry names above.
            if (archive.getEntry (i)->filename == TVKSupportPackage::skippedListFileName)
                EXPECT_EQ (text, c.listed);
        }

        clearNotices();
    }

    // Shows that neither collecting nor the undo steps wrote through a link.
    EXPECT_EQ (secret.loadFileAsString(), "a private file of the user");
}

// The Logs folder swapped for a link to a folder outside and back, over and
// over on another thread while support info is collected. When the check of
// the path and the read after it were two steps, two or three zips in twelve
// held the file outside.
TEST_F (SupportPackage, ALogsFolderFlippedToALinkDuringCollectionsLeaksNothing)
{
    constexpr int collections = 100;
    const auto outside = orvia::test::getTestDataHome().getSiblingFile ("outside-while-flipping");
    ASSERT_TRUE (outside.createDirectory());
    const auto secret = outside.getChildFile ("Orvia.log");
    ASSERT_TRUE (secret.replaceWithText ("a private file of the user"));

    // Makes sure that the Logs folder and its file exist, because the exchange below needs both
    // names to be present.
    writeLogLine ("the log holds a line", TVKLogLevel::info);
    const auto logs = getLogFile().getParentDirectory();
    const auto flipped = logs.getSiblingFile ("Logs-flipped");
    ASSERT_TRUE (outside.createSymbolicLink (flipped, false));
    // The paths are copied into strings before the thread starts, so the swap works on fixed text
    // that outlives the thread.
    const auto logsPath = logs.getFullPathName().toStdString();
    const auto flippedPath = flipped.getFullPathName().toStdString();
    const auto swap = [&]
    { return ::renameat2 (AT_FDCWD, logsPath.c_str(), AT_FDCWD, flippedPath.c_str(), RENAME_EXCHANGE) == 0; };

    std::atomic<bool> stop { false };
    std::atomic<int> flips { 0 };
    // Each swap is one step: Logs is always either the folder or the link.
    std::thread flipper (
        [&]
        {
            while (! stop.load())
                if (swap())
                    flips.fetch_add (1);
        });

    // Collecting starts after two completed swaps, so the thread is known to be running and both
    // directions have worked.
    while (flips.load() < 2)
        std::this_thread::yield();

    const auto flipsBefore = flips.load();

    for (int i = 0; i < collections; ++i)
    {
        SCOPED_TRACE (i);
        const auto zip = TVKSupportPackage::collect (shell());
        // A zip must come out whichever state the folder is in. Whether it holds the log depends
        // on timing, so that is not checked.
        ASSERT_TRUE (zip.existsAsFile());

        juce::ZipFile archive (zip);
        for (int entry = 0; entry < archive.getNumEntries(); ++entry)
        {
            const std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (entry));
            EXPECT_FALSE (stream->readEntireStreamAsString().contains ("a private file of the user"))
                << archive.getEntry (entry)->filename;
        }

        clearNotices();
    }

    // Read before the thread is stopped, so the count covers swaps made up to the end of the
    // collections and no later.
    const auto flipsDuringCollections = flips.load();
    stop.store (true);
    // After the join no other thread swaps, so the state of the folder can be read and corrected.
    flipper.join();

    // An odd number of swaps leaves Logs as the link: after two it is the folder, after three the
    // link. One more swap puts the folder back, and the name deleted below is then the link.
    if (logs.isSymbolicLink())
        ASSERT_TRUE (swap());

    ASSERT_TRUE (flipped.deleteFile());
    EXPECT_GT (flipsDuringCollections, flipsBefore) << "the folder kept flipping";
    EXPECT_TRUE (logs.isDirectory() && ! logs.isSymbolicLink());
    EXPECT_EQ (secret.loadFileAsString(), "a private file of the user");
}

TEST_F (SupportPackage, TwoInstancesNameTheirPackagesApart)
{
    // Both names use one moment, so the instance id is the part left to tell them apart.
    const auto now = juce::Time::getCurrentTime();
    OrviaAudioProcessor other;

    const auto first = TVKSupportPackage::makePackageName (shell(), now);
    const auto second = TVKSupportPackage::makePackageName (&other, now);
    EXPECT_NE (first, second);
    EXPECT_TRUE (second.endsWith ("_" + other.getLogger()->getInstanceId()));
    // Cutting at the last underscore removes the id; product, version and date must then be equal.
    EXPECT_EQ (first.upToLastOccurrenceOf ("_", false, false), second.upToLastOccurrenceOf ("_", false, false));
}

TEST_F (SupportPackage, UnwritableZipKeepsThePackageFolderAndWarns)
{
    const auto folder = TVKSupportPackage::getSupportFolder();
    // A folder where the zip goes cannot be opened as a file.
    ASSERT_TRUE (folder.getChildFile (todaysName() + ".zip").createDirectory().wasOk());

    // An empty File is how collect() reports failure to its caller.
    EXPECT_EQ (TVKSupportPackage::collect (shell()), juce::File());

    const auto packageFolder = folder.getChildFile (todaysName());
    // After a failure the gathered files stay on disk, whereas success removes this folder.
    EXPECT_TRUE (packageFolder.isDirectory());
    EXPECT_TRUE (packageFolder.getChildFile ("Default.xml").existsAsFile());
    EXPECT_TRUE (orviaTestSupport::logText().contains ("Failed to create support zip file"));
    // The failure goes to the log; no notice claims success and no folder is opened.
    EXPECT_TRUE (notices().getIssues().empty());
    EXPECT_TRUE (orvia::test::takeRecordedLaunches().empty());
}
} // namespace
