/*
 * Tests the stage wrapped around an effect, its dry/wet mix and its gain. pushDry keeps a copy of
 * the input and applies the input gain, the effect then changes the buffer, and mixWet blends the
 * copy back in and applies the output gain, so the two calls must come in that order for each
 * block. Tests of the mix put the dry signal on one channel and the wet one on the other and can
 * read both weights from one render. Changes are either immediate or ramped, and the expected
 * ramps are linear in decibels for gains and in the raw value for the mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/TVKParameterSmoother.h"
#include "dsp/effects/TVKEffectIOStage.h"

namespace
{
constexpr float rate = 44100.0f;
constexpr int blockSize = 512;

// Amplitude decibels: 20 dB is a factor of 10, so -6 dB gives about 0.501. Expected values come
// from here and not from the code under test.
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

// Only the mix is set. Tests that read bare weights from the output rely on the default gains
// settling at 0 dB.
TVKEffectIOStage::Parameters plainParameters (float mix)
{
    TVKEffectIOStage::Parameters p;
    p.mix = mix;
    return p;
}

/** Runs one block through the stage: `dry` on the left and 0 on the right
    before the effect, which then replaces the left by 0 and the right by
    `wet`; the left output thus carries the dry path alone, the right the wet. */
struct StageRun
{
    explicit StageRun (int law)
    {
        // The law is chosen before the stage is prepared and stays the same for the life of the
        // run.
        stage.dryWet.mixLaw = law;
        stage.prepareWithGains (rate, blockSize);
    }

    juce::AudioBuffer<float> run (int numSamples, float dry, float wet)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, dry);
            buffer.setSample (1, i, 0.0f);
        }

        // The dry copy has to be taken before the loop below overwrites the buffer with the
        // effect's output.
        stage.pushDry (buffer);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, 0.0f);
            buffer.setSample (1, i, wet);
        }

        stage.mixWet (buffer);
        return buffer;
    }

    TVKEffectIOStage stage;
};

TEST (EffectIOStage, MixLawsWeighDryAndWet)
{
    struct Case
    {
        int law;
        float mix;
        float dryWeight, wetWeight;
    };
    // Law 0 weighs dry by 1 - m and wet by m. Law 1 uses 1 - m^2 and 1 - (1 - m)^2: at 0.25 that
    // is 1 - 0.0625 = 0.9375 and 1 - 0.5625 = 0.4375. Its weights add up to more than 1 between
    // the ends, 1.5 at the middle.
    const Case cases[] = {
        { 0, 0.0f, 1.0f, 0.0f },
        { 0, 1.0f, 0.0f, 1.0f },
        { 0, 0.5f, 0.5f, 0.5f },
        { 0, 0.25f, 0.75f, 0.25f },
        { 1, 0.0f, 1.0f, 0.0f },
        { 1, 1.0f, 0.0f, 1.0f },
        { 1, 0.5f, 0.75f, 0.75f },
        { 1, 0.25f, 0.9375f, 0.4375f },
        // Beyond the range the end cases hold.
        { 0, -0.5f, 1.0f, 0.0f },
        { 1, 1.5f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "law " << c.law << ", mix " << c.mix);
        StageRun run (c.law);
        run.stage.setParameters (plainParameters (c.mix), true);

        const auto buffer = run.run (16, 1.0f, 1.0f);

        for (int i = 0; i < 16; ++i)
        {
            EXPECT_FLOAT_EQ (buffer.getSample (0, i), c.dryWeight);
            EXPECT_FLOAT_EQ (buffer.getSample (1, i), c.wetWeight);
        }
    }
}

