// Cost of the LPC vocoder (alone, and as node 28) and of the vocoder output
// node 163, as real-time factors (seconds of audio per second of CPU time) at
// 44.1 kHz in blocks of 512. The voice is a vowel-like pulse train, the
// carrier white noise.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/TVKLPCVocoder.h"
#include "nodes/TVKLPCVocoderNode.h"
#include "nodes/TVKVocoderOutputNode.h"
#include "orvia_test/Signals.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterBinding.h"

namespace
{
// Times a vocoder object and two processor nodes on the same voice and carrier, which are rendered
// in full before the timed loop and then read in a ring, one block per iteration. The vocoder is
// called directly and writes to outputs of its own. The nodes share runNode, which adds one to a
// processor, binds and prepares it, and then calls the node itself, not the graph around it. All
// three report through setRealtimeFactor.
constexpr double benchRate = 44100.0;
constexpr int benchBlock = 512;
constexpr int signalBlocks = 64;

void setRealtimeFactor (benchmark::State& state)
{
    // The rate is taken over CPU time, as no benchmark here asks for real time: 100 iterations are
    // 1.16 s of audio, so 0.1 s of CPU time gives 11.6.
    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * benchBlock / benchRate, benchmark::Counter::kIsRate);
}

std::vector<float> voice()
{
    int count = 0;
    const auto& vowel = orvia::test::getVowels (count)[0];
    return orvia::test::renderVowel ([] (double) { return 220.0; }, vowel, benchRate, benchBlock * signalBlocks,
                                     [] (double) { return true; });
}

/** range(0): the voice order at 44.1 kHz (the carrier's is 8). */
void lpcVocoder (benchmark::State& state)
{
    TVKLPCVocoder vocoder;
    vocoder.prepare (static_cast<float> (benchRate), 257.0f);
    TVKLPCVocoder::Settings settings;
    // The settings hold an order as a duration, so the number of samples is divided by the rate:
    // 32 becomes about 0.73 ms and 128 about 2.9 ms.
    settings.voiceOrderSeconds = static_cast<float> (state.range (0)) / static_cast<float> (benchRate);
    settings.carrierOrderSeconds = 8.0f / static_cast<float> (benchRate);
    settings.lagWindowHz = 20.0f;
    settings.bandwidthHz = 5.0f;
    settings.orderGainHighDb = 3.0f;
    settings.carrierSilenceDb = -195.0f;
    settings.voiceSilenceDb = -195.0f;
    vocoder.setSettings (settings, true);

    const auto v = voice();
    const auto carrier = orvia::test::renderWhiteNoise (benchBlock * signalBlocks, 0.3f, 9);
    std::vector<float> left (benchBlock), right (benchBlock);
    int block = 0;

    for (auto _ : state)
    {
        // Block 63 starts at sample 32256 and ends exactly at the signals' 32768 samples; block 64
        // starts again at 0. The inputs are const and stay intact, so they need no refill.
        const auto offset = static_cast<size_t> ((block++ % signalBlocks) * benchBlock);

        vocoder.processBlock (v.data() + offset, v.data() + offset, carrier.data() + offset, carrier.data() + offset,
                              left.data(), right.data(), benchBlock);

        benchmark::DoNotOptimize (left.data());
    }

    setRealtimeFactor (state);
}

/** The node in the assembled processor, run through its own block processing. */
template <typename Node>
void runNode (benchmark::State& state)
{
    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    auto owned = std::make_unique<Node> (&processor);
    auto& node = *owned;
    // The id is read through the reference, since owned may already be empty when the arguments
    // are evaluated. The node has to be in the graph before bindAllParameters goes over it.
    processor.getGraph().addNode (std::move (owned), static_cast<juce::uint32> (node.getNodeId()));
    bindAllParameters (processor.getGraph());
    processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
    processor.prepareToPlay (benchRate, benchBlock);

    // The node works in place, so the buffer needs the larger of its two channel counts. The
    // copies below also need at least four channels.
    const auto width = juce::jmax (node.getTotalNumInputChannels(), node.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (width, benchBlock);
    juce::MidiBuffer midi;
    const auto v = voice();
    const auto carrier = orvia::test::renderWhiteNoise (benchBlock * signalBlocks, 0.3f, 9);
    int block = 0;

    for (auto _ : state)
    {
        const auto offset = (block++ % signalBlocks) * benchBlock;
        // The last call left its output here, so the input is laid out anew for each block: voice
        // in 0 and 1, carrier in 2 and 3, silence in any further channels. This copying is part of
        // the measured time.
        buffer.clear();
        buffer.copyFrom (0, 0, v.data() + offset, benchBlock);
        buffer.copyFrom (1, 0, v.data() + offset, benchBlock);
        buffer.copyFrom (2, 0, carrier.data() + offset, benchBlock);
        buffer.copyFrom (3, 0, carrier.data() + offset, benchBlock);
        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealtimeFactor (state);
}

void lpcVocoderNode (benchmark::State& state)
{
    runNode<TVKLPCVocoderNode> (state);
}

void vocoderOutputNode (benchmark::State& state)
{
    runNode<TVKVocoderOutputNode> (state);
}
} // namespace

BENCHMARK (lpcVocoder)->Arg (32)->Arg (128)->Unit (benchmark::kMicrosecond);
BENCHMARK (lpcVocoderNode)->Unit (benchmark::kMicrosecond);
BENCHMARK (vocoderOutputNode)->Unit (benchmark::kMicrosecond);
