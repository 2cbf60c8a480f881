#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/TVKDspMath.h"
#include "dsp/TVKLPCAnalyzer.h"
#include "orvia_test/SungVowels.h"

namespace
{
constexpr double rate = 44100.0;
constexpr int frame = 4096;

/** x[n] = c1 x[n-1] + c2 x[n-2] + white noise of unit variance. */
std::vector<float> autoregressive (double c1, double c2, int numSamples, unsigned seed = 3)
{
    std::mt19937 generator (seed);
    std::normal_distribution<double> normal (0.0, 1.0);
    std::vector<float> x (static_cast<size_t> (numSamples));
    double y1 = 0.0, y2 = 0.0;

    for (auto& v : x)
    {
        const auto y = c1 * y1 + c2 * y2 + normal (generator);
        y2 = y1;
        y1 = y;
        v = static_cast<float> (y);
    }

    return x;
}

struct Prepared
{
    explicit Prepared (size_t maxOrder, int length = frame, bool smooth = false)
    {
        analyzer.smoothReflections = smooth;
        analyzer.prepare (maxOrder, rate);
        analyzer.frameLength = length;
    }

    TVKLPCAnalyzer::Result run (const std::vector<float>& x, TVKLPCAnalyzer::Settings s)
    {
        TVKLPCAnalyzer::Result result;
        analyzer.analyze (x.data(), s, result);
        return result;
    }

    TVKLPCAnalyzer analyzer;
};

TVKLPCAnalyzer::Settings order (size_t p)
{
    TVKLPCAnalyzer::Settings s;
    s.order = p;
    return s;
}
} // namespace

TEST (LPCAnalyzer, AnAutoregressiveSignalGivesItsCoefficientsAndItsInnovationLevelBack)
{
    Prepared p (16);
    const auto x = autoregressive (1.3, -0.6, frame);
    const auto result = p.run (x, order (2));

    ASSERT_FALSE (result.silent);
    EXPECT_FLOAT_EQ (result.coefficients[0], 1.0f);
    EXPECT_NEAR (result.coefficients[1], -1.3f, 0.05f);
    EXPECT_NEAR (result.coefficients[2], 0.6f, 0.05f);
    EXPECT_NEAR (result.gain, 1.0f, 0.08f);
    EXPECT_EQ (p.analyzer.getPublishedOrder(), 2u);

    // A higher order finds nothing more to predict.
    const auto higher = p.run (x, order (8));
    for (int k = 3; k <= 8; ++k)
        EXPECT_NEAR (higher.coefficients[k], 0.0f, 0.06f) << k;
}

TEST (LPCAnalyzer, EachLagOfTheAutocorrelationSumsAlikeAtEveryOrder)
{
    // Orders whose last run of lags is whole, short or a single lag: each
    // order against the next over the lags they share, to the bit, and
    // every lag near the plain sum.
    constexpr int length = 1023;
    constexpr size_t highest = 160;
    const auto x = autoregressive (0.9, -0.3, length, 7);
    std::vector<double> expected (highest + 1);
    for (size_t k = 0; k <= highest; ++k)
        for (size_t i = 0; i + k < static_cast<size_t> (length); ++i)
            expected[k] += static_cast<double> (x[i]) * x[i + k] / length;

    std::vector<double> last;
    size_t lastOrder = 0;
    for (const size_t p : std::vector<size_t> { 2, 15, 16, 127, 128, 131, 132, 143, 144, highest })
    {
        Prepared prepared (highest, length);
        prepared.run (x, order (p));
        // The recursion regularises r[0] in place, alike at every order.
        const auto& r = prepared.analyzer.autocorrelation;
        for (size_t k = 1; k <= p; ++k)
            EXPECT_NEAR (r[k], expected[k], 1.0e-5 * expected[0]) << p << " " << k;
        for (size_t k = 0; k <= std::min (p, lastOrder) && ! last.empty(); ++k)
            ASSERT_EQ (r[k], last[k]) << lastOrder << " " << p << " " << k;

        last.assign (r.begin(), r.begin() + static_cast<std::ptrdiff_t> (p + 1));
        lastOrder = p;
    }
}

