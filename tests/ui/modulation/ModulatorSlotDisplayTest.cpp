/*
 * Drives a strip of six cells against the real processor and compares what the cells show with the
 * graph's slot groups and the modulation matrix. A test acts through a cell's chooser, its drop
 * methods or a posted message, and the cell, the group and the matrix must then agree on the
 * slot's active node. Two numberings run side by side: graph node ids, from lfoOf and curveOf, and
 * modulator indices, which are 3 lower. Setup and teardown both put every group back on its first
 * node, so a test may leave its slots changed.
 */
#include "ui/modulation/TVKMultiModDisplay.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/controls/modulation/ModulationControlTestSupport.h"

// The six modulator slots on the assembled processor: the strip's layout,
// a type change that carries the slot's connections to the new node, a copy
// of one slot into another by an Alt-drag, and the cells' refreshes.
namespace orvia::test::slots
{
namespace
{
// Counts the graph's rebuilds while it lives.
struct RebuildCounter final : TVKAudioGraphManagerInterface::GraphListener
{
    // The graph is given this object's address, so the counter has to be destroyed before the
    // graph; its destructor signs it off.
    explicit RebuildCounter (TVKAudioGraphManagerInterface& graphToUse) : graph (graphToUse)
    {
        graph.addGraphListener (this);
    }
    ~RebuildCounter() override { graph.removeGraphListener (this); }
    void audioGraphRebuilt() override { ++count; }

    TVKAudioGraphManagerInterface& graph;
    int count = 0;
};

// Builds the two-entry array that a drag carries: a name for the kind of drag, then the modulator
// index.
juce::var describe (const juce::String& name, int m)
{
    juce::var description;
    description.append (juce::var (name));
    description.append (juce::var (m));
    return description;
}

// Slot g's nodes are 3g + 5 (LFO), 3g + 6 (curve), 3g + 7 (follower).
constexpr int lfoOf (int g)
{
    // Slot 0 gives node 5 and slot 5 gives node 20. Subtracting 3 turns the id into a modulator
    // index, so slot 0's LFO is modulator 2.
    return 3 * g + 5;
}
constexpr int curveOf (int g)
{
    return 3 * g + 6;
}
} // namespace

class ModulatorSlotDisplayTest : public ModulationControlSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();

        // The groups are set before the strip is built, so the cells start out on the LFOs.
        for (int g = 0; g < TVKProcessorGroup::numModulatorSlotGroups; ++g)
            graph().getProcessorGroup (g)->setActiveSlot (0);

        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 20, 20, 640, 100 });
        strip = std::make_unique<TVKMultiModDisplay> (realInterface(), 6, TVKMultiModDisplayConfig {});

        // Cell i shows slot group i.
        for (int i = 0; i < 6; ++i)
            strip->setDisplayModulatorType (i, i);

        strip->setBounds (10, 10, 600, 70);
        window->addAndMakeVisible (*strip);
        dispatchPendingMessages();
    }

    void TearDown() override
    {
        // With the strip gone first, no cell reacts to the groups being reset below.
        strip.reset();
        window.reset();
        ModulationControlSuite::TearDown();

        for (int g = 0; g < TVKProcessorGroup::numModulatorSlotGroups; ++g)
        {
            graph().getProcessorGroup (g)->setActiveSlot (0);

            // All three nodes of the slot are reset, not just the active one, because tests change
            // the state of curve nodes as well.
            for (int node = lfoOf (g); node <= lfoOf (g) + 2; ++node)
                graph().getNodeProcessor (node)->resetToDefaults();
        }

        auto& matrix = *manager().matrixState;
        // The selection is written straight into the matrix state, where -1 stands for no
        // modulator.
        matrix.selectedModulator = -1;
        // Runs whatever the resets have queued, so that it does not reach the next test.
        dispatchPendingMessages();
    }

    TVKSingleModDisplay& cell (int i) { return strip->getCell (i); }

    // Parameters that modulator m and every one of `others` reach; a slot
    // reaches parameters only through its active node.
    std::vector<int> reachable (int m, int count, const std::vector<int>& others = {})
    {
        // Parameters are taken in ascending order until count is reached. Fewer may come back, so
        // callers assert the size before they index. The answer holds for the nodes active at the
        // time of the call.
        std::vector<int> found;
        auto* parameters = realProcessor().getParameterManager();

        for (int p = 0; p < parameters->getNumParameters() && static_cast<int> (found.size()) < count; ++p)
        {
            // Parameters of the slots' own nodes may refuse the slot's other nodes.
            const auto node = getParameterSpec (p).nodeID;

            // The slots' nodes end at 3 * 5 + 7 = 22, the upper limit here.
            if (! getParameterSpec (p).isModulatable || (node >= 3 && node <= 22) || ! manager().canConnect (p, m))
                continue;

            bool all = true;

            // With no others given, the loop does nothing and the parameter is accepted.
            for (auto o : others)
                all = all && manager().canConnect (p, o);

            if (all)
                found.push_back (p);
        }

        return found;
    }

    // Declared before the strip, so that the strip is also destroyed first when the members are
    // destroyed in reverse order.
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<TVKMultiModDisplay> strip;
};

