/*
 * Checks the listener callbacks and stored values of three modulation states: highlight, matrix
 * and quick view. Each test builds its own ModulationGraph, attaches recorders to the graph's
 * interface, drives a state through its setters or the manager, then compares what was recorded
 * with the state's getters or fields. Order matters throughout, since later steps start from the
 * selection, filters and connections left by earlier ones. Effects that travel as posted messages
 * show up only after NodeTestGraph::pumpMessages, so those checks come after a pump.
 */
#include <gtest/gtest.h>

#include <utility>

#include "ModulationTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"
#include "nodes/modulators/TVKSynthMorphingLFONode.h"

using namespace orvia::test;

namespace
{
// Channel on the distortion node used to wire a modulator by hand. It has to be the input behind
// g.tone(), because the first test later expects that parameter to show macro1 on the strength of
// this connection alone.
constexpr int toneModIn0 = 242;

// Writes one digit per callback into a string, so a single comparison covers which callbacks came,
// how often and in what order. "12" means the modulator callback followed by the parameter
// callback, and "" means silence.
class MatrixRecorder final : public TVKModulationMatrixState::Listener
{
public:
    using TVKModulationMatrixState::Listener::Listener;
    void selectedModulatorChanged() override { slots += "1"; }
    void selectedParameterChanged() override { slots += "2"; }
    void modulatorIDFilterChanged() override { slots += "3"; }
    void parameterIDFilterChanged() override { slots += "4"; }

    /** The slots told since the last take, in order. */
    juce::String take() { return std::exchange (slots, {}); }
    juce::String slots;
};
} // namespace

TEST (ModulationHighlightState, FollowsTheMouseSelectionAndConnections)
{
    ModulationGraph g;
    auto& state = g.highlight();
    HighlightRecorder recorder (g.graph.interface());
    const auto tone = g.tone();

    // Wired through the graph alone, so nothing is selected yet.
    ASSERT_TRUE (g.graph.connect (3, 0, ModulationGraph::distortionNode, toneModIn0));

    // None of these can be highlighted: macro2 is a valid modulator but has no connection yet. The
    // recorder was attached before the wiring, so zero calls also shows that connecting in the
    // graph notifies nobody here.
    for (const int ignored : { 20, -1, ModulationGraph::macro2 })
        EXPECT_FALSE (state.setHighlightedModulator (ignored));

    EXPECT_EQ (recorder.calls, 0);
    EXPECT_EQ (state.getEffectiveModulator(), -1);

    // Only real changes notify. Setting macro1 twice gives one call, unhighlighting macro2 gives
    // none because it is not the highlighted one, and unhighlighting macro1 gives the second. The
    // shown modulator outlives the highlight and stays macro1.
    EXPECT_TRUE (state.setHighlightedModulator (ModulationGraph::macro1));
    EXPECT_FALSE (state.setHighlightedModulator (ModulationGraph::macro1));
    EXPECT_EQ (recorder.calls, 1);
    EXPECT_FALSE (state.unhighlightModulator (ModulationGraph::macro2));
    EXPECT_TRUE (state.unhighlightModulator (ModulationGraph::macro1));
    EXPECT_EQ (recorder.calls, 2);
    EXPECT_EQ (state.getHighlightedModulator(), -1);
    EXPECT_EQ (state.getShownModulator(), ModulationGraph::macro1);
    EXPECT_EQ (state.getEffectiveModulator(), ModulationGraph::macro1);

    // Still connected: sanitising keeps it and tells nobody; -1 tells everyone.
    state.sanitizeModulationHighlightState (ModulationGraph::macro1);
    EXPECT_EQ (recorder.calls, 2);
    state.sanitizeModulationHighlightState (-1);
    EXPECT_EQ (recorder.calls, 3);
    EXPECT_EQ (state.getShownModulator(), ModulationGraph::macro1);

    // The shown modulator of a control: the effective one when connected there,
    // else the lowest connected one.
    EXPECT_EQ (state.getShownModulatorForParameter (tone), ModulationGraph::macro1);
    // Connecting through the manager also selects the modulator, unlike the direct graph
    // connection above. The effective modulator no longer feeds tone, so tone falls back to its
    // lowest connected one, macro1. A parameter without connections yields -1.
    g.manager().connectModulator (g.drive(), ModulationGraph::macro2, false);
    EXPECT_EQ (state.getSelectedModulator(), ModulationGraph::macro2);
    EXPECT_EQ (state.getShownModulatorForParameter (tone), ModulationGraph::macro1);
    EXPECT_EQ (state.getShownModulatorForParameter (g.drive()), ModulationGraph::macro2);
    EXPECT_EQ (state.getShownModulatorForParameter (g.indexOf ("TVKCrushDistortionNode_SlotA_BiasNorm")), -1);

    // The connection left macro2 both selected and highlighted, so selecting it again is silent.
    // After the unhighlight, the same call notifies once more because it restores the highlight,
    // which makes two calls in total.
    const auto beforeSelect = recorder.calls;
    state.setSelectedModulator (ModulationGraph::macro2);
    EXPECT_EQ (recorder.calls, beforeSelect);
    state.unhighlightModulator (ModulationGraph::macro2);
    state.setSelectedModulator (ModulationGraph::macro2); // selected already, highlighted not
    EXPECT_EQ (recorder.calls, beforeSelect + 2);
    EXPECT_EQ (state.getHighlightedModulator(), ModulationGraph::macro2);

    state.resetSelectedModulator();
    EXPECT_EQ (state.getSelectedModulator(), -1);
    EXPECT_EQ (state.getHighlightedModulator(), ModulationGraph::macro2);

    // The last connection goes: the modulator is forgotten.
    state.setHighlightedModulator (ModulationGraph::macro1);
    const auto beforeDisconnect = recorder.calls;
    (void) g.manager().disconnectModulator (tone, ModulationGraph::macro1);
    // Only a lower bound is checked, as the exact number of notifications for a disconnect is not
    // part of the contract tested here. Macro2 is still connected to drive, yet it does not take
    // over as the shown modulator.
    EXPECT_GT (recorder.calls, beforeDisconnect);
    EXPECT_EQ (state.getHighlightedModulator(), -1);
    EXPECT_EQ (state.getShownModulator(), -1);

    // Brings selection, highlight and shown modulator to macro2, so the preset message can be seen
    // to clear the last two, with a single notification, while the selection survives.
    state.setSelectedModulator (ModulationGraph::macro2);
    state.unhighlightModulator (ModulationGraph::macro2);
    state.setHighlightedModulator (ModulationGraph::macro2);
    ASSERT_EQ (state.getShownModulator(), ModulationGraph::macro2);
    const auto beforeLoad = recorder.calls;
    g.graph.interface()->getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    NodeTestGraph::pumpMessages();
    EXPECT_EQ (recorder.calls, beforeLoad + 1);
    EXPECT_EQ (state.getHighlightedModulator(), -1);
    EXPECT_EQ (state.getShownModulator(), -1);
    EXPECT_EQ (state.getSelectedModulator(), ModulationGraph::macro2);
}

