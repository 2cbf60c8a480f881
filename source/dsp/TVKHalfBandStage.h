#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/TVKDspMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** One polyphase IIR half-band stage: two chains of first-order allpass
    sections (coefficients designed for a given count and transition band)
    that halve the rate. Used by the pitch estimator's decimator cascade.

    Plain value type; design() may run anywhere, push() is real-time safe. */
class TVKHalfBandStage
{
public:
    static constexpr int numCoefficients = 12;
    static constexpr int sectionsPerPath = numCoefficients / 2;

    /** Elliptic half-band design for numCoefficients and a transition width
        (normalised to the input rate, 0 .. 0.5). */
    [[nodiscard]] static std::array<double, numCoefficients> designCoefficients (double transition);

    /** Phase delay, in input samples, of the stage at a normalised frequency
        (cycles per input sample). */
    [[nodiscard]] static double phaseDelay (const std::array<double, numCoefficients>& coefficients,
                                            double normalisedFrequency);

    void setCoefficients (const std::array<double, numCoefficients>& coefficients) noexcept;
    void reset() noexcept;

    /** Takes one input sample; returns true with `out` set once per input pair. */
    bool push (float x, float& out) noexcept
    {
        if (! hasPending)
        {
            pending = x;
            hasPending = true;
            return false;
        }

        hasPending = false;
        // The earlier sample runs through the odd coefficients, the later one
        // through the even ones.
        out = 0.5f * (runPath (oddPath, pending) + runPath (evenPath, x));
        return true;
    }

    /** push() over `count` samples: writes each output to `out` (which may be
        `in`) and returns how many there were. */
    int pushBlock (const float* in, int count, float* out) noexcept
    {
        return pushBlockTo (in, count, [out] (int k, float value) { out[k] = value; });
    }

    /** pushBlock handing output k to sink (k, value) as soon as it is made, so
        that a caller's own recursion on the outputs overlaps the stage's. The
        sink may write in[k] (each input is read before that). */
    template <typename Sink>
    int pushBlockTo (const float* in, int count, Sink&& sink) noexcept
    {
        int made = 0;
        int i = 0;

        if (hasPending && count > 0)
        {
            sink (made++, 0.5f * (runPath (oddPath, pending) + runPath (evenPath, in[0])));
            hasPending = false;
            i = 1;
        }

        const auto pairs = (count - i) / 2;

        if (pairs >= minimumPipelinedPairs)
        {
            runPairs (in + i, pairs, [&sink, made] (int k, float value) { sink (made + k, value); });
            made += pairs;
            i += 2 * pairs;
        }
        else
        {
            // The paths' memories stay in locals over the run.
            auto odd = oddPath;
            auto even = evenPath;

            for (; i + 1 < count; i += 2)
            {
                const auto later = in[i + 1];
                sink (made++, 0.5f * (runPath (odd, in[i]) + runPath (even, later)));
            }

            oddPath = odd;
            evenPath = even;
        }

        if (i < count)
        {
            pending = in[i];
            hasPending = true;
        }

        return made;
    }

    /** Whether the next push completes a pair (gives an output). */
    [[nodiscard]] bool isPending() const noexcept { return hasPending; }

    /** Doubles the rate: one input sample gives two outputs, the even path's
        first. A stage used this way never decimates. */
    void interpolate (float x, float& first, float& second) noexcept
    {
        first = runPath (evenPath, x);
        second = runPath (oddPath, x);
    }

    /** interpolate() over `count` samples: writes 2 * count outputs to `out`,
        which must not overlap `in`. */
    void interpolateBlock (const float* in, int count, float* out) noexcept
    {
#if defined(__SSE2__)
        if (count >= minimumPipelinedPairs)
        {
            // Both paths take the same sample.
            runPipelined (
                count, [in] (int t) { return _mm_set1_ps (in[t]); },
                [out] (int k, float odd, float even)
                {
                    out[2 * k] = even;
                    out[2 * k + 1] = odd;
                });
            return;
        }
#endif
        for (int i = 0; i < count; ++i)
            interpolate (in[i], out[2 * i], out[2 * i + 1]);
    }

private:
    struct Path
    {
        std::array<float, sectionsPerPath> coefficient {};
        std::array<float, sectionsPerPath + 1> memory {}; // x[n-1] of section 0, then y[n-1] of each section
    };

