/*
 * Drives the equalizer's rack panel, on its own and in an editor window, and checks that its
 * controls, the stored properties and the parameters agree. makePanel builds the panel and, unless
 * told otherwise, binds it to slot A's EQ; the tests then write to the state tree as a preset
 * would, or send pointer events to handles and buttons. On/off, type, solo and adaptive Q live in
 * the state tree, the selected band in the session tree, so a value has to be stored before
 * makePanel for a new panel to start from it. The last test destroys the panel during an open menu
 * and during a drag.
 */
#include <memory>

#include <gtest/gtest.h>

#include "EQPanelTestSupport.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/pads/PadMouse.h"
#include "ui/effects/TVKMiniEQFilterSelector.h"
#include "ui/effects/TVKMiniEQPanel.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKSimpleEQDisplay.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKHelpText.h"

// The EQ's rack panel as the factory makes it, bound to slot A's EQ the way
// its rack row binds it.
namespace
{
namespace Keys = orvia::test::eqpanel::Keys;
// Holds the active band's index, counted from 0, in the session tree. Tests write it before
// makePanel to choose the band a panel starts on.
const juce::Identifier selectedKey { "SIMPLE_EQ_NODE_39_SELECTED_FILTER" };

// Owns at most one panel at a time. Plain clicks go through the inherited mouse; pad is for
// presses at a given point and for drags that stay held between calls.
class MiniEQPanel : public orvia::test::eqpanel::EQSuite
{
protected:
    void TearDown() override
    {
        // The panel goes before the base class tears down what it was bound to. The bypass is
        // lifted after every test, so one that set it and ended early does not pass it on.
        panel.reset();
        setSlotBypassed (false);
        EQSuite::TearDown();
    }

    // Replaces the fixture's panel, so a reference from an earlier call is dead once this returns.
    // With connect false the panel stays as the factory made it, with no display, analyser or knob
    // parameters.
    TVKMiniEQPanel& makePanel (bool connect = true)
    {
        auto made = createMiniEffectPanel (TVKEffectNodeKinds::equalizer, &processor());
        // release hands the object over from the factory's pointer, which leaves the fixture's
        // unique_ptr as its only owner.
        panel.reset (dynamic_cast<TVKMiniEQPanel*> (made.release()));
        EXPECT_NE (panel, nullptr);
        panel->setSize (994, 76);

        if (connect)
        {
            // The node id comes first, since the next two calls have no other argument to tell
            // them which node to bind to. After all three the display, the analyser and the knobs'
            // parameters exist.
            panel->nodeID = orvia::test::eqpanel::slotAEQNode;
            panel->audioGraphRebuilt();
            panel->connectToNode();
        }

        return *panel;
    }

    // What the three knobs of the active band show as enabled: frequency, Q, gain.
    std::array<bool, 3> knobsEnabled() const
    {
        // A JUCE component also counts as disabled while a parent is, so a disabled panel gives
        // three times false whatever the knobs' own flags say.
        return { panel->frequencyKnob->isEnabled(), panel->qKnob->isEnabled(), panel->gainKnob->isEnabled() };
    }

    // Clicks the handle of a band counted from 0: pressHandle (2) selects band 3. The panel must
    // be bound, as an unbound one has no display.
    void pressHandle (size_t band)
    {
        auto& display = *panel->display;
        // Handle positions are floats in the display's own coordinates; the pad takes whole
        // pixels.
        const auto at = display.nodePositions[band].roundToInt();
        pad.press (display, at);
        pad.release (display, at);
    }

