/*
 * Checks the path from a connection to pixels in stages. buildDisplayState turns the manager's
 * data into a record of values between 0 and 1, the two draw methods turn such a record into bars
 * and marks, and paint joins both. The early cases read the record alone, the next ones draw
 * hand-made records, and later ones paint from the processor, so a failure points to one stage.
 * Lines need a parameterIndex before they show anything, and makeLines sets it. The last cases
 * cover the renderer's slider and dropdown and the repaint made when a frame finds a change.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ModulationTestSupport.h"
#include "TestEnvironment.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationRenderer.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/KitTestSupport.h"

// The modulation renderer on a real processor: the record it gathers for
// the shown connection, the bars its lines draw from a record, its children
// and its per-frame repaint.
namespace
{
using orvia::test::renderImage;

// The colours come in pairs: the first is for the static range and the live reach, the second for
// the depth range beyond it. They are written out here, so a change of the manager's palette makes
// the colour cases fail.
constexpr juce::uint32 ordinary = 0xFF8D7AFF;
constexpr juce::uint32 ordinaryDepth = 0xFF665CEA;
constexpr juce::uint32 emphasised = 0xFFFBCB15;
constexpr juce::uint32 emphasisedDepth = 0xFFA78500;
constexpr juce::uint32 bypassed = 0xFFA6AEC0;
constexpr juce::uint32 bypassedDepth = 0xFF6F788A;
// Taken from the class under test, unlike the pairs above, so the drawing cases follow a change of
// these colours.
const juce::uint32 track = TVKModulationLines::trackColour.getARGB();
const juce::uint32 mark = TVKModulationLines::markColour.getARGB();
const juce::uint32 light = TVKModulationLines::lightColour.getARGB();
const juce::uint32 pill = TVKModulationLines::pillColour.getARGB();
constexpr float tolerance = 1.0e-5f;

// Compares with some slack because edges are blended and channels rounded when drawn.
bool near (juce::Colour seen, juce::uint32 expected)
{
    const juce::Colour wanted (expected);

    // An expected colour with zero alpha means that nothing is drawn there. Only the pixel's alpha
    // is then tested, since the colour of a nearly clear pixel says nothing.
    if (wanted.getAlpha() == 0)
        return seen.getAlpha() < 0x20;

    // Each channel may differ by at most 11: an expected red of 0x8D, which is 141, accepts 130 to
    // 152. Alpha must exceed 224, so a half-covered edge pixel does not pass.
    return std::abs (seen.getRed() - wanted.getRed()) < 12 && std::abs (seen.getGreen() - wanted.getGreen()) < 12 &&
           std::abs (seen.getBlue() - wanted.getBlue()) < 12 && seen.getAlpha() > 0xE0;
}

// Runs of pixels of a colour along one row (or column), counted once each.
int runsOf (const juce::Image& image, juce::uint32 colour, int across, bool alongColumn)
{
    // The argument across is the fixed coordinate: a row when scanning along the width, a column
    // when alongColumn is true. It must lie inside the image.
    int runs = 0;
    bool inRun = false;
    const auto length = alongColumn ? image.getHeight() : image.getWidth();

    for (int i = 0; i < length; ++i)
    {
        const auto pixel = alongColumn ? image.getPixelAt (across, i) : image.getPixelAt (i, across);
        const auto matches = near (pixel, colour);
        // Counts a run at its first matching pixel, so match, match, miss, match gives two. A mark
        // several pixels wide therefore still counts once.
        runs += matches && ! inRun ? 1 : 0;
        inRun = matches;
    }

    return runs;
}

class ModulationRenderer : public orvia::test::ModulationSuite
{
protected:
    // Lines whose range bar and value indicator fill the given areas.
    std::unique_ptr<TVKModulationLines> makeLines (TVKModulationArea range, TVKModulationArea value,
                                                   bool withTrack = true)
    {
        auto lines =
            std::make_unique<TVKModulationLines> (interface(), std::move (range), std::move (value), withTrack);
        // Without this the index would name no parameter and neither a record nor a paint would
        // show the connection.
        lines->parameterIndex = target;
        return lines;
    }

    // Needs amountModulator to be connected to the target already, because otherModulator is
    // attached to the depth of that connection. The range is set second, once there is a depth
    // connection for it to belong to.
    void connectDepth (float depthRange)
    {
        manager().connectDepthModulator (target, otherModulator, amountModulator, false, true);
        manager().setDepthModulationRange (target, amountModulator, depthRange);
    }
};

//==============================================================================
// What is gathered for the shown connection.
struct RecordCase
{
    const char* name;
    float value;
    float amount;
    bool bipolar;
    // Empty means that no depth modulator is connected, and then the record must hold no depth
    // spans and no marks.
    std::optional<float> depthRange;
    // The direction matters: a span whose from is greater than its to points down.
    TVKModulationSpan range;
    // In the record's order: the two ends of the upper depth range, then for a bipolar connection
    // the two ends of the lower one.
    std::vector<float> marks;
};

TEST_F (ModulationRenderer, RecordFollowsTheShownConnection)
{
    // A unipolar range runs from the value to value plus amount, 0.2 to 0.2 + 0.3 = 0.5; a bipolar
    // one from 0.5 - 0.25 to 0.5 + 0.25. Depth extends the ends: with value 0.5, amount 0.2 and
    // depth 0.1 the upper marks are 0.7 and 0.8, the lower ones 0.3 and 0.2.
    const RecordCase cases[] = {
        { "unipolar", 0.2f, 0.3f, false, {}, { 0.2f, 0.5f }, {} },
        { "negative unipolar points down", 0.6f, -0.25f, false, {}, { 0.6f, 0.35f }, {} },
        { "bipolar spreads both ways", 0.5f, 0.25f, true, {}, { 0.25f, 0.75f }, {} },
        { "unipolar depth: upper bars, two marks", 0.2f, 0.3f, false, 0.2f, { 0.2f, 0.5f }, { 0.5f, 0.7f } },
        { "bipolar depth: both bars, four marks", 0.5f, 0.2f, true, 0.1f, { 0.3f, 0.7f }, { 0.7f, 0.8f, 0.3f, 0.2f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reset();
        // The value, the connection and then its depth are set up before the record is built,
        // because buildDisplayState reads the state as it is at the call.
        parameterAt (target).setValue (c.value);
        connect (amountModulator, c.amount, c.bipolar);

        if (c.depthRange.has_value())
            connectDepth (*c.depthRange);

        // Both areas are left empty, since gathering the record needs no place to draw.
        auto lines = makeLines ({}, {});
        const auto state = lines->buildDisplayState();

        EXPECT_NEAR (state.value, c.value, tolerance);
        EXPECT_NEAR (state.range.from, c.range.from, tolerance);
        EXPECT_NEAR (state.range.to, c.range.to, tolerance);
        EXPECT_EQ (state.upperDepth.has_value(), c.depthRange.has_value());
        EXPECT_EQ (state.upperLive.has_value(), c.depthRange.has_value());
        // The lower bars mirror the upper ones and exist just for a bipolar connection with depth.
        // A unipolar range has nothing to extend at its start.
        EXPECT_EQ (state.lowerDepth.has_value(), c.depthRange.has_value() && c.bipolar);
        EXPECT_EQ (state.lowerLive.has_value(), c.depthRange.has_value() && c.bipolar);
        EXPECT_EQ (state.depthMarks.has_value(), c.depthRange.has_value());

        // Of the live span only the start is compared, as its end depends on where the depth
        // modulation stands at that moment.
        if (state.upperDepth.has_value())
        {
            EXPECT_NEAR (state.upperDepth->from, c.range.to, tolerance);
            EXPECT_NEAR (state.upperDepth->to, c.range.to + *c.depthRange, tolerance);
            // The live reach starts where the static range ends.
            EXPECT_NEAR (state.upperLive->from, c.range.to, tolerance);
        }

        if (state.lowerDepth.has_value())
        {
            EXPECT_NEAR (state.lowerDepth->from, c.range.from, tolerance);
            EXPECT_NEAR (state.lowerDepth->to, c.range.from - *c.depthRange, tolerance);
            // In the bipolar row this is 0.5 - 0.2 = 0.3, the lower end of the static range, from
            // which the live reach goes further down.
            EXPECT_NEAR (state.lowerLive->from, c.value - c.amount, tolerance);
        }

        if (state.depthMarks.has_value())
        {
            // Stops the case on a size mismatch, since the loop below indexes the record's marks
            // by the expected count.
            ASSERT_EQ (state.depthMarks->size(), c.marks.size());

            for (size_t i = 0; i < c.marks.size(); ++i)
                EXPECT_NEAR ((*state.depthMarks)[i], c.marks[i], tolerance) << "mark " << i;
        }
    }
}

TEST_F (ModulationRenderer, RecordIsAllZeroWithoutAShownModulator)
{
    // A value other than zero, so that a record which copied the parameter's value without a
    // connection would be caught.
    parameterAt (target).setValue (0.7f);
    auto lines = makeLines ({}, {});
    const auto state = lines->buildDisplayState();

    // The whole record must equal a default one. The single checks after it spell out what that
    // default is: clear colours and zero values.
    EXPECT_EQ (state, TVKModulationDisplayState {});
    EXPECT_EQ (state.firstColour.getAlpha(), 0);
    EXPECT_EQ (state.secondColour.getAlpha(), 0);
    EXPECT_EQ (state.value, 0.0f);
    EXPECT_EQ (state.modulatedValue, 0.0f);
}

struct ColourCase
{
    const char* name;
    // Runs after the connection is made and before the record is built, so it can change an
    // existing connection.
    std::function<void()> arrange;
    juce::uint32 first;
    juce::uint32 second;
};

TEST_F (ModulationRenderer, RecordTakesTheConnectionsColours)
{
    // The colour rule is the manager's; which connection it is asked about is the renderer's.
    const auto emphasisedAfterConnecting = [] {};
    const auto nothingEmphasised = [this] { clearEmphasis(); };
    // Emphasis is not cleared here although connecting sets it, so the row also shows that the
    // bypassed pair wins over the emphasised one.
    const auto bypassedConnection = [this] { manager().setModulationBypassed (target, amountModulator, true); };
    // The depth source under the mouse: the depth-aware pair is asked for.
    const auto depthSourceHighlighted = [this]
    {
        // Connecting the depth source brings emphasis of its own. It is cleared next, so that the
        // highlight set afterwards is the sole reason for the emphasised colours.
        manager().connectDepthModulator (target, otherModulator, amountModulator, false, true);
        clearEmphasis();
        // A failed ASSERT returns from this lambda alone, so the row would still go on to its
        // colour checks.
        ASSERT_TRUE (highlight().setHighlightedModulator (otherModulator));
    };

    const ColourCase cases[] = {
        { "emphasised after connecting", emphasisedAfterConnecting, emphasised, emphasisedDepth },
        { "ordinary", nothingEmphasised, ordinary, ordinaryDepth },
        { "bypassed", bypassedConnection, bypassed, bypassedDepth },
        { "depth source emphasised", depthSourceHighlighted, emphasised, emphasisedDepth },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reset();
        connect (amountModulator, 0.3f);
        c.arrange();
        auto lines = makeLines ({}, {});
        const auto state = lines->buildDisplayState();

        EXPECT_EQ (state.firstColour, juce::Colour (c.first));
        EXPECT_EQ (state.secondColour, juce::Colour (c.second));
    }
}

//==============================================================================
// The lines' drawings of hand-made records.
TVKModulationDisplayState recordOf (TVKModulationSpan range)
{
    // Depth spans and marks stay empty and both values stay 0 unless a case fills them in, so a
    // plain record draws the static range and nothing beyond it.
    TVKModulationDisplayState state;
    state.range = range;
    state.firstColour = juce::Colour (ordinary);
    state.secondColour = juce::Colour (ordinaryDepth);
    return state;
}

struct BarCase
{
    const char* name;
    juce::Rectangle<float> area;
    TVKModulationSpan range;
    juce::Point<int> inside;
    juce::Point<int> outside;
    // A corner at the end the range points to (cut off) and one at its start (square).
    juce::Point<int> roundedEnd;
    juce::Point<int> squareStart;
};

TEST_F (ModulationRenderer, RangeBarsRunAlongTheAreaRoundedWhereTheyPoint)
{
    // On a 100 pixel width, 0.2 to 0.5 covers x 20 to 49, so 35 is inside and 60 outside. On a
    // tall area the axis is turned over: 0.5 is at y 50 and 0.2 at y 80, so the bar covers rows 50
    // to 79. Swapping the ends of the span keeps the bar but moves the rounding to the other end.
    const BarCase cases[] = {
        { "right", { 0, 0, 100, 10 }, { 0.2f, 0.5f }, { 35, 5 }, { 60, 5 }, { 49, 0 }, { 20, 0 } },
        { "negative points left", { 0, 0, 100, 10 }, { 0.6f, 0.35f }, { 45, 5 }, { 70, 5 }, { 35, 0 }, { 59, 0 } },
        { "tall area: 0 at the bottom", { 0, 0, 10, 100 }, { 0.2f, 0.5f }, { 5, 65 }, { 5, 90 }, { 0, 50 }, { 0, 79 } },
        { "tall area pointing down", { 0, 0, 10, 100 }, { 0.5f, 0.2f }, { 5, 65 }, { 5, 40 }, { 0, 79 }, { 0, 50 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto lines = makeLines (c.area, {});
        // The component takes the size of the area, so image pixels and area coordinates are the
        // same.
        lines->setSize (static_cast<int> (c.area.getWidth()), static_cast<int> (c.area.getHeight()));
        const auto image =
            renderImage (lines->getWidth(), lines->getHeight(),
                         [&] (juce::Graphics& g) { lines->drawModulationRange (g, recordOf (c.range)); });

        EXPECT_TRUE (near (image.getPixelAt (c.inside.x, c.inside.y), ordinary));
        EXPECT_TRUE (near (image.getPixelAt (c.outside.x, c.outside.y), track));
        // The cut corner is tested only for not being the bar's colour, since blending along the
        // curve may leave a mixture with the track there.
        EXPECT_FALSE (near (image.getPixelAt (c.roundedEnd.x, c.roundedEnd.y), ordinary));
        EXPECT_TRUE (near (image.getPixelAt (c.squareStart.x, c.squareStart.y), ordinary));
    }
}

TEST_F (ModulationRenderer, DepthBarsAndMarksShowBeyondTheStaticRange)
{
    // 200 pixels: every mark falls on the middle of one pixel.
    constexpr float px = 1.0f / 200.0f;
    const auto withDepth = [&] (bool bipolar)
    {
        // The bounds sit on half pixels: 120.5 / 200 drawn over 200 pixels lands at x 120.5, the
        // middle of pixel 120.
        auto state = recordOf (bipolar ? TVKModulationSpan { 80.5f * px, 120.5f * px }
                                       : TVKModulationSpan { 100.5f * px, 120.5f * px });
        state.upperDepth = TVKModulationSpan { 120.5f * px, 140.5f * px };
        // The depth modulation reaches half way now.
        state.upperLive = TVKModulationSpan { 120.5f * px, 130.5f * px };
        // The marks stand at both ends of the depth range, where it leaves the static range and
        // where it stops.
        state.depthMarks = std::vector<float> { 120.5f * px, 140.5f * px };

        if (bipolar)
        {
            // The lower spans run downwards, from 80.5 to 60.5, so from is the end that touches
            // the static range.
            state.lowerDepth = TVKModulationSpan { 80.5f * px, 60.5f * px };
            state.lowerLive = TVKModulationSpan { 80.5f * px, 70.5f * px };
            state.depthMarks->push_back (80.5f * px);
            state.depthMarks->push_back (60.5f * px);
        }

        return state;
    };

    for (const auto bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar ? "bipolar" : "unipolar");
        auto lines = makeLines (juce::Rectangle<float> (0, 0, 200, 10), {});
        lines->setSize (200, 10);
        const auto image =
            renderImage (200, 10, [&] (juce::Graphics& g) { lines->drawModulationRange (g, withDepth (bipolar)); });

        // Each mark is one separate run along the middle row, two for each side that has depth.
        EXPECT_EQ (runsOf (image, mark, 5, false), bipolar ? 4 : 2);
        // The upper live reach covers 120.5 to 130.5 and the depth range goes on to 140.5, so
        // pixel 125 has the first colour and pixel 135 the second.
        EXPECT_TRUE (near (image.getPixelAt (125, 5), ordinary)) << "the live reach";
        EXPECT_TRUE (near (image.getPixelAt (135, 5), ordinaryDepth)) << "the depth range beyond it";
        EXPECT_TRUE (near (image.getPixelAt (150, 5), track));
        // On the lower side pixel 65 lies between the depth end at 60.5 and the live end at 70.5,
        // and pixel 75 within the live reach. Unipolar records have no bar there, so both show the
        // track.
        EXPECT_TRUE (near (image.getPixelAt (65, 5), bipolar ? ordinaryDepth : track));
        EXPECT_TRUE (near (image.getPixelAt (75, 5), bipolar ? ordinary : track));
    }
}

struct IndicatorCase
{
    const char* name;
    // Selects between two drawings: a lone pill on a clear background, or a light bar with a notch
    // on a track.
    bool withTrack;
    float value;
    float modulatedValue;
    std::vector<std::pair<int, juce::uint32>> probes; // x along a 100 x 6 area, at its middle row
};

TEST_F (ModulationRenderer, ValueIndicatorRunsFromTheValueToTheModulatedValue)
{
    constexpr juce::uint32 clear = 0;
    // The area is 100 wide, so 0.2 and 0.6 fall at x 20 and 60. The pill covers that stretch in
    // either order. With a track, the notch at the modulated value shows the track colour and the
    // cap lies just past it: at 62 when the value rises to 60, at 17 when it falls to 20.
    const IndicatorCase cases[] = {
        { "pill", false, 0.2f, 0.6f, { { 40, pill }, { 10, clear }, { 70, clear } } },
        { "pill below the value", false, 0.6f, 0.2f, { { 40, pill }, { 10, clear }, { 70, clear } } },
        { "track: light bar with a notch at the modulated value",
          true,
          0.2f,
          0.6f,
          { { 40, light }, { 10, track }, { 60, track }, { 62, light }, { 70, track } } },
        { "track: below the value the cap lies below",
          true,
          0.6f,
          0.2f,
          { { 40, light }, { 70, track }, { 20, track }, { 17, light }, { 10, track } } },
        // Equal values still show the three-pixel bar: the notch covers its
        // first half and a pixel and a half before it.
        { "track: equal values leave a cap",
          true,
          0.5f,
          0.5f,
          { { 49, track }, { 50, track }, { 52, light }, { 54, track } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto lines = makeLines ({}, juce::Rectangle<float> (0, 0, 100, 6), c.withTrack);
        lines->setSize (100, 6);
        // The range stays at zero because drawModulatedValue is called alone, so the value and the
        // modulated value are what place the bar.
        auto state = recordOf ({});
        state.value = c.value;
        state.modulatedValue = c.modulatedValue;
        const auto image = renderImage (100, 6, [&] (juce::Graphics& g) { lines->drawModulatedValue (g, state); });

        for (const auto& [x, colour] : c.probes)
            EXPECT_TRUE (near (image.getPixelAt (x, 3), colour)) << "x " << x;
    }
}

TEST_F (ModulationRenderer, AreasComeFromNothingAFixedRectangleOrTheBounds)
{
    // An area may also be a function of the component's bounds. Here it takes the bottom 4 of 20
    // rows, which gives y 16 and height 4 at full width.
    auto lines = makeLines ({}, [] (juce::Rectangle<int> bounds) { return bounds.toFloat().removeFromBottom (4.0f); });
    lines->setSize (80, 20);

    EXPECT_FALSE (lines->resolveArea (lines->rangeArea).has_value());
    EXPECT_EQ (lines->resolveArea (lines->valueArea), juce::Rectangle<float> (0, 16, 80, 4));
    // A fixed rectangle comes back as it was given, whatever the size of the component.
    lines->rangeArea = juce::Rectangle<float> (2, 3, 40, 5);
    EXPECT_EQ (lines->resolveArea (lines->rangeArea), juce::Rectangle<float> (2, 3, 40, 5));

    // Nothing is drawn where no area is given.
    lines->rangeArea = {};
    const auto image = renderImage (80, 20,
                                    [&] (juce::Graphics& g) {
                                        // The range 0 to 1 would fill a whole bar, so an image
                                        // without ink shows that the missing area suppresses both
                                        // the bar and its track.
                                        lines->drawModulationRange (g, recordOf ({ 0.0f, 1.0f }));
                                    });
    EXPECT_EQ (orvia::test::countInked (image), 0);
}

//==============================================================================
// Whole paints on the engine.
TEST_F (ModulationRenderer, WithoutAShownModulatorTheTrackShowsAndTheIndicatorSitsAtZero)
{
    parameterAt (target).setValue (0.7f);
    // Two strips, one above the other: the range in rows 0 to 5 and the indicator in rows 10 to
    // 15. Probes at y 3 and y 13 read their middles.
    auto lines = makeLines (juce::Rectangle<float> (0, 0, 100, 6), juce::Rectangle<float> (0, 10, 100, 6));
    lines->setSize (100, 16);
    const auto image = renderImage (100, 16, [&] (juce::Graphics& g) { lines->paint (g); });

    EXPECT_TRUE (near (image.getPixelAt (50, 3), track)) << "the range bar is empty";
    // At 0 the bar is three pixels wide and the notch covers its first half, up to 1.5, so pixel 2
    // is the one that shows light.
    EXPECT_TRUE (near (image.getPixelAt (2, 13), light)) << "the light bar at the 0 end";
    EXPECT_TRUE (near (image.getPixelAt (70, 13), track)) << "not at the parameter's value";
}

TEST_F (ModulationRenderer, PaintsNothingWithoutAParameter)
{
    connect (amountModulator, 0.3f);
    auto lines = makeLines (juce::Rectangle<float> (0, 0, 100, 6), juce::Rectangle<float> (0, 10, 100, 6));
    // Undoes the index set by makeLines. The connection and both areas remain, so the missing
    // parameter alone has to keep the image empty.
    lines->parameterIndex = -1;
    lines->setSize (100, 16);
    const auto image = renderImage (100, 16, [&] (juce::Graphics& g) { lines->paint (g); });

    EXPECT_EQ (orvia::test::countInked (image), 0);
}

TEST_F (ModulationRenderer, PaintsTheShownConnection)
{
    parameterAt (target).setValue (0.2f);
    connect (amountModulator, 0.3f);
    // Connecting leaves the connection emphasised, so this is needed before the ordinary colour
    // can be expected.
    clearEmphasis();
    auto lines = makeLines (juce::Rectangle<float> (0, 0, 100, 6), {});
    lines->setSize (100, 6);
    const auto image = renderImage (100, 6, [&] (juce::Graphics& g) { lines->paint (g); });

    // Value 0.2 plus amount 0.3 fills x 20 to 49 of 100, which puts 35 on the bar and 60 on the
    // bare track.
    EXPECT_TRUE (near (image.getPixelAt (35, 3), ordinary));
    EXPECT_TRUE (near (image.getPixelAt (60, 3), track));
}

//==============================================================================
// The children.
TEST_F (ModulationRenderer, ChildrenGetDefaultBoundsOnlyWhenTheyHaveNone)
{
    TVKModulationRenderer renderer (interface());
    EXPECT_TRUE (renderer.modulationSlider->isVisible());
    EXPECT_FALSE (renderer.assignmentDropdown->isVisible());
    // The frame callback runs from construction on, before the renderer has a size or a parent.
    EXPECT_TRUE (renderer.isCallingVBlankCallback());

    renderer.setSize (60, 40);
    // Children with empty bounds get a 15 x 15 square each in the left corner, the dropdown
    // directly below the slider.
    EXPECT_EQ (renderer.modulationSlider->getBounds(), juce::Rectangle<int> (0, 0, 15, 15));
    EXPECT_EQ (renderer.assignmentDropdown->getBounds(), juce::Rectangle<int> (0, 15, 15, 15));

    renderer.modulationSlider->setBounds (30, 2, 20, 20);
    renderer.assignmentDropdown->setBounds (52, 2, 8, 8);
    // The width has to differ from before, since setting an unchanged size would not lay the
    // children out again and the check would prove nothing.
    renderer.setSize (70, 40);
    EXPECT_EQ (renderer.modulationSlider->getBounds(), juce::Rectangle<int> (30, 2, 20, 20));
    EXPECT_EQ (renderer.assignmentDropdown->getBounds(), juce::Rectangle<int> (52, 2, 8, 8));
}

TEST_F (ModulationRenderer, ShownModulatorRetargetsTheSliderAndTheDropdown)
{
    TVKModulationRenderer renderer (interface());
    // The index is set by hand and no container is involved, so the test itself calls
    // updateShownModulator after each change.
    renderer.parameterIndex = target;
    auto& slider = *renderer.modulationSlider;
    const auto& spec = parameterAt (target).getSpec();

    renderer.updateShownModulator();
    EXPECT_EQ (slider.shownModulator, -1);
    EXPECT_TRUE (slider.propertyId.isNull());
    EXPECT_FALSE (renderer.assignmentDropdown->isVisible());

    connect (amountModulator, 0.4f);
    renderer.updateShownModulator();
    EXPECT_EQ (slider.shownModulator, amountModulator);
    EXPECT_EQ (slider.propertyId, parameterAt (target).getModulationPropertyID (0, amountModulator));
    // Asserted because the next line reads the first element, which must exist.
    ASSERT_EQ (slider.watchedTreeIds.size(), 1);
    EXPECT_EQ (slider.watchedTreeIds[0], spec.nodeID);
    EXPECT_NEAR (static_cast<float> (slider.getPropertyValue()), 0.4f, tolerance);
    EXPECT_FALSE (renderer.assignmentDropdown->isVisible());

    connect (otherModulator, 0.1f);
    renderer.updateShownModulator();
    EXPECT_EQ (slider.shownModulator, otherModulator) << "the one just connected is selected";
    EXPECT_EQ (slider.propertyId, parameterAt (target).getModulationPropertyID (0, otherModulator));
    // Still one watched tree after moving to another modulator; a count that grew would mean that
    // bindings pile up with each change.
    EXPECT_EQ (slider.watchedTreeIds.size(), 1) << "the old binding is left";
    EXPECT_TRUE (renderer.assignmentDropdown->isVisible());
}

TEST_F (ModulationRenderer, DropdownsMatrixChoiceSelectsTheParameterWithTheRenderersArea)
{
    orvia::test::TestEditor editor;
    editor.setSize (400, 300);
    TVKModulationRenderer renderer (interface());
    renderer.parameterIndex = target;
    renderer.setBounds (40, 30, 60, 20);
    editor.addAndMakeVisible (renderer);

    // Calling an empty std::function throws, so the case stops here if the renderer has not
    // installed its handler.
    ASSERT_TRUE (renderer.assignmentDropdown->onViewInModMatrix != nullptr);
    renderer.assignmentDropdown->onViewInModMatrix();

    EXPECT_EQ (matrix().selectedParameter, target);
    // As with the container, the origin (40, 30) is passed on as it is and the size is doubled, 60
    // x 20 to 120 x 40.
    EXPECT_EQ (matrix().selectedBounds, juce::Rectangle<float> (40, 30, 120, 40));
    EXPECT_EQ (matrix().rowBounds, juce::Rectangle<float> (40, 30, 120, 40));
}

//==============================================================================
// Once per frame, a paint only when what is shown changed.
class CountingLines final : public TVKModulationLines
{
public:
    using TVKModulationLines::TVKModulationLines;

    // Serves as the paint counter and keeps the record that was drawn. The base method still runs,
    // so the drawing itself is unchanged.
    void drawModulationRange (juce::Graphics& g, const TVKModulationDisplayState& state) override
    {
        ++paints;
        last = state;
        TVKModulationLines::drawModulationRange (g, state);
    }

    int paints = 0;
    TVKModulationDisplayState last;
};

TEST_F (ModulationRenderer, RepaintsWithinAFrameOfAChangeAndNotWithout)
{
    parameterAt (target).setValue (0.2f);
    connect (amountModulator, 0.3f);
    orvia::test::QuietWindow window ({ 120, 30 });
    // Declared after the window, so it is destroyed first and removes itself from a parent that
    // still exists; the window does not own it.
    CountingLines lines (interface(), juce::Rectangle<float> (0, 0, 100, 6), {}, false);
    lines.parameterIndex = target;
    lines.setBounds (0, 0, 100, 20);
    window.addAndMakeVisible (lines);

    // Waits for the first paint, without which the counts below would have no starting point.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return lines.paints > 0; }));
    // The first frame's check may ask for one more paint; then several
    // frames pass with nothing changed.
    (void) orvia::test::pumpUntil ([] { return false; }, 200);
    // Taken after the wait above, so a late first repaint is not mistaken for one without cause.
    // The same wait follows again and must add no paint.
    const auto settled = lines.paints;
    (void) orvia::test::pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (lines.paints, settled);

    // The new range must end at 0.2 + 0.5 = 0.7. No repaint is asked for here, so the per-frame
    // check has to notice the change by itself.
    manager().setModulationAmount (target, amountModulator, 0.5f);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return lines.paints > settled; }, 1000));
    EXPECT_NEAR (lines.last.range.to, 0.7f, tolerance);
}
} // namespace
