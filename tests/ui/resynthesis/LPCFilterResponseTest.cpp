#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SpectrumAreaTestSupport.h"
#include "base/TVKServiceKeys.h"
#include "nodes/readouts/TVKLPCModelReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "orvia_test/SungVowels.h"
#include "services/TVKGlobalInfo.h"
#include "ui/kit/FramePaintProbe.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKSoftwareRenderer.h"
#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"

// The spectrum analyser of the resynthesis view in a window, on the real
// processor's nodes 27 and 28: the LPC response takes the voice model the
// node publishes, here written by the case (as the node's analysis would)
// or by the processor rendering a voice.
namespace
{
constexpr int areaWidth = 624;
constexpr int areaHeight = 144;
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

class LPCFilterResponseTest : public orvia::test::SpectrumAreaSuite
{
protected:
    void SetUp() override
    {
        SpectrumAreaSuite::SetUp();

        if (IsSkipped())
            return;

        processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor().prepareToPlay (sampleRate, blockSize);
        readout = processor().getReadoutProvider()->getReadout<TVKLPCModelReadout> (28);
        ASSERT_NE (readout, nullptr);
        ASSERT_NE (readout->voiceModel, nullptr);

        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 40, 40, areaWidth, areaHeight });
        analyzer = std::make_unique<TVKVocoderSpectrumAnalyzer> (&processor());
        analyzer->setBounds (0, 0, areaWidth, areaHeight);
        window->addAndMakeVisible (*analyzer);
        response().stopTimer();
        orvia::test::dispatchPendingMessages();
        // Whatever an earlier case left in the feed.
        (void) readout->voiceModel->takeNewest();
    }

    void TearDown() override
    {
        analyzer.reset();
        window.reset();
        SpectrumAreaSuite::TearDown();
    }

    TVKLPCFilterResponse& response() { return *analyzer->filterResponse; }

    // A model whose response is `db` at every frequency.
    void publishFlat (float db)
    {
        auto& model = readout->voiceModel->getWriteSlot();
        model.coefficients.fill (0.0f);
        model.coefficients[0] = 1.0f;
        model.order = 1;
        model.gain = std::pow (10.0f, db / 20.0f);
        readout->voiceModel->publish();
    }

    // Enough fresh models for the smoothing to settle, each one drawn.
    void settleAt (float db)
    {
        for (int i = 0; i < 60; ++i)
        {
            publishFlat (db);
            response().timerCallback();
            response().vBlankCallback();
        }
    }

    std::vector<float> visibleHeights()
    {
        std::vector<float> heights;

        for (const auto& point : response().curvePoints)
            if (point.x >= 0.0f)
                heights.push_back (point.y);

        return heights;
    }

    void clearWaterfall() { response().waterfall.clear (response().waterfall.getBounds()); }

    TVKLPCModelReadout* readout = nullptr;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKVocoderSpectrumAnalyzer> analyzer;
};