// The voice's orders take the autocorrelation through a double-precision
// power spectrum (the frame length set through setFrameLength); on sung
// frames it lies closer to the exact sums than the direct single-precision
// lag sums do, and within double rounding of them.
TEST (LPCAnalyzer, TheTransformedAutocorrelationOfVoiceFramesIsCloserToTheExactSums)
{
    constexpr int length = 1023;
    constexpr int hop = 341;
    constexpr size_t p = 128;
    std::vector<double> window (length);
    for (int i = 0; i < length; ++i)
        window[static_cast<size_t> (i)] = 0.5 - 0.5 * std::cos (TVKDspMath::twoPi<double> * i / length);

    Prepared direct (p, length);
    Prepared transformed (p, length);
    transformed.analyzer.setFrameLength (length);
    ASSERT_NE (transformed.analyzer.transform, nullptr);
    ASSERT_EQ (direct.analyzer.transform, nullptr);

    int frames = 0, closer = 0;
    double worstDirect = 0.0, worstTransformed = 0.0;

    for (const auto& clip : orvia::test::makeSungVowelSet (true))
    {
        const auto voice = orvia::test::renderSungClip (clip, rate, 20.0, 7);

        for (size_t start = 0; start + length <= voice.size() && frames < 400; start += 7 * hop)
        {
            std::vector<float> x (length);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = static_cast<float> (voice[start + i] * window[i]);

            std::vector<long double> exact (p + 1, 0.0L);
            for (size_t k = 0; k <= p; ++k)
                for (size_t i = 0; i + k < x.size(); ++i)
                    exact[k] += static_cast<long double> (x[i]) * x[i + k];

            if (exact[0] < 1.0e-6L)
                continue;

            direct.run (x, order (p));
            transformed.run (x, order (p));

            // Lag 0 is regularised in place by the recursion: lags 1 .. p, against the frame's power.
            const auto errorOf = [&] (const std::vector<double>& r)
            {
                long double worst = 0.0L;
                for (size_t k = 1; k <= p; ++k)
                    worst = std::max (worst, std::abs (r[k] * length - exact[k]) / exact[0]);
                return static_cast<double> (worst);
            };

            const auto d = errorOf (direct.analyzer.autocorrelation);
            const auto t = errorOf (transformed.analyzer.autocorrelation);
            worstDirect = std::max (worstDirect, d);
            worstTransformed = std::max (worstTransformed, t);
            closer += t < d ? 1 : 0;
            ++frames;
        }
    }

    ASSERT_GT (frames, 100);
    EXPECT_EQ (closer, frames) << "direct worst " << worstDirect << ", transformed worst " << worstTransformed;
    EXPECT_LT (worstTransformed, 1.0e-13);
    EXPECT_LT (worstTransformed * 1000.0, worstDirect);
}

TEST (LPCAnalyzer, AFrameWrittenToTheTransformsInputAnalysesExactlyAsTheFrameGiven)
{
    // Orders that take the transform offer its input, and the frame written
    // there as doubles gives the same model to the bit; the direct sums'
    // orders offer none.
    constexpr int length = 1023;
    const auto x = autoregressive (1.2, -0.6, length);
    Prepared given (128, length), written (128, length);
    given.analyzer.setFrameLength (length);
    written.analyzer.setFrameLength (length);
    EXPECT_EQ (written.analyzer.getFrameInputFor (TVKLPCAnalyzer::transformOrder - 1), nullptr);

    for (const size_t p : { size_t { 128 }, TVKLPCAnalyzer::transformOrder })
    {
        auto* input = written.analyzer.getFrameInputFor (p);
        ASSERT_NE (input, nullptr) << p;
        std::copy (x.begin(), x.end(), input);
        TVKLPCAnalyzer::Result fromWritten;
        written.analyzer.analyzeWritten (order (p), fromWritten);
        const auto fromGiven = given.run (x, order (p));

        EXPECT_EQ (fromWritten.gain, fromGiven.gain) << p;
        EXPECT_EQ (fromWritten.silent, fromGiven.silent) << p;
        EXPECT_EQ (written.analyzer.autocorrelation, given.analyzer.autocorrelation) << p;
        EXPECT_EQ (written.analyzer.coefficients, given.analyzer.coefficients) << p;
    }
}

TEST (LPCAnalyzer, TheRecursionMatchesThePlainLevinsonDurbinAtEveryOrder)
{
    // A resonant signal, so the high orders are ill-conditioned: the model
    // against the textbook recursion on the analyzer's own (regularised) lags.
    constexpr size_t highest = 160;
    const auto x = autoregressive (1.6, -0.9, frame, 11);

    for (const size_t p : std::vector<size_t> { 1, 2, 3, 4, 17, 31, 64, 128, highest })
    {
        Prepared prepared (highest);
        prepared.run (x, order (p));
        const auto& r = prepared.analyzer.autocorrelation;

        std::vector<double> a (p + 1), previous (p + 1);
        a[0] = 1.0;
        auto error = r[0];
        for (size_t m = 1; m <= p; ++m)
        {
            auto sum = r[m];
            for (size_t j = 1; j < m; ++j)
                sum += a[j] * r[m - j];
            const auto k = -sum / error;
            previous = a;
            for (size_t j = 1; j < m; ++j)
                a[j] = previous[j] + k * previous[m - j];
            a[m] = k;
            error *= 1.0 - k * k;
        }

        const auto& polynomial = prepared.analyzer.getPolynomial();
        auto largest = 0.0;
        for (size_t j = 0; j <= p; ++j)
            largest = std::max (largest, std::abs (a[j]));
        for (size_t j = 0; j <= p; ++j)
            EXPECT_NEAR (polynomial[j], a[j], 1.0e-9 * largest) << p << " " << j;
    }
}

