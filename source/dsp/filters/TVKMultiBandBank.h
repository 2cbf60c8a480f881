#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

#include "base/TVKTripleBuffer.h"
#include "dsp/filters/TVKMultiFilter.h"

/** Crossover bank of up to four bands from fourth-order Linkwitz-Riley
    splits (two cascaded Butterworth biquads per side). The bands leave the
    splits at different points, so each band below a later split passes a
    second-order all-pass at that split's frequency (the phase of an LR4
    low + high sum); the bands then sum to an all-pass, flat in magnitude.

    Threads: setNumBands and prepare where the node prepares; setters and
    processing on the audio thread. No allocation after prepare. */
class TVKMultiBandBank final : public TVKDSPBase<0>
{
public:
    static constexpr int maxBands = 4;
    static constexpr int maxUnits = maxBands - 1;

    struct Unit
    {
        TVKMultiFilter<1, TVKIIRFilter> lowPass;
        TVKMultiFilter<1, TVKIIRFilter> highPass;
        /** All-pass compensation of the bands below this split. */
        std::array<TVKMultiFilter<0, TVKIIRFilter>, 2> allPasses;
    };

    TVKMultiBandBank() noexcept { setNumBands (3); }

    /** Bands 1 to 4; n - 1 crossover units become active. */
    void setNumBands (int n) noexcept;
    [[nodiscard]] int getNumBands() const noexcept { return numBands; }

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Crossover frequency of unit k (0 = lowest split). */
    void setCrossover (int unit, float frequencyHz, bool immediate) noexcept;

    /** Splits n samples into the band buffer: band b in channels 2b and 2b + 1. */
    void processBlock (const float* left, const float* right, int numSamples) noexcept;

    void reset() noexcept override;

    [[nodiscard]] const juce::AudioBuffer<float>& getBands() const noexcept { return bands; }
    [[nodiscard]] juce::AudioBuffer<float>& getBands() noexcept { return bands; }

private:
    /** Split k over the block in one fused pass while its filters are
        settled; returns where the filters' own block code takes over. */
    int runSettledUnit (int k, int numSamples) noexcept;

    std::array<Unit, maxUnits> units;
    juce::AudioBuffer<float> bands;
    int numBands = 3;
    int numActiveUnits = 2;
};

/** Per-band peak meter around a multiband compressor: the owner fills the
    work buffer with the bands before compression, then hands the compressed
    bands to updateGainInfo.

    Threads: updateGainInfo on the audio thread (it publishes through a triple
    buffer and never waits); getGainInfo on one reader thread, the message
    thread. */
class TVKMultiBandGainDifference final : public TVKDSPBase<0>
{
public:
    static constexpr int numWorkChannels = 8;
    static constexpr int maxBands = numWorkChannels / 2;

    struct GainInfo
    {
        float inputPeakRight = 0.0f;
        float inputPeakLeft = 0.0f;
        float outputPeakRight = 0.0f;
        float outputPeakLeft = 0.0f;
        float differenceRight = 0.0f;
        float differenceLeft = 0.0f;
    };

    struct Published
    {
        std::array<GainInfo, maxBands> bands {};
        int numBands = 0;
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void updateGainInfo (const juce::AudioBuffer<float>& afterCompression) noexcept;

    /** The same with the bands before compression read from `before` (numBands
        bands of numSamples, laid out as the work buffer) instead of the work
        buffer, so an owner that holds them already need not copy them. */
    void updateGainInfo (const juce::AudioBuffer<float>& before, const juce::AudioBuffer<float>& afterCompression,
                         int numBands, int numSamples) noexcept;

    /** The newest published peaks (the last ones again when nothing is new). */
    [[nodiscard]] Published getGainInfo() noexcept;

    /** Clears the work buffer; the published readings stay until the next block. */
    void reset() noexcept override;

    juce::AudioBuffer<float> workBuffer;

private:
    TVKTripleBuffer<Published> published;
    bool ready = false;
};