TEST_F (LPCFilterResponseTest, AxisExtendsBelowTheVisibleArea)
{
    struct AxisCase
    {
        float p;
        float hz;
        float tolerance;
    };
    const AxisCase cases[] {
        { -2.0f, 0.020817878f, 1.0e-7f }, { -1.0f, 0.020817878f, 1.0e-7f }, { -0.5f, 1.96443f, 0.001f },
        { 0.0f, 21.400778f, 1.0e-4f },    { 0.5f, 2019.45f, 0.05f },        { 1.0f, 22000.0f, 0.01f },
        { 3.0f, 22000.0f, 0.01f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (TVKLPCFilterResponse::frequencyAt (c.p), c.hz, c.tolerance) << c.p;

    // Continuous where the two parts meet.
    EXPECT_NEAR (TVKLPCFilterResponse::frequencyAt (-1.0e-6f), 21.400778f, 1.0e-3f);
}

// Tilt off, a steady response maps -54 dB to the bottom edge (trembling by
// at most 0.75 px) and +42 dB to the top edge.
TEST_F (LPCFilterResponseTest, SteadyLevelsSpanTheHeight)
{
    response().tiltAmount = 0.0f;

    settleAt (-60.0f);
    for (auto y : visibleHeights())
    {
        EXPECT_GE (y, areaHeight - 0.75f);
        EXPECT_LE (y, areaHeight + 0.75f);
    }

    settleAt (-54.0f);
    for (auto y : visibleHeights())
        EXPECT_NEAR (y, (float) areaHeight, 0.76f);

    settleAt (42.0f);
    for (auto y : visibleHeights())
        EXPECT_NEAR (y, 0.0f, 0.01f);

    // The live curve fills the area in the accent colour down from the top.
    const auto image = analyzer->createComponentSnapshot (analyzer->getLocalBounds(), true, 1.0f);
    const auto top = image.getPixelAt (300, 3);
    EXPECT_NEAR (top.getRed(), 0x8D, 8);
    EXPECT_GT (top.getBlue(), 0xF0);

    // Points left of the visible area fade out towards x = -W/2.
    ASSERT_FALSE (response().curvePoints.empty());
    EXPECT_NEAR (response().curvePoints.front().x, -areaWidth / 2.0f, 0.01f);
    EXPECT_GT (response().curvePoints.front().y, areaHeight - 0.76f);
}

// Updates queued between two frames are drawn each with its own age: 3 px
// higher and 1 dB fainter per step.
TEST_F (LPCFilterResponseTest, QueuedUpdatesGetTheirOwnAgeOffsets)
{
    response().tiltAmount = 0.0f;
    // Half the span: the curve lies at mid-height.
    settleAt (-6.0f);
    ASSERT_NEAR (visibleHeights().front(), areaHeight / 2.0f, 0.01f);
    clearWaterfall();

    for (int i = 0; i < 3; ++i)
    {
        publishFlat (-6.0f);
        response().timerCallback();
    }

    ASSERT_EQ (response().snapshots.size(), 3u);
    response().vBlankCallback();
    EXPECT_TRUE (response().snapshots.empty());

    const auto& image = response().waterfall;
    const auto column = response().xMargin + 300;
    const auto fill = juce::Colour (0xFF1C1F24);

    // Each curve's stroke straddles its height, 3 px higher per step of age;
    // between two strokes lies the older curve's fill, above the oldest nothing.
    for (int age = 0; age < 3; ++age)
    {
        SCOPED_TRACE (age);
        const auto strokeRow = areaHeight / 2 - 1 - 3 * age;
        EXPECT_GT (image.getPixelAt (column, strokeRow).getRed(), fill.getRed() + 12);
        EXPECT_GT (image.getPixelAt (column, strokeRow + 1).getRed(), fill.getRed() + 12);

        if (age < 2)
            EXPECT_EQ (image.getPixelAt (column, strokeRow - 1), fill) << "the older curve's fill";
    }

    // The oldest, over nothing: half the stroke at two steps of fading.
    const auto oldestRow = areaHeight / 2 - 1 - 6;
    const auto oldest = 127.5f * std::pow (TVKLPCFilterResponse::decay, 2.0f);
    EXPECT_NEAR ((float) orvia::test::alphaAt (image, column, oldestRow), oldest, 10.0f);
    EXPECT_EQ (orvia::test::alphaAt (image, column, oldestRow - 2), 0) << "no fourth curve";
    EXPECT_EQ (image.getPixelAt (column, areaHeight / 2 + 3), fill) << "the newest curve's fill";

    // The next frame fades and moves them on by one step.
    publishFlat (-6.0f);
    response().timerCallback();
    response().vBlankCallback();
    EXPECT_NEAR ((float) orvia::test::alphaAt (image, column + 13, oldestRow - 3), oldest * TVKLPCFilterResponse::decay,
                 10.0f);
}

// The one-pass fade and move gives the framework's pixels exactly, for
// moves across rows, within one row, and past the edges; given a span of
// rows, those rows exactly and the rest untouched.
TEST (LPCFilterResponseWaterfall, FadeAndMoveMatchesTheFrameworksTwoPasses)
{
    struct MoveCase
    {
        int frames;
        int dx;
        int dy;
        int from;
        int to;
    };
    const MoveCase cases[] { { 1, 13, 3, 0, -1 },  { 3, 39, 9, 0, -1 }, { 1, 26, 6, 0, -1 },  { 1, 13, 0, 0, -1 },
                             { 1, 0, 0, 0, -1 },   { 1, 0, 5, 0, -1 },  { 9, 64, 2, 0, -1 },  { 2, 5, 40, 0, -1 },
                             { 1, 80, 80, 0, -1 }, { 1, 13, 3, 0, 20 }, { 2, 26, 6, 0, 33 },  { 1, 13, 0, 0, 0 },
                             { 1, 13, 3, 0, 99 },  { 1, 13, 3, 7, -1 }, { 2, 26, 6, 12, 30 }, { 1, 13, 3, 35, -1 } };
    juce::Random random (72);
    juce::Image pattern (juce::Image::ARGB, 61, 37, true);

    for (int y = 0; y < pattern.getHeight(); ++y)
        for (int x = 0; x < pattern.getWidth(); ++x)
            pattern.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frames << " frames, " << c.dx << ", " << c.dy << ", rows " << c.from
                                         << " to " << c.to);
        const auto amount = std::pow (TVKLPCFilterResponse::decay, (float) c.frames);
        auto expected = pattern.createCopy();
        const auto w = expected.getWidth();
        const auto h = expected.getHeight();
        expected.multiplyAllAlphas (amount);
        const auto dx = std::min (w, c.dx);
        const auto dy = std::min (h, c.dy);

        if (dx > 0 || dy > 0)
        {
            if (dx < w && dy < h)
                expected.moveImageSection (dx, 0, 0, dy, w - dx, h - dy);

            expected.clear ({ 0, 0, dx, h });
            expected.clear ({ 0, h - dy, w, dy });
        }

        auto actual = pattern.createCopy();
        TVKLPCFilterResponse::fadeAndMove (actual, amount, c.dx, c.dy, c.from, c.to);
        const auto to = c.to < 0 ? h : std::min (c.to, h);
        int differing = 0;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto& wanted = y >= c.from && y < to ? expected : pattern;
                differing += actual.getPixelAt (x, y).getARGB() != wanted.getPixelAt (x, y).getARGB() ? 1 : 0;
            }

        EXPECT_EQ (differing, 0);
    }
}

