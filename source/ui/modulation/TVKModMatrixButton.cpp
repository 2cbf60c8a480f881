/*
 * Toggles the global modulation matrix and draws the button that does so. A press flips `open`,
 * then either posts the close message or stores the button's area and shape in the shared matrix
 * state and posts the open message. Three paths bring `open` back to false from outside: the close
 * message and the two selection callbacks, which both look at the shared state. The shape is built
 * in `resized()` and kept in `outline`, which painting and the shadow both use, so changed corner
 * flags show only after the next layout.
 */
#include "ui/modulation/TVKModMatrixButton.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessage.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

void TVKModMatrixButton::setShadowShown (bool show)
{
    shadow->setShadowVisible (show);
}

TVKModMatrixButton::TVKModMatrixButton (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKModulationMatrixState::Listener (processorToUse)
{
    setTooltip ("Global Modulation Matrix");
    shadow->setShadowType (19);
    shadow->setShadowVisible (true);
    // Without this subscription `open` would stay true when the matrix is closed elsewhere, and
    // the next press would close instead of open.
    subscribe (TVKMessageNames::CLOSE_MOD_MATRIX);
}

void TVKModMatrixButton::setOutlineColour (juce::Colour colour)
{
    // Compared before the fields are overwritten. The first call repaints even if the colour
    // equals the default one, because the outline then switches from the gradient to the custom
    // colour.
    const auto same = customOutlineColourSet && customOutlineColour == colour;
    customOutlineColourSet = true;
    customOutlineColour = colour;
    if (! same)
        repaint();
}

juce::Path TVKModMatrixButton::makeOutline (juce::Rectangle<float> area) const
{
    // Half a pixel in on each side keeps a one pixel stroke, centred on the path, inside the area.
    // Sizes are held at zero or more, so a tiny area cannot turn the shape inside out.
    const auto L = area.getX() + 0.5f;
    const auto T = area.getY() + 0.5f;
    const auto W = juce::jmax (area.getWidth() - 1.0f, 0.0f);
    const auto H = juce::jmax (area.getHeight() - 1.0f, 0.0f);
    const auto R = L + W;
    const auto B = T + H;
    // The radius comes from the short side and is halved when two corners share it. An upright 20
    // by 80 area gives W = 19 and r = 9.5, so the two top curves meet in the middle and form a
    // capsule end.
    auto r = vertical ? W : H;
    if ((roundTopLeft && roundBottomLeft) || (roundTopRight && roundBottomRight))
        r /= 2.0f;

    juce::Path path;
    if (roundTopLeft)
    {
        path.startNewSubPath (L, T + r);
        path.quadraticTo (L, T, L + r, T);
    }
    else
    {
        path.startNewSubPath (L, T);
    }

    if (roundTopRight)
    {
        path.lineTo (R - r, T);
        path.quadraticTo (R, T, R, T + r);
    }
    else
    {
        path.lineTo (R, T);
    }

    if (roundBottomRight)
    {
        path.lineTo (R, B - r);
        path.quadraticTo (R, B, R - r, B);
    }
    else
    {
        path.lineTo (R, B);
    }

    if (roundBottomLeft)
    {
        path.lineTo (L + r, B);
        path.quadraticTo (L, B, L, B - r);
    }
    else
    {
        path.lineTo (L, B);
    }

    path.closeSubPath();
    return path;
}

void TVKModMatrixButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void TVKModMatrixButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void TVKModMatrixButton::mouseDown (const juce::MouseEvent&)
{
    open = ! open;
    auto* bus = processor->getMessageManager();

    if (! open)
    {
        bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
        return;
    }

    const auto area = getScaledAreaInEditor();
    // Stored before the open message goes out, so a receiver finds the global selection already in
    // place.
    processor->getModulationManager()->matrixState->setGlobalMatrixSelected (area, makeOutline (area));
    bus->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
}

void TVKModMatrixButton::paint (juce::Graphics& g)
{
    g.setColour (TVKColours::grey10);
    g.fillPath (outline);

    g.setColour (TVKColours::grey2);
    g.setFont (TVKFonts::inter10());
    if (vertical)
    {
        juce::Graphics::ScopedSaveState saved (g);
        const auto centre =
            juce::Point<float> (static_cast<float> (getWidth() / 2), static_cast<float> (getHeight() / 2));
        const auto rotation = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y);
        g.addTransform (rotation);
        // The text box is the bounds turned the opposite way, so that the rotation brings it back
        // over the button. For 20 by 80 the box is 80 wide and 20 high, running from (-30, 30) to
        // (50, 50), which gives the text the long side. The saved state ends with this block, so
        // the stroke below is not rotated.
        const auto turned = getLocalBounds().toFloat().transformedBy (rotation.inverted());
        g.drawText ("Matrix", turned, juce::Justification::centred, true);
    }
    else
    {
        g.drawText ("Matrix", getLocalBounds(), juce::Justification::centred, true);
    }

    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // The first match wins: hover hides the open colour, and open hides a custom colour.
    if (isMouseOver())
        g.setColour (TVKColours::violet2);
    else if (open)
        g.setColour (TVKColours::grey6);
    else if (customOutlineColourSet)
        g.setColour (customOutlineColour);
    else
        g.setGradientFill (juce::ColourGradient (TVKColours::grey5, 0.0f, 0.0f, TVKColours::grey7, 0.0f,
                                                 static_cast<float> (getHeight()), false));
    g.strokePath (outline, stroke);
}

void TVKModMatrixButton::resized()
{
    outline = makeOutline (getLocalBounds().toFloat());
    shadow->setShadowPath (outline);
}

void TVKModMatrixButton::handleMessage (const TVKMessage* message)
{
    if (message->name == TVKMessageNames::CLOSE_MOD_MATRIX)
        open = false;
}

void TVKModMatrixButton::followMatrixState()
{
    // This can only close the button. A global selection made elsewhere does not set `open`.
    if (! processor->getModulationManager()->matrixState->globalMatrixSelected)
        open = false;
}

void TVKModMatrixButton::selectedModulatorChanged()
{
    followMatrixState();
}

void TVKModMatrixButton::selectedParameterChanged()
{
    followMatrixState();
}
