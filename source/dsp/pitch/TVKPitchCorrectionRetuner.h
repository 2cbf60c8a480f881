#pragma once

#include "dsp/TVKDSPBase.h"
#include "dsp/pitch/TVKScale.h"

/** Pitch-correction retune core: turns a detected pitch into a target note on
    its scale and a correction ratio (target frequency / pitch). The candidate
    note is the nearer of the scale's snaps of the whole notes either side of
    the pitch (the snap mode's tie rule acts on a whole note itself). The target
    switches only after the minimum note time and once the pitch has passed
    the midpoint to the new note by the hysteresis; it is released after the
    release time without a pitch. The ratio moves from its value at a note
    change to the new note's ratio over the retune speed (a linear crossfade,
    so speed 0 is hard tuning), or follows a target frequency that glides in
    semitones over the glide time; it is then raised to the retune amount and
    limited to the ratio range.

    Audio thread only: prepare, setters and process run under the owning
    node's lock; nothing allocates. */
class TVKPitchCorrectionRetuner final : public TVKDSPBase<1>
{
public:
    static constexpr float referencePitchHz = 440.0f;
    static constexpr int referenceNote = 69;

    struct Parameters
    {
        TVKScale::Settings scale;
        float retuneAmount = 1.0f;     // exponent 0..1 of the correction ratio
        float retuneSpeed = 0.0f;      // seconds
        float referenceShift = 0.0f;   // semitones added to the note grid
        float minimumNoteTime = 0.0f;  // seconds on a note before it may switch
        float switchHysteresis = 0.0f; // semitones beyond the midpoint
        double releaseTime = 0.05;     // seconds unvoiced before release; negative = never
        bool returnToUnity = true;
        int unused = 0;
        bool glideActive = false;
        float glideTime = 0.0f; // seconds
        float minimumRatio = 0.5f;
        float maximumRatio = 2.0f;
        bool snapThroughScale = true;
        int snapMode = 1;

        [[nodiscard]] bool operator== (const Parameters& other) const noexcept;
    };

    struct Result
    {
        int targetNote = -1;
        float ratio = 1.0f;
    };

    void prepare (float newSampleRate, float maximumBlockSize) override;

    void setParameters (const Parameters& newParameters, bool immediate) noexcept;
    void setScale (const TVKScale::Settings& settings) noexcept;

    /** One detected pitch (Hz; 0 or less means none). */
    Result process (float pitchHz) noexcept
    {
        // A held pitch on a settled note: only the counters move.
        if (steady && pitchHz == steadyPitch && ! smoothers[0].isSmoothing())
        {
            unvoicedSamples = 0;
            ++samplesOnNote;
            return steadyResult;
        }

        return processChanging (pitchHz);
    }

    /** count detected pitches: each sample's ratio and target note, as
        process would give them one after another. While the pitch snaps to
        the target and no ramp, glide or amount moves, the ratios come in a
        pass of their own, one division each. */
    void processBlock (const float* pitches, float* ratios, int* targetNotes, int count) noexcept;

    /** Target and candidate notes -1, counters 0, pitch history -1, ratio and
        glide ramps at 1 and the amount ramp at its target. */
    void reset() noexcept override;

    /** Frequency of a grid note with the reference shift applied. */
    [[nodiscard]] double noteToFrequency (double note) const noexcept;
    /** Grid note (fractional) of a frequency, reference shift removed. */
    [[nodiscard]] double frequencyToNote (double hz) const noexcept;

    [[nodiscard]] const TVKScale& getScale() const noexcept { return scale; }
    [[nodiscard]] const Parameters& getParameters() const noexcept { return parameters; }
    [[nodiscard]] int getTargetNote() const noexcept { return targetNote; }

private:
    /** Nearest allowed note to a fractional note; -1 when the scale has none. */
    [[nodiscard]] int nearestAllowedNote (double note) const noexcept;
    void selectTarget (double detectedNote) noexcept;
    void startNoteChange (int newTarget) noexcept;
    void reselectTarget() noexcept;
    Result processChanging (float pitchHz) noexcept;
    /** The sample's counters, glide, ratio and steadiness, once the pitch has
        been taken. */
    Result finishSample (float amount, bool voiced, bool inBand, float pitchHz) noexcept;
    /** The pitch snaps to the target through the target's band: processChanging
        would keep the target and convert no pitch. */
    [[nodiscard]] bool isOnTargetBand (float pitchHz) const noexcept;
    /** The samples at the start of pitches that fall on the target's band
        while nothing else moves, all at once; how many (0 when none). */
    int processSettledOnBand (const float* pitches, float* ratios, int* targetNotes, int count) noexcept;
    /** The grid note of the last pitch, converted now if the band below let it wait. */
    [[nodiscard]] double detectedNote() noexcept;
    /** The band of pitches around a detected note that all snap to the target. */
    void findTargetBand (double note) noexcept;

    TVKScale scale;
    Parameters parameters;
    // The last settings setParameters took, as given.
    Parameters requested;
    bool requestedValid = false;

    int targetNote = -1;
    int candidateNote = -1;
    int samplesOnNote = 0;
    int unvoicedSamples = 0;
    double lastDetectedNote = -1.0;
    float lastPitch = -1.0f;
    // The tracked pitch holds for whole analysis hops: the last conversions
    // are reused while their inputs stay the same.
    float cachedHz = -1.0f, cachedHzShift = 0.0f;
    double cachedHzNote = -1.0;
    double cachedGoal = -1.0, cachedGoalFrequency = 0.0;
    float cachedGoalShift = 0.0f;
    double cachedRatioGoal = -1.0;
    float cachedRatioPitch = -1.0f, cachedLiveRatio = 1.0f;
    bool snapCacheValid = false;
    double snapCacheNote = -1.0;
    int snapCacheResult = -1;
    int snapCacheBelow = 0, snapCacheLower = -1, snapCacheUpper = -1;

    // Ratio crossfade at a note change: from `rampStartRatio` to the live ratio.
    float rampStartRatio = 1.0f;
    float rampProgress = 1.0f;
    float rampIncrement = 1.0f;
    float currentRatio = 1.0f;

    // Glided target frequency, in grid semitones.
    double glideNote = -1.0;
    double glideStep = 0.0;
    int glideRemaining = 0;
    int ratioRampLength = 0;
    int glideRampLength = 0;

    // Pitches strictly between these (Hz) snap to `bandTarget` under `bandShift`:
    // there the target holds, and the pitch need not become a note at all.
    bool bandValid = false;
    int bandTarget = -1;
    float bandShift = 0.0f;
    double bandLowHz = 0.0, bandHighHz = 0.0;
    // lastDetectedNote is owed for lastPitch under owedShift.
    bool detectedNoteOwed = false;
    float owedShift = 0.0f;

    // Set when the same pitch next time gives the same result.
    bool steady = false;
    float steadyPitch = -1.0f;
    Result steadyResult;
};
