/*
 * Turns links between modulators and parameters into wires in the audio graph plus properties on
 * the destination node, so the two halves of a connection live apart and have to be changed
 * together. Calls on a connection check their indices, then resolve the parameter afresh into a
 * Target from which input channels and property names are derived; no list of connections is kept
 * here, and queries read the graph and node state back. Moving and swapping are composed from the
 * basic connect, disconnect and set calls and depend on their order, because connecting writes a
 * starting amount and disconnecting clears settings. The record returned by a disconnection is
 * what lets the old values be restored elsewhere.
 */
#include "graph/modulation/TVKModulationManager.h"

#include <cmath>
#include <limits>

#include "constants/TVKMessageNames.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKLogger.h"

namespace
{
constexpr float defaultNewAmount = 0.25f;
constexpr int modulationUsageEvent = 2;
constexpr int depthModulationUsageEvent = 3;

// Within a float's rounding of 1 (or exactly 1 when not finite).
bool isApproximatelyOne (float v)
{
    // Infinity and NaN both compare unequal to 1, so a non-finite value ends up false here and
    // never reaches the subtraction.
    if (! std::isfinite (v))
        return v == 1.0f;

    // The tolerance is one float epsilon, about 0.00000012, and grows with v above 1. The float
    // just below 1 passes, while 0.999 does not.
    const auto difference = std::abs (v - 1.0f);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::max (1.0f, std::abs (v)) * std::numeric_limits<float>::epsilon();
}
} // namespace

//==============================================================================
bool TVKModulation::isParameterIndex (int p) noexcept
{
    return p >= 0 && p < TVKConstants::numHostParameters;
}

void TVKModulation::logRejectedIndex (TVKProcessorInterface* processorInterface, const char* operation,
                                      const char* what, int index)
{
    // With operation "connectModulator", what "modulator" and index 20 the line reads
    // "connectModulator: rejected modulator index 20".
    const auto text = juce::String (operation) + ": rejected " + what + " index " + juce::String (index);

    // The processor may be null here; the same text then goes through the free logging function,
    // which takes the level as a plain int.
    if (processorInterface != nullptr)
        processorInterface->log() << TVKLogLevel::error << text;
    else
        writeLogLine (text, static_cast<int> (TVKLogLevel::error));
}

//==============================================================================
TVKModulationManager::Listener::Listener (TVKProcessorInterface* processorInterfaceToUse)
    : processorInterface (processorInterfaceToUse)
{
    // The manager is dereferenced unchecked, so it has to exist before a listener is built and
    // still exist when that listener is destroyed.
    processorInterface->getModulationManager()->listeners.add (this);
}

TVKModulationManager::Listener::~Listener()
{
    processorInterface->getModulationManager()->listeners.remove (this);
}

//==============================================================================
TVKModulationManager::TVKModulationManager (TVKProcessorInterface* processorInterfaceToUse)
    : TVKMessageListener (processorInterfaceToUse), TVKProcessorAccess (processorInterfaceToUse),
      matrixState (std::make_unique<TVKModulationMatrixState> (processorInterfaceToUse)),
      highlightState (std::make_unique<TVKModulationHighlightState> (processorInterfaceToUse)),
      quickViewState (std::make_unique<TVKModulatorQuickViewState> (processorInterfaceToUse))
{
    // The subscription and the handler belong together: the handler compares the name again, so
    // subscribing to a further message has no effect until a branch for it is added below.
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    callback = [this] (const TVKMessage* message)
    {
        if (message != nullptr && message->name == TVKMessageNames::PRESET_LOAD_FINISHED)
            highlightState->resetToDefaultHighlight();
    };
}

TVKModulationManager::~TVKModulationManager()
{
    // Handlers never reach a half-destroyed manager.
    callback = nullptr;
    // The states are released by hand, in the reverse of their construction order, while the
    // listener list and the other members of the manager still exist.
    defaultAmounts.clear();
    quickViewState.reset();
    highlightState.reset();
    matrixState.reset();
}

