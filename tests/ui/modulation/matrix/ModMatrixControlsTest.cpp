/*
 * Checks the matrix's small controls one at a time: the list's scroll bar drawing, the slider cell
 * for an amount and the skew curve. The scroll bar cases work on static helpers and an offscreen
 * image. The slider and skew cases build a control on the real interface in SetUp and feed it
 * hand-made mouse events through dragBy(). Where a control is bound to a connection, the test
 * connects first, attaches the control to the node's property, acts, then reads the result back
 * from the modulation manager. Controls are destroyed before MatrixSuite::TearDown disconnects
 * everything.
 */
#include <cmath>

#include "MatrixTestSupport.h"
#include "parameters/TVKTextToValue.h"
#include "ui/modulation/matrix/TVKModMatrixLookAndFeel.h"
#include "ui/modulation/matrix/TVKModMatrixPropertySlider.h"
#include "ui/modulation/matrix/TVKModMatrixSkewWidget.h"

namespace orvia::test
{
namespace
{
// A drag from the press point by `dx`, `dy`, as the framework hands it on.
juce::MouseEvent dragEvent (juce::Component& target, juce::Point<float> start, juce::Point<float> now)
{
    // One time stamp serves as both event time and press time, so the event carries no duration.
    // What makes it a drag is the difference between `now` and `start`.
    const auto time = juce::Time::getCurrentTime();
    // The press position travels in the event as `start`, so the down, drag and up events of one
    // gesture must all be built with the same `start`. The closing 1 and false are the click count
    // and the "was dragged" flag.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, time, start, time, 1, false);
}

// The curve's points from its start up to the corner past the right edge.
std::vector<juce::Point<float>> curvePoints (const juce::Path& path)
{
    // x1, y1 is the end point for move and line elements only; in a quadratic or cubic element it
    // would be a control point. The indices used by the cases below therefore count path elements.
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // Closing the outline carries no point of its own, so reading stops there.
        if (it.elementType == juce::Path::Iterator::closePath)
            break;
        points.emplace_back (it.x1, it.y1);
    }
    return points;
}
} // namespace

//==============================================================================
// The list's scroll bar.
struct ThumbCase
{
    // thumbStart and thumbSize run along the bar's long axis: y for a vertical bar, x for a
    // horizontal one.
    int width, height;
    bool vertical;
    int thumbStart, thumbSize;
    juce::Rectangle<int> expected;
};

