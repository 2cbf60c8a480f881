/*
 * Saves, loads and refuses presets through the preset actions, and checks the outcome in the files
 * on disk, the record of the current preset, the queued notices and the messages posted. Refused
 * loads are checked by comparing the whole preset tree as text from before and after. Notices stay
 * queued between steps, so loops remove each one before the next case. Where the setup itself
 * saves or loads a preset, the message recorder is made after it, so that it sees only the step
 * under test.
 */
#include "presets/PresetsTestSupport.h"

namespace
{
using namespace orvia::test;

// Tests compare the received names joined into one string, which fixes their order and their
// number at once.
const juce::StringArray presetMessages { "PRESET_LOAD_STARTED", "PERFORM_PRESET_LOAD_STATE_VALIDATIONS",
                                         "PRESET_LOAD_FINISHED", "PRESET_SAVED" };

using PresetFiles = PresetTest;

TEST_F (PresetFiles, SavedFileHasTheTextFormatMetaOrderAndANewIdentifierEachTime)
{
    MessageRecorder messages (processor.get(), presetMessages);
    const auto file = userPack().getChildFile ("Warm Pad.xml");

    actions().saveCurrentPreset ("Warm Pad", { "PAD", "warm" }, "User");
    ASSERT_TRUE (file.existsAsFile());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Orvia>\r\n"));
    // With the CRLF pairs taken out, any line feed left over would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (text);
    const auto* meta = root->getChildByName ("Meta");
    ASSERT_NE (meta, nullptr);
    juce::StringArray names;
    for (int i = 0; i < meta->getNumAttributes(); ++i)
        names.add (meta->getAttributeName (i));
    EXPECT_EQ (names.joinIntoString (","), "UUID,PRODUCT_ID,VERSION,TAGS");
    EXPECT_EQ (meta->getStringAttribute ("TAGS"), "PAD;WARM"); // coerced to upper case
    EXPECT_EQ (meta->getStringAttribute ("PRODUCT_ID"), "orvia");

    const auto firstId = readPresetUuid (file);
    EXPECT_EQ (record().uuid, firstId);
    EXPECT_EQ (record().name, "Warm Pad");
    EXPECT_EQ (record().filePath, file.getFullPathName());
    EXPECT_TRUE (record().applied);
    // A save posts this one message and none of the load messages, although it also fills in the
    // record.
    EXPECT_EQ (messages.received.joinIntoString (","), "PRESET_SAVED");

    // The second save of the name asks first.
    actions().saveCurrentPreset ("Warm Pad", {}, "User");
    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_EQ (lastNotice()->getTitle(), "Overwrite existing preset");
    EXPECT_EQ (lastNotice()->getMessage(), "\"Warm Pad\"");
    // Asking must not touch the file: the old identifier is still there until "Yes" is pressed.
    EXPECT_EQ (readPresetUuid (file), firstId);
    press (*lastNotice(), "Yes");

    const auto secondId = readPresetUuid (file);
    EXPECT_NE (secondId, firstId);
    EXPECT_EQ (record().uuid, secondId);
    for (const auto& id : { firstId, secondId })
    {
        EXPECT_EQ (id.length(), 36);
        // A UUID is written in groups of 8, 4, 4, 4 and 12 digits, 36 characters with the hyphens.
        // The version digit opens the third group, at index 8 + 1 + 4 + 1 = 14.
        EXPECT_EQ (id[14], '4'); // version 4
        EXPECT_EQ (id, id.toLowerCase());
    }
    // The second save had no tags. The fallback "absent" tells an attribute that is there but
    // empty from one that is missing.
    EXPECT_EQ (juce::parseXML (file)->getChildByName ("Meta")->getStringAttribute ("TAGS", "absent"), "");
}

TEST_F (PresetFiles, RejectedNamesQueueTheirNoticeAndWriteNothing)
{
    struct Case
    {
        const char* name;
        const char* title;
        const char* message;
    };

    // One byte more than a file name may hold once ".xml" is added.
    const auto tooLong = std::string (static_cast<size_t> (maxFileNameBytes) - 3, 'n');
    // Fewer characters than that, but two bytes each.
    std::string tooLongInBytes;
    // If the limit were 255, this would make 126 characters of two bytes each, 252 bytes, and
    // ".xml" would bring them to 256. A check that counted characters would let the name pass.
    for (int i = 0; i < (maxFileNameBytes - 3) / 2; ++i)
        tooLongInBytes += "\xc3\xa9";

    // The name ".xml" counts as empty because nothing is left without the extension. The message
    // for "a*b?" names only the characters that are not allowed, and not in the order they have in
    // the name. The table points into the two long strings, so they must stay unchanged while it
    // is in use.
    const Case cases[] = {
        { "", "Empty preset name", "Enter a name for your preset, and try again." },
        { ".xml", "Empty preset name", "Enter a name for your preset, and try again." },
        { "a*b?", "Invalid preset name", "Preset names cannot contain \"?*\"" },
        { "x/y", "Invalid preset name", "Preset names cannot contain \"/\"" },
        { tooLong.c_str(), "Invalid preset name", "This name is too long for a file. Shorten it, and try again." },
        { tooLongInBytes.c_str(), "Invalid preset name",
          "This name is too long for a file. Shorten it, and try again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The two-byte name has to be decoded as UTF-8, since JUCE's plain constructor from a char
        // pointer expects ASCII.
        actions().saveCurrentPreset (juce::String::fromUTF8 (c.name), {}, "User");
        ASSERT_NE (lastNotice(), nullptr);
        EXPECT_EQ (lastNotice()->getTitle(), c.title);
        EXPECT_EQ (lastNotice()->getMessage(), c.message);
        // Without this, the notice of one case would still be there to satisfy the check for a
        // notice in the next.
        issues().removeIssue (lastNotice());
    }

    EXPECT_TRUE (listPresetFilesRecursively (getPresetsFolder()).size() == 1); // the default preset only

    // The longest name there may be is saved, as one file and nothing beside it.
    const auto longest = juce::String::repeatedString ("n", maxFileNameBytes - 4);
    actions().saveCurrentPreset (longest, {}, "User");
    EXPECT_TRUE (userPack().getChildFile (longest + ".xml").existsAsFile()) << noticeTitles().joinIntoString (",");
    // The default preset and the new one. A temporary file left by the save would be a third.
    EXPECT_EQ (userPack().findChildFiles (juce::File::findFiles, false).size(), 2);
}

TEST_F (PresetFiles, AFailedWriteIsReportedAndChangesNothing)
{
    MessageRecorder messages (processor.get(), presetMessages);
    const auto taken = userPack().getChildFile ("Taken.xml");
    ASSERT_TRUE (taken.getChildFile ("inside").create()); // a folder that cannot be replaced

    actions().saveCurrentPreset ("Taken", {}, "User");
    // A folder of that name also brings up the overwrite question, so the write is tried, and
    // fails, only after "Yes".
    ASSERT_NE (lastNotice(), nullptr);
    press (*lastNotice(), "Yes");

    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_EQ (lastNotice()->getTitle(), "Unable To Save Preset File");
    EXPECT_EQ (lastNotice()->getMessage(),
               "Please Check Folder Permissions or Contact Support \n\n File Path: " + taken.getFullPathName());
    EXPECT_TRUE (messages.received.isEmpty());
    // The record may change only once the file is written, so it still describes the default
    // preset.
    EXPECT_EQ (record().name, "Default");
    EXPECT_FALSE (record().applied);
}

TEST_F (PresetFiles, AUserPackThatCannotBeUsedQueuesTheDiskNotice)
{
    ASSERT_TRUE (userPack().deleteRecursively());
    ASSERT_TRUE (userPack().create()); // a file where the pack folder belongs
    // The log may already hold such lines, so the check below looks for exactly one more and not
    // for a fixed number.
    const auto lines = countLogLinesContaining ("Disk permissions issue dispatched: ");

    actions().saveCurrentPreset ("Lead", {}, "User");

    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_TRUE (lastNotice()->getTitle().startsWith ("Incorrect ")) << lastNotice()->getTitle();
    EXPECT_EQ (countLogLinesContaining ("Disk permissions issue dispatched: "), lines + 1);
    // The file in the way is left alone, not replaced by a folder.
    EXPECT_TRUE (userPack().existsAsFile());
    EXPECT_FALSE (checkFolderAccessOrQueueIssue (nullptr, userPack()));
}

// On a case-sensitive disk "pad" and "Pad" would be two files of one name.
TEST_F (PresetFiles, ANameDifferingOnlyInCaseIsThatPreset)
{
    actions().saveCurrentPreset ("Pad", {}, "User");
    actions().saveCurrentPreset ("pad", {}, "User");

    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_EQ (lastNotice()->getTitle(), "Overwrite existing preset");
    // The question shows the name of the existing preset and not the one typed.
    EXPECT_EQ (lastNotice()->getMessage(), "\"Pad\"");
    EXPECT_FALSE (userPack().getChildFile ("pad.xml").existsAsFile());
}

TEST_F (PresetFiles, LoadAppliesTheFileKeepsLockedParametersAndPostsInOrder)
{
    auto& open = parameter (5);
    auto& locked = parameter (7);
    // The file stores 0.25 for both parameters. Both are then moved to 0.75, so the open one has
    // to return to 0.25 while the locked one stays.
    open.setValueNotifyingHost (0.25f);
    locked.setValueNotifyingHost (0.25f);
    actions().saveCurrentPreset ("Bass", { "BASS" }, "User");
    const auto file = userPack().getChildFile ("Bass.xml");

    open.setValueNotifyingHost (0.75f);
    locked.setValueNotifyingHost (0.75f);
    processor->getSessionInfo()->setParameterLocked (locked.getParameterID(), true);
    // The save filled in the record, so it is cleared here. Otherwise the checks on it would hold
    // even if the load never wrote to it.
    record().resetToDefaults();

    MessageRecorder messages (processor.get(), presetMessages);
    actions().loadDiskBasedPresetFile (file, "User");

    EXPECT_FLOAT_EQ (open.getValue(), 0.25f);
    EXPECT_FLOAT_EQ (locked.getValue(), 0.75f);
    EXPECT_EQ (messages.received.joinIntoString (","),
               "PRESET_LOAD_STARTED,PERFORM_PRESET_LOAD_STATE_VALIDATIONS,PRESET_LOAD_FINISHED");
    // Index 1 is the second message received, the one for the state validations.
    EXPECT_FALSE (static_cast<bool> (messages.firstArguments[1]));
    EXPECT_EQ (record().name, "Bass");
    EXPECT_EQ (record().packName, "User");
    EXPECT_EQ (record().uuid, readPresetUuid (file));
    EXPECT_EQ (record().version, "1.2.0");
    EXPECT_TRUE (record().applied);
    EXPECT_GT (countLogLinesContaining ("Loading disk preset: Bass pack=User"), 0);
}

TEST_F (PresetFiles, MissingCorruptAndForeignFilesAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* fileName;
        const char* content; // nullptr: no file
        const char* title;
        const char* message;
    };

    // Cut.xml breaks off inside a tag. Bomb.xml is well-formed, but it declares an entity of its
    // own and is refused like the damaged files.
    const Case cases[] = {
        { "Nope.xml", nullptr, "Unable to locate preset file", "\"Nope.xml\"" },
        { "Text.xml", "just some words", "Error loading preset",
          "\"Text.xml\" may be corrupted or an unsupported format." },
        { "Cut.xml", "<?xml version=\"1.0\"?>\r\n<Orvia><Meta UUID=\"x\"/><App_St", "Error loading preset",
          "\"Cut.xml\" may be corrupted or an unsupported format." },
        { "Bomb.xml", "<!DOCTYPE a [<!ENTITY a \"aaaa\">]><Orvia>&a;</Orvia>", "Error loading preset",
          "\"Bomb.xml\" may be corrupted or an unsupported format." },
    };

    // Neither the value nor the name is what a fresh instance has, so a refusal that reset
    // anything would show up in the comparison at the end.
    parameter (5).setValueNotifyingHost (0.25f);
    record().name = "Mine";
    const auto before = actions().createPresetTree().toXmlString();
    MessageRecorder messages (processor.get(), presetMessages);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = userPack().getChildFile (c.fileName);
        if (c.content != nullptr)
            writeText (file, c.content);

        actions().loadDiskBasedPresetFile (file, "User");

        ASSERT_NE (lastNotice(), nullptr);
        EXPECT_EQ (lastNotice()->getTitle(), c.title);
        EXPECT_EQ (lastNotice()->getMessage(), c.message);
        // Only the notices for files that exist offer a choice. "No" reveals nothing, and as that
        // press answered the notice, the file is loaded again to try "Yes", which reveals it.
        if (c.content != nullptr)
        {
            press (*lastNotice(), "No");
            EXPECT_TRUE (revealed.isEmpty());
            actions().loadDiskBasedPresetFile (file, "User");
            press (*lastNotice(), "Yes");
            EXPECT_EQ (revealed.joinIntoString (","), file.getFullPathName());
            revealed.clear();
        }
        issues().removeIssue (lastNotice());
    }

