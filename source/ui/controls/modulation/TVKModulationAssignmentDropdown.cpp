/*
 * Draws a rounded arrow and, on a click, lists the modulators connected to the current parameter.
 * The menu is built afresh for each click and is asynchronous, so the parameter index is captured
 * at the click and the choice is checked against the live connections when it arrives. A valid
 * pick updates the highlight state first and the quick view second. The arrow's shape is computed
 * in resized and only filled in paint.
 */
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/TVKHelpText.h"

TVKModulationAssignmentDropdown::TVKModulationAssignmentDropdown (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    setTooltip (TVKHelpText::viewModulationConnections);
}

TVKModulationAssignmentDropdown::~TVKModulationAssignmentDropdown() = default;

void TVKModulationAssignmentDropdown::mouseEnter (const juce::MouseEvent&)
{
    // paint picks its colour by whether the mouse is over, so entering needs a redraw; a disabled
    // arrow looks the same either way.
    if (isEnabled())
        repaint();
}

void TVKModulationAssignmentDropdown::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

juce::PopupMenu TVKModulationAssignmentDropdown::createMenu()
{
    auto* manager = processor->getModulationManager();
    auto* graph = processor->getGraphFace();
    const auto selected = manager->highlightState->getSelectedModulator();

    juce::PopupMenu menu;

    // Unbound (-1): only the matrix item.
    if (TVKModulation::isParameterIndex (parameterIndex))
    {
        for (const auto m : manager->getConnectedModulators (parameterIndex))
        {
            auto* node = graph->getNodeFace (TVKModulation::nodeForModulator (m));
            const auto name = node != nullptr ? node->getDisplayName() : juce::String ("ERROR");
            // Ids start at 1 because 0 means dismissed: modulator 0 is item 1 and modulator 3 is
            // item 4. The selected modulator carries the tick.
            menu.addItem (m + 1, name, true, m == selected);
        }
    }

    if (manager->matrixViewAvailable)
    {
        // JUCE drops a separator added to an empty menu, so a menu holding only the matrix item
        // has no stray line.
        menu.addSeparator();
        menu.addItem (viewInMatrixId, "View in Mod Matrix");
    }

    return menu;
}

void TVKModulationAssignmentDropdown::performMenuItem (int id, int p)
{
    auto* manager = processor->getModulationManager();

    if (id == viewInMatrixId)
    {
        // The matrix may have gone while the menu was open.
        if (! manager->matrixViewAvailable)
            return;

        // The hook is optional; it runs before the message so the owner can select the parameter
        // first.
        if (onViewInModMatrix)
            onViewInModMatrix();

        processor->getMessageManager()->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
    }
    else if (id > 0)
    {
        const auto m = id - 1;

        // A preset load or the matrix may have removed the connection meanwhile.
        if (! manager->isModulatorConnected (p, m))
            return;

        manager->highlightState->setSelectedModulator (m);
        manager->quickViewState->showModulatorAfterConnect (p, m);
    }

    repaint();
}

void TVKModulationAssignmentDropdown::mouseDown (const juce::MouseEvent&)
{
    // Taken by value, since the owner may point the arrow at another parameter while the menu is
    // open.
    const auto p = parameterIndex;
    juce::Component::SafePointer<TVKModulationAssignmentDropdown> safeThis (this);

    // The safe pointer turns null if the arrow is deleted before the menu closes, and the result
    // is then dropped.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safeThis, p] (int result)
                                {
                                    if (auto* dropdown = safeThis.getComponent())
                                        dropdown->performMenuItem (result, p);
                                });
}

void TVKModulationAssignmentDropdown::paint (juce::Graphics& g)
{
    // Empty until the first resize.
    if (arrowPath.isEmpty())
        return;

    const auto enabled = isEnabled();
    auto colour = juce::Colour (enabled && isMouseOver (false) ? hoverColour : arrowColour);

    if (! enabled)
        colour = colour.withAlpha (disabledAlpha);

    g.setColour (colour);
    g.fillPath (arrowPath);
}

void TVKModulationAssignmentDropdown::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // At 12 by 12 the margin is 2 and the inner size 8: the top edge runs from x 2 to 10, the tip
    // is at (6, 8), and the corners have a radius of 1.6.
    const auto margin = w / 6.0f;
    const auto innerWidth = juce::jmax (w - 2.0f * margin, 0.0f);
    const auto innerHeight = juce::jmax (h - 2.0f * margin, 0.0f);

    juce::Path triangle;
    triangle.addTriangle (margin, margin, margin + innerWidth, margin, margin + innerWidth / 2.0f,
                          margin + innerHeight - 2.0f);
    arrowPath = triangle.createPathWithRoundedCorners (innerWidth / 5.0f);
    arrowPath.setUsingNonZeroWinding (true);
}