TEST (ModMatrixLookAndFeel, ThumbIsInsetByOneAndNeverNegative)
{
    // Each side loses one pixel: a thumb at 40 of size 100 on a 7 px wide bar gives x 1, y 41,
    // width 7 - 2 = 5, height 100 - 2 = 98. Size 1 would give -1 and a bar 1 px wide would too, so
    // both must stop at 0.
    const ThumbCase cases[] = {
        { 7, 300, true, 40, 100, { 1, 41, 5, 98 } }, { 7, 300, true, 0, 2, { 1, 1, 5, 0 } },
        { 7, 300, true, 0, 1, { 1, 1, 5, 0 } },      { 300, 7, false, 20, 50, { 21, 1, 48, 5 } },
        { 1, 300, true, 0, 10, { 1, 1, 0, 8 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (
            TVKScrollBar_LookAndFeel::getThumbArea (0, 0, c.width, c.height, c.vertical, c.thumbStart, c.thumbSize),
            c.expected)
            << c.width << " x " << c.height << ", thumb " << c.thumbSize;
}

TEST (ModMatrixLookAndFeel, HoverLightensEachChannelAFifthOfTheWayToWhite)
{
    // Each channel gains a fifth of its distance to 255, with the fraction dropped: 0xA6 is 166,
    // 166 + 89 / 5 = 183.8, giving 183 or 0xB7. Alpha stays as it was, which the half-transparent
    // black shows: 0 + 51 = 0x33 under an unchanged 0x80.
    EXPECT_EQ (TVKScrollBar_LookAndFeel::lightenForHover (juce::Colour (0xFFA6AEC0)), juce::Colour (0xFFB7BECC));
    EXPECT_EQ (TVKScrollBar_LookAndFeel::lightenForHover (juce::Colour (0x80000000)), juce::Colour (0x80333333));
    EXPECT_EQ (TVKScrollBar_LookAndFeel::lightenForHover (juce::Colours::white), juce::Colours::white);
}

class ModMatrixScrollBar : public KitSuite
{
};

TEST_F (ModMatrixScrollBar, DrawsTheThumbInsideItsTrackLighterUnderThePointer)
{
    TVKModMatrixLookAndFeel look;
    juce::ScrollBar bar (true);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00E4E4EB));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA6AEC0));

    // The thumb covers y 50 to 150, or 51 to 149 once inset. Row 100 therefore samples the thumb
    // and row 20 the bare track; only the hover flag differs between the two images.
    const auto draw = [&] (bool over)
    {
        return renderImage (
            7, 300, [&] (juce::Graphics& g) { look.drawScrollbar (g, bar, 0, 0, 7, 300, true, 50, 100, over, false); });
    };

    const auto plain = draw (false);
    EXPECT_TRUE (coloursMatch (plain.getPixelAt (3, 100), juce::Colour (0xFFA6AEC0), 4));
    // Column 0 lies outside the one-pixel inset, so its alpha must be the same beside the thumb as
    // beside the empty track.
    EXPECT_EQ (plain.getPixelAt (0, 100).getAlpha(), plain.getPixelAt (0, 20).getAlpha())
        << "nothing of the thumb outside its inset";
    // The wide tolerance of 40 makes this stricter, since the track has to differ clearly from the
    // thumb colour and not just by rounding.
    EXPECT_FALSE (coloursMatch (plain.getPixelAt (3, 20), juce::Colour (0xFFA6AEC0), 40));

    const auto hovered = draw (true);
    EXPECT_TRUE (coloursMatch (hovered.getPixelAt (3, 100), juce::Colour (0xFFB7BECC), 4));
}

TEST_F (ModMatrixScrollBar, EveryScrollBarKeepsATrackOfItsOwn)
{
    juce::ScrollBar first (true);
    juce::ScrollBar second (true);
    // Both bars are alive at once, so a key shared between them would show up here. Asking twice
    // for the first bar checks that its key is also stable.
    const auto key = TVKScrollBar_LookAndFeel::getTrackCacheKey (first);

    EXPECT_EQ (TVKScrollBar_LookAndFeel::getTrackCacheKey (first), key);
    EXPECT_NE (TVKScrollBar_LookAndFeel::getTrackCacheKey (second), key);
}

//==============================================================================
// The slider cell.
class ModMatrixPropertySliderTest : public MatrixSuite
{
protected:
    void SetUp() override
    {
        MatrixSuite::SetUp();
        slider = std::make_unique<TVKModMatrixPropertySlider> (realInterface());
        slider->setBounds (0, 0, TVKModMatrixPropertySlider::defaultWidth, TVKModMatrixPropertySlider::defaultHeight);
    }

    void TearDown() override
    {
        // The slider goes first, so that it is no longer there when the base class undoes the
        // connections it may have been bound to.
        slider.reset();
        MatrixSuite::TearDown();
    }

    // Plays a whole press, drag and release on the slider and returns where the value ended. The
    // starting value is set silently, so only the gesture itself can cause notifications.
    double dragBy (double from, float dx)
    {
        slider->setValue (from, juce::dontSendNotification);
        const juce::Point<float> start (60.0f, 10.0f);
        slider->mouseDown (dragEvent (*slider, start, start));
        slider->mouseDrag (dragEvent (*slider, start, start.translated (dx, 0.0f)));
        slider->mouseUp (dragEvent (*slider, start, start.translated (dx, 0.0f)));
        return slider->getValue();
    }

