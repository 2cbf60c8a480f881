/*
 * Tests the button that switches the whole effects rack on and off. Its toggle state means that
 * the rack is on, the opposite of the bank's bypass flag. A click changes the flag and re-routes
 * the bank, which leads to a graph rebuild; a change made elsewhere reaches the button through
 * that rebuild too, so the tests settle the graph before they check the new look.
 */
#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "ui/effects/TVKMiniEffectsBypassButton.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
namespace rackbypass
{
// Counts the rebuilds delivered during its own lifetime. It registers and unregisters itself, so
// the graph must outlive it.
class RebuildCounter final : public TVKAudioGraphManagerInterface::GraphListener
{
public:
    explicit RebuildCounter (TVKAudioGraphManagerInterface& graphToWatch) : graph (graphToWatch)
    {
        graph.addGraphListener (this);
    }

    ~RebuildCounter() override { graph.removeGraphListener (this); }

    void audioGraphRebuilt() override { ++rebuilds; }

    TVKAudioGraphManagerInterface& graph;
    int rebuilds = 0;
};

// Pixels whose colour is the given one (the icon's anti-aliased edges aside).
int pixelsOf (const juce::Image& image, juce::Colour colour)
{
    // The whole ARGB value has to match, alpha included, so pixels blended at the icon's edge
    // count for neither colour.
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() == colour.getARGB())
                ++count;

    return count;
}
} // namespace rackbypass

class MiniEffectsBypassButton : public orvia::test::RackSuite
{
protected:
    // The caller owns the button; the editor merely shows it, so that mouse clicks can reach it.
    std::unique_ptr<TVKMiniEffectsBypassButton> makeShownButton()
    {
        auto button = std::make_unique<TVKMiniEffectsBypassButton> (&processor());
        button->setSize (30, 30);
        showInEditor (*button);
        return button;
    }

    static void expectShowsRackOn (TVKMiniEffectsBypassButton& button, bool on)
    {
        EXPECT_EQ (button.getToggleState(), on);
        EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, on ? 0.0f : juce::MathConstants<float>::halfPi)
            << "the icon turns by a quarter while the rack is off";
    }
};

TEST_F (MiniEffectsBypassButton, EachClickTogglesTheRackWithOneRebuildAndTwoRestoreIt)
{
    auto button = makeShownButton();
    EXPECT_EQ (button->getTooltip(), "Effects Rack Bypass\n\nEnable or disable the entire effects rack.");
    EXPECT_EQ (button->effectsBank, &bank());
    expectShowsRackOn (*button, true);

    rackbypass::RebuildCounter counter (graph());

    // The values are the rack's state after the first and the second click, hence the negation
    // where the bypass is compared.
    for (const auto rackOnAfterClick : { false, true })
    {
        const auto rebuildsBefore = counter.rebuilds;
        mouse.click (*button);
        settleGraph();

        EXPECT_EQ (bank().isGloballyBypassed(), ! rackOnAfterClick);
        EXPECT_EQ (graph().isNodeBypassed (orvia::test::slotADelayNode), ! rackOnAfterClick)
            << "the bank re-routed its slots";
        // More than one would mean that the flag or single slots cause rebuilds of their own.
        EXPECT_EQ (counter.rebuilds - rebuildsBefore, 1);
        expectShowsRackOn (*button, rackOnAfterClick);
    }
}

TEST_F (MiniEffectsBypassButton, ASlotBypassedOnItsOwnStaysBypassedWhenTheRackComesBack)
{
    setSlotBypassed (true);
    settleGraph();
    auto button = makeShownButton();

    mouse.click (*button);
    settleGraph();
    mouse.click (*button);
    settleGraph();

    // The rack's flag and the slot's are separate, and a node is bypassed while either is set. Two
    // clicks clear the rack's flag, and the slot's own still holds the delay node bypassed.
    EXPECT_FALSE (bank().isGloballyBypassed());
    EXPECT_TRUE (group().isBypassed());
    EXPECT_TRUE (graph().isNodeBypassed (orvia::test::slotADelayNode));
}

TEST_F (MiniEffectsBypassButton, AChangeOfTheBankFromElsewhereMovesTheButtonAfterItsRebuild)
{
    auto button = makeShownButton();

    // As a preset load writes it: the flag, then the bank's routing.
    bank().setGloballyBypassed (true);
    bank().updateRouting();
    // The rebuild has been requested but not yet delivered, so the button still shows the old
    // state; settleGraph brings the new one.
    expectShowsRackOn (*button, true);
    settleGraph();
    expectShowsRackOn (*button, false);

    // A new button reads the bank while it is constructed and needs no rebuild to show the right
    // state.
    auto rebuiltOff = std::make_unique<TVKMiniEffectsBypassButton> (&processor());
    expectShowsRackOn (*rebuiltOff, false);
}

TEST_F (MiniEffectsBypassButton, TheIconTakesTheOnAndOffColours)
{
    auto button = std::make_unique<TVKMiniEffectsBypassButton> (&processor());
    button->setSize (30, 30);

    struct Case
    {
        bool rackBypassed;
        juce::Colour shown;
        juce::Colour notShown;
    };

    for (const auto& c : { Case { false, juce::Colour (0xFF8D7AFF), juce::Colour (0xFF6F788A) },
                           Case { true, juce::Colour (0xFF6F788A), juce::Colour (0xFF8D7AFF) } })
    {
        bank().setGloballyBypassed (c.rackBypassed);
        // Called by hand because the flag was set without re-routing the bank, so no rebuild is
        // relied on to refresh the button.
        button->audioGraphRebuilt();
        // The two false arguments mean neither hovered nor pressed, so the icon is painted in its
        // resting colours.
        const auto image =
            orvia::test::renderImage (30, 30, [&] (juce::Graphics& g) { button->paintButton (g, false, false); });

        EXPECT_GT (rackbypass::pixelsOf (image, c.shown), 10) << "bypassed " << c.rackBypassed;
        EXPECT_EQ (rackbypass::pixelsOf (image, c.notShown), 0) << "bypassed " << c.rackBypassed;
    }
}
} // namespace
