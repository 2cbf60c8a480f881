/*
 * Checks the kit's look-and-feel by calling its methods directly and looking at what they return
 * or paint into an image. The font tests compare typefaces with the embedded face or with the
 * framework's own answer; the drawing tests probe single pixels whose expected colours follow from
 * the shape. For tooltips the path is layout, then box, then drawing, and the three must agree,
 * because the box is sized from the same layout that is painted in it. One test also changes the
 * process-wide default look-and-feel and typeface cache, and has to put both back.
 */
#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKLookAndFeel.h"

namespace
{
using orvia::test::countInked;
using orvia::test::renderImage;

// Channels within `tolerance` of the expected colour (alpha included).
::testing::AssertionResult isNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // The limit is inclusive, so a tolerance of 0 asks for an exact match. The channels arrive as
    // int, so the difference can be negative without wrapping around.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed()) &&
        close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so no test sees another's look-and-feel.
    TVKLookAndFeel lookAndFeel;
};

// "Inter" fonts of the kit's styles take the embedded face; any other
// family or style, the framework's own lookup.
struct TypefaceCase
{
    const char* name;
    const char* style;
    bool embedded;
};

class LookAndFeelTypefaceTest : public LookAndFeelTest, public ::testing::WithParamInterface<TypefaceCase>
{
};

TEST_P (LookAndFeelTypefaceTest, KitInterFontsGetTheEmbeddedFace)
{
    const auto param = GetParam();
    const juce::Font font (param.name, param.style, 10.0f);
    // Asks the look-and-feel itself rather than the font, which keeps the global typeface cache
    // out of this test.
    const auto typeface = lookAndFeel.getTypefaceForFont (font);
    ASSERT_NE (typeface, nullptr);

    if (param.embedded)
    {
        EXPECT_EQ (typeface.get(), TVKFonts::interTypeface().get());
        return;
    }

    // Two steps: the face must not be the embedded one, and it must match what a plain framework
    // look-and-feel finds. The match is by name and style, since two lookups need not return the
    // same object.
    EXPECT_NE (typeface.get(), TVKFonts::interTypeface().get());
    juce::LookAndFeel_V4 framework;
    const auto frameworkFace = framework.getTypefaceForFont (font);
    EXPECT_EQ (typeface->getName(), frameworkFace->getName());
    EXPECT_EQ (typeface->getStyle(), frameworkFace->getStyle());
}

// Family and style are matched exactly, capitals included: "inter" and "semibold" both fall
// through to the framework. "SemiBold" and "Semi Bold" are both accepted, while "Bold" is not one
// of the kit's styles.
INSTANTIATE_TEST_SUITE_P (
    Names, LookAndFeelTypefaceTest,
    ::testing::Values (TypefaceCase { "Inter", "SemiBold", true }, TypefaceCase { "Inter", "Semi Bold", true },
                       TypefaceCase { "Inter", "Medium", true }, TypefaceCase { "Inter", "Regular", true },
                       TypefaceCase { "Inter", "Bold", false }, TypefaceCase { "Inter", "semibold", false },
                       TypefaceCase { "inter", "SemiBold", false }, TypefaceCase { "DejaVu Sans", "Book", false }));

