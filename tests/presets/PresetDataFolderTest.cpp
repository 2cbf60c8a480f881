// The preset side of the data folder as users and other programs leave it:
// names any allowed character may hold, files that are no files, links that
// loop, and a case-sensitive disk. Each case runs in a fresh data folder.
#include <sys/stat.h>

#include "base/TVKAppFolders.h"
#include "presets/PresetsTestSupport.h"
#include "presets/TVKPresetViewDataProvider.h"
#include "presets/TVKPresetViewModel.h"
#include "support/HostileNames.h"

namespace
{
using namespace orvia::test;

using PresetDataFolder = PresetTest;

// Gives back the path whether or not the call worked. The check is an EXPECT because Google Test's
// ASSERT macros can be used only in functions that return void.
juce::File makeFifo (const juce::File& file)
{
    (void) file.getParentDirectory().createDirectory();
    // mkfifo makes no parent folders and fails on a name that is already taken, so the folder is
    // created first and callers must pass a vacant path.
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
    return file;
}

// Builds the entry from the path alone, so the file need not exist. The pack type is userPack
// whatever pack name is passed.
TVKPresetViewModelPreset presetEntry (const juce::File& file, const std::string& pack = "User")
{
    return { file.getFileNameWithoutExtension().toStdString(), pack, TVKPackType::userPack, file.getFullPathName() };
}

TEST_F (PresetDataFolder, FavouritesOfAnyAllowedNameSurviveARestart)
{
    // The separator of the favourites file stands alone, doubled, last and first in these names,
    // with one name that has none for comparison.
    const char* names[] { "Bass; Lead", ";", "a;;b", "trail;", ";lead", "Plain" };

    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());

    for (const auto* name : names)
    {
        const auto file = getChildFileNamed (userPack(), juce::String (name) + ".xml");
        writeText (file, presetText (""));
        provider.setFavorite (presetEntry (file), true);
    }

    // The new processor is built before the assignment destroys the old one, so the favourites
    // must already be on disk by then. The first provider was made from the old processor's preset
    // manager, which is why the checks go through a second one.
    processor = std::make_unique<OrviaAudioProcessor>();
    TVKDiskPresetViewDataProvider restarted (processor->getPresetManager());

    for (const auto* name : names)
        EXPECT_TRUE (restarted.isFavorite (presetEntry (getChildFileNamed (userPack(), juce::String (name) + ".xml"))))
            << name;

    // The lookups above would not notice extra entries. A path cut in two at its ";" would raise
    // this count above six.
    EXPECT_EQ (manager().getFavoritesList()->paths.size(), static_cast<int> (std::size (names)));
}

// Files written before a ";" could be kept read as they did.
TEST_F (PresetDataFolder, TheFavouritesFileKeepsItsFormerReading)
{
    // A single ";" ends an entry and a doubled one stands for a ";" in the path. In
    // "/p/end;;;/p/next.xml;" the first two of the three give "/p/end;" and the third ends that
    // entry. Empty entries, relative paths and paths from "~" are dropped, so the third case keeps
    // "/p/A.xml" alone.
    const struct
    {
        const char* text;
        const char* paths; // joined with "|"
    } cases[] {
        { "/p/A.xml;/p/B.xml;", "/p/A.xml|/p/B.xml" },        { "/p/A.xml;/p/B.xml", "/p/A.xml|/p/B.xml" },
        { ";/p/A.xml;relative.xml;~/home.xml;", "/p/A.xml" }, { "/p/a;;b.xml;/p/c.xml;", "/p/a;b.xml|/p/c.xml" },
        { "/p/end;;;/p/next.xml;", "/p/end;|/p/next.xml" },   { "", "" },
    };

    // One list serves all the cases, so each read has to replace what the list held before. The
    // last, empty text would show entries left over from the case before it.
    TVKFavoritesList list (processor.get());

    for (const auto& c : cases)
    {
        writeText (getFavoritesFile(), c.text);
        list.readFrom (getFavoritesFile());
        EXPECT_EQ (list.paths.joinIntoString ("|"), c.paths) << c.text;

        // The round trip is compared by paths and not by text, because the text may rightly
        // change: a missing last ";" is added and dropped entries are not written back.
        const auto read = list.paths;
        ASSERT_TRUE (list.writeTo (getFavoritesFile()));
        list.readFrom (getFavoritesFile());
        EXPECT_EQ (list.paths, read) << c.text;
    }

    // Nothing but separators, as many as the file may hold: no entry, and no
    // string made for each separator.
    writeText (getFavoritesFile(),
               juce::String::repeatedString (";", static_cast<int> (TVKFileBounds::favoritesBytes)));
    list.readFrom (getFavoritesFile());
    EXPECT_TRUE (list.paths.isEmpty());

    // Without a ";" in any path the text is the one always written.
    EXPECT_EQ (TVKFavoritesList::encode ({ "/p/A.xml", "/p/B.xml" }), "/p/A.xml;/p/B.xml;");
}