    EXPECT_TRUE (messages.received.isEmpty());
    EXPECT_EQ (record().name, "Mine");
    // This works only as long as createPresetTree gives the same text for the same state, with
    // nothing in it that is new on each call.
    EXPECT_EQ (actions().createPresetTree().toXmlString(), before);
}

TEST_F (PresetFiles, TheVersionGateRefusesOnlyANewerMajorVersion)
{
    const auto before = actions().createPresetTree().toXmlString();

    // The program's own version is 1.2.0, so "1.9.9" is newer but of the same major version. "2.0"
    // and "v2.0.0" load as well; of the versions tried here, only "2.0.0" in full is held back.
    for (const auto* version : { "1.9.9", "2.0", "v2.0.0", "0.0.1" })
    {
        SCOPED_TRACE (version);
        const auto file = userPack().getChildFile ("Loads.xml");
        writeText (file, presetText ("UUID=\"u\" VERSION=\"" + juce::String (version) + "\""));
        actions().loadDiskBasedPresetFile (file, "User");
        EXPECT_EQ (record().name, "Loads");
    }

    // Puts the name back to "Default", so that the check after the refusal can tell whether the
    // refused file changed it.
    record().resetToDefaults();
    const auto newer = userPack().getChildFile ("Newer.xml");
    writeText (newer, presetText ("UUID=\"u\" VERSION=\"2.0.0\""));
    MessageRecorder messages (processor.get(), presetMessages);
    actions().loadDiskBasedPresetFile (newer, "User");

    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_EQ (lastNotice()->getTitle(), "Update required");
    EXPECT_EQ (lastNotice()->getMessage(), "This preset requires Orvia v2 or later to load.");
    EXPECT_EQ (lastNotice()->getPrompt(), "Please update and try again.");
    EXPECT_TRUE (messages.received.isEmpty());
    EXPECT_EQ (record().name, "Default");
    // The tree dates from before the loop, so the four presets that did load must have left the
    // patch alone too.
    EXPECT_EQ (actions().createPresetTree().toXmlString(), before);
}

