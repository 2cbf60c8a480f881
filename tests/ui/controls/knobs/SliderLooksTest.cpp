#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "graph/TVKNodeHandler_Parameters.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "nodes/readouts/TVKLevelReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "services/TVKGlobalInfo.h"
#include "ui/controls/knobs/TVKKnobStyleFactory.h"
#include "ui/controls/knobs/TVKSliderLayers.h"
#include "ui/kit/KitImageProbes.h"

namespace
{
const juce::Colour midGrey { 0xff6f788a };
const juce::Colour lightGrey { 0xffa6aec0 };
constexpr int outputNode = 163;
// The vocoder output node's gain, -60 to +24 dB.
constexpr int outputGainParameter = 1146;

// A knob of one style, unbound, its layers painted one at a time.
class SliderLooksTest : public orvia::test::KitProcessorSuite
{
protected:
    TVKSliderLayerGroup& build (int style)
    {
        createKnobLayerGroup (knob, style);
        auto* group = dynamic_cast<TVKSliderLayerGroup*> (knob.layerGroup.get());
        EXPECT_NE (group, nullptr);
        return *group;
    }

    void setProportion (double proportion) { knob.setValue (knob.proportionOfLengthToValue (proportion)); }

    static juce::Image paintLayer (juce::Component& layer)
    {
        return layer.createComponentSnapshot (layer.getLocalBounds(), false);
    }

