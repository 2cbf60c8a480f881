#include "ui/modulation/matrix/TVKModMatrixSelectionOverlay.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/TVKColours.h"
#include "ui/modulation/matrix/TVKModMatrixPanel.h"

TVKModMatrixAnimatedHighlight::TVKModMatrixAnimatedHighlight (TVKProcessorInterface* processorToUse,
                                                              TVKModMatrixSelectionOverlay& owner)
    : TVKComponent (processorToUse), overlay (owner),
      matrixState (processorToUse->getModulationManager()->matrixState.get())
{
    setInterceptsMouseClicks (false, false);
}

float TVKModMatrixAnimatedHighlight::getAnimationFactor() const
{
    return animating ? 1.0f + (1.0f - progress) * (1.0f - progress) : 1.0f;
}

void TVKModMatrixAnimatedHighlight::restartAnimation()
{
    animationStartMs = clock();
    progress = 0.0f;
    animating = true;
    overlay.applyLayout (2.0f);
    repaint();
}

void TVKModMatrixAnimatedHighlight::vBlankCallback()
{
    if (! animating)
        return;

    progress = juce::jlimit (0.0f, 1.0f, static_cast<float> ((clock() - animationStartMs) / animationLengthMs));
    if (progress >= 1.0f)
    {
        animating = false;
        progress = 1.0f;
    }

    overlay.applyLayout (getAnimationFactor());
    repaint();
}

void TVKModMatrixAnimatedHighlight::paint (juce::Graphics& g)
{
    const auto& s = matrixState->selectedBounds;
    if (! (s.getWidth() > 0.0f && s.getHeight() > 0.0f))
        return;

    g.setOrigin (-getPosition());
    g.setColour (overlay.layout.colour);
    if (! g.isClipEmpty() && ! overlay.layout.connector.isEmpty())
        g.strokePath (overlay.layout.connector, strokeType);
}

//==============================================================================
TVKModMatrixSelectionOverlay::TVKModMatrixSelectionOverlay (TVKProcessorInterface* processorToUse,
                                                            TVKModMatrixPanel& panelToPlace)
    : TVKComponent (processorToUse), TVKModulationHighlightState::Listener (processorToUse),
      TVKModulationMatrixState::Listener (processorToUse), panel (panelToPlace),
      matrixState (processorToUse->getModulationManager()->matrixState.get()),
      highlight (std::make_unique<TVKModMatrixAnimatedHighlight> (processorToUse, *this))
{
    addAndMakeVisible (*highlight);
}

TVKModMatrixSelectionOverlay::~TVKModMatrixSelectionOverlay() = default;

bool TVKModMatrixSelectionOverlay::hasSelection() const
{
    const auto& s = matrixState->selectedBounds;
    return s.getWidth() > 0.0f && s.getHeight() > 0.0f;
}

