#include "dsp/TVKLPCModulatorProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/TVKIIRFilter.h"

namespace
{
constexpr float semitonesPerOctave = 12.0f;
// The formant stage's framing: 1024 samples at 48 kHz, overlap 4.
constexpr double formantFrameSeconds = TVKPhaseVocoderBase::defaultFrameSeconds;
constexpr int formantOverlap = TVKPhaseVocoderBase::defaultOverlap;
} // namespace

TVKLPCModulatorProcessor::TVKLPCModulatorProcessor()
{
    vocoder.curve.floorDb = curveFloorDb;
    vocoder.curve.fadeWidthDb = curveFadeWidthDb;
    // Unshifted with a flat curve the formant stage is a delay: no transforms then.
    vocoder.passUnchangedFrames = true;
    formantShifter.frameSeconds = formantFrameSeconds;
    formantShifter.overlap = formantOverlap;
    formantShifter.zeroPaddingShift = 0;
    formantShifter.setRatioRange (smallestRatio, largestRatio);
}

int TVKLPCModulatorProcessor::latencyFor (double rate) noexcept
{
    // As the shifter sizes itself: frame, hop, the largest push and the outputs
    // one hop of stretched samples feeds at the largest ratio.
    const auto frame = (static_cast<int> (std::floor (formantFrameSeconds * rate)) / formantOverlap) * formantOverlap;
    const auto hop = frame / formantOverlap;
    const auto largestStretch = 1.0 / (smallestRatio * TVKStreamingPitchShifter::stretchHeadroom);
    const auto maxPush = static_cast<int> (std::lround (1.0 + largestStretch * hop));
    int covered = 0;

    while (std::floor ((covered + 1) * largestRatio + 1.0 + TVKStreamingPitchShifter::readerLookahead) <= hop)
        ++covered;

    return maxPush + frame - covered;
}

void TVKLPCModulatorProcessor::prepare (float newSampleRate, float maximumBlockSize)
{
    TVKDSPBase<0>::prepare (newSampleRate, maximumBlockSize);
    tiltShelf.prepare (newSampleRate, maximumBlockSize);

    // The vocoder prepares its spectrum curve (rate, FFT size) with it.
    formantShifter.prepare (static_cast<double> (newSampleRate), 1);
    freezeEngine.prepare (static_cast<double> (newSampleRate), static_cast<int> (maximumBlockSize));
    freezeEngine.setFadeTimes (freezeFadeSeconds, freezeFadeSeconds);

    setShelves (true);
    reset();
}

void TVKLPCModulatorProcessor::reset() noexcept
{
    tiltShelf.reset();
    resetFormantShifter();
    resetAnalysis();
}

void TVKLPCModulatorProcessor::setShelves (bool immediate) noexcept
{
    tiltShelf.lowShelf.setParameters (TVKIIRFilter::lowShelf, lowShelfHz, shelfQ, 0.0f, -tilt, immediate);
    tiltShelf.highShelf.setParameters (TVKIIRFilter::highShelf, highShelfHz, shelfQ, 0.0f, tilt, immediate);
}

void TVKLPCModulatorProcessor::setParameters (float tiltDb, float formantSemitones, bool spectrumFilterActive,
                                              const float* bandFrequencies, const float* bandGainsDb, int bandCount,
                                              bool immediate) noexcept
{
    if (std::isfinite (tiltDb))
        tilt = spectrumFilterActive ? tiltDb : 0.0f;

    setShelves (immediate);

    if (std::isfinite (formantSemitones))
    {
        const auto ratio = std::pow (2.0f, formantSemitones / semitonesPerOctave);
        formantShifter.setTargetRatio (static_cast<double> (ratio));
        vocoder.curve.ratio = ratio;
    }

    freezeEngine.setFadeTimes (freezeFadeSeconds, freezeFadeSeconds);

    auto& curve = vocoder.curve;
    curve.spectrumFilterActive = spectrumFilterActive;

    if (! spectrumFilterActive || bandFrequencies == nullptr || bandGainsDb == nullptr)
        return;

    // Unchanged bands keep their positions (no log2 per band per block).
    const auto count = std::clamp (bandCount, 0, TVKSpectralEqCurve::reservedBands);
    const auto same = static_cast<int> (curve.bandFrequencies.size()) == count &&
                      std::equal (bandFrequencies, bandFrequencies + count, curve.bandFrequencies.begin()) &&
                      std::equal (bandGainsDb, bandGainsDb + count, curve.bandGainsDb.begin());

    if (! same)
        curve.setBands (bandFrequencies, bandGainsDb, count);
}

