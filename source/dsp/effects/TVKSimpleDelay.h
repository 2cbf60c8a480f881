#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKDspMath.h"

/** Stereo delay line: the left and right channels are read at their own
    ramped delay times (linear interpolation, one sample at least), and a
    ramped feedback gain scales the newest echo for owners that feed it back
    (addFeedback before processSample), through an optional processor.

    The line holds the longest time its owner asks for (24 s unless the owner
    sets less before prepare), so a one-sample feedback loop does not carry
    megabytes of silence.

    Smoothers (linear): 0 left time, 1 right time (seconds), 2 feedback gain.
    prepare allocates (message thread, or the audio thread when the graph
    prepares a node lazily); everything else runs on the audio thread. */
class TVKSimpleDelay final : public TVKDSPBase<3>
{
public:
    enum SmootherIndex
    {
        leftTimeSmoother = 0,
        rightTimeSmoother = 1,
        feedbackSmoother = 2
    };

    static constexpr float longestDelaySeconds = 24.0f;
    static constexpr float initialDelaySeconds = 0.01f;
    /** Gains beyond this would make the loop grow; no owner asks for more. */
    static constexpr float maximumFeedbackGain = 0.999999f;

    using FeedbackProcessor = std::function<void (float&, float&)>;

    TVKSimpleDelay() = default;
    TVKSimpleDelay (const TVKSimpleDelay&) = delete;
    TVKSimpleDelay& operator= (const TVKSimpleDelay&) = delete;

    /** The longest time the owner will set (up to 24 s); takes effect at the next prepare. */
    void setMaximumDelayTime (float seconds) noexcept;
    [[nodiscard]] float getMaximumDelayTime() const noexcept { return maximumDelaySeconds; }

    /** Sizes and clears the line; times back to 10 ms (or the maximum if
        shorter), feedback to 0, ramps of the shared length. */
    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Ramp length of all three smoothers; ends running ramps. Call after every prepare. */
    void setSmoothingTime (float seconds) noexcept;

    /** Times are held to one sample .. the maximum; a value that is not
        finite keeps the last one. */
    void setParameters (float leftTime, float rightTime, float feedback, bool immediate) noexcept;

    struct Pair
    {
        float left = 0.0f, right = 0.0f;
    };

    /** One feedback step: the newest echo times the ramped gain, through the
        processor; returns the input plus it. */
    Pair addFeedback (float inputLeft, float inputRight) noexcept;

    /** Writes one stereo sample and reads the two delayed ones into outputLeft and outputRight;
        inline for owners that run a feedback loop a sample at a time. */
    void processSample (float left, float right) noexcept;

    /** processSample while neither time ramps and tapsFollowTimes(): the same
        writes and reads, for owners that run a loop a sample at a time. */
    void processSampleAtTaps (float left, float right) noexcept;

    /** The read positions are those of the present times, as after a processSample at them. */
    [[nodiscard]] bool tapsFollowTimes() const noexcept
    {
        return tapLeft.seconds == smoothers[leftTimeSmoother].getCurrentValue() &&
               tapRight.seconds == smoothers[rightTimeSmoother].getCurrentValue();
    }

    /** How many samples readBlock may read at once: fewer than the shorter
        delay, so that none of them is written in the same block; 0 while a
        time ramps or a feedback processor is set. */
    [[nodiscard]] int settledRun() const noexcept;

    /** The next numSamples outputs (at most settledRun()), as processSample
        would read them; nothing moves until writeBlock. */
    void readBlock (float* readLeft, float* readRight, int numSamples) const noexcept;

