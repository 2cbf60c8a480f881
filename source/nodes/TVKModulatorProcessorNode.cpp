#include "nodes/TVKModulatorProcessorNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "constants/TVKPresetStateKeys.h"
#include "dsp/TVKDspMath.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"

namespace
{
struct RowRange
{
    float lowest;
    float highest;
    float fallback;
};

// The plain ranges and defaults of rows 0-3.
constexpr std::array<RowRange, TVKModulatorProcessorNode::numParameterRows> rowRanges { {
    { -12.0f, 12.0f, 0.0f }, // formant shift, semitones
    { -1.0f, 1.0f, 0.0f },   // spectrum shift, in band ranges
    { 0.0f, 2.0f, 1.0f },    // spectrum scale
    { -24.0f, 24.0f, 0.0f }, // tilt, dB
} };

// Frequency of a band position a in 0 .. 1 on the axis (100^a - 1) / 99.
constexpr float axisBase = 100.0f;
constexpr float axisNormaliser = 99.0f;

std::array<juce::Identifier, TVKModulatorProcessorNode::numDrawnBands> makeBandPropertyNames()
{
    std::array<juce::Identifier, TVKModulatorProcessorNode::numDrawnBands> names;

    for (size_t i = 0; i < names.size(); ++i)
        names[i] = TVKConstants::eqBandPrefix + juce::String (static_cast<int> (i));

    return names;
}

// Settings compared as bits, so that a NaN never passes for itself.
using TVKDspMath::sameBits;
} // namespace

const std::array<juce::Identifier, TVKModulatorProcessorNode::numDrawnBands>
    TVKModulatorProcessorNode::bandPropertyNames = makeBandPropertyNames();

TVKModulatorProcessorNode::TVKModulatorProcessorNode (TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (TVKConstants::modulatorProcessorNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorInterface),
      modulatorProcessor (std::make_unique<TVKLPCModulatorProcessor>())
{
    // The spectrum keeps its scale until the first pull.
    parameterValues[spectrumScaleRow] = 1.0f;
    bindStateValues();

    for (const auto& name : bandPropertyNames)
        if (! getState().hasProperty (name))
            getState().setProperty (name, 0.0, nullptr);
}

TVKModulatorProcessorNode::~TVKModulatorProcessorNode() = default;

void TVKModulatorProcessorNode::bindStateValues()
{
    auto& tree = getState();
    tree.setProperty (TVKConstants::ModulatorProcessorKeys::vocoderEqActive, true, nullptr);
    spectrumFilterActive.referTo (tree, TVKConstants::ModulatorProcessorKeys::vocoderEqActive, true);

    for (size_t i = 0; i < drawnGains.size(); ++i)
        drawnGains[i].referTo (tree, bandPropertyNames[i], 0.0f);

    stateValuesUpdated();
}

//==============================================================================
void TVKModulatorProcessorNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    modulatorProcessor->prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    appliedValid = false;
    preparedRate = sampleRate;
    // The graph reads it after preparing its nodes: no change to announce.
    setLatencySamples (modulatorProcessor->getLatencySamples());
    finishPrepare();
}

int TVKModulatorProcessorNode::getMaximumLatencySamples (double sampleRate) const
{
    return sampleRate == preparedRate ? modulatorProcessor->getLatencySamples()
                                      : TVKLPCModulatorProcessor::latencyFor (sampleRate);
}

void TVKModulatorProcessorNode::reportLatency() noexcept
{
    const auto latency = modulatorProcessor->getLatencySamples();

    if (latency == getLatencySamples())
        return;

    setLatencySamples (latency);

    if (processor != nullptr)
        if (auto* graph = processor->getAudioGraphManager())
            graph->markLatencyChanged();
}

float TVKModulatorProcessorNode::limitedValue (int row, float value) noexcept
{
    const auto& range = rowRanges[static_cast<size_t> (row)];
    return std::isfinite (value) ? std::clamp (value, range.lowest, range.highest) : range.fallback;
}

void TVKModulatorProcessorNode::limitParameterValues() noexcept
{
    for (int row = 0; row < numParameterRows; ++row)
        parameterValues[static_cast<size_t> (row)] = limitedValue (row, parameterValues[static_cast<size_t> (row)]);
}

void TVKModulatorProcessorNode::pullParameters()
{
    TVKProcessorNodeBase::pullParameters();
    limitParameterValues();
}

void TVKModulatorProcessorNode::pullParametersForBlock (juce::AudioBuffer<float>& buffer)
{
    TVKProcessorNodeBase::pullParametersForBlock (buffer);
    limitParameterValues();
}

