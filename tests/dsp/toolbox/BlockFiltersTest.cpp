/*
 * Checks the delay line, FIR, recursive and median filters against reference outputs and small
 * cases worked by hand. Most tests run a signal in one call and again through inBlocks with uneven
 * sizes; the results must agree because the caller's history or state carries everything from one
 * block to the next. That state has to be reset between runs of the same filter. The recursive
 * filters also add a tiny generated offset, which sets some tolerances here and has a test of its
 * own in a separate process.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/numeric/BlockFilters.h"
#include "reference/ToolboxReference.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace ref = toolbox::reference;

// Narrows a reference table of doubles to the float type the filters process, with the length
// deduced from the array.
template <size_t size>
std::vector<float> floats (const double (&values)[size])
{
    return std::vector<float> (values, values + size);
}

// Runs `process` over x in blocks of the given sizes (repeated to the end).
std::vector<float> inBlocks (std::vector<float> x, const std::vector<int>& sizes,
                             const std::function<void (float*, int)>& process)
{
    // x is a by-value copy that process changes in place, so the caller's signal stays intact for
    // the next run.
    size_t at = 0;
    for (size_t b = 0; at < x.size(); ++b)
    {
        // The sizes repeat and the last block is cut to what remains. A size of 0 calls process
        // with n = 0 and makes no progress, so the list needs at least one positive size for the
        // loop to end.
        const int size = std::min (sizes[b % sizes.size()], int (x.size() - at));
        process (x.data() + at, size);
        at += size_t (size);
    }
    return x;
}

// The 0 tests empty blocks in mid-stream. The sizes add up to 34, so a 24-sample impulse ends
// inside the block of 8, cut to 3.
const std::vector<int> unevenBlocks { 1, 2, 3, 0, 10, 5, 8, 1, 4 };

} // namespace

TEST (DelayLine, DelaysByItsLength)
{
    // Length 4, one sample at a time: the initial contents, then the input.
    std::vector<float> buffer { -1, -2, -3, -4 };
    // Index of the oldest sample, the slot read and then overwritten next. The routine updates it
    // in place, so it must be kept together with the buffer between calls.
    int position = 0;
    std::vector<float> outputs;
    std::vector<int> positions;
    for (int i = 1; i <= 6; ++i)
    {
        const float in = float (i);
        float out;
        // The old value leaves before the new one is stored: the first call returns -1 and puts 1
        // in slot 0, which comes out again on the fifth call, after the position has wrapped from
        // 3 to 0.
        delayLineProcess (&out, &in, 1, buffer.data(), position, 4);
        outputs.push_back (out);
        positions.push_back (position);
    }
    EXPECT_EQ (outputs, (std::vector<float> { -1, -2, -3, -4, 1, 2 }));
    EXPECT_EQ (positions, (std::vector<int> { 1, 2, 3, 0, 1, 2 }));

    // A block longer than the buffer leaves the position where it was.
    std::vector<float> three { 10, 11, 12 };
    // Stepping sample by sample would end with { 3, 4, 5 } and position 0. Here the last three
    // inputs are stored rotated instead, with the oldest, 3, at the unchanged position 1, so the
    // next reads give the same 3, 4, 5.
    int at = 1;
    const float in[] = { 1, 2, 3, 4, 5 };
    std::vector<float> out (5);
    delayLineProcess (out.data(), in, 5, three.data(), at, 3);
    EXPECT_EQ (out, (std::vector<float> { 11, 12, 10, 1, 2 }));
    EXPECT_EQ (three, (std::vector<float> { 5, 3, 4 }));
    EXPECT_EQ (at, 1);

    // A length of 0 means no delay: the input is passed through, and a null buffer is accepted.
    int unused = 0;
    delayLineProcess (out.data(), in, 5, nullptr, unused, 0);
    EXPECT_EQ (out, (std::vector<float> { 1, 2, 3, 4, 5 }));

    // Uneven blocks give one long delay by 7 samples.
    const auto signal = randomSignal<float> (60, 9u);
    std::vector<float> line (7, 0.0f);
    int linePosition = 0;
    std::vector<int> blockPositions;
    // Sizes below, equal to and above the length of 7 are mixed, so short and long block handling
    // must leave buffer and position in a form the other can continue from.
    const auto delayed = inBlocks (signal, { 2, 9, 1, 7, 3 },
                                   [&] (float* x, int n)
                                   {
                                       // inBlocks works in place, so the input is copied to keep
                                       // source and destination apart.
                                       std::vector<float> copy (x, x + n);
                                       delayLineProcess (x, copy.data(), n, line.data(), linePosition, 7);
                                   });
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (delayed[i], i < 7 ? 0.0f : signal[i - 7]) << i;
}

TEST (FirFilter, MatchesLfilterInAnyBlocking)
{
    const auto signal = floats (ref::blockSignal);
    const auto taps = floats (ref::firTaps);
    const int order = int (taps.size()) - 1;
    const std::vector<double> wideTaps (std::begin (ref::firTaps), std::end (ref::firTaps));

    // One past input per tap after the first, all zero to match a filter starting from rest.
    std::vector<float> history (size_t (order), 0.0f);
    auto whole = signal;
    filterFir (whole.data(), int (whole.size()), taps.data(), order, history.data());
    expectNearFloats (whole, ref::firOutput, 1e-6, "filterFir");

    // Clears the samples left by the previous run, which would otherwise leak into the first
    // outputs.
    std::fill (history.begin(), history.end(), 0.0f);
    const auto split = inBlocks (signal, unevenBlocks,
                                 [&] (float* x, int n) { filterFir (x, n, taps.data(), order, history.data()); });
    expectSameFloats (split, whole, "filterFir in blocks");

    std::fill (history.begin(), history.end(), 0.0f);
    // Double taps with the same float history, held to a tighter tolerance than the float version.
    const auto wide = inBlocks (signal, unevenBlocks,
                                [&] (float* x, int n) { filterFirD (x, n, wideTaps.data(), order, history.data()); });
    expectNearFloats (wide, ref::firOutput, 2e-7, "filterFirD in blocks");

    // Small cases: the history newest first, a block shorter than the order.
    std::vector<float> block { 4, 6 }, oneTap { 2 };
    const float average[] = { 0.5f, 0.5f };
    // The averages are (4 + 2) / 2 = 3 and (6 + 4) / 2 = 5. The second one needs the original 4,
    // although the output 3 has already taken its place in the block.
    filterFir (block.data(), 2, average, 1, oneTap.data());
    EXPECT_EQ (block, (std::vector<float> { 3, 5 }));
    EXPECT_EQ (oneTap, (std::vector<float> { 6 }));
    std::vector<float> shortBlock { 1, 2 }, threeTaps { 7, 8, 9 };
    const float h[] = { 1, 0, 0, 0 };
    // These taps pass the block unchanged, so the history alone is of interest: 2 is newest, then
    // 1, then the old 7, while 8 and 9 drop out.
    filterFir (shortBlock.data(), 2, h, 3, threeTaps.data());
    EXPECT_EQ (threeTaps, (std::vector<float> { 2, 1, 7 }));
    // An empty block must leave the history alone.
    filterFir (shortBlock.data(), 0, h, 3, threeTaps.data());
    EXPECT_EQ (threeTaps, (std::vector<float> { 2, 1, 7 }));
}

TEST (RecursiveFilters, AllPoleMatchesLfilterAndFlushes)
{
    const auto signal = floats (ref::blockSignal);
    const double* a = ref::allPoleA;
    // Past outputs are kept in double, one per pole, although the samples are float.
    std::vector<double> state (3, 0.0);
    const auto split =
        inBlocks (signal, unevenBlocks, [&] (float* x, int n) { filterAllPole (x, n, a, 3, state.data()); });
    expectNearFloats (split, ref::allPoleOutput, 1e-6, "filterAllPole in blocks");
    // Both runs have to start from rest for their outputs to be comparable.
    std::fill (state.begin(), state.end(), 0.0);
    auto whole = signal;
    filterAllPole (whole.data(), int (whole.size()), a, 3, state.data());
    expectSameFloats (split, whole, "one block");

    const double half[] = { 1, -0.5 };
    std::vector<float> x { 1, 0, 0 };
    double one = 0;
    // Computes y[n] = x[n] + 0.5 y[n-1], as the feedback coefficient is subtracted. The state ends
    // as the last output, 0.25.
    filterAllPole (x.data(), 3, half, 1, &one);
    EXPECT_EQ (x, (std::vector<float> { 1, 0.5f, 0.25f }));
    EXPECT_EQ (one, 0.25);

    // Decays 5e-15, 2.5e-15, 1.25e-15, then 6.25e-16 flushes to exactly 0.
    double tiny = 1e-14;
    std::vector<float> zeros (6, 0.0f);
    // The input is silent, so the output is purely the decaying state. The flush also clears the
    // state itself, so the decay does not linger into later blocks as ever smaller numbers.
    filterAllPole (zeros.data(), 6, half, 1, &tiny);
    EXPECT_FLOAT_EQ (zeros[2], 1.25e-15f);
    EXPECT_EQ (zeros[3], 0.0f);
    EXPECT_EQ (zeros[5], 0.0f);
    EXPECT_EQ (tiny, 0.0);
}

TEST (RecursiveFilters, BiquadAndFirstOrderMatchLfilter)
{
    std::vector<float> impulse (24, 0.0f);
    impulse[0] = 1;
    // The leading coefficient is written as 1, the normalised form in which the section is given.
    const double a[] = { 1, ref::butterA[1], ref::butterA[2] };
    const double b[] = { ref::butterB[0], ref::butterB[1], ref::butterB[2] };
    // Two doubles carry the biquad between blocks; the first order section below keeps a single
    // float.
    double state[2] = { 0, 0 };
    const auto biquad = inBlocks (impulse, unevenBlocks,
                                  [&] (float* x, int n)
                                  {
                                      // Skips the empty block that unevenBlocks contains.
                                      if (n > 0)
                                          filterBiquad (x, n, a, b, state);
                                  });
    expectNearFloats (biquad, ref::butterImpulse, 1e-7, "biquad impulse in blocks");

    // y[n] = 0.2 x[n] + 0.2 x[n-1] + 0.6 y[n-1], so the impulse response starts 0.2, 0.32, 0.192.
    const float firstA[] = { 1, -0.6f }, firstB[] = { 0.2f, 0.2f };
    float firstState = 0;
    const auto first = inBlocks (impulse, unevenBlocks,
                                 [&] (float* x, int n) { filterFirstOrder (x, n, firstA, firstB, &firstState); });
    expectNearFloats (first, ref::firstOrderImpulse, 1e-7, "first order impulse in blocks");

    // Equal From and To sets behave as the fixed section.
    float rampState = 0;
    const auto ramp =
        inBlocks (impulse, unevenBlocks,
                  [&] (float* x, int n) { filterFirstOrderRamp (x, n, firstA, firstA, firstB, firstB, &rampState); });
    expectNearFloats (ramp, ref::firstOrderImpulse, 1e-7, "ramp with equal sets");

    // Identity sections pass the signal, offsets below 1.5e-15 apart.
    const auto signal = randomSignal<float> (37, 5u);
    const double unitA[] = { 1, 0, 0 }, unitB[] = { 1, 0, 0 };
    double unitState[2] = { 0, 0 };
    auto passed = signal;
    filterBiquad (passed.data(), 37, unitA, unitB, unitState);
    expectNearFloats (passed, signal, 1.5e-15, "biquad identity");
    const float zeroA[] = { 1, 0 }, unitFirstB[] = { 1, 0 };
    float passState = 0;
    passed = signal;
    filterFirstOrder (passed.data(), 37, zeroA, unitFirstB, &passState);
    expectNearFloats (passed, signal, 1.5e-15, "first order identity");
    // With no feedback and unit gain, the state left behind is the last input sample, up to the
    // offset.
    EXPECT_NEAR (passState, signal.back(), 1.5e-15);
}

TEST (RecursiveFilters, FirstOrderRampGlides)
{
    // b0 glides from 1 to 0 over five samples: the To set at the last one.
    const float a[] = { 1, 0 }, from[] = { 1, 0 }, to[] = { 0, 0 };
    std::vector<float> ones (5, 1.0f);
    float state = 0;
    // Five samples make four steps of 0.25, so both ends of the glide are reached exactly.
    filterFirstOrderRamp (ones.data(), 5, a, a, from, to, &state);
    expectNearFloats (ones, std::vector<float> { 1, 0.75f, 0.5f, 0.25f, 0 }, 1e-6, "glide");

    // One sample uses the From set.
    std::vector<float> one { 2 };
    // There is no step to divide a single sample into. The state left by the previous call does
    // not matter, since the second coefficients of a and b are all 0.
    filterFirstOrderRamp (one.data(), 1, a, a, from, to, &state);
    EXPECT_NEAR (one[0], 2.0f, 1e-6f);
}

// Each routine's offset generator starts from 1 and advances once per call,
// atomically, so no call is lost when threads call at once.
TEST (RecursiveFilters, OffsetGeneratorsAdvanceOncePerCall)
{
    // The generators live as long as the process, so tests that ran earlier would have advanced
    // them; the expected values hold only from a fresh start.
    expectInFreshProcess (
        []
        {
            // Rebuilds the offset from a generator state: the top 23 bits become the mantissa of a
            // float from 2 up to 4, so P runs from 1e-15 to about 1.5e-15, the tolerance used for
            // the identity sections.
            const auto offsetP = [] (std::uint32_t state)
            {
                const float r = floatFromBits (0x40000000u | (state >> 9));
                return (2.0f + r) * 2.5e-16f;
            };
            // First call: state 663608941; a zero sample leaves P in the state.
            const float a[] = { 1, 0 }, b[] = { 1, 0 };
            float x = 0, state = 0;
            // This advances the first order generator alone and does not count towards the biquad
            // calls below.
            filterFirstOrder (&x, 1, a, b, &state);
            bool ok = state == offsetP (663608941u);

            constexpr int threads = 4, calls = 2000;
            std::atomic<int> ready { 0 };
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back (
                    [&ready]
                    {
                        const double unit[] = { 1, 0, 0 };
                        // Every thread has its own filter state, which leaves the generator as the
                        // one thing the filter calls share.
                        double s[2] = { 0, 0 };
                        // Holds the threads until all four have started, so that their calls
                        // really overlap.
                        ready.fetch_add (1);
                        while (ready.load() < threads)
                            std::this_thread::yield();
                        for (int call = 0; call < calls; ++call)
                        {
                            float sample = 0.5f;
                            filterBiquad (&sample, 1, unit, unit, s);
                        }
                    });
            for (auto& worker : workers)
                worker.join();
            const double unit[] = { 1, 0, 0 };
            double s[2] = { 0, 0 };
            float sample = 0;
            // Call number 8001. Input and state are zero, so s[1] receives the bare offset, which
            // reveals how often the generator has advanced. One lost update among the 8000 earlier
            // calls would give the offset of a different state.
            filterBiquad (&sample, 1, unit, unit, s);
            const auto states = generatorStates (threads * calls + 1);
            ok = ok && s[1] == double (offsetP (states.back()));

            // Nine significant digits are enough to identify a float value exactly.
            fprintf (stderr, "state %.9g\n", s[1]);
            return ok;
        });
}

// The window is the history, oldest first, plus the current sample, so the output trails the
// input: by one sample for three points and two for five.
TEST (MedianFilters, RemoveSpikesInAnyBlocking)
{
    std::vector<float> x { 5, 1, 2 }, history { 0, 0 };
    // The windows are { 0, 0, 5 }, { 0, 5, 1 } and { 5, 1, 2 }, with medians 0, 1 and 2.
    filterMedian3 (x.data(), 3, history.data());
    EXPECT_EQ (x, (std::vector<float> { 0, 1, 2 }));
    EXPECT_EQ (history, (std::vector<float> { 1, 2 }));

    std::vector<float> one { 7 }, past { 1, 3 };
    filterMedian3 (one.data(), 1, past.data());
    EXPECT_EQ (one, (std::vector<float> { 3 }));
    EXPECT_EQ (past, (std::vector<float> { 3, 7 }));

    std::vector<float> nines { 9, 9, 9 }, zeros (4, 0.0f);
    // A step needs three 9s in the window of five to win, so it appears at the third sample. The
    // history then holds one old 0 and the three 9s.
    filterMedian5 (nines.data(), 3, zeros.data());
    EXPECT_EQ (nines, (std::vector<float> { 0, 0, 9 }));
    EXPECT_EQ (zeros, (std::vector<float> { 0, 9, 9, 9 }));

    // A spike, also on the first sample of a block, vanishes.
    struct Median
    {
        const char* name;
        void (*filter) (float*, int, float*);
        int length;
    };
    for (const auto& [name, filter, length] :
         { Median { "median 3", filterMedian3, 2 }, Median { "median 5", filterMedian5, 4 } })
    {
        std::vector<float> stream (30, 1.0f);
        stream[6] = 50; // the first sample of the third block of three
        // Starts the history at the level of the stream, so that nothing but the spike could
        // disturb the output.
        std::vector<float> state (size_t (length), 1.0f);
        const auto cleaned = inBlocks (stream, { 3 }, [&] (float* block, int n) { filter (block, n, state.data()); });
        EXPECT_EQ (cleaned, std::vector<float> (30, 1.0f)) << name;

        const auto signal = randomSignal<float> (50, 11u);
        std::vector<float> wholeState (size_t (length), 0.0f), splitState (size_t (length), 0.0f);
        auto whole = signal;
        filter (whole.data(), 50, wholeState.data());
        // These blocks are shorter than the four samples of history the five-point filter keeps,
        // so old entries must be shifted along, not just replaced.
        const auto split = inBlocks (signal, { 1, 2, 3 },
                                     [&] (float* block, int n)
                                     {
                                         if (n > 0)
                                             filter (block, n, splitState.data());
                                     });
        EXPECT_EQ (split, whole) << name;
        EXPECT_EQ (splitState, wholeState) << name;
    }
}

// The min/max network gives the third smallest for every order and tie.
TEST (MedianFilters, FivePointMedianOfEveryArrangement)
{
    // The five base-3 digits of code are the window, 3^5 = 243 in all: code 5 gives { 2, 1, 0, 0,
    // 0 }, median 0. Windows of 0s and 1s are among them, and by the zero-one principle those
    // alone settle a min/max network.
    for (int code = 0; code < 243; ++code)
    {
        float window[5];
        for (int i = 0, c = code; i < 5; ++i, c /= 3)
            window[i] = float (c % 3);
        std::vector<float> sorted (window, window + 5);
        std::sort (sorted.begin(), sorted.end());
        // The first four values act as the past and the fifth as the current sample.
        std::vector<float> history (window, window + 4);
        float sample = window[4];
        filterMedian5 (&sample, 1, history.data());
        ASSERT_EQ (sample, sorted[2]) << code;
    }
}