using orvia::test::countDiffering;

juce::Image randomPixels (int width, int height, int seed)
{
    juce::Random random (seed);
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    return image;
}

// The curve's fills in one pass give the framework's clip and fills exactly,
// over any pixels, at both editor scales, on the whole image or within a
// rounded clip: whole and partly covered pixels, long runs at one partial
// level (a flat edge between rows), the area running past the image, and
// nothing to fill.
TEST (LPCFilterResponseWaterfall, CurveFillMatchesTheFrameworksClipAndFills)
{
    constexpr int width = 48, height = 24;
    juce::Path wave, flat, none;
    wave.startNewSubPath (-6.0f, 40.0f);

    for (int i = 0; i <= 30; ++i)
        wave.lineTo (-6.0f + 2.0f * (float) i, 12.0f + 9.0f * std::sin (0.45f * (float) i) + 0.37f);

    wave.lineTo (60.0f, 40.0f);
    wave.closeSubPath();
    wave = wave.createPathWithRoundedCorners (4.0f);
    flat.addRectangle (3.3f, 10.3f, 37.4f, 30.0f);
    const juce::Colour fill (0xFF1C1F24), stroke (0xFF8D7AFF);
    const auto gradient =
        juce::ColourGradient::vertical (stroke, 0.0f, stroke.withAlpha ((juce::uint8) 0), (float) height);

    juce::Path rounded;
    rounded.addRoundedRectangle (1.0f, 1.0f, 46.0f, 22.0f, 7.0f);

    for (const auto scale : { 1.0f, 2.0f })
        for (const auto clipped : { false, true })
            for (const auto* area : { &wave, &flat, &none })
            {
                SCOPED_TRACE (testing::Message() << "scale " << scale << (clipped ? ", clipped" : "") << ", area "
                                                 << (area == &wave   ? "wave"
                                                     : area == &flat ? "flat"
                                                                     : "none"));
                juce::Path outline;
                juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                    .createStrokedPath (outline, *area, {}, scale);
                const auto base =
                    randomPixels (juce::roundToInt (width * scale), juce::roundToInt (height * scale), 11);
                auto expected = base.createCopy();
                {
                    juce::Graphics g (expected);
                    g.addTransform (juce::AffineTransform::scale (scale));

                    if (clipped)
                        g.reduceClipRegion (rounded);

                    {
                        juce::Graphics::ScopedSaveState saved (g);

                        if (g.reduceClipRegion (*area))
                        {
                            g.setColour (fill);
                            g.fillAll();
                            g.setGradientFill (gradient);
                            g.fillAll();
                        }
                    }
                    g.setColour (stroke);
                    g.fillPath (outline);
                }

                auto actual = base.createCopy();
                TVKLPCFilterResponse::ClipMask mask;
                mask.build (actual.getBounds(), rounded, juce::AffineTransform::scale (scale));
                TVKLPCFilterResponse::fillCurve (actual, *area, outline, juce::AffineTransform::scale (scale), fill,
                                                 gradient, stroke, clipped ? mask.getTable() : nullptr);
                EXPECT_EQ (countDiffering (actual, expected), 0);
            }
}