TEST_F (ModulatorSlotDisplayTest, CellsShareOneColumnAndRoundOnlyTheStripsEnds)
{
    struct Case
    {
        // Neighbours overlap by one column, so six cells of width w span 6w - 5. For 600, 605 / 6
        // = 100.8 rounds to 101, the cells start every 100 px, and the last one takes the
        // remaining 600 - 500 = 100. The last cell absorbs the rounding either way: 103 for 603,
        // 99 for 604.
        int width, cell, lastWidth;
    };

    // Exact halves round up (604: 101.5 -> 102).
    for (const auto& c :
         { Case { 600, 101, 100 }, Case { 570, 96, 95 }, Case { 603, 101, 103 }, Case { 604, 102, 99 } })
    {
        strip->setSize (c.width, 70);

        for (int i = 0; i < 6; ++i)
        {
            const auto bounds = cell (i).getBounds();
            EXPECT_EQ (bounds.getX(), i * (c.cell - 1)) << c.width << " cell " << i;
            EXPECT_EQ (bounds.getWidth(), i == 5 ? c.lastWidth : c.cell) << c.width << " cell " << i;
            EXPECT_EQ (bounds.getHeight(), 70);
        }

        EXPECT_EQ (cell (5).getRight(), c.width);
    }

    for (int i = 0; i < 6; ++i)
    {
        // The response inside a cell keeps its top corners square even in the end cells; only its
        // bottom corners follow the cell's.
        const auto& shown = cell (i);
        EXPECT_EQ (shown.topLeft, i == 0) << i;
        EXPECT_EQ (shown.bottomLeft, i == 0) << i;
        EXPECT_EQ (shown.topRight, i == 5) << i;
        EXPECT_EQ (shown.bottomRight, i == 5) << i;
        EXPECT_FALSE (shown.response->topLeft || shown.response->topRight) << i;
        EXPECT_EQ (shown.response->bottomLeft, i == 0) << i;
        EXPECT_EQ (shown.response->bottomRight, i == 5) << i;
        EXPECT_EQ (shown.getSlotNumber(), i + 1);
    }
}

TEST_F (ModulatorSlotDisplayTest, ChoosersListTheSlotsThreeModulatorsAndFollowTheActiveNode)
{
    for (int i = 0; i < 6; ++i)
    {
        auto& box = *cell (i).chooser->comboBox;
        ASSERT_EQ (box.getNumItems(), 3) << i;
        EXPECT_EQ (box.getItemText (0), "LFO");
        EXPECT_EQ (box.getItemText (1), "Curve");
        EXPECT_EQ (box.getItemText (2), "Follow");
        // Item ids start at 1, since a JUCE combo box uses 0 for no selection. The id is therefore
        // the group's slot plus 1.
        EXPECT_EQ (box.getItemId (2), 3);
        EXPECT_EQ (nameOf (lfoOf (i) - 3), "LFO " + juce::String (i + 1));
        EXPECT_EQ (box.getSelectedId(), 1);
        // The cell, its drag handle and its response each hold a modulator index. If one lagged
        // behind, the cell would show one modulator and drag another.
        EXPECT_EQ (cell (i).getModulatorIndex(), lfoOf (i) - 3);
        EXPECT_EQ (cell (i).dragSource->getSourceIndex(), lfoOf (i) - 3);
        EXPECT_EQ (cell (i).response->getModulatorIndex(), lfoOf (i) - 3);
    }

    struct Case
    {
        int slot;
        const char* tooltip;
    };

    // A preset's new active node shows after the load, with its kind's tooltip.
    for (const auto& c :
         { Case { 2, "View Envelope Follower" }, Case { 1, "View Curve Sequencer" }, Case { 0, "View Morphing LFO" } })
    {
        // The group is changed directly, without the chooser, so the cell learns of it from the
        // message. The order 2, 1, 0 makes each pass a real change, as SetUp left the group on
        // slot 0.
        graph().getProcessorGroup (2)->setActiveSlot (c.slot);
        realProcessor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
        dispatchPendingMessages();
        // For slot 2 this is 11 + 2 - 3 = 10, the follower of group 2.
        EXPECT_EQ (cell (2).getModulatorIndex(), lfoOf (2) + c.slot - 3);
        EXPECT_EQ (cell (2).chooser->comboBox->getSelectedId(), c.slot + 1);
        EXPECT_EQ (cell (2).response->getTooltip(), c.tooltip);
    }
}

