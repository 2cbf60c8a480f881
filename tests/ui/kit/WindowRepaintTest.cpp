#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "support/X11Screen.h"

namespace
{
// A window's component: its background in one colour over the whole of it
// (or nothing, once `blank`), and a square in another colour.
class Painted final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        if (! blank)
            g.fillAll (juce::Colours::darkred);

        g.setColour (square);
        g.fillRect (squareArea);
    }

    bool blank = false;
    juce::Colour square { juce::Colours::yellow };
    const juce::Rectangle<int> squareArea { 20, 20, 30, 30 };
};

juce::Colour shownAt (orvia::test::X11Screen& screen, juce::Component& window, juce::Point<int> at)
{
    const auto picture = screen.capture (reinterpret_cast<unsigned long> (window.getPeer()->getNativeHandle()));
    return picture.isValid() && picture.getBounds().contains (at) ? picture.getPixelAt (at.x, at.y)
                                                                  : juce::Colours::transparentBlack;
}

bool shows (orvia::test::X11Screen& screen, juce::Component& window, juce::Point<int> at, juce::Colour colour)
{
    return screen.waitUntil (
        [&]
        {
            orvia::test::dispatchPendingMessages();
            return orvia::test::coloursMatch (shownAt (screen, window, at), colour);
        },
        5000);
}

// The window repaints only what changed. An opaque window's component is
// drawn over the old picture, which it covers; any other window's dirty
// rectangles are cleared first, as the framework does.
TEST (WindowRepaint, AnOpaqueWindowPaintsOverTheOldPictureAnOtherIsClearedFirst)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());

    for (const auto opaque : { true, false })
    {
        SCOPED_TRACE (opaque ? "opaque" : "not opaque");
        Painted window;
        window.setOpaque (opaque);
        window.setBounds (100, 100, 120, 80);
        window.addToDesktop (0);
        window.setVisible (true);
        const juce::Point<int> inSquare { 30, 30 }, outside { 90, 60 };
        ASSERT_TRUE (shows (screen, window, outside, juce::Colours::darkred));
        ASSERT_TRUE (shows (screen, window, inSquare, juce::Colours::yellow));

        // The square alone changes, and only it is repainted.
        window.square = juce::Colours::blue;
        window.repaint (window.squareArea);
        EXPECT_TRUE (shows (screen, window, inSquare, juce::Colours::blue));
        EXPECT_TRUE (shows (screen, window, outside, juce::Colours::darkred));

        // A background left out shows the window's black where it was cleared.
        window.blank = true;
        window.repaint();
        EXPECT_TRUE (shows (screen, window, outside, opaque ? juce::Colours::darkred : juce::Colours::black));
        window.removeFromDesktop();
    }
}

// A component that claims to be opaque and paints nothing: where a paint
// beneath it was left out, the picture keeps what was there before.
struct ClaimsOpaque final : juce::Component
{
    ClaimsOpaque() { setOpaque (true); }
};

// Red over the whole of it; counts its paints.
struct RedBeneath final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::red);
    }

    int paints = 0;
};

// The parent painted into a blue picture: blue where its paint was left out.
juce::Image paintOverBlue (juce::Component& parent)
{
    juce::Image picture (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::blue);
    parent.paintEntireComponent (g, false);
    return picture;
}

// The pixels of a picture that are blue: the parent's paint left them out.
juce::RectangleList<int> leftOut (const juce::Image& picture)
{
    juce::RectangleList<int> area;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y) == juce::Colours::blue)
                area.add ({ x, y, 1, 1 });

    return area;
}

bool sameArea (juce::RectangleList<int> a, const juce::RectangleList<int>& b)
{
    auto onlyB = b;
    onlyB.subtract (a);
    a.subtract (b);
    return a.isEmpty() && onlyB.isEmpty();
}
} // namespace