// First puts the framework's answer for "Inter SemiBold" into the cache, then creates the kit's
// look-and-feel and asks again. If the constructor left the cache alone, the second lookup would
// return the old face although the default has changed.
TEST (LookAndFeelConstruction, ClearsTheTypefaceCacheSoKitFontsResolveToTheEmbeddedFace)
{
    // A font resolved while another look-and-feel was the default is cached
    // with that one's answer.
    juce::LookAndFeel_V4 framework;
    juce::LookAndFeel::setDefaultLookAndFeel (&framework);
    // Starts from an empty cache, so that the first lookup is really answered by `framework` and
    // not by something an earlier test left behind.
    juce::Typeface::clearTypefaceCache();
    const auto before = juce::Font ("Inter", "SemiBold", 10.0f).getTypefacePtr();
    EXPECT_NE (before.get(), TVKFonts::interTypeface().get());

    {
        TVKLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // A new Font is built on purpose: a Font object keeps the typeface it has once resolved,
        // so reusing the first one would not ask the cache again.
        EXPECT_EQ (juce::Font ("Inter", "SemiBold", 10.0f).getTypefacePtr().get(), TVKFonts::interTypeface().get());
        // The default is a bare pointer to a local object, so it has to be reset before the block
        // ends. Null makes JUCE use its own default again.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Drops the embedded face that was cached above, so that later tests resolve their fonts
    // afresh.
    juce::Typeface::clearTypefaceCache();
}

struct TickCase
{
    float height;
    juce::Rectangle<float> bounds;
};

class LookAndFeelTickTest : public LookAndFeelTest, public ::testing::WithParamInterface<TickCase>
{
};

TEST_P (LookAndFeelTickTest, TickIsASquareAtTheOrigin)
{
    // Compares the bounds of the returned path, so both its size and its place at (0, 0) are
    // checked.
    EXPECT_EQ (lookAndFeel.getTickShape (GetParam().height).getBounds(), GetParam().bounds);
}

// A height of zero or less falls back to 10 x 10. The row with 1 shows that small positive heights
// are used as they are.
INSTANTIATE_TEST_SUITE_P (Heights, LookAndFeelTickTest,
                          ::testing::Values (TickCase { 0.0f, { 0.0f, 0.0f, 10.0f, 10.0f } },
                                             TickCase { -2.0f, { 0.0f, 0.0f, 10.0f, 10.0f } },
                                             TickCase { 1.0f, { 0.0f, 0.0f, 1.0f, 1.0f } },
                                             TickCase { 16.0f, { 0.0f, 0.0f, 16.0f, 16.0f } }));

// A vertical scrollbar 6 x 100, thumb from 20 to 60.
struct ScrollbarCase
{
    bool isMouseOver;
    bool isMouseDown;
    juce::uint32 thumb;
};

class LookAndFeelScrollbarTest : public LookAndFeelTest, public ::testing::WithParamInterface<ScrollbarCase>
{
protected:
    // The mouse states are passed as arguments and not read from the scrollbar, so hover and press
    // can be tested without a pointer. The thumb is given as start 20 and size 40, not as start
    // and end.
    juce::Image draw (juce::ScrollBar& scrollbar, bool isMouseOver, bool isMouseDown)
    {
        return renderImage (
            6, 100,
            [&] (juce::Graphics& g)
            { lookAndFeel.drawScrollbar (g, scrollbar, 0, 0, 6, 100, true, 20, 40, isMouseOver, isMouseDown); });
    }
};

TEST_P (LookAndFeelScrollbarTest, ThumbIsLighterOnlyUnderTheMouse)
{
    juce::ScrollBar scrollbar (true);
    // The scrollbar looks its colours up through its look-and-feel, so it has to use the kit's one
    // while it is drawn.
    scrollbar.setLookAndFeel (&lookAndFeel);
    const auto image = draw (scrollbar, GetParam().isMouseOver, GetParam().isMouseDown);
    // A component must not keep pointing to a look-and-feel that may go away, so it is detached as
    // soon as the drawing is done.
    scrollbar.setLookAndFeel (nullptr);

    // x = 3 is the middle of the 6 px width; y = 40 is halfway down the thumb and y = 80 is on the
    // track below it.
    EXPECT_TRUE (isNear (image.getPixelAt (3, 40), juce::Colour (GetParam().thumb), 0));
    EXPECT_TRUE (isNear (image.getPixelAt (3, 80), TVKColours::grey1, 0)) << "track";
    // Pills: corner size 3 for a width of 6, so the corners are cut.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (0, 99).getAlpha(), 200);
    // The opaque track lies behind the thumb's corner, so alpha cannot show the cut here. The
    // colour has to differ from the thumb's by more than 8 in at least one channel instead.
    EXPECT_FALSE (isNear (image.getPixelAt (0, 20), juce::Colour (GetParam().thumb), 8)) << "thumb's corner";
}

// Only the mouse-over flag picks the lighter colour: pressing without hovering gives the same
// thumb as no mouse at all.
INSTANTIATE_TEST_SUITE_P (States, LookAndFeelScrollbarTest,
                          ::testing::Values (ScrollbarCase { false, false, 0xFF8D7AFF },
                                             ScrollbarCase { true, false, 0xFFA394FF },
                                             ScrollbarCase { false, true, 0xFF8D7AFF },
                                             ScrollbarCase { true, true, 0xFFA394FF }));

// A plain test on the parameterised fixture, to reuse draw(). It has no parameter, so GetParam()
// must not be called here.
TEST_F (LookAndFeelScrollbarTest, ScrollbarsOwnColoursWin)
{
    juce::ScrollBar scrollbar (true);
    scrollbar.setLookAndFeel (&lookAndFeel);
    // Colours set on the component itself come before those of its look-and-feel. Both values
    // differ from the kit's, so a method that ignored them would be noticed.
    scrollbar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF22D47E));
    scrollbar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xFF1C1F24));
    const auto image = draw (scrollbar, false, false);
    scrollbar.setLookAndFeel (nullptr);

    EXPECT_TRUE (isNear (image.getPixelAt (3, 40), juce::Colour (0xFF22D47E), 0));
    EXPECT_TRUE (isNear (image.getPixelAt (3, 80), juce::Colour (0xFF1C1F24), 0));
}

