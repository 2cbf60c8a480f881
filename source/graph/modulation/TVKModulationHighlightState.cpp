/*
 * Tracks which modulator is emphasised, through three fields: a highlight, a selection and, in
 * shownModulator, the last one highlighted. Setters reject bad indices, change the fields and then
 * call notify; listeners get no value with the call, so the fields must be set before it.
 * getEffectiveModulator settles the three into one answer, and getShownModulatorForParameter fits
 * that answer to a parameter.
 */
#include "graph/modulation/TVKModulationHighlightState.h"

#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationManager.h"

// Registers through the modulation manager, and the destructor goes the same way, so the
// interface, its manager and the highlight state must outlive each listener.
TVKModulationHighlightState::Listener::Listener (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
    processorInterface->getModulationManager()->highlightState->listeners.add (this);
}

TVKModulationHighlightState::Listener::~Listener()
{
    processorInterface->getModulationManager()->highlightState->listeners.remove (this);
}

TVKModulationHighlightState::TVKModulationHighlightState (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
}

void TVKModulationHighlightState::notify()
{
    listeners.callExcludingOnMessageThread (
        nullptr, [] (Listener& listener) { listener.modulationHighlightChanged(); }, true);
}

bool TVKModulationHighlightState::acceptsModulatorOrNone (const char* operation, int m)
{
    if (m == TVKModulation::noModulator || TVKModulation::isModulator (m))
        return true;

    TVKModulation::logRejectedIndex (processorInterface, operation, "modulator", m);
    return false;
}

// True only when the modulator's node exists and its source channel has at least one peer; a node
// with too few outputs counts as unconnected.
bool TVKModulationHighlightState::isModulatorConnected (int m)
{
    if (! TVKModulation::isModulator (m))
        return false;

    auto* node = processorInterface->getAudioGraphManager()->getNodeProcessor (TVKModulation::nodeForModulator (m));

    if (node == nullptr)
        return false;

    const auto& outputs = node->getOutputChannelLinks();
    const auto channel = static_cast<size_t> (TVKModulation::sourceChannel);
    return channel < outputs.size() && ! outputs[channel].peers.empty();
}

// Also sets shownModulator, which outlasts the highlight: after modulator 3 is highlighted and
// unhighlighted, with nothing selected, getEffectiveModulator still gives 3 while it is connected.
bool TVKModulationHighlightState::setHighlightedModulator (int m)
{
    if (! acceptsModulatorOrNone ("setHighlightedModulator", m) || ! isModulatorConnected (m) ||
        m == highlightedModulator)
        return false;

    highlightedModulator = m;
    shownModulator = m;
    notify();
    return true;
}

// Only the modulator highlighted now can be cleared, so a late call for an earlier one changes
// nothing.
bool TVKModulationHighlightState::unhighlightModulator (int m)
{
    if (! acceptsModulatorOrNone ("unhighlightModulator", m) || m != highlightedModulator)
        return false;

    highlightedModulator = TVKModulation::noModulator;
    notify();
    return true;
}

void TVKModulationHighlightState::resetToDefaultHighlight()
{
    highlightedModulator = TVKModulation::noModulator;
    shownModulator = TVKModulation::noModulator;
    notify();
}

// Needs no connection, unlike setHighlightedModulator; passing noModulator clears both fields.
void TVKModulationHighlightState::setSelectedModulator (int m)
{
    if (! acceptsModulatorOrNone ("setSelectedModulator", m))
        return;

    if (highlightedModulator == m && selectedModulator == m)
        return;

    highlightedModulator = m;
    selectedModulator = m;
    notify();
}

void TVKModulationHighlightState::resetSelectedModulator()
{
    selectedModulator = TVKModulation::noModulator;
    notify();
}

// Drops an unconnected modulator from the highlight and the fallback. The selection stays, and
// getEffectiveModulator may still return it.
void TVKModulationHighlightState::sanitizeModulationHighlightState (int m)
{
    if (! acceptsModulatorOrNone ("sanitizeModulationHighlightState", m))
        return;

    if (isModulatorConnected (m))
        return;

    if (highlightedModulator == m)
        highlightedModulator = TVKModulation::noModulator;

    if (shownModulator == m)
        shownModulator = TVKModulation::noModulator;

    notify();
}

int TVKModulationHighlightState::getEffectiveModulator()
{
    if (isModulatorConnected (highlightedModulator))
        return highlightedModulator;

    if (selectedModulator != TVKModulation::noModulator)
        return selectedModulator;

    if (isModulatorConnected (shownModulator))
        return shownModulator;

    return TVKModulation::noModulator;
}

int TVKModulationHighlightState::getShownModulatorForParameter (int p)
{
    if (! TVKModulation::isParameterIndex (p))
    {
        TVKModulation::logRejectedIndex (processorInterface, "getShownModulatorForParameter", "parameter", p);
        return TVKModulation::noModulator;
    }

    auto* manager = processorInterface->getModulationManager();
    const auto effective = getEffectiveModulator();

    // The effective modulator wins only if it is connected to this parameter: with 2 effective and
    // a list of 1 and 4, the result is 1.
    if (manager->isModulatorConnected (p, effective))
        return effective;

    const auto connected = manager->getConnectedModulators (p);
    return connected.empty() ? TVKModulation::noModulator : connected.front();
}
