#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/dynamics/TVKDualCompressor.h"
#include "dsp/filters/TVKMultiBandBank.h"
#include "dsp/filters/TVKMultiFilter.h"

/** Multiband compressor: TVKMultiBandBank splits the signal at Linkwitz-Riley
    crossovers, one TVKDualCompressor runs per band, and the bands are summed
    again. The band sum equals the input through each crossover's all-pass in
    turn; alignDry gives the owner's dry signal the same phase, so a dry/wet
    mix does not comb.

    Lower bands react more slowly: attack and release are scaled by a tilt
    over the band's position on a logarithmic 20 Hz .. 20 kHz scale.

    Threads: prepare where the owner prepares (it sizes the buffers); setBands
    once per block, process and alignDry on the audio thread; nothing there
    allocates. Bands beyond the count in use keep their settings and detector
    states and do not run. */
class TVKBrixCompressor final : public TVKDSPBase<0>
{
public:
    using BandSettings = TVKCompressorBandSettings;

    static constexpr int maxBands = TVKMultiBandBank::maxBands;
    static constexpr int maxCrossovers = TVKMultiBandBank::maxUnits;
    /** The upper edge of a band without a crossover. */
    static constexpr float openCrossoverHz = 22050.0f;
    static constexpr float timeTiltAmount = 1.0f / 3.0f;
    static constexpr float makeupSilenceDb = -72.0f;
    static constexpr float makeupFadeFloorDb = -60.0f;

    struct Band
    {
        TVKDualCompressor processor;
        BandSettings settings;
        int bandIndex = 0;
        float crossover = openCrossoverHz; // Hz, the band's upper edge
        float displayCentre = 0.5f;        // 0..1 on the display scale
        float displayWidth = 1.0f;
        float timeScale = 1.0f;
    };

    TVKBrixCompressor() noexcept;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Filters, detectors and band buffers silent, ramps ended at their targets. */
    void reset() noexcept override;

    /** Once per block: the crossover frequencies (band k's upper edge is
        crossovers[k]), the number of bands (1 to maxBands; others are held to
        that) and one settings record per band in use. */
    void setBands (const float* crossovers, int numCrossovers, int numBands, const BandSettings* settings,
                   bool immediate) noexcept;

    /** Channels 0 and 1 of the block in place. */
    void process (float* left, float* right, int numSamples) noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The dry signal through the all-passes of the crossovers in use. */
    void alignDry (float* left, float* right, int numSamples) noexcept;

    /** The logarithmic display position of a frequency: 0 at 20 Hz, 1 at 20 kHz. */
    [[nodiscard]] static float displayPosition (float frequencyHz) noexcept;

    [[nodiscard]] int getNumBands() const noexcept { return numBands; }
    [[nodiscard]] const Band& getBand (int index) const noexcept { return bands[static_cast<size_t> (index)]; }
    [[nodiscard]] Band& getBand (int index) noexcept { return bands[static_cast<size_t> (index)]; }
    [[nodiscard]] float getTimeTilt() const noexcept { return timeTilt; }

    /** The bands after compression (band b in channels 2b and 2b + 1). */
    [[nodiscard]] const juce::AudioBuffer<float>& getBandBuffers() const noexcept { return bank.getBands(); }
    /** The bands as they were before compression, for metering. */
    [[nodiscard]] const juce::AudioBuffer<float>& getPreCompressionCopy() const noexcept { return preCompressionCopy; }

private:
    void updateDisplayPositions() noexcept;

    std::array<Band, maxBands> bands;
    TVKMultiBandBank bank;
    std::array<TVKMultiFilter<0, TVKIIRFilter>, maxCrossovers> dryAllPasses;
    std::array<float, maxCrossovers> crossovers {};
    int numCrossoversGiven = 0;
    int numBands = -1;
    float timeTilt = timeTiltAmount;
    juce::AudioBuffer<float> preCompressionCopy;
};
