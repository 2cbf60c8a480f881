#include <gtest/gtest.h>

#include "BandFilterPanelTestSupport.h"
#include "support/BlockCounts.h"
#include "ui/effects/TVKCrushDistortionResponse.h"
#include "ui/effects/TVKMiniDelayPanel.h"
#include "ui/effects/TVKMiniDistortionPanel.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniReverbPanel.h"
#include "ui/effects/TVKSimpleDelayResponse.h"
#include "ui/effects/TVKSimpleReverbResponse.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"

// Slots A, B and C run the delay, the reverb and the distortion on a thread
// of their own, as a host's audio thread runs them, while their panels'
// displays take a frame each time the editor has drawn one: the blocks take
// nothing from the heap, publishing the echoes and the taps included.
namespace
{
using namespace orvia::test::bandfx;

constexpr int framesToDraw = 30;
constexpr int blocksToRun = 200;

// Slot x holds effect k as node 32 + 11 x + k, at index k + 1 of its group.
constexpr Effect slotBReverb { TVKEffectNodeKinds::reverb, 44, 2 };
constexpr Effect slotCDistortion { TVKEffectNodeKinds::distortion, 54, 1 };

class BandFilterDisplaysAudioThread : public BandFilterSuite
{
protected:
    void TearDown() override
    {
        for (const auto& effect : { slotBReverb, slotCDistortion })
            if (auto* group = graph().getProcessorGroup (node (effect).getProcessorGroupIndex()))
                group->setBypassed (true);

        settleGraph();
        BandFilterSuite::TearDown();
    }

    template <typename Panel>
    static std::unique_ptr<Panel> makeSlotPanel (const Effect& effect)
    {
        auto* group = graph().getProcessorGroup (node (effect).getProcessorGroupIndex());

        if (group == nullptr)
            return nullptr;

        group->setBypassed (false);
        group->setActiveSlot (effect.slotIndex);
        settleGraph();
        auto panel =
            std::unique_ptr<Panel> (dynamic_cast<Panel*> (createMiniEffectPanel (effect.kind, &processor()).release()));
        panel->setSize (994, 76);
        panel->nodeID = effect.node;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        return panel;
    }
};

TEST_F (BandFilterDisplaysAudioThread, BlocksAllocateNothingWhileTheDisplaysRead)
{
    auto delayPanel = makePanel<TVKMiniDelayPanel> (delay);
    auto reverbPanel = makeSlotPanel<TVKMiniReverbPanel> (slotBReverb);
    auto distortionPanel = makeSlotPanel<TVKMiniDistortionPanel> (slotCDistortion);
    ASSERT_NE (delayPanel, nullptr);
    ASSERT_NE (reverbPanel, nullptr);
    ASSERT_NE (distortionPanel, nullptr);

    juce::Component rack;
    rack.setSize (994, 3 * 76);
    rack.addAndMakeVisible (*delayPanel);
    rack.addAndMakeVisible (*reverbPanel);
    rack.addAndMakeVisible (*distortionPanel);
    reverbPanel->setTopLeftPosition (0, 76);
    distortionPanel->setTopLeftPosition (0, 152);
    showInEditor (rack);

    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (processor(), orvia::test::rackBlockSize, orvia::test::BlockThread::noise (7),
                                    { orvia::test::rackWarmUpBlocks, &counts });

    // Each frame: the time, size and drive move, every display of the three
    // panels takes its frame, and the response tabs draw what they read.
    int frames = 0;
    const auto ran = orvia::test::pumpUntil (
        [&]
        {
            const auto t = static_cast<float> (frames % 10) / 10.0f;
            row (delay, TVKMiniDelayPanel::timeRow).setValueNotifyingHost (t);
            row (slotBReverb, TVKMiniReverbPanel::sizeRow).setValueNotifyingHost (t);
            row (slotCDistortion, TVKMiniDistortionPanel::driveRow).setValueNotifyingHost (t);

            for (TVKComponent* display : std::initializer_list<TVKComponent*> {
                     delayPanel->response.get(), delayPanel->bandpassDisplay.get(), delayPanel->analyser.get(),
                     reverbPanel->response.get(), reverbPanel->bandpassDisplay.get(), reverbPanel->analyser.get(),
                     distortionPanel->response.get(), distortionPanel->bandpassDisplay.get(),
                     distortionPanel->analyser.get() })
                display->vBlankCallback();

            for (juce::Component* shown : std::initializer_list<juce::Component*> {
                     delayPanel->response.get(), reverbPanel->response.get(), distortionPanel->response.get() })
                shown->createComponentSnapshot (shown->getLocalBounds());

            ++frames;
            return frames >= framesToDraw && audio.getBlocks() >= blocksToRun;
        },
        30000);

    audio.stop();

    ASSERT_TRUE (ran) << frames << " frames, " << audio.getBlocks() << " blocks";
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_FALSE (delayPanel->response->drawnEchoes[0].empty()) << "the echoes were read meanwhile";
    EXPECT_EQ (reverbPanel->response->drawnTaps.size(), 16u) << "and the taps";
}
} // namespace
