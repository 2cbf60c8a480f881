#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/TVKDSPBase.h"

/** Block-rate low-frequency oscillator with an output in 0..1. One Shape
    control morphs sine -> triangle -> ramp -> square; a random amount bends
    each cycle towards values drawn once per cycle, known one cycle ahead so a
    phase offset can read past the cycle's end without a jump. Loops (mode 0)
    or runs once and holds at the cycle's end (mode 1); a signed level (a
    negative one inverts) and a fade-in or fade-out that starts at each
    retrigger.

    The owners (the LFO node, the resynthesis voices, the editor's display)
    write the settings members directly or through setParameters, then call
    getNextValue once per block with the block's sample count.

    Threads: no locking inside; the owner serialises every call. prepare
    draws the random values; nothing else allocates. */
class TVKMorphingLFO : public TVKDSPBase<0>
{
public:
    static constexpr int numRandomValues = 3;
    using RandomQueue = std::array<float, numRandomValues>;

    enum ShapeIndex
    {
        sine = 0,
        triangle = 1,
        ramp = 2,
        square = 3
    };

    enum PlayMode
    {
        looping = 0,
        oneShot = 1
    };

    TVKMorphingLFO() = default;

    /** Stores the rate and redraws all twelve random values; the phase is kept. */
    void prepare (float newSampleRate, float newMaxBlockSize) override;

    /** Back to the start of a cycle: phase 0, no fade running, fresh random
        values as after prepare; the settings stay. */
    void reset() noexcept override;

    /** The owners' common update; a value that is not finite keeps the
        member's last value. A negative fade time fades out. */
    void setParameters (float shapeToUse, float randomAmountToUse, float rateHz, float phaseOffsetToUse,
                        float levelToUse, float fadeSecondsToUse) noexcept;

    /** Note-on or voice start: phase 0, the fade starts, the random values move on. */
    void retrigger() noexcept;

    /** Advances by numSamples (0 evaluates in place) and returns the value. */
    [[nodiscard]] float getNextValue (double numSamples) noexcept;

    /** One fixed shape at a read position (0 sine, 1 triangle, 2 ramp, 3
        square); 0 for any other index. */
    [[nodiscard]] float getShapeValue (float position, int index, float amount) const noexcept;
    [[nodiscard]] float sineShape (float position, float amount) const noexcept;
    [[nodiscard]] float triangleShape (float position, float amount) const noexcept;
    [[nodiscard]] float rampShape (float position, float amount) const noexcept;
    [[nodiscard]] float squareShape (float position, float amount) const noexcept;

    /** Moves the random values one cycle on; returns the second fresh draw. */
    float advanceRandomValues() noexcept;

    /** Takes another instance's random values and segment (not its phase). */
    void copyStateFrom (const TVKMorphingLFO& other) noexcept;

    double phase = 0.0;
    float lastShapeValue = 0.5f;
    double rate = 1.0;
    double phaseOffset = 0.0;
    float shape = 0.0f;
    float randomAmount = 0.0f;
    float level = 1.0f;
    float fadeSeconds = 0.0f;
    int fadeLength = 0;
    bool fadeActive = false;
    bool fadeOut = false;
    int fadePosition = 0;
    float fadeGain = 1.0f;
    bool discreteShape = false;
    int shapeIndex = sine;
    /** Sized and filled by the editor's waveform display; never touched here. */
    juce::AudioBuffer<float> displayBuffer;
    // Each instance gets its own seed in creation order; owners that must
    // render repeatably whatever else the process made reseed it.
    juce::Random generator { nextInstanceSeed() };
    /** Where the read position falls: 0 before the current cycle, 1 inside, 2 after. */
    std::int64_t segmentIndex = 0;
    // [0] the previous cycle, [1] the current one, [2] the next one. Fixed
    // arrays rather than growing queues: moving them on never allocates.
    RandomQueue randomA {};
    RandomQueue randomB {};
    RandomQueue previousRandomA {};
    RandomQueue previousRandomB {};
    int playMode = looping;

private:
    [[nodiscard]] static juce::int64 nextInstanceSeed() noexcept
    {
        static std::atomic<juce::int64> instances { 0 };
        return 0x1F0 + 0x9E3779B9LL * instances.fetch_add (1);
    }

    [[nodiscard]] float wrap (float position) const noexcept;
    [[nodiscard]] float morph (float position) const noexcept;
    void drawAllRandomValues() noexcept;

    [[nodiscard]] float valueA() const noexcept { return randomA[segment()]; }
    [[nodiscard]] float valueB() const noexcept { return randomB[segment()]; }
    [[nodiscard]] float previousA() const noexcept { return previousRandomA[segment()]; }
    [[nodiscard]] float previousB() const noexcept { return previousRandomB[segment()]; }
    [[nodiscard]] size_t segment() const noexcept
    {
        return static_cast<size_t> (juce::jlimit<std::int64_t> (0, numRandomValues - 1, segmentIndex));
    }
};
