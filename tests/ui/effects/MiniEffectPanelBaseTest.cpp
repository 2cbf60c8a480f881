/*
 * Exercises the shared base of the effect panels through TestEffectPanel: the two display tabs,
 * the greying on bypass, the drawn sections and screws, and the binding of the common controls to
 * node parameters. A shown tab is remembered in the session under a key made from the node, so a
 * later panel for the same node takes it up again. A bypass reaches a panel through the graph's
 * rebuild, which arrives after the call that caused it, so the tests pump messages or settle the
 * graph before they look. Drawing is judged by the alpha and inked pixels of a panel painted into
 * an image.
 */
#include <functional>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKButton.h"

namespace
{
using orvia::test::TestEffectPanel;

class MiniEffectPanelBase : public orvia::test::RackSuite
{
protected:
    // The fallback of -1 is no tab's index, so a tab that was never stored can be told from a
    // stored first tab, 0.
    static int storedTab()
    {
        return session().getProperty (TVKMiniEffectPanelBase::displayTabKeyFor (orvia::test::slotADelayNode), -1);
    }

    // Both buttons and both components are compared, so a state with two tabs on, or with neither,
    // fails as well as the wrong tab.
    static void expectTabShown (TestEffectPanel& panel, int tab)
    {
        EXPECT_EQ (panel.displayToggleButtons[0]->getToggleState(), tab == 0);
        EXPECT_EQ (panel.displayToggleButtons[1]->getToggleState(), tab == 1);
        EXPECT_EQ (panel.firstTab.isVisible(), tab == 0);
        EXPECT_EQ (panel.secondTab.isVisible(), tab == 1);
    }

    // Calls paint rather than paintEntireComponent, so the image holds the panel's own drawing
    // without its children.
    static juce::Image paintOf (TestEffectPanel& panel)
    {
        return orvia::test::renderImage (panel.getWidth(), panel.getHeight(),
                                         [&] (juce::Graphics& g) { panel.paint (g); });
    }
};

TEST_F (MiniEffectPanelBase, AFreshPanelShowsTheFirstTab)
{
    auto panel = makeConnectedPanel();

    ASSERT_TRUE (panel->areDisplayTogglesValid());
    expectTabShown (*panel, 0);
    EXPECT_EQ (storedTab(), -1) << "showing the default stores nothing";
    // The key is written out here, so a change of its format fails: tabs saved in a session under
    // the old name would no longer be found.
    EXPECT_EQ (panel->displayTabPropertyID.toString(), "EFFECT_PANEL_35_DISPLAY_TAB");
    EXPECT_EQ (panel->displayToggleButtons[0]->getTooltip(), "Delay Display");
    EXPECT_EQ (panel->displayToggleButtons[1]->getTooltip(), "Filter Display");
    // The buttons end at x 254 (233 + 21) and the display begins at 257, so 3 px lie between them;
    // the two buttons are 2 px apart, since the first ends at y 37.
    EXPECT_EQ (panel->displayToggleButtons[0]->getBounds(), juce::Rectangle<int> (233, 3, 21, 34));
    EXPECT_EQ (panel->displayToggleButtons[1]->getBounds(), juce::Rectangle<int> (233, 39, 21, 34));
    EXPECT_EQ (panel->firstTab.getBounds(), juce::Rectangle<int> (257, 1, 264, 74)) << "beside the tab buttons";
}

TEST_F (MiniEffectPanelBase, ClickingTheSecondButtonStoresItAndAStateRoundTripRestoresIt)
{
    {
        // The first panel dies with this scope, before the state is saved, so the reopened one can
        // learn the tab from nothing but the session.
        auto panel = makeConnectedPanel();
        showInEditor (*panel);
        mouse.click (*panel->displayToggleButtons[1]);
        EXPECT_EQ (storedTab(), 1);
        expectTabShown (*panel, 1);

        mouse.click (*panel->displayToggleButtons[1]);
        EXPECT_EQ (storedTab(), 1) << "a second click on the shown tab keeps it";
        expectTabShown (*panel, 1);
    }

    closeEditor();
    juce::MemoryBlock state;
    processor().getStateInformation (state);
    // Overwrites the tab after the state was saved: a 1 read further down must then come from the
    // restored state and not from the click.
    session().setProperty (TVKMiniEffectPanelBase::displayTabKeyFor (orvia::test::slotADelayNode), 0, nullptr);
    processor().setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    settleGraph();
    setSlotBypassed (false);
    group().setActiveSlot (orvia::test::slotADelayIndex);
    settleGraph();

    auto reopened = makeConnectedPanel();
    showInEditor (*reopened);
    EXPECT_EQ (storedTab(), 1);
    expectTabShown (*reopened, 1);
}

TEST_F (MiniEffectPanelBase, StoredValuesOtherThanTheTwoTabsChangeNothing)
{
    auto panel = makeConnectedPanel();
    const auto key = TVKMiniEffectPanelBase::displayTabKeyFor (orvia::test::slotADelayNode);

    // The nearest values on either side of the valid 0 and 1. The panel has to stay on the tab it
    // shows, rather than clamp the value or hide both tabs.
    for (const auto& value : { juce::var (2), juce::var (-1) })
    {
        session().setProperty (key, value, nullptr);
        panel->showStoredDisplayTab();
        expectTabShown (*panel, 0);
    }
}

TEST_F (MiniEffectPanelBase, DraggingAFilterReadoutShowsTheFilterTabOnlyDuringTheDrag)
{
    auto panel = makeConnectedPanel();
    showInEditor (*panel);
    auto& readout = *panel->filterReadout;
    const auto centre = readout.getLocalBounds().getCentre();

    mouse.press (readout, juce::ModifierKeys::leftButtonModifier, centre);
    // A second press without a release, 12 px higher, plays the drag's movement. The filter tab is
    // checked before the release because the release brings the earlier tab back.
    mouse.press (readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));
    expectTabShown (*panel, 1);
    mouse.release (readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));
    mouse.pause();

    expectTabShown (*panel, 0);
    // Showing a tab for a drag must bypass the stored property, or the next panel for this node
    // would open on the filter tab.
    EXPECT_EQ (storedTab(), -1);
}