TEST (ModulationMatrixState, SelectionAndFiltersNotifyInOrder)
{
    ModulationGraph g;
    auto& state = *g.manager().matrixState;
    MatrixRecorder recorder (g.graph.interface());
    const juce::Rectangle<float> box (0.0f, 0.0f, 10.0f, 10.0f);
    juce::Path shape;
    shape.addEllipse (box);

    // Same modulator with stored bounds: nothing; with empty stored bounds: stored again.
    state.setSelectedModulator (4, {}, shape);
    EXPECT_EQ (recorder.take(), "1");
    state.setSelectedModulator (4, box, {});
    EXPECT_EQ (recorder.take(), "1");
    // The previous call stored a non-empty box, so this one is dropped whole: the shape passed
    // here is not stored and the empty one stays.
    state.setSelectedModulator (4, box, shape);
    EXPECT_EQ (recorder.take(), "");
    EXPECT_TRUE (state.selectedShape.isEmpty());

    state.setSelectedParameter (100, { 0.0f, 20.0f, 50.0f, 30.0f }, { 0.0f, 0.0f, 500.0f, 10.0f });
    EXPECT_EQ (recorder.take(), "12");
    EXPECT_EQ (state.selectedModulator, -1);
    // The row takes its vertical extent from the first rectangle (y 20, height 30) and its width
    // from the second (500). It is not their union, which would be 50 high.
    EXPECT_EQ (state.rowBounds, juce::Rectangle<float> (0.0f, 20.0f, 500.0f, 30.0f));
    EXPECT_TRUE (state.selectedShape.isEmpty());

    // -1 keeps the global selection and stores the given area.
    state.setGlobalMatrixSelected ({}, shape);
    state.setSelectedModulator (-1, box, shape);
    EXPECT_EQ (recorder.take(), "121");
    EXPECT_TRUE (state.globalMatrixSelected);
    EXPECT_EQ (state.selectedBounds, box);
    // Selecting the global matrix again notifies both slots even though it is already selected;
    // there is no early return as there is for a repeated modulator.
    state.setGlobalMatrixSelected (box, shape);
    EXPECT_EQ (recorder.take(), "12");

    state.setParameterIDFilter (100);
    recorder.take();
    state.setModulatorIDFilter (-1);
    EXPECT_EQ (state.parameterIDFilter, 100);
    // The two filters exclude each other. Setting one clears the other first, hence "43" here and
    // "34" below. The take also covers the -1 call before it, which added nothing and left the
    // parameter filter at 100.
    state.setModulatorIDFilter (3);
    EXPECT_EQ (recorder.take(), "43");
    EXPECT_EQ (state.parameterIDFilter, -1);
    state.setModulatorIDFilter (3);
    EXPECT_EQ (recorder.take(), "");
    state.setParameterIDFilter (100);
    EXPECT_EQ (recorder.take(), "34");
    EXPECT_EQ (state.modulatorIDFilter, -1);

    // Out of range: nothing.
    state.setSelectedModulator (20, box, shape);
    state.setParameterIDFilter (1150);
    state.migrateModulator (-2, 5);
    EXPECT_EQ (recorder.take(), "");
}

