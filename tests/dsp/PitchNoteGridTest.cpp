#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dsp/TVKPitchNoteGrid.h"

namespace
{
constexpr double analysisRate = 22050.0;
constexpr int hopSamples = 110;
constexpr int history = 2;

double cents (double hz, double reference)
{
    return 1200.0 * std::log2 (hz / reference);
}

/** One clear candidate per frame (none where the pitch is 0): the answers,
    each for the frame `history` pushes back. */
std::vector<float> decide (const std::vector<float>& pitches)
{
    TVKPitchNoteGrid grid;
    grid.configure (60.0f, 2500.0f, analysisRate, hopSamples);
    grid.setHistoryLength (history);
    std::vector<float> answers;

    for (const auto hz : pitches)
    {
        const TVKPitchNoteGrid::Candidate candidate { hz, 0.05f, 0.05f };
        const auto decision = grid.push (&candidate, hz > 0.0f ? 1 : 0);
        answers.push_back (decision.frequency);
    }

    // answers[k] describes frame k - history.
    answers.erase (answers.begin(), answers.begin() + history);
    return answers;
}

std::vector<float> framesOf (int count, const std::function<float (int)>& pitch)
{
    std::vector<float> pitches;
    for (int k = 0; k < count; ++k)
        pitches.push_back (pitch (k));
    return pitches;
}
} // namespace

// A frame's pitch is the path's mean over two frames either side while the
// voice holds without a leap: the hop-to-hop error of a breathy voice halves,
// a glide keeps its pitch, and a leap or a note's first frame stays its own.
TEST (PitchNoteGrid, TheAnswerIsThePathsMeanAroundItsFrameUpToALeapOrAnEdge)
{
    constexpr float held = 500.0f;
    // Frames alternately 6 cents sharp and flat.
    const auto jitter = [] (int k) { return held * std::exp2 ((k % 2 == 0 ? 6.0f : -6.0f) / 1200.0f); };

    const struct
    {
        std::string name;
        std::vector<float> pitches;
        // Answers for frames from..to - 1 are within the tolerance (cents) of the expected pitch.
        int from, to;
        std::function<double (int)> expected;
        double toleranceCents;
    } cases[] = {
        { "jittering held note", framesOf (40, jitter), 2, 36, [] (int) { return held; }, 1.25 },
        { "glide", framesOf (40, [] (int k) { return 400.0f + 2.0f * static_cast<float> (k); }), 0, 38,
          [] (int k) { return 400.0 + 2.0 * k; }, 0.01 },
        { "two-semitone leap",
          framesOf (40, [] (int k) { return k < 20 ? 400.0f : 400.0f * std::exp2 (2.0f / 12.0f); }), 0, 38,
          [] (int k) { return k < 20 ? 400.0 : 400.0 * std::exp2 (2.0 / 12.0); }, 0.01 },
        // A note's first frames have no voiced frames before them.
        { "onset", framesOf (20, [&jitter] (int k) { return k < 10 ? 0.0f : jitter (k); }), 10, 11,
          [&jitter] (int k) { return jitter (k); }, 0.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto answers = decide (c.pitches);
        ASSERT_GE (static_cast<int> (answers.size()), c.to);

        for (int k = c.from; k < c.to; ++k)
        {
            ASSERT_GT (answers[static_cast<size_t> (k)], 0.0f) << "frame " << k;
            EXPECT_NEAR (cents (answers[static_cast<size_t> (k)], c.expected (k)), 0.0, c.toleranceCents)
                << "frame " << k;
        }
    }
}
