#include <cmath>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "support/BlockCounts.h"
#include "ui/controls/knobs/KnobTestSupport.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"
#include "ui/kit/KitImageProbes.h"

// The assembled processor's blocks run on a thread of their own while the
// rings of a knob whose parameter a macro modulates are painted frame after
// frame: the lit track follows the modulated value the blocks write, and
// the blocks take nothing from the heap.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int framesToDraw = 30;
constexpr int macroModulator = 0;
constexpr int macroParameter = 0;

class RotaryRingsAudioThread : public orvia::test::KitProcessorSuite
{
};

TEST_F (RotaryRingsAudioThread, LitTrackFollowsTheModulatedValueWhileBlocksAllocateNothing)
{
    auto& real = realProcessor();
    auto& manager = *real.getModulationManager();
    auto* parameters = real.getParameterManager();
    int target = -1;

    for (int i = 1; i < 2000 && target < 0; ++i)
        if (auto* parameter = parameters->getParameter (i);
            parameter != nullptr && parameter->getSpec().isModulatable && manager.canConnect (i, macroModulator))
            target = i;

    ASSERT_GE (target, 0);
    parameterAt (target).setValue (0.2f);
    manager.connectModulator (target, macroModulator, false);
    manager.setModulationAmount (target, macroModulator, 0.6f);

    TVKParameterKnob knob (&processor, nullptr);
    knob.setParameter (target);
    auto group = createRotaryGroup (knob, 0);
    auto& rings = *dynamic_cast<TVKRotaryKnobLayerGroup&> (*group).rings;
    rings.shownModulator = [] { return macroModulator; };
    knob.setSize (104, 90);

    real.setRateAndBufferSizeDetails (sampleRate, blockSize);
    real.prepareToPlay (sampleRate, blockSize);

    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (real, blockSize, {}, { warmUpBlocks, &counts });

    // Each frame moves the macro, waits for blocks to apply it, then paints.
    const auto pi = juce::MathConstants<float>::pi;
    int frames = 0, followed = 0;
    float lowest = 1.0f, highest = 0.0f;

    while (frames < framesToDraw)
    {
        parameterAt (macroParameter).setValue ((float) (frames % 5) / 4.0f);
        if (! audio.waitForBlocks (4))
            break;

        const auto modulated = parameters->getModulatedValue (target);
        (void) orvia::test::renderImage (104, 90, [&] (juce::Graphics& g) { rings.paint (g); });
        const auto expected = juce::jlimit (1.25f * pi, 2.75f * pi, 1.25f * pi + modulated * 1.5f * pi);
        // The blocks may move the value between the read and the paint.
        followed += std::abs (rings.modulatedAngle - expected) < 0.05f ? 1 : 0;
        lowest = juce::jmin (lowest, modulated);
        highest = juce::jmax (highest, modulated);
        ++frames;
    }

    audio.stop();
    real.releaseResources();
    (void) manager.disconnectModulator (target, macroModulator);
    parameterAt (macroParameter).setValue (0.0f);

    ASSERT_EQ (frames, framesToDraw);
    EXPECT_GE (followed, framesToDraw - 2);
    EXPECT_GT (highest - lowest, 0.3f) << "the macro did not move the modulated value";
    EXPECT_EQ (counts.allocations, 0);
}
} // namespace