    std::unique_ptr<TVKModMatrixPropertySlider> slider;
};

TEST_F (ModMatrixPropertySliderTest, DragOf185PixelsCoversTheFullSpanClamped)
{
    struct Case
    {
        double from;
        float dx;
        double expected;
    };
    // The range -1 to 1 is 2 wide, so one pixel is 2 / 185: 46.25 px adds 0.5 and -92.5 px takes
    // away 1. From 0.5 a full 185 px would reach 2.5 and must stop at 1. A press without movement
    // must leave 0.2 alone.
    const Case cases[] = {
        { 0.0, 46.25f, 0.5 }, { -1.0, 185.0f, 1.0 }, { 0.5, 185.0f, 1.0 }, { 0.0, -92.5f, -1.0 }, { 0.2, 0.0f, 0.2 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (dragBy (c.from, c.dx), c.expected, 1.0e-6) << "from " << c.from << " by " << c.dx;
}

TEST_F (ModMatrixPropertySliderTest, DoubleClickReturnsToZero)
{
    slider->setValue (0.7);
    slider->mouseDoubleClick (pressOn (*slider, { 60.0f, 10.0f }));
    EXPECT_EQ (slider->getValue(), 0.0);
}

TEST_F (ModMatrixPropertySliderTest, FillFollowsTheValueAndDisplay)
{
    auto& layer = slider->layer;
    // The bar runs from 7 to 129, its centre at 68.
    layer.bipolarDisplay = false;
    // Half the bar is 61 px. In the one-sided display -0.5 fills 30.5 px from the centre
    // leftwards, 68 - 30.5 = 37.5, and 1.0 fills the whole right half.
    EXPECT_EQ (layer.getFillArea (-0.5f), juce::Rectangle<float> (37.5f, 7.0f, 30.5f, 6.0f));
    EXPECT_EQ (layer.getFillArea (1.0f), juce::Rectangle<float> (68.0f, 7.0f, 61.0f, 6.0f));
    layer.bipolarDisplay = true;
    // The bipolar display spreads the same 30.5 px to both sides, from 37.5 to 98.5, so the sign
    // no longer decides where the fill lies.
    EXPECT_EQ (layer.getFillArea (-0.5f), juce::Rectangle<float> (37.5f, 7.0f, 61.0f, 6.0f));

    layer.bipolarDisplay = false;
    slider->setValue (-0.5, juce::sendNotificationSync);
    auto image = slider->createComponentSnapshot (slider->getLocalBounds());
    EXPECT_TRUE (near (image.getPixelAt (55, 10), 0xFF8D7AFF)) << "fill left of the centre";
    EXPECT_TRUE (near (image.getPixelAt (100, 10), 0xFF1C1F24)) << "bare track right of it";

    layer.bipolarDisplay = true;
    // The flag is assigned directly on the layer, so the test asks for the repaint itself before
    // taking another snapshot.
    layer.repaint();
    image = freshSnapshot (*slider);
    // x 85 was bare track in the one-sided display and now falls inside the band ending at 98.5; x
    // 115 stays outside it.
    EXPECT_TRUE (near (image.getPixelAt (85, 10), 0xFF8D7AFF)) << "a centred band";
    EXPECT_TRUE (near (image.getPixelAt (115, 10), 0xFF1C1F24));
}

TEST_F (ModMatrixPropertySliderTest, ShowsLinearDestinationsInTheirUnitOthersInPercent)
{
    juce::Array<TVKParameterMapping> mappings;
    mappings.add (makeParameterMapping<TVKTextToValue_DecibelNoSilence> (TVKConverterKinds::decibelNoSilence, -18.0f,
                                                                         18.0f, 0.0f, 1.0f, 0.0f));
    mappings.add (makeParameterMapping<TVKTextToValue_DecibelNoSilence> (TVKConverterKinds::decibel, -18.0f, 18.0f,
                                                                         0.0f, 0.4f, 0.0f));
    mappings.add (makeParameterMapping<TVKTextToValue_Hz> (TVKConverterKinds::hz, 20.0f, 200.0f, 0.0f, 1.0f, 20.0f));
    mappings.add (
        makeParameterMapping<TVKTextToValue_Degrees> (TVKConverterKinds::degrees, 0.0f, 360.0f, 0.0f, 1.0f, 0.0f));

    // Expected answers in the order the mappings were added: only the first and the last may show
    // their own unit.
    const bool supported[] = { true, false, false, true };
    for (int i = 0; i < mappings.size(); ++i)
        EXPECT_EQ (TVKModMatrixPropertySlider::isConverterSupported (i, mappings), supported[i]) << "mapping " << i;
    // An index past the end of the array must answer false, not read beyond it.
    EXPECT_FALSE (TVKModMatrixPropertySlider::isConverterSupported (7, mappings));

    slider->setConverterFromMapping (0, mappings);
    // The amount is a share of the destination's whole span: 0.5 of the 36 dB between -18 and 18
    // reads as 18 dB.
    slider->setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (slider->valueLabel.getText().startsWith ("18")) << slider->valueLabel.getText();
    EXPECT_TRUE (slider->valueLabel.getText().contains ("dB"));

    // Without a destination unit the same 0.5 has to read as 50 %; the label must follow the
    // converter although the value did not change.
    slider->setDefaultConverter();
    EXPECT_TRUE (slider->valueLabel.getText().startsWith ("50")) << slider->valueLabel.getText();
    EXPECT_TRUE (slider->valueLabel.getText().contains ("%"));

    slider->setConverterFromMapping (0, mappings);
    slider->applyTypedText ("9 dB");
    // Messages still queued are delivered before the value is read. Typing 9 dB is the inverse of
    // the label: 9 / 36 = 0.25.
    dispatchPendingMessages();
    EXPECT_NEAR (slider->getValue(), 0.25, 1.0e-6) << "typed text reads back through the unit";
}

TEST_F (ModMatrixPropertySliderTest, HoverPreviewsTheModulationWhileBoundAndEnabled)
{
    const auto p = findParameter ({ macro1 });
    // A negative index means that no parameter was found; stopping here keeps it from being used
    // as an index below.
    ASSERT_GE (p, 0);
    connect (p, macro1, 0.25f);
    auto* parameter = realProcessor().getParameterManager()->getParameter (p);
    // Binds the slider to the amount property of this one connection, on the node that owns the
    // parameter.
    slider->attachToValueTree (
        parameter->getSpec().nodeID,
        parameter->getModulationPropertyID (static_cast<int> (TVKModulationPropertyKind::amount), macro1));
    // Binding does not supply these indices here; the test sets them, and the preview messages are
    // expected to carry them as arguments 0 and 3.
    slider->modulatorIndex = macro1;
    slider->parameterIndex = p;
    EXPECT_NEAR (slider->getValue(), 0.25, 1.0e-6) << "the bound property is read at once";

    BusRecorder bus (realInterface(), { TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, TVKMessageNames::CUSTOM_MOD_CHANGED,
                                        TVKMessageNames::END_CUSTOM_MOD_CHANGES });
    // Entering opens the preview, a value change while the pointer is inside updates it, and
    // leaving closes it. The joined names below check both the order and that each message comes
    // exactly once.
    slider->mouseEnter (pressOn (*slider, { 10.0f, 10.0f }));
    slider->setValue (0.75, juce::sendNotificationSync);
    slider->mouseExit (pressOn (*slider, { 10.0f, 10.0f }));

    ASSERT_EQ (bus.names.joinIntoString (" "), "BEGIN_CUSTOM_MOD_CHANGES CUSTOM_MOD_CHANGED END_CUSTOM_MOD_CHANGES");
    // Only the begin and change messages are checked for arguments; the new value is argument 1 of
    // the change.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (static_cast<int> (bus.arguments[(size_t) i][0]), macro1);
        EXPECT_EQ (static_cast<int> (bus.arguments[(size_t) i][2]), 2);
        EXPECT_EQ (static_cast<int> (bus.arguments[(size_t) i][3]), p);
    }
    EXPECT_NEAR (static_cast<double> (bus.arguments[1][1]), 0.75, 1.0e-6);
    EXPECT_NEAR (manager().getModulationAmount (p, macro1), 0.75f, 1.0e-6f) << "the change reached the node state";

    bus.names.clear();
    slider->setEnabled (false);
    slider->mouseEnter (pressOn (*slider, { 10.0f, 10.0f }));
    slider->mouseExit (pressOn (*slider, { 10.0f, 10.0f }));
    EXPECT_TRUE (bus.names.isEmpty()) << "a disabled slider previews nothing";

    // At 0.75 the fill reaches 68 + 0.75 x 61 = 113.75 in either display, so x 100 samples the
    // fill and not the track.
    slider->layer.repaint();
    const auto image = freshSnapshot (*slider);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (100, 10), juce::Colour (0xFF6F788A), 12))
        << "disabled fill, dimmed with its row";
    // Unbinds while the connection still exists; the fixture deletes the slider and disconnects
    // afterwards.
    slider->detachFromValueTrees();
}

