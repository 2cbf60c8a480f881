/*
 * Paints the flat button styles, numbers 5 to 12, into images and compares pixels, ink counts and
 * centroids with palette colours and computed positions. Most tests build a button, set icons and
 * colours on its style, then paint it through a shared helper that turns a named state into paint
 * flags. The tests of the icon-and-text group use a fixture whose helper configures the style and
 * paints it idle. Settings have to be in place before painting, since the image shows the style as
 * it is at that moment.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ButtonStyleProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"

namespace
{
using namespace orvia::test;
using namespace orvia::test::styles;
using C = juce::Colour;

// The states the colour rules tell apart: pressing an off and an on button.
enum class State
{
    off,
    hovered,
    on,
    onHovered,
    pressedOff,
    pressedOn
};

// The three flags are on, hovered and pressed, in that order. Both pressed states set the hovered
// flag too, as the pointer is over a button while it is pressed.
juce::Image paintIn (StyledButton& b, State state)
{
    switch (state)
    {
        case State::off:
            return b.paint (false, false, false);
        case State::hovered:
            return b.paint (false, true, false);
        case State::on:
            return b.paint (true, false, false);
        case State::onHovered:
            return b.paint (true, true, false);
        case State::pressedOff:
            return b.paint (false, true, true);
        case State::pressedOn:
            return b.paint (true, true, true);
    }

    // The six enumerators all return above, so this is reached just for a value outside them and
    // gives a null image.
    return {};
}

// The order has to match the six expected colours in the table below, because one index reads both
// arrays.
constexpr State allStates[] { State::off,       State::hovered,    State::on,
                              State::onHovered, State::pressedOff, State::pressedOn };

// 24 x 24 buttons with the 8 x 8 square icon: its centre pixel shows the
// icon's colour. Colours by state: off, hovered, on, on hovered, pressed off,
// pressed on.
TEST (FlatButtonStyles, IconColourFollowsTheStateRules)
{
    struct Case
    {
        int style;
        C expected[6];
    };

    // Style 7 shares the hover rule with style 5: pressed off equals hovered, grey4. Styles 9 and
    // 10 share the press rule with style 6: pressed off equals on hovered, grey1 for 9 and violet2
    // for 10.
    const Case cases[] {
        // Hover rule: a press looks like a hover.
        { 5,
          { TVKColours::grey1, TVKColours::grey4, TVKColours::grey5, TVKColours::violet2, TVKColours::grey4,
            TVKColours::violet2 } },
        // Press rule: a press takes the on-hover colour.
        { 6,
          { TVKColours::grey2, TVKColours::grey4, TVKColours::yellow1, TVKColours::yellow2, TVKColours::yellow2,
            TVKColours::yellow2 } },
        { 7,
          { TVKColours::grey2, TVKColours::grey4, TVKColours::violet2, TVKColours::violet1, TVKColours::grey4,
            TVKColours::violet1 } },
        // Fixed colours, not the four fields.
        { 9,
          { TVKColours::violet1, TVKColours::violet2, TVKColours::grey5, TVKColours::grey1, TVKColours::grey1,
            TVKColours::grey1 } },
        { 10,
          { TVKColours::grey2, TVKColours::grey4, TVKColours::grey5, TVKColours::violet2, TVKColours::violet2,
            TVKColours::violet2 } },
    };

    for (const auto& c : cases)
    {
        // One button goes through all six states in turn, so a colour left over from the previous
        // paint would show up as a wrong pixel.
        StyledButton b (c.style, 24, 24);
        b.button.getStyle()->icon = makeIcon (squareIconSvg);
        // Style 10 shows this bar while on. The bar also crosses (12, 12), so the same probe pixel
        // serves both icons.
        b.button.getStyle()->secondIcon = makeIcon (barIconSvg);

        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE (testing::Message() << "style " << c.style << ", state " << i);
            const auto image = paintIn (b, allStates[i]);
            EXPECT_EQ (image.getPixelAt (12, 12), c.expected[i]);
        }
    }
}

TEST (FlatButtonStyles, DualSVGShowsTheSecondIconWhileOn)
{
    StyledButton b (10, 24, 24);
    b.button.getStyle()->icon = makeIcon (squareIconSvg);
    b.button.getStyle()->secondIcon = makeIcon (barIconSvg);

    // The bar reaches x 4 to 20, the square 8 to 16.
    EXPECT_EQ (paintIn (b, State::off).getPixelAt (5, 12).getAlpha(), 0);
    // (12, 9) lies inside the square but above the bar, and (5, 12) inside the bar but left of the
    // square. Each probe therefore belongs to one icon, and the four checks prove that the icons
    // replace each other instead of overlapping.
    EXPECT_EQ (paintIn (b, State::off).getPixelAt (12, 9).getAlpha(), 0xFF);
    EXPECT_EQ (paintIn (b, State::on).getPixelAt (5, 12).getAlpha(), 0xFF);
    EXPECT_EQ (paintIn (b, State::on).getPixelAt (12, 9).getAlpha(), 0);
}

TEST (FlatButtonStyles, FillDrawsItsEllipseUnderTheIcon)
{
    StyledButton b (7, 24, 24);
    b.button.getStyle()->icon = makeIcon (squareIconSvg);

    for (auto state : allStates)
    {
        // The ellipse's colour depends on the on flag alone: hovering or pressing leaves it at
        // grey9 while off and grey10 while on.
        const auto on = state == State::on || state == State::onHovered || state == State::pressedOn;
        const auto image = paintIn (b, state);
        // Inside the ellipse, beside the icon; the corner lies outside it.
        EXPECT_EQ (image.getPixelAt (12, 3), on ? TVKColours::grey10 : TVKColours::grey9);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST (FlatButtonStyles, PressedFlatSVGLooksHovered)
{
    StyledButton b (5, 24, 24);
    b.button.getStyle()->icon = makeIcon (squareIconSvg);

    EXPECT_TRUE (samePixels (paintIn (b, State::pressedOff), paintIn (b, State::hovered)));
    EXPECT_TRUE (samePixels (paintIn (b, State::pressedOn), paintIn (b, State::onHovered)));
    // Without a visible difference between idle and hovered, the two comparisons above would also
    // pass for a painter that ignores the state.
    EXPECT_FALSE (samePixels (paintIn (b, State::off), paintIn (b, State::hovered)));
}

// The plate follows the state; the icon keeps the colour its view gave it.
TEST (FlatButtonStyles, BackplateNeverRecoloursItsIcon)
{
    StyledButton b (8, 28, 28);
    auto& style = *b.button.getStyle();
    style.icon = makeIcon (squareIconSvg);
    // Red is none of the plate colours, so a pixel taken from the icon can't be mistaken for one
    // taken from the plate.
    style.icon.setColour (TVKColours::red1);

    // Transparent black means no plate. Pressing adds no colour of its own: pressed off matches
    // hovered, and pressed on matches on.
    const std::pair<State, C> plates[] {
        { State::off, C (0x00000000) },           { State::hovered, TVKColours::grey9 },
        { State::on, TVKColours::grey6 },         { State::onHovered, TVKColours::grey6 },
        { State::pressedOff, TVKColours::grey9 }, { State::pressedOn, TVKColours::grey6 },
    };

    for (const auto& [state, plate] : plates)
    {
        SCOPED_TRACE (static_cast<int> (state));
        const auto image = paintIn (b, state);
        EXPECT_EQ (image.getPixelAt (14, 14), TVKColours::red1);
        // The 8 x 8 icon centred in 28 x 28 covers 10 to 18, so x 3 shows the plate beside it.
        // Comparing the full ARGB value checks the alpha too.
        EXPECT_EQ (image.getPixelAt (3, 14).getARGB(), plate.getARGB());
    }

    // The pixels show the colour used while painting; this checks that the stored colour is also
    // unchanged after six paints.
    EXPECT_EQ (style.icon.getColour(), TVKColours::red1);
}

// A 120 x 24 FlatStroke: the icon's centre, and the text beside it.
TEST (FlatButtonStyles, FlatStrokePlacesIconAndText)
{
    struct Case
    {
        const char* text;
        bool icon;
        juce::Point<float> iconOffset;
        juce::Point<double> iconCentre; // x < 0: no icon ink
    };

    // An icon without text sits in the middle at x 60. With text it moves to the left, centred at
    // x 14, and the offset is added to that: 14 + 3 = 17 across and 12 - 2 = 10 down.
    const Case cases[] {
        { "", true, {}, { 60.0, 12.0 } },
        { "Go", true, {}, { 12.0 + 2.0, 12.0 } },
        { "Go", true, { 3.0f, -2.0f }, { 12.0 + 2.0 + 3.0, 10.0 } },
        { "Go", false, {}, { -1.0, -1.0 } },
    };

    // A button with the same text and no icon serves as the reference. The loop compares the
    // pixels from x 30 to 90 with it, so an icon that pushed the text aside would fail.
    StyledButton plain (12, 120, 24, "Go");
    const auto textAlone = plain.paint (false, false, false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << '"' << c.text << '"' << (c.icon ? " with icon" : " without icon"));
        StyledButton b (12, 120, 24, c.text);

        if (c.icon)
            b.button.getStyle()->icon = makeIcon (squareIconSvg);

        b.styleAs<TVKBS_FlatStroke>().iconOffsetX = c.iconOffset.x;
        b.styleAs<TVKBS_FlatStroke>().iconOffsetY = c.iconOffset.y;

        const auto image = b.paint (false, false, false);
        // An exact match with grey2 picks out fully covered content pixels and leaves out the
        // grey8 outline, which would otherwise pull the centroid.
        const auto content = [] (juce::Colour pixel) { return pixel == TVKColours::grey2; };

        // The outline: stroke colour on the edge, nothing outside the rounded corner.
        EXPECT_EQ (image.getPixelAt (0, 12), TVKColours::grey8);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);

        // An icon centred at x 14 would cover 10 to 18, well inside this area. Finding no ink
        // there also shows that the button's inside is not filled.
        if (c.iconCentre.x < 0.0)
            EXPECT_EQ (countInked (image, { 4, 4, 20, 16 }), 0);
        else
        {
            // The text has the icon's colour, so with text the search stops at x 30, before the
            // letters. Without text it covers the whole inside, less the one-pixel outline.
            const auto iconArea =
                *c.text == 0 ? juce::Rectangle<int> (1, 1, 118, 22) : juce::Rectangle<int> (1, 1, 29, 22);
            const auto centre = centroidWhere (image, iconArea, content);
            EXPECT_NEAR (centre.x, c.iconCentre.x, 0.01);
            EXPECT_NEAR (centre.y, c.iconCentre.y, 0.01);
        }

        // The text stays centred in the whole button, icon or not.
        if (*c.text != 0)
            for (int x = 30; x < 90; ++x)
                for (int y = 1; y < 23; ++y)
                    ASSERT_EQ (image.getPixelAt (x, y), textAlone.getPixelAt (x, y)) << x << ", " << y;
    }

    const auto textCentre =
        centroidWhere (textAlone, { 30, 1, 60, 22 }, [] (juce::Colour p) { return p.getAlpha() > 0; });
    // The tolerance is wide because the shapes of the letters are not symmetric, so their centre
    // of ink need not be the centre of the text box.
    EXPECT_NEAR (textCentre.x, 60.0, 1.5);
}

TEST (FlatButtonStyles, FlatStrokeColoursByState)
{
    StyledButton b (12, 80, 28, "Save");
    auto& style = b.styleAs<TVKBS_FlatStroke>();
    // Cyan differs from the violets expected while on or pressed, so the table can tell the off
    // colour from the others. Hovering an off button changes the stroke and keeps this content
    // colour.
    style.contentColourOff = TVKColours::cyan1;

    // Stroke at the left edge; content is the text's colour (its brightest pixel).
    const std::tuple<State, C, C> cases[] {
        { State::off, TVKColours::grey8, TVKColours::cyan1 },
        { State::hovered, TVKColours::violet2, TVKColours::cyan1 },
        { State::on, TVKColours::violet2, TVKColours::violet2 },
        { State::onHovered, TVKColours::violet1, TVKColours::violet1 },
        { State::pressedOff, TVKColours::violet1, TVKColours::violet1 },
    };

    for (const auto& [state, stroke, content] : cases)
    {
        SCOPED_TRACE (static_cast<int> (state));
        const auto image = paintIn (b, state);
        EXPECT_EQ (image.getPixelAt (0, 14), stroke);
        EXPECT_GT (countInked (image, { 20, 4, 40, 20 }), 0);
        // Glyph edges are blended and don't show the exact colour. One fully covered pixel is
        // enough to prove which colour the text was drawn in.
        bool contentSeen = false;

        for (int x = 20; x < 60; ++x)
            for (int y = 4; y < 24; ++y)
                contentSeen = contentSeen || image.getPixelAt (x, y) == content;

        EXPECT_TRUE (contentSeen);
    }
}

// FlatSVGText lays out icon, gap and text as one group; without a drawable
// the icon takes no room.
class FlatSVGTextTest : public ::testing::Test
{
protected:
    static constexpr int width = 120;
    static constexpr int height = 24;

    // The changes are applied before painting, and the style reference handed to them is valid
    // just for that call, as the button is destroyed on return. The image outlives it.
    static juce::Image paintWith (const juce::String& text, std::function<void (TVKBS_FlatSVGText&)> setUp)
    {
        StyledButton b (11, width, height, text);
        setUp (b.styleAs<TVKBS_FlatSVGText>());
        return b.paint (false, false, false);
    }

    static bool inked (juce::Colour pixel) { return pixel.getAlpha() > 0; }
};

TEST_F (FlatSVGTextTest, WithoutADrawableTheIconTakesNoRoom)
{
    // A width override of 0 takes the icon's room away explicitly. Both cases below have to match
    // this image pixel for pixel.
    const auto reference = paintWith ("Wide", [] (TVKBS_FlatSVGText& s) { s.iconWidthOverride = 0; });

    const char* unparsable = "<svg not closed";
    const std::pair<const char*, std::function<void (TVKBS_FlatSVGText&)>> cases[] {
        { "no icon", [] (TVKBS_FlatSVGText&) {} },
        { "data that does not parse", [&] (TVKBS_FlatSVGText& s) { s.icon = makeIcon (unparsable); } },
    };

    for (const auto& [name, setUp] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (samePixels (paintWith ("Wide", setUp), reference));
    }

    // The group is gap + text: the text's centre sits half a gap right of the button's.
    const auto text = boundsWhere (reference, inked);
    // The default gap is 6, so the text's centre is expected at 60 + 3 = 63, give or take a pixel
    // for the glyph shapes.
    EXPECT_NEAR (text.toFloat().getCentreX(), width / 2 + 3.0, 1.0);

    // A text wider than the button still gets a box of its own width.
    StyledButton narrow (11, 20, height, "A much longer text");
    EXPECT_GT (countInked (narrow.paint (false, false, false)), 0);
}

TEST_F (FlatSVGTextTest, GroupFollowsJustificationAndOffset)
{
    // Without text the group is gap + icon: 6 + 8 pixels.
    struct Case
    {
        // An int, since justification flags can be combined, as the last row does.
        int justification;
        int offset;
        double iconCentreX;
    };

    // The icon comes first and the gap after it, so its centre is 4 pixels from the group's left
    // edge. The free width is 120 - 14 = 106: centred starts the group at 53 and puts the icon at
    // 57, left gives 4, right gives 110. The offset is added last, so right with -5 gives 105.
    const Case cases[] {
        { juce::Justification::centred, 0, (width - 14) / 2.0 + 4.0 },
        { juce::Justification::centredLeft, 0, 4.0 },
        { juce::Justification::centredLeft, 10, 14.0 },
        { juce::Justification::centredRight, 0, width - 14 + 4.0 },
        { juce::Justification::centredRight, -5, width - 14 + 4.0 - 5.0 },
        // Centred wins over right.
        { juce::Justification::centred | juce::Justification::right, 0, (width - 14) / 2.0 + 4.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "justification " << c.justification << ", offset " << c.offset);
        const auto image = paintWith ("",
                                      [&] (TVKBS_FlatSVGText& s)
                                      {
                                          s.icon = makeIcon (squareIconSvg);
                                          s.groupJustification = c.justification;
                                          s.groupOffsetX = c.offset;
                                      });
        // With no text and no outline the icon is the only ink, so the centroid can be taken over
        // the whole image.
        const auto centre = centroidWhere (image, image.getBounds(), inked);
        EXPECT_NEAR (centre.x, c.iconCentreX, 0.01);
        EXPECT_NEAR (centre.y, height / 2.0, 0.01);
    }
}

TEST_F (FlatSVGTextTest, TextFollowsTheIconAndTheGap)
{
    const auto image = paintWith ("Hi",
                                  [] (TVKBS_FlatSVGText& s)
                                  {
                                      s.icon = makeIcon (squareIconSvg);
                                      s.groupJustification = juce::Justification::centredLeft;
                                      s.iconTextGap = 10;
                                  });

    // Icon 0 to 8, gap to 18, then the text's box.
    EXPECT_EQ (countInked (image, { 8, 0, 10, height }), 0);
    // The clipped image starts at x 18, so positions in it count from there. A left edge of at
    // most 2 means that the text begins between x 18 and 20, which leaves room for the first
    // letter's own margin.
    const auto text = boundsWhere (image.getClippedImage ({ 18, 0, width - 18, height }), inked);
    EXPECT_FALSE (text.isEmpty());
    EXPECT_LE (text.getX(), 2);
}

// A hovered outline takes the next lighter palette shade and keeps the
// outline colour's alpha; a colour outside the palette stays as it is.
TEST_F (FlatSVGTextTest, HoveredOutlineKeepsItsAlpha)
{
    // Each row holds the outline colour, then the opaque shades expected when idle and when
    // hovered; the outline's alpha is put back in the checks. For the first row that means grey4
    // at alpha 0x80 turning into grey3 at alpha 0x80.
    const std::tuple<C, C, C> cases[] {
        { TVKColours::grey4.withAlpha ((juce::uint8) 0x80), TVKColours::grey4, TVKColours::grey3 },
        { TVKColours::violet2, TVKColours::violet2, TVKColours::violet1 },
        { C (0x80123456), C (0xFF123456), C (0xFF123456) },
    };

    for (const auto& [outline, idleShade, hoverShade] : cases)
    {
        SCOPED_TRACE (outline.toDisplayString (true));
        StyledButton b (11, width, height);
        auto& style = b.styleAs<TVKBS_FlatSVGText>();
        style.drawOutline = true;
        style.outlineColour = outline;

        // The 1-pixel line along x = 0.5 covers column 0 exactly.
        const auto idle = b.paint (false, false, false).getPixelAt (0, height / 2);
        const auto hovered = b.paint (false, true, false).getPixelAt (0, height / 2);
        // ARGB images hold premultiplied colours, so a half-transparent shade loses some precision
        // when read back. The tolerance of 2 allows for that.
        EXPECT_TRUE (sameColour (idle, idleShade.withAlpha (outline.getAlpha()), 2)) << idle.toDisplayString (true);
        EXPECT_TRUE (sameColour (hovered, hoverShade.withAlpha (outline.getAlpha()), 2))
            << hovered.toDisplayString (true);
    }
}
} // namespace