//==============================================================================
TVKAudioGraphManagerInterface& TVKModulationManager::graph()
{
    // The graph manager is looked up on every call and not cached; the reference is formed without
    // a null check, so a graph has to be present whenever a connection is touched.
    return *processor->getAudioGraphManager();
}

// Resolves p into what the graph and state calls need. An unknown p leaves parameter null, which
// callers test first; a known parameter can still have a null node, which readProperty and
// writeProperty test for themselves. Connection m enters at channel first + m and its depth input
// at first + 20 + m: with first at 2 and m at 4, those are channels 6 and 26.
TVKModulationManager::Target TVKModulationManager::getTarget (int p)
{
    Target target;

    if (! TVKModulation::isParameterIndex (p))
        return target;

    target.parameter = processor->getParameterManager()->getParameter (p);

    if (target.parameter == nullptr)
        return target;

    const auto& spec = target.parameter->getSpec();
    target.nodeID = spec.nodeID;
    target.first = spec.firstModulationChannel;
    target.modulatable = spec.isModulatable;
    target.node = graph().getNodeProcessor (spec.nodeID);
    return target;
}

// Tests the parameter before the modulator and stops at the first failure, so one bad call writes
// one log line even when both indices are wrong. The operation text is what identifies the caller
// in the log.
bool TVKModulationManager::checkIndices (const char* operation, int p, int m)
{
    if (! TVKModulation::isParameterIndex (p))
    {
        TVKModulation::logRejectedIndex (processor, operation, "parameter", p);
        return false;
    }

    if (! TVKModulation::isModulator (m))
    {
        TVKModulation::logRejectedIndex (processor, operation, "modulator", m);
        return false;
    }

    return true;
}

// The tests run left to right and the graph is asked last: first + m names a modulation input only
// for a modulatable parameter and a valid m. It looks for the wire from this modulator's own node,
// so another node feeding the same input does not count.
bool TVKModulationManager::isMainConnected (const Target& target, int m)
{
    return target.parameter != nullptr && target.modulatable && TVKModulation::isModulator (m) &&
           graph().isConnected (TVKModulation::nodeForModulator (m), TVKModulation::sourceChannel, target.nodeID,
                                target.first + m);
}

juce::var TVKModulationManager::readProperty (const Target& target, int m, TVKModulationPropertyKind kind,
                                              const juce::var& fallback)
{
    // A parameter without modulation keys has no such property.
    if (target.parameter == nullptr || target.node == nullptr || ! target.modulatable)
        return fallback;

    // The property name depends on the kind and on m, so each parameter holds separate settings
    // for each modulator. A property that was never written yields the fallback, which is how the
    // getters below get their defaults of zero and false.
    const auto id = target.parameter->getModulationPropertyID (static_cast<int> (kind), m);
    return target.node->getState().getProperty (id, fallback);
}

void TVKModulationManager::writeProperty (const Target& target, int m, TVKModulationPropertyKind kind,
                                          const juce::var& value)
{
    if (target.parameter == nullptr || target.node == nullptr || ! target.modulatable)
        return;

    const auto id = target.parameter->getModulationPropertyID (static_cast<int> (kind), m);
    // The null undo manager keeps these writes out of any undo history.
    target.node->getState().setProperty (id, value, nullptr);
}

// Expects a target already known to be modulatable, since the channel is computed without a check;
// both callers make sure of that. A source node that is no modulator gives -1, so the result alone
// does not tell whether the input is wired, and callers ask isInputConnected for that.
int TVKModulationManager::depthSourceOf (const Target& target, int m)
{
    return TVKModulation::modulatorForNode (
        graph().getInputSourceNode (target.nodeID, target.first + TVKModulation::depthChannelOffset + m));
}

void TVKModulationManager::countUsage (int kind)
{
    processor->getAnalyticsManager()->countEvent (kind);
}