//==============================================================================
// The skew curve.
class ModMatrixSkewWidgetTest : public MatrixSuite
{
protected:
    void SetUp() override
    {
        MatrixSuite::SetUp();
        widget = std::make_unique<TVKModMatrixSkewWidget> (realInterface());
        widget->setBounds (0, 0, 33, 36);
    }

    void TearDown() override
    {
        widget.reset();
        MatrixSuite::TearDown();
    }

    // Starts from a skew written straight into localSkew, plays a vertical drag and returns the
    // resulting skew. Upward movement is a negative `dy`.
    float dragBy (float from, float dy)
    {
        widget->localSkew = from;
        const juce::Point<float> start (16.0f, 18.0f);
        widget->mouseDown (dragEvent (*widget, start, start));
        widget->mouseDrag (dragEvent (*widget, start, start.translated (0.0f, dy)));
        widget->mouseUp (dragEvent (*widget, start, start.translated (0.0f, dy)));
        return widget->getSkew();
    }

    std::unique_ptr<TVKModMatrixSkewWidget> widget;
};

TEST_F (ModMatrixSkewWidgetTest, ZeroSkewIsTheInnerDiagonal)
{
    widget->updateCurve (0.0f);
    const auto points = curvePoints (widget->curve);
    // Stops the case before the two indexed reads if the path came out too short.
    ASSERT_GE (points.size(), 2u);
    // In the 33 x 36 widget the line runs from bottom left to top right; y grows downwards, so 34
    // is the low end.
    EXPECT_EQ (points[0], juce::Point<float> (1.0f, 34.0f));
    EXPECT_EQ (points[1], juce::Point<float> (32.0f, 2.0f));
}

