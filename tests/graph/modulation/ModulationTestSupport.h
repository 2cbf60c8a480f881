/*
 * Builds a processor graph that already holds two macros and a distortion, and gives modulation
 * tests short ways to its manager, highlight state and parameter indices. A test adds further
 * nodes through graph and addresses parameters by catalogue index, which indexOf derives from the
 * parameter ID. Beside it stand two recorders, one for bus messages and one that counts highlight
 * changes. The log helper reads the file afresh on each call, so it sees what has been written up
 * to then.
 */
#pragma once

#include <memory>
#include <vector>

#include "base/TVKLogFile.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/effects/TVKCrushDistortionNode.h"
#include "nodes/modulators/TVKMacroNode.h"
#include "orvia_test/NodeTestGraph.h"

namespace orvia::test
{
/** The processor with both macros (modulators 0 and 1, nodes 3 and 4) and slot
    A's distortion (node 32) in its graph; other nodes go in per test. */
class ModulationGraph
{
public:
    static constexpr int distortionNode = 32;
    static constexpr int macro1 = 0;
    static constexpr int macro2 = 1;

    ModulationGraph()
    {
        graph.add (std::make_unique<TVKMacroNode> (3, graph.interface()));
        graph.add (std::make_unique<TVKMacroNode> (4, graph.interface()));
        distortion = &graph.add (std::make_unique<TVKCrushDistortionNode> (distortionNode, graph.interface()));
    }

    TVKModulationManager& manager() { return *graph.interface()->getModulationManager(); }
    TVKModulationHighlightState& highlight() { return *manager().highlightState; }
    TVKAudioGraphManager& connections() { return graph.getGraph(); }

    int indexOf (const juce::String& parameterID)
    {
        // The lookup result is dereferenced at once, so parameterID must name an existing
        // parameter.
        return graph.getProcessor().getParameterManager()->getParameterByID (parameterID)->getCatalogueIndex();
    }

    int tone() { return indexOf ("TVKCrushDistortionNode_SlotA_Tone"); }
    int drive() { return indexOf ("TVKCrushDistortionNode_SlotA_DriveDb"); }

    juce::var stateProperty (int node, const juce::String& name)
    {
        return connections().getNodeProcessor (node)->getState().getProperty (juce::Identifier (name));
    }

    /** Catalogue index of a node's first modulatable row. */
    int firstModulatableOf (int node)
    {
        // Indices are tried in the order getCatalogueIndicesForNode gives them. A result of -1
        // means that none is modulatable, so check for it before using the result as an index.
        for (const auto index : getCatalogueIndicesForNode (node))
            if (graph.parameter (index).getSpec().isModulatable)
                return index;

        return -1;
    }

    NodeTestGraph graph;
    // Refers to a node that graph took over by unique_ptr, so it must not be deleted here.
    TVKCrushDistortionNode* distortion = nullptr;
};

/** Names (and first arguments) of the bus messages it subscribed to, in order. */
class MessageRecorder final : public TVKMessageListener
{
public:
    MessageRecorder (TVKProcessorInterface* processorToUse, const juce::String& name)
        : TVKMessageListener (processorToUse)
    {
        // The base class's handler runs callback, so each message adds one entry to both arrays,
        // and index i means the same message in each.
        subscribe (name);
        callback = [this] (const TVKMessage* message)
        {
            names.add (message->name);
            firstArguments.add (message->arg1);
        };
    }

    juce::StringArray names;
    juce::Array<juce::var> firstArguments;
};

class HighlightRecorder final : public TVKModulationHighlightState::Listener
{
public:
    using TVKModulationHighlightState::Listener::Listener;
    void modulationHighlightChanged() override { ++calls; }
    int calls = 0;
};

inline int countLogLinesContaining (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (getLogFile().loadFileAsString());
    // A line counts once however often it holds the text, and lines from before the test count
    // too.
    int count = 0;

    for (const auto& line : lines)
        if (line.contains (text))
            ++count;

    return count;
}
} // namespace orvia::test
