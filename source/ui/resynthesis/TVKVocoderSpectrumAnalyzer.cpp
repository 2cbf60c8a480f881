#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"

#include <cmath>

#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKHelpText.h"

TVKVocoderSpectrumAnalyzer::TVKVocoderSpectrumAnalyzer (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    setTooltip (TVKHelpText::resynthResponse);
    setOpaque (true);

    // The response first, so the widget is drawn over it.
    filterResponse = std::make_unique<TVKLPCFilterResponse> (processorToUse);
    addAndMakeVisible (*filterResponse);
    eqWidget = std::make_unique<TVKSpectralEqWidget> (processorToUse);
    addAndMakeVisible (*eqWidget);

    setCallVBlankCallback (true);
}

TVKVocoderSpectrumAnalyzer::~TVKVocoderSpectrumAnalyzer() = default;

void TVKVocoderSpectrumAnalyzer::paint (juce::Graphics& g)
{
    // Only at a whole pixel scale does the backdrop cover whole device pixels
    // and blit unresampled; at any other the framework paints what is beneath.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto whole = scale == std::floor (scale);

    const auto width = juce::roundToInt ((float) getWidth() * scale);
    const auto height = juce::roundToInt ((float) getHeight() * scale);

    if (! whole || width <= 0 || height <= 0)
    {
        // The window left out what is beneath for this paint; from the next
        // one it paints it itself.
        if (isOpaque())
        {
            paintWhatLiesBeneath (*this, g);
            setOpaque (false);
        }

        return;
    }

    if (! isOpaque())
        setOpaque (true);

    if (! backdropIsCurrent || backdrop.getWidth() != width || backdrop.getHeight() != height)
    {
        // Opaque pixels, so that a paint copies rows instead of blending them.
        backdrop = juce::Image (juce::Image::RGB, width, height, true);
        juce::Graphics backdropContext (backdrop);
        backdropContext.addTransform (juce::AffineTransform::scale (scale));
        paintWhatLiesBeneath (*this, backdropContext);
        backdropIsCurrent = true;
        ++backdropRenders;
    }

    drawImageWithinClip (g, backdrop, juce::AffineTransform::scale (1.0f / scale));
}

void TVKVocoderSpectrumAnalyzer::resized()
{
    backdropIsCurrent = false;
    filterResponse->invalidateBackdrop();
    filterResponse->setBounds (getLocalBounds());
    eqWidget->setBounds (getLocalBounds());
}

void TVKVocoderSpectrumAnalyzer::moved()
{
    backdropIsCurrent = false;
    filterResponse->invalidateBackdrop();
}

void TVKVocoderSpectrumAnalyzer::parentHierarchyChanged()
{
    TVKComponent::parentHierarchyChanged();
    backdropIsCurrent = false;
    filterResponse->invalidateBackdrop();
}

void TVKVocoderSpectrumAnalyzer::visibilityChanged()
{
    TVKComponent::visibilityChanged();
    // Whatever changed beneath while it was hidden shows from the next paint.
    backdropIsCurrent = false;
    filterResponse->invalidateBackdrop();
}

void TVKVocoderSpectrumAnalyzer::vBlankCallback()
{
    if (! isShowingOnDisplay())
        return;

    auto* settings = processor->getGlobalInfo();
    const auto passthrough = settings != nullptr && (settings->getDevFeature (TVKServiceKeys::MODULATOR_PASSTHROUGH) ||
                                                     settings->getDevFeature (TVKServiceKeys::CARRIER_PASSTHROUGH));

    if (filterResponse->isVisible() == ! passthrough)
        return;

    filterResponse->setVisible (! passthrough);
    repaint();
}
