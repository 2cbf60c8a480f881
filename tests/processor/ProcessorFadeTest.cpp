/*
 * Measures the processor's fade around a disruptive change by feeding a constant 1.0 through a
 * straight-through graph, so each output sample equals the current gain. beginChangeWithFadeOut
 * starts the ramp, processed blocks carry it down until the processor suspends itself, and
 * endChangeAndFadeIn resumes processing and ramps back up. The fade advances only as blocks run,
 * so tests issue the request from a helper thread, where it does not wait, and then run the blocks
 * themselves. Timing tests cover the waiting, and the last test covers the CPU load reading.
 */
#include <gtest/gtest.h>

#include <thread>

#include "orvia_test/StraightThroughProcessor.h"
#include "processor/OrviaAudioProcessor.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 64;
constexpr int fadeLength = 1764; // 0.04 s at 44.1 kHz

// A processor prepared with the default four-in, two-out layout, fed with DC
// so the output is the fade gain itself.
struct PreparedProcessor
{
    PreparedProcessor()
    {
        orvia::test::wireStraightThrough (processor);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Runs one block of DC 1.0 and returns the left output.
    std::vector<float> runBlock()
    {
        // One buffer serves as input and output, so it has four channels for the inputs although
        // only two carry output. It is filled anew for each block because processing overwrites
        // it.
        juce::AudioBuffer<float> buffer (4, blockSize);
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize };
    }

    // Runs blocks until the processor suspends itself (or a limit) and returns every output sample.
    std::vector<float> runUntilSuspended (int maxBlocks = 100)
    {
        std::vector<float> output;
        // Suspension is tested before each block, so the block that triggers it is still part of
        // the result. The default limit of 100 blocks gives 6400 samples, well over the 1764 of a
        // fade.
        for (int block = 0; block < maxBlocks && ! processor.isSuspended(); ++block)
        {
            const auto samples = runBlock();
            output.insert (output.end(), samples.begin(), samples.end());
        }
        return output;
    }

    // Joining means the request has been made in full before the caller runs its next block.
    static void fadeOutFromOtherThread (juce::AudioProcessor& processor)
    {
        std::thread caller ([&] { dynamic_cast<TVKProcessorInterface&> (processor).beginChangeWithFadeOut(); });
        caller.join();
    }

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
};

double millisecondsFor (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

TEST (ProcessorFade, BeforeAnyBlockTheFadeOutReturnsAtOnce)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    orvia::test::wireStraightThrough (processor);
    processor.prepareToPlay (sampleRate, blockSize);
    // The call can wait on this thread, so a quick return here is due to no block having run yet,
    // not to the choice of thread.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    EXPECT_LT (millisecondsFor ([&] { processor.beginChangeWithFadeOut(); }), 50.0);
}

TEST (ProcessorFade, OnTheMessageThreadWithAStoppedHostItWaitsAbout200ms)
{
    PreparedProcessor fixture;
    fixture.runBlock();
    const auto elapsed = millisecondsFor ([&] { fixture.processor.beginChangeWithFadeOut(); });
    // No block runs during the call, so the fade cannot finish and the wait ends by time. The
    // lower bound leaves 10 ms for timer tolerance, the upper one leaves room for a busy machine.
    EXPECT_GE (elapsed, 190.0);
    EXPECT_LT (elapsed, 1000.0);
}

TEST (ProcessorFade, OffTheMessageThreadItNeverWaits)
{
    PreparedProcessor fixture;
    fixture.runBlock();
    EXPECT_LT (millisecondsFor ([&] { PreparedProcessor::fadeOutFromOtherThread (fixture.processor); }), 50.0);
}

