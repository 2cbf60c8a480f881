/*
 * Checks when the distortion curve asks for a repaint and what it then paints. Values set on the
 * node's parameters reach the display by way of processed blocks, and a hand-called vertical blank
 * stands in for the screen's frame. Repaint requests are counted by a subclass, while pictures
 * come from calling paint directly into an image, so neither needs a window. Pixel comparisons
 * then show which values shape the curve and that equal values give equal curves.
 */
#include <gtest/gtest.h>

#include "BandFilterPanelTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManager.h"
#include "ui/effects/TVKCrushDistortionResponse.h"
#include "ui/effects/TVKMiniDistortionPanel.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/RepaintRequests.h"

namespace
{
using namespace orvia::test::bandfx;
using Panel = TVKMiniDistortionPanel;

// The display as the panel builds it, counting the repaints it asks for.
class CountingResponse final : public TVKCrushDistortionResponse
{
public:
    explicit CountingResponse (TVKProcessorInterface* processorToUse)
        : TVKCrushDistortionResponse (processorToUse), requests (orvia::test::RepaintRequests::install (*this))
    {
    }

    [[nodiscard]] int repaints() const noexcept { return requests.count; }

private:
    orvia::test::RepaintRequests& requests;
};

class CrushDistortionResponse : public BandFilterSuite
{
protected:
    void SetUp() override
    {
        BandFilterSuite::SetUp();
        activate (distortion);
    }

    // Sizes and binds the display before it becomes visible in the host. The host belongs to the
    // fixture and the response to the test body, so the response dies first, and a JUCE component
    // leaves its parent when destroyed.
    void showBound (CountingResponse& response)
    {
        response.setBounds (257, 1, 264, 74);
        response.bind (&node (distortion));
        host.setBounds (0, 0, 994, 76);
        host.addAndMakeVisible (response);
    }

    // The blocks carry the values to the node (the display reads what the
    // node uses), then one display frame; whether it asked for a paint.
    bool frameRepaints (CountingResponse& response)
    {
        runBlocks (2);
        // Counted after the blocks, so a request made while they ran is not credited to the frame.
        const auto before = response.repaints();
        response.vBlankCallback();
        return response.repaints() != before;
    }

    static juce::Image paintOf (TVKCrushDistortionResponse& response)
    {
        // At least one pixel each way, so a display of width 0 still gets a real image, 1 by 74,
        // whose pixels can be counted.
        return orvia::test::renderImage (std::max (response.getWidth(), 1), std::max (response.getHeight(), 1),
                                         [&] (juce::Graphics& g) { response.paint (g); });
    }

