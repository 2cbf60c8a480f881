#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TVKPlatformFiles.h"
#include "support/HostileNames.h"
#include "support/TestEnvironment.h"

namespace
{
using namespace orvia::test;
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

    // The names of the folder's entries as text, and whether a hidden one is there.
    juce::StringArray entryNames (const juce::File& parent) const
    {
        juce::StringArray names;

        for (const auto& entry : TVKPlatformFiles::findChildren (parent, FindWhat::regularFiles, false, "*", false))
            names.add (entry.getFileName());

        names.sort (false);
        return names;
    }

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

TEST (FileNames, OnlyUtf8BytesDecodeAndEveryOtherByteIsEscaped)
{
    for (const auto& c : undecodableNames)
    {
        EXPECT_FALSE (TVKPlatformFiles::decodeName (c.bytes).has_value()) << c.label;
        EXPECT_EQ (TVKPlatformFiles::escapeName (c.bytes), c.escaped) << c.label;
    }

    const struct
    {
        const char* bytes;
        const char* text;
    } good[] {
        { "Plain.xml", "Plain.xml" },
        { "\xc3\x89lan.xml", "\xc3\x89lan.xml" },   // U+00C9
        { "\xf0\x9f\x8e\xa4", "\xf0\x9f\x8e\xa4" }, // U+1F3A4
        { "\xef\xbf\xbd", "\xef\xbf\xbd" },         // U+FFFD itself
        { "", "" },
    };

    for (const auto& c : good)
        EXPECT_EQ (TVKPlatformFiles::decodeName (c.bytes), juce::String::fromUTF8 (c.text)) << c.bytes;

    EXPECT_FALSE (TVKPlatformFiles::decodeName (std::string ("a\0b", 3)).has_value());
    EXPECT_EQ (TVKPlatformFiles::escapeName ("a\\b\n"), "a\\x5cb\\x0a");
}

// Each name that is no UTF-8 is left out and reported once, in a folder
// listed alone or at any depth; a folder so named is not entered, and no name
// turns into a path separator or into another name.
TEST_F (HostileFolder, NamesThatAreNotUtf8AreLeftOutAndReported)
{
    const auto top = file ("Names");
    ASSERT_TRUE (top.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (top.getChildFile ("Good.xml").replaceWithText ("g"));
    ASSERT_TRUE (top.getChildFile (juce::String::fromUTF8 ("Sub/\xc3\x89lan.xml")).replaceWithText ("e"));

    for (const auto& c : undecodableNames)
    {
        makeRawEntry (top, c.bytes, false);
        makeRawEntry (top.getChildFile ("Sub"), c.bytes, false);
    }

    makeRawEntry (top, "Pack \xe9t\xe9", true);
    makeRawEntry (top, "Pack \xe9t\xe9/Inside.xml", false);

    juce::StringArray undecoded;
    const auto found = TVKPlatformFiles::findChildren (top, FindWhat::regularFiles, true, "*.xml", true, &undecoded);

    juce::StringArray relative;
    for (const auto& f : found)
        relative.add (f.getRelativePathFrom (top));
    relative.sort (false);

    EXPECT_EQ (relative, (juce::StringArray { "Good.xml", juce::String::fromUTF8 ("Sub/\xc3\x89lan.xml") }));

    for (const auto& c : undecodableNames)
    {
        EXPECT_TRUE (undecoded.contains (top.getFullPathName() + "/" + c.escaped)) << c.label;
        EXPECT_TRUE (undecoded.contains (top.getFullPathName() + "/Sub/" + c.escaped)) << c.label;
    }

    EXPECT_TRUE (undecoded.contains (top.getFullPathName() + "/Pack \\xe9t\\xe9"));
    EXPECT_EQ (undecoded.size(), 2 * static_cast<int> (std::size (undecodableNames)) + 1);

    juce::StringArray folders;
    for (const auto& f : TVKPlatformFiles::findChildren (top, FindWhat::folders, false))
        folders.add (f.getFileName());
    EXPECT_EQ (folders, juce::StringArray { "Sub" });
}

TEST_F (HostileFolder, FoldersAreRemovedWholeWhateverTheirNamesWithoutFollowingLinks)
{
    const auto outside = file ("keep.txt");
    ASSERT_TRUE (outside.replaceWithText ("kept"));

    const auto doomed = file ("Package");
    ASSERT_TRUE (doomed.getChildFile ("deep/er").createDirectory());
    makeRawEntry (doomed, undecodableNames[0].bytes, false);
    makeRawEntry (doomed.getChildFile ("deep"), "\xc0\xaf", true);
    ASSERT_TRUE (outside.createSymbolicLink (doomed.getChildFile ("deep/er/link"), false));
    ASSERT_TRUE (folder.createSymbolicLink (doomed.getChildFile ("up"), false));

    EXPECT_TRUE (TVKPlatformFiles::removeFolder (doomed));
    EXPECT_FALSE (doomed.exists());
    EXPECT_EQ (outside.loadFileAsString(), "kept");
    EXPECT_TRUE (file ("small.txt").existsAsFile());
    EXPECT_TRUE (TVKPlatformFiles::removeFolder (doomed)) << "nothing there is nothing left";

    // A link in the folder's place goes alone.
    ASSERT_TRUE (file ("folder").createSymbolicLink (file ("folder-link"), false));
    ASSERT_TRUE (file ("folder/inside.txt").replaceWithText ("i"));
    EXPECT_TRUE (TVKPlatformFiles::removeFolder (file ("folder-link")));
    EXPECT_TRUE (file ("folder/inside.txt").existsAsFile());
}

// A write that does not fit (a file-size limit here, as a full disk would)
// leaves the old file byte for byte and no temporary file; one that fits
// replaces it whole.
TEST_F (HostileFolder, AWriteThatDoesNotFitLeavesTheOldFileAsItWas)
{
    constexpr rlim_t limit = 4096;
    const auto target = file ("Favorites");
    const auto old = juce::String::repeatedString ("/old/preset.xml;", 100);
    ASSERT_TRUE (target.replaceWithText (old));

    const struct
    {
        size_t bytes;
        bool fits;
    } cases[] { { 44, true }, { limit, true }, { limit + 1, false }, { 6000, false }, { 200000, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        const std::string content (c.bytes, 'n');
        juce::String error;
        bool done = false;
        {
            const ScopedFileSizeLimit limited (limit);
            ASSERT_TRUE (limited.isActive());
            done = TVKPlatformFiles::replaceFile (target, content.data(), content.size(), &error);
        }

        EXPECT_EQ (done, c.fits);
        EXPECT_EQ (error, c.fits ? "" : "File too large");
        EXPECT_EQ (target.loadFileAsString(), c.fits ? juce::String (content) : old);
        EXPECT_TRUE (hiddenFilesIn (folder).isEmpty()) << "no temporary file is left";
        ASSERT_TRUE (target.replaceWithText (old));
    }
}

TEST_F (HostileFolder, AtomicWritesReplaceOnlyFilesAndKeepTheirTemporaryNamesWithinTheLimit)
{
    juce::String error;

    // A folder in the file's place (even an empty one), and a folder that is not there.
    EXPECT_FALSE (TVKPlatformFiles::replaceFile (file ("folder"), "x", 1, &error));
    EXPECT_EQ (error, "Is a directory");
    EXPECT_TRUE (file ("folder").isDirectory());
    EXPECT_FALSE (TVKPlatformFiles::replaceFile (file ("missing/new.txt"), "x", 1, &error));
    EXPECT_FALSE (error.isEmpty());

    // A link in the file's place is replaced; what it led to stays.
    EXPECT_TRUE (TVKPlatformFiles::replaceFile (file ("link-to-small"), "new", 3));
    EXPECT_FALSE (file ("link-to-small").isSymbolicLink());
    EXPECT_EQ (file ("link-to-small").loadFileAsString(), "new");
    EXPECT_EQ (file ("small.txt").loadFileAsString(), "hello");

    // The longest name a file may have still gets its hidden temporary file.
    const auto longest = file (juce::String::repeatedString ("n", 251) + ".xml");
    EXPECT_TRUE (TVKPlatformFiles::replaceFile (longest, "long", 4, &error)) << error;
    EXPECT_EQ (longest.loadFileAsString(), "long");

    // A stream that goes back to write its header, as a WAV writer does; one
    // never committed leaves nothing.
    {
        TVKPlatformFiles::AtomicFileOutput output (file ("streamed.bin"));
        ASSERT_TRUE (output.isOk());
        EXPECT_TRUE (output.getTemporaryFile().getFileName().startsWith (".streamed_temp"));
        EXPECT_TRUE (output.write ("....body", 8));
        EXPECT_TRUE (output.setPosition (0));
        EXPECT_TRUE (output.write ("head", 4));
        EXPECT_TRUE (output.commit());
        EXPECT_FALSE (output.write ("more", 4)) << "nothing after the commit";
    }
    EXPECT_EQ (file ("streamed.bin").loadFileAsString(), "headbody");
    {
        TVKPlatformFiles::AtomicFileOutput abandoned (file ("abandoned.bin"));
        EXPECT_TRUE (abandoned.write ("partial", 7));
    }
    EXPECT_FALSE (file ("abandoned.bin").exists());
    EXPECT_EQ (entryNames (folder).joinIntoString (","),
               "link-to-small," + longest.getFileName() + ",small.txt,streamed.bin");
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

namespace
{
mode_t modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

mode_t currentUmask()
{
    const auto mask = ::umask (0);
    ::umask (mask);
    return mask;
}

// The file's last modification (and access) time set back by the seconds.
void age (const juce::File& file, int seconds)
{
    timespec times[2] {};
    times[0].tv_sec = times[1].tv_sec = ::time (nullptr) - seconds;
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0)
        << file.getFullPathName();
}
} // namespace

// A rewrite once left every file at the writer's default (0644): Favorites
// and presets kept private came back readable by anyone.
TEST_F (HostileFolder, ARewriteKeepsThePermissionsOfTheFileItReplaces)
{
    const mode_t modes[] { 0600, 0640, 0604, 0644, 0660, 0666, 0700, 0755 };

    for (const auto mode : modes)
    {
        SCOPED_TRACE (juce::String::toHexString (static_cast<int> (mode)));
        const auto target = file ("Favorites");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), mode), 0);

        EXPECT_TRUE (TVKPlatformFiles::replaceFile (target, "new", 3));
        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_EQ (modeOf (target), mode) << "not narrowed by the umask either";
        ASSERT_TRUE (target.deleteFile());
    }

    // A new file, and one in a link's place, get the writer's default; what
    // the link led to keeps its own.
    const auto defaultMode = static_cast<mode_t> (0644 & ~currentUmask());
    EXPECT_TRUE (TVKPlatformFiles::replaceFile (file ("fresh.xml"), "x", 1));
    EXPECT_EQ (modeOf (file ("fresh.xml")), defaultMode);

    ASSERT_EQ (::chmod (file ("small.txt").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (TVKPlatformFiles::replaceFile (file ("link-to-small"), "new", 3));
    EXPECT_EQ (modeOf (file ("link-to-small")), defaultMode);
    EXPECT_EQ (modeOf (file ("small.txt")), static_cast<mode_t> (0600));
}

TEST_F (HostileFolder, TemporaryFilesAreKnownByTheirExactName)
{
    // The writer's own names, for targets with and without an extension.
    for (const auto* name : { "Favorites", "global.settings", "Orvia.log", "pack.tar.gz", ".hidden", "name." })
    {
        TVKPlatformFiles::AtomicFileOutput output (file (name));
        ASSERT_TRUE (output.isOk()) << name;
        const auto temporary = output.getTemporaryFile().getFileName();
        EXPECT_TRUE (TVKPlatformFiles::isTemporaryFileName (temporary.toStdString())) << temporary;
    }

    const auto longest = file (juce::String::repeatedString ("n", 251) + ".xml");
    TVKPlatformFiles::AtomicFileOutput longOutput (longest);
    EXPECT_TRUE (TVKPlatformFiles::isTemporaryFileName (longOutput.getTemporaryFile().getFileName().toStdString()));

    const struct
    {
        const char* name;
        bool temporary;
    } cases[] {
        { ".Favorites_temp1a2b3c4d5e6f7a8b", true },
        { ".Favorites_temp0", true },
        { ".global_temp9f.settings", true },
        { "._temp5.xml", true }, // the target's own part shortened to nothing
        { ".my.preset_tempabc.xml", true },
        { "Favorites_temp1a", false },  // not hidden
        { ".Favorites_temp", false },   // no number
        { ".Favorites_temp1A", false }, // the writer's digits are lower case
        { ".Favorites_tempxyz", false },
        { ".Favorites_temp1a2b3c4d5e6f7a8b9", false }, // 17 digits
        { ".Favorites_temp1a.xml.bak", false },
        { ".Favorites_temp1a-copy", false },
        { ".Favorites", false },
        { "._temp", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKPlatformFiles::isTemporaryFileName (c.name), c.temporary) << c.name;
}

// A save killed before its end (a host that crashed) left its temporary
// file for ever. Old ones are removed now: only the writer's names, only
// regular files, nothing behind a link.
TEST_F (HostileFolder, OnlyOldTemporaryFilesAreRemovedAndNoLinkIsFollowed)
{
    constexpr int hour = 60 * 60;
    const auto outside = file ("outside");
    const auto data = file ("data");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (data.getChildFile ("Presets/User/Deep").createDirectory());
    ASSERT_TRUE (outside.createSymbolicLink (data.getChildFile ("Presets/Linked"), false));

    enum Kind
    {
        regular,
        subfolder,
        fifo,
        linkToRegular
    };
    const struct
    {
        const char* path; // below data, or below outside with "outside/"
        Kind kind;
        int ageSeconds;
        bool removed;
    } cases[] {
        { ".Favorites_temp1a2b", regular, 2 * hour, true },
        { ".global_temp9f.settings", regular, hour + 60, true },
        { "Presets/User/.Lead_temp77.xml", regular, 3 * hour, true },
        { "Presets/User/Deep/.Pad_temp0.xml", regular, 3 * hour, true },
        { ".Favorites_temp3c4d", regular, hour - 60, false }, // a save may still be under way
        { ".Favorites_temp5e6f", regular, 0, false },
        { ".Favorites", regular, 3 * hour, false },
        { "Favorites", regular, 3 * hour, false },
        { ".Favorites_tempXYZ", regular, 3 * hour, false },
        { ".Folder_temp1a", subfolder, 3 * hour, false },
        { ".Fifo_temp1a", fifo, 3 * hour, false },
        { ".Link_temp1a", linkToRegular, 3 * hour, false },        // neither the link nor what it leads to
        { "outside/.Other_temp1a.xml", regular, 3 * hour, false }, // reached only through Presets/Linked
    };

    const auto place = [&] (const char* path)
    {
        const juce::String text (path);
        return text.startsWith ("outside/") ? outside.getChildFile (text.fromFirstOccurrenceOf ("/", false, false))
                                            : data.getChildFile (text);
    };

    for (const auto& c : cases)
    {
        const auto item = place (c.path);

        if (c.kind == regular)
            ASSERT_TRUE (item.replaceWithText ("partial")) << c.path;
        else if (c.kind == subfolder)
            ASSERT_TRUE (item.createDirectory()) << c.path;
        else if (c.kind == fifo)
            ASSERT_EQ (::mkfifo (item.getFullPathName().toRawUTF8(), 0644), 0) << c.path;
        else
        {
            ASSERT_TRUE (file ("small.txt").createSymbolicLink (item, false)) << c.path;
            age (file ("small.txt"), c.ageSeconds);
        }

        age (item, c.ageSeconds);
    }

    const auto removed = TVKPlatformFiles::removeStaleTemporaryFiles (data, juce::Time::getCurrentTime() -
                                                                                juce::RelativeTime::seconds (hour));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto item = place (c.path);
        struct stat info
        {
        };
        EXPECT_EQ (::lstat (item.getFullPathName().toRawUTF8(), &info) != 0, c.removed);
        EXPECT_EQ (removed.contains (item.getFullPathName()), c.removed);
    }

    EXPECT_EQ (removed.size(), 4);
    EXPECT_EQ (file ("small.txt").loadFileAsString(), "hello");
    EXPECT_TRUE (
        TVKPlatformFiles::removeStaleTemporaryFiles (file ("missing"), juce::Time::getCurrentTime()).isEmpty());
}
