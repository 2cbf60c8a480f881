/*
 * Paints the ring shift display into an off-screen image and judges it by which pixels carry ink,
 * mainly by comparing the two sides of the centre column. The picture tests write a hand-made
 * record into displayState and paint at once, so no audio has to run for them. The last test takes
 * the full path instead: a parameter change, some audio blocks, then a frame callback that may
 * fetch the node's record.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "FilterShifterTestSupport.h"
#include "ui/effects/TVKRingShiftResponse.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::filterpanel;

// With the margin of 8 set in makeDisplay, this size leaves a plot of 248 by 58. The expected
// columns and gap rows below are worked out from those numbers, so a new size means new
// expectations.
constexpr int displayWidth = 264;
constexpr int displayHeight = 74;
// The plot's centre column: (8 + 248 / 2) - 0.5 to + 0.5.
constexpr int centreX = 132;

class RingShiftResponse : public ShifterSuite
{
protected:
    static std::unique_ptr<TVKRingShiftResponse> makeDisplay (int height = displayHeight)
    {
        auto display = std::make_unique<TVKRingShiftResponse> (&processor());
        display->margin = 8.0f;
        display->setSize (displayWidth, height);
        return display;
    }

    // The axis of the node in hertz mode.
    static TVKRingShiftDisplay record (float shift, float feedback, float stereo = 0.0f)
    {
        TVKRingShiftDisplay r;
        // The left and right shifts equal the main one, so the stereo value is the one thing in
        // the record that tells the sides apart.
        r.shift = r.shiftLeft = r.shiftRight = shift;
        r.axisRange = 7500.0f;
        r.axisDecades = 3.0f;
        r.feedback = feedback;
        r.stereo = stereo;
        r.shiftMode = 0;
        return r;
    }

    static juce::Image paintOf (TVKRingShiftResponse& display)
    {
        return orvia::test::renderImage (displayWidth, display.getHeight(),
                                         [&] (juce::Graphics& g) { display.paint (g); });
    }

    // Ink away from the centre line, left and right of it.
    static int inkLeft (const juce::Image& image)
    {
        // Covers columns 0 to 129, while inkRight starts at 135. The five columns between belong
        // to neither side, so the centre line and its soft edges count for neither.
        return orvia::test::countInked (image, { 0, 0, centreX - 2, image.getHeight() });
    }

    static int inkRight (const juce::Image& image)
    {
        return orvia::test::countInked (image, { centreX + 3, 0, displayWidth - centreX - 3, image.getHeight() });
    }

    // Separate runs of inked columns right of the centre: one per visible bar.
    static int barsRight (const juce::Image& image)
    {
        // A run starts at an inked column that follows an empty one: ink in columns 140, 141 and
        // 145 makes two runs. Bars that touch merge into one run, so the result can be lower than
        // the number of bars drawn.
        auto runs = 0;
        auto inRun = false;

        for (int x = centreX + 3; x < displayWidth; ++x)
        {
            const auto inked = orvia::test::countInked (image, { x, 0, 1, image.getHeight() }) > 0;
            runs += inked && ! inRun ? 1 : 0;
            inRun = inked;
        }

        return runs;
    }
};

TEST_F (RingShiftResponse, BarsSitWhereTheShiftPutsThem)
{
    struct Case
    {
        const char* what;
        float shift;
        bool left, right;
    };

    const Case cases[] {
        { "no shift: on the centre line", 0.0f, false, false },
        { "upward: right", 1000.0f, false, true },
        { "downward: left", -1000.0f, true, false },
        { "beyond the axis: only the centre line", 8000.0f, false, false },
        { "far below the axis", -20000.0f, false, false },
    };

    auto display = makeDisplay();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        display->displayState = record (c.shift, 0.9f);
        const auto image = paintOf (*display);
        EXPECT_EQ (inkLeft (image) > 0, c.left);
        EXPECT_EQ (inkRight (image) > 0, c.right);
        // Checked in every case, since a blank image would otherwise satisfy the cases that expect
        // no ink on either side.
        EXPECT_GT (orvia::test::countInked (image, { centreX - 1, 0, 3, displayHeight }), 0) << "the centre line";
    }
}

TEST_F (RingShiftResponse, ADownwardShiftMirrorsTheUpwardOne)
{
    auto display = makeDisplay();
    display->displayState = record (700.0f, 0.6f, 0.3f);
    const auto up = paintOf (*display);
    display->displayState = record (-700.0f, 0.6f, 0.3f);
    const auto down = paintOf (*display);

    auto worst = 0;

    // Column x is compared with column 263 - x, so 131 meets 132 and the mirror axis falls on the
    // plot's centre at 132.0.
    for (int y = 0; y < displayHeight; ++y)
        for (int x = 0; x < displayWidth; ++x)
            worst = std::max (worst, std::abs (orvia::test::alphaAt (up, x, y) -
                                               orvia::test::alphaAt (down, displayWidth - 1 - x, y)));

    EXPECT_LE (worst, 3);
    // Two empty pictures would mirror each other perfectly, so the upward one must have ink.
    EXPECT_GT (inkRight (up), 0);
}

TEST_F (RingShiftResponse, FeedbackSetsHowManyBarsFadeOut)
{
    std::array<juce::uint8, 64> alphas {};
    EXPECT_EQ (TVKRingShiftResponse::barAlphas (0.0f, alphas), 1);
    EXPECT_EQ (alphas[0], 255);

    ASSERT_EQ (TVKRingShiftResponse::barAlphas (0.999f, alphas), 64);
    const auto b = 0.995 * std::pow (0.999, 0.125);
    EXPECT_NEAR (b, 0.99488, 1.0e-5);

    // Bar k is expected at 255 x b^(k(k - 1)): bar 1 has exponent 0 and stays at 255, bar 2 has
    // exponent 2 and comes to about 252, bar 12 has exponent 132 and comes to about 129.
    for (int k = 1; k <= 12; ++k)
        EXPECT_NEAR (alphas[static_cast<size_t> (k - 1)], 255.0 * std::pow (b, k * (k - 1)), 2.0) << "bar " << k;

    // Index 31 is bar 32, where the formula alone gives about 1.6. By bar 64 it would be
    // practically 0, yet the stored alpha stays at 1, which agrees with the count of 64 above.
    for (size_t k = 31; k < 64; ++k)
        EXPECT_EQ (alphas[k], 1) << "bar " << k + 1 << ": held at 1 by the rounding";

    // On the plot: feedback 0 draws one bar, some feedback several.
    auto display = makeDisplay();
    display->displayState = record (900.0f, 0.0f);
    EXPECT_EQ (barsRight (paintOf (*display)), 1);
    display->displayState = record (900.0f, 0.8f);
    EXPECT_GT (barsRight (paintOf (*display)), 3);
}

TEST_F (RingShiftResponse, TheStereoGapFollowsTheStereoValue)
{
    struct Case
    {
        const char* what;
        int height;
        float stereo, gapBelowTop;
    };

    // Plot top 8; the gap travels over the plot's height less 16.
    const Case cases[] {
        { "full left", displayHeight, -1.0f, 6.0f },
        { "centre", displayHeight, 0.0f, 6.0f + 21.0f },
        { "full right", displayHeight, 1.0f, 6.0f + 42.0f },
        { "low plot, left", 28, -1.0f, 6.0f },
        { "low plot, right", 28, 1.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto display = makeDisplay (c.height);
        // Feedback 0 leaves a single bar, so no neighbouring bar can put ink into the three
        // columns probed below.
        display->displayState = record (2000.0f, 0.0f, c.stereo);
        // The gap moves by (stereo + 1) / 2 of 58 - 16 = 42 px, which gives rows 14, 35 and 56. A
        // display 28 high has a plot of 12, less than the 16 taken off, so the travel is held at
        // zero and both extremes give 14.
        EXPECT_FLOAT_EQ (display->gapRow(), 8.0f + c.gapBelowTop);

        const auto image = paintOf (*display);
        const auto bar = static_cast<int> (display->positionOf (2000.0f));
        const auto gapTop = static_cast<int> (display->gapRow());
        EXPECT_EQ (orvia::test::countInked (image, { bar - 1, gapTop + 1, 3, 2 }), 0) << "the gap";

        // The probe stops short of the gap's edge: for a gap at row 14 it covers the five rows 8
        // to 12.
        if (gapTop - 8 > 2)
            EXPECT_GT (orvia::test::countInked (image, { bar - 1, 8, 3, gapTop - 9 }), 0) << "bar above the gap";
    }
}

TEST_F (RingShiftResponse, EachFrameTakesTheShiftersRecordOnlyWhenBound)
{
    auto display = makeDisplay();
    auto& frequency = shifterRow (TVKRingShiftNode::frequencyRow);

    struct Case
    {
        const char* what;
        int node;
        bool follows;
    };

    const Case cases[] {
        { "unbound", -1, false },
        { "a delay", orvia::test::slotADelayNode, false },
        { "the shifter", shifterNode, true },
    };

    auto hz = 300.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        display->nodeID = c.node;
        const auto before = display->displayState;
        // The frequency moves in each case, to 550, 800 and 1050, so a picture that stays the same
        // shows a frame that took no record, not a parameter that stood still.
        hz += 250.0f;
        frequency.setPlainValueNotifyingHost (hz);
        // The blocks must run before the frame, because the new frequency reaches the display
        // through the record the node leaves while processing.
        runBlocks (4);
        display->vBlankCallback();

        if (c.follows)
        {
            EXPECT_FLOAT_EQ (display->displayState.shift, frequency.getPlainValue());
            EXPECT_FLOAT_EQ (display->displayState.axisRange, 7500.0f);
            EXPECT_FLOAT_EQ (display->displayState.axisDecades, 3.0f);
            EXPECT_EQ (display->displayState.shiftMode, 0);
        }
        else
        {
            EXPECT_TRUE (display->displayState.drawsLike (before)) << "the last picture stays";
        }
    }
}
} // namespace
