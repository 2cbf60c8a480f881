#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "EQPanelTestSupport.h"
#include "ui/controls/pads/PadMouse.h"
#include "ui/effects/TVKSimpleEQDisplay.h"
#include "ui/kit/KitImageProbes.h"

// The EQ curve on slot A's EQ, in an editor window, edited with the pointer
// through the window as a user would.
namespace
{
using orvia::test::eqpanel::HostLog;
using Band = TVKSimpleEQDisplay::Band;
constexpr int width = 290, height = 72;

class SimpleEQDisplay : public orvia::test::eqpanel::EQSuite
{
protected:
    void SetUp() override
    {
        EQSuite::SetUp();
        ASSERT_TRUE (lock.isHeld());
        display =
            std::make_unique<TVKSimpleEQDisplay> (&processor(), eqNode(), 0, [this] (Band b) { picked.push_back (b); });
        display->setSize (width, height);
    }

    void TearDown() override
    {
        display.reset();
        EQSuite::TearDown();
    }

    void show() { showInEditor (*display); }

    juce::Point<int> handle (size_t band) const { return display->nodePositions[band].roundToInt(); }

    void drag (size_t band, juce::Point<int> by)
    {
        const auto from = handle (band);
        pad.press (*display, from);
        pad.dragTo (*display, from + by / 2);
        pad.dragTo (*display, from + by);
        pad.release (*display, from + by);
    }