//==============================================================================
void TVKModulationManager::connectModulator (int p, int m, bool notifyParameter)
{
    if (! checkIndices ("connectModulator", p, m))
        return;

    const auto target = getTarget (p);

    if (target.parameter == nullptr || ! target.modulatable)
        return;

    countUsage (modulationUsageEvent);
    graph().addConnection (TVKModulation::nodeForModulator (m), TVKModulation::sourceChannel, target.nodeID,
                           target.first + m, false);

    // The starting amount depends on where the parameter stands now. Without an entry in
    // defaultAmounts it is 0.25, cut to the room left below 1: a value of 0.5 gets 0.25, a value
    // of 0.9 gets about 0.1.
    const auto v = target.parameter->getValue();
    float amount = defaultNewAmount;

    // An entry for the parameter replaces the rule about remaining room. It is negated when the
    // parameter already sits at 1, so that the modulation pulls down from the top: an entry of 0.5
    // becomes -0.5 there.
    if (const auto entry = defaultAmounts.find (p); entry != defaultAmounts.end())
        amount = isApproximatelyOne (v) ? -entry->second : entry->second;
    else if (v + defaultNewAmount > 1.0f)
        amount = 1.0f - v;

    // The limit matters for entries in defaultAmounts, which can hold any float. This write
    // replaces whatever amount the property held, so callers that carry an amount over set it
    // after connecting.
    setModulationAmount (p, m, juce::jlimit (-1.0f, 1.0f, amount));

    if (notifyParameter)
        target.parameter->sendModulatorConnectionChangedMessage (m);

    highlightState->setSelectedModulator (m);
}

// Wires source into the depth input of the connection between p and target; target is a modulator
// index here, not a parameter. The main connection is neither required nor created, so callers
// make that one first.
void TVKModulationManager::connectDepthModulator (int p, int source, int target, bool moveAmountToRange,
                                                  bool notifyParameter)
{
    if (! checkIndices ("connectDepthModulator", p, source) || ! checkIndices ("connectDepthModulator", p, target))
        return;

    const auto destination = getTarget (p);

    // Without modulation channels the depth input would land on another row's channel.
    if (destination.parameter == nullptr || ! destination.modulatable)
        return;

    countUsage (depthModulationUsageEvent);
    graph().addConnection (TVKModulation::nodeForModulator (source), TVKModulation::sourceChannel, destination.nodeID,
                           destination.first + TVKModulation::depthChannelOffset + target, false);

    if (moveAmountToRange)
    {
        // The amount is read before it is zeroed and becomes the range: an amount of 0.4 turns
        // into amount 0 with range 0.4. Callers that set both values themselves pass false to skip
        // this.
        const auto amount = getModulationAmount (p, target);
        setDepthModulationRange (p, target, amount);
        setModulationAmount (p, target, 0.0f);
    }

    // The selection goes to the modulator whose connection gained the depth input, not to the
    // depth source.
    highlightState->setSelectedModulator (target);

    if (notifyParameter)
        destination.parameter->sendModulatorConnectionChangedMessage (target);
}

TVKModulationConnection TVKModulationManager::disconnectModulator (int p, int m)
{
    TVKModulationConnection record;

    if (! checkIndices ("disconnectModulator", p, m))
        return record;

    const auto target = getTarget (p);

    // Only a modulatable parameter has modulation properties to reset.
    if (target.parameter == nullptr || ! target.modulatable)
        return record;

    // A valid record means that the indices were accepted and the parameter is modulatable, not
    // that a wire was found. Callers that need to know ask isModulatorConnected beforehand, as
    // moveConnection and swapModulatorNode do.
    record.valid = true;
    record.parameter = p;
    record.modulator = m;
    // The settings have to be read before the resets below, or the record would hold only
    // defaults.
    record.amount = getModulationAmount (p, m);
    record.bypassed = isModulationBypassed (p, m);
    record.bipolar = isModulationBipolar (p, m);
    record.remapSkew = getModulationRemapSkew (p, m);

    writeProperty (target, m, TVKModulationPropertyKind::amount, 0.0);
    writeProperty (target, m, TVKModulationPropertyKind::bypass, false);
    writeProperty (target, m, TVKModulationPropertyKind::bipolar, false);
    writeProperty (target, m, TVKModulationPropertyKind::remapSkew, 0.0);

    // The depth fields of the record are filled only when the depth input is wired; otherwise they
    // keep their defaults of -1, 0 and false.
    if (graph().isInputConnected (target.nodeID, target.first + TVKModulation::depthChannelOffset + m))
    {
        const auto depth = disconnectDepthModulator (p, depthSourceOf (target, m), m);
        record.depthModulator = depth.depthModulator;
        record.depthRange = depth.depthRange;
        record.hasDepthModulation = depth.valid;
    }

    graph().removeConnection (TVKModulation::nodeForModulator (m), TVKModulation::sourceChannel, target.nodeID,
                              target.first + m, false);
    target.parameter->sendModulatorConnectionChangedMessage (m);
    // The highlight state drops m only if it has no connection left, so it has to be asked after
    // the wire is gone. Asked earlier, it would still find this one.
    highlightState->sanitizeModulationHighlightState (m);
    return record;
}

