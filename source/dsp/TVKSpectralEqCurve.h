#pragma once

#include <vector>

/** A drawn gain curve over the spectrum: bands (frequency, gain in dB) on a
    log2 frequency axis, sampled per FFT bin with a sine-squared blend between
    neighbouring bands and a floor below which bins are silenced.

    Threads: setFFTSize and prepare allocate (where the owner prepares); the
    band setters (within the reserved room) and computeBinGains are real-time safe. */
class TVKSpectralEqCurve
{
public:
    static constexpr int reservedBands = 64;

    TVKSpectralEqCurve();

    /** Rate of the curve; rebuilds the bin positions when an FFT size is known. */
    void setSampleRate (double newSampleRate);

    /** bins = fftSize / 2 + 1; resizes per-bin positions and gains when the size changes. */
    void setFFTSize (int newFftSize);

    /** Up to reservedBands bands, in ascending frequency; extra bands, and
        bands whose frequency or gain is not finite, are ignored. */
    void setBands (const float* frequencies, const float* gainsDb, int count) noexcept;

    /** Position on the curve's axis: log2(x x rate / fftSize), 0 for x = 0. */
    [[nodiscard]] float positionOf (float x) const noexcept;

    /** Fills perBinGain for numBinsToProcess bins (linear gains); nothing to do
        when the bands (as setBands gave them), the ratio, the floor and the bin
        count are those of the last call. */
    void computeBinGains (int numBinsToProcess) noexcept;

    /** Whether every gain the last computeBinGains filled is 1 (nothing
        filled: false), and how many bins it filled (-1 before the first). */
    [[nodiscard]] bool computedGainsAreUnity() const noexcept { return computedUnity; }
    [[nodiscard]] int getComputedBins() const noexcept { return computedBins; }

    [[nodiscard]] float gainDbAt (float position, int& bandHint) const noexcept;
    [[nodiscard]] float linearGainFor (float db) const noexcept;

    std::vector<float> bandFrequencies;
    std::vector<float> bandGainsDb;
    std::vector<float> bandPositions;
    std::vector<float> perBinPositions;
    std::vector<float> perBinGain;
    double sampleRate = 44100.0;
    int fftSize = 0;
    int numBins = 0;
    float ratio = 1.0f;
    float floorDb = -96.0f;
    float fadeWidthDb = 24.0f;
    bool spectrumFilterActive = false;

private:
    void rebuildBinPositions();

    // What perBinGain was computed from.
    int layoutVersion = 0;
    int computedVersion = -1;
    int computedBins = -1;
    float computedRatio = 0.0f;
    float computedFloorDb = 0.0f;
    float computedFadeWidthDb = 0.0f;
    bool computedUnity = false;
};
