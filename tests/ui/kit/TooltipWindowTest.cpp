#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitImageProbes.h"
#include "TestEnvironment.h"
#include "ui/kit/TVKLookAndFeel.h"
#include "ui/kit/TVKTooltipWindow.h"

namespace
{
struct Client final : juce::Component, juce::SettableTooltipClient
{
    explicit Client (const juce::String& tip) { setTooltip (tip); }
};

// Puts the framework's record of held mouse buttons back when it goes.
struct ScopedButtons
{
    explicit ScopedButtons (int flags) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }
    ~ScopedButtons() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

class TooltipWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.setBounds (0, 0, 400, 300);
        editor.addChildComponent (client);
        tooltips.isForegroundProcess = [this] (juce::Component&) { return foreground; };
        tooltips.isPointerOver = [] (juce::Component&) { return true; };
    }

    juce::Component editor;
    Client client { "Random Preset" };
    TVKTooltipWindow tooltips { &editor };
    bool foreground = true;
};

TEST_F (TooltipWindowTest, IsTheEditorsChildAndStartsSwitchedOff)
{
    EXPECT_EQ (tooltips.getParentComponent(), &editor);
    EXPECT_FALSE (tooltips.isVisible());
    EXPECT_FALSE (tooltips.isOpaque());
    EXPECT_FALSE (tooltips.tooltipsEnabled);
    EXPECT_EQ (tooltips.getTipFor (client), juce::String());
}

// With tips off the framework's poll (an X round trip each) and the watch on
// the editor's pointer events stop; switched on they run again, and the same
// switch twice changes nothing.
TEST_F (TooltipWindowTest, PollsThePointerOnlyWhileTipsAreOn)
{
    const auto canHover = juce::Desktop::getInstance().getMainMouseSource().canHover();
    EXPECT_FALSE (tooltips.isPolling());

    for (const auto on : { true, true, false, false, true, false })
    {
        tooltips.setTipsEnabled (on);
        EXPECT_EQ (tooltips.isPolling(), on && canHover) << "tips " << (on ? "on" : "off");
        EXPECT_EQ (tooltips.isPollRunning(), on && canHover) << "tips " << (on ? "on" : "off");
    }

    // With no pointer event the poll rests once a tip would have shown.
    tooltips.setTipsEnabled (true);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return ! tooltips.isPollRunning(); }, 3 * tooltips.getRestAfterMs()));
    EXPECT_EQ (tooltips.isPolling(), canHover);
}

// A tip shows only with the switch on, this process in front and no mouse
// button held.
struct RuleCase
{
    const char* name;
    bool enabled;
    bool foreground;
    int buttons;
    bool shows;
};

class TooltipRuleTest : public TooltipWindowTest, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P (TooltipRuleTest, TipShowsOnlyWhenEveryRuleHolds)
{
    const auto param = GetParam();
    tooltips.tooltipsEnabled = param.enabled;
    foreground = param.foreground;
    const ScopedButtons buttons (param.buttons);
    EXPECT_EQ (tooltips.getTipFor (client), param.shows ? juce::String ("Random Preset") : juce::String());
}

