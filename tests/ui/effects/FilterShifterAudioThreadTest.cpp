/*
 * Draws two effect panels and turns their knobs on the message thread while a second thread
 * processes blocks, then checks that the counted blocks allocated nothing and that the displays
 * received data. The base suite gives slot A its filter, and the case itself switches on slot B's
 * shifter. The panels are made before the audio thread starts and destroyed after it stops.
 */
#include <gtest/gtest.h>

#include "FilterShifterTestSupport.h"
#include "support/BlockCounts.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniFilterPanel.h"
#include "ui/effects/TVKMiniShifterPanel.h"
#include "ui/effects/TVKMorphingFilterResponse.h"
#include "ui/effects/TVKRingShiftResponse.h"

// Slot A's filter and slot B's shifter run on a thread of their own, as a
// host's audio thread runs them, while their panels draw frames and their
// knobs move on the message thread: the displays read what the nodes publish
// and the blocks still take nothing from the heap.
namespace
{
using namespace orvia::test::filterpanel;

constexpr int slotBGroup = 7;
constexpr int slotBShifterNode = 47;
constexpr int framesToDraw = 30;
constexpr int blocksToRun = 200;

class FilterShifterAudioThread : public FilterSuite
{
protected:
    void TearDown() override
    {
        // The base teardown bypasses only slot A, so slot B is put back here.
        slotB().setBypassed (true);
        settleGraph();
        FilterSuite::TearDown();
    }

    static TVKProcessorGroup& slotB() { return *graph().getProcessorGroup (slotBGroup); }

    template <typename Panel>
    std::unique_ptr<Panel> makePanel (int kind, int node)
    {
        // Kind and Panel have to match, since the cast gives null for any other class.
        std::unique_ptr<Panel> panel (dynamic_cast<Panel*> (createMiniEffectPanel (kind, &processor()).release()));
        panel->setSize (994, 76);
        // Same order as makeConnectedPanel: the node, then the bypass, then the binding.
        panel->nodeID = node;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        return panel;
    }
};

TEST_F (FilterShifterAudioThread, BlocksAllocateNothingWhileTheFilterAndShifterDisplaysRead)
{
    slotB().setBypassed (false);
    // The index was defined for slot A's group; slot B's group is expected to hold its nodes in
    // the same order.
    slotB().setActiveSlot (shifterIndex);
    settleGraph();
    runBlocks (2);

    auto filterPanel = makePanel<TVKMiniFilterPanel> (TVKEffectNodeKinds::filter, filterNode);
    auto shifterPanel = makePanel<TVKMiniShifterPanel> (TVKEffectNodeKinds::shifter, slotBShifterNode);
    ASSERT_NE (filterPanel->analyser, nullptr);
    ASSERT_EQ (shifterPanel->response->nodeID, slotBShifterNode);

    editor = orvia::test::openEditor (processor());
    ASSERT_NE (editor, nullptr);
    editor->addAndMakeVisible (*filterPanel);
    filterPanel->setTopLeftPosition (8, 80);
    editor->addAndMakeVisible (*shifterPanel);
    shifterPanel->setTopLeftPosition (8, 160);
    ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));

    orvia::test::BlockCounts counts;
    // The first 8 blocks go uncounted, so what happens once at the start does not fail the case.
    orvia::test::BlockThread audio (processor(), orvia::test::rackBlockSize, orvia::test::BlockThread::noise (11),
                                    { orvia::test::rackWarmUpBlocks, &counts });

    // Each frame the cut-off and the shift move, and every display takes its frame.
    auto frames = 0;
    // Ends once both 30 frames and 200 blocks are reached, whichever comes last, so a fast drawing
    // loop cannot finish before enough blocks have run.
    const auto ran = orvia::test::pumpUntil (
        [&]
        {
            ++frames;
            // frames % 20 runs from 0 to 19, so the cut-off sweeps 400 to 1160 and the shift 100
            // to 575, with a new value every frame.
            filterPanel->cutoffKnob->knob.setValue (400.0 + 40.0 * (frames % 20), juce::sendNotificationSync);
            shifterPanel->frequencyKnob->knob.setValue (100.0 + 25.0 * (frames % 20), juce::sendNotificationSync);
            // Called by hand, so each pass gives every display a frame whatever the screen's
            // refresh does.
            filterPanel->response->vBlankCallback();
            filterPanel->analyser->vBlankCallback();
            shifterPanel->response->vBlankCallback();
            editor->repaint();
            return frames >= framesToDraw && audio.getBlocks() >= blocksToRun;
        },
        30000);

    audio.stop();
    // Copied out now because the panels are gone by the time of the checks. The checks wait until
    // after the clean-up, as a failed ASSERT returns at once and would skip it.
    const auto drewFilter = ! filterPanel->response->leftPath.isEmpty();
    const auto shift = shifterPanel->response->displayState.shift;
    editor->removeChildComponent (filterPanel.get());
    editor->removeChildComponent (shifterPanel.get());
    filterPanel.reset();
    shifterPanel.reset();
    closeEditor();

    ASSERT_TRUE (ran) << frames << " frames, " << audio.getBlocks() << " blocks";
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_TRUE (drewFilter) << "the filter's curves came from the running node";
    // 100 is the lowest shift the sweep sets, so this holds wherever in the sweep the last record
    // was taken.
    EXPECT_GE (shift, 100.0f) << "the shifter's record came from the running node";
}
} // namespace
