/*
 * Checks the modulation matrix as a whole: where its card lands next to a selection, when it opens
 * and closes, what its filters and menus offer, and how the toolbar button drives it. The fixture
 * builds a real view on the suite's processor, and the tests act on it through bus messages, the
 * matrix's selection state and synthetic mouse presses. They then read the result back from the
 * panel, the overlay and the list. The view has to be subscribed before a posted message can reach
 * it, and the set-up applied before the menus have sections. Session state and the selection are
 * shared with the processor, so the fixture clears the bypass property on both sides of a test.
 */
#include "ui/modulation/TVKModMatrixButton.h"
#include "ui/modulation/matrix/TVKModMatrixRow.h"
#include "ui/modulation/matrix/TVKModMatrixSetUp.h"
#include "ui/modulation/matrix/TVKModMatrixView.h"

#include "MatrixTestSupport.h"
#include "graph/TVKProcessorGroup.h"
#include "services/TVKSessionInfo.h"

namespace orvia::test
{
namespace
{
// Counts the presses that reach it.
class PressCounter final : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// Flattens one menu level to its texts in menu order and leaves separators out, so that a submenu
// can be compared with a plain list of names.
std::vector<juce::String> textsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;
    for (const auto& entry : entriesOf (menu))
        if (! entry.separator)
            texts.push_back (entry.text);
    return texts;
}
} // namespace

// The matrix as the main view builds it: the view over a 1010 x 720 editor,
// its messages subscribed and the product's set-up applied.
class ModMatrixViewTest : public MatrixSuite
{
protected:
    void SetUp() override
    {
        MatrixSuite::SetUp();
        // The panel takes its bypass toggle from restored state while it is being built, so a
        // value left in the session has to go before the view is made.
        realProcessor().getSessionInfo()->getValueTree().removeProperty ("MOD_MATRIX_FILTER_BYPASS", nullptr);
        view = std::make_unique<TVKModMatrixView> (realInterface());
        view->setBounds (0, 0, 1010, 720);
        view->subscribeToMessages();
        TVKModMatrixSetUp::apply (*view, realInterface());
        // Replaces the highlight's time source, so the animation moves only when a test advances
        // nowMs and calls the vertical blank callback itself.
        view->overlay->highlight->clock = [this] { return nowMs; };
    }

    void TearDown() override
    {
        // The view is destroyed ahead of the base tear-down, so it is gone before anything the
        // suite undoes there.
        view.reset();
        realProcessor().getSessionInfo()->getValueTree().removeProperty ("MOD_MATRIX_FILTER_BYPASS", nullptr);
        MatrixSuite::TearDown();
    }

    // The tests assert straight after a post without running the message loop, so they count on
    // the view having handled the message by the time this returns.
    void post (const juce::String& name, juce::var a = {}, juce::var b = {})
    {
        realProcessor().getMessageManager()->postMessage (name, a, b);
    }

    TVKModMatrixPanel& panel() { return *view->panel; }
    TVKModMatrixSelectionOverlay& overlay() { return *view->overlay; }
    TVKModMatrixListBox& list() { return view->getListBox(); }

    std::unique_ptr<TVKModMatrixView> view;
    double nowMs = 1000.0;
};

//==============================================================================
// Placement of the card.
struct PlacementCase
{
    const char* what;
    // In the editor's coordinates, like the expected card.
    juce::Rectangle<float> selection;
    // Chooses the setter, and with it the height: the parameter cases expect four rows, while the
    // modulator cases take up to six, as far as they fit.
    bool modulator;
    juce::Rectangle<int> expectedCard;
};

