#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include <emmintrin.h>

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

    /** A fixed biquad's left and right sections side by side (lane 0 left,
        lane 1 right) for per-sample loops: the coefficients and memories
        packed while the owner holds the sections still, the arithmetic, flush
        and runaway restart of TVKIIRFilter::processSample. */
    struct BiquadLanes
    {
        void enter (const TVKIIRFilter& l, const TVKIIRFilter& r) noexcept
        {
            b0 = _mm_set_pd (r.coefficients.b0, l.coefficients.b0);
            b1 = _mm_set_pd (r.coefficients.b1, l.coefficients.b1);
            b2 = _mm_set_pd (r.coefficients.b2, l.coefficients.b2);
            a1 = _mm_set_pd (r.coefficients.a1, l.coefficients.a1);
            a2 = _mm_set_pd (r.coefficients.a2, l.coefficients.a2);
            z1 = _mm_set_pd (r.z1, l.z1);
            z2 = _mm_set_pd (r.z2, l.z2);
        }

        /** The memories back into the sections. */
        void leave (TVKIIRFilter& l, TVKIIRFilter& r) const noexcept
        {
            _mm_storel_pd (&l.z1, z1);
            _mm_storeh_pd (&r.z1, z1);
            _mm_storel_pd (&l.z2, z2);
            _mm_storeh_pd (&r.z2, z2);
        }

        [[gnu::always_inline]] void processSample (float& left, float& right, TVKIIRFilter& l, TVKIIRFilter& r) noexcept
        {
            const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
            const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
            const auto flush = [absMask, floor] (__m128d x)
            { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
            const auto in = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)));
            const auto y = _mm_add_pd (_mm_mul_pd (b0, in), z1);

            if (_mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (y, absMask), _mm_set1_pd (TVKIIRFilter::blowUpLimit))) != 3)
            {
                restart (left, right, l, r);
                return;
            }

            z1 = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2));
            z2 = flush (_mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y)));
            const auto out = _mm_cvtpd_ps (y);
            left = _mm_cvtss_f32 (out);
            right = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
        }

        /** Rare (or not finite): the sections' own code restarts the channel that ran away. */
        [[gnu::noinline]] void restart (float& left, float& right, TVKIIRFilter& l, TVKIIRFilter& r) noexcept
        {
            leave (l, r);
            left = l.processSample (left);
            right = r.processSample (right);
            enter (l, r);
        }

        __m128d b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, z1 {}, z2 {};
    };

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

    /** Nothing ramps or waits to be recomputed: the low-cut runs as fixed lanes
        and the output filters hold still, so the settled calls below may run. */
    [[nodiscard]] bool isSettled() const noexcept
    {
        return lowCutEnabled && lowCutSettled && outputLowPass.isSettled() && outputHighPass.isSettled();
    }

    /** The shifts for the settled samples that follow (processSampleWith's). */
    void beginSettled (float newShiftLeft, float newShiftRight) noexcept
    {
        if (! outputLanesActive)
        {
            lowPassLanes.enter (outputLowPass.getSection (0, 0), outputLowPass.getSection (1, 0));
            highPassLanes.enter (outputHighPass.getSection (0, 0), outputHighPass.getSection (1, 0));
            outputLanesActive = true;
        }

        shiftLeft = finiteOr (newShiftLeft, 0.0f);
        shiftRight = finiteOr (newShiftRight, 0.0f);
        phaseIncrementLeft = shiftLeft / sampleRate;
        phaseIncrementRight = shiftRight / sampleRate;
        fadeWeightLeft = fadeWeightFor (shiftLeft);
        fadeWeightRight = fadeWeightFor (shiftRight);
    }

    /** processSampleWith with the shifts beginSettled took, while isSettled(); inline for
        owners' sample loops. */
    [[gnu::always_inline]] void processSettledSample (float& left, float& right, float newOffsetLeft,
                                                      float newOffsetRight) noexcept
    {
        offsetLeft = finiteOr (newOffsetLeft, 0.0f);
        offsetRight = finiteOr (newOffsetRight, 0.0f);
        const auto inputLeft = left, inputRight = right;
        runSettledLowCut (left, right);
        left = fadeLowCutBy (left, inputLeft, fadeWeightLeft);
        right = fadeLowCutBy (right, inputRight, fadeWeightRight);
        hilbertTransformerRunSample (hilbert, left, right, firstOutputLeft, secondOutputLeft, firstOutputRight,
                                     secondOutputRight);
        rotate (left, right);
        phaseLeft += phaseIncrementLeft;
        phaseRight += phaseIncrementRight;
        lowPassLanes.processSample (left, right, outputLowPass.getSection (0, 0), outputLowPass.getSection (1, 0));
        highPassLanes.processSample (left, right, outputHighPass.getSection (0, 0), outputHighPass.getSection (1, 0));
    }

    /** Clears the phases, the Hilbert pair and every filter; ramps end at their targets. */
    void reset() noexcept override;

    /** As reset, but ramps in progress (the low-cut's corner) run on. */
    void clearState() noexcept;

    bool lowCutEnabled = false;

