/*
 * Checks a slider that edits one modulation connection by driving it and then reading the result
 * back from the modulation manager, the highlight state, the message bus or rendered pixels. A
 * base fixture picks a parameter p, connects macro1 to it and binds the slider to that pair. A
 * derived fixture puts the slider in a desktop window for gestures that need a pointer, and
 * another renders it to an image to sample its rings. The slider works as an offset control: a
 * press fixes a start, the travel is added to that start, and the value falls back to zero on
 * release. Tests therefore judge the stored amount or depth range, and look at the slider's own
 * value mainly to confirm the offset and its reset.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ModulationControlTestSupport.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/KitImageProbes.h"

// The modulation slider on the real processor's modulation: connections are
// made through the manager, the slider is bound as its owner binds it, and
// gestures go through a window as the framework receives them.
namespace
{
using orvia::test::entriesOf;
using orvia::test::findEntry;
using orvia::test::near;

// Plain ints rather than ModifierKeys objects, so the case tables can combine them with | and hand
// them to the mouse helpers, with 0 for no keys.
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

// Colours are 0xAARRGGBB. They are compared through near() rather than for equality, which leaves
// room for small rendering differences.
constexpr juce::uint32 ordinaryValue = 0xFF8D7AFF;
constexpr juce::uint32 ordinaryTrack = 0xFF665CEA;
constexpr juce::uint32 emphasisedTrack = 0xFFA78500;

// Base for all tests here. It needs no window, so tests that call the slider's methods directly
// use it as it is, while pointer tests derive from it. The connection under test is the pair (p,
// macro1) unless a test binds another with show().
class ModulationSliderSuite : public orvia::test::ModulationControlSuite
{
protected:
    void SetUp() override
    {
        // A parameter outside the modulators, so every active one may drive its depth.
        p = findParameter ({ macro1, macro2 }, [] (const TVKParameter& candidate)
                           { return TVKModulation::modulatorForNode (candidate.getSpec().nodeID) == -1; });
        // Stops before a slider exists if no parameter qualified; every later call indexes the
        // manager with p, and a negative index names no parameter.
        ASSERT_GE (p, 0);
        slider = std::make_unique<TVKModulationSlider> (realInterface(), nullptr);
    }

    void TearDown() override
    {
        // The slider was built on realInterface(), which belongs to the parent fixture, so it has
        // to be gone before that fixture is torn down.
        slider.reset();
        ModulationControlSuite::TearDown();
    }

    // Shows (p, m) on the slider and binds it to that connection's amount, as
    // its owner does.
    void show (int parameter, int m)
    {
        // The node ID and the property ID both come from the same parameter, so the slider listens
        // to the amount of exactly the pair it is told to show.
        auto& bound = parameterAt (parameter);
        // Some tests call show() more than once on one slider, so the earlier binding is dropped
        // first. The index and modulator are set before attaching, so that anything attaching sets
        // off already sees the new pair.
        slider->detachFromValueTrees();
        slider->parameterIndex = parameter;
        slider->shownModulator = m;
        slider->attachToValueTree (bound.getSpec().nodeID, bound.getModulationPropertyID (0, m));
    }

    // The usual start of a test: macro1 drives p by the given amount, the slider shows that
    // connection and nothing is highlighted. Tests that expect a highlight of -1 or no emphasis
    // depend on that last step.
    void connectShown (float amount = 0.25f)
    {
        connect (p, macro1, amount);
        show (p, macro1);
        restHighlight();
    }

    // Lets source modulate the depth of (p, macro1), which must already be connected. It goes
    // straight to the manager, so none of the slider's own acceptance checks run, and the amount
    // given to connectShown() stays: the drag test below still starts from 0.4. The slider is not
    // bound again, so it has to notice the new depth modulator by itself.
    void connectDepth (int source, float range)
    {
        manager().connectDepthModulator (p, source, macro1, false, true);
        manager().setDepthModulationRange (p, macro1, range);
        restHighlight();
    }

    // Both readers ask the manager, not the slider, so an expectation on them covers the whole way
    // from gesture to stored value.
    float amount() { return manager().getModulationAmount (p, macro1); }
    float range() { return manager().getDepthModulationRange (p, macro1); }

    // Stays -1 until SetUp has found a parameter.
    int p = -1;
    std::unique_ptr<TVKModulationSlider> slider;
};

// The slider in a window of the virtual display, under the pointer lock: a
// drag with Ctrl or Alt would be a velocity drag, which moves the pointer.
class ModulationSliderOnScreen : public ModulationSliderSuite
{
protected:
    // The slider is 40 by 40 at (130, 220), so its centre is (150, 240) in the window. The longest
    // drags used, 125 up and 200 down, end at y = 115 and y = 440, both inside the 460-pixel
    // height.
    void SetUp() override
    {
        // May end SetUp here, before the slider or window has been made; TearDown copes with both
        // being null.
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (pointerLock.isHeld());
        ModulationSliderSuite::SetUp();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 40, 40, 300, 460 });
        slider->setBounds (130, 220, 40, 40);
        window->addAndMakeVisible (*slider);
        // Lets the messages queued by opening the window run now, so they can't arrive in the
        // middle of a gesture.
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        // Either can be null: SetUp may have stopped early, and the lifetime test destroys the
        // slider itself. The slider belongs to the fixture and not to the window, so it is taken
        // out first, destroyed by the base TearDown, and the window follows.
        if (slider != nullptr && window != nullptr)
            window->removeChildComponent (slider.get());

        ModulationSliderSuite::TearDown();
        window.reset();
    }

    // Local coordinates, as the mouse helpers take them. y grows downwards, so a positive count
    // gives a point higher up and a negative one a point below the centre.
    juce::Point<int> centre() const { return slider->getLocalBounds().getCentre(); }
    juce::Point<int> above (int pixels) const { return centre().translated (0, -pixels); }

    // (10, 10) in the window lies well clear of the slider, which starts at (130, 220).
    void leave() { orvia::test::movePointerOnto (*window, window->localPointToGlobal (juce::Point<int> { 10, 10 })); }

    // From outside: the framework may have put the slider under its last
    // known pointer position when the window appeared.
    bool hover()
    {
        // Leaving first turns the move that follows into a real entry, so the slider's enter
        // handling runs even if the pointer already lay over it.
        leave();
        return orvia::test::movePointerOnto (*slider, slider->localPointToGlobal (centre()));
    }

    // The framework's handling of a key change while the pointer is over the
    // slider, as the window's key handler hands it on.
    void holdKeys (int keys)
    {
        // currentModifiers is global to the process, so it is cleared again at once and no key
        // leaks into the next gesture. What lasts after this call is the state the slider itself
        // recorded, such as shiftHeld.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (keys);
        slider->getPeer()->handleModifierKeysChange();
        juce::ModifierKeys::currentModifiers = {};
    }

    // As the first member it is constructed before the window and mouse helper and destroyed after
    // them, so the lock covers the whole life of the window, including SetUp and TearDown.
    orvia::test::PointerLock pointerLock;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    orvia::test::ModulationMouse mouse;
};

//==============================================================================
// Drags

TEST_F (ModulationSliderOnScreen, DragMovesTheAmountByTwiceTheSignedSquareOfTheTravel)
{
    connectShown();
    EXPECT_EQ (slider->getComponentID(), "ModSlider");

    // One drag: the amount before it, the pixels travelled upward, the slider's own value at the
    // end of the travel and the amount then stored.
    struct Case
    {
        // The stored result is start plus slider value, limited to -1..1. From 0.5, 25 pixels give
        // d = 0.2, a value of 2 * 0.04 = 0.08 and an amount of 0.58; 125 pixels give d = 1, a
        // value of 2 and 2.5 cut to 1. From -0.8, 200 pixels down limit d to -1 and end at -1.
        float start;
        int upward;
        double sliderValue;
        float written;
    };

    // d = upward / 125, limited to -1..1; the value is 2 d |d|.
    const Case cases[] = {
        { 0.0f, 50, 0.32, 0.32f },    { 0.0f, -50, -0.32, -0.32f }, { 0.5f, 25, 0.08, 0.58f }, { 0.5f, 125, 2.0, 1.0f },
        { -0.8f, -200, -2.0, -1.0f }, { 0.9f, -125, -2.0, -1.0f },  { -0.3f, 0, 0.0, -0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " dragged " + juce::String (c.upward));
        // Set before the press, because the press is what fixes the start that the travel is added
        // to.
        manager().setModulationAmount (p, macro1, c.start);

        mouse.press (*slider, centre());
        EXPECT_TRUE (slider->isDragging);
        mouse.dragTo (*slider, above (c.upward));
        EXPECT_NEAR (slider->getValue(), c.sliderValue, 1.0e-6);
        EXPECT_NEAR (amount(), c.written, 1.0e-5f);
        mouse.release (*slider, above (c.upward));

        // The value returns to zero once the button is up. The amount is checked again after it,
        // since that return must not be written to the connection as one more change.
        EXPECT_EQ (slider->getValue(), 0.0);
        EXPECT_FALSE (slider->isDragging);
        EXPECT_NEAR (amount(), c.written, 1.0e-5f);
    }
}

TEST_F (ModulationSliderOnScreen, DragIsRelativeToItsStartAndRestsAtZeroAfterRelease)
{
    connectShown (0.5f);

    // Each change is added to the amount at the press, not to the previous result: 0.5 + 0.3 =
    // 0.8, then 0.5 + 2.0 limited to 1.0, then 0.8 again. If limited values were accumulated, the
    // last step would stay at 1.0.
    mouse.press (*slider, centre());
    slider->setValue (0.3, juce::sendNotificationSync);
    EXPECT_NEAR (amount(), 0.8f, 1.0e-5f);
    slider->setValue (2.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (amount(), 1.0f);
    slider->setValue (0.3, juce::sendNotificationSync);
    EXPECT_NEAR (amount(), 0.8f, 1.0e-5f);
    mouse.release (*slider, centre());
    EXPECT_EQ (slider->getValue(), 0.0);

    // The next drag starts from what the last one left.
    mouse.press (*slider, centre());
    // The new start is 0.8, so an offset of 0.1 gives 0.9; with the first drag's start of 0.5 it
    // would give 0.6.
    slider->setValue (0.1, juce::sendNotificationSync);
    EXPECT_NEAR (amount(), 0.9f, 1.0e-5f);
    mouse.release (*slider, centre());
}

TEST_F (ModulationSliderOnScreen, WithADepthModulatorTheDragEditsTheRangeUnlessShiftIsHeld)
{
    connectShown (0.4f);
    connectDepth (macro2, 0.2f);

    // 50 pixels are worth 0.32, so the range goes from 0.2 to 0.52 and the amount stays at 0.4.
    mouse.press (*slider, centre());
    mouse.dragTo (*slider, above (50));
    EXPECT_NEAR (range(), 0.52f, 1.0e-5f);
    EXPECT_NEAR (amount(), 0.4f, 1.0e-5f);
    mouse.release (*slider, above (50));

    // With Shift the same travel goes to the amount, 0.4 + 0.32 = 0.72, and the range keeps its
    // 0.52.
    mouse.press (*slider, centre(), shift);
    mouse.dragTo (*slider, above (50), shift);
    EXPECT_NEAR (amount(), 0.72f, 1.0e-5f);
    EXPECT_NEAR (range(), 0.52f, 1.0e-5f);
    mouse.release (*slider, above (50), shift);

    // Shift pressed or released mid-drag switches from the next change on,
    // each property taking the whole travel from its own start.
    mouse.press (*slider, centre());
    // Starts are range 0.52 and amount 0.72. 25 pixels give a range of 0.6; at 50 with Shift the
    // amount becomes 1.04, limited to 1. Back without Shift at 25 below the centre, the range is
    // 0.52 - 0.08 = 0.44, measured from the press and not from 0.6. Neither switch undoes what the
    // other property had reached.
    mouse.dragTo (*slider, above (25));
    EXPECT_NEAR (range(), 0.6f, 1.0e-5f);
    mouse.dragTo (*slider, above (50), shift);
    EXPECT_NEAR (amount(), 1.0f, 1.0e-5f);
    EXPECT_NEAR (range(), 0.6f, 1.0e-5f);
    mouse.dragTo (*slider, above (-25));
    EXPECT_NEAR (range(), 0.44f, 1.0e-5f);
    EXPECT_NEAR (amount(), 1.0f, 1.0e-5f);
    mouse.release (*slider, above (-25));
}

TEST_F (ModulationSliderOnScreen, TheWheelNudgesTheAmountFromZero)
{
    connectShown (0.25f);
    // The wheel event enters through the peer, in peer coordinates, so the framework itself has to
    // find the slider under the pointer. A component has a peer only while it sits in a window on
    // the desktop.
    auto* peer = slider->getPeer();
    ASSERT_NE (peer, nullptr);
    // Horizontal delta 0, vertical delta 0.5; the flags say not reversed, not smooth and not
    // inertial.
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                            peer->globalToLocal (slider->localPointToGlobal (centre()).toFloat()),
                            juce::Time::currentTimeMillis(), wheel);

    // Only the direction is checked, as the size of a wheel step is not laid down here. The value
    // must be back at zero although no press or release took place, or the next notch would start
    // from a leftover offset.
    EXPECT_GT (amount(), 0.25f);
    EXPECT_EQ (slider->getValue(), 0.0);
    EXPECT_FALSE (slider->isDragging);
}

//==============================================================================
// Clicks

TEST_F (ModulationSliderOnScreen, DoubleClicksZeroRemoveOrLeaveTheConnectionByKeys)
{
    // stillConnected tells whether the connection survives the double click, and zeroed whether
    // both the amount and the depth range were cleared.
    struct Case
    {
        const char* name;
        int keys;
        bool stillConnected;
        bool zeroed;
    };

    const Case cases[] = {
        { "plain", 0, true, true },
        { "Alt", alt, false, false },
        { "Shift", shift, true, false },
        { "Ctrl", ctrl, true, false },
        { "Shift+Alt", shift | alt, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Connected afresh on each pass, because the pass before ended with the connection
        // removed, either by the Alt double click or by the cleanup below.
        connectShown (0.6f);
        // A range of its own, set without a depth modulator, shows that a plain double click
        // clears both numbers and that the other key combinations leave both alone.
        manager().setDepthModulationRange (p, macro1, 0.3f);

        mouse.doubleClick (*slider, c.keys);

        EXPECT_EQ (manager().isModulatorConnected (p, macro1), c.stillConnected);

        // After the Alt case there is no connection left whose values could be read.
        if (c.stillConnected)
        {
            EXPECT_NEAR (amount(), c.zeroed ? 0.0f : 0.6f, 1.0e-5f);
            EXPECT_NEAR (range(), c.zeroed ? 0.0f : 0.3f, 1.0e-5f);
            // Shift+Alt flipped polarity on each press: back where it was.
            EXPECT_FALSE (manager().isModulationBipolar (p, macro1));
            (void) manager().disconnectModulator (p, macro1);
        }
    }
}

TEST_F (ModulationSliderOnScreen, ShiftAltClickFlipsPolarityWithoutMovingTheAmount)
{
    connectShown (0.3f);

    // One click is one press and so one flip. The second click flips back, which is why the
    // Shift+Alt double click above ends unipolar.
    mouse.click (*slider, shift | alt);
    EXPECT_TRUE (manager().isModulationBipolar (p, macro1));
    EXPECT_NEAR (amount(), 0.3f, 1.0e-6f);
    EXPECT_FALSE (slider->isDragging);

    mouse.click (*slider, shift | alt);
    EXPECT_FALSE (manager().isModulationBipolar (p, macro1));
}

TEST_F (ModulationSliderOnScreen, CtrlPressLeavesTheMatrixToTheOwnerWhileItExists)
{
    connectShown();
    // With the matrix view present, a Ctrl press must neither start a drag nor open a menu on the
    // slider. closeOpenMenus() doubles as the check, since its result tells whether a menu was
    // open.
    manager().matrixViewAvailable = true;

    mouse.press (*slider, centre(), ctrl);
    EXPECT_FALSE (slider->isDragging);
    mouse.release (*slider, centre(), ctrl);

    EXPECT_FALSE (orvia::test::closeOpenMenus());
}

TEST_F (ModulationSliderOnScreen, RightClickOpensTheMenuAndKeepsTheConnectionHighlightedUntilItCloses)
{
    connectShown();

    mouse.click (*slider, 0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (slider->menuOpen);
    EXPECT_EQ (highlight().getHighlightedModulator(), macro1);

    // Leaving would normally drop the highlight, as the hover test shows; while the menu is open
    // it has to stay on macro1.
    leave();
    EXPECT_EQ (highlight().getHighlightedModulator(), macro1);

    // The result confirms that a menu really was showing. Its closing is reported through the
    // message queue, so the queue must run before menuOpen and the highlight are read. The pointer
    // is already off the slider by then, so nothing stays highlighted.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (slider->menuOpen);
    EXPECT_EQ (highlight().getHighlightedModulator(), -1);
    // The closed menu leaves no child component on the slider, and closing it without a choice
    // leaves the connection as it was.
    EXPECT_EQ (slider->getNumChildComponents(), 0);
    EXPECT_TRUE (manager().isModulatorConnected (p, macro1));

    // Alt with the right button opens nothing.
    mouse.click (*slider, alt, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (slider->menuOpen);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (ModulationSliderOnScreen, MenuClosingAfterTheSliderIsGoneLifetime)
{
    connectShown();
    mouse.click (*slider, 0, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (slider->menuOpen);

    // The slider goes while its menu is still open, so the closing that follows has to cope with a
    // slider that no longer exists. Reaching the last expectation with the connection intact is
    // the result wanted.
    window->removeChildComponent (slider.get());
    slider.reset();
    orvia::test::closeOpenMenus();

    EXPECT_TRUE (manager().isModulatorConnected (p, macro1));
}

//==============================================================================
// Hover and highlight

TEST_F (ModulationSliderOnScreen, HoverHighlightsTheShownOrDepthModulatorAndShiftSwitchesThem)
{
    connectShown();

    // Without a depth modulator, hovering highlights the modulator shown, macro1.
    ASSERT_TRUE (hover());
    EXPECT_EQ (highlight().getHighlightedModulator(), macro1);
    EXPECT_TRUE (slider->getTooltip().startsWith ("Modulation Slider"));
    EXPECT_EQ (slider->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    leave();
    EXPECT_EQ (highlight().getHighlightedModulator(), -1);

    // With one, the same hover stands for the depth: macro2 is highlighted and the tooltip
    // changes, although the slider was not bound again.
    connectDepth (macro2, 0.5f);
    ASSERT_TRUE (hover());
    EXPECT_EQ (highlight().getHighlightedModulator(), macro2);
    EXPECT_TRUE (slider->getTooltip().startsWith ("Depth Modulation Slider"));

    // The pointer does not move here, so the highlight has to follow the key change itself, to
    // macro1 with Shift and back to macro2 without.
    holdKeys (shift);
    EXPECT_TRUE (slider->shiftHeld);
    EXPECT_EQ (highlight().getHighlightedModulator(), macro1);
    holdKeys (0);
    EXPECT_FALSE (slider->shiftHeld);
    EXPECT_EQ (highlight().getHighlightedModulator(), macro2);

    leave();
    EXPECT_EQ (highlight().getHighlightedModulator(), -1);
}

TEST_F (ModulationSliderOnScreen, ADragEndingAwayFromTheSliderUnhighlightsIt)
{
    connectShown();
    ASSERT_TRUE (hover());

    // The release point is (50, 90) in window coordinates, or (30, 70) when counted from the
    // slider's origin: inside the window but outside the slider.
    mouse.press (*slider, centre(), shift);
    mouse.dragTo (*slider, { -100, -150 }, shift);
    mouse.release (*slider, { -100, -150 }, shift);

    // No key change is ever sent for Shift here, so the end of the drag has to clear shiftHeld as
    // well as the highlight that hovering set.
    EXPECT_EQ (highlight().getHighlightedModulator(), -1);
    EXPECT_FALSE (slider->shiftHeld);
}

TEST_F (ModulationSliderSuite, EmphasisFollowsTheHighlightState)
{
    connectShown();
    EXPECT_FALSE (slider->isEmphasisedModulator);

    // Selecting macro1 is enough, with no pointer involved; the slider must pick up the change
    // from the shared highlight state, and drop it again when that state is put to rest.
    highlight().setSelectedModulator (macro1);
    EXPECT_TRUE (slider->isEmphasisedModulator);

    restHighlight();
    EXPECT_FALSE (slider->isEmphasisedModulator);
}

//==============================================================================
// Depth drops

TEST_F (ModulationSliderSuite, DropsAreTakenOnlyFromModulationSourcesThatMayDriveTheDepth)
{
    connectShown (0.4f);
    const auto inactive = inactiveSlotModulator();
    ASSERT_GE (inactive, 0);

    // Builds the description the slider accepts: an array whose first element names the kind of
    // source and whose second is the modulator index.
    const auto source = [] (const juce::var& element0, const juce::var& element1) {
        return juce::var (juce::Array<juce::var> { element0, element1 });
    };

    // The first cases are malformed on purpose: no value, a bare string and an array too short to
    // hold an index. The slider has to turn them down without relying on a second element.
    struct Case
    {
        const char* name;
        juce::var description;
        bool wanted;
    };

    const Case cases[] = {
        { "void", juce::var(), false },
        { "a string", juce::var ("modulation source"), false },
        { "one element", juce::var (juce::Array<juce::var> { "modulation source" }), false },
        { "another kind", source ("preset", macro2), false },
        { "the shown modulator", source ("modulation source", macro1), false },
        { "an inactive slot modulator", source ("modulation source", inactive), false },
        { "out of range", source ("modulation source", 20), false },
        { "the other macro", source ("modulation source", macro2), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (slider->isInterestedInDragSource ({ c.description, nullptr, {} }), c.wanted);
    }

    // Shift and Alt are held during the drop because together they flip polarity on a click; the
    // drop must not do that, so bipolar is expected to be false below.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (shift | alt);
    slider->itemDropped ({ source ("modulation source", macro2), nullptr, {} });
    juce::ModifierKeys::currentModifiers = {};

    // Accepting a depth source moves the amount into the depth range: 0.4 becomes the range and
    // the amount falls to 0.
    const auto connection = manager().getConnection (p, macro1);
    EXPECT_TRUE (connection.hasDepthModulation);
    EXPECT_EQ (connection.depthModulator, macro2);
    EXPECT_NEAR (connection.depthRange, 0.4f, 1.0e-6f);
    EXPECT_EQ (connection.amount, 0.0f);
    EXPECT_FALSE (connection.bipolar);

    // A connection with a depth modulator refuses another.
    const auto active = activeSlotModulator();
    // This slot modulator is active and could otherwise drive the depth, so the refusal must come
    // from the connection already having a depth modulator.
    ASSERT_GE (active, 0);
    EXPECT_FALSE (slider->isInterestedInDragSource ({ source ("modulation source", active), nullptr, {} }));
    EXPECT_FALSE (slider->isInterestedInDragSource ({ source ("modulation source", 3), nullptr, {} }));
}

TEST_F (ModulationSliderSuite, ADepthSourceIsNeverThisParametersOwnNodeOrAnInactiveSlotModulator)
{
    const auto active = activeSlotModulator();
    const auto inactive = inactiveSlotModulator();
    ASSERT_GE (active, 0);
    ASSERT_GE (inactive, 0);
    // The node behind the active slot modulator is used to find one of that modulator's own
    // parameters, giving a connection whose target and candidate source share a node.
    const auto activeNode = TVKModulation::nodeForModulator (active);

    // A parameter of the active slot modulator, reached by the first macro.
    const auto own = findParameter ({ macro1 }, [activeNode] (const TVKParameter& candidate)
                                    { return candidate.getSpec().nodeID == activeNode; });
    ASSERT_GE (own, 0);
    // Replaces p as the shown target, since p was chosen to lie outside all modulators and so
    // could not meet the own-node rule.
    connect (own, macro1);
    show (own, macro1);

    struct Case
    {
        const char* name;
        int modulator;
        bool accepted;
    };

    const Case cases[] = {
        { "the other macro", macro2, true }, { "the shown modulator", macro1, false },
        { "its own node", active, false },   { "an inactive slot modulator", inactive, false },
        { "below the range", -1, false },    { "above the range", 20, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (slider->canAddDepthSource (c.modulator), c.accepted);
    }

    // Without a connection to drive there is no depth to modulate.
    (void) manager().disconnectModulator (own, macro1);
    EXPECT_FALSE (slider->canAddDepthSource (macro2));
}

//==============================================================================
// Menu

TEST_F (ModulationSliderSuite, MenuItemsFollowTheConnectionsState)
{
    connectShown();
    const auto inactive = inactiveSlotModulator();
    const auto active = activeSlotModulator();

    // An empty text stands for a separator. The submenu entry has text but id 0, since it opens
    // further choices and is not one itself.
    struct Expected
    {
        int id;
        juce::String text;
    };

    // The size is asserted before any indexing. A failed ASSERT returns from this lambda alone, so
    // the checks after it in the test still run.
    const auto check = [this] (const std::vector<Expected>& expected)
    {
        const auto entries = entriesOf (slider->createMenu());
        ASSERT_EQ (entries.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (expected[i].text);
            EXPECT_EQ (entries[i].id, expected[i].id);
            EXPECT_EQ (entries[i].text, expected[i].text);
            EXPECT_FALSE (entries[i].ticked);
            EXPECT_EQ (entries[i].separator, expected[i].text.isEmpty());
        }
    };

    const auto removeText = "Remove: " + nameOf (macro1);
    check ({ { 1, "Set bipolar" }, { 3, "Set bypassed" }, { 0, "" }, { 6, removeText }, { 0, "Add depth mod" } });

    // The depth submenu holds exactly the modulators that may drive the depth.
    const auto menu = slider->createMenu();
    const auto entries = entriesOf (menu);
    const auto* add = findEntry (entries, "Add depth mod");
    ASSERT_NE (add, nullptr);
    ASSERT_NE (add->subMenu, nullptr);
    EXPECT_TRUE (add->enabled);
    const auto sources = entriesOf (*add->subMenu);

    // Compares the submenu with canAddDepthSource() for every modulator, so the menu and the drop
    // rule can't drift apart. Ids are 10 plus the modulator index, the form performMenuItem() is
    // given as addDepthFirstId + index.
    for (int i = 0; i < TVKModulation::numModulators; ++i)
    {
        const auto* item = findEntry (sources, nameOf (i));
        EXPECT_EQ (item != nullptr, slider->canAddDepthSource (i)) << "modulator " << i;

        if (item != nullptr)
            EXPECT_EQ (item->id, 10 + i);
    }

    // Fixed expectations beside the loop, which would also pass if the menu and
    // canAddDepthSource() were wrong in the same way.
    EXPECT_NE (findEntry (sources, nameOf (macro2)), nullptr);
    EXPECT_NE (findEntry (sources, nameOf (active)), nullptr);
    EXPECT_EQ (findEntry (sources, nameOf (inactive)), nullptr);
    EXPECT_EQ (findEntry (sources, nameOf (macro1)), nullptr);

    // The polarity and bypass items name the state a choice leads to, so a bipolar, bypassed
    // connection offers 2 and 4 in place of 1 and 3. The matrix item appears with its own
    // separator only when the view is available.
    manager().setModulationBipolar (p, macro1, true);
    manager().setModulationBypassed (p, macro1, true);
    manager().matrixViewAvailable = true;
    check ({ { 2, "Set unipolar" },
             { 4, "Set active" },
             { 0, "" },
             { 5, "View in Mod Matrix" },
             { 0, "" },
             { 6, removeText },
             { 0, "Add depth mod" } });

    // Back to the first state, so the next list differs from it by the depth modulator alone: the
    // removal item takes the place of the submenu.
    manager().matrixViewAvailable = false;
    manager().setModulationBipolar (p, macro1, false);
    manager().setModulationBypassed (p, macro1, false);
    connectDepth (macro2, 0.5f);
    check ({ { 1, "Set bipolar" },
             { 3, "Set bypassed" },
             { 0, "" },
             { 6, removeText },
             { 7, "Remove Depth Mod: " + nameOf (macro2) } });

    // The panel item depends on which modulator is listed here: macro1, the one shown, gives id 8,
    // and macro2, the depth source, gives id 9.
    manager().quickViewState->quickViewModulators = { macro1 };
    check ({ { 1, "Set bipolar" },
             { 3, "Set bypassed" },
             { 0, "" },
             { 6, removeText },
             { 7, "Remove Depth Mod: " + nameOf (macro2) },
             { 0, "" },
             { 8, "Show modulator panel" } });

    manager().quickViewState->quickViewModulators = { macro2 };
    check ({ { 1, "Set bipolar" },
             { 3, "Set bypassed" },
             { 0, "" },
             { 6, removeText },
             { 7, "Remove Depth Mod: " + nameOf (macro2) },
             { 0, "" },
             { 9, "Show depth mod panel" } });
}

// Collects every bypass notification as a (parameter, modulator) pair, so a test can check how
// many arrived as well as whom they named.
struct BypassRecorder final : public TVKModulationManager::Listener
{
    using TVKModulationManager::Listener::Listener;
    void connectionBypassChanged (int parameter, int modulator) override { heard.push_back ({ parameter, modulator }); }
    std::vector<std::pair<int, int>> heard;
};

TEST_F (ModulationSliderSuite, MenuChoicesEditThePolarityAndBypassOfTheConnection)
{
    connectShown();
    BypassRecorder bypass (realInterface());

    // The cases run in sequence on one connection and each row gives the state after its choice: 1
    // sets bipolar, 3 adds bypass, 2 clears bipolar while bypass stays, 4 clears bypass. Id 0 is
    // what JUCE reports for a menu closed without a choice, and it changes nothing.
    struct Case
    {
        int id;
        bool bipolar;
        bool bypassed;
        bool toldBypass;
    };

    const Case cases[] = {
        { 1, true, false, false }, { 3, true, true, true },    { 2, false, true, false },
        { 4, false, false, true }, { 0, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Emptied for each case so the count belongs to one choice: one notification for a bypass
        // change, none for a polarity change.
        bypass.heard.clear();
        slider->performMenuItem (c.id, p, macro1);
        EXPECT_EQ (manager().isModulationBipolar (p, macro1), c.bipolar);
        EXPECT_EQ (manager().isModulationBypassed (p, macro1), c.bypassed);
        EXPECT_EQ (bypass.heard.size(), c.toldBypass ? 1u : 0u);

        if (c.toldBypass && ! bypass.heard.empty())
            EXPECT_EQ (bypass.heard.front(), std::make_pair (p, macro1));
    }

    EXPECT_TRUE (manager().isModulatorConnected (p, macro1));
}

TEST_F (ModulationSliderSuite, MenuChoicesAddAndRemoveDepthModulationAndTheConnection)
{
    connectShown (0.4f);
    const auto active = activeSlotModulator();
    ASSERT_GE (active, 0);

    // Adding from the menu moves 0.4 from the amount to the depth range, just as a drop does.
    slider->performMenuItem (TVKModulationSlider::addDepthFirstId + active, p, macro1);
    auto connection = manager().getConnection (p, macro1);
    EXPECT_EQ (connection.depthModulator, active);
    EXPECT_NEAR (connection.depthRange, 0.4f, 1.0e-6f);
    EXPECT_EQ (connection.amount, 0.0f);

    // Removing the depth modulator hands the range back: the amount is 0.4 again, so adding and
    // then removing loses nothing.
    slider->performMenuItem (TVKModulationSlider::removeDepthId, p, macro1);
    connection = manager().getConnection (p, macro1);
    EXPECT_FALSE (connection.hasDepthModulation);
    EXPECT_NEAR (connection.amount, 0.4f, 1.0e-6f);

    slider->performMenuItem (TVKModulationSlider::removeId, p, macro1);
    EXPECT_FALSE (manager().isModulatorConnected (p, macro1));
}

TEST_F (ModulationSliderSuite, MenuChoicesOpenTheMatrixAndPanelsThroughTheBus)
{
    connectShown();
    orvia::test::BusRecorder bus (realInterface(), { "OPEN_MOD_MATRIX", "SHOW_MODULATOR_QUICK_VIEW" });
    // The bus callback and the slider's own callback write to the same list, which makes their
    // order relative to each other visible.
    juce::StringArray order;
    bus.callback = [&order, &bus] (const TVKMessage* message)
    {
        order.add (message->name);
        bus.arguments.push_back ({ message->arg1, message->arg2, message->arg3, message->arg4 });
    };
    slider->onViewInModMatrix = [&order] { order.add ("select in matrix"); };

    manager().matrixViewAvailable = true;
    slider->performMenuItem (TVKModulationSlider::viewInMatrixId, p, macro1);
    orvia::test::dispatchPendingMessages();
    // The owner is told to select the connection before the message that opens the matrix goes
    // out.
    EXPECT_EQ (order, juce::StringArray ({ "select in matrix", "OPEN_MOD_MATRIX" }));

    // The matrix went while the menu was open: nothing.
    order.clear();
    // Availability has to be looked up when the choice is carried out, not when the menu was
    // built.
    manager().matrixViewAvailable = false;
    slider->performMenuItem (TVKModulationSlider::viewInMatrixId, p, macro1);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (order.isEmpty());

    // The first OPEN_MOD_MATRIX message left its arguments here, and the size check below expects
    // those of the panel message alone.
    bus.arguments.clear();
    slider->performMenuItem (TVKModulationSlider::showModulatorPanelId, p, macro1);
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (order, juce::StringArray ({ "SHOW_MODULATOR_QUICK_VIEW" }));
    ASSERT_EQ (bus.arguments.size(), 1u);
    // The message carries the modulator index and 1, and leaves its third argument void. The same
    // choice also highlights that modulator.
    EXPECT_EQ ((int) bus.arguments[0][0], macro1);
    EXPECT_EQ ((int) bus.arguments[0][1], 1);
    EXPECT_TRUE (bus.arguments[0][2].isVoid());
    EXPECT_EQ (highlight().getHighlightedModulator(), macro1);

    // No depth source: its panel item does nothing.
    order.clear();
    slider->performMenuItem (TVKModulationSlider::showDepthPanelId, p, macro1);
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (order.isEmpty());
}

TEST_F (ModulationSliderSuite, AChoiceReReadsTheConnectionItActsOn)
{
    connectShown (0.4f);
    const auto menu = slider->createMenu();

    // The matrix removed the connection while the menu was open.
    (void) manager().disconnectModulator (p, macro1);
    // The ids and the pair are those of a menu built while the connection existed. None of these
    // choices may bring it back or leave polarity, bypass or depth state on the unconnected pair.
    slider->performMenuItem (TVKModulationSlider::setBipolarId, p, macro1);
    slider->performMenuItem (TVKModulationSlider::setBypassedId, p, macro1);
    slider->performMenuItem (TVKModulationSlider::addDepthFirstId + macro2, p, macro1);
    EXPECT_FALSE (manager().isModulatorConnected (p, macro1));
    EXPECT_FALSE (manager().isModulationBipolar (p, macro1));
    EXPECT_FALSE (manager().isModulationBypassed (p, macro1));
    EXPECT_FALSE (manager().getConnection (p, macro1).hasDepthModulation);

    // Another depth modulator arrived meanwhile: adding one more is refused,
    // and removal takes the one there now.
    connectShown (0.4f);
    const auto active = activeSlotModulator();
    ASSERT_GE (active, 0);
    // Stands for a change made elsewhere while the menu was open; the later request for macro2
    // must not replace this modulator.
    connectDepth (active, 0.3f);
    slider->performMenuItem (TVKModulationSlider::addDepthFirstId + macro2, p, macro1);
    EXPECT_EQ (manager().getConnection (p, macro1).depthModulator, active);

    slider->performMenuItem (TVKModulationSlider::removeDepthId, p, macro1);
    EXPECT_FALSE (manager().getConnection (p, macro1).hasDepthModulation);
}

//==============================================================================
// Rings

// A 101-pixel slider: its rings are centred on the middle of pixel 50.
class ModulationSliderRings : public ModulationSliderSuite
{
protected:
    // An odd size puts the centre in the middle of pixel 50, so a one-pixel line through it fills
    // one column or row. The single ring is 30.3 thick, which puts its middle at a radius of (101
    // - 30.3) / 2 = 35.35.
    static constexpr int size = 101;
    static constexpr float centre = 50.5f;

    juce::Image paint()
    {
        // Calls paint() directly on an image, so the ring tests need neither a window nor a
        // display.
        slider->setSize (size, size);
        return orvia::test::renderImage (size, size, [this] (juce::Graphics& g) { slider->paint (g); });
    }

    // The pixel at `degrees` clockwise from twelve o'clock, `radius` from the centre.
    static juce::Colour at (const juce::Image& image, float degrees, float radius)
    {
        // Sine goes to x and cosine is subtracted from y because the angle runs clockwise from the
        // top and y grows downwards. 90 degrees at radius 20 gives (70.5, 50.5) and so pixel (70,
        // 50).
        const auto angle = juce::degreesToRadians (degrees);
        const auto x = centre + radius * std::sin (angle);
        const auto y = centre - radius * std::cos (angle);
        return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
    }

    // Mid-ring of the single ring: area inset 0.15 w, thickness 0.3 w.
    static constexpr float ringRadius = (size - 0.3f * size) / 2.0f;
};

TEST_F (ModulationSliderRings, TheValueArcSpansThe300DegreeTrackByTheAmount)
{
    // valueAt and trackAt are angles that must show the value and track colours. For 0.5 the end
    // is 210 + 0.75 * 300 = 435, or 75 degrees, so 70 is inside the arc and 80 beyond it. The
    // samples keep a few degrees away from arc ends and from the tick, where colours mix.
    struct Case
    {
        const char* name;
        float amount;
        bool bipolar;
        std::vector<float> valueAt;
        std::vector<float> trackAt;
    };

    // Proportion (amount + 1) / 2 of 300 degrees from 210: unipolar arcs grow
    // from twelve o'clock, bipolar ones mirror about it.
    const Case cases[] = {
        { "unipolar -0.25 runs 37.5 degrees anticlockwise", -0.25f, false, { -33.0f, -5.0f }, { -42.0f, 5.0f, 90.0f } },
        { "bipolar 0.25 spans 37.5 degrees each side", 0.25f, true, { -33.0f, 33.0f }, { -42.0f, 42.0f, 120.0f } },
        { "unipolar 0.5 reaches 75 degrees", 0.5f, false, { 5.0f, 70.0f }, { 80.0f, -5.0f } },
        { "bipolar -0.5 still spans the top", -0.5f, true, { -70.0f, 20.0f, 70.0f }, { -80.0f, 80.0f } },
        { "unipolar 1 fills the right half", 1.0f, false, { 10.0f, 140.0f }, { -10.0f, -140.0f } },
        { "unipolar 0 draws no value", 0.0f, false, {}, { -20.0f, 20.0f, -140.0f, 140.0f } },
    };

    connectShown();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager().setModulationAmount (p, macro1, c.amount);
        manager().setModulationBipolar (p, macro1, c.bipolar);
        const auto image = paint();

        for (const auto degrees : c.valueAt)
            EXPECT_TRUE (near (at (image, degrees, ringRadius), ordinaryValue)) << degrees;

        for (const auto degrees : c.trackAt)
            EXPECT_TRUE (near (at (image, degrees, ringRadius), ordinaryTrack)) << degrees;

        // The track is open at the bottom.
        EXPECT_EQ (at (image, 180.0f, ringRadius).getAlpha(), 0);
    }
}

TEST_F (ModulationSliderRings, TheTickMarksTheValueAngleBrightWhenEmphasised)
{
    connectShown();

    // degrees is where the tick must be, and trackDegrees a spot clear of both tick and value arc.
    // For 0.6 the tick is at 210 + 0.8 * 300 = 450, which is 90 degrees; the arc ends there, so
    // 120 shows bare track.
    struct Case
    {
        float amount;
        float degrees;
        float trackDegrees;
        bool emphasised;
        juce::uint32 tick;
        juce::uint32 track;
    };

    // Angles 0 and 90 put the 1-pixel tick on one pixel column or row.
    const Case cases[] = {
        { 0.0f, 0.0f, -30.0f, false, 0xFFA6AEC0, ordinaryTrack },
        { 0.6f, 90.0f, 120.0f, false, 0xFFA6AEC0, ordinaryTrack },
        { 0.0f, 0.0f, -30.0f, true, 0xFFF2F2F5, emphasisedTrack },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.amount) + (c.emphasised ? " emphasised" : ""));
        manager().setModulationAmount (p, macro1, c.amount);

        if (c.emphasised)
            highlight().setSelectedModulator (macro1);
        else
            restHighlight();

        // Painted after both the amount and the highlight are set, since the image is a snapshot
        // of the slider's state at that moment.
        const auto image = paint();
        EXPECT_TRUE (near (at (image, c.degrees, ringRadius), c.tick));
        EXPECT_TRUE (near (at (image, c.trackDegrees, ringRadius), c.track));
    }
}

TEST_F (ModulationSliderRings, ADepthConnectionAddsAnInnerRingAndShiftSwapsTheirWeights)
{
    connectShown (0.0f);
    connectDepth (macro2, 0.5f);

    // Radii (101 px): the outer ring is centred at 41.4, the inner at 20.5.
    // Outer: 32.3..50.5 with Shift, 36.0..46.9 without. Inner: 12.3..28.7
    // without Shift, 15.2..25.8 with it.
    struct Case
    {
        // Radius 34 lies in the outer ring only when Shift widens it to start at 32.3; otherwise
        // it falls in the gap between 28.7 and 36.0. Radius 14 lies in the inner ring only without
        // Shift, when that ring starts at 12.3 and not 15.2.
        bool shiftHeld;
        bool outerReaches34;
        bool innerReaches14;
    };

    const Case cases[] = { { false, false, true }, { true, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shiftHeld ? "Shift" : "no Shift");
        // Set directly, as there is no window here to deliver a key change.
        slider->shiftHeld = c.shiftHeld;
        const auto image = paint();

        // Both rings carry their own value: the amount 0 on the outer, the
        // depth range 0.5 (to 75 degrees) on the inner.
        EXPECT_TRUE (near (at (image, 40.0f, 41.4f), ordinaryTrack));
        // At 40 degrees the inner ring is within its arc of 0 to 75, and at 100 it is past it. The
        // outer ring shows track at 40 because an amount of 0 draws no arc.
        EXPECT_TRUE (near (at (image, 40.0f, 20.5f), ordinaryValue));
        EXPECT_TRUE (near (at (image, 100.0f, 20.5f), ordinaryTrack));

        // -60 degrees is on the track of both rings and away from either arc, so high alpha there
        // means the ring reaches that radius, and low alpha means a gap.
        EXPECT_EQ (at (image, -60.0f, 34.0f).getAlpha() > 0xE0, c.outerReaches34);
        EXPECT_EQ (at (image, -60.0f, 14.0f).getAlpha() > 0xE0, c.innerReaches14);
    }
}

TEST_F (ModulationSliderRings, NothingIsDrawnWithoutAModulatorToShow)
{
    connectShown();
    // The connection itself still exists; having no modulator to show is enough to leave the whole
    // image blank, track included.
    slider->shownModulator = -1;
    EXPECT_EQ (orvia::test::countInked (paint()), 0);
}
} // namespace
