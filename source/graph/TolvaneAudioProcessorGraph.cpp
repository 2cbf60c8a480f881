#include "graph/TolvaneAudioProcessorGraph.h"

#include "graph/TolvaneGraphRenderSequence.h"
#include "graph/TolvaneGraphSequenceBuilder.h"

#include <algorithm>

namespace TolvaneAudio
{
namespace
{
// How long non-realtime processing waits for a render sequence before it gives a
// silent block instead (rebuilds may be held by a batch of topology changes).
constexpr int nonRealtimeWaitLimitMs = 2000;

bool isMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

//==============================================================================
bool GraphConnection::operator== (const GraphConnection& other) const noexcept
{
    return sourceNodeId == other.sourceNodeId && sourceChannel == other.sourceChannel &&
           destinationNodeId == other.destinationNodeId && destinationChannel == other.destinationChannel;
}

bool GraphConnection::operator!= (const GraphConnection& other) const noexcept
{
    return ! operator== (other);
}

//==============================================================================
namespace
{
TVKRenderGated* gatedProcessor (juce::AudioProcessor* processor) noexcept
{
    return dynamic_cast<TVKRenderGated*> (processor);
}
} // namespace

AudioProcessorGraph::Node::Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> processorToOwn)
    : nodeId (id), processor (std::move (processorToOwn)),
      renderGate (gatedProcessor (processor.get()) != nullptr ? gatedProcessor (processor.get())->getRenderGate()
                                                              : ownGate)
{
    jassert (processor != nullptr);
}

AudioProcessorGraph::Node::~Node() = default;

//==============================================================================
bool AudioProcessorGraph::PreparedSettings::matches (const PreparedSettings& other) const noexcept
{
    return valid && other.valid && precision == other.precision && sampleRate == other.sampleRate &&
           blockSize == other.blockSize;
}

AudioProcessorGraph::AudioProcessorGraph() = default;

AudioProcessorGraph::~AudioProcessorGraph()
{
    // No rebuild while the nodes go.
    configured = false;
    cancelPendingUpdate();

    std::unique_ptr<GraphRenderSequence<float>> oldSequence;

    {
        const juce::ScopedLock lock (getCallbackLock());
        oldSequence = std::move (renderSequence);
    }

    oldSequence.reset();
    clear();

    {
        const juce::ScopedLock lock (getCallbackLock());
        oldSequence = std::move (renderSequence);
    }
}

const juce::String AudioProcessorGraph::getName() const
{
    return "Audio Graph";
}

AudioProcessorGraph::Node::Ptr AudioProcessorGraph::addNode (std::unique_ptr<juce::AudioProcessor> processor,
                                                             juce::uint32 nodeId)
{
    if (processor == nullptr)
        return {};

    if (processor.get() == this)
    {
        // The graph is not ours to delete.
        processor.release();
        return {};
    }

    for (auto* node : nodes)
    {
        if (node->getProcessor() == processor.get())
        {
            // Already owned by that node; destroying it here would delete it twice.
            processor.release();
            return {};
        }
    }

    // Taken only once the node is accepted, so a refused node leaves the numbering alone.
    const juce::uint32 id = nodeId != 0 ? nodeId : lastNodeId + 1;

    for (auto* node : nodes)
        if (node->nodeId == id)
            return {};

    lastNodeId = juce::jmax (lastNodeId, id);

    processor->setPlayHead (getPlayHead());
    processor->setNonRealtime (isNonRealtime());
    Node::Ptr node (new Node (id, std::move (processor)));

    {
        const juce::ScopedLock lock (getCallbackLock());
        nodes.add (node.get());
    }

    AudioGraphIOProcessor::attachToGraph (*node, this);
    requestRebuild();
    return node;
}

void AudioProcessorGraph::clear()
{
    // The nodes are freed after the lock is released: a node's destructor takes
    // other locks (the message bus's), which must never nest inside this one.
    juce::ReferenceCountedArray<Node> removed;
    {
        const juce::ScopedLock lock (getCallbackLock());

        if (nodes.isEmpty())
            return;

        connections.clear();

        // Nodes that the installed sequence still runs outlive this; their links do not.
        for (auto* node : nodes)
        {
            node->inputs.clear();
            node->outputs.clear();
        }

        removed.swapWith (nodes);
        lastNodeId = 0;
    }

    removed.clear();
    requestRebuild();
}

void AudioProcessorGraph::requestRebuild()
{
    if (rebuildHold.load() != 0)
        return;

    if (! configured.load())
    {
        if (isMessageThread())
            changedWhileUnconfigured();
        return;
    }

    if (isMessageThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

AudioProcessorGraph::Node* AudioProcessorGraph::getNodeForId (juce::uint32 nodeId) const noexcept
{
    // Nodes added in number order sit at their number's index; a graph with
    // gaps (one that holds only some of the numbered nodes) is searched.
    if (nodeId >= 1 && nodeId <= (juce::uint32) nodes.size())
        if (auto* node = nodes.getObjectPointerUnchecked ((int) nodeId - 1); node->nodeId == nodeId)
            return node;

    for (auto* node : nodes)
        if (node->nodeId == nodeId)
            return node;

    return nullptr;
}

bool AudioProcessorGraph::canConnect (const GraphConnection& c) const
{
    auto* source = getNodeForId (c.sourceNodeId);
    auto* destination = getNodeForId (c.destinationNodeId);

    if (source == nullptr || destination == nullptr || source == destination)
        return false;

    const bool sourceIsMidi = c.sourceChannel == midiChannelIndex;
    const bool destinationIsMidi = c.destinationChannel == midiChannelIndex;

    if (sourceIsMidi != destinationIsMidi || c.sourceChannel < 0 || c.destinationChannel < 0)
        return false;

    auto* sourceProcessor = source->getProcessor();
    auto* destinationProcessor = destination->getProcessor();

    if (sourceIsMidi ? ! sourceProcessor->producesMidi()
                     : c.sourceChannel >= sourceProcessor->getTotalNumOutputChannels())
        return false;

    if (destinationIsMidi ? ! destinationProcessor->acceptsMidi()
                          : c.destinationChannel >= destinationProcessor->getTotalNumInputChannels())
        return false;

    for (const auto& link : source->outputs)
        if (link.otherNode == destination && link.thisChannel == c.sourceChannel &&
            link.otherChannel == c.destinationChannel)
            return false;

    return true;
}

bool AudioProcessorGraph::addGraphConnection (const GraphConnection& c)
{
    if (! canConnect (c))
        return false;

    auto* source = getNodeForId (c.sourceNodeId);
    auto* destination = getNodeForId (c.destinationNodeId);

    source->outputs.add ({ destination, c.destinationChannel, c.sourceChannel });
    destination->inputs.add ({ source, c.sourceChannel, c.destinationChannel });
    connections.add (c);

    requestRebuild();
    return true;
}

bool AudioProcessorGraph::removeGraphConnection (const GraphConnection& c)
{
    auto* source = getNodeForId (c.sourceNodeId);
    auto* destination = getNodeForId (c.destinationNodeId);

    if (source == nullptr || destination == nullptr)
        return false;

    const auto isOutputLink = [&] (const Node::Link& link)
    {
        return link.otherNode == destination && link.otherChannel == c.destinationChannel &&
               link.thisChannel == c.sourceChannel;
    };

    const auto isInputLink = [&] (const Node::Link& link)
    {
        return link.otherNode == source && link.otherChannel == c.sourceChannel &&
               link.thisChannel == c.destinationChannel;
    };

    if (std::none_of (source->outputs.begin(), source->outputs.end(), isOutputLink))
        return false;

    for (int i = source->outputs.size(); --i >= 0;)
        if (isOutputLink (source->outputs.getReference (i)))
            source->outputs.remove (i);

    for (int i = destination->inputs.size(); --i >= 0;)
        if (isInputLink (destination->inputs.getReference (i)))
            destination->inputs.remove (i);

    connections.removeFirstMatchingValue (c);

    requestRebuild();
    return true;
}

bool AudioProcessorGraph::effectiveBypass (const Node& node) noexcept
{
    if (auto* bypassParameter = node.getProcessor()->getBypassParameter())
        return bypassParameter->getValue() != 0.0f; // NaN counts as bypassed too

    return node.bypassed.load();
}

void AudioProcessorGraph::releaseAllNodes()
{
    for (auto* node : nodes)
    {
        const TVKRenderGate::ScopedHold hold (node->renderGate);

        if (node->prepared.load())
        {
            node->prepared = false;
            node->getProcessor()->releaseResources();
        }
    }
}

void AudioProcessorGraph::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    std::unique_ptr<GraphRenderSequence<float>> oldSequence;

    {
        const juce::ScopedLock lock (getCallbackLock());
        setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);

        const PreparedSettings newSettings { (int) getProcessingPrecision(), sampleRate, maximumBlockSize, true };

        if (! newSettings.matches (preparedSettings))
        {
            preparedSettings.valid = false;
            prepared = false;
            releaseAllNodes();
            preparedSettings = newSettings;
        }

        oldSequence = std::move (renderSequence);
        configured = true;
    }

    oldSequence.reset();
    handleAsyncUpdate();
}

void AudioProcessorGraph::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    cancelPendingUpdate();
    preparedSettings.valid = false;
    prepared = false;
    configured = false;
    releaseAllNodes();

