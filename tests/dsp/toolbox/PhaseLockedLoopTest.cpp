#include "SynthesisTestSupport.h"

#include "dsp/toolbox/analysis/PhaseLockedLoop.h"

#include <thread>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

// The mixer leaves a ripple at twice the frequency on I and Q: compare
// their means over the last `span` samples.
struct Loop
{
    float freq, phase = 0, iq[2] = { 0, 0 };
    std::vector<ComplexFloat> out;

    explicit Loop (float expected) : freq (expected) {}

    // Call track first with at least span samples: the unsigned subtraction below would wrap
    // around otherwise.
    ComplexFloat settled (size_t span = 2000) const
    {
        double re = 0, im = 0;
        for (size_t i = out.size() - span; i < out.size(); ++i)
        {
            re += out[i].re;
            im += out[i].im;
        }
        return { float (re / double (span)), float (im / double (span)) };
    }

    void track (const std::vector<float>& x, int block = 64)
    {
        out.resize (x.size());
        // The last block may be shorter: 20000 samples make 312 blocks of 64 and one of 32.
        for (size_t at = 0; at < x.size(); at += size_t (block))
            pllTrack (x.data() + at, out.data() + at, int (std::min<size_t> (size_t (block), x.size() - at)), 0.002f,
                      0.001f, &freq, &phase, iq);
    }
};

std::vector<float> sinusoid (int n, double cycles, double amplitude, double phase)
{
    // The static_cast keeps this line from being read as a function declaration.
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[size_t (i)] = float (amplitude * std::cos (2 * pi * cycles * i + phase));
    return x;
}

} // namespace

TEST (PhaseLockedLoop, LocksOntoItsFrequency)
{
    Loop loop (0.05f);
    loop.track (sinusoid (20000, 0.05, 0.7, 1.2));
    const auto iq = loop.settled();
    EXPECT_NEAR (iq.re, 0.7f, 2e-3f);
    EXPECT_NEAR (iq.im, 0.0f, 2e-3f);
    EXPECT_NEAR (loop.freq, 0.05f, 2e-5f);
    EXPECT_GT (loop.phase, -pi);
    EXPECT_LE (loop.phase, pi);
}

TEST (PhaseLockedLoop, PullsInAFrequencyOnePercentOff)
{
    Loop loop (0.0505f);
    loop.track (sinusoid (40000, 0.05, 0.5, 0.0));
    EXPECT_NEAR (loop.freq, 0.05f, 2e-5f);
    const auto iq = loop.settled();
    EXPECT_NEAR (iq.re, 0.5f, 2e-3f);
    EXPECT_NEAR (iq.im, 0.0f, 2e-3f);
}

TEST (PhaseLockedLoop, SilenceAndEmptyBlocks)
{
    Loop loop (0.1f);
    loop.track (std::vector<float> (4096, 0.0f));
    EXPECT_LT (std::fabs (loop.out.back().re), 1e-14f);
    EXPECT_LT (std::fabs (loop.out.back().im), 1e-14f);

    // No samples: phase and frequency come back wrapped.
    float freq = 0.7f, phase = 7.0f, iq[2] = { 0, 0 };
    // The frequency wraps by whole cycles, 0.7 - 1 = -0.3, and the phase by 2π, 7 - 6.283 = 0.717.
    pllTrack (nullptr, nullptr, 0, 0.01f, 0.01f, &freq, &phase, iq);
    EXPECT_NEAR (phase, 7.0f - 2 * 3.14159265f, 1e-5f);
    EXPECT_NEAR (freq, -0.3f, 1e-5f);
}

// Loops on several threads at once share the dither generator safely.
TEST (PhaseLockedLoop, SimultaneousCallers)
{
    const auto x = sinusoid (8192, 0.05, 0.7, 0.0);
    // Sized before any thread starts, so the elements never move. Each thread writes only its own,
    // which needs no lock.
    std::vector<float> results (4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back (
            [&x, &results, t]
            {
                Loop loop (0.05f);
                loop.track (x, 16);
                results[t] = loop.settled().re;
            });
    // Joining comes before the results are read, and before x and results, captured by reference,
    // go out of scope.
    for (auto& thread : threads)
        thread.join();
    for (const float result : results)
        EXPECT_NEAR (result, 0.7f, 0.01f);
}
