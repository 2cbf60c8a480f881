/*
 * Exercises the NLMS adaptive filter and the matching pursuit against data built from a known
 * answer. The NLMS tests carry taps and history from call to call, so a long signal fed in pieces
 * must adapt as one stream. The pursuit test builds a signal from weighted unit atoms and expects
 * the same atoms and weights back, with the residual array used up in place.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/analysis/AdaptiveFilters.h"

using namespace toolbox;
using namespace toolbox::test;

// White noise through a known 8-tap FIR: the taps converge to it (tap L - d
// weighs the input d samples back) and the error to 0.
TEST (Nlms, ConvergesToAKnownFir)
{
    // Order 7 means 8 taps, while the history holds the 7 inputs before the block.
    constexpr int order = 7, count = 20000;
    const float fir[order + 1] = { 0.5f, -0.3f, 0.2f, 0.1f, -0.05f, 0.4f, -0.25f, 0.15f }; // by delay 0 .. 7
    const auto input = randomSignal<float> (count, 12);
    std::vector<float> desired (count, 0.0f);
    for (int i = 0; i < count; ++i)
        for (int d = 0; d <= order && d <= i; ++d)
            desired[size_t (i)] += fir[d] * input[size_t (i - d)];

    std::vector<float> taps (order + 1, 0.0f), history (order, 0.0f), error (count);
    // Blocks of odd sizes, some shorter than the order.
    for (int at = 0, block = 3; at < count; at += block, block = block % 37 + 5)
    {
        // Sizes run 3, 8, 13 up to 38, then wrap to 6, so blocks of 3, 5 and 6 keep older samples
        // in the history of 7. The last block is cut at count.
        const int n = std::min (block, count - at);
        adaptiveFilterNlms (error.data() + at, input.data() + at, desired.data() + at, taps.data(), history.data(), n,
                            order, 0.5f);
    }
    for (int d = 0; d <= order; ++d)
        EXPECT_NEAR (taps[size_t (order - d)], fir[d], 1e-4) << d;
    // Takes the largest error of the last 1000 samples, since the early ones still contain the
    // adaptation.
    double late = 0;
    for (int i = count - 1000; i < count; ++i)
        late = std::max (late, double (std::fabs (error[size_t (i)])));
    EXPECT_LT (late, 1e-4);

    // mu = 0 keeps the taps; silence adapts nothing and passes desired through.
    auto kept = taps;
    // With silent input and an empty history the prediction is 0, so the error equals the target
    // exactly, and even mu = 1 has nothing to scale into a tap change.
    std::vector<float> silent (16, 0.0f), target = randomSignal<float> (16, 3), out (16), emptyHistory (order, 0.0f);
    adaptiveFilterNlms (out.data(), silent.data(), target.data(), kept.data(), emptyHistory.data(), 16, order, 1.0f);
    EXPECT_EQ (kept, taps);
    EXPECT_EQ (out, target);
    adaptiveFilterNlms (out.data(), input.data(), target.data(), kept.data(), history.data(), 16, order, 0.0f);
    EXPECT_EQ (kept, taps);
}

TEST (Nlms, ShortBlocksShiftTheHistory)
{
    // The history is oldest first: two new samples push out 1 and 2, and 3, 4 move to the front
    // ahead of 5, 6.
    std::vector<float> taps (5, 0.0f), history { 1, 2, 3, 4 }, out (2);
    const std::vector<float> input { 5, 6 }, desired { 0, 0 };
    adaptiveFilterNlms (out.data(), input.data(), desired.data(), taps.data(), history.data(), 2, 4, 0.0f);
    EXPECT_EQ (history, (std::vector<float> { 3, 4, 5, 6 }));
}

TEST (MatchingPursuit, PicksTheAtomsASignalWasBuiltFrom)
{
    // An orthonormal dictionary: 6 unit vectors of a 3-level Haar-like basis
    // and the first two standard vectors, 8 samples each.
    constexpr int length = 8;
    std::vector<float> atoms;
    // Scales an atom to unit energy and appends it, so atom k starts at k * length. Eight ones
    // have energy 8 and become 1/√8 each.
    const auto add = [&atoms] (std::vector<float> atom)
    {
        float norm = 0;
        for (const float v : atom)
            norm += v * v;
        for (float& v : atom)
            v /= std::sqrt (norm);
        atoms.insert (atoms.end(), atom.begin(), atom.end());
    };
    add ({ 1, 1, 1, 1, 1, 1, 1, 1 });
    add ({ 1, 1, 1, 1, -1, -1, -1, -1 });
    add ({ 1, 1, -1, -1, 0, 0, 0, 0 });
    add ({ 0, 0, 0, 0, 1, 1, -1, -1 });
    add ({ 1, -1, 0, 0, 0, 0, 0, 0 });
    add ({ 0, 0, 0, 0, 0, 0, 1, -1 });
    const int numAtoms = int (atoms.size()) / length;

    std::vector<float> residual (length, 0.0f);
    // Listed by falling magnitude, the order a greedy pursuit finds them in: the atoms are
    // orthonormal, so the correlation with an atom is its weight, and -1.5 ranks before 0.5
    // because the sign does not count.
    const struct
    {
        int atom;
        float weight;
    } parts[] = { { 3, 2.0f }, { 1, -1.5f }, { 5, 0.5f } };
    for (const auto& [atom, weight] : parts)
        for (int i = 0; i < length; ++i)
            residual[size_t (i)] += weight * atoms[size_t (atom * length + i)];

    std::vector<float> coef (4);
    std::vector<int> index (4);
    // Asks for one atom more than the signal holds. The fourth weight must be about 0, and its
    // index is left unchecked because rounding decides it.
    atomMatchingPursuit (coef.data(), index.data(), 4, atoms.data(), numAtoms, residual.data(), length);
    EXPECT_EQ (std::vector<int> (index.begin(), index.begin() + 3), (std::vector<int> { 3, 1, 5 }));
    EXPECT_NEAR (coef[0], 2.0f, 1e-6f);
    EXPECT_NEAR (coef[1], -1.5f, 1e-6f);
    EXPECT_NEAR (coef[2], 0.5f, 1e-6f);
    EXPECT_NEAR (coef[3], 0.0f, 1e-6f);
    for (const float r : residual)
        EXPECT_NEAR (r, 0.0f, 1e-6f);

    // One atom repeats.
    std::vector<float> one (atoms.begin(), atoms.begin() + length), signal (length, 1.0f);
    // A dictionary of one atom leaves no other choice, so index 0 is reported three times even
    // though the first pick already explains the whole signal.
    atomMatchingPursuit (coef.data(), index.data(), 3, one.data(), 1, signal.data(), length);
    EXPECT_EQ (std::vector<int> (index.begin(), index.begin() + 3), (std::vector<int> { 0, 0, 0 }));
}
