#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/NodeTestSupport.h"
#include "interface/TVKPresetManagerInterface.h"
#include "nodes/TVKModulatorInputNode.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/TVKPresetLoadVersion.h"
#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Sanitizers.h"
#include "presets/TVKPresetActions.h"
#include "processor/TVKStateBlock.h"

using namespace orvia::test;

namespace
{
namespace Carrier = TVKConstants::CarrierProcessorKeys;
namespace Pitch = TVKConstants::PitchDetectionKeys;
constexpr int midi = NodeTestGraph::midi;
const int ringShiftNode =
    TVKConstants::getEffectSlotNode (0, static_cast<int> (TVKConstants::TVKEffectSlotPosition::ringShift));
// Slot A's ring-shift frequency (row 3 of node 36).
constexpr int ringShiftFrequencyIndex = 129;

/** The voice chain's nodes that the migrations reach: 23 and 24 as they are,
    stand-ins of the carrier (26), the pitch corrector (25) and one ring-shift
    node, all bound to their catalogue parameters. */
struct VoiceChain
{
    VoiceChain()
        : modulatorInput (graph.add (std::make_unique<TVKModulatorInputNode> (graph.interface()))),
          detector (graph.add (std::make_unique<TVKPitchDetectionNode> (graph.interface()))),
          corrector (
              graph.add (std::make_unique<TestNode> (TVKConstants::pitchCorrectionNode, 2, 3, 4, graph.interface()))),
          carrier (graph.add (
              std::make_unique<TestNode> (TVKConstants::carrierProcessorNode, 3, 926, 2, graph.interface()))),
          ringShift (graph.add (std::make_unique<TestNode> (
              ringShiftNode, TVKChannelMaps::ringShiftKind,
              static_cast<int> (
                  TVKChannelMaps::channelNameTables[TVKChannelMaps::ringShiftKind].inputChannelNames.size()),
              2, graph.interface())))
    {
        for (auto& key : Carrier::oscFixedTuningActive)
            carrier.getState().setProperty (key, true, nullptr);
        carrier.getState().setProperty (Carrier::pitchBendRangeSemitones, 12, nullptr);
        detector.getState().setProperty (Pitch::pitchGlideActive, true, nullptr);
        graph.prepare (48000.0, 512);
    }

    bool midiConnected (int destination)
    {
        return graph.getGraph().isConnected (TVKConstants::midiInputNode, midi, destination, midi);
    }

    NodeTestGraph graph;
    TVKModulatorInputNode& modulatorInput;
    TVKPitchDetectionNode& detector;
    TestNode& corrector;
    TestNode& carrier;
    TestNode& ringShift;
};
} // namespace

// Outside a preset load the record holds the running version, so validations
// that arrive then run no migration.
TEST (VoiceChainMigrations, OutsideAPresetLoadNoMigration)
{
    VoiceChain chain;
    ASSERT_NE (chain.graph.getProcessor().getPresetManager(), nullptr);
    EXPECT_EQ (TVKPresetLoadVersion::getLoadedPresetVersion (chain.graph.interface()), juce::String ("1.2.0"));

    chain.modulatorInput.getState().setProperty (TVKConstants::ModulatorInputKeys::gateSpeedMode, 0, nullptr);
    const TVKMessage validations { TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS, {}, {}, {}, {} };
    chain.modulatorInput.handleMessage (&validations);
    chain.modulatorInput.validateLoadedState (false);
    chain.detector.validateLoadedState (false);

    EXPECT_EQ (static_cast<int> (chain.carrier.getState()[Carrier::pitchBendRangeSemitones]), 12);
    EXPECT_EQ (static_cast<int> (chain.modulatorInput.getState()[TVKConstants::ModulatorInputKeys::gateSpeedMode]), 0);
    EXPECT_FALSE (chain.midiConnected (TVKConstants::carrierProcessorNode));
}

