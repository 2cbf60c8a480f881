#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "ui/controls/spectrum/TVKSpectrumWidgetBase.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitProcessorForTests.h"
#include "ui/kit/KitTestSupport.h"

// A spectrum widget of six bands, each bound to its own property of a real
// processor's node tree, drawn across with the mouse.
namespace
{
constexpr int caseNode = 24;
constexpr int bandCount = 6;
// Strips of 20 px each: band i covers x = 20 i to 20 i + 20.
constexpr int widgetWidth = 120;
constexpr int widgetHeight = 100;

juce::Identifier bandProperty (int band)
{
    return juce::Identifier ("SpectrumCaseBand" + juce::String (band));
}

template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

float stripCentre (int band)
{
    return 20.0f * (float) band + 10.0f;
}

class SpectrumWidgetTest : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < bandCount; ++i)
        {
            auto band = std::make_unique<TVKSpectrumWidgetBand> (&processor);
            band->position = ((float) i + 0.5f) / (float) bandCount;
            // Distinct defaults, so a reset shows which band it reached.
            band->defaultValue = 0.1f * (float) (i + 1);
            band->attachToValueTree (caseNode, bandProperty (i));
            widget.bands.push_back (std::move (band));
        }

        widget.setBounds (0, 0, widgetWidth, widgetHeight);
        setAll (0.0f);
    }

    void TearDown() override
    {
        for (int i = 0; i < bandCount; ++i)
            nodeTree().removeProperty (bandProperty (i), nullptr);

        orvia::test::closeMenus();
    }

    juce::ValueTree& nodeTree() { return realProcessor().getParameterManager()->getNodeValueTree (caseNode); }

    void setAll (float value)
    {
        for (auto& band : widget.bands)
            band->setValue (value);
    }

    double stored (int band) { return (double) nodeTree()[bandProperty (band)]; }

    juce::MouseEvent event (float x, float y, int keys = 0, int button = juce::ModifierKeys::leftButtonModifier)
    {
        return orvia::test::pressOn (widget, { x, y }, juce::ModifierKeys (keys | button));
    }

    void press (float x, float y, int keys = 0) { widget.mouseDown (event (x, y, keys)); }
    void drag (float x, float y, int keys = 0) { widget.mouseDrag (event (x, y, keys)); }
    void release (float x, float y) { widget.mouseUp (event (x, y)); }

    TVKSpectrumWidgetBase widget { &processor };
};

void expectStrip (const juce::Rectangle<float>& strip, float left, float width, int band)
{
    EXPECT_NEAR (strip.getX(), left, 1.0e-4f) << "band " << band;
    EXPECT_NEAR (strip.getWidth(), width, 1.0e-4f) << "band " << band;
    EXPECT_EQ (strip.getY(), 0.0f) << "band " << band;
    EXPECT_EQ (strip.getHeight(), (float) widgetHeight) << "band " << band;
}

TEST_F (SpectrumWidgetTest, StripsReachHalfWayToTheNeighbours)
{
    for (int i = 0; i < bandCount; ++i)
        expectStrip (widget.bands[(size_t) i]->bounds, 20.0f * (float) i, 20.0f, i);

    // An edge two strips share belongs to the left one.
    press (widget.bands[1]->bounds.getRight(), 50.0f);
    EXPECT_NEAR (stored (1), 0.5, 1.0e-6);
    EXPECT_DOUBLE_EQ (stored (2), 0.0);

    // Uneven positions: the outer strips still reach the edges.
    widget.bands.resize (3);
    widget.bands[0]->position = 0.2f;
    widget.bands[1]->position = 0.4f;
    widget.bands[2]->position = 0.6f;
    widget.resized();
    expectStrip (widget.bands[0]->bounds, 0.0f, 36.0f, 0);
    expectStrip (widget.bands[1]->bounds, 36.0f, 24.0f, 1);
    expectStrip (widget.bands[2]->bounds, 60.0f, 60.0f, 2);

    widget.bands.resize (1);
    widget.resized();
    expectStrip (widget.bands[0]->bounds, 0.0f, 120.0f, 0);
}