TEST (LPCAnalyzer, OrderZeroAndTheDegenerateFrames)
{
    Prepared p (8);
    const auto x = autoregressive (0.5, 0.0, frame);
    const auto zero = p.run (x, order (0));
    EXPECT_FLOAT_EQ (zero.coefficients[0], 1.0f);
    EXPECT_FLOAT_EQ (zero.gain, zero.rms);

    // Zeros: silent above a threshold (all-zero model), else the trivial model with no error.
    const std::vector<float> zeros (frame, 0.0f);
    auto s = order (4);
    s.silenceThreshold = 1.0e-7f;
    const auto silent = p.run (zeros, s);
    EXPECT_TRUE (silent.silent);
    EXPECT_EQ (silent.gain, 0.0f);
    EXPECT_EQ (silent.rms, 0.0f);
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ (silent.coefficients[k], 0.0f);

    s.silenceThreshold = 0.0f;
    const auto trivial = p.run (zeros, s);
    EXPECT_FALSE (trivial.silent);
    EXPECT_EQ (trivial.gain, 0.0f);
    EXPECT_EQ (trivial.coefficients[0], 1.0f);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (trivial.coefficients[k], 0.0f);

    // DC: the regularisation keeps the first reflection just inside the unit circle.
    const std::vector<float> dc (frame, 0.5f);
    p.run (dc, order (4));
    EXPECT_GT (p.analyzer.getReflection()[1], 0.9);
    EXPECT_LT (p.analyzer.getReflection()[1], TVKLPCAnalyzer::reflectionLimit);
}

TEST (LPCAnalyzer, AnOrderBeyondThePreparedMaximumIsLoweredToIt)
{
    Prepared p (6);
    const auto x = autoregressive (1.3, -0.6, frame);
    p.run (x, order (500));
    EXPECT_EQ (p.analyzer.getPublishedOrder(), 6u);

    // ... and to what a short frame carries.
    Prepared shortFrame (16, 10);
    shortFrame.run (x, order (16));
    EXPECT_EQ (shortFrame.analyzer.getPublishedOrder(), 5u);
}

TEST (LPCAnalyzer, BandwidthExpansionScalesThePolynomialAndRecomputesTheReflections)
{
    Prepared plain (8), expanded (8);
    const auto x = autoregressive (1.3, -0.6, frame);
    const auto a = plain.run (x, order (4));
    auto s = order (4);
    s.bandwidthHz = 100.0f;
    const auto b = expanded.run (x, s);
    const auto g = std::exp (-TVKDspMath::pi<double> * 100.0 / rate);

    for (int k = 0; k <= 4; ++k)
        EXPECT_NEAR (b.coefficients[k], a.coefficients[k] * std::pow (g, k), 1.0e-5) << k;

    EXPECT_NEAR (expanded.analyzer.getReflection()[4], -b.coefficients[4], 1.0e-6);
    EXPECT_EQ (expanded.analyzer.getReflection()[0], 0.0);
    // The gain is that of the unexpanded model.
    EXPECT_FLOAT_EQ (b.gain, a.gain);

    // A lag window widens the peak: less prediction, more error.
    Prepared windowed (8);
    s.bandwidthHz = 0.0f;
    s.lagWindowHz = 2000.0f;
    EXPECT_GT (windowed.run (x, s).gain, a.gain);
}

TEST (LPCAnalyzer, ReflectionSmoothingMovesTheModelByItsWeight)
{
    const auto x = autoregressive (1.3, -0.6, frame);
    Prepared plain (8), smoothFull (8, frame, true), smoothHalf (8, frame, true);
    const auto a = plain.run (x, order (2));

    auto s = order (2);
    s.smoothing = 1.0f;
    const auto full = smoothFull.run (x, s);
    for (int k = 0; k <= 2; ++k)
        EXPECT_FLOAT_EQ (full.coefficients[k], a.coefficients[k]);

    // From rest, each frame moves the reflections half way to the frame's own.
    s.smoothing = 0.5f;
    smoothHalf.run (x, s);
    EXPECT_NEAR (smoothHalf.analyzer.smoothedReflection[1], 0.5 * plain.analyzer.getReflection()[1], 1.0e-9);
    smoothHalf.run (x, s);
    EXPECT_NEAR (smoothHalf.analyzer.smoothedReflection[2], 0.75 * plain.analyzer.getReflection()[2], 1.0e-9);
}

