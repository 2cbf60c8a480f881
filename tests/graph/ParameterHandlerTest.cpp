/*
 * Checks how a node's parameter handler turns a base value, its ramp and the connected modulation
 * signals into the value the node works with. The fixture builds a small graph in which two source
 * nodes put out set signals and a target node pulls its rows while a block is rendered. Tests
 * write slot settings as properties of the target's state and connect sources to its inputs, then
 * read either the value the node pulled or what the handler returns when called directly. Order
 * matters: rows are bound before their slots are used, and the graph is prepared before it
 * renders.
 */
#include <gtest/gtest.h>

#include <thread>

#include "NodeTestSupport.h"
#include "graph/modulation/TVKModulationCurves.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;

namespace
{
constexpr int sourceNode = 3;
constexpr int depthSourceNode = 4;
constexpr int targetNode = 5;
constexpr int targetKind = 19;
constexpr int firstModChannel = 2;
// Two channels come first, then 20 modulation inputs and 20 depth inputs, 42 in all. Modulator m
// feeds channel 2 + m and its depth source feeds channel 22 + m, which is where the literal 20 in
// the tests comes from.
constexpr int targetInputs = firstModChannel + 40;
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;

// Audio in, MIDI in, two sources and one node with a modulatable row 0 and a
// plain row 1 with two mappings.
class ParameterHandlerTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the interface and the host, declared first,
    // outlive the manager that is built on the interface's address.
    StubProcessorInterface processor;
    TestProcessor host { 2, 2 };
    std::unique_ptr<CountingGraphManager> manager;
    // Borrowed pointers: the manager owns the three nodes, so these are valid for as long as it
    // lives.
    TestNode* source = nullptr;
    TestNode* depthSource = nullptr;
    TestNode* target = nullptr;
    std::unique_ptr<TVKParameter> modulated;
    std::unique_ptr<TVKParameter> plain;
    TVKModulationNameCache nameCache;

    ParameterHandlerTest()
    {
        // The host keeps this rate and block size even when a test prepares the graph at another
        // rate. The ramp length test depends on that difference.
        host.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.audioProcessor = &host;
        manager = std::make_unique<CountingGraphManager> (&processor);
        processor.graphManager = manager.get();
        manager->setPlayConfigDetails (2, 2, sampleRate, blockSize);

        using IO = Graph::AudioGraphIOProcessor;
        manager->addNode (std::make_unique<IO> (IO::audioInputNode), 1);
        manager->addNode (std::make_unique<IO> (IO::midiInputNode), 2);
        source = addTestNode (sourceNode, 18, 0, 1);
        depthSource = addTestNode (depthSourceNode, 18, 0, 1);
        target = addTestNode (targetNode, targetKind, targetInputs, 2);

        modulated = std::make_unique<TVKParameter> (0, makeTestSpec (targetNode, 0, "Depth", true, firstModChannel),
                                                    &processor);
        plain =
            std::make_unique<TVKParameter> (1, makeTestSpec (targetNode, 1, "Rate", false, -1, 0.0f, 2), &processor);
        // The row numbers given here are the ones the tests later pass to the handler and use as
        // indices into the node's pulled values: 0 for the modulatable row, 1 for the plain one.
        target->getParameterHandler().bindParameter (0, modulated.get(), nameCache);
        target->getParameterHandler().bindParameter (1, plain.get(), nameCache);

        source->sourceValue = 0.0f;
        depthSource->sourceValue = 0.0f;
    }

    TestNode* addTestNode (int number, int kind, int ins, int outs)
    {
        // The raw pointer is taken before the move empties the unique_ptr. The node's number
        // doubles as its ID in the graph, so connections can be written with the same constants.
        auto node = std::make_unique<TestNode> (number, kind, ins, outs, &processor);
        auto* raw = node.get();
        manager->addNode (std::move (node), static_cast<juce::uint32> (number));
        return raw;
    }

    void setSlot (int modulator, const char* kind, const juce::var& value)
    {
        // Builds the name the binding gave the slot: kind "ModAmount" and modulator 0 make
        // "DepthModAmount0". The prefix is row 0's key, so this helper cannot reach the plain row.
        target->getState().setProperty (juce::String ("Depth") + kind + juce::String (modulator), value, nullptr);
    }

    void setBase (float value)
    {
        // Setting a value starts a ramp towards it. Jumping to its end lets the next block show
        // the full base value, so exact comparisons need no settling blocks.
        modulated->setValue (value);
        modulated->jumpRampToValue();
    }