    std::unique_ptr<TVKMiniEQPanel> panel;
    orvia::test::PadMouse pad;
};

// Shows what exists before any node is known: titles, labels and tooltips are there, while
// display, analyser and parameter are still null.
TEST_F (MiniEQPanel, TheFactoryMakesTheEqualizerPanelUnbound)
{
    auto& p = makePanel (false);
    EXPECT_EQ (p.getEffectName(), "Equalizer");
    EXPECT_FALSE (p.hasLeftDivider());
    EXPECT_TRUE (p.hasRightDivider());
    EXPECT_EQ (p.display, nullptr);
    EXPECT_EQ (p.analyser, nullptr);
    EXPECT_EQ (p.frequencyKnob->parameter, nullptr);
    EXPECT_EQ (p.leftSectionTitle, "Settings");
    EXPECT_EQ (p.leftRowLabels[0], "Solo");
    EXPECT_EQ (p.leftRowLabels[1], "Adapt. Q");
    EXPECT_EQ (p.filterSelector->getTooltip(), TVKHelpText::eqFilterType);
    EXPECT_TRUE (p.filterSelector->fadeOnChange);
    EXPECT_TRUE (p.filterBypassButton->fadeOnClick);
}

// Unattached, the buttons carry no "On"/"Off" and a click toggles without
// text; attached, each text follows its property from a click or a preset.
TEST_F (MiniEQPanel, ButtonTextsFollowTheirValuesOnlyOnceAttached)
{
    auto& p = makePanel (false);
    showInEditor (p);
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;

    // Each toggle state is compared with the one just before the click, so the test does not
    // depend on how an unattached button starts.
    for (auto* button : { p.filterBypassButton.get(), p.soloButton.get(), p.adaptiveQButton.get() })
    {
        EXPECT_EQ (button->getButtonText(), "");
        const auto before = button->getToggleState();
        mouse.click (*button);
        EXPECT_NE (button->getToggleState(), before);
        EXPECT_EQ (button->getButtonText(), "");
    }

    // The editor still shows the first panel, so it is closed before makePanel replaces that
    // panel. From here on p must not be used.
    closeEditor();
    // Written before the panel is bound, so the first texts, On, Off and On, show that attaching
    // reads the current values and does not wait for a change.
    state().setProperty (Keys::filterEnabled[0], true, nullptr);
    state().setProperty (Keys::soloModeActive, false, nullptr);
    state().setProperty (Keys::adaptiveQActive, true, nullptr);
    auto& bound = makePanel();
    showInEditor (bound);

    struct Case
    {
        TVKButton* button;
        juce::Identifier key;
        bool initially;
    };

    // Solo starts off and the other two on, so both directions are covered. For solo the text goes
    // from Off to On with the click and back to Off with the write to the tree.
    for (const auto& c : { Case { bound.filterBypassButton.get(), Keys::filterEnabled[0], true },
                           Case { bound.soloButton.get(), Keys::soloModeActive, false },
                           Case { bound.adaptiveQButton.get(), Keys::adaptiveQActive, true } })
    {
        SCOPED_TRACE (c.key.toString());
        EXPECT_EQ (c.button->getButtonText(), c.initially ? "On" : "Off");
        mouse.click (*c.button);
        EXPECT_EQ (static_cast<bool> (state()[c.key]), ! c.initially);
        EXPECT_EQ (c.button->getButtonText(), c.initially ? "Off" : "On");
        // Goes past the button straight into the tree, so the text can only follow if the button
        // hears the property change.
        state().setProperty (c.key, c.initially, nullptr);
        EXPECT_EQ (c.button->getButtonText(), c.initially ? "On" : "Off") << "a preset";
    }
}

// A press on band 3's handle makes it the active filter: header, knobs,
// stored choice; a new panel (a new editor) comes back to it.
TEST_F (MiniEQPanel, SelectingABandInTheDisplayRebindsTheControlsAndIsStored)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    auto& p = makePanel();
    showInEditor (p);
    EXPECT_EQ (p.activeFilter, 0u);

    pressHandle (2);

    // Indices count from 0 and parameter keys from 1: handle 2 gives activeFilter 2, a stored 2
    // and the key Filter3Freq.
    EXPECT_EQ (p.activeFilter, 2u);
    EXPECT_EQ (static_cast<int> (session()[selectedKey]), 2);
    EXPECT_EQ (p.frequencyKnob->parameter->getSpec().key, "Filter3Freq");
    EXPECT_EQ (p.qKnob->parameter->getSpec().key, "Filter3Q");
    EXPECT_EQ (p.gainKnob->parameter->getSpec().key, "Filter3Gain");
    EXPECT_EQ (p.filterBypassButton->propertyId, Keys::filterEnabled[2]);
    EXPECT_EQ (p.filterSelector->propertyId, Keys::filterType[2]);