// The numbers follow from an 8 px gap to the selection, 24 px kept free at the sides and a height
// of 68 + 49 per row. A knob from x 480 to 530 has its centre at 505, so the 803 px card starts at
// 103.5, rounded to 104. At the right the limit is 1010 - 24 - 803 = 183. Above an element at y
// 400, six rows would start at 400 - 8 - 362 = 30, less than the 36 px wanted, so five rows start
// at 79.
TEST_F (ModMatrixViewTest, CardSitsBesideTheSelectionInsideTheEditor)
{
    const PlacementCase cases[] = {
        { "a knob in the top half, centred under it", { 480.0f, 100.0f, 50.0f, 50.0f }, false, { 104, 158, 803, 264 } },
        { "clamped at the left", { 20.0f, 100.0f, 50.0f, 50.0f }, false, { 24, 158, 803, 264 } },
        { "clamped at the right", { 900.0f, 100.0f, 50.0f, 50.0f }, false, { 183, 158, 803, 264 } },
        { "below, a row less near the bottom", { 480.0f, 300.0f, 50.0f, 50.0f }, true, { 104, 358, 803, 313 } },
        { "above, six rows fit", { 485.0f, 500.0f, 40.0f, 40.0f }, true, { 104, 130, 803, 362 } },
        { "above, rows drop to keep 36 px", { 485.0f, 400.0f, 40.0f, 40.0f }, true, { 104, 79, 803, 313 } },
        { "above, down to four rows", { 485.0f, 355.0f, 40.0f, 40.0f }, true, { 104, 83, 803, 264 } },
    };

    const auto p = findParameter ({ macro1 });
    ASSERT_GE (p, 0);
    for (const auto& c : cases)
    {
        auto& state = matrix();
        if (c.modulator)
            state.setSelectedModulator (lfo1, c.selection, {});
        else
            state.setSelectedParameter (p, c.selection, c.selection);
        // Computes the finished layout without applying it, so the panel's bounds play no part in
        // these cases.
        const auto layout = overlay().computeLayout (1.0f);
        EXPECT_EQ (layout.panelArea, c.expectedCard) << c.what;
        // Turns the height back into rows: (313 - 68) / 49 = 5. A card whose height and row count
        // disagree fails here even if its rectangle is right.
        EXPECT_EQ (layout.rows, (c.expectedCard.getHeight() - 68) / 49) << c.what;
        restMatrix();
    }
}

// The global matrix has no knob to sit beside, so its card is centred and the connector turns a
// corner to reach the button. The panel component is 20 px larger than the card on each side,
// hence 84 = 104 - 20 and 843 = 803 + 40. The connector leaves the card at its bottom centre, x
// 104 + 401.5 = 505.5 and y 95 + 362 = 457.
TEST_F (ModMatrixViewTest, GlobalMatrixHangsFromTheButtonWithAnElbow)
{
    TVKModMatrixButton button (realInterface());
    const juce::Rectangle<float> area (20.0f, 600.0f, 20.0f, 60.0f);
    matrix().setGlobalMatrixSelected (area, button.makeOutline (area));
    overlay().applyLayout (1.0f);

    EXPECT_EQ (overlay().layout.panelArea, juce::Rectangle<int> (104, 95, 803, 362));
    EXPECT_EQ (panel().visibleRows, 6);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (84, 75, 843, 402));
    const auto bounds = overlay().layout.connector.getBounds();
    EXPECT_NEAR (bounds.getX(), 20.5f, 0.01f) << "reaches the button";
    EXPECT_NEAR (bounds.getRight(), 505.5f, 0.01f) << "from the card's bottom centre";
    EXPECT_NEAR (bounds.getY(), 457.0f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 659.5f, 0.01f);
}

// Ties three heights to the same row count: the component is the 264 px card plus two 20 px
// margins, the list is exactly 4 x 49 = 196 px so no row is cut off, and the table card around it
// is 26 px taller than the list.
TEST_F (ModMatrixViewTest, FourRowCardHoldsAFourRowTable)
{
    const auto p = findParameter ({ macro1 });
    matrix().setSelectedParameter (p, { 480.0f, 100.0f, 50.0f, 50.0f }, { 480.0f, 100.0f, 50.0f, 50.0f });
    overlay().applyLayout (1.0f);
    EXPECT_EQ (panel().visibleRows, 4);
    EXPECT_EQ (panel().getHeight(), 264 + 40);
    EXPECT_EQ (TVKModMatrixPanel::Backplate::tableCardHeight (panel().visibleRows), 222);
    EXPECT_EQ (panel().listBox->getHeight(), 4 * 49);
}

