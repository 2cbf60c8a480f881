#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
    /** Both sections in the lanes of one pair with their memories in
        registers over a run: step does processSample's arithmetic. The flush
        is a branch, rarely taken, so that only the recursion's multiply and
        subtraction wait on the previous sample. */
    struct Pair
    {
        explicit Pair (const TVKDCFilter& filter) noexcept
            : b0 (_mm_set_pd (filter.right.b0, filter.left.b0)), b1 (_mm_set_pd (filter.right.b1, filter.left.b1)),
              a1 (_mm_set_pd (filter.right.a1, filter.left.a1)), x1 (_mm_set_pd (filter.right.x1, filter.left.x1)),
              y1 (_mm_set_pd (filter.right.y1, filter.left.y1))
        {
        }

        /** {l, r} in, {l, r, 0, 0} out as processSample gives them. */
        __m128 step (__m128 lr) noexcept
        {
            const auto in = _mm_cvtps_pd (lr);
            const auto y = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (b0, in), _mm_mul_pd (b1, x1)), _mm_mul_pd (a1, y1));
            x1 = in;
            const auto tiny = _mm_cmplt_pd (_mm_and_pd (y, absMask()), _mm_set1_pd (TVKDspMath::doubleFlushFloor));
            y1 = _mm_movemask_pd (tiny) != 0 ? _mm_andnot_pd (tiny, y) : y;
            return _mm_cvtpd_ps (y);
        }

        void step (float& l, float& r) noexcept
        {
            const auto out = step (_mm_unpacklo_ps (_mm_set_ss (l), _mm_set_ss (r)));
            l = _mm_cvtss_f32 (out);
            r = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
        }

        void store (TVKDCFilter& filter) const noexcept
        {
            _mm_storel_pd (&filter.left.x1, x1);
            _mm_storeh_pd (&filter.right.x1, x1);
            _mm_storel_pd (&filter.left.y1, y1);
            _mm_storeh_pd (&filter.right.y1, y1);
        }

        static __m128d absMask() noexcept { return _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)); }

        __m128d b0, b1, a1, x1, y1;
    };
#endif

    /** processSample on every sample of a block in place, with the same
        results. */
    void processBlock (float* l, float* r, int numSamples) noexcept
    {
#if defined(__SSE2__)
        Pair pair (*this);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto out = pair.step (_mm_unpacklo_ps (_mm_load_ss (l + i), _mm_load_ss (r + i)));
            _mm_store_ss (l + i, out);
            _mm_store_ss (r + i, _mm_shuffle_ps (out, out, 1));
        }

        pair.store (*this);
#else
        for (int i = 0; i < numSamples; ++i)
            processSample (l[i], r[i]);
#endif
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