private:
    /** 2 pi in single precision, as the rotation is formed. */
    static constexpr float twoPiFloat = 6.2831855f;

    static float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

    /** Whole cycles removed, kept inside [0, largest]; a value that is not finite restarts at 0. */
    static float wrapPhase (float phase) noexcept
    {
        phase -= std::floor (phase);
        return phase >= 0.0f ? std::min (phase, largestPhase) : 0.0f;
    }

    static float fadeWeightFor (float shiftHz) noexcept { return shiftHz / lowCutFadeHz; }

    /** The Hilbert pair's outputs turned by the running phase and the offsets.
        The second output leads the first by a quarter period: the rotation
        adds the running phase to every component. */
    [[gnu::always_inline]] void rotate (float& left, float& right) noexcept
    {
        phaseLeft = wrapPhase (phaseLeft);
        phaseRight = wrapPhase (phaseRight);
        const auto thetaLeft = (offsetLeft + phaseLeft) * twoPiFloat;
        const auto thetaRight = (phaseRight + offsetRight) * twoPiFloat;
        left = std::cos (thetaLeft) * secondOutputLeft - std::sin (thetaLeft) * firstOutputLeft;
        right = std::cos (thetaRight) * secondOutputRight - std::sin (thetaRight) * firstOutputRight;
    }

    static float fadeLowCut (float filtered, float input, float shiftHz) noexcept
    {
        return fadeLowCutBy (filtered, input, fadeWeightFor (shiftHz));
    }

    static float fadeLowCutBy (float filtered, float input, float w) noexcept
    {
        if (w <= 0.0f)
            return filtered;

        if (w >= 1.0f)
            return input;

        return filtered * (1.0f - w) + input * w;
    }

    /** The fixed low-cut sections' ticks, the two channels in the lanes of
        one pair (each section's output rounds to float, as the sections' own
        processSample does). */
    [[gnu::always_inline]] void runSettledLowCut (float& left, float& right) noexcept
    {
        using Pair = LowCutLanes::Pair;
        using FloatPair = float __attribute__ ((vector_size (8)));
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
        const auto flush = [absMask, floor] (Pair x) -> Pair
        { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
        auto& lanes = lowCutLanes;
        auto x = Pair { static_cast<double> (left), static_cast<double> (right) };

        for (size_t i = 0; i < numLowCutSections; ++i)
        {
            const auto g = lanes.g[i];
            const auto s1 = lanes.s1[i];
            const auto s2 = lanes.s2[i];
            const auto high = (x - lanes.gk[i] * s1 - s2) * lanes.h[i];
            const auto v1 = g * high;
            const auto band = v1 + s1;
            lanes.s1[i] = flush (band + v1);
            const auto v2 = g * band;
            const auto low = v2 + s2;
            lanes.s2[i] = flush (low + v2);
            x = __builtin_convertvector(__builtin_convertvector(high, FloatPair), Pair);
        }

        left = static_cast<float> (x[0]);
        right = static_cast<float> (x[1]);
    }

    void shift (float& left, float& right) noexcept;
    void tuneLowCut (float cutoffLeft, float cutoffRight, bool immediate) noexcept;

    TVKHilbertTransformerStereoState hilbert;
    float firstOutputLeft = 0.0f, firstOutputRight = 0.0f;
    float secondOutputLeft = 0.0f, secondOutputRight = 0.0f;
    float shiftLeft = 0.0f, shiftRight = 0.0f;
    float phaseLeft = 0.0f, phaseRight = 0.0f;
    float offsetLeft = 0.0f, offsetRight = 0.0f;
    // What beginSettled derives from the shifts.
    float phaseIncrementLeft = 0.0f, phaseIncrementRight = 0.0f;
    float fadeWeightLeft = 0.0f, fadeWeightRight = 0.0f;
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
    /** The output filters' memories back from their lanes, before anything else runs or clears them. */
    void leaveOutputLanes() noexcept;

    LowCutLanes lowCutLanes;
    bool lowCutSettled = false;
    BiquadLanes lowPassLanes, highPassLanes;
    bool outputLanesActive = false;
};