TEST_F (ModMatrixSkewWidgetTest, VerticalDragsMoveTheSkewAQuarterPerHeightWithinLimits)
{
    struct Case
    {
        float from, dy, expected;
    };
    // The widget is 36 px high, so -36 px adds 0.25 and 18 px takes away 0.125. From 0.9 the sum
    // would be 1.15 and from -0.95 it would be -1.2; both must stop at the limit.
    const Case cases[] = {
        { 0.0f, -36.0f, 0.25f }, { 0.0f, 18.0f, -0.125f }, { 0.9f, -36.0f, 1.0f }, { -0.95f, 36.0f, -1.0f }
    };

    for (const auto& c : cases)
        EXPECT_NEAR (dragBy (c.from, c.dy), c.expected, 1.0e-6f) << "from " << c.from << " by " << c.dy;
}

TEST_F (ModMatrixSkewWidgetTest, BoundWidgetWritesItsPropertyAndDoubleClickMakesItLinear)
{
    const auto p = findParameter ({ macro1 });
    ASSERT_GE (p, 0);
    connect (p, macro1);
    auto* parameter = realProcessor().getParameterManager()->getParameter (p);
    widget->attachToValueTree (
        parameter->getSpec().nodeID,
        parameter->getModulationPropertyID (static_cast<int> (TVKModulationPropertyKind::remapSkew), macro1));

    // dragBy() resets only the local skew; the second check shows that the drag also wrote the
    // bound property.
    EXPECT_NEAR (dragBy (0.0f, -36.0f), 0.25f, 1.0e-6f);
    EXPECT_NEAR (manager().getModulationRemapSkew (p, macro1), 0.25f, 1.0e-6f);

    widget->mouseDoubleClick (pressOn (*widget, { 16.0f, 18.0f }));
    EXPECT_EQ (manager().getModulationRemapSkew (p, macro1), 0.0f);
    widget->detachFromValueTrees();
}