TEST_F (LookAndFeelTest, TextEditorIsAPillWithALightCaret)
{
    juce::TextEditor editor;
    // Fill first and outline second, as an outline would otherwise be painted over and go
    // unnoticed.
    const auto image = renderImage (60, 20,
                                    [&] (juce::Graphics& g)
                                    {
                                        lookAndFeel.fillTextEditorBackground (g, 60, 20, editor);
                                        lookAndFeel.drawTextEditorOutline (g, 60, 20, editor);
                                    });
    EXPECT_TRUE (isNear (image.getPixelAt (30, 10), TVKColours::grey1, 0));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "round ends";
    EXPECT_EQ (image.getPixelAt (59, 19).getAlpha(), 0);
    // With round ends of radius 10 the straight top edge begins at x = 10, and y = 1 is close
    // enough to that edge to show an outline.
    EXPECT_TRUE (isNear (image.getPixelAt (10, 1), TVKColours::grey1, 0)) << "no outline";

    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), TVKColours::grey4);
}

// Both mouse flags are on, so the corner stays empty even while it is hovered and dragged.
TEST_F (LookAndFeelTest, NoResizeCornerIsDrawn)
{
    const auto image =
        renderImage (20, 20, [&] (juce::Graphics& g) { lookAndFeel.drawCornerResizer (g, 20, 20, true, true); });
    EXPECT_EQ (countInked (image), 0);
}

// The window's frame as the framework draws it, whatever part of the window
// the paint reaches: all of it, the centre alone, across the border, the
// border alone.
TEST_F (LookAndFeelTest, ResizableFrameIsTheFrameworksForEveryClip)
{
    // Leaves an inner area from (4, 4) to (36, 26) in the 40 x 30 window, which decides below
    // which clips touch the frame.
    const juce::BorderSize<int> border (4);
    juce::LookAndFeel_V4 framework;

    for (const auto clip : { juce::Rectangle<int> (0, 0, 40, 30), juce::Rectangle<int> (10, 8, 12, 10),
                             juce::Rectangle<int> (2, 6, 20, 10), juce::Rectangle<int> (36, 0, 4, 30) })
    {
        // Paints on a new white image for each look, so a pixel that is not white was drawn by the
        // frame. The clip is set after the white fill; otherwise the fill would be clipped too.
        const auto draw = [&] (juce::LookAndFeel& look)
        {
            juce::Image image (juce::Image::ARGB, 40, 30, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            g.reduceClipRegion (clip);
            look.drawResizableFrame (g, 40, 30, border);
            return image;
        };

        const auto ours = draw (lookAndFeel);
        const auto theirs = draw (framework);
        auto inked = 0;

        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                // An assertion rather than an expectation: the first differing pixel ends the test
                // instead of producing up to 1200 messages.
                ASSERT_EQ (ours.getPixelAt (x, y), theirs.getPixelAt (x, y))
                    << "at " << x << ", " << y << " with the clip " << clip.toString();
                inked += theirs.getPixelAt (x, y) != juce::Colours::white ? 1 : 0;
            }

        // Guards against two equal but empty pictures. The clip (10, 8, 12, 10) lies wholly inside
        // the inner area and must leave no ink; the other three reach the border and must show
        // some.
        EXPECT_EQ (inked == 0, border.subtractedFrom ({ 40, 30 }).contains (clip)) << clip.toString();
    }
}