    static constexpr int minimumPipelinedPairs = 2 * sectionsPerPath;

#if defined(__SSE2__)
    // sectionsAfter[j][r]: the lanes of register r (odd and even path of
    // section 2r, then of 2r + 1) whose section comes after section j.
    using LaneMasks = std::array<std::array<std::array<std::uint32_t, 4>, 3>, sectionsPerPath - 1>;
    alignas (16) static constexpr LaneMasks sectionsAfter = []
    {
        LaneMasks masks {};

        for (std::size_t j = 0; j < masks.size(); ++j)
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t lane = 0; lane < 4; ++lane)
                    masks[j][r][lane] = 2 * r + lane / 2 > j ? 0xffffffffu : 0u;

        return masks;
    }();
#endif

    /** `pairs` input pairs through both paths (outputs may overwrite inputs
        already read), handing sink (k, value) the mean of pair k's outputs. */
    template <typename Sink>
    void runPairs (const float* in, int pairs, Sink&& sink) noexcept
    {
#if defined(__SSE2__)
        runPipelined (
            pairs, [in] (int t) { return _mm_unpacklo_ps (_mm_load_ss (in + 2 * t), _mm_load_ss (in + 2 * t + 1)); },
            [&sink] (int k, float odd, float even) { sink (k, 0.5f * (odd + even)); });
#else
        for (int k = 0; k < pairs; ++k)
        {
            const auto later = in[2 * k + 1];
            sink (k, 0.5f * (runPath (oddPath, in[2 * k]) + runPath (evenPath, later)));
        }
#endif
    }