    // Renders one block and returns the value the node pulled from its inputs.
    float render (float signal, float depthSignal = 0.0f)
    {
        // The signals have to be in place before the block is processed, as the sources put them
        // out during that same block. The audio buffer is scratch and its content is dropped.
        source->sourceValue = signal;
        depthSource->sourceValue = depthSignal;
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        manager->processBlock (buffer, midi);
        return target->values[0];
    }

    void prepare() { manager->prepareToPlay (sampleRate, blockSize); }
};
} // namespace

TEST_F (ParameterHandlerTest, BindingNamesTheSlotsAndWritesMappingsOnlyWhenThereAreSeveral)
{
    // The first argument picks the kind of setting, 0 for the amount and 4 for the depth range.
    // The second is the modulator, up to 19, and ends the name.
    EXPECT_EQ (modulated->getModulationPropertyID (0, 3).toString(), "DepthModAmount3");
    EXPECT_EQ (modulated->getModulationPropertyID (4, 19).toString(), "DepthDepthModRange19");
    EXPECT_EQ (target->getState()["RateCurrentMapping"], juce::var (0));
    EXPECT_FALSE (target->getState().hasProperty ("DepthCurrentMapping"));
    EXPECT_EQ (nameCache.size(), 1u);
    EXPECT_NE (target->getParameterHandler().getSlot (0, 19), nullptr);
    EXPECT_EQ (target->getParameterHandler().getSlot (1, 0), nullptr) << "a plain row has no slots";

    // The same key on another node shares the pooled names.
    TestNode other (targetNode, targetKind, targetInputs, 2, &processor);
    // The twin has the same key but is another parameter bound to another node. Had the names been
    // built again, the cache would hold two entries.
    TVKParameter twin (2, makeTestSpec (targetNode, 0, "Depth", true, firstModChannel), &processor);
    other.getParameterHandler().bindParameter (0, &twin, nameCache);
    EXPECT_EQ (nameCache.size(), 1u);
}

TEST_F (ParameterHandlerTest, ModulationFlagsFollowTheModInputs)
{
    auto& handler = target->getParameterHandler();
    EXPECT_FALSE (handler.rowHasModulation (0));

    manager->addConnection (sourceNode, 0, targetNode, firstModChannel + 20, false);
    EXPECT_FALSE (handler.rowHasModulation (0)) << "depth inputs do not count";

    // Channel 9 is the input of modulator 7 on row 0. The depth connection made above stays in
    // place to the end, so the flag also has to fall while a depth input is still connected.
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel + 7, false);
    EXPECT_TRUE (handler.rowHasModulation (0));
    EXPECT_FALSE (handler.rowHasModulation (1));

    manager->removeConnection (sourceNode, 0, targetNode, firstModChannel + 7, false);
    EXPECT_FALSE (handler.rowHasModulation (0));
}

TEST_F (ParameterHandlerTest, RampSpansOneHostBlockInNodeSamples)
{
    // One host block is 512 samples at 44.1 kHz and the ramp takes one step less, 511. At twice
    // the node rate the same stretch of time holds 1024 node samples, hence 1023 below.
    prepare();
    EXPECT_EQ (modulated->getRampLength(), 511);
    EXPECT_EQ (plain->getRampLength(), 511);

    manager->prepareToPlay (2.0 * sampleRate, blockSize);
    EXPECT_EQ (modulated->getRampLength(), 1023);
}

