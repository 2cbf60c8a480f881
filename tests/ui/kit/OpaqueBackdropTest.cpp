#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKOpaqueBackdrop.h"
#include "ui/kit/TVKSoftwareRenderer.h"

namespace
{
// A layer beneath the animated one, counting its paints.
class Layer final : public juce::Component
{
public:
    std::function<void (juce::Graphics&)> draw;
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        draw (g);
    }
};

// An animated bar over whatever lies beneath, with or without a backdrop.
class Animated final : public juce::Component
{
public:
    explicit Animated (bool keepsBackdrop)
    {
        if (keepsBackdrop)
            backdrop = std::make_unique<TVKOpaqueBackdrop> (*this);
    }

    void moveBar (float x)
    {
        const auto was = barArea();
        barX = x;
        const auto area = was.getUnion (barArea());

        if (backdrop != nullptr)
            backdrop->repaint (area);
        else
            repaint (area);
    }

    juce::Rectangle<int> barArea() const
    {
        return juce::Rectangle<float> (barX, 4.0f, 3.0f, 20.0f).getSmallestIntegerContainer().expanded (1);
    }

    void paint (juce::Graphics& g) override
    {
        if (backdrop != nullptr)
            backdrop->paint (g);

        g.setColour (juce::Colour (0xFF57A7E1));
        g.fillRoundedRectangle (barX, 4.0f, 3.0f, 20.0f, 1.5f);
    }

    std::unique_ptr<TVKOpaqueBackdrop> backdrop;
    float barX = 10.3f;
};

// A page, a row with a gradient and rounded corners on it, the animated
// component on the row: as the rack's page, row and display are.
struct Window
{
    explicit Window (bool keepsBackdrop, bool opaquePage = true) : animated (keepsBackdrop)
    {
        page.setBounds (0, 0, 120, 60);
        page.setOpaque (opaquePage);
        page.draw = [opaquePage] (juce::Graphics& g)
        {
            if (opaquePage)
                g.fillAll (juce::Colour (0xFF1E2127));
        };
        row.setBounds (6, 5, 104, 46);
        row.draw = [this] (juce::Graphics& g)
        {
            g.setGradientFill (
                juce::ColourGradient (rowColour, 0.0f, 0.0f, rowColour.darker (0.6f), 104.0f, 46.0f, false));
            g.fillRoundedRectangle (0.5f, 0.5f, 103.0f, 45.0f, 7.0f);
        };
        animated.setBounds (20, 8, 60, 30);
        page.addAndMakeVisible (row);
        row.addAndMakeVisible (animated);
    }

    // A paint of `area` (page coordinates) as the window makes one: into the
    // pixels it holds from earlier paints, through the kit's renderer.
    const juce::Image& paint (juce::Rectangle<int> area, float scale = 1.0f)
    {
        const auto size = (page.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();

        if (pixels.getBounds() != size)
        {
            pixels = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), false);
            pixels.clear (pixels.getBounds(), juce::Colours::magenta);
        }

        TVKSoftwareRenderer renderer (pixels, {}, (area.toFloat() * scale).getSmallestIntegerContainer());
        juce::Graphics g (renderer);
        g.addTransform (juce::AffineTransform::scale (scale));
        page.paintEntireComponent (g, false);
        return pixels;
    }

    Layer page, row;
    Animated animated;
    juce::Colour rowColour { 0xFF3A3F4A };
    juce::Image pixels;
};

juce::Rectangle<int> inPage (const Animated& animated, juce::Rectangle<int> area)
{
    return area + animated.getPosition() + animated.getParentComponent()->getPosition();
}
} // namespace