TVKDepthModulationConnection TVKModulationManager::disconnectDepthModulator (int p, int source, int target)
{
    TVKDepthModulationConnection record;

    // The source may be -1: a depth input fed by a node that is no modulator.
    if (source != TVKModulation::noModulator && ! checkIndices ("disconnectDepthModulator", p, source))
        return record;

    if (! checkIndices ("disconnectDepthModulator", p, target))
        return record;

    const auto destination = getTarget (p);

    if (destination.parameter == nullptr || ! destination.modulatable)
        return record;

    // Both values are needed for the folding below, so they are read before the range is cleared.
    const auto amount = getModulationAmount (p, target);
    const auto range = getDepthModulationRange (p, target);

    record.valid = true;
    record.depthRange = range;
    record.depthModulator = source;

    setDepthModulationRange (p, target, 0.0f);

    // The range folds back into the amount unless it pulls the other way.
    float newAmount = amount;

    // With amount 0.3 and range 0.5 the result is 0.8; with 0.7 and 0.5 the sum is limited to 1.
    // With 0.3 and -0.5 the signs differ and the amount stays 0.3. An amount of 0 takes the range
    // whatever its sign, which reverses what connectDepthModulator does when it moves the amount.
    if (amount == 0.0f)
        newAmount = range;
    else if (std::signbit (amount) == std::signbit (range))
        newAmount = juce::jlimit (-1.0f, 1.0f, amount + range);

    setModulationAmount (p, target, newAmount);

    graph().removeConnection (TVKModulation::nodeForModulator (source), TVKModulation::sourceChannel,
                              destination.nodeID, destination.first + TVKModulation::depthChannelOffset + target,
                              false);
    destination.parameter->sendModulatorConnectionChangedMessage (target);
    highlightState->sanitizeModulationHighlightState (source);
    return record;
}

//==============================================================================
TVKModulationConnection TVKModulationManager::moveConnection (const TVKModulationConnection& from, int m, int p, int d)
{
    // A missing modulator or parameter makes the move incomplete, and a depth source then counts
    // for nothing.
    const auto complete = m >= 0 && p >= 0;
    const auto withDepth = complete && d >= 0;
    auto amount = from.amount;
    auto depthRange = from.depthRange;

    // Amount and range trade places only when depth modulation appears or disappears. A connection
    // with amount 0.4 that gains a depth source becomes amount 0 with range 0.4; losing it turns
    // range 0.4 back into amount 0.4. If depth is present before and after, both values carry over
    // unchanged.
    if (from.valid && ! from.hasDepthModulation && withDepth)
    {
        amount = 0.0f;
        depthRange = from.amount;
    }
    else if (complete && ! withDepth && from.hasDepthModulation)
    {
        amount = from.depthRange;
        depthRange = 0.0f;
    }

    // The old wire goes first because source and destination may be the same connection, for
    // instance when only the depth source changes; disconnecting afterwards would remove the new
    // one. The returned record is not needed, as the values come from the argument.
    if (from.valid && isModulatorConnected (from.parameter, from.modulator))
        (void) disconnectModulator (from.parameter, from.modulator);

    if (complete)
    {
        // Connecting stores a starting amount, so the carried amount has to be written after it.
        // Notification is held back here and for the depth input, so the message below goes out
        // once everything is in place.
        connectModulator (p, m, false);
        setModulationBypassed (p, m, from.bypassed);
        setModulationBipolar (p, m, from.bipolar);
        setModulationAmount (p, m, amount);
        setModulationRemapSkew (p, m, from.remapSkew);

        if (withDepth)
        {
            // The amount and range were already exchanged above, so the move inside
            // connectDepthModulator is switched off; leaving it on would overwrite them.
            connectDepthModulator (p, d, m, false, false);
            setDepthModulationRange (p, m, depthRange);
        }

        if (auto* parameter = processor->getParameterManager()->getParameter (p))
            parameter->sendModulatorConnectionChangedMessage (m);
    }

    // The fields are filled by position, with the modulator before the parameter. Both are int, so
    // exchanging them would still compile. An incomplete move returns valid as false but still
    // carries the indices and values it was given.
    return { complete, m, p, amount, from.bypassed, from.bipolar, from.remapSkew, d, depthRange, withDepth };
}