    juce::Component host;
};

TEST_F (CrushDistortionResponse, UnboundItIsBlankAndIgnoresFramesAndPresetLoads)
{
    CountingResponse response (&processor());
    response.setSize (264, 74);
    host.setBounds (0, 0, 994, 76);
    host.addAndMakeVisible (response);
    const auto before = response.repaints();

    EXPECT_FALSE (frameRepaints (response));
    processor().getMessageManager()->postMessage (TVKMessageNames::PRESET_LOAD_FINISHED);
    // The condition is never true, so this waits out its full time and gives the posted message a
    // chance to arrive before the count is compared.
    orvia::test::pumpUntil ([] { return false; }, 200);

    EXPECT_EQ (response.repaints(), before);
    EXPECT_EQ (orvia::test::countInked (paintOf (response)), 0);
}

TEST_F (CrushDistortionResponse, OnlyTheFourShapeValuesRedrawIt)
{
    CountingResponse response (&processor());
    showBound (response);
    const auto image = paintOf (response);
    // A count of requests, not a picture: the value after binding and one direct paint. Comparing
    // with it at the end also catches requests made outside the frames, which frameRepaints leaves
    // out.
    const auto blank = response.repaints();

    // The band values are not read: nothing repaints, and the curve stays the one without the band.
    setNormalised (distortion, Panel::filterFrequencyRow, 0.1f);
    EXPECT_FALSE (frameRepaints (response));
    setNormalised (distortion, Panel::filterBandWidthRow, 0.05f);
    EXPECT_FALSE (frameRepaints (response));
    EXPECT_EQ (response.repaints(), blank);
    EXPECT_TRUE (orvia::test::samePixels (paintOf (response), image)) << "the band is never in the curve";

    struct Case
    {
        const char* name;
        int row;
    };

    const Case cases[] { { "drive", Panel::driveRow },
                         { "crush", Panel::crushRow },
                         { "bias", Panel::biasRow },
                         { "tone", Panel::toneRow } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Two values per row, so a repaint is seen for a second move as well as the first. Rows
        // are not put back afterwards: drive is still at 0.9 while crush moves, which is harmless
        // because each check looks only at the change since the last frame.
        for (const float value : { 0.3f, 0.9f })
        {
            setNormalised (distortion, c.row, value);
            EXPECT_TRUE (frameRepaints (response)) << "every frame in which the value moved";
            EXPECT_FALSE (frameRepaints (response)) << "and none while it stays";
        }
    }
}

TEST_F (CrushDistortionResponse, APresetLoadWithUnchangedValuesRepaintsOnce)
{
    CountingResponse response (&processor());
    showBound (response);

    for (const auto& name : { TVKMessageNames::PRESET_LOAD_FINISHED, TVKMessageNames::SUB_PRESET_LOAD_FINISHED })
    {
        SCOPED_TRACE (name);
        // Read again for each message, since the count keeps growing through the loop. The wait
        // ends at the first request; the frame that follows has to add none, so a total of exactly
        // one more means the load alone caused it.
        const auto before = response.repaints();
        processor().getMessageManager()->postMessage (name);
        EXPECT_TRUE (orvia::test::pumpUntil ([&] { return response.repaints() != before; }));
        EXPECT_FALSE (frameRepaints (response));
        EXPECT_EQ (response.repaints(), before + 1);
    }
}

TEST_F (CrushDistortionResponse, EqualValuesGiveTheSameCurveWhateverCameBefore)
{
    CountingResponse response (&processor());
    showBound (response);
    setNormalised (distortion, Panel::driveRow, 0.7f);
    setNormalised (distortion, Panel::biasRow, 0.4f);
    runBlocks (2);
    const auto first = paintOf (response);

    setNormalised (distortion, Panel::driveRow, 1.0f);
    setNormalised (distortion, Panel::toneRow, 0.0f);
    runBlocks (2);
    const auto other = paintOf (response);
    EXPECT_FALSE (orvia::test::samePixels (other, first));

    setNormalised (distortion, Panel::driveRow, 0.7f);
    // The tone was not set before the first picture, so the comparison rests on it having been at
    // its default then. Bias stays at 0.4 throughout and needs no restoring.
    setNormalised (distortion, Panel::toneRow, row (distortion, Panel::toneRow).getDefaultValue());
    runBlocks (2);
    EXPECT_TRUE (orvia::test::samePixels (paintOf (response), first)) << "the block's memory does not carry over";

    // This one never gets a frame or a parent: binding and painting alone have to produce the same
    // curve, with no earlier values behind it.
    TVKCrushDistortionResponse second (&processor());
    second.setSize (response.getWidth(), response.getHeight());
    second.bind (&node (distortion));
    EXPECT_TRUE (orvia::test::samePixels (paintOf (second), first));
    // Two empty images would also compare equal, so the picture has to contain something.
    EXPECT_GT (orvia::test::countInked (first), 0);
}

TEST_F (CrushDistortionResponse, ADisabledPanelDimsTheStrokeAndTheFill)
{
    CountingResponse response (&processor());
    showBound (response);
    const auto enabled = paintOf (response);
    // Disabling the parent is enough, as a JUCE component counts as disabled when its parent is.
    host.setEnabled (false);
    const auto disabled = paintOf (response);
    host.setEnabled (true);

    // The most opaque pixel of the curve (stroke or fill) loses a quarter of its alpha.
    juce::Point<int> strongest;
    // The strongest pixel is used because rounding to whole alpha steps matters least there. An
    // alpha of 200 that drops to 150 gives 0.75, in the middle of the accepted range.
    int most = 0;

    for (int y = 0; y < enabled.getHeight(); ++y)
        for (int x = 0; x < enabled.getWidth(); ++x)
            if (const auto a = orvia::test::alphaAt (enabled, x, y); a > most)
            {
                most = a;
                strongest = { x, y };
            }

    ASSERT_GT (most, 0);
    const auto ratio =
        static_cast<float> (orvia::test::alphaAt (disabled, strongest.x, strongest.y)) / static_cast<float> (most);
    EXPECT_GT (ratio, 0.70f);
    EXPECT_LT (ratio, 0.80f);
}

TEST_F (CrushDistortionResponse, AZeroWidthDrawsNothingVisible)
{
    TVKCrushDistortionResponse response (&processor());
    response.setSize (0, 74);
    response.bind (&node (distortion));

    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_EQ (response.sweep.size(), 1u);
    EXPECT_EQ (response.sweep.front(), 0.0f) << "its one sample sits at the centre";
    EXPECT_EQ (orvia::test::countInked (paintOf (response)), 0);
}

TEST_F (CrushDistortionResponse, TheSweepIsAnOddTriangleOfTwoPeriodsEachSide)
{
    // Column 36 gives c = 0.125 and u = 1, the first peak; column 44 gives u = 3, the trough at
    // -1. Column 28 has the same u as 36 but a negative c, so the sign flips to -1. Column 34 is
    // halfway up at u = 0.5. Column 64 lies one past the last pixel and closes the second period
    // at 0.
    struct Case
    {
        int column;
        float value;
    };

    // Width 64: c = column / 32 - 1 and u = 8 |c|, so a period is 16 columns.
    const Case cases[] { { 32, 0.0f }, { 36, 1.0f }, { 40, 0.0f }, { 44, -1.0f }, { 48, 0.0f }, { 28, -1.0f },
                         { 24, 0.0f }, { 20, 1.0f }, { 0, 0.0f },  { 64, 0.0f },  { 34, 0.5f }, { 30, -0.5f } };

    for (const auto& c : cases)
        EXPECT_NEAR (TVKCrushDistortionResponse::sweepAt (c.column, 64), c.value, 1.0e-5f) << c.column;
}
} // namespace
