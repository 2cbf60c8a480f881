#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <complex>
#include <new>
#include <utility>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKDspMath.h"
#include "dsp/filters/TVKFilterMath.h"
#include "dsp/filters/TVKIIRFilter.h"
#include "dsp/filters/TVKTPTFilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Stereo multi-mode filter with smoothed cut-off, Q, gain and spread, built on
    a channel type (TVKIIRFilter biquads or TVKTPTFilter state-variable
    sections). ExtraStages = 1 cascades two identical sections per channel,
    which gives the fourth-order Linkwitz-Riley crossover slopes when used as
    Butterworth low- and high-pass at one cut-off.

    Threads: prepare, setters and processing run on the audio thread (under the
    owning node's lock). getComplexResponse may run on the message thread: it
    reads coefficient copies published through relaxed atomics. */
template <int ExtraStages, typename Filter>
class TVKMultiFilter final : public TVKDSPBase<4>
{
public:
    static_assert (ExtraStages == 0 || ExtraStages == 1, "one or two sections per channel");

    static constexpr int numSections = ExtraStages + 1;
    static constexpr float defaultCutoffHz = 22000.0f;
    static constexpr float minimumCutoffHz = 1.0f;
    /** A gain at or below this many dB is silence. */
    static constexpr float silentGainDb = -100.0f;

    enum SmootherIndex
    {
        cutoffSmoother = 0,
        qSmoother = 1,
        gainSmoother = 2,
        spreadSmoother = 3
    };

    TVKMultiFilter() noexcept
    {
        smoothers[cutoffSmoother].isMultiplicative = true;
        publishCoefficients();
    }

    void prepare (float newSampleRate, float maximumBlockSize) override
    {
        TVKDSPBase<4>::prepare (newSampleRate, maximumBlockSize);
        smoothers[cutoffSmoother].setCurrentAndTargetValue (defaultCutoffHz);
        smoothers[qSmoother].setCurrentAndTargetValue (TVKFilterMath::butterworthQ);
        smoothers[gainSmoother].setCurrentAndTargetValue (1.0f);
        smoothers[spreadSmoother].setCurrentAndTargetValue (0.0f);
        reset();
        needsUpdate = true;
        updateCoefficients (false);
    }

    /** Full setter: type, cut-off (clamped to 1 Hz .. Nyquist), Q, spread -1..1
        and gain in dB (peak and shelf types). */
    void setParameters (int newType, float cutoffHz, float q, float spread, float gainDb, bool immediate) noexcept
    {
        // A non-finite setting would poison the recursive state: keep the last ones.
        if (! std::isfinite (cutoffHz) || ! std::isfinite (q) || ! std::isfinite (spread) || std::isnan (gainDb))
            return;

        const auto cutoff = std::clamp (cutoffHz, minimumCutoffHz, 0.5f * sampleRate);
        const auto gain = TVKDspMath::decibelsToGain (gainDb, silentGainDb);
        const auto jump = immediate || ! smoothParameters;
        const auto qValue = std::max (q, 1.0e-3f);
        const auto spreadValue = std::clamp (spread, -1.0f, 1.0f);

        // Owners set the same settings every block: unchanged targets leave the
        // ramps and coefficients as they are, with no design to repeat.
        if (! jump && newType == type && cutoff == smoothers[cutoffSmoother].getTargetValue() &&
            qValue == smoothers[qSmoother].getTargetValue() && gain == smoothers[gainSmoother].getTargetValue() &&
            spreadValue == smoothers[spreadSmoother].getTargetValue())
            return;

        type = newType;

        setOne (cutoffSmoother, cutoff, jump);
        setOne (qSmoother, qValue, jump);
        setOne (gainSmoother, gain, jump);
        setOne (spreadSmoother, spreadValue, jump);
        needsUpdate = true;

        if (jump)
            updateCoefficients (false);
    }

    void setParameters (int newType, float cutoffHz, float q, float spread, bool immediate) noexcept
    {
        setParameters (newType, cutoffHz, q, spread, 0.0f, immediate);
    }

    /** Crossover form: Butterworth Q, unity gain, no spread. */
    void setParameters (int newType, float cutoffHz, bool immediate) noexcept
    {
        setParameters (newType, cutoffHz, TVKFilterMath::butterworthQ, 0.0f, 0.0f, immediate);
    }

    /** Advances the ramps one step (when asked) and recomputes both channels'
        coefficients; a spread of zero copies the left channel's. */
    void updateCoefficients (bool advance) noexcept
    {
        float cutoff, q, gain, spread;

        if (advance)
        {
            cutoff = smoothers[cutoffSmoother].getNextValue();
            q = smoothers[qSmoother].getNextValue();
            gain = smoothers[gainSmoother].getNextValue();
            spread = smoothers[spreadSmoother].getNextValue();
        }
        else
        {
            cutoff = smoothers[cutoffSmoother].getCurrentValue();
            q = smoothers[qSmoother].getCurrentValue();
            gain = smoothers[gainSmoother].getCurrentValue();
            spread = smoothers[spreadSmoother].getCurrentValue();
        }

        const auto factors = TVKFilterMath::spreadFactors (spread);
        const auto left = designFor (cutoff * factors.left, q, gain);
        const auto right = spread == 0.0f ? left : designFor (cutoff * factors.right, q, gain);

        for (int s = 0; s < numSections; ++s)
        {
            sections[0][static_cast<size_t> (s)].coefficients = left;
            sections[1][static_cast<size_t> (s)].coefficients = right;
        }

        moving = isRamping();
        needsUpdate = false;
        publishCoefficients();
        coefficientsUpdated.store (true, std::memory_order_relaxed);
    }

    void processSample (float& left, float& right) noexcept
    {
        advanceIfNeeded();

        left = run (0, left);
        right = run (1, right);
    }

    /** Runs sample by sample while anything ramps or changed, then the rest of
        the block with fixed coefficients in one tight pass. */
    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        expectPreparedBlockSize (numSamples);

        int i = 0;

        for (; i < numSamples && (needsUpdate || moving); ++i)
            processSample (left[i], right[i]);

        if (i < numSamples)
            processSettled (left + i, right + i, numSamples - i);
    }

    /** Left and right transfer values at a frequency from the current
        coefficients (both sections included); the filter does not move. */
    [[nodiscard]] std::pair<std::complex<double>, std::complex<double>>
    getComplexResponse (float frequencyHz) const noexcept
    {
        const auto rate = static_cast<double> (publishedRate.load (std::memory_order_relaxed));
        const auto left = channelResponse (readPublished (0), frequencyHz, rate);
        const auto right = channelResponse (readPublished (1), frequencyHz, rate);
        return { left, right };
    }

    /** Clears the memories and takes the targets as current coefficients. */
    void reset() noexcept override
    {
        settleSmoothers();

        for (auto& channel : sections)
            for (auto& section : channel)
                section.reset();

        needsUpdate = true;
        updateCoefficients (false);
    }

    /** Advances the ramps and recomputes when anything ramps or changed; for
        owners that run the sections themselves. */
    void advanceIfNeeded() noexcept
    {
        if (needsUpdate || moving)
            updateCoefficients (true);
    }

    [[nodiscard]] Filter& getSection (int channel, int section) noexcept
    {
        return sections[static_cast<size_t> (channel)][static_cast<size_t> (section)];
    }

    [[nodiscard]] int getType() const noexcept { return type; }
    [[nodiscard]] bool isMoving() const noexcept { return moving; }
    /** Nothing ramps and nothing waits to be recomputed: the coefficients stay put. */
    [[nodiscard]] bool isSettled() const noexcept { return ! needsUpdate && ! moving; }
    [[nodiscard]] const Filter& getSection (int channel, int section) const noexcept
    {
        return sections[static_cast<size_t> (channel)][static_cast<size_t> (section)];
    }

    /** Set whenever the audio thread recomputes coefficients; displays clear it. */
    std::atomic<bool> coefficientsUpdated { false };

private:
    static constexpr int maxPublished = 5;

    void setOne (int index, float value, bool jump) noexcept
    {
        auto& smoother = smoothers[static_cast<size_t> (index)];

        if (jump)
            smoother.setCurrentAndTargetValue (value);
        else
            smoother.setTargetValue (value);
    }

    [[nodiscard]] bool isRamping() const noexcept
    {
        for (const auto& smoother : smoothers)
            if (smoother.isSmoothing())
                return true;

        return false;
    }

    [[nodiscard]] typename Filter::Coefficients designFor (float cutoff, float q, float gain) const noexcept
    {
        if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
            return TVKIIRFilter::design (type, cutoff, q, gain, sampleRate);
        else
            return TVKTPTFilter::design (cutoff, q, sampleRate);
    }

    // Coefficients are fixed here: no ramp advances and no recomputation.
    void processSettled (float* left, float* right, int numSamples) noexcept
    {
        if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
        {
            for (size_t s = 0; s < static_cast<size_t> (numSections); ++s)
                runIIRSection (sections[0][s], sections[1][s], left, right, numSamples);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = run (0, left[i]);
                right[i] = run (1, right[i]);
            }
        }
    }

    // Both channels of one biquad section in one pass, the state in locals;
    // same arithmetic and runaway guard as TVKIIRFilter::processSample.
    static void runIIRSection (TVKIIRFilter& l, TVKIIRFilter& r, float* left, float* right, int numSamples) noexcept
    {
#if defined(__SSE2__)
        // Lane 0 is the left channel, lane 1 the right one.
        const auto& cl = l.coefficients;
        const auto& cr = r.coefficients;
        const auto b0 = _mm_set_pd (cr.b0, cl.b0);
        const auto b1 = _mm_set_pd (cr.b1, cl.b1);
        const auto b2 = _mm_set_pd (cr.b2, cl.b2);
        const auto a1 = _mm_set_pd (cr.a1, cl.a1);
        const auto a2 = _mm_set_pd (cr.a2, cl.a2);
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto limit = _mm_set1_pd (TVKIIRFilter::blowUpLimit);
        const auto flushFloor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
        const auto flush = [&] (__m128d x)
        { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), flushFloor), x); };
        auto z1 = _mm_set_pd (r.z1, l.z1);
        auto z2 = _mm_set_pd (r.z2, l.z2);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto in = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
            const auto y = _mm_add_pd (_mm_mul_pd (b0, in), z1);

            if (_mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (y, absMask), limit)) != 3)
            {
                // Rare (or not finite): let the per-sample code restart the channel.
                _mm_storel_pd (&l.z1, z1);
                _mm_storeh_pd (&r.z1, z1);
                _mm_storel_pd (&l.z2, z2);
                _mm_storeh_pd (&r.z2, z2);
                left[i] = l.processSample (left[i]);
                right[i] = r.processSample (right[i]);
                z1 = _mm_set_pd (r.z1, l.z1);
                z2 = _mm_set_pd (r.z2, l.z2);
                continue;
            }

            z1 = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2));
            z2 = flush (_mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y)));
            const auto out = _mm_cvtpd_ps (y);
            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 1));
        }

        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