TEST_F (ParameterHandlerTest, RenderedModulationGivesTheShapedSum)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    prepare();

    // Unipolar, linear.
    setBase (0.0f);
    // A unipolar slot adds signal times amount to the base: 0.5 * 0.3 = 0.15. The signal of 3
    // counts as 1 and gives 0.3.
    setSlot (0, "ModAmount", 0.3f);
    EXPECT_NEAR (render (0.5f), 0.15f, 1.0e-6f);
    EXPECT_NEAR (target->getParameterHandler().getModulationSum (0), 0.15f, 1.0e-6f);
    EXPECT_NEAR (render (3.0f), 0.3f, 1.0e-6f) << "signals are clamped to 0..1";

    // Bipolar around a base of 0.5; the read-out shows twice the amount.
    setBase (0.5f);
    // A bipolar signal swings around its middle, adding (2 * signal - 1) * amount: 1 gives 0.5 +
    // 0.25, 0 gives 0.5 - 0.25, and 0.5 leaves the base alone.
    setSlot (0, "ModAmount", 0.25f);
    setSlot (0, "ModBiPolar", true);
    EXPECT_NEAR (render (0.5f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (render (1.0f), 0.75f, 1.0e-6f);
    EXPECT_NEAR (render (0.0f), 0.25f, 1.0e-6f);
    EXPECT_NEAR (target->getParameterHandler().getSlotAmount (0, 0), 0.5f, 1.0e-6f);

    // Bypassed: no contribution, the read-out still follows.
    setSlot (0, "ModBypass", true);
    EXPECT_NEAR (render (1.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (target->getParameterHandler().getSlotAmount (0, 0), 0.5f, 1.0e-6f);
    setSlot (0, "ModBypass", false);
    setSlot (0, "ModBiPolar", false);

    // Limited to 0..1 before mapping.
    setBase (0.9f);
    // 0.9 + 0.3 would be 1.2 and has to come out as exactly 1. The bipolar flag was cleared above,
    // so the full amount is added.
    setSlot (0, "ModAmount", 0.3f);
    EXPECT_FLOAT_EQ (render (1.0f), 1.0f);
}

TEST_F (ParameterHandlerTest, DepthModulationMovesTheAmountTowardAmountPlusRange)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    prepare();
    setBase (0.0f);
    setSlot (0, "ModAmount", 0.2f);
    setSlot (0, "DepthModRange", 0.5f);

    EXPECT_NEAR (render (1.0f, 1.0f), 0.2f, 1.0e-6f) << "no depth input: range ignored";

    manager->addConnection (depthSourceNode, 0, targetNode, firstModChannel + 20, false);
    // The depth signal scales the range before it is added to the amount: 0.2 + 1 * 0.5 = 0.7 at
    // full depth, 0.2 at none. With both signals at a half the result is 0.5 * (0.2 + 0.5 * 0.5) =
    // 0.225.
    EXPECT_NEAR (render (1.0f, 1.0f), 0.7f, 1.0e-6f);
    EXPECT_NEAR (render (1.0f, 0.0f), 0.2f, 1.0e-6f);
    EXPECT_NEAR (render (0.5f, 0.5f), 0.225f, 1.0e-6f);
}

TEST_F (ParameterHandlerTest, SkewCurveAtHalfSignal)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    prepare();
    setBase (0.0f);
    setSlot (0, "ModAmount", 1.0f);

    // Skew 0 is the straight line, so 0.5 stays 0.5. Opposite skews mirror each other at this
    // point: 0.9980733 for 0.5 and 1 - 0.9980733 = 0.0019267 for -0.5.
    const std::pair<float, float> cases[] = {
        { 1.0f, 0.9999997f }, { 0.5f, 0.9980733f }, { 0.25f, 0.9433476f }, { 0.0f, 0.5f }, { -0.5f, 0.0019267f },
    };

    for (const auto& [skew, expected] : cases)
    {
        setSlot (0, "ModRemapSkew", skew);
        // With base 0 and amount 1 the pulled value is the curve itself, so the rendered path and
        // the direct call must agree on the same number.
        EXPECT_NEAR (render (0.5f), expected, 2.0e-7f) << skew;
        EXPECT_NEAR (TVKModulationCurves::remapUnipolarSkew (0.5f, skew), expected, 2.0e-7f) << skew;
    }

    // A result this small needs a tighter tolerance. The 2e-7 used above would accept anything
    // from about 1.1e-7 to 5.1e-7.
    EXPECT_NEAR (TVKModulationCurves::remapUnipolarSkew (0.5f, -1.0f), 0.00000031f, 1.0e-8f);
}

TEST (ModulationCurvesTest, BipolarCurveKeepsItsFixedPoints)
{
    for (const float skew : { -1.0f, -0.3f, 0.0f, 0.4f, 1.0f })
    {
        EXPECT_FLOAT_EQ (remapBipolarSkew (0.5f, skew), 0.5f) << skew;
        EXPECT_NEAR (remapBipolarSkew (1.0f, skew), 1.0f, 1.0e-6f) << skew;
        EXPECT_NEAR (remapBipolarSkew (0.0f, skew), 0.0f, 1.0e-6f) << skew;
    }

    EXPECT_FLOAT_EQ (remapBipolarSkew (0.8f, 0.0f), 0.8f);
    // Each half is bent on its own: 0.75 lies halfway from the centre to the top, that half
    // becomes 0.9999997 through the unipolar curve, and it is scaled back to the upper half. 0.25
    // mirrors it downwards.
    EXPECT_NEAR (remapBipolarSkew (0.75f, 1.0f), 0.5f + 0.5f * 0.9999997f, 1.0e-6f);
    EXPECT_NEAR (remapBipolarSkew (0.25f, 1.0f), 0.5f - 0.5f * 0.9999997f, 1.0e-6f);
}

TEST_F (ParameterHandlerTest, ControlRateValueReadsTheSourcesOutputAndNeverSmooths)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    prepare();
    setBase (0.0f);
    setSlot (0, "ModAmount", 0.3f);
    // No block is rendered in this test. The handler takes the value stored on the source's
    // output, and 0.5 * 0.3 gives 0.15.
    source->setOutputValue (0.5f);

    auto& handler = target->getParameterHandler();
    EXPECT_NEAR (handler.computeValue (0), 0.15f, 1.0e-6f);

    // A ramp in progress is finished at once.
    modulated->setValue (0.4f);
    (void) modulated->advanceRamp (1);
    // Guards the checks after it: they mean something only while the ramp is still under way. The
    // value must then be 0.4 + 0.15 at once, not a step of the ramp.
    ASSERT_GT (modulated->getRampSamplesLeft(), 0);
    EXPECT_NEAR (handler.computeValue (0), 0.55f, 1.0e-6f);
    EXPECT_EQ (modulated->getRampSamplesLeft(), 0);
}

