/*
 * Checks how the curve editor's grid, its plot area and the single-step preview tile look, mostly
 * by rendering a component to an image and reading pixels back. The style's alpha rule is tested
 * first as a plain function, then the same alphas are looked for in a painted editor. The tile
 * tests work on a preview wavetable owned by their fixture and compare both the curve built for a
 * mode and the area its stroke covers. Sizes are set before each measurement, because the expected
 * pixel positions follow from the component's size.
 */
#include <gtest/gtest.h>

#include "CurveEditorTestSupport.h"
#include "X11Screen.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/modulation/curve/TVKClickableWavetableSingleStepDisplay.h"
#include "ui/modulation/curve/TVKCurveStepShapes.h"

using namespace orvia::test;

TEST (CurveEditorStyle, GridLinesFadeFromTheCentreOutwards)
{
    struct Case
    {
        int divisions;
        std::vector<juce::uint8> alphas; // lines 1 .. n - 1
    };

    const Case cases[] = {
        { 16, { 0x40, 0x80, 0x40, 0xbf, 0x40, 0x80, 0x40, 0xff, 0x40, 0x80, 0x40, 0xbf, 0x40, 0x80, 0x40 } },
        { 4, { 0xbf, 0xff, 0xbf } },
        { 2, { 0xff } },
        { 1, {} },
    };

    for (const auto& c : cases)
        for (int i = 1; i < c.divisions; ++i)
            EXPECT_EQ (TVKClickableWavetableStyleBase::gridLineAlpha (i, c.divisions),
                       c.alphas[static_cast<size_t> (i - 1)])
                << c.divisions << " divisions, line " << i;
}

class CurveEditorLooks : public CurveEditorSuite
{
};

TEST_F (CurveEditorLooks, TheGridIsPaintedAtItsAlphas)
{
    // 320 px across at inset 6: lines of 16 divisions fall on whole pixels, 20 apart.
    auto& curveEditor = openEditor();
    curveEditor.setSize (332, 112);
    wavetable().setHorizontalGridDivisions (16);
    const auto picture = curveEditor.createComponentSnapshot (curveEditor.getLocalBounds());
    const juce::Colour background (0xff1c1f24), grid (0xff353d47);

    for (const auto& [line, alpha] : { std::pair { 8, 0xff }, std::pair { 4, 0xbf }, std::pair { 2, 0x80 },
                                       std::pair { 1, 0x40 }, std::pair { 12, 0xbf } })
    {
        const auto expected = background.interpolatedWith (grid, static_cast<float> (alpha) / 255.0f);
        EXPECT_TRUE (coloursMatch (picture.getPixelAt (6 + 20 * line, 20), expected, 3))
            << "line " << line << ": " << picture.getPixelAt (6 + 20 * line, 20).toDisplayString (true);
    }

    EXPECT_TRUE (coloursMatch (picture.getPixelAt (16, 20), background, 2));

    curveEditor.showGrid = false;
    const auto plain = curveEditor.createComponentSnapshot (curveEditor.getLocalBounds());
    // 166 is 6 + 20 * 8, the centre line that was painted at full alpha above, so its absence
    // shows that the grid is off.
    EXPECT_TRUE (coloursMatch (plain.getPixelAt (166, 20), background, 2));
}

TEST_F (CurveEditorLooks, ATinyEditorHasNoPlotArea)
{
    auto& curveEditor = openEditor();
    EXPECT_FLOAT_EQ (curveEditor.style->inset, 6.0f);
    curveEditor.setSize (10, 30);
    // The inset comes off both sides and a negative rest becomes zero: 10 - 12 gives a width of 0,
    // while 30 - 12 leaves a height of 18.
    EXPECT_EQ (curveEditor.style->plotArea, juce::Rectangle<float> (6.0f, 6.0f, 0.0f, 18.0f));
    curveEditor.setSize (11, 11);
    EXPECT_TRUE (curveEditor.style->plotArea.isEmpty());
    // The frame runs half a pixel outside the plot area, so even an empty area at (6, 6) has a
    // frame of 1 x 1 starting at 5.5.
    EXPECT_EQ (curveEditor.style->plotFramePath.getBounds(), juce::Rectangle<float> (5.5f, 5.5f, 1.0f, 1.0f));

    // Later point sizes leave the inset alone.
    curveEditor.pointSize = 7.0f;
    curveEditor.setSize (212, 112);
    EXPECT_EQ (curveEditor.style->plotArea, juce::Rectangle<float> (6.0f, 6.0f, 200.0f, 100.0f));
    EXPECT_NO_THROW (curveEditor.createComponentSnapshot (curveEditor.getLocalBounds()));
}

class CurveSingleStepTile : public CurveEditorSuite
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the tile is constructed with the processor it
        // provides.
        CurveEditorSuite::SetUp();
        preview.setHorizontalGridDivisions (1);
        preview.setVerticalGridDivisions (2);
        tile = std::make_unique<TVKClickableWavetableSingleStepDisplay_Synth> (&processor(), &preview);
        tile->setSize (100, 80);
    }

    void TearDown() override
    {
        // The tile was given pointers to the processor and to preview, so it is destroyed before
        // the base fixture tears down.
        tile.reset();
        CurveEditorSuite::TearDown();
    }

    TVKClickableWavetable preview;
    std::unique_ptr<TVKClickableWavetableSingleStepDisplay_Synth> tile;
};