    TVKParameterKnob knob { &processor, nullptr };
};

struct ThumbPixel
{
    const char* name;
    int style;
    double proportion;
    int x, y;
    // The bar's own colour fully there, or the pixel left blank.
    bool inked;
};

class HorizontalThumbPixels : public SliderLooksTest, public ::testing::WithParamInterface<ThumbPixel>
{
};

TEST_P (HorizontalThumbPixels, ThumbEdgesLieWhereTheValuePutsThem)
{
    const auto& c = GetParam();
    auto& group = build (c.style);
    setProportion (c.proportion);

    const auto picture = paintLayer (*group.thumb);
    const auto pixel = picture.getPixelAt (c.x, c.y);

    if (c.inked)
        EXPECT_EQ (pixel, midGrey) << pixel.toDisplayString (true);
    else
        EXPECT_NE (pixel, midGrey) << pixel.toDisplayString (true);
}

// Small: body x 5..13 at the minimum (cx 9), 102..110 at the maximum; row 8
// is clear of the rounded corners and the grip. Glide at p 0.5 has cx 36.5,
// rounded to 37: its bar covers whole pixels 34..39. Tiny at p 0.5 has cx
// 46.5, so its bar edge at 43.5 half-covers pixel 43. At the ends the Tiny
// bar is cut by the track's 2.5 px corners.
// clang-format off
const ThumbPixel thumbPixels[] {
    { "SmallMinLeftEdge", 6, 0.0, 5, 8, true },   { "SmallMinBeforeLeft", 6, 0.0, 4, 8, false },
    { "SmallMinRightEdge", 6, 0.0, 12, 8, true }, { "SmallMinAfterRight", 6, 0.0, 13, 8, false },
    { "SmallMaxLeftEdge", 6, 1.0, 102, 8, true }, { "SmallMaxBeforeLeft", 6, 1.0, 101, 8, false },
    { "SmallMaxRightEdge", 6, 1.0, 109, 8, true }, { "SmallMaxAfterRight", 6, 1.0, 110, 8, false },
    { "GlideWholePixelLeft", 14, 0.5, 34, 7, true }, { "GlideBeforeLeft", 14, 0.5, 33, 7, false },
    { "TinyHalfCoveredEdge", 12, 0.5, 43, 7, false }, { "TinyInside", 12, 0.5, 44, 7, true },
    { "TinyMinMiddleRow", 12, 0.0, 2, 7, true },   { "TinyMinCornerCut", 12, 0.0, 0, 5, false },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Looks, HorizontalThumbPixels, ::testing::ValuesIn (thumbPixels),
                          [] (const ::testing::TestParamInfo<ThumbPixel>& testCase) { return testCase.param.name; });

TEST_F (SliderLooksTest, TinyEdgeIsBlendedWhereGlideSnapsToWholePixels)
{
    auto& tiny = build (12);
    setProportion (0.5);
    const auto tinyEdge = paintLayer (*tiny.thumb).getPixelAt (43, 7);
    EXPECT_GT (tinyEdge.getAlpha(), 0);
    EXPECT_LT (tinyEdge.getAlpha(), 255);
}

// The thumbs with shadows cache them: a thumb that moved must not leave its
// old shadow behind.
TEST_F (SliderLooksTest, MovedThumbTakesItsShadowAlong)
{
    for (const auto style : { 6, 9 })
    {
        auto& group = build (style);
        setProportion (0.0);
        const auto atStart = paintLayer (*group.thumb);
        const auto oldBodyX = (int) group.thumb->getValueX() - 2;
        ASSERT_GT (atStart.getPixelAt (oldBodyX, 8).getAlpha(), 0);

        setProportion (1.0);
        const auto atEnd = paintLayer (*group.thumb);
        EXPECT_EQ (atEnd.getPixelAt (oldBodyX, 8).getAlpha(), 0) << "style " << style;
        EXPECT_GT (atEnd.getPixelAt ((int) group.thumb->getValueX() - 2, 8).getAlpha(), 0) << "style " << style;
    }
}

struct VerticalBand
{
    const char* name;
    double proportion;
    int y;
    juce::uint32 colour; // 0: blank
};

class VerticalMiniThumb : public SliderLooksTest, public ::testing::WithParamInterface<VerticalBand>
{
};

// Bands centred on y 44 at the minimum, clipped by the track to their upper
// half, and on y 8 at the maximum, clipped to their lower half.
TEST_P (VerticalMiniThumb, BandsSitOnTheValueAndStayInsideTheTrack)
{
    const auto& c = GetParam();
    auto& group = build (8);
    setProportion (c.proportion);
    const auto pixel = paintLayer (*group.thumb).getPixelAt (20, c.y);
    EXPECT_EQ (pixel.getARGB(), c.colour) << pixel.toDisplayString (true);
}

INSTANTIATE_TEST_SUITE_P (Looks, VerticalMiniThumb,
                          ::testing::Values (VerticalBand { "MinLightBand", 0.0, 42, 0xffa6aec0 },
                                             VerticalBand { "MinCentreLine", 0.0, 43, 0xff6f788a },
                                             VerticalBand { "MinClippedBelowTrack", 0.0, 44, 0 },
                                             VerticalBand { "MaxCentreLine", 1.0, 8, 0xff6f788a },
                                             VerticalBand { "MaxLightBand", 1.0, 10, 0xffa6aec0 },
                                             VerticalBand { "MaxClippedAboveTrack", 1.0, 7, 0 }),
                          [] (const ::testing::TestParamInfo<VerticalBand>& testCase) { return testCase.param.name; });

TEST_F (SliderLooksTest, VerticalMeterGroupPutsItsLabelBelowItsContainerAndRedrawsEveryFrame)
{
    auto& group = build (11);
    EXPECT_EQ (group.getFixedBounds().getHeight(), 176);
    EXPECT_GT (group.getLabelY(), 176);
    EXPECT_FALSE (group.isBufferedToImage());
}

// The vertical meter look on a bound knob, in a stand-in for its 40 x 176
// container holding the knob and the parameter's label where the container
// puts them: the label's top is the group's label y when it has one, else 20
// above the bottom.
class VerticalLookInContainer : public SliderLooksTest
{
protected:
    juce::Image paintInContainer (int style)
    {
        parameterAt (outputGainParameter).setValue (0.5f);
        knob.setParameter (outputGainParameter);
        auto& group = build (style);
        const auto size = group.getFixedBounds();

        juce::Component container;
        container.setSize (size.getWidth(), size.getHeight());
        container.addAndMakeVisible (knob);
        knob.setBounds (group.getKnobBounds());

        juce::Label label;
        label.setText (parameterAt (outputGainParameter).getSpec().shortName, juce::dontSendNotification);
        label.setFont (group.getLabelFont());
        label.setJustificationType (group.getLabelJustification());
        label.setColour (juce::Label::textColourId, group.getLabelColour());
        const auto width = (int) (group.getLabelWidthProportion() * (float) size.getWidth());
        const auto top = group.getLabelY() != 0 ? group.getLabelY() : size.getHeight() - 20;
        label.setBounds (size.getWidth() / 2 - width / 2, top, width, group.getLabelY() != 0 ? 14 : 16);
        container.addAndMakeVisible (label);

        auto picture = container.createComponentSnapshot (container.getLocalBounds(), false);
        container.removeChildComponent (&knob);
        return picture;
    }

