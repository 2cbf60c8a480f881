/*
 * Checks a resampler that plays a source buffer at any rate, forward or backward, with or without
 * a loop. A source must first go through the prepare call, which filters it in place and fills 16
 * extra samples behind it, and is then read by the render call. Render returns 0 while playing, 1
 * once parked at the end and -1 once parked at the beginning. The player keeps its position
 * between calls.
 */
#include "SynthesisTestSupport.h"

#include "dsp/toolbox/synthesis/SincResampler.h"

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// A player holding its table reference for the test.
struct Player
{
    Player() { sincResamplerInit (&resampler); }
    // Release takes no resampler, so the table is shared and the calls must balance the inits. A
    // copied Player would release twice for one init.
    ~Player() { sincResamplerRelease(); }

    SincResampler resampler;
};

// Leaves 16 zeros behind the sine as room for the prepare call, which writes there; a buffer of
// just length samples would be overrun.
std::vector<float> sineSource (int length, double cycles)
{
    std::vector<float> source (size_t (length) + 16);
    for (int i = 0; i < length; ++i)
        source[size_t (i)] = float (std::sin (2 * pi * cycles * i));
    return source;
}

} // namespace

TEST (SincResampler, PlaysAtAnyRate)
{
    Player player;
    constexpr int length = 4000;
    constexpr double cycles = 0.02;
    auto source = sineSource (length, cycles);
    sincResamplerPrepareSource (&player.resampler, source.data(), length, length, 48000);
    for (const float rate : { 1.0f, 0.75f, 1.3f, 2.7f })
    {
        std::vector<float> out (1000);
        // Start position 0 restarts the player for the next rate. Even at 2.7 the last position is
        // 2.7·999 = 2697, short of 4000, so no loop is involved.
        EXPECT_EQ (sincResamplerRender (&player.resampler, out.data(), source.data(), 1000, 0, rate, length, 0, 0), 0);
        // Outputs before 50 are skipped because the source begins abruptly at sample 0, so the
        // filters there have no earlier sine to work on.
        for (size_t i = 50; i < out.size(); ++i)
            ASSERT_NEAR (out[i], std::sin (2 * pi * cycles * rate * double (i)), 5e-4) << rate << " " << i;
    }
}

TEST (SincResampler, EndsWithoutLoop)
{
    Player player;
    constexpr int length = 100;
    auto source = sineSource (length, 0.01);
    sincResamplerPrepareSource (&player.resampler, source.data(), length, 0, 48000);

    // Forward: positions 0 .. 99, then parked at the end.
    std::vector<float> out (150, 9.0f);
    EXPECT_EQ (sincResamplerRender (&player.resampler, out.data(), source.data(), 150, 0, 1, length, 0, 0), 1);
    EXPECT_NE (out[99], 0.0f);
    EXPECT_EQ (std::vector<float> (out.begin() + 100, out.end()), std::vector<float> (50, 0.0f));
    std::vector<float> parked (10, 9.0f);
    // The -1 in place of start position 0 continues from where the player stands, so it stays
    // parked and writes zeros over the 9s.
    EXPECT_EQ (sincResamplerRender (&player.resampler, parked.data(), source.data(), 10, 0, 1, length, -1, 0), 1);
    EXPECT_EQ (parked, std::vector<float> (10, 0.0f));

    // Backward from 0: positions 0, -1 .. -4 of the emphasis delay's head
    // room, then parked at the beginning.
    std::fill (out.begin(), out.end(), 9.0f);
    EXPECT_EQ (sincResamplerRender (&player.resampler, out.data(), source.data(), 20, 0, -1, length, 0, 0), -1);
    EXPECT_NE (out[0], 9.0f);
    EXPECT_NE (out[4], 0.0f);
    EXPECT_EQ (std::vector<float> (out.begin() + 5, out.begin() + 20), std::vector<float> (15, 0.0f));
}

TEST (SincResampler, LoopsOverTheEnd)
{
    Player player;
    constexpr int length = 100, loop = 50;
    // At 0.02 cycles per sample the loop of 50 samples holds exactly one period.
    auto source = sineSource (length, 0.02);
    sincResamplerPrepareSource (&player.resampler, source.data(), length, loop, 48000);
    std::vector<float> out (400);
    EXPECT_EQ (sincResamplerRender (&player.resampler, out.data(), source.data(), 400, 0, 1, length, 0, float (loop)),
               0);
    // Position 100 wraps to 50, so from there on outputs must repeat bit for bit after 50 samples,
    // which is why this compares exactly.
    for (size_t i = 100; i < out.size(); ++i)
        ASSERT_EQ (out[i], out[i - loop]) << i;

    // A loop longer than the source is the whole source.
    auto whole = sineSource (length, 0.02);
    sincResamplerPrepareSource (&player.resampler, whole.data(), length, 1000, 48000);
    EXPECT_EQ (sincResamplerRender (&player.resampler, out.data(), whole.data(), 400, 0, 1, length, 0, 1000), 0);
    for (size_t i = 100; i < out.size(); ++i)
        ASSERT_EQ (out[i], out[i - length]) << i;
}

TEST (SincResampler, PreparationKernelsAndContinuation)
{
    // An impulse shows the emphasis kernel: low-rate up to 47500 Hz.
    struct Case
    {
        float rate;
        float centre, edge;
    };
    for (const auto& c :
         { Case { 47500, 1.7897f, 0.0074f }, Case { 47501, 1.7224f, 0.0028f }, Case { 96000, 1.7224f, 0.0028f } })
    {
        std::vector<float> buffer (64 + 16, 0.0f);
        buffer[0] = 1;
        Player player;
        sincResamplerPrepareSource (&player.resampler, buffer.data(), 64, 64, c.rate);
        // The kernel has 17 taps, so an impulse at 0 spreads over 0 to 16 with its centre delayed
        // to 8, and index 17 stays 0.
        EXPECT_EQ (buffer[8], c.centre) << c.rate;
        EXPECT_EQ (buffer[0], c.edge) << c.rate;
        EXPECT_EQ (buffer[16], c.edge) << c.rate;
        EXPECT_EQ (buffer[17], 0.0f) << c.rate;
    }

    // A constant source: loop 0 appends zeros (the last output sees only
    // the first tap's sample), a loop continues it (full gain, 1.003).
    for (const int loop : { 0, 10 })
    {
        std::vector<float> buffer (50 + 16, 1.0f);
        Player player;
        sincResamplerPrepareSource (&player.resampler, buffer.data(), 50, loop, 48000);
        // Index 65 is the last of the 50 + 16 samples. Its 17 taps reach back to 65 - 16 = 49, the
        // last source sample, so with zeros behind the source just one edge tap of 0.0028 counts.
        EXPECT_NEAR (buffer[65], loop == 0 ? 0.0028f : 1.003f, 1e-5) << loop;
    }

    // An impulse at sample 0 peaks at output 0.
    Player player;
    std::vector<float> impulse (64 + 16, 0.0f);
    impulse[0] = 1;
    sincResamplerPrepareSource (&player.resampler, impulse.data(), 64, 0, 48000);
    std::vector<float> out (32);
    // Preparing moved the impulse to index 8, so a peak at output 0 shows that rendering makes up
    // for this delay.
    sincResamplerRender (&player.resampler, out.data(), impulse.data(), 32, 0, 1, 64, 0, 0);
    // Compares magnitudes, so that a large negative lobe would be found as well.
    const auto largest =
        std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
    EXPECT_EQ (largest - out.begin(), 0);
}
