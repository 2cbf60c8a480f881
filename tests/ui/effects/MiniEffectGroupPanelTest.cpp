#include <gtest/gtest.h>

#include "EffectRackTestSupport.h"
#include "ui/effects/TVKMiniEffectDropdown.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::rack;

class MiniEffectGroupPanel : public RackRowSuite
{
protected:
    // The pixel is the clear one under the half-transparent shade.
    static bool shadedAt (const juce::Image& shaded, const juce::Image& clear, int x, int y)
    {
        const auto shade = juce::Colour (TVKMiniEffectGroupPanel::shadeColour).withAlpha ((juce::uint8) 0x80);
        const auto expected = clear.getPixelAt (x, y).overlaidWith (shade);
        return clear.getPixelAt (x, y) != expected && orvia::test::coloursMatch (shaded.getPixelAt (x, y), expected, 2);
    }

    static juce::Image paintRow (TVKMiniEffectGroupPanel& row, float scale = 1.0f)
    {
        return orvia::test::renderImage (juce::roundToInt (994 * scale), juce::roundToInt (76 * scale),
                                         [&] (juce::Graphics& g)
                                         {
                                             g.addTransform (juce::AffineTransform::scale (scale));
                                             row.paintEntireComponent (g, false);
                                         });
    }
};

TEST_F (MiniEffectGroupPanel, TheSwitchBypassesTheSlotAndAgainRestoresIt)
{
    occupy (0, delayKind);
    settleGraph();
    openRackPage();
    auto& row = rowAt (0);
    auto& button = *row.onOffButton;
    EXPECT_EQ (button.getTooltip(), "Bypass\n\nToggle the effect on or off.");
    EXPECT_EQ (row.effectDropdown->getButtonText(), "Delay");
    const auto clear = paintRow (row);

    mouse.click (button);
    EXPECT_TRUE (slot (0).isBypassed());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, juce::MathConstants<float>::halfPi);
    EXPECT_EQ (button.getStyle()->colourOff, juce::Colour (0xFF6F788A));
    settleGraph();
    ASSERT_TRUE (row.getEffectPanel()->isBypassed);

    const auto shaded = paintRow (row);
    EXPECT_TRUE (shadedAt (shaded, clear, 400, 40)) << "right of x 134";
    EXPECT_TRUE (shadedAt (shaded, clear, 990, 40));
    EXPECT_FALSE (shadedAt (shaded, clear, 120, 60)) << "the left strip stays clear";
    EXPECT_TRUE (graph().isNodeBypassed (nodeOfKind (slot (0), delayKind).getNodeId()));

    mouse.click (button);
    settleGraph();
    EXPECT_FALSE (slot (0).isBypassed());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FLOAT_EQ (button.getStyle()->icon.rotation, 0.0f);
    EXPECT_FALSE (row.getEffectPanel()->isBypassed);
    EXPECT_FALSE (shadedAt (paintRow (row), clear, 400, 40));
}

TEST_F (MiniEffectGroupPanel, ABypassedRackShadesEveryRowWhileEachSwitchKeepsItsSlot)
{
    occupy (0, delayKind);
    occupy (1, reverbKind);
    slot (1).setBypassed (true);
    settleGraph();
    openRackPage();

    bank().setGloballyBypassed (true);
    bank().updateRouting();
    settleGraph();

    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (rowAt (i).getEffectPanel()->isBypassed);
        EXPECT_EQ (rowAt (i).onOffButton->getToggleState(), i == 0) << "the slot's own state";
    }

    bank().setGloballyBypassed (false);
    bank().updateRouting();
    settleGraph();
    EXPECT_FALSE (rowAt (0).getEffectPanel()->isBypassed);
    EXPECT_TRUE (rowAt (1).getEffectPanel()->isBypassed);
}

TEST_F (MiniEffectGroupPanel, TheGlowFollowsThePixelScale)
{
    occupy (0, delayKind);
    settleGraph();
    openRackPage();
    auto& row = rowAt (0);

    struct Case
    {
        float scale;
        int width, height, radius;
    };

    for (const auto& c : { Case { 2.0f, 1988, 152, 8 }, Case { 1.0f, 994, 76, 4 } })
    {
        SCOPED_TRACE (c.scale);
        const auto image = paintRow (row, c.scale);
        EXPECT_FLOAT_EQ (row.glowScale, c.scale);
        EXPECT_EQ (row.glowImage.getWidth(), c.width);
        EXPECT_EQ (row.glowImage.getHeight(), c.height);
        EXPECT_EQ (row.glowBlurRadius, c.radius);

        // The glow reaches beyond the sharp icon around (79, 49.5).
        const auto centre = juce::Point<float> (79.0f, 49.5f) * c.scale;
        EXPECT_GT (orvia::test::alphaAt (row.glowImage, (int) centre.x, (int) centre.y), 0);
        // The delay icon's last echo ends 16 px right of the centre.
        EXPECT_GT (orvia::test::alphaAt (row.glowImage, (int) (centre.x + 19.0f * c.scale), (int) centre.y), 0);
        EXPECT_EQ (orvia::test::alphaAt (row.glowImage, (int) (centre.x + 60.0f * c.scale), (int) centre.y), 0);
    }
}