TEST_F (PresetDataFolder, AFavouritesFileThatCannotBeWrittenIsLoggedAndShown)
{
    const auto preset = userPack().getChildFile ("Lead.xml");
    writeText (preset, presetText (""));
    // A folder at the file's own path makes the write fail whatever rights the user running the
    // tests has.
    ASSERT_TRUE (getFavoritesFile().createDirectory());

    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
    provider.setFavorite (presetEntry (preset), true);

    EXPECT_TRUE (provider.isFavorite (presetEntry (preset))); // the list keeps the change
    EXPECT_EQ (
        countLogLinesContaining ("[ERROR] Failed to write favorites file: " + getFavoritesFile().getFullPathName()), 1);
    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_NE (dynamic_cast<TVKIssues::DiskPermissionsFailed*> (lastNotice().get()), nullptr);
    EXPECT_EQ (lastNotice()->getMessage(), "Please grant write access to:\n" + getFavoritesFile().getFullPathName());
}

// The paths begin with "/" because the reader drops relative ones. No such files exist on disk,
// and the list has to keep their entries all the same.
juce::StringArray hundredFavourites()
{
    juce::StringArray paths;

    for (int i = 0; i < 100; ++i)
        paths.add ("/p/User/Preset " + juce::String (i) + ".xml");

    return paths;
}

// Looks only at the top level of the data folder, where a favourites file that was set aside keeps
// its name with a suffix added.
juce::Array<juce::File> keptAside()
{
    return getProductDataFolder().findChildFiles (juce::File::findFiles, false, "Favorites*.unreadable-*");
}

