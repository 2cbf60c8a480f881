/*
 * Checks the delay display through the figures a paint leaves behind, such as echo positions, dry
 * heights and time span, and through the repaints its frames ask for. The fixture binds a panel to
 * the delay node with echoes one second apart, and draw() lets the audio settle before it paints.
 * Expected positions are given in quarters of the plot, so they hold for whatever size the panel
 * gives the display. Tests that need a second display or a paint counter add it to the panel as a
 * child and take it out again at the end.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BandFilterPanelTestSupport.h"
#include "constants/TVKNodePropertyKeys.h"
#include "nodes/effects/TVKSimpleDelayNode.h"
#include "ui/effects/TVKMiniDelayPanel.h"
#include "ui/effects/TVKSimpleDelayResponse.h"
#include "ui/kit/FramePaintProbe.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::bandfx;
using Panel = TVKMiniDelayPanel;
using Response = TVKSimpleDelayResponse;

// The display as the panel builds it, counting the repaints its frames ask for.
class CountingResponse final : public Response
{
public:
    using Response::Response;

    void paint (juce::Graphics& g) override
    {
        // Counts paints that really happen, not requests, so the message loop has to be pumped
        // before the number means anything.
        ++paints;
        Response::paint (g);
    }

    int paints = 0;
};

class SimpleDelayResponse : public BandFilterSuite
{
protected:
    void SetUp() override
    {
        BandFilterSuite::SetUp();
        panel = makePanel<Panel> (delay);
        ASSERT_NE (panel, nullptr);
        // Echoes a second apart with no offset between the sides, half wet.
        setDelaySynced (false);
        setPlain (delay, Panel::widthRow, 0.0f);
        setPlain (delay, Panel::timeRow, 1.0f);
        setNormalised (delay, Panel::feedbackRow, 0.8f);
        setNormalised (delay, TVKEffectNodeBase::mixRow, 0.5f);
        showInEditor (*panel);
    }

    void TearDown() override
    {
        // The panel works on the suite's processor and parameters, so it goes first, in the
        // reverse order of SetUp.
        panel.reset();
        BandFilterSuite::TearDown();
    }

    Response& response() { return *panel->response; }

    // The audio settles, then one frame draws what it left.
    void draw()
    {
        // Painting straight after a parameter change could still show the old settings. The image
        // itself is thrown away; the paint is made for the values it stores in the response.
        settleAudio();
        orvia::test::renderImage (response().getWidth(), response().getHeight(),
                                  [&] (juce::Graphics& g) { response().paint (g); });
    }

    // The columns of a quarter of the plot, where the grid lines stand.
    float quarter() const { return static_cast<float> (panel->response->plotArea.getWidth()) / 4.0f; }
    float plotX() const { return static_cast<float> (panel->response->plotArea.getX()); }

    std::unique_ptr<Panel> panel;
};

TEST_F (SimpleDelayResponse, FeedbackAndWetShapeTheBars)
{
    struct Case
    {
        const char* name;
        float feedback, wet;
        size_t echoes;
        float dryShare, firstEchoShare;
    };

    const Case cases[] { { "no feedback: one echo", 0.0f, 0.5f, 1, 0.75f, 0.75f },
                         { "fully dry: full dry bars, one empty echo", 0.8f, 0.0f, 1, 1.0f, 0.0f },
                         { "fully wet: no dry bar, a full echo", 0.8f, 1.0f, 3, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (delay, Panel::feedbackRow, c.feedback);
        setNormalised (delay, TVKEffectNodeBase::mixRow, c.wet);
        draw();

        const auto& plot = response().plotArea;
        // Bar heights are measured from the centre line and stop 2 px short of the plot's edge. A
        // plot 58 px high would give 27, and a share of 0.75 would then be 20.25.
        const auto half = static_cast<float> (plot.getHeight()) * 0.5f - 2.0f;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (channel);
            const auto& echoes = response().drawnEchoes[channel];
            ASSERT_FALSE (echoes.empty());

            // A count of 1 is exact, while a larger one is a lower limit, since high feedback may
            // draw more echoes than the test cares about.
            if (c.echoes == 1)
                EXPECT_EQ (echoes.size(), 1u);
            else
                EXPECT_GE (echoes.size(), c.echoes);

            EXPECT_NEAR (response().drawnDryHeights[channel], c.dryShare * half, 0.01f);
            EXPECT_NEAR (echoes.front().y, c.firstEchoShare * half, 0.01f);
        }
    }
}

TEST_F (SimpleDelayResponse, ASecondInSecondsModeSitsOnTheQuarterGrid)
{
    draw();
    const auto& echoes = response().drawnEchoes[0];
    ASSERT_GE (echoes.size(), 3u);

    // The dry sound at time zero is not in this list, so entry 0 is the echo at one second and
    // belongs on the first quarter line, hence i + 1.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (echoes[i].x, plotX() + quarter() * static_cast<float> (i + 1), 0.5f) << i;

    EXPECT_EQ (response().timeSpan, 4.0f);
}

TEST_F (SimpleDelayResponse, ASyncedBarSitsOnTheGridOfFourBarsWhateverTheTempo)
{
    processor().setPlayHead (&tempo);
    setDelaySynced (true);
    setPlain (delay, Panel::timeRow, static_cast<float> (TVKSimpleDelayNode::barDivision));
    draw();

    const auto& echoes = response().drawnEchoes[0];
    ASSERT_GE (echoes.size(), 2u);
    EXPECT_NEAR (echoes[0].x, plotX() + quarter(), 0.5f);
    EXPECT_NEAR (echoes[1].x, plotX() + 2.0f * quarter(), 0.5f);
    // A bar of four beats at 120 bpm lasts 2 s, so the axis spans 8 s. At 90 bpm it lasts 2.67 s
    // and the axis 10.67 s, and the first echo is a quarter of the way along in both.
    EXPECT_NEAR (response().timeSpan, 4.0f * 2.0f, 1.0e-3f) << "four bars at 120 bpm";
    // This has to be a copy: echoes refers to the display's own list, which the later draw() fills
    // again.
    const auto drawn = echoes;

    // A display of its own, to count the repaint the tempo change asks for.
    CountingResponse counting (&processor());
    counting.setBounds (response().getBounds());
    panel->addAndMakeVisible (counting);
    counting.bind (&readout (delay), &row (delay, Panel::timeRow));
    counting.vBlankCallback();
    orvia::test::pumpUntil ([&] { return counting.paints > 0; }, 1000);
    // The condition is false throughout, so this waits the full 200 ms and lets paints left over
    // from adding the component arrive before the count is taken.
    orvia::test::pumpUntil ([] { return false; }, 200);
    const auto before = counting.paints;
    // The control step: a frame with nothing changed must cause no paint, or the paint seen after
    // the tempo change would prove nothing.
    counting.vBlankCallback();
    orvia::test::pumpUntil ([] { return false; }, 300);
    ASSERT_EQ (counting.paints, before) << "nothing moved yet";

    tempo.bpm = 90.0;
    settleAudio();
    // The bars keep their places at the new tempo, yet the frame must still ask for a paint. The
    // audio has to settle first so that the new tempo has reached the readout.
    counting.vBlankCallback();
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return counting.paints != before; }, 1000));

    draw();
    ASSERT_EQ (response().drawnEchoes[0].size(), drawn.size());

    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR (response().drawnEchoes[0][i].x, drawn[i].x, 0.5f) << i;

    // The panel does not own this local component, so it is taken out while both still exist.
    panel->removeChildComponent (&counting);
}

TEST_F (SimpleDelayResponse, AStereoWidthSpacesTheHalvesApart)
{
    setNormalised (delay, Panel::widthRow, 1.0f);
    draw();

    const auto& left = response().drawnEchoes[0];
    const auto& right = response().drawnEchoes[1];
    ASSERT_FALSE (left.empty());
    ASSERT_FALSE (right.empty());
    // 25 ms shorter on the left, longer on the right.
    const auto perSecond = quarter();
    // One second is a quarter of the 4 s axis. On a plot 256 px wide that is 64 px, so the left
    // echo would sit at 62.4 and the right at 65.6, each further from 64 than the tolerance of
    // 0.5.
    EXPECT_NEAR (left[0].x - plotX(), perSecond * 0.975f, 0.5f);
    EXPECT_NEAR (right[0].x - plotX(), perSecond * 1.025f, 0.5f);
}

TEST_F (SimpleDelayResponse, UnboundOnlyTheGridShows)
{
    Response unbound (&processor());
    unbound.setBounds (response().getBounds());
    panel->addAndMakeVisible (unbound);

    const auto image = orvia::test::renderImage (unbound.getWidth(), unbound.getHeight(),
                                                 [&] (juce::Graphics& g) { unbound.paint (g); });
    EXPECT_TRUE (unbound.drawnEchoes[0].empty());
    EXPECT_TRUE (unbound.drawnEchoes[1].empty());

    const auto& plot = unbound.plotArea;
    const auto midY = plot.getY() + plot.getHeight() / 2;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        // Five columns may have ink on this row, both plot edges included: a plot at 4 and 256
        // wide would give 4, 68, 132, 196 and 260. The comparison works both ways, so a missing
        // line fails as much as a stray pixel.
        const auto onGrid = x >= plot.getX() && (x - plot.getX()) % (plot.getWidth() / 4) == 0 && x <= plot.getRight();
        EXPECT_EQ (orvia::test::alphaAt (image, x, midY) > 0, onGrid) << x;
    }

    panel->removeChildComponent (&unbound);
}

TEST_F (SimpleDelayResponse, UnpreparedItShowsTheGridOnceAndFramesAskNoMore)
{
    orvia::test::PaintCounter over, sentinel;
    over.setBounds (response().getLocalBounds());
    response().addAndMakeVisible (over);
    sentinel.setBounds (0, 0, 4, 4);
    panel->addAndMakeVisible (sentinel);
    // The first call's answer is dropped, because adding the two components asks for paints of its
    // own.
    const auto frame = [&] { response().vBlankCallback(); };
    (void) orvia::test::frameAsksPaint (over, sentinel, frame);

    const auto bypass = [&] (bool bypassed)
    {
        setSlotBypassed (bypassed);
        settleGraph();
    };

    EXPECT_TRUE (orvia::test::changeShownByNextFrame (
        over, sentinel, [&] { bypass (true); }, frame))
        << "the echoes go";
    ASSERT_FALSE (readout (delay).prepared.get());
    EXPECT_TRUE (response().drawnEchoes[0].empty());

    // Losing the echoes is shown once. A display that asked again on each frame while unprepared
    // would repaint for nothing.
    for (int f = 0; f < 3; ++f)
        EXPECT_FALSE (orvia::test::frameAsksPaint (over, sentinel, frame)) << f;

    EXPECT_TRUE (orvia::test::changeShownByNextFrame (
        over, sentinel, [&] { bypass (false); }, frame))
        << "prepared again";
    EXPECT_FALSE (response().drawnEchoes[0].empty());

    response().removeChildComponent (&over);
    panel->removeChildComponent (&sentinel);
}
} // namespace