//==============================================================================
void TVKModulatorProcessorNode::updateSpectrumBands() noexcept
{
    const auto offset = parameterValues[spectrumShiftRow];
    const auto scale = parameterValues[spectrumScaleRow];
    const auto active = spectrumFilterActive.get();

    // The bands follow these alone: the same ones again give the same bands.
    // The drawn gains are read until one moved; only then are they all kept again.
    auto same = bandsValid && sameBits (offset, bandsOffset) && sameBits (scale, bandsScale) && active == bandsActive;

    for (size_t i = 0; same && i < drawnGains.size(); ++i)
        same = sameBits (drawnGains[i].get(), bandsDrawn[i]);

    if (same)
        return;

    bandsApplied = false;

    for (size_t i = 0; i < drawnGains.size(); ++i)
        bandsDrawn[i] = drawnGains[i].get();

    bandsOffset = offset;
    bandsScale = scale;
    bandsActive = active;
    bandsValid = true;

    // The drawn bands' frequencies follow the shift alone: made again only when it moves.
    if (! (offset == drawnOffset))
    {
        drawnOffset = offset;

        for (int i = 0; i < numDrawnBands; ++i)
        {
            const auto a = offset * 0.5f + (static_cast<float> (i) + 0.5f) / static_cast<float> (numDrawnBands);
            drawnFrequencies[static_cast<size_t> (i)] =
                a <= 0.0f ? lowestBandHz
                          : (a >= 1.0f ? highestBandHz
                                       : (std::pow (axisBase, a) - 1.0f) / axisNormaliser * bandSpanHz + lowestBandHz);
        }
    }

    for (int i = 0; i < numDrawnBands; ++i)
    {
        const auto frequency = drawnFrequencies[static_cast<size_t> (i)];
        auto gain = 0.0f;

        if (active)
        {
            const auto drawn = bandsDrawn[static_cast<size_t> (i)];
            gain = std::isfinite (drawn) ? drawn : 0.0f;

            if (std::abs (gain) <= std::numeric_limits<float>::min())
                gain = 0.0f;
            else if (scale < 1.0f - unitScaleTolerance)
                gain *= scale;
            else if (scale > 1.0f + unitScaleTolerance)
                gain += ((gain > 0.0f ? boostLimitDb : cutLimitDb) - gain) * (scale - 1.0f);
        }

        bandFrequencies[static_cast<size_t> (i)] = frequency;
        bandGainsDb[static_cast<size_t> (i)] = gain;
    }

    // The runs clamped at an end collapse to one band: at the low end the last
    // of them remains, at the high end the first.
    int numRemoved = 0;

    if (offset < 0.0f)
    {
        for (int j = 0; j < numDrawnBands - 1; ++j)
            if (bandFrequencies[static_cast<size_t> (j)] == bandFrequencies[static_cast<size_t> (j + 1)])
                bandsToRemove[static_cast<size_t> (numRemoved++)] = j;
    }
    else if (offset > 0.0f)
    {
        for (int i = numDrawnBands - 1; i >= 1; --i)
            if (bandFrequencies[static_cast<size_t> (i)] == bandFrequencies[static_cast<size_t> (i - 1)])
                bandsToRemove[static_cast<size_t> (numRemoved++)] = i;
    }

    numBands = numDrawnBands;

    if (numRemoved == 0)
        return;

    // Keep the bands not listed, in order.
    int kept = 0;

    for (int i = 0; i < numDrawnBands; ++i)
    {
        if (std::find (bandsToRemove.begin(), bandsToRemove.begin() + numRemoved, i) !=
            bandsToRemove.begin() + numRemoved)
            continue;

        bandFrequencies[static_cast<size_t> (kept)] = bandFrequencies[static_cast<size_t> (i)];
        bandGainsDb[static_cast<size_t> (kept)] = bandGainsDb[static_cast<size_t> (i)];
        ++kept;
    }

    numBands = kept;
}

void TVKModulatorProcessorNode::applyParameters (bool immediate) noexcept
{
    const auto tilt = parameterValues[tiltRow];
    const auto formant = parameterValues[formantShiftRow];
    const auto active = spectrumFilterActive.get();
    const auto bandsEnd = static_cast<size_t> (std::clamp (numBands, 0, bandCapacity));

    // Every block gives the processor its settings; the same ones again change nothing there.
    // A band table nobody wrote since it was handed over needs no comparing.
    const auto sameBands = bandsApplied || (numBands == appliedBandCount &&
                                            std::equal (bandFrequencies.begin(), bandFrequencies.begin() + bandsEnd,
                                                        appliedBandFrequencies.begin(), sameBits) &&
                                            std::equal (bandGainsDb.begin(), bandGainsDb.begin() + bandsEnd,
                                                        appliedBandGains.begin(), sameBits));

    if (! immediate && appliedValid && sameBits (tilt, appliedTilt) && sameBits (formant, appliedFormant) &&
        active == appliedActive && sameBands)
        return;

    modulatorProcessor->setParameters (tilt, formant, active, bandFrequencies.data(), bandGainsDb.data(), numBands,
                                       immediate);
    appliedTilt = tilt;
    appliedFormant = formant;
    appliedActive = active;
    appliedBandCount = numBands;
    appliedBandFrequencies = bandFrequencies;
    appliedBandGains = bandGainsDb;
    appliedValid = true;
    bandsApplied = true;
}

void TVKModulatorProcessorNode::resetProcessing() noexcept
{
    // The shelves' ramps end and their memories clear with the shifter's and
    // the freezes': the voice starts afresh, as after prepare.
    modulatorProcessor->reset();
    appliedValid = false;
}

void TVKModulatorProcessorNode::applyParametersImmediately()
{
    updateSpectrumBands();
    applyParameters (true);
    reportLatency();
    resetProcessing();
}

void TVKModulatorProcessorNode::resetState (bool playheadJumped)
{
    // A loop or locate in the host keeps the freeze and the shifter running.
    if (! playheadJumped)
        resetProcessing();
}

void TVKModulatorProcessorNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    updateSpectrumBands();
    applyParameters (false);
    reportLatency();

    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0 || buffer.getNumChannels() <= freezeEventChannel)
        return;

    auto* const left = buffer.getWritePointer (0);
    auto* const right = buffer.getWritePointer (1);
    modulatorProcessor->processFreeze (left, buffer.getReadPointer (freezeEventChannel), numSamples);
    modulatorProcessor->processTilt (left, right, numSamples);
    modulatorProcessor->processFormant (left, left, right, numSamples);
}