// The stroke shrinks from 2 to 1 over 1500 ms and slows down towards the end: at half time a
// quarter of the way is left, giving 1.25 where a linear run would give 1.5. The left edge starts
// at 480 - 1 = 479, half the thick stroke outside the element, and ends at 480 + 1 - 0.5 = 480.5.
TEST_F (ModMatrixViewTest, AnotherModulatorRestartsTheConnectorAnimation)
{
    const juce::Rectangle<float> element (480.0f, 100.0f, 40.0f, 40.0f);
    matrix().setSelectedModulator (lfo1, element, {});
    const auto startBounds = overlay().layout.connector.getBounds();
    EXPECT_FLOAT_EQ (overlay().highlight->strokeType.getStrokeThickness(), 2.0f);
    EXPECT_FLOAT_EQ (startBounds.getX(), element.getX() - 1.0f) << "on the element's own bounds";
    EXPECT_FLOAT_EQ (startBounds.getY(), element.getBottom());

    nowMs += 750.0;
    overlay().highlight->vBlankCallback();
    EXPECT_FLOAT_EQ (overlay().highlight->strokeType.getStrokeThickness(), 1.25f);

    nowMs += 750.0;
    overlay().highlight->vBlankCallback();
    EXPECT_FALSE (overlay().highlight->animating);
    const auto endBounds = overlay().layout.connector.getBounds();
    EXPECT_FLOAT_EQ (overlay().highlight->strokeType.getStrokeThickness(), 1.0f);
    EXPECT_FLOAT_EQ (endBounds.getX(), element.getX() + 0.5f) << "inset by 1, widened by half the stroke";
    EXPECT_FLOAT_EQ (endBounds.getY(), element.getBottom() - 1.0f);

    // The element is the same as before, so it is the change of modulator alone that has to
    // restart the animation.
    matrix().setSelectedModulator (lfo2, element, {});
    EXPECT_TRUE (overlay().highlight->animating);
    EXPECT_FLOAT_EQ (overlay().highlight->strokeType.getStrokeThickness(), 2.0f);
}

// A true hit test means that the overlay takes the click, which closes the matrix; false lets the
// click fall through to whatever lies below. The element ends at y 140, so the six-row card covers
// y 148 to 510, and the point at y 700 is clear of it.
TEST_F (ModMatrixViewTest, ClicksPassThroughTheSelectionTheCardTheSetUpAreasAndWithCtrl)
{
    matrix().setSelectedModulator (lfo1, { 480.0f, 100.0f, 40.0f, 40.0f }, {});
    overlay().applyLayout (1.0f);

    EXPECT_TRUE (overlay().hitTest (900, 700)) << "elsewhere closes";
    EXPECT_FALSE (overlay().hitTest (490, 110)) << "the selection";
    EXPECT_FALSE (overlay().hitTest (500, 200)) << "the card";
    EXPECT_FALSE (overlay().hitTest (20, 100)) << "the modulator strip";
    EXPECT_FALSE (overlay().hitTest (300, 520)) << "the toolbar";

    // The modifier state is a static of JUCE shared by the whole process, so it is put back for
    // the tests that follow. The command modifier is Ctrl on Windows and Linux and Cmd on macOS.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    EXPECT_FALSE (overlay().hitTest (900, 700)) << "Ctrl passes the click through";
    juce::ModifierKeys::currentModifiers = saved;
}

//==============================================================================
// Opening and closing.
TEST_F (ModMatrixViewTest, OpeningAnOpenOrClosingAClosedMatrixChangesNothing)
{
    matrix().setSelectedModulator (lfo1, { 10.0f, 10.0f, 5.0f, 5.0f }, {});
    post (TVKMessageNames::CLOSE_MOD_MATRIX);
    EXPECT_EQ (matrix().selectedModulator, lfo1) << "closed already: no selection reset";

    post (TVKMessageNames::OPEN_MOD_MATRIX);
    ASSERT_TRUE (view->isVisible());
    EXPECT_TRUE (list().isVisible());
    const auto rowsBefore = list().getNumRows();
    // A made-up row serves as a marker: a rebuild from the graph would drop it, so the count shows
    // whether one took place.
    list().rows.push_back ({ false, 7, 7 });
    post (TVKMessageNames::OPEN_MOD_MATRIX);
    EXPECT_EQ (list().getNumRows(), rowsBefore + 1) << "no refresh of an open matrix";
    EXPECT_EQ (matrix().selectedModulator, lfo1);
}