INSTANTIATE_TEST_SUITE_P (
    Rules, TooltipRuleTest,
    ::testing::Values (RuleCase { "allHold", true, true, 0, true }, RuleCase { "switchedOff", false, true, 0, false },
                       RuleCase { "anotherApplicationInFront", true, false, 0, false },
                       RuleCase { "leftButtonDown", true, true, juce::ModifierKeys::leftButtonModifier, false },
                       RuleCase { "rightButtonDown", true, true, juce::ModifierKeys::rightButtonModifier, false },
                       RuleCase { "middleButtonDown", true, true, juce::ModifierKeys::middleButtonModifier, false },
                       // A modifier key is no mouse button.
                       RuleCase { "shiftHeld", true, true, juce::ModifierKeys::shiftModifier, true }),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST_F (TooltipWindowTest, SwitchAppliesToTheSameWindowAtOnce)
{
    tooltips.tooltipsEnabled = true;
    EXPECT_EQ (tooltips.getTipFor (client), "Random Preset");
    tooltips.tooltipsEnabled = false;
    EXPECT_EQ (tooltips.getTipFor (client), juce::String());
    tooltips.tooltipsEnabled = true;
    EXPECT_EQ (tooltips.getTipFor (client), "Random Preset");
}

TEST_F (TooltipWindowTest, OnlyATooltipClientHasATip)
{
    tooltips.tooltipsEnabled = true;
    juce::Component plain;
    Client inside ("Inner");
    plain.addChildComponent (inside);
    editor.addChildComponent (plain);
    EXPECT_EQ (tooltips.getTipFor (plain), juce::String()) << "whatever its children are";
    EXPECT_EQ (tooltips.getTipFor (inside), "Inner");
}

TEST_F (TooltipWindowTest, ModalComponentBlocksTipsOutsideIt)
{
    tooltips.tooltipsEnabled = true;

    struct Popup final : juce::Component
    {
        bool canModalEventBeSentToComponent (const juce::Component* target) override { return target == allowed; }
        const juce::Component* allowed = nullptr;
    } popup;
    Client inPopup ("In the popup");
    Client allowed ("Let through");
    popup.addChildComponent (inPopup);
    editor.addChildComponent (popup);
    editor.addChildComponent (allowed);
    popup.allowed = &allowed;

    popup.enterModalState (false);
    EXPECT_EQ (tooltips.getTipFor (client), juce::String());
    EXPECT_EQ (tooltips.getTipFor (inPopup), "In the popup");
    EXPECT_EQ (tooltips.getTipFor (allowed), "Let through");
    popup.exitModalState (0);
    EXPECT_EQ (tooltips.getTipFor (client), "Random Preset");
}

TEST (TooltipWindowForeground, DefaultIsTheFrameworksForegroundTest)
{
    juce::Component editor;
    Client client ("Tip");
    editor.addChildComponent (client);
    TVKTooltipWindow tooltips (&editor);
    tooltips.tooltipsEnabled = true;
    tooltips.isPointerOver = [] (juce::Component&) { return true; };
    EXPECT_EQ (tooltips.getTipFor (client).isNotEmpty(), juce::Process::isForegroundProcess());
}

// On a window, with the real pointer and the framework's timer: the tip
// pops up beside the pointer, inside the editor, drawn by the look-and-feel.
class TooltipOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! orvia::test::hasDisplay())
            GTEST_SKIP() << "needs a display: run under a virtual display (xvfb-run -a), as ./orvia test does";

        ASSERT_TRUE (pointerLock.isHeld());

        // In a corner of the screen that the other cases' windows leave free,
        // as they may run meanwhile on the same display.
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 1460, 700, 450, 360 });
        window->setLookAndFeel (&lookAndFeel);
        topLeft.setBounds (30, 30, 100, 60);
        bottomRight.setBounds (300, 240, 130, 100);
        window->addAndMakeVisible (topLeft);
        window->addAndMakeVisible (bottomRight);
        tooltips = std::make_unique<TVKTooltipWindow> (window.get());
        tooltips->setTipsEnabled (true);
        // The keyboard focus of a shared display belongs to whichever case
        // took it last; the default test is the framework's, tested alone.
        tooltips->isForegroundProcess = [] (juce::Component&) { return true; };
    }

    void TearDown() override
    {
        tooltips.reset();

        if (window != nullptr)
            window->setLookAndFeel (nullptr);

        window.reset();
    }

    // Moves the pointer onto a point of a client; returns it in window coordinates.
    juce::Point<int> pointAt (juce::Component& c, juce::Point<int> offset)
    {
        const auto local = c.getPosition() + offset;
        EXPECT_TRUE (orvia::test::movePointerOnto (c, window->localPointToGlobal (local)));
        return local;
    }

    bool waitForTip (bool shown)
    {
        return orvia::test::pumpUntil ([&] { return tooltips->isVisible() == shown; });
    }

    // Declared first, so it is let go of last.
    orvia::test::PointerLock pointerLock;
    TVKLookAndFeel lookAndFeel;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    Client topLeft { "Tooltip Mode" };
    Client bottomRight { "Random Preset\n\nLoads a preset picked at random from the packs you have." };
    std::unique_ptr<TVKTooltipWindow> tooltips;
};

TEST_F (TooltipOnScreenTest, TipPopsUpBesideThePointerAndFollowsTheSwitch)
{
    const auto pointer = pointAt (bottomRight, { 100, 50 });
    ASSERT_TRUE (waitForTip (true));

    // Past the centre: left of and above the pointer, inside the editor.
    auto box = tooltips->getBounds();
    EXPECT_EQ (box.getRight(), pointer.x - 12);
    EXPECT_EQ (box.getBottom(), pointer.y - 6);
    EXPECT_TRUE (window->getLocalBounds().contains (box));

    // What shows is the client's text as the look-and-feel draws it.
    const auto shown = tooltips->createComponentSnapshot (tooltips->getLocalBounds(), false);
    const auto expected = orvia::test::renderImage (
        box.getWidth(), box.getHeight(),
        [&] (juce::Graphics& g)
        { lookAndFeel.drawTooltip (g, bottomRight.getTooltip(), box.getWidth(), box.getHeight()); });
    EXPECT_TRUE (orvia::test::samePixels (shown, expected));

    // Switched off, the tip goes at once; on again, it comes back without a
    // new window.
    tooltips->setTipsEnabled (false);
    EXPECT_FALSE (tooltips->isVisible());
    tooltips->setTipsEnabled (true);
    ASSERT_TRUE (waitForTip (true));

    // A resting pointer stops the poll; moving it wakes the poll, so the tip
    // still follows it.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return ! tooltips->isPollRunning(); }, 3 * tooltips->getRestAfterMs()));
    EXPECT_TRUE (tooltips->isVisible());

    // Before the centre: right of and below the pointer.
    const auto other = pointAt (topLeft, { 20, 20 });
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return tooltips->isVisible() && tooltips->getX() == other.x + 24; }));
    box = tooltips->getBounds();
    EXPECT_EQ (box.getY(), other.y + 6);
}
} // namespace
