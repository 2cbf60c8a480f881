#include "dsp/TVKPhaseVocoderDoneRight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCEnvelopeAnalyzer.h"

namespace
{
// Bins this far below the frame's strongest (-100 dB) keep their analysis phase.
constexpr float magnitudeTolerance = 1.0e-5f;
constexpr float inverseTwoPi = 0.15915494f;

// The per-bin loops of a frame are written so that they vectorise under the
// default floating-point model: no library calls, and no selection between
// results of operations that may trap (the compiler would not speculate them).
// They are most of a frame's cost besides the two FFTs.

/** x rounded to the nearest whole number (ties to even), |x| < 2^22. */
inline float roundFast (float x) noexcept
{
    constexpr float shifter = 12582912.0f; // 1.5 x 2^23
    return (x + shifter) - shifter;
}

/** The phase wrapped into [-pi, pi]. */
inline float princarg (float phase) noexcept
{
    return phase - TVKDspMath::twoPi<float> * roundFast (phase * inverseTwoPi);
}

/** atan2(y, x) within 4e-7 rad: octant reduction to a in [0, 1], then
    atan(a) = pi/4 + atan((a - 1) / (a + 1)) above tan(pi/8) and the odd
    Taylor series to t^13 on |t| <= tan(pi/8). atan2(0, 0) = 0. */
inline float atan2Fast (float y, float x) noexcept
{
    constexpr float tanPiOverEight = 0.41421356f;
    const auto ax = std::abs (x);
    const auto ay = std::abs (y);
    const auto a = std::min (ax, ay) / (std::max (ax, ay) + 1.0e-30f);
    const auto upper = 0.5f + 0.5f * std::copysign (1.0f, a - tanPiOverEight); // 1 or 0
    const auto t = (a - upper) / (1.0f + upper * a);
    const auto t2 = t * t;
    const auto series =
        1.0f + t2 * (-1.0f / 3.0f +
                     t2 * (1.0f / 5.0f + t2 * (-1.0f / 7.0f + t2 * (1.0f / 9.0f + t2 * (-1.0f / 11.0f + t2 / 13.0f)))));
    const auto base = t * series + upper * (0.25f * TVKDspMath::pi<float>);
    const auto swapped = ay > ax;
    const auto octant = (swapped ? TVKDspMath::halfPi<float> : 0.0f) + (swapped ? -1.0f : 1.0f) * base;
    const auto leftHalf = x < 0.0f;
    const auto angle = (leftHalf ? TVKDspMath::pi<float> : 0.0f) + (leftHalf ? -1.0f : 1.0f) * octant;
    return (y < 0.0f ? -1.0f : 1.0f) * angle;
}

/** cos and sin of x in [-pi, pi] within 4e-7: reduction by the nearest
    multiple q of pi/2 (q in -2 .. 2) to [-pi/4, pi/4], Taylor series there. */
inline void sinCosFast (float x, float& cosine, float& sine) noexcept
{
    constexpr float twoOverPi = 0.63661977f;
    constexpr float halfPiHigh = 1.5707963705062866f;    // float(pi/2)
    constexpr float halfPiLow = -4.3711388286737929e-8f; // pi/2 - float(pi/2)
    const auto q = roundFast (x * twoOverPi);
    const auto r = (x - q * halfPiHigh) - q * halfPiLow;
    const auto r2 = r * r;
    const auto s = r * (1.0f + r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f - r2 / 5040.0f)));
    const auto c = 1.0f + r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f + r2 / 40320.0f)));
    const auto odd = std::abs (q) == 1.0f ? 1.0f : 0.0f;
    const auto baseSine = odd * c + (1.0f - odd) * s;
    const auto baseCosine = odd * s + (1.0f - odd) * c;
    // q = 1: (cos, sin) = (-s, c); q = +-2: (-c, -s); q = -1: (s, -c).
    cosine = (std::abs (q) == 2.0f || q == 1.0f ? -1.0f : 1.0f) * baseCosine;
    sine = (q >= 2.0f || q < 0.0f ? -1.0f : 1.0f) * baseSine;
}
/** Magnitudes and phases of bins 0 .. bins - 1 of a packed spectrum (Nyquist at 1, bin `last`). */
void analyseSpectrum (const float* spectrum, int bins, int last, float* mag, float* ph) noexcept
{
    const auto pairedBins = std::min (bins, last); // bins 1 .. pairedBins - 1 are re/im pairs

    // DC and Nyquist are real.
    mag[0] = spectrum[0] * spectrum[0];
    ph[0] = atan2Fast (0.0f, spectrum[0]);

    for (int k = 1; k < pairedBins; ++k)
    {
        const auto re = spectrum[2 * k];
        const auto im = spectrum[2 * k + 1];
        mag[k] = re * re + im * im;
        ph[k] = atan2Fast (im, re);
    }

    if (last < bins)
    {
        mag[last] = spectrum[1] * spectrum[1];
        ph[last] = atan2Fast (0.0f, spectrum[1]);
    }

    // Apart: std::sqrt keeps a branch for errno, which would stop the loop above vectorising.
    for (int k = 0; k < bins; ++k)
        mag[k] = std::sqrt (mag[k]);
}
} // namespace

