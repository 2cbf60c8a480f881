#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/filters/TVKFilterMath.h"
#include "dsp/filters/TVKTPTFilter.h"

/** Mono Zavalishin TPT state-variable filter with a multiplicative cut-off
    ramp and a linear Q ramp. Types: 0 low-pass, 1 band-pass, 2 high-pass,
    8 notch.

    Audio thread only. */
class TVKMonoTPTFilter final : public TVKDSPBase<2>
{
public:
    static constexpr float defaultCutoffHz = 1000.0f;
    static constexpr int notchType = 8;

    TVKMonoTPTFilter() noexcept { smoothers[0].isMultiplicative = true; }

    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<2>::prepare (newSampleRate, maximumBlockSize);
        smoothers[0].setCurrentAndTargetValue (defaultCutoffHz);
        smoothers[1].setCurrentAndTargetValue (TVKFilterMath::butterworthQ);
        filter.reset();
        needsUpdate = true;
    }

    void setHighPass (float cutoffHz, float q, bool immediate) noexcept
    {
        setFilter (TVKTPTFilter::highPass, cutoffHz, q, immediate);
    }

    /** Any of the four types, by the same rules as setHighPass. */
    void setFilter (int newType, float cutoffHz, float q, bool immediate) noexcept
    {
        if (! std::isfinite (cutoffHz) || ! std::isfinite (q))
            return; // keep the last settings rather than poison the state

        type = newType;
        const auto cutoff = std::clamp (cutoffHz, 1.0f, 0.5f * sampleRate);
        const auto safeQ = std::max (q, 1.0e-3f);

        if (immediate || ! smoothParameters)
        {
            smoothers[0].setCurrentAndTargetValue (cutoff);
            smoothers[1].setCurrentAndTargetValue (safeQ);
        }
        else
        {
            smoothers[0].setTargetValue (cutoff);
            smoothers[1].setTargetValue (safeQ);
        }

        needsUpdate = true;
    }

    float processSample (float x) noexcept
    {
        if (needsUpdate || smoothers[0].isSmoothing() || smoothers[1].isSmoothing())
        {
            const auto cutoff = smoothers[0].getNextValue();
            const auto q = smoothers[1].getNextValue();
            filter.coefficients = TVKTPTFilter::design (cutoff, q, sampleRate);
            needsUpdate = false;
        }

        const auto in = static_cast<double> (x);
        const auto o = filter.tick (in);

        switch (type)
        {
            case TVKTPTFilter::bandPass:
                return static_cast<float> (o.band);
            case TVKTPTFilter::highPass:
                return static_cast<float> (o.high);
            case notchType:
                return static_cast<float> (in - filter.coefficients.k * o.band);
            default:
                return static_cast<float> (o.low);
        }
    }

    /** No ramp runs and no change waits: processSample is the filter's tick alone. */
    [[nodiscard]] bool isSettled() const noexcept
    {
        return ! needsUpdate && ! smoothers[0].isSmoothing() && ! smoothers[1].isSmoothing();
    }

    /** Clears the state; the ramps end at their targets. */
    void reset() noexcept override
    {
        settleSmoothers();
        filter.reset();
        needsUpdate = true;
    }

    int type = TVKTPTFilter::lowPass;
    TVKTPTFilter filter;

private:
    bool needsUpdate = true;
};
