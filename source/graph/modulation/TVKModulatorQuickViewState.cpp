/*
 * Decides whether a new connection should switch the open quick view to another modulator. Each
 * check can end the call silently or with a logged rejection, and only a connection that passes
 * them all posts the message. The shown modulator is read here but not updated.
 */
#include "graph/modulation/TVKModulatorQuickViewState.h"

#include <algorithm>

#include "constants/TVKMessageNames.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"

TVKModulatorQuickViewState::TVKModulatorQuickViewState (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
}

void TVKModulatorQuickViewState::showModulatorAfterConnect (int p, int m)
{
    if (! TVKModulation::isParameterIndex (p))
    {
        TVKModulation::logRejectedIndex (processorInterface, "showModulatorAfterConnect", "parameter", p);
        return;
    }

    if (! TVKModulation::isModulator (m))
    {
        TVKModulation::logRejectedIndex (processorInterface, "showModulatorAfterConnect", "modulator", m);
        return;
    }

    auto* parameter = processorInterface->getParameterManager()->getParameter (p);

    // The null test must come first, since the spec is read through the pointer here and again
    // below.
    if (parameter == nullptr || ! parameter->getSpec().isModulatable)
        return;

    if (! processorInterface->getModulationManager()->isModulatorConnected (p, m))
        return;

    if (std::find (quickViewModulators.begin(), quickViewModulators.end(), m) == quickViewModulators.end())
        return;

    // A closed quick view stays closed, and a modulator already on show needs no message. This
    // also ensures that nodeForModulator below gets a non-negative index.
    if (shownModulator < 0 || shownModulator == m)
        return;

    // A parameter of the modulator being shown stays with it.
    if (parameter->getSpec().nodeID == TVKModulation::nodeForModulator (shownModulator))
        return;

    auto* graph = processorInterface->getAudioGraphManager();

    // A modulator whose node has no processor in the graph is not shown.
    if (graph->getNodeProcessor (TVKModulation::nodeForModulator (m)) == nullptr)
        return;

    processorInterface->getMessageManager()->postMessage (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW, m);
}
