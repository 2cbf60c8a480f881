/*
 * Resets, loads and copies the property tree of one node, and brings the parameters and modulation
 * connections, which are held outside that tree, in step with it. Every tree write passes a null
 * undo manager, so none of these edits can be undone through one. loadStateKeepingLockedProperties
 * only replaces the tree's content, so copySettingsFrom calls prepareForStateLoad before it and
 * validateLoadedState after the parameter values are in. Modulations are copied last. Managers are
 * reached through processor, and steps that need one are skipped when it is null.
 */
#include "graph/TVKProcessorNodeBase.h"

#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "interface/TVKPresetManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKSessionInfo.h"

// The operations that act on a node's whole state. All run on the message thread.

namespace
{
constexpr int depthModulationUsageEvent = 3;
} // namespace

void TVKProcessorNodeBase::resetToDefaults()
{
    // The wipe has to come before the parameter loop: resetParameter writes default mappings into
    // this tree, and clearing it later would lose them.
    state.removeAllChildren (nullptr);
    state.removeAllProperties (nullptr);
    state.setProperty (subPresetNameProperty, defaultSubPresetName, nullptr);

    bindStateValues();

    // A copy: resetting a parameter may tell listeners that touch the handler.
    const auto parameters = parameterHandler->getParameters();

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            resetParameter (parameter, true);

    validateLoadedState (false);
}

// The suspension spans the validation as well as the change, so processing does not resume on a
// state that is still unchecked. An empty function is skipped, since calling it would throw, but
// validation still runs.
void TVKProcessorNodeBase::applyStateChange (const std::function<void()>& change)
{
    suspendProcessing (true);

    if (change)
        change();

    validateLoadedState (false);
    suspendProcessing (false);
}

void TVKProcessorNodeBase::resetParameter (TVKParameter* parameter, bool restoreDefaultMapping)
{
    if (parameter == nullptr)
        return;

    const auto& spec = parameter->getSpec();
    auto* modulation = processor != nullptr ? processor->getModulationManager() : nullptr;

    // A depth connection goes with its main connection.
    if (spec.isModulatable && modulation != nullptr)
        for (int m = 0; m < TVKModulation::numModulators; ++m)
            if (modulation->isModulatorConnected (parameter->getCatalogueIndex(), m))
                (void) modulation->disconnectModulator (parameter->getCatalogueIndex(), m);

    // The mapping is kept both in the tree and in the parameter, so both are written. With only
    // the parameter changed, the next refreshCurrentMappings would bring the old index back from
    // the tree.
    if (restoreDefaultMapping && spec.hasMultipleMappings && spec.currentMappingKey.isValid())
    {
        state.setProperty (spec.currentMappingKey, spec.defaultMapping, nullptr);
        parameter->setCurrentMappingSkipModel (spec.defaultMapping);
    }

    const auto defaultValue = parameter->getDefaultValue();
    parameter->setValue (defaultValue);
    parameter->sendValueChangedMessageToListeners (defaultValue);
}

// newState is a handle to shared data, not a deep copy: the locked values written into it also
// show in the caller's tree. Pass a copy if the source must stay as it is, as copySettingsFrom
// does.
void TVKProcessorNodeBase::loadStateKeepingLockedProperties (juce::ValueTree newState, bool ignoreLocks)
{
    if (! ignoreLocks && processor != nullptr)
    {
        if (auto* session = processor->getSessionInfo())
        {
            auto& sessionTree = session->getValueTree();

            if (sessionTree.isValid())
            {
                // Each node has its own child of locks, typed by the prefix followed by the node
                // id. A child created here has no properties, so nothing is locked and the loop
                // does not run.
                const juce::Identifier lockType (TVKSessionInfo::lockedPropertiesPrefix + juce::String (nodeId));
                const auto locks = sessionTree.getOrCreateChildWithName (lockType, nullptr);

                for (int i = 0; i < locks.getNumProperties(); ++i)
                {
                    const auto name = locks.getPropertyName (i);

                    // A lock counts only while its value is true and the node has the property
                    // now. If a locked property is absent from state, the incoming value is taken.
                    if (static_cast<bool> (locks.getProperty (name)) && state.hasProperty (name))
                        newState.setProperty (name, state.getProperty (name), nullptr);
                }
            }
        }
    }

    // This fills the existing tree object instead of pointing state at another one, so values
    // bound to the tree stay bound. Properties that newState lacks are removed.
    state.copyPropertiesAndChildrenFrom (newState, nullptr);
}