// The steps run on the loader's state validations, by the preset's version:
// each for presets older than its limit only; text that is no version runs none.
TEST (VoiceChainMigrations, StateValidationStepsFollowTheVersion)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* version;
        bool fixedTuningsOff;
        bool glideOff;
        bool midiAdded;
        bool pitchBendTwo;
    };

    for (const auto& c : { Case { "0.1.3", true, true, true, true }, Case { "0.1.4", false, true, true, true },
                           Case { "0.1.8", false, false, true, true }, Case { "0.2.2", false, false, false, true },
                           Case { "0.2.3", false, false, false, false }, Case { "1.2.0", false, false, false, false },
                           Case { "0.1", false, false, false, false }, Case { "", false, false, false, false } })
    {
        VoiceChain chain;
        TVKModulatorInputNode::migrateOtherNodes (chain.graph.getGraph(), c.version);

        for (const auto& key : Carrier::oscFixedTuningActive)
            EXPECT_EQ (static_cast<bool> (chain.carrier.getState()[key]), ! c.fixedTuningsOff) << c.version;
        EXPECT_EQ (static_cast<bool> (chain.detector.getState()[Pitch::pitchGlideActive]), ! c.glideOff) << c.version;
        EXPECT_EQ (chain.midiConnected (TVKConstants::carrierProcessorNode), c.midiAdded) << c.version;
        EXPECT_EQ (chain.midiConnected (TVKConstants::pitchCorrectionNode), c.midiAdded) << c.version;
        EXPECT_EQ (static_cast<int> (chain.carrier.getState()[Carrier::pitchBendRangeSemitones]),
                   c.pitchBendTwo ? 2 : 12)
            << c.version;
    }

    // A connection already there is not added twice.
    VoiceChain chain;
    chain.graph.connectMidi (TVKConstants::midiInputNode, TVKConstants::carrierProcessorNode);
    TVKModulatorInputNode::migrateOtherNodes (chain.graph.getGraph(), "0.1.0");
    EXPECT_TRUE (chain.midiConnected (TVKConstants::carrierProcessorNode));
    EXPECT_TRUE (chain.midiConnected (TVKConstants::pitchCorrectionNode));
}

// Node 23's own steps: the gate speed for presets before 0.1.4.
TEST (VoiceChainMigrations, OldPresetsGetTheFastGate)
{
    for (const auto& [version, expected] : { std::pair { "0.1.3", 1 }, std::pair { "0.1.4", 0 } })
    {
        VoiceChain chain;
        auto& state = chain.modulatorInput.getState();
        state.setProperty (TVKConstants::ModulatorInputKeys::gateSpeedMode, 0, nullptr);
        TVKModulatorInputNode::migrateLoadedState (chain.graph.getGraph(), state, version);
        EXPECT_EQ (static_cast<int> (state[TVKConstants::ModulatorInputKeys::gateSpeedMode]), expected) << version;
    }
}

// Ring-shift frequencies of presets before 0.1.2 move from the older mapping
// numbering: 1 (a note) becomes Hz of that note; 2 becomes 0 and 3 becomes 1,
// the value kept and snapped into the new mapping; 0 stays.
TEST (VoiceChainMigrations, RingShiftFrequenciesLeaveTheOldMappingNumbering)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr float kept = -1.0e9f;

    struct Case
    {
        const char* version;
        int oldMapping;
        float valueInHz; // set in mapping 0 before the stored number changes
        int newMapping;
        float expected; // `kept`: the value before, snapped into the new mapping
    };

    for (const auto& c : { Case { "0.1.1", 1, 69.0f, 0, 440.0f }, Case { "0.1.1", 1, -81.0f, 0, -880.0f },
                           Case { "0.1.1", 0, 250.0f, 0, 250.0f }, Case { "0.1.1", 2, 250.0f, 0, kept },
                           Case { "0.1.1", 3, 250.0f, 1, kept }, Case { "0.1.2", 2, 250.0f, 2, kept } })
    {
        VoiceChain chain;
        auto& frequency = chain.graph.parameter (ringShiftFrequencyIndex);
        ASSERT_EQ (chain.ringShift.getParameterHandler().getParameter (3), &frequency);
        const auto& key = frequency.getSpec().currentMappingKey;

        // The stored number changes while the host value stays.
        frequency.setConvertValueOnMappingChange (false);
        frequency.setPlainValue (c.valueInHz);
        const auto normalised = frequency.getValue();
        chain.ringShift.getState().setProperty (key, c.oldMapping, nullptr);
        frequency.setValueNotifyingHost (normalised);
        const auto before = static_cast<double> (frequency.getPlainValue());

        TVKModulatorInputNode::migrateLoadedState (chain.graph.getGraph(), chain.modulatorInput.getState(), c.version);

        SCOPED_TRACE (juce::String (c.version) + ", old mapping " + juce::String (c.oldMapping));
        EXPECT_EQ (static_cast<int> (chain.ringShift.getState()[key]), c.newMapping);
        EXPECT_EQ (frequency.getCurrentMappingIndex(), juce::jmin (c.newMapping, 1));
        const auto expected = c.expected == kept
                                  ? static_cast<float> (frequency.getCurrentMapping().range.snapToLegalValue (before))
                                  : c.expected;
        EXPECT_NEAR (frequency.getPlainValue(), expected, 0.01f * std::abs (expected) + 1.0e-3f);
    }
}

// Node 24: before 0.1.2 the global mode numbering swapped MIDI Instrument and
// External and had no MIDI Track.
TEST (VoiceChainMigrations, GlobalModeLeavesTheOldNumbering)
{
    struct Case
    {
        const char* version;
        int stored;
        int migrated;
    };

    for (const auto& c : { Case { "0.1.1", 1, 2 }, Case { "0.1.1", 2, 1 }, Case { "0.1.1", 3, 0 },
                           Case { "0.1.1", 0, 0 }, Case { "0.1.2", 1, 1 }, Case { "0.1.2", 3, 3 } })
    {
        juce::ValueTree state ("TVKPitchDetectionNode_Main");
        state.setProperty (Pitch::globalSynthMode, c.stored, nullptr);
        TVKPitchDetectionNode::migrateLoadedState (state, c.version, false);
        EXPECT_EQ (static_cast<int> (state[Pitch::globalSynthMode]), c.migrated) << c.version << " " << c.stored;
    }
}

