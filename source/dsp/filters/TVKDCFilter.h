#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKDspMath.h"

/** First-order DC-blocking high-pass: the bilinear transform of
    s / (s + wc), b = (1, -1), a = (1 + t, t - 1) normalised with
    t = tan(pi fc / fs), shared by a left and a right section.

    Audio thread only; prepare computes the coefficients. */
class TVKDCFilter final : public TVKDSPBase<0>
{
public:
    static constexpr float defaultCutoffHz = 1.5f;

    struct Section
    {
        float processSample (float x) noexcept
        {
            const auto in = static_cast<double> (x);
            const auto y = b0 * in + b1 * x1 - a1 * y1;
            x1 = in;
            y1 = TVKDspMath::flush (y);
            return static_cast<float> (y);
        }

        void reset() noexcept
        {
            x1 = 0.0;
            y1 = 0.0;
        }

        double b0 = 1.0, b1 = -1.0, a1 = -1.0;
        double x1 = 0.0, y1 = 0.0;
    };

    TVKDCFilter() noexcept { computeCoefficients(); }

    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
        computeCoefficients();
    }

    void reset() noexcept override
    {
        left.reset();
        right.reset();
    }

    void processSample (float& l, float& r) noexcept
    {
        l = left.processSample (l);
        r = right.processSample (r);
    }

    float cutoffHz = defaultCutoffHz;
    Section left, right;

private:
    void computeCoefficients() noexcept
    {
        const auto t =
            std::tan (TVKDspMath::pi<double> * static_cast<double> (cutoffHz) / static_cast<double> (sampleRate));
        const auto a0 = 1.0 + t;

        for (auto* section : { &left, &right })
        {
            section->b0 = 1.0 / a0;
            section->b1 = -1.0 / a0;
            section->a1 = (t - 1.0) / a0;
        }
    }
};
