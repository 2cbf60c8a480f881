#pragma once

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKTPTFilter.h"

/** Breath noise of a resynthesis voice: white noise of +-0.03 peak per channel,
    high-passed (second order, Butterworth) and blended from mono (width 0) to
    independent channels (width 1). Smoother 0 is the width, set by the owner
    with setSmoothed; it restarts at 0 on every prepare. The owner may retune
    or clear the high-pass through `filter`. The generator starts from a fixed
    seed, so renders repeat; owners with several instances reseed each.

    Audio thread only (prepared under the owning node's lock); no allocation. */
class TVKUnvoicedNoise final : public TVKDSPBase<1>
{
public:
    static constexpr int widthSmoother = 0;
    static constexpr float highpassCutoffHz = 320.0f;
    static constexpr float peakLevel = 0.03f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Writes one stereo noise sample. */
    void processSample (float* left, float* right) noexcept;

    /** numSamples of noise where voicing is below 1, as processSample would
        give them one after another there; the width ramp moves on every
        sample, and elsewhere left and right are 0. The draws and the blends
        each run as passes of their own; only the high-pass goes sample by
        sample. At most maximumBlock samples. */
    void processBlock (float* left, float* right, const float* voicing, int numSamples) noexcept;

    static constexpr int maximumBlock = 256;

    /** Clears the high-pass and ends the width ramp. The generator runs on:
        breath noise has no start to return to. */
    void reset() noexcept override;

    TVKMultiFilter<0, TVKTPTFilter> filter;
    juce::Random random { 0x4E015E };
};