TEST_F (ModulatorSlotDisplayTest, ChoosingCurveMovesEveryConnectionWithItsSettings)
{
    const auto lfo = lfoOf (0) - 3;
    const auto curve = curveOf (0) - 3;
    const auto parameters = reachable (lfo, 3);
    ASSERT_EQ (parameters.size(), 3u);

    struct Settings
    {
        float amount;
        bool bypassed, bipolar;
        float skew;
    };

    // The amounts and skews all differ, only the second is bypassed and only the third is bipolar,
    // so a setting that is lost or lands on the wrong connection shows up.
    const Settings settings[] = { { 0.25f, false, false, 0.0f },
                                  { -0.5f, true, false, 0.3f },
                                  { 0.75f, false, true, -0.6f } };

    for (size_t i = 0; i < 3; ++i)
    {
        connect (parameters[i], lfo, settings[i].amount);
        manager().setModulationBypassed (parameters[i], lfo, settings[i].bypassed);
        manager().setModulationBipolar (parameters[i], lfo, settings[i].bipolar);
        manager().setModulationRemapSkew (parameters[i], lfo, settings[i].skew);
    }

    // A setting away from its default, which the reset of the old node undoes.
    auto* lfoNode = graph().getNodeProcessor (lfoOf (0));
    const auto& phaseKey = TVKConstants::MorphingLFOKeys::phaseOffset;
    // The reset comes first so that the value read next is the true default, whatever the node
    // held before.
    lfoNode->resetToDefaults();
    const auto defaultPhase = lfoNode->getState().getProperty (phaseKey);
    lfoNode->getState().setProperty (phaseKey, static_cast<double> (defaultPhase) + 0.25, nullptr);
    // Guards the later check: if the change had not taken, the reset could not be told from doing
    // nothing.
    ASSERT_NE (lfoNode->getState().getProperty (phaseKey), defaultPhase);

    // A prepared graph rebuilds; the count tells one rebuild from several.
    realProcessor().setRateAndBufferSizeDetails (48000.0, 256);
    realProcessor().prepareToPlay (48000.0, 256);
    dispatchPendingMessages();
    // The old modulator is selected so that the test can see the selection follow the swap.
    manager().matrixState->selectedModulator = lfo;
    BusRecorder bus (realInterface(), { TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED });
    // Recorder and counter start only after the preparation has been dispatched, so they see the
    // swap alone.
    RebuildCounter rebuilds (graph());
    // The synchronous notification runs the chooser's handler before this call returns; id 2 is
    // the curve.
    cell (0).chooser->comboBox->setSelectedId (2, juce::sendNotificationSync);
    dispatchPendingMessages();
    // Released ahead of the checks, because a failing ASSERT leaves the test at once and would
    // skip it.
    realProcessor().releaseResources();

    // Three connections move, yet the graph may rebuild only once.
    EXPECT_EQ (rebuilds.count, 1);
    EXPECT_EQ (graph().getProcessorGroup (0)->getActiveNodeId(), curveOf (0));
    EXPECT_EQ (cell (0).getModulatorIndex(), curve);
    EXPECT_EQ (cell (0).chooser->comboBox->getSelectedId(), 2);
    EXPECT_EQ (manager().matrixState->selectedModulator, curve);

    for (size_t i = 0; i < 3; ++i)
    {
        const auto p = parameters[i];
        EXPECT_FALSE (manager().isModulatorConnected (p, lfo)) << p;
        ASSERT_TRUE (manager().isModulatorConnected (p, curve)) << p;
        EXPECT_FLOAT_EQ (manager().getModulationAmount (p, curve), settings[i].amount);
        EXPECT_EQ (manager().isModulationBypassed (p, curve), settings[i].bypassed);
        EXPECT_EQ (manager().isModulationBipolar (p, curve), settings[i].bipolar);
        EXPECT_NEAR (manager().getModulationRemapSkew (p, curve), settings[i].skew, 1.0e-6);
    }

    EXPECT_EQ (lfoNode->getState().getProperty (phaseKey), defaultPhase) << "the LFO is reset";

    ASSERT_EQ (bus.names.size(), 1);
    // The message carries graph node ids, the old one and then the new one: 5 and 6, not the
    // modulator indices 2 and 3.
    EXPECT_EQ (static_cast<int> (bus.arguments[0][0]), 5);
    EXPECT_EQ (static_cast<int> (bus.arguments[0][1]), 6);
}