TEST_F (LookAndFeelTest, LassoIsTranslucentRedWithARedEdge)
{
    juce::Component lasso;
    lasso.setSize (20, 20);
    const auto image = renderImage (20, 20, [&] (juce::Graphics& g) { lookAndFeel.drawLasso (g, lasso); });
    // 0x26 is 38 of 255, about 15 % opaque. Pixels are stored multiplied by their alpha, so at
    // this alpha one stored step is worth almost 7 levels when read back, hence the wider
    // tolerance.
    EXPECT_TRUE (isNear (image.getPixelAt (10, 10), TVKColours::red1.withAlpha (static_cast<juce::uint8> (0x26)), 3));
    EXPECT_TRUE (isNear (image.getPixelAt (0, 10), TVKColours::red1, 3)) << "edge";
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x40) << "rounded corner";

    // A lasso of 1 x 1 must draw nothing. The image is larger than the lasso, so ink that spills
    // over its bounds would be counted too.
    lasso.setSize (1, 1);
    const auto tiny = renderImage (4, 4, [&] (juce::Graphics& g) { lookAndFeel.drawLasso (g, lasso); });
    EXPECT_EQ (countInked (tiny), 0);
}

// Tips: the box is measured and drawn with one layout.
class LookAndFeelTooltipTest : public LookAndFeelTest
{
protected:
    // The text's pixels in a drawn tip: much lighter than the box's greys.
    static juce::Rectangle<int> textInk (const juce::Image& image)
    {
        // Grows from the first bright pixel to the box around all of them, and stays empty if
        // there is none. The loops leave out the outermost pixel on each side, where the tip's
        // edge is drawn.
        juce::Rectangle<int> ink;
        bool any = false;

        for (int y = 1; y < image.getHeight() - 1; ++y)
            for (int x = 1; x < image.getWidth() - 1; ++x)
                if (image.getPixelAt (x, y).getRed() > 0x90)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    ink = any ? ink.getUnion (pixel) : pixel;
                    any = true;
                }

        return ink;
    }

    // A title, an empty line and one long paragraph: two lines before the paragraph starts, and at
    // least two more once it wraps.
    const juce::String longTip { "Random Preset\n\nLoads a preset picked at random from the packs you have, "
                                 "so you can browse through sounds you might not have tried before." };
    const juce::Rectangle<int> parentArea { 0, 0, 1010, 720 };
};

TEST_F (LookAndFeelTooltipTest, LongTipWrapsAtTheMaximumWidthAndTheBoxAddsItsMargins)
{
    // Makes sure that the paragraph is too wide for a single line. If it fitted, the checks below
    // would pass without any wrapping.
    ASSERT_GT (TVKFonts::inter10().getStringWidthFloat (longTip.fromLastOccurrenceOf ("\n", false, false)),
               TVKLookAndFeel::tooltipMaxWidth);

    const auto layout = lookAndFeel.createTooltipLayout (longTip);
    EXPECT_GE (layout.getNumLines(), 4);
    float widest = 0.0f;

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto lineWidth = layout.getLine (i).getLineBoundsX().getLength();
        EXPECT_LE (lineWidth, TVKLookAndFeel::tooltipMaxWidth) << "line " << i;
        widest = juce::jmax (widest, lineWidth);
    }

    const auto box = lookAndFeel.getTooltipBounds (longTip, { 100, 100 }, parentArea);
    // The width is the widest line plus 12 px on the left and 11 on the right; the height is the
    // layout's plus 7 above and 8 below. The cast cuts fractions off: a widest line of 180.6 gives
    // 203.6 and so a box 203 wide.
    EXPECT_EQ (box.getWidth(), static_cast<int> (widest + 23.0f));
    EXPECT_EQ (box.getHeight(), static_cast<int> (layout.getHeight() + 15.0f));

    // Drawn, the text starts 12 pixels in and its widest line ends about 11
    // pixels before the box's right edge.
    const auto image = renderImage (box.getWidth(), box.getHeight(),
                                    [&] (juce::Graphics& g)
                                    { lookAndFeel.drawTooltip (g, longTip, box.getWidth(), box.getHeight()); });
    const auto ink = textInk (image);
    EXPECT_GE (ink.getX(), 12);
    EXPECT_LE (ink.getX(), 14);
    EXPECT_GE (ink.getY(), 7);
    EXPECT_LE (ink.getRight(), box.getWidth() - 11 + 1);
    // The ink may end a few pixels before its line does, because letters have space at their
    // sides, so the right edge gets a range and not one value.
    EXPECT_GE (ink.getRight(), box.getWidth() - 11 - 4);
    EXPECT_LE (ink.getBottom(), box.getHeight() - 8 + 1);
}

// The box beside the pointer, by the half of the parent area it is in.
struct PlacementCase
{
    juce::Point<int> pointer;
    juce::Rectangle<int> parent;
    // Says where the box lies as seen from the pointer, not which half the pointer is in: a
    // pointer in the right half puts the box on its left.
    bool leftOfPointer;
    bool abovePointer;
};

