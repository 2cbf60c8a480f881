#include <functional>

#include <gtest/gtest.h>

#include "ButtonStyleProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesNeumorphic.h"

namespace
{
using namespace orvia::test;
using namespace orvia::test::styles;
using C = juce::Colour;
using Probe = std::function<bool (juce::Colour)>;

Probe is (C expected)
{
    return [expected] (C c) { return c == expected; };
}

// A pixel of a curved line, which the body under it tints a little: within 8
// of the colour, all but opaque.
Probe near (C expected)
{
    return [expected] (C c)
    { return c.getAlpha() >= 0xE0 && sameColour (c.withAlpha (expected.getAlpha()), expected, 8); };
}

Probe between (C a, C b)
{
    return [a, b] (C c) { return colourBetween (c, a, b); };
}

// Half a pixel of a 1-pixel line: partly covered, in the line's colour.
Probe partly (C expected)
{
    return [expected] (C c) {
        return c.getAlpha() > 0x40 && c.getAlpha() < 0xC0 &&
               sameColour (c.withAlpha (expected.getAlpha()), expected, 4);
    };
}

const Probe clear = [] (C c) { return c.getAlpha() == 0; };

struct ColourCase
{
    const char* what;
    int style;
    bool on, over;
    juce::Point<int> at;
    Probe probe;
};

// 60 x 24 text buttons: (30, 12) is the body's middle, (30, 0) the rim's top
// (a line along y = 0.5 covers row 0); the Alt1 body starts a pixel in, so
// row 0 shows half its rim and row 1 the body above the knob.
TEST (NeumorphicButtonStyles, TextStylesPaintBodyRimAndKnobByState)
{
    const ColourCase cases[] {
        { "red off body", 1, false, false, { 30, 12 }, between (TVKColours::grey7, TVKColours::grey8) },
        { "red off rim", 1, false, false, { 30, 0 }, between (TVKColours::grey5, TVKColours::grey7) },
        { "red hovered rim", 1, false, true, { 30, 0 }, is (TVKColours::red1) },
        { "red on body", 1, true, false, { 30, 12 }, between (TVKColours::red1, TVKColours::orange1) },
        { "red on rim", 1, true, false, { 30, 0 }, between (TVKColours::orange1, TVKColours::red1) },
        { "red on hovered rim", 1, true, true, { 30, 0 }, is (TVKColours::grey1) },
        { "red on hovered body", 1, true, true, { 30, 12 }, between (TVKColours::red1, TVKColours::orange1) },

        { "alt2 off body", 3, false, false, { 30, 12 }, is (TVKColours::grey7) },
        { "alt2 off rim", 3, false, false, { 30, 0 }, between (TVKColours::grey5, TVKColours::grey7) },
        { "alt2 hovered rim", 3, false, true, { 30, 0 }, is (TVKColours::violet2) },
        { "alt2 on body", 3, true, false, { 30, 12 }, between (TVKColours::blue3, TVKColours::violet2) },
        { "alt2 on rim", 3, true, false, { 30, 0 }, between (TVKColours::violet2, TVKColours::violet4) },
        { "alt2 on hovered rim", 3, true, true, { 30, 0 }, is (TVKColours::grey1) },

        { "alt1 off body", 2, false, false, { 30, 12 }, is (TVKColours::grey7) },
        { "alt1 off: no rim", 2, false, false, { 30, 0 }, clear },
        { "alt1 hovered rim", 2, false, true, { 30, 0 }, partly (TVKColours::violet2) },
        { "alt1 on body", 2, true, false, { 30, 1 }, between (TVKColours::blue3, TVKColours::violet2) },
        { "alt1 on: no rim", 2, true, false, { 30, 0 }, clear },
        { "alt1 on knob", 2, true, false, { 30, 12 }, between (TVKColours::violet2, TVKColours::violet4) },
        { "alt1 on hovered body", 2, true, true, { 30, 1 }, is (TVKColours::grey1) },
        { "alt1 on hovered: no rim", 2, true, true, { 30, 0 }, clear },
        { "alt1 on hovered knob", 2, true, true, { 30, 12 }, between (TVKColours::violet2, TVKColours::violet4) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StyledButton b (c.style, 60, 24);
        const auto pixel = b.paint (c.on, c.over, false).getPixelAt (c.at.x, c.at.y);
        EXPECT_TRUE (c.probe (pixel)) << pixel.toDisplayString (true);
    }
}

// Icon buttons with the 8 x 8 square: NeumorphicSVG (24 x 24, the four
// colours set apart) takes the state colours; SVGAlt1 (60 x 24) whitens the
// icon while on and leaves it alone while off.
TEST (NeumorphicButtonStyles, IconStylesPaintBodyRimAndIconByState)
{
    const ColourCase cases[] {
        { "round off icon", 13, false, false, { 12, 12 }, is (TVKColours::red1) },
        { "round off rim", 13, false, false, { 12, 0 }, near (TVKColours::grey10) },
        { "round off body", 13, false, false, { 12, 4 }, between (TVKColours::grey8, TVKColours::grey9) },
        { "round hovered icon", 13, false, true, { 12, 12 }, is (TVKColours::cyan1) },
        { "round hovered rim", 13, false, true, { 12, 0 }, near (TVKColours::violet2) },
        { "round on icon", 13, true, false, { 12, 12 }, is (TVKColours::yellow1) },
        { "round on rim", 13, true, false, { 12, 0 }, between (TVKColours::violet2, TVKColours::violet4) },
        { "round on body", 13, true, false, { 12, 4 }, between (TVKColours::blue3, TVKColours::violet2) },
        { "round on hovered icon", 13, true, true, { 12, 12 }, is (TVKColours::green1) },
        { "round on hovered rim", 13, true, true, { 12, 0 }, near (TVKColours::grey2) },

        { "switch off icon", 14, false, false, { 30, 12 }, is (C (0xFF00FF00)) },
        { "switch off body", 14, false, false, { 15, 12 }, is (TVKColours::grey7) },
        { "switch hovered rim", 14, false, true, { 30, 0 }, partly (TVKColours::violet2) },
        { "switch on icon", 14, true, false, { 30, 12 }, is (TVKColours::grey1) },
        { "switch on body", 14, true, false, { 30, 1 }, between (TVKColours::violet2, TVKColours::violet4) },
        { "switch on knob", 14, true, false, { 15, 12 }, between (TVKColours::blue3, TVKColours::violet2) },
        { "switch on hovered body", 14, true, true, { 30, 1 }, is (TVKColours::grey1) },
        { "switch on hovered knob", 14, true, true, { 15, 12 }, between (TVKColours::violet2, TVKColours::violet4) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StyledButton b (c.style, c.style == 13 ? 24 : 60, 24);
        auto& style = *b.button.getStyle();
        style.icon = makeIcon (squareIconSvg);
        style.colourOff = TVKColours::red1;
        style.colourOffHover = TVKColours::cyan1;
        style.colourOn = TVKColours::yellow1;
        style.colourOnHover = TVKColours::green1;

        const auto pixel = b.paint (c.on, c.over, false).getPixelAt (c.at.x, c.at.y);
        EXPECT_TRUE (c.probe (pixel)) << pixel.toDisplayString (true);
    }

    // Off again, SVGAlt1's icon keeps the white it was given while on.
    StyledButton b (14, 60, 24);
    b.button.getStyle()->icon = makeIcon (squareIconSvg);
    b.paint (true, false, false);
    EXPECT_EQ (b.paint (false, false, false).getPixelAt (30, 12), TVKColours::grey1);
}

TEST (NeumorphicButtonStyles, PressedShowsTheHighlightedLook)
{
    for (int style : { 1, 2, 3, 4, 13, 14 })
        for (bool on : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "style " << style << (on ? ", on" : ", off"));
            StyledButton b (style, 60, 24, "Hold");
            b.button.getStyle()->icon = makeIcon (squareIconSvg);
            EXPECT_TRUE (samePixels (b.paint (on, true, true), b.paint (on, true, false)));
        }
}

TEST (NeumorphicButtonStyles, V2GradientsAndBodyFollowTheSize)
{
    StyledButton b (4, 80, 28);
    auto& style = b.styleAs<TVKBS_NeumorphicV2>();

    // After a resize every gradient runs straight down from (1, 1) to (1, h - 1).
    for (const auto* gradient : { &style.fillOff, &style.strokeOff, &style.fillOn, &style.strokeOn })
    {
        EXPECT_EQ (gradient->point1, juce::Point<float> (1.0f, 1.0f));
        EXPECT_EQ (gradient->point2, juce::Point<float> (1.0f, 27.0f));
    }

    // Rim: strokeOn when on or hovered; body: fillOn when on.
    EXPECT_TRUE (
        colourBetween (b.paint (false, false, false).getPixelAt (40, 0), TVKColours::grey5, TVKColours::grey7));
    EXPECT_TRUE (
        colourBetween (b.paint (false, true, false).getPixelAt (40, 0), TVKColours::blue3, TVKColours::violet2));
    EXPECT_TRUE (
        colourBetween (b.paint (false, true, false).getPixelAt (40, 14), TVKColours::grey7, TVKColours::grey8));
    EXPECT_TRUE (
        colourBetween (b.paint (true, false, false).getPixelAt (40, 14), TVKColours::violet2, TVKColours::violet4));

    // A dark body: the two darkest greys while off; the gradients point at
    // the size's far corner until the next resize.
    style.setDarkBody (true);
    EXPECT_EQ (style.fillOn.point2, juce::Point<float> (79.0f, 27.0f));
    EXPECT_TRUE (
        colourBetween (b.paint (false, false, false).getPixelAt (40, 14), TVKColours::grey9, TVKColours::grey10));
    b.button.setSize (60, 20);
    EXPECT_EQ (style.fillOn.point2, juce::Point<float> (1.0f, 19.0f));

    // The corner never exceeds half a side: a 6-pixel-high button is a pill.
    b.button.setSize (80, 6);
    EXPECT_EQ (b.paint (false, false, false).getPixelAt (0, 0).getAlpha(), 0);
}

// Under 3 pixels a gradient's points meet on that axis; the body still paints.
TEST (NeumorphicButtonStyles, V2NarrowerThanThreePixelsStillPaints)
{
    struct Case
    {
        int width, height;
        juce::Point<float> farPoint; // of fillOn, rebuilt by setDarkBody at this size
    };

    const Case cases[] {
        { 2, 20, { 1.0f, 19.0f } },
        { 1, 20, { 1.0f, 19.0f } },
        { 20, 2, { 19.0f, 1.0f } },
        { 2, 2, { 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        StyledButton b (4, c.width, c.height);
        auto& style = b.styleAs<TVKBS_NeumorphicV2>();
        style.setDarkBody (false);
        EXPECT_EQ (style.fillOn.point1, juce::Point<float> (1.0f, 1.0f));
        EXPECT_EQ (style.fillOn.point2, c.farPoint);

        for (bool on : { false, true })
            for (bool over : { false, true })
            {
                const auto image = b.paint (on, over, false);

                if (c.width >= 2 && c.height >= 2)
                    EXPECT_GT (countInked (image), 0);
            }
    }
}

// On and hovered, the Alt1 styles paint a white body under a purple knob
// inset by 2: under 4 pixels the knob is empty and no purple shows.
TEST (NeumorphicButtonStyles, Alt1KnobUnderFourPixelsDrawsNothing)
{
    const auto purple = [] (C c) { return c.getAlpha() > 0 && c.getBlue() - c.getGreen() > 0x30; };

    struct Case
    {
        int width, height;
        bool knobShows;
    };

    const Case cases[] { { 3, 20, false }, { 20, 3, false }, { 4, 20, false }, { 6, 20, true }, { 20, 6, true } };

    for (int style : { 2, 14 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "style " << style << ", " << c.width << " x " << c.height);
            StyledButton b (style, c.width, c.height);
            const auto image = b.paint (true, true, false);
            EXPECT_EQ (! boundsWhere (image, purple).isEmpty(), c.knobShows);
        }
}

// With drawAccidentals the signs come from the symbol face at two thirds of
// the text's height; without it the UI face draws them (as its missing-glyph
// box).
TEST (NeumorphicButtonStyles, Alt1AccidentalsComeFromTheSymbolFace)
{
    const auto text = [] (C c) { return c.getAlpha() > 0 && c.getRed() > 0x90 && c.getBlue() > 0x90; };

    // A sign alone, drawn in a face on the style's body colour.
    const auto inkOf = [&] (const juce::String& sign, const juce::Font& font)
    {
        const auto image = renderImage (60, 24,
                                        [&] (juce::Graphics& g)
                                        {
                                            g.fillAll (TVKColours::grey7);
                                            g.setFont (font);
                                            g.setColour (TVKColours::grey1);
                                            g.drawText (sign, 0, 0, 60, 24, juce::Justification::centred);
                                        });
        return boundsWhere (image, text);
    };

    const auto symbolFont = juce::Font (TVKFonts::symbolTypeface()).withPointHeight (10.0f * 2.0f / 3.0f);

    for (const juce::String& sign : { juce::String::charToString (0x266F), juce::String::charToString (0x266D) })
    {
        SCOPED_TRACE (sign.toUTF8().getAddress());
        const auto inSymbolFace = inkOf (sign, symbolFont);
        const auto inUIFace = inkOf (sign, TVKFonts::inter10());
        ASSERT_NE (inSymbolFace.getHeight(), inUIFace.getHeight());

        StyledButton b (2, 60, 24, sign);
        const auto plain = boundsWhere (b.paint (false, false, false), text);
        b.button.getStyle()->drawAccidentals = true;
        const auto symbols = boundsWhere (b.paint (false, false, false), text);

        EXPECT_NEAR (symbols.getWidth(), inSymbolFace.getWidth(), 1);
        EXPECT_NEAR (symbols.getHeight(), inSymbolFace.getHeight(), 1);
        EXPECT_NEAR (plain.getWidth(), inUIFace.getWidth(), 1);
        EXPECT_NEAR (plain.getHeight(), inUIFace.getHeight(), 1);
        // Centred either way.
        EXPECT_NEAR (symbols.toFloat().getCentreX(), 30.0f, 1.5f);
        EXPECT_NEAR (symbols.toFloat().getCentreY(), 12.0f, 1.5f);
    }
}

// NeumorphicV2 leaves its icon uncoloured (green) and writes in 0xFFE4E4EB.
class NeumorphicV2Layout : public ::testing::Test
{
protected:
    static constexpr int width = 100;
    static constexpr int height = 28;

    static bool green (C c) { return c.getAlpha() > 0 && c.getGreen() > 0xC0 && c.getRed() < 0x60; }
    static bool writing (C c) { return c.getAlpha() > 0 && c.getRed() > 0x90 && c.getBlue() > 0x90 && ! green (c); }

    static juce::Image paintWith (const juce::String& text, bool withIcon)
    {
        StyledButton b (4, width, height, text);

        if (withIcon)
            b.button.getStyle()->icon = makeIcon (squareIconSvg);

        return b.paint (false, false, false);
    }
};

TEST_F (NeumorphicV2Layout, IconGapAndTextAreCentredAsOneGroup)
{
    const auto image = paintWith ("Ab", true);
    const auto icon = boundsWhere (image, green);
    const auto text = boundsWhere (image, writing);

    ASSERT_FALSE (icon.isEmpty());
    ASSERT_FALSE (text.isEmpty());
    EXPECT_EQ (icon.getHeight(), 8);
    EXPECT_NEAR (icon.toFloat().getCentreY(), height / 2.0f, 0.01f);
    // An 8-pixel gap, and the group's middle at the button's.
    EXPECT_NEAR (text.getX() - icon.getRight(), 8, 1.5);
    EXPECT_NEAR ((icon.getX() + text.getRight()) / 2.0, width / 2.0, 1.5);
}

TEST_F (NeumorphicV2Layout, AnIconOrATextAloneIsCentred)
{
    const auto iconAlone = boundsWhere (paintWith ("", true), green);
    EXPECT_EQ (iconAlone, juce::Rectangle<int> (46, 10, 8, 8));

    const auto textAlone = boundsWhere (paintWith ("Ab", false), writing);
    ASSERT_FALSE (textAlone.isEmpty());
    EXPECT_NEAR (textAlone.toFloat().getCentreX(), width / 2.0f, 1.0f);
}
} // namespace

namespace
{
using namespace orvia::test::styles;

// At 6 x 6 the diagonal runs from (2, 2) to (2, 2): a gradient of no length
// fills with its first colour (and reaches no division by its length, which
// the sanitized run would report).
TEST (NeumorphicGradientLifetime, GradientsWhosePointsMeetFillWithTheirFirstColour)
{
    const std::tuple<int, juce::Colour> cases[] { { 1, TVKColours::red1 }, { 3, TVKColours::blue3 } };

    for (const auto& [style, body] : cases)
    {
        SCOPED_TRACE (style);
        StyledButton b (style, 6, 6);
        EXPECT_EQ (b.paint (true, false, false).getPixelAt (3, 3), body);
    }

    // V2 under 3 pixels either way: every gradient is a point.
    for (auto size : { juce::Point<int> (2, 2), juce::Point<int> (20, 2), juce::Point<int> (2, 20) })
    {
        StyledButton b (4, size.x, size.y);
        EXPECT_GT (countInked (b.paint (false, true, false)), 0);
        EXPECT_GT (countInked (b.paint (true, false, false)), 0);
    }
}
} // namespace
