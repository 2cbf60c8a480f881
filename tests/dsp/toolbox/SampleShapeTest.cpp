/*
 * Checks statistics on small samples: histogram counts, quantile-plot pairs, median-based outlier
 * scores and the p-value of Grubbs' test. Inputs are short enough to work out by hand, and finer
 * values come from the reference tables. Several functions write through caller-owned arrays or
 * sort them in place, so the tests also check what happens to those arrays.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/statistics/SampleShape.h"
#include "reference/ToolboxReference.h"

using namespace toolbox;
using namespace toolbox::test;

namespace ref = toolbox::reference;

TEST (Histogram, BinsEdgesAndAccumulation)
{
    const std::vector<float> x { 0.0f, 9.99f, 10.0f, 10.01f, -0.01f, quietNaN, 5.0f, 4.99f };
    std::vector<std::int32_t> counts (10, 0);
    // The top edge belongs to the last bin: 10.0 joins 9.99 in bin 9. The three values reported as
    // outside are 10.01, -0.01 and NaN.
    EXPECT_EQ (statHistogram (x.data(), counts.data(), int (x.size()), 10, 0.0f, 10.0f), 3);
    EXPECT_EQ (counts, (std::vector<std::int32_t> { 1, 0, 0, 0, 1, 1, 0, 0, 0, 2 }));
    // Counts are added to, not reset, so a second identical call doubles them; a caller wanting a
    // fresh histogram has to zero the array first.
    EXPECT_EQ (statHistogram (x.data(), counts.data(), int (x.size()), 10, 0.0f, 10.0f), 3);
    EXPECT_EQ (counts, (std::vector<std::int32_t> { 2, 0, 0, 0, 2, 2, 0, 0, 0, 4 }));

    // Without bins every value is outside and no count is touched.
    std::int32_t untouched = 7;
    EXPECT_EQ (statHistogram (x.data(), &untouched, int (x.size()), 0, 0.0f, 10.0f), int (x.size()));
    EXPECT_EQ (untouched, 7);
}

TEST (QuantilePlot, SortsAndPlacesNormalQuantiles)
{
    std::vector<float> sample { 3, -1, 2, 8 }, partner (4);
    statQuantilePlot (partner.data(), sample.data(), 4, true);
    EXPECT_EQ (sample, (std::vector<float> { -1, 2, 3, 8 }));
    expectNearFloats (partner, ref::blomQuantiles, 2e-7, "Blom quantiles");

    float one = 5, quantile = 9;
    // A single value sits at probability (1 - 0.375) / (1 + 0.25) = 0.5, whose normal quantile is
    // 0.
    statQuantilePlot (&quantile, &one, 1, true);
    EXPECT_EQ (quantile, 0.0f);

    std::vector<float> a { 4, 1, 3 }, b { 9, 7, 8 };
    // With the flag false the partner is a second sample: it is sorted by itself, so the original
    // pairing of a and b is lost.
    statQuantilePlot (b.data(), a.data(), 3, false);
    EXPECT_EQ (a, (std::vector<float> { 1, 3, 4 }));
    EXPECT_EQ (b, (std::vector<float> { 7, 8, 9 }));
}

TEST (RobustOutlierScores, ScoreAgainstTheMedianSpread)
{
    const std::vector<float> x { 1, 2, 3, 4, 100 };
    std::vector<float> scores (5);
    EXPECT_EQ (statRobustOutlierScores (scores.data(), x.data(), 5, 1.0f), 1);
    // Median 3, MAD 1: the spread is 5.18 (float 5.17999983).
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (scores[i], std::fabs (x[i] - 3.0f) / 5.18f - 1.0f, 1e-6) << i;
    // 97 / 5.18 - 1 = 17.73. The other scores are negative, at most 2 / 5.18 - 1 = -0.61, which
    // fits the returned count of 1.
    EXPECT_NEAR (scores[4], 17.73f, 0.01f);

    const std::vector<float> constant (4, 2.0f);
    // The MAD is 0 here; the scores still come out as -1, the score of a value at the median, with
    // no division by zero showing.
    EXPECT_EQ (statRobustOutlierScores (scores.data(), constant.data(), 4, 1.0f), 0);
    EXPECT_EQ (std::vector<float> (scores.begin(), scores.begin() + 4), std::vector<float> (4, -1.0f));
}

TEST (GrubbsTest, PValueAndIndex)
{
    const std::vector<float> x { 1, 2, 3, 4, 100 };
    int index = -1;
    const float p = statGrubbsTest (x.data(), 5, &index, nullptr);
    EXPECT_EQ (index, 4);
    EXPECT_NEAR (p / ref::grubbs[0], 1.0, 1e-5);
    EXPECT_NEAR (p, 3.574559e-5, 1e-10);

    // Given moments replace the sample's own (the same values here).
    const float moments[] = { 22.0f, 1902.5f };
    EXPECT_NEAR (statGrubbsTest (x.data(), 5, nullptr, moments), p, 1e-9);
    // Not capped at 1: a sample without an outlier has 2n·P(T > t) > 1.
    const std::vector<float> flat { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    EXPECT_GT (statGrubbsTest (flat.data(), 10, nullptr, nullptr), 1.0f);

    struct Short
    {
        std::vector<float> values;
        int index;
    };
    // One value, two values or no spread give p = 0. In { 1, 5 } both lie 2 from the mean, and the
    // first index wins the tie.
    for (const auto& [values, expected] : { Short { { 7 }, 0 }, Short { { 1, 5 }, 0 }, Short { { 1, 1 }, 0 } })
    {
        index = -1;
        EXPECT_EQ (statGrubbsTest (values.data(), int (values.size()), &index, nullptr), 0.0f);
        EXPECT_EQ (index, expected);
    }
    const std::vector<float> two { 1, 5 };
    const float offCentre[] = { 2.0f, 1.0f };
    // Around a given mean of 2 the distances are 1 and 3, so index 1 is chosen although p stays 0.
    EXPECT_EQ (statGrubbsTest (two.data(), 2, &index, offCentre), 0.0f);
    EXPECT_EQ (index, 1);
}
