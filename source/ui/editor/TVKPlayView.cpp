/*
 * Builds the pad once in the constructor, where it is bound to the two macro parameters, then only
 * places it and draws its frame.
 */
#include "ui/editor/TVKPlayView.h"

#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"

namespace
{
constexpr int macro1Index = 0;
constexpr int macro2Index = 1;

juce::Range<float> rangeOf (const TVKParameter* parameter)
{
    // A missing parameter gives 0 to 1, so the pad still has a usable range.
    if (parameter == nullptr)
        return { 0.0f, 1.0f };

    const auto& range = parameter->getCurrentMapping().range;
    return { static_cast<float> (range.start), static_cast<float> (range.end) };
}
} // namespace

TVKPlayView::TVKPlayView (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), pad (std::make_unique<TVKXYPad> (processorToUse))
{
    auto* parameters = processor->getParameterManager();
    auto* x = parameters->getParameter (macro1Index);
    auto* y = parameters->getParameter (macro2Index);

    pad->isCircular = true;
    pad->setParameters (x, y, nullptr);
    pad->xRange = rangeOf (x);
    pad->yRange = rangeOf (y);
    pad->thumbStyle = padThumbStyle;
    pad->readoutWidth = 0.0f;
    addAndMakeVisible (*pad);
}

TVKPlayView::~TVKPlayView() = default;

void TVKPlayView::resized()
{
    // The size comes first, because setCentrePosition works from the current size.
    pad->setSize (padSize, padSize);
    pad->setCentrePosition (getWidth() / 2, padCentreY);
}

void TVKPlayView::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (outlineColour));
    // Growing by 1 makes the 392 square 394, so the 1-pixel line rings the pad without covering
    // it.
    g.drawRect (pad->getBounds().expanded (1).toFloat(), 1.0f);
}