    // Inked pixels of the container outside the knob's rectangle.
    int inkedOutsideKnob (const juce::Image& picture) const
    {
        const auto area = knob.getBounds();
        int inked = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                inked += ! area.contains (x, y) && picture.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return inked;
    }
};

TEST_F (VerticalLookInContainer, MeterGroupDrawsNoTextsAndItsLabelFallsBelowItsContainer)
{
    // The mini look's label shows under its knob, so the probe sees a label.
    EXPECT_GT (inkedOutsideKnob (paintInContainer (8)), 0);

    const auto picture = paintInContainer (11);
    EXPECT_EQ (inkedOutsideKnob (picture), 0) << "a label inside the container";

    // In the knob: only the modulation strips, the bars and the thumb's caps
    // at the value's height (y 78 at 0.5), each with a pixel of edge.
    const auto origin = knob.getPosition();
    const auto capTop = (int) (2.0f + 152.0f - (float) knob.valueToProportionOfLength (knob.getValue()) * 152.0f) - 2;
    const juce::Rectangle<int> drawn[] { { -1, 1, 5, 154 }, { 8, 1, 14, 154 }, { 1, capTop - 1, 28, 6 } };

    for (int y = 0; y < knob.getHeight(); ++y)
        for (int x = 0; x < knob.getWidth(); ++x)
        {
            if (std::any_of (std::begin (drawn), std::end (drawn), [&] (auto r) { return r.contains (x, y); }))
                continue;
            ASSERT_EQ (picture.getPixelAt (origin.x + x, origin.y + y).getAlpha(), 0) << "ink at " << x << ", " << y;
        }
}

// The output gain's level meter fed by a readout the case writes.
class SliderMeterTest : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        readouts.setNodeQuery ([this] (int node) -> TVKReadout* { return node == outputNode ? &levels : nullptr; });
        processor.readoutProvider = &readouts;

        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 50, 50, 300, 100 });
        knob = std::make_unique<TVKParameterKnob> (&processor, nullptr);
        knob->setParameter (outputGainIndex());
        createKnobLayerGroup (*knob, 10);
        window->addAndMakeVisible (*knob);
        auto& group = dynamic_cast<TVKSliderLayerGroup&> (*knob->layerGroup);
        meter = &dynamic_cast<TVKSliderMeterLargeTrack&> (*group.track).meter;
        ASSERT_TRUE (meter->isShowing());
    }

    void TearDown() override
    {
        knob.reset();
        window.reset();
    }

    int outputGainIndex()
    {
        EXPECT_EQ (parameterAt (outputGainParameter).getSpec().nodeID, outputNode);
        return outputGainParameter;
    }

    void feed (float left, float right, int frames = 1)
    {
        levels.meters[TVKLevelReadout::outputLeft].set (left);
        levels.meters[TVKLevelReadout::outputRight].set (right);
        for (int i = 0; i < frames; ++i)
            meter->vBlankCallback();
    }

    float dt() { return (float) (processor.getGlobalInfo()->getMsPerFrame() / 1000.0); }

    TVKLevelReadout levels;
    TVKReadoutProvider readouts;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    std::unique_ptr<TVKParameterKnob> knob;
    TVKSliderMeter* meter = nullptr;
};

TEST_F (SliderMeterTest, SpansTheGainRangeEndingAtFullScale)
{
    feed (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter->minDb, -84.0f);
    EXPECT_FLOAT_EQ (meter->maxDb, 0.0f);
    EXPECT_FLOAT_EQ (meter->levelA, -84.0f);
}

TEST_F (SliderMeterTest, ConstantLevelIsApproachedByHalvingTheDistance)
{
    for (int n = 1; n <= 6; ++n)
    {
        feed (0.5f, 0.5f);
        EXPECT_NEAR (meter->smoothedA, 0.5f * (1.0f - std::pow (2.0f, (float) -n)), 1.0e-6f) << n;
    }
}

