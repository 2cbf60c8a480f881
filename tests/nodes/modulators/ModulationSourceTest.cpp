/*
 * Checks what the four modulation sources have in common: their buses, rows and readouts, the
 * level history, the published value, the per-voice values and processing without allocation.
 * Factories from maker let one table of cases build different node types, and NodeTestGraph or
 * SourceGraph runs them. Level histories are tested on the writer and the readout alone, with no
 * node or graph. Drawings, MIDI and buffers for the allocation test are prepared first, so that
 * only processing, resets and update requests are counted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ModulatorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKLevelHistoryWriter.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"
#include "nodes/modulators/TVKVoicedModulationInfo.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
constexpr int macro1 = 3;
constexpr int macro2 = 4;
constexpr int lfo1 = 5;
constexpr int curve1 = 6;
constexpr int follower1 = 7;
constexpr int macro1Index = 0;

using MakeSource = std::function<std::unique_ptr<TVKModulationSourceNode> (int, TVKProcessorInterface*)>;

template <typename Node>
MakeSource maker()
{
    // The lambda captures nothing and returns the concrete unique_ptr, which converts to the base
    // type, so sources of different classes fit into one MakeSource.
    return [] (int number, TVKProcessorInterface* p) { return std::make_unique<Node> (number, p); };
}
} // namespace

TEST (ModulationSource, EachSourceHasItsBusesRowsHistoryAndName)
{
    struct Case
    {
        MakeSource make;
        int number;
        int inputs;
        int rows;
        int historyBuffers;
        const char* displayName;
    };

    // The inputs come to 40 channels per parameter row: 4 rows make 160 for the LFO. The
    // follower's 122 are 3 x 40 plus 2 for its stereo audio input.
    const Case cases[] {
        { maker<TVKMacroNode>(), macro2, 40, 1, 0, "Macro 2" },
        { maker<TVKSynthMorphingLFONode>(), 20, 160, 4, 1, "LFO 6" },
        { maker<TVKSynthClickableEnvelopeNode>(), curve1, 80, 2, 1, "Curve 1" },
        { maker<TVKSynthEnvelopeFollowerNode>(), 19, 122, 3, 2, "Follow 5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.displayName);
        const auto node = c.make (c.number, nullptr);
        EXPECT_EQ (node->getTotalNumInputChannels(), c.inputs);
        EXPECT_EQ (node->getTotalNumOutputChannels(), 1);
        EXPECT_EQ (node->getParameterHandler().getNumRows(), c.rows);
        auto* readout = readoutCast<TVKModulationSourceReadout> (node->getReadout());
        // The assertion must stop the test here, as the history checks below go through this
        // pointer.
        ASSERT_NE (readout, nullptr);
        for (int history = 0; history < c.historyBuffers; ++history)
            EXPECT_NE (readout->getHistory (history), nullptr);
        // The index just past the last history has to give null; with the loop above this pins the
        // exact number of histories, including none for the macro.
        EXPECT_EQ (readout->getHistory (c.historyBuffers), nullptr);
        // The macro adds its user's name to this (below).
        EXPECT_EQ (node->TVKProcessorNodeBase::getDisplayName(), c.displayName);
    }
}

// At 44.1 kHz a window is 441 samples: with 128-sample blocks every fourth
// block writes the peak of the four, with 512-sample blocks every block writes.
// Every history of the source gets the same entries.
TEST (ModulationSource, LevelHistoryKeepsThePeakOfEachTenMilliseconds)
{
    struct Block
    {
        float value;
        int numSamples;
    };

    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
        std::vector<float> entries;
    };

    // Four blocks of 128 make 512 samples and pass 441, while three make only 384. In the last
    // case 0.4 completes the window whose peak is 0.8 and then opens the next, where it beats 0.1
    // and 0.2; without the carry-over the second entry could not exceed 0.2.
    const Case cases[] {
        { "short blocks", { { 0.2f, 128 }, { 0.9f, 128 }, { 0.1f, 128 }, { 0.3f, 128 } }, { 0.9f } },
        { "three short blocks: no window yet", { { 0.2f, 128 }, { 0.9f, 128 }, { 0.1f, 128 } }, {} },
        { "long blocks", { { 0.5f, 512 }, { 0.25f, 512 }, { 0.75f, 512 } }, { 0.5f, 0.25f, 0.75f } },
        // The block that completes a window opens the next one unless it was the peak.
        { "a falling value carries over",
          { { 0.8f, 300 }, { 0.4f, 300 }, { 0.1f, 300 }, { 0.2f, 300 } },
          { 0.8f, 0.4f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKModulationSourceReadout readout (2);
        TVKLevelHistoryWriter writer;
        // The sample rate sets the window length, so it has to be given before the first push.
        writer.reset (44100.0);

        for (const auto& block : c.blocks)
            writer.push (block.value, block.numSamples, readout);

        for (int history = 0; history < readout.numHistories; ++history)
        {
            std::array<float, 8> out {};
            const auto n = readout.getHistory (history)->copyLatest (out.data(), static_cast<int> (out.size()));
            // Only the n entries copied are compared, oldest first; eight places are more than a
            // case here produces.
            EXPECT_EQ (std::vector<float> (out.begin(), out.begin() + n), c.entries) << "history " << history;
        }
    }
}

TEST (ModulationSource, MacroWritesItsValueOnEverySampleAndPublishesIt)
{
    SourceGraph<TVKMacroNode> source (macro1);
    source.prepare();
    source.graph.setParameterText (macro1Index, "30%");

    const auto output = source.render (2048);

    // Published at the first block's full pull, before any block ran.
    EXPECT_FLOAT_EQ (source.node.getOutputValue(), 0.3f);

    for (const auto sample : output)
        ASSERT_FLOAT_EQ (sample, 0.3f);
}

TEST (ModulationSource, MacroDisplayNameCarriesTheUsersNameInTitleCase)
{
    struct Case
    {
        int node;
        juce::String name;
        juce::String displayName;
    };

    // A name that matches the node's own default, in whatever case, adds nothing. Others are
    // trimmed and put in title case, so "MY SWEEP" becomes "My Sweep", but "lfo" is kept as the
    // capitals "LFO".
    const Case cases[] {
        { macro1, "filter sweep", "Macro 1 - Filter Sweep" },
        { macro1, "MACRO 1", "Macro 1" },
        { macro1, "Macro 1", "Macro 1" },
        { macro1, "MY SWEEP", "Macro 1 - My Sweep" },
        { macro1, "lfo depth", "Macro 1 - LFO Depth" },
        { macro1, "  filter sweep  ", "Macro 1 - Filter Sweep" },
        { macro1, "", "Macro 1 - " },
        { macro2, "macro 2", "Macro 2" },
        { macro2, "filter sweep", "Macro 2 - Filter Sweep" },
    };

    for (const auto& c : cases)
    {
        TVKMacroNode node (c.node, nullptr);
        node.getState().setProperty (TVKConstants::MacroKeys::macroName, c.name, nullptr);
        EXPECT_EQ (node.getDisplayName(), c.displayName) << c.name;
    }

    // A node that was never renamed already holds "Untitled" in its state, and the display name
    // shows it like a name the user chose.
    TVKMacroNode fresh (macro1, nullptr);
    EXPECT_EQ (fresh.getState().getProperty (TVKConstants::MacroKeys::macroName).toString(), "Untitled");
    EXPECT_EQ (fresh.getDisplayName(), "Macro 1 - Untitled");
}

// Nothing sets a voice count yet; a voice owner that does finds each block's
// per-voice values cleared to the no-value mark.
TEST (ModulationSource, BlocksClearThePerVoiceValuesOfEverySource)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    constexpr int numVoices = 3;

    struct Case
    {
        MakeSource make;
        int number;
    };

    const Case cases[] { { maker<TVKMacroNode>(), macro1 },
                         { maker<TVKSynthMorphingLFONode>(), lfo1 },
                         { maker<TVKSynthClickableEnvelopeNode>(), curve1 },
                         { maker<TVKSynthEnvelopeFollowerNode>(), follower1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.number);
        NodeTestGraph graph;
        auto& node = graph.add (c.make (c.number, graph.interface()));
        graph.connect (c.number, 0, NodeTestGraph::audioOutput, 0);

        auto& voiced = node.getVoicedModsHandler();
        voiced.setVoiceCount (numVoices);
        voiced.numVoices = numVoices;
        // Starting from 0.5 makes the clearing visible: a block that left the values alone would
        // fail the checks in the loop.
        voiced.valuesThisBlock.assign (numVoices, 0.5f);
        voiced.heldValues.assign (numVoices, 0.5f);
        voiced.lastValues.assign (numVoices, 0.5f);
        graph.prepare (44100.0, 256);

        for (int block = 0; block < 3; ++block)
        {
            // Voice 1 is given a value again before each render, since the block before has
            // cleared it. The check after this call proves that there is something to clear.
            voiced.voiceBlockValue (1, { 256, 0.5f, 0.5f });
            EXPECT_NE (voiced.valuesThisBlock[1], voiced.noValue);

            juce::AudioBuffer<float> input (2, 256);
            input.clear();
            (void) graph.render (input);

            for (const auto value : voiced.valuesThisBlock)
                EXPECT_EQ (value, voiced.noValue);
        }

        // The voice that started holds a value of its own.
        voiced.voiceNoteOn (0, {}, { 0, true });
        EXPECT_NE (voiced.heldValues[0], voiced.noValue);
        EXPECT_NE (voiced.lastValues[0], voiced.noValue);
    }
}

// Notes, restarts, fades, a changed drawing, full pulls and resets: none of
// it touches the heap on the audio thread.
TEST (ModulationSource, BlocksDoNotAllocate)
{
    constexpr int blockSize = 512;
    constexpr int numBlocks = 16;

    NodeTestGraph graph;
    auto& macro = graph.add (std::make_unique<TVKMacroNode> (macro1, graph.interface()));
    auto& lfo = graph.add (std::make_unique<TVKSynthMorphingLFONode> (lfo1, graph.interface()));
    auto& curve = graph.add (std::make_unique<TVKSynthClickableEnvelopeNode> (curve1, graph.interface()));
    auto& follower = graph.add (std::make_unique<TVKSynthEnvelopeFollowerNode> (follower1, graph.interface()));
    follower.setUseVoiceInputs (false);
    graph.connectStereo (NodeTestGraph::audioInput, 0, follower1, 0);

    // All four sources feed the same output channel, which puts them all into the one graph whose
    // blocks are counted.
    for (const auto source : { macro1, lfo1, curve1, follower1 })
        graph.connect (source, 0, NodeTestGraph::audioOutput, 0);

    for (const auto source : { lfo1, curve1 })
        graph.connectMidi (NodeTestGraph::midiInput, source);

    graph.prepare (44100.0, blockSize);
    lfo.getState().setProperty (TVKConstants::MorphingLFOKeys::triggerMode, TVKSynthMorphingLFONode::retriggered,
                                nullptr);
    lfo.getState().setProperty (TVKConstants::MorphingLFOKeys::triggerFade, 40.0, nullptr);
    curve.getState().setProperty (TVKConstants::ClickableEnvelopeKeys::triggerMode,
                                  TVKSynthClickableEnvelopeNode::oneShotOnNotes, nullptr);

    juce::Array<TVKClickableWavetablePoint> drawing;
    drawing.add ({ 0.0f, 0.5f, 0.0f, 0.0f, 0 });
    drawing.add ({ 0.3f, 0.1f, 0.1f, 0.9f, 0 });
    drawing.add ({ 1.0f, 0.8f, 0.7f, 0.2f, 0 });
    // The new drawing is set before counting starts, so what the blocks then do with it falls
    // under the measurement.
    curve.getCurve().setPoints (std::move (drawing));

    // The MIDI buffers are filled in advance because addEvent may allocate. The events move on by
    // 7 samples per block, up to sample 108 in the last one, and the note-ons pass through
    // channels 1 to 16.
    std::vector<juce::MidiBuffer> midi (numBlocks);
    for (int block = 0; block < numBlocks; ++block)
    {
        midi[static_cast<size_t> (block)].addEvent (juce::MidiMessage::noteOn (1 + block % 16, 60, juce::uint8 (90)),
                                                    block * 7);
        midi[static_cast<size_t> (block)].addEvent (juce::MidiMessage::noteOff (1, 60), block * 7 + 3);
    }

    juce::AudioBuffer<float> buffer (4, blockSize);
    const auto allocations = NodeTestGraph::allocationsWhile (
        [&]
        {
            for (int block = 0; block < numBlocks; ++block)
            {
                // Blocks 4, 9 and 14 start with a reset and a full pull, in between notes and
                // fades. The casts give the braced list a single element type, as the four nodes
                // are of different classes.
                if (block % 5 == 4)
                    for (TVKProcessorNodeBase* node :
                         { (TVKProcessorNodeBase*) &macro, (TVKProcessorNodeBase*) &lfo, (TVKProcessorNodeBase*) &curve,
                           (TVKProcessorNodeBase*) &follower })
                    {
                        node->reset();
                        node->requestUpdate (1);
                    }

                for (int channel = 0; channel < 4; ++channel)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f * (block % 3),
                                                       blockSize);

                graph.process (buffer, midi[static_cast<size_t> (block)]);
            }
        });

    EXPECT_EQ (allocations, 0);
    // The changed drawing is no longer waiting for its table, so the count of zero was not reached
    // by putting that work off.
    EXPECT_FALSE (curve.getCurve().needsGeneration());
}