void TVKModulationManager::swapModulatorNode (int oldNode, int newNode)
{
    // Nodes 5 and 9 give modulators 2 and 6. A node that is no modulator gives -1, which skips the
    // transfer of connections but not the steps after it.
    const auto h = TVKModulation::modulatorForNode (oldNode);
    const auto m = TVKModulation::modulatorForNode (newNode);

    // Rebuilds stay off for the whole transfer and have to be switched on again below, so a return
    // added between the two calls would leave them off.
    graph().setRebuildsEnabled (false);

    if (h >= 0 && m >= 0 && h != m)
    {
        for (int i = 0; i < TVKConstants::numHostParameters; ++i)
        {
            if (! getParameterSpec (i).isModulatable)
                continue;

            if (isModulatorConnected (i, h))
            {
                // The record is the only remaining copy of the old settings, since disconnecting
                // resets the properties. They are written back after connectModulator, whose
                // starting amount would otherwise replace the old one.
                const auto old = disconnectModulator (i, h);
                connectModulator (i, m, true);
                setModulationAmount (i, m, old.amount);
                setModulationBypassed (i, m, old.bypassed);
                setModulationBipolar (i, m, old.bipolar);
                setModulationRemapSkew (i, m, old.remapSkew);

                if (old.hasDepthModulation && TVKModulation::isModulator (old.depthModulator))
                {
                    connectDepthModulator (i, old.depthModulator, m, false, true);
                    setDepthModulationRange (i, m, old.depthRange);
                }
            }

            // This second pass handles the old modulator as a depth source of other connections.
            // It runs after the main connection has moved, so a connection whose depth source was
            // its own modulator is covered as well: it now sits at m, still with h as depth
            // source, and is found here when j reaches m.
            for (int j = 0; j < TVKModulation::numModulators; ++j)
            {
                if (j == h || ! isModulatorConnected (i, j))
                    continue;

                const auto target = getConnection (i, j);

                if (! target.hasDepthModulation || target.depthModulator != h)
                    continue;

                // Taking the depth source off moves its range into the amount: put the user's amount back.
                const auto amount = getModulationAmount (i, j);
                // With amount 0.3 and range 0.5, this call leaves 0.8 in the amount. The range is
                // restored from the record and the amount from the copy taken above.
                const auto depth = disconnectDepthModulator (i, h, j);
                connectDepthModulator (i, m, j, false, true);
                setDepthModulationRange (i, j, depth.depthRange);
                setModulationAmount (i, j, amount);
            }
        }
    }

    graph().setRebuildsEnabled (true);

    // The old node is reset only after the transfer, and a node without a processor is passed over
    // while the message is still posted.
    if (auto* node = graph().getNodeProcessor (oldNode))
        node->resetToDefaults();

    matrixState->migrateModulator (h, m);
    processor->getMessageManager()->postMessage (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, oldNode, newNode);
}

bool TVKModulationManager::resetModulator (int m)
{
    const auto nodeNumber = TVKModulation::nodeForModulator (m);
    auto* node = graph().getNodeProcessor (nodeNumber);

    // Leaving here, before the fade starts, keeps the begin and end calls below paired.
    if (node == nullptr)
        return false;

    processor->beginChangeWithFadeOut();
    node->resetToDefaults();
    processor->getMessageManager()->postMessage (TVKMessageNames::MODULATOR_RESET, nodeNumber);
    processor->endChangeAndFadeIn();
    return true;
}

