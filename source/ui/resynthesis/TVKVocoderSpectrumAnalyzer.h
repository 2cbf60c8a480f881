#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"
#include "ui/resynthesis/TVKLPCFilterResponse.h"
#include "ui/resynthesis/TVKSpectralEqWidget.h"

/** The spectrum area at the top of the resynthesis view: the LPC filter
    response with the spectral EQ widget over it (which takes the mouse).
    While a developer pass-through switch is on the model is not what is
    heard, so the response is hidden.
    At a whole pixel scale the area is opaque and draws what the page shows
    beneath it from an image of its own, made again only when its size, place
    or the scale change, so the frames that move the waterfall repaint nothing
    under it.
    Threads: message thread only. */
class TVKVocoderSpectrumAnalyzer final : public TVKComponent, public juce::SettableTooltipClient
{
public:
    explicit TVKVocoderSpectrumAnalyzer (TVKProcessorInterface* processorToUse);
    ~TVKVocoderSpectrumAnalyzer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    /** Follows the pass-through switches while showing. */
    void vBlankCallback() override;

    std::unique_ptr<TVKSpectralEqWidget> eqWidget;
    std::unique_ptr<TVKLPCFilterResponse> filterResponse;

    /** What the page shows beneath the area, at the display's resolution. */
    juce::Image backdrop;
    bool backdropIsCurrent = false;
    /** How often the backdrop has been drawn. */
    int backdropRenders = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderSpectrumAnalyzer)
};