TVKPhaseVocoderDoneRight::TVKPhaseVocoderDoneRight (bool withEnvelopeAnalyser)
{
    if (withEnvelopeAnalyser)
        envelopeAnalyser = std::make_unique<TVKLPCEnvelopeAnalyzer>();
}

TVKPhaseVocoderDoneRight::~TVKPhaseVocoderDoneRight() = default;

void TVKPhaseVocoderDoneRight::prepare (double newSampleRate, int blockSize, int channels, float analyserValue)
{
    TVKPhaseVocoderBase::prepare (newSampleRate, blockSize, channels, analyserValue);

    const auto bins = static_cast<size_t> (numBins);
    channelStates.resize (static_cast<size_t> (numChannels));

    for (auto& state : channelStates)
    {
        state.previousAnalysisPhase.assign (bins, 0.0f);
        state.previousSynthesisPhase.assign (bins, 0.0f);
        state.previousMagnitude.assign (bins, 0.0f);
    }

    deferredSpectrum.assign (static_cast<size_t> (fftSize), 0.0f);

    magnitude.assign (bins, 0.0f);
    analysisMagnitude.assign (bins, 0.0f);
    phase.assign (bins, 0.0f);
    frequency.assign (bins, 0.0f);
    synthesisPhase.assign (bins, 0.0f);
    binFrequency.resize (bins);

    for (size_t k = 0; k < bins; ++k)
        binFrequency[k] = TVKDspMath::twoPi<float> * static_cast<float> (k) / static_cast<float> (fftSize);

    assigned.assign (bins + 2 * sentinels, 0);
    entryBucket.assign (bins * 2, 0);
    previousOrder.assign (bins, 0);
    bucketStart.assign (static_cast<size_t> (numBuckets + 1), 0);
    bucketHead.assign (static_cast<size_t> (numBuckets), -1);
    nextEntry.assign (bins, -1);

    if (envelopeAnalyser != nullptr)
        envelopeAnalyser->prepare (analyserValue, newSampleRate, fftSize, frame);

    reset();
}

void TVKPhaseVocoderDoneRight::reset() noexcept
{
    TVKPhaseVocoderBase::reset();
    nyquist = static_cast<float> (sampleRate * 0.5);

    for (auto& state : channelStates)
    {
        state.hasPrevious = false;
        state.phaseLocked = false;
        state.deferred = false;
    }

    if (envelopeAnalyser != nullptr)
    {
        envelopeAnalyser->reset();
        envelopeAnalyser->pitchRatio = 1.0f;
    }
}

void TVKPhaseVocoderDoneRight::beginFrame (int advance) noexcept
{
    analysisAdvance = advance;
}

void TVKPhaseVocoderDoneRight::processSpectrum (int, float*, int) noexcept {}

bool TVKPhaseVocoderDoneRight::leavesSpectrumUnchanged (int, int) noexcept
{
    return true;
}

bool TVKPhaseVocoderDoneRight::isLocked (const ChannelState& state, int bins) const noexcept
{
    // At an advance of one hop from synthesis phases equal to the analysis
    // phases, both integrations give the analysis phases again (up to a turn).
    return ! state.hasPrevious || analysisAdvance <= 0 ||
           (state.phaseLocked && analysisAdvance == hop && state.previousBins == bins);
}

bool TVKPhaseVocoderDoneRight::passesFrameThrough (int channel, const float*) noexcept
{
    // Every bin processed, phases kept and magnitudes left: the spectrum comes
    // back as it went (the envelope analyser must see every frame).
    auto& state = channelStates[static_cast<size_t> (channel)];
    const auto bins = processedBins;

    if (! passUnchangedFrames || envelopeAnalyser != nullptr || bins != numBins || ! isLocked (state, bins) ||
        ! leavesSpectrumUnchanged (channel, bins))
        return false;

    state.deferred = true;
    state.hasPrevious = true;
    state.phaseLocked = true;
    state.previousBins = bins;
    return true;
}

void TVKPhaseVocoderDoneRight::analyseDeferred (int channel, ChannelState& state) noexcept
{
    auto* const spectrum = deferredSpectrum.data();
    applyWindowToFrame (getPreviousFrameInput (channel), getWindow(), spectrum, frame, fftSize);
    getFFT().performForward (spectrum);

    // As processFrame analyses a frame of every bin whose spectrum stays.
    analyseSpectrum (spectrum, numBins, numBins - 1, state.previousMagnitude.data(),
                     state.previousAnalysisPhase.data());
    std::copy_n (state.previousAnalysisPhase.data(), numBins, state.previousSynthesisPhase.data());
    state.deferred = false;
}

