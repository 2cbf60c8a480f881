/*
 * Checks the filter node's mini panel against a live processor: which parameter rows its controls
 * are tied to, where they are laid out, and what a second binding or a wrong node does. makePanel
 * gives a panel that holds a node id but is not bound yet; connectToNode then ties the knobs and
 * the response's pad to the rows, fills the order list and creates the analyser. Panel and test
 * share the processor's parameters and state tree, so a case writes on one side and reads on the
 * other. State changes are followed by a dispatch of pending messages before the result is read.
 */
#include <gtest/gtest.h>

#include "FilterShifterTestSupport.h"
#include "nodes/effects/TVKFrequencyAnalyzer.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniFilterPanel.h"
#include "ui/effects/TVKMiniShifterPanel.h"
#include "ui/effects/TVKMorphingFilterResponse.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"

namespace
{
using namespace orvia::test::filterpanel;

constexpr int panelWidth = 994;
constexpr int panelHeight = 76;

class MiniFilterPanel : public FilterSuite
{
protected:
    // Ownership passes from the factory's base pointer to a typed one: the cast only looks at the
    // object, release() keeps `made` from deleting it, and `owned` takes over. The panel comes
    // back unbound, so a case can inspect that state or swap nodeID before it calls connectToNode
    // itself.
    std::unique_ptr<TVKMiniFilterPanel> makePanel (bool sized = true)
    {
        auto made = createMiniEffectPanel (TVKEffectNodeKinds::filter, &processor());
        auto* panel = dynamic_cast<TVKMiniFilterPanel*> (made.get());
        EXPECT_NE (panel, nullptr);
        made.release();
        std::unique_ptr<TVKMiniFilterPanel> owned (panel);

        // Left out, the panel keeps the empty bounds of a new JUCE component, which the resize
        // case relies on.
        if (sized)
            owned->setSize (panelWidth, panelHeight);

        owned->nodeID = filterNode;
        owned->audioGraphRebuilt();
        return owned;
    }

    static int analyserCount (juce::Component& panel)
    {
        auto count = 0;

        // Looks at direct children only and counts by type, so an analyser left behind by an
        // earlier binding would show up even though panel->analyser no longer points to it.
        for (auto* child : panel.getChildren())
            count += dynamic_cast<TVKMiniEffectAnalyzerDisplay*> (child) != nullptr ? 1 : 0;

        return count;
    }

    static juce::var order() { return filter().getState()[TVKConstants::MorphingFilterKeys::filterOrder]; }
};

TEST_F (MiniFilterPanel, TheFactoryMakesTheFilterAndShifterPanels)
{
    struct Case
    {
        int kind;
        const char* name;
    };

    for (const auto& c :
         { Case { TVKEffectNodeKinds::filter, "Filter" }, Case { TVKEffectNodeKinds::shifter, "Shifter" } })
    {
        SCOPED_TRACE (c.name);
        auto panel = createMiniEffectPanel (c.kind, &processor());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getEffectName(), c.name);
        EXPECT_TRUE (panel->hasLeftDivider());
        EXPECT_TRUE (panel->hasRightDivider());
        EXPECT_EQ (panel->nodeID, -1);
    }

    // Plain numbers instead of the constants, so a renumbering of the node kinds fails here even
    // if the loop above still passes. The temporary panel lives until the end of the statement,
    // long enough for the cast result to be compared.
    EXPECT_NE (dynamic_cast<TVKMiniFilterPanel*> (createMiniEffectPanel (13, &processor()).get()), nullptr);
    EXPECT_NE (dynamic_cast<TVKMiniShifterPanel*> (createMiniEffectPanel (15, &processor()).get()), nullptr);
}

TEST_F (MiniFilterPanel, AFreshPanelIsUnboundWithItsResponseOutside)
{
    auto panel = makePanel();
    EXPECT_EQ (panel->response->getParentComponent(), nullptr) << "added by the binding";
    EXPECT_EQ (panel->analyser, nullptr);
    EXPECT_EQ (panel->leftSectionTitle, "Order");
    EXPECT_EQ (panel->orderDropdown->comboBox->getNumItems(), 0);

    for (auto* knob : { panel->cutoffKnob.get(), panel->resonanceKnob.get(), panel->spreadKnob.get(),
                        panel->morphKnob.get(), panel->mixKnob.get() })
    {
        EXPECT_EQ (knob->parameter, nullptr);
        EXPECT_EQ (knob->getStyle(), knob == panel->mixKnob.get() ? 4 : 5);
    }

    EXPECT_EQ (panel->response->xyPad->thumbStyle, 4);
    EXPECT_EQ (panel->response->xyPad->thumbBounds.getWidth(), 22.0f);
}

