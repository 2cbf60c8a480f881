/*
 * Checks the drawn-curve modulator from its stored state to its rendered output. The state tests
 * move points between the tree and the curve with storeStateToTree and validateLoadedState and
 * compare the two sides. The playback tests prepare a CurveGraph, set its rate and then render,
 * with the play head in place before the block that reads it. Point y runs downwards: a y of 1
 * plays as 0 and a y of 0 as 1, so the default triangle starts at 0 and peaks in mid-cycle.
 */
#include <gtest/gtest.h>

#include "ModulatorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::ClickableEnvelopeKeys;
using Node = TVKSynthClickableEnvelopeNode;
using Point = TVKClickableWavetablePoint;

constexpr int curve1 = 6;
constexpr int rateIndex = 6;
constexpr int levelIndex = 7;
constexpr int hzMapping = 0;
constexpr int hostBlock = 512;

juce::Identifier key (const juce::String& prefix, int index)
{
    return prefix + juce::String (index);
}

void storePoint (juce::ValueTree& state, int i, const Point& point)
{
    state.setProperty (key (Node::endPointXPrefix, i), point.x, nullptr);
    state.setProperty (key (Node::endPointYPrefix, i), point.y, nullptr);
    state.setProperty (key (Node::controlPointXPrefix, i), point.controlX, nullptr);
    state.setProperty (key (Node::controlPointYPrefix, i), point.controlY, nullptr);
}

/** i evenly spaced points from (0, 1) to (1, 0), controls on the straight line. */
juce::Array<Point> straightPoints (int count)
{
    // Needs a count of at least 2, since count - 1 is the divisor. A control lies midway between
    // its point and the one before: of 5 points, the second is (0.25, 0.75) with its control at
    // (0.125, 0.875).
    juce::Array<Point> points;

    for (int i = 0; i < count; ++i)
    {
        const auto x = static_cast<float> (i) / static_cast<float> (count - 1);
        const auto previous = static_cast<float> (juce::jmax (0, i - 1)) / static_cast<float> (count - 1);
        points.add ({ x, 1.0f - x, 0.5f * (x + previous), 1.0f - 0.5f * (x + previous), 0 });
    }

    return points;
}

