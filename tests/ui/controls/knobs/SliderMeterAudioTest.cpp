#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "support/BlockCounts.h"
#include "ui/controls/knobs/TVKKnobStyleFactory.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/controls/knobs/TVKSliderLayers.h"
#include "ui/editor/EditorTestSupport.h"

// The main view's output gain slider on the assembled processor: while its
// blocks run on a thread of their own, the meter under the gain follows the
// output level frame by frame, and its reads cost the blocks no allocation.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpBlocks = 8;
constexpr int blocksToRun = 200;
constexpr int outputGainParameter = 1146;
constexpr int meterStyle = 10;

class SliderMeterWithAudio : public orvia::test::EditorSuite
{
};

TEST_F (SliderMeterWithAudio, MeterFollowsTheOutputWhileBlocksAllocateNothing)
{
    processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor().prepareToPlay (sampleRate, blockSize);

    orvia::test::DesktopWindow window ({ 50, 50, 300, 100 });
    TVKParameterKnob knob (&processor(), nullptr);
    knob.setParameter (outputGainParameter);
    createKnobLayerGroup (knob, meterStyle);
    window.addAndMakeVisible (knob);
    auto& track =
        dynamic_cast<TVKSliderMeterLargeTrack&> (*dynamic_cast<TVKSliderLayerGroup&> (*knob.layerGroup).track);
    auto& meter = track.meter;

    std::atomic<bool> silent { true };
    orvia::test::BlockCounts counts;
    orvia::test::BlockThread audio (
        processor(), blockSize,
        [&, noise = orvia::test::BlockThread::noise (5)] (juce::AudioBuffer<float>& block) mutable
        {
            noise (block);

            if (silent.load())
                block.clear();
        },
        { warmUpBlocks, &counts });

    // Frames while silent: the meter rests at its floor.
    auto frames = 0;
    const auto settled = orvia::test::pumpUntil (
        [&]
        {
            meter.vBlankCallback();
            return ++frames >= 20 && audio.getBlocks() >= 20;
        },
        10000);
    const auto floorLevel = meter.levelA;

    // Counted from here: a slow settle may already have used up the blocks.
    silent = false;
    const auto loudFrom = audio.getBlocks();
    auto peak = meter.levelA;
    const auto ran = orvia::test::pumpUntil (
        [&]
        {
            meter.vBlankCallback();
            peak = std::max (peak, std::max (meter.levelA, meter.levelB));
            return audio.getBlocks() >= loudFrom + blocksToRun;
        },
        30000);

    audio.stop();
    processor().releaseResources();

    ASSERT_TRUE (settled && ran) << audio.getBlocks() << " blocks";
    EXPECT_FLOAT_EQ (meter.minDb, -84.0f);
    EXPECT_LE (floorLevel, -80.0f);
    EXPECT_GT (peak, floorLevel + 20.0f) << "the meter did not follow the output";
    EXPECT_EQ (counts.allocations, 0);
}
} // namespace
