/*
 * Drives the chorus one sample or one block at a time and checks its published delays, LFO phases
 * and output against values worked out by hand. The helpers share one protocol: a chorus is
 * prepared, given its settings at once, and then handed those settings again before each block,
 * because that hand-over is what moves the LFOs. Processing samples alone therefore leaves the
 * phase where it is. Most gain checks use depth 0, where each voice reads exactly 240 samples back
 * and an impulse stays one sample wide. The last test runs two choruses side by side, one of which
 * only advances for a stretch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/effects/TVKSimpleChorus.h"

namespace
{
constexpr float rate = 48000.0f;
constexpr int blockSize = 64;

// The tests fill this by position in braces, so swapping two of the floats would still compile and
// quietly change what the cases set.
struct Settings
{
    float depth = 0.0f;
    float lfoRate = 0.0f;
    float width = 0.0f;
    float feedback = 0.0f;
    std::uint64_t voices = 1;
    bool rotation = false;
};

// A length of 0 hands the settings over without moving the LFOs, and a positive length moves them
// by that many samples. With immediate set, the values jump instead of ramping.
void apply (TVKSimpleChorus& chorus, const Settings& s, int numSamples, bool immediate)
{
    chorus.setParameters (s.depth, s.lfoRate, s.width, s.feedback, s.voices, s.rotation, numSamples, immediate);
}

/** An impulse on both sides at sample 0, blocks of blockSize with the settings handed over per block. */
std::vector<float> impulseThrough (TVKSimpleChorus& chorus, const Settings& s, int numSamples,
                                   std::vector<float>* right = nullptr)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        // The settings go in before the first sample of a block, and always for a full block. With
        // 1000 samples the 16th hand-over moves the LFOs by 64 although only 40 samples follow.
        if (i % blockSize == 0)
            apply (chorus, s, blockSize, false);

        float l = i == 0 ? 1.0f : 0.0f;
        float r = l;
        chorus.processSample (l, r);
        out[static_cast<size_t> (i)] = l;

        // The right side is appended, so the caller passes an empty vector if its indices are to
        // match those of the returned left side.
        if (right != nullptr)
            right->push_back (r);
    }

    return out;
}

// The length of 0 leaves a new chorus at phase 0, and the immediate hand-over spares the tests a
// ramp at the start. The caller must keep the returned pointer for as long as it uses a reference
// to the chorus.
std::unique_ptr<TVKSimpleChorus> makePrepared (const Settings& s)
{
    auto chorus = std::make_unique<TVKSimpleChorus>();
    chorus->prepare (rate, 512.0f);
    apply (*chorus, s, 0, true);
    return chorus;
}
} // namespace

