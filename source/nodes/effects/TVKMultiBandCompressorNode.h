#pragma once

#include <array>
#include <memory>

#include "dsp/dynamics/TVKBrixCompressor.h"
#include "dsp/filters/TVKMultiBandBank.h"
#include "nodes/effects/TVKEffectNodeBase.h"

/** The rack's multiband compressor (effect 6 of every slot): one to three
    bands ("NumberOfBands", default 3) split at two crossovers, each
    compressed downward above one threshold and upward below another, with a
    shared attack, release and depth (which scales every ratio) and per-band
    bypass switches for the two directions. With more than one band the dry
    copy passes the crossovers' all-passes, so a partial mix does not comb.

    Threads: as TVKEffectNodeBase; getBandMeterReadings on the message thread
    (the peaks are published without blocking the audio thread). */
class TVKMultiBandCompressorNode final : public TVKEffectNodeBase
{
public:
    static constexpr int effectKind = 6;
    static constexpr int nodeKindNumber = 14;
    static constexpr int numModulatableRows = 9;
    static constexpr int numBands = 3;
    static constexpr int defaultNumberOfBands = 3;
    static constexpr float knee = 6.02f;
    static constexpr float upwardRange = 36.0f;
    static constexpr float largestRatio = 64.0f;
    /** The makeup range never fades. */
    static constexpr float makeupSilenceDb = -200.0f;
    static constexpr float makeupFadeFloorDb = -188.0f;

    enum Row
    {
        attackRow = 3,
        releaseRow,
        depthRow,
        crossover1Row,
        crossover2Row,
        upwardThresholdRow,
        downwardThresholdRow = upwardThresholdRow + numBands,
        upwardRatioRow = downwardThresholdRow + numBands,
        downwardRatioRow = upwardRatioRow + numBands,
        makeupGainRow = downwardRatioRow + numBands
    };

    /** Node 38 + 11 x for slot x (A = 0 to L = 11). */
    TVKMultiBandCompressorNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKMultiBandCompressorNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void applyParametersImmediately() override { applyParameters (true); }
    void bindStateValues() override;

    /** A ratio scaled by the depth: towards 1 below depth 1, by depth squared above; within 1..64. */
    [[nodiscard]] static float effectiveRatio (float ratio, float depth) noexcept;

    /** The last block's peaks per band in use (message thread). */
    [[nodiscard]] TVKMultiBandGainDifference::Published getBandMeterReadings() { return gainDifference.getGainInfo(); }

    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    TVKBrixCompressor brix;
    TVKMultiBandGainDifference gainDifference;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> numberOfBands;
    std::array<TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>>, numBands> bypassUpward, bypassDownward;
    /** No spectrum feeds; the compressor's meters read getBandMeterReadings through it. */
    TVKEffectReadout readout { 0 };

protected:
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void resetEffect() noexcept override;

private:
    void applyParameters (bool immediate) noexcept;
    [[nodiscard]] int getBandCount() const noexcept;
};
