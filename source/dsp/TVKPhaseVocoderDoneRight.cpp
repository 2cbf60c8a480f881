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

float princarg (float phase) noexcept
{
    return phase - TVKDspMath::twoPi<float> * std::floor ((phase + TVKDspMath::pi<float>) / TVKDspMath::twoPi<float>);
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

    magnitude.assign (bins, 0.0f);
    phase.assign (bins, 0.0f);
    frequency.assign (bins, 0.0f);
    synthesisPhase.assign (bins, 0.0f);
    assigned.assign (bins, 0);
    bucketHead.assign (static_cast<size_t> (numBuckets), -1);
    nextEntry.assign (bins * 2, -1);

    if (envelopeAnalyser != nullptr)
        envelopeAnalyser->prepare (analyserValue, newSampleRate, fftSize);

    reset();
}

void TVKPhaseVocoderDoneRight::reset() noexcept
{
    TVKPhaseVocoderBase::reset();
    nyquist = static_cast<float> (sampleRate * 0.5);

    for (auto& state : channelStates)
        state.hasPrevious = false;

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

int TVKPhaseVocoderDoneRight::bucketOf (float value, float reference) const noexcept
{
    // Mitchell's log2 from the float's bits: within a tenth of an octave.
    const auto ratio = value / reference;
    std::uint32_t bits = 0;
    std::memcpy (&bits, &ratio, sizeof (bits));
    const auto octaves = static_cast<float> (bits) * (1.0f / 8388608.0f) - 127.0f;
    return std::clamp (static_cast<int> ((octaves - lowestOctave) * bucketsPerOctave), 0, numBuckets - 1);
}

void TVKPhaseVocoderDoneRight::push (int entry, int bucket) noexcept
{
    nextEntry[static_cast<size_t> (entry)] = bucketHead[static_cast<size_t> (bucket)];
    bucketHead[static_cast<size_t> (bucket)] = entry;
    topBucket = std::max (topBucket, bucket);
    ++queued;
}

int TVKPhaseVocoderDoneRight::pop() noexcept
{
    while (topBucket >= 0 && bucketHead[static_cast<size_t> (topBucket)] < 0)
        --topBucket;

    if (topBucket < 0)
        return -1;

    const auto entry = bucketHead[static_cast<size_t> (topBucket)];
    bucketHead[static_cast<size_t> (topBucket)] = nextEntry[static_cast<size_t> (entry)];
    --queued;
    return entry;
}

void TVKPhaseVocoderDoneRight::processFrame (int channel, float* spectrum) noexcept
{
    auto& state = channelStates[static_cast<size_t> (channel)];
    const auto bins = processedBins;
    const auto last = numBins - 1;
    float strongest = 0.0f;

    for (int k = 0; k < bins; ++k)
    {
        float re, im;
        if (k == 0)
        {
            re = spectrum[0];
            im = 0.0f;
        }
        else if (k == last)
        {
            re = spectrum[1];
            im = 0.0f;
        }
        else
        {
            re = spectrum[2 * k];
            im = spectrum[2 * k + 1];
        }

        magnitude[static_cast<size_t> (k)] = std::sqrt (re * re + im * im);
        phase[static_cast<size_t> (k)] = std::atan2 (im, re);
    }

    processSpectrum (channel, magnitude.data(), bins);

    if (envelopeAnalyser != nullptr)
        envelopeAnalyser->process (magnitude.data(), bins);

    for (int k = 0; k < bins; ++k)
        strongest = std::max (strongest, magnitude[static_cast<size_t> (k)]);

    const auto tolerance = strongest * magnitudeTolerance;
    const auto synthesisHop = static_cast<float> (hop);

    if (! state.hasPrevious || analysisAdvance <= 0)
    {
        std::copy (phase.begin(), phase.begin() + bins, synthesisPhase.begin());
    }
    else
    {
        // Instantaneous frequency (rad per sample) from the analysis advance.
        const auto advance = static_cast<float> (analysisAdvance);

        for (int k = 0; k < bins; ++k)
        {
            const auto binFrequency = TVKDspMath::twoPi<float> * static_cast<float> (k) / static_cast<float> (fftSize);
            const auto deviation =
                princarg (phase[static_cast<size_t> (k)] - state.previousAnalysisPhase[static_cast<size_t> (k)] -
                          binFrequency * advance);
            frequency[static_cast<size_t> (k)] = binFrequency + deviation / advance;
        }

        std::fill (assigned.begin(), assigned.begin() + bins, static_cast<unsigned char> (0));
        int remaining = 0;

        for (int k = 0; k < bins; ++k)
        {
            if (magnitude[static_cast<size_t> (k)] > tolerance)
                ++remaining;
            else
                assigned[static_cast<size_t> (k)] = 1; // below tolerance: handled after
        }

        std::fill (bucketHead.begin(), bucketHead.end(), -1);
        topBucket = -1;
        queued = 0;
        const auto reference = std::max (strongest, 1.0e-30f);

        for (int k = 0; k < bins; ++k)
            if (state.previousMagnitude[static_cast<size_t> (k)] > tolerance)
                push (k, bucketOf (state.previousMagnitude[static_cast<size_t> (k)], reference));

        const auto timeStep = [&] (int k)
        {
            synthesisPhase[static_cast<size_t> (k)] = state.previousSynthesisPhase[static_cast<size_t> (k)] +
                                                      synthesisHop * frequency[static_cast<size_t> (k)];
            assigned[static_cast<size_t> (k)] = 1;
            --remaining;
            push (numBins + k, bucketOf (magnitude[static_cast<size_t> (k)], reference));
        };

        while (remaining > 0)
        {
            const auto entry = queued > 0 ? pop() : -1;

            if (entry < 0)
            {
                // A new partial: start it from time integration at its strongest bin.
                int best = -1;
                for (int k = 0; k < bins; ++k)
                    if (! assigned[static_cast<size_t> (k)] &&
                        (best < 0 || magnitude[static_cast<size_t> (k)] > magnitude[static_cast<size_t> (best)]))
                        best = k;

                timeStep (best);
                continue;
            }

            if (entry < numBins)
            {
                if (! assigned[static_cast<size_t> (entry)])
                    timeStep (entry);
                continue;
            }

            const auto bin = entry - numBins;

            for (const auto neighbour : { bin - 1, bin + 1 })
            {
                if (neighbour < 0 || neighbour >= bins || assigned[static_cast<size_t> (neighbour)])
                    continue;

                synthesisPhase[static_cast<size_t> (neighbour)] =
                    synthesisPhase[static_cast<size_t> (bin)] +
                    princarg (phase[static_cast<size_t> (neighbour)] - phase[static_cast<size_t> (bin)]);
                assigned[static_cast<size_t> (neighbour)] = 1;
                --remaining;
                push (numBins + neighbour, bucketOf (magnitude[static_cast<size_t> (neighbour)], reference));
            }
        }

        for (int k = 0; k < bins; ++k)
            if (magnitude[static_cast<size_t> (k)] <= tolerance)
                synthesisPhase[static_cast<size_t> (k)] = state.previousSynthesisPhase[static_cast<size_t> (k)] +
                                                          synthesisHop * frequency[static_cast<size_t> (k)];
    }

    // DC and Nyquist are real: they keep their analysis phase (0 or pi).
    synthesisPhase[0] = phase[0];
    if (last < bins)
        synthesisPhase[static_cast<size_t> (last)] = phase[static_cast<size_t> (last)];

    for (int k = 0; k < bins; ++k)
    {
        auto& psi = synthesisPhase[static_cast<size_t> (k)];
        psi = princarg (psi);
        state.previousSynthesisPhase[static_cast<size_t> (k)] = psi;
        state.previousAnalysisPhase[static_cast<size_t> (k)] = phase[static_cast<size_t> (k)];
        state.previousMagnitude[static_cast<size_t> (k)] = magnitude[static_cast<size_t> (k)];
    }

    state.hasPrevious = true;

    // Resynthesis; bins above the processed band are silent.
    for (int k = 0; k < numBins; ++k)
    {
        float re = 0.0f, im = 0.0f;

        if (k < bins)
        {
            re = magnitude[static_cast<size_t> (k)] * std::cos (synthesisPhase[static_cast<size_t> (k)]);
            im = magnitude[static_cast<size_t> (k)] * std::sin (synthesisPhase[static_cast<size_t> (k)]);
        }

        if (k == 0)
            spectrum[0] = re;
        else if (k == last)
            spectrum[1] = re;
        else
        {
            spectrum[2 * k] = re;
            spectrum[2 * k + 1] = im;
        }
    }
}
