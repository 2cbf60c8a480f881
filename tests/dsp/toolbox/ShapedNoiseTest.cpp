/*
 * Checks the Gaussian, exponential and Cauchy noise generators by exact value and by statistics.
 * The generators draw from one sequence held per process, so the tests of exact values run in a
 * fresh process, return a bool and compare the output with the states or uniforms that the support
 * helpers list from the start of the sequence. The checks of mean, variance, range and quartiles
 * do not depend on the position in the sequence and run in the test process itself.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/vector/ShapedNoise.h"

#include <atomic>
#include <thread>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

struct Moments
{
    double mean;
    double variance;
};

// Takes the variance as the mean of the squares less the squared mean, divided by n and not n - 1:
// {1, 3} gives 10/2 - 2² = 1. The sums are double so that 200000 float terms lose little
// precision. An empty vector would divide by zero.
Moments moments (const std::vector<float>& x)
{
    double sum = 0, squares = 0;
    for (const float value : x)
    {
        sum += value;
        squares += double (value) * value;
    }
    const double mean = sum / double (x.size());
    return { mean, squares / double (x.size()) - mean * mean };
}

} // namespace

TEST (NoiseGaussian, FreshProcessSequence)
{
    expectInFreshProcess (
        []
        {
            // Empty calls and k <= 0 draw nothing; k <= 0 fills with NaN.
            std::vector<float> none (3, 5.0f);
            noiseGaussian (none.data(), 0, 1);
            noiseGaussian (none.data(), -2, 1);
            bool ok = none == std::vector<float> (3, 5.0f);
            noiseGaussian (none.data(), 3, 0);
            ok = ok && std::isnan (none[0]) && std::isnan (none[2]);
            noiseGaussian (none.data(), 1, -4);
            ok = ok && std::isnan (none[0]);

            // (1296111 - 2^22)·√3·2^-22: the first state's top 23 bits.
            float first;
            // This must be the first term drawn in the process: had one of the calls above
            // advanced the generator, the value would differ.
            noiseGaussian (&first, 1, 1);
            ok = ok && std::fabs (first - -1.1968178f) < 1e-6f;

            // k = 1000 sums 255 terms; the next sample is term 257 alone.
            float clamped, next;
            // Term 1 went to the call above, so the 255 terms here are numbers 2 to 256 and the
            // next call gets number 257, at index 256.
            noiseGaussian (&clamped, 1, 1000);
            noiseGaussian (&next, 1, 1);
            const auto states = generatorStates (257);
            ok = ok &&
                 std::fabs (next - (float (states[256] >> 9) - 4194304.0f) * std::sqrt (3.0f) * 2.3841858e-07f) < 1e-6f;
            fprintf (stderr, "first %.9g next %.9g\n", double (first), double (next));
            return ok;
        });
}

TEST (NoiseGaussian, UnitVariance)
{
    std::vector<float> x (200000);
    // Twelve terms are summed per sample and scaled back to unit variance. With 200000 samples the
    // mean scatters by about 1/√200000 = 0.0022, well inside the 0.01 allowed.
    noiseGaussian (x.data(), int (x.size()), 12);
    const auto sample = moments (x);
    EXPECT_NEAR (sample.mean, 0.0, 0.01);
    EXPECT_NEAR (sample.variance, 1.0, 0.02);

    // One term: uniform on [-√3, √3).
    noiseGaussian (x.data(), 10000, 1);
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE (x[size_t (i)] >= -std::sqrt (3.0f) && x[size_t (i)] < std::sqrt (3.0f));
}

TEST (NoiseGaussian, ConcurrentCallersGetRunsOfOneSequence)
{
    // Each call holds the lock throughout: callers on several threads get
    // contiguous runs of the term sequence.
    expectInFreshProcess (
        []
        {
            constexpr int threads = 4, calls = 500, chunk = 16;
            std::vector<std::vector<float>> drawn (threads, std::vector<float> (size_t (calls * chunk)));
            std::atomic<int> ready { 0 };
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back (
                    [&drawn, &ready, t]
                    {
                        // Workers wait until all four have arrived, so that their calls overlap;
                        // otherwise the first could finish before the last starts and the lock
                        // would go untested.
                        ready.fetch_add (1);
                        while (ready.load() < threads)
                            std::this_thread::yield();
                        // Workers write to vectors of their own, so the generator is the only
                        // thing they contend for. The vectors are read after the joins.
                        for (int call = 0; call < calls; ++call)
                            noiseGaussian (drawn[size_t (t)].data() + call * chunk, chunk, 1);
                    });
            for (auto& worker : workers)
                worker.join();
            std::vector<float> sequence;
            // With k = 1 a sample is a single scaled term, so the expected sequence can be built
            // directly: the top 23 bits less 2^22, times 2^-22, lie in [-1, 1), and √3 brings the
            // variance to 1.
            for (const auto state : generatorStates (threads * calls * chunk))
                sequence.push_back ((float (state >> 9) - 4194304.0f) * std::sqrt (3.0f) * 2.3841858e-07f);
            return coveredByRuns (drawn, sequence, chunk);
        });
}

TEST (NoiseExponentialAndCauchy, ReshapeTheUniformSequence)
{
    expectInFreshProcess (
        []
        {
            constexpr int n = 20000;
            // The order of the two calls matters: the exponential call takes the first n uniforms
            // and the Cauchy call the next n, which is why v is read at n + i below.
            const auto uniform = uniformSequence (2 * n);
            std::vector<float> exponential (n), cauchy (n);
            noiseExponential (exponential.data(), n);
            noiseCauchy (cauchy.data(), n);
            bool ok = true;
            for (int i = 0; i < n; ++i)
            {
                const double u = uniform[size_t (i)];
                const float e = exponential[size_t (i)];
                // The exponential is -ln((u + 1)/2): u = 0 gives ln 2 = 0.693, and u near 1 gives
                // values near 0. At u = -1 the logarithm would be infinite, so the upper bound
                // checks that the output stays finite.
                ok = ok && e >= 0 && e <= 88.02969f && std::fabs (e + std::log (0.5 * u + 0.5)) < 1e-6;
                // Away from ±1, where the offset keeping -1 finite dominates.
                const double v = uniform[size_t (n + i)];
                if (std::fabs (v) <= 0.999)
                {
                    // The tolerance is relative, since the tangent grows steeply towards ±1, with
                    // a floor of 1.5e-7 for values close to 0.
                    const double exact = std::tan (pi * v / 2);
                    ok = ok && std::fabs (cauchy[size_t (i)] - exact) <= 1.5e-4 * std::max (std::fabs (exact), 1e-3);
                }
            }
            return ok;
        });

    std::vector<float> x (100000);
    noiseExponential (x.data(), int (x.size()));
    EXPECT_NEAR (moments (x).mean, 1.0, 0.02);
    // A Cauchy distribution has no mean or variance to converge to, so its spread is judged by
    // quartiles of the sorted samples.
    noiseCauchy (x.data(), int (x.size()));
    std::sort (x.begin(), x.end()); // quartiles of the standard Cauchy at ±1
    EXPECT_NEAR (x[25000], -1.0f, 0.03f);
    EXPECT_NEAR (x[50000], 0.0f, 0.02f);
    EXPECT_NEAR (x[75000], 1.0f, 0.03f);

    // u = 0 gives +0 (the product -b·0 is -0, divided by the negative u² - c);
    // u = -1 stays finite.
    EXPECT_TRUE (sameFloat (cauchyFromUniform (0.0f), 0.0f));
    EXPECT_NEAR (cauchyFromUniform (-1.0f), -5.34e6f, 0.01e6f);
    EXPECT_NEAR (cauchyFromUniform (0.5f), 1.0f, 2e-5f);
}