// The kept cut gives what a blit clipped to the path onto nothing gives, for
// the area's rounded rectangle and a shape with partly covered pixels on
// every side.
TEST (LPCFilterResponseWaterfall, ClipMaskCutsAsTheFrameworksClippedBlit)
{
    juce::Path rounded, ellipse;
    rounded.addRoundedRectangle (1.0f, 1.0f, 46.0f, 22.0f, 7.0f);
    ellipse.addEllipse (2.3f, -3.1f, 40.6f, 25.7f);

    for (const auto scale : { 1.0f, 2.0f })
        for (const auto* path : { &rounded, &ellipse })
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << (path == &rounded ? ", rounded" : ", ellipse"));
            const auto source = randomPixels (juce::roundToInt (48 * scale), juce::roundToInt (24 * scale), 5);
            juce::Image expected (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (*path, juce::AffineTransform::scale (scale));
                g.drawImageAt (source, 0, 0);
            }

            auto actual = source.createCopy();
            TVKLPCFilterResponse::ClipMask mask;
            mask.build (actual.getBounds(), *path, juce::AffineTransform::scale (scale));
            ASSERT_TRUE (mask.fits (actual));
            mask.apply (actual);
            EXPECT_EQ (countDiffering (actual, expected), 0);
        }
}

// The cached shaded composite paints what the waterfall, the shade over it
// and the live curve paint drawn one after the other, at rest and while the
// curve moves, at whole editor scales and between them, where the area lands
// a fraction of a window pixel off whole ones: the waterfall and the
// composite are then drawn at the window's pixels, the composite is as large
// as the pixels the area touches and is copied onto them, and the area is
// opaque over what lies beneath it.
TEST_F (LPCFilterResponseTest, CompositePaintsWhatTheLayersPaint)
{
    response().tiltAmount = 0.0f;

    struct Case
    {
        float scale;
        // Where the area's origin lands in the image's pixels.
        juce::Point<float> offset;
    };

    for (const auto c : { Case { 1.0f, {} }, Case { 2.0f, {} }, Case { 1.25f, { 0.3f, 0.55f } },
                          Case { 1.5f, { 0.75f, 0.0f } }, Case { 1.2495049f, { 0.0f, 0.4f } } })
    {
        const auto scale = c.scale;
        SCOPED_TRACE (testing::Message() << "scale " << scale << ", offset " << c.offset.toString());
        const auto width = (int) std::ceil (c.offset.x + areaWidth * scale);
        const auto height = (int) std::ceil (c.offset.y + areaHeight * scale);
        const auto toImage = juce::AffineTransform::scale (scale).translated (c.offset);
        const auto paintAt = [this, width, height, toImage]
        {
            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            g.addTransform (toImage);
            response().paintEntireComponent (g, true);
            return image;
        };
        (void) paintAt();
        ASSERT_EQ (response().displayScale, scale);
        EXPECT_NEAR (response().devicePhase.x, c.offset.x, 1.0e-4f);
        EXPECT_NEAR (response().devicePhase.y, c.offset.y, 1.0e-4f);

        for (int i = 0; i < 24; ++i)
        {
            publishFlat (-30.0f + 4.0f * (float) (i % 7));
            response().timerCallback();
            response().vBlankCallback();
        }

        // The live curve comes from the waterfall's tables of it.
        EXPECT_TRUE (response().liveRowsAreCurrent);
        const auto painted = paintAt();
        juce::Image layers (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
        {
            const auto& r = response();
            const auto w = (float) areaWidth;
            const auto h = (float) areaHeight;
            const juce::Colour fill (0xFF1C1F24), accent (0xFF8D7AFF);
            juce::Graphics g (layers);
            g.addTransform (toImage);
            {
                // The area is opaque, over what lies beneath it.
                juce::Graphics::ScopedSaveState beneath (g);
                paintWhatLiesBeneath (response(), g);
            }
            g.reduceClipRegion (r.clipPath);
            // The waterfall's pixels on the image's: its column under the
            // area's left edge, the fraction of a pixel included.
            g.drawImageTransformed (r.waterfall, juce::AffineTransform::translation (
                                                     -((float) r.waterfallColumn + r.devicePhase.x), -r.devicePhase.y)
                                                     .scaled (1.0f / scale));
            g.setGradientFill (juce::ColourGradient (fill.withAlpha ((juce::uint8) 0), 0.0f, h,
                                                     fill.withAlpha ((juce::uint8) 0x80), w, h - w, false));
            g.fillAll();
            g.setColour (fill);
            g.fillPath (r.livePath);
            g.setGradientFill (r.fillGradient);
            g.fillPath (r.livePath);
            g.setColour (accent);
            g.strokePath (r.livePath,
                          juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // Where the rounded clip covers a pixel whole, or not at all, the two
        // orders of blending differ by rounding only; in the pixels it covers
        // in part (the corners, and between whole scales the edges too) the
        // shade and the waterfall share one coverage instead of taking it twice.
        const auto clipCoverage = orvia::test::renderImage (width, height,
                                                            [&] (juce::Graphics& g)
                                                            {
                                                                g.setColour (juce::Colours::white);
                                                                g.fillPath (response().clipPath, toImage);
                                                            });
        int largest = 0, largestInPart = 0;

        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
            {
                const auto a = painted.getPixelAt (x, y);
                const auto b = layers.getPixelAt (x, y);
                const auto difference =
                    std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                const auto coverage = orvia::test::alphaAt (clipCoverage, x, y);
                auto& worst = coverage > 0 && coverage < 0xff ? largestInPart : largest;
                worst = std::max (worst, difference);
            }

        EXPECT_LE (largest, 1);
        EXPECT_LE (largestInPart, 16);
        EXPECT_EQ (response().composite.getWidth(), width) << "the window pixels the area touches";
        EXPECT_EQ (response().composite.getHeight(), height);

        if (scale == std::floor (scale))
            EXPECT_FALSE (response().shadeDiagonal.empty()) << "the shade is read from its diagonal";

        EXPECT_TRUE (response().isOpaque());
        EXPECT_GT (orvia::test::countInked (response().waterfall), 0);
    }
}

// Between whole scales, once the curve has moved, a paint copies the kept
// composite onto the window's pixels as it is: the picture it paints is the
// composite's, pixel for pixel, nothing resampled.
TEST_F (LPCFilterResponseTest, BetweenWholeScalesThePaintIsACopyOfTheComposite)
{
    constexpr float scale = 1.25f;
    const juce::Point<float> offset { 0.4f, 0.65f };
    const auto width = (int) std::ceil (offset.x + areaWidth * scale);
    const auto height = (int) std::ceil (offset.y + areaHeight * scale);
    const auto paint = [this, scale, offset] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        response().paintEntireComponent (g, true);
    };

    (void) orvia::test::renderImage (width, height, paint);

    for (int i = 0; i < 12; ++i)
    {
        publishFlat (-30.0f + 4.0f * (float) (i % 7));
        response().timerCallback();
        response().vBlankCallback();
    }

    const auto painted = orvia::test::renderImage (width, height, paint);
    ASSERT_TRUE (response().compositeIsCurrent);
    ASSERT_EQ (response().composite.getBounds(), painted.getBounds());
    EXPECT_TRUE (orvia::test::samePixels (painted, response().composite.convertedToFormat (juce::Image::ARGB)))
        << "copied, not resampled";
    EXPECT_GT (orvia::test::countInked (painted), width * height / 2);
}

// A paint of the whole area through the window's context makes the
// composite straight in the window's pixels, and they show what a copy of
// the composite shows; a paint of part of it copies the composite.
TEST_F (LPCFilterResponseTest, AWholePaintMakesTheCompositeInTheWindowsPixels)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto width = juce::roundToInt (areaWidth * scale);
        const auto height = juce::roundToInt (areaHeight * scale);
        const auto paint = [this, scale] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            response().paintEntireComponent (g, true);
        };
        const auto paintInWindow = [&paint, width, height] (const juce::RectangleList<int>& dirty)
        {
            juce::Image pixels (juce::Image::ARGB, width, height, true);
            TVKSoftwareRenderer context (pixels, {}, dirty);
            juce::Graphics g (context);
            paint (g);
            return pixels;
        };

        (void) orvia::test::renderImage (width, height, paint);

        for (int i = 0; i < 12; ++i)
        {
            publishFlat (-30.0f + 4.0f * (float) (i % 7));
            response().timerCallback();
            response().vBlankCallback();
        }

        const auto copied = orvia::test::renderImage (width, height, paint);
        ASSERT_TRUE (response().compositeIsCurrent);
        response().compositeIsCurrent = false;
        const auto inWindow = paintInWindow (juce::RectangleList<int> ({ 0, 0, width, height }));
        EXPECT_FALSE (response().compositeIsCurrent) << "made in the window's pixels";
        EXPECT_TRUE (orvia::test::samePixels (inWindow, copied));

        const juce::Rectangle<int> part (0, 0, width / 2, height);
        const auto partly = paintInWindow (juce::RectangleList<int> (part));
        EXPECT_TRUE (response().compositeIsCurrent) << "made in the composite and copied";
        EXPECT_TRUE (orvia::test::samePixels (partly.getClippedImage (part), copied.getClippedImage (part)));
    }
}