TEST_F (MiniFilterPanel, BindingTiesEveryControlToTheFiltersRows)
{
    auto panel = makePanel();
    panel->connectToNode();

    struct Case
    {
        TVKKnobContainer* knob;
        int row, x;
    };

    // -1: placed by the base.
    const Case cases[] {
        { panel->inputGainSlider.get(), 0, -1 }, { panel->outputGainSlider.get(), 1, -1 },
        { panel->mixKnob.get(), 2, -1 },         { panel->cutoffKnob.get(), 3, 525 },
        { panel->resonanceKnob.get(), 4, 601 },  { panel->spreadKnob.get(), 5, 753 },
        { panel->morphKnob.get(), 6, 677 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        ASSERT_NE (c.knob->parameter, nullptr);
        // Compares addresses: the knob must hold the processor's own parameter object, not one
        // with an equal value. Row order and screen order differ at the end: spread is row 5 at x
        // = 753, while morph is row 6 at x = 677. The four knobs stand 76 pixels apart, from 525
        // to 753.
        EXPECT_EQ (c.knob->parameter, &filterRow (c.row));

        if (c.x >= 0)
            EXPECT_EQ (c.knob->getPosition(), juce::Point<int> (c.x, 3));
    }

    EXPECT_EQ (panel->response->getParentComponent(), panel.get());
    EXPECT_TRUE (panel->response->isVisible());
    // The response is 76 - 2 = 74 high, one pixel clear of the panel at top and bottom, and ends
    // at 231 + 290 = 521, four pixels before the cutoff knob at 525.
    EXPECT_EQ (panel->response->getBounds(), juce::Rectangle<int> (231, 1, 290, panelHeight - 2));
    EXPECT_EQ (panel->orderDropdown->getBounds(), juce::Rectangle<int> (142, 32, 80, 36));
    EXPECT_EQ (panel->response->node, processor().getReadoutProvider()->getReadout<TVKEffectReadout> (filterNode));

    auto& pad = *panel->response->xyPad;
    EXPECT_EQ (pad.xParameter, &filterRow (TVKMorphingFilterNode::cutoffRow));
    EXPECT_EQ (pad.yParameter, &filterRow (TVKMorphingFilterNode::resonanceRow));
    EXPECT_EQ (pad.thirdParameter, &filterRow (TVKMorphingFilterNode::morphRow));
    EXPECT_EQ (pad.xRange, juce::Range<float> (15.0f, 22000.0f));
    EXPECT_EQ (pad.yRange, juce::Range<float> (0.0f, 1.0f));
    EXPECT_EQ (panel->response->minFrequency, 15.0f);
    EXPECT_EQ (panel->response->maxFrequency, 22000.0f);
    // Exact comparison on purpose: the range ends must land on the pad's edges without rounding
    // error.
    EXPECT_EQ (pad.valueToX (15.0f), 0.0f);
    EXPECT_EQ (pad.valueToX (22000.0f), static_cast<float> (pad.getWidth()));
}

TEST_F (MiniFilterPanel, TheOrderDropdownShowsAndWritesTheItemIndex)
{
    auto panel = makePanel();
    panel->connectToNode();
    auto& box = *panel->orderDropdown->comboBox;
    ASSERT_EQ (box.getNumItems(), 2);

    struct Case
    {
        int property;
        const char* text;
    };

    for (const auto& c : { Case { 0, "12" }, Case { 1, "24" } })
    {
        SCOPED_TRACE (c.text);
        // First direction, from state to display: the property holds the item index, 0 or 1, and
        // the box must show the text of that item, "12" or "24".
        filter().getState().setProperty (TVKConstants::MorphingFilterKeys::filterOrder, c.property, nullptr);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (box.getText(), c.text);
    }

    // Second direction, from display to state. The loop above leaves item 1 selected, so 0, 1, 0
    // is a real change at each step; a JUCE combo box sends no notification when the selection
    // stays the same.
    for (const auto& c : { Case { 0, "12" }, Case { 1, "24" }, Case { 0, "12" } })
    {
        SCOPED_TRACE (c.text);
        box.setSelectedItemIndex (c.property, juce::sendNotificationSync);
        orvia::test::dispatchPendingMessages();
        EXPECT_EQ (static_cast<int> (order()), c.property);
    }
}

TEST_F (MiniFilterPanel, DraggingThePadMovesCutoffAndResonance)
{
    auto panel = makePanel();
    panel->connectToNode();
    auto& cutoff = filterRow (TVKMorphingFilterNode::cutoffRow);
    auto& resonance = filterRow (TVKMorphingFilterNode::resonanceRow);
    cutoff.setPlainValueNotifyingHost (1000.0f);
    resonance.setPlainValueNotifyingHost (0.5f);
    showInEditor (*panel);

    auto& pad = *panel->response->xyPad;
    // Read after both values are set and the panel is shown, so the press lands on the thumb where
    // it now stands.
    const auto thumb = pad.getThumbHitArea().getCentre().toInt();
    const auto target = thumb + juce::Point<int> (60, -15);
    mouse.press (pad, juce::ModifierKeys::leftButtonModifier, thumb);
    // A second press at a new point with the button still down serves as the drag: 60 pixels right
    // and 15 up, since y grows downwards.
    mouse.press (pad, juce::ModifierKeys::leftButtonModifier, target);
    mouse.release (pad, juce::ModifierKeys::leftButtonModifier, target);
    mouse.pause();

    EXPECT_GT (cutoff.getPlainValue(), 2000.0f) << "right: higher on the log axis";
    EXPECT_GT (resonance.getPlainValue(), 0.5f) << "up: more resonance";

    // The far ends of the axis are its ends, snapped into the row's range.
    EXPECT_NEAR (pad.xToValue (-50.0f), cutoff.getCurrentMapping().range.snapToLegalValue (15.0f), 1.0e-3f);
    EXPECT_NEAR (pad.xToValue (5000.0f), cutoff.getCurrentMapping().range.snapToLegalValue (22000.0f), 1.0e-3f);
}

TEST_F (MiniFilterPanel, EachBindingLeavesOneAnalyserAtTheBack)
{
    auto panel = makePanel();
    panel->connectToNode();
    ASSERT_NE (panel->analyser, nullptr);
    // Binding a bound panel again must replace the analyser and refill the list; the checks below
    // would find two analysers or four items if it only added.
    panel->connectToNode();

    EXPECT_EQ (analyserCount (*panel), 1);
    // Child 0 is the rearmost in JUCE's z-order, so the analyser paints behind the response that
    // shares its bounds.
    EXPECT_EQ (panel->getChildComponent (0), panel->analyser.get());
    EXPECT_TRUE (panel->analyser->isVisible());
    EXPECT_EQ (panel->analyser->getBounds(), panel->response->getBounds());
    ASSERT_NE (panel->analyzers, nullptr);
    EXPECT_EQ (panel->analyser->underlayAnalyzer, panel->analyzers->get (TVKEffectReadout::inputSpectrum));
    EXPECT_EQ (panel->analyser->mainAnalyzer, panel->analyzers->get (TVKEffectReadout::outputSpectrum));
    EXPECT_EQ (panel->response->getParentComponent(), panel.get()) << "still one response, in front";
    EXPECT_GT (panel->getIndexOfChildComponent (panel->response.get()), 0);
    EXPECT_EQ (panel->orderDropdown->comboBox->getNumItems(), 2) << "the items are rebuilt, not added again";
}

TEST_F (MiniFilterPanel, AResizeBeforeBindingPlacesNoAnalyserTheNextBindingDoes)
{
    auto panel = makePanel (false);
    // This resize runs while there is no analyser to place, so the layout has to cope with a null
    // one, and the later binding has to lay it out itself.
    panel->setSize (panelWidth, panelHeight);
    EXPECT_EQ (panel->analyser, nullptr);

    panel->connectToNode();
    ASSERT_NE (panel->analyser, nullptr);
    EXPECT_EQ (panel->analyser->getBounds(), juce::Rectangle<int> (231, 1, 290, panelHeight - 2));

    auto unsized = makePanel (false);
    unsized->connectToNode();
    ASSERT_NE (unsized->analyser, nullptr);
    EXPECT_TRUE (unsized->analyser->getBounds().isEmpty()) << "no size, no layout yet";
}

TEST_F (MiniFilterPanel, WithoutAFilterNodeNothingIsBound)
{
    // Covers no node at all and two existing nodes of other kinds: an id that resolves is not
    // enough, the node must be a filter.
    for (const int node : { -1, orvia::test::slotADelayNode, shifterNode })
    {
        SCOPED_TRACE (node);
        auto panel = makePanel();
        // Replaces the filter's id that makePanel stored, before the binding reads it.
        panel->nodeID = node;
        panel->connectToNode();
        EXPECT_EQ (panel->cutoffKnob->parameter, nullptr);
        EXPECT_EQ (panel->mixKnob->parameter, nullptr);
        EXPECT_EQ (panel->orderDropdown->comboBox->getNumItems(), 0);
        EXPECT_EQ (panel->analyser, nullptr);
        EXPECT_EQ (panel->response->getParentComponent(), nullptr);
    }
}
} // namespace