TVKModulationConnection TVKModulationManager::getConnection (int p, int m)
{
    TVKModulationConnection record;

    if (! checkIndices ("getConnection", p, m))
        return record;

    const auto target = getTarget (p);

    if (! isMainConnected (target, m))
        return record;

    record.valid = true;
    record.modulator = m;
    record.parameter = p;
    record.amount = getModulationAmount (p, m);
    record.bypassed = isModulationBypassed (p, m);
    record.bipolar = isModulationBipolar (p, m);
    record.remapSkew = getModulationRemapSkew (p, m);
    // This can be true while depthModulator is -1, when the input is fed by a node that is no
    // modulator. Code that wants to reconnect the depth source has to test both, as
    // swapModulatorNode does.
    record.hasDepthModulation =
        graph().isInputConnected (target.nodeID, target.first + TVKModulation::depthChannelOffset + m);
    record.depthModulator = depthSourceOf (target, m);
    record.depthRange = getDepthModulationRange (p, m);
    return record;
}

// Answers whether a new link may be offered and changes nothing. It refuses an existing
// connection, a parameter whose node feeds the modulator directly, a parameter on the modulator's
// own node, and a modulator that is not the active node of its processor group.
bool TVKModulationManager::canConnect (int p, int m)
{
    if (! checkIndices ("canConnect", p, m))
        return false;

    const auto target = getTarget (p);

    if (target.parameter == nullptr)
        return false;

    const auto modulatorNode = TVKModulation::nodeForModulator (m);

    if (isMainConnected (target, m))
        return false;

    if (graph().feedsDirectly (target.nodeID, modulatorNode))
        return false;

    if (target.nodeID == modulatorNode)
        return false;

    if (auto* source = graph().getNodeProcessor (modulatorNode))
    {
        const auto groupIndex = source->getProcessorGroupIndex();

        // A modulator outside any group, or whose group cannot be found, is not held back by this
        // test.
        if (groupIndex != TVKProcessorNodeBase::noProcessorGroup)
            if (auto* group = graph().getProcessorGroup (groupIndex); group != nullptr)
                if (group->getActiveNodeId() != modulatorNode)
                    return false;
    }

    return true;
}

std::vector<int> TVKModulationManager::getConnectedModulators (int p)
{
    std::vector<int> connected;

    if (! TVKModulation::isParameterIndex (p))
    {
        TVKModulation::logRejectedIndex (processor, "getConnectedModulators", "parameter", p);
        return connected;
    }

    const auto target = getTarget (p);

    // The indices come out in ascending order and without duplicates. The target is resolved once
    // for the whole loop.
    for (int m = 0; m < TVKModulation::numModulators; ++m)
        if (isMainConnected (target, m))
            connected.push_back (m);

    return connected;
}

int TVKModulationManager::getNumConnectedModulators (int p)
{
    if (! TVKModulation::isParameterIndex (p))
    {
        TVKModulation::logRejectedIndex (processor, "getNumConnectedModulators", "parameter", p);
        return 0;
    }

    const auto target = getTarget (p);

    if (target.parameter == nullptr || ! target.modulatable)
        return 0;

    int count = 0;

    // Counts inputs that are wired at all, whatever node feeds them, while getConnectedModulators
    // looks for the wire from each modulator's own node.
    for (int m = 0; m < TVKModulation::numModulators; ++m)
        if (graph().isInputConnected (target.nodeID, target.first + m))
            ++count;

    return count;
}

bool TVKModulationManager::isModulatorConnected (int p, int m)
{
    // Both indices are tested silently, p here and m inside isMainConnected, so loops can probe
    // freely without filling the log.
    return TVKModulation::isParameterIndex (p) && isMainConnected (getTarget (p), m);
}

//==============================================================================
void TVKModulationManager::setModulationAmount (int p, int m, float amount)
{
    // The amount is stored as given; unlike the remap skew it is not limited here, so callers do
    // that where it matters.
    if (checkIndices ("setModulationAmount", p, m))
        writeProperty (getTarget (p), m, TVKModulationPropertyKind::amount, static_cast<double> (amount));
}