TEST_F (ModulatorSlotDisplayTest, DepthModulationSurvivesTheSwapEitherWay)
{
    const auto lfo = lfoOf (0) - 3;
    const auto curve = curveOf (0) - 3;
    // Each parameter must accept the LFO and both macros, because the connections below combine
    // them.
    const auto both = reachable (lfo, 2, { macro1, macro2 });
    ASSERT_EQ (both.size(), 2u);

    // The LFO's connection has its depth modulated by macro 1 ...
    connect (both[0], lfo, 0.4f);
    // The arguments name the parameter, then the modulator that drives the depth, then the
    // modulator whose connection is affected.
    manager().connectDepthModulator (both[0], macro1, lfo, false, true);
    manager().setDepthModulationRange (both[0], lfo, 0.3f);
    // ... and the LFO modulates the depth of macro 2's connection.
    connect (both[1], macro2, 0.6f);
    manager().connectDepthModulator (both[1], lfo, macro2, false, true);
    manager().setDepthModulationRange (both[1], macro2, 0.2f);
    // Read back once the depth modulation is in place, so the final comparison measures the swap
    // and nothing earlier.
    const auto amountBefore = manager().getModulationAmount (both[1], macro2);

    // The checks follow without a dispatch, so the swap has to be complete when chooseType
    // returns.
    cell (0).chooseType (2);

    const auto moved = manager().getConnection (both[0], curve);
    ASSERT_TRUE (moved.valid);
    EXPECT_TRUE (moved.hasDepthModulation);
    // Here the connection changes its owner and keeps its depth modulator.
    EXPECT_EQ (moved.depthModulator, macro1);
    EXPECT_NEAR (manager().getDepthModulationRange (both[0], curve), 0.3f, 1.0e-6);
    EXPECT_NEAR (manager().getModulationAmount (both[0], curve), 0.4f, 1.0e-6);

    const auto target = manager().getConnection (both[1], macro2);
    ASSERT_TRUE (target.valid);
    // Here it is the reverse: the connection still belongs to macro 2, and its depth modulator
    // changes from the LFO to the curve.
    EXPECT_EQ (target.depthModulator, curve);
    EXPECT_NEAR (manager().getDepthModulationRange (both[1], macro2), 0.2f, 1.0e-6);
    EXPECT_NEAR (manager().getModulationAmount (both[1], macro2), amountBefore, 1.0e-6) << "the user's amount stays";
}