// A component's paint leaves out what the opaque components over it cover,
// as far as their parents' bounds reach, and nothing that a hidden,
// transformed or see-through parent carries (laid over this paint with that
// parent's layer, it would blend with pixels nobody painted), nor a
// see-through one, nor one in another window.
TEST (ComponentPaint, LeavesOutWhatTheOpaqueComponentsWithinItCover)
{
    RedBeneath parent;
    parent.setBounds (0, 0, 100, 80);
    juce::Component holder, hiddenHolder, turnedHolder;
    ClaimsOpaque direct, inHolder, underHidden, underTurned, seeThrough, inSeeThrough, elsewhere;
    juce::Component otherWindow;

    parent.addAndMakeVisible (direct);
    direct.setBounds (5, 5, 10, 10);
    parent.addAndMakeVisible (holder);
    holder.setBounds (40, 10, 20, 20);
    holder.addAndMakeVisible (inHolder);
    inHolder.setBounds (10, 10, 30, 30); // reaches out of its holder
    parent.addChildComponent (hiddenHolder);
    hiddenHolder.setBounds (0, 50, 20, 20);
    hiddenHolder.addAndMakeVisible (underHidden);
    underHidden.setBounds (0, 0, 20, 20);
    parent.addAndMakeVisible (turnedHolder);
    turnedHolder.setBounds (30, 50, 20, 20);
    turnedHolder.setTransform (juce::AffineTransform::translation (1.0f, 0.0f));
    turnedHolder.addAndMakeVisible (underTurned);
    underTurned.setBounds (0, 0, 20, 20);
    parent.addAndMakeVisible (seeThrough);
    seeThrough.setBounds (70, 50, 20, 20);
    seeThrough.setAlpha (0.5f);
    seeThrough.addAndMakeVisible (inSeeThrough);
    inSeeThrough.setBounds (5, 5, 5, 5);
    otherWindow.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 100, 80);

    juce::RectangleList<int> expected;
    expected.add ({ 5, 5, 10, 10 });
    expected.add ({ 50, 20, 10, 10 });
    EXPECT_TRUE (sameArea (leftOut (paintOverBlue (parent)), expected));
    EXPECT_EQ (parent.paints, 1);

    // No longer opaque, and gone: nothing of either is left out.
    direct.setOpaque (false);
    {
        ClaimsOpaque passing;
        parent.addAndMakeVisible (passing);
        passing.setBounds (0, 0, 100, 80);
    }
    expected.clear();
    expected.add ({ 50, 20, 10, 10 });
    EXPECT_TRUE (sameArea (leftOut (paintOverBlue (parent)), expected));
}

// A component wholly covered by an opaque one within it is not painted.
TEST (ComponentPaint, AComponentCoveredByAnOpaqueOneIsNotPainted)
{
    RedBeneath parent;
    parent.setBounds (0, 0, 40, 30);
    juce::Component holder;
    ClaimsOpaque cover;
    parent.addAndMakeVisible (holder);
    holder.setBounds (parent.getLocalBounds());
    holder.addAndMakeVisible (cover);
    cover.setBounds (-5, -5, 50, 40);

    const auto picture = paintOverBlue (parent);
    EXPECT_EQ (parent.paints, 0);
    EXPECT_EQ (leftOut (picture).getBounds(), parent.getLocalBounds());
}

// A display that gives no refresh rate (the virtual display) refreshes a
// window at 50 Hz: every refresh can start one of the editor's frames, at
// most 60 a second, where 100 woke the message thread twice per frame.
TEST (WindowRefresh, ADisplayWithoutARateRefreshesAtFiftyHertz)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    if (juce::roundToInt (display->verticalFrequencyHz.value_or (0.0)) != 0)
        GTEST_SKIP() << "the display gives a rate of its own";

    Painted window;
    window.setBounds (100, 300, 60, 40);
    window.addToDesktop (0);
    window.setVisible (true);
    int refreshes = 0;
    juce::VBlankAttachment attachment (&window, [&] { ++refreshes; });
    orvia::test::pumpMessages (200);

    refreshes = 0;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    orvia::test::pumpMessages (1000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

    // Late timers only lower the count.
    EXPECT_LE (refreshes, juce::roundToInt (55 * seconds));
    EXPECT_GE (refreshes, 10);
}

// A window repainted at every refresh paints at every refresh: its picture
// goes to the X server at once, so the next refresh finds the server done
// with it. Sent only when the connection was next flushed, every other
// refresh found it still pending and skipped its paint.
TEST (WindowRefresh, AWindowRepaintedAtEveryRefreshPaintsAtEveryRefresh)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();

    struct Counted final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colour (0xff000000u | (juce::uint32) (paints * 0x10203)));
        }

        int paints = 0;
    } window;

    window.setOpaque (true);
    window.setBounds (200, 300, 160, 120);
    window.addToDesktop (0);
    window.setVisible (true);
    int refreshes = 0;
    juce::VBlankAttachment attachment (&window,
                                       [&]
                                       {
                                           ++refreshes;
                                           window.repaint();
                                       });
    orvia::test::pumpMessages (300);

    refreshes = window.paints = 0;
    orvia::test::pumpMessages (1000);
    ASSERT_GE (refreshes, 10);
    EXPECT_GE (window.paints, refreshes * 4 / 5) << refreshes << " refreshes";
}
