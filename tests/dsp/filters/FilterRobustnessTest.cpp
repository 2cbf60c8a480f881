#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "dsp/filters/TVKHybridFilter.h"
#include "dsp/filters/TVKMonoTPTFilter.h"
#include "dsp/filters/TVKMultiBandBank.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKPhaserFilter.h"
#include "dsp/filters/TVKSimpleCombFilter.h"
#include "dsp/filters/TVKTPTMorphFilter.h"
#include "dsp/filters/TVKVariableBandpass.h"

namespace
{
constexpr float rate = 48000.0f;
constexpr int blockSize = 64;
constexpr int numBlocks = 300;

/** Picks a parameter value: mostly in range, sometimes at or beyond the edges. */
struct ValuePicker
{
    std::mt19937 random { 1234 };

    float pick (float low, float high)
    {
        const auto kind = std::uniform_int_distribution<int> (0, 9) (random);
        if (kind == 0)
            return low;
        if (kind == 1)
            return high;
        if (kind == 2)
            return low - (high - low);
        if (kind == 3)
            return high * 2.0f;
        if (kind == 4)
            return std::numeric_limits<float>::quiet_NaN();
        return std::uniform_real_distribution<float> (low, high) (random);
    }

    int pickInt (int low, int high) { return std::uniform_int_distribution<int> (low - 2, high + 2) (random); }
    bool coin() { return std::uniform_int_distribution<int> (0, 1) (random) == 1; }
};

/** Drives a block with full-scale noise while its setter gets random and
    extreme values; every output sample must stay finite and bounded. */
void driveWithNoise (const char* name, const std::function<void (ValuePicker&)>& setRandomParameters,
                     const std::function<void (float*, float*, int)>& process, float bound)
{
    SCOPED_TRACE (name);
    ValuePicker picker;
    std::mt19937 noise (99);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<float> left (blockSize), right (blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        setRandomParameters (picker);

        for (int i = 0; i < blockSize; ++i)
        {
            left[static_cast<size_t> (i)] = sample (noise);
            right[static_cast<size_t> (i)] = sample (noise);
        }

        process (left.data(), right.data(), blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (left[static_cast<size_t> (i)]) &&
                         std::isfinite (right[static_cast<size_t> (i)]))
                << "block " << block;
            ASSERT_LT (std::abs (left[static_cast<size_t> (i)]), bound) << "block " << block;
            ASSERT_LT (std::abs (right[static_cast<size_t> (i)]), bound) << "block " << block;
        }
    }
}
} // namespace

TEST (FilterRobustness, NoiseAndExtremeParametersStayFinite)
{
    // Bounds are generous: resonant settings and jumps ring loudly, but never run away.
    constexpr float bound = 1.0e7f;

    TVKMultiFilter<0, TVKIIRFilter> iir;
    iir.prepare (rate, blockSize);
    driveWithNoise (
        "IIR multi-filter",
        [&] (ValuePicker& p)
        {
            iir.setParameters (p.pickInt (0, 11), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f), p.pick (-1.0f, 1.0f),
                               p.pick (-100.0f, 24.0f), p.coin());
        },
        [&] (float* l, float* r, int n) { iir.processBlock (l, r, n); }, bound);

    TVKMultiFilter<0, TVKTPTFilter> tpt;
    tpt.prepare (rate, blockSize);
    driveWithNoise (
        "TPT multi-filter",
        [&] (ValuePicker& p)
        {
            tpt.setParameters (p.pickInt (0, 8), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f), p.pick (-1.0f, 1.0f),
                               p.coin());
        },
        [&] (float* l, float* r, int n) { tpt.processBlock (l, r, n); }, bound);

    TVKMonoTPTFilter mono;
    mono.prepare (rate, blockSize);
    driveWithNoise (
        "mono TPT",
        [&] (ValuePicker& p)
        { mono.setFilter (p.pickInt (0, 8), p.pick (1.0f, 24000.0f), p.pick (0.1f, 20.0f), p.coin()); },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                l[i] = mono.processSample (l[i]);
                r[i] = l[i];
            }
        },
        bound);

    TVKTPTMorphFilter morph;
    morph.prepare (rate, blockSize);
    driveWithNoise (
        "morph filter",
        [&] (ValuePicker& p)
        {
            morph.setParameters (p.pickInt (0, 2), p.pick (1.0f, 24000.0f), p.pick (0.70710677f, 22.6f),
                                 p.pick (-1.0f, 1.0f), p.pick (0.0f, 1.0f), p.coin());
        },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                morph.processSample (l[i], r[i]);
        },
        bound);

    TVKHybridFilter hybrid;
    hybrid.prepare (rate, blockSize);
    driveWithNoise (
        "hybrid filter",
        [&] (ValuePicker& p)
        {
            TVKHybridFilter::Parameters parameters;
            parameters.type = p.pickInt (0, TVKHybridFilter::numTypes - 1);
            parameters.cutoff = p.pick (20.0f, 20000.0f);
            parameters.resonance = p.pick (-1.0f, 1.0f);
            parameters.spread = p.pick (-1.0f, 1.0f);
            parameters.amount = p.pick (-1.0f, 1.0f);
            hybrid.setParameters (parameters, p.coin());
        },
        [&] (float* l, float* r, int n) { hybrid.processBlock (l, r, n); }, bound);

    TVKSimpleCombFilter comb;
    comb.prepare (rate, blockSize);
    driveWithNoise (
        "comb filter",
        [&] (ValuePicker& p)
        {
            comb.setParameters (p.pick (1.0f, 20000.0f), p.pick (1.0f, 20000.0f), p.pick (-1.0f, 1.0f),
                                p.pick (-24.0f, 12.0f), p.coin(), p.coin());
        },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                comb.processSample (l + i, r + i);
        },
        bound);

    TVKPhaserFilter phaser;
    phaser.prepare (rate, blockSize);
    driveWithNoise (
        "phaser",
        [&] (ValuePicker& p)
        {
            phaser.setParameters (p.pickInt (1, 12), p.pick (1.0f, 24000.0f), p.pick (-1.0f, 1.0f),
                                  p.pick (-1.0f, 1.0f), p.pick (-1.0f, 1.0f), p.coin());
        },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                phaser.processSample (l + i, r + i);
        },
        bound);

    TVKVariableBandpass band;
    band.prepare (rate, blockSize);
    driveWithNoise (
        "variable band-pass",
        [&] (ValuePicker& p) { band.setParameters (p.pick (20.0f, 20000.0f), p.pick (0.0f, 1.0f), p.coin()); },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                band.processSample (l[i], r[i]);
        },
        bound);

    TVKMultiBandBank bank;
    bank.setNumBands (4);
    bank.prepare (rate, blockSize);
    driveWithNoise (
        "crossover bank",
        [&] (ValuePicker& p)
        {
            for (int k = 0; k < TVKMultiBandBank::maxUnits; ++k)
                bank.setCrossover (k, p.pick (20.0f, 20000.0f), p.coin());
        },
        [&] (float* l, float* r, int n)
        {
            bank.processBlock (l, r, n);
            for (int i = 0; i < n; ++i)
            {
                l[i] = bank.getBands().getSample (0, i) + bank.getBands().getSample (6, i);
                r[i] = bank.getBands().getSample (3, i) + bank.getBands().getSample (5, i);
            }
        },
        bound);
}