void TVKPhaseVocoderDoneRight::computeBuckets (const float* magnitudes, int count, float reference,
                                               int* buckets) noexcept
{
    // Mitchell's log2 from the float's bits: within a tenth of an octave.
    const auto inverseReference = 1.0f / reference;

    for (int k = 0; k < count; ++k)
    {
        const auto ratio = magnitudes[k] * inverseReference;
        std::int32_t bits = 0;
        std::memcpy (&bits, &ratio, sizeof (bits));
        const auto octaves = static_cast<float> (bits) * (1.0f / 8388608.0f) - 127.0f;
        buckets[k] = std::clamp (static_cast<int> ((octaves - lowestOctave) * bucketsPerOctave), 0, numBuckets - 1);
    }
}

void TVKPhaseVocoderDoneRight::integratePhases (const ChannelState& state, float tolerance, float strongest) noexcept
{
    const auto bins = processedBins;
    const auto* const mag = magnitude.data();
    const auto* const ph = phase.data();
    auto* const psi = synthesisPhase.data();
    const auto* const previousMagnitude = state.previousMagnitude.data();
    auto* const currentBucket = entryBucket.data() + numBins;

    // done[-2], done[-1], done[bins] and done[bins + 1] are sentinels that count as settled.
    auto* const done = assigned.data() + sentinels;
    done[-2] = done[-1] = done[bins] = done[bins + 1] = 1;
    int remaining = 0;

    // Below the tolerance: time integration, and never a neighbour's source.
    for (int k = 0; k < bins; ++k)
    {
        const auto quiet = mag[k] <= tolerance;
        done[k] = quiet ? 1 : 0;
        remaining += quiet ? 0 : 1;
    }

    const auto reference = std::max (strongest, 1.0e-30f);
    auto* const previousBucket = entryBucket.data();
    computeBuckets (previousMagnitude, bins, reference, previousBucket);
    computeBuckets (mag, bins, reference, currentBucket);

    // The previous frame's bins above the tolerance, sorted by bucket, highest first.
    auto* const start = bucketStart.data();
    std::fill (start, start + numBuckets + 1, 0);
    const auto isSource = [&] (int k) { return previousMagnitude[k] > tolerance && done[k] == 0; };

    for (int k = 0; k < bins; ++k)
        start[previousBucket[k]] += isSource (k) ? 1 : 0;

    int numSources = 0;
    for (int level = numBuckets - 1; level >= 0; --level)
    {
        const auto count = start[level];
        start[level] = numSources;
        numSources += count;
    }

    auto* const order = previousOrder.data();
    for (int k = bins - 1; k >= 0; --k)
        if (isSource (k))
            order[start[previousBucket[k]]++] = k;

    auto* const head = bucketHead.data();
    auto* const next = nextEntry.data();
    std::fill (head, head + numBuckets, -1);
    int level = numBuckets - 1;

    // Queued at its bucket, or on top of the level in hand when that is lower.
    const auto queue = [&] (int k) noexcept
    {
        const auto at = std::min (currentBucket[k], level);
        next[k] = head[at];
        head[at] = k;
    };

    const auto settle = [&] (int k) noexcept
    {
        // Time integration: psi already holds it.
        done[k] = 1;
        --remaining;

        if (done[k - 1] == 0 || done[k + 1] == 0)
            queue (k);
    };

    int nextSource = 0;

    while (remaining > 0)
    {
        if (level < 0)
        {
            // A new partial: start it from time integration at its strongest bin.
            int best = -1;
            for (int k = 0; k < bins; ++k)
                if (done[k] == 0 && (best < 0 || mag[k] > mag[best]))
                    best = k;

            level = currentBucket[best];
            settle (best);
            continue;
        }

        // The current frame's bins of this level (and any queued on top of
        // them) pass their phases on to their open neighbours.
        while (head[level] >= 0)
        {
            const auto bin = head[level];
            head[level] = next[bin];

            if (done[bin - 1] == 0)
            {
                psi[bin - 1] = psi[bin] + princarg (ph[bin - 1] - ph[bin]);
                done[bin - 1] = 1;
                --remaining;

                if (done[bin - 2] == 0)
                    queue (bin - 1);
            }

            if (done[bin + 1] == 0)
            {
                psi[bin + 1] = psi[bin] + princarg (ph[bin + 1] - ph[bin]);
                done[bin + 1] = 1;
                --remaining;

                if (done[bin + 2] == 0)
                    queue (bin + 1);
            }
        }

        // Then the previous frame's bins of this level, one at a time.
        if (nextSource < numSources && previousBucket[order[nextSource]] == level)
        {
            const auto k = order[nextSource++];

            if (done[k] == 0)
                settle (k);
            continue;
        }

        --level;
    }
}

