#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dsp/TVKDSPBase.h"

/** Feedback-free diffusion networks: cascaded stages of fractional delay
    lines mixed by an orthonormal Hadamard matrix (the input diffuser of
    Jot-style and Dattorro-style reverbs). Two forms exist:
    TVKFixedDiffuser<2, 4, 1>, the voice's two-stage four-line diffuser, and
    TVKFixedDiffuser<4, 8, 1>, the reverb's four-stage eight-line network whose
    stage values the reverb drives.

    Audio thread only; prepare allocates the lines, processing never does. */
template <int NumStages, int NumChannels, int Variant>
class TVKFixedDiffuser;

/** N linear ramps that stop at their targets, one smoother each. Every new
    target restarts a full-length ramp from the present value (a target set
    again mid-ramp included). `current` holds the values of the last step. */
template <int N>
class TVKDiffuserRamp
{
public:
    explicit TVKDiffuserRamp (int length) noexcept { setRampLength (length); }

    /** Ends every ramp at its target. */
    void setRampLength (int length) noexcept
    {
        for (auto& ramp : ramps)
            ramp.setRampLength (length);

        rampLength = length;
        stepsLeft = 0;
        refresh();
    }

    /** A value that is not finite keeps the last target (it would poison the ramp). */
    void setTarget (int i, float value, bool immediate) noexcept
    {
        if (! std::isfinite (value))
            return;

        auto& ramp = ramps[static_cast<size_t> (i)];

        if (immediate)
        {
            ramp.setCurrentAndTargetValue (value);
        }
        else
        {
            ramp.restartTowards (value);
            stepsLeft = rampLength;
        }

        current[static_cast<size_t> (i)] = ramp.getCurrentValue();
    }

    /** Ends every ramp at its target. */
    void settle() noexcept
    {
        for (auto& ramp : ramps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());

        stepsLeft = 0;
        refresh();
    }

    void jumpAll (float value) noexcept
    {
        for (auto& ramp : ramps)
            ramp.setCurrentAndTargetValue (value);

        stepsLeft = 0;
        current.fill (value);
    }

    /** One step of every ramp; nothing to do once the last one has arrived
        (a ramp at its target stays there). */
    void advance() noexcept
    {
        if (stepsLeft <= 0)
            return;

        --stepsLeft;

        for (size_t k = 0; k < static_cast<size_t> (N); ++k)
            current[k] = ramps[k].getNextValue();
    }

    /** numSamples calls of advance, ramp k's values going into rows[k]
        (rows of at least numSamples). */
    template <typename Rows>
    void advanceInto (Rows& rows, int numSamples) noexcept
    {
        const auto n = std::max (0, numSamples);
        const auto steps = std::clamp (stepsLeft, 0, n);

        for (size_t k = 0; k < static_cast<size_t> (N); ++k)
        {
            // A local copy stays in registers through the steps.
            auto ramp = ramps[k];
            auto* row = rows[k].data();
            int i = 0;

            for (; i < steps && ramp.isSmoothing(); ++i)
                row[i] = ramp.getNextValue();

            ramps[k] = ramp;

            // An arrived ramp gives its target; after the last step the value holds.
            const auto held = i < steps ? ramp.getTargetValue() : (i > 0 ? row[i - 1] : current[k]);
            std::fill (row + i, row + n, held);

            if (n > 0)
                current[k] = held;
        }

        stepsLeft -= steps;
    }

    std::array<float, N> current {};

private:
    void refresh() noexcept
    {
        for (size_t k = 0; k < static_cast<size_t> (N); ++k)
            current[k] = ramps[k].getCurrentValue();
    }

    std::array<TVKParameterSmoother, N> ramps {};
    int rampLength = 0;
    // Steps until every ramp has arrived: the longest ramp begun since.
    int stepsLeft = 0;
};

/** One delay line in a shared store, read with linear interpolation; delays
    are limited to the line's length. */
struct TVKDiffuserLine
{
    void write (float x) noexcept
    {
        data[static_cast<size_t> (writeIndex)] = x;

        if (++writeIndex >= length)
            writeIndex = 0;
    }

    /** A delay of d reads the sample written d - 1 steps earlier (at least the last one). */
    [[nodiscard]] float read (float delay) const noexcept { return readAt (data, length, writeIndex, delay); }

    /** read on a line's fields held apart, so block loops keep them in registers. */
    [[nodiscard]] static float readAt (const float* lineData, int lineLength, int lineWriteIndex, float delay) noexcept
    {
        // Whole and fractional parts apart, so long lines keep sub-sample precision.
        const auto d = std::clamp (delay, 1.0f, static_cast<float> (lineLength - 1));
        const auto whole = static_cast<int> (d);
        const auto fraction = d - static_cast<float> (whole);

        auto base = lineWriteIndex - whole;
        if (base < 0)
            base += lineLength;

        if (fraction <= 0.0f)
            return lineData[static_cast<size_t> (base)];

        // Position base - fraction lies between base - 1 and base.
        const auto previous = base == 0 ? lineLength - 1 : base - 1;
        return fraction * lineData[static_cast<size_t> (previous)] +
               (1.0f - fraction) * lineData[static_cast<size_t> (base)];
    }

    float* data = nullptr;
    int length = 1;
    int writeIndex = 0;
};

template <>
class TVKFixedDiffuser<2, 4, 1> final : public TVKDSPBase<1>
{
public:
    static constexpr int numLines = 4;
    static constexpr float stageGain = 0.5f; // makes the 4-point Hadamard orthonormal
    static constexpr double rampSeconds = 0.01;
    static constexpr int unpreparedRampLength = 441;
    static constexpr float preparedSizeSeconds = 0.2f;