// Frame after frame, with one or several curves queued, the waterfall holds
// what the framework's plain alpha multiply, section move and fills of every
// curve's area and outline give, at both editor scales, with the newest
// curve low and high.
TEST_F (LPCFilterResponseTest, WaterfallFramesMatchTheFrameworksPlainSequence)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Image probe (juce::Image::ARGB, juce::roundToInt (areaWidth * scale),
                           juce::roundToInt (areaHeight * scale), true);
        {
            juce::Graphics g (probe);
            g.addTransform (juce::AffineTransform::scale (scale));
            response().paintEntireComponent (g, true);
        }
        ASSERT_EQ (response().displayScale, scale);
        auto& r = response();
        // The foot of each curve trembles at random: the same trembling run
        // to run, one that puts faint pixels on the moved edges.
        r.random.setSeed (23);

        for (int frame = 0; frame < 40; ++frame)
        {
            SCOPED_TRACE (frame);

            for (int queued = 0; queued <= frame % 3; ++queued)
            {
                publishFlat (-50.0f + 9.0f * (float) ((frame * 5 + queued) % 9));
                r.timerCallback();
            }

            auto expected = r.waterfall.createCopy();
            const auto n = (int) r.snapshots.size();
            const auto w = expected.getWidth();
            const auto h = expected.getHeight();
            const auto dx = std::min (w, juce::roundToInt (TVKLPCFilterResponse::stepRight * (float) n * scale));
            const auto dy = std::min (h, juce::roundToInt (TVKLPCFilterResponse::stepUp * (float) n * scale));
            expected.multiplyAllAlphas (std::pow (TVKLPCFilterResponse::decay, (float) n));
            expected.moveImageSection (dx, 0, 0, dy, w - dx, h - dy);
            expected.clear ({ 0, 0, dx, h });
            expected.clear ({ 0, h - dy, w, dy });
            {
                juce::Graphics g (expected);

                for (int index = 0; index < n; ++index)
                {
                    const auto age = (float) (n - 1 - index);
                    const auto alpha = std::pow (TVKLPCFilterResponse::decay, age);
                    const auto transform = juce::AffineTransform::scale (scale).translated (
                        ((float) r.xMargin + TVKLPCFilterResponse::stepRight * age) * scale,
                        -TVKLPCFilterResponse::stepUp * age * scale);
                    g.setColour (juce::Colour (0xFF1C1F24));
                    g.fillPath (r.snapshots[(size_t) index].area, transform);
                    g.setGradientFill (juce::ColourGradient::vertical (TVKColours::grey5.withAlpha (alpha), 0.0f,
                                                                       TVKColours::grey8.withAlpha (alpha), (float) h));
                    g.fillPath (r.snapshots[(size_t) index].outline, transform);
                }
            }

            r.vBlankCallback();
            // Bar the last column: the framework leaves it a little short of
            // whole coverage where an area runs past it, while the rows an
            // area covers whole are filled as one rectangle. That column lies
            // outside the rounded corners and only moves out of the image.
            const auto lastColumn = juce::Rectangle<int> (0, 0, w - 1, h);
            const auto actualPart = r.waterfall.getClippedImage (lastColumn);
            const auto expectedPart = expected.getClippedImage (lastColumn);
            // The newest curve is rasterised once, in the composite's pixels,
            // and drawn here whole pixels to the right; the framework's own
            // rasterisation through the moved transform rounds an edge here
            // and there to the next 1/256 of a pixel. Everything else is the
            // framework's to the bit.
            ASSERT_LE (orvia::test::largestDifference (actualPart, expectedPart), 3);
            ASSERT_LE (countDiffering (actualPart, expectedPart) * 10000, w * h);
        }

        EXPECT_GT (orvia::test::countInked (r.waterfall), 0);
    }
}

