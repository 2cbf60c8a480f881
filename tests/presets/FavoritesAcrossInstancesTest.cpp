// Instances that share one data folder, as two tracks of a session or two
// hosts do: each keeps its own copy of the favourites and settings, and none
// may lose what another changed in the files.
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "base/TVKAppFolders.h"
#include "presets/PresetsTestSupport.h"
#include "presets/TVKPresetViewDataProvider.h"
#include "presets/TVKPresetViewModel.h"
#include "services/TVKGlobalInfo.h"
#include "support/HostileNames.h"
#include "support/StubProcessorInterface.h"

extern char** environ;

namespace
{
using namespace orvia::test;

using FavoritesAcrossInstances = PresetTest;

TVKPresetViewModelPreset presetEntry (const juce::File& file)
{
    return { file.getFileNameWithoutExtension().toStdString(), "User", TVKPackType::userPack, file.getFullPathName() };
}

// The names of the favourites the file holds now, in its order.
juce::String favouritesInFile()
{
    TVKFavoritesList list (nullptr);
    list.readFrom (getFavoritesFile());

    juce::StringArray names;
    for (const auto& path : list.paths)
        names.add (juce::File (path).getFileNameWithoutExtension());

    return names.joinIntoString (",");
}

juce::String names (const std::vector<TVKPresetViewModelPreset>& presets)
{
    juce::StringArray result;
    for (const auto& preset : presets)
        result.add (preset.name);
    return result.joinIntoString (",");
}

// A, then B, each hearting from what it read long before: the file once held
// only the last instance's list.
TEST_F (FavoritesAcrossInstances, TwoInstancesInOneProcessKeepEachOthersFavourites)
{
    for (const auto* name : { "One", "Two", "Three" })
        writeText (userPack().getChildFile (juce::String (name) + ".xml"), presetText (""));

    auto other = std::make_unique<OrviaAudioProcessor>();
    TVKDiskPresetViewDataProvider providers[] { TVKDiskPresetViewDataProvider (processor->getPresetManager()),
                                                TVKDiskPresetViewDataProvider (other->getPresetManager()) };
    TVKFavoritesList* lists[] { processor->getPresetManager()->getFavoritesList(),
                                other->getPresetManager()->getFavoritesList() };

    const struct
    {
        int instance;
        const char* preset;
        bool favourite;
        const char* file; // the favourites in the file afterwards
    } steps[] {
        { 0, "One", true, "One" },        { 1, "Two", true, "One,Two" }, { 0, "Three", true, "One,Two,Three" },
        { 1, "One", false, "Two,Three" }, // B never saw Three
        { 0, "Two", false, "Three" },     // nor A the loss of One
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.instance) + " " + step.preset);
        const auto preset = presetEntry (userPack().getChildFile (juce::String (step.preset) + ".xml"));
        providers[step.instance].setFavorite (preset, step.favourite);

        EXPECT_EQ (favouritesInFile(), step.file);

        TVKFavoritesList inFile (nullptr);
        inFile.readFrom (getFavoritesFile());
        EXPECT_EQ (lists[step.instance]->paths, inFile.paths) << "the instance that changed it shows the file";
    }

    processor = std::make_unique<OrviaAudioProcessor>();
    EXPECT_EQ (manager().getFavoritesList()->paths.size(), 1);
    EXPECT_EQ (countLogLinesContaining ("[ERROR]"), 0);
}

// B's hearts show in A's browser once A's popup shows again (the container
// sets the model's load view each time it shows), and A's own heart takes
// what B changed along.
TEST_F (FavoritesAcrossInstances, TheBrowserShowsAnotherInstancesFavouritesWhenItNextShows)
{
    for (const auto* name : { "One", "Two", "Three" })
        writeText (userPack().getChildFile (juce::String (name) + ".xml"), presetText ("TAGS=\"PAD\""));

    TVKPresetViewModel model (processor.get(),
                              std::make_unique<TVKDiskPresetViewDataProvider> (processor->getPresetManager()));
    ASSERT_TRUE (pumpUntil ([&model] { return model.tagsLoaded; }));

    auto other = std::make_unique<OrviaAudioProcessor>();
    TVKDiskPresetViewDataProvider elsewhere (other->getPresetManager());
    const auto one = presetEntry (userPack().getChildFile ("One.xml"));
    const auto two = presetEntry (userPack().getChildFile ("Two.xml"));
    const auto three = presetEntry (userPack().getChildFile ("Three.xml"));

    elsewhere.setFavorite (two, true);
    model.setView (TVKPresetViewModel::Packs);

    EXPECT_EQ (names (model.getPackPresets ("Favorites")), "Two");
    EXPECT_TRUE (model.isFavorite (two));
    EXPECT_EQ (model.tagsByPreset[two].count ("Favorites"), 1u);

    elsewhere.setFavorite (two, false);
    elsewhere.setFavorite (three, true);
    model.setView (TVKPresetViewModel::Tags);

    EXPECT_EQ (names (model.getPackPresets ("Favorites")), "Three");
    EXPECT_FALSE (model.isFavorite (two));
    EXPECT_EQ (model.tagsByPreset[two].count ("Favorites"), 0u);

    // A heart of its own, before the browser shows again.
    elsewhere.setFavorite (two, true);
    model.setFavorite (one, true);

    EXPECT_EQ (names (model.getPackPresets ("Favorites")), "One,Three,Two");
    EXPECT_EQ (favouritesInFile(), "Three,Two,One");
}

