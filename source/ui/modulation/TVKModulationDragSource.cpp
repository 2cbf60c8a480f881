/*
 * Draws a round handle for one modulator and starts a drag that carries the modulator's index.
 * `setSourceIndex()` prepares the drag description in advance, and `mouseDown()` hands it over.
 * The `dragging` flag then stays set until the message that a drag has finished arrives, not until
 * the mouse is released. Colours follow the shared highlight state, and `lit` remembers the last
 * result so that a change elsewhere repaints only the handles it affects.
 */
#include "ui/modulation/TVKModulationDragSource.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKHelpText.h"

TVKModulationDragSource::TVKModulationDragSource (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKModulationHighlightState::Listener (processorToUse)
{
    shadow->setShadowVisible (true);
    setTooltip (TVKHelpText::dragAndDropModulation);
    subscribe (TVKMessageNames::GLOBAL_DRAG_FINISHED);
}

void TVKModulationDragSource::setSourceIndex (int index)
{
    modulatorIndex = index;
    // Cleared first because `append` adds to an existing array: a second call would otherwise
    // leave four elements. Index 5 gives an array of the text and 5, in that order.
    dragDescription = juce::var();
    // Built element by element: a braced list of a string and an int would
    // pick the array's (pointer, count) constructor.
    dragDescription.append (juce::var ("modulation source"));
    dragDescription.append (juce::var (index));
    repaint();
}

void TVKModulationDragSource::setSourceStyle (int style)
{
    if (style == sourceStyle)
        return;

    sourceStyle = style;
    repaint();
}

void TVKModulationDragSource::setShadowPreset (bool show, int preset)
{
    shadow->setShadowType (preset);
    shadow->setShadowVisible (show);
}

void TVKModulationDragSource::setCircleDiameter (float size)
{
    // Only stored here. The outline and the shadow take the new size at the next `resized()`.
    circleDiameter = size;
}

juce::Rectangle<float> TVKModulationDragSource::getCircleArea() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // A positive diameter gives a centred circle: 12 in a 20 by 20 component starts at (4, 4).
    // Zero or less means the full bounds.
    if (circleDiameter > 0.0f)
        return { w / 2.0f - circleDiameter / 2.0f, h / 2.0f - circleDiameter / 2.0f, circleDiameter, circleDiameter };

    return { 0.0f, 0.0f, w, h };
}

bool TVKModulationDragSource::isActive() const
{
    // The test for -1 keeps a handle without a modulator from lighting up if the highlight state
    // also reports -1.
    return modulatorIndex != -1 &&
           modulatorIndex == processor->getModulationManager()->highlightState->getEffectiveModulator();
}

void TVKModulationDragSource::mouseEnter (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void TVKModulationDragSource::mouseExit (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
    repaint();
}

void TVKModulationDragSource::mouseDown (const juce::MouseEvent& e)
{
    // A second press is ignored until the running drag has been reported finished. Presses also
    // come from the response display, which forwards its own drag here.
    if (dragging)
        return;

    // Set before the drag starts, so painting from here on shows the vertical arrows even when the
    // pointer has left the handle.
    dragging = true;
    repaint();
    startDragWithSnapshot (*this, dragDescription, e);
}

void TVKModulationDragSource::resized()
{
    outline.clear();
    outline.addEllipse (getCircleArea());
    shadow->setShadowPath (outline);
}

juce::Path TVKModulationDragSource::makeArrows (bool vertical) const
{
    const auto box = getCircleArea();
    // Style 1 draws its coloured disc an eighth of the width in, so the arrows are moved in by the
    // same amount to fit it.
    const auto e = sourceStyle == 1 ? 0.125f * box.getWidth() : 0.0f;
    const auto x0 = box.getX() + e;
    const auto y0 = box.getY() + e;
    const auto W = juce::jmax (box.getWidth() - 2.0f * e, 0.0f);
    const auto H = juce::jmax (box.getHeight() - 2.0f * e, 0.0f);
    // Half the base of each triangle; `m` is how far the base lies from the edge. In a 16 by 16
    // box of another style these are 3 and 7: the upper arrow has its tip at (8, 2) and its base
    // at y = 7, and the lower one mirrors it from y = 9 to 14.
    const auto l = 3.0f * H / 16.0f;
    const auto m = 7.0f * W / 16.0f;

    juce::Path arrows;
    if (vertical)
    {
        const auto cx = x0 + W / 2.0f;
        arrows.addTriangle (cx, y0 + 2.0f, cx - l, y0 + m, cx + l, y0 + m);
        arrows.addTriangle (cx, y0 + H - 2.0f, cx - l, y0 + H - m, cx + l, y0 + H - m);
    }
    else
    {
        const auto cy = y0 + H / 2.0f;
        arrows.addTriangle (x0 + 2.0f, cy, x0 + m, cy - l, x0 + m, cy + l);
        arrows.addTriangle (x0 + W - 2.0f, cy, x0 + W - m, cy - l, x0 + W - m, cy + l);
    }
    return arrows;
}

void TVKModulationDragSource::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    auto* manager = processor->getModulationManager();
    const auto active = isActive();
    const auto selected = modulatorIndex != -1 && modulatorIndex == manager->highlightState->getSelectedModulator();
    const auto colour = active ? manager->shownColours.first : manager->normalColours.first;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Style 1 is painted from the outside in, each layer covering the middle of the one before:
    // rim, ring one pixel in, then the coloured disc. At width 16 the disc starts at 2 and is 12
    // wide. The rim takes the modulator colour only when this modulator is both selected and
    // active.
    if (sourceStyle == 1)
    {
        if (selected && active)
            g.setColour (colour);
        else
            g.setGradientFill (juce::ColourGradient (TVKColours::grey5, 0.0f, 0.0f, TVKColours::grey7, w, h, false));
        if (! outline.isEmpty())
            g.fillPath (outline);

        g.setGradientFill (juce::ColourGradient (TVKColours::grey7, 0.0f, 0.0f, TVKColours::grey8, w, h, false));
        g.fillEllipse (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));

        const auto q = w * 0.125f;
        g.setColour (colour);
        g.fillEllipse (q, q, juce::jmax (w - 2.0f * q, 0.0f), juce::jmax (h - 2.0f * q, 0.0f));
    }
    else if (! outline.isEmpty())
    {
        g.setColour (colour);
        g.fillPath (outline);
    }

    // The arrows lie flat at rest and turn upright on hover or during a drag, which is why the
    // mouse and drag handlers repaint.
    const auto arrows = makeArrows (isMouseOverOrDragging() || dragging);
    g.setColour (arrowColour);
    g.fillPath (arrows);
}

void TVKModulationDragSource::handleMessage (const TVKMessage* message)
{
    if (message->name != TVKMessageNames::GLOBAL_DRAG_FINISHED)
        return;

    // Any finished drag clears the flag, whichever handle started it.
    dragging = false;
    repaint();
}

void TVKModulationDragSource::modulationHighlightChanged()
{
    if (modulatorIndex == -1)
        return;

    const auto nowLit = isActive();
    // Highlight changes reach handles of other modulators too; those whose state did not flip skip
    // the repaint.
    if (nowLit == lit)
        return;

    lit = nowLit;
    repaint();
}