TEST_F (SliderMeterTest, FullScaleIsAClipThatFadesOverOneSecondWhileTheBarsFall)
{
    feed (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter->levelA, 0.0f);
    EXPECT_FLOAT_EQ (meter->holdA, 0.0f);
    EXPECT_FLOAT_EQ (meter->clipAlphaA, 1.0f);
    EXPECT_FLOAT_EQ (meter->clipAlphaB, 0.0f);

    feed (0.0f, 0.0f);
    // Silence: the fall rates bound each frame's drop.
    EXPECT_NEAR (meter->levelA, -90.0f * dt(), 1.0e-4f);
    EXPECT_NEAR (meter->holdA, -45.0f * dt(), 1.0e-4f);
    EXPECT_NEAR (meter->clipAlphaA, 1.0f - dt(), 1.0e-5f);

    const auto framesPerSecond = (int) std::ceil (1.0f / dt());
    feed (0.0f, 0.0f, framesPerSecond);
    EXPECT_LE (meter->clipAlphaA, 0.0f + 1.0e-5f);
    // The last decibels close by halves.
    EXPECT_NEAR (meter->levelA, -84.0f, 0.1f);
}

TEST_F (SliderMeterTest, HalfTheSpanFillsHalfABar)
{
    feed (0.0f, 0.0f);
    meter->levelA = meter->levelB = -42.0f;
    meter->holdA = meter->holdB = -42.0f;
    const auto picture = meter->createComponentSnapshot (meter->getLocalBounds(), false);
    const auto& bar = meter->barA;
    const auto middleRow = (int) bar.getCentreY();
    const auto half = (int) (bar.getX() + bar.getWidth() / 2.0f);
    EXPECT_EQ (picture.getPixelAt (half - 1, middleRow), juce::Colour (0xff8d7aff));
    EXPECT_EQ (picture.getPixelAt (half + 1, middleRow).getAlpha(), 0);
}

// A range that does not run upwards leaves the meter no span: empty bars,
// not bars of an undefined length.
TEST_F (SliderMeterTest, ZeroSpanDrawsEmptyBars)
{
    feed (0.0f, 0.0f);
    meter->minDb = meter->maxDb = 0.0f;
    meter->levelA = meter->levelB = meter->holdA = meter->holdB = 0.0f;
    const auto picture = meter->createComponentSnapshot (meter->getLocalBounds(), false);
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (SliderMeterTest, HiddenAndShownAgainRestartsFromTheFloor)
{
    feed (0.5f, 0.5f, 30);
    EXPECT_GT (meter->levelA, -10.0f);
    knob->setVisible (false);
    feed (0.5f, 0.5f);
    EXPECT_FLOAT_EQ (meter->levelA, -84.0f);
    EXPECT_FLOAT_EQ (meter->smoothedA, 0.0f);
    knob->setVisible (true);
    feed (0.5f, 0.5f);
    // Halfway from the floor towards the first averaged level.
    EXPECT_NEAR (meter->levelA, (-84.0f + 20.0f * std::log10 (0.25f)) * 0.5f, 1.0e-4f);
}

TEST_F (SliderMeterTest, SilenceAtTheFloorCausesNoRepaints)
{
    feed (0.0f, 0.0f, 3);
    EXPECT_FALSE (meter->needsRepaint);
    const auto before = meter->levelA;
    feed (0.0f, 0.0f);
    EXPECT_EQ (meter->levelA, before);
}

// A new reading repaints the two bars only, and the knob then looks as after
// a full repaint: rising, clipping, the clip marker fading and the bars falling.
TEST_F (SliderMeterTest, ReadingsRepaintOnlyTheBarsAsAFullRepaintWouldShow)
{
    struct Case
    {
        const char* what;
        float left, right;
        int frames;
    };

    const Case cases[] = {
        { "rising", 0.3f, 0.1f, 1 },  { "apart", 0.05f, 0.6f, 2 },
        { "a clip", 1.0f, 0.2f, 1 },  { "the marker fading", 0.2f, 0.2f, 20 },
        { "falling", 0.0f, 0.0f, 8 },
    };

    ASSERT_FALSE (meter->barA.isEmpty());
    auto noise = 0;

    for (const auto scale : { 1, 2 })
    {
        feed (0.0f, 0.0f, 200);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (scale) + " " + c.what);
            const auto repaint =
                orvia::test::repaintOnlyWhatIsAsked (*knob, scale, [&] { feed (c.left, c.right, c.frames); });
            EXPECT_GT (repaint.changed, 0);
            EXPECT_EQ (repaint.missed, 0);
            EXPECT_LT (repaint.asked.getBounds().getHeight() * repaint.asked.getBounds().getWidth(),
                       meter->getWidth() * meter->getHeight());
            noise += repaint.clipEdgeNoise;
        }
    }

    std::cout << "meter: " << noise << " pixels a level or two off at clip edges" << std::endl;
}

