/*
 * Maps the parameter rows and bound switches to per-band compressor settings, runs the compressor
 * in place between the dry copy and the mix, and measures each block's level change for the
 * meters. Block rendering and immediate updates share one parameter path, which differs only in
 * whether values jump. The band count in force decides how the meter gets its "before" signal and
 * whether the dry copy needs phase alignment.
 */
#include "nodes/effects/TVKMultiBandCompressorNode.h"

#include <algorithm>

#include "constants/TVKNodePropertyKeys.h"

namespace
{
// The bands' upper edges: the two crossovers, then edges above the audio band.
constexpr std::array<float, 3> openEdgesHz { 20000.0f, 21000.0f, 22000.0f };
} // namespace

TVKMultiBandCompressorNode::TVKMultiBandCompressorNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKEffectNodeBase (nodeNumber, nodeKindNumber, numModulatableRows, TVKDryWet::linearLaw, processorInterface)
{
    // Covers all maxBands bands of the compressor, not just the numBands this node offers, so no
    // band keeps other makeup limits.
    for (int k = 0; k < TVKBrixCompressor::maxBands; ++k)
    {
        auto& makeup = brix.getBand (k).processor.makeup;
        makeup.silenceDb = makeupSilenceDb;
        makeup.fadeFloorDb = makeupFadeFloorDb;
    }

    // The display pulls readings through this callback. It captures this, so it may only be called
    // while the node lives.
    readout.readBandMeters = [this]
    {
        const auto published = getBandMeterReadings();
        TVKBandMeterReadings readings;
        // Limits the loop below to what the readout's array can hold.
        readings.numBands = std::min (published.numBands, TVKBandMeterReadings::maximumBands);

        for (size_t k = 0; k < static_cast<size_t> (readings.numBands); ++k)
        {
            const auto& from = published.bands[k];
            // Filled by position, with right before left in each pair; reordering the fields on
            // either side would swap channels in the meter.
            readings.bands[k] = { from.inputPeakRight, from.inputPeakLeft,   from.outputPeakRight,
                                  from.outputPeakLeft, from.differenceRight, from.differenceLeft };
        }

        return readings;
    };

    bindStateValues();
}

TVKMultiBandCompressorNode::~TVKMultiBandCompressorNode() = default;

void TVKMultiBandCompressorNode::bindStateValues()
{
    bindStateValue (numberOfBands, TVKConstants::MultiBandCompressorKeys::numberOfBands,
                    static_cast<int> (defaultNumberOfBands));

    for (size_t k = 0; k < numBands; ++k)
        bindStateValue (bypassUpward[k], TVKConstants::MultiBandCompressorKeys::bypassUpward[k], false);

    for (size_t k = 0; k < numBands; ++k)
        bindStateValue (bypassDownward[k], TVKConstants::MultiBandCompressorKeys::bypassDownward[k], false);

    stateValuesUpdated();
}

float TVKMultiBandCompressorNode::effectiveRatio (float ratio, float depth) noexcept
{
    // Depth 1 leaves the ratio alone and both branches meet there. A ratio of 4 becomes 2.5 at
    // depth 0.5 (1 + 3 * 0.5), 1 at depth 0, and 16 at depth 2 (4 * 2 * 2).
    const auto scaled = depth < 1.0f ? std::max (1.0f, 1.0f + (ratio - 1.0f) * depth) : ratio * depth * depth;
    // The finite test comes first because clamp would let a NaN through. A NaN or infinite result
    // means no compression (1), while a large finite one such as 100 stops at 64.
    return std::isfinite (scaled) ? std::clamp (scaled, 1.0f, largestRatio) : 1.0f;
}

int TVKMultiBandCompressorNode::getBandCount() const noexcept
{
    // The stored count may be anything: 0 gives one band, 9 gives three.
    return std::clamp (numberOfBands.get(), 1, numBands);
}

void TVKMultiBandCompressorNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareFrame (sampleRate, maximumBlockSize);
    brix.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    gainDifference.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    finishFramePrepare();
}

void TVKMultiBandCompressorNode::resetEffect() noexcept
{
    brix.reset();
    gainDifference.reset();
}

void TVKMultiBandCompressorNode::applyParameters (bool immediate) noexcept
{
    const auto& v = parameterValues;
    stage.setParameters (makeStageParameters (false), immediate);

    const auto depth = v[depthRow];
    std::array<TVKBrixCompressor::BandSettings, numBands> bands;

    for (size_t k = 0; k < numBands; ++k)
    {
        // Per-band rows lie in runs of numBands, so the band index is added to the run's first
        // row: upward thresholds are rows 8 to 10, downward ones 11 to 13.
        const auto row = [k] (int first) { return static_cast<size_t> (first) + k; };
        auto& band = bands[k];
        band.attack = v[attackRow];
        band.release = v[releaseRow];
        band.bypassUpward = bypassUpward[k].get();
        // Has to be set before the upward threshold, which uses it as a ceiling: with -30 for
        // downward and -20 for upward, both end at -30.
        band.downwardThreshold = v[row (downwardThresholdRow)];
        // The upward threshold never lies above the downward one.
        band.upwardThreshold = std::min (band.downwardThreshold, v[row (upwardThresholdRow)]);
        band.upwardRatio = effectiveRatio (v[row (upwardRatioRow)], depth);
        band.bypassDownward = bypassDownward[k].get();
        band.downwardRatio = effectiveRatio (v[row (downwardRatioRow)], depth);
        band.knee = knee;
        band.stereoLink = 1.0f;
        band.makeupGain = v[row (makeupGainRow)];
        band.upwardRange = upwardRange;
    }

    const std::array<float, 5> crossovers { v[crossover1Row], v[crossover2Row], openEdgesHz[0], openEdgesHz[1],
                                            openEdgesHz[2] };
    // Settings for all three bands and all five edges are passed whatever the count; getBandCount
    // says how many bands to use.
    brix.setBands (crossovers.data(), static_cast<int> (crossovers.size()), getBandCount(), bands.data(), immediate);
}

void TVKMultiBandCompressorNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();
    // Comes before the band count is read below, since setBands is given the count for this block.
    applyParameters (false);
    stage.pushDry (buffer);

    auto& work = gainDifference.workBuffer;
    const auto bands = brix.getNumBands();
    // Within the room prepare gave it: no allocation.
    work.setSize (2 * bands, numSamples, false, false, true);

    if (bands < 2)
    {
        // The compressor overwrites the buffer, so the single-band case saves its input here for
        // the meter to compare with the result.
        for (int channel = 0; channel < 2; ++channel)
            work.copyFrom (channel, 0, buffer, channel, 0, numSamples);

        brix.process (buffer);
        gainDifference.updateGainInfo (buffer);
    }
    else
    {
        brix.process (buffer);
        // The dry copy is changed in place, so this must come after pushDry has filled it and
        // before mixWet reads it.
        auto& dry = stage.dryWet.dryBuffer;
        brix.alignDry (dry.getWritePointer (0), dry.getWritePointer (1), numSamples);

        // The meter reads the compressor's own copy of the bands: a second copy would only be read once.
        gainDifference.updateGainInfo (brix.getPreCompressionCopy(), brix.getBandBuffers(), bands, numSamples);
    }

    stage.mixWet (buffer);
}
