/*
 * Checks the curves a morphing filter display draws, point by point, against responses worked out
 * from the live filter sections. SetUp fixes cutoff, resonance and spread; a case then sets morph
 * or order where it depends on them, calls vBlankCallback to bring the paths up to date, and reads
 * the points back. rowFor and outputsAt supply the expected side: complex section outputs, mixed,
 * turned into decibels and then into a pixel row. A stand-alone source of fixed magnitudes tests
 * the shared drawing base at its limits without any filter.
 */
#include <cmath>
#include <complex>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "FilterShifterTestSupport.h"
#include "ui/effects/TVKMorphingFilterResponse.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
using namespace orvia::test::filterpanel;
using Complex = std::complex<double>;
using Outputs = TVKTPTFilter::Responses;

constexpr int plotWidth = 290;
constexpr int plotHeight = 74;

// The response of one section's left filter at each outputs' mix.
using Mix = std::function<Complex (const Outputs&)>;

class MorphingFilterResponse : public FilterSuite
{
protected:
    void SetUp() override
    {
        FilterSuite::SetUp();
        filterRow (TVKMorphingFilterNode::cutoffRow).setPlainValueNotifyingHost (1000.0f);
        filterRow (TVKMorphingFilterNode::resonanceRow).setPlainValueNotifyingHost (0.3f);
        filterRow (TVKMorphingFilterNode::spreadRow).setPlainValueNotifyingHost (0.0f);
    }

    // Size and frequency range are set before the response is bound and shown. No curve is asked
    // for yet; a case calls vBlankCallback when its parameters are in place.
    std::unique_ptr<TVKMorphingFilterResponse> makeShownResponse()
    {
        auto response = std::make_unique<TVKMorphingFilterResponse> (&processor());
        response->setSize (plotWidth, plotHeight);
        response->minFrequency = 15.0f;
        response->maxFrequency = 22000.0f;
        EXPECT_TRUE (response->bindToNode (filterNode));
        showInEditor (*response);
        return response;
    }

    // The row the display should draw for a magnitude.
    static float rowFor (const TVKMorphingFilterResponse& r, double magnitude)
    {
        // The floor of -46 dB also catches a magnitude of 0, whose logarithm would be minus
        // infinity.
        const auto level = magnitude > 0.0 ? std::max (20.0 * std::log10 (magnitude), -46.0) : -46.0;
        // The height spans 72 dB, from -36 at the bottom to +36 at the top. With a height of 74, 0
        // dB gives 74 - 36 / 72 x 74 = 37, and the -46 dB floor gives about 84.3, below the
        // visible area.
        return static_cast<float> (plotHeight - (level + 36.0) / 72.0 * plotHeight) + r.plotArea.getY();
    }

    static Outputs outputsAt (const TVKMultiFilter<0, TVKTPTFilter>& section, double hz)
    {
        // Asks the running section at its own sample rate, so the expected curve follows the
        // coefficients really in use rather than a second calculation of them.
        return section.getSection (0, 0).getComplexResponses (hz, static_cast<double> (section.sampleRate));
    }
};

