#pragma once

#include <cstdint>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/TVKDSPBase.h"
#include "dsp/dynamics/TVKEnvelopeDetector.h"

/** Feed-forward compressor/expander with a side-chain input, used for
    ducking. Gain laws by mode, with g = level / threshold and exponent e:
    0 downward compression, g^e above the threshold (e = 1/ratio - 1);
    1 limiting, g^-1 above the threshold; 2 upward compression, g^e below the
    threshold (e = 1/ratio - 1, boost capped); 3 downward expansion, g^e below
    the threshold (e = ratio - 1; ratio 64 or more gates); 4 upward expansion,
    g^e above the threshold (boost capped).

    Audio thread only; prepare sizes nothing and may run there too. */
class TVKDynamicsAmp final : public TVKDSPBase<3>
{
public:
    static constexpr float limitingRatio = 64.0f;
    /** Upward modes never raise the level by more than +24 dB. */
    static constexpr float maximumBoost = 15.848932f;

    enum Mode
    {
        compress = 0,
        limit = 1,
        upwardCompress = 2,
        expand = 3,
        upwardExpand = 4
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setParameters (int newMode, float attackSeconds, float releaseSeconds, float thresholdDb, float ratio,
                        float stereoLink, int detectorMode, bool immediate) noexcept;

    void processSample (float& left, float& right, float& sideLeft, float& sideRight) noexcept;

    /** processSample over a block; the side chain may be the signal itself
        (each side sample is read before its signal sample is written). */
    void processBlock (float* left, float* right, const float* sideLeft, const float* sideRight,
                       int numSamples) noexcept;

    /** processBlock with the signal as its own side chain, each sample first
        put through before (left, right), a filter ahead of the gate. One pass,
        so that the filter's recursion and the detectors' overlap. */
    template <typename Before>
    void processBlockAfter (float* left, float* right, int numSamples, Before&& before) noexcept
    {
        if (isRamping())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                before (left[i], right[i]);
                auto sl = left[i];
                auto sr = right[i];
                processSample (left[i], right[i], sl, sr);
            }
            return;
        }

        SettledRun run (*this);

        for (int i = 0; i < numSamples; ++i)
        {
            before (left[i], right[i]);
            run.step (left[i], right[i], left[i], right[i]);
        }

        run.store (*this);
    }

    /** Detector levels to zero, ramps at their targets, cached times forgotten
        so that the next setter applies everything. */
    void reset() noexcept override;

    /** Gain of a mode for a level against a threshold. */
    [[nodiscard]] static float gainFor (int mode, float level, float threshold, float exponent) noexcept;