TEST_F (ParameterHandlerTest, PlainRowsSmoothAndRefreshTheirReadoutsOnChangeOnly)
{
    prepare();
    auto& handler = target->getParameterHandler();
    juce::AudioBuffer<float> block (targetInputs, 128);
    block.clear();

    EXPECT_FLOAT_EQ (handler.computeValueFromInputs (1, block), 0.0f);

    plain->setValue (0.5f);
    // One call advances the ramp by the block's 128 samples, about a quarter of the 511, so the
    // value lies between the ends. The read-out already shows the target value of 0.5.
    const auto first = handler.computeValueFromInputs (1, block);
    EXPECT_GT (first, 0.0f);
    EXPECT_LT (first, 0.5f) << "ramps over 511 samples";
    EXPECT_FLOAT_EQ (handler.getModulatedValue (1), 0.5f);

    for (int i = 0; i < 4; ++i)
        (void) handler.computeValueFromInputs (1, block);

    // Five calls have passed 5 * 128 = 640 samples by now, more than the 511 the ramp needs.
    EXPECT_FLOAT_EQ (handler.computeValueFromInputs (1, block), 0.5f);

    // A modulatable row with no connected input also takes the plain path.
    setBase (0.25f);
    EXPECT_FLOAT_EQ (handler.computeValueFromInputs (0, block), 0.25f);
    EXPECT_FLOAT_EQ (handler.getModulationSum (0), 0.0f);
}

TEST_F (ParameterHandlerTest, VoiceValuesUseThePerVoiceTablesOfTheSource)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    prepare();
    setBase (0.5f);
    setSlot (0, "ModAmount", 0.25f);
    setSlot (0, "ModBiPolar", true);

    // No voices: the "no value" entry reaches the shaping, full negative swing.
    auto& handler = target->getParameterHandler();
    EXPECT_NEAR (handler.computeVoiceValue (0, 0), 0.25f, 1.0e-6f);

    auto& voiced = source->getVoicedModsHandler();
    voiced.heldValues = { 1.0f };
    voiced.valuesThisBlock = { 0.5f };
    // The two calls read different tables: the held value 1 gives 0.5 + 0.25, while this block's
    // value 0.5 is the bipolar middle and leaves the base.
    EXPECT_NEAR (handler.computeVoiceValue (0, 0), 0.75f, 1.0e-6f);
    EXPECT_NEAR (handler.computeVoiceValueThisBlock (0, 0), 0.5f, 1.0e-6f);
}

TEST_F (ParameterHandlerTest, CurrentMappingPropertySwitchesTheMapping)
{
    target->getState().setProperty ("RateCurrentMapping", 1, nullptr);
    // The mapping has changed by the time the property is written; no block has to be rendered
    // first.
    EXPECT_EQ (plain->getCurrentMappingIndex(), 1);

    target->getState().removeProperty ("RateCurrentMapping", nullptr);
    EXPECT_EQ (plain->getCurrentMappingIndex(), 1) << "an absent property is ignored";
}