TEST_F (LPCFilterResponseTest, AMovingWaterfallRepaintsNothingBeneathIt)
{
    // A counter beneath the area and one over it, and a sentinel below it.
    orvia::test::PaintCounter beneath, over, sentinel;
    window->setSize (areaWidth, areaHeight + 8);
    window->addAndMakeVisible (beneath);
    beneath.toBack();
    beneath.setBounds (analyzer->getBounds());
    window->addAndMakeVisible (over);
    over.setBounds (analyzer->getBounds());
    window->addAndMakeVisible (sentinel);
    sentinel.setBounds (0, areaHeight, 8, 8);

    int level = 0;
    const auto frame = [this, &level]
    {
        publishFlat (-30.0f + 4.0f * (float) (level++ % 7));
        response().timerCallback();
        response().vBlankCallback();
    };

    // The first paint draws what lies beneath into the backdrop, once.
    ASSERT_TRUE (orvia::test::frameAsksPaint (over, sentinel, frame));
    ASSERT_TRUE (analyzer->isOpaque());
    const auto renders = analyzer->backdropRenders;
    const auto paintsBeneath = beneath.paints;

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (orvia::test::frameAsksPaint (over, sentinel, frame)) << "the waterfall moved " << i;

    EXPECT_EQ (beneath.paints, paintsBeneath) << "nothing beneath was painted again";
    EXPECT_EQ (analyzer->backdropRenders, renders);

    // A new size draws what lies beneath again.
    analyzer->setSize (areaWidth - 8, areaHeight);
    EXPECT_TRUE (orvia::test::frameAsksPaint (over, sentinel, frame));
    EXPECT_EQ (analyzer->backdropRenders, renders + 1);
}