struct BarPixel
{
    const char* name;
    int style;
    float amount;
    bool bipolar;
    int x, y;
    bool inBar;
};

// Value 0.5 with modulator 0 connected. Style 6: the bar starts at X(0.5) =
// 57.5, is 97 x amount long and spans y 6.625 to 10.375. Style 12: X(0.5) =
// 46.5, the bar lies above the track at y 0 to 3. Vertical style 8: Y(0.5) =
// 26, the bar stands right of the track at x 26 to 28 and grows upwards.
class SliderModulationSuite : public SliderLooksTest
{
protected:
    void SetUp() override
    {
        auto& real = realProcessor();
        processor.modulationManager = real.getModulationManager();
        processor.graphManager = real.getAudioGraphManager();
        auto* parameters = real.getParameterManager();
        for (int i = 0; i < parameters->getNumParameters() && target < 0; ++i)
        {
            // Modulators 0 and 1 must reach it (not one of their own parameters),
            // and value 0.5 must sit halfway along the slider.
            if (! parameters->getParameter (i)->getSpec().isModulatable ||
                ! real.getModulationManager()->canConnect (i, 0) || ! real.getModulationManager()->canConnect (i, 1))
                continue;
            parameterAt (i).setValue (0.5f);
            knob.setParameter (i);
            if (std::abs (knob.valueToProportionOfLength (knob.getValue()) - 0.5) < 1.0e-6)
                target = i;
        }
        ASSERT_GE (target, 0);
        real.getModulationManager()->connectModulator (target, 0, false);
        ASSERT_TRUE (real.getModulationManager()->isModulatorConnected (target, 0));
    }

    void TearDown() override
    {
        if (target >= 0)
            realProcessor().getModulationManager()->disconnectModulator (target, 0);
    }

    TVKSliderModulationLines& showModulator (int style)
    {
        auto& lines = *build (style).modulationLines;
        lines.shownModulator = 0;
        return lines;
    }

    int target = -1;
};

class SliderModulationBar : public SliderModulationSuite, public ::testing::WithParamInterface<BarPixel>
{
};

TEST_P (SliderModulationBar, BarRunsFromTheValueAlongTheAmount)
{
    const auto& c = GetParam();
    auto* modulation = realProcessor().getModulationManager();
    modulation->setModulationBipolar (target, 0, c.bipolar);
    modulation->setModulationAmount (target, 0, c.amount);

    auto& lines = showModulator (c.style);
    const auto colour = modulation->getConnectionColours (target, 0).first;

    const auto pixel = paintLayer (lines).getPixelAt (c.x, c.y);
    if (c.inBar)
        EXPECT_EQ (pixel, colour) << pixel.toDisplayString (true);
    else
        EXPECT_NE (pixel, colour) << pixel.toDisplayString (true);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Lines, SliderModulationBar, ::testing::Values (
    BarPixel { "UnipolarStart", 6, 0.25f, false, 60, 8, true }, BarPixel { "UnipolarEnd", 6, 0.25f, false, 79, 8, true },
    BarPixel { "UnipolarBeforeValue", 6, 0.25f, false, 55, 8, false }, BarPixel { "UnipolarPastEnd", 6, 0.25f, false, 83, 8, false },
    BarPixel { "UnipolarAboveBar", 6, 0.25f, false, 70, 5, false },
    BarPixel { "NegativeEnd", 6, -0.25f, false, 35, 8, true }, BarPixel { "NegativeNearValue", 6, -0.25f, false, 55, 8, true },
    BarPixel { "NegativePastEnd", 6, -0.25f, false, 31, 8, false }, BarPixel { "NegativeAfterValue", 6, -0.25f, false, 60, 8, false },
    BarPixel { "BipolarLeft", 6, 0.25f, true, 35, 8, true }, BarPixel { "BipolarRight", 6, 0.25f, true, 79, 8, true },
    BarPixel { "BipolarPastLeft", 6, 0.25f, true, 31, 8, false }, BarPixel { "BipolarPastRight", 6, 0.25f, true, 83, 8, false },
    BarPixel { "AboveTrackTopRow", 12, 0.25f, false, 55, 0, true }, BarPixel { "AboveTrackLastRow", 12, 0.25f, false, 55, 2, true },
    BarPixel { "AboveTrackGap", 12, 0.25f, false, 55, 3, false }, BarPixel { "AboveTrackInTrack", 12, 0.25f, false, 55, 7, false },
    BarPixel { "VerticalAboveValue", 8, 0.25f, false, 26, 20, true }, BarPixel { "VerticalSecondColumn", 8, 0.25f, false, 27, 20, true },
    BarPixel { "VerticalBelowValue", 8, 0.25f, false, 26, 29, false }, BarPixel { "VerticalLeftOfBar", 8, 0.25f, false, 25, 20, false },
    BarPixel { "VerticalRightOfBar", 8, 0.25f, false, 28, 20, false }),
    [] (const ::testing::TestParamInfo<BarPixel>& testCase) { return testCase.param.name; });