    if (renderSequence != nullptr)
        renderSequence->freeBuffers();
}

void AudioProcessorGraph::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const bool offline = isNonRealtime();

    // Asked only when the answer matters: the framework's thread check takes a
    // lock, which a prepared real-time block never does.
    if (! prepared.load() || offline)
    {
        const bool onMessageThread = isMessageThread();

        if (! prepared.load() && (onMessageThread || offline))
            handleAsyncUpdate();

        // Offline, a late block beats a silent one: keep trying while a batch of topology
        // changes holds the rebuild, but never wait forever. The message thread itself
        // would only block the batch it waits for.
        if (offline && ! onMessageThread)
        {
            for (int waited = 0; ! prepared.load() && waited < nonRealtimeWaitLimitMs; ++waited)
            {
                juce::Thread::sleep (1);
                handleAsyncUpdate();
            }
        }
    }

    if (offline)
    {
        const juce::ScopedLock lock (getCallbackLock());
        renderUnderLock (buffer, midi);
        return;
    }

    // In real time the block never waits for a change that holds the lock (a
    // sequence swap, nodes prepared or released): it is silent instead, as a
    // node held by its gate sits a block out.
    const juce::ScopedTryLock lock (getCallbackLock());

    if (! lock.isLocked())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    renderUnderLock (buffer, midi);
}