TEST_F (LPCFilterResponseTest, AtAFractionalScaleTheAreaStillShowsWhatLiesBeneath)
{
    // Opaque after a paint at a whole scale, then drawn at one between.
    (void) window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (analyzer->isOpaque());

    for (int paint = 0; paint < 2; ++paint)
    {
        const auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 1.5f);
        EXPECT_EQ (picture.getPixelAt (0, 0).getARGB(), juce::Colours::black.getARGB())
            << "the window's black outside the rounded corner, paint " << paint;
        // The analyser paints nothing of its own between whole scales; the
        // response holds what lies beneath at the window's pixels.
        EXPECT_FALSE (analyzer->isOpaque());
        EXPECT_TRUE (response().isOpaque());
    }

    // A context that cannot tell where its pixels land gets the area over
    // what the window paints beneath it.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (areaWidth * 1.5f), juce::roundToInt (areaHeight * 1.5f),
                       true);
    {
        orvia::test::UntoldContext context (image);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        window->paintEntireComponent (g, true);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), juce::Colours::black.getARGB());
    EXPECT_FALSE (response().isOpaque());
}

TEST_F (LPCFilterResponseTest, NoNewModelNoNewCurve)
{
    settleAt (0.0f);
    response().timerCallback();
    EXPECT_TRUE (response().snapshots.empty());
    publishFlat (0.0f);
    response().timerCallback();
    EXPECT_EQ (response().snapshots.size(), 1u);
}

// A hidden response keeps no timer waking the message thread; the frame
// callback, which runs only while it shows, starts it again.
TEST_F (LPCFilterResponseTest, HiddenTheTimerStopsAndShownAFrameStartsIt)
{
    response().startTimer (TVKLPCFilterResponse::timerIntervalMs);
    analyzer->setVisible (false);
    publishFlat (0.0f);
    response().timerCallback();
    EXPECT_FALSE (response().isTimerRunning());
    EXPECT_TRUE (response().snapshots.empty()) << "a hidden response takes no model";

    analyzer->setVisible (true);
    response().vBlankCallback();
    EXPECT_TRUE (response().isTimerRunning());
    response().timerCallback();
    EXPECT_EQ (response().snapshots.size(), 1u);
    response().stopTimer();
}

