#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "ui/kit/KitProcessorForTests.h"

namespace orvia::test
{
// Slot 1 of the assembled processor: its LFO, curve and follower nodes.
inline constexpr int slotOneLfoNode = 5;
inline constexpr int slotOneCurveNode = 6;
inline constexpr int slotOneFollowerNode = 7;

// The views on the real processor (its graph, node trees, readouts and bus),
// in a window of the virtual display.
class ModulatorViewSuite : public KitProcessorSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 20, 20, 1000, 150 });
    }

    void TearDown() override { window.reset(); }

    TVKProcessorInterface* interface() { return &realProcessor(); }

    juce::ValueTree nodeState (int node)
    {
        return realProcessor().getAudioGraphManager()->getNodeProcessor (node)->getState();
    }

    void show (juce::Component& view)
    {
        view.setBounds (0, 0, 994, 142);
        window->addAndMakeVisible (view);
        dispatchPendingMessages();
    }

    std::unique_ptr<DesktopWindow> window;
};

// Counts paints of a transparent component's backdrop: a repaint of the
// component paints what lies beneath it again.
class PaintCounter final : public juce::Component
{
public:
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace orvia::test