#else
        const auto cl = l.coefficients;
        const auto cr = r.coefficients;
        auto l1 = l.z1, l2 = l.z2, r1 = r.z1, r2 = r.z2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto inL = static_cast<double> (left[i]);
            const auto inR = static_cast<double> (right[i]);
            const auto yL = cl.b0 * inL + l1;
            const auto yR = cr.b0 * inR + r1;

            if (! (std::abs (yL) < TVKIIRFilter::blowUpLimit) || ! (std::abs (yR) < TVKIIRFilter::blowUpLimit))
            {
                // Rare: hand the state back and let the per-sample code restart it.
                l.z1 = l1;
                l.z2 = l2;
                r.z1 = r1;
                r.z2 = r2;
                left[i] = l.processSample (left[i]);
                right[i] = r.processSample (right[i]);
                l1 = l.z1;
                l2 = l.z2;
                r1 = r.z1;
                r2 = r.z2;
                continue;
            }

            l1 = TVKDspMath::flush (cl.b1 * inL - cl.a1 * yL + l2);
            l2 = TVKDspMath::flush (cl.b2 * inL - cl.a2 * yL);
            r1 = TVKDspMath::flush (cr.b1 * inR - cr.a1 * yR + r2);
            r2 = TVKDspMath::flush (cr.b2 * inR - cr.a2 * yR);
            left[i] = static_cast<float> (yL);
            right[i] = static_cast<float> (yR);
        }

        l.z1 = l1;
        l.z2 = l2;
        r.z1 = r1;
        r.z2 = r2;