TEST (ProcessorFade, FadeOutRampsSuspendsAndFadesBackIn)
{
    PreparedProcessor fixture;
    fixture.runBlock();
    PreparedProcessor::fadeOutFromOtherThread (fixture.processor);

    const auto down = fixture.runUntilSuspended();
    ASSERT_TRUE (fixture.processor.isSuspended());
    ASSERT_GE (down.size(), static_cast<size_t> (fadeLength));
    EXPECT_FLOAT_EQ (down[0], 1.0f);
    // The gain falls by 1/1764 per sample: sample 882 is at 1 - 882/1764 = 0.5, and sample 1763,
    // the last of the ramp, is at 1/1764.
    EXPECT_NEAR (down[fadeLength / 2], 0.5f, 1.0e-3f);
    EXPECT_NEAR (down[fadeLength - 1], 1.0f / fadeLength, 1.0e-5f);
    for (size_t i = fadeLength; i < down.size(); ++i)
        EXPECT_EQ (down[i], 0.0f) << "sample " << i;

    // The suspension is reached with the block that completes the fade.
    EXPECT_EQ (down.size(), static_cast<size_t> ((fadeLength + blockSize - 1) / blockSize * blockSize));

    fixture.processor.endChangeAndFadeIn();
    EXPECT_FALSE (fixture.processor.isSuspended());

    std::vector<float> up;
    // Stops after 29 blocks, or 1856 samples, so index 1764, the first at full level, is in range.
    while (up.size() < static_cast<size_t> (fadeLength + blockSize))
    {
        const auto samples = fixture.runBlock();
        up.insert (up.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ (up[0], 0.0f); // latency 0: no hold, the rise starts at once
    EXPECT_NEAR (up[fadeLength / 2], 0.5f, 1.0e-3f);
    EXPECT_FLOAT_EQ (up[fadeLength], 1.0f);
    EXPECT_FLOAT_EQ (up.back(), 1.0f);
}

TEST (ProcessorFade, RepeatedFadeOutRestartsFromFullLevelAndSilenceStays)
{
    PreparedProcessor fixture;
    fixture.runBlock();
    PreparedProcessor::fadeOutFromOtherThread (fixture.processor);

    for (int block = 0; block < 10; ++block)
        fixture.runBlock();

    // Ten blocks are 640 samples, so a ramp that simply carried on would be near 1 - 640/1764 =
    // 0.64. The expected 1.0 shows that it starts over.
    PreparedProcessor::fadeOutFromOtherThread (fixture.processor);
    EXPECT_FLOAT_EQ (fixture.runBlock()[0], 1.0f);

    fixture.runUntilSuspended();
    ASSERT_TRUE (fixture.processor.isSuspended());

    // Already silent: a further fade-out changes nothing.
    fixture.processor.suspendProcessing (false);
    // Suspension was lifted by hand without a fade-in, so the gain is still zero. A restarted ramp
    // would give 1.0 in the next block.
    PreparedProcessor::fadeOutFromOtherThread (fixture.processor);
    EXPECT_EQ (fixture.runBlock()[0], 0.0f);
}

TEST (ProcessorFade, FadeInOnAnIdleFadeOnlyResumes)
{
    PreparedProcessor fixture;
    fixture.processor.suspendProcessing (true);
    fixture.processor.endChangeAndFadeIn();
    EXPECT_FALSE (fixture.processor.isSuspended());
    // The first sample is already at full level, whereas a fade-in after a completed fade-out
    // starts at 0.
    EXPECT_FLOAT_EQ (fixture.runBlock()[0], 1.0f);
}

TEST (ProcessorFade, CpuLoadIsZeroWhileMeasuringIsOff)
{
    PreparedProcessor fixture;
    fixture.processor.setCpuLoadMeasuring (true);
    for (int block = 0; block < 20; ++block)
        fixture.runBlock();
    EXPECT_GE (fixture.processor.getCpuLoad(), 0.0f);
    EXPECT_LE (fixture.processor.getCpuLoad(), 1.0f);

    fixture.processor.setCpuLoadMeasuring (false);
    // Zero is expected straight after switching off, with no further block needed to clear the
    // earlier reading.
    EXPECT_EQ (fixture.processor.getCpuLoad(), 0.0f);
}
} // namespace