class LookAndFeelTooltipPlacementTest : public LookAndFeelTooltipTest,
                                        public ::testing::WithParamInterface<PlacementCase>
{
};

// The distances differ by side: 12 px to the left of the pointer but 24 to the right, and 6 px
// both above and below. With the parent 1010 x 720, a pointer at (100, 100) puts the box's top
// left corner at (124, 106), and one at (900, 600) puts its bottom right corner at (888, 594).
TEST_P (LookAndFeelTooltipPlacementTest, BoxOpensAwayFromTheParentsCentre)
{
    const auto param = GetParam();
    const auto box = lookAndFeel.getTooltipBounds ("Tooltip Mode", param.pointer, param.parent);

    if (param.leftOfPointer)
        EXPECT_EQ (box.getRight(), param.pointer.x - 12);
    else
        EXPECT_EQ (box.getX(), param.pointer.x + 24);

    if (param.abovePointer)
        EXPECT_EQ (box.getBottom(), param.pointer.y - 6);
    else
        EXPECT_EQ (box.getY(), param.pointer.y + 6);

    // The tip is short enough to fit beside each of these pointers, so the exact distances above
    // are not disturbed by pushing the box back inside.
    EXPECT_TRUE (param.parent.contains (box));
}

// The centre of 1010 x 720 is (505, 360) and still counts as the left and upper half; one pixel
// further on both sides flip. The area at (200, 100) has its centre at (500, 300). If its origin
// were ignored, the centre would be (300, 200) and the pointer at (450, 300) would wrongly get its
// box on the left and above.
INSTANTIATE_TEST_SUITE_P (Quadrants, LookAndFeelTooltipPlacementTest,
                          ::testing::Values (PlacementCase { { 100, 100 }, { 0, 0, 1010, 720 }, false, false },
                                             PlacementCase { { 900, 100 }, { 0, 0, 1010, 720 }, true, false },
                                             PlacementCase { { 100, 600 }, { 0, 0, 1010, 720 }, false, true },
                                             PlacementCase { { 900, 600 }, { 0, 0, 1010, 720 }, true, true },
                                             // On the centre itself: right of and below it.
                                             PlacementCase { { 505, 360 }, { 0, 0, 1010, 720 }, false, false },
                                             PlacementCase { { 506, 361 }, { 0, 0, 1010, 720 }, true, true },
                                             // The centre of an area that does not start at the origin.
                                             PlacementCase { { 450, 300 }, { 200, 100, 600, 400 }, false, false },
                                             PlacementCase { { 550, 350 }, { 200, 100, 600, 400 }, true, true }));

TEST_F (LookAndFeelTooltipTest, BoxStaysInsideTheParentAndIsCutToIt)
{
    // Near the right edge with the pointer in the left half: pushed back in.
    const auto pushed = lookAndFeel.getTooltipBounds (longTip, { 200, 10 }, { 0, 0, 400, 300 });
    // The pointer's x of 200 is exactly the centre, so the box opens to the right from 224, with
    // 176 px left before the parent's edge.
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 400, 300).contains (pushed));

    // This parent is smaller than the tip in both directions, so the box ends up being the
    // parent's whole area: its size is cut and its corner is moved to the origin.
    const auto cut = lookAndFeel.getTooltipBounds (longTip, { 90, 20 }, { 0, 0, 100, 30 });
    EXPECT_EQ (cut, juce::Rectangle<int> (0, 0, 100, 30));
}

TEST_F (LookAndFeelTooltipTest, BoxIsASquareGradientPanel)
{
    // Drawn without text, so that no letter covers the pixels probed below.
    const auto image = renderImage (120, 40, [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, {}, 120, 40); });
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 255) << "square corners";
    // Edge and fill each run from a lighter grey at the top to a darker one at the bottom. The
    // fill is probed two pixels in, clear of the edge, and the tolerance allows for rows that are
    // not quite at the gradient's ends.
    EXPECT_TRUE (isNear (image.getPixelAt (60, 0), TVKColours::grey5, 6)) << "edge, top";
    EXPECT_TRUE (isNear (image.getPixelAt (60, 39), TVKColours::grey7, 6)) << "edge, bottom";
    EXPECT_TRUE (isNear (image.getPixelAt (60, 2), TVKColours::grey7, 6)) << "fill, top";
    EXPECT_TRUE (isNear (image.getPixelAt (60, 37), TVKColours::grey8, 6)) << "fill, bottom";
}
} // namespace