// Once its first paint has kept what lies beneath, a frame that repaints
// only the animated component paints neither the row nor the page, and the
// window shows what it shows when every layer paints (to a level: a gradient
// made in the picture rounds a level apart from one made in the window), in
// whole paints and in the animation's strips, at scales 1 and 2.
TEST (OpaqueBackdrop, AFrameOfTheComponentPaintsNothingBeneathAndShowsTheSame)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Window kept (true), plain (false);
        const auto all = kept.page.getLocalBounds();
        ASSERT_EQ (orvia::test::countDiffering (kept.paint (all, scale), plain.paint (all, scale), 1), 0);
        EXPECT_TRUE (kept.animated.isOpaque());

        for (const auto x : { 14.6f, 15.1f, 40.0f, 2.25f })
        {
            SCOPED_TRACE (x);
            const auto rowPaints = kept.row.paints;
            const auto pagePaints = kept.page.paints;
            const auto strip =
                inPage (kept.animated,
                        kept.animated.barArea().getUnion (
                            juce::Rectangle<float> (x, 4.0f, 3.0f, 20.0f).getSmallestIntegerContainer().expanded (1)));
            kept.animated.moveBar (x);
            plain.animated.moveBar (x);
            EXPECT_EQ (orvia::test::countDiffering (kept.paint (strip, scale), plain.paint (strip, scale), 1), 0);
            EXPECT_EQ (kept.row.paints, rowPaints);
            EXPECT_EQ (kept.page.paints, pagePaints);
        }
    }
}

// A change beneath shows at once: anything that repaints beyond what the
// component asked for makes the picture again, and so do a move, a resize
// and another parent.
TEST (OpaqueBackdrop, WhatChangesBeneathShowsInTheNextPaint)
{
    Window kept (true), plain (false);
    const auto all = kept.page.getLocalBounds();
    (void) kept.paint (all);
    (void) plain.paint (all);

    struct Case
    {
        const char* name;
        std::function<void (Window&)> change;
    };

    const Case cases[] {
        { "the row's colour", [] (Window& w) { w.rowColour = juce::Colour (0xFF6B4F8C); } },
        { "the component moved", [] (Window& w) { w.animated.setTopLeftPosition (31, 11); } },
        { "the component resized", [] (Window& w) { w.animated.setSize (52, 33); } },
        { "the row moved", [] (Window& w) { w.row.setTopLeftPosition (9, 3); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.change (kept);
        c.change (plain);
        // A paint of the whole window, as the change's repaint would ask.
        EXPECT_EQ (orvia::test::countDiffering (kept.paint (all), plain.paint (all), 1), 0);
        EXPECT_TRUE (kept.animated.isOpaque());
    }

    // Reparented: kept again for the new place.
    kept.page.addAndMakeVisible (kept.animated);
    plain.page.addAndMakeVisible (plain.animated);
    EXPECT_FALSE (kept.animated.backdrop->isKept());
    EXPECT_EQ (orvia::test::countDiffering (kept.paint (all), plain.paint (all), 1), 0);
    kept.animated.moveBar (30.0f);
    plain.animated.moveBar (30.0f);
    EXPECT_EQ (orvia::test::countDiffering (kept.paint (all), plain.paint (all), 1), 0);
}

// Over a see-through page, between whole window pixels or faded, the
// component stays see-through: the window paints what lies beneath as for
// any other.
TEST (OpaqueBackdrop, OverASeeThroughPageBetweenWholePixelsOrFadedTheComponentStaysSeeThrough)
{
    Window seeThrough (true, false);
    (void) seeThrough.paint (seeThrough.page.getLocalBounds());
    (void) seeThrough.paint (seeThrough.page.getLocalBounds());
    EXPECT_FALSE (seeThrough.animated.isOpaque());

    // Opaque at scale 1, then painted at 1.25: that paint paints what lies
    // beneath itself and gives opacity up.
    Window kept (true), plain (false);
    const auto all = kept.page.getLocalBounds();
    (void) kept.paint (all);
    ASSERT_TRUE (kept.animated.isOpaque());
    const auto between = kept.paint (all, 1.25f).createCopy();
    EXPECT_FALSE (kept.animated.isOpaque());
    EXPECT_EQ (orvia::test::countDiffering (between, plain.paint (all, 1.25f), 1), 0);
    (void) kept.paint (all, 1.25f);
    EXPECT_FALSE (kept.animated.isOpaque());

    // Faded (a disabled row's alpha), as at scale 1 before.
    (void) kept.paint (all);
    ASSERT_TRUE (kept.animated.isOpaque());
    kept.row.setAlpha (0.75f);
    plain.row.setAlpha (0.75f);
    EXPECT_EQ (orvia::test::countDiffering (kept.paint (all).createCopy(), plain.paint (all), 1), 0);
    EXPECT_FALSE (kept.animated.isOpaque());
    EXPECT_EQ (orvia::test::countDiffering (kept.paint (all).createCopy(), plain.paint (all), 1), 0);
}
