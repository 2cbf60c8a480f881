#include <gtest/gtest.h>

#include "services/ServicesTestSupport.h"
#include "services/base/TVKAppFolders.h"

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
