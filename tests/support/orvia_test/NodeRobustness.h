#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "orvia_test/NodeTestGraph.h"
#include "orvia_test/Robustness.h"
#include "processor/TVKParameterBinding.h"

namespace orvia::test
{
/** A robustness row for one graph node, built by chaining like DspRow. The node
    sits alone in a NodeTestGraph (the assembled processor): by default the main
    input feeds its inputs 0 and 1 and its outputs 0 and 1 are the processor's
    output; `wire` replaces that (a node fed by others adds them there).
    setParameters sets every catalogue parameter bound to the node, as the host
    does (normalised values from the picker, with its faults beyond 0..1, NaN and
    infinities), and `properties` may pick the node's discrete settings. reset
    ends the parameters' ramps and asks the node for its state reset and a full
    parameter pull (served at its next block, as after a transport start); the state round trip saves the node's state
   tree and its parameters, as a preset holds them, and loads them into a fresh instance.

        ORVIA_ROBUSTNESS_TABLE (VoiceChainNodes, [] {
            return std::vector<RobustnessRow> {
                NodeRow<TVKModulatorInputNode> ("ModulatorInput", 4.0f) };
        })

    The node is made as Node (processor interface) unless `make` says otherwise. */
template <typename Node>
class NodeRow
{
public:
    using Make = std::function<std::unique_ptr<Node> (TVKProcessorInterface*)>;
    using Wire = std::function<void (NodeTestGraph&, Node&)>;
    using Properties = std::function<void (Node&, ParameterPicker&)>;
    /** Fills a block's MIDI (block counter, block length); must not allocate. */
    using Notes = std::function<void (juce::MidiBuffer&, int, int)>;

    NodeRow (std::string name, float bound)
    {
        row.name = std::move (name);
        row.kind = RobustnessRow::Kind::node;
        row.bound = bound;

        if constexpr (std::is_constructible_v<Node, TVKProcessorInterface*>)
            functions->make = [] (TVKProcessorInterface* p) { return std::make_unique<Node> (p); };

        functions->wire = [] (NodeTestGraph& graph, Node& node)
        {
            graph.connectStereo (NodeTestGraph::audioInput, 0, node.getNodeId(), 0);
            graph.connectStereo (node.getNodeId(), 0, NodeTestGraph::audioOutput, 0);
        };
    }

    NodeRow& make (Make f)
    {
        functions->make = std::move (f);
        return *this;
    }

    NodeRow& wire (Wire f)
    {
        functions->wire = std::move (f);
        return *this;
    }

    NodeRow& properties (Properties f)
    {
        functions->properties = std::move (f);
        return *this;
    }

    NodeRow& notes (Notes f)
    {
        functions->notes = std::move (f);
        return *this;
    }

    NodeRow& drive (float inputGain)
    {
        row.inputGain = inputGain;
        return *this;
    }

    /** The node works per internal block: partitions agree within a tolerance only. */
    NodeRow& perBlock (float tolerance, std::string why)
    {
        row.blockSizeTolerance = tolerance;
        row.blockSizeNote = std::move (why);
        return *this;
    }

    NodeRow& rate (double sampleRate)
    {
        row.sampleRate = sampleRate;
        return *this;
    }

    operator RobustnessRow() const
    {
        auto result = row;
        const auto shared = functions;
        result.make = [shared]() -> std::unique_ptr<RobustnessSubject> { return std::make_unique<Subject> (shared); };
        return result;
    }

private:
    struct Functions
    {
        Make make;
        Wire wire;
        Properties properties;
        Notes notes;
    };

    class Subject final : public RobustnessSubject
    {
    public:
        explicit Subject (std::shared_ptr<const Functions> f) : functions (std::move (f))
        {
            node = &graph.add (functions->make (graph.interface()));
            functions->wire (graph, *node);

            for (int index = 0; index < numCatalogueParameters; ++index)
                if (getParameterBindingEntry (index).nodeID == node->getNodeId())
                    parameters.push_back (&graph.parameter (index));
        }

        void prepare (double rate, int maxBlock) override
        {
            graph.prepare (rate, maxBlock);
            buffer.setSize (4, maxBlock);
            midi.ensureSize (4096);
        }

        void setParameters (ParameterPicker& picker, bool immediate) override
        {
            for (auto* parameter : parameters)
            {
                parameter->setValueNotifyingHost (picker.pick (0.0f, 1.0f));

                if (immediate)
                    parameter->jumpRampToValue();
            }

            if (functions->properties)
                functions->properties (*node, picker);
        }

        void process (float* left, float* right, int n) override
        {
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 4, n);
            view.clear();
            view.copyFrom (0, 0, left, n);
            view.copyFrom (1, 0, right, n);
            midi.clear();
            if (functions->notes)
                functions->notes (midi, blockCounter++, n);
            graph.process (view, midi);
            std::copy (view.getReadPointer (0), view.getReadPointer (0) + n, left);
            std::copy (view.getReadPointer (1), view.getReadPointer (1) + n, right);
        }

        /** The node's reset request with a full pull (as a transport start
            brings); the parameters' own ramps are the host's and end first. */
        void reset() override
        {
            for (auto* parameter : parameters)
                parameter->jumpRampToValue();

            node->reset();
            node->requestUpdate (1);
        }

        /** The node's state tree and its parameters, as a preset holds them. */
        juce::MemoryBlock getState() override
        {
            juce::ValueTree saved ("NodeRowState");
            node->storeStateToTree();
            saved.appendChild (node->getState().createCopy(), nullptr);
            saved.appendChild (graph.getProcessor().getParameterManager()->getNodeStateAsValueTree (node->getNodeId()),
                               nullptr);
            juce::MemoryOutputStream stream;
            saved.writeToStream (stream);
            return stream.getMemoryBlock();
        }

        void setState (const juce::MemoryBlock& state) override
        {
            const auto saved = juce::ValueTree::readFromData (state.getData(), state.getSize());
            node->loadStateKeepingLockedProperties (saved.getChild (0), true);
            graph.getProcessor().getParameterManager()->setNodeStateFromValueTree (saved.getChild (1),
                                                                                   node->getNodeId());
            node->validateLoadedState (false);

            for (auto* parameter : parameters)
                parameter->jumpRampToValue();
        }

    private:
        std::shared_ptr<const Functions> functions;
        NodeTestGraph graph;
        Node* node = nullptr;
        std::vector<TVKParameter*> parameters;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        int blockCounter = 0;
    };

    RobustnessRow row;
    std::shared_ptr<Functions> functions = std::make_shared<Functions>();
};
} // namespace orvia::test
