#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/TVKFFT.h"
#include "dsp/oscillators/TVKFMAMBase.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"

/** Effect kinds of the cycle builder (their meaning: TVKWavetableOscillator.h). */
namespace TVKWavetableEffects
{
constexpr int none = 0;

constexpr int waveSync = 5;
constexpr int waveBend = 9;
constexpr int waveMirror = 10;
constexpr int waveQuantise = 11;
constexpr int waveFold = 19;
constexpr int waveSqueeze = 22;

constexpr int spectralLowPass = 11;
constexpr int spectralTilt = 14;
constexpr int spectralComb = 17;
constexpr int spectralOddEven = 19;
constexpr int spectralPeak = 25;
constexpr int spectralStretch = 26;
constexpr int spectralDispersion = 27;

/** Unknown kinds act as none. */
[[nodiscard]] constexpr int validWaveEffect (int kind) noexcept
{
    return kind == waveSync || kind == waveBend || kind == waveMirror || kind == waveQuantise || kind == waveFold ||
                   kind == waveSqueeze
               ? kind
               : none;
}

[[nodiscard]] constexpr int validSpectralEffect (int kind) noexcept
{
    return kind == spectralLowPass || kind == spectralTilt || kind == spectralComb || kind == spectralOddEven ||
                   kind == spectralPeak || kind == spectralStretch || kind == spectralDispersion
               ? kind
               : none;
}
} // namespace TVKWavetableEffects

/** One oscillator's frame store: its share of the table frames, the modulation
    input (the base) and the two single cycles it plays, the newest one fading
    in over the older one.

    A cycle is built from the frames in one pass: frame blend at the position
    -> wave effect (time domain) -> spectrum -> DC and every harmonic above the
    limit removed -> spectral effect -> inverse FFT. Without a wave effect the
    precomputed frame spectra are blended directly, which saves the forward
    transform (the transform is linear). The effect kinds are listed in
    TVKWavetableOscillator.h.

    Threads: prepare allocates every buffer (the sizes never depend on the
    table, so a new table needs no allocation); everything else runs on the
    audio thread and is real-time safe. setFrames only swaps a pointer: the
    caller keeps the previous table alive elsewhere so that it is not freed
    here. */
class TVKWavetable final : public TVKFMAMBase
{
public:
    static constexpr int cycleSize = TVKRawWavetableFrames::frameSize;
    /** Highest harmonic a cycle keeps (the bin at cycleSize / 2 is always dropped). */
    static constexpr int maxHarmonic = cycleSize / 2 - 1;
    /** A built cycle never peaks above this (about +12 dB over full scale). */
    static constexpr float maxCyclePeak = 4.0f;

    struct CycleSettings
    {
        float position = 0.0f;
        bool interpolateFrames = true;
        int waveEffect = 0;
        float waveEffectAmount = 0.0f;
        float waveEffectParameter = 0.0f;
        int spectralEffect = 0;
        float spectralAmount = 0.0f;
        float spectralAmount2 = 0.0f;
        bool spectralOption = true;
        int harmonicLimit = maxHarmonic;
        float tiltDbPerOctave = 6.0206003f;
    };

    TVKWavetable();
    ~TVKWavetable() override;

    void prepare();
    [[nodiscard]] bool isPrepared() const noexcept { return fft != nullptr; }

    void setFrames (std::shared_ptr<const TVKRawWavetableFrames> newFrames) noexcept;
    [[nodiscard]] bool hasFrames() const noexcept { return frames != nullptr && ! frames->frames.empty(); }

    /** Builds a new cycle and fades it in over `crossfadeLength` samples (at
        once when there is no cycle yet). */
    void buildCycle (const CycleSettings& settings, int crossfadeLength) noexcept;

    /** Forgets the cycles, so the next build starts without a crossfade. */
    void dropCycles() noexcept { hasCycle = false; }

    /** Forgets the cycles, any crossfade and the modulation input; the frames stay. */
    void reset() noexcept
    {
        clear();
        newestCycle = 0;
        fade = 1.0f;
        fadeStep = 1.0f;
        hasCycle = false;
    }
    [[nodiscard]] bool hasBuiltCycle() const noexcept { return hasCycle; }

    /** The cycle at a phase in [0, 1), cubic interpolation, crossfaded. */
    [[nodiscard]] float read (double phase) const noexcept
    {
        const auto newest = readCycle (cycles[static_cast<size_t> (newestCycle)].data(), phase);

        if (fade >= 1.0f)
            return newest;

        const auto older = readCycle (cycles[static_cast<size_t> (1 - newestCycle)].data(), phase);
        return older + fade * (newest - older);
    }