#if defined(__SSE2__)
    /** `count` steps through both paths: step t's inputs are the low two
        lanes of load (t) (the odd path's, then the even path's), and
        emit (t, odd, even) gets its outputs. Section s works on step t - s
        while section 0 takes step t, so the sections' recursions overlap
        instead of running one after another; each section does runPath's
        arithmetic. The flush is a branch, rarely taken, so that it does not
        lengthen the recursion. */
    template <typename Load, typename Emit>
    void runPipelined (int count, Load&& load, Emit&& emit) noexcept
    {
        static_assert (sectionsPerPath == 6, "three registers of two sections of both paths");
        // Lanes of register r: odd and even path of section 2r, then of section 2r + 1.
        constexpr int registers = 3;
        const auto lanes = [] (const auto& odd, const auto& even, int first)
        {
            const auto a = static_cast<std::size_t> (first);
            return _mm_setr_ps (odd[a], even[a], odd[a + 1], even[a + 1]);
        };

        __m128 c[registers], x[registers], y[registers];

        for (int r = 0; r < registers; ++r)
        {
            c[r] = lanes (oddPath.coefficient, evenPath.coefficient, 2 * r);
            x[r] = lanes (oddPath.memory, evenPath.memory, 2 * r);     // each section's last input
            y[r] = lanes (oddPath.memory, evenPath.memory, 2 * r + 1); // and its last output
        }

        const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto flushFloor = _mm_set1_ps (TVKDspMath::floatFlushFloor);
        const auto tiny = [&] (__m128 v) { return _mm_cmplt_ps (_mm_and_ps (v, absMask), flushFloor); };

        // Step t: section s takes step t - s when that step exists. While the
        // pipeline fills (t < 5) the sections after t wait; while it drains
        // (t = count + j) those up to j are done: count is at least 12, so a
        // fixed mask per j says which.
        enum class Ramp
        {
            none,
            filling,
            draining
        };

        const auto step = [&] (int t, Ramp ramp, int j)
        {
            const auto pair = t < count ? load (t) : _mm_setzero_ps();
            const __m128 input[registers] { _mm_shuffle_ps (pair, y[0], _MM_SHUFFLE (1, 0, 1, 0)),
                                            _mm_shuffle_ps (y[0], y[1], _MM_SHUFFLE (1, 0, 3, 2)),
                                            _mm_shuffle_ps (y[1], y[2], _MM_SHUFFLE (1, 0, 3, 2)) };

            __m128 next[registers], small[registers];

            for (int r = 0; r < registers; ++r)
            {
                next[r] = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (input[r], y[r]), c[r]), x[r]);
                small[r] = tiny (next[r]);
            }

            if (_mm_movemask_ps (_mm_or_ps (_mm_or_ps (small[0], small[1]), small[2])) != 0)
                for (int r = 0; r < registers; ++r)
                    next[r] = _mm_andnot_ps (small[r], next[r]);

            for (int r = 0; r < registers; ++r)
            {
                if (ramp == Ramp::none)
                {
                    y[r] = next[r];
                    x[r] = input[r];
                    continue;
                }

                const auto later = _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (
                    sectionsAfter[static_cast<std::size_t> (j)][static_cast<std::size_t> (r)].data())));
                // Filling: the later sections keep their memories; draining: only they move.
                if (ramp == Ramp::filling)
                {
                    y[r] = _mm_or_ps (_mm_and_ps (later, y[r]), _mm_andnot_ps (later, next[r]));
                    x[r] = _mm_or_ps (_mm_and_ps (later, x[r]), _mm_andnot_ps (later, input[r]));
                }
                else
                {
                    y[r] = _mm_or_ps (_mm_and_ps (later, next[r]), _mm_andnot_ps (later, y[r]));
                    x[r] = _mm_or_ps (_mm_and_ps (later, input[r]), _mm_andnot_ps (later, x[r]));
                }
            }

            // The last section has finished step t - 5.
            if (t >= sectionsPerPath - 1)
            {
                const auto odd = _mm_cvtss_f32 (_mm_shuffle_ps (y[2], y[2], _MM_SHUFFLE (2, 2, 2, 2)));
                const auto even = _mm_cvtss_f32 (_mm_shuffle_ps (y[2], y[2], _MM_SHUFFLE (3, 3, 3, 3)));
                emit (t - (sectionsPerPath - 1), odd, even);
            }
        };

        const auto last = count + sectionsPerPath - 1;
        int t = 0;

        for (; t < sectionsPerPath - 1; ++t)
            step (t, Ramp::filling, t);
        for (; t < count; ++t)
            step (t, Ramp::none, 0);
        for (; t < last; ++t)
            step (t, Ramp::draining, t - count);

        alignas (16) float xs[4 * registers], ys[4 * registers];

        for (int r = 0; r < registers; ++r)
        {
            _mm_store_ps (xs + 4 * r, x[r]);
            _mm_store_ps (ys + 4 * r, y[r]);
        }

        oddPath.memory[0] = xs[0];
        evenPath.memory[0] = xs[1];

        for (std::size_t s = 0; s < static_cast<std::size_t> (sectionsPerPath); ++s)
        {
            oddPath.memory[s + 1] = ys[2 * s];
            evenPath.memory[s + 1] = ys[2 * s + 1];
        }
    }
#endif

    static float runPath (Path& path, float x) noexcept
    {
        for (int s = 0; s < sectionsPerPath; ++s)
        {
            // Flushed: a silent input must not leave the sections decaying through denormals.
            const auto y = TVKDspMath::flush ((x - path.memory[static_cast<std::size_t> (s + 1)]) *
                                                  path.coefficient[static_cast<std::size_t> (s)] +
                                              path.memory[static_cast<std::size_t> (s)]);
            path.memory[static_cast<std::size_t> (s)] = x;
            x = y;
        }

        path.memory[sectionsPerPath] = x;
        return x;
    }

    Path evenPath, oddPath;
    float pending = 0.0f;
    bool hasPending = false;
};
