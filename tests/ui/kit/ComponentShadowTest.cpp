/*
 * Checks that a shadow component keeps up with its target through moves, hiding, reparenting,
 * disabling, transforms and destruction, and that it paints the chosen preset behind the target.
 * The tests attach a local shadow to a target in a small parent, then change the target, its
 * surroundings or the shadow's settings. Placement and visibility are read from the component
 * tree; painted results come from images of that tree, where ink counts, centroids or pixel
 * comparisons show what was drawn. A shadow paints nothing until it has a target and has been
 * switched visible, so the painting tests do both before taking an image.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "StubProcessorInterface.h"
#include "ui/kit/TVKComponentShadow.h"

namespace
{
using orvia::test::alphaCentroid;
using orvia::test::countInked;

// A target that paints itself opaque white, so a snapshot shows whether the
// shadow lies behind it.
struct Panel final : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

// Parent 200 x 200 with three children: before, target (50, 50, 60, 40), after.
class ComponentShadowTest : public ::testing::Test
{
protected:
    // The order of adding fixes the child order before, target, after, which is also the painting
    // order from back to front. The two siblings keep empty bounds unless a test sizes them, so
    // they neither paint nor catch the mouse.
    void SetUp() override
    {
        parent.setBounds (0, 0, 200, 200);
        parent.setVisible (true);
        target.setBounds (50, 50, 60, 40);
        parent.addAndMakeVisible (before);
        parent.addAndMakeVisible (target);
        parent.addAndMakeVisible (after);
    }

    // The parent paints nothing itself, so a pixel no child has touched stays clear. That is what
    // lets the tests count ink.
    juce::Image snapshot() { return parent.createComponentSnapshot (parent.getLocalBounds(), false); }

    // Shadow ink below the target, where preset 21's layer falls (offset 0, 8).
    int inkBelowTarget()
    {
        const auto image = snapshot();
        // For the default target this strip is x 50 to 109, y 90 to 104. It starts right under the
        // target, whose own white therefore never counts as shadow ink.
        return countInked (image, { target.getX(), target.getBottom(), target.getWidth(), 15 });
    }

    // Declared first and so destroyed last. Each test's shadow is a local and is gone before any
    // member of the fixture.
    orvia::test::StubProcessorInterface processor;
    juce::Component parent, before, after;
    Panel target;
};

TEST_F (ComponentShadowTest, FollowsBoundsVisibilityAndStaysBehindTheTarget)
{
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&target);

    EXPECT_EQ (shadow.getParentComponent(), &parent);
    // An index exactly one lower means directly behind: no sibling can come between the shadow and
    // its target.
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&target));
    EXPECT_EQ (shadow.getBounds(), target.getBounds().expanded (TVKComponentShadow::margin));
    EXPECT_TRUE (shadow.isVisible());

    target.setBounds (10, 20, 30, 5);
    // The expected numbers spell out a margin of 20: x is 10 - 20, y is 20 - 20, the width 30 + 40
    // and the height 5 + 40. Reaching past the parent's left edge is allowed.
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (-10, 0, 70, 45));
    target.setVisible (false);
    EXPECT_FALSE (shadow.isVisible());
    target.setVisible (true);
    EXPECT_TRUE (shadow.isVisible());

    // It never takes the mouse: a point of its margin belongs to the parent.
    bool clicks = true, childClicks = true;
    shadow.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    // The point (5, 22) lies 5 pixels left of the target, well inside the shadow's bounds, so a
    // shadow that took clicks would be returned here in place of the parent.
    EXPECT_EQ (parent.getComponentAt (target.getX() - 5, target.getY() + 2), &parent);
}

TEST_F (ComponentShadowTest, TargetWithoutParentGetsItsShadowWhenItJoinsOne)
{
    Panel loose;
    loose.setBounds (120, 120, 20, 20);
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&loose);

    EXPECT_EQ (shadow.getParentComponent(), nullptr);
    // The bounds are already kept in step without a parent; only the place in a tree and the
    // visibility wait for one.
    EXPECT_EQ (shadow.getBounds(), loose.getBounds().expanded (TVKComponentShadow::margin));
    EXPECT_FALSE (shadow.isVisible());

    parent.addAndMakeVisible (loose);
    EXPECT_EQ (shadow.getParentComponent(), &parent);
    EXPECT_TRUE (shadow.isVisible());
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&loose));

    // Moving to another parent takes the shadow along.
    juce::Component other;
    other.addAndMakeVisible (loose);
    EXPECT_EQ (shadow.getParentComponent(), &other);
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow), -1);
    // The local parent is destroyed before the loose target and the shadow, so the target is taken
    // out while all three still exist.
    other.removeChildComponent (&loose);
}

TEST_F (ComponentShadowTest, PaintsThePresetBehindTheTarget)
{
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&target);
    // Target and preset alone must not produce ink. The count is taken before the shadow is
    // switched on, so the later rise can only come from that switch.
    shadow.setShadowType (21);
    EXPECT_EQ (inkBelowTarget(), 0) << "hidden until shown";

    shadow.setShadowVisible (true);
    EXPECT_GT (inkBelowTarget(), 0);
    EXPECT_EQ (shadow.getRenderer().getShadowType(), 21);

    // The outer layers cover the target's area too; the target paints over them.
    const auto image = snapshot();
    // Two pixels above the target's bottom edge, a shadow painted in front would tint the white.
    // Exact equality shows that the target was painted last.
    EXPECT_EQ (image.getPixelAt (target.getX() + 5, target.getBottom() - 2), juce::Colour (juce::Colours::white));

    shadow.setShadowVisible (false);
    EXPECT_EQ (inkBelowTarget(), 0);
}

TEST_F (ComponentShadowTest, HiddenWhileTheTargetOrAnAncestorIsDisabled)
{
    struct Case
    {
        const char* name;
        juce::Component* disabled;
        // Used as a flag: only whether it is above zero is compared, not the amount of ink.
        int visibleInk;
    };

    // The grandparent holds the parent so that the parent itself can be disabled.
    juce::Component grandparent;
    grandparent.setBounds (parent.getBounds());
    grandparent.addAndMakeVisible (parent);

    TVKComponentShadow shadow (&processor);
    EXPECT_FALSE (shadow.isHiddenWhenDisabled());
    // Hiding has the side effect of turning on hiding when disabled. This call comes first because
    // the cases below rely on that setting, which stays on when the shadow is shown again.
    shadow.setShadowVisible (false);
    EXPECT_TRUE (shadow.isHiddenWhenDisabled()) << "hiding turns it on too";

    shadow.setTargetComponent (&target);
    shadow.setShadowType (21);
    shadow.setShadowVisible (true);

    for (const auto& c : { Case { "nothing", nullptr, 1 }, Case { "target", &target, 0 }, Case { "parent", &parent, 0 },
                           Case { "grandparent", &grandparent, 0 } })
    {
        if (c.disabled != nullptr)
            c.disabled->setEnabled (false);

        // The image is taken from the grandparent so that one picture serves all cases. The parent
        // sits at its origin, so the target's coordinates hold there unchanged.
        const auto image = grandparent.createComponentSnapshot (grandparent.getLocalBounds(), false);
        const auto ink = countInked (image, { target.getX(), target.getBottom(), target.getWidth(), 15 });
        EXPECT_EQ (ink > 0, c.visibleInk > 0) << c.name << " disabled";
        // A component counts as disabled as soon as any ancestor is, so the target reports
        // disabled in every case but the first, although its own flag is changed in only one.
        EXPECT_EQ (target.isEnabled(), c.disabled == nullptr) << c.name;

        // Enabled again before the next round, or that round's missing ink could be due to this
        // case.
        if (c.disabled != nullptr)
            c.disabled->setEnabled (true);
    }

    // The grandparent is a local and the parent belongs to the fixture, so they are parted before
    // the grandparent is destroyed.
    grandparent.removeChildComponent (&parent);
}

TEST_F (ComponentShadowTest, TargetTransformAppliesToTheShadow)
{
    // A target that paints nothing, so the snapshot shows the shadow alone.
    before.setBounds (target.getBounds());
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&before);
    shadow.setShadowType (21);
    shadow.setShadowVisible (true);
    // The usual target covers the same area and would add its white to the centroid, so it is
    // hidden.
    target.setVisible (false);

    const auto plain = alphaCentroid (snapshot());
    before.setTransform (juce::AffineTransform::translation (4.0f, 0.0f));
    const auto moved = alphaCentroid (snapshot());
    // A translation by 4 pixels must move the centre of the ink by about 4 to the right and leave
    // its height alone. The half pixel allows for rounding in the rendering.
    EXPECT_NEAR (moved.x - plain.x, 4.0, 0.5);
    EXPECT_NEAR (moved.y, plain.y, 0.5);
}

TEST_F (ComponentShadowTest, CustomPathKeepsTheCacheOnlyWhenIdentical)
{
    struct Case
    {
        const char* name;
        bool nanInPath;
        std::function<void (juce::Path&)> change;
        // Whether setting the changed path must leave the cache invalid.
        bool rebuilds;
    };

    const Case cases[] {
        { "identical", false, [] (juce::Path&) {}, false },
        { "one coordinate", false,
          [] (juce::Path& p) { p.applyTransform (juce::AffineTransform::translation (0.5f, 0.0f)); }, true },
        { "winding rule", false, [] (juce::Path& p) { p.setUsingNonZeroWinding (false); }, true },
        // An unchanged copy, but a NaN never equals itself.
        { "NaN", true, [] (juce::Path&) {}, true },
    };

    // Each case has its own shadow, so no cache is carried over from the one before.
    for (const auto& c : cases)
    {
        TVKComponentShadow shadow (&processor);
        shadow.setTargetComponent (&target);
        shadow.setShadowVisible (true);

        juce::Path base;
        base.addRoundedRectangle (0.0f, 0.0f, 60.0f, 40.0f, 6.0f);
        if (c.nanInPath)
            base.lineTo (std::numeric_limits<float>::quiet_NaN(), 1.0f);

        shadow.setShadowPath (base);
        (void) snapshot();
        // The cache is filled by painting, hence the snapshot just before. Without a valid cache
        // at this point, the cases that expect a rebuild would pass without testing anything.
        ASSERT_TRUE (shadow.getRenderer().cacheValid) << c.name;

        auto next = base;
        c.change (next);
        shadow.setShadowPath (next);
        // Read before anything is painted again, since another paint would make the cache valid
        // and hide the difference.
        EXPECT_EQ (shadow.getRenderer().cacheValid, ! c.rebuilds) << c.name;
    }
}

// Parts covered by opaque siblings in front are skipped with the picture
// unchanged: painted whole or within a clip of several rectangles (as a frame
// repaints), at whole scales (a blit of the kept picture) and between them.
TEST_F (ComponentShadowTest, CoveredPartsAreSkippedWithThePictureUnchanged)
{
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&target);
    shadow.setShadowType (21);
    shadow.setShadowVisible (true);

    // A band across the shadow below the target, in front of both, and a
    // block over its left edge: what is left open falls into several pieces.
    Panel band, block;
    parent.addAndMakeVisible (band);
    band.setBounds (40, 96, 80, 4);
    parent.addAndMakeVisible (block);
    block.setBounds (35, 60, 20, 20);
    // Given in the parent's coordinates and made of exactly the areas the two white panels paint
    // over, so whatever the shadow leaves out there cannot be seen.
    juce::RectangleList<int> covered (band.getBounds());
    covered.add (block.getBounds());

    // The first piece crosses the band and the target's lower left, the second lies over the
    // target's upper right corner, and the third takes in only the band's last row, y 99.
    juce::RectangleList<int> pieces ({ 30, 85, 40, 30 });
    pieces.add ({ 90, 45, 40, 12 });
    pieces.add ({ 100, 99, 30, 20 });

    struct PaintCase
    {
        float scale;
        juce::RectangleList<int> region;
    };
    const PaintCase cases[] { { 1.0f, parent.getLocalBounds() },
                              { 2.0f, parent.getLocalBounds() },
                              { 1.0f, pieces },
                              { 2.0f, pieces },
                              { 3.0f, pieces },
                              { 1.5f, pieces } };
    const auto paintWithin = [this] (const PaintCase& c)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (200 * c.scale), juce::roundToInt (200 * c.scale), true);
        juce::Graphics g (image);
        // The scale is applied before the clip, so the region can be given in the parent's units.
        // At 1.5 an edge such as y 85 lands at 127.5, between two pixels.
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.reduceClipRegion (c.region);
        parent.paintEntireComponent (g, false);
        return image;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scale << " within " << c.region.getBounds().toString());
        // An empty area means nothing is skipped, which gives the reference picture.
        shadow.setCoveredArea ({});
        const auto full = paintWithin (c);
        // The patch covers y 91 to 94, below the target's edge at 90 and above the band at 96, and
        // lies within the first piece. Ink here rules out two blank images comparing equal.
        ASSERT_GT (countInked (full, (juce::Rectangle<float> (60, 91, 10, 4) * c.scale).toNearestInt()), 0)
            << "the shadow shows between the target and the band";

        shadow.setCoveredArea (covered);
        const auto skipping = paintWithin (c);
        auto differing = 0;

        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
                differing += skipping.getPixelAt (x, y) != full.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}

TEST_F (ComponentShadowTest, EitherMayBeDestroyedFirst)
{
    {
        TVKComponentShadow shadow (&processor);
        shadow.setTargetComponent (&target);
    }
    // The fixture's own three children are left, so the shadow has removed itself from the parent.
    EXPECT_EQ (parent.getNumChildComponents(), 3);
    target.setBounds (1, 2, 3, 4); // no listener left behind

    auto shortLived = std::make_unique<Panel>();
    parent.addAndMakeVisible (*shortLived);
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (shortLived.get());
    shadow.setShadowVisible (true);
    // The target goes while its shadow is switched on. The shadow must forget the pointer, and the
    // snapshot at the end must still paint without a target.
    shortLived.reset();

    EXPECT_EQ (shadow.getTargetComponent(), nullptr);
    (void) snapshot();
}

TEST_F (ComponentShadowTest, ASecondTargetReplacesTheFirst)
{
    TVKComponentShadow shadow (&processor);
    shadow.setTargetComponent (&target);
    shadow.setTargetComponent (&after);

    // The second target was never sized, so the shadow is 40 by 40 at (-20, -20). Had it still
    // followed the first, the move below would make it 50 by 50.
    EXPECT_EQ (shadow.getBounds(), after.getBounds().expanded (TVKComponentShadow::margin));
    target.setBounds (0, 0, 10, 10);
    EXPECT_EQ (shadow.getBounds(), after.getBounds().expanded (TVKComponentShadow::margin));
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&after));
}
} // namespace
