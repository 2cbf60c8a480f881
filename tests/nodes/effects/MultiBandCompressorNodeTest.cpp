/*
 * Checks the multi-band compressor node through rendered audio, the settings its bands end up with
 * and its meter readings. The helper compressor builds a fully wet graph with a given band count
 * and depth; a test then sets further rows, calls applyNow and renders, and compares levels before
 * and after. Depth 0 turns every ratio into 1, which lets the crossover, mix and gain tests
 * measure a chain that does not compress. The last test compares the meters seen through the
 * readout with the node's own.
 */
#include <gtest/gtest.h>

#include "EffectNodeTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKMultiBandCompressorNode.h"
#include "orvia_test/FilterMeasure.h"
#include "orvia_test/NodeRobustness.h"
#include "orvia_test/Sanitizers.h"
#include "orvia_test/Spectrum.h"
#include "orvia_test/ToneMeasure.h"

using namespace orvia::test;

namespace
{
using Node = TVKMultiBandCompressorNode;
using Row = TVKMultiBandCompressorNode::Row;
namespace Keys = TVKConstants::MultiBandCompressorKeys;
constexpr int inputGain = 0, outputGain = 1, mix = 2;
constexpr double rate = 44100.0;

// The band count goes in as given, even outside 1 to 3, so that the node's own limit can be
// tested. applyNow is left to the caller, who may still have rows to set.
std::unique_ptr<EffectGraph<Node>> compressor (int bands, float depth)
{
    auto effect = std::make_unique<EffectGraph<Node>> (rate);
    effect->node->getState().setProperty (Keys::numberOfBands, bands, nullptr);
    effect->set (Row::depthRow, depth);
    effect->set (mix, 1.0f);
    return effect;
}

// A square wave's peak and RMS are both `level`, so the level the compressor sees is known
// exactly. The default half period of 50 samples is 441 Hz at 44.1 kHz.
std::vector<float> squareOf (float level, int numSamples, int halfPeriod = 50)
{
    std::vector<float> signal (static_cast<size_t> (numSamples));
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (i / static_cast<size_t> (halfPeriod)) % 2 == 0 ? level : -level;
    return signal;
}
} // namespace

// Depth d scales a ratio r to 1 + (r - 1) d below 1 and r d^2 from 1, held to 1..64.
TEST (MultiBandCompressorNode, DepthScalesEveryRatio)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        float depth, ratio, effective;
    };

    // Depth 0.5 on ratio 4 gives 1 + 3 x 0.5 = 2.5, and depth 2 gives 4 x 4 = 16. Ratio 20 at
    // depth 2 would be 80 and is held to 64. At depth 1.5 even ratio 1 becomes 2.25, so the band
    // compresses. Both formulas give the plain ratio at depth 1, so there is no jump between them.
    constexpr Case cases[] { { 0.0f, 4.0f, 1.0f },  { 0.5f, 4.0f, 2.5f },   { 1.0f, 4.0f, 4.0f },
                             { 2.0f, 4.0f, 16.0f }, { 2.0f, 20.0f, 64.0f }, { 1.5f, 1.0f, 2.25f } };

    for (const auto c : cases)
    {
        SCOPED_TRACE (juce::String (c.depth) + " x " + juce::String (c.ratio));
        auto effect = compressor (1, c.depth);
        effect->set (Row::downwardRatioRow, c.ratio);
        effect->set (Row::upwardRatioRow, c.ratio);
        effect->applyNow();
        (void) effect->render (stereoOf (squareOf (0.1f, 512)));
        // Read after the short render, since the scaled ratios reach the band's settings while a
        // block is processed.
        const auto& band = effect->node->brix.getBand (0).settings;
        EXPECT_FLOAT_EQ (band.downwardRatio, c.effective);
        EXPECT_FLOAT_EQ (band.upwardRatio, c.effective);
    }
}

// One band, a square 12 dB over the -18 dB downward threshold (its level
// is its amplitude): the excess is divided by the effective ratio.
TEST (MultiBandCompressorNode, DownwardCompressionFollowsTheScaledRatio)
{
    struct Case
    {
        float depth;
        double reductionDb;
    };

    // 0.5 is -6.02 dB, so the excess is 11.98 dB. At depth 0.5 the ratio is 2.5 and 11.98 x 0.6 =
    // 7.19 dB are taken off; at depth 2 the ratio is 16 and it is 11.23 dB. The ratio row is not
    // set here, so its default of 4 is part of what is tested.
    const auto over = 20.0 * std::log10 (0.5) + 18.0;
    const Case cases[] { { 0.0f, 0.0 },
                         { 0.5f, over * (1.0 - 1.0 / 2.5) },
                         { 1.0f, over * (1.0 - 1.0 / 4.0) },
                         { 2.0f, over * (1.0 - 1.0 / 16.0) } };

    for (const auto c : cases)
    {
        SCOPED_TRACE (c.depth);
        auto effect = compressor (1, c.depth);
        effect->applyNow();
        const auto input = squareOf (0.5f, 22050);
        const auto output = channelOf (effect->render (stereoOf (input)), 0);
        EXPECT_NEAR (toDb (rms (output, 11025) / rms (input, 11025)), -c.reductionDb, 0.5);
    }
}

