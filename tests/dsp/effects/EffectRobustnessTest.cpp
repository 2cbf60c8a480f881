#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/TVKGain.h"
#include "dsp/effects/TVKDigitalReducer.h"
#include "dsp/effects/TVKDryWet.h"
#include "dsp/effects/TVKEffectIOStage.h"
#include "dsp/effects/TVKOversampler.h"
#include "orvia_test/Robustness.h"

namespace
{
using orvia::test::DspRow;
using orvia::test::ParameterPicker;
using orvia::test::RobustnessRow;

constexpr float lowestGainDb = -60.0f;
constexpr float highestGainDb = 24.0f;
// Beyond the range a pick reaches 108 dB.
constexpr float gainBound = 3.0e5f;

/** A stereo pair as the buffer the stage's owner hands it (no allocation). */
juce::AudioBuffer<float> wrap (float* left, float* right, int n)
{
    float* channels[] = { left, right };
    return juce::AudioBuffer<float> (channels, 2, n);
}

/** The stage as its owner prepares it. */
struct IOStage : TVKEffectIOStage
{
    void prepare (float rate, float maximumBlockSize) { prepareWithGains (rate, maximumBlockSize); }
};

std::unique_ptr<TVKDryWet> dryWetWithLaw (int law)
{
    auto dryWet = std::make_unique<TVKDryWet>();
    dryWet->mixLaw = law;
    return dryWet;
}

void pickMix (TVKDryWet& dryWet, ParameterPicker& p, bool immediate)
{
    dryWet.setMix (p.pick (0.0f, 1.0f), immediate);
}

/** The right channel is the dry signal of the left and the other way round. */
void crossMix (TVKDryWet& dryWet, float& l, float& r)
{
    const auto dryLeft = r, dryRight = l;
    dryWet.mixSample (l, r, dryLeft, dryRight);
}

std::vector<RobustnessRow> effectRows()
{
    std::vector<RobustnessRow> rows {
        DspRow<TVKGain> ("Gain", gainBound)
            .parameters ([] (TVKGain& gain, ParameterPicker& p, bool immediate)
                         { gain.setGainDb (p.pick (lowestGainDb, highestGainDb), immediate); })
            .block ([] (TVKGain& gain, float* l, float* r, int n) { gain.processBlock (l, r, n); }),

        // The parabolic law weighs the two signals by up to 1.5 together.
        DspRow<TVKDryWet> ("DryWetLinear", 1.0001f)
            .make ([] { return dryWetWithLaw (TVKDryWet::linearLaw); })
            .parameters (pickMix)
            .perSample (crossMix),
        DspRow<TVKDryWet> ("DryWetParabolic", 1.5001f)
            .make ([] { return dryWetWithLaw (TVKDryWet::parabolicLaw); })
            .parameters (pickMix)
            .perSample (crossMix),

        // An effect that doubles its input between the two sides; both gains
        // may reach 108 dB when the limiter is off.
        DspRow<IOStage> ("EffectIOStage", 1.0e12f)
            .make (
                []
                {
                    auto stage = std::make_unique<IOStage>();
                    stage->dryWet.mixLaw = TVKDryWet::parabolicLaw;
                    return stage;
                })
            .parameters (
                [] (IOStage& stage, ParameterPicker& p, bool immediate)
                {
                    TVKEffectIOStage::Parameters parameters;
                    parameters.mix = p.pick (0.0f, 1.0f);
                    parameters.inputGainDb = p.pick (lowestGainDb, highestGainDb);
                    parameters.outputGainDb = p.pick (lowestGainDb, highestGainDb);
                    parameters.inputGainAfterDryCopy = p.coin();
                    parameters.limiterMode = p.pickInt (0, 2);
                    stage.setParameters (parameters, immediate);
                })
            .block (
                [] (IOStage& stage, float* l, float* r, int n)
                {
                    auto buffer = wrap (l, r, n);
                    stage.pushDry (buffer);
                    buffer.applyGain (2.0f);
                    stage.mixWet (buffer);
                })
            .check (
                [] (IOStage& stage, const float* l, const float* r, int n)
                {
                    const auto mode = stage.lastParameters.limiterMode;
                    if (mode != 1 && mode != 2)
                        return;

                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::abs (l[i]) <= 1.0f && std::abs (r[i]) <= 1.0f)
                            << "the limiter lets sample " << i << " through: " << l[i] << ", " << r[i];
                }),

        // Seeded, so that two instances jitter alike. Holds, blends and glides
        // stay between input values; the quantiser may round a sample up to
        // the next of its 2^bits - 1 levels, which for a fractional bit depth
        // lies up to 1 / levels beyond it: at most twice full scale from 1 bit on.
        DspRow<TVKDigitalReducer> ("DigitalReducer", 2.0001f)
            .make (
                []
                {
                    auto reducer = std::make_unique<TVKDigitalReducer>();
                    reducer->setRandomSeed (7);
                    return reducer;
                })
            .parameters (
                [] (TVKDigitalReducer& reducer, ParameterPicker& p, bool immediate)
                {
                    TVKDigitalReducer::Parameters parameters;
                    parameters.roundingMode = p.pickInt (0, 2);
                    parameters.bitDepth = p.pick (1.0f, 16.0f);
                    parameters.sampleRate = p.pick (100.0f, 40000.0f);
                    parameters.jitter = p.pick (0.0f, 1.0f);
                    parameters.filterAmount = p.pick (0.0f, 1.0f);
                    reducer.setParameters (parameters, immediate);
                })
            .perSample ([] (TVKDigitalReducer& reducer, float& l, float& r) { reducer.processSample (l, r); }),

        // Twice the rate at 48 kHz, a soft saturation at the raised rate; the
        // filters ring a little above full scale.
        DspRow<TVKOversampler> ("Oversampler", 2.0f)
            .make (
                []
                {
                    auto oversampler = std::make_unique<TVKOversampler>();
                    oversampler->setTargetRate (TVKOversampler::defaultTargetRate);
                    return oversampler;
                })
            .block (
                [] (TVKOversampler& oversampler, float* l, float* r, int n)
                {
                    auto buffer = wrap (l, r, n);
                    auto& raised = oversampler.upsample (buffer);

                    for (int channel = 0; channel < raised.getNumChannels(); ++channel)
                    {
                        auto* x = raised.getWritePointer (channel);
                        for (int i = 0; i < raised.getNumSamples(); ++i)
                            x[i] = std::tanh (x[i]);
                    }

                    oversampler.downsample (buffer);
                }),
    };

    return rows;
}
} // namespace

ORVIA_ROBUSTNESS_TABLE (EffectRobustness, effectRows);