TEST_F (ParameterHandlerTest, ModulatedBlocksAllocateNothing)
{
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    manager->addConnection (depthSourceNode, 0, targetNode, firstModChannel + 20, false);
    prepare();
    setSlot (0, "ModAmount", 0.3f);
    setSlot (0, "DepthModRange", 0.2f);
    setSlot (0, "ModBiPolar", true);

    // Recording is switched off so that the test nodes' own bookkeeping is not part of the count.
    for (auto* node : { source, depthSource, target })
        node->recordEvents = false;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Starts at a value the final check refuses, so a count that was never written cannot pass as
    // zero.
    long allocations = -1;

    // Off the message thread, as the host's audio thread; a start request in
    // the middle runs the control-rate pull as well.
    std::thread audioThread (
        [&]
        {
            // Counting starts inside the thread, after the buffers were built and the thread was
            // launched, and stops before it ends, so only the blocks and their inputs are
            // measured.
            AllocationCounter counter;
            counter.start();

            for (int block = 0; block < 20; ++block)
            {
                source->sourceValue = static_cast<float> (block % 5) * 0.25f;
                depthSource->sourceValue = 0.5f;

                if (block == 10)
                    target->requestUpdate (1);

                buffer.clear();
                manager->processBlock (buffer, midi);
            }

            allocations = counter.stop();
        });
    audioThread.join();

    // Block 19 has signal (19 % 5) * 0.25 = 1. The amount is 0.3 + 0.5 * 0.2 = 0.4, added to a
    // base of 0.
    EXPECT_EQ (allocations, 0);
    // The last block's full signal, bipolar, with the amount moved halfway to amount + range.
    EXPECT_NEAR (target->values[0], 0.4f, 1.0e-5f);
}

// A node pulls its rows only in a block after something a pull reads moved:
// a value set on any thread, a mapping, a modulation connection; a ramp and a
// modulated row are pulled every block until they settle or go.
TEST_F (ParameterHandlerTest, RowsArePulledAgainOnlyAfterSomethingMoved)
{
    prepare();
    const auto pullsDuring = [this] (int blocks, float signal = 0.0f)
    {
        // The counter runs on for the life of the node, so each check takes the difference across
        // its own blocks.
        const auto before = target->getPullCount();
        for (int block = 0; block < blocks; ++block)
            render (signal);
        return target->getPullCount() - before;
    };

    EXPECT_EQ (pullsDuring (1), 1u) << "the first block after a prepare pulls";
    EXPECT_EQ (pullsDuring (3), 0u);

    // A value from another thread ramps, here over two and a half blocks:
    // pulled until the ramp ends.
    plain->setRampLength (2 * blockSize + blockSize / 2);
    std::thread automation ([this] { plain->setValue (0.5f); });
    automation.join();
    EXPECT_EQ (pullsDuring (1), 1u);
    const auto ramping = target->values[1];
    EXPECT_GT (ramping, 0.0f);
    EXPECT_EQ (pullsDuring (4), 2u) << "the ramp ends in the third block";
    const auto settled = target->values[1];
    EXPECT_GT (settled, ramping);
    EXPECT_EQ (pullsDuring (2), 0u);
    EXPECT_EQ (target->values[1], settled);

    target->getState().setProperty ("RateCurrentMapping", 1, nullptr);
    EXPECT_GE (pullsDuring (3), 1u);
    EXPECT_NE (target->values[1], settled) << "the other mapping gives another plain value";

    // Modulated, the row follows its source every block.
    setBase (0.5f);
    manager->addConnection (sourceNode, 0, targetNode, firstModChannel, false);
    setSlot (0, "ModAmount", 0.25f);
    // At full signal the row gives 0.5 + 0.25 = 0.75, and the following block without signal drops
    // it back to 0.5. A constant signal still costs one pull a block.
    EXPECT_EQ (pullsDuring (4, 1.0f), 4u);
    const auto modulatedValue = target->values[0];
    EXPECT_EQ (pullsDuring (1, 0.0f), 1u);
    EXPECT_NE (target->values[0], modulatedValue);

    manager->removeConnection (sourceNode, 0, targetNode, firstModChannel, false);
    // Losing the connection counts as a move and costs one more pull, after which the row rests
    // again.
    EXPECT_EQ (pullsDuring (1), 1u);
    EXPECT_EQ (pullsDuring (3), 0u);
}
