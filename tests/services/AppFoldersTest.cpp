#include <gtest/gtest.h>

#include "base/TVKAppFolders.h"
#include "services/ServicesTestSupport.h"
#include "support/HostileNames.h"

namespace
{
using namespace orvia::test;

class AppFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { (void) getLogFile().deleteFile(); }

    const juce::File home = makeFreshDataHome ("folders");
    ScopedDataHome scopedHome { home };
};

juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileName());

    return names;
}

TEST_F (AppFoldersTest, GettersBuildTheLayoutAndCreateOnlyWhatTheyEnsure)
{
    const auto product = home.getChildFile ("Tolvane/Orvia");

    EXPECT_EQ (getMakerDataFolder(), home.getChildFile ("Tolvane"));
    EXPECT_EQ (getProductDataFolder(), product);
    EXPECT_TRUE (product.isDirectory());

    EXPECT_EQ (getProductDataFile ("global.settings"), product.getChildFile ("global.settings"));
    EXPECT_FALSE (product.getChildFile ("global.settings").exists());

    EXPECT_EQ (getPresetsFolder(), product.getChildFile ("Presets"));
    EXPECT_TRUE (product.getChildFile ("Presets").isDirectory());

    const auto changelog = getChangelogFile ("1.3.0");
    EXPECT_EQ (changelog, product.getChildFile ("Updates/1.3.0/Changelog.txt"));
    EXPECT_TRUE (product.getChildFile ("Updates").isDirectory());
    EXPECT_FALSE (product.getChildFile ("Updates/1.3.0").exists());

    EXPECT_EQ (getUserSubPresetFolder ("LFO"), product.getChildFile ("SubPresets/LFO/User"));
    EXPECT_TRUE (product.getChildFile ("SubPresets/LFO/User").isDirectory());

    EXPECT_EQ (getFavoritesFile(), product.getChildFile ("Favorites"));
    EXPECT_FALSE (getFavoritesFile().exists());
}

TEST_F (AppFoldersTest, ForbiddenCharactersAreListedOnceInListOrder)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] {
        { "a?b*c?", "?*" },
        { "Clean Name 01", "" },
        { "*|\\/\":><", "<>:\"/\\|*" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findForbiddenNameCharacters (c.name), juce::String (c.expected)) << c.name;
}

TEST_F (AppFoldersTest, ListsSortByNameInNaturalOrderIgnoringCase)
{
    const auto presets = getPresetsFolder();

    for (const auto* name : { "Pack 10", "pack 2", "Pack 1", ".hidden" })
        ASSERT_TRUE (presets.getChildFile (name).createDirectory());

    (void) presets.getChildFile ("loose.xml").create();

    EXPECT_EQ (namesOf (listPackDirectories()), (juce::StringArray { ".hidden", "Pack 1", "pack 2", "Pack 10" }));

    for (const auto* name : { "Pack 3", "Pack 20" })
        ASSERT_TRUE (getSubPresetTypeFolder ("Curve").getChildFile (name).createDirectory());

    EXPECT_EQ (namesOf (listSubPresetPackFolders ("Curve")), (juce::StringArray { "Pack 3", "Pack 20" }));
    EXPECT_TRUE (listSubPresetPackFolders ("Empty").isEmpty());
}

TEST_F (AppFoldersTest, PresetFilesAreFoundRecursivelyWhateverTheCase)
{
    const auto pack = getPresetsFolder().getChildFile ("Pack");

    for (const auto* path : { "A.XML", "deep/er/b.xml", "c.xml.bak", "d.txt" })
        ASSERT_TRUE (pack.getChildFile (path).create());

    EXPECT_EQ (namesOf (listPresetFilesRecursively (pack)), (juce::StringArray { "A.XML", "b.xml" }));
    EXPECT_TRUE (listPresetFilesRecursively (pack.getChildFile ("missing")).isEmpty());
}

