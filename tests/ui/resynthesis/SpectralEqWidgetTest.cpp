/*
 * Sets bands, parameters and pointer state, then checks what the widget computes, draws and writes
 * back. A replaced clock and pointer query make the fades exact: advancing the clock runs one
 * frame, in which the widget notices the pointer, moves its fades and repaints if something
 * changed. Band levels live in the node's tree, and scale, tilt, resolution and modulation shape
 * the curve drawn from them. Drawing is checked by pixel, from a snapshot or by comparing the kept
 * picture with a fresh paint; the bar's menu and buttons are checked by what they write.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpectrumAreaTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/resynthesis/TVKSpectralEqWidget.h"
#include "ui/resynthesis/TVKSpectrumAxis.h"

// The spectral EQ widget of the resynthesis view on the real processor's
// node 27, at the spectrum area's size, with its clock and pointer driven by
// the cases.
namespace
{
// With 30 bands the width gives 20.8 pixels to a band, and 0 dB lies a third of the way down, at
// 48, as the range runs from +12 to -24 dB.
constexpr int areaWidth = 624;
constexpr int areaHeight = 144;
// Left of the control bar and below it: only the curve and the lines.
constexpr int probeX = 300;

template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

class SpectralEqWidgetTest : public orvia::test::SpectrumAreaSuite
{
protected:
    void SetUp() override
    {
        SpectrumAreaSuite::SetUp();

        // A skip in the base SetUp ends that function and not this one, so without this test the
        // widget would still be built.
        if (IsSkipped())
            return;

        // The change cases install a query that reads a variable of their own body. TearDown puts
        // this one back, after the widget that might ask it has gone.
        savedModulation = processor().getParameterManager()->getModulationOffsetQuery();
        widget = std::make_unique<TVKSpectralEqWidget> (&processor());
        widget->clock = [this] { return now; };
        widget->isPointerOver = [this] { return pointerOver; };
        widget->setBounds (0, 0, areaWidth, areaHeight);
        widget->setVisible (true);
        settle();
    }

    void TearDown() override
    {
        widget.reset();
        processor().getParameterManager()->setModulationOffsetQuery (savedModulation);
        SpectrumAreaSuite::TearDown();
    }

    // Restarts the resting animation from the case's clock and lets it finish.
    void settle()
    {
        // The targets stay as they are; 200 ms is longer than the 125 ms fade, so each value ends
        // exactly on its target.
        widget->restartAnimation (widget->hover.target, widget->curve.target, widget->bar.target);
        advance (200);
    }

    // Moves the clock and runs one frame. With 0 ms the frame notices a new pointer state and
    // starts the fade from the present time; the next call then moves along it.
    void advance (juce::int64 ms)
    {
        now += ms;
        widget->vBlankCallback();
        widget->updateAnimation();
    }

    juce::Image render() { return widget->createComponentSnapshot (widget->getLocalBounds(), true, 1.0f); }

    // The widget as a window at `scale` paints it, its origin `offset` into
    // the pixels: through its kept picture, or painted afresh.
    juce::Image paintAt (float scale, juce::Point<float> offset, bool throughPicture)
    {
        // Room for the far edge and one pixel more: at scale 1.25 with offset 0.25 the width is
        // ceil (780.25) + 1 = 782.
        const auto width = (int) std::ceil (offset.x + (float) areaWidth * scale) + 1;
        const auto height = (int) std::ceil (offset.y + (float) areaHeight * scale) + 1;
        return orvia::test::renderImage (width, height,
                                         [&] (juce::Graphics& g)
                                         {
                                             // Scaled first and then moved, so the offset counts
                                             // in pixels and not in widget units.
                                             g.addTransform (juce::AffineTransform::scale (scale).translated (offset));

                                             if (throughPicture)
                                                 widget->getCachedComponentImage()->paint (g);
                                             else
                                                 widget->paintEntireComponent (g, true);
                                         });
    }

    // dB of a drawn height (the inverse of the widget's mapping).
    static float dbAt (float y)
    {
        // The range is drawn with a margin of 1.5 pixels: y = 1.5 is +12 dB and y = 142.5 is -24
        // dB. For y = 48.5 the fraction is 94 / 141, two thirds; times 36 that is 24, and 24 - 24
        // gives 0 dB.
        const auto h = (float) areaHeight;
        return (y - (h - 1.5f)) / (1.5f - (h - 1.5f)) * 36.0f - 24.0f;
    }

    // In milliseconds. It moves only when a case advances it, so timing does not depend on the
    // speed of the machine.
    juce::int64 now = 1000000;
    bool pointerOver = false;
    std::unique_ptr<TVKSpectralEqWidget> widget;
    TVKParameterManager::ModulationOffsetQuery savedModulation;
};

// The axis, its inverse and the bands' places on it, as one table.
TEST_F (SpectralEqWidgetTest, BandsSitOnTheAxisBoundToTheirProperties)
{
    struct AxisCase
    {
        float x;
        float hz;
        float tolerance;
    };
    // The outer pairs are the ends of the axis and the centres of the first and last band. The
    // middle lies at about 2 kHz, far from both the arithmetic mean near 11 kHz and the geometric
    // mean near 686 Hz, so the axis is neither linear nor logarithmic.
    const AxisCase cases[] {
        { 0.0f, 21.400778f, 1.0e-4f },     { 1.0f / 60.0f, 39.11f, 0.02f }, { 0.5f, 2019.45f, 0.05f },
        { 59.0f / 60.0f, 20361.0f, 2.0f }, { 1.0f, 22000.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (TVKSpectrumAxis::frequencyAt (c.x), c.hz, c.tolerance) << c.x;
        EXPECT_NEAR (TVKSpectrumAxis::positionOf (TVKSpectrumAxis::frequencyAt (c.x)), c.x, 1.0e-5f) << c.x;
    }

    // Out of range input is held at the ends in both directions of the mapping.
    EXPECT_EQ (TVKSpectrumAxis::positionOf (5.0f), 0.0f);
    EXPECT_EQ (TVKSpectrumAxis::positionOf (30000.0f), 1.0f);
    EXPECT_EQ (TVKSpectrumAxis::frequencyAt (-0.5f), TVKSpectrumAxis::lowestHz);
    EXPECT_EQ (TVKSpectrumAxis::frequencyAt (1.5f), TVKSpectrumAxis::highestHz);

    ASSERT_EQ (widget->bands.size(), 30u);
    EXPECT_NEAR (widget->bands.front()->position, 1.0f / 60.0f, 1.0e-5f);
    EXPECT_NEAR (widget->bands.back()->position, 59.0f / 60.0f, 1.0e-5f);

    for (int i = 0; i < 30; ++i)
    {
        auto& b = *widget->bands[(size_t) i];
        EXPECT_EQ (b.propertyId.toString(), "EqBand" + juce::String (i));
        EXPECT_EQ (b.watchedTreeIds, juce::Array<int> { 27 });
        EXPECT_EQ (b.range.start, -24.0f);
        EXPECT_EQ (b.range.end, 12.0f);
        EXPECT_NEAR (b.bounds.getWidth(), areaWidth / 30.0f, 1.0e-3f) << i;
        EXPECT_NEAR (b.position, ((float) i + 0.5f) / 30.0f, 1.0e-5f) << i;
    }

    // A drawn band writes its property.
    widget->bands[3]->setValue (6.0f);
    EXPECT_FLOAT_EQ (band (3), 6.0f);
}

// The shaped curve for band settings and the scale and tilt parameters.
struct CurveCase
{
    const char* name;
    // The level written to each band; expectedDb gives the level the computed curve must have
    // there.
    std::function<float (int)> bandDb;
    float scale;
    float tilt;
    std::function<float (int)> expectedDb;
};

class SpectralEqCurveTest : public SpectralEqWidgetTest, public ::testing::WithParamInterface<CurveCase>
{
};

TEST_P (SpectralEqCurveTest, FollowsTheSettingsAsTheNodeAppliesThem)
{
    const auto& c = GetParam();

    for (int i = 0; i < 30; ++i)
        setBand (i, c.bandDb (i));

    setPlain (scaleParameter, c.scale);
    setPlain (tiltParameter, c.tilt);
    const auto points = widget->computeCurvePoints (true);
    ASSERT_EQ (points.size(), 30u);

    // Plateaus of ten bands: the smoothing at the highest resolution leaves
    // their inner bands where they are.
    for (int i = 0; i < 30; ++i)
    {
        // Of each ten bands the third to the eighth are checked; bands 8 to 11, for instance, lie
        // beside a step, where smoothing may round the curve off.
        if (i % 10 < 2 || i % 10 > 7)
            continue;

        EXPECT_NEAR (dbAt (points[(size_t) i].y), c.expectedDb (i), 0.1f) << "band " << i;
    }
}

// Below 1 the scale multiplies, so 0.5 turns -12 into -6. At 2 it drives a level to the end of the
// range on its side: 4 becomes 12 rather than 8, -6 becomes -24, and 0 stays. Tilt pivots on the
// middle: with 12 dB, band 2 gets 12 * (2.5 / 30 - 0.5) = -5 dB and band 27 gets +5 dB.
INSTANTIATE_TEST_SUITE_P (
    Shapes, SpectralEqCurveTest,
    ::testing::Values (CurveCase { "FlatStaysFlat", [] (int) { return 0.0f; }, 1.0f, 0.0f, [] (int) { return 0.0f; } },
                       CurveCase { "ScaleZeroFlattens", [] (int i) { return i < 10 ? 8.0f : (i < 20 ? -12.0f : 4.0f); },
                                   0.0f, 0.0f, [] (int) { return 0.0f; } },
                       CurveCase { "ScaleTwoPushesToTheEnds",
                                   [] (int i) { return i < 10 ? 4.0f : (i < 20 ? 0.0f : -6.0f); }, 2.0f, 0.0f,
                                   [] (int i) { return i < 10 ? 12.0f : (i < 20 ? 0.0f : -24.0f); } },
                       CurveCase { "ScaleHalfHalves", [] (int i) { return i < 10 ? 8.0f : (i < 20 ? -12.0f : 0.0f); },
                                   0.5f, 0.0f, [] (int i) { return i < 10 ? 4.0f : (i < 20 ? -6.0f : 0.0f); } },
                       CurveCase { "TiltAcrossTheWidth", [] (int) { return 0.0f; }, 1.0f, 12.0f,
                                   [] (int i) { return 12.0f * (((float) i + 0.5f) / 30.0f - 0.5f); } }),
    caseName<CurveCase>);

// All bands at 0 dB: a horizontal line half a pixel below the zero line, at
// the resting strength; nothing of the outline or the zero line at rest.
TEST_F (SpectralEqWidgetTest, FlatFilterIsAStraightLineBelowTheZeroLine)
{
    for (const auto& point : widget->computeCurvePoints (true))
        EXPECT_NEAR (point.y, areaHeight / 3.0f + 0.5f, 1.0e-3f);

    const auto image = render();
    const auto row = areaHeight / 3;
    // The resting curve has strength 0.25, and 0.25 * 255 is about 64.
    EXPECT_NEAR (orvia::test::alphaAt (image, probeX, row), 64, 3);
    EXPECT_EQ (orvia::test::alphaAt (image, probeX, row - 2), 0);
    EXPECT_EQ (orvia::test::alphaAt (image, probeX, row + 2), 0);
    // The rectangle stops at x = 500, short of the control bar at 507, and starts below the line,
    // so any ink in it would be a stray one.
    EXPECT_EQ (orvia::test::countInked (image, { 20, row + 3, 480, areaHeight - row - 6 }), 0);
}

TEST_F (SpectralEqWidgetTest, HoverFadesTheBarAndOutlineInAndOutWithin125Ms)
{
    pointerOver = true;
    // The pointer is noticed here and the fade starts; 62 ms later it is at 62 / 125, about 0.5,
    // and 63 ms more complete it.
    advance (0);
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::pointerOver);
    advance (62);
    EXPECT_NEAR (widget->bar.value, 0.5f, 0.02f);
    EXPECT_NEAR (widget->hover.value, 0.5f, 0.02f);
    advance (63);
    EXPECT_FLOAT_EQ (widget->bar.value, 1.0f);
    EXPECT_FLOAT_EQ (widget->hover.value, 1.0f);
    // Hovering leaves the curve itself at its resting strength; what appears is the outline, the
    // zero line and the bar.
    EXPECT_FLOAT_EQ (widget->curve.value, 0.25f);

    // The outline over the curve and the zero line show now.
    const auto shown = render();
    EXPECT_FLOAT_EQ (widget->controlBar->getAlpha(), 1.0f);
    EXPECT_GT (orvia::test::alphaAt (shown, probeX, areaHeight / 3), 200);
    EXPECT_GT (orvia::test::alphaAt (shown, 520, 20), 200) << "the bar";

    pointerOver = false;
    advance (0);
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::idle);
    advance (125);
    EXPECT_FLOAT_EQ (widget->bar.value, 0.0f);
    EXPECT_FLOAT_EQ (widget->hover.value, 0.0f);
    const auto hidden = render();
    EXPECT_FLOAT_EQ (widget->controlBar->getAlpha(), 0.0f);
    EXPECT_EQ (orvia::test::alphaAt (hidden, 520, 20), 0);
}

TEST_F (SpectralEqWidgetTest, SpectrumControlsShowTheCurveAtFullStrengthUntilExited)
{
    auto& bus = orvia::test::busOf (processor());
    bus.postMessage ("SPECTRAL_EQ_CONTROL_ENTERED");
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::controlsEntered);

    // The pointer over the widget does not leave this state.
    pointerOver = true;
    // One step is enough here, without the 0 ms frame of the hover cases: the fade began when the
    // message was dispatched.
    advance (125);
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::controlsEntered);
    EXPECT_FLOAT_EQ (widget->curve.value, 1.0f);
    EXPECT_FLOAT_EQ (widget->bar.value, 0.0f);

    // The pointer leaves first, otherwise the widget could go to the hover state instead of idle.
    pointerOver = false;
    bus.postMessage ("SPECTRAL_EQ_CONTROL_EXITED");
    orvia::test::dispatchPendingMessages();
    advance (125);
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::idle);
    EXPECT_FLOAT_EQ (widget->curve.value, 0.25f);

    // Hidden, any state falls back to idle.
    pointerOver = true;
    advance (125);
    // The pointer is still over the widget, so idle here comes from the hidden state alone.
    widget->setVisible (false);
    advance (125);
    EXPECT_EQ (widget->hoverState, TVKSpectralEqWidget::idle);
    EXPECT_FLOAT_EQ (widget->bar.value, 0.0f);
}

TEST_F (SpectralEqWidgetTest, SwitchedOffDrawsNoFilterButTheBarStillFadesIn)
{
    for (int i = 0; i < 30; ++i)
        setBand (i, i % 2 == 0 ? 6.0f : -12.0f);

    nodeTree().setProperty ("VocoderEqActive", false, nullptr);
    pointerOver = true;
    advance (0);
    advance (125);
    const auto image = render();
    // The bar ends at y = 36 and starts at x = 507. The two rectangles leave out just the corner
    // that holds it, so together they look at everything else the widget could draw on.
    EXPECT_EQ (orvia::test::countInked (image, { 0, 40, areaWidth, areaHeight - 40 }), 0);
    EXPECT_EQ (orvia::test::countInked (image, { 0, 0, 500, areaHeight }), 0);
    EXPECT_GT (orvia::test::alphaAt (image, 520, 20), 200) << "the bar, to switch the filter on again";
}

TEST_F (SpectralEqWidgetTest, RightPressChangesNothing)
{
    for (int i = 0; i < 30; ++i)
        setBand (i, (float) (i % 5) * 2.0f);

    const auto event = orvia::test::rightPressOn (*widget, { 100.0f, 20.0f });
    widget->mouseDown (event);
    widget->mouseUp (event);

    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ (band (i), (float) (i % 5) * 2.0f) << i;

    // closeMenus reports whether a menu was open, so this also shows that the right press brought
    // none up.
    EXPECT_FALSE (orvia::test::closeMenus());
}

// The display beneath repaints the widget every frame: at a whole scale
// and between, the widget's kept picture (with the bar) shows what a fresh
// paint shows, and a frame in which nothing it draws changed neither builds
// the curve again nor touches the picture.
TEST_F (SpectralEqWidgetTest, RepaintsFromBeneathCopyTheKeptPicture)
{
    ASSERT_NE (dynamic_cast<TVKCachedComponentImage*> (widget->getCachedComponentImage()), nullptr);

    // Multiples of 2 dB from -24 to +12 that jump between neighbours: -24, -10, 4, -20. A steep
    // curve shows a misplaced picture more readily than a flat one.
    for (int i = 0; i < 30; ++i)
        setBand (i, (float) ((i * 7) % 19) * 2.0f - 24.0f);

    pointerOver = true;
    advance (0);
    advance (125);

    // The second pair puts the widget's edges between pixels, where a kept picture could be
    // shifted or blurred against a fresh paint.
    for (const auto& [scale, offset] :
         { std::pair { 1.0f, juce::Point<float>() }, std::pair { 1.25f, juce::Point<float> (0.25f, 0.5f) } })
    {
        SCOPED_TRACE (testing::Message() << "scale " << scale);
        const auto kept = paintAt (scale, offset, true);
        // Read after the first paint, which may have built the curve; from here on the number must
        // stand still.
        const auto builds = widget->getCurveBuilds();
        EXPECT_GT (orvia::test::alphaAt (kept, (int) (520 * scale), (int) (20 * scale)), 200) << "the bar";

        advance (16);
        EXPECT_TRUE (orvia::test::samePixels (paintAt (scale, offset, true), kept));
        EXPECT_EQ (widget->getCurveBuilds(), builds) << "copied, not built again";

        // One step of difference is allowed for the rounding of blending through the picture.
        EXPECT_LE (orvia::test::largestDifference (kept, paintAt (scale, offset, false)), 1);
    }
}

// What a paint reads but nothing repaints for (the modulators, a band set
// through the tree, a parameter set by the host) repaints the widget on the
// next frame, and the picture shows the new curve.
// Each case changes one of them from the resting state.
struct ChangeCase
{
    const char* name;
    // The defaults equal the resting state the case sets up, so a row changes just the value that
    // differs from them.
    float tiltModulation = 0.0f;
    float band20Db = -12.0f;
    float scale = 1.0f;
    float resolution = 1.0f;
};

class SpectralEqChangeTest : public SpectralEqWidgetTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P (SpectralEqChangeTest, RepaintsOnTheNextFrame)
{
    const auto& c = GetParam();
    // Held by reference in the query below, so assigning to it later changes the modulation with
    // no message or property write to announce it.
    auto tiltModulation = 0.0f;
    const auto& spec = parameterAt (tiltParameter).getSpec();
    processor().getParameterManager()->setModulationOffsetQuery (
        [&tiltModulation, node = spec.nodeID, row = spec.indexInNode] (int n, int r)
        { return n == node && r == row ? tiltModulation : 0.0f; });

    for (int i = 0; i < 30; ++i)
        setBand (i, i < 15 ? 6.0f : -12.0f);

    // Brings the widget to rest with the new bands, so the picture and the count that follow are a
    // true starting point.
    advance (16);
    const auto before = paintAt (1.0f, {}, true);
    const auto builds = widget->getCurveBuilds();

    tiltModulation = c.tiltModulation;
    setBand (20, c.band20Db);
    setPlain (scaleParameter, c.scale);
    setPlain (resolutionParameter, c.resolution);
    advance (16);
    const auto after = paintAt (1.0f, {}, true);
    EXPECT_GT (widget->getCurveBuilds(), builds);
    EXPECT_GT (orvia::test::countDiffering (after, before, 8), 50);
    EXPECT_LE (orvia::test::largestDifference (after, paintAt (1.0f, {}, false)), 1);
}

INSTANTIATE_TEST_SUITE_P (Causes, SpectralEqChangeTest,
                          ::testing::Values (ChangeCase { "TiltModulation", 0.3f },
                                             ChangeCase { "BandThroughTheTree", 0.0f, 12.0f },
                                             ChangeCase { "ScaleFromTheHost", 0.0f, -12.0f, 0.25f },
                                             ChangeCase { "ResolutionFromTheHost", 0.0f, -12.0f, 1.0f, 0.0f }),
                          caseName<ChangeCase>);

// The settings menu's shapes over the bands.
struct MenuCase
{
    const char* name;
    int item;
    std::function<float (int)> before;
    std::function<float (int)> after;
};

class SpectralEqMenuTest : public SpectralEqWidgetTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P (SpectralEqMenuTest, SetsTheBands)
{
    const auto& c = GetParam();

    for (int i = 0; i < 30; ++i)
        setBand (i, c.before (i));

    widget->controlBar->applySettingsChoice (c.item);

    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR (band (i), c.after (i), 1.0e-4f) << "band " << i;
}

// Every band differs, from -24 dB at band 0 to 10.8 dB at band 29, so a shape that misses a band
// or a reversal that is off by one shows up.
float ramp (int i)
{
    return -24.0f + 1.2f * (float) i;
}

using Bar = TVKSpectralEqControlBar;

// Low and high pass switch at band 15. Band pass keeps the four bands 13 to 16 and notch cuts the
// eight from 11 to 18. Invert mirrors about the middle of the range, -6 dB, as -12 - level: 0
// becomes -12, 12 becomes -24 and -24 becomes 12. Item 0 is a dismissed menu and changes nothing.
INSTANTIATE_TEST_SUITE_P (
    Items, SpectralEqMenuTest,
    ::testing::Values (
        MenuCase { "Reset", Bar::resetItem, ramp, [] (int) { return 0.0f; } },
        MenuCase { "LowPass", Bar::lowPassItem, ramp, [] (int i) { return i < 15 ? 0.0f : -24.0f; } },
        MenuCase { "HighPass", Bar::highPassItem, ramp, [] (int i) { return i < 15 ? -24.0f : 0.0f; } },
        MenuCase { "BandPass", Bar::bandPassItem, ramp, [] (int i) { return i >= 13 && i <= 16 ? 0.0f : -24.0f; } },
        MenuCase { "Notch", Bar::notchItem, ramp, [] (int i) { return i >= 11 && i <= 18 ? -24.0f : 0.0f; } },
        MenuCase { "Comb", Bar::combItem, ramp, [] (int i) { return i % 2 == 1 ? -24.0f : 0.0f; } },
        MenuCase { "Invert", Bar::invertItem, [] (int i) { return i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 12.0f : -24.0f); },
                   [] (int i) { return i % 3 == 0 ? -12.0f : (i % 3 == 1 ? -24.0f : 12.0f); } },
        MenuCase { "Reverse", Bar::reverseItem, ramp, [] (int i) { return ramp (29 - i); } },
        MenuCase { "Dismissed", 0, ramp, ramp }),
    caseName<MenuCase>);

TEST_F (SpectralEqWidgetTest, MenuItemsAreOfferedWithTheirTexts)
{
    const juce::StringArray expected {
        "Reset",
        "Low Pass",
        "High Pass",
        "Band Pass",
        "Notch",
        "Comb",
        juce::String ("Invert ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x95")),
        juce::String ("Reverse ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x94"))
    };
    juce::StringArray texts;
    juce::Array<int> ids;

    const auto menu = TVKSpectralEqControlBar::createSettingsMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().isSeparator)
            continue;
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts, expected);
    EXPECT_EQ (ids, (juce::Array<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    // Reverse twice restores the shape.
    for (int i = 0; i < 30; ++i)
        setBand (i, (float) ((i * 7) % 19) * 2.0f - 24.0f);

    widget->controlBar->applySettingsChoice (Bar::reverseItem);
    widget->controlBar->applySettingsChoice (Bar::reverseItem);

    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR (band (i), (float) ((i * 7) % 19) * 2.0f - 24.0f, 1.0e-4f) << i;
}

// The menu is shown without a modal loop: the widget's frame callback rests
// while it is open and runs again once the (dismissed) choice is applied.
TEST_F (SpectralEqWidgetTest, SettingsMenuRestsTheFrameCallbackWhileOpen)
{
    orvia::test::DesktopWindow window ({ 40, 40, areaWidth, areaHeight });
    window.addAndMakeVisible (*widget);
    orvia::test::dispatchPendingMessages();

    for (int i = 0; i < 30; ++i)
        setBand (i, ramp (i));

    widget->controlBar->settingsButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (widget->isCallingVBlankCallback());

    // Closing the open menu counts as a dismissal, so the callback resumes and the ramp stays as
    // it was.
    EXPECT_TRUE (orvia::test::closeMenus());
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (widget->isCallingVBlankCallback());

    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR (band (i), ramp (i), 1.0e-4f) << i;

    // The window does not own the widget and is destroyed before the fixture's pointer; taking the
    // child out first parts them in order.
    window.removeChildComponent (widget.get());
}

// Every shape lands on the 2 dB grid inside the range, within a grid step of
// the drawn shape; the shapes that remove their mean end near 0 dB unless
// the clamps cut them.
TEST_F (SpectralEqWidgetTest, RandomShapesLieOnTheGridAndKeepTheirMean)
{
    for (int shape = 0; shape < TVKSpectralEqControlBar::randomShapes; ++shape)
    {
        for (int seed = 1; seed <= 20; ++seed)
        {
            SCOPED_TRACE (juce::String (shape) + " seed " + juce::String (seed));
            // Seeded like the generator below. The draw that follows stands for the one that picks
            // a shape, so that both generators are at the same point when the shape is made;
            // otherwise the raw levels would not match the bands.
            juce::Random forShape (seed);
            (void) forShape.nextInt (TVKSpectralEqControlBar::randomShapes);
            const auto raw = TVKSpectralEqControlBar::makeRandomShape (shape, forShape, 30, -24.0f, 12.0f);

            juce::Random random (seed);
            widget->controlBar->randomizeEq (random, shape);
            auto sum = 0.0f;

            for (int i = 0; i < 30; ++i)
            {
                const auto v = band (i);
                EXPECT_GE (v, -24.0f);
                EXPECT_LE (v, 12.0f);
                // The grid starts at -24 dB, so the level plus 24 must be a multiple of 2.
                EXPECT_NEAR (std::fmod (v + 24.0f, 2.0f), 0.0f, 1.0e-4f) << "band " << i << " " << v;
                // Rounding to a 2 dB grid moves a level by 1 dB at most, after the raw shape has
                // been limited to the range.
                EXPECT_NEAR (v, juce::jlimit (-24.0f, 12.0f, raw[(size_t) i]), 1.0f + 1.0e-4f) << "band " << i;
                sum += v;
            }

            if (shape == 0 || shape == 5 || shape == 6)
            {
                auto rawSum = 0.0f;
                // Once a level touches an end, the clamp may have moved the mean, so such shapes
                // are left out of the mean check.
                auto clamped = false;

                for (auto v : raw)
                {
                    rawSum += v;
                    clamped = clamped || v <= -24.0f || v >= 12.0f;
                }

                // The shift is limited to -24 .. +6 dB, so a mean that needed
                // more stays below 0 dB.
                if (! clamped)
                {
                    EXPECT_LE (rawSum / 30.0f, 1.0e-3f);
                    EXPECT_GE (rawSum / 30.0f, -6.0f);
                    EXPECT_NEAR (sum / 30.0f, rawSum / 30.0f, 1.0f);
                }
            }
        }
    }
}

TEST_F (SpectralEqWidgetTest, RandomiseButtonDrawsANewShape)
{
    widget->controlBar->randomizeButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (widget->controlBar->randomizeButton->getToggleState());
    // The shape depends on chance, so the case asks just for levels on the grid and at least one
    // that is not 0.
    auto changed = false;

    for (int i = 0; i < 30; ++i)
    {
        EXPECT_NEAR (std::fmod (band (i) + 24.0f, 2.0f), 0.0f, 1.0e-4f);
        changed = changed || band (i) != 0.0f;
    }

    EXPECT_TRUE (changed);
}

TEST_F (SpectralEqWidgetTest, BarButtonsAreBoundAndExplained)
{
    auto& bar = *widget->controlBar;
    // 507 + 109 = 616, which leaves 8 pixels to the right edge, the same as above the bar.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (areaWidth - 117, 8, 109, 28));
    EXPECT_EQ (bar.toggleButton->getBounds(), juce::Rectangle<int> (9, 1, 30, 26));
    EXPECT_TRUE (bar.toggleButton->getToggleState());
    bar.toggleButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE ((bool) nodeTree()["VocoderEqActive"]);
    EXPECT_TRUE (bar.toggleButton->getTooltip().startsWith ("Spectrum Bypass\n\n"));
    EXPECT_TRUE (bar.randomizeButton->getTooltip().startsWith ("Spectrum Randomize\n\n"));
    EXPECT_TRUE (bar.settingsButton->getTooltip().startsWith ("Spectrum Settings\n\n"));
    EXPECT_TRUE (widget->getTooltip().startsWith ("Resynth Response\n\n"));
}
} // namespace
