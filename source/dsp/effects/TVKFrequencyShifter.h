#pragma once

#include <array>

#include "dsp/TVKDSPBase.h"
#include "dsp/filters/TVKHilbertTransformer.h"
#include "dsp/filters/TVKMonoTPTFilter.h"
#include "dsp/filters/TVKMultiFilter.h"

/** Stereo single-sideband frequency shifter. A Hilbert pair splits each
    channel into two components a quarter period apart; rotating them by a
    running phase moves every component by the shift (up for a positive
    shift, down for a negative one). An eighth-order high-pass in front (the
    low-cut, when enabled) removes what a downward shift would fold through
    0 Hz; a 22 kHz low-pass and a 5 Hz high-pass follow.

    Smoothers (linear): 0 shift left, 1 shift right (Hz), 2 phase offset left,
    3 phase offset right (cycles); processSample reads them, processSampleWith
    takes the values from its caller instead. Audio thread only after prepare. */
class TVKFrequencyShifter final : public TVKDSPBase<4>
{
public:
    enum SmootherIndex
    {
        shiftLeftSmoother = 0,
        shiftRightSmoother = 1,
        offsetLeftSmoother = 2,
        offsetRightSmoother = 3
    };

    static constexpr int numLowCutSections = 4;
    /** Four Butterworth high-pass sections: together eighth order. */
    static constexpr std::array<float, numLowCutSections> lowCutQ { 0.5097956f, 0.6013449f, 0.8999763f, 2.5629165f };
    static constexpr float lowCutFloorHz = 5.0f;
    /** The low-cut corner sits this far above the magnitude of a downward shift. */
    static constexpr float lowCutMargin = 1.125f;
    /** Upward shifts fade the low-cut out over this many hertz. */
    static constexpr float lowCutFadeHz = 10.0f;
    static constexpr float outputLowPassHz = 22000.0f;
    static constexpr float outputHighPassHz = 5.0f;
    static constexpr float largestPhase = 0.99999988f;

    TVKFrequencyShifter() noexcept;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** New shifts (Hz) and phase offsets (cycles); retunes the low-cut. A
        value that is not finite keeps the last one. */
    void setParameters (float shiftLeft, float shiftRight, float offsetLeft, float offsetRight,
                        bool immediate) noexcept;

    /** One stereo sample in place with the block's own ramped values. */
    void processSample (float& left, float& right) noexcept;

    /** The same with the shifts and offsets given by the caller; the block's own smoothers stay. */
    void processSampleWith (float& left, float& right, float shiftLeft, float shiftRight, float offsetLeft,
                            float offsetRight) noexcept;

    /** The low-cut alone, faded out over the first 10 Hz of upward shift. */
    void applyLowCut (float& left, float& right) noexcept;

    /** Clears the phases, the Hilbert pair and every filter; ramps end at their targets. */
    void reset() noexcept override;

    /** As reset, but ramps in progress (the low-cut's corner) run on. */
    void clearState() noexcept;

    bool lowCutEnabled = false;

private:
    void shift (float& left, float& right) noexcept;
    void tuneLowCut (float cutoffLeft, float cutoffRight, bool immediate) noexcept;

    TVKHilbertTransformerStereoState hilbert;
    float firstOutputLeft = 0.0f, firstOutputRight = 0.0f;
    float secondOutputLeft = 0.0f, secondOutputRight = 0.0f;
    float shiftLeft = 0.0f, shiftRight = 0.0f;
    float phaseLeft = 0.0f, phaseRight = 0.0f;
    float offsetLeft = 0.0f, offsetRight = 0.0f;
    TVKMultiFilter<0, TVKIIRFilter> outputLowPass, outputHighPass;
    std::array<TVKMonoTPTFilter, numLowCutSections> lowCutLeft, lowCutRight;
    float lowCutCutoffLeft = lowCutFloorHz, lowCutCutoffRight = lowCutFloorHz;
    /** The low-cut sections' coefficients and states, left and right side by
        side, while every section runs fixed; the states return to the sections
        before anything retunes or clears them. */
    struct LowCutLanes
    {
        using Pair = double __attribute__ ((vector_size (16)));
        std::array<Pair, numLowCutSections> g {}, gk {}, h {}, s1 {}, s2 {};
    };

    void enterSettledLowCut() noexcept;
    void leaveSettledLowCut() noexcept;

    LowCutLanes lowCutLanes;
    bool lowCutSettled = false;
};
