/*
 * Lays the follower container over the follower backdrop, both filling the view and bound to the
 * node given at construction.
 */
#include "ui/modulation/TVKSingleEnvFollowView.h"

TVKSingleEnvFollowView::TVKSingleEnvFollowView (TVKProcessorInterface* processorToUse, int nodeID)
    : TVKComponent (processorToUse), container (processorToUse), nodeNumber (nodeID)
{
    outline.setUsingNonZeroWinding (true);
    addAndMakeVisible (container);
    container.setNodeID (nodeID);
    // The popup reports this ID as the panel's name when a quick-view request opens the view.
    setComponentID ("Follower");
    setName ("Follower");
    // Nothing in this view changes the follower's source.
    container.sourceDropdown.setVisible (false);
}

void TVKSingleEnvFollowView::paint (juce::Graphics& g)
{
    background.draw (g);
}

void TVKSingleEnvFollowView::resized()
{
    const auto bounds = getLocalBounds();
    // Only stores the target rectangle; the picture is scaled into it at the next paint.
    background.setArea (bounds.toFloat());
    outline.clear();
    outline.addRoundedRectangle (bounds.toFloat().reduced (0.5f), 9.0f);
    container.setBounds (bounds);
}
