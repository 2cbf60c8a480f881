/*
 * Tests the stereo delay line with impulses, whose echo position and height reveal the delay time
 * and interpolation, and with noise for the block calls. In a feedback loop addFeedback mixes the
 * previous echo into the input, the caller may process the sum, and processSample writes it and
 * leaves the new echo in outputLeft and outputRight. The block calls split that step into read,
 * feedback and write, and must reproduce the sample loop exactly. Times are given in seconds, so
 * tests that think in samples divide by the rate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/effects/TVKSimpleDelay.h"

namespace
{
struct Render
{
    std::vector<float> left, right;
};

/** An impulse on both channels at sample 0 through the line (no feedback step). */
Render impulseThrough (TVKSimpleDelay& delay, int numSamples)
{
    Render out { std::vector<float> (static_cast<size_t> (numSamples)),
                 std::vector<float> (static_cast<size_t> (numSamples)) };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = i == 0 ? 1.0f : 0.0f;
        // The echo is read from the output fields after the call, so an echo at index n means a
        // delay of n samples.
        delay.processSample (x, x);
        out.left[static_cast<size_t> (i)] = delay.outputLeft;
        out.right[static_cast<size_t> (i)] = delay.outputRight;
    }

    return out;
}

/** Index of the only non-zero sample, -1 when there are none or several. */
int onlyEcho (const std::vector<float>& signal)
{
    int found = -1;

    for (size_t i = 0; i < signal.size(); ++i)
    {
        // The comparison with 0 is exact. An impulse spread over two neighbours by interpolation
        // therefore counts as several echoes and gives -1, which makes this a test for
        // whole-sample delays too.
        if (signal[i] != 0.0f)
        {
            if (found >= 0)
                return -1;
            found = static_cast<int> (i);
        }
    }

    return found;
}
} // namespace

