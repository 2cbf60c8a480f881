/*
 * Keeps the modulation matrix's selection and filters consistent and notifies listeners when they
 * change. The setters reject bad indexes first, then clear the opposing choice, store the new
 * values and call notify, which turns a Slot into one listener callback. The callbacks carry no
 * arguments, so listeners read the members, and a value has to be stored before its own
 * notification goes out. Listeners find this state through the processor's modulation manager,
 * which must therefore exist both when they are constructed and when they are destroyed.
 */
#include "graph/modulation/TVKModulationMatrixState.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"

TVKModulationMatrixState::Listener::Listener (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
    processorInterface->getModulationManager()->matrixState->listeners.add (this);
}

TVKModulationMatrixState::Listener::~Listener()
{
    processorInterface->getModulationManager()->matrixState->listeners.remove (this);
}

TVKModulationMatrixState::TVKModulationMatrixState (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
}

void TVKModulationMatrixState::notify (Slot slot)
{
    // The lambda copies slot, so it holds no reference to this call's stack.
    listeners.callExcludingOnMessageThread (
        nullptr,
        [slot] (Listener& listener)
        {
            switch (slot)
            {
                case Slot::modulator:
                    listener.selectedModulatorChanged();
                    break;
                case Slot::parameter:
                    listener.selectedParameterChanged();
                    break;
                case Slot::modulatorFilter:
                    listener.modulatorIDFilterChanged();
                    break;
                case Slot::parameterFilter:
                    listener.parameterIDFilterChanged();
                    break;
            }
        },
        true);
}

bool TVKModulationMatrixState::acceptsModulatorOrNone (const char* operation, int m)
{
    if (m == TVKModulation::noModulator || TVKModulation::isModulator (m))
        return true;

    TVKModulation::logRejectedIndex (processorInterface, operation, "modulator", m);
    return false;
}

bool TVKModulationMatrixState::acceptsParameterOrNone (const char* operation, int p)
{
    if (p == -1 || TVKModulation::isParameterIndex (p))
        return true;

    TVKModulation::logRejectedIndex (processorInterface, operation, "parameter", p);
    return false;
}

bool TVKModulationMatrixState::parameterBelongsToModulator (int p, int m) const
{
    // The range check comes first so that getParameter is only asked for catalogue indexes; a null
    // parameter counts as not belonging.
    if (! TVKModulation::isParameterIndex (p))
        return false;

    auto* parameter = processorInterface->getParameterManager()->getParameter (p);
    return parameter != nullptr && parameter->getSpec().nodeID == TVKModulation::nodeForModulator (m);
}

void TVKModulationMatrixState::setSelectedModulator (int m, const juce::Rectangle<float>& bounds,
                                                     const juce::Path& shape)
{
    if (! acceptsModulatorOrNone ("setSelectedModulator", m))
        return;

    // -1 skips this block, so deselecting a modulator leaves the whole-matrix flag and a selected
    // parameter alone.
    if (m >= 0)
    {
        globalMatrixSelected = false;

        if (selectedParameter != -1)
        {
            selectedParameter = -1;
            // Sent before m is stored: going from parameter 12 to modulator 3, listeners first see
            // both indexes at -1, then modulator 3.
            notify (Slot::parameter);
        }
    }

    // Reselecting the same index does nothing once a real area is stored. With an empty stored
    // area the call goes on, so a selection made without bounds can receive them later.
    if (m == selectedModulator && selectedBounds.getWidth() > 0.0f && selectedBounds.getHeight() > 0.0f)
        return;

    selectedModulator = m;
    selectedBounds = bounds;
    selectedShape = shape;
    notify (Slot::modulator);
}

void TVKModulationMatrixState::setSelectedParameter (int p, const juce::Rectangle<float>& bounds,
                                                     const juce::Rectangle<float>& row)
{
    if (! acceptsParameterOrNone ("setSelectedParameter", p))
        return;

    if (p >= 0)
    {
        globalMatrixSelected = false;

        if (selectedModulator != -1)
        {
            selectedModulator = -1;
            notify (Slot::modulator);
        }
    }

    if (p == selectedParameter && selectedBounds.getWidth() > 0.0f && selectedBounds.getHeight() > 0.0f)
        return;

    selectedParameter = p;
    selectedBounds = bounds;

    // The row keeps its horizontal place and takes the selection's vertical extent.
    const auto top = juce::jmin (bounds.getY(), bounds.getBottom());
    // A selection at y 40 with height 20 gives a row at y 40, height 20. With height -10 its
    // bottom is 30, so the row starts at 30 with height 0.
    rowBounds = row.withY (top).withHeight (juce::jmax (bounds.getHeight(), 0.0f));

    // No outline is passed for a parameter, so one left by an earlier selection is dropped.
    selectedShape.clear();
    notify (Slot::parameter);
}

void TVKModulationMatrixState::setGlobalMatrixSelected (const juce::Rectangle<float>& bounds, const juce::Path& shape)
{
    globalMatrixSelected = true;
    selectedModulator = -1;
    selectedParameter = -1;
    selectedBounds = bounds;
    selectedShape = shape;
    // Both indexes are already -1 here, so neither callback sees a half-made change. The flag has
    // no Slot of its own; listeners learn of it through these two.
    notify (Slot::modulator);
    notify (Slot::parameter);
}

void TVKModulationMatrixState::setModulatorIDFilter (int m)
{
    if (! acceptsModulatorOrNone ("setModulatorIDFilter", m) || m == modulatorIDFilter)
        return;

    modulatorIDFilter = m;

    // Only a real modulator displaces the parameter filter. Passing -1 leaves it set, which
    // setParameterIDFilter relies on when it calls this method.
    if (m >= 0 && parameterIDFilter != -1)
    {
        parameterIDFilter = -1;
        notify (Slot::parameterFilter);
    }

    notify (Slot::modulatorFilter);
}

void TVKModulationMatrixState::setParameterIDFilter (int p)
{
    if (! acceptsParameterOrNone ("setParameterIDFilter", p) || p == parameterIDFilter)
        return;

    parameterIDFilter = p;

    // The new parameter filter is already stored and survives this call because -1 skips the
    // clearing step. If no modulator filter was set, the call returns without notifying.
    if (p >= 0)
        setModulatorIDFilter (-1);

    notify (Slot::parameterFilter);
}

void TVKModulationMatrixState::migrateModulator (int from, int to)
{
    if (! acceptsModulatorOrNone ("migrateModulator", from) || ! acceptsModulatorOrNone ("migrateModulator", to))
        return;

    if (from == to)
        return;

    // The index is replaced directly, not through setSelectedModulator, so the selected area and
    // outline stay as they were.
    if (selectedModulator == from)
    {
        selectedModulator = to;
        notify (Slot::modulator);
    }

    if (modulatorIDFilter == from)
        setModulatorIDFilter (to);

    // Parameters belong to a node, so a selected parameter of the old node cannot follow to the
    // new index; it is deselected, its area emptied and the matrix asked to close.
    if (selectedParameter >= 0 && parameterBelongsToModulator (selectedParameter, from))
    {
        setSelectedParameter (-1, {}, {});
        processorInterface->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
    }

    // Runs after the modulator filter has moved, which may already have cleared this filter; the
    // >= 0 test then prevents a second notification.
    if (parameterIDFilter >= 0 && parameterBelongsToModulator (parameterIDFilter, from))
    {
        parameterIDFilter = -1;
        notify (Slot::parameterFilter);
    }
}