// Between whole scales, where the row lands a fraction of a window pixel off
// whole ones, its background and glow are made at the window's pixels, as
// large as the pixels the row covers, and copied onto them: the row looks as
// it does with both resampled at every paint (a context that cannot tell
// where its pixels land) but along a few sharp edges.
TEST_F (MiniEffectGroupPanel, BetweenWholeScalesTheBackgroundAndGlowAreMadeAtTheWindowsPixels)
{
    occupy (0, delayKind);
    settleGraph();
    openRackPage();
    auto& row = rowAt (0);
    row.getEffectPanel()->setVisible (false);

    struct Case
    {
        float scale;
        juce::Point<float> offset;
    };

    for (const auto c : { Case { 1.25f, { 0.3f, 0.6f } }, Case { 1.5f, { 0.5f, 0.0f } } })
    {
        SCOPED_TRACE (c.scale);
        const auto width = (int) std::ceil (c.offset.x + 994.0f * c.scale);
        const auto height = (int) std::ceil (c.offset.y + 76.0f * c.scale);
        const auto paint = [&] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (c.scale).translated (c.offset));
            row.paintEntireComponent (g, false);
        };

        const auto resampled = orvia::test::renderImageUntold (width, height, paint);
        const auto copied = orvia::test::renderImage (width, height, paint);
        EXPECT_EQ (row.rowBackground.scaledImage.getWidth(), width);
        EXPECT_EQ (row.rowBackground.scaledImage.getHeight(), height);
        EXPECT_EQ (row.glowImage.getWidth(), width);
        EXPECT_EQ (row.glowImage.getHeight(), height);
        EXPECT_NEAR (row.glowPhase.x, c.offset.x, 1.0e-4f);
        EXPECT_GT (orvia::test::countInked (copied), width * height / 2);
        // The picture resampled at every paint was resampled twice, to a
        // rounded size and then stretched back: along sharp edges it lies up
        // to half a pixel off.
        EXPECT_LE (orvia::test::countDiffering (copied, resampled, 8), width * height / 100);

        const auto* kept = row.rowBackground.scaledImage.getPixelData();
        (void) orvia::test::renderImage (width, height, paint);
        EXPECT_EQ (row.rowBackground.scaledImage.getPixelData(), kept) << "kept from paint to paint";
    }

    row.getEffectPanel()->setVisible (true);
}

TEST_F (MiniEffectGroupPanel, TheHandleTakesOnlyTheLeftEdgeBelowTheSwitch)
{
    occupy (0, delayKind);
    settleGraph();
    openRackPage();
    auto& row = rowAt (0);

    struct Case
    {
        juce::Point<float> point;
        bool inHandle;
    };

    const Case cases[] = {
        { { 5.0f, 25.0f }, true },  { { 24.9f, 75.9f }, true },  { { 0.0f, 50.0f }, true },
        { { 5.0f, 24.9f }, false }, { { 25.0f, 50.0f }, false }, { { 5.0f, 76.0f }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (row.isInDragHandle (c.point), c.inHandle) << c.point.toString();

    // Twelve dots, lighter while the handle is hovered (two movable rows needed).
    occupy (1, delayKind);
    settleGraph();
    auto& first = rowAt (0);
    const auto dots = [&] { return paintRow (first).getPixelAt (10, 40); };
    const auto plain = dots();
    first.mouseMove (orvia::test::pressOn (first, { 10.0f, 50.0f }));
    ASSERT_TRUE (first.isHandleHovered());
    EXPECT_GT (dots().getBrightness(), plain.getBrightness());
}

// A display's frame repaints a strip of its row: what a paint of part of the
// row draws there is what a paint of the whole row does, where the strip cuts
// the handle's dots or the screws.
TEST_F (MiniEffectGroupPanel, APaintOfPartOfTheRowDrawsThereWhatAWholePaintDoes)
{
    occupy (0, reverbKind);
    settleGraph();
    openRackPage();
    auto& row = rowAt (0);
    auto* panel = row.getEffectPanel();
    ASSERT_NE (panel, nullptr);
    const auto at = panel->getPosition();
    const auto leftScrew = juce::Rectangle<int> ((int) TVKMiniEffectPanelBase::leftScrewX, 4, 6, 6) + at;
    const auto rightScrew =
        juce::Rectangle<int> ((int) TVKMiniEffectPanelBase::rightScrewX, panel->getHeight() - 10, 6, 6) + at;

    const juce::Rectangle<int> strips[] {
        { 15, 40, 4, 10 },              // the handle's right dots
        { 5, 62, 5, 6 },                // its lowest left dot
        leftScrew.withWidth (1),        // a screw's left edge
        rightScrew.withTrimmedLeft (5), // another's right edge
    };

    const auto whole = paintRow (row);

    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.toString());
        // The strip holds some of what it cuts, not only the row's background.
        EXPECT_GT (orvia::test::countDiffering (whole.getClippedImage (strip),
                                                whole.getClippedImage (strip.withPosition (400, 30))),
                   0);
        EXPECT_EQ (orvia::test::differingWhereOnlyPartIsPainted (row, strip), 0);
    }
}

TEST_F (MiniEffectGroupPanel, AKindWithoutAPanelShowsUnknownAndKeepsItsRow)
{
    TVKMiniEffectPanelFactory::setCreator (reverbKind, nullptr);
    occupy (0, reverbKind);
    settleGraph();
    openRackPage();

    auto& row = rowAt (0);
    EXPECT_EQ (row.getEffectPanel(), nullptr);
    EXPECT_EQ (row.effectDropdown->getButtonText(), "Unknown");

    row.effectDropdown->openEffectMenu(); // nothing to open without a panel
    EXPECT_EQ (row.effectDropdown->menu.getNumItems(), 0);

    graph().rebuildNow();
    settleGraph();
    EXPECT_EQ (&rowAt (0), &row);
}
} // namespace