void TVKPhaseVocoderDoneRight::processFrame (int channel, float* spectrum) noexcept
{
    auto& state = channelStates[static_cast<size_t> (channel)];
    const auto bins = processedBins;
    const auto last = numBins - 1;
    const auto pairedBins = std::min (bins, last); // bins 1 .. pairedBins - 1 are re/im pairs

    auto* const mag = magnitude.data();
    auto* const ph = phase.data();
    auto* const freq = frequency.data();
    auto* const psi = synthesisPhase.data();
    auto* const previousPsi = state.previousSynthesisPhase.data();
    auto* const previousPhase = state.previousAnalysisPhase.data();
    auto* const previousMagnitude = state.previousMagnitude.data();
    const auto* const omega = binFrequency.data();

    // A frame passed through before this one: a phase integration needs its analysis.
    if (state.deferred)
    {
        if (isLocked (state, bins))
            state.deferred = false;
        else
            analyseDeferred (channel, state);
    }

    analyseSpectrum (spectrum, bins, last, mag, ph);

    std::copy (mag, mag + bins, analysisMagnitude.data());
    processSpectrum (channel, mag, bins);

    if (envelopeAnalyser != nullptr)
        envelopeAnalyser->process (mag, bins);

    // At an advance of one hop from synthesis phases equal to the analysis
    // phases, both integrations give the analysis phases again (up to a turn):
    // the spectrum keeps its phases and only takes the new magnitudes. This is
    // the vocoder at stretch 1 from a reset.
    const auto locked = isLocked (state, bins);

    if (locked)
    {
        std::copy (ph, ph + bins, previousPsi);
        std::copy (ph, ph + bins, previousPhase);
        std::copy (mag, mag + bins, previousMagnitude);
        state.hasPrevious = true;
        state.phaseLocked = true;
        state.previousBins = bins;

        const auto* const original = analysisMagnitude.data();
        const auto gainOf = [original, mag] (int k) { return mag[k] / std::max (original[k], 1.0e-30f); };
        spectrum[0] *= gainOf (0);
        spectrum[1] = last < bins ? spectrum[1] * gainOf (last) : 0.0f;

        for (int k = 1; k < pairedBins; ++k)
        {
            const auto gain = gainOf (k);
            spectrum[2 * k] *= gain;
            spectrum[2 * k + 1] *= gain;
        }

        std::fill (spectrum + 2 * std::max (1, pairedBins), spectrum + 2 * last, 0.0f);
        return;
    }

    float strongest = 0.0f;
    for (int k = 0; k < bins; ++k)
        strongest = std::max (strongest, mag[k]);

    // Instantaneous frequency (rad per sample) from the analysis advance;
    // every bin starts from time integration, the heap overwrites it where
    // frequency integration from a stronger neighbour comes first.
    const auto advance = static_cast<float> (analysisAdvance);
    const auto inverseAdvance = 1.0f / advance;
    const auto synthesisHop = static_cast<float> (hop);

    for (int k = 0; k < bins; ++k)
    {
        freq[k] = omega[k] + princarg (ph[k] - previousPhase[k] - omega[k] * advance) * inverseAdvance;
        psi[k] = previousPsi[k] + synthesisHop * freq[k];
    }

    integratePhases (state, strongest * magnitudeTolerance, strongest);

    // DC and Nyquist keep their analysis phase (0 or pi).
    psi[0] = ph[0];
    if (last < bins)
        psi[last] = ph[last];

    for (int k = 0; k < bins; ++k)
        psi[k] = princarg (psi[k]);

    std::copy (psi, psi + bins, previousPsi);
    std::copy (ph, ph + bins, previousPhase);
    std::copy (mag, mag + bins, previousMagnitude);
    state.phaseLocked = false;
    state.previousBins = bins;

    // Resynthesis; bins above the processed band are silent.
    spectrum[0] = mag[0] * (psi[0] == 0.0f ? 1.0f : -1.0f);
    spectrum[1] = last < bins ? mag[last] * (psi[last] == 0.0f ? 1.0f : -1.0f) : 0.0f;

    for (int k = 1; k < pairedBins; ++k)
    {
        float cosine, sine;
        sinCosFast (psi[k], cosine, sine);
        spectrum[2 * k] = mag[k] * cosine;
        spectrum[2 * k + 1] = mag[k] * sine;
    }

    std::fill (spectrum + 2 * std::max (1, pairedBins), spectrum + 2 * last, 0.0f);
}
