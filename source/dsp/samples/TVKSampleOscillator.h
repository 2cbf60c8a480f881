#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "dsp/TVKChannelBuffer.h"
#include "dsp/TVKDSPBase.h"
#include "dsp/TVKGain.h"
#include "dsp/filters/TVKMultiFilter.h"
#include "dsp/oscillators/TVKUnison.h"
#include "dsp/samples/TVKSampleBase.h"
#include "dsp/samples/TVKSamplePlayhead.h"
#include "dsp/samples/TVKSampleStretcher.h"

/** One sample oscillator of a carrier voice. Two playback modes:
    - resampled (mode 0): up to 16 unison voices read the sample at the note's
      rate, each with its own playhead, start offset, pitch factor, time
      offset and stereo gains, with optional cross-modulation of the read
      position or the amplitude by another oscillator's per-voice output;
    - stretched (mode 1): the phase-vocoder stretcher plays the sample at an
      independent speed (up to 8.001) and pitch ratio (1/64.001 .. 64.001).
    Both share the range (start, end, loop start as fractions of the length),
    one-shot, loop and ping-pong play, reverse, fade-in and fade-out, the loop
    crossfade, a level in dB and an optional filter.

    Per block the owner calls setParameters, per note setNote and
    startPlayback, per sample processSample.

    Samples arrive decoded and at their final rate from the carrier's loader,
    which keeps each one in the release pool: dropping the previous sample in
    setParameters never frees it here. A stretcher is prepared for every
    quality, so changing quality on the audio thread is a switch and a reset.
    When the owner changes numChannels after prepare, needsRebuild() is set
    until the next prepare; meanwhile stretched playback keeps the prepared
    channel count.

    Threads: prepare allocates (where the carrier prepares); everything else
    runs on the carrier voice's audio thread and never allocates, locks,
    decodes or resamples. */
class TVKSampleOscillator final : public TVKDSPBase<1>
{
public:
    static constexpr int maxVoices = static_cast<int> (TVKUnison::maxVoices);
    static constexpr double maximumSpeed = TVKSampleStretcher::maximumRequestedSpeed;
    static constexpr float defaultCutoffHz = 20000.0f;
    static constexpr float minimumCutoffHz = 20.0f;
    static constexpr float maximumCutoffHz = 20000.0f;
    static constexpr float maximumCutoffFraction = 0.45f;
    static constexpr float maximumLevelDb = 24.0f;

    enum Mode : std::int32_t
    {
        resampled = 0,
        stretched = 1
    };

    enum ModulationKind : std::int32_t
    {
        positionModulation = 0,
        amplitudeShaping = 1
    };

    /** Filled by the carrier once per block; the sample pointer is moved in. */
    struct Settings
    {
        /** The sample's own rate over the oscillator's rate. */
        float sampleRateRatio = 1.0f;
        std::int32_t playMode = TVKSamplePlayhead::oneShot;
        bool reverse = false;
        float fadeInFraction = 0.0f;
        float fadeOutFraction = 0.0f;
        float crossfadeFraction = 0.0f;
        /** The unison's time offsets are scaled by (1 - amount)^2; the owner
            draws the start offsets within min(L, rate) x amount frames. */
        float startOffsetAmount = 0.0f;
        float startFraction = 0.0f;
        float endFraction = 1.0f;
        float loopStartFraction = 0.0f;
        bool loopFromStart = false;
        /** MIDI note 60 + rootOffset plays the sample at its own pitch. */
        std::int32_t rootOffset = 0;
        std::shared_ptr<const TVKSampleBase> sample;
        /** Held to at most maximumLevelDb. */
        float levelDb = 0.0f;
        /** 0 off; 1 high-pass, 2 low-pass, 3 band-pass, 4 notch. */
        std::int32_t filterType = 0;
        /** Held to 20 Hz .. min(20 kHz, 0.45 x rate). */
        float filterCutoff = defaultCutoffHz;
        /** Above 0: stretched playback. */
        std::int32_t stretch = 0;
        float modulationAmount = 0.0f;
        std::int32_t modulationKind = positionModulation;
        size_t voiceCount = 1;
        float unisonDetune = 0.0f;
        float unisonSpread = 0.0f;
        float speed = 1.0f;
        std::int32_t stretchQuality = 0;
    };