// A file read badly was once replaced at the next heart click by that one
// entry. Now what can be read is kept, and the file itself goes aside, byte
// for byte, before a new one is written.
TEST_F (PresetDataFolder, AnUnreadableFavouritesFileIsKeptAsideAndWhatCanBeReadStays)
{
    // The encoded text ends with ";", so whatever a case appends forms an entry of its own and
    // leaves the hundred untouched. It is a std::string because the cases add bytes that are not
    // valid UTF-8.
    const auto good = TVKFavoritesList::encode (hundredFavourites()).toStdString();
    const auto heart = userPack().getChildFile ("Heart.xml");
    writeText (heart, presetText (""));

    // The first literal is split after \xe7 because a hex escape takes in every hex digit that
    // follows, and the "a" of "aise" is one. In the second case \xc3 opens a two-byte character
    // whose second byte never comes. The third has its bad entry first, so reading must go on
    // after a failure and not merely stop there.
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] {
        { "a Latin-1 entry among them", good + "/p/User/\xe0 la fran\xe7"
                                               "aise.xml;" },
        { "cut inside a character", good + "/p/User/Caf\xc3" },
        { "a Latin-1 entry first", "/p/\xe9t\xe9.xml;" + good },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (getFavoritesFile().replaceWithData (c.bytes.data(), c.bytes.size()));
        // The favourites are read when a processor starts, so the damaged file has to be in place
        // before this line.
        processor = std::make_unique<OrviaAudioProcessor>();
        EXPECT_EQ (manager().getFavoritesList()->paths, hundredFavourites());
        // Exactly one line is expected in each pass, which holds only because the log is deleted
        // at the end of the pass.
        EXPECT_EQ (countLogLinesContaining ("[WARN ] Favorites file is not all UTF-8 text; 1 entries not read: " +
                                            getFavoritesFile().getFullPathName()),
                   1);

        TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
        // Three changes, each of which alters the list. The damaged file may be set aside only
        // once, since what later writes replace is the program's own good file. The last change
        // leaves the heart set, so 101 entries are expected below.
        provider.setFavorite (presetEntry (heart), true);
        provider.setFavorite (presetEntry (heart), false);
        provider.setFavorite (presetEntry (heart), true);

        const auto aside = keptAside();
        ASSERT_EQ (aside.size(), 1) << "kept once, however often the list is written";
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside[0].loadFileAsData (kept));
        EXPECT_EQ (kept.toString().toStdString(), c.bytes) << "byte for byte";

        auto expected = hundredFavourites();
        expected.add (heart.getFullPathName());
        // A list without a processor reads the file afresh, so this checks what is on disk and not
        // what the running instance holds in memory.
        TVKFavoritesList written (nullptr);
        written.readFrom (getFavoritesFile());
        EXPECT_EQ (written.paths, expected);

        // The kept file and the log are removed so that the next case counts from zero again.
        ASSERT_TRUE (aside[0].deleteFile());
        (void) getLogFile().deleteFile();
    }
}