// Every folder the product lists, with names that are no UTF-8 of files and
// of folders, and the hidden files a save that was killed leaves: each such
// name is left out with one WARN line, the rest is listed as before.
TEST_F (AppFoldersTest, ListingsLeaveOutHiddenFilesAndNamesThatAreNotUtf8)
{
    const auto pack = getPresetsFolder().getChildFile ("Pack");
    ASSERT_TRUE (pack.getChildFile ("Sub/Lead.xml").create());
    ASSERT_TRUE (pack.getChildFile ("Bass.xml").create());
    ASSERT_TRUE (getPresetsFolder().getChildFile ("Mix.txt").create());
    ASSERT_TRUE (getSubPresetTypeFolder ("Curve").getChildFile ("Factory").createDirectory());

    const struct
    {
        const char* label;
        juce::File folder;
        std::function<juce::Array<juce::File>()> list;
        bool folders; // whether the listing is of folders
        const char* expected;
        std::string prefix; // of the names, apart from another case's in the same folder
    } cases[] {
        { "packs", getPresetsFolder(), [] { return listPackDirectories(); }, true, "Pack,User", "" },
        { "presets of a pack", pack, [&pack] { return listPresetFilesRecursively (pack); }, false, "Bass.xml,Lead.xml",
          "" },
        { "presets of a sub-folder", pack.getChildFile ("Sub"), [&pack] { return listPresetFilesRecursively (pack); },
          false, "Bass.xml,Lead.xml", "" },
        { "list files", getPresetsFolder(),
          []
          { return listFolderContents (getPresetsFolder(), TVKPlatformFiles::FindWhat::regularFiles, false, "*.txt"); },
          false, "Mix.txt", "list " },
        { "sub-preset packs", getSubPresetTypeFolder ("Curve"), [] { return listSubPresetPackFolders ("Curve"); }, true,
          "Factory,User", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (getUserSubPresetFolder ("Curve").isDirectory());
        ASSERT_TRUE (getPresetsFolder().getChildFile ("User").createDirectory());
        (void) getLogFile().deleteFile();

        for (const auto& name : undecodableNames)
            makeRawEntry (c.folder, c.prefix + name.bytes, c.folders);

        // What a save killed before its rename leaves, and a hidden file.
        ASSERT_TRUE (c.folder.getChildFile (".Lead_temp5f3a9c1e.xml").create());
        ASSERT_TRUE (c.folder.getChildFile (".hidden.txt").create());

        EXPECT_EQ (namesOf (c.list()).joinIntoString (","), c.expected);
        EXPECT_EQ (namesOf (c.list()).joinIntoString (","), c.expected) << "the second time without a word";

        const auto lines = readLogLines();
        EXPECT_EQ (lines.size(), static_cast<int> (std::size (undecodableNames))) << lines.joinIntoString ("\n");

        for (const auto& name : undecodableNames)
            EXPECT_TRUE (lines.contains ("[WARN ] Skipped a file name that is not UTF-8: " +
                                         c.folder.getFullPathName() + "/" + c.prefix + name.escaped))
                << name.label;

        // The disk is left as it was.
        for (const auto& name : undecodableNames)
            EXPECT_TRUE (rawEntryExists (c.folder, c.prefix + name.bytes));

        for (const auto& name : undecodableNames)
            ::remove ((c.folder.getFullPathName().toStdString() + "/" + c.prefix + name.bytes).c_str());
    }
}

TEST_F (AppFoldersTest, AFailedReplaceIsOneErrorLineWithItsReason)
{
    const auto folder = getProductDataFolder().getChildFile ("Taken");
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_FALSE (replaceFileContentAtomically (folder, "x", 1));
    EXPECT_EQ (readLogLines(), juce::StringArray { "[ERROR] Could not write " + folder.getFullPathName() +
                                                   " (Is a directory); the file there is unchanged" });
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (AppFoldersTest, AnUnreadableFileIsKeptAsideUnderADatedName)
{
    const auto file = getProductDataFolder().getChildFile ("Favorites");
    ASSERT_TRUE (file.replaceWithText ("old bytes"));

    const auto first = keepUnreadableFileAside (file);
    ASSERT_TRUE (file.replaceWithText ("newer bytes"));
    const auto second = keepUnreadableFileAside (file);

    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (first.getFileName().startsWith ("Favorites.unreadable-")) << first.getFileName();
    EXPECT_NE (first, second) << "a second within the same second gets its own name";
    EXPECT_EQ (first.loadFileAsString(), "old bytes");
    EXPECT_EQ (second.loadFileAsString(), "newer bytes");
    EXPECT_EQ (keepUnreadableFileAside (file), juce::File()) << "nothing to keep";
}

// A second file kept aside in one second was once named "Favorites2.unreadable-..."
// ("global.settings2.unreadable-..."): the number goes after the time now,
// and nothing already there (a link to nothing either) is replaced.
TEST_F (AppFoldersTest, FilesKeptAsideInOneSecondAreNumberedAfterTheTime)
{
    for (const auto* name : { "Favorites", "global.settings", "User.presets.txt" })
    {
        SCOPED_TRACE (name);
        const auto file = getProductDataFolder().getChildFile (name);

        // Four in the same second; again should the second change meanwhile.
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            for (const auto& old : getProductDataFolder().findChildFiles (juce::File::findFiles, false,
                                                                          juce::String (name) + ".unreadable-*"))
                ASSERT_TRUE (old.deleteFile());

            const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
            const auto base = juce::String (name) + ".unreadable-" + stamp;
            const auto taken = file.getSiblingFile (base + "-3");
            ASSERT_TRUE (file.getSiblingFile ("nowhere").createSymbolicLink (taken, false));

            juce::StringArray kept;

            for (int i = 1; i <= 3; ++i)
            {
                ASSERT_TRUE (file.replaceWithText ("bytes " + juce::String (i)));
                kept.add (keepUnreadableFileAside (file).getFileName());
            }

            if (! kept[2].startsWith (base))
                continue;

            EXPECT_EQ (kept.joinIntoString (","), base + "," + base + "-2," + base + "-4");
            EXPECT_TRUE (taken.isSymbolicLink()) << "a name taken is left as it was";

            for (int i = 0; i < kept.size(); ++i)
                EXPECT_EQ (file.getSiblingFile (kept[i]).loadFileAsString(), "bytes " + juce::String (i + 1));

            EXPECT_FALSE (file.exists());
            break;
        }
    }
}

TEST_F (AppFoldersTest, TemporaryFilesOlderThanAnHourAreRemovedWithAnInfoLine)
{
    const auto presets = getPresetsFolder().getChildFile ("User");
    ASSERT_TRUE (presets.createDirectory());
    const auto now = juce::Time::getCurrentTime();
    const struct
    {
        juce::File file;
        int ageMinutes;
        bool removed;
    } cases[] {
        { getProductDataFolder().getChildFile (".Favorites_temp1a2b"), 61, true },
        { presets.getChildFile (".Lead_temp3c.xml"), 24 * 60, true },
        { getProductDataFolder().getChildFile (".global_temp4d.settings"), 59, false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.file.replaceWithText ("partial"));
        ASSERT_TRUE (c.file.setLastModificationTime (now - juce::RelativeTime::minutes (c.ageMinutes)));
    }

    const auto removed = removeStaleTemporaryFiles (getProductDataFolder(), now);
    const auto lines = readLogLines();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        EXPECT_EQ (c.file.exists(), ! c.removed);
        EXPECT_EQ (removed.contains (c.file.getFullPathName()), c.removed);
        EXPECT_EQ (lines.contains ("[INFO ] Removed the temporary file of a save that never finished: " +
                                   c.file.getFullPathName()),
                   c.removed);
    }
}