    TVKSampleOscillator();
    ~TVKSampleOscillator() override;

    void prepare (float newSampleRate, float newMaxBlockSize) override;

    /** Silent and stopped, ramps at their targets, every playhead at its
        start, the stretchers empty; the settings stay. */
    void reset() noexcept override;

    void setNote (float note) noexcept;
    void setParameters (Settings& newSettings, bool immediate) noexcept;
    /** Converts the range fractions to frames for every playhead; without a
        loaded sample nothing changes. */
    void updatePlaybackRange (bool resetPositions) noexcept;

    /** Starts a note: every playhead back at its start, the stretcher empty;
        plays only with a loaded, non-empty sample. */
    void startPlayback() noexcept;

    /** One output pair (zero when not playing). */
    void processSample (float& left, float& right) noexcept;

    /** Writes numSamples output pairs: the same as numSamples calls of
        processSample (bit for bit) with the note and the modulation inputs
        held over the block; voiceOutputLeft/Right then hold the last pair's
        voices. Any length; audio thread. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The same as setNote (notes[r]) and processBlock over the samples from
        starts[r] to starts[r + 1] for each of the numRuns runs in turn (bit
        for bit), with what does not move between runs done once: a voice's
        pitch may change every few samples. starts[0] is 0 and starts[numRuns]
        the length; with more than maxRuns runs, each run takes a call of its
        own. Audio thread. */
    void processRuns (float* left, float* right, const float* notes, const int* starts, int numRuns) noexcept;
    static constexpr int maxRuns = 64;

    /** The owner changed numChannels since prepare: prepare again off the audio thread. */
    [[nodiscard]] bool needsRebuild() const noexcept { return numChannels != preparedChannels; }

    [[nodiscard]] TVKSampleStretcher& getStretcher() noexcept { return *stretcher; }
    [[nodiscard]] const TVKSampleStretcher& getStretcher() const noexcept { return *stretcher; }

    bool modulationVariant = false;
    std::array<float, maxVoices> voiceOutputLeft {};
    std::array<float, maxVoices> voiceOutputRight {};
    /** Written by the owner before each sample. */
    std::array<float, maxVoices> modulationInputLeft {};
    std::array<float, maxVoices> modulationInputRight {};
    TVKMultiFilter<0, TVKIIRFilter> filter;
    std::int32_t numChannels = 2;
    float lastNote = 60.0f;
    float lastSampleRateRatio = 1.0f;
    std::int32_t lastRootOffset = 0;
    float pitchRatio = 1.0f;
    double appliedSpeed = 1.0;
    bool isPlaying = false;
    bool stretchInputPlaying = false;
    /** As setParameters last held them. An owner that writes them directly
        calls settingsWritten(), so that the next setParameters applies in full. */
    Settings settings;
    void settingsWritten() noexcept { ++settingsWrites; }
    std::int32_t mode = resampled;
    TVKUnison unison;
    std::array<TVKSamplePlayhead, maxVoices> voicePlayheads {};
    /** Per-voice start offsets in frames, set by the owner. */
    std::array<std::int32_t, maxVoices> voiceStartOffsets {};
    TVKSamplePlayhead stretchInputPlayhead;
    TVKSamplePlayhead stretchOutputPlayhead;
    std::int32_t stretchStartOffset = 0;
    TVKChannelBuffer stretchBuffer;
    double stretchRatio = 1.0;
    std::int32_t appliedQuality = 0;
    TVKGain gain;
    float lastEnvelope = 1.0f;

private:
    [[nodiscard]] bool hasSample() const noexcept;
    [[nodiscard]] bool repeatsLastApply (const Settings& newSettings) const noexcept;
    [[nodiscard]] bool playModeHeldBy (const TVKSamplePlayhead& playhead) const noexcept;
    void sanitise (Settings& s) const noexcept;
    void switchMode (std::int32_t newMode) noexcept;
    void applyPlayMode (TVKSamplePlayhead& playhead) const noexcept;
    void updateStretchRatio() noexcept;
    /** The range's frame counts of the loaded sample, the same for every playhead. */
    struct RangeFrames
    {
        int start = 0, end = 0, loop = 0, crossfade = 0, fadeIn = 0, fadeOut = 0;
    };
    void setRange (TVKSamplePlayhead& playhead, std::int32_t offset, const RangeFrames& frames,
                   bool resetPosition) const noexcept;
    /** What the playheads' ranges were last set from. */
    struct RangeKey
    {
        RangeFrames frames;
        std::int32_t playMode = TVKSamplePlayhead::oneShot;
        std::int32_t stretchOffset = 0;
        std::array<std::int32_t, maxVoices> offsets {};