TEST (MultiBandCompressorNode, NumberOfBandsIsHeldToOneToThreeAndEachBandIsMetered)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        int option, bands;
    };

    // 0 and 5 lie outside the range and are held to 1 and 3 bands.
    for (const auto c : { Case { 0, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 5, 3 } })
    {
        SCOPED_TRACE (c.option);
        auto effect = compressor (c.option, 1.0f);
        effect->applyNow();
        (void) effect->render (stereoOf (sineOf (1000.0, rate, 2048, 0.5f)));
        EXPECT_EQ (effect->node->brix.getNumBands(), c.bands);

        const auto readings = effect->node->getBandMeterReadings();
        ASSERT_EQ (readings.numBands, c.bands);
        float loudest = 0.0f;
        // Which band carries the 1 kHz tone depends on the band count, so the loudest one is
        // taken. The bound of 0.3 is below the tone's peak of 0.5 to leave room for what the
        // crossovers pass to a neighbour.
        for (int k = 0; k < readings.numBands; ++k)
            loudest = std::max (loudest, readings.bands[static_cast<size_t> (k)].inputPeakLeft);
        EXPECT_GT (loudest, 0.3f);
    }
}

// Every ratio 1 and no makeup: the bands sum to the input through the
// crossovers' all-passes, and the dry copy passes them too, so any mix is flat.
TEST (MultiBandCompressorNode, APartialMixOfThreeBandsAddsUpFlat)
{
    // Fully wet or fully dry would measure flat even if the two paths differed in phase. A partial
    // mix adds them, so a mismatch would show as a dip.
    for (const auto m : { 0.5f, 0.3f })
    {
        SCOPED_TRACE (m);
        auto effect = compressor (3, 0.0f);
        effect->set (mix, m);
        effect->applyNow();
        const auto h = channelOf (effect->render (stereoOf (impulseAt (0, 16384))), 0);

        for (const auto hz : { 40.0, 120.0, 400.0, 2500.0, 8000.0 })
            EXPECT_NEAR (responseDb (h, hz, rate), 0.0, 0.05) << hz;
    }
}

TEST (MultiBandCompressorNode, GainsMixAndMakeupScaleTheOutput)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    struct Case
    {
        const char* name;
        int bands;
        float mixValue, inputDb, outputDb, makeupDb;
        double expectedDb;
    };

    // The first case shows that the input gain reaches the dry path too. In the last, -6 dB is a
    // factor of 0.501187, so the half mix is 0.5 + 0.2506 = 0.7506, or -2.49 dB.
    constexpr Case cases[] {
        { "input -6 dB, dry", 3, 0.0f, -6.0f, 0.0f, 0.0f, -6.0 },
        { "output -6 dB, wet", 3, 1.0f, 0.0f, -6.0f, 0.0f, -6.0 },
        { "one band, makeup +6 dB", 1, 1.0f, 0.0f, 0.0f, 6.0f, 6.0 },
        { "one band, makeup -12 dB", 1, 1.0f, 0.0f, 0.0f, -12.0f, -12.0 },
        { "half mix of a -6 dB makeup", 1, 0.5f, 0.0f, 0.0f, -6.0f, 20.0 * std::log10 (0.5 + 0.5 * 0.501187) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effect = compressor (c.bands, 0.0f);
        effect->set (mix, c.mixValue);
        effect->set (inputGain, c.inputDb);
        effect->set (outputGain, c.outputDb);
        // This row belongs to band 0 alone, which is why the makeup cases use one band: there it
        // covers the whole signal.
        effect->set (Row::makeupGainRow, c.makeupDb);
        effect->applyNow();
        const auto input = sineOf (1000.0, rate, 8192, 0.1f);
        const auto output = channelOf (effect->render (stereoOf (input)), 0);
        EXPECT_NEAR (toDb (rms (output, 4096) / rms (input, 4096)), c.expectedDb, 0.1);
    }
}