TEST_F (AppFoldersTest, FolderBelowARegularFileFailsWithOneErrorNamingTheParent)
{
    const auto blocker = getProductDataFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.create());

    EXPECT_FALSE (checkFolderAccess (blocker.getChildFile ("folder")));
    EXPECT_EQ (readLogLines(), juce::StringArray { "[ERROR] Parent does not exist or is not a directory: " +
                                                   blocker.getFullPathName() });
}

TEST_F (AppFoldersTest, MissingFolderBelowAUsableParentPassesAndIsNotCreated)
{
    const auto folder = getProductDataFolder().getChildFile ("not-yet");

    EXPECT_TRUE (checkFolderAccess (folder));
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (readLogLines().isEmpty());
}

// Permissions only hold for a user without root's privileges, so these run in
// such a child; it reports through its exit code and the log.
TEST_F (AppFoldersTest, ReadOnlyItemsOwnedByTheUserAreRepairedWithOneWarning)
{
    const auto product = getProductDataFolder();
    ASSERT_TRUE (getLogFile().create());
    ::chmod (product.getFullPathName().toRawUTF8(), 0777);
    ::chmod (getLogFile().getParentDirectory().getFullPathName().toRawUTF8(), 0777);
    ::chmod (getLogFile().getFullPathName().toRawUTF8(), 0666);

    const auto settings = product.getChildFile ("global.settings");
    const auto folder = product.getChildFile ("ReadOnlyFolder");

    const auto result = runInUnprivilegedChild (
        [&]
        {
            if (! settings.create() || ! settings.setReadOnly (true) || ! folder.createDirectory() ||
                ! folder.setReadOnly (true))
                return 2;

            const bool fileOk = checkFolderAccess (settings) && settings.hasWriteAccess();
            const bool folderOk = checkFolderAccess (folder) && folder.hasWriteAccess();
            return fileOk && folderOk ? 0 : 1;
        });

    EXPECT_EQ (result, 0);
    EXPECT_EQ (readLogLines(), (juce::StringArray { "[WARN ] Missing write access: " + settings.getFullPathName(),
                                                    "[WARN ] Missing write access: " + folder.getFullPathName() }));
}

TEST_F (AppFoldersTest, ParentThatCannotBeRepairedFailsWithWarningThenError)
{
    if (! isRoot())
        GTEST_SKIP() << "needs a folder that the test user does not own";

    const auto product = getProductDataFolder();
    ASSERT_TRUE (getLogFile().create());
    ::chmod (getLogFile().getParentDirectory().getFullPathName().toRawUTF8(), 0777);
    ::chmod (getLogFile().getFullPathName().toRawUTF8(), 0666);
    ::chmod (product.getFullPathName().toRawUTF8(), 0555);

    const auto result =
        runInUnprivilegedChild ([&] { return checkFolderAccess (product.getChildFile ("global.settings")) ? 1 : 0; });
    ::chmod (product.getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (result, 0);
    EXPECT_EQ (readLogLines(),
               (juce::StringArray { "[WARN ] Parent missing write access: " + product.getFullPathName(),
                                    "[ERROR] Parent failed to add write access: " + product.getFullPathName() }));
}
} // namespace