// A fast stroke fills the bands it skipped along the line between its two
// points: moving right up to the band before the new point, moving left down
// to the new point's band.
TEST_F (SpectrumWidgetTest, FastStrokeFillsTheSkippedBandsAlongTheLine)
{
    press (stripCentre (2), 80.0f);
    EXPECT_NEAR (stored (2), 0.2, 1.0e-6);
    drag (stripCentre (5), 20.0f);

    // 0.8 at band 2 toward 0.2 at band 5, a third of the way per band.
    EXPECT_NEAR (stored (2), 0.2, 1.0e-6);
    EXPECT_NEAR (stored (3), 0.4, 1.0e-6);
    EXPECT_NEAR (stored (4), 0.6, 1.0e-6);
    EXPECT_DOUBLE_EQ (stored (5), 0.0) << "left for the stroke's next point";
    EXPECT_DOUBLE_EQ (stored (1), 0.0);

    drag (stripCentre (5), 20.0f);
    EXPECT_NEAR (stored (5), 0.8, 1.0e-6);
    release (stripCentre (5), 20.0f);

    setAll (0.0f);
    press (stripCentre (5), 80.0f);
    drag (stripCentre (2), 20.0f);
    EXPECT_NEAR (stored (5), 0.2, 1.0e-6);
    EXPECT_NEAR (stored (4), 0.4, 1.0e-6);
    EXPECT_NEAR (stored (3), 0.6, 1.0e-6);
    EXPECT_NEAR (stored (2), 0.8, 1.0e-6) << "the new point's band takes its own height";
    EXPECT_DOUBLE_EQ (stored (1), 0.0);
}

// Points beyond the sides draw into the outermost bands; the height is
// limited to the widget.
struct OutsideCase
{
    const char* name;
    float x;
    float y;
    int band;
    double value;
};

class SpectrumOutsideTest : public SpectrumWidgetTest, public ::testing::WithParamInterface<OutsideCase>
{
};

TEST_P (SpectrumOutsideTest, DrawsIntoTheOutermostBand)
{
    const auto param = GetParam();
    press (param.x, param.y);

    for (int i = 0; i < bandCount; ++i)
        EXPECT_NEAR (stored (i), i == param.band ? param.value : 0.0, 1.0e-6) << "band " << i;
}

INSTANTIATE_TEST_SUITE_P (Points, SpectrumOutsideTest,
                          ::testing::Values (OutsideCase { "LeftEdge", 0.0f, 50.0f, 0, 0.5 },
                                             OutsideCase { "LeftOfTheWidget", -30.0f, 25.0f, 0, 0.75 },
                                             OutsideCase { "RightEdge", 120.0f, 50.0f, 5, 0.5 },
                                             OutsideCase { "RightOfTheWidget", 400.0f, 75.0f, 5, 0.25 },
                                             OutsideCase { "AboveTheTop", stripCentre (3), -40.0f, 3, 1.0 },
                                             OutsideCase { "BelowTheBottom", stripCentre (3), 300.0f, 3, 0.0 }),
                          caseName<OutsideCase>);

// After a release, or after leaving the widget, the next point starts a new
// stroke: it sets only its own band, with nothing filled from the old one.
TEST_F (SpectrumWidgetTest, FirstPointOfAStrokeSetsOnlyItsBand)
{
    press (stripCentre (0), 10.0f);
    release (stripCentre (0), 10.0f);
    setAll (0.0f);

    press (stripCentre (4), 50.0f);
    EXPECT_NEAR (stored (4), 0.5, 1.0e-6);

    for (int i : { 0, 1, 2, 3, 5 })
        EXPECT_DOUBLE_EQ (stored (i), 0.0) << "band " << i;

    widget.mouseExit (event (stripCentre (4), 50.0f));
    EXPECT_EQ (widget.lastPoint, TVKSpectrumWidgetBase::noPoint);
    drag (stripCentre (1), 30.0f);
    EXPECT_NEAR (stored (1), 0.7, 1.0e-6);

    for (int i : { 0, 2, 3, 5 })
        EXPECT_DOUBLE_EQ (stored (i), 0.0) << "band " << i;
}