void AudioProcessorGraph::renderUnderLock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! prepared.load())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    // Prepared without a sequence (prepareToPlay while rebuilds are held): pass through.
    if (renderSequence != nullptr)
        renderSequence->renderBlock (buffer, midi, getPlayHead());
}

void AudioProcessorGraph::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

void AudioProcessorGraph::reset()
{
    const juce::ScopedLock lock (getCallbackLock());

    for (auto* node : nodes)
        node->getProcessor()->reset();
}

void AudioProcessorGraph::setNonRealtime (bool isNonRealtime) noexcept
{
    // Hosts repeat the mode before every block, on the audio thread: only a
    // change takes the lock (a node added later takes the mode in addNode).
    if (isNonRealtime == AudioProcessor::isNonRealtime())
        return;

    const juce::ScopedLock lock (getCallbackLock());

    AudioProcessor::setNonRealtime (isNonRealtime);

    for (auto* node : nodes)
        node->getProcessor()->setNonRealtime (isNonRealtime);
}

void AudioProcessorGraph::renderingSequenceRebuilt() {}

void AudioProcessorGraph::changedWhileUnconfigured() {}

void AudioProcessorGraph::handleAsyncUpdate()
{
    if (rebuildHold.load() != 0)
        return;

    const int graphBlockSize = getBlockSize();
    const double graphSampleRate = getSampleRate();

    // Prepare the nodes that will run.
    for (auto* node : nodes)
    {
        if (node->prepared.load() || effectiveBypass (*node))
            continue;

        const TVKRenderGate::ScopedHold hold (node->renderGate);

        if (! node->prepared.load())
        {
            AudioGraphIOProcessor::attachToGraph (*node, this);
            auto* processor = node->getProcessor();
            processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
            processor->setRateAndBufferSizeDetails (graphSampleRate, graphBlockSize);
            processor->prepareToPlay (graphSampleRate, graphBlockSize);
            node->prepared = true;
        }
    }

    auto newSequence = std::make_unique<GraphRenderSequence<float>>();

    {
        const SequenceBuilder builder (*this, *newSequence);
        setLatencySamples (builder.getTotalLatency());
    }

    // Wide enough for host blocks of the graph's own width, so rendering never resizes it.
    newSequence->allocateBuffers (graphBlockSize, juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()));

    {
        const juce::ScopedLock lock (getCallbackLock());
        std::swap (renderSequence, newSequence);
        prepared = true;
    }

    // Bypassed nodes give back their resources once the new sequence is in.
    for (auto* node : nodes)
    {
        if (! node->prepared.load() || ! effectiveBypass (*node))
            continue;

        const TVKRenderGate::ScopedHold hold (node->renderGate);

        if (node->prepared.load())
        {
            node->prepared = false;
            node->getProcessor()->releaseResources();
        }
    }

    sequenceRebuilt = true;
    renderingSequenceRebuilt();
    latencyChanged = false;

    // The old sequence goes last; nodes removed from the graph die with it.
    newSequence.reset();
}