TEST_F (MorphingFilterResponse, CurvesFollowTheSectionsAtEveryMorphAndOrder)
{
    struct Case
    {
        const char* what;
        // From 0 to 1 across three legs: m = 3 x morph, so 0 is low-pass, 1/3 band-pass, 2/3
        // high-pass and 1 notch, with mixes in between.
        float morph;
        int order;
        Mix mix;
    };

    const Case cases[] {
        { "low-pass", 0.0f, 0, [] (const Outputs& o) { return o.lowPass; } },
        { "band-pass", 1.0f / 3.0f, 0, [] (const Outputs& o) { return o.bandPass; } },
        { "high-pass", 2.0f / 3.0f, 0, [] (const Outputs& o) { return o.highPass; } },
        { "notch", 1.0f, 0, [] (const Outputs& o) { return o.notch; } },
        // m = 0.5: (1 - 0.25) LP + 0.5 x 1.5 BP.
        { "low to band", 1.0f / 6.0f, 0, [] (const Outputs& o) { return 0.75 * o.lowPass + 0.75 * o.bandPass; } },
        // m = 2.5: the last leg is linear.
        { "high to notch", 2.5f / 3.0f, 0, [] (const Outputs& o) { return 0.5 * o.highPass + 0.5 * o.notch; } },
        { "two sections, low-pass", 0.0f, 1, [] (const Outputs& o) { return o.lowPass; } },
        { "two sections, band-pass", 1.0f / 3.0f, 1, [] (const Outputs& o) { return o.bandPass; } },
    };

    auto response = makeShownResponse();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setOrder (c.order);
        setRow (filterNode, TVKMorphingFilterNode::morphRow, c.morph);
        response->vBlankCallback();

        const auto points = pointsOf (response->leftPath);
        ASSERT_EQ (points.size(), static_cast<size_t> (plotWidth));
        const auto& f = filter().filter;
        const auto sections = c.order == 0 ? 1 : 2;
        // The property and the filter count differently: property 1, two sections, reads back as
        // 2. The check makes sure the new order has arrived before any curve is compared.
        ASSERT_EQ (f.getOrder(), c.order == 0 ? 0 : 2);

        // Steps of 17 touch both ends: the last index is 17 x 17 = 289, which is plotWidth - 1 and
        // gives t = 1.
        for (size_t k = 0; k < points.size(); k += 17)
        {
            const auto t = static_cast<double> (k) / (plotWidth - 1);
            // The expected frequency axis: t = 0 gives 15 Hz, t = 1 gives 22000 Hz, and t = 0.5
            // gives about 689 Hz, so the low end gets most of the width.
            const auto hz = 15.0 + 21985.0 * (std::pow (1000.0, t) - 1.0) / 999.0;
            auto h = c.mix (outputsAt (f.sectionA, hz));

            // Sections in series multiply their complex responses. Each one is mixed first and
            // then multiplied, because the morph applies within a section.
            if (sections == 2)
                h *= c.mix (outputsAt (f.sectionB, hz));

            EXPECT_NEAR (points[k].y, rowFor (*response, std::abs (h)), 0.02f) << hz << " Hz";
            // The points run over the full width, so the last one lies at x = 290 and not at 289.
            EXPECT_NEAR (points[k].x, t * plotWidth, 1.0e-3);
        }
    }
}

TEST_F (MorphingFilterResponse, TwoSectionsFallSteeperThanOne)
{
    auto response = makeShownResponse();
    setRow (filterNode, TVKMorphingFilterNode::morphRow, 0.0f);
    std::vector<float> rows[2];

    for (const int order : { 0, 1 })
    {
        setOrder (order);
        response->vBlankCallback();
        const auto points = pointsOf (response->leftPath);
        ASSERT_FALSE (points.empty());

        for (const auto& p : points)
            rows[order].push_back (p.y);
    }

    // Well above the cut-off the cascade lies further down.
    const auto far = static_cast<size_t> (plotWidth * 0.85);
    // Point 246 stands for about 7.9 kHz, nearly three octaves above the 1000 Hz cutoff. Larger
    // rows are further down, and 5 pixels are about 4.9 dB.
    EXPECT_GT (rows[1][far], rows[0][far] + 5.0f);
}

TEST_F (MorphingFilterResponse, ABypassedNodesCurvesGoWithinAFrameAndReturn)
{
    auto response = makeShownResponse();
    response->vBlankCallback();
    ASSERT_FALSE (response->leftPath.isEmpty());
    ASSERT_FALSE (response->rightPath.isEmpty());

    setSlotBypassed (true);
    settleGraph();
    // A single frame has to empty both paths; paint is then checked as well, in case it draws from
    // something other than the paths.
    response->vBlankCallback();
    EXPECT_TRUE (response->leftPath.isEmpty());
    EXPECT_TRUE (response->rightPath.isEmpty());
    EXPECT_EQ (orvia::test::countInked (
                   orvia::test::renderImage (plotWidth, plotHeight, [&] (juce::Graphics& g) { response->paint (g); })),
               0);

    setSlotBypassed (false);
    settleGraph();
    // The curves are expected back only after the node has processed some audio again.
    runBlocks (2);
    response->vBlankCallback();
    EXPECT_FALSE (response->leftPath.isEmpty()) << "active again: the curves return";
}

TEST_F (MorphingFilterResponse, UnboundOrOfAnotherKindItDrawsNothing)
{
    TVKMorphingFilterResponse response (&processor());
    response.setSize (plotWidth, plotHeight);
    EXPECT_FALSE (response.bindToNode (orvia::test::slotADelayNode));
    EXPECT_FALSE (response.bindToNode (-1));
    EXPECT_FALSE (response.isResponseActive());
    // Without a node the magnitudes are a plain pair of zeros, so a caller needs no check of its
    // own before asking.
    EXPECT_EQ (response.getMagnitudes (1000.0f), std::make_pair (0.0f, 0.0f));
    showInEditor (response);
    response.vBlankCallback();
    EXPECT_TRUE (response.leftPath.isEmpty());
}