// Returns false only when the node kinds differ. If the preset manager is absent or its copy
// fails, the tree and the parameter values are copied here by hand.
bool TVKProcessorNodeBase::copySettingsFrom (TVKProcessorNodeBase& other)
{
    if (other.nodeKind != nodeKind)
        return false;

    // Copying onto itself would first drop the node's own modulations.
    if (&other == this)
        return true;

    // The standard road: the other node's settings arrive as a loaded sub-preset.
    if (auto* presets = processor != nullptr ? processor->getPresetManager() : nullptr)
        if (presets->copyNodeSettings (nodeId, other.nodeId))
        {
            copyModulationsFrom (other);
            return true;
        }

    // The node's bypass belongs to its group's routing, not to its settings.
    auto newState = other.state.createCopy();

    // Both branches are needed because the load replaces all properties. If the other node is
    // bypassed and this one has no such property, removing it from the copy keeps it absent here.
    if (state.hasProperty (bypassedProperty))
        newState.setProperty (bypassedProperty, state.getProperty (bypassedProperty), nullptr);
    else
        newState.removeProperty (bypassedProperty, nullptr);

    prepareForStateLoad();
    loadStateKeepingLockedProperties (newState, false);

    // Rows of two nodes of one kind are the same parameters; locked ones stay.
    auto* parameterManager = processor != nullptr ? processor->getParameterManager() : nullptr;
    const auto& ownRows = parameterHandler->getParameters();
    const auto& otherRows = other.parameterHandler->getParameters();

    for (size_t row = 0; row < ownRows.size() && row < otherRows.size(); ++row)
    {
        auto* target = ownRows[row];
        auto* source = otherRows[row];

        if (target == nullptr || source == nullptr)
            continue;

        // Parameter locks are asked of the parameter manager, separately from the property locks
        // applied to the tree above.
        if (parameterManager != nullptr && parameterManager->isParameterLocked (target->getParameterID()))
            continue;

        const auto value = source->getValue();
        target->setValue (value);
        target->sendValueChangedMessageToListeners (value);
    }

    validateLoadedState (false);
    copyModulationsFrom (other);
    return true;
}

void TVKProcessorNodeBase::copyModulationsFrom (TVKProcessorNodeBase& other)
{
    auto* modulation = processor != nullptr ? processor->getModulationManager() : nullptr;
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;

    if (modulation == nullptr || graph == nullptr)
        return;

    // Copies: connecting tells listeners that may touch the handlers.
    const auto ownRows = parameterHandler->getParameters();
    const auto otherRows = other.parameterHandler->getParameters();

    for (size_t row = 0; row < otherRows.size(); ++row)
    {
        auto* source = otherRows[row];
        auto* target = row < ownRows.size() ? ownRows[row] : nullptr;

        if (source == nullptr || target == nullptr)
            continue;

        // a is the parameter's index on this node and b its index on the other; modulator numbers
        // mean the same for both.
        const auto a = target->getCatalogueIndex();
        const auto b = source->getCatalogueIndex();

        // Existing connections go first, so a row whose source has no modulators ends up with
        // none.
        for (const auto m : modulation->getConnectedModulators (a))
            (void) modulation->disconnectModulator (a, m);

        for (const auto m : modulation->getConnectedModulators (b))
        {
            if (! modulation->canConnect (a, m))
                continue;

            const auto connection = modulation->getConnection (b, m);
            modulation->connectModulator (a, m, true);
            modulation->setModulationAmount (a, m, connection.amount);
            modulation->setModulationBypassed (a, m, connection.bypassed);
            modulation->setModulationBipolar (a, m, connection.bipolar);
            modulation->setModulationRemapSkew (a, m, connection.remapSkew);

            if (connection.hasDepthModulation && TVKModulation::isModulator (connection.depthModulator))
            {
                processor->getAnalyticsManager()->countEvent (depthModulationUsageEvent);

                const auto& spec = target->getSpec();
                // Each modulator has its own depth input: m = 2 lands two channels above m = 0 on
                // the target node.
                graph->addConnection (TVKModulation::nodeForModulator (connection.depthModulator),
                                      TVKModulation::sourceChannel, spec.nodeID,
                                      spec.firstModulationChannel + TVKModulation::depthChannelOffset + m, false);
                modulation->highlightState->setSelectedModulator (m);
                modulation->setDepthModulationRange (a, m, connection.depthRange);
            }
        }
    }
}

void TVKProcessorNodeBase::refreshCurrentMappings()
{
    if (isPreparedNode())
        parameterHandler->prepare();

    for (auto* parameter : parameterHandler->getParameters())
    {
        if (parameter == nullptr || parameter->getSpec().mappings.size() < 2)
            continue;

        const auto& key = parameter->getSpec().currentMappingKey;
        // An invalid key or a missing property gives mapping 0; a stored 2 selects mapping 2.
        const auto index = key.isValid() ? static_cast<int> (state.getProperty (key, 0)) : 0;
        parameter->setCurrentMappingSkipModel (index);
    }
}

TVKParameter* TVKProcessorNodeBase::getRowParameter (int row) const noexcept
{
    return parameterHandler->getParameter (row);
}

// This refers to the handler's own list. Take a copy before doing anything that may alter the
// handler while iterating, as resetToDefaults does.
const std::vector<TVKParameter*>& TVKProcessorNodeBase::getRowParameters() const noexcept
{
    return parameterHandler->getParameters();
}

float TVKProcessorNodeBase::getSlotAmount (int row, int slot) const noexcept
{
    return parameterHandler->getSlotAmount (row, slot);
}
