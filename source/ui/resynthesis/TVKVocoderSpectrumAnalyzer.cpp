#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"

#include "services/TVKGlobalInfo.h"
#include "services/base/TVKServiceKeys.h"
#include "ui/kit/TVKHelpText.h"

TVKVocoderSpectrumAnalyzer::TVKVocoderSpectrumAnalyzer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    setTooltip (TVKHelpText::resynthResponse);

    // The response first, so the widget is drawn over it.
    filterResponse = std::make_unique<TVKLPCFilterResponse> (processorToUse);
    addAndMakeVisible (*filterResponse);
    eqWidget = std::make_unique<TVKSpectralEqWidget> (processorToUse);
    addAndMakeVisible (*eqWidget);

    setCallVBlankCallback (true);
}

TVKVocoderSpectrumAnalyzer::~TVKVocoderSpectrumAnalyzer() = default;

void TVKVocoderSpectrumAnalyzer::resized()
{
    filterResponse->setBounds (getLocalBounds());
    eqWidget->setBounds (getLocalBounds());
}

void TVKVocoderSpectrumAnalyzer::vBlankCallback()
{
    if (! isShowing())
        return;

    auto* settings = processor->getGlobalInfo();
    const auto passthrough = settings != nullptr && (settings->getDevFeature (TVKServiceKeys::MODULATOR_PASSTHROUGH) ||
                                                     settings->getDevFeature (TVKServiceKeys::CARRIER_PASSTHROUGH));

    if (filterResponse->isVisible() == ! passthrough)
        return;

    filterResponse->setVisible (! passthrough);
    repaint();
}