// Before 1.1.1 a state without a snap mode gets 1 from a preset file and 2
// from the host's session; later ones leave it absent (it reads as 1).
TEST (VoiceChainMigrations, MissingSnapModeDependsOnWhereTheStateCameFrom)
{
    struct Case
    {
        const char* version;
        bool restoringSession;
        int expected; // -1: still absent
    };

    for (const auto& c : { Case { "1.1.0", false, 1 }, Case { "1.1.0", true, 2 }, Case { "1.1.1", true, -1 },
                           Case { "1.2.0", false, -1 } })
    {
        juce::ValueTree state ("TVKPitchDetectionNode_Main");
        TVKPitchDetectionNode::migrateLoadedState (state, c.version, c.restoringSession);
        EXPECT_EQ (state.hasProperty (Pitch::scaleSnapMode), c.expected >= 0) << c.version;
        if (c.expected >= 0)
            EXPECT_EQ (static_cast<int> (state[Pitch::scaleSnapMode]), c.expected) << c.version;
    }

    // A stored snap mode stays.
    juce::ValueTree state ("TVKPitchDetectionNode_Main");
    state.setProperty (Pitch::scaleSnapMode, 0, nullptr);
    TVKPitchDetectionNode::migrateLoadedState (state, "1.0.0", true);
    EXPECT_EQ (static_cast<int> (state[Pitch::scaleSnapMode]), 0);
}

// Through the preset loader: an old preset file gets its version's steps.
TEST (VoiceChainMigrations, APresetFileLoadRunsTheStepsOfItsVersion)
{
    struct Case
    {
        const char* version;
        int gateSpeedMode;
        bool midiAdded;
    };

    for (const auto& c : { Case { "0.1.3", 1, true }, Case { "0.2.2", 0, false } })
    {
        SCOPED_TRACE (c.version);
        VoiceChain chain;
        auto& actions = *chain.graph.getProcessor().getPresetManager()->getPresetActions();
        chain.modulatorInput.getState().setProperty (TVKConstants::ModulatorInputKeys::gateSpeedMode, 0, nullptr);

        auto tree = actions.createPresetTree();
        tree.getChildWithName ("Meta").setProperty ("VERSION", c.version, nullptr);
        const auto file = getTestDataHome().getChildFile ("Old " + juce::String (c.version) + ".xml");
        ASSERT_TRUE (writePresetText (file, toPresetFileText (tree)));

        actions.loadDiskBasedPresetFile (file, "User");

        EXPECT_EQ (static_cast<int> (chain.modulatorInput.getState()[TVKConstants::ModulatorInputKeys::gateSpeedMode]),
                   c.gateSpeedMode);
        EXPECT_EQ (chain.midiConnected (TVKConstants::carrierProcessorNode), c.midiAdded);
        EXPECT_EQ (chain.midiConnected (TVKConstants::pitchCorrectionNode), c.midiAdded);
        EXPECT_EQ (static_cast<int> (chain.carrier.getState()[Carrier::pitchBendRangeSemitones]), 2);
        EXPECT_EQ (chain.graph.getProcessor().getPresetManager()->getCurrentPresetInfo()->version, "1.2.0");
    }
}

// A host may restore its project from a thread of its own: the loader's
// messages then arrive later, and still see the project's version.
TEST (VoiceChainMigrations, AHostRestoreOffTheMessageThreadStillMigrates)
{
    VoiceChain chain;
    auto& processor = chain.graph.getProcessor();
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    auto root = TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize())).element;
    root->getChildByName ("Meta")->setAttribute ("VERSION", "0.1.3");
    TVKStateBlock::write (*root, block);

    // The restore holds the message thread off while it runs, so the message
    // thread goes on with its loop meanwhile, as a host's does.
    std::atomic<bool> restored { false };
    std::thread host (
        [&]
        {
            processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            restored = true;
        });
    EXPECT_TRUE (pumpUntil ([&] { return restored.load(); }, 60000));
    host.join();
    // The migration runs from queued messages: wait for its results, however loaded the machine.
    EXPECT_TRUE (pumpUntil ([&] { return chain.midiConnected (TVKConstants::carrierProcessorNode); }));
    EXPECT_TRUE (pumpUntil ([&] { return chain.midiConnected (TVKConstants::pitchCorrectionNode); }));
    EXPECT_TRUE (pumpUntil ([&] { return processor.getPresetManager()->getCurrentPresetInfo()->version == "1.2.0"; }));
}
