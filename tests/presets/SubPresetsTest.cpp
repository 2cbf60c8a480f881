/*
 * Checks how one node's settings are saved to, loaded from and picked among sub-preset files, and
 * how group states and the rack order pass through a full preset tree. The sub-preset tests share
 * two ring-shift nodes: a tree is built from a node, written under the user folder, and handed
 * back to a load function that applies it or just captures it. Queued notices, recorded messages
 * and the node's state show the outcome. The rack test builds its own graph and applies edited
 * copies of one preset tree.
 */
#include "constants/TVKNodeNames.h"
#include "graph/NodeTestSupport.h"
#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "orvia_test/NodeTestGraph.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"
#include "presets/PresetsTestSupport.h"

namespace
{
using namespace orvia::test;

const int ringShiftNode =
    TVKConstants::getEffectSlotNode (0, static_cast<int> (TVKConstants::TVKEffectSlotPosition::ringShift));
const int otherRingShiftNode =
    TVKConstants::getEffectSlotNode (1, static_cast<int> (TVKConstants::TVKEffectSlotPosition::ringShift));
const juce::String typeName { "Ring Shift" };

// Two ring-shift nodes (slots A and B) with their catalogue parameters, in a
// data root of their own.
class SubPresets : public ::testing::Test
{
protected:
    // The input count comes from the channel name table for this kind rather than from a fixed
    // number. Ownership passes to the graph, and the fixture keeps only the reference.
    TestNode& addRingShift (int number)
    {
        const auto inputs = static_cast<int> (
            TVKChannelMaps::channelNameTables[TVKChannelMaps::ringShiftKind].inputChannelNames.size());
        return graph.add (
            std::make_unique<TestNode> (number, TVKChannelMaps::ringShiftKind, inputs, 2, graph.interface()));
    }

    TVKSubPresetActions& actions() { return *graph.getProcessor().getPresetManager()->getSubPresetActions(); }
    TVKActionableIssueManager& issues() { return *graph.getProcessor().getActionableIssueManager(); }

    juce::String lastNoticeText()
    {
        const auto queue = issues().getIssues();
        return queue.empty() ? "none" : queue.back()->getTitle() + ": " + queue.back()->getMessage();
    }

    // Null entries in the list are skipped. Throwing ends the test as a failure, since a reference
    // cannot stand for "none found".
    static TVKParameter& firstModulatable (TestNode& testNode)
    {
        for (auto* parameter : testNode.getParameterHandler().getParameters())
            if (parameter != nullptr && parameter->getSpec().isModulatable)
                return *parameter;
        throw std::runtime_error ("no modulatable parameter");
    }

    juce::File userFile (const juce::String& name) { return getUserSubPresetFolder (typeName).getChildFile (name); }

