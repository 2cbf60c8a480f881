/*
 * Checks that filters give the same floats when a block is handed over whole as when it is run
 * sample by sample or filter by filter. Each comparison builds two equal sets of filters, renders
 * one generated signal through both with render, and compares the results with expectSameBits.
 * Settings change only between blocks, through a shared changeOn, so both sets get the same calls
 * at the same sample. The comparisons hold only if preparation, settings and changes stay
 * identical for the two.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "dsp/filters/TVKHybridFilter.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKSimpleEQ.h"
#include "dsp/filters/TVKTPTMorphFilter.h"

// The block paths run the settled part of a block in a tight loop; they must
// give the per-sample paths' results bit for bit, ramps and runaways included.
namespace
{
constexpr float rate = 44100.0f;
constexpr int blockSize = 512;
constexpr int numBlocks = 8;

struct Signal
{
    std::vector<float> left, right;
};

Signal makeSignal (float spike)
{
    Signal s;
    // A fixed start value makes every call produce the same noise, so cases differ only in the
    // spike.
    unsigned state = 12345u;

    for (int i = 0; i < blockSize * numBlocks; ++i)
    {
        // The unsigned arithmetic wraps around on overflow, which is well defined and part of how
        // the sequence is made.
        state = state * 1664525u + 1013904223u;
        const auto noise = static_cast<float> (state >> 9) / 8388608.0f - 1.0f;
        const auto t = static_cast<float> (i) / rate;
        // The sides differ in tone, level and sign of the noise, so swapped channels can't pass
        // unnoticed.
        s.left.push_back (0.5f * std::sin (6.2831855f * 220.0f * t) + 0.3f * noise);
        s.right.push_back (0.4f * std::sin (6.2831855f * 3100.0f * t) - 0.2f * noise);
    }

    // A runaway-sized sample mid-block exercises the restart guard.
    s.left[static_cast<size_t> (3 * blockSize + 100)] = spike;
    return s;
}

/** Runs the signal block by block; `change` is called before each block and
    `block` either processes the block whole or sample by sample. */
Signal render (const Signal& input, const std::function<void (int)>& change,
               const std::function<void (float*, float*, int)>& block)
{
    // The blocks are processed in place, so the input is copied and stays fit for the second
    // render.
    auto out = input;

    for (int b = 0; b < numBlocks; ++b)
    {
        // Runs before the block's first sample; block 0 gets a call too, which some tests use to
        // set the initial values.
        change (b);
        const auto offset = static_cast<size_t> (b * blockSize);
        block (out.left.data() + offset, out.right.data() + offset, blockSize);
    }

    return out;
}

void expectSameBits (const Signal& a, const Signal& b, const char* what)
{
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        // An exact comparison, in which a NaN fails even against another NaN. A failed assertion
        // leaves only this helper, so the calling test goes on to its next case.
        ASSERT_EQ (a.left[i], b.left[i]) << what << " left sample " << i;
        ASSERT_EQ (a.right[i], b.right[i]) << what << " right sample " << i;
    }
}

struct MultiCase
{
    const char* name;
    int type;
    float spread;
    float gainDb;
    // Replaces left sample 3 * 512 + 100 = 1636, so a value of 0 puts a single zero there.
    float spike;
};

template <int Extra, typename Filter>
void compareMulti (const MultiCase& c)
{
    const auto input = makeSignal (c.spike);
    TVKMultiFilter<Extra, Filter> perSample, whole;

    for (auto* f : { &perSample, &whole })
    {
        f->prepare (rate, static_cast<float> (blockSize));
        f->setParameters (c.type, 800.0f, 0.9f, c.spread, c.gainDb, true);
    }

    // Block 2 starts a ramp with spread and gain inverted; block 5 jumps at once, ending a ramp
    // that may still be running. The spike in block 3 falls between the two.
    const auto changeOn = [&c] (TVKMultiFilter<Extra, Filter>& f, int b)
    {
        if (b == 2)
            f.setParameters (c.type, 3000.0f, 2.5f, -c.spread, -c.gainDb, false); // ramps over blocks
        if (b == 5)
            f.setParameters (c.type, 400.0f, 0.6f, c.spread, c.gainDb, true);
    };

    const auto a = render (
        input, [&] (int b) { changeOn (perSample, b); },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                perSample.processSample (l[i], r[i]);
        });
    const auto b = render (
        input, [&] (int blockIndex) { changeOn (whole, blockIndex); },
        [&] (float* l, float* r, int n) { whole.processBlock (l, r, n); });
    expectSameBits (a, b, c.name);
}
} // namespace

