/*
 * Drives two oscillators, a and b, with the same settings, notes and modulation, and demands
 * exactly equal output from both. The first test sets processSample on a against processBlock on
 * b; the second sets one setNote and processBlock call per run on a against a single processRuns
 * call on b. Both tests split 9000 samples into blocks whose lengths the case repeats in turn, and
 * hand over settings and modulation before each block. The table at the end supplies the cases,
 * and each runs through both tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "dsp/samples/TVKSampleOscillator.h"
#include "dsp/samples/VectorSampleForTests.h"

// Block processing of the sample oscillator must give exactly the samples of
// per-sample processing, in every playback mode and at any block length, and
// a block given as runs of their own notes what a call per run gives.
namespace
{
using orvia::test::VectorSample;
using Playhead = TVKSamplePlayhead;

constexpr float rate = 48000.0f;
constexpr int maximumBlock = 512;
// Long enough to pass the end of the sample in each case: even the lowest note of the table, 55
// (ratio about 0.75), covers some 6700 frames in this time, more than twice the 3000 of the
// sample.
constexpr int totalSamples = 9000;
constexpr int sampleFrames = 3000;

// One row of the table. The tests take `lengths` in turn by a modulo, so it must not be empty, and
// its entries must be positive for the block loop to advance.
struct OscillatorCase
{
    // Ends up in the test's name, so GoogleTest wants letters and digits here and no name twice.
    const char* name;
    TVKSampleOscillator::Settings settings;
    float note;
    float modulation;
    bool variant;
    std::vector<int> lengths;
};

/** Cases print by name (their padding bytes are not values). */
void PrintTo (const OscillatorCase& c, std::ostream* os)
{
    *os << c.name;
}

// A loop start of 0.3 is frame 900 of 3000, which leaves frames before the loop for a crossfade to
// blend in. Detune and spread are set in each case, but matter once a case has several voices.
TVKSampleOscillator::Settings make (std::int32_t playMode, size_t voices, float crossfade = 0.0f)
{
    TVKSampleOscillator::Settings s;
    s.playMode = playMode;
    s.voiceCount = voices;
    s.crossfadeFraction = crossfade;
    s.loopStartFraction = 0.3f;
    s.unisonDetune = 0.3f;
    s.unisonSpread = 1.0f;
    return s;
}

// Changes its own copy of the case and returns it, so a row can be wrapped in place. `change` is a
// plain function pointer, so the lambdas given to it cannot capture.
OscillatorCase withChange (OscillatorCase c, void (*change) (TVKSampleOscillator::Settings&))
{
    change (c.settings);
    return c;
}

class SampleOscillatorBlockTest : public ::testing::TestWithParam<OscillatorCase>
{
};

TEST_P (SampleOscillatorBlockTest, BlockOutputIsThePerSampleOutput)
{
    const auto& c = GetParam();
    const auto sample = VectorSample::make (
        sampleFrames, [] (int i) { return 0.5f * std::sin (0.05f * static_cast<float> (i)); },
        [] (int i) { return 0.4f * std::sin (0.031f * static_cast<float> (i) + 0.5f); });

    TVKSampleOscillator a, b;

    // Both oscillators get the same calls in the same order, so any difference must come from the
    // way they are rendered. The settings are copied because the case is const and still lacks its
    // sample.
    for (auto* oscillator : { &a, &b })
    {
        oscillator->prepare (rate, static_cast<float> (maximumBlock));
        oscillator->modulationVariant = c.variant;
        auto settings = c.settings;
        settings.sample = sample;
        oscillator->setParameters (settings, true);
        oscillator->setNote (c.note);
        oscillator->startPlayback();
    }

    std::vector<float> expectedLeft (totalSamples), expectedRight (totalSamples);
    // The block buffers start at 1 and the expected ones at 0: a sample that processBlock left
    // unwritten, such as the silence after a one-shot, would stay 1 and fail the comparison.
    std::vector<float> blockLeft (totalSamples, 1.0f), blockRight (totalSamples, 1.0f);
    int start = 0;

    for (int block = 0; start < totalSamples; ++block)
    {
        // The last block is cut to what is left: with lengths of 512, 17 blocks give 8704 samples
        // and the last one has 296.
        const auto n = std::min (c.lengths[static_cast<size_t> (block) % c.lengths.size()], totalSamples - start);
        // Modulation inputs and the note move between blocks only.
        const auto m = c.modulation * std::sin (0.7f * static_cast<float> (block));

        for (auto* oscillator : { &a, &b })
        {
            auto settings = c.settings;
            settings.sample = sample;
            // Held for several blocks, so that blocks with every ramp at rest occur too.
            settings.levelDb = -3.0f * static_cast<float> ((block / 6) % 2);
            oscillator->setParameters (settings, false);
            oscillator->setNote (c.note + 0.25f * static_cast<float> (block % 2));
            // The two sides differ in sign and size, so swapped inputs would show. With a
            // modulation of 0.8, block 1 gives 0.8 sin 0.7 = 0.52 on the left and -0.26 on the
            // right; block 0 gives zero.
            oscillator->modulationInputLeft.fill (m);
            oscillator->modulationInputRight.fill (-0.5f * m);
        }

        for (int i = start; i < start + n; ++i)
            a.processSample (expectedLeft[static_cast<size_t> (i)], expectedRight[static_cast<size_t> (i)]);

        b.processBlock (blockLeft.data() + start, blockRight.data() + start, n);
        start += n;
    }

    for (int i = 0; i < totalSamples; ++i)
    {
        const auto u = static_cast<size_t> (i);
        // There is no tolerance, and a NaN fails even when both sides hold one. The assertion ends
        // the test at the first difference, so the message names the sample where the two paths
        // part.
        ASSERT_EQ (expectedLeft[u], blockLeft[u]) << "left sample " << i;
        ASSERT_EQ (expectedRight[u], blockRight[u]) << "right sample " << i;
    }

    // Equal samples could still leave different states behind, so the playing flag and the last
    // output of the voices are compared too.
    EXPECT_EQ (a.isPlaying, b.isPlaying);
    EXPECT_EQ (a.voiceOutputLeft, b.voiceOutputLeft);
    EXPECT_EQ (a.voiceOutputRight, b.voiceOutputRight);
}