TEST_F (CurveSingleStepTile, ThePointerToolShowsTheArrowInsetByTwentyFour)
{
    // 24 px come off each side: 100 - 48 = 52 and 80 - 48 = 32.
    EXPECT_EQ (tile->pointerArea(), juce::Rectangle<float> (24.0f, 24.0f, 52.0f, 32.0f));
    const auto picture = tile->createComponentSnapshot (tile->getLocalBounds());
    const auto violet = areaOfColour (picture, juce::Colour (0xff8d7aff));
    ASSERT_FALSE (violet.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (24, 24, 52, 32).contains (violet)) << violet.toString();

    tile->setSize (40, 100);
    // 40 - 48 is negative and is held at 0. With no width left the arrow is not drawn at all,
    // though the height is still 100 - 48 = 52.
    EXPECT_EQ (tile->pointerArea().getWidth(), 0.0f);
    EXPECT_EQ (tile->pointerArea().getHeight(), 52.0f);
    const auto narrow = tile->createComponentSnapshot (tile->getLocalBounds());
    EXPECT_TRUE (areaOfColour (narrow, juce::Colour (0xff8d7aff)).isEmpty());
}

TEST_F (CurveSingleStepTile, EachDrawingModeShowsItsToolsShapeOnTheMidLine)
{
    struct Case
    {
        int mode;
        std::vector<juce::Point<float>> ends;
    };

    // Points are in the unit square with y growing downwards, so STEP rises from the bottom left,
    // runs along the top and falls at the right. Only end points are listed, which is why SINE and
    // INVERTED_SINE have equal rows.
    const Case cases[] = {
        { TVKCurveStepShapes::STEP, { { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 1 } } },
        { TVKCurveStepShapes::SAW_UP, { { 0, 1 }, { 0, 1 }, { 1, 0 }, { 1, 0 } } },
        { TVKCurveStepShapes::SAW_DOWN, { { 0, 0 }, { 0, 0 }, { 1, 1 }, { 1, 1 } } },
        { TVKCurveStepShapes::HALF_STEP_LEFT, { { 0, 0 }, { 0, 0 }, { 0.5f, 0 }, { 0.5f, 1 }, { 1, 1 }, { 1, 1 } } },
        { TVKCurveStepShapes::SINE, { { 0, 0.5f }, { 0.5f, 0.5f }, { 1, 0.5f } } },
        { TVKCurveStepShapes::INVERTED_SINE, { { 0, 0.5f }, { 0.5f, 0.5f }, { 1, 0.5f } } },
        { TVKCurveStepShapes::TRIANGLE_UP, { { 0, 1 }, { 0, 1 }, { 0.5f, 0 }, { 1, 1 }, { 1, 1 } } },
        { TVKCurveStepShapes::TRIANGLE_DOWN, { { 0, 0 }, { 0.5f, 1 }, { 1, 0 } } },
        { TVKCurveStepShapes::SHARK_FIN_DOWN, { { 0, 0 }, { 0.5f, 1 }, { 1, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        tile->displayedMode = c.mode;
        // The preview is built from displayedMode, so the mode has to be set before this call.
        tile->buildPreviewCurve();
        ASSERT_EQ (tile->curves.size(), static_cast<int> (c.ends.size()));

        for (int i = 0; i < tile->curves.size(); ++i)
            EXPECT_EQ (tile->curves[i].endPoint(), c.ends[static_cast<size_t> (i)]) << i;

        // The stroke is drawn, inside the tile's margin of a tenth.
        const auto picture = tile->createComponentSnapshot (tile->getLocalBounds());
        const auto stroke = areaOfColour (picture, juce::Colour (0xff8d7aff), 40);
        EXPECT_FALSE (stroke.isEmpty());
        // A tenth of 100 x 80 leaves 10 to 90 across and 8 to 72 down. The rectangle begins one
        // pixel earlier on the left and at the top to leave room for the stroke's edge.
        EXPECT_TRUE (juce::Rectangle<int> (9, 7, 83, 65).contains (stroke)) << stroke.toString();
    }
}

TEST_F (CurveSingleStepTile, TheMouseChangesNothing)
{
    tile->displayedMode = TVKCurveStepShapes::STEP;
    // The recorder exists before the first gesture, so a message posted by any of them would be in
    // its list.
    CurveBusRecorder bus (&processor());
    const auto before = preview.getPoints();

    tile->mouseDown (curveEvent (*tile, { 50.0f, 40.0f }));
    tile->mouseDrag (curveEvent (*tile, { 90.0f, 10.0f }, juce::Point<float> (50.0f, 40.0f)));
    tile->mouseUp (curveEvent (*tile, { 90.0f, 10.0f }, juce::Point<float> (50.0f, 40.0f)));
    tile->mouseDoubleClick (curveEvent (*tile, { 50.0f, 40.0f }, {}, 0, 2));

    EXPECT_TRUE (bus.names.isEmpty());
    EXPECT_TRUE (tile->undoHistory.isEmpty());
    EXPECT_EQ (tile->displayedMode, TVKCurveStepShapes::STEP);
    EXPECT_EQ (preview.getPoints().size(), before.size());
    EXPECT_EQ (tile->modulatorIndex, -1);
    EXPECT_FALSE (tile->isCallingVBlankCallback());
}
