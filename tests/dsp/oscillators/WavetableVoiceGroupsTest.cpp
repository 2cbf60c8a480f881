/*
 * Renders the same voices twice from one prepared wavetable, once in a single addVoiceQuad call
 * and once voice by voice through addVoice, and compares the results exactly. Both renders start
 * from equal buffers and phases; the one-voice side scales the base steps itself where the grouped
 * side passes factors. The grouped call runs first because a false return means the row cannot run
 * here and is skipped, not failed.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dsp/oscillators/TVKWavetable.h"
#include "orvia_test/Wavetables.h"

using namespace orvia::test;

// The wide voice groups against the one-voice path they stand in for: the
// same samples, sums and phases bit for bit, at the edges of the phase range
// where the wrap has no clamp.
namespace
{
// Two double steps below 1. Adding 0.25 carries past 1 and should wrap to just under 0.25, so a
// rounding slip in the wrap shows up.
constexpr double maxPhase = 0.9999999999999998;
// Length of both output buffers, so no row may set numSamples above 40.
constexpr int maxSamples = 40;

struct GroupCase
{
    const char* name;
    int voices;
    std::array<double, 4> phases;
    std::array<double, 4> increments;
    // Base steps at sample t: baseStep + t x baseSlope (none when baseStep is 0).
    double baseStep;
    double baseSlope;
    int numSamples;
};

struct Outputs
{
    std::vector<float> left, right;
    std::array<double, 4> phases {};
    std::array<float, 4> last {};
};

Outputs startingOutputs()
{
    // The ramps are non-zero after the first sample, so if one path overwrites where the other
    // adds, the buffers differ.
    Outputs o;
    for (int t = 0; t < maxSamples; ++t)
    {
        o.left.push_back (0.01f * static_cast<float> (t));
        o.right.push_back (-0.02f * static_cast<float> (t));
    }
    return o;
}

using WavetableVoiceGroups = ::testing::TestWithParam<GroupCase>;

TEST_P (WavetableVoiceGroups, MatchOneVoiceAtATime)
{
    const auto c = GetParam();
    TVKWavetable table;
    table.prepare();
    table.setFrames (makeTable ({ makeSawFrame(), makeSineFrame (3, 0.8f) }));
    TVKWavetable::CycleSettings settings;
    settings.position = 0.3f;
    table.buildCycle (settings, 32);

    std::vector<double> baseSteps;
    for (int t = 0; t < c.numSamples; ++t)
        baseSteps.push_back (c.baseStep + c.baseSlope * static_cast<double> (t));
    // Rows without base steps pass null and move by their increments alone; the gliding rows do
    // the reverse, with increments of zero.
    const auto* steps = c.baseStep > 0.0 ? baseSteps.data() : nullptr;
    const std::array<double, 4> factors { 1.0, 0.9, 1.1, 0.999 };
    const std::array<float, 4> gainsLeft { 0.5f, 0.25f, 0.125f, 0.3f };
    const std::array<float, 4> gainsRight { 0.2f, 0.4f, 0.6f, 0.1f };

    auto grouped = startingOutputs();
    grouped.phases = c.phases;
    if (! table.addVoiceQuad (c.voices, grouped.phases.data(), c.increments.data(), steps,
                              TVKWavetable::boundsOf (steps, c.numSamples), factors.data(), gainsLeft.data(),
                              gainsRight.data(), grouped.left.data(), grouped.right.data(), c.numSamples,
                              grouped.last.data()))
        GTEST_SKIP() << "no wide vectors here";

    auto single = startingOutputs();
    single.phases = c.phases;
    // Voices are added in index order into the same buffers. Float addition rounds after each
    // voice, so another order could change the last bits and break the exact comparison.
    for (size_t v = 0; v < static_cast<size_t> (c.voices); ++v)
    {
        std::vector<double> voiceSteps;
        for (const auto step : baseSteps)
            voiceSteps.push_back (step * factors[v]);
        single.last[v] = table.addVoice (
            single.phases[v], c.increments[v], steps != nullptr ? voiceSteps.data() : nullptr, 0.0, gainsLeft[v],
            gainsRight[v], nullptr, false, single.left.data(), single.right.data(), c.numSamples);
    }

    // Compares all 40 samples, so a write beyond the end of a 7-sample row fails here too.
    EXPECT_EQ (grouped.left, single.left);
    EXPECT_EQ (grouped.right, single.right);
    for (size_t v = 0; v < static_cast<size_t> (c.voices); ++v)
    {
        EXPECT_EQ (grouped.phases[v], single.phases[v]) << "voice " << v;
        EXPECT_EQ (grouped.last[v], single.last[v]) << "voice " << v;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Edges, WavetableVoiceGroups,
    ::testing::Values (
        GroupCase { "FourSteady", 4, { 0.1, 0.4, 0.7, 0.95 }, { 0.01, 0.013, 0.017, 0.02 }, 0.0, 0.0, 32 },
        GroupCase { "ThreeOddLength", 3, { 0.0, 0.5, 0.9 }, { 0.03, 0.07, 0.11 }, 0.0, 0.0, 7 },
        // Sums that land on 1 exactly, and phases at the top of the range.
        GroupCase { "WrapsOntoOne", 4, { 0.75, 0.5, maxPhase, 0.0 }, { 0.25, 0.5, 0.25, 0.125 }, 0.0, 0.0, 33 },
        GroupCase { "StepsNearAWholeCycle",
                    4,
                    { maxPhase, 0.5, 0.25, 0.0 },
                    { 0.9999999999999, maxPhase, 0.999, 0.5 },
                    0.0,
                    0.0,
                    40 },
        GroupCase { "NoSteps", 4, { 0.0, maxPhase, 0.5, 0.25 }, { 0.0, 0.0, 0.0, 0.0 }, 0.0, 0.0, 5 },
        GroupCase { "GlidingSteps", 4, { 0.2, 0.6, 0.99, maxPhase }, { 0.0, 0.0, 0.0, 0.0 }, 0.01, 0.0004, 32 },
        GroupCase { "GlidingNearAWholeCycle", 3, { maxPhase, 0.75, 0.0 }, { 0.0, 0.0, 0.0 }, 0.8, 0.001, 9 },
        GroupCase { "OneSample", 4, { maxPhase, 0.0, 0.5, 0.75 }, { 0.25, 0.5, 0.5, 0.25 }, 0.0, 0.0, 1 }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace
