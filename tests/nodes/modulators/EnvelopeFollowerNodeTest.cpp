/*
 * Checks the envelope follower's timing, level and inversion by feeding it steady levels and
 * reading its output as a signal. FollowerGraph wires the main input to the node and prepares it;
 * a test then sets mappings before the time texts they interpret, and renders. Successive
 * renderLevel calls continue from the detector's present state, so a first call can settle it and
 * a second one apply the step to be timed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModulatorTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "orvia_test/Sanitizers.h"

using namespace orvia::test;

namespace
{
namespace Keys = TVKConstants::EnvelopeFollowerKeys;
using Node = TVKSynthEnvelopeFollowerNode;

constexpr int follower1 = 7;
constexpr int attackIndex = 8;
constexpr int releaseIndex = 9;
constexpr int levelIndex = 10;
constexpr double sampleRate = 44100.0;
constexpr int hostBlock = 512;
constexpr int tempoMapping = 1;

/** The follower fed by the main input, as the graph builder wires it. */
struct FollowerGraph : SourceGraph<Node>
{
    FollowerGraph() : SourceGraph (follower1)
    {
        node.setUseVoiceInputs (false);
        graph.connectStereo (NodeTestGraph::audioInput, 0, follower1, 0);
        prepare (sampleRate, hostBlock);
    }

    /** Output channel 0 for a steady input level (both channels, opposite signs). */
    std::vector<float> renderLevel (float level, int numSamples)
    {
        juce::AudioBuffer<float> input (2, numSamples);
        juce::FloatVectorOperations::fill (input.getWritePointer (0), level, numSamples);
        // With opposite signs a detector that summed the channels would read 0, so the expected
        // levels also show that the two do not cancel.
        juce::FloatVectorOperations::fill (input.getWritePointer (1), -level, numSamples);
        const auto output = graph.render (input);
        return { output.getReadPointer (0), output.getReadPointer (0) + numSamples };
    }
};

/** Seconds until the signal first reaches (rising) or falls below (falling) the level. */
double secondsUntil (const std::vector<float>& signal, float level, bool rising)
{
    for (size_t i = 0; i < signal.size(); ++i)
        if (rising ? signal[i] >= level : signal[i] <= level)
            return static_cast<double> (i) / sampleRate;

    // A level that is never reached gives -1, far from the positive times expected, so the
    // comparison fails instead of passing by chance.
    return -1.0;
}
} // namespace

// An attack or release time is the time constant of the block-stepped
// detector: 1 - 1/e of a rising step, 1/e of a falling one, within one
// internal block (256 samples, 5.8 ms).
TEST (EnvelopeFollowerNode, AttackAndReleaseAreTheTimeConstantsOfSteps)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        bool rising;
        int mapping;
        const char* time;
        double seconds;
    };

    // The plain times are in milliseconds. At 120 BPM a beat lasts 0.5 s, so 1/4 is 0.5 s and 1/8
    // is 0.25 s.
    const Case cases[] {
        { "attack 300 ms", true, 0, "300", 0.3 },
        { "attack 1/4 at 120 BPM", true, tempoMapping, "1/4", 0.5 },
        { "release 300 ms", false, 0, "300", 0.3 },
        { "release 1/8 at 120 BPM", false, tempoMapping, "1/8", 0.25 },
    };

    const auto blockSeconds = 256.0 / sampleRate;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FollowerGraph source;
        const auto& mappingKey = c.rising ? Keys::attackCurrentMapping : Keys::releaseCurrentMapping;
        source.setProperty (mappingKey, c.mapping);
        source.graph.setParameterText (c.rising ? attackIndex : releaseIndex, c.time);
        // The time not under test is made very short, so that it cannot shape the measured step;
        // for a release it also lets the envelope reach 1 before the input drops.
        source.graph.setParameterText (c.rising ? releaseIndex : attackIndex, "0.1");

        if (c.rising)
        {
            (void) source.renderLevel (0.0f, 20 * hostBlock);
            const auto step = source.renderLevel (1.0f, static_cast<int> (2.0 * sampleRate));
            EXPECT_NEAR (secondsUntil (step, 1.0f - std::exp (-1.0f), true), c.seconds, blockSeconds + 1.0e-3);
        }
        else
        {
            (void) source.renderLevel (1.0f, 100 * hostBlock);
            // Two seconds are four times the longest expected time, which leaves a slow result
            // room to be measured.
            const auto step = source.renderLevel (0.0f, static_cast<int> (2.0 * sampleRate));
            EXPECT_NEAR (secondsUntil (step, std::exp (-1.0f), false), c.seconds, blockSeconds + 1.0e-3);
        }
    }
}

TEST (EnvelopeFollowerNode, LevelScalesTheEnvelopeBeforeTheClampAndInvertTurnsItOver)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* level;
        bool invert;
        float expected;
    };

    // The input is 0.6: at 200% it becomes 1.2, is clamped to 1, and inverts to 0. Clamping after
    // the inversion would hide that order. A level of 0% gives 0 even when inverted.
    const Case cases[] {
        { "100%", false, 0.6f }, { "200%", false, 1.0f }, { "50%", false, 0.3f },
        { "100%", true, 0.4f },  { "200%", true, 0.0f },  { "0%", true, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.level) + (c.invert ? " inverted" : ""));
        FollowerGraph source;
        source.setProperty (Keys::invertLevel, c.invert);
        source.graph.setParameterText (attackIndex, "1");
        source.graph.setParameterText (levelIndex, c.level);
        source.node.requestUpdate (1);

        // The 1 ms attack is 44.1 samples, so 512 samples are 11.6 time constants. What is left of
        // the step is about 0.6 x 9e-6, just inside the tolerance of 1e-5 used below.
        const auto output = source.renderLevel (0.6f, hostBlock);

        // The full pull starts the detector from rest and publishes its rest value.
        EXPECT_EQ (source.node.getOutputValue(), c.invert ? 1.0f : 0.0f);
        EXPECT_NEAR (output.back(), c.expected, 1.0e-5f);
    }
}

TEST (EnvelopeFollowerNode, TempoIndexZeroIsNoTimeAndOneTheShortestDivisionInWholeSamples)
{
    FollowerGraph source;
    source.setProperty (Keys::attackCurrentMapping, tempoMapping);
    source.setProperty (Keys::releaseCurrentMapping, tempoMapping);
    source.graph.setParameterText (attackIndex, "0");
    source.graph.setParameterText (releaseIndex, "1/128");

    const auto output = source.renderLevel (0.5f, hostBlock);

    EXPECT_EQ (source.node.getDetector().attackSeconds, 0.0f);
    // At 120 BPM a whole note lasts 2 s, so 1/128 is 15.625 ms or 689.06 samples, held as 689
    // whole ones.
    EXPECT_FLOAT_EQ (source.node.getDetector().releaseSeconds, static_cast<float> (689.0 / sampleRate));
    EXPECT_FLOAT_EQ (output.back(), 0.5f);
}
