/*
 * Checks the fade that takes a stereo signal to silence and back, following it through passing,
 * fading out, silent and fading in. Requests only change the state; the gain moves as samples are
 * processed, so each test must run enough samples before it looks at the next state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/TVKFunctionalFadeOut.h"

namespace
{
/** The gains a fade applies to the next n samples. */
std::vector<float> gains (TVKFunctionalFadeOut& fade, int n)
{
    // Both channels are filled with ones, so the output is the gain itself, and the two must
    // match.
    std::vector<float> left (static_cast<size_t> (n), 1.0f), right (static_cast<size_t> (n), 1.0f);
    fade.process (left.data(), right.data(), n);
    EXPECT_EQ (left, right);
    return left;
}

TEST (FunctionalFadeOut, FadeLengthIsFortyMillisecondsTruncated)
{
    const struct
    {
        float rate;
        int samples;
    } cases[] = { { 44100.0f, 1764 }, { 48000.0f, 1920 }, { 88200.0f, 3528 }, { 96000.0f, 3840 } };

    for (const auto& c : cases)
    {
        TVKFunctionalFadeOut fade;
        fade.prepare (c.rate, 512.0f);
        EXPECT_EQ (fade.getFadeLengthSamples(), c.samples) << c.rate;
    }
}

TEST (FunctionalFadeOut, FadesOutStaysSilentAndFadesBackInAfterTheHold)
{
    constexpr int length = 1764;
    constexpr int hold = 100;
    TVKFunctionalFadeOut fade;
    fade.prepare (44100.0f, 4096.0f);
    // Set after prepare so that the expected curve can count on a hold of exactly 100 samples.
    fade.holdSamples = hold;

    EXPECT_EQ (gains (fade, 10), std::vector<float> (10, 1.0f)) << "passing";

    fade.requestFadeOut();
    const auto down = gains (fade, length);
    // The first sample still has full gain and the last has 1/1764; zero is reached on the sample
    // after the ramp.
    for (int i = 0; i < length; ++i)
        ASSERT_FLOAT_EQ (down[static_cast<size_t> (i)], 1.0f - static_cast<float> (i) / length) << i;
    EXPECT_TRUE (fade.fadeOutFinished);
    EXPECT_TRUE (fade.isSilent());
    EXPECT_EQ (gains (fade, 50), std::vector<float> (50, 0.0f));

    fade.requestFadeIn();
    const auto up = gains (fade, length + hold + 10);
    for (int i = 0; i < length + hold + 10; ++i)
    {
        // Silence lasts through the hold, the ramp starts from 0 at sample 100, and full gain is
        // reached at 1864, leaving ten samples at 1.
        const auto expected = i < hold ? 0.0f : std::min (1.0f, static_cast<float> (i - hold) / length);
        ASSERT_FLOAT_EQ (up[static_cast<size_t> (i)], expected) << i;
    }
    EXPECT_TRUE (fade.isPassing());
    EXPECT_FALSE (fade.fadeOutFinished);
}

TEST (FunctionalFadeOut, RequestsDependOnTheState)
{
    TVKFunctionalFadeOut fade;
    fade.prepare (44100.0f, 4096.0f);

    fade.requestFadeIn();
    EXPECT_TRUE (fade.isPassing()) << "a fade-in request on a passing fade does nothing";

    fade.requestFadeOut();
    (void) gains (fade, 2000);
    ASSERT_TRUE (fade.isSilent());
    fade.requestFadeOut();
    EXPECT_TRUE (fade.isSilent()) << "a fade-out request on a silent fade does nothing";
    EXPECT_EQ (gains (fade, 1).front(), 0.0f);

    // 500 samples are fewer than the 1764 of the ramp, so the fade-in is still under way when the
    // new request arrives.
    fade.requestFadeIn();
    (void) gains (fade, 500);
    ASSERT_TRUE (fade.isFadingIn());
    fade.requestFadeOut();
    EXPECT_EQ (gains (fade, 1).front(), 1.0f) << "fading in, a fade-out restarts from full gain";
}
} // namespace
