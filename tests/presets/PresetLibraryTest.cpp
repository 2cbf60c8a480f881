/*
 * Feeds the code that reads the presets folder with files written on the spot and compares what
 * comes back: preset tags, the tag index, the favourites file, pack folders and list files, and
 * lastly the title-casing of text. The fixture tests share the user pack, the preset manager and
 * the log that PresetTest supplies. Several run a table of cases, where SCOPED_TRACE names the row
 * that failed. The title-case test needs no fixture, but it changes the locale of the whole
 * process and has to put it back.
 */
#include <clocale>
#include <string>

#include "presets/PresetsTestSupport.h"

namespace
{
using namespace orvia::test;

using PresetLibrary = PresetTest;

// Keeps the array's order, so comparing the joined names checks the order as well as the content.
juce::StringArray namesOf (const juce::Array<TVKPackDirectory>& packs)
{
    juce::StringArray names;
    for (const auto& pack : packs)
        names.add (pack.name);
    return names;
}

juce::StringArray fileNamesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileNameWithoutExtension());
    return names;
}

TEST_F (PresetLibrary, PresetTagsFollowTheMetaElement)
{
    struct Case
    {
        const char* label;
        juce::String text;
        const char* tags;
    };

    // An empty TAGS, a missing meta element and text that is not XML all read as no tags, while a
    // meta element without the attribute reads as the single tag ERROR. A trailing separator
    // leaves an empty last entry, so "pad;" joins as "PAD,".
    const Case cases[] = {
        { "favourites dropped, upper case", presetText ("TAGS=\"bass;Favorites;FAVORITES;lead\""), "BASS,LEAD" },
        { "empty", presetText ("TAGS=\"\""), "" },
        { "trailing separator", presetText ("TAGS=\"pad;\""), "PAD," },
        { "absent", presetText ("UUID=\"x\""), "ERROR" },
        { "meta in other case", "<Orvia><META TAGS=\"keys\"/></Orvia>", "KEYS" },
        { "no meta", "<Orvia><App_State/></Orvia>", "" },
        { "not xml", "tags: bass", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each row overwrites the same file, so a result remembered by path would fail the next
        // row.
        const auto file = userPack().getChildFile ("Tagged.xml");
        writeText (file, c.text);
        EXPECT_EQ (readPresetTags (file).joinIntoString (","), c.tags);
    }

    // A file that does not exist gives an empty uuid.
    EXPECT_EQ (readPresetUuid (userPack().getChildFile ("Missing.xml")), "");
}

TEST_F (PresetLibrary, TheTagIndexIsBuiltOnceAndFollowsSaves)
{
    writeText (getPresetsFolder().getChildFile ("Keys/Sub/Piano.xml"), presetText ("TAGS=\"keys\""));
    writeText (getPresetsFolder().getChildFile ("Keys/Organ.xml"), presetText ("TAGS=\"keys;organ\""));

    auto& index = *manager().getTagIndex();
    index.ensureBuilt();
    // The parse count shows whether files are read again: it stays at 3 after the second
    // ensureBuilt and reaches 4 when the save below adds a file.
    const auto parsed = index.getNumFilesParsed();
    index.ensureBuilt();
    EXPECT_EQ (index.getNumFilesParsed(), parsed);
    EXPECT_EQ (parsed, 3); // the two and the default preset

    const auto organ = getPresetsFolder().getChildFile ("Keys/Organ.xml").getFullPathName();
    EXPECT_EQ (index.getTags (organ)->joinIntoString (","), "KEYS,ORGAN");
    // Another letter case names the same file only where names ignore case.
    EXPECT_EQ (index.getTags (organ.toUpperCase()).has_value(), ! juce::File::areFileNamesCaseSensitive());

    // A save has to reach the built index by itself: the new entry is looked up without another
    // ensureBuilt, at the cost of one parse.
    actions().saveCurrentPreset ("Lead", { "LEAD" }, "User");
    EXPECT_EQ (index.getTags (userPack().getChildFile ("Lead.xml").getFullPathName())->joinIntoString (","), "LEAD");
    EXPECT_EQ (index.getNumFilesParsed(), parsed + 1);
}

TEST_F (PresetLibrary, AStoppedBuildKeepsNothingAndBuildsAgainLater)
{
    writeText (getPresetsFolder().getChildFile ("Keys/Organ.xml"), presetText ("TAGS=\"organ\""));
    auto& index = *manager().getTagIndex();

    // The callback answers whether to stop. After a stop nothing may be kept, because a partly
    // filled snapshot would pass for the whole library.
    index.ensureBuilt ([] { return true; });
    EXPECT_FALSE (index.isBuilt());
    EXPECT_TRUE (index.getSnapshot().empty());

    index.ensureBuilt();
    EXPECT_TRUE (index.isBuilt());
    // Organ.xml and the default preset.
    EXPECT_EQ (index.getSnapshot().size(), 2u);
}

TEST_F (PresetLibrary, FavouritesFileReadsAndWritesTheSameText)
{
    const auto file = getFavoritesFile();
    // An empty entry and a relative path are skipped.
    writeText (file, ";/p/A.xml;relative.xml;/p/B.xml;");

    TVKFavoritesList list (processor.get());
    list.readFrom (file);
    EXPECT_EQ (list.paths.joinIntoString ("|"), "/p/A.xml|/p/B.xml");

    // Writing ends each path with a semicolon, and reading skips the empty entry this leaves. If
    // it were kept, the text would gain a semicolon each round.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (list.writeTo (file));
        list.readFrom (file);
    }
    EXPECT_EQ (file.loadFileAsString(), "/p/A.xml;/p/B.xml;");

    // Letter case counts where the platform's file names ignore it only.
    const bool caseSensitive = juce::File::areFileNamesCaseSensitive();
    EXPECT_EQ (list.contains ("/P/a.XML"), ! caseSensitive);
    // The path is already listed, so the size stays at 2.
    list.add ("/p/A.xml");
    EXPECT_EQ (list.paths.size(), 2);
    // Goes straight into the array, past the duplicate check in add. Where case is ignored, remove
    // has to take out both spellings; elsewhere the second one is another file and stays.
    list.paths.add ("/P/A.XML");
    list.remove ("/p/A.xml");
    EXPECT_EQ (list.paths.joinIntoString ("|"), caseSensitive ? "/p/B.xml|/P/A.XML" : "/p/B.xml");

    // Reading replaces the list, so a missing file leaves it empty.
    list.readFrom (file.getSiblingFile ("NoSuchFile"));
    EXPECT_TRUE (list.paths.isEmpty());
}