    struct Stage
    {
        float gain = stageGain;
        std::array<float, numLines> currentDelays {};
        std::array<float, numLines> baseDelays { 2.0f / 7.0f, 3.0f / 7.0f, 5.0f / 7.0f, 1.0f };
        std::vector<float> store;
        std::array<TVKDiffuserLine, numLines> lines;

        void process (std::array<float, numLines>& frame, float scale) noexcept;
        void allocate (const std::array<int, numLines>& lengths);
        void clear() noexcept;
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Once per block: size in seconds (up to the maximum size), tilt, LFO depth
        and rate, and the samples the LFO advances. */
    void setParameters (float sizeSeconds, float tilt, float depth, float lfoRate, int numSamples,
                        bool immediate) noexcept;

    void processSample (float* left, float* right) noexcept;

    /** Clears the lines, restarts the LFO at its start phase and ends every
        ramp; the next setParameters then applies its values at once, as after
        prepare. */
    void reset() noexcept override;

    /** Delay scale in samples. */
    [[nodiscard]] TVKParameterSmoother& sizeSmoother() noexcept { return smoothers[0]; }
    [[nodiscard]] const Stage& getStage (int index) const noexcept { return index == 0 ? stage1 : stage2; }
    [[nodiscard]] const TVKDiffuserRamp<2>& getStageScales() const noexcept { return stageScales; }
    [[nodiscard]] const TVKDiffuserRamp<2>& getStageWeights() const noexcept { return stageWeights; }
    [[nodiscard]] const TVKDiffuserRamp<4>& getInputGains() const noexcept { return inputGains; }

    float maximumSize = 2.0f;
    float divisor = 3.0f;
    double lfoStartPhase = 0.0;

private:
    void computeModulation (float depth) noexcept;
    void computeProportions() noexcept;

    Stage stage1, stage2;
    std::array<float, numLines> frame {};
    std::array<float, numLines> accumulator {};
    std::array<float, 4> lfoValues {};
    std::array<float, 2> proportions {};
    TVKDiffuserRamp<2> stageScales { unpreparedRampLength };
    TVKDiffuserRamp<2> stageWeights { unpreparedRampLength };
    TVKDiffuserRamp<4> inputGains { unpreparedRampLength };
    float skew = 1.0f;
    double lfoPhase = 0.0;
    double lfoFrequency = 0.0;
    bool settleNextSetter = false;
};

template <>
class TVKFixedDiffuser<4, 8, 1> final : public TVKDSPBase<1>
{
public:
    static constexpr int numStages = 4;
    static constexpr int numLines = 8;
    static constexpr float stageGain = 0.35355338f; // 1 / sqrt 8
    static constexpr float maximumSizeSeconds = 2.0f;
    static constexpr float preparedSizeSeconds = 0.2f;
    static constexpr double rampSeconds = 0.01;
    static constexpr int unpreparedRampLength = 441;

    /** Each line's share of the stage's delay scale: spread, never equal, so
        the echoes of one stage do not pile up. */
    static constexpr std::array<float, numLines> lineFractions { 0.2969f, 0.3719f, 0.4531f, 0.5281f,
                                                                 0.6094f, 0.7031f, 0.8281f, 1.0f };

    struct Stage
    {
        std::vector<float> store;
        std::array<TVKDiffuserLine, numLines> lines;
        std::array<float, numLines> delays {}; // samples, last processed
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** The longest run of frames processStageChunk takes at once. */
    static constexpr int maxChunk = 256;
    /** Frames held line by line: channels[j][i] is line j's input (then output) at frame i. */
    using Chunk = std::array<std::array<float, maxChunk>, numLines>;

    /** One stage on the eight-channel frame in place at a delay scale in samples. */
    void processStage (int stage, std::array<float, numLines>& frameInOut, float delayScale) noexcept;

    /** processStage on numSamples (up to maxChunk) frames in turn, frame i at
        delayScales[i]: the same results, one line at a time. With sums, each
        output frame i is also added to them weighted by sumGains[i]. */
    void processStageChunk (int stage, Chunk& channels, const float* delayScales, int numSamples, Chunk* sums = nullptr,
                            const float* sumGains = nullptr) noexcept;

    /** Clears the lines, the modulation and the frames; every ramp ends at its target. */
    void reset() noexcept override;
    void clear() noexcept { reset(); }

    [[nodiscard]] TVKParameterSmoother& sizeSmoother() noexcept { return smoothers[0]; }
    [[nodiscard]] const Stage& getStage (int index) const noexcept { return stages[static_cast<size_t> (index)]; }
    [[nodiscard]] int getRampLength() const noexcept { return rampLength; }

    /** Driven by the reverb: stage scales and gains, channel gains, their ramps,
        the slow modulation's phase and values, and the working frames. */
    TVKDiffuserRamp<numStages> stageScales { unpreparedRampLength };
    TVKDiffuserRamp<numStages> stageGains { unpreparedRampLength };
    TVKDiffuserRamp<numLines> channelGains { unpreparedRampLength };
    std::array<float, numStages> modulationValues {};
    double modulationPhase = 0.0;
    double modulationFrequency = 0.0;
    float stageShapeSkew = 1.0f;
    std::array<float, numLines> frame {};
    std::array<float, numLines> accumulator {};

private:
    std::array<Stage, numStages> stages;
    int rampLength = unpreparedRampLength;
};