TEST_F (ModulatorSlotDisplayTest, AltDragCopiesASlotIntoAnotherAndKeepsTheTargetsDestinations)
{
    // Slot 2 shows its curve, slot 4 its LFO with one destination.
    cell (1).chooseType (2);
    // In numbers, the source is modulator 6 (node 9), and the target slot goes from modulator 11
    // (node 14) to 12 (node 15).
    const auto source = curveOf (1) - 3;
    const auto oldTarget = lfoOf (3) - 3;
    const auto newTarget = curveOf (3) - 3;
    // Asked while the target slot is still on its LFO, which is the node that has to reach the
    // parameter.
    const auto parameters = reachable (oldTarget, 1);
    ASSERT_EQ (parameters.size(), 1u);
    connect (parameters[0], oldTarget, 0.35f);

    // The curve's name stands for its settings.
    const auto& nameKey = TVKConstants::ClickableEnvelopeKeys::envelopeName;
    // A reference to the node's live state, so the check at the end reads what the node holds
    // after the copy.
    auto& sourceState = graph().getNodeProcessor (curveOf (1))->getState();
    sourceState.setProperty (nameKey, "Copied shape", nullptr);

    const auto description = cell (1).makeCopyDescription();
    EXPECT_EQ (description, describe ("modulation copy source", source));
    const juce::DragAndDropTarget::SourceDetails drag (description, &cell (1), { 10, 10 });

    EXPECT_FALSE (cell (1).isInterestedInDragSource (drag)) << "not over its own cell";
    // The same modulator under the name of an ordinary handle drag is refused: the name, not the
    // index, marks a copy.
    EXPECT_FALSE (cell (3).isInterestedInDragSource ({ describe ("modulation source", source), &cell (1), {} }));
    ASSERT_TRUE (cell (3).isInterestedInDragSource (drag));

    // The drop methods are called directly, with no mouse. No exit call follows a drop, so
    // itemDropped has to clear the hover mark itself.
    cell (3).itemDragEnter (drag);
    EXPECT_TRUE (cell (3).response->dragHover);
    cell (3).itemDropped (drag);
    dispatchPendingMessages();

    EXPECT_FALSE (cell (3).response->dragHover);
    // The target takes over the source's type, so its own connection has to move from its LFO to
    // its curve.
    EXPECT_EQ (graph().getProcessorGroup (3)->getActiveNodeId(), curveOf (3));
    EXPECT_EQ (cell (3).getModulatorIndex(), newTarget);
    EXPECT_EQ (cell (3).chooser->comboBox->getSelectedId(), 2);
    EXPECT_TRUE (manager().isModulatorConnected (parameters[0], newTarget));
    EXPECT_FALSE (manager().isModulatorConnected (parameters[0], oldTarget));
    EXPECT_NEAR (manager().getModulationAmount (parameters[0], newTarget), 0.35f, 1.0e-6);

    EXPECT_EQ (graph().getNodeProcessor (curveOf (3))->getState()[nameKey].toString(), "Copied shape");
    EXPECT_EQ (sourceState[nameKey].toString(), "Copied shape") << "the source is untouched";
    EXPECT_EQ (graph().getProcessorGroup (1)->getActiveNodeId(), curveOf (1)) << "a copy, not a move";
}

TEST_F (ModulatorSlotDisplayTest, PopupMessagesMarkOnlyTheShownModulatorsCell)
{
    auto* bus = realProcessor().getMessageManager();
    // The message carries a modulator index; the one cell that shows this modulator marks itself.
    bus->postMessage (TVKMessageNames::MODULATOR_POPUP_OPENED, cell (2).getModulatorIndex());
    dispatchPendingMessages();

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (cell (i).isPopupOpen(), i == 2) << i;
        EXPECT_EQ (cell (i).chooser->style->textColour,
                   juce::Colour (i == 2 ? TVKSingleModDisplay::openChooserColour : TVKSingleModDisplay::chooserColour));
    }

    // The last child is painted on top. Because cells overlap by one column, the open cell must be
    // in front for both of its side borders to show.
    EXPECT_EQ (strip->getChildComponent (strip->getNumChildComponents() - 1), &cell (2)) << "brought to the front";
    // The open cell's border and separator light up; its neighbour's stay in the dark gradient.
    const auto border = [this] (int i, int y)
    { return cell (i).createComponentSnapshot (cell (i).getLocalBounds()).getPixelAt (0, y); };
    // Row 35 is half of the 70 px height and x = 0 is the left border. Each cell is drawn alone,
    // so the shared column cannot lend it a neighbour's colour.
    EXPECT_TRUE (near (border (2, 35), TVKSingleModDisplay::chooserColour.getARGB()));
    EXPECT_FALSE (near (border (3, 35), TVKSingleModDisplay::chooserColour.getARGB()));
    EXPECT_TRUE (near (cell (2).createComponentSnapshot (cell (2).getLocalBounds()).getPixelAt (50, 20),
                       TVKSingleModDisplay::chooserColour.getARGB()));

    // No close message comes in between: a cell also has to clear its mark when another
    // modulator's popup opens.
    bus->postMessage (TVKMessageNames::MODULATOR_POPUP_OPENED, cell (4).getModulatorIndex());
    dispatchPendingMessages();
    EXPECT_FALSE (cell (2).isPopupOpen());
    EXPECT_TRUE (cell (4).isPopupOpen());

    // The close message names no modulator, so the open cell clears its mark without comparing an
    // index.
    bus->postMessage (TVKMessageNames::MODULATOR_POPUP_CLOSED);
    dispatchPendingMessages();
    EXPECT_FALSE (cell (4).isPopupOpen());
    EXPECT_EQ (cell (4).chooser->style->textColour, juce::Colour (TVKSingleModDisplay::chooserColour));
}
} // namespace orvia::test::slots