    /** addFeedback over a block whose echoes readBlock gave: the input plus
        each ramped feedback gain times the echo of the sample before. */
    void addFeedbackBlock (const float* inputLeft, const float* inputRight, const float* readLeft,
                           const float* readRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** Writes the block readBlock was read for, as processSample would, and
        takes its last outputs. */
    void writeBlock (const float* left, const float* right, const float* readLeft, const float* readRight,
                     int numSamples) noexcept;

    /** Silences the line and the feedback pair and ends the ramps at their targets. */
    void reset() noexcept override;

    /** Silences the line and the feedback pair only (times, gain and ramps stay). */
    void clearLine() noexcept;

    [[nodiscard]] int getLineLength() const noexcept { return lineLength; }

    FeedbackProcessor feedbackProcessor;
    float outputLeft = 0.0f, outputRight = 0.0f;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;

private:
    /** Where a time reads: whole samples back from the write position and
        the fraction toward the next sample, kept for the last time asked. */
    struct Tap
    {
        float seconds = -1.0f;
        int samplesBack = 1;
        float fraction = 0.0f;
    };

    [[nodiscard]] float read (const std::vector<float>& channel, float seconds, Tap& tap) noexcept;
    [[nodiscard]] float readAt (const std::vector<float>& channel, const Tap& tap) const noexcept;
    [[nodiscard]] double delaySamples (float seconds) const noexcept;
    void readRun (const std::vector<float>& channel, float seconds, float* out, int numSamples) const noexcept;

    std::vector<float> lineLeft, lineRight;
    int writePosition = 0;
    int lineLength = 1;
    double longestDelaySamples = 1.0;
    float maximumDelaySeconds = longestDelaySeconds;
    bool lineHoldsAudio = false;
    Tap tapLeft, tapRight;
};

inline double TVKSimpleDelay::delaySamples (float seconds) const noexcept
{
    // The delay in samples is the single-precision product, so that times set
    // in seconds land on whole samples as they do at the parameter; the
    // position is formed in double, which keeps the fraction exact far into a long line.
    return std::clamp (static_cast<double> (seconds * sampleRate), 1.0, longestDelaySamples);
}

inline float TVKSimpleDelay::read (const std::vector<float>& channel, float seconds, Tap& tap) noexcept
{
    if (seconds != tap.seconds)
    {
        // The read position (write position - delay) is exact in double, so
        // it lies ceil(delay) whole samples back plus that fraction.
        const auto delay = delaySamples (seconds);
        const auto back = std::ceil (delay);
        tap.seconds = seconds;
        tap.samplesBack = static_cast<int> (back);
        tap.fraction = static_cast<float> (back - delay);
    }

    return readAt (channel, tap);
}

inline float TVKSimpleDelay::readAt (const std::vector<float>& channel, const Tap& tap) const noexcept
{
    auto i = writePosition - tap.samplesBack;

    if (i < 0)
        i += lineLength;

    const auto fraction = tap.fraction;
    const auto next = i + 1 == lineLength ? 0 : i + 1;
    const auto value =
        (1.0f - fraction) * channel[static_cast<size_t> (i)] + fraction * channel[static_cast<size_t> (next)];
    return TVKDspMath::flush (value);
}

inline void TVKSimpleDelay::processSample (float left, float right) noexcept
{
    const auto leftTime = smoothers[leftTimeSmoother].getNextValue();
    const auto rightTime = smoothers[rightTimeSmoother].getNextValue();

    lineHoldsAudio = true;
    lineLeft[static_cast<size_t> (writePosition)] = left;
    lineRight[static_cast<size_t> (writePosition)] = right;

    outputLeft = read (lineLeft, leftTime, tapLeft);
    outputRight = read (lineRight, rightTime, tapRight);
    feedbackLeft = outputLeft;
    feedbackRight = outputRight;

    if (++writePosition == lineLength)
        writePosition = 0;
}

inline void TVKSimpleDelay::processSampleAtTaps (float left, float right) noexcept
{
    lineHoldsAudio = true;
    lineLeft[static_cast<size_t> (writePosition)] = left;
    lineRight[static_cast<size_t> (writePosition)] = right;

    outputLeft = readAt (lineLeft, tapLeft);
    outputRight = readAt (lineRight, tapRight);
    feedbackLeft = outputLeft;
    feedbackRight = outputRight;

    if (++writePosition == lineLength)
        writePosition = 0;
}
