#include "dsp/TVKPVDRSpectralEq.h"

#include <algorithm>

TVKPVDRSpectralEq::TVKPVDRSpectralEq (bool withEnvelopeAnalyser) : TVKPhaseVocoderDoneRight (withEnvelopeAnalyser) {}

void TVKPVDRSpectralEq::prepare (double newSampleRate, int blockSize, int channels, float analyserValue)
{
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

    const auto count = std::min (numBinsToProcess, curve.numBins);
    const auto* gains = curve.perBinGain.data();

    for (int k = 0; k < count; ++k)
        magnitudes[k] *= gains[k];
}