    void advanceCrossfade() noexcept
    {
        if (fade < 1.0f)
            fade = std::min (1.0f, fade + fadeStep);
    }

    /** Block form of read(): adds gainLeft and gainRight x the cycle to left
        and right over numSamples, the phase (in [0, 1)) stepping by increment
        (or by steps[t] at sample t when steps is not null) and read at phase +
        offset. fades[t] is the crossfade at sample t (see crossfadeRun).
        Returns the last sample read; the phase comes back advanced. */
    float addVoice (double& phase, double increment, const double* steps, double offset, float gainLeft,
                    float gainRight, const float* fades, bool crossfading, float* left, float* right,
                    int numSamples) const noexcept;

    /** addVoice for two voices without crossfade or offset: the same sums in
        the same order (first voice, then second). lastValues gets each voice's
        last sample. With baseSteps, voice v steps by baseSteps[t] x factors[v]
        at sample t instead of by its increment. */
    void addVoicePair (double* phases, const double* increments, const double* baseSteps, const double* factors,
                       const float* gainsLeft, const float* gainsRight, float* left, float* right, int numSamples,
                       float* lastValues) const noexcept;

    /** The lowest and highest of a run's base steps (by std::minmax_element),
        found once for all of the run's voice groups. */
    struct StepBounds
    {
        double lowest = 0.0;
        double highest = 0.0;
    };

    /** The bounds of numSamples base steps (zeros without steps). */
    [[nodiscard]] static StepBounds boundsOf (const double* baseSteps, int numSamples) noexcept;

    /** addVoicePair for numVoices (3 or 4) voices at once, the sums in voice
        order; with baseSteps, bounds must be boundsOf (baseSteps, numSamples).
        Returns false, touching nothing, where it cannot (no wide vectors on
        this machine, or a phase or step outside the range the pair handles in
        one vector): the caller then takes pairs. */
    bool addVoiceQuad (int numVoices, double* phases, const double* increments, const double* baseSteps,
                       const StepBounds& bounds, const double* factors, const float* gainsLeft, const float* gainsRight,
                       float* left, float* right, int numSamples, float* lastValues) const noexcept;

    /** The crossfade at each of the next numSamples samples, advancing it as
        numSamples calls of advanceCrossfade would. Returns whether any sample fades. */
    bool crossfadeRun (float* fades, int numSamples) noexcept
    {
        const auto crossfading = fade < 1.0f;

        for (int t = 0; t < numSamples; ++t)
        {
            fades[t] = fade;
            advanceCrossfade();
        }

        return crossfading;
    }

    std::shared_ptr<const TVKRawWavetableFrames> frames;

private:
    // Layout: [0] last sample, [1 .. cycleSize] the cycle, then the first two samples again.
    static constexpr int guardedCycleSize = cycleSize + 3;

    static float interpolate (const float* x, float t) noexcept
    {
        const auto c1 = 0.5f * (x[2] - x[0]);
        const auto c2 = x[0] - 2.5f * x[1] + 2.0f * x[2] - 0.5f * x[3];
        const auto c3 = 0.5f * (x[3] - x[0]) + 1.5f * (x[1] - x[2]);
        return ((c3 * t + c2) * t + c1) * t + x[1];
    }

    static float readCycle (const float* cycle, double phase) noexcept
    {
        // phase >= 0, so truncation is the floor.
        const auto position = phase * static_cast<double> (cycleSize);
        const auto whole = static_cast<int> (position);
        const auto index = whole & (cycleSize - 1);
        return interpolate (cycle + index, static_cast<float> (position - static_cast<double> (whole)));
    }

    /** readCycle at each of n (at most 32) phases in [0, 1). */
    static void readCycleRun (const float* cycle, const double* phases, float* out, int n) noexcept;
    /** interpolate at each of n cycle positions. */
    static void interpolateRun (const float* cycle, const int* indices, const float* fractions, float* out,
                                int n) noexcept;

    void blendFrames (int first, int second, float weight) noexcept;
    void blendSpectra (const float* first, const float* second, float weight) noexcept;
    void applyWaveEffect (const CycleSettings& settings) noexcept;
    void applySpectralEffect (const CycleSettings& settings, int harmonics) noexcept;

    std::unique_ptr<TVKFFT> fft;
    std::vector<float> cycles[2];
    std::vector<float> source, spectrum, scratch;
    int newestCycle = 0;
    float fade = 1.0f;
    float fadeStep = 1.0f;
    bool hasCycle = false;
};
