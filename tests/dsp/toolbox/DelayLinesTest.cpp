#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/DelayLines.h"

using namespace toolbox;
using namespace toolbox::test;

TEST (CrossfadeDelay, SetUp)
{
    CrossfadeDelay delay;
    crossfadeDelayInit (&delay, 500, 48000, 1);
    EXPECT_EQ (delay.fadeLength, 960);
    crossfadeDelaySetDelay (&delay, -5);
    EXPECT_EQ (delay.requestedDelay, 0);
    crossfadeDelaySetDelay (&delay, 501);
    EXPECT_EQ (delay.requestedDelay, 500);
    crossfadeDelayFree (&delay);
    crossfadeDelayInit (&delay, 10, 60, 1);
    EXPECT_EQ (delay.fadeLength, 1);
    crossfadeDelayFree (&delay);
}

// From delay 100 to 200 in blocks of 64 at 48 kHz: the input is the sample
// index, so every output names the gain and the delay it came from.
TEST (CrossfadeDelay, FadesOutHoldsAndFadesIn)
{
    CrossfadeDelay delay;
    constexpr float bypass = 0.5f;
    crossfadeDelayInit (&delay, 1000, 48000, bypass);
    crossfadeDelaySetDelay (&delay, 100);
    constexpr int block = 64, blocks = 80;
    std::vector<float> in (block * blocks), out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float (i);
    // The first change (0 to 100) runs from sample 0 to 2084; the second
    // starts at 2560.
    constexpr int change = 2560;
    for (int b = 0; b < blocks; ++b)
    {
        if (b * block == change)
            crossfadeDelaySetDelay (&delay, 200);
        crossfadeDelayRender (&delay, in.data() + b * block, out.data() + b * block, block);
    }
    crossfadeDelayFree (&delay);

    // 960 samples of fade-out (this one ends with a block), a hold of 200
    // plus the block in which the fade finished, then 960 of fade-in.
    const int holdStart = change + 960, fadeInStart = holdStart + 200 + block, end = fadeInStart + 960;
    for (int i = change - 200; i < int (out.size()); ++i)
    {
        const float x = float (i);
        float expected;
        if (i < change)
            expected = x - 100;
        else if (i < holdStart)
        {
            const float gain = 1.0f - float (i - change + 1) / 960.0f;
            expected = gain * (x - 100) + (1 - gain) * bypass * x;
        }
        else if (i < fadeInStart)
            expected = bypass * x;
        else if (i < end)
        {
            const float gain = float (i - fadeInStart + 1) / 960.0f;
            expected = gain * (x - 200) + (1 - gain) * bypass * x;
        }
        else
            expected = x - 200;
        ASSERT_NEAR (out[size_t (i)], expected, 1e-4f * x) << i;
    }
}

TEST (ModulatedDelay, SizesAndFractionalDelays)
{
    struct Case
    {
        float maxDelay;
        int size, fractionBits;
    };
    for (const auto& c : { Case { 1, 2, 30 }, Case { 100, 128, 24 }, Case { 128, 256, 23 }, Case { 0.2f, 2, 30 } })
    {
        ModulatedDelay delay;
        modulatedDelayInit (&delay, c.maxDelay);
        EXPECT_EQ (delay.indexMask + 1, c.size) << c.maxDelay;
        EXPECT_EQ (delay.fractionBits, c.fractionBits) << c.maxDelay;
        modulatedDelayFree (&delay);
    }

    // Delay 0.3 or less reads the sample just written, η = 0.539.
    ModulatedDelay delay;
    modulatedDelayInit (&delay, 64);
    std::vector<float> impulse (8, 0.0f), out (8);
    impulse[0] = 1;
    modulatedDelayRender (&delay, impulse.data(), out.data(), 8, 0, 0.2f);
    EXPECT_NEAR (out[0], 0.539f, 1e-6f);

    // A low sine comes out late by the requested delay, also beyond the
    // largest (limited to it) and within a block that glides.
    for (const float requested : { 3.0f, 10.5f, 40.25f, 500.0f })
    {
        ModulatedDelay line;
        modulatedDelayInit (&line, 64);
        constexpr int n = 8192;
        constexpr double cycles = 0.005;
        std::vector<float> x (n), y (n);
        for (int i = 0; i < n; ++i)
            x[size_t (i)] = float (std::sin (2 * pi * cycles * i));
        for (int at = 0; at < n; at += 256)
            modulatedDelayRender (&line, x.data() + at, y.data() + at, 256, 1.0f / 256, requested);
        modulatedDelayFree (&line);
        const double expected = std::min (requested, 64.0f);
        double worst = 0;
        for (int i = 1024; i < n; ++i)
            worst = std::max (
                worst, std::fabs (double (y[size_t (i)]) - double (std::sin (2 * pi * cycles * (i - expected)))));
        EXPECT_LT (worst, 2e-3) << requested;
    }
    modulatedDelayFree (&delay);
}