#endif
    }

    float run (int channel, float x) noexcept
    {
        auto& chain = sections[static_cast<size_t> (channel)];

        for (auto& section : chain)
        {
            if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
                x = section.processSample (x);
            else
                x = section.processSample (type, x);
        }

        return x;
    }

    [[nodiscard]] std::complex<double> channelResponse (const typename Filter::Coefficients& c, double frequencyHz,
                                                        double rate) const noexcept
    {
        std::complex<double> one;

        if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
            one = TVKIIRFilter::response (c, frequencyHz, rate);
        else
            one = TVKTPTFilter::response (type, c, frequencyHz, rate);

        return numSections == 2 ? one * one : one;
    }

    void publishCoefficients() noexcept
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto& c = sections[ch][0].coefficients;
            auto& out = published[ch];

            if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
            {
                const double values[maxPublished] { c.b0, c.b1, c.b2, c.a1, c.a2 };
                for (size_t i = 0; i < maxPublished; ++i)
                    out[i].store (values[i], std::memory_order_relaxed);
            }
            else
            {
                out[0].store (c.g, std::memory_order_relaxed);
                out[1].store (c.k, std::memory_order_relaxed);
                out[2].store (c.h, std::memory_order_relaxed);
            }
        }

        publishedRate.store (sampleRate, std::memory_order_relaxed);
    }

    [[nodiscard]] typename Filter::Coefficients readPublished (int channel) const noexcept
    {
        const auto& in = published[static_cast<size_t> (channel)];
        typename Filter::Coefficients c;

        if constexpr (std::is_same_v<Filter, TVKIIRFilter>)
        {
            c.b0 = in[0].load (std::memory_order_relaxed);
            c.b1 = in[1].load (std::memory_order_relaxed);
            c.b2 = in[2].load (std::memory_order_relaxed);
            c.a1 = in[3].load (std::memory_order_relaxed);
            c.a2 = in[4].load (std::memory_order_relaxed);
        }
        else
        {
            c.g = in[0].load (std::memory_order_relaxed);
            c.k = in[1].load (std::memory_order_relaxed);
            c.h = in[2].load (std::memory_order_relaxed);
        }

        return c;
    }

    int type = 0;
    bool needsUpdate = true;
    bool moving = false;
    std::array<std::array<Filter, numSections>, 2> sections {};
    std::array<std::array<std::atomic<double>, maxPublished>, 2> published {};
    std::atomic<float> publishedRate { defaultSampleRate };
};

