/*
 * Resizing stores the rounded outline that casts the shadow, while painting asks for the bounds
 * afresh to draw the body, so a subclass whose bounds change without a resize must call resized()
 * to keep both aligned.
 */
#include "ui/editor/panels/TVKFloatingPanelBase.h"

#include "constants/TVKMessageNames.h"
#include "ui/kit/TVKDrawingUtilities.h"

TVKFloatingPanelBase::TVKFloatingPanelBase (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    subscribe (TVKMessageNames::HIDE_ALL_FLOATING_PANELS);
}

TVKFloatingPanelBase::~TVKFloatingPanelBase() = default;

void TVKFloatingPanelBase::resized()
{
    // addRoundedRectangle appends, so without this the outlines of earlier sizes would stay in the
    // path.
    panelPath.clear();
    const auto cornerSize = getCornerSize();
    panelPath.addRoundedRectangle (getPanelBounds().toFloat(), cornerSize, cornerSize);
    panelShadow.cacheValid = false;
    panelShadow.setShadowType (panelShadowType);
}

void TVKFloatingPanelBase::handleMessage (const TVKMessage* message)
{
    if (message != nullptr && message->name == TVKMessageNames::HIDE_ALL_FLOATING_PANELS)
        setVisible (false);
}

void TVKFloatingPanelBase::paintPanel (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backdropColour));

    const auto panel = getPanelBounds();

    if (panel.getWidth() < 1 || panel.getHeight() < 1)
        return;

    // Drawn before the body, which then covers the shadow beneath it.
    panelShadow.drawShadow (g, getBoundsInParent(), panelPath);
    drawGradientPanel (g, panel, getCornerSize());
}