// clang-format on

enum class Shown
{
    span, // the pair's second colour
    bar,  // the pair's first colour
    notSpan,
    blank
};

struct SpanPixel
{
    int x, y;
    Shown shown;
};

struct SpanCase
{
    const char* name;
    int style;
    float amount;
    bool depthModulated;
    float range;
    bool bypassed;
    // The depth modulator's signal in the node's last block: the live amount
    // is amount + range x signal.
    float depthSignal;
    std::vector<SpanPixel> pixels;
};

// Modulator 0 at value 0.5, amount 0.2, its depth driven by modulator 1;
// the live amount is the node's, amount + range x the depth signal. Style 6:
// X(q) = 9 + 97 q, so X(0.5) = 57.5, X(0.6) = 67.2, X(0.7) = 76.9, X(0.75) =
// 81.75, X(0.8) = 86.6. A range of 0.1 puts the depth bar at X(0.7) to
// X(0.8), ticked at both ends, and the span from X(0.5) to X(0.8); a range
// of -0.1 the depth bar at X(0.6) to X(0.7), ticked there, and the span ends
// at X(0.7). The bar runs from X(0.5) by the live amount inside the span. A
// bypassed connection has no bar but keeps its span. Vertical style 8: Y(q)
// = 44 - 36 q, the depth bar at Y(0.8) = 15.2 to Y(0.7) = 18.8, the span from
// 15.2 down to the value at 26 and the bar up to 18.8, right of the track at
// x 26 to 28.
// clang-format off
const SpanCase spanCases[] {
    { "Unipolar", 6, 0.2f, true, 0.1f, false, 0.0f,
      { { 60, 8, Shown::bar }, { 75, 8, Shown::bar }, { 80, 8, Shown::span }, { 84, 8, Shown::span },
        { 76, 8, Shown::notSpan }, { 88, 8, Shown::notSpan }, { 55, 8, Shown::notSpan } } },
    { "NegativeRange", 6, 0.2f, true, -0.1f, false, 1.0f,
      { { 60, 8, Shown::bar }, { 72, 8, Shown::span }, { 67, 8, Shown::notSpan },
        { 80, 8, Shown::blank }, { 84, 8, Shown::blank } } },
    { "LiveAmount", 6, 0.2f, true, 0.1f, false, 0.5f,
      { { 60, 8, Shown::bar }, { 80, 8, Shown::bar }, { 83, 8, Shown::span }, { 85, 8, Shown::span } } },
    { "BypassedKeepsItsSpan", 6, 0.2f, true, 0.1f, true, 0.5f,
      { { 60, 8, Shown::span }, { 80, 8, Shown::span }, { 85, 8, Shown::span } } },
    { "BypassedWithoutDepth", 6, 0.25f, false, 0.0f, true, 0.0f,
      { { 60, 8, Shown::blank }, { 79, 8, Shown::blank } } },
    { "Vertical", 8, 0.2f, true, 0.1f, false, 0.0f,
      { { 26, 22, Shown::bar }, { 27, 20, Shown::bar }, { 27, 17, Shown::span }, { 26, 18, Shown::notSpan },
        { 26, 27, Shown::blank }, { 26, 13, Shown::blank }, { 25, 22, Shown::blank } } },
};
// clang-format on

