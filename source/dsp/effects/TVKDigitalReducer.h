#pragma once

#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"

/** A low-resolution converter for a stereo pair: sample-and-hold at a reduced
    (optionally randomly jittered) rate, quantisation to a number of bits, and
    short linear glides that soften the steps. Each channel runs its own
    Reducer; this block smooths the five controls (bits, rate, jitter, step
    smoothing, glide time).

    Audio thread only (one voice owns it); prepare allocates nothing. */
class TVKDigitalReducer final : public TVKDSPBase<5>
{
public:
    static constexpr float fullBits = 16.0f;
    static constexpr float fullRateHz = 40000.0f;

    enum Smoother
    {
        bitDepthSmoother,
        rateSmoother,
        jitterSmoother,
        stepSmoothingSmoother,
        glideTimeSmoother
    };

    enum RoundingMode
    {
        roundToNearest,
        roundAwayFromZero,
        roundTowardZero
    };

    struct Parameters
    {
        int roundingMode = roundToNearest;
        float bitDepth = fullBits;
        float sampleRate = fullRateHz; // Hz
        float jitter = 0.0f;           // 0 .. 1
        float filterAmount = 0.0f;     // 0 .. 1: step smoothing, and the glide time from it
    };

    /** A linear glide toward the latest input over a time that may change while it runs. */
    struct Glide
    {
        /** One step toward x over `seconds`; x itself when the time is under a sample. */
        float process (float x, float sampleRate, float seconds) noexcept;
        /** At rest at 0. */
        void stop() noexcept;

        float current = 0.0f;
        float target = 0.0f;
        int remaining = 0;
        float step = 0.0f;
        int length = 0;
    };

    /** One channel's converter. */
    class Reducer final : public TVKDSPBase<0>
    {
    public:
        static constexpr float slowestJitterRateHz = 40.0f;

        /** Seeded, so renders repeat; each channel starts from its own seed. */
        explicit Reducer (juce::int64 initialSeed);

        void prepare (float newSampleRate, float maximumBlockSize) override;

        /** Clears the holds and glides; the random sequence restarts from its seed. */
        void reset() noexcept override;

        void setRandomSeed (juce::int64 newSeed) noexcept;

        [[nodiscard]] float processSample (float x, float bits, float rate, float jitter, float smoothing,
                                           float glideSeconds) noexcept;

        float holdPhase = 0.0f;
        float heldNew = 0.0f;
        float heldOld = 0.0f;
        float cachedBits = 0.0f;
        float levels = 0.0f;
        int roundingMode = roundToNearest;
        Glide outputGlide;
        juce::Random random;
        float jitterRate = fullRateHz;
        float jitterPhase = 0.0f;
        float jitterNew = 0.0f;
        float jitterOld = 0.0f;
        Glide jitterGlide;

    private:
        void clearHolds() noexcept;
        [[nodiscard]] float quantise (float y, float bits) noexcept;

        juce::int64 seed;
    };

    /** Holds and glides cleared; controls at 16 bits, 40 kHz, no jitter, no smoothing. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Clears both channels and ends every ramp at its target. */
    void reset() noexcept override;

    /** Values that are not finite keep their last target. */
    void setParameters (const Parameters& parameters, bool immediate) noexcept;

    /** Seeds both channels' jitter (each its own sequence); for repeatable renders. */
    void setRandomSeed (juce::int64 seed) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** The glide time for a filter amount: none at 0, 0.8 ms at 1. */
    [[nodiscard]] static float glideSecondsFor (float filterAmount) noexcept;

    Reducer left { 0x5EED }, right { 0x5EEE };
};