// A file that turned unreadable after the instance read it (another program,
// an older version, a copy gone wrong) is not written over by the next heart:
// it is kept aside, and the heart goes into what could be read, or else into
// the instance's own list. A folder is nobody's favourites: it stays, and the
// heart fails as a write does.
TEST_F (FavoritesAcrossInstances, AFileThatTurnedUnreadableIsKeptAsideBeforeTheNextHeart)
{
    enum class Kind
    {
        bytes,
        fifo,
        folder
    };

    const auto one = presetEntry (userPack().getChildFile ("One.xml"));
    const auto two = presetEntry (userPack().getChildFile ("Two.xml"));
    const auto three = presetEntry (userPack().getChildFile ("Three.xml"));
    const std::string notUtf8 = (TVKFavoritesList::encode ({ three.filePath }) + "/p/\xe9t\xe9.xml;").toStdString();
    const std::string tooLarge (TVKFileBounds::favoritesBytes + 1, '/');

    const struct
    {
        const char* label;
        Kind kind;
        std::string bytes;
        const char* file; // the favourites afterwards
    } cases[] {
        { "not all UTF-8", Kind::bytes, notUtf8, "Three,Two" },
        { "larger than any favourites file", Kind::bytes, tooLarge, "One,Two" },
        { "a FIFO", Kind::fifo, {}, "One,Two" },
        { "a folder", Kind::folder, {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        processor = std::make_unique<OrviaAudioProcessor>();
        TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
        provider.setFavorite (one, true);
        ASSERT_TRUE (getFavoritesFile().deleteFile());

        if (c.kind == Kind::bytes)
            ASSERT_TRUE (getFavoritesFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        else if (c.kind == Kind::fifo)
            ASSERT_EQ (::mkfifo (getFavoritesFile().getFullPathName().toRawUTF8(), 0644), 0);
        else
            ASSERT_TRUE (getFavoritesFile().createDirectory());

        provider.setFavorite (two, true);

        const auto aside =
            getProductDataFolder().findChildFiles (juce::File::findFiles, false, "Favorites.unreadable-*");

        if (c.kind == Kind::folder)
        {
            EXPECT_TRUE (aside.isEmpty());
            EXPECT_TRUE (getFavoritesFile().isDirectory());
            EXPECT_EQ (countLogLinesContaining ("[ERROR] Failed to write favorites file: " +
                                                getFavoritesFile().getFullPathName()),
                       1);
            EXPECT_TRUE (provider.isFavorite (two)) << "the list keeps the change";
            ASSERT_TRUE (getFavoritesFile().deleteRecursively());
        }
        else
        {
            ASSERT_EQ (aside.size(), 1);
            EXPECT_EQ (countLogLinesContaining ("[WARN ] The unreadable Favorites file was kept as " +
                                                aside[0].getFullPathName()),
                       1);

            if (c.kind == Kind::bytes)
            {
                juce::MemoryBlock kept;
                ASSERT_TRUE (aside[0].loadFileAsData (kept));
                EXPECT_TRUE (kept == juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << "byte for byte";
            }

            EXPECT_EQ (favouritesInFile(), c.file);
            ASSERT_TRUE (aside[0].deleteFile());
        }

        (void) getFavoritesFile().deleteFile();
        (void) getLogFile().deleteFile();
    }
}

//==============================================================================
// Two processes, each with the narrowest objects that own the two files,
// change them at the same moment, round after round.
constexpr const char* childHomeVariable = "ORVIA_SHARED_FILES_CHILD_HOME";
constexpr int numRounds = 20;
constexpr auto barrierTimeout = std::chrono::seconds (60);

juce::File barrierFolder (const juce::File& home)
{
    return home.getChildFile ("barrier");
}

// Marks this side's arrival at the round and waits, without sleeping, for
// the other side's, so that both go on at nearly the same instant.
bool meet (const juce::File& home, const juce::String& side, const juce::String& otherSide, int round)
{
    const auto folder = barrierFolder (home);

    if (! folder.getChildFile (side + juce::String (round)).create())
        return false;

    const auto arrival = folder.getChildFile (otherSide + juce::String (round));
    const auto deadline = std::chrono::steady_clock::now() + barrierTimeout;

    while (! arrival.exists())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

juce::File sharedPreset (const juce::String& side, int round)
{
    return getPresetsFolder().getChildFile ("User").getChildFile (side + " " + juce::String (round) + ".xml");
}

juce::Identifier sharedSetting (const juce::String& side, int round)
{
    return juce::Identifier (side.toUpperCase() + "_ROUND_" + juce::String (round));
}

// Each round: meet, then heart one preset and store one setting of this side's.
void changeInRounds (const juce::File& home, const juce::String& side, const juce::String& otherSide)
{
    const ScopedDataHome scope (home);
    StubProcessorInterface processor;
    TVKGlobalInfo settings (&processor);
    processor.globalInfo = &settings;
    TVKPresetManager presets (&processor);
    processor.presetManager = &presets;
    TVKDiskPresetViewDataProvider provider (&presets);

    for (int round = 0; round < numRounds; ++round)
    {
        ASSERT_TRUE (meet (home, side, otherSide, round)) << side << " waited in vain in round " << round;
        provider.setFavorite (presetEntry (sharedPreset (side, round)), true);
        settings.setProperty (sharedSetting (side, round), round);
    }
}

// The child's half: runs only when the parent starts it.
TEST (FavoritesAcrossProcesses, DISABLED_ChildHalf)
{
    const auto* home = std::getenv (childHomeVariable);
    ASSERT_NE (home, nullptr);
    changeInRounds (juce::File (home), "child", "parent");

    if (! ::testing::Test::HasFailure())
        ASSERT_TRUE (barrierFolder (juce::File (home)).getChildFile ("child done").create());
}

// This binary again, running only the child's half, with GoogleTest's
// sharding taken out of its environment (the child would otherwise be left
// out of its own run) and the data home in it.
pid_t startChild (const juce::File& home)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<std::string> arguments { executable.toStdString(),
                                         "--gtest_filter=FavoritesAcrossProcesses.DISABLED_ChildHalf",
                                         "--gtest_also_run_disabled_tests", "--gtest_brief=1" };
    std::vector<std::string> environment;

    for (auto** entry = environ; *entry != nullptr; ++entry)
        if (std::string (*entry).rfind ("GTEST_", 0) != 0)
            environment.emplace_back (*entry);

    environment.push_back (std::string (childHomeVariable) + "=" + home.getFullPathName().toStdString());

    std::vector<char*> argv, envp;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    for (auto& variable : environment)
        envp.push_back (variable.data());
    argv.push_back (nullptr);
    envp.push_back (nullptr);

    pid_t child = -1;
    return ::posix_spawn (&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? child : -1;
}

// Both processes heart and store at once, round after round: every favourite
// and every setting of both is in the files afterwards. Without the lock one
// of a pair was lost in nearly every round.
TEST (FavoritesAcrossProcesses, TwoProcessesChangingAtOnceKeepEverything)
{
    const auto home = makeFreshDataHome ("two-processes");
    ASSERT_TRUE (barrierFolder (home).createDirectory());

    const auto child = startChild (home);
    ASSERT_GT (child, 0);
    changeInRounds (home, "parent", "child");

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the child's half failed";
    ASSERT_TRUE (barrierFolder (home).getChildFile ("child done").exists()) << "the child's half did not run";

    const ScopedDataHome scope (home);
    TVKFavoritesList favourites (nullptr);
    favourites.readFrom (getFavoritesFile());
    StubProcessorInterface processor;
    const TVKGlobalInfo settings (&processor);
    juce::StringArray missing;

    for (const auto* side : { "parent", "child" })
    {
        for (int round = 0; round < numRounds; ++round)
        {
            if (! favourites.contains (sharedPreset (side, round).getFullPathName()))
                missing.add (sharedPreset (side, round).getFileName());

            if (static_cast<int> (settings.getProperty (sharedSetting (side, round), -1)) != round)
                missing.add (sharedSetting (side, round).toString());
        }
    }

    EXPECT_TRUE (missing.isEmpty()) << missing.joinIntoString (", ");
    EXPECT_EQ (favourites.paths.size(), 2 * numRounds);
}
} // namespace
