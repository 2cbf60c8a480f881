/*
 * Scales a phase vocoder's magnitudes by the gains of curve. Both hooks compute the gains when
 * called for channel 0 and reuse them for the others, so channel 0 has to come first in every
 * frame.
 */
#include "dsp/TVKPVDRSpectralEq.h"

#include <algorithm>

TVKPVDRSpectralEq::TVKPVDRSpectralEq (bool withEnvelopeAnalyser) : TVKPhaseVocoderDoneRight (withEnvelopeAnalyser) {}

void TVKPVDRSpectralEq::prepare (double newSampleRate, int blockSize, int channels, float analyserValue)
{
    // Runs first, since it settles the inherited fftSize that the curve is given below.
    TVKPhaseVocoderDoneRight::prepare (newSampleRate, blockSize, channels, analyserValue);
    curve.setSampleRate (newSampleRate);
    curve.setFFTSize (fftSize);
}

void TVKPVDRSpectralEq::processSpectrum (int channel, float* magnitudes, int numBinsToProcess) noexcept
{
    if (! curve.spectrumFilterActive)
        return;

    // Every channel gets the same curve: work it out once per frame.
    if (channel == 0)
        curve.computeBinGains (numBinsToProcess);

    // Bins past the curve's own count keep their magnitude.
    const auto count = std::min (numBinsToProcess, curve.numBins);
    const auto* gains = curve.perBinGain.data();

    for (int k = 0; k < count; ++k)
        magnitudes[k] *= gains[k];
}

bool TVKPVDRSpectralEq::leavesSpectrumUnchanged (int channel, int numBinsToProcess) noexcept
{
    if (! curve.spectrumFilterActive)
        return true;

    // processSpectrum works the gains out on channel 0 only.
    if (channel == 0)
        curve.computeBinGains (numBinsToProcess);

    const auto count = std::min (numBinsToProcess, curve.numBins);

    if (count == curve.getComputedBins())
        return count == 0 || curve.computedGainsAreUnity();

    const auto* gains = curve.perBinGain.data();
    // The comparison is exact, because only a gain of exactly 1 makes the multiplication in
    // processSpectrum a no-op.
    return std::all_of (gains, gains + count, [] (float g) { return g == 1.0f; });
}
