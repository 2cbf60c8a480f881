#pragma once

#include <array>
#include <memory>
#include <vector>

#include "dsp/TVKFFT.h"

/** Spectral-envelope (all-pole, LPC) analyser of the pitch shifter's phase
    vocoder: estimates each frame's envelope from its power spectrum and moves
    the magnitudes so that the envelope lands where it was once the shifter has
    resampled by the pitch ratio (formants stay put).

    The settings block has 17 values; the owner writes it and calls
    refreshDerivedValues. Threads: prepare allocates; the rest is real-time
    safe on the owner's audio thread. */
class TVKLPCEnvelopeAnalyzer
{
public:
    /** 17 values: floats but the 13th and 14th (ints). */
    struct Settings
    {
        float preservation = 1.0f;     // 1: how much of the envelope correction is applied
        float correctionMix = 0.0f;    // 2: wet share of the corrected magnitudes
        float smoothing = 0.5f;        // 3: sets the two analysis lengths
        float tiltCompensation = 0.0f; // 4: dB per octave removed before the analysis
        float dynamicRangeDb = 60.0f;  // 5: envelope floor below its peak (>= 0)
        float gainLimitDb = 40.0f;     // 6: largest boost a bin may get (>= 0)
        float attackBlend = 1.0f;      // 7: frame-to-frame envelope blend, mapped to 0.5 .. 1
        float orderScale = 1.0f;       // 8: its reciprocal (at least 1) divides the order
        float noiseFloorDb = -60.0f;   // 9: frames below this level are left alone
        float binFloorDb = -60.0f;     // 10: bins below this level are left alone
        float maxOrder = 48.0f;        // 11: largest prediction order
        float orderAt44k = 48.0f;      // 12: order at 44.1 kHz, scaled with the rate
        int mode = 0;                  // 13: 0 correction from the analysed envelope
        int interpolate = 1;           // 14: the bin map interpolates between bins
        float binShift = 1.0f;         // 15: the bin map's fixed shift
        float lowCutDb = -3.0f;        // 16: gain below the lowest analysed bin
        float reserved = 0.0f;         // 17
    };

    struct BinMap
    {
        std::vector<int> sourceBin;
        std::vector<float> fraction;
        int interpolate = 1;
        float shift = 0.0f; // the shift the map was built for (0: none yet)
    };

    static constexpr int maxOrderLimit = 64;

    TVKLPCEnvelopeAnalyzer();

    /** Allocates the analysis buffers and the FFT for fftSize; frameLength is
        the windowed part of each transform (0: all of it). */
    void prepare (float analyserValue, double sampleRate, int fftSize, int frameLength = 0);

    /** Recomputes the derived values (lengths, reciprocal, blend) and the bin map. */
    void refreshDerivedValues() noexcept;

    /** For every bin k: the bin it reads from, k x shift, as index and fraction. */
    static void buildPitchShiftBinMap (BinMap& map, double sampleRate, int fftSize, float shift) noexcept;

    /** Corrects magnitudes[0 .. numBins) in place for the current pitch ratio. */
    void process (float* magnitudes, int numBins) noexcept;

    /** Forgets the previous frame's envelope (the next frame is not blended). */
    void reset() noexcept;

    Settings settings;
    float pitchRatio = 1.0f; // set per sample by the owner

    // Derived values.
    int shortLength = 64;
    int longLength = 130;
    float inverseOrderScale = 1.0f;
    float blend = 0.5f;
    BinMap binMap;

    float analyserValue = 0.0f;
    double sampleRate = 44100.0;
    int fftSize = 0;
    int order = 0;
    /** Bins either side of a partial's peak that take its gain. */
    int lobeHalfWidth = 2;
    bool prepared = false;

private:
    void computeEnvelope (const float* magnitudes, int numBins) noexcept;

    std::unique_ptr<TVKFFT> fft;
    std::vector<float> work;
    std::vector<float> envelope;
    std::vector<float> previousEnvelope;
    std::array<double, maxOrderLimit + 1> autocorrelation {};
    std::array<double, maxOrderLimit + 1> coefficients {};
    std::array<double, maxOrderLimit + 1> scratch {};
    bool hasPrevious = false;
};
