/*
 * Lays the curve container over the curve backdrop, both filling the view.
 */
#include "ui/modulation/TVKSingleCurveView.h"

// Index 0 becomes node 3 and index 19 node 22; any other index gives node -1, while the container
// still receives the index as passed.
TVKSingleCurveView::TVKSingleCurveView (TVKProcessorInterface* processorToUse, int modulatorIndex)
    : TVKComponent (processorToUse), container (processorToUse),
      nodeNumber (modulatorIndex >= 0 && modulatorIndex < 20 ? modulatorIndex + 3 : -1)
{
    addAndMakeVisible (container);
    container.setModulatorID (modulatorIndex);
    setComponentID ("Curve");
    setName ("Curve");
}

void TVKSingleCurveView::paint (juce::Graphics& g)
{
    background.draw (g);
}

void TVKSingleCurveView::resized()
{
    background.setArea (getLocalBounds().toFloat());
    container.setBounds (getLocalBounds());
}
