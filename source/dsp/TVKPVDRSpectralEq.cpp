#include "dsp/TVKPVDRSpectralEq.h"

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

    for (int k = 0; k < numBinsToProcess && k < curve.numBins; ++k)
        magnitudes[k] *= curve.perBinGain[static_cast<size_t> (k)];
}