TEST (ModulationMatrixState, MigrationFollowsTheSlotsNewNode)
{
    ModulationGraph g;
    auto& state = *g.manager().matrixState;
    MatrixRecorder recorder (g.graph.interface());
    MessageRecorder closes (g.graph.interface(), TVKMessageNames::CLOSE_MOD_MATRIX);
    const juce::Rectangle<float> box (0.0f, 0.0f, 10.0f, 10.0f);

    state.setSelectedModulator (2, box, {});
    state.setModulatorIDFilter (2);
    recorder.take();
    state.migrateModulator (2, 5);
    EXPECT_EQ (recorder.take(), "13");
    EXPECT_EQ (state.selectedModulator, 5);
    EXPECT_EQ (state.modulatorIDFilter, 5);
    state.migrateModulator (5, 5);
    EXPECT_EQ (recorder.take(), "");
    EXPECT_TRUE (closes.names.isEmpty());

    // A parameter of the old node (modulator 2 is node 5) is deselected and the matrix closed.
    const auto lfoRate = g.indexOf ("TVKSynthMorphingLFONode_Mod_Slot_1_Rate");
    // Selecting and filtering by a parameter drops the modulator selection and filter left at 5.
    // The migration below therefore reports only "24", with no modulator callbacks.
    state.setSelectedParameter (lfoRate, box, box);
    state.setParameterIDFilter (lfoRate);
    recorder.take();
    state.migrateModulator (2, 3);
    NodeTestGraph::pumpMessages();
    EXPECT_EQ (recorder.take(), "24");
    EXPECT_EQ (state.selectedParameter, -1);
    EXPECT_EQ (state.parameterIDFilter, -1);
    EXPECT_EQ (closes.names, juce::StringArray (TVKMessageNames::CLOSE_MOD_MATRIX));
}

TEST (ModulatorQuickViewState, SwitchesTheOpenViewToANewModulatorOfAnotherNode)
{
    ModulationGraph g;
    auto& manager = g.manager();
    auto& state = *manager.quickViewState;
    MessageRecorder shows (g.graph.interface(), TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW);
    constexpr int shown = 5, connected = 7; // nodes 8 and 10
    g.graph.add (std::make_unique<TVKSynthMorphingLFONode> (8, g.graph.interface()));
    g.graph.add (std::make_unique<TVKSynthEnvelopeFollowerNode> (10, g.graph.interface()));

    // Starts at 2, so modulators 0 and 1 are left out of the quick view list.
    for (int m = 2; m < TVKModulation::numModulators; ++m)
        state.quickViewModulators.push_back (m);

    const auto tone = g.tone();
    const auto ownParameter = g.firstModulatableOf (8);
    manager.connectModulator (tone, ModulationGraph::macro1, false);
    manager.connectModulator (tone, connected, false);
    manager.connectModulator (ownParameter, connected, false);

    struct Case
    {
        const char* name;
        int shownModulator;
        int parameter;
        int modulator;
        bool posts;
    };

    // Every row but the last differs from the posting row in just one input, so each isolates one
    // condition that must suppress the message. Drive serves as the unconnected parameter because
    // no modulator was connected to it above.
    const Case cases[] {
        { "a macro", shown, tone, ModulationGraph::macro1, false },
        { "quick view closed", -1, tone, connected, false },
        { "already shown", connected, tone, connected, false },
        { "parameter of the shown modulator", shown, ownParameter, connected, false },
        { "not connected", shown, g.drive(), connected, false },
        { "another node", shown, tone, connected, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The recorder is shared by all rows, so a message from one row would otherwise be counted
        // in the next.
        shows.names.clear();
        shows.firstArguments.clear();
        state.shownModulator = c.shownModulator;
        state.showModulatorAfterConnect (c.parameter, c.modulator);
        NodeTestGraph::pumpMessages (5);

        EXPECT_EQ (shows.names.size(), c.posts ? 1 : 0);

        // The size check keeps the index valid when no message came, leaving the count expectation
        // above to report it. The first argument is the modulator index, 7, not its node number,
        // 10.
        if (c.posts && shows.firstArguments.size() == 1)
            EXPECT_EQ (static_cast<int> (shows.firstArguments[0]), connected);
    }
}
