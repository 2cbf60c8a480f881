/*
 * Builds a small folder tree on disk, with a data folder and a sibling outside it, and checks
 * which paths TVKPlatformConfinedFiles reads, opens or appends to below the data folder. The two
 * table tests plant links, a hard link and FIFOs first, then run each row and compare the returned
 * status. A third table checks how an absolute path is turned into one relative to a folder. The
 * last test races reads against a second thread that keeps swapping a folder for a link. File
 * texts differ inside and outside, so content as well as status shows where a read ended up.
 */
#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/TVKPlatformConfinedFiles.h"
#include "support/TestEnvironment.h"

// Files opened part by part below a folder: a link anywhere on the way, a
// hard link or anything but a regular file is refused, and a folder turned
// into a link while it is read never leads the read outside.
namespace
{
using TVKPlatformConfinedFiles::Status;

const juce::String insideText = "inside the data folder";
const juce::String outsideText = "a private file of the user";

// Each test gets its own base folder with "data" and "outside" side by side. Both hold a file
// called Orvia.log, so a path that slips through a link finds a real file and shows up by its text
// instead of ending as missing.
class ConfinedFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = orvia::test::getTestDataHome().getSiblingFile ("confined-files").getNonexistentChildFile ("case", "");
        root = base.getChildFile ("data");
        outside = base.getChildFile ("outside");
        ASSERT_TRUE (root.getChildFile ("Logs").createDirectory());
        ASSERT_TRUE (outside.createDirectory());
        ASSERT_TRUE (inside ("Logs/Orvia.log").replaceWithText (insideText));
        ASSERT_TRUE (inside ("global.settings").replaceWithText (insideText));
        ASSERT_TRUE (outside.getChildFile ("Orvia.log").replaceWithText (outsideText));
    }

    juce::File inside (const juce::String& path) const { return root.getChildFile (path); }

    // The target comes first and the place of the new link, relative to root, second. The false
    // means an entry already at that place is not replaced, so the assertion fails.
    void link (const juce::File& target, const juce::String& path) const
    {
        ASSERT_TRUE (target.createSymbolicLink (inside (path), false)) << path;
    }

    void hardLink (const juce::File& target, const juce::String& path) const
    {
        // The leading :: is needed: a plain link would find the member function above, not the
        // POSIX call.
        ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), inside (path).getFullPathName().toRawUTF8()), 0)
            << path;
    }

    juce::File base, root, outside;
};

