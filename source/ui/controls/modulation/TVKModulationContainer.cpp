/*
 * Connects mouse gestures over a parameter control to the modulation manager and keeps the
 * renderer child on the right modulator. hitTest decides when the layer takes the mouse at all,
 * and mouseDown and the drop methods act on what gets through. Binding registers the layer with
 * the parameter and the highlight state, and callbacks from either lead to showModulator, which
 * sets the child's visibility and has it re-target its slider. The stored modulator lets highlight
 * changes that alter nothing be ignored.
 */
#include "ui/controls/modulation/TVKModulationContainer.h"

#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationSlider.h"

namespace
{
const juce::String modulationSourceDescription { "modulation source" };
constexpr int descriptionSize = 2;
} // namespace

TVKModulationContainer::TVKModulationContainer (TVKProcessorInterface* processorToUse,
                                                std::unique_ptr<TVKModulationRenderer> renderer)
    : TVKComponent (processorToUse), TVKModulationHighlightState::Listener (processorToUse),
      modulationManager (processorToUse->getModulationManager()), modulationRenderer (std::move (renderer))
{
    // The layer itself lets clicks fall through while its children can still take them; hitTest
    // adds the exceptions.
    setInterceptsMouseClicks (false, true);

    if (modulationRenderer != nullptr)
    {
        modulationRenderer->setInterceptsMouseClicks (false, true);
        // Added hidden, as no modulator is shown until a parameter is bound.
        addChildComponent (*modulationRenderer);
    }

    // Highlight changes matter only while bound.
    modulationManager->highlightState->listeners.remove (this);
}

TVKModulationContainer::~TVKModulationContainer()
{
    // The parameter must not go on calling a deleted listener.
    if (parameter != nullptr)
        parameter->removeListener (this);

    modulationRenderer.reset();
}

int TVKModulationContainer::modulatorOfDescription (const juce::var& description)
{
    // The description is an untyped value, so its shape is checked before use: ["modulation
    // source", 2] gives 2, while a plain string, an array of another length or a number that is no
    // modulator gives -1.
    const auto* items = description.getArray();

    if (items == nullptr || items->size() != descriptionSize || (*items)[0].toString() != modulationSourceDescription)
        return -1;

    const auto m = static_cast<int> ((*items)[1]);
    return TVKModulation::isModulator (m) ? m : -1;
}

bool TVKModulationContainer::isMatrixAvailable() const
{
    return modulationManager->matrixViewAvailable;
}

void TVKModulationContainer::setParameterID (int catalogueIndex)
{
    // Must happen before the pointer is overwritten, or the old parameter would keep notifying
    // this layer.
    if (parameter != nullptr)
        parameter->removeListener (this);

    modulationManager->highlightState->listeners.remove (this);
    parameter = catalogueIndex == -1 ? nullptr : processor->getParameterManager()->getParameter (catalogueIndex);

    if (parameter == nullptr)
    {
        // An unbound container's child would otherwise go on showing, and
        // its slider editing, a parameter nobody points at any more.
        shownModulator = -1;

        if (modulationRenderer != nullptr)
        {
            modulationRenderer->setVisible (false);
            modulationRenderer->modulationSlider->detachFromValueTrees();
            modulationRenderer->modulationSlider->shownModulator = -1;
            modulationRenderer->modulationSlider->parameterIndex = -1;
            modulationRenderer->assignmentDropdown->parameterIndex = -1;
            modulationRenderer->parameterIndex = -1;
        }

        return;
    }

    // Both registrations were removed above, so binding again does not stack them.
    parameter->addListener (this);
    modulationManager->highlightState->listeners.add (this);

    if (modulationRenderer != nullptr)
    {
        // The index goes to the renderer before showModulator runs, because updateShownModulator
        // reads it and returns early while it is -1.
        modulationRenderer->parameterIndex = catalogueIndex;
        modulationRenderer->modulationSlider->parameterIndex = catalogueIndex;
        modulationRenderer->assignmentDropdown->parameterIndex = catalogueIndex;
    }

    showModulator (modulationManager->highlightState->getShownModulatorForParameter (catalogueIndex));
}

