/*
 * Prepares and runs the oversampling around the graph. The prepare call fixes the factor, builds
 * the framework's oversampler and, where possible, a matching chain of own stages, and reserves
 * the MIDI buffers. For a block, the way up leaves channelPointers on the last stage's raised
 * samples, and the way down starts from those same samples, so the two calls belong together in
 * that order.
 */
#include "processor/TVKOversamplingState.h"

#include <array>

namespace
{
constexpr int workChannels = 4;

// The half-band equiripple designs juce::dsp::Oversampling uses for stage n
// when maximum quality is off; its stages are private, so the filters are
// designed again here to learn their lengths.
constexpr float upTransitionWidth = 0.12f;
// Together with the other design constants, this must stay in step with the oversampler built in
// prepare, or the measured latencies describe other filters.
constexpr float downTransitionWidth = 0.15f;
constexpr float firstStageWidthScale = 0.5f;
constexpr float upStopbandStartDb = -70.0f;
constexpr float downStopbandStartDb = -60.0f;
constexpr float stopbandDbPerStage = 8.0f;
} // namespace

// Adds up the delay of each direction in host samples. Stage 0 uses half the transition width,
// 0.06 up and 0.075 down; the stopband starts at -70 dB up and eases by 8 dB a stage, to -62 dB
// for stage 1.
TVKOversamplingState::StageLatencies TVKOversamplingState::measureStageLatencies (int numStages)
{
    StageLatencies latencies;
    float factorSoFar = 1.0f;

    for (int n = 0; n < numStages; ++n)
    {
        const auto widthScale = n == 0 ? firstStageWidthScale : 1.0f;
        const auto up = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
            upTransitionWidth * widthScale, upStopbandStartDb + stopbandDbPerStage * static_cast<float> (n));
        const auto down = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
            downTransitionWidth * widthScale, downStopbandStartDb + stopbandDbPerStage * static_cast<float> (n));

        // A filter of N coefficients delays by (N - 1) / 2 samples of the stage's rate.
        factorSoFar *= 2.0f;
        // The filter order is N - 1, and dividing by the factor so far converts to host samples.
        // An order of 40 would delay by 20 samples, which is 10 host samples at stage 0 and 5 at
        // stage 1.
        latencies.up += static_cast<float> (up->getFilterOrder()) * 0.5f / factorSoFar;
        latencies.down += static_cast<float> (down->getFilterOrder()) * 0.5f / factorSoFar;
    }

    return latencies;
}

void TVKOversamplingState::prepare (double hostSampleRate, int hostBlockSize, int exponent)
{
    // Four channels go up, main input and sidechain, but two come down; the filters are built for
    // the larger number.
    upChannels = workChannels;
    downChannels = 2;
    channelPointers.assign (static_cast<size_t> (workChannels), nullptr);

    // A negative exponent counts as 0, which leaves factor, rate and block size at the host's
    // values. An exponent of 2 at 48000 Hz and 512 samples gives factor 4, 192000 Hz and 2048
    // samples.
    const auto numStages = juce::jmax (0, exponent);
    factor = 1;
    oversampledRate = hostSampleRate;
    oversampledBlockSize = hostBlockSize;

    for (int stage = 0; stage < numStages; ++stage)
    {
        factor *= 2;
        oversampledRate *= 2.0;
        oversampledBlockSize *= 2;
    }

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        static_cast<size_t> (juce::jmax (upChannels, downChannels)), static_cast<size_t> (numStages),
        juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    oversampler->initProcessing (static_cast<size_t> (juce::jmax (0, hostBlockSize)));
    oversampler->reset();
    // Every stage or none: a stage whose design is not of the half-band shape leaves it to the framework.
    ownStages.clear();
    stagePointers.assign (static_cast<size_t> (workChannels), nullptr);

    for (int stage = 0; stage < numStages; ++stage)
    {
        // The shift gives the stage's input length: for a host block of 512, stage 0 is made for
        // 512 samples and stage 1 for 1024.
        auto own = TVKEquirippleStage::makeStage (stage, false, juce::jmax (upChannels, downChannels),
                                                  juce::jmax (1, hostBlockSize) << stage);
        if (own == nullptr)
        {
            ownStages.clear();
            break;
        }

        ownStages.push_back (std::move (own));
    }

    // Space is reserved here, ahead of block processing; clearing afterwards drops old events but
    // keeps the space.
    graphMidi.ensureSize (graphMidiBytes);
    pendingInputMidi.ensureSize (pendingMidiBytes);
    pendingOutputMidi.ensureSize (pendingMidiBytes);
    graphMidi.clear();
    pendingInputMidi.clear();
    pendingOutputMidi.clear();

    const auto latencies = measureStageLatencies (numStages);
    upLatency = juce::roundToInt (latencies.up);
    downLatency = juce::roundToInt (latencies.down);
}

void TVKOversamplingState::upThroughOwnStages (const float* const* input, int numChannels, int numSamples) noexcept
{
    // As the framework runs them: each stage's raised block is the next one's input.
    const auto channels = juce::jmin (numChannels, static_cast<int> (stagePointers.size()));
    auto length = numSamples;
    auto* in = input;

    for (auto& stage : ownStages)
    {
        // With two stages and 512 samples, this raises 512 to 1024 and then 1024 to 2048. The
        // pointers are replaced only after the stage has read its input through them.
        stage->up (in, channels, length);
        length *= 2;

        for (int channel = 0; channel < channels; ++channel)
            stagePointers[static_cast<size_t> (channel)] = stage->getRaised (channel);
        in = stagePointers.data();
    }

    // Without own stages channelPointers keeps what it held.
    if (ownStages.empty())
        return;

    for (int channel = 0; channel < channels; ++channel)
        channelPointers[static_cast<size_t> (channel)] = ownStages.back()->getRaised (channel);
}

void TVKOversamplingState::downThroughOwnStages (float* const* output, int numChannels, int numSamples) noexcept
{
    // From the last stage down: each writes its block into the raised block of the stage before.
    const auto stages = static_cast<int> (ownStages.size());
    const auto channels = juce::jmin (numChannels, static_cast<int> (channelPointers.size()));
    std::array<float*, workChannels> below {};

    for (int n = stages - 1; n > 0; --n)
    {
        auto& previous = *ownStages[static_cast<size_t> (n - 1)];

        for (int channel = 0; channel < channels; ++channel)
            below[static_cast<size_t> (channel)] = previous.getRaised (channel);

        // The length is that of the block written: for 512 host samples, stage 1 writes 512 << 1 =
        // 1024 samples into stage 0, which then writes 512 to the output.
        ownStages[static_cast<size_t> (n)]->down (below.data(), channels, numSamples << n);
    }

    if (stages > 0)
        ownStages.front()->down (output, channels, numSamples);
}

// Gives the framework's unrounded figure for both directions, or 0 before the first prepare.
float TVKOversamplingState::getTotalLatency() const
{
    return oversampler != nullptr ? oversampler->getLatencyInSamples() : 0.0f;
}