// Selection and filters have different lifetimes: the selection ends with each closing, by message
// or by a click outside, while a filter is still there at the next opening.
TEST_F (ModMatrixViewTest, ClosingClearsTheSelectionButKeepsTheFilters)
{
    matrix().setModulatorIDFilter (lfo1);
    post (TVKMessageNames::OPEN_MOD_MATRIX);
    matrix().setGlobalMatrixSelected ({ 1.0f, 1.0f, 5.0f, 5.0f }, {});
    post (TVKMessageNames::CLOSE_MOD_MATRIX);
    EXPECT_FALSE (view->isVisible());
    EXPECT_FALSE (matrix().globalMatrixSelected);
    EXPECT_EQ (matrix().selectedModulator, -1);
    EXPECT_EQ (matrix().selectedParameter, -1);
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1);

    post (TVKMessageNames::OPEN_MOD_MATRIX);
    matrix().setSelectedModulator (lfo2, { 480.0f, 100.0f, 40.0f, 40.0f }, {});
    // Calls the handler directly and so skips the hit test, which has a test of its own.
    overlay().mouseDown (pressOn (overlay(), { 900.0f, 700.0f }));
    EXPECT_FALSE (view->isVisible()) << "a click outside closes";
    EXPECT_EQ (matrix().selectedModulator, -1);
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1);
}

// The filters hold ids that belong to the old preset, so they have to go even when there is no
// open view to close. This is where a preset load differs from an ordinary CLOSE, which returns
// early when hidden and keeps the filters.
TEST_F (ModMatrixViewTest, PresetLoadClosesAndClearsFiltersEvenWhileHidden)
{
    const auto p = findParameter ({ macro1 });
    matrix().setParameterIDFilter (p);
    matrix().setSelectedModulator (lfo1, { 1.0f, 1.0f, 2.0f, 2.0f }, {});
    panel().updateFilterCaptions();
    // Makes sure that the caption did name the parameter, since finding "All" afterwards would
    // otherwise prove nothing.
    ASSERT_NE (panel().destinationFilterButton.getButtonText(), "All");

    post (TVKMessageNames::PRESET_LOAD_STARTED);
    EXPECT_EQ (matrix().parameterIDFilter, -1);
    EXPECT_EQ (matrix().modulatorIDFilter, -1);
    EXPECT_EQ (matrix().selectedModulator, -1);
    EXPECT_EQ (panel().sourceFilterButton.getButtonText(), "All");
    EXPECT_EQ (panel().destinationFilterButton.getButtonText(), "All");

    post (TVKMessageNames::OPEN_MOD_MATRIX);
    post (TVKMessageNames::PRESET_LOAD_STARTED);
    EXPECT_FALSE (view->isVisible());
}

// The message carries the changed node as its second value. The filter is dropped only if its
// parameter lives on that node; for a different one the list isn't touched either, which the
// marker row shows.
TEST_F (ModMatrixViewTest, SelectedProcessorChangesTouchOnlyTheirOwnNode)
{
    const auto p = findParameter ({ macro1 });
    const auto node = getParameterSpec (p).nodeID;
    matrix().setParameterIDFilter (p);
    list().rows.push_back ({ false, 7, 7 });
    const auto rows = list().getNumRows();

    // Picks a node that is certain to differ from the parameter's own: 1, or 2 if the parameter is
    // on node 1.
    post (TVKMessageNames::SELECTED_PROCESSOR_CHANGED, 0, node == 1 ? 2 : 1);
    EXPECT_EQ (matrix().parameterIDFilter, p);
    EXPECT_EQ (list().getNumRows(), rows) << "not even a rebuild";

    post (TVKMessageNames::SELECTED_PROCESSOR_CHANGED, 0, node);
    EXPECT_EQ (matrix().parameterIDFilter, -1);
    // With no connections in the graph, the rebuilt list holds just the placeholder row.
    ASSERT_EQ (list().getNumRows(), 1);
    EXPECT_NE (list().rows[0].modulator, 7) << "rebuilt from the graph";
}

