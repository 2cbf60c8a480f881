#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKDspMath.h"
#include "dsp/oscillators/TVKOptimizedSineOsc.h"

/** Stereo chorus of one to four voices. Each voice is a short stereo line
    whose left and right delays (5 to 70 ms) follow two slow sine LFOs a
    quarter cycle apart per voice. The LFOs are read once per block and the
    delays glide to the new targets over 10 ms, so the per-sample path holds
    no trigonometry. Voices are summed, or combined by a rotation (the
    reverb's form).

    Smoother 0 (linear): the feedback gain. prepare allocates the lines;
    setParameters (once per block), processSample and reset run on the audio
    thread. The display values are written there and read by the chorus panel
    on the message thread. */
class TVKSimpleChorus final : public TVKDSPBase<1>
{
public:
    static constexpr int maximumVoices = 4;
    static constexpr float shortestDelaySeconds = 0.005f;
    static constexpr float depthRangeSeconds = 0.065f;
    static constexpr float lineSeconds = 0.075f;
    static constexpr double glideSeconds = 0.01;
    static constexpr float leftLfoOffset = 0.0625f;
    static constexpr float rightLfoOffset = 0.9375f;
    /** Loop gains beyond this would make a voice grow; no owner asks for more. */
    static constexpr float maximumFeedback = 0.999999f;