void TVKLPCModulatorProcessor::processFreeze (float* channel0, const float* freezeEvents, int numSamples) noexcept
{
    freezeEngine.processFreeze (channel0, freezeEvents, numSamples);
}

namespace
{
// The shelves restart a channel whose output runs away (or is not finite).
bool allWithinShelfLimit (const float* x, int numSamples) noexcept
{
    using Floats = float __attribute__ ((vector_size (16)));
    using Ints = int __attribute__ ((vector_size (16)));
    constexpr auto limit = static_cast<float> (TVKIIRFilter::blowUpLimit);
    const Floats limits { limit, limit, limit, limit };
    const Ints magnitudeBits { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };
    Ints within { -1, -1, -1, -1 };
    int i = 0;

    // Four at a time (a NaN compares false, as below).
    for (; i + 4 <= numSamples; i += 4)
    {
        Floats v;
        std::memcpy (&v, x + i, sizeof (v));
        const auto magnitude = reinterpret_cast<Floats> (reinterpret_cast<Ints> (v) & magnitudeBits);
        within &= magnitude < limits;
    }

    auto all = (within[0] & within[1] & within[2] & within[3]) != 0;

    for (; i < numSamples; ++i)
        all = all && std::abs (x[i]) < limit;

    return all;
}

// shelf.processBlock, except that a settled shelf at 0 dB (b = a) with clear
// memories is skipped: it would give every sample back unchanged and keep its
// memories clear.
template <typename Shelf>
void processShelf (Shelf& shelf, float* left, float* right, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    // What the block's first sample does first: the parameters set for the
    // block take effect (and a ramp takes its first step).
    shelf.advanceIfNeeded();

    auto unchanged = shelf.isSettled();

    for (int channel = 0; channel < 2 && unchanged; ++channel)
    {
        const auto& section = shelf.getSection (channel, 0);
        const auto& c = section.coefficients;
        unchanged = c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2 && section.z1 == 0.0 && section.z2 == 0.0;
    }

    if (unchanged && allWithinShelfLimit (left, numSamples) && allWithinShelfLimit (right, numSamples))
        return;

    // The first sample with the coefficients just made, then the rest as the block path runs it.
    left[0] = shelf.getSection (0, 0).processSample (left[0]);
    right[0] = shelf.getSection (1, 0).processSample (right[0]);
    shelf.processBlock (left + 1, right + 1, numSamples - 1);
}
} // namespace

void TVKLPCModulatorProcessor::processTilt (float* left, float* right, int numSamples) noexcept
{
    // No tilt (the default) costs nothing.
    static_assert (decltype (tiltShelf.lowShelf)::numSections == 1, "one section per channel");
    processShelf (tiltShelf.lowShelf, left, right, numSamples);
    processShelf (tiltShelf.highShelf, left, right, numSamples);
}

void TVKLPCModulatorProcessor::processFormant (const float* input, float* out0, float* out1, int numSamples) noexcept
{
    formantShifter.processMono (input, out0, numSamples);

    if (out1 != out0)
        std::copy (out0, out0 + numSamples, out1);
}

void TVKLPCModulatorProcessor::settleTilt() noexcept
{
    setShelves (true);
}

void TVKLPCModulatorProcessor::resetFormantShifter() noexcept
{
    formantShifter.reset();
}

void TVKLPCModulatorProcessor::resetAnalysis() noexcept
{
    freezeEngine.resetAnalysis();
}