// The message gives the old node first and the new one second. A filter on the old node's
// modulator moves to the new node's modulator, and falls back to -1 when the new node has none, as
// with node 30.
TEST_F (ModMatrixViewTest, SlotSwapCarriesSelectionAndFilterToTheNewModulator)
{
    matrix().setModulatorIDFilter (lfo1);
    post (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, TVKModulation::nodeForModulator (lfo1),
          TVKModulation::nodeForModulator (lfo1 + 1));
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1 + 1);

    post (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED, TVKModulation::nodeForModulator (lfo1 + 1), 30);
    EXPECT_EQ (matrix().modulatorIDFilter, -1) << "no modulator on the new node";
}

// Sends clicks through a real window, so that JUCE itself decides between the view and the
// component under it. The counter is added first and so lies below the view. Two areas give two
// presses; the click outside closes the matrix and is used up by that, so the count stays at 2.
TEST_F (ModMatrixViewTest, PassThroughAreasReachTheEditorBelowAndKeepTheMatrixOpen)
{
    juce::Component window;
    window.setBounds (0, 0, 1010, 720);
    window.setOpaque (true);
    PressCounter below;
    below.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (below);
    // Added without being shown, because the view has to be hidden for the OPEN message to take
    // effect.
    window.addChildComponent (*view);
    window.addToDesktop (0);
    window.setVisible (true);

    post (TVKMessageNames::OPEN_MOD_MATRIX);
    matrix().setSelectedModulator (lfo1, { 480.0f, 100.0f, 40.0f, 40.0f }, {});
    for (const auto& area : TVKModMatrixSetUp::passThroughAreas)
    {
        clickThroughWindow (window, area.getCentre());
        EXPECT_TRUE (view->isVisible());
    }
    EXPECT_EQ (below.presses, 2);

    clickThroughWindow (window, { 900, 700 });
    EXPECT_FALSE (view->isVisible());
    EXPECT_EQ (below.presses, 2);
    // The view belongs to the fixture and outlives this local window, so it is detached before the
    // window goes.
    window.removeChildComponent (view.get());
    window.removeFromDesktop();
}

