/*
 * Checks how a band-pass curve is plotted over a warped frequency axis, from the axis arithmetic
 * to the repaint after a parameter change. The fixture sets the delay's filter rows, runs blocks
 * so that the audio side publishes a response, and hands the readout to a display that counts its
 * curves. Painting goes to an off-screen image whose inked pixels are counted; the drag and frame
 * tests put the display in an editor first. Blocks have to run between a new setting and a paint,
 * or the curve still shows the earlier band.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "orvia_test/BlockThread.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
constexpr int displayWidth = 264;
constexpr int displayHeight = 74;

// Counts the curves it draws and keeps the last one.
class ProbedDisplay final : public TVKVariableBandpassDisplay
{
public:
    using TVKVariableBandpassDisplay::TVKVariableBandpassDisplay;

    // Records first, then forwards to the base, so the ink in the image is the real drawing. A
    // count of zero shows that painting stopped before the curve.
    void drawResponsePath (juce::Graphics& g, const juce::Path& path) override
    {
        ++curves;
        lastCurve = path;
        TVKVariableBandpassDisplay::drawResponsePath (g, path);
    }

    int curves = 0;
    juce::Path lastCurve;
};

class VariableBandpassDisplay : public orvia::test::RackSuite
{
protected:
    static void setBand (float frequencyHz, float width)
    {
        delayRow (orvia::test::delayFilterFrequencyRow).setPlainValueNotifyingHost (frequencyHz);
        delayRow (orvia::test::delayFilterWidthRow).setPlainValueNotifyingHost (width);
        // The band glides to new settings: enough blocks to arrive.
        runBlocks (40);
    }

    // The display gets a plain pointer, so the readout has to outlive it. Null is one of the cases
    // tested below.
    std::unique_ptr<ProbedDisplay> makeDisplay (TVKEffectReadout* readout)
    {
        auto display = std::make_unique<ProbedDisplay> (&processor());
        display->bandpass = readout;
        display->setSize (displayWidth, displayHeight);
        return display;
    }

    // width sizes the image, not the display, so a display without width can still be painted
    // where stray ink would show.
    static juce::Image paintOf (TVKVariableBandpassDisplay& display, int width = displayWidth)
    {
        return orvia::test::renderImage (width, displayHeight, [&] (juce::Graphics& g) { display.paint (g); });
    }
};

TEST_F (VariableBandpassDisplay, TheAxisMapsFrequenciesBothWays)
{
    struct Case
    {
        float hz, position;
    };

    // The axis follows hz = 19 + 22031 * (1000^p - 1) / 999 for a position p from 0 to 1. At p =
    // 1/3 the power is 10, which gives 9 / 999 and about 217 Hz; at 2/3 it is 100, about 2202 Hz;
    // at 1/2 it is the root of 1000, about 694 Hz.
    const auto third = 19.0f + 22031.0f * 9.0f / 999.0f;
    const auto twoThirds = 19.0f + 22031.0f * 99.0f / 999.0f;
    const auto half = 19.0f + 22031.0f * (std::sqrt (1000.0f) - 1.0f) / 999.0f;
    const Case cases[] {
        { 19.0f, 0.0f }, { 22050.0f, 1.0f }, { third, 1.0f / 3.0f }, { twoThirds, 2.0f / 3.0f }, { half, 0.5f }
    };

    TVKVariableBandpassDisplay display (&processor());
    display.setSize (1000, displayHeight);
    auto& pad = *display.xyPad;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_NEAR (TVKVariableBandpassDisplay::positionOf (c.hz, 19.0f, 22050.0f), c.position, 1.0e-5f);
        EXPECT_NEAR (pad.valueToX (c.hz), 1000.0f * c.position, 1.0e-2f);
        EXPECT_NEAR (pad.xToValue (1000.0f * c.position), c.hz, c.hz * 1.0e-4f) << "unbound: not snapped";
    }

    // Values and pixels beyond the axis clamp to its ends instead of extrapolating.
    EXPECT_EQ (pad.valueToX (5.0f), 0.0f);
    EXPECT_EQ (pad.valueToX (30000.0f), 1000.0f);
    EXPECT_EQ (pad.xToValue (-10.0f), 19.0f);
    EXPECT_EQ (pad.xToValue (1010.0f), 22050.0f);

    // The table has two entries more than the display has pixels: 1000 + 2 here, 0 + 2 in the
    // zero-width test.
    ASSERT_EQ (display.columnFrequencies.size(), 1002u);
    EXPECT_NEAR (display.columnFrequencies.front().second, 19.0f, 1.0e-3f);
    EXPECT_NEAR (display.columnFrequencies.back().second, 22050.0f, 0.5f);
}

TEST_F (VariableBandpassDisplay, NothingButThePadWithoutAPreparedBand)
{
    // Slot B's delay (node 46) sits in a bypassed slot: the graph never prepares it.
    auto* unprepared = processor().getReadoutProvider()->getReadout<TVKEffectReadout> (46);
    ASSERT_NE (unprepared, nullptr);
    ASSERT_FALSE (unprepared->prepared.get());
    runBlocks (2);

    for (auto* readout : { static_cast<TVKEffectReadout*> (nullptr), unprepared })
    {
        auto display = makeDisplay (readout);
        EXPECT_EQ (orvia::test::countInked (paintOf (*display)), 0);
        EXPECT_EQ (display->curves, 0);
        EXPECT_TRUE (display->xyPad->isVisible());
        EXPECT_EQ (display->xyPad->getBounds(), display->getLocalBounds());
    }

    auto bound = makeDisplay (&delayReadout());
    EXPECT_GT (orvia::test::countInked (paintOf (*bound)), 0) << "the prepared delay's band draws";
}

TEST_F (VariableBandpassDisplay, DraggingThePadToEitherEndSetsTheAxisEndsSnapped)
{
    auto display = makeDisplay (&delayReadout());
    auto& frequency = delayRow (orvia::test::delayFilterFrequencyRow);
    display->xyPad->setParameters (&frequency, &delayRow (orvia::test::delayFilterWidthRow), nullptr);
    showInEditor (*display);

    struct Case
    {
        const char* what;
        int x;
        float hz;
    };

    const Case cases[] { { "far left", -300, 19.0f }, { "far right", displayWidth + 300, 22050.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Back to 1000 Hz, so the second case does not begin at the end the first one reached. The
        // thumb is read afresh because its place depends on the value.
        frequency.setPlainValueNotifyingHost (1000.0f);
        auto& pad = *display->xyPad;
        const auto thumb = pad.getThumbHitArea().getCentre().toInt();
        mouse.press (pad, juce::ModifierKeys::leftButtonModifier, thumb);
        // The button is still held from the press before, so this event at a new x acts as the
        // drag.
        mouse.press (pad, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { c.x, thumb.y });
        mouse.release (pad, juce::ModifierKeys::leftButtonModifier, juce::Point<int> { c.x, thumb.y });
        mouse.pause();

        const auto expected = static_cast<float> (frequency.getCurrentMapping().range.snapToLegalValue (c.hz));
        EXPECT_NEAR (frequency.getPlainValue(), expected, expected * 1.0e-4f);
    }
}

TEST_F (VariableBandpassDisplay, ABandUnderTheFloorRunsBelowTheBottomWithNoFill)
{
    // 100 Hz sits at position 0.223 of the axis, about x = 59 of 264, so the peak falls within the
    // left 60 columns checked for ink.
    setBand (100.0f, 0.0f);
    auto display = makeDisplay (&delayReadout());
    const auto image = paintOf (*display);

    // Near the top end the narrow low band lies far below -36 dB.
    EXPECT_EQ (orvia::test::countInked (image, { displayWidth - 40, 0, 40, displayHeight }), 0);
    EXPECT_GT (orvia::test::countInked (image, { 0, 0, 60, displayHeight }), 0);
    EXPECT_NEAR (display->lastCurve.getBounds().getBottom(), displayHeight + 4.0f, 1.0e-3f);

    // The curve's right end: one pixel below the bottom edge.
    juce::Path::Iterator points (display->lastCurve);
    float lastCurveY = 0.0f;
    int index = 0;

    // Elements count from zero, so this takes the one at index 264 + 2 = 266. With a shorter path
    // lastCurveY would stay 0 and the comparison with 75 would fail.
    while (points.next())
        if (index++ == displayWidth + 2)
            lastCurveY = points.y1;

    EXPECT_EQ (lastCurveY, displayHeight + 1.0f);
}

TEST_F (VariableBandpassDisplay, AZeroWidthDisplayDrawsNothing)
{
    auto display = makeDisplay (&delayReadout());
    display->setSize (0, displayHeight);

    EXPECT_EQ (display->columnFrequencies.size(), 2u);
    EXPECT_EQ (orvia::test::countInked (paintOf (*display, 8)), 0);
}

TEST_F (VariableBandpassDisplay, WithTheLowerEdgeOffTheCurveIsTheUpperEdgeAlone)
{
    setBand (2000.0f, 0.2f);
    ASSERT_TRUE (delayReadout().bandpass.takeNewest());
    // auto makes a copy, so switching its lower edge leaves the delay's own slot unchanged.
    auto response = delayReadout().bandpass.getReadSlot();
    ASSERT_GT (response.sampleRate, 0.0);

    // Declared before the display that points at it, and so destroyed after it.
    TVKEffectReadout standalone (1);
    standalone.prepared.set (true);
    auto display = makeDisplay (&standalone);
    // One pixel column near 20 Hz, lower half only: rows 37 to 73.
    const auto lowColumn = juce::Rectangle<int> { 2, displayHeight / 2, 1, displayHeight / 2 };

    response.lowerEdgeEnabled = true;
    standalone.bandpass.write (response);
    EXPECT_EQ (orvia::test::countInked (paintOf (*display), lowColumn), 0) << "19 Hz is cut by the lower edge";

    response.lowerEdgeEnabled = false;
    standalone.bandpass.write (response);
    EXPECT_GT (orvia::test::countInked (paintOf (*display), lowColumn), 0);

    for (const auto hz : { 19.0, 500.0, 2000.0, 12000.0 })
        EXPECT_DOUBLE_EQ (response.magnitudeAt (hz),
                          TVKBandpassResponse::magnitudeOf (response.upperEdge, hz, response.sampleRate));
}

TEST_F (VariableBandpassDisplay, WithAudioRunningTheCurveFollowsAChangeWithinAFrame)
{
    setBand (500.0f, 0.1f);
    auto display = makeDisplay (&delayReadout());
    showInEditor (*display);
    display->vBlankCallback();
    // A first curve has to be on record, or before would hold the empty bounds of an unset path.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return display->curves > 0; }, 3000));
    const auto before = display->lastCurve.getBounds();

    orvia::test::BlockThread audio (processor(), orvia::test::rackBlockSize, orvia::test::BlockThread::noise (5));

    delayRow (orvia::test::delayFilterFrequencyRow).setPlainValueNotifyingHost (8000.0f);
    const auto published = orvia::test::pumpUntil ([&] { return delayReadout().bandpassChanged.get(); }, 3000);
    const auto curvesBefore = display->curves;
    display->vBlankCallback();
    const auto repainted = orvia::test::pumpUntil ([&] { return display->curves > curvesBefore; }, 3000);
    // The thread stops ahead of the ASSERT, which leaves the test at once when it fails.
    audio.stop();

    ASSERT_TRUE (published);
    EXPECT_TRUE (repainted) << "one frame after the node published";
    EXPECT_NE (display->lastCurve.getBounds(), before);
}
} // namespace
