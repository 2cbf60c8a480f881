/*
 * Saves processors into state blocks through the calls a host makes, restores those blocks or
 * altered ones, and checks what the receiving instance holds. Altered blocks are made in two ways:
 * from edited XML elements with the production writer, or from raw text where JUCE's XML classes
 * must not touch the names beforehand. Whether a state was left alone is judged by saving before
 * and after and comparing the bytes, which works because an unchanged instance saves the same
 * block each time. Refusals are counted as differences in log lines, since the log may already
 * hold earlier ones.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKNodeNames.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPresetManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStateBlock.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKSessionInfo.h"

namespace
{
using namespace orvia::test;

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Takes the base class, as a host does, so the restore goes through the public plug-in interface
// and no shortcut of the processor.
void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Wraps the element with the header and closing zero that the reader expects. Building the element
// already puts its names into JUCE's name pool, so the tests on pooling use blockOfText instead.
juce::MemoryBlock blockOf (const juce::XmlElement& root)
{
    juce::MemoryBlock block;
    TVKStateBlock::write (root, block);
    return block;
}

// Dereferences without a check, so the index has to be one that the parameter manager holds.
TVKParameter& parameter (OrviaAudioProcessor& processor, int index)
{
    return *processor.getParameterManager()->getParameter (index);
}

TEST (PluginState, BlockHoldsThePresetTreeSessionAndRecord)
{
    OrviaAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Nine bytes are the frame alone: four of magic, four of length and a closing zero. The reads
    // below need the block to be longer than that.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 4), "VC2!");
    // The length counts the text only, without the header and the closing zero: a text of 100
    // bytes makes a block of 109 and a length field of 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), static_cast<juce::uint32> (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = TVKStateBlock::readText (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Orvia>"));

    const auto root = TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize())).element;
    ASSERT_NE (root, nullptr);
    juce::StringArray children;
    for (auto* child : root->getChildIterator())
        children.add (child->getTagName());
    // The order is compared along with the names, so moving a section fails here even if every
    // section is still written.
    EXPECT_EQ (children.joinIntoString (","), "Meta,App_State,SessionInfo,session_preset_meta");

    juce::StringArray sections;
    for (auto* section : root->getChildByName ("App_State")->getChildIterator())
        sections.add (section->getTagName());
    EXPECT_EQ (sections.joinIntoString (","), "Parameters,Node_Properties,Connections,Processor_Group_States,"
                                              "Processor_Group_Bank_States,Global_Properties");
    EXPECT_EQ (root->getChildByName ("App_State")->getChildByName ("Parameters")->getNumChildElements(), 1150);

    const auto* meta = root->getChildByName ("session_preset_meta");
    ASSERT_NE (meta, nullptr);
    EXPECT_EQ (meta->getNumAttributes(), 4);
    EXPECT_EQ (meta->getAttributeName (0), "preset_file_path");
    // The fallback "absent" tells an attribute that is present but empty from one that is missing;
    // only the first gives an empty string here.
    EXPECT_EQ (meta->getStringAttribute ("preset_file_path", "absent"), "");
    EXPECT_EQ (meta->getStringAttribute ("preset_file_name"), "Default");
    EXPECT_EQ (meta->getStringAttribute ("preset_file_pack", "absent"), "");
    EXPECT_EQ (meta->getStringAttribute ("preset_file_uid"), "NA");
}

// What a host does with a project: save, open a new instance, restore.
TEST (PluginState, ANewInstanceRestoresParametersLocksSessionAndRecord)
{
    OrviaAudioProcessor first;
    parameter (first, 5).setValueNotifyingHost (0.25f);
    parameter (first, 7).setValueNotifyingHost (0.75f);
    // Locked after its value is set. The restore must bring back the value and the lock together,
    // whereas parameter 5 covers the plain case.
    first.getSessionInfo()->setParameterLocked (parameter (first, 7).getParameterID(), true);
    auto* record = first.getPresetManager()->getCurrentPresetInfo();
    record->name = "Bright Lead";
    record->packName = "Factory";
    record->uuid = "1f2e3d4c-0000-4000-8000-000000000000";
    // Read before the save, to show that the second instance takes over this ID in place of its
    // own.
    const auto sessionId = first.getSessionInfo()->getValueTree()[TVKServiceKeys::SESSION_ID].toString();

    const auto block = saveState (first);

    OrviaAudioProcessor second;
    restoreState (second, block);

    EXPECT_FLOAT_EQ (parameter (second, 5).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (parameter (second, 7).getValue(), 0.75f); // locked, and still restored
    EXPECT_TRUE (second.getSessionInfo()->isParameterLocked (parameter (second, 7).getParameterID()));
    EXPECT_EQ (second.getSessionInfo()->getValueTree()[TVKServiceKeys::SESSION_ID].toString(), sessionId);

    const auto* restored = second.getPresetManager()->getCurrentPresetInfo();
    EXPECT_EQ (restored->name, "Bright Lead");
    EXPECT_EQ (restored->packName, "Factory");
    EXPECT_EQ (restored->uuid, record->uuid);
    // The saved record has four attributes (path, name, pack and uid), none of them a version, so
    // this value does not come from the record's element.
    EXPECT_EQ (restored->version, "1.2.0");

    // Comparing whole blocks covers everything the checks above do not name: a section lost, added
    // or reordered by the restore would change the bytes.
    EXPECT_EQ (saveState (second), block);
}

// The longest drawing a curve node keeps (four properties a point, all on
// the node's element) comes back from the state it was saved in.
TEST (PluginState, TheLongestDrawnCurveSurvivesASaveAndRestore)
{
    constexpr int curveNode = 6;
    // The return type is spelled out because a lambda would otherwise deduce a plain value, and
    // setPoints would then change a copy of the curve and not the node's own.
    const auto curveOf = [] (OrviaAudioProcessor& processor) -> TVKClickableWavetable&
    {
        auto* node = dynamic_cast<TVKSynthClickableEnvelopeNode*> (processor.getGraph().getNodeProcessor (curveNode));
        // ASSERT_NE returns void and so cannot stand in a lambda that returns a reference.
        EXPECT_NE (node, nullptr);
        return node->getCurve();
    };

    OrviaAudioProcessor first;
    juce::Array<TVKClickableWavetablePoint> points;
    const auto count = TVKSynthClickableEnvelopeNode::maxStoredPoints;

    for (int i = 0; i < count; ++i)
    {
        // Spreads the points evenly from 0 to 1; the last one has i = count - 1 and lands exactly
        // on 1.0, which is checked after the restore.
        const auto x = static_cast<float> (i) / static_cast<float> (count - 1);
        // Neighbouring heights differ, so points shifted by one place would show up.
        points.add ({ x, (i % 2 == 0) ? 0.25f : 0.75f, x, 0.5f, 0 });
    }

    curveOf (first).setPoints (juce::Array<TVKClickableWavetablePoint> (points));

    OrviaAudioProcessor second;
    restoreState (second, saveState (first));

    const auto restored = curveOf (second).getPoints();
    ASSERT_EQ (restored.size(), count);
    EXPECT_FLOAT_EQ (restored.getLast().x, 1.0f);
    // Index count - 2 has the height 0.25 because count is even. With an odd maxStoredPoints the
    // same index would be odd and hold 0.75.
    EXPECT_FLOAT_EQ (restored[count - 2].y, 0.25f);
}

// The header's edge cases: a block of only 8 bytes, another magic and a length
// of 0 or below leave the instance as it was; a length beyond the block is
// cut at the block's end, so the state is restored.
TEST (PluginState, HeaderEdgeCasesChangeNothingOrAreCutAtTheBlocksEnd)
{
    OrviaAudioProcessor writer;
    parameter (writer, 5).setValueNotifyingHost (0.25f);
    const auto valid = saveState (writer);

    // Works on a copy, so each case differs from the valid block in one respect only. Offset 3 is
    // the last byte of the magic, the exclamation mark.
    const auto withByte = [&] (size_t offset, juce::uint8 value)
    {
        juce::MemoryBlock block (valid);
        static_cast<juce::uint8*> (block.getData())[offset] = value;
        return block;
    };
    // Writes the length into bytes 4 to 7, lowest byte first. The cast to unsigned keeps the bit
    // pattern of a negative number: -5 becomes FB FF FF FF. The parameter has 64 bits because
    // 0x80000000 does not fit a signed 32-bit integer; read as one, it is negative.
    const auto withLength = [&] (juce::int64 length)
    {
        juce::MemoryBlock block (valid);
        for (size_t i = 0; i < 4; ++i)
            static_cast<juce::uint8*> (block.getData())[4 + i] =
                static_cast<juce::uint8> ((static_cast<juce::uint64> (length) >> (8 * i)) & 0xff);
        return block;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        // Whether the block is expected to take effect; it selects which of the two checks below
        // runs.
        bool restores;
    };

    const Case cases[] {
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8), false },
        { "another magic", withByte (3, '?'), false },
        { "length 0", withLength (0), false },
        { "negative length", withLength (-5), false },
        { "length with the top bit set", withLength (0x80000000LL), false },
        { "length beyond the block", withLength (static_cast<juce::int64> (valid.getSize()) + 1000), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OrviaAudioProcessor processor;
        // Different from the writer's 0.25, so a restored state and an untouched one cannot be
        // confused.
        parameter (processor, 5).setValueNotifyingHost (0.75f);
        const auto before = saveState (processor);

        restoreState (processor, c.block);

        if (c.restores)
        {
            EXPECT_FLOAT_EQ (parameter (processor, 5).getValue(), 0.25f);
        }
        else
        {
            // Compares the entire state, since a refused block must not have changed a lock, a
            // property or the record either.
            EXPECT_EQ (saveState (processor), before);
        }
    }
}

TEST (PluginState, AbsentRecordAttributesTakeTheirDefaults)
{
    // A data folder of its own keeps the user's presets out of the test. The scope has to be in
    // place before getPresetsFolder is called, because the preset file is created under that
    // folder.
    const auto home = makeFreshDataHome ("record-defaults");
    const ScopedDataHome scope (home);
    const auto preset = getPresetsFolder().getChildFile ("User").getChildFile ("Warm Pad.xml");
    // Creates the missing parent folders as well as an empty file. Its contents do not matter
    // here, only that it exists inside a pack.
    ASSERT_TRUE (preset.create());

    struct Case
    {
        const char* label;
        // Changes the record's element before it is written back; the three strings after it are
        // what the restored record must then hold.
        std::function<void (juce::XmlElement&)> edit;
        const char* name;
        const char* pack;
        const char* uid;
    };

    // A missing attribute and an empty one are treated differently. Missing ones take Default,
    // User and NA. An empty name is filled from the preset file, without its extension, if that
    // file exists among the packs, and stays empty otherwise. The pack is present but empty in the
    // saved state, so it stays empty and is not taken from the folder.
    const Case cases[] = {
        { "all absent", [] (juce::XmlElement& m) { m.removeAllAttributes(); }, "Default", "User", "NA" },
        { "empty name, file of the packs",
          [&] (juce::XmlElement& m)
          {
              m.setAttribute ("preset_file_name", "");
              m.setAttribute ("preset_file_path", preset.getFullPathName());
          },
          "Warm Pad", "", "NA" },
        { "empty name, missing file",
          [&] (juce::XmlElement& m)
          {
              m.setAttribute ("preset_file_name", "");
              m.setAttribute ("preset_file_path", preset.getSiblingFile ("Gone.xml").getFullPathName());
          },
          "", "", "NA" },
        { "empty name, file outside the packs",
          [] (juce::XmlElement& m)
          {
              m.setAttribute ("preset_file_name", "");
              m.setAttribute ("preset_file_path", "/etc/hostname");
          },
          "", "", "NA" },
    };

    OrviaAudioProcessor processor;
    const auto original = saveState (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Parsed anew for every case, so the edits of one case do not carry over into the next.
        auto root = TVKStateBlock::parse (original.getData(), static_cast<int> (original.getSize())).element;
        c.edit (*root->getChildByName ("session_preset_meta"));
        restoreState (processor, blockOf (*root));

        const auto* record = processor.getPresetManager()->getCurrentPresetInfo();
        EXPECT_EQ (record->name, c.name);
        EXPECT_EQ (record->packName, c.pack);
        EXPECT_EQ (record->uuid, c.uid);
    }
}

// A project saved by a newer version is neither applied nor overwritten.
TEST (PluginState, ARefusedNewerStateIsHandedBackUntilTheUserChangesSomething)
{
    OrviaAudioProcessor writer;
    parameter (writer, 5).setValueNotifyingHost (0.25f);
    // Two saves are made, one for the pointer and one for the size. Both temporaries live until
    // the end of the full expression, and their sizes agree because nothing changes the writer in
    // between.
    auto root =
        TVKStateBlock::parse (saveState (writer).getData(), static_cast<int> (saveState (writer).getSize())).element;
    // Above the 1.2.0 that this build writes, which is enough to have the whole state refused.
    root->getChildByName ("Meta")->setAttribute ("VERSION", "2.0.0");
    const auto newer = blockOf (*root);

    OrviaAudioProcessor processor;
    const auto before = parameter (processor, 5).getValue();
    restoreState (processor, newer);

    EXPECT_FLOAT_EQ (parameter (processor, 5).getValue(), before);
    ASSERT_NE (processor.getActionableIssueManager()->getCurrentIssue(), nullptr);
    EXPECT_EQ (processor.getActionableIssueManager()->getCurrentIssue()->getTitle(), "Update required");
    // Byte for byte the refused block and not the instance's own state, so saving the project
    // again keeps the newer data.
    EXPECT_EQ (saveState (processor), newer);

    // Another parameter than the one in the refused state: any change by the user ends the handing
    // back, and from then on the instance saves its own state.
    parameter (processor, 9).setValueNotifyingHost (0.5f);
    EXPECT_NE (saveState (processor), newer);
}

TEST (PluginState, ForeignAndPatchlessStatesChangeNothing)
{
    OrviaAudioProcessor processor;
    // Values other than the defaults, so a state that merely reset the instance would be noticed
    // too.
    parameter (processor, 5).setValueNotifyingHost (0.25f);
    processor.getPresetManager()->getCurrentPresetInfo()->name = "Mine";
    const auto before = saveState (processor);

    // The root's name is foreign, yet it holds a record element that the reader knows. The name in
    // it must not replace "Mine".
    juce::XmlElement foreign ("SomeOtherPlugin");
    foreign.createNewChildElement ("session_preset_meta")->setAttribute ("preset_file_name", "Theirs");
    // The right root and version but no App_State, so there is no patch to apply.
    juce::XmlElement patchless ("Orvia");
    patchless.createNewChildElement ("Meta")->setAttribute ("VERSION", "1.2.0");

    for (const auto* root : { &foreign, &patchless })
    {
        SCOPED_TRACE (root->getTagName());
        const auto lines = countLogLinesContaining ("Plug-in state not restored");
        restoreState (processor, blockOf (*root));
        // Exactly one line for each refusal: a silent refusal fails as much as a repeated message.
        EXPECT_EQ (countLogLinesContaining ("Plug-in state not restored"), lines + 1);
        EXPECT_EQ (saveState (processor), before);
    }
}
// Whether JUCE's global name pool held the name before this call: a name it
// does not hold is stored from this very string, one it holds is handed back.
bool wasPooled (const juce::String& name)
{
    // Needs a buffer of its own: copying a juce::String shares the characters, and the address
    // could then no longer tell a new name from a known one. The call itself puts the name into
    // the pool, so a second call for the same name returns true; ask once for each name, after the
    // restore.
    const juce::String fresh (name.toRawUTF8());
    return juce::StringPool::getGlobalPool().getPooledString (fresh).getCharPointer().getAddress() !=
           fresh.getCharPointer().getAddress();
}

// The state block of the text, written without JUCE's XML classes, which pool
// every name they meet.
juce::MemoryBlock blockOfText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (TVKStateBlock::magic));
    // The count leaves out the terminating zero, which is written separately below, just as the
    // header's length requires.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Each new name costs JUCE's pool a walk through every name it holds, so a
// state full of names that no reader looks for (400,000 took 13 s) has them
// skipped before JUCE sees them, and still restores what it holds.
TEST (PluginState, NamesThatNoReaderLooksForNeverReachJuce)
{
    OrviaAudioProcessor writer;
    parameter (writer, 5).setValueNotifyingHost (0.25f);
    const auto saved = saveState (writer);
    auto text = TVKStateBlock::readText (saved.getData(), static_cast<int> (saved.getSize()));

    // The name pool lasts as long as the process, so a fixed name could still be there from an
    // earlier run of the test. A random part makes the names new each time.
    const auto tag = "Unread" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    constexpr int numUnknownParameters = 20000;
    std::string unknown; // a juce::String grown by small appends copies itself each time

    for (int i = 0; i < numUnknownParameters; ++i)
        unknown += "<" + tag.toStdString() + "P" + std::to_string (i) + " mapped_value=\"1\"/>";

    const auto unknownParameters = juce::String (unknown);

    // Each container that a reader walks through gets unknown children of its own, told apart by
    // the letter after the tag, so a failure names the reader that let them through.
    const struct
    {
        const char* after; // the element the unknown ones go into
        juce::String inserted;
    } places[] {
        { "<Parameters>", unknownParameters },
        { "<Node_Properties>", "<" + tag + "N/>" },
        { "<Processor_Group_States>", "<" + tag + "G/>" },
        { "<Processor_Group_Bank_States>", "<" + tag + "B/>" },
        { "<Connections>", "<" + tag + "C/>" },
        { "<App_State>", "<" + tag + "S/>" },
        { "<Meta ", "<" + tag + "R/><Meta " },
    };

    for (const auto& place : places)
    {
        // Replacing a string that does not occur returns the text unchanged, and the checks below
        // would then pass without having tested anything.
        ASSERT_TRUE (text.contains (place.after)) << place.after;
        // The other places put the unknown element inside the container, right after its opening
        // tag. For Meta it goes in front, as a sibling under the root, and its inserted text
        // already repeats the tag that is replaced.
        text = text.replaceFirstOccurrenceOf (place.after, juce::String (place.after).startsWith ("<Meta")
                                                               ? place.inserted
                                                               : juce::String (place.after) + place.inserted);
    }

    OrviaAudioProcessor processor;
    const auto refusals = countLogLinesContaining ("Plug-in state not restored");
    restoreState (processor, blockOfText (text));

    EXPECT_FLOAT_EQ (parameter (processor, 5).getValue(), 0.25f);
    EXPECT_EQ (countLogLinesContaining ("Plug-in state not restored"), refusals);

    // P0 and P19999 are the first and last of the unknown parameters; the latter has to follow
    // numUnknownParameters if that changes.
    for (const auto* suffix : { "P0", "P19999", "N", "G", "B", "C", "S", "R" })
        EXPECT_FALSE (wasPooled (tag + suffix)) << suffix;
}

// What a reader keeps is bounded before JUCE sees any of it: the distinct
// names (elements inside a node's state) and the attributes in all (the same
// names on many elements, each added with a walk through those before it: 400
// such elements once took 37 s).
TEST (PluginState, AStatePastTheNameOrAttributeBoundsIsRefusedBeforeJuceSeesIt)
{
    OrviaAudioProcessor writer;
    const auto saved = saveState (writer);
    const auto text = TVKStateBlock::readText (saved.getData(), static_cast<int> (saved.getSize()));
    const auto tag = "Many" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    // A name the reader looks for. Under an unknown one the contents would be skipped, as in the
    // test above, and would not come near either bound.
    const auto node = TVKConstants::getNodeName (1).toStdString();

    std::string distinctElements = "<" + node + ">";
    // Runs up to and including the bound, so the new names alone are one too many, whatever names
    // the rest of the state adds.
    for (size_t i = 0; i <= TVKXmlReader::maxDistinctNames; ++i)
        distinctElements += "<" + tag.toStdString() + "_E" + std::to_string (i) + "/>";
    distinctElements += "</" + node + ">";

    std::string sameAttributes;
    // As many attributes as one element may have and no more, so the bound on a single element is
    // not the one that refuses the state.
    for (int a = 0; a < TVKXmlReader::maxAttributesPerElement; ++a)
        sameAttributes += " " + tag.toStdString() + "_A" + std::to_string (a) + "=\"1\"";

    std::string repeatedElements = "<" + node + ">";
    // One element more than the division gives, so the total passes the bound even when the
    // division leaves a remainder. All elements share one set of names, which keeps the distinct
    // names few.
    for (size_t e = 0; e <= TVKXmlReader::maxAttributes / TVKXmlReader::maxAttributesPerElement; ++e)
        repeatedElements += "<Point" + sameAttributes + "/>";
    repeatedElements += "</" + node + ">";

    const struct
    {
        const char* name;
        std::string nodes;
        juce::String reason;
        // The ends of the inserted names. The element loop includes its bound, so its last number
        // is maxDistinctNames, while the attribute loop stops one short of its own.
        juce::String firstName, lastName;
    } cases[] {
        { "distinct names", distinctElements, "more than 65536 distinct names", tag + "_E0",
          tag + "_E" + juce::String (static_cast<juce::int64> (TVKXmlReader::maxDistinctNames)) },
        { "attributes in all", repeatedElements, "more than 65536 attributes", tag + "_A0",
          tag + "_A" + juce::String (TVKXmlReader::maxAttributesPerElement - 1) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OrviaAudioProcessor processor;
        // The reason is part of the text searched for, so a refusal on other grounds does not
        // count.
        const auto refusals = countLogLinesContaining ("Plug-in state not restored: its XML is refused (" + c.reason);
        restoreState (processor, blockOfText (text.replaceFirstOccurrenceOf (
                                     "<Node_Properties>", "<Node_Properties>" + juce::String (c.nodes))));

        EXPECT_EQ (countLogLinesContaining ("Plug-in state not restored: its XML is refused (" + c.reason),
                   refusals + 1);
        // Even the first name, met long before the bound was passed, must be new to the pool: the
        // whole text has to be checked before any of it is handed to JUCE.
        EXPECT_FALSE (wasPooled (c.firstName));
        EXPECT_FALSE (wasPooled (c.lastName));
    }
}
} // namespace
