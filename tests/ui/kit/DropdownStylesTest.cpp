/*
 * Paints dropdown faces into images and judges them by their pixels. Most tests render the same
 * style twice with one setting changed, so that the difference between the images is exactly what
 * that setting draws. The smallest rectangle around the difference then gives the position of a
 * separator or an arrow. The remaining tests check transparency and the arrow's colour under the
 * mouse.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "X11Screen.h"
#include "ui/kit/TVKDropdownStyles.h"

// The faces the styles paint, offscreen: where separators and arrows land.
namespace
{
// The half-pixel inset keeps a one-pixel outline inside the image. For 200 x 24 the bounds are
// 0.5, 0.5, 199 x 23, the same as the dropdown's own outline at that size.
juce::Path pillFor (int w, int h)
{
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (w - 1), static_cast<float> (h - 1),
                                 static_cast<float> (h) * 0.5f);
    return outline;
}

// Size, outline and text are the same for equal arguments, so two faces differ through the style
// or the mouse state alone.
juce::Image face (TVKDropdownStyleBase& style, int w, int h, bool mouseOver = false)
{
    return orvia::test::renderImage (w, h,
                                     [&] (juce::Graphics& g) {
                                         style.drawDropdown (g, { 0, 0, w, h }, pillFor (w, h), mouseOver, "Major");
                                     });
}

// The smallest rectangle holding every pixel where the two images differ.
juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> within = {})
{
    if (within.isEmpty())
        within = a.getBounds();

    juce::Rectangle<int> area;
    bool any = false;

    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                area = any ? area.getUnion (pixel) : pixel;
                any = true;
            }

    return area;
}

TEST (DropdownStyles, DarkPrimarySeparatorsFallBetweenTheArrowsAndTheText)
{
    TVKDD_DarkPrimary style;
    // The arrow is off in both images, which leaves the lines as the sole difference.
    style.showDownArrow = false;
    const auto withLines = face (style, 200, 24);
    style.showSeparators = false;
    const auto without = face (style, 200, 24);

    // 1-pixel lines at x 25 and 175 cover half of the pixels either side, from y 4.8 to 19.2.
    EXPECT_EQ (differingArea (withLines, without, { 0, 0, 100, 24 }), juce::Rectangle<int> (24, 4, 2, 16));
    // The halves are searched separately, since one search would return a single box spanning both
    // lines. Heights from 4.8 to 19.2 touch rows 4 to 19, hence 16 rows.
    EXPECT_EQ (differingArea (withLines, without, { 100, 0, 100, 24 }), juce::Rectangle<int> (174, 4, 2, 16));
    // The wide tolerance allows for the line colour being mixed with the face behind it.
    EXPECT_TRUE (orvia::test::coloursMatch (withLines.getPixelAt (25, 12), juce::Colour (0xFF6F788A), 60));
}

// Where the face's down arrow is centred: the middle of the ink it adds.
struct ArrowCase
{
    const char* name;
    // A factory rather than a style object: the test changes the style's fields, and the case has
    // to be copyable, which a unique_ptr is not.
    std::function<std::unique_ptr<TVKDropdownStyleBase>()> make;
    int w, h;
    juce::Point<float> centre;
};

class DropdownArrowPlacement : public ::testing::TestWithParam<ArrowCase>
{
};

TEST_P (DropdownArrowPlacement, ArrowIsCentredWhereTheStyleSays)
{
    const auto& param = GetParam();
    auto style = param.make();
    // Separators are off in both renderings so that the arrow is all that differs.
    style->showSeparators = false;
    const auto withArrow = face (*style, param.w, param.h);
    style->showDownArrow = false;
    const auto ink = differingArea (withArrow, face (*style, param.w, param.h));

    // Checked first because the centre of an empty rectangle would say nothing about where the
    // arrow is.
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.toFloat().getCentreX(), param.centre.x, 1.0);
    EXPECT_NEAR (ink.toFloat().getCentreY(), param.centre.y, 1.0);
}

std::unique_ptr<TVKDropdownStyleBase> darkPrimary()
{
    return std::make_unique<TVKDD_DarkPrimary>();
}

std::unique_ptr<TVKDropdownStyleBase> solidArrow()
{
    return std::make_unique<TVKDD_FlatTextWithSolidDownArrow>();
}

// Setting downArrowWidth to 0 moves the dark arrow 5 pixels right, from 164 to 169. The solid
// arrow depends on the face's proportions: at 120 x 24 (ratio 5) it sits 4.5 pixels from the right
// edge at mid-height, while at 60 x 24 (2.5) it sits 8.5 pixels in at a third of the height. The
// 72 x 24 case shows that a ratio of exactly 3 still counts as narrow.
INSTANTIATE_TEST_SUITE_P (Styles, DropdownArrowPlacement,
                          ::testing::Values (ArrowCase { "darkPrimary", darkPrimary, 200, 24, { 164.0f, 12.0f } },
                                             ArrowCase { "noDownArrowWidth",
                                                         []
                                                         {
                                                             auto style = darkPrimary();
                                                             style->downArrowWidth = 0;
                                                             return style;
                                                         },
                                                         200,
                                                         24,
                                                         { 169.0f, 12.0f } },
                                             ArrowCase { "solidWide", solidArrow, 120, 24, { 115.5f, 12.0f } },
                                             ArrowCase { "solidNarrow", solidArrow, 60, 24, { 51.5f, 8.0f } },
                                             ArrowCase { "solidAtRatioThree", solidArrow, 72, 24, { 63.5f, 8.0f } }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (DropdownStyles, DarkMiniKeepsTheFaceButDrawsNoSeparatorsOrArrow)
{
    TVKDD_DarkMini mini;
    TVKDD_DarkPrimary bare;
    bare.showSeparators = false;
    bare.showDownArrow = false;
    EXPECT_TRUE (orvia::test::samePixels (face (mini, 200, 24), face (bare, 200, 24)));
    // Two blank images would match as well, so this confirms that an almost opaque face was
    // painted.
    EXPECT_GT (orvia::test::alphaAt (face (mini, 200, 24), 100, 12), 250);
}

// With their numbered settings the flat styles 3 and 4 draw nothing at all.
TEST (DropdownStyles, FlatStylesThreeAndFourAreTransparent)
{
    TVKDD_FlatTextWithLabel withLabel;
    TVKDD_FlatTextCentered centred;
    EXPECT_EQ (orvia::test::countInked (face (withLabel, 120, 24)), 0);
    // Rendered with the mouse over it, so hovering must not add a face either.
    EXPECT_EQ (orvia::test::countInked (face (centred, 120, 24, true)), 0);

    // The plain flat style is transparent too, but keeps its lines and arrow.
    TVKDD_FlatText flat;
    // The centre is clear while the count below finds ink elsewhere, which is how lines and arrow
    // show up without a filled face.
    EXPECT_EQ (orvia::test::alphaAt (face (flat, 200, 24), 100, 12), 0);
    EXPECT_GT (orvia::test::countInked (face (flat, 200, 24)), 0);
}

TEST (DropdownStyles, SolidArrowLightensUnderTheMouse)
{
    TVKDD_FlatTextWithSolidDownArrow style;
    // Picks the most opaque pixel, not the lightest. Edge pixels of the arrow are partly
    // transparent, so the highest alpha comes closest to the pure fill colour. An image without
    // ink returns a transparent colour.
    const auto brightestIn = [] (const juce::Image& image)
    {
        juce::Colour best;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);
        return best;
    };

    const auto off = brightestIn (face (style, 120, 24, false));
    const auto over = brightestIn (face (style, 120, 24, true));
    EXPECT_TRUE (orvia::test::coloursMatch (off, style.arrowColour, 8)) << off.toString();
    EXPECT_TRUE (orvia::test::coloursMatch (over, style.arrowHoverColour, 8)) << over.toString();
}
} // namespace
