#pragma once

#include <array>
#include <cstdint>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKGain.h"
#include "dsp/filters/TVKDCFilter.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKVariableBandpass.h"

/** The rack's distortion: a per-sample stereo waveshaper that raises the
    magnitude to a power below one (crush), offsets it (bias), feeds its last
    output back and saturates (a sine segment above zero, a rational clipper
    below), between a pre- and de-emphasis shelf pair, optionally limited to
    a band, followed by automatic gain compensation, a DC blocker and a final
    soft clipper.

    Smoothers (linear): 0 exponent, 1 bias (50 ms ramp), 2 feedback amount.
    One thread at a time: the node's audio thread, or the response view's own
    instance on the message thread. */
class TVKCrushDistortion final : public TVKDSPBase<3>
{
public:
    enum SmootherIndex
    {
        exponentSmoother = 0,
        biasSmoother = 1,
        feedbackSmoother = 2
    };

    enum FilterMode
    {
        fullBand = 0,
        bandOnly = 1,
        bandAndRest = 2
    };

    struct Parameters
    {
        /** 0 to 24 dB. */
        float driveDb = 0.0f;
        /** 0 to 1. */
        float crush = 0.0f;
        /** 0 to 1. */
        float bias = 0.0f;
        /** -1 to 1: +18 dB pre-emphasis and -9 dB de-emphasis above 650 Hz at +1. */
        float tone = 0.0f;
        float filterFrequency = 1000.0f;
        /** 0 to 1 on the band filter's log axis. */
        float filterBandWidth = 1.0f;
        std::int32_t filterMode = bandOnly;
        bool autoGain = true;
    };

    static constexpr float maximumDriveDb = 24.0f;
    static constexpr float dcCutoffHz = 5.0f;
    static constexpr float bandLowestHz = 20.0f;
    static constexpr float bandHighestHz = 24000.0f;
    static constexpr float biasRampSeconds = 0.05f;
    static constexpr float shelfHz = 650.0f;
    static constexpr float shelfQ = 0.35355338f;
    static constexpr float preShelfDbPerTone = 18.0f;
    static constexpr float postShelfDbPerTone = -9.0f;
    /** Magnitudes below this give 0 rather than a power of a denormal. */
    static constexpr float silenceThreshold = 1.0e-10f;

    TVKCrushDistortion() noexcept;

    /** With the rate the owner runs it at (the oversampled one in the node). */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Once per block; immediate (or smoothing off) jumps the values, the band
        filter always glides. Fields are held to their ranges; one that is
        not finite keeps its last value. */
    void setParameters (const Parameters& parameters, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** processSample on every sample of a block in place, with the same
        results: each filter and gain runs over a chunk at a time, only the
        feedback waveshaper goes sample by sample. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Back to the state a prepare leaves, with the last parameters applied at
        once: the output then matches a freshly prepared block given them. */
    void reset() noexcept override;

    /** The waveshaper alone on one value, with the given exponent, bias and drive factor. */
    [[nodiscard]] static float shape (float x, float exponent, float bias, float drive) noexcept;

    /** x + 0.31755 x^3 + 0.2033 x^5 into a rational clipper: +-1 beyond +-3 of the polynomial. */
    [[nodiscard]] static float saturate (float x) noexcept;

    [[nodiscard]] int getFilterMode() const noexcept { return filterMode; }
    [[nodiscard]] float getCompensationDbTarget() const noexcept
    {
        return compensationGain.smoothers[0].getTargetValue();
    }

    TVKGain driveGain, compensationGain;
    TVKDCFilter dcFilter;
    TVKVariableBandpass bandFilter;
    TVKMultiFilter<0, TVKIIRFilter> preShelf, postShelf;

private:
    static constexpr int maxChunk = 256;

    void setGain (TVKGain& gain, float db, bool immediate) noexcept;
    void clearMemories() noexcept;
    void processChunk (float* left, float* right, int numSamples) noexcept;
    /** shape, for the block loop to inline. */
    [[gnu::always_inline]] static inline float shapeInline (float x, float exponent, float bias, float drive) noexcept;

    // What the band filter left out of a chunk, added back in bandAndRest mode.
    std::array<float, maxChunk> restLeft {}, restRight {};

    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
    int filterMode = bandOnly;
    Parameters lastParameters;
    bool hasParameters = false;
    // What the filters were last tuned to; NaN until then, so the first set always tunes.
    float shelfTone = 0.0f, bandFrequency = 0.0f, bandWidth = 0.0f;
};
