#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "CurveEditorTestSupport.h"
#include "graph/TVKProcessorGroup.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "orvia_test/BlockThread.h"

using namespace orvia::test;

// The assembled processor's blocks run on a thread of their own, as a host's
// audio thread runs them, while the curve editor draws on the message thread:
// the drawing reaches the node's output within the next blocks.
class CurveEditorAudioThread : public CurveEditorSuite
{
};

TEST_F (CurveEditorAudioThread, ANewDrawingChangesTheEnvelopesOutputAtTheNextBlocks)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    auto* graph = processor().getAudioGraphManager();
    auto* group = graph->getProcessorGroup (node->getProcessorGroupIndex());
    ASSERT_NE (group, nullptr);
    const auto savedSlot = group->getActiveSlot();
    group->setActiveSlot (group->getNodes().indexOf (node));

    processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor().prepareToPlay (sampleRate, blockSize);
    auto* readout = readoutCast<TVKModulationSourceReadout> (node->getReadout());
    ASSERT_NE (readout, nullptr);
    auto* history = readout->getHistory (0);
    ASSERT_NE (history, nullptr);

    auto& curveEditor = openEditor();
    // Blocks a millisecond apart, nearer a host's pace than a free-running loop.
    BlockThread audio (
        [&] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
        {
            processor().processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        },
        juce::jmax (processor().getTotalNumInputChannels(), processor().getTotalNumOutputChannels()), blockSize);

    // The newest level the node measured, once its history has moved on.
    const auto settlesAt = [&] (float expected)
    {
        return pumpUntil (
            [&]
            {
                float values[64];
                const auto n = history->pop (values, 64);
                return n > 0 && std::abs (std::abs (values[n - 1]) - expected) < 0.05f;
            },
            5000);
    };

    curveEditor.curves = straightCurve ({ { 0.0f, 1.0f }, { 1.0f, 1.0f } });
    curveEditor.applyCurves();
    const auto bottom = settlesAt (0.0f);

    curveEditor.curves = straightCurve ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } });
    curveEditor.applyCurves();
    const auto top = settlesAt (1.0f);

    audio.stop();
    processor().releaseResources();
    group->setActiveSlot (savedSlot);

    EXPECT_TRUE (bottom);
    EXPECT_TRUE (top);
    // The editor heard of the audio thread's renders through its frames and kept the curve it drew.
    EXPECT_EQ (curveEditor.curves.size(), 2);
}