        [[nodiscard]] bool operator== (const RangeKey& other) const noexcept
        {
            const auto& a = frames;
            const auto& b = other.frames;
            return a.start == b.start && a.end == b.end && a.loop == b.loop && a.crossfade == b.crossfade &&
                   a.fadeIn == b.fadeIn && a.fadeOut == b.fadeOut && playMode == other.playMode &&
                   stretchOffset == other.stretchOffset && offsets == other.offsets;
        }
    };
    std::optional<RangeKey> appliedRange;
    // The settings last handed to setParameters, and the count of direct
    // writes to the held ones then, for owners that hand in the same ones every block.
    Settings lastInput;
    std::uint32_t settingsWrites = 0;
    std::uint32_t heldWrites = 0;
    bool lastInputValid = false;
    bool lastLoaded = false;
    [[nodiscard]] float envelopeOf (const TVKSamplePlayhead& playhead) const noexcept;
    void readWithCrossfade (const TVKSamplePlayhead& playhead, float leftPosition, float rightPosition, float& left,
                            float& right) const noexcept;
    /** readWithCrossfade, with the plain read inline away from the crossfade zone. */
    inline void readNear (const TVKSamplePlayhead& playhead, float leftPosition, float rightPosition, float& left,
                          float& right) const noexcept;
    void processResampled (float& left, float& right) noexcept;
    [[nodiscard]] float shapeAmplitude (float s, float m, float amount) const noexcept;
    /** No ramp moves and no voice can stop: the block runs voice by voice. */
    [[nodiscard]] bool canRenderSettled() const noexcept;
    /** Runs r = 0 .. numRuns - 1 over the samples from starts[r] to
        starts[r + 1], each at its own rate step (the pitch ratio times the
        sample's rate ratio). */
    void renderSettled (float* left, float* right, const float* rateSteps, const int* starts, int numRuns) noexcept;
    /** How many of the next steps (at most remaining), each at its own
        increment, are plain reads and plain moves from where the playhead is. */
    [[nodiscard]] int steadyStretch (const TVKSamplePlayhead& playhead, const double* steps, int remaining,
                                     float offset, float lowestMove, float highestMove) const noexcept;
    /** Playhead positions from which a step is a plain read and a plain
        move, for this increment, read offset and these moves; empty (low
        above high) when there are none. */
    struct SteadySpan
    {
        double low = 1.0, high = 0.0;
    };
    [[nodiscard]] SteadySpan steadySpan (const TVKSamplePlayhead& playhead, double increment, float offset,
                                         float lowestMove, float highestMove) const noexcept;
    /** How many steps from position stay in the span (at least 1, at most remaining). */
    [[nodiscard]] static int steadyRunLength (const SteadySpan& span, double position, double increment,
                                              int remaining) noexcept;
    /** numSamples plain steps of one voice added into left and right; the last pair is left in lastLeft/Right. */
    void renderSteadyRun (double& position, double increment, float offset, float moveLeft, float moveRight,
                          float level, float gainL, float gainR, float* left, float* right, int numSamples,
                          float& lastLeft, float& lastRight) const noexcept;
    void processStretched (float& left, float& right) noexcept;
    bool feedStretcher (int skip, int count, TVKChannelBuffer& buffer) noexcept;

    std::array<std::unique_ptr<TVKSampleStretcher>, TVKSampleStretcher::numQualities> stretchers;
    TVKSampleStretcher* stretcher = nullptr;
    std::int32_t preparedChannels = 2;

    // Per-voice work, filled before the voice loop.
    std::array<float, maxVoices> readLeft {};
    std::array<float, maxVoices> readRight {};
    std::array<float, maxVoices> increments {};
    std::array<float, maxVoices> gainLeft {};
    std::array<float, maxVoices> gainRight {};
};
