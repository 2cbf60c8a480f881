#include "dsp/effects/TVKOversampler.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Built stage by stage: the framework's factor constructor stops at four
    stages, this one does not. The widths and depths are those the framework's
    constructor gives the equiripple stages, so up to four stages it builds the
    same filters; further stages keep the fourth one's depth (the framework's
    rule of 8 or 10 dB less per stage would reach stop bands the FIR design
    cannot meet). */
constexpr int lastStageWithOwnDepth = 3;

std::unique_ptr<juce::dsp::Oversampling<float>> makeStages (int numChannels, int numStages, bool maxQuality)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    auto result = std::make_unique<Oversampling> (static_cast<size_t> (numChannels));
    result->clearOversamplingStages();
    result->setUsingIntegerLatency (true);

    for (int n = 0; n < numStages; ++n)
    {
        const auto firstStage = n == 0 ? 0.5f : 1.0f;
        const auto widthUp = (maxQuality ? 0.10f : 0.12f) * firstStage;
        const auto widthDown = (maxQuality ? 0.12f : 0.15f) * firstStage;
        const auto depthStep = (maxQuality ? 10.0f : 8.0f) * static_cast<float> (std::min (n, lastStageWithOwnDepth));
        const auto stopUp = (maxQuality ? -90.0f : -70.0f) + depthStep;
        const auto stopDown = (maxQuality ? -75.0f : -60.0f) + depthStep;
        result->addOversamplingStage (Oversampling::filterHalfBandFIREquiripple, widthUp, stopUp, widthDown, stopDown);
    }

    return result;
}
} // namespace

int TVKOversampler::stagesForRate (float sampleRate, int target) noexcept
{
    const auto rate = std::nearbyint (static_cast<double> (sampleRate));

    if (rate >= target)
        return 0;

    for (int k = 1; k < maxStages; ++k)
        if (rate * static_cast<double> (1 << k) >= target)
            return k;

    return maxStages;
}

void TVKOversampler::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);

    if (automatic)
        numStages = stagesForRate (newSampleRate, targetRate);

    numStages = std::clamp (numStages, 0, maxStages);

    if (numStages > 0)
    {
        // Replaced only once the new one exists.
        auto fresh = makeStages (std::max ({ numChannelsUp, numChannelsDown, 1 }), numStages, maxQuality);
        fresh->initProcessing (static_cast<size_t> (std::max (0.0f, maximumBlockSize)));
        fresh->reset();
        oversampling = std::move (fresh);
    }
    else
    {
        oversampling.reset();
    }

    const auto factor = oversampling != nullptr ? static_cast<int> (oversampling->getOversamplingFactor()) : 1;
    oversampledRate = factor * juce::roundToInt (newSampleRate);
    oversampledBlockSize = factor * juce::roundToInt (maximumBlockSize);

    channelPointers.assign (static_cast<size_t> (std::max (0, numChannelsUp)), nullptr);
    upsampledView = juce::AudioBuffer<float>();
}

void TVKOversampler::setTargetRate (int rate)
{
    if (automatic && rate == targetRate)
        return;

    automatic = true;
    targetRate = rate;

    if (isPrepared)
        prepare (sampleRate, maxBlockSize);
}

void TVKOversampler::reset() noexcept
{
    if (oversampling != nullptr)
        oversampling->reset();
}

juce::AudioBuffer<float>& TVKOversampler::upsample (juce::AudioBuffer<float>& block) noexcept
{
    if (oversampling == nullptr || numStages < 1)
        return block;

    expectPreparedBlockSize (block.getNumSamples());
    const auto channels = std::min (static_cast<int> (channelPointers.size()), block.getNumChannels());
    const juce::dsp::AudioBlock<const float> input (block.getArrayOfReadPointers(), static_cast<size_t> (channels),
                                                    static_cast<size_t> (block.getNumSamples()));
    const auto raised = oversampling->processSamplesUp (input);

    for (int channel = 0; channel < channels; ++channel)
        channelPointers[static_cast<size_t> (channel)] = raised.getChannelPointer (static_cast<size_t> (channel));

    upsampledView.setDataToReferTo (channelPointers.data(), channels, block.getNumSamples() << numStages);
    return upsampledView;
}

void TVKOversampler::downsample (juce::AudioBuffer<float>& block) noexcept
{
    if (oversampling == nullptr || numStages < 1)
        return;

    const auto channels = std::min (numChannelsDown, block.getNumChannels());
    juce::dsp::AudioBlock<float> output (block.getArrayOfWritePointers(), static_cast<size_t> (channels),
                                         static_cast<size_t> (block.getNumSamples()));
    oversampling->processSamplesDown (output);
}

float TVKOversampler::getLatencyInSamples() const noexcept
{
    return oversampling != nullptr ? oversampling->getLatencyInSamples() : 0.0f;
}