TEST_F (ConfinedFolder, OnlyARegularFileWithOneLinkBelowTheFolderIsRead)
{
    ASSERT_TRUE (inside ("Presets/User").createDirectory());
    link (inside ("global.settings"), "settings-link");
    link (outside, "Elsewhere");
    link (inside ("Logs"), "LogsAgain"); // a link that stays inside is still a link
    // A hard link has no target to follow and looks like any regular file; its link count of 2 is
    // what gives it away.
    hardLink (outside.getChildFile ("Orvia.log"), "hard.log");
    ASSERT_EQ (::mkfifo (inside ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
    link (juce::File ("/dev/zero"), "zero");

    // A link as the last part gives link, one earlier on the way linkOnPath. The log text is 22
    // bytes, so a bound of 5 gives tooLarge. The last two rows would reach existing files if
    // handed to the system as they are, yet must fail because of the ".." and the empty part.
    const struct
    {
        const char* path;
        size_t bound;
        Status status;
    } cases[] {
        { "global.settings", 1000, Status::ok },
        { "Logs/Orvia.log", 1000, Status::ok },
        { "Logs/Orvia.log", 5, Status::tooLarge },
        { "settings-link", 1000, Status::link },
        { "zero", 1000, Status::link },
        { "Elsewhere/Orvia.log", 1000, Status::linkOnPath },
        { "LogsAgain/Orvia.log", 1000, Status::linkOnPath },
        { "global.settings/Orvia.log", 1000, Status::linkOnPath }, // a file where a folder should be
        { "hard.log", 1000, Status::hardLinked },
        { "fifo", 1000, Status::notRegularFile }, // opened without waiting for a writer
        { "Presets/User", 1000, Status::notRegularFile },
        { "Logs/missing.log", 1000, Status::missing },
        { "Missing/Orvia.log", 1000, Status::missing },
        { "../outside/Orvia.log", 1000, Status::failed },
        { "Logs//Orvia.log", 1000, Status::failed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto read = TVKPlatformConfinedFiles::readFile (root, c.path, c.bound);
        EXPECT_EQ (read.status, c.status);
        // A refusal must carry no bytes, so tooLarge may not hand back the first part of the file.
        EXPECT_EQ (read.bytes.toString(), c.status == Status::ok ? insideText : juce::String());

        // Starts as ok, so a refused row passes only if openFile writes the status itself.
        auto opened = Status::ok;
        const auto stream =
            TVKPlatformConfinedFiles::openFile (root, c.path, static_cast<juce::int64> (c.bound), opened);
        EXPECT_EQ (opened, c.status);
        EXPECT_EQ (stream != nullptr, c.status == Status::ok);
    }

    EXPECT_EQ (TVKPlatformConfinedFiles::readFile (base.getChildFile ("no-root"), "global.settings", 1000).status,
               Status::missing);
}

TEST_F (ConfinedFolder, AppendsGoOnlyIntoARegularFileWithOneLinkBelowTheFolder)
{
    link (outside, "Elsewhere");
    hardLink (outside.getChildFile ("Orvia.log"), "Logs/hard.log");
    link (outside.getChildFile ("Orvia.log"), "Logs/link.log");
    // The target does not exist: an append that followed this link would create new.log outside,
    // which the file count at the end would show.
    link (outside.getChildFile ("new.log"), "Logs/dangling.log");
    ASSERT_EQ (::mkfifo (inside ("Logs/fifo").getFullPathName().toRawUTF8(), 0644), 0);

    const struct
    {
        const char* path;
        Status status;
    } cases[] {
        { "Logs/Orvia.log", Status::ok },
        { "Logs/new.log", Status::ok }, // created
        { "Logs/hard.log", Status::hardLinked },
        { "Logs/link.log", Status::link },
        { "Logs/dangling.log", Status::link },
        { "Elsewhere/Orvia.log", Status::linkOnPath },
        { "Elsewhere/new.log", Status::linkOnPath },
        { "Logs/fifo", Status::notRegularFile }, // no reader: refused without waiting
        { "Logs", Status::notRegularFile },
        { "Missing/new.log", Status::missing },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (TVKPlatformConfinedFiles::appendToFile (root, c.path, "+", 1), c.status);
    }

    EXPECT_EQ (inside ("Logs/Orvia.log").loadFileAsString(), insideText + "+");
    EXPECT_EQ (inside ("Logs/new.log").loadFileAsString(), "+");
    EXPECT_EQ (outside.getChildFile ("Orvia.log").loadFileAsString(), outsideText);
    // The one file is the Orvia.log from SetUp; the hard link to it lies below root and is not
    // counted here.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing is created outside";
}

TEST (ConfinedPaths, ARelativePathIsTheTextBelowTheFolder)
{
    const juce::File root ("/data/Orvia");
    // OrviaElse begins with the same text as the root, so comparing prefixes without the separator
    // would wrongly accept it. The root itself has no relative path, not an empty one.
    const struct
    {
        const char* path;
        const char* relative; // null: none
    } cases[] {
        { "/data/Orvia/global.settings", "global.settings" },
        { "/data/Orvia/Logs/Orvia.log", "Logs/Orvia.log" },
        { "/data/Orvia", nullptr },
        { "/data/OrviaElse/global.settings", nullptr },
        { "/data/global.settings", nullptr },
        { "/other/Orvia/Logs/Orvia.log", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto relative = TVKPlatformConfinedFiles::relativePathBelow (juce::File (c.path), root);
        EXPECT_EQ (relative.has_value(), c.relative != nullptr) << c.path;

        if (relative.has_value() && c.relative != nullptr)
            EXPECT_EQ (*relative, c.relative) << c.path;
    }
}

// A folder on the path swapped for a link to a folder outside, over and over
// on another thread while the file is read: a check of the path followed by
// a read of it would now and then read the file outside.
TEST_F (ConfinedFolder, AFolderFlippedToALinkWhileItIsReadNeverLeadsOutside)
{
    constexpr int reads = 4000;
    const auto logs = inside ("Logs").getFullPathName().toStdString();
    const auto flipped = inside ("Logs-flipped").getFullPathName().toStdString();
    // The link sits beside Logs because an exchange needs both names to exist on one file system.
    link (outside, "Logs-flipped");

    std::atomic<bool> stop { false };
    std::atomic<int> flips { 0 };
    std::thread flipper (
        [&]
        {
            // Each swap is one step: Logs is always either the folder or the link.
            while (! stop.load())
                if (::renameat2 (AT_FDCWD, logs.c_str(), AT_FDCWD, flipped.c_str(), RENAME_EXCHANGE) == 0)
                    flips.fetch_add (1);
        });

    // Two swaps mean Logs has already been the link and the folder again before the first read.
    while (flips.load() < 2)
        std::this_thread::yield();

    // Timing decides which state a read meets, so neither count is required to be above zero, only
    // their sum is checked.
    int readInside = 0, refused = 0;

    for (int i = 0; i < reads; ++i)
    {
        const auto read = TVKPlatformConfinedFiles::readFile (root, "Logs/Orvia.log", 1000);
        // Compared before the status is looked at, so outside text is caught even if the read
        // reports a refusal.
        ASSERT_NE (read.bytes.toString(), outsideText) << "read " << i;

        if (read.ok())
        {
            EXPECT_EQ (read.bytes.toString(), insideText);
            ++readInside;
        }
        else
        {
            // Or failed: a link when opened, the folder again when looked at.
            EXPECT_TRUE (read.status == Status::linkOnPath || read.status == Status::failed)
                << TVKPlatformConfinedFiles::describe (read.status);
            ++refused;
        }
    }

    const auto flipsDuringReads = flips.load();
    stop.store (true);
    // Once joined, nothing moves Logs any more, so a single read tells its state: after an odd
    // number of swaps it is the link, and one more exchange puts the folder back.
    flipper.join();

    // Logs back in its own place, the link beside it.
    if (TVKPlatformConfinedFiles::readFile (root, "Logs/Orvia.log", 1000).status == Status::linkOnPath)
        ASSERT_EQ (::renameat2 (AT_FDCWD, logs.c_str(), AT_FDCWD, flipped.c_str(), RENAME_EXCHANGE), 0);

    EXPECT_GT (flipsDuringReads, 2);
    EXPECT_EQ (readInside + refused, reads);
    EXPECT_EQ (outside.getChildFile ("Orvia.log").loadFileAsString(), outsideText);
}
} // namespace
