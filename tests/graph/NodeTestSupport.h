/*
 * Builds the nodes, the graph and the parameter records that the node tests run on, so that the
 * base classes can be watched without real audio effects. TestNode derives from
 * TVKProcessorNodeBase and notes the hooks called on it: events keeps their order, the counters
 * their number, and values the result of the latest pull. FullGraph fills a manager with such
 * nodes, and buildEffectsRack then groups them into slots and a bank. The manager owns the groups
 * and the bank, while FullGraph keeps plain pointers for the tests. makeTestSpec supplies records
 * to bind to a node's rows.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "GraphTestProcessors.h"
#include "graph/TVKAudioGraphManager.h"
#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/channel_maps/TVKChannelNameTables.h"
#include "services/TVKSessionInfo.h"
#include "support/StubProcessorInterface.h"

// Stubs and small nodes for the node framework tests.
namespace orvia::test
{
// Records the messages posted to the bus.
class RecordingMessageBus final : public TVKMessageManagerInterface
{
public:
    // Only the name and the first argument are kept; the other three arguments are dropped.
    struct Posted
    {
        juce::String name;
        juce::var arg1;
    };

    std::vector<Posted> posted;

    void postMessage (juce::String name, juce::var arg1, juce::var, juce::var, juce::var) override
    {
        posted.push_back ({ name, arg1 });
    }
    void postMessageIgnoringListener (TVKMessageListener*, juce::String name, juce::var arg1, juce::var, juce::var,
                                      juce::var) override
    {
        // The ignored listener is not recorded, so posted does not tell the two ways of posting
        // apart.
        posted.push_back ({ name, arg1 });
    }
    // Listeners are not stored and nothing is delivered: a message has no effect beyond its entry
    // in posted.
    void addListener (juce::String, TVKMessageListener*) override {}
    void removeListener (juce::String, TVKMessageListener*) override {}
};

// A node of any kind with plain channel counts. With a source value set it is
// a modulation source: it writes the value on output channel 0 every block.
class TestNode : public TVKProcessorNodeBase
{
public:
    TestNode (int nodeNumber, int kind, int numInputs, int numOutputs, TVKProcessorInterface* processorInterface)
        : TVKProcessorNodeBase (nodeNumber, kind, makeBuses (numInputs, numOutputs), processorInterface)
    {
        // One value per parameter row of the kind, sized once so that the pulls need not allocate.
        // For an unknown kind the count is -1, which becomes the largest size_t, and assign throws
        // std::length_error.
        values.assign (static_cast<size_t> (getRowCountForKind (kind)), 0.0f);
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
        ++prepareCount;
        // Comes last, once the base class has the sample rate and block size.
        finishPrepare();
    }

    void releaseResources() override
    {
        TVKProcessorNodeBase::releaseResources();
        ++releaseCount;
    }

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        ++blockCount;

        // The channel check matters because a node may have no channels at all, and the write
        // below needs channel 0. Without a source value the buffer stays untouched, so inputs pass
        // straight through to the outputs.
        if (sourceValue.has_value() && buffer.getNumChannels() > 0)
        {
            // The value leaves the node in two ways: as its output value and as samples on channel
            // 0.
            setOutputValue (*sourceValue);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), *sourceValue, buffer.getNumSamples());
        }
    }

    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        ++validateCount;
        // The base validation still has to run, since it is what applies the stored mappings to
        // the parameters.
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void applyParametersImmediately() override { record ("apply"); }
    void playbackStopped() override { record ("stopped"); }
    void resetState (bool playheadJumped) override
    {
        record ("reset");
        lastResetJumped = playheadJumped;
    }
    void pullParameters() override
    {
        record ("pull");

        for (int row = 0; row < static_cast<int> (values.size()); ++row)
            values[static_cast<size_t> (row)] = getParameterHandler().computeValue (row);
    }
    // Computes the same rows again with the block's buffer at hand. In a block that runs both
    // pulls this one comes second, so its results are the ones left in values.
    void pullParametersForBlock (juce::AudioBuffer<float>& buffer) override
    {
        record ("pullBlock");

        for (int row = 0; row < static_cast<int> (values.size()); ++row)
            values[static_cast<size_t> (row)] = getParameterHandler().computeValueFromInputs (row, buffer);
    }
    void bindStateValues() override
    {
        // True is the value stateFlag takes when the tree has no TestFlag.
        stateFlag.referTo (getState(), "TestFlag", true);
        // A mark in the tree by which tests can tell that this hook has run.
        state.setProperty ("BoundByClass", true, nullptr);
        stateValuesUpdated();
    }
    void stateValuesUpdated() override {}

    // Lets tests drive the tempo cache without a graph.
    void begin (juce::AudioBuffer<float>& buffer) { beginBlock (buffer); }

    void record (const char* event)
    {
        if (recordEvents)
            events.push_back (event);
    }

    // Empty makes this an ordinary node; a value makes it a modulation source.
    std::optional<float> sourceValue;
    std::vector<float> values;
    std::vector<juce::String> events;
    // Off for nodes that must not touch the heap while they run.
    bool recordEvents = true;
    // Holds the argument of the latest resetState call, so it means something only after a reset
    // entry in events.
    bool lastResetJumped = false;
    int prepareCount = 0;
    int releaseCount = 0;
    int validateCount = 0;
    int blockCount = 0;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> stateFlag;
};

// Counts rebuilds on top of the real manager.
class CountingGraphManager final : public TVKAudioGraphManager
{
public:
    using TVKAudioGraphManager::TVKAudioGraphManager;

    void renderingSequenceRebuilt() override
    {
        // Counted on top of the base call, not in place of it, so the manager keeps working as
        // usual.
        ++rebuildCount;
        TVKAudioGraphManager::renderingSequenceRebuilt();
    }

    int rebuildCount = 0;
};

// A manager with every node 1 to 165: the graph's input and output nodes and a
// TestNode of each node's kind. Node inputs default to 2; nodesWithInputs can widen some.
struct FullGraph
{
    // Declared first and so destroyed last, because the manager and its nodes are built with its
    // address.
    StubProcessorInterface processor;
    std::unique_ptr<CountingGraphManager> manager;

    explicit FullGraph (std::function<int (int)> inputsForNode = {})
    {
        manager = std::make_unique<CountingGraphManager> (&processor);
        // Set before the loop, so that the manager can already be reached through the stub while
        // the nodes are built.
        processor.graphManager = manager.get();
        manager->setPlayConfigDetails (2, 2, 44100.0, 512);

        using IO = Graph::AudioGraphIOProcessor;

        for (int n = 1; n <= TVKConstants::numGraphNodes; ++n)
        {
            std::unique_ptr<juce::AudioProcessor> nodeProcessor;

            if (n == TVKConstants::audioInputNode)
                nodeProcessor = std::make_unique<IO> (IO::audioInputNode);
            else if (n == TVKConstants::midiInputNode)
                nodeProcessor = std::make_unique<IO> (IO::midiInputNode);
            else if (n == TVKConstants::audioOutputNode)
                nodeProcessor = std::make_unique<IO> (IO::audioOutputNode);
            else if (n == TVKConstants::midiOutputNode)
                nodeProcessor = std::make_unique<IO> (IO::midiOutputNode);
            else
                nodeProcessor = std::make_unique<TestNode> (n, TVKChannelMaps::getNodeKind (n),
                                                            inputsForNode ? inputsForNode (n) : 2, 2, &processor);

            // The explicit ID makes the graph's node ID equal to the node number; otherwise the
            // graph would pick one itself.
            manager->addNode (std::move (nodeProcessor), static_cast<juce::uint32> (n));
        }
    }

    // The number must belong to a TestNode. For the graph's four input and output nodes the cast
    // gives null, which must not be dereferenced.
    TestNode& node (int n) { return *dynamic_cast<TestNode*> (manager->getNodeProcessor (n)); }

    // The effect-slot groups and the bank, wired as the graph builder does.
    void buildEffectsRack()
    {
        // Rebuilds stay off while the rack is only partly wired and are switched on again as the
        // last step.
        manager->setRebuildsEnabled (false);

        for (int slot = 0; slot < TVKConstants::numEffectSlots; ++slot)
        {
            // The effect slots are numbered after the modulator slots, so slot 0 takes the index
            // numModulatorSlotGroups.
            const auto groupIndex = TVKProcessorGroup::numModulatorSlotGroups + slot;
            auto group = std::make_unique<TVKProcessorGroup> (groupIndex, manager.get());

            // Starts at 1 because position 0 is the slot's first send node, which is handed over
            // separately below together with position 10.
            for (int position = 1; position <= TVKConstants::numEffectKinds + 1; ++position)
                group->addNode (manager->getNodeProcessor (TVKConstants::getEffectSlotNode (slot, position)));

            group->setSendNodes (manager->getNodeProcessor (TVKConstants::getEffectSlotNode (slot, 0)),
                                 manager->getNodeProcessor (TVKConstants::getEffectSlotNode (slot, 10)));
            group->setActiveSlot (0);
            group->setBypassed (false);
            // The plain pointer is taken before the move, which leaves group null.
            groups.push_back (group.get());
            manager->addProcessorGroup (std::move (group));
        }

        auto bank = std::make_unique<TVKEffectsBank> (&processor);
        bank->setSendNodes (manager->getNodeProcessor (TVKConstants::effectsBankInputNode),
                            manager->getNodeProcessor (TVKConstants::effectsBankOutputNode));

        for (auto* group : groups)
            bank->addSlotGroup (group);

        // Runs once the send nodes and all the slot groups are in place, since the routing depends
        // on both.
        bank->updateRouting();
        effectsBank = bank.get();
        manager->addEffectsBank (std::move (bank));
        manager->setRebuildsEnabled (true);
    }

    // The manager owns these groups. buildEffectsRack appends without clearing, so it should run
    // once per FullGraph: a second run would hand the earlier groups to the new bank as well.
    std::vector<TVKProcessorGroup*> groups;
    // Null until buildEffectsRack has run; owned by the manager after that.
    TVKEffectsBank* effectsBank = nullptr;
};

// A parameter record with one linear 0..1 mapping (or two, for mapping tests).
inline TVKParameterSpec makeTestSpec (int nodeNumber, int row, const juce::String& key, bool modulatable,
                                      int firstModulationChannel, float defaultValue = 0.0f, int numMappings = 1)
{
    TVKParameterSpec spec;
    spec.name = spec.shortName = key;
    // Node 5 with the key Rate gives Test_5_Rate, so equal keys in different nodes still have
    // different IDs. The row is not part of the ID, so a key must not repeat within a node.
    spec.parameterID = "Test_" + juce::String (nodeNumber) + "_" + key;
    spec.nodeID = nodeNumber;
    spec.indexInNode = row;
    spec.key = key;
    spec.isModulatable = modulatable;
    // For a parameter that is not modulatable the given channel is ignored and -1 stored.
    spec.firstModulationChannel = modulatable ? firstModulationChannel : -1;
    // Works from the key, so it has to follow the assignment above.
    spec.setModulationKeysFromKey();

    for (int i = 0; i < numMappings; ++i)
    {
        TVKParameterMapping mapping;
        mapping.kind = "generic";
        mapping.defaultValue = defaultValue;
        // Mapping i runs from 0 to i + 1: with two mappings the ranges are 0 to 1 and 0 to 2, so
        // one stored value can read differently in each. The default value is the same number in
        // both.
        mapping.end = static_cast<float> (i + 1);
        mapping.range = juce::NormalisableRange<double> (0.0, static_cast<double> (i + 1));
        mapping.valueToText = [] (float value, bool) { return juce::String (value); };
        mapping.textToValue = [] (const juce::String& text) { return text.getFloatValue(); };
        spec.mappings.add (mapping);
    }

    // Has to follow the loop, since it draws on the finished list of mappings. A caller that wants
    // another default mapping sets it on the returned record before building the parameter.
    spec.setMappingFactsFromMappings();
    return spec;
}
} // namespace orvia::test