TEST (EffectIOStage, ASettledMixGivesTheMixLawsBits)
{
    // The settled path weighs a whole block at once; each sample must come
    // out as the law gives it for that sample alone.
    for (const int law : { TVKDryWet::linearLaw, TVKDryWet::parabolicLaw })
    {
        for (const float mix : { 0.0f, 0.13f, 0.3f, 0.77f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "law " << law << ", mix " << mix);
            StageRun run (law);
            run.stage.setParameters (plainParameters (mix), true);

            // 37 is not a multiple of 4 or 8, so a loop that works in groups of samples also has a
            // remainder to handle.
            constexpr int length = 37;
            juce::AudioBuffer<float> buffer (2, length);
            for (int i = 0; i < length; ++i)
            {
                buffer.setSample (0, i, std::sin (0.37f * static_cast<float> (i)));
                buffer.setSample (1, i, std::cos (0.91f * static_cast<float> (i)));
            }

            run.stage.pushDry (buffer);
            // Copied after pushDry, so the reference holds the signal as that call left it. The
            // channels carry different signals, which would reveal a swap.
            juce::AudioBuffer<float> dry (buffer);

            for (int i = 0; i < length; ++i)
            {
                buffer.setSample (0, i, 0.5f - 0.03f * static_cast<float> (i));
                buffer.setSample (1, i, -0.2f + 0.01f * static_cast<float> (i));
            }

            juce::AudioBuffer<float> wet (buffer);
            run.stage.mixWet (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (buffer.getSample (channel, i),
                               TVKDryWet::mix (law, mix, dry.getSample (channel, i), wet.getSample (channel, i)))
                        << "channel " << channel << " sample " << i;
        }
    }
}

TEST (EffectIOStage, GainFadesLinearlyToSilenceBelowItsFloor)
{
    struct Case
    {
        float db, fadeFloor, silence;
        float expected;
    };
    // Between the two limits the plain gain is multiplied by (dB - silence) / (floor - silence):
    // at -42 dB with limits of -36 and -48 that is 6 / 12 = 0.5, at -45 dB 3 / 12 = 0.25. At the
    // floor itself the factor is still 1.
    const Case cases[] = {
        { 0.0f, -48.0f, -60.0f, 1.0f },
        { 6.0f, -48.0f, -60.0f, dbToGain (6.0f) },
        { -36.0f, -36.0f, -48.0f, dbToGain (-36.0f) },
        { -42.0f, -36.0f, -48.0f, 0.5f * dbToGain (-42.0f) },
        { -45.0f, -36.0f, -48.0f, 0.25f * dbToGain (-45.0f) },
        { -48.0f, -36.0f, -48.0f, 0.0f },
        // Below silence the factor stays 0 (no phase flip), and with the two
        // limits equal there is nothing to fade over.
        { -70.0f, -36.0f, -48.0f, 0.0f },
        { -50.0f, -48.0f, -48.0f, 0.0f },
        { -47.0f, -48.0f, -48.0f, dbToGain (-47.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.db << " dB, floor " << c.fadeFloor << ", silence " << c.silence);
        TVKGain gain;
        gain.fadeFloorDb = c.fadeFloor;
        gain.silenceDb = c.silence;
        gain.prepare (rate, blockSize);
        gain.setGainDb (c.db, true);

        // The right channel is negative so that a change of sign would show on either side.
        std::vector<float> left (64, 1.0f), right (64, -1.0f);
        gain.processBlock (left.data(), right.data(), 64);

        for (size_t i = 0; i < left.size(); ++i)
        {
            // The tolerance grows with the expected gain but keeps an absolute part, so that an
            // expected 0 still has some room.
            EXPECT_NEAR (left[i], c.expected, 1.0e-6f * (1.0f + c.expected));
            EXPECT_NEAR (right[i], -c.expected, 1.0e-6f * (1.0f + c.expected));
        }
    }
}

TEST (EffectIOStage, ImmediateGainTakesEffectAtOnceThenRunsOnTheConstantPath)
{
    TVKGain gain;
    gain.prepare (rate, blockSize);
    gain.setGainDb (-6.0f, true);
    EXPECT_TRUE (gain.ramping) << "the next block recomputes the factor sample by sample";

    // An immediate change leaves the ramping flag set for one block. That block already plays at
    // the new gain and clears the flag, after which the constant multiply has to give the same
    // level.
    std::vector<float> left (32, 1.0f), right (32, 1.0f);
    gain.processBlock (left.data(), right.data(), 32);
    EXPECT_FLOAT_EQ (left.front(), dbToGain (-6.0f));
    EXPECT_FALSE (gain.ramping) << "the block after runs on the constant multiply";

    std::fill (left.begin(), left.end(), 1.0f);
    gain.processBlock (left.data(), right.data(), 32);
    for (const auto x : left)
        EXPECT_FLOAT_EQ (x, dbToGain (-6.0f));
}

TEST (EffectIOStage, AGainRampMovesLinearlyInDecibels)
{
    TVKGain gain;
    gain.prepare (rate, blockSize);
    // One value is drawn before the next setting, so the immediate change is finished and the loop
    // below starts on the first step of the ramp.
    gain.setGainDb (0.0f, true);
    (void) gain.getNextGain();
    gain.setGainDb (-12.0f, false);

    const auto length = TVKParameterSmoother::rampLengthFor (rate);
    ASSERT_EQ (length, 255);

    for (int i = 1; i <= length + 10; ++i)
    {
        // At step 127 of 255 the level is -5.98 dB, a gain of about 0.50; a ramp linear in gain
        // would be at about 0.63 there. The ten steps beyond the end check that the gain stays on
        // its target.
        const auto expectedDb = i >= length ? -12.0f : -12.0f * static_cast<float> (i) / static_cast<float> (length);
        ASSERT_NEAR (gain.getNextGain(), dbToGain (expectedDb), 1.0e-5f) << "sample " << i;
    }

    EXPECT_FALSE (gain.ramping);
}

TEST (EffectIOStage, AfterPrepareMixAndGainsRampFromTheirStartValues)
{
    // Fully wet and +1 dB after prepare, ramping to the first settings.
    StageRun run (TVKDryWet::linearLaw);
    auto p = plainParameters (0.0f);
    run.stage.setParameters (p, false);

    const auto length = TVKParameterSmoother::rampLengthFor (rate);
    const auto out = run.run (length + 4, 1.0f, 0.0f);

    // Left: the dry copy of the input 1 after the input gain, times (1 - mix), then the output gain.
    const auto firstDb = 1.0f - 1.0f / static_cast<float> (length);
    const auto firstMix = 1.0f - 1.0f / static_cast<float> (length);
    EXPECT_NEAR (out.getSample (0, 0), dbToGain (firstDb) * (1.0f - firstMix) * dbToGain (firstDb), 1.0e-6f);

    // Once the ramps are over the dry path has unity gain, so the input of 1 comes back as it is.
    for (int i = length; i < length + 4; ++i)
        EXPECT_FLOAT_EQ (out.getSample (0, i), 1.0f);
}

TEST (EffectIOStage, AFirstGainEqualToTheStartValueStillApplies)
{
    // +1 dB is where the ramp starts after prepare: no ramp, but not 0 dB either.
    TVKGain gain;
    gain.prepare (rate, blockSize);
    gain.setGainDb (1.0f, false);

    std::vector<float> left (8, 1.0f), right (8, 1.0f);
    gain.processBlock (left.data(), right.data(), 8);
    // The second call covers just the last four samples, so these pass the gain twice. Index 0
    // shows the first block at about 1.122 and index 7 the product, about 1.259, which proves that
    // the constant path kept +1 dB.
    gain.processBlock (left.data() + 4, right.data() + 4, 4);

    EXPECT_FLOAT_EQ (left[0], dbToGain (1.0f));
    EXPECT_FLOAT_EQ (left[7], dbToGain (1.0f) * dbToGain (1.0f));
}

TEST (EffectIOStage, InputGainAfterTheDryCopyLeavesTheDryPathAtInputLevel)
{
    struct Case
    {
        bool afterDryCopy;
        float mix;
        float expected;
    };
    const auto g = dbToGain (-6.0f);
    // With the gain applied before the copy, both paths carry it and the mix makes no difference.
    // Applied after the copy, it reaches only the wet path, so a fully dry mix returns the input
    // at 1.
    const Case cases[] = {
        { false, 0.0f, g },
        { false, 1.0f, g },
        { true, 0.0f, 1.0f },
        { true, 1.0f, g },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "after dry copy " << c.afterDryCopy << ", mix " << c.mix);
        TVKEffectIOStage stage;
        stage.prepareWithGains (rate, blockSize);
        auto p = plainParameters (c.mix);
        p.inputGainDb = -6.0f;
        p.inputGainAfterDryCopy = c.afterDryCopy;
        stage.setParameters (p, true);

        juce::AudioBuffer<float> buffer (2, 8);
        for (int i = 0; i < 8; ++i)
            buffer.setSample (0, i, 1.0f), buffer.setSample (1, i, 1.0f);

        stage.pushDry (buffer);
        stage.mixWet (buffer); // the effect leaves the signal as it is

        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (0, i), c.expected);
    }
}