TVKModMatrixLayout TVKModMatrixSelectionOverlay::computeLayout (float factor) const
{
    const auto& state = *matrixState;
    const auto W = getWidth();
    const auto H = getHeight();
    const auto S = state.selectedBounds;
    const auto& P = state.selectedShape;
    const auto shapeGiven = ! P.isEmpty();
    const auto wide = state.globalMatrixSelected || state.selectedModulator >= 0;
    const auto rows0 = wide ? 6 : 4;
    const auto gap = shapeGiven ? 64 : 8;

    TVKModMatrixLayout result;
    int y = 0;
    int rows = 0;
    const auto upperHalf = static_cast<float> (H) / 2.0f > S.getCentreY();

    if (shapeGiven && wide)
    {
        y = 95;
        rows = rows0;
    }
    else if (upperHalf)
    {
        y = juce::roundToInt (S.getBottom()) + gap;
        for (int r = rows0; r >= 1 && rows == 0; --r)
            if (y + cardHeight (r) <= H - edgeMargin)
                rows = r;
    }
    else
    {
        const auto top = juce::roundToInt (S.getY());
        // When not even one row fits, the card keeps the position of one row.
        y = top - gap - cardHeight (1);
        for (int r = rows0; r >= 1; --r)
            if (top - gap - cardHeight (r) >= edgeMargin)
            {
                rows = r;
                y = top - gap - cardHeight (r);
                break;
            }
    }

    auto x = shapeGiven ? W / 2 - 401 : juce::roundToInt (S.getX() + S.getWidth() / 2.0f) - 401;
    x = juce::jmax (juce::jmin (x, W - 827), 24);
    result.panelArea = { x, y, cardWidth, cardHeight (rows) };
    result.rows = rows;

    auto* manager = processor->getModulationManager();
    const auto m = state.selectedModulator;
    result.colour = m >= 0 && m == manager->highlightState->getEffectiveModulator() ? manager->shownColours.first
                                                                                    : TVKColours::violet2;

    const auto card = result.panelArea.toFloat();
    if (! shapeGiven)
    {
        const auto R = state.selectedParameter >= 0 ? state.rowBounds : S;
        const auto d = 2.0f - factor;
        const juce::Rectangle<float> inner (R.getX() + d, R.getY() + d, juce::jmax (0.0f, R.getWidth() - 2.0f * d),
                                            juce::jmax (0.0f, R.getHeight() - 2.0f * d));
        const auto above = S.getCentreY() >= static_cast<float> (H) / 2.0f;
        const auto panelEdge = above ? card.getBottom() : card.getY();
        const auto elementEdge = above ? inner.getY() : inner.getBottom();
        result.connector.startNewSubPath (inner.getCentreX(), panelEdge);
        result.connector.lineTo (inner.getCentreX(), elementEdge);
        result.connector.startNewSubPath (inner.getX() - factor / 2.0f, elementEdge);
        result.connector.lineTo (inner.getRight() + factor / 2.0f, elementEdge);
        return result;
    }

    const auto B = P.getBounds();
    if (B.getY() > card.getY() && B.getBottom() < card.getBottom())
    {
        if (card.getX() > B.getX())
        {
            result.connector.startNewSubPath (B.getRight(), B.getCentreY());
            result.connector.lineTo (card.getX(), B.getCentreY());
        }
        else
        {
            result.connector.startNewSubPath (B.getX(), B.getCentreY());
            result.connector.lineTo (card.getRight(), B.getCentreY());
        }
    }
    else
    {
        juce::Path elbow;
        const auto startX = card.getX() + 401.5f;
        const auto turnY = card.getBottom() + 26.0f;
        elbow.startNewSubPath (startX, card.getBottom());
        elbow.lineTo (startX, turnY);
        if (card.getX() > B.getRight() + 100.0f)
        {
            elbow.lineTo (87.0f, turnY);
            elbow.lineTo (87.0f, B.getCentreY());
            elbow.lineTo (B.getRight(), B.getCentreY());
        }
        else
        {
            elbow.lineTo (B.getCentreX(), turnY);
            elbow.lineTo (B.getCentreX(), B.getY());
        }
        result.connector = elbow.createPathWithRoundedCorners (9.0f);
    }

    result.connector.addPath (P);
    return result;
}

void TVKModMatrixSelectionOverlay::applyLayout (float factor)
{
    layout = computeLayout (factor);
    panel.visibleRows = juce::jmax (1, layout.rows);
    const auto area = layout.panelArea.expanded (20);
    panel.setBounds (area.getX(), area.getY(), juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    highlight->strokeType.setStrokeThickness (factor);

    if (hasSelection())
        highlight->setBounds (layout.connector.getBounds().getSmallestIntegerContainer().expanded (4));
    else
        highlight->setBounds ({});
}

void TVKModMatrixSelectionOverlay::resized()
{
    applyLayout (highlight->getAnimationFactor());
}

void TVKModMatrixSelectionOverlay::paint (juce::Graphics& g)
{
    if (! hasSelection())
        return;

    if (panel.getWidth() <= 0 || panel.getHeight() <= 0)
        applyLayout (highlight->getAnimationFactor());

    g.setColour (layout.colour);
    g.drawRoundedRectangle (layout.panelArea.toFloat(), 9.0f, 1.0f);
}

bool TVKModMatrixSelectionOverlay::hitTest (int x, int y)
{
    const juce::Point<int> point (x, y);
    if (matrixState->selectedBounds.contains (point.toFloat()))
        return false;

    const auto card = panel.getBounds().reduced (20);
    if (card.getWidth() > 0 && card.getHeight() > 0 && card.contains (point))
        return false;

    for (const auto& area : passThroughAreas)
        if (area.contains (point))
            return false;

    return ! juce::ModifierKeys::currentModifiers.isCommandDown();
}

void TVKModMatrixSelectionOverlay::mouseDown (const juce::MouseEvent&)
{
    processor->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
}

void TVKModMatrixSelectionOverlay::modulationHighlightChanged()
{
    if (! isVisible() || matrixState->selectedModulator < 0)
        return;

    applyLayout (highlight->getAnimationFactor());
    highlight->repaint();
    repaint();
}

void TVKModMatrixSelectionOverlay::selectedModulatorChanged()
{
    highlight->restartAnimation();
    repaint();
}

void TVKModMatrixSelectionOverlay::selectedParameterChanged()
{
    highlight->restartAnimation();
    repaint();
}
