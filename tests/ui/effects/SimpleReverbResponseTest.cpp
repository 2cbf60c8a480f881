/*
 * Checks the reverb display and the panel around it. The response tests change a parameter or
 * publish settings to the node, paint, and compare the taps the paint recorded in drawnTaps with
 * the display's own time and position functions. The panel tests cover which tab shows during a
 * drag, the control boxes, a label, and binding to a node of another class. Paint results depend
 * on settled audio, and a bypass shows after the graph has settled and a frame has run.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "BandFilterPanelTestSupport.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/effects/TVKMiniReverbPanel.h"
#include "ui/effects/TVKSimpleReverbResponse.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::bandfx;
using Response = TVKSimpleReverbResponse;

constexpr int sizeRow = TVKMiniReverbPanel::sizeRow;
constexpr int decayRow = TVKMiniReverbPanel::decayRow;

class SimpleReverbResponse : public BandFilterSuite
{
protected:
    std::unique_ptr<TVKMiniReverbPanel> boundPanel()
    {
        auto panel = makePanel<TVKMiniReverbPanel> (reverb);
        settleAudio();
        return panel;
    }

    // Paints the response as it stands, as a frame would.
    static juce::Image paintResponse (Response& response)
    {
        // The size is kept at 1 or more, so a response without any area still gets a valid image
        // to paint into.
        return orvia::test::renderImage (std::max (response.getWidth(), 1), std::max (response.getHeight(), 1),
                                         [&] (juce::Graphics& g) { response.paint (g); });
    }
};

TEST_F (SimpleReverbResponse, TailsFollowTheDecay)
{
    struct Case
    {
        // With the knob at 1 the reverb's decay is 0.99, and 0.99^4 = 0.9606 gives 1.9 x 0.9606 +
        // 0.1 = 1.925 s. With the knob at 0 the fixed 0.1 s is left.
        float decay, tailSeconds;
        bool reachesRightEdge;
    };

    // decay^4 x 1.9 + 0.1 of the reverb's decay (0.99 x the knob).
    const Case cases[] { { 0.0f, 0.1f, false }, { 1.0f, 1.92514f, true } };

    auto panel = boundPanel();
    auto& response = *panel->response;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decay);
        setNormalised (reverb, decayRow, c.decay);
        settleAudio();
        paintResponse (response);

        ASSERT_EQ (response.drawnTaps.size(), 16u);
        EXPECT_NEAR (Response::tailSeconds (response.reverbSettings.decay), c.tailSeconds, 1.0e-3f);

        for (const auto& tap : response.drawnTaps)
        {
            // drawnTaps is one flat list, so the stage and line stored in each tap are what lead
            // back to its start time.
            const auto t = response.tapTimes[static_cast<size_t> (tap.stage)][static_cast<size_t> (tap.line)];
            EXPECT_NEAR (tap.tailEnd, Response::timeToX (t + c.tailSeconds, response.timeOrigin, response.plotArea),
                         0.05f);
        }

        const auto firstTailEnd = response.drawnTaps.front().tailEnd;
        // The axis covers 0.75 s after the origin, so a tail of 1.925 s runs to the right edge or
        // past it, while one of 0.1 s ends inside the plot.
        EXPECT_EQ (firstTailEnd >= static_cast<float> (response.plotArea.getRight()), c.reachesRightEdge)
            << firstTailEnd;
    }
}

TEST_F (SimpleReverbResponse, AGrowingSizeMovesEveryTapRightAndShrinksTheLaterStagesMore)
{
    auto panel = boundPanel();
    auto& response = *panel->response;

    // Returns a copy of the taps. With a reference, the second drawing would replace the first and
    // the two sizes could not be compared.
    const auto drawAtSize = [&] (float size)
    {
        setNormalised (reverb, sizeRow, size);
        settleAudio();
        paintResponse (response);
        return response.drawnTaps;
    };

    const auto small = drawAtSize (0.0f);
    const auto large = drawAtSize (1.0f);
    ASSERT_EQ (small.size(), 16u);
    ASSERT_EQ (large.size(), 16u);

    for (size_t i = 0; i < small.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "stage " << small[i].stage << " line " << small[i].line);
        EXPECT_GT (large[i].x0, small[i].x0);
    }

    // Taps 0 and 12 are line 0 of stages 0 and 3: the lowest stage keeps 0.825 of the first at size 0, 0.475 at 1.
    EXPECT_NEAR (small[12].height / small[0].height, 0.825f, 1.0e-3f);
    // Dividing by the first stage's height in the same drawing cancels whatever the size does to
    // both alike. The fall from 0.825 to 0.475 is therefore the extra shrinking of the last stage.
    EXPECT_NEAR (large[12].height / large[0].height, 0.475f, 1.0e-3f);
    EXPECT_TRUE (small[0].above);
    EXPECT_FALSE (small[1].above) << "taps alternate about the centre line";
}

TEST_F (SimpleReverbResponse, TimesBeforeTheOriginSitAtTheLeftEdge)
{
    const juce::Rectangle<int> plot { 4, 8, 256, 58 };
    const float origin = 0.01f;

    struct Case
    {
        float seconds, x;
    };

    // The axis is not linear: a quarter of the 0.75 s lands half-way, at 4 + 128, which fits a
    // square root, as sqrt(0.25) = 0.5. Times at or before the origin are held at the left edge,
    // where a root of a negative number would have no usable value.
    const Case cases[] { { 0.0f, 4.0f },
                         { 0.005f, 4.0f },
                         { origin, 4.0f },
                         { origin + 0.75f * 0.25f, 4.0f + 128.0f },
                         { origin + 0.75f, 260.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Response::timeToX (c.seconds, origin, plot), c.x, 1.0e-3f) << c.seconds;
}

TEST_F (SimpleReverbResponse, AZeroHeightPlotDrawsZeroHeightBars)
{
    auto panel = boundPanel();
    auto& response = *panel->response;
    // The plot's margins take 16 px of the height, so this size leaves a plot exactly 0 high.
    response.setSize (264, 16);

    const auto image = paintResponse (response);

    ASSERT_EQ (response.plotArea.getHeight(), 0);
    ASSERT_EQ (response.drawnTaps.size(), 16u);

    // The taps are still laid out, with finite positions, although there is no height to draw them
    // in.
    for (const auto& tap : response.drawnTaps)
    {
        EXPECT_EQ (tap.height, 0.0f);
        EXPECT_TRUE (std::isfinite (tap.x0));
    }

    EXPECT_EQ (orvia::test::countInked (image), 0);
}

TEST_F (SimpleReverbResponse, AnUnboundOrBypassedReverbShowsNothingAndClicksPassThrough)
{
    Response unbound (&processor());
    unbound.setSize (264, 74);
    EXPECT_EQ (orvia::test::countInked (paintResponse (unbound)), 0);

    auto panel = boundPanel();
    showInEditor (*panel);
    auto& response = *panel->response;
    // Shows that the bound display does have ink, so the empty pictures before and after it mean
    // something.
    EXPECT_GT (orvia::test::countInked (paintResponse (response)), 0) << "the active reverb draws its taps";

    // getBounds() is relative to the panel, which is the coordinate space getComponentAt expects.
    const auto centre = response.getBounds().getCentre();
    EXPECT_NE (panel->getComponentAt (centre), &response) << "the display takes no clicks";

    setSlotBypassed (true);
    settleGraph();
    // The frame comes after the graph has settled and before the paint, so that the display can
    // take in the bypass and drop its taps.
    response.vBlankCallback();
    EXPECT_EQ (orvia::test::countInked (paintResponse (response)), 0);
    EXPECT_TRUE (response.drawnTaps.empty());
}

using orvia::test::RepaintCatcher;

// The modulation moves the reverb's lines by a fraction of a pixel per frame:
// such a move asks for no paint, while the taps stay where they are drawn and
// the moves add up until one shows.
TEST_F (SimpleReverbResponse, TapsMovingLessThanAVisibleStepAskForNoPaint)
{
    auto panel = boundPanel();
    showInEditor (*panel);
    auto& response = *panel->response;
    paintResponse (response);
    ASSERT_NE (response.node, nullptr);
    ASSERT_EQ (response.drawnTaps.size(), 16u);
    // Both are copies, kept as the fixed reference for the whole test while the display's own taps
    // and settings move on.
    const auto drawn = response.drawnTaps;
    const auto published = response.reverbSettings;

    // The component takes ownership of the catcher and deletes it when the image is reset at the
    // end, so the pointer must not be used after that.
    auto* catcher = new RepaintCatcher (response);
    response.setCachedComponentImage (catcher);
    // Setting the image repaints the whole component.
    catcher->asked.clear();

    // The taps' largest move for a decay, from where they are drawn.
    const auto tailMoveFor = [&] (float decay)
    {
        // The start times come from the settings first published, because the decay alone changes
        // here: the taps stay put and just their tails move.
        const auto times = Response::tapTimesOf (published);
        auto most = 0.0f;

        for (const auto& tap : drawn)
        {
            const auto t = times[static_cast<size_t> (tap.stage)][static_cast<size_t> (tap.line)];
            const auto x =
                Response::timeToX (t + Response::tailSeconds (decay), response.timeOrigin, response.plotArea);
            most = std::max (most, std::abs (x - tap.tailEnd));
        }

        return most;
    };

    const auto publish = [&] (float decay)
    {
        auto taps = published;
        taps.decay = decay;
        // The settings are written before the flag is raised, and the frame runs last, so it finds
        // the flag set and the new values in place.
        response.node->reverbTaps.write (taps);
        response.node->reverbTapsChanged.set (true);
        response.vBlankCallback();
    };

    constexpr float step = 1.0e-4f;
    const auto perStep = tailMoveFor (published.decay + step);
    ASSERT_GT (perStep, 0.0f);
    // One step moves a tail by less than a quarter of a visible step, so the first publish must go
    // unnoticed and several are needed before a paint is due.
    ASSERT_LT (perStep, Response::visibleMovePx / 4.0f);

    publish (published.decay + step);
    EXPECT_TRUE (catcher->asked.isEmpty()) << "asked for " << catcher->asked.getBounds().toString();
    EXPECT_TRUE (response.drawnTaps == drawn) << "the taps stay where they are drawn";

    // Small moves in one direction: the one that takes a tap a visible step
    // from where it is drawn repaints it.
    auto decay = published.decay + step;

    // The second condition ends the loop once the tails have moved two visible steps. If no paint
    // is ever asked for, the test then fails below instead of running on.
    while (catcher->asked.isEmpty() && tailMoveFor (decay) < 2.0f * Response::visibleMovePx)
    {
        decay += step;
        publish (decay);
    }

    EXPECT_FALSE (catcher->asked.isEmpty()) << "the moves add up";
    // decay still holds the value of the last publish, so this shows that the paint did not come
    // too early.
    EXPECT_GE (tailMoveFor (decay), Response::visibleMovePx);
    EXPECT_FALSE (response.drawnTaps == drawn);

    response.setCachedComponentImage (nullptr);
}

class MiniReverbPanel : public BandFilterSuite
{
};

TEST_F (MiniReverbPanel, OnlyTheFilterReadoutsShowTheFilterTabWhileDragged)
{
    auto panel = makePanel<TVKMiniReverbPanel> (reverb);
    ASSERT_NE (panel, nullptr);
    showInEditor (*panel);

    struct Case
    {
        const char* name;
        TVKValueReadoutSlider* readout;
        bool showsFilterTab;
    };

    const Case cases[] { { "Freq", panel->filterFrequencyReadout.get(), true },
                         { "Width", panel->filterWidthReadout.get(), true },
                         { "Depth", panel->duckingDepthReadout.get(), false },
                         { "Time", panel->duckingTimeReadout.get(), false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Also checks, from the second case on, that the release before it brought the response
        // back.
        ASSERT_TRUE (panel->response->isVisible()) << "the response tab is stored";
        const auto centre = c.readout->getLocalBounds().getCentre();
        mouse.press (*c.readout, juce::ModifierKeys::leftButtonModifier, centre);
        // The press is sent again 12 px higher with no release between, which makes up the drag.
        // The tabs are checked while the button is still held.
        mouse.press (*c.readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));

        EXPECT_EQ (panel->bandpassDisplay->isVisible(), c.showsFilterTab);
        EXPECT_EQ (panel->analyser->isVisible(), c.showsFilterTab);
        EXPECT_NE (panel->response->isVisible(), c.showsFilterTab);

        mouse.release (*c.readout, juce::ModifierKeys::leftButtonModifier, centre.translated (0, -12));
        mouse.pause();
        EXPECT_TRUE (panel->response->isVisible());
        EXPECT_FALSE (panel->bandpassDisplay->isVisible());
    }
}

TEST_F (MiniReverbPanel, RepeatedResizesKeepOneBoxPerControl)
{
    auto panel = makePanel<TVKMiniReverbPanel> (reverb);
    ASSERT_NE (panel, nullptr);
    const auto boxes = panel->controlBoxes;

    for (int i = 0; i < 3; ++i)
        panel->resized();

    EXPECT_EQ (panel->controlBoxes, boxes);
    // Comparing before and after would miss a box that was already doubled when the panel was
    // built, so two known boxes are counted as well.
    EXPECT_EQ (std::count (boxes.begin(), boxes.end(), juce::Rectangle<int> (800, 32, 36, 16)), 1);
    EXPECT_EQ (std::count (boxes.begin(), boxes.end(), juce::Rectangle<int> (800, 52, 36, 16)), 1);
}

TEST_F (MiniReverbPanel, TheModulationKnobReadsMod)
{
    auto panel = makePanel<TVKMiniReverbPanel> (reverb);
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->modulationKnob->parameter, &row (reverb, TVKMiniReverbPanel::modulationRow));
    EXPECT_EQ (panel->modulationKnob->parameterLabel->getText(), "Mod");
    // Another knob must keep its own label, or a panel that named them all "Mod" would pass.
    EXPECT_NE (panel->sizeKnob->parameterLabel->getText(), "Mod");
}

TEST_F (MiniReverbPanel, ANodeOfAnotherClassLeavesThePanelUnbound)
{
    activate (reverb);
    auto panel = createMiniEffectPanel (TVKEffectNodeKinds::reverb, &processor());
    // The cast is to a reference, so a panel of another type would throw here and fail the test.
    auto& reverbPanel = dynamic_cast<TVKMiniReverbPanel&> (*panel);
    // The node is set before connecting, because connectToNode() works from the ID the panel
    // holds. Here it names a delay, which the reverb panel must refuse.
    panel->nodeID = slotADelayNode;
    panel->connectToNode();

    EXPECT_EQ (reverbPanel.analyser, nullptr);
    EXPECT_EQ (reverbPanel.sizeKnob->parameter, nullptr);
    EXPECT_FALSE (panel->areDisplayTogglesValid());
    EXPECT_TRUE (reverbPanel.response->isVisible());
    // Both tabs are visible at once, unlike in a bound panel, where one of them is hidden.
    EXPECT_TRUE (reverbPanel.bandpassDisplay->isVisible());
}
} // namespace
