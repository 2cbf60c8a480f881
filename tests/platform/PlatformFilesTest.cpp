#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TVKPlatformFiles.h"
#include "support/TestEnvironment.h"

namespace
{
using TVKPlatformFiles::FindWhat;
using TVKPlatformFiles::ReadStatus;

// A fresh folder holding one of each kind of thing a data folder may meet.
class HostileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = orvia::test::getTestDataHome().getSiblingFile ("platform-files").getNonexistentChildFile ("case", "");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file ("small.txt").replaceWithText ("hello"));
        ASSERT_TRUE (file ("folder").createDirectory());
        ASSERT_EQ (::mkfifo (file ("fifo").getFullPathName().toRawUTF8(), 0644), 0);
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("zero"), false));
        ASSERT_TRUE (file ("nowhere-target").createSymbolicLink (file ("dangling"), false));
        ASSERT_TRUE (file ("small.txt").createSymbolicLink (file ("link-to-small"), false));
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

TEST_F (HostileFolder, OnlyRegularFilesWithinTheBoundAreRead)
{
    const struct
    {
        const char* name;
        size_t bound;
        ReadStatus status;
    } cases[] {
        { "small.txt", 5, ReadStatus::ok },
        { "link-to-small", 5, ReadStatus::ok },
        { "small.txt", 4, ReadStatus::tooLarge },
        { "folder", 100, ReadStatus::notRegularFile },
        { "fifo", 100, ReadStatus::notRegularFile }, // opened without waiting for a writer
        { "zero", 100, ReadStatus::notRegularFile }, // a device never ends
        { "dangling", 100, ReadStatus::missing },
        { "missing", 100, ReadStatus::missing },
        { "", 100, ReadStatus::missing },
    };

    for (const auto& c : cases)
    {
        const auto target = juce::String (c.name).isEmpty() ? juce::File() : file (c.name);
        const auto read = TVKPlatformFiles::readFile (target, c.bound);
        EXPECT_EQ (read.status, c.status) << c.name;
        EXPECT_EQ (read.bytes.toString(), c.status == ReadStatus::ok ? "hello" : "") << c.name;

        ReadStatus opened = ReadStatus::ok;
        const auto stream = TVKPlatformFiles::openFile (target, static_cast<juce::int64> (c.bound), &opened);
        EXPECT_EQ (opened, c.status) << c.name;
        EXPECT_EQ (stream != nullptr, c.status == ReadStatus::ok) << c.name;

        if (stream != nullptr)
            EXPECT_EQ (stream->readEntireStreamAsString(), "hello") << c.name;
    }

    EXPECT_TRUE (TVKPlatformFiles::isRegularFile (file ("link-to-small")));
    EXPECT_FALSE (TVKPlatformFiles::isRegularFile (file ("fifo")));
}

TEST_F (HostileFolder, AppendsGoOnlyIntoRegularFilesInTheirOwnPlace)
{
    EXPECT_TRUE (TVKPlatformFiles::appendToFile (file ("small.txt"), " there", 6));
    EXPECT_TRUE (TVKPlatformFiles::appendToFile (file ("new.txt"), "x", 1));
    EXPECT_EQ (file ("small.txt").loadFileAsString(), "hello there");
    EXPECT_EQ (file ("new.txt").loadFileAsString(), "x");

    // A link in the file's place is refused even when it leads to a file;
    // a FIFO without a reader and a folder are refused without waiting.
    for (const auto* name : { "link-to-small", "dangling", "fifo", "folder", "zero" })
        EXPECT_FALSE (TVKPlatformFiles::appendToFile (file (name), "y", 1)) << name;

    EXPECT_EQ (file ("small.txt").loadFileAsString(), "hello there");
    EXPECT_FALSE (file ("nowhere-target").exists());
}

TEST_F (HostileFolder, LinksThatLoopAreListedOnce)
{
    const auto packs = file ("Packs");
    ASSERT_TRUE (packs.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (packs.getChildFile ("a.xml").replaceWithText ("a"));
    ASSERT_TRUE (packs.getChildFile ("Sub/b.XML").replaceWithText ("b"));
    ASSERT_EQ (::mkfifo (packs.getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0644), 0);
    // Two links to "." (2^40 paths to a naive walk) and one back to the top.
    ASSERT_TRUE (packs.createSymbolicLink (packs.getChildFile ("loop1"), false));
    ASSERT_TRUE (packs.createSymbolicLink (packs.getChildFile ("loop2"), false));
    ASSERT_TRUE (packs.createSymbolicLink (packs.getChildFile ("Sub/up"), false));

    const auto names = [&packs] (const juce::Array<juce::File>& found)
    {
        juce::StringArray relative;
        for (const auto& f : found)
            relative.add (f.getRelativePathFrom (packs));
        relative.sort (true);
        return relative.joinIntoString (",");
    };

    EXPECT_EQ (names (TVKPlatformFiles::findChildren (packs, FindWhat::regularFiles, true, "*.xml", true)),
               "a.xml,Sub/b.XML");
    EXPECT_EQ (names (TVKPlatformFiles::findChildren (packs, FindWhat::regularFiles, true, "*.xml", false)), "a.xml");
    EXPECT_EQ (names (TVKPlatformFiles::findChildren (packs, FindWhat::folders, true)), "Sub");
    EXPECT_EQ (names (TVKPlatformFiles::findChildren (packs, FindWhat::folders, false)), "loop1,loop2,Sub");
    EXPECT_TRUE (TVKPlatformFiles::findChildren (file ("small.txt"), FindWhat::regularFiles, true).isEmpty());
}

TEST_F (HostileFolder, ContainmentFollowsEveryLinkOnThePath)
{
    const auto inside = file ("data");
    const auto outside = file ("elsewhere");
    ASSERT_TRUE (inside.getChildFile ("Logs").createDirectory());
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (inside.getChildFile ("Updates"), false));
    ASSERT_TRUE (inside.getChildFile ("Logs").createSymbolicLink (inside.getChildFile ("LogsAgain"), false));
    ASSERT_TRUE (outside.getChildFile ("gone").createSymbolicLink (inside.getChildFile ("Dangling"), false));

    const struct
    {
        const char* path;
        bool inside;
    } cases[] {
        { "", true },
        { "Logs", true },
        { "Logs/Orvia.log", true },      // not there yet
        { "New/Deeper/file.txt", true }, // nor its folders
        { "LogsAgain/Orvia.log", true }, // a link that stays inside
        { "Updates", false },            // a link that leads out
        { "Updates/1.3.0/Changelog.txt", false },
        { "Dangling", false },
        { "../elsewhere", false },
    };

    for (const auto& c : cases)
    {
        const auto item = juce::String (c.path).isEmpty() ? inside : inside.getChildFile (c.path);
        EXPECT_EQ (TVKPlatformFiles::resolvesInside (item, inside), c.inside) << c.path;
    }
}
} // namespace
