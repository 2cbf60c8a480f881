#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "KnobContainerTestSupport.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "support/BlockCounts.h"
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"
#include "ui/controls/knobs/TVKRotaryModulationRings.h"
#include "ui/controls/knobs/TVKSliderLayers.h"

// The assembled processor's blocks run on a thread of their own while knob
// containers check their modulation frame after frame: a connection whose
// amount a second macro modulates changes its live amount with that macro,
// and each frame's snapshot, which the rings draw, holds the amount the
// blocks last applied; the lines and rings draw the container's modulator.
namespace
{
using orvia::test::dispatchPendingMessages;
using orvia::test::KnobContainer;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int framesToCheck = 30;
constexpr int amountMacro = 1;
constexpr int depthMacro = 0;
constexpr float amount = 0.2f;
constexpr float depthRange = 0.5f;

TEST_F (KnobContainer, WithAudioRunningSnapshotsFollowTheLiveAmountFrameByFrameWhileBlocksAllocateNothing)
{
    const auto targets = connectableParameters (amountMacro, 1);
    const auto depthParameter = parameterOfNode (TVKModulation::nodeForModulator (depthMacro));
    ASSERT_EQ (targets.size(), 1u);
    ASSERT_GE (depthParameter, 0);
    const auto p = targets[0];
    parameterAt (p).setValue (0.3f);
    parameterAt (depthParameter).setValue (0.0f);

    auto& rotary = addContainer (0, p, { 150, 120 });
    auto& linear = addContainer (6, p, { 400, 120 });
    connect (p, amountMacro);
    manager().setModulationAmount (p, amountMacro, amount);
    manager().connectDepthModulator (p, depthMacro, amountMacro, false, true);
    manager().setDepthModulationRange (p, amountMacro, depthRange);
    dispatchPendingMessages();

    auto& rings = *dynamic_cast<TVKRotaryKnobLayerGroup&> (*rotary.knob.layerGroup).rings;
    auto& lines = *dynamic_cast<TVKSliderLayerGroup&> (*linear.knob.layerGroup).modulationLines;
    ASSERT_TRUE (rings.shownModulator);
    EXPECT_EQ (rings.shownModulator(), amountMacro);
    EXPECT_EQ (lines.shownModulator, amountMacro);

    auto& real = processor();
    auto* node = real.getAudioGraphManager()->getNodeProcessor (parameterAt (p).getSpec().nodeID);
    ASSERT_NE (node, nullptr);
    auto& handler = node->getParameterHandler();
    const auto& rows = handler.getParameters();
    const auto row = (int) (std::find (rows.begin(), rows.end(), &parameterAt (p)) - rows.begin());
    ASSERT_LT (row, (int) rows.size());

    real.setRateAndBufferSizeDetails (sampleRate, blockSize);
    real.prepareToPlay (sampleRate, blockSize);

    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (real, blockSize, {}, { warmUpBlocks, &counts });

    // Each frame moves the depth macro, waits for blocks to apply it, then
    // runs the containers' frame checks.
    int frames = 0, followed = 0;
    float lowest = 1.0f, highest = -1.0f;

    while (frames < framesToCheck)
    {
        parameterAt (depthParameter).setValue ((float) (frames % 5) / 4.0f);
        if (! audio.waitForBlocks (4))
            break;

        rotary.vBlankCallback();
        linear.vBlankCallback();
        const auto live = handler.getSlotAmount (row, amountMacro);
        const auto shown = rotary.knob.modulationSnapshot.liveValues[(size_t) amountMacro];
        // A block may land between the frame and the read above.
        followed += std::abs (shown - live) < 1.0e-4f &&
                            linear.knob.modulationSnapshot.liveValues[(size_t) amountMacro] == shown
                        ? 1
                        : 0;
        lowest = std::min (lowest, shown);
        highest = std::max (highest, shown);
        ++frames;
    }

    audio.stop();
    real.releaseResources();
    parameterAt (depthParameter).setValue (0.0f);
    const auto& snapshot = rotary.knob.modulationSnapshot;

    ASSERT_EQ (frames, framesToCheck);
    EXPECT_TRUE (rotary.modulationAnimating);
    EXPECT_GE (followed, framesToCheck - 3);
    EXPECT_GT (highest - lowest, 0.5f * depthRange) << "the depth macro did not move the live amount";
    EXPECT_FLOAT_EQ (snapshot.amounts[(size_t) amountMacro], amount);
    EXPECT_FLOAT_EQ (snapshot.depthRanges[(size_t) amountMacro], depthRange);
    EXPECT_FLOAT_EQ (snapshot.depthSources[(size_t) amountMacro], (float) depthMacro);
    EXPECT_EQ (counts.allocations, 0);
}
} // namespace
