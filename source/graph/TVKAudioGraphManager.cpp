/*
 * Keeps the audio graph's connections, bypass states and rebuilds in step with what the nodes
 * record about themselves. A connection edit goes to the base graph first, and once accepted it is
 * mirrored in the channel links of the nodes at both ends. Edits can be bracketed by a counted
 * hold, which puts off the rebuild until the outermost bracket closes; after a rebuild the
 * registered listeners are told. A rebuild requested through rebuildNow off the message thread
 * leaves a flag for a timer that prepareToPlay starts.
 */
#include "graph/TVKAudioGraphManager.h"

#include <algorithm>
#include <limits>

#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"

namespace
{
bool isMidi (int channel) noexcept
{
    return channel == TolvaneAudio::AudioProcessorGraph::midiChannelIndex;
}

// How often the message thread looks for a rebuild that another thread asked
// for (the audio thread, after a latency change): a few blocks late is soon
// enough for a host to hear of the new latency, and an idle editor's message
// thread wakes for it only twenty times a second.
constexpr int rebuildPollMilliseconds = 50;

bool isOnMessageThread()
{
    // Asks without creating a message manager; when none exists, the answer is false and callers
    // take their off-thread path.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}
} // namespace

// Runs the change while holding the node's render gate, the same gate that prepareNode and
// releaseNode hold. Without a graph or a matching node there is nothing to hold and the change
// runs directly, so it is carried out in either case. The interface pointer must not be null here.
void performWithNodeHeld (TVKProcessorInterface* processorInterface, int node, const std::function<void()>& change)
{
    auto* graph = processorInterface->getAudioGraphManager();
    auto* nodeProcessor = graph != nullptr ? graph->getNodeProcessor (node) : nullptr;

    if (nodeProcessor == nullptr)
    {
        change();
        return;
    }

    const TVKRenderGate::ScopedHold hold (nodeProcessor->getRenderGate());
    change();
}

void applyNodeLatencyChange (TVKProcessorInterface* processorInterface, int node)
{
    auto* graph = processorInterface != nullptr ? processorInterface->getAudioGraphManager() : nullptr;
    auto* face = graph != nullptr ? graph->getNodeFace (node) : nullptr;

    if (face == nullptr)
        return;

    // The node's figure has to be updated first so that the rebuild works with the new latency.
    face->updateReportedLatency();
    graph->rebuildNow();
}

TVKAudioGraphManager::TVKAudioGraphManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKAudioGraphManager::~TVKAudioGraphManager()
{
    // The timer goes first, so that no poll asks for a rebuild while the entries are being
    // deleted. The flag then keeps changedWhileUnconfigured from posting notifications for edits
    // made during the teardown.
    stopTimer();
    destroying = true;

    // The bank before the groups, each from its last entry; the listener list
    // (and with it the weak reference that queued notifications hold) follows,
    // then the graph deletes the nodes.
    for (int i = effectsBanks.size(); --i >= 0;)
        effectsBanks.remove (i, true);

    for (int i = processorGroups.size(); --i >= 0;)
        processorGroups.remove (i, true);
}

//==============================================================================
TVKProcessorNodeBase* TVKAudioGraphManager::getNodeProcessor (int node)
{
    // Checked before the cast, which would turn a negative number into a large valid-looking id.
    if (node < 1)
        return nullptr;

    auto* graphNode = getNodeForId (static_cast<juce::uint32> (node));
    // The graph can also hold processors of other types; the cast gives null for those, so callers
    // treat them like a missing node.
    return graphNode != nullptr ? dynamic_cast<TVKProcessorNodeBase*> (graphNode->getProcessor()) : nullptr;
}

TVKNodeFace* TVKAudioGraphManager::getNodeFace (int node)
{
    return getNodeProcessor (node);
}

juce::Array<TVKProcessorNodeBase*> TVKAudioGraphManager::getAllNodeProcessors()
{
    juce::Array<TVKProcessorNodeBase*> result;

    for (auto* graphNode : getNodes())
        if (auto* processorNode = dynamic_cast<TVKProcessorNodeBase*> (graphNode->getProcessor()))
            result.add (processorNode);

    return result;
}

juce::Array<TVKNodeFace*> TVKAudioGraphManager::getAllNodeFaces()
{
    juce::Array<TVKNodeFace*> result;

    for (auto* node : getAllNodeProcessors())
        result.add (node);

    return result;
}

TVKReadout* TVKAudioGraphManager::getNodeReadout (int node)
{
    auto* nodeProcessor = getNodeProcessor (node);
    return nodeProcessor != nullptr ? nodeProcessor->getReadout() : nullptr;
}

TVKProcessorGroup* TVKAudioGraphManager::getProcessorGroup (int index)
{
    return juce::isPositiveAndBelow (index, processorGroups.size()) ? processorGroups[index] : nullptr;
}

TVKEffectsBank* TVKAudioGraphManager::getEffectsBank (int index)
{
    return juce::isPositiveAndBelow (index, effectsBanks.size()) ? effectsBanks[index] : nullptr;
}

TVKProcessorGroupFace* TVKAudioGraphManager::getProcessorGroupFace (int index)
{
    return getProcessorGroup (index);
}

TVKEffectsBankFace* TVKAudioGraphManager::getEffectsBankFace (int index)
{
    return getEffectsBank (index);
}

void TVKAudioGraphManager::addProcessorGroup (std::unique_ptr<TVKProcessorGroup> group)
{
    // The array takes over ownership here, and the destructor deletes the entry. The order of
    // adding fixes the index used for lookups.
    if (group != nullptr)
        processorGroups.add (group.release());
}

void TVKAudioGraphManager::addEffectsBank (std::unique_ptr<TVKEffectsBank> bank)
{
    if (bank != nullptr)
        effectsBanks.add (bank.release());
}

//==============================================================================
std::vector<TVKAudioGraphManager::GraphConnection> TVKAudioGraphManager::getSortedConnections() const
{
    const auto& stored = getConnections();
    // A copy, so callers can remove connections from the graph while looping over the result.
    std::vector<GraphConnection> sorted (stored.begin(), stored.end());

    // Orders by source node, destination node, source channel, then destination channel. The fixed
    // order makes saved trees repeatable, and it puts equal entries side by side, which
    // std::unique needs to drop duplicates.
    std::sort (sorted.begin(), sorted.end(),
               [] (const GraphConnection& a, const GraphConnection& b)
               {
                   if (a.sourceNodeId != b.sourceNodeId)
                       return a.sourceNodeId < b.sourceNodeId;
                   if (a.destinationNodeId != b.destinationNodeId)
                       return a.destinationNodeId < b.destinationNodeId;
                   if (a.sourceChannel != b.sourceChannel)
                       return a.sourceChannel < b.sourceChannel;
                   return a.destinationChannel < b.destinationChannel;
               });

    sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

void TVKAudioGraphManager::addConnection (int s, int sc, int d, int dc, bool stereo)
{
    // Links are recorded only for connections the graph accepts, so they always
    // mirror the stored connections.
    if (s > 0 && d > 0 && sc >= 0 && dc >= 0)
    {
        const GraphConnection connection { static_cast<juce::uint32> (s), sc, static_cast<juce::uint32> (d), dc };

        // MIDI connections are made in the graph but leave no channel link.
        if (addGraphConnection (connection) && ! isMidi (dc))
        {
            if (auto* source = getNodeProcessor (s))
                updateChannelLinks (*source, true, false, sc, { d, dc });

            if (auto* destination = getNodeProcessor (d))
                updateChannelLinks (*destination, false, false, dc, { s, sc });
        }
    }

    // The second channel is a call of its own with stereo off, which ends the recursion, and it is
    // tried even if the first was refused. Connecting 3:0 to 5:0 in stereo also connects 3:1 to
    // 5:1.
    if (stereo)
        addConnection (s, sc + 1, d, dc + 1, false);
}

void TVKAudioGraphManager::removeConnection (int s, int sc, int d, int dc, bool stereo)
{
    const GraphConnection wanted { static_cast<juce::uint32> (s), sc, static_cast<juce::uint32> (d), dc };

    // Comparing with the stored connections means that numbers matching no connection have no
    // effect.
    for (const auto& connection : getSortedConnections())
        if (connection == wanted)
            removeConnectionEntry (connection);

    if (stereo)
        removeConnection (s, sc + 1, d, dc + 1, false);
}

void TVKAudioGraphManager::removeConnectionEntry (const GraphConnection& connection)
{
    // If the graph removed nothing, the links must stay as they are, or they would no longer
    // mirror the connections.
    if (! removeGraphConnection (connection))
        return;

    if (isMidi (connection.destinationChannel))
        return;

    const auto s = static_cast<int> (connection.sourceNodeId);
    const auto d = static_cast<int> (connection.destinationNodeId);

    if (auto* source = getNodeProcessor (s))
        updateChannelLinks (*source, true, true, connection.sourceChannel, { d, connection.destinationChannel });

    if (auto* destination = getNodeProcessor (d))
        updateChannelLinks (*destination, false, true, connection.destinationChannel, { s, connection.sourceChannel });
}

void TVKAudioGraphManager::updateChannelLinks (TVKProcessorNodeBase& node, bool outputSide, bool remove, int channel,
                                               std::pair<int, int> peer)
{
    // The output side of a node lists the destinations it feeds, the input side its sources. Each
    // peer is a pair of node and channel on the other end.
    auto& records = outputSide ? node.getOutputChannelLinks() : node.getInputChannelLinks();

    if (! juce::isPositiveAndBelow (channel, static_cast<int> (records.size())))
        return;

    auto& record = records[static_cast<size_t> (channel)];
    auto& peers = record.peers;

    if (remove)
    {
        // Takes out a single matching entry, and a peer that is not listed is ignored.
        const auto found = std::find (peers.begin(), peers.end(), peer);

        if (found != peers.end())
            peers.erase (found);
    }
    else
    {
        peers.push_back (peer);
    }

    // Comes after the edit of the peers, so that the updated list is what gets published. The row
    // flags are refreshed last, once the record is complete.
    record.publish();
    node.getParameterHandler().refreshRowModulationFlags();
}

bool TVKAudioGraphManager::isConnected (int s, int sc, int d, int dc)
{
    const GraphConnection wanted { static_cast<juce::uint32> (s), sc, static_cast<juce::uint32> (d), dc };
    const auto& stored = getConnections();
    return std::find (stored.begin(), stored.end(), wanted) != stored.end();
}

bool TVKAudioGraphManager::feedsDirectly (int s, int d)
{
    if (s < 1 || d < 1)
        return false;

    auto* source = getNodeForId (static_cast<juce::uint32> (s));
    auto* destination = getNodeForId (static_cast<juce::uint32> (d));

    if (source == nullptr || destination == nullptr)
        return false;

    // Looks at the node's own output links and compares just the node at the far end, so a
    // connection on any channel counts.
    for (const auto& link : source->outputs)
        if (link.otherNode == destination)
            return true;

    return false;
}

bool TVKAudioGraphManager::isInputConnected (int node, int inputChannel)
{
    auto* processorNode = getNodeProcessor (node);

    if (processorNode == nullptr)
        return false;

    // Reads the recorded channel links rather than searching the connections. An input number
    // outside the node's range counts as not connected.
    const auto& links = processorNode->getInputChannelLinks();
    return juce::isPositiveAndBelow (inputChannel, static_cast<int> (links.size())) &&
           links[static_cast<size_t> (inputChannel)].isConnected();
}

void TVKAudioGraphManager::disconnectInput (int node, int inputChannel)
{
    // Several sources can feed the same input, so the loop goes on after a match and removes them
    // all.
    for (const auto& connection : getSortedConnections())
        if (static_cast<int> (connection.destinationNodeId) == node && connection.destinationChannel == inputChannel)
            removeConnectionEntry (connection);
}

int TVKAudioGraphManager::getInputSourceNode (int node, int inputChannel)
{
    // With several sources, the sort order makes this the one with the lowest node id: for sources
    // 7 and 3 the answer is 3.
    for (const auto& connection : getSortedConnections())
        if (static_cast<int> (connection.destinationNodeId) == node && connection.destinationChannel == inputChannel)
            return static_cast<int> (connection.sourceNodeId);

    return -1;
}

//==============================================================================
void TVKAudioGraphManager::setNodeBypassed (int n, bool bypassed)
{
    auto* processorNode = getNodeProcessor (n);

    if (processorNode == nullptr)
        return;

    // The saved property is written even if the graph already agrees, because isNodeBypassed and
    // loadConnections rely on it. The null undo manager keeps the change out of any undo history.
    processorNode->getState().setProperty (TVKProcessorNodeBase::bypassedProperty, bypassed, nullptr);

    auto* graphNode = getNodeForId (static_cast<juce::uint32> (n));

    if (effectiveBypass (*graphNode) == bypassed)
        return;

    // Preparation, bypass parameter and flag change under one callback lock, so code that takes
    // this lock sees the switch as a whole.
    const juce::ScopedLock lock (getCallbackLock());

    // Before the graph has been prepared there is no sample rate or block size to prepare a node
    // with. Afterwards a bypassed node gives up its resources, and one coming back is prepared
    // before its flag is cleared below.
    if (hasBeenPrepared())
    {
        if (bypassed && processorNode->isPreparedNode())
            releaseNode (n);
        else if (! bypassed && ! processorNode->isPreparedNode())
            prepareNode (n);
    }

    if (auto* bypassParameter = processorNode->getBypassParameter())
    {
        const auto value = bypassed ? 1.0f : 0.0f;
        bypassParameter->setValue (value);
        bypassParameter->sendValueChangedMessageToListeners (value);
    }

    processorNode->setBypassEnded (! bypassed);
    graphNode->bypassed = bypassed;
}

bool TVKAudioGraphManager::isNodeBypassed (int node)
{
    auto* processorNode = getNodeProcessor (node);
    // Answers from the node's saved state and not from the graph's flag, so after a state has been
    // restored it can be ahead of the graph until setNodeBypassed is called.
    return processorNode != nullptr &&
           static_cast<bool> (processorNode->getState().getProperty (TVKProcessorNodeBase::bypassedProperty, false));
}

void TVKAudioGraphManager::prepareNode (int n)
{
    if (n < 1)
        return;

    auto* graphNode = getNodeForId (static_cast<juce::uint32> (n));

    if (graphNode == nullptr)
        return;

    const TVKRenderGate::ScopedHold hold (graphNode->renderGate);

    // Checked while the gate is held, so two callers cannot both prepare the node; the later one
    // finds the work done.
    if (graphNode->prepared.load())
        return;

    AudioGraphIOProcessor::attachToGraph (*graphNode, this);
    auto* nodeProcessor = graphNode->getProcessor();
    nodeProcessor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    nodeProcessor->setRateAndBufferSizeDetails (getSampleRate(), getBlockSize());
    nodeProcessor->prepareToPlay (getSampleRate(), getBlockSize());
    // Set last, so the node does not count as prepared until its processor has finished
    // prepareToPlay.
    graphNode->prepared = true;
}

void TVKAudioGraphManager::releaseNode (int n)
{
    if (n < 1)
        return;

    auto* graphNode = getNodeForId (static_cast<juce::uint32> (n));

    if (graphNode == nullptr)
        return;

    const TVKRenderGate::ScopedHold hold (graphNode->renderGate);

    if (! graphNode->prepared.load())
        return;

    // Cleared before the resources go, the reverse of prepareNode, so the flag never claims a node
    // whose resources are already being released.
    graphNode->prepared = false;
    graphNode->getProcessor()->releaseResources();
}

//==============================================================================
void TVKAudioGraphManager::setRebuildsEnabled (bool enabled)
{
    // fetch_add returns the old count, so the step is added again to get the new one. Starting
    // from 0, two holds lead to -2; the first release gives -1 and returns, the second reaches 0
    // and goes on to the rebuild. Working with the returned value rather than a second read lets
    // exactly the call that reached 0 continue.
    const auto hold = rebuildHold.fetch_add (enabled ? 1 : -1) + (enabled ? 1 : -1);

    if (hold != 0)
        return;

    if (! configured.load())
    {
        if (isOnMessageThread())
            changedWhileUnconfigured();
        return;
    }

    // On the message thread the pending update is handled at once, so it is done when this
    // returns; other threads can just schedule it.
    if (isOnMessageThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void TVKAudioGraphManager::beginEditing()
{
    // Only the outermost edit fades: an inner one must not fade in early.
    if (openEdits++ == 0 && processor != nullptr)
        processor->beginChangeWithFadeOut();

    // Follows the fade-out request, so the sound is asked to fade before the changes begin. Each
    // call needs a matching endEditing, or the hold never returns to 0.
    setRebuildsEnabled (false);
}

void TVKAudioGraphManager::endEditing()
{
    // Lifts the hold before asking for the fade-in. On the message thread this handles the rebuild
    // first, so the sound returns with the new graph.
    setRebuildsEnabled (true);

    if (--openEdits == 0 && processor != nullptr)
        processor->endChangeAndFadeIn();
}

void TVKAudioGraphManager::resetGraph()
{
    reset();
}

void TVKAudioGraphManager::rebuildNow()
{
    if (isOnMessageThread())
        requestRebuild();
    else
        rebuildRequested.store (true);
}

void TVKAudioGraphManager::timerCallback()
{
    // Reading and clearing in one atomic step means a request that arrives just afterwards is kept
    // for the next tick.
    if (rebuildRequested.exchange (false))
        requestRebuild();
}

bool TVKAudioGraphManager::markLatencyChanged()
{
    // Returns the state from before the call, so false tells the caller that it was the first to
    // mark the change.
    return latencyChanged.exchange (true);
}

bool TVKAudioGraphManager::hasLatencyChanged()
{
    return latencyChanged.load();
}

//==============================================================================
juce::ValueTree TVKAudioGraphManager::saveConnections (const juce::String& treeTypeName)
{
    juce::ValueTree tree { juce::Identifier (treeTypeName) };

    // Each channel is saved as its own entry, with no notion of stereo pairs; that is why
    // loadConnections adds them with stereo off.
    for (const auto& connection : getSortedConnections())
    {
        const TVKChannelMaps::TVKConnectionEnds ends { static_cast<int> (connection.sourceNodeId),
                                                       connection.sourceChannel,
                                                       static_cast<int> (connection.destinationNodeId),
                                                       connection.destinationChannel };
        tree.appendChild (TVKChannelMaps::makeSavedConnection (ends), nullptr);
    }

    return tree;
}

void TVKAudioGraphManager::loadConnections (juce::ValueTree tree)
{
    // Holds back the rebuild so that clearing, adding and bypassing lead to one at the end. Inside
    // beginEditing the count stays below 0, and the rebuild waits for the outer endEditing.
    setRebuildsEnabled (false);

    for (const auto& connection : getSortedConnections())
        removeConnectionEntry (connection);

    // Entries that cannot be read are skipped, and addConnection turns away ends that the graph
    // does not accept, so a damaged tree still loads its good part.
    for (const auto& child : tree)
        if (const auto ends = TVKChannelMaps::readSavedConnection (child))
            addConnection (ends->sourceNode, ends->sourceChannel, ends->destinationNode, ends->destinationChannel,
                           false);

    // Passes each node's saved bypass state back through the setter, which brings the graph's
    // flag, the preparation and the bypass parameter into line with it.
    for (auto* processorNode : getAllNodeProcessors())
        setNodeBypassed (processorNode->getNodeId(), isNodeBypassed (processorNode->getNodeId()));

    setRebuildsEnabled (true);
}

//==============================================================================
void TVKAudioGraphManager::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    AudioProcessorGraph::prepareToPlay (sampleRate, maximumBlockSize);
    hasBeenPreparedOnce = true;

    // Started once; a prepare inside a block finds it running and takes no lock.
    if (! isTimerRunning())
        startTimer (rebuildPollMilliseconds);
}

int TVKAudioGraphManager::getMaximumLatencySamples()
{
    const auto rate = getSampleRate();
    // Summed over all nodes, parallel ones included, which makes it an upper bound for any path:
    // nodes of 64 and 128 samples side by side count as 192. The wide type keeps the sum from
    // overflowing before it is capped.
    juce::int64 total = 0;

    for (auto* graphNode : getNodes())
    {
        auto* nodeProcessor = graphNode->getProcessor();
        auto latency = nodeProcessor->getLatencySamples();

        // Takes the larger of the current latency and the most the node can reach at this sample
        // rate, so the bound still holds after a setting changes.
        if (auto* node = dynamic_cast<TVKProcessorNodeBase*> (nodeProcessor))
            latency = juce::jmax (latency, node->getMaximumLatencySamples (rate));

        total += juce::jmax (0, latency);
    }

    return static_cast<int> (juce::jmin<juce::int64> (total, std::numeric_limits<int>::max()));
}

void TVKAudioGraphManager::renderingSequenceRebuilt()
{
    tellListeners();
}

// Unprepared, the editor still shows each change as a rebuild would; with
// no listener (an instance without editor, or one being destroyed) nothing
// is posted.
void TVKAudioGraphManager::changedWhileUnconfigured()
{
    if (! destroying && graphListeners.size() > 0)
        tellListeners();
}

void TVKAudioGraphManager::tellListeners()
{
    // A finished rebuild and an edit to an unprepared graph both end here, so listeners handle a
    // single kind of call.
    graphListeners.callExcludingOnMessageThread (
        nullptr, [] (GraphListener& listener) { listener.audioGraphRebuilt(); }, false);
}

void TVKAudioGraphManager::addGraphListener (GraphListener* listener)
{
    graphListeners.add (listener);
}

void TVKAudioGraphManager::removeGraphListener (GraphListener* listener)
{
    graphListeners.remove (listener);
}