TEST_F (MiniEffectPanelBase, ABypassedSlotOrRackDisablesEveryChildAndGreysTheBoxes)
{
    struct Case
    {
        const char* what;
        std::function<void (bool)> bypass;
    };

    const Case cases[] {
        { "slot", [] (bool on) { setSlotBypassed (on); } },
        { "rack",
          [] (bool on)
          {
              // The flag comes before updateRouting, so that the routing is worked out with the
              // new value.
              bank().setGloballyBypassed (on);
              bank().updateRouting();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto panel = makeConnectedPanel();
        // The readout's box is drawn by the panel itself, so its alpha can be read in the panel's
        // paint although the readout is not in the picture.
        const auto box = panel->filterReadout->getBounds().getCentre();
        ASSERT_EQ (orvia::test::alphaAt (paintOf (*panel), box.x, box.y), 0xFF);

        c.bypass (true);
        // isBypassed changes when the rebuild is delivered, not during the call above; the time
        // limit turns a rebuild that never comes into a failure instead of a hang.
        ASSERT_TRUE (orvia::test::pumpUntil ([&] { return panel->isBypassed; }, 3000)) << "after the rebuild";

        // JUCE's isEnabled is also false under a disabled parent, so this holds whether the panel
        // disables itself or its children one by one.
        for (auto* child : panel->getChildren())
            EXPECT_FALSE (child->isEnabled()) << child->getName();

        EXPECT_FALSE (panel->displayToggleButtons[1]->isEnabled());
        // 0xBF is 191 of 255: the box is drawn at about three quarters of its full opacity while
        // bypassed.
        EXPECT_EQ (orvia::test::alphaAt (paintOf (*panel), box.x, box.y), 0xBF);

        c.bypass (false);
        ASSERT_TRUE (orvia::test::pumpUntil ([&] { return ! panel->isBypassed; }, 3000));

        for (auto* child : panel->getChildren())
            EXPECT_TRUE (child->isEnabled());

        EXPECT_EQ (orvia::test::alphaAt (paintOf (*panel), box.x, box.y), 0xFF);
    }
}

TEST_F (MiniEffectPanelBase, ANodeOutsideTheRackLeavesTheBypassAlone)
{
    // Node 24 (pitch detection) belongs to no slot group.
    for (const int node : { 24, -1, 9999 })
    {
        TestEffectPanel panel (&processor());
        panel.nodeID = node;
        // Set to true beforehand, so that a handler which treats an unknown node as not bypassed
        // would be caught clearing it.
        panel.isBypassed = true;
        panel.audioGraphRebuilt();
        EXPECT_TRUE (panel.isBypassed) << node;
    }
}

TEST_F (MiniEffectPanelBase, SectionsAndScrewsAreDrawnOnlyWhereThePanelHasThem)
{
    struct Case
    {
        const char* what;
        juce::String leftTitle, rightTitle;
        bool leftDivider;
    };

    const Case cases[] {
        { "both sections and screws", "Filter", "Ducking", true },
        { "no left title", "", "Ducking", true },
        { "no right title", "Filter", "", true },
        { "no left screws", "Filter", "Ducking", false },
    };

    // Areas of the panel where a section or a screw is drawn. Apart from those the panel must
    // paint nothing there, as the checks below expect no ink at all when a part is absent.
    const juce::Rectangle<int> leftSection { 142, 1, 80, 67 }, rightSection { 764, 1, 68, 67 };
    const juce::Rectangle<int> leftScrews[] { { 526, 4, 7, 7 }, { 526, 65, 7, 7 } };
    const juce::Rectangle<int> rightScrews[] { { 834, 4, 7, 7 }, { 834, 65, 7, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestEffectPanel panel (&processor(), c.leftDivider);
        panel.leftSectionTitle = c.leftTitle;
        // The row labels are set in all cases, so an empty title has to suppress its whole
        // section: without "Filter", neither "Freq" nor "Width" may appear.
        panel.leftRowLabels = { "Freq", "Width" };
        panel.rightSectionTitle = c.rightTitle;
        panel.rightRowLabels = { "Depth", "Time" };
        const auto image = paintOf (panel);

        EXPECT_EQ (orvia::test::countInked (image, leftSection) > 0, c.leftTitle.isNotEmpty());
        EXPECT_EQ (orvia::test::countInked (image, rightSection) > 0, c.rightTitle.isNotEmpty());

        for (const auto& screw : leftScrews)
            EXPECT_EQ (orvia::test::countInked (image, screw) > 0, c.leftDivider);

        for (const auto& screw : rightScrews)
            EXPECT_GT (orvia::test::countInked (image, screw), 0);
    }
}

TEST_F (MiniEffectPanelBase, TheCommonControlsEditTheSlotsNodeParameters)
{
    auto panel = makeConnectedPanel();

    const std::pair<TVKKnobContainer*, int> bindings[] { { panel->inputGainSlider.get(), 0 },
                                                         { panel->outputGainSlider.get(), 1 },
                                                         { panel->mixKnob.get(), 2 } };

    for (const auto& [control, row] : bindings)
    {
        SCOPED_TRACE (row);
        auto& parameter = delayRow (row);
        ASSERT_EQ (control->parameter, &parameter);

        auto& knob = control->knob;
        // The synchronous notification changes the parameter before setValue returns, so it can be
        // read on the next line. Parameter values are normalised: the knob's maximum, in whatever
        // unit, must arrive as 1 and its minimum as 0.
        knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 1.0f, 1.0e-3f);
        knob.setValue (knob.getMinimum(), juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 0.0f, 1.0e-3f);
        parameter.setValueNotifyingHost (parameter.getDefaultValue());
    }

    EXPECT_EQ (panel->inputGainSlider->parameterLabel->getText(), "In");
    EXPECT_EQ (panel->outputGainSlider->parameterLabel->getText(), "Out");
    // The sliders keep their style's size around the centre they are given.
    EXPECT_EQ (panel->inputGainSlider->getBounds().getCentre(), juce::Rectangle<int> (854, 12, 30, 55).getCentre());
    EXPECT_EQ (panel->outputGainSlider->getBounds().getCentre(), juce::Rectangle<int> (890, 12, 30, 55).getCentre());
    EXPECT_EQ (panel->mixKnob->getPosition(), juce::Point<int> (914, 3));
}

TEST_F (MiniEffectPanelBase, TabsNeedANodeAndLiveComponents)
{
    TestEffectPanel unbound (&processor());
    unbound.connectToNode();
    EXPECT_EQ (unbound.displayToggleButtons[0], nullptr) << "no node: no tabs";
    // Without tab buttons the display starts at x 231, not at the 257 it has beside them.
    EXPECT_EQ (unbound.firstTab.getBounds().getX(), 231) << "the display keeps the full width";

    auto panel = makeConnectedPanel();
    auto* firstButton = panel->displayToggleButtons[0].get();
    panel->connectToNode();
    EXPECT_EQ (panel->displayToggleButtons[0].get(), firstButton) << "valid tabs keep their buttons";

    {
        // This component is destroyed at the end of the block while the panel's toggle data still
        // refers to it, so areDisplayTogglesValid has to notice the deletion.
        auto gone = std::make_unique<juce::Component>();
        panel->setDisplayToggleData (
            { TVKMiniEffectPanelBase::DisplayToggleData { { gone.get() }, nullptr, 0 },
              TVKMiniEffectPanelBase::DisplayToggleData { { &panel->secondTab }, nullptr, 0 } });
    }

    EXPECT_FALSE (panel->areDisplayTogglesValid()) << "a deleted tab component";
    // Would show the second tab if the data were valid. With one component gone nothing is
    // switched, not even the tab that still lives.
    panel->showDisplayTab (true);
    EXPECT_FALSE (panel->secondTab.isVisible()) << "invalid tabs are not switched";

    // Connecting again leaves valid tabs alone, as checked above, but sets up invalid ones anew.
    panel->connectToNode();
    EXPECT_TRUE (panel->areDisplayTogglesValid());
    EXPECT_NE (panel->displayToggleButtons[0].get(), firstButton) << "new buttons after invalid tabs";
}
} // namespace

namespace
{
class MiniEffectPanelLifetime : public orvia::test::RackSuite
{
};

// A rebuild posted while a panel lives is delivered after it has gone.
TEST_F (MiniEffectPanelLifetime, ARebuildAfterThePanelHasGoneFindsNoListener)
{
    {
        auto panel = makeConnectedPanel();
        setSlotBypassed (true);
    }

    // Delivers the rebuild that the bypass posted; a panel that had stayed registered as a
    // listener would be called here after its destruction.
    settleGraph();
    setSlotBypassed (false);
    settleGraph();

    auto panel = makeConnectedPanel();
    EXPECT_FALSE (panel->isBypassed);
}
} // namespace