// A quiet tone in band 1 is lifted by the upward section unless band 1 bypasses it.
TEST (MultiBandCompressorNode, UpwardBypassOfABandStopsItsLift)
{
    // Returns the gain in dB of a 700 Hz tone through three bands at depth 1, so the ratio of 4
    // acts unscaled. The per-band rows lie next to each other, hence the + 1 for band 1.
    const auto gainDb = [] (bool bypass, float upwardThreshold)
    {
        auto effect = compressor (3, 1.0f);
        effect->node->getState().setProperty (Keys::bypassUpward[1], bypass, nullptr);
        effect->set (Row::upwardRatioRow + 1, 4.0f);
        effect->set (Row::upwardThresholdRow + 1, upwardThreshold);
        effect->applyNow();
        const auto input = sineOf (700.0, rate, 22050, 0.003f); // about -50 dB
        const auto output = channelOf (effect->render (stereoOf (input)), 0);
        // Runs on each call: -30 stays as it is, while -6 is held to the downward threshold of
        // -18, so the two sections cannot overlap.
        EXPECT_EQ (effect->node->brix.getBand (1).settings.upwardThreshold,
                   std::min (upwardThreshold, effect->node->brix.getBand (1).settings.downwardThreshold));
        return toDb (rms (output, 11025) / rms (input, 11025));
    };

    EXPECT_GT (gainDb (false, -30.0f), 6.0);
    // Same tone, ratio and threshold as above; the bypass alone takes the lift away.
    EXPECT_NEAR (gainDb (true, -30.0f), 0.0, 0.3);
    // An upward threshold above the downward one (-18 dB) is held to it.
    (void) gainDb (false, -6.0f);
}

TEST (MultiBandCompressorNode, DoesNotAllocateInProcessBlock)
{
    auto effect = compressor (3, 1.0f);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    const auto run = [&]
    {
        for (int i = 0; i < 25; ++i)
        {
            block.clear();
            block.setSample (0, 0, 0.5f);
            effect->graph.process (block, midi);
        }
    };

    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
    // The band count changes between the counted runs, first down to one and then up to two, so
    // the blocks that follow must rearrange the bands without allocating. The property is set
    // outside the count because that may allocate.
    effect->node->getState().setProperty (Keys::numberOfBands, 1, nullptr);
    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
    effect->node->getState().setProperty (Keys::numberOfBands, 2, nullptr);
    EXPECT_EQ (NodeTestGraph::allocationsWhile (run), 0);
}

std::vector<RobustnessRow> compressorRows()
{
    return { NodeRow<Node> ("MultiBandCompressor", 256.0f)
                 .make ([] (TVKProcessorInterface* p) { return std::make_unique<Node> (38, p); })
                 .properties (
                     [] (Node& node, ParameterPicker& picker)
                     {
                         auto& state = node.getState();
                         state.setProperty (Keys::numberOfBands, picker.pickInt (1, 3), nullptr);
                         // Sets the bypasses of all the node's bands, including those above the
                         // picked count, so unused bands carry random settings too.
                         for (size_t k = 0; k < Node::numBands; ++k)
                         {
                             state.setProperty (Keys::bypassUpward[k], picker.coin(), nullptr);
                             state.setProperty (Keys::bypassDownward[k], picker.coin(), nullptr);
                         }
                     })
                 .perBlock (1.0e-2f, "rows are pulled once per block") };
}

ORVIA_ROBUSTNESS_TABLE (MultiBandCompressorNodeRobustness, compressorRows);

// The panel's meters read the node's peaks through its readout, field for field.
TEST (MultiBandCompressorNode, TheReadoutHandsOnTheBandPeaks)
{
    ORVIA_SKIP_UNDER_THREAD_SANITIZER();
    auto effect = compressor (3, 1.0f);
    auto* readout = readoutCast<TVKEffectReadout> (effect->node->getReadout());
    // Both pointers are asserted rather than expected: the lines below go through them, and a null
    // would end the test program instead of failing this test.
    ASSERT_NE (readout, nullptr);
    ASSERT_NE (readout->readBandMeters, nullptr);
    EXPECT_TRUE (readout->prepared.get());

    effect->applyNow();
    auto input = stereoOf (sineOf (1000.0, rate, 2048, 0.5f));
    // The right channel is a quarter of the left, 0.125 against 0.5, so a readout that swapped the
    // channels would not pass.
    input.applyGain (1, 0, input.getNumSamples(), 0.25f);
    (void) effect->render (input);

    // No block is processed between the two reads, so they see the same peaks and can be compared
    // for exact equality.
    const auto seen = readout->readBandMeters();
    const auto direct = effect->node->getBandMeterReadings();
    // Asserted because the count bounds the loop over both sets of readings.
    ASSERT_EQ (seen.numBands, direct.numBands);

    for (size_t k = 0; k < static_cast<size_t> (direct.numBands); ++k)
    {
        const auto& a = seen.bands[k];
        const auto& b = direct.bands[k];
        EXPECT_EQ (a.inputPeakLeft, b.inputPeakLeft) << k;
        EXPECT_EQ (a.inputPeakRight, b.inputPeakRight) << k;
        EXPECT_EQ (a.outputPeakLeft, b.outputPeakLeft) << k;
        EXPECT_EQ (a.outputPeakRight, b.outputPeakRight) << k;
        EXPECT_EQ (a.differenceLeft, b.differenceLeft) << k;
        EXPECT_EQ (a.differenceRight, b.differenceRight) << k;
    }
}
