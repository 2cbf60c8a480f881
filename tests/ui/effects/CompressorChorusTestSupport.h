/*
 * Records what listeners hear of chosen parameters, and gives suites the steps that put an effect
 * in use and bind a panel to its node. A case activates the slot index first, then asks for a
 * panel by node number; the two numberings differ, as with node 34 at index 3. The log needs to
 * exist before the edits it should hear.
 */
#pragma once

#include <memory>
#include <vector>

#include "EffectPanelTestSupport.h"
#include "ui/effects/TVKMiniChorusPanel.h"
#include "ui/effects/TVKMiniCompressorPanel.h"
#include "ui/effects/TVKMultiBandCompressorDisplay.h"
#include "ui/effects/TVKMultiBandCompressorDisplayBand.h"
#include "ui/effects/TVKSimpleChorusResponse.h"

// Slot A's chorus (node 34) and multiband compressor (node 38) as the active
// effect, their panels bound as a rack row binds them, and what the host
// hears of a parameter.
namespace orvia::test::comppanel
{
constexpr int chorusNode = 34, chorusIndex = 3;
constexpr int compressorNode = 38, compressorIndex = 7;

// Every value and gesture the host is told of, per parameter index.
struct HostLog final : juce::AudioProcessorParameter::Listener
{
    // The log keeps raw pointers and uses them again in its destructor, so the watched parameters
    // have to outlive it.
    explicit HostLog (std::vector<TVKParameter*> watched) : parameters (std::move (watched))
    {
        for (auto* p : parameters)
            static_cast<juce::AudioProcessorParameter*> (p)->addListener (this);
    }

    ~HostLog() override
    {
        for (auto* p : parameters)
            static_cast<juce::AudioProcessorParameter*> (p)->removeListener (this);
    }

    // The index is the parameter's own index in its processor, not its position in the watched
    // list.
    void parameterValueChanged (int index, float value) override { values.push_back ({ index, value }); }
    void parameterGestureChanged (int index, bool starting) override { (starting ? begins : ends).push_back (index); }

    std::vector<TVKParameter*> parameters;
    std::vector<std::pair<int, float>> values;
    std::vector<int> begins, ends;
};

class EffectSuite : public RackSuite
{
protected:
    static void activate (int slotIndex)
    {
        group().setActiveSlot (slotIndex);
        settleGraph();
    }

    static TVKProcessorNodeBase& nodeAt (int node) { return *graph().getNodeProcessor (node); }
    static TVKParameter& rowOf (int node, int row) { return *nodeAt (node).getParameterHandler().getParameter (row); }
    static juce::ValueTree& stateOf (int node) { return nodeAt (node).getState(); }

    template <typename Panel>
    std::unique_ptr<Panel> makeBound (int node)
    {
        auto panel = std::make_unique<Panel> (&processor());
        // The node number goes in first, because neither of the next two calls is told which node
        // is meant.
        panel->nodeID = node;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        panel->setSize (994, 76);
        return panel;
    }

    static juce::Image snapshotOf (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }
};
} // namespace orvia::test::comppanel
