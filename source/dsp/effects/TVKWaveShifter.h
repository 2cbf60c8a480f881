#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKLevelFollower.h"
#include "dsp/effects/TVKAmpModulator.h"
#include "dsp/effects/TVKFrequencyShifter.h"
#include "dsp/effects/TVKSimpleDelay.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/filters/TVKVariableBandpass.h"

/** The ring shift effect's signal path: a frequency shift (mode 0), a ring
    modulation (1) or an amplitude modulation (2) of the input, with a
    one-sample feedback loop around it and a low-passed phase modulation by the
    input (FM). Shift, phase and FM values ramp per sample. While nothing
    ramps, samples take a shorter way (the fixed values read once, both
    channels' filters in vector lanes) with the same results bit for bit.

    Smoothers (linear): 0 shift left, 1 shift right (Hz), 2 phase offset left,
    3 phase offset right (cycles), 4 drive amount of the feedback hook, 5 FM
    amount, 6 unused (kept at 1).

    Threads: prepare on the message thread (or the audio thread when the graph
    prepares lazily); setParameters once per block, then processSample per
    sample or processBlock, on the audio thread. The display record is
    written on the audio thread and read by the response display on the
    message thread. */
class TVKWaveShifter final : public TVKDSPBase<7>
{
public:
    enum Mode
    {
        frequencyShiftMode = 0,
        ringModulationMode = 1,
        amplitudeModulationMode = 2
    };

    enum SmootherIndex
    {
        shiftLeftSmoother = 0,
        shiftRightSmoother = 1,
        offsetLeftSmoother = 2,
        offsetRightSmoother = 3,
        driveSmoother = 4,
        fmAmountSmoother = 5,
        spareSmoother = 6
    };

    /** The feedback line reads one sample back; it starts at 10 ms after a
        prepare and glides down, so it holds that much. */
    static constexpr float feedbackLineSeconds = TVKSimpleDelay::initialDelaySeconds;
    static constexpr float feedbackSmoothingSeconds = 0.05f;
    /** A mode index no caller passes: the first setParameters counts as a mode change. */
    static constexpr std::int32_t noMode = 3;

    struct Settings
    {
        /** Shift or oscillator frequency in Hz (may be negative). */
        float frequency = 0.0f;
        /** Phase spread -1..1: left -stereo / 4 cycles, right +stereo / 4. */
        float stereo = 0.0f;
        std::int32_t modeIndex = noMode;
        /** 0 hertz, 3 tempo-synced (display only). */
        std::int32_t frequencyKind = 0;
        float fmAmount = 0.0f;
        float fmCutoff = 20000.0f;
        /** 0..0.999 from the node; above 1 the hook's drive stage engages. */
        float feedback = 0.0f;
        /** The display range is 1.5 x this. */
        float maxFrequency = 0.0f;
    };

    /** What the response display reads, field by field. */
    struct DisplayState
    {
        std::atomic<float> frequency { 0.0f }, shiftLeft { 0.0f }, shiftRight { 0.0f };
        std::atomic<std::int32_t> frequencyKind { 0 };
        std::atomic<float> range { 0.0f }, skew { 0.0f }, feedback { 0.0f }, stereo { 0.0f };
        std::atomic<std::int32_t> modeIndex { 0 };
    };

    TVKWaveShifter();
    TVKWaveShifter (const TVKWaveShifter&) = delete;
    TVKWaveShifter& operator= (const TVKWaveShifter&) = delete;

    void prepare (float newSampleRate, float maximumBlockSize) override;

    /** Once per block before processing. immediate clears the feedback loop
        and restarts the phases; shift, phase and FM values ramp either way.
        A field that is not finite keeps its last value. */
    void setParameters (const Settings& settings, bool immediate) noexcept;

    void processSample (float& left, float& right) noexcept;

    /** processSample over a block in place, with the same results. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** processSample's general form, which follows every ramp and filter
        update as it goes; processSample and processBlock give its results
        bit for bit, taking a shorter way while nothing moves. */
    void processMovingSample (float& left, float& right) noexcept;

    /** Back to the state a prepare leaves, with the last settings applied at
        once as the owner does after a prepare: the output then matches a
        freshly prepared block given the same settings. */
    void reset() noexcept override;

    [[nodiscard]] const Settings& getAppliedSettings() const noexcept { return appliedSettings; }
    [[nodiscard]] float getFeedbackGainTarget() const noexcept
    {
        return delay.smoothers[TVKSimpleDelay::feedbackSmoother].getTargetValue();
    }
    [[nodiscard]] int getFeedbackLineLength() const noexcept { return delay.getLineLength(); }

    bool feedbackFilterEnabled = true;
    float displaySkew = 0.0f;
    DisplayState displayState;
    std::atomic<bool> displayChanged { false };

private:
    [[gnu::always_inline]] inline void feedbackHook (float& left, float& right) noexcept;
    /** No ramp runs and no filter waits to be recomputed: runSettled may take over. */
    [[nodiscard]] bool canRunSettled() const noexcept;
    /** Starts settled runs when canRunSettled(): the ramps' fixed values read once, the FM low-pass packed. */
    [[nodiscard]] bool enterSettled() noexcept;
    /** Back to the general path, before anything retunes, clears or runs the sub-blocks another way. */
    void leaveSettled() noexcept;
    /** processSample's arithmetic with the values enterSettled read. */
    [[gnu::always_inline]] inline void runSettled (float* left, float* right, int numSamples) noexcept;
    /** The sub-blocks' ramps and memories as their prepare leaves them. */
    void restartAfterPrepare() noexcept;
    void updateDisplay (const Settings& s, float shift) noexcept;

    TVKFrequencyShifter frequencyShifter;
    TVKAmpModulator ampModulator;
    TVKSimpleDelay delay;
    TVKVariableBandpass feedbackFilter;
    TVKLevelFollower levelFollower;
    TVKMultiFilter<0, TVKIIRFilter> fmFilter;
    float fmValueLeft = 0.0f, fmValueRight = 0.0f;
    float driveGain = 1.0f;
    float attackSamples = -1.0f, releaseSamples = -1.0f;
    // Settings the filters were last given; NaN or false until then.
    float fmCutoffApplied = 0.0f;
    bool feedbackBandTuned = false;
    Settings appliedSettings;
    bool hasSettings = false;
    /** What settled runs read, fixed while they go on. */
    struct SettledValues
    {
        float shiftLeft = 0.0f, shiftRight = 0.0f, offsetLeft = 0.0f, offsetRight = 0.0f;
        float fmScale = 0.0f, feedbackGain = 0.0f;
        bool shifting = false;
    };

    /** Settled runs go on (and the FM low-pass's sections are packed in fmLanes);
        setters, resets and prepares end them, and the next sample looks again. */
    bool settled = false;
    SettledValues held;
    TVKFrequencyShifter::BiquadLanes fmLanes;
};