class SliderModulationSpan : public SliderModulationSuite, public ::testing::WithParamInterface<SpanCase>
{
protected:
    void TearDown() override
    {
        if (target >= 0)
        {
            auto* modulation = realProcessor().getModulationManager();
            modulation->setModulationBypassed (target, 0, false);
            if (modulation->getConnection (target, 0).hasDepthModulation)
                modulation->disconnectDepthModulator (target, 1, 0);
            setDepthSignal (0.0f);
        }
        SliderModulationSuite::TearDown();
    }

    // What the audio thread leaves after a block of the prepared node with
    // the depth modulator at `signal`.
    void setDepthSignal (float signal)
    {
        auto& parameter = parameterAt (target);
        auto* node = processor.graphManager->getNodeProcessor (parameter.getSpec().nodeID);
        ASSERT_NE (node, nullptr);
        auto& handler = node->getParameterHandler();
        const auto& rows = handler.getParameters();
        const auto row = (int) (std::find (rows.begin(), rows.end(), &parameter) - rows.begin());
        ASSERT_LT (row, handler.getNumRows());
        handler.prepare();
        handler.getSlot (row, 0)->depthSignal = signal;
        (void) handler.computeModulatedValue (row, parameter, true, 0);
    }
};

TEST_P (SliderModulationSpan, SpanCoversTheSweptDepthInTheConnectionsColours)
{
    const auto& c = GetParam();
    auto* modulation = realProcessor().getModulationManager();
    modulation->setModulationBipolar (target, 0, false);
    modulation->setModulationAmount (target, 0, c.amount);

    if (c.depthModulated)
    {
        modulation->connectDepthModulator (target, 1, 0, false, false);
        modulation->setDepthModulationRange (target, 0, c.range);
        ASSERT_TRUE (modulation->getConnection (target, 0).hasDepthModulation);
        setDepthSignal (c.depthSignal);
    }

    modulation->setModulationBypassed (target, 0, c.bypassed);
    auto& lines = showModulator (c.style);
    const auto emphasised = modulation->highlightState->getEffectiveModulator();
    const auto pair = c.bypassed        ? TVKModulationManager::ColourPair { lightGrey, midGrey }
                      : emphasised == 0 ? modulation->getConnectionColours (target, 0)
                                        : modulation->getConnectionColoursFor (target, 0, 1);
    const auto picture = paintLayer (lines);

    for (const auto& probe : c.pixels)
    {
        const auto pixel = picture.getPixelAt (probe.x, probe.y);
        const auto where = juce::String (probe.x) + ", " + juce::String (probe.y) + ": " + pixel.toDisplayString (true);

        switch (probe.shown)
        {
            case Shown::span:
                EXPECT_EQ (pixel, pair.second) << where;
                break;
            case Shown::bar:
                EXPECT_EQ (pixel, pair.first) << where;
                break;
            case Shown::notSpan:
                EXPECT_NE (pixel, pair.second) << where;
                break;
            case Shown::blank:
                EXPECT_EQ (pixel.getAlpha(), 0) << where;
                break;
        }
    }

    if (c.bypassed)
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                ASSERT_NE (picture.getPixelAt (x, y), pair.first) << "a bar at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Lines, SliderModulationSpan, ::testing::ValuesIn (spanCases),
                          [] (const ::testing::TestParamInfo<SpanCase>& testCase) { return testCase.param.name; });

TEST_F (SliderLooksTest, UnboundOrUnshownModulatorDrawsNoBar)
{
    auto& group = build (6);
    group.modulationLines->shownModulator = 0;
    const auto picture = paintLayer (*group.modulationLines);
    EXPECT_EQ (picture.getPixelAt (70, 8).getAlpha(), 0);
}

struct CaptionColumn
{
    const char* name;
    int style;
    int column;
};

class DryCaption : public SliderLooksTest, public ::testing::WithParamInterface<CaptionColumn>
{
};