TEST (LPCAnalyzer, AFrameAtFullWeightStillCountsWhenTheNextOneSmooths)
{
    // The expanded models' reflections, as an analyzer without smoothing finds them.
    const auto first = autoregressive (1.3, -0.6, frame, 3);
    const auto second = autoregressive (0.4, 0.3, frame, 4);
    auto s = order (4);
    s.bandwidthHz = 100.0f;
    Prepared reference (8);
    reference.run (first, s);
    const auto k1 = reference.analyzer.getReflection();
    reference.run (second, s);
    const auto k2 = reference.analyzer.getReflection();

    Prepared smooth (8, frame, true);
    s.smoothing = 1.0f;
    smooth.run (first, s);
    smooth.run (first, s);
    s.smoothing = 0.5f;
    const auto blended = smooth.run (second, s);

    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR (smooth.analyzer.smoothedReflection[k], 0.5 * k1[k] + 0.5 * k2[k], 1.0e-12) << k;

    // The model built from them is a stable step-up of those reflections.
    EXPECT_FLOAT_EQ (blended.coefficients[0], 1.0f);
    EXPECT_NEAR (blended.coefficients[4], -static_cast<float> (0.5 * k1[4] + 0.5 * k2[4]), 1.0e-6f);
}

TEST (LPCAnalyzer, TheResponseFollowsTheModelAndIsTheFloorBeforeAnyAnalysis)
{
    Prepared p (8);
    juce::CriticalSection lock;
    std::vector<std::complex<float>> points;
    for (int i = 0; i < 7; ++i)
        points.push_back (std::polar (1.0f, TVKDspMath::pi<float> * static_cast<float> (i) / 6.0f));
    std::vector<float> db (points.size(), 1.0f);

    p.analyzer.getResponseDb (points, db, 1.0f, lock);
    for (const auto v : db)
        EXPECT_EQ (v, TVKLPCAnalyzer::floorDb);

    // A resonance near 0.1 of the rate (1.3, -0.6): the response peaks at low frequencies.
    const auto x = autoregressive (1.3, -0.6, frame);
    const auto result = p.run (x, order (2));
    p.analyzer.getResponseDb (points, db, 1.0f, lock);

    for (size_t i = 0; i < points.size(); ++i)
    {
        std::complex<double> sum = 0.0;
        for (int k = 0; k <= 2; ++k)
            sum += static_cast<double> (result.coefficients[k]) * std::pow (std::complex<double> (points[i]), k);
        EXPECT_NEAR (db[i], -20.0 * std::log10 (std::abs (sum)), 1.0e-3) << i;
    }
    EXPECT_GT (db[1], db[6] + 10.0f);

    // No gain: -360 dB under the model curve.
    std::vector<float> silentGain (points.size());
    p.analyzer.getResponseDb (points, silentGain, 0.0f, lock);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (silentGain[i], db[i] + TVKLPCAnalyzer::gainFloorDb, 1.0e-2f);

    p.analyzer.reset();
    p.analyzer.getResponseDb (points, db, 1.0f, lock);
    EXPECT_EQ (db[3], TVKLPCAnalyzer::floorDb);
}

// The published copy of the model answers as the locked response does; a
// display takes each publication once.
TEST (LPCAnalyzer, PublishedModelGivesTheSameResponseWithoutTheLock)
{
    Prepared p (8);
    juce::CriticalSection lock;
    std::vector<std::complex<float>> points;
    for (int i = 0; i < 7; ++i)
        points.push_back (std::polar (1.0f, TVKDspMath::pi<float> * static_cast<float> (i) / 6.0f));

    auto& feed = p.analyzer.publishedModel;
    EXPECT_FALSE (feed.takeNewest());
    EXPECT_EQ (feed.getReadSlot().responseDb (points[2]), TVKAllPoleModel::floorDb) << "no model yet";

    (void) p.run (autoregressive (1.3, -0.6, frame), order (2));
    p.analyzer.publishModel (0.5f);
    ASSERT_TRUE (feed.takeNewest());
    EXPECT_FALSE (feed.takeNewest()) << "taken once";
    EXPECT_EQ (feed.getReadSlot().order, 2u);
    EXPECT_EQ (feed.getReadSlot().gain, 0.5f);

    std::vector<float> db (points.size());
    p.analyzer.getResponseDb (points, db, 0.5f, lock);

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (feed.getReadSlot().responseDb (points[i]), db[i], 1.0e-4f) << i;

    // A model of a higher order than the copy holds keeps its first taps.
    Prepared high (200);
    (void) high.run (autoregressive (1.3, -0.6, frame), order (190));
    high.analyzer.publishModel (1.0f);
    ASSERT_TRUE (high.analyzer.publishedModel.takeNewest());
    EXPECT_EQ (high.analyzer.publishedModel.getReadSlot().order,
               std::min (TVKAllPoleModel::maxOrder, high.analyzer.getPublishedOrder()));
}