// A source of fixed magnitudes: what the base makes of them.
class FixedResponse final : public TVKFilterResponseBase
{
public:
    using TVKFilterResponseBase::TVKFilterResponseBase;

    // Reports a change once and then false until `changed` is set again, which lets a case tell a
    // needed recomputation from a superfluous one.
    bool hasResponseChanged() override { return std::exchange (changed, false); }
    bool isResponseActive() override { return true; }

    std::pair<float, float> getMagnitudes (float) override
    {
        // Counts the frequencies asked for, one per plotted point, so the count shows how often a
        // curve was computed.
        ++evaluations;
        return { magnitude, magnitude * 2.0f };
    }

    float magnitude = 0.0f;
    bool changed = true;
    int evaluations = 0;
};

TEST_F (MorphingFilterResponse, LevelsAndPlotSizesAtTheEdges)
{
    struct Case
    {
        const char* what;
        int width;
        float magnitude;
        size_t points;
        float row;
    };

    // -46 dB lies 10/72 of the height below the bottom; 0 dB in the middle.
    const auto below = plotHeight + 10.0f / 72.0f * plotHeight;
    // The lowest row is 74 + 10 / 72 x 74, about 84.3. The last two cases show the minimum of two
    // points: at a width of 1, spacing by width - 1 would divide by zero.
    const Case cases[] {
        { "a magnitude of 0", plotWidth, 0.0f, plotWidth, below },
        { "far under the floor", plotWidth, 1.0e-9f, plotWidth, below },
        { "0 dB", plotWidth, 1.0f, plotWidth, plotHeight / 2.0f },
        { "one pixel wide", 1, 1.0f, 2, plotHeight / 2.0f },
        { "no width", 0, 1.0f, 2, plotHeight / 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new object for each case, so `changed` starts true and the count starts at 0.
        FixedResponse response (&processor());
        response.setSize (c.width, plotHeight);
        response.magnitude = c.magnitude;
        showInEditor (response);
        response.vBlankCallback();
        closeEditor();

        EXPECT_EQ (response.evaluations, static_cast<int> (c.points));
        const auto points = pointsOf (response.leftPath);
        ASSERT_EQ (points.size(), c.points);

        for (const auto& p : points)
        {
            EXPECT_TRUE (std::isfinite (p.x));
            EXPECT_NEAR (p.y, c.row, 1.0e-3f);
        }

        // Unchanged and still active: the next frame computes nothing.
        response.vBlankCallback();
        EXPECT_EQ (response.evaluations, static_cast<int> (c.points));
    }
}

TEST_F (MorphingFilterResponse, ThePadsLabelShowsTheCutoffText)
{
    auto response = makeShownResponse();
    auto& cutoff = filterRow (TVKMorphingFilterNode::cutoffRow);
    response->xyPad->setParameters (&cutoff, &filterRow (TVKMorphingFilterNode::resonanceRow), nullptr);
    const auto image = orvia::test::renderImage (plotWidth, plotHeight,
                                                 [&] (juce::Graphics& g) { response->xyPad->drawValueReadout (g); });
    // The light tab at (width - 64, 4), 60 x 12, with dark text inside.
    EXPECT_EQ (image.getPixelAt (plotWidth - 59, 10), juce::Colour (0xFFE4E4EB));
    EXPECT_EQ (orvia::test::alphaAt (image, plotWidth - 70, 10), 0) << "nothing left of the tab";
    auto darkInk = 0;

    // Stays one pixel inside the tab's top and bottom. Brightness below 0.4 picks out the text, as
    // the tab's own colour is far lighter.
    for (int x = plotWidth - 64; x < plotWidth - 4; ++x)
        for (int y = 5; y < 15; ++y)
            darkInk += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;

    EXPECT_GT (darkInk, 10) << "the value text";

    response->xyPad->setParameters (nullptr, nullptr, nullptr);
    const auto none = orvia::test::renderImage (plotWidth, plotHeight,
                                                [&] (juce::Graphics& g) { response->xyPad->drawValueReadout (g); });
    EXPECT_EQ (orvia::test::countInked (none), 0) << "no x parameter, no label";
}
} // namespace