// A preset without the patch, or with only some sections, keeps the rest.
TEST_F (PresetFiles, SectionsAPresetLacksKeepTheCurrentPatch)
{
    parameter (5).setValueNotifyingHost (0.25f);
    // This tree holds 0.25 while the live patch moves on to 0.75, so it is plain afterwards which
    // of the two a section came from.
    auto tree = actions().createPresetTree();
    parameter (5).setValueNotifyingHost (0.75f);
    const auto before = actions().createPresetTree();

    auto onlyParameters = tree.createCopy();
    auto appState = onlyParameters.getChildWithName ("App_State");
    // Counts down because removing a child moves the later ones forward. Counting up would skip
    // the one after each removal.
    for (int i = appState.getNumChildren(); --i >= 0;)
        if (! appState.getChild (i).hasType ("Parameters"))
            appState.removeChild (i, nullptr);

    EXPECT_TRUE (actions().applyPresetTree (onlyParameters, false, {}, "Part", "NA", "User"));
    EXPECT_FLOAT_EQ (parameter (5).getValue(), 0.25f);

    auto afterTree = actions().createPresetTree();
    // A ValueTree is a handle to shared data, so without createCopy the change below would alter
    // "before" as well. The expected state is the patch from before with only its Parameters taken
    // from the preset.
    auto expected = before.createCopy();
    expected.getChildWithName ("App_State")
        .getChildWithName ("Parameters")
        .copyPropertiesAndChildrenFrom (tree.getChildWithName ("App_State").getChildWithName ("Parameters"), nullptr);
    // isEquivalentTo compares content, whereas == on two ValueTrees asks whether they are the same
    // object.
    EXPECT_TRUE (afterTree.getChildWithName ("App_State").isEquivalentTo (expected.getChildWithName ("App_State")));

    // With no App_State at all the call still succeeds, and the parameter keeps the 0.25 of the
    // step before.
    juce::ValueTree metaOnly ("Orvia");
    metaOnly.appendChild (juce::ValueTree ("Meta"), nullptr);
    EXPECT_TRUE (actions().applyPresetTree (metaOnly, false, {}, "Empty", "NA", "User"));
    EXPECT_FLOAT_EQ (parameter (5).getValue(), 0.25f);
}