// On a full disk or under a file-size limit the Favorites once went from 100
// entries to 44: a write that does not fit now changes nothing on disk.
TEST_F (PresetDataFolder, AFavouritesWriteThatDoesNotFitKeepsEveryEntry)
{
    const auto old = TVKFavoritesList::encode (hundredFavourites()).toStdString();
    ASSERT_TRUE (getFavoritesFile().replaceWithData (old.data(), old.size()));
    processor = std::make_unique<OrviaAudioProcessor>();

    const auto heart = userPack().getChildFile ("Heart.xml");
    writeText (heart, presetText (""));
    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
    {
        // One byte more than the old text: the old list would still fit, but the new one needs the
        // old text plus a whole path. The preset itself is written before the limit starts, and
        // the inner block ends the limit before the checks.
        const ScopedFileSizeLimit limited (old.size() + 1);
        ASSERT_TRUE (limited.isActive());
        provider.setFavorite (presetEntry (heart), true);
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (getFavoritesFile().loadFileAsData (after));
    EXPECT_EQ (after.toString().toStdString(), old);
    // The failed write may not leave a partly written hidden file behind either.
    EXPECT_TRUE (hiddenFilesIn (getProductDataFolder()).isEmpty());
    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_NE (dynamic_cast<TVKIssues::DiskPermissionsFailed*> (lastNotice().get()), nullptr);
    EXPECT_TRUE (provider.isFavorite (presetEntry (heart))) << "the list keeps the change";

    // With room again the next change writes everything.
    const auto other = userPack().getChildFile ("Other.xml");
    writeText (other, presetText (""));
    provider.setFavorite (presetEntry (other), true);
    TVKFavoritesList written (nullptr);
    written.readFrom (getFavoritesFile());
    // The hundred old entries, the heart and the other one. The heart was only in memory after the
    // failed write, and this later write brings it to disk.
    EXPECT_EQ (written.paths.size(), 102);
}

// Names that are no UTF-8 and the file a killed save leaves, at every place
// the preset side lists: the browser opens with everything else, and nothing
// is shown as a corrupt preset.
TEST_F (PresetDataFolder, NamesThatAreNotUtf8AndUnfinishedSavesStayOutOfTheBrowser)
{
    writeText (userPack().getChildFile ("Lead.xml"), presetText (""));
    // A dot name with text that breaks off inside a tag. If it were listed, it would also be
    // reported as a corrupt preset.
    writeText (userPack().getChildFile (".Lead_temp5f3a9c1e.xml"), "<?xml version=\"1.0\"?><Orvia><Me");
    const auto ringShift = getUserSubPresetFolder ("Ring Shift");
    writeText (ringShift.getChildFile ("Warm.xml"), presetText (""));
    writeText (ringShift.getChildFile (".Warm_temp0a1b2c3d.xml"), "<Ring");

    for (const auto& name : undecodableNames)
    {
        makeRawEntry (userPack(), name.bytes, false);
        makeRawEntry (ringShift, name.bytes, false);
    }

    // \xe9 opens a three-byte character in UTF-8, but the "t" after it cannot continue one. The
    // folder has to be made before the file inside it.
    makeRawEntry (getPresetsFolder(), "\xe9t\xe9 Pack", true);
    makeRawEntry (getPresetsFolder(), "\xe9t\xe9 Pack/Inside.xml", false);
    // \xc0\xaf is an overlong form of "/", which UTF-8 forbids. The file inside shows that a
    // skipped folder is not entered.
    makeRawEntry (userPack(), "Sub \xc0\xaf", true);
    makeRawEntry (userPack(), "Sub \xc0\xaf/Hidden.xml", false);

    TVKPresetViewModel model (processor.get(),
                              std::make_unique<TVKDiskPresetViewDataProvider> (processor->getPresetManager()));

    juce::StringArray packs, presets;
    for (const auto& pack : model.getPacks())
        packs.add (pack.name);
    for (const auto& preset : model.getPackPresets ("User"))
        presets.add (preset.name);

    // Favorites is listed although nothing was made a favourite here, and the pack with the
    // undecodable name is missing without holding back the rest.
    EXPECT_EQ (packs.joinIntoString (","), "Favorites,User");
    // Default is the preset a fresh data folder starts with.
    EXPECT_EQ (presets.joinIntoString (","), "Default,Lead");

    juce::StringArray subPresets;
    for (const auto& file : listSubPresetFiles ("Ring Shift"))
        subPresets.add (file.getFileName());
    EXPECT_EQ (subPresets.joinIntoString (","), "Warm.xml");

    EXPECT_FALSE (noticeTitles().contains ("Error loading preset"));
    EXPECT_EQ (countLogLinesContaining ("[WARN ] Skipped a file name that is not UTF-8: " +
                                        userPack().getFullPathName() + "/" + undecodableNames[0].escaped),
               1);
    // The doubled backslashes make the expected text hold \xe9 as four plain characters, since the
    // log shows such bytes escaped.
    EXPECT_EQ (countLogLinesContaining ("[WARN ] Skipped a file name that is not UTF-8: " +
                                        getPresetsFolder().getFullPathName() + "/\\xe9t\\xe9 Pack"),
               1)
        << "once, however often the browser lists the folder";
}

TEST_F (PresetDataFolder, PresetsDifferingOnlyInCaseKeepTheirOwnTagsAndFavourite)
{
    // Where case is ignored, the second write below would replace the first file and there would
    // be only one preset to look at.
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "names ignore case here";

    const auto upper = userPack().getChildFile ("Bass.xml");
    const auto lower = userPack().getChildFile ("bass.xml");
    writeText (upper, presetText ("TAGS=\"BIG\""));
    writeText (lower, presetText ("TAGS=\"SMALL\""));

    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
    provider.setFavorite (presetEntry (upper), true);
    const auto data = provider.loadAll (true);

    // Tags are added on to each other, so a tag that came twice or from the other preset would
    // show as "BIGBIG" or "SMALLBIG". The map keeps "Bass" and "bass" apart because std::string
    // compares by case.
    std::map<std::string, std::string> tags;
    for (const auto& tagged : data.presets)
        for (const auto& tag : tagged.tags)
            tags[tagged.preset.name] += tag;

    EXPECT_EQ (tags["Bass"], "BIG");
    EXPECT_EQ (tags["bass"], "SMALL");
    EXPECT_TRUE (provider.isFavorite (presetEntry (upper)));
    EXPECT_FALSE (provider.isFavorite (presetEntry (lower)));
    EXPECT_EQ (manager().getTagIndex()->getTags (lower.getFullPathName())->joinIntoString (","), "SMALL");
}

TEST_F (PresetDataFolder, ANameStartingWithATildeIsAPresetOfTheUserPack)
{
    // JUCE reads a path that starts with "~" as one in a home folder. With ".xml" added, the name
    // "~/" would become ".xml" in this folder, which is checked at the end and must hold no such
    // file beforehand.
    const auto homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    for (const auto* name : { "~", "~name", "~/", "a~b" })
    {
        SCOPED_TRACE (name);
        actions().saveCurrentPreset (name, {}, "User");

        // "~/" is refused for its slash and not for its tilde.
        if (juce::String (name).containsChar ('/'))
        {
            EXPECT_EQ (lastNotice()->getTitle(), "Invalid preset name");
            continue;
        }

        // JUCE's getChildFile takes a name that starts with "~" for an absolute path, so the
        // expected path is built with the helper.
        const auto file = getChildFileNamed (userPack(), juce::String (name) + ".xml");
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_EQ (record().filePath, file.getFullPathName());
    }

    EXPECT_FALSE (homeFolder.getChildFile (".xml").exists());
    // One notice for the whole loop: the three names without a slash were saved without any.
    EXPECT_EQ (noticeTitles(), juce::StringArray ("Invalid preset name"));
}

// Each kind of thing that is not a file the program wrote, at each place the
// preset side reads: nothing waits, nothing reads without end, and the place
// reads as unreadable.
TEST_F (PresetDataFolder, ThingsThatAreNoFilesAreNotRead)
{
    // Opening a fifo to read waits until something opens it to write, and /dev/zero never comes to
    // an end. The third kind is a regular file, so it is still listed in places where the other
    // two are not.
    enum class Kind
    {
        fifo,
        linkToDevZero,
        tooLarge
    };

    const auto place = [] (const juce::File& file, Kind kind, size_t bound)
    {
        (void) file.getParentDirectory().createDirectory();

        if (kind == Kind::fifo)
            (void) makeFifo (file);
        else if (kind == Kind::linkToDevZero)
            EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, false));
        else
        {
            // Well-formed, but past the bound of its kind.
            juce::String text ("<Orvia><Meta TAGS=\"BIG\"/>");
            // Each "<Pad/>" is six bytes, so the padding alone passes the bound. For a bound of
            // 100 it would be 17 copies, or 102 bytes.
            text << juce::String::repeatedString ("<Pad/>", static_cast<int> (bound / 6 + 1)) << "</Orvia>";
            EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        }
    };

    for (const auto kind : { Kind::fifo, Kind::linkToDevZero, Kind::tooLarge })
    {
        SCOPED_TRACE (static_cast<int> (kind));
        const auto fresh = makeFreshDataHome ("hostile");
        // The data home has to be switched before the processor is built, so that it starts in the
        // new folder.
        const ScopedDataHome scopedFresh (fresh);
        processor = std::make_unique<OrviaAudioProcessor>();

        // A preset, loaded and indexed.
        const auto preset = userPack().getChildFile ("Odd.xml");
        place (preset, kind, TVKFileBounds::presetBytes);
        actions().loadDiskBasedPresetFile (preset, "User");
        EXPECT_TRUE (pumpUntil ([this] { return ! noticeTitles().isEmpty(); }));
        EXPECT_EQ (noticeTitles(), juce::StringArray ("Error loading preset"));
        // The oversized file does hold the tag BIG, so an empty result shows that its content was
        // not used.
        EXPECT_TRUE (readPresetTags (preset).isEmpty());
        EXPECT_EQ (readPresetUuid (preset), "");
        // Listing goes by the kind of file and not by its size, so the oversized preset is listed
        // although it cannot be loaded.
        EXPECT_EQ (listPresetFilesRecursively (userPack()).contains (preset), kind == Kind::tooLarge);

        // A pack's metadata.
        place (getPresetsFolder().getChildFile ("Pack/metadata.json"), kind, TVKFileBounds::packMetadataBytes);
        const auto packs = manager().getPackActions()->readPackDirectories();
        ASSERT_EQ (packs.size(), 2);
        // A pack whose metadata cannot be read is still listed, as a user pack.
        EXPECT_EQ (packs[1].type, TVKPackType::userPack);

        // A list file: not listed when it is no regular file, empty when too large.
        const auto list = getPresetsFolder().getChildFile ("Picks.txt");
        place (list, kind, TVKFileBounds::presetListBytes);
        const auto read = manager().getPackActions()->readVirtualPackFile (list);
        EXPECT_TRUE (read.isValid);
        EXPECT_TRUE (read.pack.presetFiles.isEmpty());
        TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
        EXPECT_EQ (provider.loadAll (true).presetLists.size(), kind == Kind::tooLarge ? 1u : 0u);

        // A sub-preset.
        const auto subPreset = getUserSubPresetFolder ("Ring Shift").getChildFile ("Odd.xml");
        place (subPreset, kind, TVKFileBounds::subPresetBytes);
        // The callback would be handed the loaded tree, so it may not run at all for a file that
        // is refused.
        int loads = 0;
        manager().getSubPresetActions()->loadSubPresetFile (
            subPreset, [&loads] (juce::ValueTree&) { ++loads; }, "tag", false);
        EXPECT_EQ (loads, 0);
        EXPECT_EQ (listSubPresetFiles ("Ring Shift").contains (subPreset), kind == Kind::tooLarge);

        // The favourites, read at the next start.
        (void) getFavoritesFile().deleteFile();
        // The path had to be cleared first, because neither mkfifo nor a link made without
        // overwriting replaces an existing file.
        place (getFavoritesFile(), kind, TVKFileBounds::favoritesBytes);
        processor = std::make_unique<OrviaAudioProcessor>();
        EXPECT_TRUE (manager().getFavoritesList()->paths.isEmpty());
        EXPECT_GE (countLogLinesContaining ("Favorites file not read ("), 1);
        // The processor goes while the switched data home still applies, since that one ends with
        // this pass.
        processor.reset();
    }
}