TEST (FilterBlockPath, MultiFilterBlockMatchesPerSample)
{
    const MultiCase cases[] {
        { "low shelf", TVKIIRFilter::lowShelf, 0.0f, -12.0f, 0.0f },
        { "high shelf spread", TVKIIRFilter::highShelf, 0.4f, 9.0f, 0.0f },
        { "low-pass spread", TVKIIRFilter::lowPass, -0.7f, 0.0f, 0.0f },
        { "all-pass runaway", TVKIIRFilter::allPass, 0.0f, 0.0f, 5.0e6f },
        { "first-order high-pass", TVKIIRFilter::firstOrderHighPass, 0.2f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Each case runs with both values of the first template argument, since each one is a
        // separate instantiation with code of its own.
        compareMulti<0, TVKIIRFilter> (c);
        compareMulti<1, TVKIIRFilter> (c);
    }

    // The type constants belong to the filter class, so these cases need their own table and must
    // not be run with TVKIIRFilter.
    const MultiCase tptCases[] {
        { "tpt low-pass", TVKTPTFilter::lowPass, 0.3f, 0.0f, 0.0f },
        { "tpt notch", TVKTPTFilter::notch, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : tptCases)
    {
        compareMulti<0, TVKTPTFilter> (c);
        compareMulti<1, TVKTPTFilter> (c);
    }
}

TEST (FilterBlockPath, MorphAndHybridBlocksMatchPerSample)
{
    struct Case
    {
        int hybridType;
        float resonance;
        float spread;
    };

    // IIR cascades and shelves, single- and double-section morphs (cut-off
    // ramps from the third block) and a comb for the per-sample fallback.
    const Case cases[] { { 0, 0.2f, 0.0f },   { 2, 0.5f, 0.3f },  { 12, 0.1f, 0.0f }, { 19, 0.4f, 0.0f },
                         { 23, 0.8f, -0.5f }, { 30, 0.3f, 0.2f }, { 36, 0.6f, 0.0f }, { 40, 0.5f, 0.0f } };

    const auto input = makeSignal (0.0f);

    for (const auto& c : cases)
    {
        TVKHybridFilter perSample, whole;

        const auto changeOn = [&c] (TVKHybridFilter& f, int b)
        {
            TVKHybridFilter::Parameters p;
            p.type = c.hybridType;
            // The cutoff moves at block 2. Only block 0 applies its values at once, so this change
            // ramps, and the later blocks repeat the same settings while it may still be moving.
            p.cutoff = b < 2 ? 700.0f : 2500.0f;
            p.resonance = c.resonance;
            p.spread = c.spread;
            p.amount = 0.5f;
            f.setParameters (p, b == 0);
        };

        // Preparation comes before any settings; these arrive with the change call for block 0.
        for (auto* f : { &perSample, &whole })
            f->prepare (rate, static_cast<float> (blockSize));

        const auto a = render (
            input, [&] (int b) { changeOn (perSample, b); },
            [&] (float* l, float* r, int n)
            {
                for (int i = 0; i < n; ++i)
                    perSample.processSample (l + i, r + i);
            });
        const auto b = render (
            input, [&] (int blockIndex) { changeOn (whole, blockIndex); },
            [&] (float* l, float* r, int n) { whole.processBlock (l, r, n); });
        // The temporary string lives until the whole call has ended, so the pointer stays valid
        // while it is used.
        expectSameBits (a, b, ("hybrid type " + std::to_string (c.hybridType)).c_str());
    }
}

TEST (FilterBlockPath, MorphRampBetweenPositionsMatchesPerSample)
{
    for (const auto order : { TVKTPTMorphFilter::singleOrder, TVKTPTMorphFilter::doubleOrder })
    {
        const auto input = makeSignal (0.0f);
        TVKTPTMorphFilter perSample, whole;

        for (auto* f : { &perSample, &whole })
        {
            f->prepare (rate, static_cast<float> (blockSize));
            f->setParameters (order, 1200.0f, 2.0f, 0.1f, 0.1f, true);
        }

        const auto changeOn = [order] (TVKTPTMorphFilter& f, int b)
        {
            // Only the fifth value changes, from 0.1 to 0.9, so the ramp is that of the morph
            // position alone. Block 6 then changes everything except the order without a ramp.
            if (b == 1)
                f.setParameters (order, 1200.0f, 2.0f, 0.1f, 0.9f, false);
            if (b == 6)
                f.setParameters (order, 500.0f, 1.0f, -0.2f, 0.45f, true);
        };

        const auto a = render (
            input, [&] (int b) { changeOn (perSample, b); },
            [&] (float* l, float* r, int n)
            {
                for (int i = 0; i < n; ++i)
                    perSample.processSample (l[i], r[i]);
            });
        const auto b = render (
            input, [&] (int blockIndex) { changeOn (whole, blockIndex); },
            [&] (float* l, float* r, int n) { whole.processBlock (l, r, n); });
        expectSameBits (a, b, order == TVKTPTMorphFilter::singleOrder ? "single" : "double");
    }
}

TEST (FilterBlockPath, EQBlockMatchesPerSampleThroughRampsAndSolo)
{
    using Band = TVKSimpleEQ::BandSettings;
    // The spike of 0.9 is an ordinary signal level here, not a runaway.
    const auto input = makeSignal (0.9f);
    const Band first[] { { true, TVKIIRFilter::lowShelf, 200.0f, 0.7f, 6.0f },
                         { true, TVKIIRFilter::peak, 1000.0f, 2.0f, -9.0f },
                         { false, TVKIIRFilter::peak, 3000.0f, 1.0f, 4.0f },
                         { true, TVKIIRFilter::highShelf, 8000.0f, 0.7f, -3.0f } };
    // The glide moves just one band's frequency and another's gain; the rest, including the
    // disabled third band, keeps its values.
    auto second = std::vector<Band> (std::begin (first), std::end (first));
    second[1].frequencyHz = 2500.0f;
    second[3].gainDb = 5.0f;

    TVKSimpleEQ perSample { 4 }, whole { 4 };

    for (auto* eq : { &perSample, &whole })
    {
        eq->prepare (rate, static_cast<float> (blockSize));
        eq->setBands (first, 4, true);
    }

    // Block 2 glides to new settings; 4 and 5 solo a band, 6 solos a disabled one.
    const auto changeOn = [&] (TVKSimpleEQ& eq, int b)
    {
        if (b == 2)
            eq.setBands (second.data(), 4, false);

        // Called before every block with the state wanted for it. Band 1 is soloed in blocks 4 and
        // 5, band 2 (disabled) in block 6, and block 7 releases the solo again.
        eq.setSolo (b == 6 ? 2u : 1u, b == 4 || b == 5 || b == 6);
    };

    const auto a = render (
        input, [&] (int b) { changeOn (perSample, b); },
        [&] (float* l, float* r, int n)
        {
            for (int i = 0; i < n; ++i)
                perSample.processSample (l[i], r[i]);
        });
    const auto b = render (
        input, [&] (int blockIndex) { changeOn (whole, blockIndex); },
        [&] (float* l, float* r, int n) { whole.processBlock (l, r, n); });
    expectSameBits (a, b, "eq");
}

TEST (FilterBlockPath, SeriesInOnePassMatchesEachFilterInTurn)
{
    // Two to four sections; one glides from block 5 on, and the runaway-sized
    // sample hands the rest of its block to the filters' own code.
    for (int count = 2; count <= 4; ++count)
    {
        SCOPED_TRACE (count);
        const auto input = makeSignal (2.0e7f);
        std::array<TVKMultiFilter<0, TVKIIRFilter>, 4> together, inTurn;
        // The four filters are tuned to 300, 600, 900 and 1200 Hz. All of them are set up on each
        // pass, but only the first count are run.
        const int types[] { TVKIIRFilter::allPass, TVKIIRFilter::peak, TVKIIRFilter::lowPass, TVKIIRFilter::highShelf };

        for (auto* set : { &together, &inTurn })
            for (size_t f = 0; f < set->size(); ++f)
            {
                (*set)[f].prepare (rate, static_cast<float> (blockSize));
                (*set)[f].setParameters (types[f], 300.0f * static_cast<float> (f + 1), 0.8f, 0.0f, 6.0f, true);
            }

        const auto changeOn = [] (std::array<TVKMultiFilter<0, TVKIIRFilter>, 4>& set, int b)
        {
            // Index 1 is in use for every count from 2 up, so the glide takes part in each pass.
            if (b == 5)
                set[1].setParameters (TVKIIRFilter::peak, 2500.0f, 1.5f, 0.0f, -8.0f, false);
        };

        // The pointers refer to the elements of together, so changes made to that array reach
        // processSeries as well.
        TVKMultiFilter<0, TVKIIRFilter>* pointers[4] { &together[0], &together[1], &together[2], &together[3] };
        const auto a = render (
            input, [&] (int b) { changeOn (together, b); },
            [&] (float* l, float* r, int n) { processSeries (pointers, count, l, r, n); });
        const auto b = render (
            input, [&] (int blockIndex) { changeOn (inTurn, blockIndex); },
            [&] (float* l, float* r, int n)
            {
                // Here a filter finishes the whole block before the next one starts. The result
                // must still match, since a filter depends only on its own state and on the
                // samples the one before it has produced.
                for (int f = 0; f < count; ++f)
                    inTurn[static_cast<size_t> (f)].processBlock (l, r, n);
            });
        expectSameBits (a, b, "series");
    }
}