float TVKModulationManager::getModulationAmount (int p, int m)
{
    if (! checkIndices ("getModulationAmount", p, m))
        return 0.0f;

    return static_cast<float> (
        static_cast<double> (readProperty (getTarget (p), m, TVKModulationPropertyKind::amount, 0.0)));
}

void TVKModulationManager::setModulationBypassed (int p, int m, bool bypassed)
{
    // Only the property changes. Listeners hear of it through sendConnectionBypassChangedMessage,
    // which is a separate call.
    if (checkIndices ("setModulationBypassed", p, m))
        writeProperty (getTarget (p), m, TVKModulationPropertyKind::bypass, bypassed);
}

bool TVKModulationManager::isModulationBypassed (int p, int m)
{
    if (! checkIndices ("isModulationBypassed", p, m))
        return false;

    return static_cast<bool> (readProperty (getTarget (p), m, TVKModulationPropertyKind::bypass, false));
}

void TVKModulationManager::setModulationBipolar (int p, int m, bool bipolar)
{
    if (checkIndices ("setModulationBipolar", p, m))
        writeProperty (getTarget (p), m, TVKModulationPropertyKind::bipolar, bipolar);
}

bool TVKModulationManager::isModulationBipolar (int p, int m)
{
    if (! checkIndices ("isModulationBipolar", p, m))
        return false;

    return static_cast<bool> (readProperty (getTarget (p), m, TVKModulationPropertyKind::bipolar, false));
}

void TVKModulationManager::setModulationRemapSkew (int p, int m, float skew)
{
    // A skew of 1.5 is stored as 1, so the getter returns the limited value and not the one passed
    // in.
    if (checkIndices ("setModulationRemapSkew", p, m))
        writeProperty (getTarget (p), m, TVKModulationPropertyKind::remapSkew,
                       static_cast<double> (juce::jlimit (-1.0f, 1.0f, skew)));
}

float TVKModulationManager::getModulationRemapSkew (int p, int m)
{
    if (! checkIndices ("getModulationRemapSkew", p, m))
        return 0.0f;

    return static_cast<float> (
        static_cast<double> (readProperty (getTarget (p), m, TVKModulationPropertyKind::remapSkew, 0.0)));
}

void TVKModulationManager::setDepthModulationRange (int p, int m, float range)
{
    if (checkIndices ("setDepthModulationRange", p, m))
        writeProperty (getTarget (p), m, TVKModulationPropertyKind::depthRange, static_cast<double> (range));
}

float TVKModulationManager::getDepthModulationRange (int p, int m)
{
    if (! checkIndices ("getDepthModulationRange", p, m))
        return 0.0f;

    return static_cast<float> (
        static_cast<double> (readProperty (getTarget (p), m, TVKModulationPropertyKind::depthRange, 0.0)));
}

//==============================================================================
const TVKModulationManager::ColourPair& TVKModulationManager::getConnectionColours (int p, int m)
{
    return getConnectionColoursFor (p, m, m);
}

// Bypass wins over highlighting, so a bypassed connection keeps its colours even while its
// modulator is shown. The index compared with the effective modulator is separate from m, which
// lets a connection light up for a modulator other than its own. The result refers to a member and
// is valid only as long as the manager.
const TVKModulationManager::ColourPair& TVKModulationManager::getConnectionColoursFor (int p, int m, int compareWith)
{
    if (! checkIndices ("getConnectionColours", p, m))
        return normalColours;

    if (isModulationBypassed (p, m))
        return bypassedColours;

    if (compareWith == highlightState->getEffectiveModulator())
        return shownColours;

    return normalColours;
}

void TVKModulationManager::sendConnectionBypassChangedMessage (int p, int m)
{
    if (! checkIndices ("sendConnectionBypassChangedMessage", p, m))
        return;

    // The indices are captured by value, so the call does not depend on this function's arguments
    // still being alive.
    listeners.callExcludingOnMessageThread (
        nullptr, [p, m] (Listener& listener) { listener.connectionBypassChanged (p, m); }, true);
}