TEST (SimpleChorus, DelaysStayBetweenFiveAndSeventyMilliseconds)
{
    struct Case
    {
        const char* name;
        float depth, width;
    };

    const Case cases[] {
        { "depth 0 holds 5 ms", 0.0f, 1.0f },
        { "full depth, full width", 1.0f, 1.0f },
        { "full depth, width 0", 1.0f, 0.0f },
        { "half depth, half width", 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Four seconds at 0.5 Hz: every voice passes its LFO's extremes twice.
        const Settings s { c.depth, 0.5f, c.width, 0.5f, 4, false };
        const auto holder = makePrepared (s);
        auto& chorus = *holder;
        // Delays are in seconds, between 0.005 and 0.070, so the first reading replaces both of
        // these starting values.
        float lowest = 1.0f, highest = 0.0f;
        bool sidesAlwaysEqual = true;

        for (int block = 0; block < static_cast<int> (4.0f * rate) / blockSize; ++block)
        {
            apply (chorus, s, blockSize, false);

            for (int i = 0; i < blockSize; ++i)
            {
                // Silence is enough here: the delays are read from the published values, not from
                // the sound. They are read after every sample because they glide within a block.
                float l = 0.0f, r = 0.0f;
                chorus.processSample (l, r);

                for (int k = 0; k < TVKSimpleChorus::maximumVoices; ++k)
                {
                    const auto dL = chorus.voiceDelayLeft[static_cast<size_t> (k)].load();
                    const auto dR = chorus.voiceDelayRight[static_cast<size_t> (k)].load();
                    lowest = std::min ({ lowest, dL, dR });
                    highest = std::max ({ highest, dL, dR });
                    sidesAlwaysEqual = sidesAlwaysEqual && dL == dR;
                }
            }
        }

        // Each side follows (1 + w) / 2 of its own LFO and (1 - w) / 2 of the
        // other's, an eighth of a cycle apart: the swing shrinks as w falls.
        const auto a = 0.5 * (1.0 + c.width), b = 0.5 * (1.0 - c.width);
        // Two sines an eighth of a cycle apart add up to an amplitude of sqrt (a^2 + b^2 + 2ab cos
        // 45 degrees). Width 1 gives a = 1, b = 0 and a swing of 1; width 0 gives a = b = 0.5 and
        // about 0.924.
        const auto swing = std::sqrt (a * a + b * b + std::sqrt (2.0) * a * b);
        // The delay swings about 5 ms plus this value. At full depth it is 32.5 ms, so width 1
        // spans 5 to 70 ms and width 0 about 7.5 to 67.5 ms.
        const auto halfRange = 0.5 * 0.065 * c.depth;
        EXPECT_GE (lowest, 0.005f - 1.0e-7f);
        EXPECT_LE (highest, 0.070f + 1.0e-7f);
        // The glides trail the LFO by up to 15 us at its turning points.
        EXPECT_NEAR (lowest, 0.005 + halfRange * (1.0 - swing), 2.0e-5);
        EXPECT_NEAR (highest, 0.005 + halfRange * (1.0 + swing), 2.0e-5);
        // At width 0 both sides blend the two LFOs equally, and at depth 0 both rest at 5 ms. In
        // the other cases the sides must differ at least once.
        EXPECT_EQ (sidesAlwaysEqual, c.width == 0.0f || c.depth == 0.0f);
    }
}

// The expected gains follow n * sqrt (2 / (n + 1)) for n voices added up: 1 for one voice, about
// 1.63 for two and 2.53 for four. Rotation keeps the factor for four voices but leaves only one
// voice's worth of sound.
TEST (SimpleChorus, VoiceCountsAndCombineModesSetTheGain)
{
    struct Case
    {
        const char* name;
        std::uint64_t voices;
        bool rotation;
        float expectedGain;
    };

    // Depth 0: every voice reads 5 ms back, 240 samples at 48 kHz.
    const Case cases[] {
        { "one voice", 1, false, 1.0f },
        { "0 acts as one", 0, false, 1.0f },
        { "two voices", 2, false, 2.0f * 0.81649658f },
        { "three voices", 3, false, 3.0f * 0.70710678f },
        { "four voices", 4, false, 4.0f * 0.63245553f },
        { "seven act as four", 7, false, 4.0f * 0.63245553f },
        // v0 + cos(pi/4) v3 - sin(pi/4) v2: equal voices leave v0.
        { "four voices rotated", 4, true, 0.63245553f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Settings s { 0.0f, 1.0f, 1.0f, 0.0f, c.voices, c.rotation };
        const auto holder = makePrepared (s);
        auto& chorus = *holder;
        const auto out = impulseThrough (chorus, s, 1000);

        EXPECT_NEAR (out[240], c.expectedGain, 1.0e-5f);
        // A single nonzero sample shows that the dry input is not in the output, that no voice
        // reads between two samples and that nothing recirculates.
        EXPECT_EQ (std::count_if (out.begin(), out.end(), [] (float x) { return x != 0.0f; }), 1);
    }
}

TEST (SimpleChorus, TheLfoMovesByTheBlockLengthOnly)
{
    const Settings s { 1.0f, 2.0f, 1.0f, 0.0f, 2, false };
    const auto holder = makePrepared (s);
    auto& chorus = *holder;
    EXPECT_DOUBLE_EQ (chorus.getLfoPhase (0), 0.0);

    apply (chorus, s, 0, false);
    EXPECT_DOUBLE_EQ (chorus.getLfoPhase (0), 0.0);

    // 2 Hz over 4800 samples at 48 kHz is 2 * 0.1 s = 0.2 of a cycle, for the left LFO (0) and the
    // right one (1).
    apply (chorus, s, 4800, false);
    EXPECT_NEAR (chorus.getLfoPhase (0), 0.2, 1.0e-6);
    EXPECT_NEAR (chorus.getLfoPhase (1), 0.2, 1.0e-6);

    // Rate 0 (the carrier's use) stands still.
    const Settings still { 1.0f, 0.0f, 1.0f, 0.0f, 2, false };
    apply (chorus, still, 4800, false);
    EXPECT_NEAR (chorus.getLfoPhase (0), 0.2, 1.0e-6);

    // A prepare leaves the phase running; a reset restarts it.
    chorus.prepare (rate, 512.0f);
    EXPECT_NEAR (chorus.getLfoPhase (0), 0.2, 1.0e-6);
    chorus.reset();
    EXPECT_DOUBLE_EQ (chorus.getLfoPhase (0), 0.0);
}

// The right LFO takes the left one's move while their phases agree: each
// must still land where an oscillator of its own moved by the same blocks lands.
TEST (SimpleChorus, BothLfosMoveAsTheirOwnOscillatorWould)
{
    Settings s { 1.0f, 2.0f, 1.0f, 0.0f, 2, false };
    const auto holder = makePrepared (s);
    auto& chorus = *holder;
    TVKOptimizedSineOsc own;
    own.prepare (rate, 512.0f);

    // The list mixes repeated and changing rates, odd lengths and a standstill. The 10 kHz entry
    // asks for about 106.7 cycles in a single move, so the phase handling is tried far beyond one
    // turn.
    const struct
    {
        float lfoRate;
        int length;
    } blocks[] = { { 2.0f, 64 },  { 2.0f, 64 }, { 2.0f, 64 },    { 0.37f, 17 }, { 0.37f, 1 },
                   { 5.5f, 300 }, { 0.0f, 64 }, { 1.0e4f, 512 }, { 2.0f, 64 } };

    for (const auto& b : blocks)
    {
        s.lfoRate = b.lfoRate;
        apply (chorus, s, b.length, false);
        // The rate is set before the move, so each block advances at its own rate and not at that
        // of the block before.
        own.frequency = b.lfoRate;
        own.advance (b.length);
        // The comparison is exact and the phases carry on from block to block, so even a rounding
        // difference in one move would show.
        EXPECT_EQ (chorus.getLfoPhase (0), own.phase) << b.lfoRate << " " << b.length;
        EXPECT_EQ (chorus.getLfoPhase (1), own.phase) << b.lfoRate << " " << b.length;
    }
}

TEST (SimpleChorus, FeedbackAtTheNodesMaximumDecays)
{
    const Settings s { 1.0f, 0.5f, 1.0f, 0.875f, 4, false };
    const auto holder = makePrepared (s);
    auto& chorus = *holder;
    std::vector<float> right;
    const auto left = impulseThrough (chorus, s, static_cast<int> (4.0f * rate), &right);

    const auto peakFrom = [] (const std::vector<float>& x, size_t from)
    {
        float peak = 0.0f;
        for (size_t i = from; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    };

    // Recirculations come back every 5 to 70 ms, each 0.875 times the last.
    EXPECT_GT (peakFrom (left, 0), 0.1f);
    EXPECT_LT (peakFrom (left, static_cast<size_t> (3.0f * rate)), 1.0e-6f);
    EXPECT_LT (peakFrom (right, static_cast<size_t> (3.0f * rate)), 1.0e-6f);
}

TEST (SimpleChorus, AChangeOfVoiceCountSilencesTheVoices)
{
    Settings s { 0.0f, 0.0f, 1.0f, 0.0f, 2, false };
    const auto holder = makePrepared (s);
    auto& chorus = *holder;

    // These 100 samples are fewer than the 240 of the delay, so none has come out yet. If they
    // survived the change of voice count, they would appear at samples 140 to 239 of the next run.
    for (int i = 0; i < 100; ++i)
    {
        float l = 1.0f, r = 1.0f;
        chorus.processSample (l, r);
    }

    s.voices = 3;
    apply (chorus, s, 0, false);
    // Three voices are handed over again every 64 samples here. Only a change of count may empty
    // the lines, or the impulse would be gone before it is read at sample 240.
    const auto out = impulseThrough (chorus, s, 400);

    // Only the new impulse comes out: the 2-voice lines were emptied.
    EXPECT_TRUE (std::all_of (out.begin(), out.begin() + 240, [] (float x) { return x == 0.0f; }));
    EXPECT_NEAR (out[240], 3.0f * 0.70710678f, 1.0e-5f);
}

TEST (SimpleChorus, SettingsThatAreNotFiniteKeepTheLastOnes)
{
    const Settings s { 0.3f, 1.0f, 0.5f, 0.25f, 4, false };
    const auto holder = makePrepared (s);
    auto& chorus = *holder;
    chorus.setParameters (NAN, INFINITY, NAN, -INFINITY, 4, false, blockSize, false);
    // The first smoother carries the feedback, and its target must still be that of the valid
    // settings. The count and the rotation passed above are valid, so only the four floats are put
    // to the test.
    EXPECT_EQ (chorus.smoothers[0].getTargetValue(), 0.25f);

    float l = 0.5f, r = -0.5f;
    chorus.processSample (l, r);
    EXPECT_EQ (chorus.displayRate.load(), 1.0f);
    EXPECT_EQ (chorus.displayWidth.load(), 0.5f);
    EXPECT_TRUE (std::isfinite (chorus.voiceDelayLeft[0].load()));
}

// A chorus that moves on unheard for a stretch must then sound exactly as one
// that was heard all along: every line, glide and last read moved with it.
TEST (SimpleChorus, MovingOnUnheardLeavesTheSameChorusBehind)
{
    struct Case
    {
        const char* name;
        Settings settings;
        // The feedback in the unheard stretch (then back to the settings').
        float unheardFeedback;
        int block;
        // Input silent from this sample on in the unheard stretch (never: -1).
        int silentFrom;
    };

    const Case cases[] = {
        { "shared lines, four voices", { 0.25f, 0.8f, 0.5f, 0.0f, 4, false }, 0.0f, 256, -1 },
        { "two voices, rotation, odd block", { 1.0f, 3.0f, 1.0f, 0.0f, 2, true }, 0.0f, 37, -1 },
        { "one voice, host block of 8", { 0.6f, 5.0f, 0.2f, 0.0f, 1, false }, 0.0f, 8, -1 },
        { "feedback while unheard", { 0.5f, 2.0f, 0.7f, 0.0f, 3, false }, 0.6f, 100, -1 },
        { "feedback before and after", { 0.5f, 2.0f, 0.7f, 0.4f, 4, false }, 0.0f, 128, -1 },
        { "input falls silent", { 0.3f, 1.0f, 0.5f, 0.0f, 4, false }, 0.0f, 64, 2000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto heard = makePrepared (c.settings);
        const auto unheard = makePrepared (c.settings);
        // Both choruses get the changed feedback during the unheard stretch, so their feedback
        // ramps stay alike and only the way of processing differs.
        auto unheardSettings = c.settings;
        unheardSettings.feedback = c.unheardFeedback;
        constexpr int unheardSamples = 9000, totalSamples = 16000;
        std::vector<float> inLeft (static_cast<size_t> (c.block)), inRight (inLeft.size());
        std::vector<float> heardLeft (inLeft.size()), heardRight (inLeft.size());
        std::vector<float> otherLeft (inLeft.size()), otherRight (inLeft.size());
        auto mismatches = 0;

        for (int start = 0; start < totalSamples; start += c.block)
        {
            // A block counts as unheard by its first sample. With blocks of 256 the one starting
            // at 8960 is still unheard, and the comparison begins at 9216.
            const auto quiet = start < unheardSamples;
            const auto& s = quiet ? unheardSettings : c.settings;
            apply (*heard, s, c.block, false);
            apply (*unheard, s, c.block, false);

            for (int t = 0; t < c.block; ++t)
            {
                const auto i = start + t;
                // In the last case the silence of 7000 samples outlasts the longest delay of 3360.
                // It starts and ends inside a block of 64, so advanceBlock also meets blocks that
                // are only partly silent.
                const auto silent = c.silentFrom >= 0 && i >= c.silentFrom && i < unheardSamples;
                inLeft[static_cast<size_t> (t)] = silent ? 0.0f : std::sin (0.031f * static_cast<float> (i));
                inRight[static_cast<size_t> (t)] = silent ? 0.0f : std::cos (0.017f * static_cast<float> (i));
            }

            // The blocks are processed in place, so each chorus needs its own copy of the input.
            heardLeft = otherLeft = inLeft;
            heardRight = otherRight = inRight;
            heard->processBlock (heardLeft.data(), heardRight.data(), c.block);

            if (quiet)
            {
                unheard->advanceBlock (otherLeft.data(), otherRight.data(), c.block);
                continue;
            }

            unheard->processBlock (otherLeft.data(), otherRight.data(), c.block);
            for (size_t t = 0; t < otherLeft.size(); ++t)
                mismatches += static_cast<int> (heardLeft[t] != otherLeft[t] || heardRight[t] != otherRight[t]);
        }

        // Mismatches are counted so that a failing case reports once and not for each sample.
        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (heard->getLfoPhase (0), unheard->getLfoPhase (0));
        for (int k = 0; k < TVKSimpleChorus::maximumVoices; ++k)
            EXPECT_EQ (heard->voiceDelayLeft[static_cast<size_t> (k)].load(),
                       unheard->voiceDelayLeft[static_cast<size_t> (k)].load());
    }
}
