/*
 * Checks how the processor drives its graph from block to block: transport and tempo changes must
 * reach prepared nodes, and a new oversampling factor must re-prepare the graph. The fixture puts
 * a TestNode into the graph, and the node records events by name for the tests to count. Changes
 * are made between blocks through the play head, the session or the processing settings, and the
 * next processBlock picks them up. The hold tests do without the node and judge the graph by its
 * prepared state and the level of a tone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/TVKServiceKeys.h"
#include "graph/NodeTestSupport.h"
#include "orvia_test/StraightThroughProcessor.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKSessionInfo.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int testNodeNumber = 5;
constexpr int testNodeKind = 10;

struct Transport final : juce::AudioPlayHead
{
    bool playing = false;
    juce::int64 time = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        return info;
    }
};

// Takes an exponent, not a factor: 1 leads to a factor of 2, and 2 to a factor of 4. The tests
// read the factor after the next block has run.
void requestOversamplingExponent (OrviaAudioProcessor& processor, int exponent)
{
    juce::ValueTree section (TVKProcessingSettings::treeType);
    section.setProperty (TVKProcessingSettings::oversamplingFactorId, exponent, nullptr);
    processor.getProcessingSettings()->applyGlobalProperties (section);
}

// Runs a steady 0.5 tone through the processor; the peak of the last block's output.
float peakOfSteadyTone (OrviaAudioProcessor& processor, int numBlocks)
{
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        // The phase runs on across blocks (sample 3 of block 2 is number 515), so block borders
        // add no jumps. A period is about 126 samples, so a block of 256 holds two full ones and
        // its peak comes close to 0.5.
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.05f * static_cast<float> (block * blockSize + i)));

        processor.processBlock (buffer, midi);
        // Overwritten by each block, so the output while the oversampled graph settles does not
        // count.
        peak = buffer.getMagnitude (0, 0, blockSize);
    }

    return peak;
}

// The processor with one node of the node framework in its graph, run block by block.
class ProcessorWithNode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (sampleRate, blockSize);
        // The graph takes ownership of the node; the raw pointer kept here stays usable while the
        // node remains in the processor's graph.
        auto owned = std::make_unique<orvia::test::TestNode> (testNodeNumber, testNodeKind, 0, 0, &processor);
        node = owned.get();
        ASSERT_NE (processor.getGraph().addNode (std::move (owned), testNodeNumber), nullptr);
        processor.setPlayHead (&transport);
        runBlock();
        // Drops the events of the set-up block so that tests count just their own. blockCount is
        // not reset, so it starts at 1.
        node->events.clear();
    }

    // transport is declared after processor and so is destroyed first; the processor must not keep
    // a pointer to it.
    void TearDown() override { processor.setPlayHead (nullptr); }

    void runBlock()
    {
        juce::AudioBuffer<float> buffer (4, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // Moves on after the block, so the block sees its own start time: 0 for the first one
        // played, 256 for the next.
        if (transport.playing)
            transport.time += blockSize;
    }

    int count (const juce::String& event) const
    {
        return static_cast<int> (std::count (node->events.begin(), node->events.end(), event));
    }

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    // Member initialisers run in declaration order, so the graph is wired after the processor
    // exists and before SetUp prepares it.
    const bool wiredStraightThrough = orvia::test::wireStraightThrough (processor);
    Transport transport;
    orvia::test::TestNode* node = nullptr;
};

TEST_F (ProcessorWithNode, TheGraphManagerIsTheProcessorsGraph)
{
    EXPECT_EQ (processor.getAudioGraphManager(), static_cast<TVKAudioGraphManagerInterface*> (&processor.getGraph()));
    EXPECT_EQ (processor.getAudioGraphManager()->getNodeProcessor (testNodeNumber), node);
    EXPECT_TRUE (node->isPreparedNode());
    EXPECT_EQ (node->blockCount, 1);
}

TEST_F (ProcessorWithNode, TransportChangesReachPreparedNodes)
{
    runBlock();
    EXPECT_TRUE (node->events.empty() || count ("apply") == 0);
    EXPECT_EQ (processor.getGraph().lastTransportState, 0);

    // Start: the node takes its parameters again at once, in the same block.
    transport.playing = true;
    runBlock();
    EXPECT_EQ (processor.getGraph().lastTransportState, 1);
    EXPECT_EQ (count ("apply"), 1);

    node->events.clear();
    runBlock();
    // Still playing, so there is no new transition and the node must not be told to take its
    // parameters again.
    EXPECT_EQ (count ("apply"), 0);

    transport.playing = false;
    runBlock();
    EXPECT_EQ (processor.getGraph().lastTransportState, 0);
    EXPECT_EQ (count ("stopped"), 1);
}

TEST_F (ProcessorWithNode, TempoScaleChangesMarkPreparedNodesOnce)
{
    runBlock();
    EXPECT_EQ (count ("apply"), 0);

    // A ValueTree refers to shared data, so setting the property through the returned tree changes
    // the session itself.
    processor.getSessionInfo()->getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 2.0, nullptr);
    runBlock();
    EXPECT_EQ (count ("apply"), 1);
    EXPECT_FLOAT_EQ (processor.getProcessingSettings()->lastBpmScalar, 2.0f);

    runBlock();
    // The events were not cleared in between, so a count still at 1 means the unchanged scale
    // caused no second apply.
    EXPECT_EQ (count ("apply"), 1);
}

TEST (ProcessorGraphHold, OversamplingChangedDuringAHoldIsPreparedWhenTheHoldLifts)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    auto& graph = processor.getGraph();

    graph.setRebuildsEnabled (false);
    requestOversamplingExponent (processor, 1);

    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getOversamplingState().factor, 2);
    // The block adopts the new factor, but the hold leaves the graph unprepared until
    // setRebuildsEnabled (true), which prepares it before returning.
    EXPECT_FALSE (graph.isPrepared());

    graph.setRebuildsEnabled (true);
    EXPECT_TRUE (graph.isPrepared());

    // A steady tone comes back out of the oversampled graph.
    const auto peak = peakOfSteadyTone (processor, 8);
    EXPECT_NEAR (peak, 0.5f, 0.02f);
}

// The re-prepare inside a block reallocates the work buffer and the oversampler;
// the block in flight must only use the new ones.
TEST (ProcessorGraphHold, OversamplingChangeInsideABlockKeepsProcessing)
{
    // With true, the reported block size is 128, half of what prepareToPlay and the blocks use;
    // with false, nothing is reported beforehand. The re-prepare has to cope with blocks of 256 in
    // both cases.
    for (const bool hostReportedDetails : { true, false })
    {
        OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
        orvia::test::wireStraightThrough (processor);
        if (hostReportedDetails)
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize / 2);
        processor.prepareToPlay (sampleRate, blockSize);

        requestOversamplingExponent (processor, 2);
        const auto peak = peakOfSteadyTone (processor, 16);

        EXPECT_EQ (processor.getOversamplingState().factor, 4);
        EXPECT_NEAR (peak, 0.5f, 0.02f) << "host details " << hostReportedDetails;
    }
}
} // namespace