    orvia::test::PointerLock lock;
    orvia::test::RestoredPointer restored;
    orvia::test::PadMouse pad;
    std::unique_ptr<TVKSimpleEQDisplay> display;
    std::vector<Band> picked;
};

// A quarter of the height is 18 of the 72 units: the gain of the gain
// types, the Q of the others. The host sees one gesture on each dragged
// parameter and nothing of the untouched ones.
TEST_F (SimpleEQDisplay, AQuarterHeightDragRaisesGainOrQByEighteenInOneGesture)
{
    struct Case
    {
        int type;
        bool movesGain;
    };

    for (const auto& c : { Case { TVKIIRFilter::peak, true }, Case { TVKIIRFilter::lowPass, false },
                           Case { TVKIIRFilter::highShelf, true }, Case { TVKIIRFilter::notch, false } })
    {
        SCOPED_TRACE (c.type);
        setBand (1, c.type, 1000.0f, 0.0f, 0.0f);
        show();
        const auto before =
            std::array { bands[0].frequencyParameter->getPlainValue(), bands[2].gainParameter->getPlainValue(),
                         bands[3].qParameter->getPlainValue() };
        HostLog host (processor());

        drag (1, { 0, -height / 4 });

        auto& moved = c.movesGain ? *bands[1].gainParameter : *bands[1].qParameter;
        auto& still = c.movesGain ? *bands[1].qParameter : *bands[1].gainParameter;
        EXPECT_NEAR (moved.getPlainValue(), 18.0f, 0.05f);
        EXPECT_NEAR (still.getPlainValue(), 0.0f, 1.0e-6f);
        EXPECT_NEAR (bands[1].frequencyParameter->getPlainValue(), 1000.0f, 5.0f) << "straight up";

        for (auto* p : { bands[1].frequencyParameter, &moved })
        {
            EXPECT_EQ (host.count (*p, HostLog::begin), 1);
            EXPECT_EQ (host.count (*p, HostLog::end), 1);
            const auto& heard = host.events[p->getParameterIndex()];
            ASSERT_FALSE (heard.empty());
            EXPECT_EQ (heard.front(), HostLog::begin);
            EXPECT_EQ (heard.back(), HostLog::end);
        }

        // The frequency, which stayed, is told no value it already held.
        EXPECT_GE (host.count (moved, HostLog::value), 1);
        EXPECT_FALSE (host.heardAnything (still));

        for (size_t other : { 0u, 2u, 3u })
            for (auto* p : { bands[other].frequencyParameter, bands[other].qParameter, bands[other].gainParameter })
                EXPECT_FALSE (host.heardAnything (*p)) << "band " << other;

        EXPECT_EQ (bands[0].frequencyParameter->getPlainValue(), before[0]);
        EXPECT_EQ (bands[2].gainParameter->getPlainValue(), before[1]);
        EXPECT_EQ (bands[3].qParameter->getPlainValue(), before[2]);
        EXPECT_EQ (picked.back(), 1u);
        EXPECT_FALSE (display->isDragging);
        closeEditor();
    }
}

// Past any edge the handle stays on it: 20 Hz or 20 kHz, +36 or -36.
TEST_F (SimpleEQDisplay, AHandleDraggedPastTheEdgesPinsToThem)
{
    struct Case
    {
        juce::Point<int> by;
        float frequency, gain;
    };

    for (const auto& c : { Case { { -500, -300 }, 20.0f, 36.0f }, Case { { 500, 300 }, 20000.0f, -36.0f } })
    {
        SCOPED_TRACE (c.frequency);
        setBand (1, TVKIIRFilter::peak, 1000.0f, 0.0f, 0.0f);
        show();
        drag (1, c.by);
        EXPECT_NEAR (bands[1].frequencyParameter->getPlainValue(), c.frequency, c.frequency * 1.0e-3f);
        EXPECT_NEAR (bands[1].gainParameter->getPlainValue(), c.gain, 1.0e-3f);
        closeEditor();
    }
}

TEST_F (SimpleEQDisplay, OverlappingHandlesPickTheLowerBand)
{
    setBand (0, TVKIIRFilter::peak, 500.0f, 6.0f, 0.0f);
    setBand (2, TVKIIRFilter::peak, 500.0f, 6.0f, 0.0f);
    show();
    ASSERT_EQ (handle (0), handle (2));
    const auto third = bands[2].frequencyParameter->getPlainValue();

    drag (2, { 20, 0 });

    ASSERT_EQ (picked.size(), 1u);
    EXPECT_EQ (picked[0], 0u);
    EXPECT_EQ (display->selectedBand, 0u);
    EXPECT_GT (bands[0].frequencyParameter->getPlainValue(), 500.0f);
    EXPECT_EQ (bands[2].frequencyParameter->getPlainValue(), third);
}

// A press beside every handle neither selects nor writes.
TEST_F (SimpleEQDisplay, APressBesideTheHandlesDoesNothing)
{
    show();
    HostLog host (processor());
    pad.press (*display, { 3, 3 });
    pad.dragTo (*display, { 40, 40 });
    pad.release (*display, { 40, 40 });
    EXPECT_TRUE (picked.empty());
    EXPECT_TRUE (host.events.empty());
}

// The wheel over a handle changes its Q by -36 x deltaY in one gesture per
// step; without a handle under the pointer it does nothing.
TEST_F (SimpleEQDisplay, TheWheelOverAHandleChangesItsQ)
{
    setBand (1, TVKIIRFilter::peak, 1000.0f, 0.0f, 0.0f);
    show();
    auto& q = *bands[1].qParameter;
    HostLog host (processor());

    pad.wheel (*display, handle (1), 0.25f);
    EXPECT_NEAR (q.getPlainValue(), -9.0f, 1.0e-3f);
    pad.wheel (*display, handle (1), -0.5f);
    EXPECT_NEAR (q.getPlainValue(), 9.0f, 1.0e-3f);
    EXPECT_EQ (host.count (q, HostLog::begin), 2);
    EXPECT_EQ (host.count (q, HostLog::end), 2);
    pad.wheel (*display, handle (1), -5.0f);
    EXPECT_NEAR (q.getPlainValue(), 36.0f, 1.0e-3f) << "limited";

    const auto away = juce::Point<int> { handle (1).x, handle (1).y > height / 2 ? 2 : height - 2 };
    ASSERT_FALSE (display->hitTestHandle (away.toFloat()).has_value());
    pad.wheel (*display, away, 0.5f);
    EXPECT_NEAR (q.getPlainValue(), 36.0f, 1.0e-3f);
}

// The selected band's shape runs to the bottom for the pass and notch types
// and between its curve and 0 dB for the others: a point just above the
// bottom where the band passes at 0 dB lies inside only in the first case.
TEST_F (SimpleEQDisplay, PassAndNotchShapesFillToTheBottomOthersToZeroDecibels)
{
    struct Case
    {
        int type;
        float probeHz;
        bool toBottom;
    };

    show();

    for (const auto& c :
         { Case { TVKIIRFilter::lowPass, 100.0f, true }, Case { TVKIIRFilter::bandPass, 1000.0f, false },
           Case { TVKIIRFilter::highPass, 10000.0f, true }, Case { TVKIIRFilter::notch, 100.0f, true },
           Case { TVKIIRFilter::peak, 1000.0f, false }, Case { TVKIIRFilter::lowShelf, 40.0f, false },
           Case { TVKIIRFilter::highShelf, 18000.0f, false } })
    {
        SCOPED_TRACE (c.type);
        setBand (0, c.type, 1000.0f, 12.0f, 0.0f);
        runBlocks (40);
        display->vBlankCallback();

        auto closed = display->selectedBandPath;
        ASSERT_FALSE (closed.isEmpty());
        closed.closeSubPath();
        const auto x = TVKSimpleEQDisplay::frequencyToX (c.probeHz, width);
        EXPECT_EQ (closed.contains (x, height - 3.0f), c.toBottom);
    }
}

// Beyond the +-36 dB range the curve leaves the display by 100 px.
TEST_F (SimpleEQDisplay, MagnitudesOutsideTheRangeRunOffTheEdges)
{
    struct Case
    {
        float magnitude, y;
    };

    for (const auto& c :
         { Case { 0.0f, height + 100.0f }, Case { 0.001f, height + 100.0f }, Case { 0.0158f, height + 100.0f },
           Case { 1.0f, height / 2.0f }, Case { 63.2f, -100.0f }, Case { 1000.0f, -100.0f } })
    {
        SCOPED_TRACE (c.magnitude);
        EXPECT_NEAR (TVKSimpleEQDisplay::magnitudeToY (c.magnitude, height), c.y, 1.0e-3f);
    }

    // A Notch band's dip goes below the range: its curve point is off the bottom.
    setBand (0, TVKIIRFilter::notch, 1000.0f, 0.0f, 20.0f);
    show();
    runBlocks (40);
    display->vBlankCallback();
    EXPECT_NEAR (display->responsePath.getBounds().getBottom(), height + 100.0f, 1.0e-3f);
}

// Drawn: the selected band's fill under its handle and the handles' discs
// (selected: white centre; others: dark violet centre).
TEST_F (SimpleEQDisplay, DrawsTheSelectedShapeAndTheHandles)
{
    setBand (0, TVKIIRFilter::peak, 1000.0f, 24.0f, 0.0f);
    setBand (1, TVKIIRFilter::peak, 5000.0f, -12.0f, 0.0f);
    show();
    runBlocks (40);
    display->vBlankCallback();
    const auto image = orvia::test::freshSnapshot (*display);
    const auto selected = handle (0), other = handle (1);

    const auto centreOf = [&] (juce::Point<int> c, juce::Colour colour)
    {
        const auto square = juce::Rectangle<int> (c.x - 7, c.y - 7, 14, 14);
        return orvia::test::areaOfColour (image.getClippedImage (square), colour, 8).getWidth();
    };
    EXPECT_GE (centreOf (selected, TVKSimpleEQDisplay::lightGrey), 6);
    EXPECT_EQ (centreOf (selected, TVKSimpleEQDisplay::darkViolet), 0);
    EXPECT_GE (centreOf (other, TVKSimpleEQDisplay::darkViolet), 6);
    // Half-way between 0 dB and the boosted band's top, clear of the handle.
    const auto fill = image.getPixelAt (selected.x - 12, (height / 2 + selected.y) / 2 + 6);
    EXPECT_GT (fill.getAlpha(), 0);
    EXPECT_GT (fill.getBlue(), fill.getGreen()) << "violet";
}
} // namespace