TEST_F (PresetLibrary, PacksComeUserFirstThenInNaturalOrderWithTheirTypes)
{
    const auto presets = getPresetsFolder();
    for (const auto* name : { "b", "a10", "a9", "user", "User.old" })
        ASSERT_TRUE (presets.getChildFile (name).createDirectory());

    // A type counts when it is a known lower-case name in a JSON object, as in a9. The wrong case,
    // an array, a number and cut-off text each make the pack a userPack and do not hide it.
    writeText (presets.getChildFile ("a9/metadata.json"), "{\"type\": \"factory\", \"other\": 1}");
    writeText (presets.getChildFile ("a10/metadata.json"), "{\"type\": \"Factory\"}");
    writeText (presets.getChildFile ("b/metadata.json"), "[\"type\", \"artist\"]");
    writeText (presets.getChildFile ("user/metadata.json"), "{\"type\": 3}");
    writeText (presets.getChildFile ("User.old/metadata.json"), "{\"type\": \"expan");
    writeText (presets.getChildFile ("b/b.xml"), presetText (""));
    writeText (presets.getChildFile ("b/Sub/a.xml"), presetText (""));

    const auto packs = manager().getPackActions()->readPackDirectories();
    // Digits compare as numbers, so a9 precedes a10. The last User is the folder User.old, whose
    // name ends at the dot; it does not share the first place of the user pack.
    EXPECT_EQ (namesOf (packs).joinIntoString (","), "User,a9,a10,b,user,User");

    const int expectedTypes[] = { TVKPackType::userPack, TVKPackType::factoryPack, TVKPackType::userPack,
                                  TVKPackType::userPack, TVKPackType::userPack,    TVKPackType::userPack };
    for (int i = 0; i < packs.size(); ++i)
        EXPECT_EQ (packs[i].type, expectedTypes[i]) << packs[i].folder.getFileName();

    // packs[3] is b. Files in sub-folders belong to the pack too, and Sub/a.xml comes first by its
    // name.
    EXPECT_EQ (fileNamesOf (packs[3].presetFiles).joinIntoString (","), "a,b");
    EXPECT_GT (countLogLinesContaining ("Got unexpected pack type name: Factory"), 0);
    EXPECT_GT (countLogLinesContaining ("Pack metadata json structure error"), 0);
    EXPECT_GT (countLogLinesContaining ("Pack metadata json parse failure"), 0);
}