private:
    enum SmootherIndex
    {
        thresholdSmoother = 0,
        exponentSmoother = 1,
        linkSmoother = 2
    };

    void setOne (int index, float value, bool jump) noexcept;
    [[nodiscard]] bool isRamping() const noexcept;

    /** The settled path (ramps at their targets) over a run: both detectors
        and the gain law with their state in registers. Each law is 1 on one
        side of the threshold (level / threshold rounds to at most 1 below it
        and at least 1 above it): only the other side needs the division and
        the power, and a gain of 1 is no multiply at all. */
    class SettledRun
    {
    public:
        explicit SettledRun (const TVKDynamicsAmp& amp) noexcept
            : mode (amp.mode), threshold (amp.smoothers[thresholdSmoother].getTargetValue()),
              exponent (amp.smoothers[exponentSmoother].getTargetValue()),
              unityAbove (mode == upwardCompress || mode == expand),
#if defined(__SSE2__)
              attack (_mm_setr_ps (amp.detectors[0].attack, amp.detectors[1].attack, 0.0f, 0.0f)),
              release (_mm_setr_ps (amp.detectors[0].release, amp.detectors[1].release, 0.0f, 0.0f)),
              levels (_mm_setr_ps (amp.detectors[0].level, amp.detectors[1].level, 0.0f, 0.0f)),
              links (_mm_set1_ps (amp.smoothers[linkSmoother].getTargetValue())), thresholds (_mm_set1_ps (threshold))
#else
              link (amp.smoothers[linkSmoother].getTargetValue()),
              coefficients { { { amp.detectors[0].release, amp.detectors[0].attack },
                               { amp.detectors[1].release, amp.detectors[1].attack } } },
              levels { amp.detectors[0].level, amp.detectors[1].level }
#endif
        {
        }

        /** The detectors step on the side chain, then the gains scale l and r. */
        void step (float& l, float& r, float sideL, float sideR) noexcept
        {
#if defined(__SSE2__)
            // Lanes 0 and 1 are the left and right detectors. Which way a level
            // moves is the sign of level - |x| (0 exactly where the choice makes
            // no difference), and both products are made, so that no compare
            // waits in the recursion; the floor is a branch, rarely taken.
            const auto magnitude = _mm_and_ps (_mm_unpacklo_ps (_mm_set_ss (sideL), _mm_set_ss (sideR)),
                                               _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
            const auto distance = _mm_sub_ps (levels, magnitude);
            const auto rising = _mm_castsi128_ps (_mm_srai_epi32 (_mm_castps_si128 (distance), 31));
            const auto moved = _mm_or_ps (_mm_and_ps (rising, _mm_mul_ps (distance, attack)),
                                          _mm_andnot_ps (rising, _mm_mul_ps (distance, release)));
            levels = _mm_add_ps (moved, magnitude);
            const auto low = _mm_cmplt_ps (levels, _mm_set1_ps (TVKEnvelopeDetector::minimumLevel));

            if ((_mm_movemask_ps (low) & bothLanes) != 0)
                levels = _mm_andnot_ps (low, levels);

            const auto louder = _mm_max_ps (levels, _mm_shuffle_ps (levels, levels, _MM_SHUFFLE (3, 2, 0, 1)));
            const auto linked = _mm_add_ps (levels, _mm_mul_ps (links, _mm_sub_ps (louder, levels)));
            const auto off = unityAbove ? _mm_cmplt_ps (linked, thresholds) : _mm_cmpgt_ps (linked, thresholds);
            const auto scaled = _mm_movemask_ps (off) & bothLanes;

            if (scaled == 0)
                return;

            if ((scaled & 1) != 0)
                l *= TVKDynamicsAmp::gainFor (mode, _mm_cvtss_f32 (linked), threshold, exponent);
            if ((scaled & 2) != 0)
                r *= TVKDynamicsAmp::gainFor (mode, _mm_cvtss_f32 (_mm_shuffle_ps (linked, linked, 1)), threshold,
                                              exponent);
#else
            const auto levelL = follow (0, sideL);
            const auto levelR = follow (1, sideR);
            l *= gainFor (levelL, levelR, levelL);
            r *= gainFor (levelL, levelR, levelR);
#endif
        }

        void store (TVKDynamicsAmp& amp) const noexcept
        {
#if defined(__SSE2__)
            amp.detectors[0].level = _mm_cvtss_f32 (levels);
            amp.detectors[1].level = _mm_cvtss_f32 (_mm_shuffle_ps (levels, levels, 1));
#else
            amp.detectors[0].level = levels[0];
            amp.detectors[1].level = levels[1];
#endif
        }

    private:
#if defined(__SSE2__)
        static constexpr int bothLanes = 3;
#else
        float follow (size_t side, float x) noexcept
        {
            auto& level = levels[side];
            const auto magnitude = std::abs (x);
            level = (level - magnitude) * coefficients[side][magnitude > level ? 1 : 0] + magnitude;

            if (level < TVKEnvelopeDetector::minimumLevel)
                level = 0.0f;

            return level;
        }

        [[nodiscard]] float gainFor (float levelL, float levelR, float own) const noexcept
        {
            const auto louder = std::max (levelL, levelR);
            const auto linked = own + link * (louder - own);
            const auto onUnitySide = unityAbove ? ! (linked < threshold) : ! (linked > threshold);
            return onUnitySide ? 1.0f : TVKDynamicsAmp::gainFor (mode, linked, threshold, exponent);
        }
#endif

        int mode;
        float threshold, exponent;
        bool unityAbove;
#if defined(__SSE2__)
        __m128 attack, release, levels, links, thresholds;
#else
        float link;
        std::array<std::array<float, 2>, 2> coefficients;
        std::array<float, 2> levels;
#endif
    };

    std::array<TVKEnvelopeDetector, 2> detectors;
    int mode = compress;
    float lastAttack = -1.0f;
    float lastRelease = -1.0f;
    int lastDetectorMode = -1;

    // The last settings a ramping set took, as bits: the same again changes
    // nothing (equal targets leave running ramps alone), so it is skipped.
    struct SettingsMemo
    {
        int mode;
        std::uint32_t attack, release, threshold, ratio, link;
        int detectorMode;

        bool operator== (const SettingsMemo& o) const noexcept
        {
            return mode == o.mode && attack == o.attack && release == o.release && threshold == o.threshold &&
                   ratio == o.ratio && link == o.link && detectorMode == o.detectorMode;
        }
    };

    SettingsMemo lastSettings {};
    bool lastSettingsValid = false;
};
