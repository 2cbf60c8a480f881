#pragma once

#include "dsp/TVKPhaseVocoderDoneRight.h"
#include "dsp/TVKSpectralEqCurve.h"

/** Phase vocoder whose every analysed frame is scaled bin by bin by a drawn
    curve (when the curve's spectrum-filter flag is set).

    Threads: as TVKPhaseVocoderDoneRight; the curve's bands are set on the
    audio thread between frames. */
class TVKPVDRSpectralEq final : public TVKPhaseVocoderDoneRight
{
public:
    explicit TVKPVDRSpectralEq (bool withEnvelopeAnalyser = false);

    void prepare (double newSampleRate, int blockSize, int channels, float analyserValue) override;

    TVKSpectralEqCurve curve;

protected:
    void processSpectrum (int channel, float* magnitudes, int numBinsToProcess) noexcept override;
    [[nodiscard]] bool leavesSpectrumUnchanged (int channel, int numBinsToProcess) noexcept override;
};