//==============================================================================
AudioProcessorGraph::AudioGraphIOProcessor::AudioGraphIOProcessor (IOType ioType) : type (ioType) {}

AudioProcessorGraph::AudioGraphIOProcessor::~AudioGraphIOProcessor() = default;

void AudioProcessorGraph::AudioGraphIOProcessor::attachToGraph (Node& node, AudioProcessorGraph* graphToUse)
{
    const TVKRenderGate::ScopedHold hold (node.renderGate);

    auto* io = dynamic_cast<AudioGraphIOProcessor*> (node.getProcessor());

    if (io == nullptr)
        return;

    io->graph = graphToUse;

    if (graphToUse == nullptr)
        return;

    // The output node takes the graph's outputs as its inputs, the input node the
    // other way round; the MIDI nodes have no audio channels.
    const int numIns = io->type == audioOutputNode ? graphToUse->getTotalNumOutputChannels() : 0;
    const int numOuts = io->type == audioInputNode ? graphToUse->getTotalNumInputChannels() : 0;

    io->setPlayConfigDetails (numIns, numOuts, io->getSampleRate(), io->getBlockSize());
    io->updateHostDisplay();
}

const juce::String AudioProcessorGraph::AudioGraphIOProcessor::getName() const
{
    switch (type)
    {
        case audioInputNode:
            return "Audio Input";
        case audioOutputNode:
            return "Audio Output";
        case midiInputNode:
            return "MIDI Input";
        case midiOutputNode:
            return "MIDI Output";
        default:
            break;
    }

    return {};
}

void AudioProcessorGraph::AudioGraphIOProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = getName();
    description.category = "I/O devices";
    description.pluginFormatName = "Internal";
    description.manufacturerName = "JUCE";
    description.version = "1.0";
    description.isInstrument = false;
    description.uniqueId = description.name.hashCode();
    description.deprecatedUid = description.uniqueId;
    description.numInputChannels = getTotalNumInputChannels();
    description.numOutputChannels = getTotalNumOutputChannels();
}

void AudioProcessorGraph::AudioGraphIOProcessor::prepareToPlay (double, int) {}

void AudioProcessorGraph::AudioGraphIOProcessor::releaseResources() {}

void AudioProcessorGraph::AudioGraphIOProcessor::reset() {}

void AudioProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    auto* sequence = graph != nullptr ? graph->getRenderSequence() : nullptr;

    if (sequence == nullptr)
        return;

    const int numSamples = block.getNumSamples();

    switch (type)
    {
        case audioInputNode:
        {
            auto* input = sequence->getCurrentInput();

            if (input == nullptr || numSamples <= 0)
                break;

            for (int c = juce::jmin (block.getNumChannels(), input->getNumChannels()); --c >= 0;)
                block.copyFrom (c, 0, *input, c, 0, numSamples);

            break;
        }

        case audioOutputNode:
        {
            if (numSamples <= 0)
                break;

            auto& output = sequence->getOutputBuffer();

            for (int c = juce::jmin (block.getNumChannels(), output.getNumChannels()); --c >= 0;)
                output.addFrom (c, 0, block, c, 0, numSamples);

            break;
        }

        // Most blocks carry no events: adding none is left out.
        case midiInputNode:
            if (auto* hostMidi = sequence->getCurrentMidiInput(); hostMidi != nullptr && ! hostMidi->data.isEmpty())
                midi.addEvents (*hostMidi, 0, numSamples, 0);

            break;

        case midiOutputNode:
            if (! midi.data.isEmpty())
                sequence->getMidiOutput().addEvents (midi, 0, numSamples, 0);

            break;

        default:
            break;
    }
}

void AudioProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

bool AudioProcessorGraph::AudioGraphIOProcessor::acceptsMidi() const
{
    return type == midiOutputNode;
}

bool AudioProcessorGraph::AudioGraphIOProcessor::producesMidi() const
{
    return type == midiInputNode;
}
} // namespace TolvaneAudio