//==============================================================================
// The set-up's sections and the destination filter.
TEST_F (ModMatrixViewTest, SetUpListsTheVoiceChainEffectsAndModulatorSections)
{
    const auto sections = TVKModMatrixSetUp::makeSections (realInterface());
    ASSERT_EQ (sections.size(), 6 + 1 + 96 + 1 + 4);

    const char* chain[] = { "Input", "Resynth", "Voices", "Retune", "Spectrum", "Global" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (sections[i].name, chain[i]);
    EXPECT_TRUE (sections[6].isSeparator);
    EXPECT_EQ (sections[7].name, "Distortion A");
    EXPECT_EQ (sections[14].name, "Equalizer A") << "slot A's eight first";
    EXPECT_EQ (sections[102].name, "Equalizer L");
    EXPECT_TRUE (sections[103].isSeparator);

    const juce::Array<int> lfos { 5, 8, 11, 14, 17, 20 };
    EXPECT_EQ (sections[104].name, "Macro");
    EXPECT_EQ (sections[104].nodeIds, juce::Array<int> ({ 3, 4 }));
    EXPECT_EQ (sections[105].name, "LFO");
    EXPECT_EQ (sections[105].nodeIds, lfos) << "every slot's, active or not";
    EXPECT_EQ (sections[106].nodeIds, juce::Array<int> ({ 6, 9, 12, 15, 18, 21 }));
    EXPECT_EQ (sections[107].name, "Follower");
    EXPECT_EQ (sections[107].nodeIds, juce::Array<int> ({ 7, 10, 13, 16, 19, 22 }));

    // The quick view takes ids 2 to 19, which is 18 modulators: as many as the LFO, curve and
    // follower sections have nodes, 3 x 6. The macros are not among them.
    std::vector<int> quickView;
    for (int m = 2; m < 20; ++m)
        quickView.push_back (m);
    EXPECT_EQ (manager().quickViewState->quickViewModulators, quickView);
    EXPECT_TRUE (manager().matrixViewAvailable);
}

// The menu is built from the graph's present state: parameters that can't be modulated are left
// out, sections that end up empty add no submenu, and an effect counts only while it is the active
// one in its slot.
TEST_F (ModMatrixViewTest, DestinationMenuShowsInputResynthAndOnlyActiveEffects)
{
    post (TVKMessageNames::OPEN_MOD_MATRIX);
    const auto entries = entriesOf (list().destinationMenu->menu);

    // The input node's "Input" parameters, as far as they take modulation.
    std::vector<juce::String> inputNames;
    for (const auto p : getCatalogueIndicesForNode (23))
        if (const auto spec = getParameterSpec (p); spec.isModulatable && spec.name.startsWith ("Input"))
            inputNames.push_back (spec.name);
    const auto* input = findEntry (entries, "Input");
    if (inputNames.empty())
        EXPECT_EQ (input, nullptr) << "a section with nothing to offer adds no submenu";
    else
    {
        ASSERT_NE (input, nullptr);
        EXPECT_EQ (textsOf (*input->subMenu), inputNames);
    }
    EXPECT_NE (findEntry (entries, "Resynth"), nullptr);

    // Slot A runs its distortion, the other effect slots what they ran.
    auto* slotA = graph().getProcessorGroup (6);
    ASSERT_NE (slotA, nullptr);
    const auto savedSlot = slotA->getActiveSlot();
    const auto distortion = TVKConstants::getEffectNode (0, 0);
    // Steps through the slot's positions until the distortion is the active node, since its
    // position isn't known here; the loop ends early once it is found.
    for (int i = 0; i < slotA->getNodes().size() && slotA->getActiveNodeId() != distortion; ++i)
        slotA->setActiveSlot (i);
    ASSERT_EQ (slotA->getActiveNodeId(), distortion);
    // The menu still describes the slot as it was before the switch, so it has to be rebuilt
    // first.
    list().refreshRows();
    const auto withEffect = entriesOf (list().destinationMenu->menu);
    // Restored before the checks, which work on the entries already collected.
    slotA->setActiveSlot (savedSlot);

    // Every other slot runs no effect: no effect node but slot A's distortion is offered.
    for (int group = 6; group < 18; ++group)
        for (auto* node : graph().getProcessorGroup (group)->getNodes())
            if (node->getNodeId() != distortion)
                EXPECT_EQ (findEntry (withEffect, node->getDisplayName()), nullptr) << node->getDisplayName();
    EXPECT_NE (findEntry (withEffect, "Distortion A"), nullptr);
    EXPECT_EQ (findEntry (withEffect, "Reverb A"), nullptr) << "not running in its slot";
}

//==============================================================================
// The panel.
TEST_F (ModMatrixViewTest, FilterBypassGreysTheChoosersAndShowsEverything)
{
    const auto targets = reachableParameters ({ macro1, lfo1 }, 2);
    connect (targets[0], macro1);
    connect (targets[1], lfo1);
    matrix().setModulatorIDFilter (lfo1);
    panel().rebuildRows();
    ASSERT_EQ (list().getNumRows(), 2);

    panel().filterBypassButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (matrix().filtersBypassed);
    EXPECT_FALSE (panel().sourceFilterButton.isEnabled());
    EXPECT_FALSE (panel().destinationFilterButton.isEnabled());
    EXPECT_EQ (panel().sourceFilterButton.getButtonText(), "LFO 1") << "captions kept";
    EXPECT_EQ (list().getNumRows(), 3);
    EXPECT_TRUE (static_cast<bool> (realProcessor().getSessionInfo()->getValueTree()["MOD_MATRIX_FILTER_BYPASS"]));

    panel().filterBypassButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (panel().sourceFilterButton.isEnabled());
    EXPECT_EQ (list().getNumRows(), 2);
}

// Menu results are ids shifted by 2, because 0 is what a JUCE menu returns when dismissed and 1
// stands for "All". So lfo1 + 2 selects lfo1, 1 clears its own filter and 0 changes nothing.
TEST_F (ModMatrixViewTest, ChoosingOneFilterClearsTheOther)
{
    const auto p = findParameter ({ macro1 });
    matrix().setParameterIDFilter (p);
    panel().applySourceFilterResult (lfo1 + 2);
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1);
    EXPECT_EQ (matrix().parameterIDFilter, -1);

    panel().applyDestinationFilterResult (p + 2);
    EXPECT_EQ (matrix().parameterIDFilter, p);
    EXPECT_EQ (matrix().modulatorIDFilter, -1);
    EXPECT_EQ (panel().destinationFilterButton.getButtonText(), getParameterSpec (p).name);

    // Written to the field directly to have both filters set at once, a state that choosing from
    // the menus doesn't leave behind. Only then can the next step show that "All" clears one
    // filter alone.
    matrix().modulatorIDFilter = lfo1;
    panel().applyDestinationFilterResult (1);
    EXPECT_EQ (matrix().parameterIDFilter, -1) << "\"All\"";
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1) << "the other filter untouched";

    panel().applySourceFilterResult (0);
    EXPECT_EQ (matrix().modulatorIDFilter, lfo1) << "dismissed";
    EXPECT_EQ (entriesOf (panel().prepareSourceFilterMenu())[0].text, "All");
}

