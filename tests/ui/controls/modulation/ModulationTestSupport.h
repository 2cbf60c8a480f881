#pragma once

#include <gtest/gtest.h>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "parameters/TVKParameterManager.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/TVKEditorInterface.h"

namespace orvia::test
{
// The controls here read the graph, so they take the real processor as
// their interface. Each case starts and ends with the parameter unconnected,
// nothing highlighted or selected and no matrix.
class ModulationSuite : public KitProcessorSuite
{
protected:
    static constexpr int amountModulator = 0;
    static constexpr int otherModulator = 1;

    void SetUp() override
    {
        target = findTarget();
        ASSERT_GE (target, 0);
        reset();
    }

    void TearDown() override
    {
        reset();
        parameterAt (target).setValue (parameterAt (target).getDefaultValue());
    }

    void reset()
    {
        for (const auto m : manager().getConnectedModulators (target))
        {
            if (const auto depth = depthSourceOf (m); depth != -1)
                (void) manager().disconnectDepthModulator (target, depth, m);

            (void) manager().disconnectModulator (target, m);
        }

        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
        manager().matrixViewAvailable = false;
        manager().matrixState->setSelectedParameter (-1, {}, {});
    }

    int depthSourceOf (int m)
    {
        const auto& spec = parameterAt (target).getSpec();
        return TVKModulation::modulatorForNode (realProcessor().getAudioGraphManager()->getInputSourceNode (
            spec.nodeID, spec.firstModulationChannel + TVKModulation::depthChannelOffset + m));
    }

    // A parameter both macros can reach (a modulator's own parameters cannot
    // take its output).
    int findTarget()
    {
        auto* parameters = realProcessor().getParameterManager();

        for (int i = 0; i < 2000; ++i)
            if (auto* parameter = parameters->getParameter (i);
                parameter != nullptr && parameter->getSpec().isModulatable &&
                manager().canConnect (i, amountModulator) && manager().canConnect (i, otherModulator))
                return i;

        return -1;
    }

    // Modulator m on the target with the amount and polarity given.
    void connect (int m, float amount, bool bipolar = false)
    {
        manager().connectModulator (target, m, true);
        manager().setModulationAmount (target, m, amount);
        manager().setModulationBipolar (target, m, bipolar);
    }

    // Nothing emphasised: every connection takes the ordinary colours.
    void clearEmphasis()
    {
        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
    }

    TVKProcessorInterface* interface() { return &realProcessor(); }
    TVKModulationManager& manager() { return *realProcessor().getModulationManager(); }
    TVKModulationHighlightState& highlight() { return *manager().highlightState; }
    TVKModulationMatrixState& matrix() { return *manager().matrixState; }

    int target = -1;
};

// An editor as the kit finds it: the drag-and-drop container above the
// controls, with a scale factor.
class TestEditor : public juce::Component, public TVKEditorInterface, public juce::DragAndDropContainer
{
public:
    double getEditorScaleFactor() override { return scale; }

    double scale = 2.0;
};

// Counts the bus messages of one name.
class MessageCounter final : public TVKMessageListener
{
public:
    MessageCounter (TVKProcessorInterface* bus, const juce::String& name) : TVKMessageListener (bus)
    {
        subscribe (name);
        callback = [this] (const TVKMessage*) { ++count; };
    }

    int count = 0;
};
} // namespace orvia::test