    closeEditor();
    // Nothing is pressed on this panel; band 3 can only come from the stored choice, and panel and
    // display must both take it up.
    auto& again = makePanel();
    EXPECT_EQ (again.activeFilter, 2u);
    EXPECT_EQ (again.display->selectedBand, 2u);
    EXPECT_EQ (again.gainKnob->parameter->getSpec().key, "Filter3Gain");

    // A stored index outside 0 to 3 is ignored.
    session().setProperty (selectedKey, 7, nullptr);
    // 7 is not clamped to the last band, which would give 3; the panel starts on band 0 as if
    // nothing were stored.
    auto& ignored = makePanel();
    EXPECT_EQ (ignored.activeFilter, 0u);

    // The property has to be removed altogether; a value reset to 0 would still fail the next
    // line.
    ignored.clearSessionProperties();
    EXPECT_FALSE (session().hasProperty (selectedKey));
}

// The header reads "Filter " and the band number: bands 1 and 4 differ there.
TEST_F (MiniEQPanel, TheHeaderNamesTheActiveBand)
{
    // Covers x 530 to 565, which ends before the bypass button at 570, so only the header can make
    // the two pictures differ.
    const juce::Rectangle<int> header { 530, 7, 36, 16 };
    session().setProperty (selectedKey, 3, nullptr);
    // The snapshot is an image of its own and outlives the panel, which the second makePanel call
    // destroys.
    const auto fourth = makePanel().createComponentSnapshot (header, false);
    session().setProperty (selectedKey, 0, nullptr);
    const auto first = makePanel().createComponentSnapshot (header, false);

    // Makes sure that band 1's header is really drawn, so the difference below is not one between
    // a text and an empty area.
    EXPECT_GT (orvia::test::countInked (first), 10);
    EXPECT_FALSE (orvia::test::samePixels (first, fourth));
}

// Off: no knob; on: frequency and Q, gain only for Peak and the shelves (and
// not for a foreign type), from the panel's own controls and from presets.
TEST_F (MiniEQPanel, TheKnobsFollowTheActiveBandsOnOffAndType)
{
    struct Case
    {
        bool enabled;
        int type;
        // In the order of knobsEnabled: frequency, Q, gain.
        std::array<bool, 3> knobs;
    };

    auto& p = makePanel();

    // The last row switches off a band whose type has a gain, so off must win over the type.
    for (const auto& c : { Case { false, 4, { false, false, false } }, Case { true, 0, { true, true, false } },
                           Case { true, 1, { true, true, false } }, Case { true, 2, { true, true, false } },
                           Case { true, 3, { true, true, false } }, Case { true, 4, { true, true, true } },
                           Case { true, 5, { true, true, true } }, Case { true, 6, { true, true, true } },
                           Case { true, 9, { true, true, false } }, Case { false, 5, { false, false, false } } })
    {
        SCOPED_TRACE (juce::String (c.enabled ? "on " : "off ") + juce::String (c.type));
        // As a preset sets them.
        state().setProperty (Keys::filterType[0], c.type, nullptr);
        // From the third row to the ninth the band is on already and this write changes nothing,
        // so the tree reports only the type. The knobs must follow that alone.
        state().setProperty (Keys::filterEnabled[0], c.enabled, nullptr);
        EXPECT_EQ (knobsEnabled(), c.knobs);
    }

    // "Notch" from the menu: gain goes at once.
    state().setProperty (Keys::filterType[0], TVKIIRFilter::peak, nullptr);
    state().setProperty (Keys::filterEnabled[0], true, nullptr);
    ASSERT_TRUE (p.gainKnob->isEnabled());
    // Menu results are the type plus 1, because 0 means a dismissed menu. Notch is type 3 and so
    // arrives as 4.
    p.filterSelector->menuItemChosen (TVKIIRFilter::notch + 1);
    EXPECT_EQ (static_cast<int> (state()[Keys::filterType[0]]), TVKIIRFilter::notch);
    EXPECT_FALSE (p.gainKnob->isEnabled());
}