    // Members are built in this order for a reason: the graph needs the scoped data home, both
    // node references are bound by calls that use the graph, and the recorder comes last, so
    // nothing sent while the nodes are added is recorded.
    juce::File home { makeFreshDataHome ("subpresets") };
    ScopedDataHome scope { home };
    NodeTestGraph graph;
    TestNode& node { addRingShift (ringShiftNode) };
    TestNode& other { addRingShift (otherRingShiftNode) };
    MessageRecorder messages { graph.interface(), { "SUB_PRESET_SAVED", "SUB_PRESET_LOAD_FINISHED" } };
};

TEST_F (SubPresets, ASavedNodeTreeHoldsItsSettingsWithoutBypassOrModulations)
{
    auto& modulatable = firstModulatable (node);
    // Three properties of different fates: the bypass flag and the modulation value must stay out
    // of the saved tree, while the plain Colour property must be carried over.
    node.getState().setProperty ("Bypassed", true, nullptr);
    node.getState().setProperty (modulatable.getModulationPropertyID (0, 3), 0.5, nullptr);
    node.getState().setProperty ("Colour", "blue", nullptr);

    juce::ValueTree tree;
    actions().createSubPresetTree (tree, ringShiftNode, "My Sound");
    EXPECT_TRUE (tree.hasType ("TVKRingShiftNode"));
    EXPECT_EQ (tree.getChild (0).getType().toString() + "," + tree.getChild (1).getType().toString() + "," +
                   tree.getChild (2).getType().toString(),
               "Meta,Node_Properties,Parameters");

    const auto properties = tree.getChildWithName ("Node_Properties");
    EXPECT_EQ (properties["SubPresetName"].toString(), "My Sound");
    EXPECT_EQ (properties["Colour"].toString(), "blue");
    EXPECT_FALSE (properties.hasProperty ("Bypassed"));
    EXPECT_FALSE (properties.hasProperty (modulatable.getModulationPropertyID (0, 3)));
    // One child is expected for each entry in the handler's list, including parameters the test
    // never touched.
    EXPECT_EQ (tree.getChildWithName ("Parameters").getNumChildren(),
               static_cast<int> (node.getParameterHandler().getParameters().size()));
    // Building the tree puts the new name in the tree only. The node's own state is left alone
    // until a save succeeds.
    EXPECT_NE (node.getState()["SubPresetName"].toString(), "My Sound") << "the name waits for a written file";

    const auto file = userFile ("My Sound.xml");
    EXPECT_TRUE (actions().saveSubPreset (tree, file, "TAG"));
    EXPECT_EQ (messages.received.joinIntoString (","), "SUB_PRESET_SAVED");
    EXPECT_EQ (messages.firstArguments[0].toString(), "TAG");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"));

    // Saving over it replaces it whole.
    tree.getChildWithName ("Node_Properties").removeProperty ("Colour", nullptr);
    EXPECT_TRUE (actions().saveSubPreset (tree, file, "TAG"));
    EXPECT_FALSE (file.loadFileAsString().contains ("Colour"));
}

TEST_F (SubPresets, SavesOutsideAPackOrWithBadNamesAreRefused)
{
    juce::ValueTree tree;
    actions().createSubPresetTree (tree, ringShiftNode, "x");

    struct Case
    {
        juce::File file;
        const char* notice;
    };

    // Loose.xml sits directly in the type folder with no pack around it, and ".xml" leaves an
    // empty name once the extension is removed. In the last case, maxFileNameBytes - 3 letters
    // plus the four characters of the extension come to maxFileNameBytes + 1, just one byte over
    // the limit.
    const Case cases[] = {
        { getSubPresetTypeFolder (typeName).getChildFile ("Loose.xml"),
          "Invalid preset location: Please select a valid location such as the \"User\" folder." },
        { userFile (".xml"), "Empty preset name: Enter a name for your preset, and try again." },
        { userFile ("a*b?.xml"), "Invalid preset name: Preset names cannot contain \"?*\"" },
        { userFile (juce::String::repeatedString ("n", maxFileNameBytes - 3) + ".xml"),
          "Invalid preset name: This name is too long for a file. Shorten it, and try again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        EXPECT_FALSE (actions().saveSubPreset (tree, c.file, "TAG"));
        EXPECT_EQ (lastNoticeText(), c.notice);
        EXPECT_FALSE (c.file.existsAsFile());
    }
    // A refused save must not send SUB_PRESET_SAVED, so after four refusals the recorder is still
    // empty.
    EXPECT_TRUE (messages.received.isEmpty());
}

TEST_F (SubPresets, ANodeTakesTheNameOfASavedFileOnlyWhenTheFileWasWritten)
{
    struct Case
    {
        juce::File file;
        bool written;
        const char* nameAfter;
    };

    // The first two targets are refused, for their place and their name, and must leave the node's
    // name as it was. The third is written, and the node then takes the file name without its
    // extension.
    const Case cases[] = {
        { getSubPresetTypeFolder (typeName).getChildFile ("Loose.xml"), false, "Before" },
        { userFile ("a*b?.xml"), false, "Before" },
        { userFile ("My Preset.xml"), true, "My Preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        // Reset on each pass, so a name left by one case cannot make the next one pass or fail.
        node.getState().setProperty ("SubPresetName", "Before", nullptr);
        EXPECT_EQ (actions().saveNodeSubPreset (ringShiftNode, c.file, "TAG"), c.written);
        EXPECT_EQ (c.file.existsAsFile(), c.written);
        EXPECT_EQ (node.getState()["SubPresetName"].toString(), c.nameAfter);

        // The file already holds the new name, although the node's state receives it only because
        // the write succeeded.
        if (c.written)
            EXPECT_TRUE (c.file.loadFileAsString().contains ("SubPresetName=\"My Preset\""));
    }

    // A node number with no node behind it gives false and leaves no file.
    EXPECT_FALSE (actions().saveNodeSubPreset (12345, userFile ("Nobody.xml"), "TAG")) << "no such node";
    EXPECT_FALSE (userFile ("Nobody.xml").existsAsFile());
}

TEST_F (SubPresets, AWriteThatFailsIsReportedAndNotAnnounced)
{
    juce::ValueTree tree;
    actions().createSubPresetTree (tree, ringShiftNode, "x");

    // A folder where the file should go cannot be replaced by it.
    const auto file = userFile ("Taken.xml");
    // Creating a child file makes Taken.xml itself a folder with something in it, so the location
    // and name are acceptable and the failure comes from the write.
    ASSERT_TRUE (file.getChildFile ("inside").create());

    EXPECT_FALSE (actions().saveSubPreset (tree, file, "TAG"));
    EXPECT_TRUE (messages.received.isEmpty());
    EXPECT_TRUE (lastNoticeText().startsWith ("Unable To Save Preset File")) << lastNoticeText();
    // The notice tells the user, while the log line also carries the full path of the file.
    EXPECT_GT (countLogLinesContaining ("Failed to write sub-preset file: " + file.getFullPathName()), 0);
}

TEST_F (SubPresets, LoadingKeepsBypassLocksAndModulationAmountsButDropsTheRest)
{
    // Three modulation properties of the same parameter, told apart by the first argument. A load
    // must keep the target's values for 0 and 4 and drop the one for 1.
    auto& modulatable = firstModulatable (node);
    const auto amount = modulatable.getModulationPropertyID (0, 2);
    const auto modBypass = modulatable.getModulationPropertyID (1, 2);
    const auto depth = modulatable.getModulationPropertyID (4, 2);

    other.getState().setProperty ("Colour", "red", nullptr);
    other.getState().setProperty ("Shape", "square", nullptr);
    modulatable.setValueNotifyingHost (0.25f);
    juce::ValueTree tree;
    // Both nodes are of the same kind, so indexInNode finds the matching parameter in the other
    // node's list. The target starts at 0.25 and the source holds 0.9, so a load that skipped
    // parameters would show.
    auto& sourceRow =
        *other.getParameterHandler().getParameters()[static_cast<size_t> (modulatable.getSpec().indexInNode)];
    sourceRow.setValueNotifyingHost (0.9f);
    // The tree is a snapshot of the other node, so its properties and parameter value have to be
    // set before this call.
    actions().createSubPresetTree (tree, otherRingShiftNode, "Red");

    node.getState().setProperty ("Bypassed", true, nullptr);
    node.getState().setProperty ("Shape", "sine", nullptr);
    node.getState().setProperty (amount, 0.5, nullptr);
    node.getState().setProperty (modBypass, true, nullptr);
    node.getState().setProperty (depth, 0.3, nullptr);
    // The lock belongs to this node and property. Shape is "square" in the file and "sine" here,
    // so keeping "sine" shows that the lock won, while the unlocked Colour becomes "red".
    graph.getProcessor().getSessionInfo()->setPropertyLocked (ringShiftNode, "Shape", true);

    const auto file = userFile ("Red.xml");
    ASSERT_TRUE (actions().saveSubPreset (tree, file, "TAG"));
    actions().loadSubPresetFile (file, actions().getStandardSubPresetLoadFunction (ringShiftNode), "LOAD", false);

    const auto& state = node.getState();
    EXPECT_TRUE (static_cast<bool> (state["Bypassed"]));
    EXPECT_EQ (state["Colour"].toString(), "red");
    EXPECT_EQ (state["Shape"].toString(), "sine"); // locked
    EXPECT_EQ (state["SubPresetName"].toString(), "Red");
    EXPECT_DOUBLE_EQ (static_cast<double> (state[amount]), 0.5);
    EXPECT_DOUBLE_EQ (static_cast<double> (state[depth]), 0.3);
    // This property was set on the target before the load and is not in the file. Unlike the two
    // amounts above, it is not carried over.
    EXPECT_FALSE (state.hasProperty (modBypass));
    EXPECT_FLOAT_EQ (modulatable.getValue(), 0.9f);
    EXPECT_EQ (messages.received.joinIntoString (","), "SUB_PRESET_SAVED,SUB_PRESET_LOAD_FINISHED");
}

TEST_F (SubPresets, FilesOfAnotherKindOrNotXmlAreNotApplied)
{
    // A real copy is needed: a plain ValueTree assignment would refer to the same data, and the
    // comparison at the end would pass whatever the load did.
    const auto before = node.getState().createCopy();
    const auto foreign = userFile ("Foreign.xml");
    // This is well-formed XML with a property that could be applied. Only the root type differs
    // from the ring-shift node's, so the type alone must stop the load.
    writeText (foreign, "<TVKSimpleEQNode><Node_Properties Colour=\"green\"/><Parameters/></TVKSimpleEQNode>");
    const auto broken = userFile ("Broken.xml");
    // Cut off in the middle of a tag, so it cannot be parsed.
    writeText (broken, "<TVKRingShiftNode><Node_Prop");

    for (const auto& file : { foreign, broken })
        actions().loadSubPresetFile (file, actions().getStandardSubPresetLoadFunction (ringShiftNode), "LOAD", true);

    EXPECT_TRUE (node.getState().isEquivalentTo (before));
}

TEST_F (SubPresets, SteppingAndRandomPicksFollowTheListOrder)
{
    // Each file holds just a root of the right type and its own name, which is enough for the
    // capturing load function below to tell which file was picked.
    const auto write = [] (const juce::File& file)
    { writeText (file, "<TVKRingShiftNode Name=\"" + file.getFileNameWithoutExtension() + "\"/>"); };

    for (const auto* name : { "A", "B", "C" })
        write (userFile (juce::String (name) + ".xml"));
    // This one lies outside every pack and must not appear in the list.
    write (getSubPresetTypeFolder (typeName).getChildFile ("Loose.xml"));
    write (getSubPresetTypeFolder (typeName).getChildFile ("Factory/Default.xml"));
    write (userFile ("Old/Z.xml"));

    juce::StringArray listed;
    // Z is stored in User/Old, but only its direct parent folder is shown. The expected order puts
    // the files of that subfolder ahead of those lying directly in User.
    for (const auto& file : listSubPresetFiles (typeName))
        listed.add (file.getParentDirectory().getFileName() + "/" + file.getFileNameWithoutExtension());
    EXPECT_EQ (listed.joinIntoString (","), "Factory/Default,Old/Z,User/A,User/B,User/C");

    juce::String chosen;
    // Stands in for the standard load function, so stepping and random picks can be observed
    // without changing a node.
    const TVKSubPresetActions::LoadFunction capture = [&chosen] (juce::ValueTree& tree)
    { chosen = tree["Name"].toString(); };

    struct Step
    {
        const char* current;
        int step;
        const char* expected;
    };

    // The list runs Default, Z, A, B, C and wraps at both ends.
    for (const auto& s :
         { Step { "b", 1, "C" }, Step { "b", -1, "A" }, Step { "c", 1, "Default" }, Step { "default", -1, "C" },
           Step { "nothing", 1, "Default" }, Step { "nothing", -1, "Default" } })
    {
        // Cleared first, so a step that loads nothing shows up as an empty name instead of the
        // previous pick.
        chosen = {};
        // The current name is matched without regard to case. From "c" at index 4, a step of 1
        // goes to 5 and wraps to 0, Default; from "default" at 0, a step of -1 wraps to 4, C. A
        // name that is not listed gives the first entry in either direction.
        actions().loadAdjacentSubPreset (typeName, s.current, capture, "T", s.step);
        EXPECT_EQ (chosen, s.expected) << s.current << " " << s.step;
    }

    // A second Default, this time in the user pack. It carries the same name as the factory one,
    // so the picks below cannot tell them apart; the final check, where it is still on disk, shows
    // that it is left out.
    write (userFile ("Default.xml"));
    // The random pick leaves out the node's current sub-preset, and "b" must exclude the file B
    // despite the case.
    node.getState().setProperty ("SubPresetName", "b", nullptr);
    juce::StringArray picks;
    // Four files remain as candidates, so 200 even draws leave practically no chance of missing
    // one.
    for (int i = 0; i < 200; ++i)
    {
        actions().loadRandomSubPreset (typeName, capture, "T", ringShiftNode);
        picks.addIfNotAlreadyThere (chosen);
    }
    picks.sort (false);
    EXPECT_EQ (picks.joinIntoString (","), "A,C,Default,Z"); // Default: the factory pack's

    // With only excluded files nothing is loaded.
    for (const auto* name : { "A", "C", "Old/Z" })
        ASSERT_TRUE (userFile (juce::String (name) + ".xml").deleteFile());
    // Now only B, which is current, and the user pack's Default are left, and both are excluded.
    ASSERT_TRUE (getSubPresetTypeFolder (typeName).getChildFile ("Factory/Default.xml").deleteFile());
    // A marker that no file bears, so an unchanged value proves that the load function was not
    // called.
    chosen = "none";
    actions().loadRandomSubPreset (typeName, capture, "T", ringShiftNode);
    EXPECT_EQ (chosen, "none");
}
} // namespace

namespace
{
// A node copy is the standard sub-preset load of the other node's settings.
TEST_F (SubPresets, CopyingANodeLoadsTheOtherAsASubPreset)
{
    auto& modulatable = firstModulatable (node);
    const auto amount = modulatable.getModulationPropertyID (0, 1);
    other.getState().setProperty ("Colour", "red", nullptr);
    other.getState().setProperty ("SubPresetName", "Red", nullptr);
    other.getState().setProperty ("Bypassed", true, nullptr);
    other.getState().setProperty (amount, 0.9, nullptr);
    node.getState().setProperty ("Bypassed", false, nullptr);
    node.getState().setProperty (amount, 0.2, nullptr);

    // Both nodes keep their parameters in the same order, so one index serves for source and
    // target.
    const auto row = static_cast<size_t> (modulatable.getSpec().indexInNode);
    other.getParameterHandler().getParameters()[row]->setValueNotifyingHost (0.7f);

    // Colour, name and the parameter value come from the other node, but the target keeps its own
    // bypass state and its modulation amount of 0.2, where the source has 0.9.
    ASSERT_TRUE (node.copySettingsFrom (other));
    EXPECT_EQ (node.getState()["Colour"].toString(), "red");
    EXPECT_EQ (node.getState()["SubPresetName"].toString(), "Red");
    EXPECT_FALSE (static_cast<bool> (node.getState()["Bypassed"]));
    EXPECT_DOUBLE_EQ (static_cast<double> (node.getState()[amount]), 0.2);
    EXPECT_FLOAT_EQ (modulatable.getValue(), 0.7f);
    // The source must not be altered by being copied from.
    EXPECT_EQ (other.getState()["SubPresetName"].toString(), "Red");
}
} // namespace

namespace
{
// The groups and the rack in a preset tree, before the graph builder makes them.
TEST (PresetTreeGroups, GroupsAndTheRackOrderTravelInThePresetTree)
{
    const auto home = makeFreshDataHome ("groups");
    const ScopedDataHome scope (home);
    NodeTestGraph graph;
    auto& manager = graph.getGraph();
    auto bank = std::make_unique<TVKEffectsBank> (graph.interface(), 0);

    for (int index = 0; index < TVKProcessorGroup::numGroups; ++index)
    {
        // The bank receives a raw pointer, so the group has to be added to it before the move
        // hands ownership to the graph. Groups below numModulatorSlotGroups go to the graph only.
        auto group = std::make_unique<TVKProcessorGroup> (index, &manager);
        if (index >= TVKProcessorGroup::numModulatorSlotGroups)
            bank->addSlotGroup (group.get());
        manager.addProcessorGroup (std::move (group));
    }
    // Taken before the bank is moved away, because the unique_ptr is empty afterwards and the
    // checks still need the rack.
    auto* rack = bank.get();
    manager.addEffectsBank (std::move (bank));
    rack->setStoredSlotOrder ({ 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 });

    auto& actions = *graph.getProcessor().getPresetManager()->getPresetActions();
    auto tree = actions.createPresetTree();
    const auto appState = tree.getChildWithName ("App_State");
    const auto groups = appState.getChildWithName ("Processor_Group_States");
    // Children follow the group index: the modulator slots come first, and the last effect slot is
    // child 17.
    ASSERT_EQ (groups.getNumChildren(), 18);
    EXPECT_TRUE (groups.getChild (0).hasType ("Mod_Slot_1"));
    EXPECT_TRUE (groups.getChild (17).hasType ("SlotL"));
    const auto stored = appState.getChildWithName ("Processor_Group_Bank_States").getChildWithName ("EffectsBank1");
    EXPECT_EQ (stored["Routing"].toString(), "[6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]");
    EXPECT_EQ (stored["FullRackSubPresetName"].toString(), "Default");

    struct Case
    {
        const char* routing;
        juce::Array<int> expected;
    };

    const juce::Array<int> reordered { 17, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    // The cases share one rack, so their order matters. "[17, 6]" names two of the twelve slots,
    // and the others follow in their existing order: 17, 6, 7 and on to 16. "[5, 6]" has an index
    // that is not in this rack and "nonsense" is no list, so both leave the order set by the case
    // before. The full list then puts 6 to 17 back.
    for (const auto& c :
         { Case { "[17, 6]", reordered }, Case { "[5, 6]", reordered }, Case { "nonsense", reordered },
           Case { "[6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]", { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } } })
    {
        SCOPED_TRACE (c.routing);
        // Edits go into a copy, so each case starts from the same saved tree.
        auto changed = tree.createCopy();
        auto bankState = changed.getChildWithName ("App_State")
                             .getChildWithName ("Processor_Group_Bank_States")
                             .getChildWithName ("EffectsBank1");
        bankState.setProperty ("Routing", c.routing, nullptr);
        bankState.setProperty ("FullRackSubPresetName", "Wide", nullptr);
        // An unusable routing does not fail the preset: the call still returns true and the rack's
        // name is still taken over.
        ASSERT_TRUE (actions.applyPresetTree (changed, false, {}, "Rack", "NA", "User"));
        EXPECT_EQ (rack->getSlotOrder(), c.expected);
        EXPECT_EQ (rack->getSubPresetName(), "Wide");
    }
}
} // namespace
