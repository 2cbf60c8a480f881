/*
 * Checks the spectrum panel from both sides: changes to the node's tree must show in the knobs,
 * the switch icon and the painted shade, and pointer movement must come out as ENTERED and EXITED
 * messages. The fixture builds the panel in a desktop window after the base class has set up the
 * filter, and removes it before the filter is restored. Cases act, dispatch the pending messages,
 * and then read the panel, a snapshot or the message log.
 */
#include <memory>

#include <gtest/gtest.h>

#include "SpectrumAreaTestSupport.h"
#include "ui/controls/knobs/KnobContainerTestSupport.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/TVKSpectrumPanel.h"

// The spectrum panel in a window on the real processor: its switch follows
// node 27's "VocoderEqActive", and its knobs tell the EQ widget whether the
// pointer is still on the panel when a drag starts and ends.
namespace
{
class SpectrumPanelTest : public orvia::test::SpectrumAreaSuite
{
protected:
    void SetUp() override
    {
        SpectrumAreaSuite::SetUp();

        // A skip in the base SetUp returns from that function alone, so without this check the
        // window would still be built.
        if (IsSkipped())
            return;

        ASSERT_TRUE (pointerLock.isHeld());
        // Parks the pointer clear of the window, which covers 100 to 700 across and 100 to 500
        // down, so a case starts with nothing hovered.
        juce::Desktop::setMousePosition ({ 1900, 1060 });
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 100, 100, 600, 400 });
        panel = std::make_unique<TVKSpectrumPanel> (&processor());
        panel->setBounds (20, 20, 320, 137);
        window->addAndMakeVisible (*panel);
        orvia::test::dispatchPendingMessages();
    }

    void TearDown() override
    {
        juce::Desktop::setMousePosition ({ 1900, 1060 });
        // The panel goes before the base class restores the filter, so it does not react to those
        // writes.
        panel.reset();
        window.reset();
        SpectrumAreaSuite::TearDown();
    }

    // As a member, the lock is held from the fixture's construction to its destruction, which
    // covers the pointer moves in SetUp and TearDown too.
    orvia::test::PointerLock pointerLock;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKSpectrumPanel> panel;
};

TEST_F (SpectrumPanelTest, KnobsFollowTheFilterSwitch)
{
    const auto knobs = { panel->tiltKnob.get(), panel->shiftKnob.get(), panel->scaleKnob.get() };

    for (auto* knob : knobs)
        EXPECT_TRUE (knob->isEnabled());

    EXPECT_FLOAT_EQ (panel->bypassButton->getStyle()->icon.rotation, 0.0f);

    nodeTree().setProperty ("VocoderEqActive", false, nullptr);
    orvia::test::dispatchPendingMessages();

    for (auto* knob : knobs)
        EXPECT_FALSE (knob->isEnabled());

    // Taking a snapshot paints the panel at once, so the rotation is read after a repaint in the
    // off state. It goes from 0 to a quarter turn.
    const auto snapshot = panel->createComponentSnapshot (panel->getLocalBounds());
    EXPECT_FLOAT_EQ (panel->bypassButton->getStyle()->icon.rotation, juce::MathConstants<float>::halfPi);

    // Either switch turns it on again.
    panel->bypassButton->triggerClick();
    // triggerClick posts the click as a message, so the property changes only when the queue is
    // run.
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE ((bool) nodeTree()["VocoderEqActive"]);

    for (auto* knob : knobs)
        EXPECT_TRUE (knob->isEnabled());
}

// Off, the panel is shaded below its header strip; the switch stays bright.
TEST_F (SpectrumPanelTest, SwitchedOffPanelIsShadedBelowItsHeader)
{
    // Unpainted pixels stay transparent in the snapshot. Alpha 0 here while the filter is on means
    // that alpha at the same point later comes from the shade.
    const auto on = panel->createComponentSnapshot (panel->getLocalBounds());
    EXPECT_EQ (on.getPixelAt (300, 40).getAlpha(), 0);

    nodeTree().setProperty ("VocoderEqActive", false, nullptr);
    orvia::test::dispatchPendingMessages();
    const auto off = panel->createComponentSnapshot (panel->getLocalBounds());

    EXPECT_EQ (off.getPixelAt (300, 20).getAlpha(), 0) << "header";
    EXPECT_GT (off.getPixelAt (300, 40).getAlpha(), 40) << "body";
    EXPECT_GT (off.getPixelAt (300, 40).getAlpha(), off.getPixelAt (300, 120).getAlpha()) << "fades downwards";

    // Drawn in its own colour, not through the shade.
    const auto icon = orvia::test::areaOfColour (off.getClippedImage (panel->bypassButton->getBounds()),
                                                 juce::Colour (0xFF6F788A), 6);
    EXPECT_FALSE (icon.isEmpty());
}