// The low shelf allows all three knobs, so whatever goes off here goes off because of the click.
TEST_F (MiniEQPanel, TheBypassButtonsClickSwitchesTheKnobs)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    state().setProperty (Keys::filterType[0], TVKIIRFilter::lowShelf, nullptr);
    state().setProperty (Keys::filterEnabled[0], true, nullptr);
    auto& p = makePanel();
    showInEditor (p);
    EXPECT_EQ (knobsEnabled(), (std::array { true, true, true }));

    mouse.click (*p.filterBypassButton);
    EXPECT_FALSE (static_cast<bool> (state()[Keys::filterEnabled[0]]));
    EXPECT_EQ (knobsEnabled(), (std::array { false, false, false }));
    mouse.click (*p.filterBypassButton);
    EXPECT_EQ (knobsEnabled(), (std::array { true, true, true }));
}

// Bypassed, nothing comes back, whatever a preset does to the band; the
// un-bypass enables the children and the band's knobs follow the band.
TEST_F (MiniEQPanel, WhileBypassedAPresetEnablesNothingAndTheUnbypassFollowsTheBand)
{
    state().setProperty (Keys::filterType[0], TVKIIRFilter::notch, nullptr);
    state().setProperty (Keys::filterEnabled[0], false, nullptr);
    auto& p = makePanel();
    setSlotBypassed (true);
    // The panel is asked about the bypass only after the graph has settled; the assertion makes
    // sure the writes below really meet a bypassed panel.
    settleGraph();
    ASSERT_TRUE (p.isBypassed);

    // On a panel that is not bypassed the first write would enable frequency and Q and the second
    // the gain as well. The last one leaves Notch as the type the un-bypass has to follow.
    state().setProperty (Keys::filterEnabled[0], true, nullptr);
    state().setProperty (Keys::filterType[0], TVKIIRFilter::peak, nullptr);
    state().setProperty (Keys::filterType[0], TVKIIRFilter::notch, nullptr);

    for (auto* child : p.getChildren())
        EXPECT_FALSE (child->isEnabled());

    setSlotBypassed (false);
    settleGraph();
    EXPECT_FALSE (p.isBypassed);
    // The gain staying off shows that lifting the bypass does not simply enable every control: the
    // band's type has the last word.
    EXPECT_EQ (knobsEnabled(), (std::array { true, true, false }));
    EXPECT_TRUE (p.filterSelector->isEnabled());
    EXPECT_TRUE (p.display->isEnabled());
}

// The band controls keep their help texts on every band.
TEST_F (MiniEQPanel, TheBandControlsKeepTheirHelpTextsOnEveryBand)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    auto& p = makePanel();
    showInEditor (p);

    for (size_t band : { 0u, 3u, 1u })
    {
        SCOPED_TRACE (band);
        pressHandle (band);
        // If a press missed its handle, the lines below would check the previous band's texts
        // again and pass.
        ASSERT_EQ (p.activeFilter, band);
        EXPECT_EQ (p.filterBypassButton->getTooltip(), TVKHelpText::eqFilterBypass);
        EXPECT_EQ (p.frequencyKnob->knob.getTooltip(), TVKHelpText::eqFilterFrequency);
        EXPECT_EQ (p.qKnob->knob.getTooltip(), TVKHelpText::eqFilterQ);
        EXPECT_EQ (p.gainKnob->knob.getTooltip(), TVKHelpText::eqFilterGain);
        EXPECT_EQ (p.soloButton->getTooltip(), TVKHelpText::eqSolo);
        EXPECT_EQ (p.adaptiveQButton->getTooltip(), TVKHelpText::eqAdaptiveQ);
    }
}