TEST (SimpleDelay, EchoesAfterTheSetTimeWithinOneSampleAndTheLongestDelay)
{
    struct Case
    {
        const char* name;
        float rate;
        float maximumSeconds;
        float leftSeconds, rightSeconds;
        int expectedLeft, expectedRight;
    };

    // Expected positions are seconds times rate: 0.125 x 48000 = 6000. Times are limited at both
    // ends: 0 s reads one sample back, 30 s is held at the maximum of 24 s, 24 x 44100 = 1058400
    // samples, and 1 s with a maximum of 0.01 s gives 480.
    const Case cases[] {
        { "0.125 s at 48 kHz", 48000.0f, 24.0f, 0.125f, 0.125f, 6000, 6000 },
        { "sides apart", 44100.0f, 24.0f, 0.1f, 0.2f, 4410, 8820 },
        { "0 and below one sample read one sample back", 44100.0f, 24.0f, 0.0f, 1.0e-6f, 1, 1 },
        { "24 s, never the sample just written", 44100.0f, 24.0f, 24.0f, 30.0f, 1058400, 1058400 },
        { "held at a shorter maximum", 48000.0f, 0.01f, 1.0f, 0.005f, 480, 240 },
        { "a one-sample line", 96000.0f, 1.0f / 96000.0f, 0.5f, 0.0f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TVKSimpleDelay delay;
        delay.setMaximumDelayTime (c.maximumSeconds);
        delay.prepare (c.rate, 512.0f);
        delay.setParameters (c.leftSeconds, c.rightSeconds, 0.0f, true);
        // The extra 100 samples keep the expected index inside the vectors and would expose a
        // second echo shortly after the first.
        const auto out = impulseThrough (delay, std::max (c.expectedLeft, c.expectedRight) + 100);
        EXPECT_EQ (onlyEcho (out.left), c.expectedLeft);
        EXPECT_EQ (onlyEcho (out.right), c.expectedRight);
        EXPECT_EQ (out.left[static_cast<size_t> (c.expectedLeft)], 1.0f);
        // The spare slot lets the longest delay stay distinct from the sample just written: 480
        // samples of delay may take 481 slots.
        EXPECT_LE (delay.getLineLength(), static_cast<int> (std::ceil (c.maximumSeconds * c.rate)) + 1);
    }
}

TEST (SimpleDelay, FractionalTimesInterpolateBetweenNeighbours)
{
    TVKSimpleDelay delay;
    delay.prepare (44100.0f, 512.0f);
    // A delay of 1.5 samples puts half of the impulse at index 1 and half at 2; 2.25 samples give
    // 0.75 at index 2 and 0.25 at 3. The tolerance absorbs the rounding of the trip through
    // seconds.
    delay.setParameters (1.5f / 44100.0f, 2.25f / 44100.0f, 0.0f, true);
    const auto out = impulseThrough (delay, 8);

    EXPECT_NEAR (out.left[1], 0.5f, 1.0e-4f);
    EXPECT_NEAR (out.left[2], 0.5f, 1.0e-4f);
    EXPECT_NEAR (out.right[2], 0.75f, 1.0e-4f);
    EXPECT_NEAR (out.right[3], 0.25f, 1.0e-4f);
}

TEST (SimpleDelay, AfterPrepareTenMillisecondsAndNoFeedback)
{
    TVKSimpleDelay delay;
    delay.prepare (44100.0f, 512.0f);
    EXPECT_FLOAT_EQ (delay.smoothers[TVKSimpleDelay::leftTimeSmoother].getCurrentValue(), 0.01f);
    EXPECT_FLOAT_EQ (delay.smoothers[TVKSimpleDelay::feedbackSmoother].getCurrentValue(), 0.0f);

    // With a feedback gain of 0 the input comes back unchanged. The call must not write to the
    // line either, or the impulse below would not be the only echo.
    const auto fed = delay.addFeedback (0.25f, -0.5f);
    EXPECT_EQ (fed.left, 0.25f);
    EXPECT_EQ (fed.right, -0.5f);
    // 0.01 s x 44100 = 441 samples.
    EXPECT_EQ (onlyEcho (impulseThrough (delay, 1000).left), 441);
}

TEST (SimpleDelay, FeedbackRecirculatesThroughTheProcessor)
{
    constexpr float gain = 0.5f;
    constexpr int period = 100;

    for (const bool withProcessor : { false, true })
    {
        SCOPED_TRACE (withProcessor ? "processor halves the right side" : "no processor");
        TVKSimpleDelay delay;
        delay.prepare (44100.0f, 512.0f);
        delay.setParameters (period / 44100.0f, period / 44100.0f, gain, true);

        if (withProcessor)
            delay.feedbackProcessor = [] (float&, float& right) { right *= 0.5f; };

        std::vector<float> left, right;

        // The echo read at sample n is fed back at n + 1: the loop is one sample longer than the line.
        constexpr int loop = period + 1;

        // 4 x 101 + 1 = 405 samples, so the fourth repeat, at index 404, is the last one rendered.
        for (int i = 0; i < 4 * loop + 1; ++i)
        {
            const auto x = i == 0 ? 1.0f : 0.0f;
            // The order matters: addFeedback uses the echo left by the previous processSample
            // call. The vectors collect its result, the signal entering the line, and not the
            // line's output.
            const auto fed = delay.addFeedback (x, x);
            delay.processSample (fed.left, fed.right);
            left.push_back (fed.left);
            right.push_back (fed.right);
        }

        for (int k = 1; k <= 4; ++k)
        {
            const auto i = static_cast<size_t> (k * loop);
            // Repeat k has passed the gain k times: 0.5, 0.25, 0.125, 0.0625. On the right with
            // the processor each trip multiplies by 0.25, ending at 1/256.
            EXPECT_FLOAT_EQ (left[i], std::pow (gain, static_cast<float> (k)));
            EXPECT_FLOAT_EQ (right[i], std::pow (gain * (withProcessor ? 0.5f : 1.0f), static_cast<float> (k)));
            // The sample before each repeat must be silent, which pins the loop to 101 samples and
            // not 100.
            EXPECT_EQ (left[i - 1], 0.0f);
        }
    }
}

TEST (SimpleDelay, TimeChangesGlideOverTheSmoothingTimeUnlessImmediate)
{
    TVKSimpleDelay delay;
    delay.prepare (44100.0f, 512.0f);
    delay.setSmoothingTime (0.2f);
    delay.setParameters (0.11f, 0.11f, 0.3f, false);
    auto& time = delay.smoothers[TVKSimpleDelay::leftTimeSmoother];

    // 0.2 s is 8820 samples, and processSample moves the ramp by one step. From 0.01 s to 0.11 s a
    // step is about 0.0000113 s, so after 8819 steps the time is just short of its target at about
    // 0.10999, and the next call lands on it exactly.
    for (int i = 0; i < 8819; ++i)
        delay.processSample (0.0f, 0.0f);

    EXPECT_LT (time.getCurrentValue(), 0.11f);
    EXPECT_GT (time.getCurrentValue(), 0.1099f);
    delay.processSample (0.0f, 0.0f);
    EXPECT_EQ (time.getCurrentValue(), 0.11f);

    delay.setParameters (0.05f, 0.05f, 0.3f, true);
    delay.processSample (0.0f, 0.0f);
    EXPECT_EQ (time.getCurrentValue(), 0.05f);
}

TEST (SimpleDelay, SettingsThatAreNotFiniteKeepTheLastOnesAndGainsStayStable)
{
    TVKSimpleDelay delay;
    delay.prepare (44100.0f, 512.0f);
    delay.setParameters (0.02f, 0.03f, 0.5f, true);
    // None of the three values is finite, so the earlier targets must survive, even with an
    // immediate change.
    delay.setParameters (std::nanf (""), INFINITY, -INFINITY, true);
    EXPECT_EQ (delay.smoothers[TVKSimpleDelay::leftTimeSmoother].getTargetValue(), 0.02f);
    EXPECT_EQ (delay.smoothers[TVKSimpleDelay::rightTimeSmoother].getTargetValue(), 0.03f);
    EXPECT_EQ (delay.smoothers[TVKSimpleDelay::feedbackSmoother].getTargetValue(), 0.5f);

    delay.setParameters (0.02f, 0.03f, 4.0f, true);
    // A gain of 1 or more would let the echoes circulate without dying away, so a request for 4
    // has to end below 1.
    EXPECT_LT (delay.smoothers[TVKSimpleDelay::feedbackSmoother].getTargetValue(), 1.0f);
}

TEST (SimpleDelay, ResetSilencesTheLineAndTheFeedback)
{
    TVKSimpleDelay delay;
    delay.prepare (44100.0f, 512.0f);
    delay.setParameters (0.1f, 0.1f, 0.9f, true);

    // 5000 samples exceed the delay of 4410, so echoes have already come back and both the line
    // and the stored feedback are non-zero before the reset.
    for (int i = 0; i < 5000; ++i)
    {
        const auto fed = delay.addFeedback (1.0f, 1.0f);
        delay.processSample (fed.left, fed.right);
    }

    delay.reset();
    EXPECT_EQ (delay.addFeedback (0.0f, 0.0f).left, 0.0f);
    // 9000 samples pass over the whole delay twice. Anything left in the line would show as a
    // further echo and turn the result into -1; the echo at 4410 also shows that the delay time
    // outlives the reset.
    const auto out = impulseThrough (delay, 9000);
    EXPECT_EQ (onlyEcho (out.left), 4410);
}

TEST (SimpleDelay, BlockRunsGiveTheSampleLoopsEchoes)
{
    // Times in samples: down to the shortest a run allows, fractional, and
    // lines short enough that the runs wrap; halfway the times glide to new
    // ones, so the runs stop while they ramp.
    struct Case
    {
        float maximumSamples, left, right, nextLeft, nextRight;
    };

    const Case cases[] {
        { 48000.0f, 2.0f, 3.5f, 2.25f, 7.0f },
        { 48000.0f, 100.25f, 257.7f, 400.0f, 90.5f },
        { 300.0f, 299.0f, 150.5f, 37.0f, 298.3f },
    };

    constexpr float rate = 44100.0f;
    constexpr int numSamples = 6000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.left);
        TVKSimpleDelay bySample, byBlock;

        for (auto* delay : { &bySample, &byBlock })
        {
            delay->setMaximumDelayTime (c.maximumSamples / rate);
            delay->prepare (rate, 512.0f);
            delay->setSmoothingTime (0.01f);
            // The immediate call settles the times and sets a gain of 0.2; the second keeps the
            // times and only starts the gain ramp. The smoothing time of 0.01 s makes that ramp
            // 441 samples long.
            delay->setParameters (c.left / rate, c.right / rate, 0.2f, true);
            // The gain glides while the first runs go.
            delay->setParameters (c.left / rate, c.right / rate, 0.8f, false);
        }

        juce::Random random (3);
        std::vector<float> inLeft (numSamples), inRight (numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            inLeft[static_cast<size_t> (i)] = random.nextFloat() - 0.5f;
            inRight[static_cast<size_t> (i)] = random.nextFloat() - 0.5f;
        }

        const auto halfway = numSamples / 2;
        std::vector<float> expectedLeft (numSamples), expectedRight (numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            if (i == halfway)
                bySample.setParameters (c.nextLeft / rate, c.nextRight / rate, 0.8f, false);

            const auto fed = bySample.addFeedback (inLeft[static_cast<size_t> (i)], inRight[static_cast<size_t> (i)]);
            // The tanh stands for processing inside the loop, between feedback and line. It also
            // keeps the loop bounded, and its nonlinearity would make a feedback error show.
            bySample.processSample (std::tanh (fed.left), std::tanh (fed.right));
            expectedLeft[static_cast<size_t> (i)] = bySample.outputLeft;
            expectedRight[static_cast<size_t> (i)] = bySample.outputRight;
        }

        std::vector<float> readLeft (numSamples), readRight (numSamples), loopLeft (numSamples), loopRight (numSamples);
        int runs = 0;

        // The loop has no step of its own: i advances by one on the sample path and by the length
        // of the run on the block path.
        for (int i = 0; i < numSamples;)
        {
            if (i == halfway)
                byBlock.setParameters (c.nextLeft / rate, c.nextRight / rate, 0.8f, false);

            // A run must stop at the halfway point. Otherwise i could jump over it, and the new
            // times would not be set at the same sample as in the reference.
            const auto limit = i < halfway ? halfway : numSamples;
            const auto run = std::min ({ byBlock.settledRun(), limit - i, 256 });
            const auto at = static_cast<size_t> (i);

            // While the times ramp no run is possible, so single samples are processed until they
            // settle. Both paths share the instance's state and can alternate freely.
            if (run < 1)
            {
                const auto fed = byBlock.addFeedback (inLeft[at], inRight[at]);
                byBlock.processSample (std::tanh (fed.left), std::tanh (fed.right));
                readLeft[at] = byBlock.outputLeft;
                readRight[at] = byBlock.outputRight;
                ++i;
                continue;
            }

            // The whole run is read before any of it is written, which can match the sample loop
            // only while no read needs a sample from the same run. That is why a delay of 2
            // samples permits only very short runs.
            byBlock.readBlock (&readLeft[at], &readRight[at], run);
            // Input sample n is mixed with the echo read at n - 1, so the first sample of a run
            // depends on the echo from before the run.
            byBlock.addFeedbackBlock (&inLeft[at], &inRight[at], &readLeft[at], &readRight[at], &loopLeft[at],
                                      &loopRight[at], run);

            for (auto j = at; j < at + static_cast<size_t> (run); ++j)
            {
                loopLeft[j] = std::tanh (loopLeft[j]);
                loopRight[j] = std::tanh (loopRight[j]);
            }

            byBlock.writeBlock (&loopLeft[at], &loopRight[at], &readLeft[at], &readRight[at], run);
            i += run;
            ++runs;
        }

        // Without this check the test would pass even if settledRun allowed no run and the sample
        // path did all the work.
        EXPECT_GT (runs, 0);

        for (size_t i = 0; i < static_cast<size_t> (numSamples); ++i)
        {
            ASSERT_EQ (readLeft[i], expectedLeft[i]) << "sample " << i;
            ASSERT_EQ (readRight[i], expectedRight[i]) << "sample " << i;
        }

        // The state left behind must match too, since the next call, by sample or by block,
        // continues from it.
        EXPECT_EQ (byBlock.feedbackLeft, bySample.feedbackLeft);
        EXPECT_EQ (byBlock.outputRight, bySample.outputRight);
    }
}