void expectPoints (const juce::Array<Point>& actual, const juce::Array<Point>& expected)
{
    // ASSERT_EQ leaves only this helper, which keeps the loop from reading past the shorter array;
    // the calling test goes on.
    ASSERT_EQ (actual.size(), expected.size());

    for (int i = 0; i < actual.size(); ++i)
    {
        EXPECT_FLOAT_EQ (actual[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ (actual[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ (actual[i].controlX, expected[i].controlX) << i;
        EXPECT_FLOAT_EQ (actual[i].controlY, expected[i].controlY) << i;
    }
}

// A control belongs to the segment that ends at its point: (0.25, 0.5) is midway between (0, 1)
// and (0.5, 0). The first point ends no segment and carries (0, 0).
const juce::Array<Point> defaultTriangle = []
{
    juce::Array<Point> points;
    points.add ({ 0.0f, 1.0f, 0.0f, 0.0f, 0 });
    points.add ({ 0.5f, 0.0f, 0.25f, 0.5f, 0 });
    points.add ({ 1.0f, 1.0f, 0.75f, 0.5f, 0 });
    return points;
}();

struct CurveGraph : SourceGraph<Node>
{
    CurveGraph() : SourceGraph (curve1) {}

    void atHz (const juce::String& rate)
    {
        // The mapping is switched before the text is entered, so that "1 Hz" is read as a
        // frequency; without the switch this row takes divisions such as "1 Bar".
        setProperty (Keys::rateCurrentMapping, hzMapping);
        graph.setParameterText (rateIndex, rate);
    }
};
} // namespace

TEST (ClickableEnvelopeNode, SavesTheDefaultTriangleAsNumberedProperties)
{
    Node node (curve1, nullptr);
    node.storeStateToTree();
    const auto& state = node.getState();

    EXPECT_EQ (static_cast<int> (state[Node::numPointsKey]), 3);
    EXPECT_EQ (static_cast<int> (state[Node::horizontalGridKey]), 16);
    EXPECT_EQ (static_cast<int> (state[Node::verticalGridKey]), 8);
    EXPECT_EQ (state[Keys::triggerMode], juce::var (0));
    EXPECT_EQ (state[Keys::envelopeName], juce::var ("DEFAULT"));

    for (int i = 0; i < 3; ++i)
    {
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact binary forms, whether
        // stored as float or double.
        EXPECT_EQ (static_cast<double> (state[key (Node::endPointXPrefix, i)]), defaultTriangle[i].x);
        EXPECT_EQ (static_cast<double> (state[key (Node::endPointYPrefix, i)]), defaultTriangle[i].y);
        EXPECT_EQ (static_cast<double> (state[key (Node::controlPointXPrefix, i)]), defaultTriangle[i].controlX);
        EXPECT_EQ (static_cast<double> (state[key (Node::controlPointYPrefix, i)]), defaultTriangle[i].controlY);
    }
}

// A stored count is held to the points that are there; fewer than two bring
// the triangle back, written back into the state; grids count 1 to 64.
TEST (ClickableEnvelopeNode, LoadsOnlyThePointsPresentAndHoldsTheGridInRange)
{
    struct Case
    {
        const char* name;
        juce::var storedCount;
        int pointsPresent;
        juce::var storedGrid;
        int loadedPoints; // 0: the default triangle
        int grid;
    };

    // Text converts to the integer 0, so "many" counts as fewer than two points and a grid of "x"
    // is raised to 1. 1.0e12 does not fit an int and must still end at the 3 points present and a
    // grid of 64.
    const Case cases[] {
        { "one point", 1, 3, 12, 0, 12 },
        { "no count", juce::var(), 4, 0, 0, 1 },
        { "negative count", -5, 4, -3, 0, 1 },
        { "count as text", "many", 4, "x", 0, 1 },
        { "as stored", 4, 4, 64, 4, 64 },
        { "more than present", 10, 4, 1000, 4, 64 },
        { "beyond any array", 1.0e12, 3, 1.0e12, 3, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Node node (curve1, nullptr);
        auto& state = node.getState();
        const auto points = straightPoints (c.pointsPresent);

        for (int i = 0; i < points.size(); ++i)
            storePoint (state, i, points[i]);

        // A void count is left out altogether, because setProperty would create the property with
        // an empty value, which is a different case from a missing one.
        if (! c.storedCount.isVoid())
            state.setProperty (Node::numPointsKey, c.storedCount, nullptr);

        state.setProperty (Node::horizontalGridKey, c.storedGrid, nullptr);
        node.validateLoadedState (false);

        if (c.loadedPoints == 0)
        {
            expectPoints (node.getCurve().getPoints(), defaultTriangle);
            EXPECT_EQ (static_cast<int> (state[Node::numPointsKey]), 3);
        }
        else
        {
            expectPoints (node.getCurve().getPoints(), straightPoints (c.loadedPoints));
        }

        EXPECT_EQ (node.getCurve().getHorizontalGridDivisions(), c.grid);
    }
}

TEST (ClickableEnvelopeNode, TheDrawingSurvivesANodeStateRoundTrip)
{
    Node original (curve1, nullptr);
    original.getCurve().setPoints (straightPoints (8));
    original.storeStateToTree();

    // A shorter drawing saved over a longer one leaves the old properties unread.
    const auto drawing = straightPoints (5);
    original.getCurve().setPoints (juce::Array<Point> (drawing));
    original.getCurve().setHorizontalGridDivisions (12);
    original.getCurve().setVerticalGridDivisions (6);
    original.getState().setProperty (Keys::envelopeName, "Swell", nullptr);
    original.storeStateToTree();
    // Point 7 is left from the eight-point save; only the stored count of 5 keeps points 5 to 7
    // out of the restored curve.
    EXPECT_TRUE (original.getState().hasProperty (key (Node::endPointXPrefix, 7)));

    Node restored (curve1, nullptr);
    // createCopy gives the second node a tree of its own, as a plain ValueTree copy would share
    // its data with the original. Validation comes after loading because it takes the points from
    // the state into the curve.
    restored.loadStateKeepingLockedProperties (original.getState().createCopy(), true);
    restored.validateLoadedState (false);

    expectPoints (restored.getCurve().getPoints(), drawing);
    EXPECT_EQ (restored.getCurve().getHorizontalGridDivisions(), 12);
    EXPECT_EQ (restored.getCurve().getVerticalGridDivisions(), 6);
    EXPECT_EQ (restored.getState()[Keys::envelopeName], juce::var ("Swell"));

    // A curve preset's tree takes the node's envelope name with the drawing.
    juce::ValueTree preset ("CurvePreset");
    restored.writeCurvesToTree (preset);
    EXPECT_EQ (preset[Keys::envelopeName], juce::var ("Swell"));
    EXPECT_EQ (static_cast<int> (preset[Node::numPointsKey]), 5);
}

// At 1 Hz the default triangle peaks (1) half through its cycle and is at 0.5
// three quarters through; pre-roll counts back from the cycle's end.
TEST (ClickableEnvelopeNode, LoopPhaseLocksToTheSongPositionAndPreRollStaysInTheTable)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int oversamplingExponent;
        std::optional<juce::int64> samples;
        std::optional<double> seconds;
        float value;
    };

    // Positions count host samples at 48 kHz, also when oversampled: 72000 is 1.5 s, phase 0.5,
    // value 1. -12000 is -0.25 s and wraps to phase 0.75, value 0.5; -4812000 is -100.25 s and
    // wraps to the same phase.
    const Case cases[] {
        { "1.5 s", 0, 72000, 1.5, 1.0f },
        { "1.5 s in samples, x2", 1, 72000, {}, 1.0f },
        { "pre-roll of 0.25 s", 0, -12000, -0.25, 0.5f },
        { "pre-roll of 100.25 s, x4", 2, -4812000, {}, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CurveGraph source;
        source.graph.getProcessor().getProcessingSettings()->settingsTree.setProperty (
            TVKProcessingSettings::oversamplingFactorId, c.oversamplingExponent, nullptr);
        source.playHead.set (120.0, c.samples, c.seconds);
        source.prepare (48000.0, hostBlock);
        source.atHz ("1 Hz");
        source.node.requestUpdate (1);

        const auto output = source.render (hostBlock);

        // The published value belongs to the start of the block. Over 512 samples the curve moves
        // 0.0107 of a cycle, about 0.021 in value, so one taken at the block's end would miss the
        // tolerance tenfold.
        EXPECT_NEAR (source.node.getOutputValue(), c.value, 2.0e-3f);
        EXPECT_GE (source.node.getCurve().phase, 0.0);
        EXPECT_LT (source.node.getCurve().phase, 1.0);
        EXPECT_GE (output.back(), 0.0f);
        EXPECT_LE (output.back(), 1.0f);
    }
}

// A bar of four beats lasts 2 s at 120 BPM, a rate of 0.5 Hz, and 4 s at 60 BPM, 0.25 Hz. The
// second render shows that a new tempo takes effect without the parameter being set again.
TEST (ClickableEnvelopeNode, TempoDivisionsSetTheRateAtTheBlocksTempo)
{
    CurveGraph source;
    source.playHead.set (120.0, 0, 0.0);
    source.prepare (44100.0, hostBlock);
    source.graph.setParameterText (rateIndex, "1 Bar");

    (void) source.render (hostBlock);
    EXPECT_DOUBLE_EQ (source.node.getCurve().playback.rate, 0.5);

    source.playHead.set (60.0, hostBlock, hostBlock / 44100.0);
    (void) source.render (hostBlock);
    EXPECT_DOUBLE_EQ (source.node.getCurve().playback.rate, 0.25);
}

TEST (ClickableEnvelopeNode, NotesRestartTheCurveAndTheOneShotHoldsItsEnd)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int triggerMode;
        juce::MidiMessage message;
        bool restarts;
    };

    // MIDI treats a note-on with velocity 0 as a note-off, so it must not restart the curve;
    // velocity 1, the smallest real one, must, even on the last channel.
    const Case cases[] {
        { "velocity 1 on channel 16", Node::loopOnNotes, juce::MidiMessage::noteOn (16, 60, juce::uint8 (1)), true },
        { "velocity 0", Node::loopOnNotes, juce::MidiMessage::noteOn (1, 60, juce::uint8 (0)), false },
        { "note-on, one-shot", Node::oneShotOnNotes, juce::MidiMessage::noteOn (1, 60, juce::uint8 (80)), true },
        { "note-on, free loop", Node::loopOnHost, juce::MidiMessage::noteOn (1, 60, juce::uint8 (80)), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CurveGraph source;
        source.prepare (44100.0, hostBlock);
        source.setProperty (Keys::triggerMode, c.triggerMode);
        source.atHz ("1 Hz");

        // Past the peak: the restart shows as a value near the curve's start (0).
        (void) source.render (30000);
        // After the note at sample 100, 412 samples remain: 0.0093 of a cycle, value 0.019, well
        // under the limit of 0.1. A curve running on from sample 30000 (phase 0.68, value 0.64)
        // would end the block near 0.62.
        const auto output = source.render (hostBlock, midiAt (c.message, 100));
        const auto restarted = output.back() < 0.1f;
        EXPECT_EQ (restarted, c.restarts) << output.back();
    }

    // Level -1 inverts: the one-shot holds 1 minus the table's last entry.
    CurveGraph source;
    source.prepare (44100.0, hostBlock);
    source.setProperty (Keys::triggerMode, Node::oneShotOnNotes);
    source.atHz ("1 Hz");
    source.graph.setParameterText (levelIndex, "-100%");

    const auto output = source.render (2 * 44100);
    const auto held = 1.0f - source.node.getCurve().getTable().back();

    // The cycle ends at 1 s and the check starts 0.1 s later. A loop would show at 1.5 s, where
    // the inverted triangle falls to 0.
    for (auto i = static_cast<size_t> (1.1 * 44100.0); i < output.size(); ++i)
        ASSERT_FLOAT_EQ (output[i], held) << i;
}