// Layout: the display over the analyser behind every control, the band
// controls right of the display.
TEST_F (MiniEQPanel, LaysOutTheDisplayAndTheBandControls)
{
    auto& p = makePanel();
    EXPECT_EQ (p.display->getBounds(), juce::Rectangle<int> (231, 1, 290, 74));
    EXPECT_EQ (p.analyser->getBounds(), p.display->getBounds());
    // In JUCE a higher child index lies further in front, so the comparisons run from back to
    // front: analyser, display, controls.
    const auto analyserIndex = p.getIndexOfChildComponent (p.analyser.get());
    const auto displayIndex = p.getIndexOfChildComponent (p.display.get());
    EXPECT_LT (analyserIndex, displayIndex);

    const std::array<juce::Component*, 4> controls { p.filterSelector.get(), p.gainKnob.get(), p.soloButton.get(),
                                                     p.mixKnob.get() };

    for (auto* control : controls)
        EXPECT_LT (displayIndex, p.getIndexOfChildComponent (control));
    EXPECT_EQ (p.filterSelector->getBounds(), juce::Rectangle<int> (530, 34, 66, 36));
    EXPECT_EQ (p.filterBypassButton->getBounds(), juce::Rectangle<int> (570, 7, 26, 16));
    EXPECT_EQ (p.soloButton->getBounds(), juce::Rectangle<int> (194, 32, 28, 16));
    EXPECT_EQ (p.adaptiveQButton->getBounds(), juce::Rectangle<int> (194, 52, 28, 16));
    // The knobs stand 76 pixels apart in the order frequency, gain, Q, whereas knobsEnabled lists
    // Q before gain.
    EXPECT_EQ (p.frequencyKnob->getPosition(), juce::Point<int> (601, 3));
    EXPECT_EQ (p.gainKnob->getPosition(), juce::Point<int> (677, 3));
    EXPECT_EQ (p.qKnob->getPosition(), juce::Point<int> (753, 3));
}
} // namespace

namespace
{
using MiniEQPanelLifetime = MiniEQPanel;

// A panel going while its menu is open or a handle is held: the menu's
// late answer reaches nothing and the drag's gestures are closed.
TEST_F (MiniEQPanelLifetime, APanelGoneMidMenuOrMidDragLeavesNothingOpen)
{
    orvia::test::PointerLock lock;
    ASSERT_TRUE (lock.isHeld());
    orvia::test::RestoredPointer restored;
    auto& p = makePanel();
    showInEditor (p);
    const auto type = static_cast<int> (state()[Keys::filterType[0]]);

    pad.press (*p.filterSelector, { 33, 18 });
    pad.release (*p.filterSelector, { 33, 18 });
    // The menu is up only once the pending messages have run; without this the panel would go
    // before there was a menu to answer late.
    orvia::test::dispatchPendingMessages();
    // p is dead from here on. Closing the menu next delivers its result with the selector already
    // gone, and the stored type must stay as it was.
    panel.reset();
    orvia::test::closeMenus();
    EXPECT_EQ (static_cast<int> (state()[Keys::filterType[0]]), type);
    closeEditor();

    auto& again = makePanel();
    showInEditor (again);
    // Created before the press, so it also hears the gestures begin.
    orvia::test::eqpanel::HostLog host (processor());
    const auto at = again.display->nodePositions[0].roundToInt();
    pad.press (*again.display, at);
    // Moves both ways, as a handle stands for frequency and gain together, and leaves the button
    // down.
    pad.dragTo (*again.display, at + juce::Point<int> (10, 5));
    ASSERT_TRUE (again.display->isDragging);
    panel.reset();

    for (auto* parameter : { bands[0].frequencyParameter, bands[0].gainParameter, bands[0].qParameter })
        EXPECT_EQ (host.count (*parameter, orvia::test::eqpanel::HostLog::begin),
                   host.count (*parameter, orvia::test::eqpanel::HostLog::end));

    // Equal counts would also hold if no gesture had ever begun; exactly one end shows that the
    // drag opened one and the panel's destruction closed it.
    EXPECT_EQ (host.count (*bands[0].frequencyParameter, orvia::test::eqpanel::HostLog::end), 1);
    // The button held over the panel goes up over the editor.
    pad.release (*editor, { 10, 10 });
}
} // namespace
