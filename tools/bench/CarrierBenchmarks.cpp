// Cost of the carrier (node 26) in Pitch Track, as real-time factors (seconds
// of audio per second of CPU time) at 44.1 kHz in blocks of 512: one voice,
// four voices, and four voices of the oscillator mode with the widest unison
// (mode 1: seven wavetable and two sample voices each). The node sits in the
// assembled processor beside node 24 and runs through its own block
// processing, the pitch input holding a steady 220 Hz (or, in the gliding rows,
// a vibrato of a semitone around it). Beside it, the wavetable oscillator
// alone, sample by sample and in blocks, at a steady or a gliding pitch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "constants/TVKNodePropertyKeys.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"
#include "dsp/oscillators/TVKWavetableOscillator.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "nodes/carrier/TVKCarrierProcessorNode.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
constexpr double carrierRate = 44100.0;
constexpr int carrierBlock = 512;
constexpr float pitchHz = 220.0f;

namespace Keys = TVKConstants::CarrierProcessorKeys;

/** The pitch at sample i: steady, or a vibrato of +-1 semitone at about 5.4 Hz. */
float pitchAt (std::int64_t i, bool gliding) noexcept
{
    if (! gliding)
        return pitchHz;

    constexpr double vibratoPeriod = 8192.0;
    const auto x = static_cast<double> (i % static_cast<std::int64_t> (vibratoPeriod)) / vibratoPeriod;
    return static_cast<float> (pitchHz * std::exp2 (std::sin (juce::MathConstants<double>::twoPi * x) / 12.0));
}

/** range(0): the number of voices (1 or 4); range(1): the oscillator mode. */
void runCarrierNode (benchmark::State& state, bool gliding)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    auto& graph = processor.getGraph();
    graph.addNode (std::make_unique<TVKPitchDetectionNode> (&processor), TVKConstants::pitchDetectionNode);
    auto owned = std::make_unique<TVKCarrierProcessorNode> (&processor);
    auto& node = *owned;
    graph.addNode (std::move (owned), TVKConstants::carrierProcessorNode);

    const auto voices = static_cast<int> (state.range (0));
    for (int k = 0; k < 4; ++k)
        node.getState().setProperty (Keys::oscEnabled[static_cast<size_t> (k)], k < voices, nullptr);
    node.getState().setProperty (Keys::oscillatorMode, static_cast<int> (state.range (1)), nullptr);

    bindAllParameters (graph);
    processor.setRateAndBufferSizeDetails (carrierRate, carrierBlock);
    processor.prepareToPlay (carrierRate, carrierBlock);

    juce::AudioBuffer<float> buffer (TVKCarrierProcessorNode::numInputs, carrierBlock);
    juce::MidiBuffer midi;
    std::vector<float> voice (carrierBlock), pitch (carrierBlock);
    auto phase = 0.0;
    std::int64_t sampleIndex = 0;

    for (auto _ : state)
    {
        for (size_t i = 0; i < voice.size(); ++i)
        {
            pitch[i] = pitchAt (sampleIndex++, gliding);
            voice[i] = static_cast<float> (0.3 * std::sin (phase));
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * pitch[i] / carrierRate,
                               juce::MathConstants<double>::twoPi);
        }

        buffer.clear();
        buffer.copyFrom (2, 0, voice.data(), carrierBlock);
        buffer.copyFrom (3, 0, voice.data(), carrierBlock);
        buffer.copyFrom (TVKCarrierProcessorNode::pitchInputChannel, 0, pitch.data(), carrierBlock);
        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * carrierBlock / carrierRate, benchmark::Counter::kIsRate);
}

void carrierNode (benchmark::State& state)
{
    runCarrierNode (state, false);
}

void carrierNodeGliding (benchmark::State& state)
{
    runCarrierNode (state, true);
}

/** The wavetable oscillator alone on a saw at 220 Hz. range(0): unison voices;
    range(1): 0 renders sample by sample, 1 in blocks. */
void runWavetableOscillator (benchmark::State& state, bool gliding)
{
    std::vector<float> saw (static_cast<size_t> (TVKRawWavetableFrames::frameSize));
    for (size_t i = 0; i < saw.size(); ++i)
        saw[i] = 2.0f * static_cast<float> (i) / static_cast<float> (saw.size()) - 1.0f;

    TVKWavetableOscillator oscillator;
    oscillator.prepare (static_cast<float> (carrierRate), static_cast<float> (carrierBlock));
    TVKWavetableOscillator::Parameters parameters;
    parameters.unisonVoices = static_cast<int> (state.range (0));
    parameters.unisonDetune = 0.25f;
    parameters.unisonSpread = 0.5f;
    parameters.phaseRandomness = 1.0f;
    oscillator.setParameters (parameters, true);
    oscillator.setWavetable (TVKRawWavetableFrames::makeFromSamples (saw.data(), static_cast<int> (saw.size())));

    const auto inBlocks = state.range (1) != 0;
    std::vector<float> left (carrierBlock), right (carrierBlock), hz (carrierBlock, pitchHz);
    std::int64_t sampleIndex = 0;

    for (auto _ : state)
    {
        for (auto& x : hz)
            x = pitchAt (sampleIndex++, gliding);

        if (inBlocks)
        {
            oscillator.renderBlock (left.data(), right.data(), hz.data(), carrierBlock);
        }
        else
        {
            for (int i = 0; i < carrierBlock; ++i)
            {
                oscillator.setFrequency (hz[static_cast<size_t> (i)]);
                oscillator.renderSample (&left[static_cast<size_t> (i)], &right[static_cast<size_t> (i)]);
            }
        }
        benchmark::DoNotOptimize (left.data());
    }

    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * carrierBlock / carrierRate, benchmark::Counter::kIsRate);
}

void wavetableOscillator (benchmark::State& state)
{
    runWavetableOscillator (state, false);
}

void wavetableOscillatorGliding (benchmark::State& state)
{
    runWavetableOscillator (state, true);
}
} // namespace

BENCHMARK (carrierNode)
    ->Args ({ 1, 5 })
    ->Args ({ 4, 5 })
    ->Args ({ 4, 1 })
    ->ArgNames ({ "voices", "oscillatorMode" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (wavetableOscillator)
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 7, 0 })
    ->Args ({ 7, 1 })
    ->Args ({ 16, 0 })
    ->Args ({ 16, 1 })
    ->ArgNames ({ "unison", "block" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (carrierNodeGliding)
    ->Args ({ 1, 5 })
    ->Args ({ 4, 1 })
    ->ArgNames ({ "voices", "oscillatorMode" })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (wavetableOscillatorGliding)
    ->Args ({ 7, 0 })
    ->Args ({ 7, 1 })
    ->ArgNames ({ "unison", "block" })
    ->Unit (benchmark::kMicrosecond);
