#pragma once

#include <array>

/** Candidate tracker of the pitch estimator: keeps the pitch candidates of the
    last frames and chooses, by a fixed-lag Viterbi search, the path of
    candidates (or unvoiced) that best joins good periodicity with smooth pitch
    movement. Its answer is the frame `historyLength` frames back, which is why
    the estimator's latency counts history length x hop. The answer's pitch is
    the path's mean over up to two frames either side (the look-ahead's and as
    many before) while the path holds the voice without a leap: a frame's
    period, read over a few periods of a breathy voice or a moving vowel,
    errs by some cents from one frame to the next, which a hard retune would
    otherwise hear as a pitch crossing a midpoint between notes.

    Audio thread only (inside the estimator); configure allocates nothing. */
class TVKPitchNoteGrid
{
public:
    static constexpr int maxCandidateSlots = 8;
    static constexpr int maxHistoryLength = 16;
    static constexpr int defaultCandidateCount = 5;
    static constexpr float defaultGlideSemitonesPerSecond = 35.92f;

    struct Candidate
    {
        float frequency = 0.0f;    // Hz
        float aperiodicity = 1.0f; // dip value of the normalised difference
        float cost = 1.0f;         // local cost, aperiodicity plus any octave bias
    };

    /** Where the estimator found the voice starting or stopping, between
        the previous frame and this one, and how periodic the voice was there. */
    struct VoicingEdge
    {
        enum class Kind
        {
            none,
            onset,
            release
        };

        Kind kind = Kind::none;
        float aperiodicity = 1.0f;
    };

    struct Decision
    {
        float frequency = 0.0f; // 0 when unvoiced
        float aperiodicity = 1.0f;
    };

    /** Grid range and timing; the frame length follows from the lowest pitch. */
    void configure (float minHz, float maxHz, double analysisRate, int hopSamples) noexcept;

    /** Analysis frame (in analysis-rate samples) that holds two periods of the
        grid's lowest pitch, a power of two. */
    [[nodiscard]] int getFrameLength() const noexcept { return frameLength; }

    void setHistoryLength (int frames) noexcept;
    [[nodiscard]] int getHistoryLength() const noexcept { return historyLength; }

    /** Candidates kept per frame (the first `candidateCount` best ones). */
    int candidateCount = defaultCandidateCount;
    /** Pitch movement per second that costs nothing; faster moves cost more. */
    float glideSemitonesPerSecond = defaultGlideSemitonesPerSecond;
    /** Local cost of the unvoiced state: frames whose best dip is above it fall silent. */
    float unvoicedCost = 0.35f;
    /** Cost of switching between voiced and unvoiced. */
    float voicingSwitchCost = 0.25f;
    /** Cost per semitone of pitch movement beyond the free glide. */
    float jumpCostPerSemitone = 0.3f;
    /** Ceiling of a jump's cost, so that a sung interval is cheaper than a
        dropout into unvoiced and back. */
    float maxJumpCost = 0.6f;

    void reset() noexcept;

    /** Adds one analysed frame and returns the decision for the frame
        historyLength frames back. At a voicing edge, switching voicing that
        way (on at an onset, off at a release) costs the less the more
        periodic the voice is there (nothing for a perfect repeat); the other
        way costs as ever, so a burst of noise ringing like a voice still pays
        to be voiced. */
    Decision push (const Candidate* candidates, int numCandidates, VoicingEdge edge) noexcept;
    /** The same with no voicing edge. */
    Decision push (const Candidate* candidates, int numCandidates) noexcept;

    /** After push: the provisional decision for the frame after the answer,
        on the best path so far (unvoiced when the history is 0), its pitch the
        mean over as many frames either side as the look-ahead holds. */
    [[nodiscard]] Decision getFollowing() const noexcept { return following; }

    [[nodiscard]] float getMinHz() const noexcept { return minHz; }
    [[nodiscard]] float getMaxHz() const noexcept { return maxHz; }

private:
    static constexpr int stateSlots = maxCandidateSlots + 1; // state 0: unvoiced

    struct Frame
    {
        std::array<float, stateSlots> semitones {};
        std::array<float, stateSlots> frequency {};
        std::array<float, stateSlots> aperiodicity {};
        std::array<float, stateSlots> pathCost {};
        std::array<int, stateSlots> backPointer {};
        int numStates = 1;
        // Of switching voicing on (off) on the way into this frame.
        float switchOnCost = 0.0f;
        float switchOffCost = 0.0f;
    };

    [[nodiscard]] float transitionCost (const Frame& from, int fromState, const Frame& to, int toState) const noexcept;

    std::array<Frame, maxHistoryLength + 1> frames {};
    int newest = -1;
    int framesSeen = 0;
    int historyLength = 2;
    int frameLength = 2048;
    float minHz = 60.0f;
    float maxHz = 2500.0f;
    float freeGlidePerHop = 0.18f;
    Decision following;
};