TEST_F (PresetFiles, ThePresetTreeIsBuiltFromCopies)
{
    // A ValueTree can have only one parent. If the live settings were put into the first tree
    // themselves, they could not also belong to the second.
    const auto first = actions().createPresetTree();
    const auto second = actions().createPresetTree();
    const auto settings = second.getChildWithName ("App_State").getChildWithName ("Global_Properties");

    // The live settings stay where they were; each tree holds its own copy.
    EXPECT_TRUE (first.getChildWithName ("App_State").getChildWithName ("Global_Properties").isValid());
    EXPECT_TRUE (settings.isValid());
    // This compares identity, so it holds even though the contents are alike.
    EXPECT_NE (settings, processor->getProcessingSettings()->settingsTree);
    EXPECT_FALSE (processor->getProcessingSettings()->settingsTree.getParent().isValid());
}

TEST_F (PresetFiles, TheDefaultPresetLoadsAndLeavesTheInstanceUntitled)
{
    ASSERT_TRUE (userPack().getChildFile ("Default.xml").existsAsFile()); // written for a fresh install
    MessageRecorder messages (processor.get(), presetMessages);

    // The name is accepted with or without its extension.
    for (const auto* name : { "Default", "Default.xml" })
    {
        SCOPED_TRACE (name);
        messages.received.clear();
        actions().loadInitPreset (name);
        // One for each step of a load: started, validations, finished.
        EXPECT_EQ (messages.received.size(), 3);
        EXPECT_EQ (record().name, "Default");
        // Unlike a load from the browser, this one records no path and is not marked as applied,
        // so the instance does not count as having that file open.
        EXPECT_EQ (record().filePath, "");
        EXPECT_FALSE (record().applied);
    }

    struct Missing
    {
        const char* name;
        const char* shown;
    };

    ASSERT_TRUE (userPack().getChildFile ("Folder.xml").createDirectory());
    // The extension is left out of the notice whatever its case, and a folder of the right name
    // counts as missing because a preset has to be a file.
    for (const auto& m :
         { Missing { "Other", "Other" }, Missing { "Other.XML", "Other" }, Missing { "Folder.xml", "Folder" } })
    {
        SCOPED_TRACE (m.name);
        actions().loadInitPreset (m.name);
        ASSERT_NE (lastNotice(), nullptr);
        EXPECT_EQ (lastNotice()->getTitle(), "Default preset not found");
        EXPECT_EQ (lastNotice()->getMessage(), "Missing \"" + juce::String (m.shown) + "\" preset in the User folder.");
        EXPECT_EQ (lastNotice()->getPrompt(), "Please save a \"" + juce::String (m.shown) + "\" preset and try again.");
        issues().removeIssue (lastNotice());
    }
}
} // namespace
