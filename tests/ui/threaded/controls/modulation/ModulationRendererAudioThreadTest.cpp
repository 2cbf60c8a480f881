#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "support/BlockCounts.h"
#include "ui/controls/modulation/ModulationTestSupport.h"
#include "ui/controls/modulation/TVKModulationRenderer.h"
#include "ui/kit/KitImageProbes.h"

// The assembled processor's blocks run on a thread of their own while
// modulation lines are painted frame after frame for a connection whose
// depth a second macro modulates: the live reach follows the depth macro,
// the value indicator the modulated value the blocks write, and the blocks
// take nothing from the heap.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int framesToDraw = 30;
constexpr float baseValue = 0.5f;
constexpr float amount = 0.2f;
constexpr float depthRange = 0.2f;

class ModulationRendererAudioThread : public orvia::test::ModulationSuite
{
protected:
    // The macros' own parameters come first in the catalogue.
    TVKParameter& macroParameter (int macro) { return parameterAt (macro); }

    void runFrames (bool bipolar);
};

TEST_F (ModulationRendererAudioThread, LiveReachFollowsTheDepthMacroWhileBlocksAllocateNothing)
{
    // The node keeps a bipolar connection's live amount doubled; the reach is the same.
    for (const auto bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar ? "bipolar" : "unipolar");
        reset();
        runFrames (bipolar);
    }
}

void ModulationRendererAudioThread::runFrames (bool bipolar)
{
    ASSERT_EQ (macroParameter (otherModulator).getSpec().nodeID, TVKModulation::nodeForModulator (otherModulator));
    auto& real = realProcessor();
    auto* parameters = real.getParameterManager();

    parameterAt (target).setValue (baseValue);
    macroParameter (amountModulator).setValue (1.0f);
    connect (amountModulator, amount, bipolar);
    manager().connectDepthModulator (target, otherModulator, amountModulator, false, true);
    manager().setDepthModulationRange (target, amountModulator, depthRange);

    TVKModulationLines lines (interface(), juce::Rectangle<float> (0, 0, 100, 6), juce::Rectangle<float> (0, 8, 100, 6),
                              true);
    lines.parameterIndex = target;
    lines.setSize (100, 14);

    real.setRateAndBufferSizeDetails (sampleRate, blockSize);
    real.prepareToPlay (sampleRate, blockSize);

    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (real, blockSize, {}, { warmUpBlocks, &counts });

    // Each frame moves the depth macro, waits for blocks to apply it, then paints.
    int frames = 0, followedReach = 0, followedLowerReach = 0, followedValue = 0;
    float lowest = 1.0f, highest = 0.0f;

    while (frames < framesToDraw)
    {
        const auto depth = static_cast<float> (frames % 5) / 4.0f;
        macroParameter (otherModulator).setValue (depth);
        if (! audio.waitForBlocks (4))
            break;

        const auto state = lines.buildDisplayState();
        (void) orvia::test::renderImage (100, 14, [&] (juce::Graphics& g) { lines.paint (g); });
        const auto modulated = parameters->getModulatedValue (target);

        // The blocks may move the values between the reads.
        if (state.upperLive.has_value() &&
            std::abs (state.upperLive->to - (baseValue + amount + depth * depthRange)) < 0.02f)
            ++followedReach;

        if (state.lowerLive.has_value() &&
            std::abs (state.lowerLive->to - (baseValue - amount - depth * depthRange)) < 0.02f)
            ++followedLowerReach;

        followedValue += std::abs (state.modulatedValue - modulated) < 0.02f ? 1 : 0;
        lowest = juce::jmin (lowest, state.upperLive.has_value() ? state.upperLive->to : 1.0f);
        highest = juce::jmax (highest, state.upperLive.has_value() ? state.upperLive->to : 0.0f);
        ++frames;
    }

    audio.stop();
    real.releaseResources();
    macroParameter (amountModulator).setValue (0.0f);
    macroParameter (otherModulator).setValue (0.0f);

    ASSERT_EQ (frames, framesToDraw);
    EXPECT_GE (followedReach, framesToDraw - 2);
    EXPECT_GE (followedLowerReach, bipolar ? framesToDraw - 2 : 0);
    EXPECT_GE (followedValue, framesToDraw - 2);
    EXPECT_GT (highest - lowest, 0.15f) << "the depth macro did not move the live reach";
    EXPECT_EQ (counts.allocations, 0);
}
} // namespace