// The carrier hands over a block as runs of one note each (a sung pitch moves
// every few samples): the runs together must give what a call per run gives.
TEST_P (SampleOscillatorBlockTest, RunsGiveWhatACallPerRunGives)
{
    const auto& c = GetParam();
    const auto sample = VectorSample::make (
        sampleFrames, [] (int i) { return 0.5f * std::sin (0.05f * static_cast<float> (i)); },
        [] (int i) { return 0.4f * std::sin (0.031f * static_cast<float> (i) + 0.5f); });

    TVKSampleOscillator a, b;

    for (auto* oscillator : { &a, &b })
    {
        oscillator->prepare (rate, static_cast<float> (maximumBlock));
        oscillator->modulationVariant = c.variant;
        auto settings = c.settings;
        settings.sample = sample;
        oscillator->setParameters (settings, true);
        oscillator->setNote (c.note);
        oscillator->startPlayback();
    }

    // Run lengths taken in turn; a repeated note stands for two frequencies of one note.
    const std::vector<int> runLengths { 1, 4, 2, 7, 3, 1, 1, 9 };
    std::vector<float> callLeft (totalSamples), callRight (totalSamples);
    std::vector<float> runsLeft (totalSamples, 1.0f), runsRight (totalSamples, 1.0f);
    int start = 0;
    // Counts runs over the whole test and not per block, so the glide and the run lengths carry on
    // across block borders.
    size_t nextRun = 0;

    for (int block = 0; start < totalSamples; ++block)
    {
        const auto n = std::min (c.lengths[static_cast<size_t> (block) % c.lengths.size()], totalSamples - start);
        const auto m = c.modulation * std::sin (0.7f * static_cast<float> (block));

        // The note is not set here: a gets it run by run below, and b gets it through processRuns.
        for (auto* oscillator : { &a, &b })
        {
            auto settings = c.settings;
            settings.sample = sample;
            settings.levelDb = -3.0f * static_cast<float> ((block / 6) % 2);
            oscillator->setParameters (settings, false);
            oscillator->modulationInputLeft.fill (m);
            oscillator->modulationInputRight.fill (-0.5f * m);
        }

        std::vector<float> notes;
        // Run r covers the samples from starts[r] up to starts[r + 1], so this holds one entry
        // more than `notes`.
        std::vector<int> starts { 0 };

        // Long blocks hold more runs than the settled path takes at once.
        while (starts.back() < n && static_cast<int> (notes.size()) < TVKSampleOscillator::maxRuns + 8)
        {
            const auto length = runLengths[nextRun % runLengths.size()];
            // A glide of a few cents per run, held for a run now and then.
            notes.push_back (c.note + 0.03f * static_cast<float> ((nextRun / 2) % 40) - 0.6f);
            // A run is cut at the end of its block. In shortCallsReverseMoving the first block, of
            // 3 samples, takes lengths 1 and 4 and gives starts 0, 1, 3; the next, of 12, takes 2,
            // 7 and 3 and gives 0, 2, 9, 12.
            starts.push_back (std::min (n, starts.back() + length));
            // The note halves this count as an integer, so runs 0 and 1 lie 0.6 semitones below
            // the case's note and runs 2 and 3 lie 0.57 below. After 80 runs the glide drops from
            // 0.57 above back to 0.6 below.
            ++nextRun;
        }

        // When the run limit ended the loop early, this stretches the last run to the block's end,
        // so that the runs still cover all n samples. Otherwise the entry is n already.
        starts.back() = n;
        const auto numRuns = static_cast<int> (notes.size());

        for (int r = 0; r < numRuns; ++r)
        {
            const auto u = static_cast<size_t> (r);
            a.setNote (notes[u]);
            a.processBlock (callLeft.data() + start + starts[u], callRight.data() + start + starts[u],
                            starts[u + 1] - starts[u]);
        }

        b.processRuns (runsLeft.data() + start, runsRight.data() + start, notes.data(), starts.data(), numRuns);
        start += n;
    }

    for (int i = 0; i < totalSamples; ++i)
    {
        const auto u = static_cast<size_t> (i);
        ASSERT_EQ (callLeft[u], runsLeft[u]) << "left sample " << i;
        ASSERT_EQ (callRight[u], runsRight[u]) << "right sample " << i;
    }

    EXPECT_EQ (a.isPlaying, b.isPlaying);
    EXPECT_EQ (a.voiceOutputLeft, b.voiceOutputLeft);
    EXPECT_EQ (a.voiceOutputRight, b.voiceOutputRight);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SampleOscillatorBlockTest,
    ::testing::Values (
        OscillatorCase { "loopCrossfadeOneVoice", make (Playhead::loop, 1, 0.2f), 67.0f, 0.0f, false, { 512 } },
        OscillatorCase { "loopUnisonOddLengths", make (Playhead::loop, 16, 0.1f), 60.0f, 0.0f, false, { 1, 37, 200 } },
        // The note ends inside a block: the rest of it is silence.
        withChange (OscillatorCase { "oneShotWithFades", make (Playhead::oneShot, 3), 72.0f, 0.0f, false, { 100 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        // Fades of 300 and 900 frames. At note 72 (ratio 2) the 3000 frames last
                        // about 1500 samples, so most of the 9000 check the silence after the end.
                        s.fadeInFraction = 0.1f;
                        s.fadeOutFraction = 0.3f;
                    }),
        withChange (OscillatorCase { "pingPongReverse", make (Playhead::pingPong, 2), 55.0f, 0.0f, false, { 64 } },
                    [] (TVKSampleOscillator::Settings& s) { s.reverse = true; }),
        // The loop start leaves no room for a partner: fade-only crossfades.
        withChange (OscillatorCase { "fadeOnlyLoop", make (Playhead::loop, 1, 0.5f), 64.0f, 0.0f, false, { 300 } },
                    [] (TVKSampleOscillator::Settings& s) { s.loopStartFraction = 0.05f; }),
        withChange (OscillatorCase { "positionModulation", make (Playhead::loop, 4, 0.1f), 60.0f, 0.8f, false, { 90 } },
                    [] (TVKSampleOscillator::Settings& s) { s.modulationAmount = 0.7f; }),
        withChange (OscillatorCase { "amplitudeShaping", make (Playhead::loop, 2), 60.0f, 1.5f, false, { 128 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        s.modulationAmount = 0.9f;
                        s.modulationKind = TVKSampleOscillator::amplitudeShaping;
                    }),
        withChange (OscillatorCase { "amplitudeShapingVariant", make (Playhead::loop, 2), 60.0f, 1.5f, true, { 77 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        s.modulationAmount = 0.6f;
                        s.modulationKind = TVKSampleOscillator::amplitudeShaping;
                    }),
        withChange (OscillatorCase { "filtered", make (Playhead::loop, 1), 60.0f, 0.0f, false, { 256 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        // Type 2 is the low-pass. A filter carries state from sample to sample, so
                        // this case also shows whether that state survives the block borders.
                        s.filterType = 2;
                        s.filterCutoff = 1500.0f;
                    }),
        // The carrier's short calls, reversed and moved: runs that end inside a group of reads.
        withChange (OscillatorCase { "shortCallsReverseMoving",
                                     make (Playhead::loop, 2),
                                     60.0f,
                                     0.6f,
                                     false,
                                     { 3, 12, 8, 1, 15, 9, 16, 5 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        s.reverse = true;
                        s.modulationAmount = 0.5f;
                    }),
        // Reads far apart: eight of them span more than two loads.
        OscillatorCase { "shortCallsHighPitch", make (Playhead::loop, 3), 79.0f, 0.0f, false, { 7, 13, 2, 24 } },
        withChange (OscillatorCase { "stretched", make (Playhead::loop, 1, 0.1f), 65.0f, 0.0f, false, { 512, 3 } },
                    [] (TVKSampleOscillator::Settings& s)
                    {
                        s.stretch = 1;
                        s.speed = 0.7f;
                    })),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
