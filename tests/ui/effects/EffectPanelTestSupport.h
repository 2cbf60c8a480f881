#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "graph/TVKEffectsBank.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"

// What the rack's panel and display cases share: slot A's delay as the
// effect (node 35, group 6, slot index 4 of the group), a small panel
// derived from the base with two display tabs and a band filter readout,
// and an editor window on the assembled processor to show it in.
namespace orvia::test
{
constexpr int slotAGroup = 6;
constexpr int slotADelayNode = 35;
constexpr int slotADelayIndex = 4;
constexpr int delayFilterFrequencyRow = 6;
constexpr int delayFilterWidthRow = 7;
constexpr double rackSampleRate = 48000.0;
constexpr int rackBlockSize = 256;
// Blocks a rack thread runs before it counts what they take.
constexpr int rackWarmUpBlocks = 8;

class TestEffectPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TestEffectPanel (TVKProcessorInterface* processorToUse, bool leftDivider = true)
        : TVKMiniEffectPanelBase (processorToUse), withLeftDivider (leftDivider)
    {
        addChildComponent (firstTab);
        addChildComponent (secondTab);
        filterReadout = TVKMiniEffectPanelFactory::makeReadout (*this, "Filter Frequency", true);
        setSize (994, 76);
    }

    void connectToNode() override
    {
        connectCommonControls();
        setDisplayToggleData ({ DisplayToggleData { { &firstTab }, icon, sizeof (icon) - 1 },
                                DisplayToggleData { { &secondTab }, icon, sizeof (icon) - 1 } });
        placeDisplay (firstTab);
        placeDisplay (secondTab);
        placeLeftRowReadout1 (*filterReadout);
    }

    juce::String getEffectName() const override { return "Delay"; }
    bool hasLeftDivider() const override { return withLeftDivider; }

    using TVKMiniEffectPanelBase::placeLeftRowReadout2;
    using TVKMiniEffectPanelBase::setDisplayToggleData;

    static constexpr char icon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                                   "<rect width=\"9\" height=\"9\" fill=\"#FFFFFF\"/></svg>";
    juce::Component firstTab, secondTab;
    std::unique_ptr<TVKValueReadoutSlider> filterReadout;
    bool withLeftDivider = true;
};

class RackSuite : public KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        storeScaleFactor (processor(), 1.0);
        processor().setRateAndBufferSizeDetails (rackSampleRate, rackBlockSize);
        processor().prepareToPlay (rackSampleRate, rackBlockSize);
        setSlotBypassed (false);
        group().setActiveSlot (slotADelayIndex);
        settleGraph();
        session().removeProperty (TVKMiniEffectPanelBase::displayTabKeyFor (slotADelayNode), nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        bank().setGloballyBypassed (false);
        bank().updateRouting();
        setSlotBypassed (true);
        settleGraph();
        processor().releaseResources();
        KitSuite::TearDown();
    }

    static TVKAudioGraphManagerInterface& graph() { return *processor().getAudioGraphManager(); }
    static TVKProcessorGroup& group() { return *graph().getProcessorGroup (slotAGroup); }
    static TVKEffectsBank& bank() { return *graph().getEffectsBank (0); }
    static juce::ValueTree& session() { return processor().getSessionInfo()->getValueTree(); }
    static TVKProcessorNodeBase& delayNode() { return *graph().getNodeProcessor (slotADelayNode); }

    static TVKParameter& delayRow (int row) { return *delayNode().getParameterHandler().getParameter (row); }

    static TVKEffectReadout& delayReadout()
    {
        return *processor().getReadoutProvider()->getReadout<TVKEffectReadout> (slotADelayNode);
    }

    static void setSlotBypassed (bool bypassed) { group().setBypassed (bypassed); }

    // Lets the posted rebuild calls reach their listeners.
    static void settleGraph()
    {
        for (int i = 0; i < 5; ++i)
            dispatchPendingMessages();
    }

    static void runBlocks (int count)
    {
        juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), rackBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (5);

        for (int block = 0; block < count; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < rackBlockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

            processor().processBlock (buffer, midi);
        }
    }

    // A panel bound as a rack row binds it: node set, bypass taken over, then connected.
    std::unique_ptr<TestEffectPanel> makeConnectedPanel (bool leftDivider = true)
    {
        auto panel = std::make_unique<TestEffectPanel> (&processor(), leftDivider);
        panel->nodeID = slotADelayNode;
        panel->audioGraphRebuilt();
        panel->connectToNode();
        return panel;
    }

    // Opens the editor in a window of its own with the panel inside.
    void showInEditor (juce::Component& content)
    {
        editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        editor->addAndMakeVisible (content);
        content.setTopLeftPosition (8, 80);
        ASSERT_TRUE (showOnDesktopAndWaitForPaint (*editor, screen, 1.0));

        // Then the panel alone in the window: the pages beneath animate every
        // frame, and their repaints would reach a panel laid over them.
        for (auto* child : editor->getChildren())
            if (child != &content)
                child->setVisible (false);

        dispatchPendingMessages();
    }

    void closeEditor() { editor.reset(); }

    X11Screen screen;
    std::unique_ptr<OrviaAudioProcessorEditor> editor;
    WindowMouse mouse;
};
} // namespace orvia::test