TEST (EffectIOStage, AnEmptyBlockCopiesNothing)
{
    StageRun run (TVKDryWet::linearLaw);
    run.stage.setParameters (plainParameters (0.0f), true);
    (void) run.run (4, 0.5f, 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    run.stage.pushDry (empty);
    run.stage.mixWet (empty);

    // The four samples of the earlier block must still be in the dry buffer; index 3 is the last
    // of them.
    EXPECT_FLOAT_EQ (run.stage.dryWet.dryBuffer.getSample (0, 3), 0.5f);
}

TEST (EffectIOStage, SilenceInGivesSilenceOutInEveryLimiterMode)
{
    for (const auto mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << "limiter mode " << mode);
        StageRun run (TVKDryWet::parabolicLaw);
        auto p = plainParameters (0.3f);
        // 12 dB is a factor of about 4, which takes the loud block's 0.9 to roughly 3.6, well over
        // full scale, before the silence begins.
        p.inputGainDb = 12.0f;
        p.outputGainDb = -20.0f;
        p.limiterMode = mode;
        // The settings are ramped, so the loud block passes while gains and mix are still moving.
        run.stage.setParameters (p, false);

        // Loud, then silent.
        (void) run.run (blockSize, 0.9f, -0.9f);
        // The very first silent sample must already be exactly 0, in each limiter mode. A stage
        // that delayed its output or let a tail ring on would fail in the first of these blocks.
        for (int block = 0; block < 40; ++block)
        {
            const auto out = run.run (blockSize, 0.0f, 0.0f);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (out.getSample (channel, i), 0.0f);
        }
    }
}
} // namespace