#if defined(__SSE2__)
/** One biquad section of both channels (lane 0 left, lane 1 right) with
    fixed coefficients: the arithmetic, flush and runaway bound of
    TVKIIRFilter::processSample, the state held until the caller commits.
    For owners that run several settled sections in one pass, so that their
    recursions overlap. Audio thread, like the sections. */
struct TVKIIRSectionLanes
{
    TVKIIRSectionLanes (TVKIIRFilter& leftSection, TVKIIRFilter& rightSection) noexcept
        : l (leftSection), r (rightSection)
    {
        const auto& cl = l.coefficients;
        const auto& cr = r.coefficients;
        b0 = _mm_set_pd (cr.b0, cl.b0);
        b1 = _mm_set_pd (cr.b1, cl.b1);
        b2 = _mm_set_pd (cr.b2, cl.b2);
        a1 = _mm_set_pd (cr.a1, cl.a1);
        a2 = _mm_set_pd (cr.a2, cl.a2);
        z1 = _mm_set_pd (r.z1, l.z1);
        z2 = _mm_set_pd (r.z2, l.z2);
    }

    /** The output (rounded to float, back in double) for in; false on a runaway. */
    bool step (__m128d in, __m128d& out) noexcept
    {
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
        const auto flush = [absMask, floor] (__m128d x)
        { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
        const auto y = _mm_add_pd (_mm_mul_pd (b0, in), z1);

        if (_mm_movemask_pd (_mm_cmplt_pd (_mm_and_pd (y, absMask), _mm_set1_pd (TVKIIRFilter::blowUpLimit))) != 3)
            return false;

        nextZ1 = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2));
        nextZ2 = flush (_mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y)));
        out = _mm_cvtps_pd (_mm_cvtpd_ps (y));
        return true;
    }

    /** The guarded call's work with no test of its own: the lanes whose
        output stays within the limit come back as a mask, so a pass of several
        sections tests once. */
    __m128d outputWithGuard (__m128d in, __m128d& out) noexcept
    {
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto floor = _mm_set1_pd (TVKDspMath::doubleFlushFloor);
        const auto flush = [absMask, floor] (__m128d x)
        { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (x, absMask), floor), x); };
        const auto y = _mm_add_pd (_mm_mul_pd (b0, in), z1);
        nextZ1 = flush (_mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2));
        nextZ2 = flush (_mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y)));
        out = _mm_cvtps_pd (_mm_cvtpd_ps (y));
        return _mm_cmplt_pd (_mm_and_pd (y, absMask), _mm_set1_pd (TVKIIRFilter::blowUpLimit));
    }

    void commit() noexcept
    {
        z1 = nextZ1;
        z2 = nextZ2;
    }

    /** The state back into the two sections. */
    void store() noexcept
    {
        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
    }

    static __m128d load (const float* left, const float* right, int i) noexcept
    {
        return _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
    }

    static void save (__m128d x, float* left, float* right, int i) noexcept
    {
        const auto f = _mm_cvtpd_ps (x);
        _mm_store_ss (left + i, f);
        _mm_store_ss (right + i, _mm_shuffle_ps (f, f, 1));
    }

    TVKIIRFilter& l;
    TVKIIRFilter& r;
    __m128d b0, b1, b2, a1, a2, z1, z2, nextZ1 {}, nextZ2 {};
};
#endif

