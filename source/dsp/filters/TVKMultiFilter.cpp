/*
 * Runs two or three biquad filters in series over a stereo block in place, left in lane 0 and
 * right in lane 1 of each vector. processSeries calls it once every filter is settled, because
 * coefficients are read only before the loop. Each sample passes through all the filters before
 * the next is loaded, and the returned index tells processSeries where the filters' own
 * processBlock must resume.
 */
#include "dsp/filters/TVKMultiFilter.h"

#include "dsp/TVKWideClones.h"

#if defined(__SSE2__)
namespace
{
/** TVKIIRSectionLanes' arithmetic over Count filters with the coefficients
    and states in locals the compiler keeps in registers, where a count known
    only at run time sends every sample's work through memory. Always inlined,
    so that each build of processSettledSeries takes it in its own form. */
template <int Count>
__attribute__ ((always_inline)) inline int runSettledSeries (TVKMultiFilter<0, TVKIIRFilter>* const* filters,
                                                             float* left, float* right, int numSamples) noexcept
{
    __m128d b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], z1[Count], z2[Count];

    for (int f = 0; f < Count; ++f)
    {
        const auto& l = filters[f]->getSection (0, 0);
        const auto& r = filters[f]->getSection (1, 0);
        b0[f] = _mm_set_pd (r.coefficients.b0, l.coefficients.b0);
        b1[f] = _mm_set_pd (r.coefficients.b1, l.coefficients.b1);
        b2[f] = _mm_set_pd (r.coefficients.b2, l.coefficients.b2);
        a1[f] = _mm_set_pd (r.coefficients.a1, l.coefficients.a1);
        a2[f] = _mm_set_pd (r.coefficients.a2, l.coefficients.a2);
        z1[f] = _mm_set_pd (r.z1, l.z1);
        z2[f] = _mm_set_pd (r.z2, l.z2);
    }

    const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
    const auto limit = _mm_set1_pd (TVKIIRFilter::blowUpLimit);
    const auto flush = [absMask, floor] (__m128d x)
    { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
    int i = 0;

    for (; i < numSamples; ++i)
    {
        auto x = TVKIIRSectionLanes::load (left, right, i);
        // Held apart until every filter passes the guard, so a rejected sample changes neither
        // state nor buffer.
        __m128d nextZ1[Count], nextZ2[Count];
        // Every filter's guard gathered in one mask: one test per sample.
        __m128d inRange;

        for (int f = 0; f < Count; ++f)
        {
            const auto y = _mm_add_pd (_mm_mul_pd (b0[f], x), z1[f]);
            // NaN compares false, so it stops the pass like a runaway.
            const auto within = _mm_cmplt_pd (_mm_and_pd (y, absMask), limit);
            inRange = f == 0 ? within : _mm_and_pd (inRange, within);
            nextZ1[f] = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1[f], x), _mm_mul_pd (a1[f], y)), z2[f]));
            nextZ2[f] = flush (_mm_sub_pd (_mm_mul_pd (b2[f], x), _mm_mul_pd (a2[f], y)));
            // Rounds as storing to the float buffer between separate processBlock calls would,
            // keeping the results equal.
            x = _mm_cvtps_pd (_mm_cvtpd_ps (y));
        }

        // Both lanes must pass: a runaway on the right alone gives mask 1 and stops both channels.
        if (_mm_movemask_pd (inRange) != 3)
            break;

        for (int f = 0; f < Count; ++f)
        {
            z1[f] = nextZ1[f];
            z2[f] = nextZ2[f];
        }

        TVKIIRSectionLanes::save (x, left, right, i);
    }

    // After a stop at i = 100 these are the states left by sample 99, so processBlock can redo
    // sample 100 from its untouched input.
    for (int f = 0; f < Count; ++f)
    {
        auto& l = filters[f]->getSection (0, 0);
        auto& r = filters[f]->getSection (1, 0);
        _mm_storel_pd (&l.z1, z1[f]);
        _mm_storeh_pd (&r.z1, z1[f]);
        _mm_storel_pd (&l.z2, z2[f]);
        _mm_storeh_pd (&r.z2, z2[f]);
    }

    return i;
}
} // namespace

TVK_WIDE_CLONES
int processSettledSeries (TVKMultiFilter<0, TVKIIRFilter>* const* filters, int count, float* left, float* right,
                          int numSamples) noexcept
{
    // Any count but 2 runs as three, so filters must then hold three valid pointers.
    return count == 2 ? runSettledSeries<2> (filters, left, right, numSamples)
                      : runSettledSeries<3> (filters, left, right, numSamples);
}
#endif