TEST_F (PresetLibrary, ListFilesNamePresetsOfThePacksOnly)
{
    const auto presets = getPresetsFolder();
    writeText (userPack().getChildFile ("One.xml"), presetText (""));
    writeText (userPack().getChildFile ("Two.xml"), presetText (""));
    // These files exist outside the packs, so the rows that reach for them cannot pass merely
    // because nothing is there.
    writeText (home.getChildFile ("Secret.xml"), presetText (""));
    const auto userHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    writeText (userHome.getChildFile ("Secret.xml"), presetText (""));
    // On macOS and Linux JUCE takes a path starting with ~ as absolute, so plain getChildFile
    // would lead to the home folder.
    writeText (getChildFileNamed (presets, "~").getChildFile ("Tilde.xml"), presetText (""));

    struct Case
    {
        const char* label;
        juce::String lines;
        const char* presetNames;
        // nullptr means that only the start of the message is compared, and "" that no message is
        // expected.
        const char* message;
    };

    const juce::String header = "Could not find presets matching with the following paths:\n";
    const Case cases[] = {
        { "mixed line ends", "/User/One.xml\r\n\r\nUser/Two.xml\r\nNope/Three.xml\r\n", "One,Two", "Nope/Three.xml\n" },
        { "twice, lone CR, backslash", "User/One.xml\rUser\\One.xml\n./User/../User/Two.xml", "One,One,Two", "" },
        { "outside the packs",
          "../Secret.xml\n/../Secret.xml\nUser/../../Secret.xml\n" + home.getFullPathName() +
              "/Secret.xml\n~/Secret.xml",
          "", nullptr },
        { "a pack named ~", "~/Tilde.xml", "Tilde", "" },
        { "a folder, an empty entry", "User\n/\n", "", "User\n\n" },
        { "empty", "", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto list = presets.getChildFile ("Mix.txt");
        writeText (list, c.lines);
        // Paths that match no preset end up in the message and leave the result valid. A list file
        // that cannot be read, like Gone.txt below, makes it invalid.
        const auto result = manager().getPackActions()->readVirtualPackFile (list);

        EXPECT_TRUE (result.isValid);
        EXPECT_EQ (result.pack.name, "Mix");
        EXPECT_EQ (result.pack.type, TVKPackType::listPack);
        EXPECT_EQ (fileNamesOf (result.pack.presetFiles).joinIntoString (","), c.presetNames);
        if (c.message != nullptr)
            EXPECT_EQ (result.message, juce::String (*c.message == 0 ? "" : header + c.message));
        else
            EXPECT_TRUE (result.message.startsWith (header));
    }

    const auto gone = presets.getChildFile ("Gone.txt");
    const auto result = manager().getPackActions()->readVirtualPackFile (gone);
    EXPECT_FALSE (result.isValid);
    EXPECT_EQ (result.message, "Preset list file " + gone.getFullPathName() + " could not be parsed.");
}

TEST_F (PresetLibrary, ListFilesReadTheirByteOrderMark)
{
    writeText (userPack().getChildFile ("One.xml"), presetText (""));

    struct Case
    {
        const char* label;
        // A std::string, because the UTF-16 row holds zero bytes. Its length of 26 is two bytes of
        // mark plus twelve characters of two bytes each.
        std::string bytes;
        const char* presetNames;
    };

    // The mark alone was read one byte past the file's block.
    const Case cases[] = {
        { "UTF-8 mark alone", "\xef\xbb\xbf", "" },
        { "UTF-8 mark", "\xef\xbb\xbfUser/One.xml\n", "One" },
        { "UTF-16 mark alone", "\xff\xfe", "" },
        { "UTF-16 little-endian", std::string ("\xff\xfeU\0s\0e\0r\0/\0O\0n\0e\0.\0x\0m\0l\0", 26), "One" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto list = getPresetsFolder().getChildFile ("Marked.txt");
        ASSERT_TRUE (list.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto result = manager().getPackActions()->readVirtualPackFile (list);

        EXPECT_TRUE (result.isValid);
        EXPECT_EQ (fileNamesOf (result.pack.presetFiles).joinIntoString (","), c.presetNames);
    }
}

TEST (TitleCase, FoldsOnlyAsciiLettersAndSpellsTheListWords)
{
    struct Case
    {
        const char* text;
        bool useWordList;
        bool trim;
        const char* expected;
    };

    // Trimming takes the outer spaces and leaves inner runs alone. A hyphen, an apostrophe or a
    // tab starts a new capital, but a tab does not set a word apart for the word list: "lfo rate"
    // gives LFO, while lfo after a tab gives Lfo. Accented letters keep their case and still count
    // as letters, so the one after them is lower case.
    const Case cases[] = {
        { "HELLO   world", true, false, "Hello   World" },
        { "  HELLO   world ", true, true, "Hello   World" },
        { "lfo rate", true, false, "LFO Rate" },
        { "lfo rate", false, false, "Lfo Rate" },
        { "khz", true, false, "kHz" },
        { "eq-1", true, false, "Eq-1" },
        { "rock'n'roll", true, false, "Rock'N'Roll" },
        { "drum-bus", true, false, "Drum-Bus" },
        { "3d sound", true, false, "3d Sound" },
        { "\xc3\x89LAN vital", true, false, "\xc3\x89lan Vital" },
        { "\xc3\xa9lan", true, false, "\xc3\xa9lan" },
        { "a\tb", true, false, "A\tB" },
        { "eq\tlfo", true, false, "Eq\tLfo" },
        { "", true, true, "" },
    };

    // A host may run in a locale that folds more letters; the result must not change.
    const std::string previousLocale = std::setlocale (LC_ALL, nullptr);
    for (const auto* locale : { "C", "C.UTF-8" })
    {
        // A system may not have C.UTF-8; setlocale then returns null and changes nothing.
        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;

        for (const auto& c : cases)
            EXPECT_EQ (toTitleCase (juce::String::fromUTF8 (c.text), c.useWordList, c.trim),
                       juce::String::fromUTF8 (c.expected))
                << c.text << " in " << locale;
    }
    // The old name was copied into a string because a later setlocale call may overwrite the
    // returned buffer. Without this line the tests that follow would run in the last locale tried.
    std::setlocale (LC_ALL, previousLocale.c_str());
}
} // namespace
