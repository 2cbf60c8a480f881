#pragma once

#include <atomic>

#include "dsp/filters/TVKMultiFilter.h"

/** Morphing filter: Zavalishin TPT state-variable sections whose outputs are
    blended low-pass -> band-pass -> high-pass -> notch by a morph position.
    Order 0 runs one section (12 dB/oct); order 2 runs two in series with the
    Q split as a fourth-order Butterworth pair scaled by the resonance.

    Threads: audio thread; `responseChanged` is read and cleared by displays. */
class TVKTPTMorphFilter final : public TVKDSPBase<1>
{
public:
    static constexpr int singleOrder = 0;
    static constexpr int doubleOrder = 2;
    /** Q factors of a fourth-order Butterworth as two second-order sections. */
    static constexpr float butterworthQA = 0.7653669f;
    static constexpr float butterworthQB = 1.8477591f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setParameters (int newOrder, float cutoffHz, float q, float spread, float morph, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;
    /** Sample by sample while the morph or a section ramps, then the rest of the
        block with fixed settings. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Clears both sections; every ramp ends at its target. */
    void reset() noexcept override;

    /** The parabolic blend: a at t <= 0, b at t >= 1. */
    [[nodiscard]] static float blend (float a, float b, float t) noexcept
    {
        if (t <= 0.0f)
            return a;

        if (t >= 1.0f)
            return b;

        return (1.0f - t * t) * a + (2.0f - t) * t * b;
    }

    /** Morph of the four outputs at M = 3 x morph (0..3). */
    [[nodiscard]] static float morphOutputs (float lp, float bp, float hp, float notch, float m) noexcept;

    [[nodiscard]] int getOrder() const noexcept { return order; }
    [[nodiscard]] float getMorph() const noexcept { return lastMorph; }

    TVKMultiFilter<0, TVKTPTFilter> sectionA;
    TVKMultiFilter<0, TVKTPTFilter> sectionB;
    std::atomic<bool> responseChanged { true };

private:
    static constexpr int unsetOrder = -1;
    [[nodiscard]] bool isSettled() const noexcept;
    float stepSection (TVKMultiFilter<0, TVKTPTFilter>& section, int channel, float x, float m) noexcept;

    int order = unsetOrder;
    float lastMorph = 0.0f;
};