TEST_F (ModMatrixSkewWidgetTest, BipolarCurveIsSymmetricAboutItsMidpoint)
{
    widget->isBipolar = true;
    widget->updateCurve (0.6f);
    const auto points = curvePoints (widget->curve);
    // Points 1..33 are x = i + 1 for i = 0..32; t of i and of 32 - i sum to 1.
    constexpr float ih = 32.0f;
    // A height is base minus ih times the curve's value. Where the values at i and 32 - i sum to
    // 1, the two y sum to 2 x 34 - 32 = 36, twice the midpoint y of 18. The loop leaves out the
    // two end points.
    constexpr float base = 34.0f;
    for (int i = 1; i <= 31; ++i)
        EXPECT_NEAR (points[(size_t) i + 1].y + points[(size_t) (32 - i) + 1].y, 2.0f * base - ih, 1.0e-3f) << i;

    widget->isBipolar = false;
    widget->updateCurve (0.6f);
    const auto unipolar = curvePoints (widget->curve);
    // Index 8 is i = 7, early in the curve. A smaller y is higher on screen, so the unipolar curve
    // must already lie above the bipolar one there.
    EXPECT_LT (unipolar[8].y, points[8].y) << "the unipolar curve rises fast from the start";
}

TEST_F (ModMatrixSkewWidgetTest, DisabledWidgetIsGreyAndIgnoresTheMouse)
{
    widget->localSkew = 0.3f;
    widget->setEnabled (false);
    EXPECT_EQ (widget->getCurveColour(), juce::Colour (0xFF6F788A));
    // The same drag moves an enabled widget by 0.25; disabled, it must return its starting value.
    EXPECT_NEAR (dragBy (0.3f, -36.0f), 0.3f, 1.0e-6f);
    widget->mouseDoubleClick (pressOn (*widget, { 16.0f, 18.0f }));
    EXPECT_EQ (widget->localSkew, 0.3f);

    widget->setEnabled (true);
    EXPECT_EQ (widget->getCurveColour(), juce::Colour (0xFF8D7AFF));
}

TEST_F (ModMatrixSkewWidgetTest, NarrowWidthsStillDraw)
{
    // The inner diagonal spans 1 to 32 in a width of 33. With the same margins these widths leave
    // -1, 0 and 1 px, where a division by the inner width could give infinities or NaN. The final
    // drawing has no expectation of its own; it only has to complete.
    for (const int width : { 1, 2, 3 })
    {
        widget->setBounds (0, 0, width, 36);
        widget->updateCurve (0.5f);
        EXPECT_FALSE (widget->curve.isEmpty()) << width;
        const auto bounds = widget->curve.getBounds();
        EXPECT_TRUE (std::isfinite (bounds.getX()) && std::isfinite (bounds.getBottom())) << width;
        (void) renderImage (width, 36, [&] (juce::Graphics& g) { widget->paintEntireComponent (g, false); });
    }
}
} // namespace orvia::test