// Links to "." make a naive walk of the folders visit 2^n paths.
TEST_F (PresetDataFolder, LinksThatLoopListEveryPresetOnce)
{
    writeText (userPack().getChildFile ("One.xml"), presetText (""));
    writeText (userPack().getChildFile ("Sub/Two.xml"), presetText (""));
    // Both links lead back to the pack itself, and the one in Sub does so from one level down, so
    // the walk has to know a folder again however it got there.
    ASSERT_TRUE (userPack().createSymbolicLink (userPack().getChildFile ("loop1"), false));
    ASSERT_TRUE (userPack().createSymbolicLink (userPack().getChildFile ("loop2"), false));
    ASSERT_TRUE (userPack().createSymbolicLink (userPack().getChildFile ("Sub/up"), false));

    juce::StringArray names;
    for (const auto& file : listPresetFilesRecursively (userPack()))
        names.add (file.getFileName());
    EXPECT_EQ (names.joinIntoString (","), "Default.xml,One.xml,Two.xml");

    const auto type = getSubPresetTypeFolder ("Ring Shift");
    writeText (type.getChildFile ("User/A.xml"), presetText (""));
    writeText (type.getChildFile ("Factory/B.xml"), presetText (""));
    // Through this link the Factory folder can also be reached from User, so B.xml might be listed
    // twice or under the wrong folder.
    ASSERT_TRUE (type.createSymbolicLink (type.getChildFile ("User/loop"), false));
    ASSERT_TRUE (type.getChildFile ("User").createSymbolicLink (type.getChildFile ("User/self"), false));

    names.clear();
    for (const auto& file : listSubPresetFiles ("Ring Shift"))
        names.add (file.getFileName());
    // B before A: the files of Factory come before those of User, so the list as a whole is not in
    // alphabetical order.
    EXPECT_EQ (names.joinIntoString (","), "B.xml,A.xml");
}
} // namespace