// The header has two states: with a selection it shows a name and an icon in place of the
// choosers, and with -1 it empties the name and brings the choosers back.
TEST_F (ModMatrixViewTest, HeaderShowsTheSelectedModulatorOrParameter)
{
    const auto p = findParameter ({ macro1 });
    matrix().setSelectedParameter (p, { 1.0f, 1.0f, 4.0f, 4.0f }, {});
    EXPECT_EQ (panel().backplate->selectionText, getParameterSpec (p).name);
    // The icon's text has to be loaded before it can be read, as nothing has painted the panel
    // yet.
    panel().backplate->selectionIcon.ensureLoaded();
    EXPECT_TRUE (panel().backplate->selectionIcon.getSvgText().contains ("16 13")) << "the macro icon";
    EXPECT_FALSE (panel().sourceFilterButton.isVisible());

    matrix().setSelectedModulator (6, { 1.0f, 1.0f, 4.0f, 4.0f }, {});
    EXPECT_EQ (panel().backplate->selectionText, "Curve 2");
    panel().backplate->selectionIcon.ensureLoaded();
    EXPECT_TRUE (panel().backplate->selectionIcon.getSvgText().contains ("21 10")) << "the curve icon";

    matrix().setSelectedModulator (-1, {}, {});
    EXPECT_TRUE (panel().backplate->selectionText.isEmpty());
    EXPECT_TRUE (panel().sourceFilterButton.isVisible());
}

// Looks at pixels on both sides of the table card's bottom edge. Five more rows move the edge by 5
// x 49 = 245 px, so the probes go from 105 and 113 to 350 and 358.
TEST_F (ModMatrixViewTest, TableCardGrowsByARowHeightPerRow)
{
    for (const auto& [rows, inside, outside] : { std::tuple { 1, 105, 113 }, std::tuple { 6, 350, 358 } })
    {
        panel().visibleRows = rows;
        panel().setBounds (0, 0, 843, 68 + 49 * rows + 40);
        const auto image = freshSnapshot (*panel().backplate);
        EXPECT_TRUE (near (image.getPixelAt (400, inside), 0xFF1C1F24, 6)) << rows << " rows";
        EXPECT_TRUE (near (image.getPixelAt (400, outside), 0xFF353D47, 6)) << rows << " rows";
    }
}

TEST_F (ModMatrixViewTest, RestoredFilterBypassOpensWithTheToggleOn)
{
    auto& session = realProcessor().getSessionInfo()->getValueTree();
    session.setProperty ("MOD_MATRIX_FILTER_BYPASS", true, nullptr);
    juce::MemoryBlock state;
    realProcessor().getStateInformation (state);
    // Turned off after saving, so that a true value found later can only have come from the
    // restored state.
    session.setProperty ("MOD_MATRIX_FILTER_BYPASS", false, nullptr);
    realProcessor().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    dispatchPendingMessages();

    // A new panel is built after the restore, because the toggle is expected to be right from
    // construction on, without a click.
    TVKModMatrixPanel restored (realInterface());
    EXPECT_TRUE (restored.filterBypassButton.getToggleState());
    EXPECT_TRUE (matrix().filtersBypassed);
    EXPECT_FALSE (restored.sourceFilterButton.isEnabled());

    restored.filterBypassButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (matrix().filtersBypassed);
}