TEST_F (LPCFilterResponseTest, ScaleChangeStartsTheWaterfallEmpty)
{
    settleAt (0.0f);
    ASSERT_GT (orvia::test::countInked (response().waterfall), 0);

    juce::Image twice (juce::Image::ARGB, areaWidth * 2, areaHeight * 2, true);
    {
        juce::Graphics g (twice);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        response().paintEntireComponent (g, true);
    }

    EXPECT_EQ (response().displayScale, 2.0f);
    EXPECT_EQ (response().waterfall.getWidth(), juce::roundToInt ((areaWidth + areaWidth / 2) * 2.0f));
    EXPECT_EQ (response().waterfall.getHeight(), juce::roundToInt (areaHeight * 1.5f * 2.0f));
    EXPECT_EQ (orvia::test::countInked (response().waterfall), 0);
}

TEST_F (LPCFilterResponseTest, PassThroughHidesTheResponseWithinAFrame)
{
    auto* settings = processor().getGlobalInfo();
    settings->setProperty (TVKServiceKeys::DEV_FEATURES_MODE, true);
    settings->loadFromFile();

    for (const auto& key : { TVKServiceKeys::MODULATOR_PASSTHROUGH, TVKServiceKeys::CARRIER_PASSTHROUGH })
    {
        SCOPED_TRACE (key.toString());
        settings->setDevFeature (key, true);
        analyzer->vBlankCallback();
        EXPECT_FALSE (response().isVisible());
        EXPECT_TRUE (analyzer->eqWidget->isVisible());

        settings->setDevFeature (key, false);
        analyzer->vBlankCallback();
        EXPECT_TRUE (response().isVisible());
        EXPECT_TRUE (analyzer->eqWidget->isVisible());
    }

    // Not showing: nothing follows until it shows again.
    settings->setDevFeature (TVKServiceKeys::CARRIER_PASSTHROUGH, true);
    analyzer->setVisible (false);
    analyzer->vBlankCallback();
    EXPECT_TRUE (response().isVisible());
    analyzer->setVisible (true);
    analyzer->vBlankCallback();
    EXPECT_FALSE (response().isVisible());

    settings->setDevFeature (TVKServiceKeys::CARRIER_PASSTHROUGH, false);
    settings->setProperty (TVKServiceKeys::DEV_FEATURES_MODE, false);
    settings->loadFromFile();
}

TEST_F (LPCFilterResponseTest, ResponseTakesNoClicksAndSitsBelowTheWidget)
{
    bool self = true, children = true;
    response().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_LT (analyzer->getIndexOfChildComponent (&response()),
               analyzer->getIndexOfChildComponent (analyzer->eqWidget.get()));
    EXPECT_EQ (response().getBounds(), analyzer->getLocalBounds());
    EXPECT_EQ (analyzer->eqWidget->getBounds(), analyzer->getLocalBounds());
    EXPECT_TRUE (analyzer->getTooltip().startsWith ("Resynth Response\n\n"));
    EXPECT_TRUE (analyzer->isCallingVBlankCallback());
}

// A sung vowel through the processor: the curve's largest peak sits where
// the vowel's formants put it, so two vowels peak at different places.
TEST_F (LPCFilterResponseTest, PeaksMoveWithTheVowel)
{
    const auto peakOf = [this] (int vowel)
    {
        orvia::test::SungClip clip;
        clip.name = "steady";
        clip.vowel = vowel;
        clip.seconds = 0.6;
        clip.f0 = [] (double) { return 196.0; };
        clip.voiced = [] (double) { return true; };
        clip.lowestHz = clip.highestHz = 196.0;
        const auto voice = orvia::test::renderSungClip (clip, sampleRate, 30.0, 7);

        juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start + blockSize <= voice.size(); start += blockSize)
        {
            buffer.clear();

            for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
                buffer.copyFrom (channel, 0, voice.data() + start, blockSize);

            processor().processBlock (buffer, midi);

            if (readout->voiceModel != nullptr)
                response().timerCallback();
        }

        const auto& points = response().curvePoints;
        const auto top = std::min_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });
        return top->x;
    };

    const auto a = peakOf (0);
    const auto i = peakOf (2);
    EXPECT_GT (std::abs (a - i), 20.0f) << "/a/ peaks at " << a << " px, /i/ at " << i << " px";
}
} // namespace
