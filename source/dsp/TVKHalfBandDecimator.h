#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/TVKHalfBandStage.h"

/** Brings a signal from the host rate down to 48 kHz or below by repeated
    halving with polyphase IIR half-band stages, and (unless decimateOnly) back
    up again. Priming pushes 2^k - 1 zeros into the decimation stages and
    queues as many zeros on the interpolation side, so that a block of n host
    samples always decimates to as many samples as the interpolation needs to
    give n back.

    The owner runs each Stage::process in order (or decimate, which does so),
    processes the decimated block, then calls upsample with the decimated
    count and the host count of the same block.

    Audio thread only, inside the owning node's processing; prepare (inside
    the node's prepare) allocates, nothing else does. */
class TVKHalfBandDecimator
{
public:
    /** The transition band of every stage, normalised to the stage's input rate. */
    static constexpr double designTransition = 0.011337868480725623; // 500 / 44100
    static constexpr double highestOutputRate = 48000.01;
    static constexpr int maxStages = 8;
    /** The latency is the phase delay at this frequency (at most 0.49 of a stage's rate). */
    static constexpr double latencyFrequencyHz = 4000.0;
    static constexpr double highestNormalisedLatencyFrequency = 0.49;
    static constexpr int defaultNominalBlockSize = 256;

    /** A decimation stage: halves a block in place. An odd sample left over
        pairs with the first sample of the next block. */
    struct Stage
    {
        /** Returns the number of output samples written over the start of samples. */
        int process (float* samples, int count) noexcept;

        TVKHalfBandStage filter;
    };

    /** An interpolation stage: doubles a block. */
    struct InterpolationStage
    {
        void process (const float* input, int count, float* output) noexcept;

        TVKHalfBandStage filter;
    };

    /** Number of halvings for a rate: the smallest k with rate / 2^k at most 48 kHz. */
    [[nodiscard]] static int stagesForRate (double sampleRate) noexcept;

    void prepare (double sampleRate, int maximumBlockSize);

    /** Clears every stage and primes the chain again, as prepare does. */
    void reset() noexcept;

    /** Runs the decimation stages over a block in place; returns its length at outputRate. */
    int decimate (float* samples, int count) noexcept;

    /** Interpolates `count` samples at outputRate from the start of samples and
        writes exactly outputCount samples at inputRate over them; samples holds
        outputCount. count is the decimated length of the same block. */
    void upsample (float* samples, int count, int outputCount) noexcept;

    [[nodiscard]] int getNumStages() const noexcept { return static_cast<int> (decimationStages.size()); }

    std::vector<Stage> decimationStages;
    std::vector<InterpolationStage> interpolationStages;
    std::vector<float> workBufferA, workBufferB;
    /** Interpolated samples produced but not handed out yet; between blocks
        up to 2^(k+1) - 2 of them wait. */
    std::vector<float> pendingOutput;
    int32_t pendingCount = 0;
    int32_t primeLength = 0;
    int32_t initialPendingCount = 0;
    int32_t lastInputCount = 0;
    int32_t lastOutputCount = 0;
    int32_t nominalBlockSize = defaultNominalBlockSize;
    double cachedTransition = 0.0;
    double inputRate = 0.0;
    double outputRate = 0.0;
    /** Summed phase delay of every stage, in seconds. The owner adds
        initialPendingCount / inputRate for the queued samples. */
    double latencySeconds = 0.0;
    bool decimateOnly = false;
    bool isPrepared = false;

private:
    void prime() noexcept;

    std::array<double, TVKHalfBandStage::numCoefficients> coefficients {};
};