// Ctrl limits a stroke across all six bands to every other band; Shift
// resets the crossed bands to their own defaults instead of drawing.
struct ModifierCase
{
    const char* name;
    int keys;
    std::array<bool, bandCount> changed;
    bool resets;
};

class SpectrumModifierTest : public SpectrumWidgetTest, public ::testing::WithParamInterface<ModifierCase>
{
};

TEST_P (SpectrumModifierTest, StrokeOverAllBandsChangesTheChosenOnes)
{
    const auto param = GetParam();
    constexpr double before = 0.95;
    setAll ((float) before);

    // Band 0 to band 5 and a second point on band 5, all at height 0.25.
    press (stripCentre (0), 75.0f, param.keys);
    drag (stripCentre (5), 75.0f, param.keys);
    drag (stripCentre (5), 75.0f, param.keys);

    for (int i = 0; i < bandCount; ++i)
    {
        const auto expected = ! param.changed[(size_t) i] ? before
                              : param.resets              ? (double) widget.bands[(size_t) i]->defaultValue
                                                          : 0.25;
        EXPECT_NEAR (stored (i), expected, 1.0e-6) << "band " << i;
    }
}

constexpr auto ctrl = juce::ModifierKeys::commandModifier;
constexpr auto alt = juce::ModifierKeys::altModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;

INSTANTIATE_TEST_SUITE_P (
    Keys, SpectrumModifierTest,
    ::testing::Values (ModifierCase { "None", 0, { true, true, true, true, true, true }, false },
                       ModifierCase { "Ctrl", ctrl, { true, false, true, false, true, false }, false },
                       ModifierCase { "CtrlAlt", ctrl | alt, { false, true, false, true, false, true }, false },
                       ModifierCase { "AltAlone", alt, { true, true, true, true, true, true }, false },
                       ModifierCase { "Shift", shift, { true, true, true, true, true, true }, true },
                       ModifierCase { "ShiftCtrl", shift | ctrl, { true, false, true, false, true, false }, true }),
    caseName<ModifierCase>);

TEST_F (SpectrumWidgetTest, BandWithAnIntervalStoresMultiplesAndDrawsTheSnappedValue)
{
    auto& band = *widget.bands[2];
    band.range = juce::NormalisableRange<float> (-5.0f, 5.0f, 2.5f);
    band.defaultValue = 1.0f;

    // 0.63 of the way up is 1.3, which snaps to 2.5: 0.75 of the range.
    press (stripCentre (2), 37.0f);
    EXPECT_DOUBLE_EQ (stored (2), 2.5);
    EXPECT_FLOAT_EQ (band.getNormalisedValue(), 0.75f);

    band.setValue (-3.0f);
    EXPECT_DOUBLE_EQ (stored (2), -2.5);
    band.resetToDefault();
    EXPECT_DOUBLE_EQ (stored (2), 0.0) << "a default between multiples snaps as well";

    // A value written elsewhere is read snapped: 3.6 reads as 2.5.
    nodeTree().setProperty (bandProperty (2), 3.6, nullptr);
    EXPECT_FLOAT_EQ (band.getNormalisedValue(), 0.75f);

    const auto image = orvia::test::freshSnapshot (widget);
    const auto violet = TVKSpectrumWidgetBase::lineColour;
    // The line sits across the strip at y = 25 (the snapped value), not at
    // y = 14 (the stored one).
    EXPECT_EQ (image.getPixelAt (50, 25), violet);
    EXPECT_EQ (image.getPixelAt (41, 24), violet);
    EXPECT_EQ (image.getPixelAt (59, 24), violet);
    EXPECT_EQ (image.getPixelAt (50, 14).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 27).getAlpha(), 0);
    // The other bands sit at 0: their lines lie along the bottom edge.
    EXPECT_EQ (image.getPixelAt (10, 99), violet);
    EXPECT_EQ (image.getPixelAt (10, 50).getAlpha(), 0);
}