TEST_F (SpectrumPanelTest, KnobsAreBoundAndPlaced)
{
    struct KnobCase
    {
        TVKKnobContainer* knob;
        int style;
        int parameter;
        const char* tooltip;
    };
    // The Shift knob belongs to the parameter that the fixture calls offsetParameter, 86.
    const KnobCase cases[] { { panel->tiltKnob.get(), 5, 88, "Spectrum Tilt\n\n" },
                             { panel->shiftKnob.get(), 3, 86, "Spectrum Shift\n\n" },
                             { panel->scaleKnob.get(), 5, 87, "Spectrum Scale\n\n" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.knob->getStyle(), c.style);
        EXPECT_EQ (c.knob->parameterIndex, c.parameter);
        EXPECT_TRUE (c.knob->knob.getTooltip().startsWith (c.tooltip));
        EXPECT_TRUE (c.knob->isVisible());
    }

    EXPECT_EQ (panel->tiltKnob->getPosition(), juce::Point<int> (7, 65));
    // Mirrors the left margin: the panel is 320 wide, so the right edge is expected at 313.
    EXPECT_EQ (panel->scaleKnob->getRight(), 320 - 7);
    EXPECT_TRUE (panel->bypassButton->getTooltip().startsWith ("Spectrum Bypass\n\n"));
}

// A Tilt drag released outside the panel posts EXITED, inside ENTERED; the
// drag's start, with the pointer on the knob, ENTERED.
TEST_F (SpectrumPanelTest, TiltDragTellsWhereThePointerIs)
{
    orvia::test::MessageLog log (&processor(), { "SPECTRAL_EQ_CONTROL_ENTERED", "SPECTRAL_EQ_CONTROL_EXITED" });
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    // Moves the desktop pointer as well as delivering the event, so code that asks the desktop for
    // the position agrees with code that reads the event. The peer expects window coordinates,
    // hence the conversion.
    const auto send = [peer] (juce::Point<int> screen, juce::ModifierKeys mods)
    {
        juce::Desktop::setMousePosition (screen);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen.toFloat()),
                                mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    const auto centre = panel->tiltKnob->knob.getScreenBounds().getCentre();
    // Still inside the 600 by 400 window but off the panel, which ends at 340 across and 157 down.
    const auto beside = window->getScreenPosition() + juce::Point<int> { 500, 350 };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    for (const bool releaseInside : { false, true })
    {
        SCOPED_TRACE (releaseInside ? "inside" : "outside");
        // One log serves both passes, so the names of the outside release must go before the
        // inside one starts.
        log.messages.clear();
        ASSERT_TRUE (orvia::test::movePointerOnto (panel->tiltKnob->knob, centre));
        send (centre, left);
        send (centre + juce::Point<int> { 0, -20 }, left);
        const auto release = releaseInside ? centre : beside;
        send (release, left);
        // The same position without a button held is what makes this the mouse-up; the call before
        // it only dragged there.
        send (release, {});
        orvia::test::dispatchPendingMessages();
        // While the pointer is on the panel each frame says so again.
        const auto names = log.names();
        ASSERT_GE (names.size(), 2) << names.joinIntoString (", ").toStdString();
        EXPECT_EQ (names[0], "SPECTRAL_EQ_CONTROL_ENTERED");
        EXPECT_EQ (names[names.size() - 1],
                   releaseInside ? "SPECTRAL_EQ_CONTROL_ENTERED" : "SPECTRAL_EQ_CONTROL_EXITED");
        // indexOf gives -1 when no EXITED was posted, which is the expected result for a release
        // on the panel.
        const auto firstExit = names.indexOf ("SPECTRAL_EQ_CONTROL_EXITED");

        if (releaseInside)
            EXPECT_EQ (firstExit, -1);
        else
            for (int i = firstExit; i < names.size(); ++i)
                EXPECT_EQ (names[i], "SPECTRAL_EQ_CONTROL_EXITED") << "nothing re-enters after the release";
        // The per-frame callback goes on after a release on the panel and has stopped after one
        // beside it.
        EXPECT_EQ (panel->isCallingVBlankCallback(), releaseInside);
    }
}
// Going from the panel onto a knob is still on the panel; leaving it ends
// the per-frame checks with one EXITED.
TEST_F (SpectrumPanelTest, PointerOnAKnobStillCountsAsOnThePanel)
{
    orvia::test::MessageLog log (&processor(), { "SPECTRAL_EQ_CONTROL_ENTERED", "SPECTRAL_EQ_CONTROL_EXITED" });

    ASSERT_TRUE (orvia::test::movePointerOnto (*panel, panel->getScreenPosition() + juce::Point<int> { 300, 20 }));
    ASSERT_TRUE (
        orvia::test::movePointerOnto (panel->scaleKnob->knob, panel->scaleKnob->knob.getScreenBounds().getCentre()));
    // Called directly so that the hover check does not depend on a screen refresh arriving during
    // the test.
    panel->updateHoverState();
    orvia::test::dispatchPendingMessages();
    ASSERT_FALSE (log.names().isEmpty());
    EXPECT_EQ (log.names().indexOf ("SPECTRAL_EQ_CONTROL_EXITED"), -1) << log.names().joinIntoString (", ");
    EXPECT_TRUE (panel->isCallingVBlankCallback());

    // Emptied so that the comparison below sees the messages of leaving alone: exactly one EXITED
    // and no ENTERED.
    log.messages.clear();
    ASSERT_TRUE (orvia::test::movePointerOnto (*window, window->getScreenPosition() + juce::Point<int> { 500, 350 }));
    panel->updateHoverState();
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (log.names(), juce::StringArray { "SPECTRAL_EQ_CONTROL_EXITED" });
    EXPECT_FALSE (panel->isCallingVBlankCallback());
}
} // namespace
