/*
 * Checks shared drawing routines and component helpers by their results: narrowed rectangles, text
 * attributes, rendered pixels, points inside paths, component lists and drags. The drawing cases
 * render into images in memory and compare pixels with colours taken from the gradient or with a
 * plain JUCE call that draws the same thing. The drag cases need real windows and a driven mouse,
 * because a drag can start only from mouse input. One of them runs outside any drag container and
 * the other inside the editor, which is one.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitImageProbes.h"
#include "KitMouseEvents.h"
#include "TestEnvironment.h"
#include "X11Screen.h"
#include "constants/TVKMusicalSymbols.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"

// The shared drawing and component routines.
namespace
{
struct RangeCase
{
    const char* name;
    // In fractions of the area's longer side, where 0 to 1 is the whole of it.
    juce::Range<float> range;
    juce::Rectangle<float> area, expected;
};

class MapRangeTest : public ::testing::TestWithParam<RangeCase>
{
};

// The area is both input and output: the routine narrows the rectangle it is given and returns the
// same result, so the two are compared first.
TEST_P (MapRangeTest, NarrowsTheLongAxisInPlace)
{
    const auto& param = GetParam();
    auto area = param.area;
    const auto result = mapRangeOntoRectangle (param.range, area);
    EXPECT_EQ (result, area);

    // Compared number by number with a tolerance, since products such as 0.3 x 200 need not be
    // exact in float.
    for (const auto& [actual, expected] :
         { std::pair { area.getX(), param.expected.getX() }, std::pair { area.getY(), param.expected.getY() },
           std::pair { area.getWidth(), param.expected.getWidth() },
           std::pair { area.getHeight(), param.expected.getHeight() } })
        EXPECT_NEAR (actual, expected, 1.0e-4f) << area.toString();
}

// Vertical areas count from the bottom: 0.2 to 0.5 of a height of 100 gives y = 100 - 50 = 50 and
// height 30. Horizontal ones count from the left: 0.3 to 0.7 of a width of 200 starting at 10
// gives x = 10 + 60 = 70 and width 80. Ranges are cut to 0 to 1, so 0.5 to 1.5 gives the upper
// half, and a square counts as horizontal.
INSTANTIATE_TEST_SUITE_P (
    Ranges, MapRangeTest,
    ::testing::Values (RangeCase { "verticalFromTheBottom", { 0.2f, 0.5f }, { 0, 0, 10, 100 }, { 0, 50, 10, 30 } },
                       RangeCase { "horizontal", { 0.3f, 0.7f }, { 10, 5, 200, 20 }, { 70, 5, 80, 20 } },
                       RangeCase { "clampedBothEnds", { -0.5f, 1.5f }, { 10, 5, 200, 20 }, { 10, 5, 200, 20 } },
                       RangeCase { "verticalWideRange", { 0.3f, 0.7f }, { 0, 0, 10, 100 }, { 0, 30, 10, 40 } },
                       RangeCase { "verticalClampedAtTheTop", { 0.5f, 1.5f }, { 0, 0, 10, 100 }, { 0, 0, 10, 50 } },
                       RangeCase { "squareIsHorizontal", { 0.2f, 0.4f }, { 0, 0, 50, 50 }, { 10, 0, 10, 50 } }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (AccidentalAttributedString, SharpTakesTheSymbolFaceAtTwoThirdsOfTheHeight)
{
    const auto& font = TVKFonts::inter12();
    const auto colour = juce::Colour (0xFFE4E4EB);
    const auto text = "C" + TVKConstants::sharpGlyph + "m";
    const auto attributed = createAccidentalAttributedString (text, font, colour);

    // An assertion that ends the case, because the loop below reads attributes 0 to 2 by index.
    ASSERT_EQ (attributed.getNumAttributes(), 3);
    const auto symbolName = TVKFonts::symbolTypeface()->getName();

    for (int i = 0; i < 3; ++i)
    {
        const auto& run = attributed.getAttribute (i);
        EXPECT_EQ (run.range, juce::Range<int> (i, i + 1));
        EXPECT_EQ (run.colour, colour);

        if (i == 1)
        {
            EXPECT_EQ (run.font.getTypefaceName(), symbolName);
            // Two measures of size meet here: the symbol's height in points against the text
            // font's height in JUCE's own unit. A text height of 12 would give a symbol of 8
            // points.
            EXPECT_NEAR (run.font.getHeightInPoints(), font.getHeight() * 2.0f / 3.0f, 1.0e-3f);
        }
        else
        {
            EXPECT_EQ (run.font, font) << i;
        }
    }
}

// A gradient from red (t = 0) to blue (t = 1) spun about the area's centre.
class ConicGradientTest : public ::testing::TestWithParam<float>
{
protected:
    // Serves both for drawing and, through getColourAtPosition, for the expected colours, so the
    // two cannot drift apart.
    static juce::ColourGradient redToBlue()
    {
        return { juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 100.0f, 0.0f, false };
    }

    // The area starts at 5 and is 41 wide, which leaves 5 pixels free on each side of the 51 pixel
    // image, so a case can check that nothing is drawn outside it.
    static juce::Image draw (float rotation)
    {
        return orvia::test::renderImage (51, 51,
                                         [=] (juce::Graphics& g) {
                                             drawConicGradient (g, redToBlue(), { 5, 5, 41, 41 }, rotation);
                                         });
    }
};

TEST_P (ConicGradientTest, StartsLeftOfTheCentreAndRunsClockwise)
{
    // The centre is (25, 25); rotation 0 and 1.25 (one whole turn) agree.
    const auto image = draw (GetParam());
    // The probes go round from the left over the top, the right and the bottom back to the left.
    // The seam where t = 1 meets t = 0 runs left from the centre, so the first and last probes sit
    // one row above and one row below it.
    const struct
    {
        int x, y;
        double t;
    } probes[] = { { 10, 24, 0.0 }, { 25, 10, 0.25 }, { 40, 25, 0.5 }, { 25, 40, 0.75 }, { 10, 26, 1.0 } };

    for (const auto& probe : probes)
    {
        const auto expected = redToBlue().getColourAtPosition (probe.t);
        // One row off the seam at a distance of 15 pixels is about 4 degrees, or 0.01 in t, which
        // shifts a channel by about 3 of 255. The tolerance of 8 takes that in.
        EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (probe.x, probe.y), expected, 8))
            << probe.x << ", " << probe.y << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);
    }

    EXPECT_EQ (orvia::test::alphaAt (image, 2, 2), 0); // outside the area
}

INSTANTIATE_TEST_SUITE_P (Rotations, ConicGradientTest, ::testing::Values (0.0f, 1.25f));

TEST (ConicGradient, QuarterTurnMovesTheStartToTheTop)
{
    // 0.3125 x 0.8 is a quarter of a turn: what was at the top is now on the left.
    juce::ColourGradient redToBlue (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 100.0f, 0.0f, false);
    const auto image = orvia::test::renderImage (51, 51,
                                                 [&] (juce::Graphics& g) {
                                                     drawConicGradient (g, redToBlue, { 5, 5, 41, 41 }, 0.3125f);
                                                 });
    // Without rotation the top shows t = 0.25; the quarter turn adds 0.25, so the same pixel now
    // shows the middle of the gradient.
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (25, 10), redToBlue.getColourAtPosition (0.5), 8));
}

// Blitting only what lies under the clip draws the pixels of the whole
// image: where the pixels land on whole device pixels (the shadows' and
// backgrounds' cases) and where they are resampled (a fractional scale).
struct ClipBlitCase
{
    const char* name;
    float scale;
    juce::AffineTransform transform;
};

class DrawImageWithinClipTest : public ::testing::TestWithParam<ClipBlitCase>
{
};

// Paints the same picture twice, once with the routine and once with JUCE's plain transformed draw
// under the same clip, and allows no differing pixel.
TEST_P (DrawImageWithinClipTest, DrawsWhatTheWholeImageDrawsUnderAClipOfSeveralRectangles)
{
    const auto& c = GetParam();
    // A fixed seed gives the same picture on each run. Noise with varying alpha makes neighbouring
    // pixels differ, so even a shift by one pixel would show.
    juce::Random random (17);
    juce::Image source (juce::Image::ARGB, 90, 70, true);

    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt (x, y, juce::Colour (random.nextInt()).withAlpha ((juce::uint8) random.nextInt (256)));

    juce::RectangleList<int> clip;
    // Added without merging, so the clip stays a list of separate rectangles and is not simplified
    // to fewer.
    clip.addWithoutMerging ({ 4, 6, 30, 3 });
    clip.addWithoutMerging ({ 40, 20, 9, 25 });
    // Reaching beyond the image, and one wholly beyond it.
    clip.addWithoutMerging ({ 70, 50, 40, 30 });
    clip.addWithoutMerging ({ 150, 5, 10, 10 });

    const auto paint = [&] (bool withinClip)
    {
        // Large enough for the 90 x 70 image at twice its size, 180 x 140 plus a small offset, so
        // the target's own edge cuts none of it off.
        juce::Image target (juce::Image::ARGB, 240, 180, true);
        juce::Graphics g (target);
        g.fillAll (juce::Colour (0xFF203040));
        // The scale goes in before the clip, so the clip's rectangles are in the same units as the
        // image's transform and grow with it.
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.reduceClipRegion (clip);

        if (withinClip)
            drawImageWithinClip (g, source, c.transform);
        else
            g.drawImageTransformed (source, c.transform);

        return target;
    };

    const auto whole = paint (false);
    const auto clipped = paint (true);
    auto differing = 0;

    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            differing += whole.getPixelAt (x, y) != clipped.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    // The point (44, 30) lies in the second clip rectangle, x 40 to 49 and y 20 to 45, and under
    // the image in every row of the table. Without this check two equally empty pictures would
    // pass.
    const auto inside = juce::Point<float> (44.0f, 30.0f) * c.scale;
    EXPECT_NE (whole.getPixelAt (juce::roundToInt (inside.x), juce::roundToInt (inside.y)), juce::Colour (0xFF203040))
        << "nothing was drawn";
}

// In BorderedAtTwice and DensityOfTwice the halving and the scale of 2 cancel, so one image pixel
// covers one device pixel; the bordered one starts at (-0.5 + 5) x 2 = 9 across. HalfPixelAtTwice
// is shifted by 0.25 x 2 = 0.5 device pixels and Fractional is enlarged by 1.5, so both are
// resampled.
INSTANTIATE_TEST_SUITE_P (
    Scales, DrawImageWithinClipTest,
    ::testing::Values (ClipBlitCase { "Unscaled", 1.0f, juce::AffineTransform::translation (3.0f, 4.0f) },
                       ClipBlitCase {
                           "BorderedAtTwice", 2.0f,
                           juce::AffineTransform::translation (-1.0f, -1.0f).scaled (0.5f).translated (5.0f, 2.0f) },
                       ClipBlitCase { "DensityOfTwice", 2.0f, juce::AffineTransform::scale (0.5f) },
                       ClipBlitCase { "Fractional", 1.5f, juce::AffineTransform::translation (3.0f, 4.0f) },
                       ClipBlitCase { "HalfPixelAtTwice", 2.0f, juce::AffineTransform::translation (0.25f, 0.0f) }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (MacroKnobHelpText, NamesTheMacroAndExplainsTheKnobs)
{
    for (const auto* number : { "1", "2" })
    {
        const auto text = makeMacroKnobHelpText (number);
        EXPECT_EQ (text, juce::String ("Macro ") + number +
                             "\n\nUse the macro knobs to control the\nkey parameters in the preset.");
        // 7 characters of title, 2 line breaks, 34 of the first line, 1 break and 29 of the last
        // line make 73.
        EXPECT_EQ (text.length(), 73);
    }
}

// The two radii are the third and fourth arguments. With 0 and 20 the shape fills the right half
// of a disc, so of the points 10 to either side of the centre only the right one is inside.
TEST (CrescentPath, LiesRightOfTheAxisAndVanishesWhenTheRadiiAgree)
{
    const auto halfDisc = createCrescentPath (50.0f, 50.0f, 0.0f, 20.0f, 0.0f);
    EXPECT_TRUE (halfDisc.contains (60.0f, 50.0f));
    EXPECT_FALSE (halfDisc.contains (40.0f, 50.0f));

    // Turned half a turn about the centre, it lies on the left.
    const auto turned = createCrescentPath (50.0f, 50.0f, 0.0f, 20.0f, juce::MathConstants<float>::pi);
    EXPECT_TRUE (turned.contains (40.0f, 50.0f));
    EXPECT_FALSE (turned.contains (60.0f, 50.0f));

    // With both radii at 20 the two edges coincide and enclose nothing, so even a point well
    // within the radius is outside the path.
    const auto empty = createCrescentPath (50.0f, 50.0f, 20.0f, 20.0f, 0.0f);
    EXPECT_FALSE (empty.contains (60.0f, 50.0f));
}

// The parent holds a and b, a holds a1, and a1 holds a2. The deepest comes first, which gives a2,
// a1, a and then b, and the parent itself is not listed. None of the components is visible, so
// hidden ones count too.
TEST (CollectAllChildComponents, EachChildFollowsItsOwnDescendants)
{
    juce::Component parent, a, a1, a2, b;
    parent.addChildComponent (a);
    a.addChildComponent (a1);
    a1.addChildComponent (a2);
    parent.addChildComponent (b);

    EXPECT_EQ (collectAllChildComponents (parent), (std::vector<juce::Component*> { &a2, &a1, &a, &b }));
    EXPECT_TRUE (collectAllChildComponents (b).empty());
}

// A 4 x 2 PNG in memory, standing in for an embedded image.
juce::MemoryBlock makePng()
{
    juce::Image image (juce::Image::ARGB, 4, 2, true);
    image.clear (image.getBounds(), juce::Colours::green);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

struct RescaleCase
{
    const char* name;
    juce::Rectangle<float> bounds;
    bool hasData;
    int width, height; // 0: no image made
};

class ScaledImageTest : public ::testing::TestWithParam<RescaleCase>
{
};

TEST_P (ScaledImageTest, RescalesOnlyWithDataAndBounds)
{
    const auto& param = GetParam();
    // Static so that the bytes are encoded once and outlive each record, which is given only a raw
    // pointer to them.
    static const auto png = makePng();
    TVKScaledImage record;
    record.data = param.hasData ? png.getData() : nullptr;
    // Set even when there is no data, so the noData row depends on the null pointer alone.
    record.dataSize = static_cast<int> (png.getSize());
    record.bounds = param.bounds;
    record.pixelScale = 2.0f;

    record.rescale();
    EXPECT_EQ (record.scaledImage.getWidth(), param.width);
    EXPECT_EQ (record.scaledImage.getHeight(), param.height);
    EXPECT_EQ (record.sourceImage.isValid(), param.width > 0);
    // The flag ends up false once an image has been made and true when the rescale had to give up.
    EXPECT_EQ (record.needsLoad, param.width == 0);
}

// 10 x 5.4 at a pixel scale of 2 is 20 x 10.8, and the height comes out as 11. Each other row
// takes away one need: the data, the width or the height.
INSTANTIATE_TEST_SUITE_P (Records, ScaledImageTest,
                          ::testing::Values (RescaleCase { "atTwiceTheBounds", { 0, 0, 10, 5.4f }, true, 20, 11 },
                                             RescaleCase { "noData", { 0, 0, 10, 5 }, false, 0, 0 },
                                             RescaleCase { "zeroWidth", { 0, 0, 0, 5 }, true, 0, 0 },
                                             RescaleCase { "zeroHeight", { 0, 0, 10, 0 }, true, 0, 0 }),
                          [] (const auto& row) { return std::string (row.param.name); });

// A component that starts a drag with its snapshot when the mouse drags it.
class DragSource final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        // mouseDrag is called again for further moves while the button is down, so the flag keeps
        // the drag to a single start.
        if (! started)
            startDragWithSnapshot (*this, "knob", e);

        // Set whether or not a drag began: it records that mouseDrag ran, which the case without a
        // container needs to know.
        started = true;
    }

    bool started = false;
};

TEST (StartDragWithSnapshot, OutsideAnyContainerStartsNothing)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    orvia::test::DesktopWindow window ({ 100, 100, 200, 100 });
    DragSource source;
    source.setBounds (20, 20, 40, 30);
    window.addAndMakeVisible (source);
    orvia::test::WindowMouse mouse;

    mouse.press (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 5, 5 });
    // This second call, 15 pixels further on both axes with no release in between, is what brings
    // mouseDrag about.
    mouse.press (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 20, 20 });
    // Shows that the mouse reached the source, so the absence of a drag is due to the missing
    // container.
    EXPECT_TRUE (source.started);
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&source), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumDraggingMouseSources(), 1); // only the mouse itself
    // Ends the press, so that no mouse source is left dragging for the cases that follow.
    mouse.release (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 20, 20 });
    mouse.pause();
}

class StartDragInEditor : public orvia::test::EditorSuite
{
};

TEST_F (StartDragInEditor, EditorCarriesTheDragOfItsComponent)
{
    auto editor = orvia::test::openEditor (processor());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    DragSource source;
    source.setBounds (300, 300, 40, 30);
    editor->addAndMakeVisible (source);
    // Lets the messages caused by showing the editor run before the mouse is used.
    orvia::test::dispatchPendingMessages();
    orvia::test::WindowMouse mouse;

    // A cast across the editor's base classes. A null result means that the editor cannot carry
    // drags, and the case stops there.
    auto* container = dynamic_cast<juce::DragAndDropContainer*> (editor.get());
    ASSERT_NE (container, nullptr);
    mouse.press (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 5, 5 });
    mouse.press (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 20, 20 });

    EXPECT_TRUE (source.started);
    EXPECT_TRUE (container->isDragAndDropActive());
    // The description given to startDragWithSnapshot in the source's mouseDrag arrives unchanged
    // at the container.
    EXPECT_EQ (container->getCurrentDragDescription().toString(), "knob");

    mouse.release (source, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { 20, 20 });
    mouse.pause();
    // The drag ends through the message loop after the release. Waiting for it lets the container
    // finish before the source is taken out of the editor.
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return ! container->isDragAndDropActive(); }));
    editor->removeChildComponent (&source);
}
} // namespace
