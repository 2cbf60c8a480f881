#include "processor/TVKOversamplingState.h"

namespace
{
constexpr int workChannels = 4;

// The half-band equiripple designs juce::dsp::Oversampling uses for stage n
// when maximum quality is off; its stages are private, so the filters are
// designed again here to learn their lengths.
constexpr float upTransitionWidth = 0.12f;
constexpr float downTransitionWidth = 0.15f;
constexpr float firstStageWidthScale = 0.5f;
constexpr float upStopbandStartDb = -70.0f;
constexpr float downStopbandStartDb = -60.0f;
constexpr float stopbandDbPerStage = 8.0f;
} // namespace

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
        latencies.up += static_cast<float> (up->getFilterOrder()) * 0.5f / factorSoFar;
        latencies.down += static_cast<float> (down->getFilterOrder()) * 0.5f / factorSoFar;
    }

    return latencies;
}

void TVKOversamplingState::prepare (double hostSampleRate, int hostBlockSize, int exponent)
{
    upChannels = workChannels;
    downChannels = 2;
    channelPointers.assign (static_cast<size_t> (workChannels), nullptr);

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
    ownStage = numStages == 1 ? TVKEquirippleStage::makeFirstStage (false, juce::jmax (upChannels, downChannels),
                                                                    juce::jmax (1, hostBlockSize))
                              : nullptr;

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

float TVKOversamplingState::getTotalLatency() const
{
    return oversampler != nullptr ? oversampler->getLatencyInSamples() : 0.0f;
}
