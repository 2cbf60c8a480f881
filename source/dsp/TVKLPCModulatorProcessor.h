#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKModulatorFreezeEngine.h"
#include "dsp/TVKPVDRSpectralEq.h"
#include "dsp/TVKStreamingPitchShifter.h"
#include "dsp/filters/TVKTiltShelf.h"

/** What the modulator processor node does to the voice before the vocoder
    takes its spectral envelope, in this order, on one channel:
    1. freeze (TVKModulatorFreezeEngine);
    2. tilt: a low shelf at about 105 Hz and a high shelf at about 3.8 kHz, cut
       and boosted in opposite directions by the tilt;
    3. formant stage: a streaming pitch shift by 2^(semitones / 12) whose phase
       vocoder also scales every analysed frame by the drawn spectrum curve.
       The vocoder keeps only the envelope, so the shift moves the formants of
       the resynthesised voice, not its pitch.
    The latency is the formant stage's, at every shift (0 included).

    Threads: prepare allocates (where the graph prepares the node, under its
    lock); everything else runs on the audio thread without allocating. */
class TVKLPCModulatorProcessor final : public TVKDSPBase<0>
{
public:
    static constexpr float lowShelfHz = 105.40933f;
    static constexpr float highShelfHz = 3794.7358f;
    static constexpr float shelfQ = 0.35355338f;
    static constexpr double smallestRatio = 0.5;
    static constexpr double largestRatio = 2.0;
    static constexpr float freezeFadeSeconds = 0.025f;
    static constexpr float curveFloorDb = -24.0f;
    static constexpr float curveFadeWidthDb = 12.0f;

    TVKLPCModulatorProcessor();

    /** Sizes and resets every stage. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Clears every stage (filters, shifter, freezes) and ends the ramps. */
    void reset() noexcept override;

    /** Called before every block (immediate false) and when parameters apply at
        once. With the spectrum filter off the tilt is 0 dB and the bands are
        left as they were. Bands: ascending frequencies (Hz) with gains (dB). */
    void setParameters (float tiltDb, float formantSemitones, bool spectrumFilterActive, const float* bandFrequencies,
                        const float* bandGainsDb, int bandCount, bool immediate) noexcept;

    /** The freeze stage on channel 0 in place, with its events. */
    void processFreeze (float* channel0, const float* freezeEvents, int numSamples) noexcept;

    /** Both shelves on both channels in place. */
    void processTilt (float* left, float* right, int numSamples) noexcept;

    /** The formant stage from input into out0 and out1 (the same samples);
        input may be out0. */
    void processFormant (const float* input, float* out0, float* out1, int numSamples) noexcept;

    /** The shelves' ramps end at their targets (their states stay). */
    void settleTilt() noexcept;
    /** The formant stage back to its start (ratio 1, the shifter's silence queued). */
    void resetFormantShifter() noexcept;
    /** Every freeze ends at once. */
    void resetAnalysis() noexcept;

    [[nodiscard]] int getLatencySamples() const noexcept { return formantShifter.getLatencySamples(); }
    /** The latency at a rate, without preparing. */
    [[nodiscard]] static int latencyFor (double sampleRate) noexcept;

    [[nodiscard]] const TVKModulatorFreezeEngine& getFreezeEngine() const noexcept { return freezeEngine; }
    [[nodiscard]] const TVKStreamingPitchShifter& getFormantShifter() const noexcept { return formantShifter; }
    [[nodiscard]] const TVKPVDRSpectralEq& getVocoder() const noexcept { return vocoder; }
    [[nodiscard]] float getTiltDb() const noexcept { return tilt; }

private:
    void setShelves (bool immediate) noexcept;

    TVKPVDRSpectralEq vocoder { false };
    TVKStreamingPitchShifter formantShifter { vocoder };
    TVKModulatorFreezeEngine freezeEngine;
    TVKTiltShelf tiltShelf;
    float tilt = 0.0f;
};