#if defined(__SSE2__)
/** processSeries' pass over two or three settled filters (count): their
    sections' arithmetic with the coefficients and states held in registers.
    Returns where a runaway sample stopped the pass (numSamples without one). */
int processSettledSeries (TVKMultiFilter<0, TVKIIRFilter>* const* filters, int count, float* left, float* right,
                          int numSamples) noexcept;
#endif

/** Settled single-section filters in series over a block in place, in one
    pass (their recursions overlap), with the results of each filter's
    processBlock in turn; a filter still ramping, or a sample that would run
    away, hands the rest of the block to the filters' own code. */
inline void processSeries (TVKMultiFilter<0, TVKIIRFilter>* const* filters, int numFilters, float* left, float* right,
                           int numSamples) noexcept
{
    constexpr int maxFilters = 4;
    const auto count = std::clamp (numFilters, 0, maxFilters);
    int start = 0;

#if defined(__SSE2__)
    const auto settled = std::all_of (filters, filters + count, [] (const auto* f) { return f->isSettled(); });

    if (settled && (count == 2 || count == 3))
        start = processSettledSeries (filters, count, left, right, numSamples);
    else if (settled && count > 1)
    {
        // At most four sections, built in place: the lanes hold references.
        alignas (TVKIIRSectionLanes) unsigned char storage[maxFilters][sizeof (TVKIIRSectionLanes)];
        TVKIIRSectionLanes* lanes[maxFilters] {};

        for (int f = 0; f < count; ++f)
            lanes[f] =
                new (storage[f]) TVKIIRSectionLanes (filters[f]->getSection (0, 0), filters[f]->getSection (1, 0));

        for (; start < numSamples; ++start)
        {
            auto x = TVKIIRSectionLanes::load (left, right, start);
            auto ok = true;

            for (int f = 0; f < count && ok; ++f)
                ok = lanes[f]->step (x, x);

            if (! ok)
                break;

            for (int f = 0; f < count; ++f)
                lanes[f]->commit();

            TVKIIRSectionLanes::save (x, left, right, start);
        }

        for (int f = 0; f < count; ++f)
        {
            lanes[f]->store();
            lanes[f]->~TVKIIRSectionLanes();
        }
    }
#endif

    if (start < numSamples)
        for (int f = 0; f < count; ++f)
            filters[f]->processBlock (left + start, right + start, numSamples - start);
}
