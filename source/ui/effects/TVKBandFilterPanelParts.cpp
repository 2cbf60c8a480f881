/*
 * Shared wiring for effect panels connects a band display to a readout and its two parameters, and
 * builds an input spectrum from analysers that the readout provider creates. The caller holds the
 * analysers and the display, and must keep the analysers for as long as the display uses them.
 */
#include "ui/effects/TVKBandFilterPanelParts.h"

#include "nodes/readouts/TVKReadoutProvider.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"

void TVKBandFilterPanelParts::bindBandDisplay (TVKVariableBandpassDisplay& display, TVKEffectReadout& readout,
                                               TVKParameter* frequency, TVKParameter* width)
{
    // The readout is set before frame callbacks are enabled, so the first frame already has its
    // source.
    display.bandpass = &readout;
    display.setCallVBlankCallback (true);
    display.xyPad->setParameters (frequency, width, nullptr);
}

void TVKBandFilterPanelParts::installInputSpectrum (TVKMiniEffectPanelBase& panel, TVKEffectReadout& readout,
                                                    std::unique_ptr<TVKEffectAnalyzersFace>& analyzers,
                                                    std::unique_ptr<TVKMiniEffectAnalyzerDisplay>& display)
{
    display.reset();
    analyzers.reset();
    auto* processor = panel.getProcessorInterface();
    auto* provider = processor != nullptr ? processor->getReadoutProvider() : nullptr;
    analyzers = provider != nullptr ? provider->createEffectAnalyzers (readout) : nullptr;

    // With no processor, provider or analysers, both pointers stay null and the panel simply has
    // no spectrum.
    if (analyzers == nullptr)
        return;

    display = std::make_unique<TVKMiniEffectAnalyzerDisplay> (panel.getProcessorInterface(), nullptr,
                                                              analyzers->get (TVKEffectReadout::inputSpectrum));
    display->analyzerOwner = analyzers.get();
    panel.addAndMakeVisible (*display, 0);
    analyzers->setFrequencyRange (spectrumLowestHz, spectrumHighestHz);
}
