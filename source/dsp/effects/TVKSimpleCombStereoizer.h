#pragma once

#include <vector>

#include "dsp/TVKDSPBase.h"

/** Widens a stereo signal: the mid signal, delayed by one period of the comb
    frequency, is added to the left side and subtracted from the right, so the
    two sides carry complementary combs (the peaks of one on the notches of
    the other) while their sum stays twice the mid. With level compensation
    the mid and comb parts are turned down as the amount rises.

    Smoothers (linear): 0 amount (0..1, below 0 acts as 0), 1 comb frequency
    in Hz. prepare allocates; the rest runs on the audio thread. */
class TVKSimpleCombStereoizer final : public TVKDSPBase<2>
{
public:
    enum SmootherIndex
    {
        amountSmoother = 0,
        frequencySmoother = 1
    };

    static constexpr float lineSeconds = 0.1f;
    static constexpr float initialFrequencyHz = 200.0f;
    /** Below this the comb holds one period of 20 Hz. */
    static constexpr float lowestFrequencyHz = 20.0f;
    static constexpr float longestPeriodSeconds = 0.05f;
    /** The comb part's loss at full amount with compensation on. */
    static constexpr float compensationDepth = 0.25f;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Ramps (or with immediate jumps) both settings; a value that is not finite keeps the last one. */
    void setParameters (float amount, float frequencyHz, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** In place, the same output as numSamples calls of processSample (bit for
        bit). Any length; audio thread. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Silences the line and ends the ramps at their targets. */
    void reset() noexcept override;

    [[nodiscard]] int getLineLength() const noexcept { return lineLength; }

    bool levelCompensation = false;

private:
    /** One sample at the given (already smoothed) amount and frequency. */
    inline void processAt (float amount, float frequency, float& left, float& right) noexcept;
    /** Catmull-Rom at fraction t past line index i. */
    [[nodiscard]] inline float combAt (int i, float t) const noexcept;
    static constexpr int chunkLength = 64;
    /** Settled settings, the delay already set for them. */
    void processSettledChunk (float amount, float* left, float* right, int numSamples) noexcept;
    /** The first read index of a settled chunk without a wrap of the write
        position whose reads follow each other at one fraction (set here);
        -1 for any other chunk. */
    [[nodiscard]] int steadyStart (int numSamples, float& fraction) noexcept;
    /** The comb values of a chunk whose reads wrap or jump, index by index. */
    void gatherComb (const int* index, const float* fraction, float* comb, int numSamples) const noexcept;

    std::vector<float> line;
    int writePosition = 0;
    int lineLength = 1;
    // The delay in samples for the last frequency: it changes only while the frequency ramps.
    float delayFrequency = -1.0f;
    double delaySamples = 0.0;
    /** Every read position of this delay is exact in double precision:
        worked out on first use after the delay changes. */
    [[nodiscard]] bool isDelayOnGrid() noexcept;
    bool delayOnGrid = false;
    bool gridChecked = false;
};
