#pragma once

#include "dsp/TVKDSPBase.h"

/** A smoothed gain in decibels for a stereo pair. The dB value ramps
    linearly; the factor 10^(dB/20) is recomputed only when the dB value
    moved, and below fadeFloorDb it is faded linearly to 0 at silenceDb, so a
    gain control's bottom end reaches true silence without a step.

    Audio thread only, under the owner's lock; prepare sizes nothing. */
class TVKGain final : public TVKDSPBase<1>
{
public:
    static constexpr float defaultSilenceDb = -60.0f;
    static constexpr float defaultFadeFloorDb = -48.0f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Ends the ramp at its target; the next sample takes the factor from it. */
    void reset() noexcept override;

    /** Jumps (immediate, or smoothing off) or ramps to the new dB value. A value
        that is not finite keeps the last target. */
    void setGainDb (float newDb, bool immediate) noexcept;

    /** The factor for the next sample: advances the ramp while one runs. */
    [[nodiscard]] float getNextGain() noexcept
    {
        if (ramping)
            advance();

        return linearGain;
    }

    void processSample (float& left, float& right) noexcept
    {
        advance();
        left *= linearGain;
        right *= linearGain;
    }

    /** The factors of the next numSamples samples, as numSamples calls of processSample take them. */
    void fillGains (float* gains, int numSamples) noexcept;

    /** Per sample while ramping, else one constant multiply per channel. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The factor of a dB value for the two fade limits (0 at or below silenceDb). */
    [[nodiscard]] static float gainForDb (float db, float fadeFloorDb, float silenceDb) noexcept;

    float currentDb = 0.0f;
    float linearGain = 1.0f;
    float silenceDb = defaultSilenceDb;
    float fadeFloorDb = defaultFadeFloorDb;
    bool ramping = false;

private:
    void advance() noexcept;
};