    TVKSimpleChorus() noexcept;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Once per block. depth and width 0..1, rate in Hz, voices 1..4 (0 acts
        as 1, more as 4); numSamples is the block's length, by which the LFOs
        move. A value that is not finite keeps the last one. */
    void setParameters (float depth, float newRate, float newWidth, float feedback, std::uint64_t voices,
                        bool rotationCombine, int numSamples, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** In place, the same output as numSamples calls of processSample (bit for
        bit), with the display values written once at the end. Any length;
        audio thread. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** processBlock for an owner that weighs the output by zero: the lines,
        glides, positions and last reads move exactly as processBlock moves
        them, and the reads that only make the output are left out while the
        feedback rests at 0 (with feedback every read is written back, so the
        whole chunk runs and its output is dropped). Audio thread. */
    void advanceBlock (const float* left, const float* right, int numSamples) noexcept;

    /** Silences the voices, restarts the LFOs and the line position and ends
        every glide at its target: the next samples are those of a fresh block
        given the same settings. */
    void reset() noexcept override;

    /** The two LFOs' read offsets in cycles (construction: leftLfoOffset and
        rightLfoOffset); owners with several choruses spread them apart. */
    void setLfoOffsets (float left, float right) noexcept
    {
        lfoLeft.phaseOffset = left;
        lfoRight.phaseOffset = right;
    }
    [[nodiscard]] float getLfoOffset (int side) const noexcept
    {
        return side == 0 ? lfoLeft.phaseOffset : lfoRight.phaseOffset;
    }

    [[nodiscard]] std::uint64_t getVoiceCount() const noexcept { return voiceCount; }
    [[nodiscard]] float getCompensation() const noexcept { return compensation; }
    [[nodiscard]] int getLineLength() const noexcept { return lineLength; }
    [[nodiscard]] double getLfoPhase (int side) const noexcept { return side == 0 ? lfoLeft.phase : lfoRight.phase; }

    // For the chorus panel: written on the audio thread, read anywhere.
    std::atomic<float> displayRate { 0.0f }, displayWidth { 0.0f }, displayFeedback { 0.0f };
    std::atomic<std::uint64_t> displayVoiceCount { 0 };
    std::array<std::atomic<float>, maximumVoices> voiceDelayLeft {}, voiceDelayRight {};

private:
    /** A delay's linear glide: the steps of a linear TVKParameterSmoother,
        value for value, with its state open so that a chunk inside the glide
        runs as plain additions. */
    struct Glide
    {
        void setRampLength (int numSteps) noexcept
        {
            stepsToTarget = numSteps;
            setCurrentAndTargetValue (target);
        }

        void setCurrentAndTargetValue (float value) noexcept
        {
            current = target = value;
            countdown = 0;
        }

        void setTargetValue (float newTarget) noexcept
        {
            // An equal target keeps a running glide undisturbed. The LFO moves the
            // targets every block: the quick test settles that usual case.
            if (! TVKDspMath::clearlyDifferent (newTarget, target) &&
                (TVKDspMath::approximatelyEqual (newTarget, target) || newTarget == target))
                return;

            if (stepsToTarget <= 0)
            {
                setCurrentAndTargetValue (newTarget);
                return;
            }

            target = newTarget;
            countdown = stepsToTarget;
            step = (target - current) / static_cast<float> (countdown);
        }

        [[nodiscard]] float getNextValue() noexcept
        {
            if (countdown <= 0)
                return target;

            if (--countdown > 0)
                current += step;
            else
                current = target;

            return current;
        }

        [[nodiscard]] bool isSmoothing() const noexcept { return countdown > 0; }

        float current = 0.0f, target = 0.0f, step = 0.0f;
        int countdown = 0, stepsToTarget = 0;
    };

    struct Voice
    {
        std::vector<float> lineLeft, lineRight;
        Glide delayLeft, delayRight;
        float lastLeft = 0.0f, lastRight = 0.0f;
        bool holdsAudio = false;
    };

    /** The voices' silence, on a change of voice count: the LFOs run on. */
    void silenceVoices() noexcept;
    /** Up to this many samples of each voice run before the voices are combined. */
    static constexpr int chunkLength = 64;
    void processChunk (float* left, float* right, int numSamples) noexcept;
    /** advanceBlock for one chunk of at most safeChunkLength samples. */
    void advanceChunk (const float* left, const float* right, int numSamples) noexcept;
    /** The glides of the active voices moved by numSamples steps, as glideAllDelays moves them. */
    void advanceAllDelays (int numSamples) noexcept;
    /** The read of processChunk's sample j from a line, for a delay in seconds. */
    [[nodiscard]] float readAt (const float* line, int j, float seconds) const noexcept;
    /** The two delays in seconds for each sample of a chunk. */
    static void glideDelays (Voice& voice, float* left, float* right, int numSamples) noexcept;
    /** One glide's values for each sample of a chunk. */
    static void glideRun (Glide& glide, float* to, int numSamples) noexcept;
    /** Rows 2k and 2k + 1: voice k's left and right delays for each sample of a chunk (active voices). */
    using DelayRows = std::array<std::array<float, chunkLength>, 2 * maximumVoices>;
    void glideAllDelays (DelayRows& rows, int numSamples) noexcept;
    /** The active voices' glides side by side (left, right, next voice...) with
        their values and steps; returns for how many of numSamples every one still adds. */
    static constexpr size_t glideLanes = 2 * maximumVoices;
    int gatherGlides (std::array<Glide*, glideLanes>& glides, std::array<float, glideLanes>& current,
                      std::array<float, glideLanes>& step, int numSamples) noexcept;
    /** One line's reads over a chunk from the delays in seconds (overwritten). */
    void runVoiceSide (const float* line, float* position, float* out, int numSamples) noexcept;
    /** One line's writes over a chunk: input plus the fed-back previous read. */
    void writeVoiceSide (float* line, const float* input, const float* out, float last, const float* feedback,
                         int numSamples) noexcept;
    int safeChunkLength = 1;

    /** Without feedback every voice's line holds the same input: after a
        whole line of samples without it the voices read the first voice's
        lines and only those are written, until feedback returns and the
        others get copies. */
    void unshareLines() noexcept;
    /** processSample's writes and reads while the lines are shared. */
    void processShared (float left, float right) noexcept;
    void countFeedback (bool anyFeedback, int numSamples) noexcept
    {
        if (anyFeedback)
        {
            zeroFeedbackRun = 0;
            return;
        }

        zeroFeedbackRun = std::min (lineLength, zeroFeedbackRun + numSamples);
        sharedLines = sharedLines || zeroFeedbackRun >= lineLength;
    }
    int zeroFeedbackRun = 0;
    bool sharedLines = false;
    /** How many of the latest chunks' samples wrote zero to every line that
        is read: from a line length on, the lines are silent. */
    int silentWrites = 0;
    /** processChunk's moves when silent lines take a silent chunk. */
    void processSilentChunk (float* left, float* right, int numSamples, bool anyFeedback, float lastFeedback) noexcept;

    std::uint64_t voiceCount = 0;
    float width = 0.0f;
    float rate = 0.0f;
    float depthSetting = 0.0f;
    std::array<Voice, maximumVoices> voices;
    std::array<float, maximumVoices> voiceOutLeft {}, voiceOutRight {};
    int writePosition = 0;
    int lineLength = 1;
    TVKOptimizedSineOsc lfoLeft, lfoRight;
    bool combineMode = false;
    /** [1, 0, cos(pi / 4), sin(pi / 4)]: the rotation that combines voices 0, 2 and 3. */
    std::array<float, 4> rotation {};
    float compensation = 1.0f;
};