TEST_F (SpectrumWidgetTest, DoubleClickAndMenuResetTheBandUnderThePoint)
{
    setAll (0.9f);
    widget.mouseDoubleClick (event (stripCentre (3), 10.0f));
    EXPECT_NEAR (stored (3), 0.4, 1.0e-6);

    // The right and bottom edges of the widget lie in no strip.
    widget.mouseDoubleClick (event (120.0f, 10.0f));
    widget.mouseDoubleClick (event (stripCentre (1), 100.0f));

    for (int i : { 0, 1, 2, 4, 5 })
        EXPECT_NEAR (stored (i), 0.9, 1.0e-6) << "band " << i;

    const auto menu = TVKSpectrumWidgetBase::createContextMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1);
    EXPECT_EQ (items.getItem().text, "Reset band");
    EXPECT_FALSE (items.next());

    widget.performContextMenuResult (0, { stripCentre (5), 50.0f });
    EXPECT_NEAR (stored (5), 0.9, 1.0e-6) << "a dismissed menu changes nothing";
    widget.performContextMenuResult (1, { stripCentre (5), 50.0f });
    EXPECT_NEAR (stored (5), 0.6, 1.0e-6);
}

TEST_F (SpectrumWidgetTest, RightButtonNeverDraws)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    setAll (0.9f);
    orvia::test::QuietWindow window ({ widgetWidth, widgetHeight });
    window.addAndMakeVisible (widget);

    widget.mouseDown (event (stripCentre (1), 50.0f, 0, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (orvia::test::closeMenus()) << "the band menu opens instead";
    widget.mouseDrag (event (stripCentre (4), 50.0f, 0, juce::ModifierKeys::rightButtonModifier));

    for (int i = 0; i < bandCount; ++i)
        EXPECT_NEAR (stored (i), 0.9, 1.0e-6) << "band " << i;

    window.removeChildComponent (&widget);
}

TEST_F (SpectrumWidgetTest, StrokesNeedBandsAndAnArea)
{
    setAll (0.9f);
    widget.setSize (widgetWidth, 0);
    press (stripCentre (1), 0.0f);
    widget.setSize (0, widgetHeight);
    press (-5.0f, 50.0f);

    for (int i = 0; i < bandCount; ++i)
        EXPECT_NEAR (stored (i), 0.9, 1.0e-6) << "band " << i;

    TVKSpectrumWidgetBase empty { &processor };
    empty.setSize (widgetWidth, widgetHeight);
    empty.mouseDown (orvia::test::pressOn (empty, { 10.0f, 10.0f }));
    empty.mouseDoubleClick (orvia::test::pressOn (empty, { 10.0f, 10.0f }));
    EXPECT_EQ (empty.lastBand, -1);
}
} // namespace

namespace
{
class SpectrumLifetime : public SpectrumWidgetTest
{
};

TEST_F (SpectrumLifetime, MenuClosingAfterTheWidgetIsGoneDoesNothing)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    auto window = std::make_unique<orvia::test::QuietWindow> (juce::Point<int> { widgetWidth, widgetHeight });
    auto doomed = std::make_unique<TVKSpectrumWidgetBase> (&processor);
    auto band = std::make_unique<TVKSpectrumWidgetBand> (&processor);
    band->defaultValue = 0.5f;
    band->attachToValueTree (caseNode, bandProperty (0));
    band->setValue (0.9f);
    doomed->bands.push_back (std::move (band));
    doomed->setBounds (0, 0, widgetWidth, widgetHeight);
    window->addAndMakeVisible (*doomed);

    doomed->mouseDown (
        orvia::test::pressOn (*doomed, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    doomed.reset();

    EXPECT_TRUE (orvia::test::closeMenus());
    EXPECT_NEAR (stored (0), 0.9, 1.0e-6);
}
} // namespace