//==============================================================================
// The toolbar button.
TEST_F (ModMatrixViewTest, ButtonTogglesTheGlobalMatrix)
{
    TVKModMatrixButton button (realInterface());
    button.setBounds (0, 0, 20, 60);
    BusRecorder bus (realInterface(), { TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::CLOSE_MOD_MATRIX });

    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    EXPECT_EQ (bus.names.joinIntoString (" "), "OPEN_MOD_MATRIX CLOSE_MOD_MATRIX");

    bus.names.clear();
    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    EXPECT_TRUE (matrix().globalMatrixSelected);
    post (TVKMessageNames::CLOSE_MOD_MATRIX);
    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    EXPECT_EQ (bus.names.joinIntoString (" "), "OPEN_MOD_MATRIX CLOSE_MOD_MATRIX OPEN_MOD_MATRIX")
        << "closed elsewhere: the next press opens";

    bus.names.clear();
    matrix().setSelectedModulator (lfo1, { 1.0f, 1.0f, 4.0f, 4.0f }, {});
    // The view is already open, so the OPEN leaves it as it is; what the press changes is the
    // selection, which goes back to the global matrix.
    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    EXPECT_EQ (bus.names.joinIntoString (" "), "OPEN_MOD_MATRIX") << "a modulator chosen inside";
    EXPECT_TRUE (matrix().globalMatrixSelected);
}

// A 20 x 60 button has its outline inset by half a pixel, which leaves 19 x 59. The corner radius
// is half that width, 9.5, so the two corners of an end meet at x 0.5 + 9.5 = 10 with no straight
// piece between them.
TEST_F (ModMatrixViewTest, ButtonOutlineIsACapsule)
{
    TVKModMatrixButton button (realInterface());
    button.setBounds (0, 0, 20, 60);
    const auto bounds = button.outline.getBounds();
    EXPECT_EQ (bounds, juce::Rectangle<float> (0.5f, 0.5f, 19.0f, 59.0f));

    juce::Path::Iterator it (button.outline);
    ASSERT_TRUE (it.next());
    EXPECT_FLOAT_EQ (it.y1, 0.5f + 9.5f) << "the end's radius";
    ASSERT_TRUE (it.next());
    EXPECT_FLOAT_EQ (it.x2, 0.5f + 9.5f);
}

//==============================================================================
// As a new user: open from the button, connect in the placeholder row, click away.
TEST_F (ModMatrixViewTest, OpenConnectAndCloseByClickingOutside)
{
    const auto p = findParameter ({ lfo1 });
    ASSERT_GE (p, 0);
    touched.push_back (p);
    TVKModMatrixButton button (realInterface());
    button.setBounds (0, 0, 20, 60);
    button.mouseDown (pressOn (button, { 5.0f, 5.0f }));
    ASSERT_TRUE (view->isVisible());
    ASSERT_GE (list().getNumRows(), 1);

    // The last row is the placeholder.
    auto* row = dynamic_cast<TVKModMatrixRow*> (list().listBox.getComponentForRowNumber (list().getNumRows() - 1));
    ASSERT_NE (row, nullptr);
    row->applyMenuResult (TVKModMatrixRow::Chooser::source, lfo1 + 2);
    // Choosing a source turns the placeholder into a row of its own and adds a new placeholder
    // after it, so the same row is now second to last. It is fetched again because the list may
    // have changed its row components.
    row = dynamic_cast<TVKModMatrixRow*> (list().listBox.getComponentForRowNumber (list().getNumRows() - 2));
    ASSERT_NE (row, nullptr);
    row->applyMenuResult (TVKModMatrixRow::Chooser::destination, p + 2);
    EXPECT_TRUE (manager().isModulatorConnected (p, lfo1));

    overlay().mouseDown (pressOn (overlay(), { 900.0f, 700.0f }));
    EXPECT_FALSE (view->isVisible());
    EXPECT_FALSE (matrix().globalMatrixSelected);
}
} // namespace orvia::test
