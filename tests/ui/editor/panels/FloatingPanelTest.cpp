/*
 * Drives the overlay base through two small subclasses, one with an empty panel rectangle and one
 * with a centred panel, and checks what they draw, when they hide and whether a click gets past
 * them. Painting goes to an off-screen image filled with black, so the translucent backdrop can be
 * compared with a computed blend. Hiding is driven by posting names to the shell's message
 * manager. The last test follows the shadow's cache: a paint makes it valid, a resize marks it
 * stale, and the next paint renders it again from the moved path.
 */
#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/panels/TVKFloatingPanelBase.h"
#include "ui/kit/KitImageProbes.h"

// The overlay base: a half-dark backdrop, a shadowed panel where a subclass
// wants one, hiding when the editor asks all overlays to close.
namespace
{
using orvia::test::coloursMatch;

// Paints through the base and keeps its empty panel rectangle.
class BarePanel : public TVKFloatingPanelBase
{
public:
    using TVKFloatingPanelBase::TVKFloatingPanelBase;
    void paint (juce::Graphics& g) override { paintPanel (g); }
};

// A 60 x 40 panel in the middle, whatever the size.
class CentredPanel final : public BarePanel
{
public:
    using BarePanel::BarePanel;
    // Worked out from the current size at each call, so a resize moves the panel: 200 x 160 gives
    // x = (200 - 60) / 2 = 70 and y = (160 - 40) / 2 = 60.
    juce::Rectangle<int> getPanelBounds() override { return getLocalBounds().withSizeKeepingCentre (60, 40); }
};

// Takes presses that reach it.
class PressWitness final : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

class FloatingPanel : public orvia::test::ShellSuite
{
protected:
    static juce::Image paintedOnBlack (juce::Component& panel)
    {
        return orvia::test::renderImage (panel.getWidth(), panel.getHeight(),
                                         [&] (juce::Graphics& g)
                                         {
                                             // The fill has to come first: the backdrop is
                                             // translucent, so its pixels depend on what lies
                                             // beneath it.
                                             g.fillAll (juce::Colours::black);
                                             panel.paintEntireComponent (g, false);
                                         });
    }

    static void post (const juce::String& name) { shell()->getMessageManager()->postMessage (name); }
};

TEST_F (FloatingPanel, WithoutPanelBoundsOnlyTheBackdropIsDrawn)
{
    BarePanel bare (shell());
    CentredPanel boxed (shell());

    for (auto* panel : { static_cast<juce::Component*> (&bare), static_cast<juce::Component*> (&boxed) })
    {
        panel->setBounds (0, 0, 200, 160);
        panel->setVisible (true);
    }

    const auto backdropOnBlack =
        juce::Colours::black.overlaidWith (juce::Colour (TVKFloatingPanelBase::backdropColour));
    const auto bareImage = paintedOnBlack (bare);

    // The boxed image is probed at these points too: a corner, the panel's centre, and 8 pixels
    // below the boxed panel's bottom edge at y = 100. Without a panel rectangle all three must
    // show plain backdrop.
    for (const auto point : { juce::Point<int> (2, 2), juce::Point<int> (100, 80), juce::Point<int> (100, 108) })
        EXPECT_TRUE (coloursMatch (bareImage.getPixelAt (point.x, point.y), backdropOnBlack, 2))
            << point.toString() << ": " << bareImage.getPixelAt (point.x, point.y).toDisplayString (true);

    // The boxed panel: a light body in the middle, its shadow darkening the backdrop below it.
    const auto boxedImage = paintedOnBlack (boxed);
    EXPECT_GT (boxedImage.getPixelAt (100, 80).getBrightness(), backdropOnBlack.getBrightness() + 0.1f);
    EXPECT_LT (boxedImage.getPixelAt (100, 108).getBrightness(), backdropOnBlack.getBrightness() - 0.01f);
    EXPECT_TRUE (coloursMatch (boxedImage.getPixelAt (2, 2), backdropOnBlack, 2));
}

TEST_F (FloatingPanel, HidesOnHideAllAndIgnoresOtherNames)
{
    BarePanel panel (shell());
    EXPECT_FALSE (panel.isVisible()) << "created hidden";

    panel.setVisible (true);
    // Another hide message must leave the panel visible, which shows that it looks at the name and
    // does not hide on just any post.
    post (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
    EXPECT_TRUE (panel.isVisible());

    post (TVKMessageNames::HIDE_ALL_FLOATING_PANELS);
    EXPECT_FALSE (panel.isVisible());

    post (TVKMessageNames::HIDE_ALL_FLOATING_PANELS);
    EXPECT_FALSE (panel.isVisible()) << "a hidden panel stays hidden";
}

TEST_F (FloatingPanel, BackdropClicksAreSwallowedAndChangeNothing)
{
    orvia::test::QuietWindow window ({ 200, 160 });
    PressWitness below;
    BarePanel panel (shell());
    below.setBounds (0, 0, 200, 160);
    panel.setBounds (0, 0, 200, 160);
    // A child added later lies in front, so the panel covers the witness completely and meets the
    // press at (50, 50) first.
    window.addAndMakeVisible (below);
    window.addAndMakeVisible (panel);
    orvia::test::dispatchPendingMessages();

    orvia::test::clickThroughWindow (window, { 50, 50 });
    orvia::test::dispatchPendingMessages();

    EXPECT_EQ (below.presses, 0);
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (FloatingPanel, AResizeRendersTheShadowAgainFromTheNewPath)
{
    CentredPanel panel (shell());
    panel.setBounds (0, 0, 200, 160);
    panel.setVisible (true);
    // The image is thrown away; the paint is wanted because it renders the shadow and so sets
    // cacheValid.
    paintedOnBlack (panel);

    auto& shadow = panel.getPanelShadow();
    ASSERT_TRUE (shadow.cacheValid);
    EXPECT_EQ (shadow.getShadowType(), TVKFloatingPanelBase::panelShadowType);
    EXPECT_EQ (panel.getPanelPath().getBounds(), juce::Rectangle<float> (70.0f, 60.0f, 60.0f, 40.0f));

    // The path follows the new size at once, to x = (300 - 60) / 2 = 120 and y = (100 - 40) / 2 =
    // 30, while the shadow is merely marked stale until something paints.
    panel.setSize (300, 100);
    EXPECT_FALSE (shadow.cacheValid);
    EXPECT_EQ (panel.getPanelPath().getBounds(), juce::Rectangle<float> (120.0f, 30.0f, 60.0f, 40.0f));

    paintedOnBlack (panel);
    EXPECT_TRUE (shadow.cacheValid);
    // The shadow stores its shape moved right and down by its margins, so the panel path needs the
    // same shift before the two can compare equal.
    EXPECT_EQ (shadow.lastShape.getBounds(),
               panel.getPanelPath().getBounds().translated (static_cast<float> (shadow.xMargin),
                                                            static_cast<float> (shadow.yMargin)));
}
} // namespace