// "Dry" stands left of the track, inside its column.
TEST_P (DryCaption, CaptionStaysInItsColumnLeftOfTheTrack)
{
    const auto& c = GetParam();
    auto& group = build (c.style);
    const auto picture = paintLayer (*group.track);
    const auto trackLeft = (int) group.track->trackBounds.getX();

    int rightmost = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < trackLeft; ++x)
            if (picture.getPixelAt (x, y).getAlpha() > 0)
                rightmost = std::max (rightmost, x);

    EXPECT_GT (rightmost, 0) << "no caption";
    EXPECT_LT (rightmost, c.column);
}

INSTANTIATE_TEST_SUITE_P (Looks, DryCaption,
                          ::testing::Values (CaptionColumn { "DryWet", 13, 26 },
                                             CaptionColumn { "MiniXYDryWet", 15, 38 }),
                          [] (const ::testing::TestParamInfo<CaptionColumn>& testCase) { return testCase.param.name; });

struct CollabText
{
    const char* name;
    float value;
    bool light;
};

class CollabTextColour : public SliderLooksTest, public ::testing::WithParamInterface<CollabText>
{
};

// Over the rising level the value text is light up to 0.55 and dark above.
TEST_P (CollabTextColour, TextTurnsDarkAboveTheThreshold)
{
    const auto& c = GetParam();
    parameterAt (0).setValue (c.value);
    knob.setParameter (0);
    knob.setBounds (0, 0, 120, 40);
    createKnobLayerGroup (knob, 16);
    ASSERT_NE (knob.layerGroup, nullptr);
    const auto picture = knob.layerGroup->createComponentSnapshot (knob.layerGroup->getLocalBounds(), false);

    float brightest = 0.0f, darkest = 1.0f;
    for (int y = 20; y < 34; ++y)
        for (int x = 9; x < 60; ++x)
        {
            const auto brightness = picture.getPixelAt (x, y).getBrightness();
            brightest = std::max (brightest, brightness);
            darkest = std::min (darkest, brightness);
        }

    if (c.light)
        EXPECT_GT (brightest, 0.9f);
    else
        EXPECT_LT (darkest, 0.3f);
    // The other colour is absent: the fill lies between the two.
    if (c.light)
        EXPECT_GT (darkest, 0.3f);
    else
        EXPECT_LT (brightest, 0.9f);
}

INSTANTIATE_TEST_SUITE_P (Looks, CollabTextColour,
                          ::testing::Values (CollabText { "AtThreshold", 0.55f, true },
                                             CollabText { "JustAbove", 0.56f, false }),
                          [] (const ::testing::TestParamInfo<CollabText>& testCase) { return testCase.param.name; });

class MiniXYThumbOnScreen : public orvia::test::KnobOnScreenSuite
{
protected:
    // The top of the cap, where its gradient starts in colour A.
    juce::Colour capTop()
    {
        auto& thumb = *dynamic_cast<TVKSliderLayerGroup&> (*knob->layerGroup).thumb;
        const auto picture = thumb.createComponentSnapshot (thumb.getLocalBounds(), false);
        return picture.getPixelAt ((int) thumb.getValueX() - 2, 5);
    }

    static bool closerTo (juce::Colour seen, juce::Colour a, juce::Colour b)
    {
        auto distance = [seen] (juce::Colour other)
        {
            return std::abs (seen.getRed() - other.getRed()) + std::abs (seen.getGreen() - other.getGreen()) +
                   std::abs (seen.getBlue() - other.getBlue());
        };
        return distance (a) < distance (b);
    }
};

TEST_F (MiniXYThumbOnScreen, HeldButtonKeepsTheDragGradientOutsideTheKnob)
{
    createKnobLayerGroup (*knob, 15);
    const juce::Colour dragTop { 0xff3a4d97 }, idleTop { 0xff8d7aff };
    EXPECT_TRUE (closerTo (capTop(), idleTop, dragTop));

    mouse.press (*knob, centre());
    mouse.dragTo (*knob, centre() + juce::Point<int> (0, 200));
    EXPECT_TRUE (closerTo (capTop(), dragTop, idleTop)) << capTop().toDisplayString (true);

    mouse.release (*knob, centre() + juce::Point<int> (0, 200));
    EXPECT_TRUE (closerTo (capTop(), idleTop, dragTop));
}
} // namespace