void TVKModulationContainer::showModulator (int modulator)
{
    shownModulator = modulator;

    if (modulationRenderer == nullptr)
        return;

    modulationRenderer->setVisible (modulator != -1);
    modulationRenderer->updateShownModulator();
}

void TVKModulationContainer::modulationHighlightChanged()
{
    if (parameter == nullptr)
        return;

    const auto shown =
        modulationManager->highlightState->getShownModulatorForParameter (parameter->getCatalogueIndex());

    // Highlight changes also arrive when they concern other parameters; only a different modulator
    // for this one needs work.
    if (shown != shownModulator)
        showModulator (shown);
}

void TVKModulationContainer::modulatorConnectionChanged (const juce::String& parameterID, int)
{
    if (parameter == nullptr || parameterID != parameter->getParameterID())
        return;

    // Always re-targets: a second connection shows the dropdown without
    // changing the shown modulator.
    showModulator (modulationManager->highlightState->getShownModulatorForParameter (parameter->getCatalogueIndex()));
}

bool TVKModulationContainer::hitTest (int x, int y)
{
    // isCommandDown means Ctrl on Windows and Linux and Cmd on macOS. Without a matrix to open,
    // such a click passes to the control below.
    if (juce::ModifierKeys::currentModifiers.isCommandDown() && isMatrixAvailable())
        return true;

    // During a drag the layer must be hit, or it could not be found as a drop target.
    if (auto* dragContainer = juce::DragAndDropContainer::findParentDragContainerFor (this);
        dragContainer != nullptr && dragContainer->isDragAndDropActive())
        return true;

    // With its own clicks switched off, the base test succeeds only where a visible child is hit.
    return juce::Component::hitTest (x, y);
}

void TVKModulationContainer::openMatrixOnParameter()
{
    if (! isMatrixAvailable())
        return;

    const auto area = getScaledAreaInEditor();
    modulationManager->matrixState->setSelectedParameter (parameter->getCatalogueIndex(), area, area);
    processor->getMessageManager()->postMessage ("OPEN_MOD_MATRIX", {}, {}, {}, {});
}

void TVKModulationContainer::mouseDown (const juce::MouseEvent&)
{
    if (parameter != nullptr)
        openMatrixOnParameter();
}

bool TVKModulationContainer::isInterestedInDragSource (const SourceDetails& details)
{
    if (parameter == nullptr)
        return false;

    const auto m = modulatorOfDescription (details.description);
    // Refusing here means a source that cannot connect is never offered this layer as its target.
    return m != -1 && modulationManager->canConnect (parameter->getCatalogueIndex(), m);
}

void TVKModulationContainer::itemDropped (const SourceDetails& details)
{
    if (parameter == nullptr)
        return;

    const auto p = parameter->getCatalogueIndex();
    const auto m = modulatorOfDescription (details.description);

    // The connection may have been made elsewhere during the drag.
    if (m == -1 || ! modulationManager->canConnect (p, m))
        return;

    modulationManager->connectModulator (p, m, true);
    modulationManager->quickViewState->showModulatorAfterConnect (p, m);

    // Read at the moment of the drop. The mask ignores other keys, but Shift and Alt must both be
    // down and the right button up: Shift alone, or Shift and Alt with the right button, leaves
    // the polarity as it was.
    const auto keys =
        juce::ModifierKeys::currentModifiers.getRawFlags() &
        (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier);

    // Follows the connect call, since it changes a connection that must already exist.
    if (keys == (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier))
        modulationManager->setModulationBipolar (p, m, true);

    if (openMatrixOnDrop)
        openMatrixOnParameter();
}

void TVKModulationContainer::resized()
{
    // The renderer covers the whole layer, so its local coordinates match the layer's.
    if (modulationRenderer != nullptr)
        modulationRenderer->setBounds (getLocalBounds());
}
