#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKFonts.h"

namespace
{
TEST (KitFonts, TypefacesAreTheEmbeddedFaces)
{
    struct Case
    {
        juce::Typeface::Ptr typeface;
        const char* family;
        const char* style;
    };

    const Case cases[] {
        { TVKFonts::interTypeface(), "Inter", "Semi Bold" },
        { TVKFonts::displayTypeface(), "League Mono", "Wide Regular" },
        { TVKFonts::symbolTypeface(), "DejaVu Sans", "Book" },
        { TVKFonts::monoTypeface(), "League Mono", "Medium" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.typeface, nullptr) << c.family;
        EXPECT_EQ (c.typeface->getName(), c.family);
        EXPECT_EQ (c.typeface->getStyle(), c.style) << c.family;
    }

    // Made once: every call hands out the same face.
    EXPECT_EQ (TVKFonts::interTypeface(), TVKFonts::interTypeface());

    const auto mono = TVKFonts::mono12();
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiii"), mono.getStringWidthFloat ("WWWW"));
    // The display face is the wide cut of the same family.
    EXPECT_GT (TVKFonts::display16().withHeight (mono.getHeight()).getStringWidthFloat ("WWWW"),
               1.2f * mono.getStringWidthFloat ("WWWW"));
}

// A point size is the em square, as the design has it: the faces' ascents
// are 0.96875 em (Inter) and 0.81 em (League Mono) of it.
TEST (KitFonts, PointSizesAreEmSizesWithTheirKerning)
{
    struct Case
    {
        const char* name;
        const juce::Font& font;
        juce::Typeface::Ptr typeface;
        float points;
        float ascentPerEm;
        float kerning;
    };

    constexpr float inter = 2728.0f / 2816.0f;
    constexpr float league = 0.81f;
    const Case cases[] {
        { "inter8", TVKFonts::inter8(), TVKFonts::interTypeface(), 8.0f, inter, 0.025f },
        { "inter10", TVKFonts::inter10(), TVKFonts::interTypeface(), 10.0f, inter, 0.02f },
        { "inter12", TVKFonts::inter12(), TVKFonts::interTypeface(), 12.0f, inter, 0.0167f },
        { "inter14", TVKFonts::inter14(), TVKFonts::interTypeface(), 14.0f, inter, 0.0143f },
        { "inter40", TVKFonts::inter40(), TVKFonts::interTypeface(), 40.0f, inter, 0.005f },
        { "display16", TVKFonts::display16(), TVKFonts::displayTypeface(), 16.0f, league, 0.0125f },
        { "mono12", TVKFonts::mono12(), TVKFonts::monoTypeface(), 12.0f, league, 0.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr(), c.typeface) << c.name;
        EXPECT_NEAR (c.font.getAscent(), c.points * c.ascentPerEm, 1.0e-3f) << c.name;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.name;
        // A copy shares the face and keeps the size.
        const auto copy = c.font;
        EXPECT_EQ (copy.getTypefacePtr(), c.typeface) << c.name;
        EXPECT_EQ (copy, c.font) << c.name;
    }
}

// The fixed labels of the design, each with its font and box width: drawn
// as the views draw them (one line, an ellipsis only when too long), every
// one shows whole.
TEST (KitFonts, FixedLabelsFitTheirBoxesWithoutAnEllipsis)
{
    struct Case
    {
        const char* where;
        const char* text;
        const juce::Font& font;
        float width;
    };

    const auto& inter10 = TVKFonts::inter10();
    const auto& inter12 = TVKFonts::inter12();
    const auto& inter14 = TVKFonts::inter14();
    const Case cases[] {
        { "freeze button", "Freeze", inter12, 41.0f },
        { "save view", "Selected", inter14, 62.0f },
        { "save view", "Tags", inter14, 34.0f },
        { "tag browser", "Selected", inter10, 62.0f },
        { "tag browser", "Tags", inter10, 34.0f },
        { "matrix header", "Filter by:", inter10, 45.0f },
        { "matrix header", "Modulator", inter10, 53.0f },
        { "matrix header", "Destination", inter10, 59.0f },
        { "matrix columns", "Source", inter10, 182.0f },
        { "matrix columns", "Destination", inter10, 155.0f },
        { "matrix columns", "Amount", inter10, 148.0f },
        { "matrix columns", "Depth Mod", inter10, 106.0f },
        { "matrix columns", "Depth Amount", inter10, 146.0f },
        { "voice controls", "Tuning", inter10, 36.0f },
        { "voice controls", "Level", inter10, 36.0f },
        { "voice controls", "Pan", inter10, 36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.where) + ": " + c.text);
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (c.font, c.text, 0.0f, 0.0f, c.width, true);
        juce::String shown;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            shown << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

        EXPECT_EQ (shown, juce::String (c.text));
    }
}

TEST (KitFonts, InterLookupByName)
{
    struct Case
    {
        const char* family;
        const char* style;
        bool kitFace;
    };

    const Case cases[] {
        { "Inter", "SemiBold", true },  { "Inter", "Semi Bold", true },       { "Inter", "Medium", true },
        { "Inter", "Regular", true },   { "Inter", "Bold", false },           { "inter", "SemiBold", false },
        { "Inter ", "Medium", false },  { "Inter Display", "Medium", false }, { "DejaVu Sans", "Regular", false },
        { "Inter", "semibold", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKFonts::isKitInterFont (c.family, c.style), c.kitFace) << c.family << " / " << c.style;
}

// Glyph probes render one character at a time. A face without a glyph draws
// its missing-glyph shape (or, with the framework's fallback on, another
// face's glyph); the fallback is pointed at no face for these cases and a
// glyph counts only when it is inked and differs from the missing-glyph shape.
class KitGlyphs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedFallback = juce::Font::getFallbackFontName();
        juce::Font::setFallbackFontName ("No Such Face For Tests");
        juce::Typeface::clearTypefaceCache();
    }

    void TearDown() override
    {
        juce::Font::setFallbackFontName (savedFallback);
        juce::Typeface::clearTypefaceCache();
    }

    static juce::Image renderCharacter (const juce::Font& font, juce::juce_wchar character)
    {
        const auto size = juce::roundToInt (font.getHeight() * 3.0f);
        return orvia::test::renderImage (size, size,
                                         [&] (juce::Graphics& g)
                                         {
                                             g.setColour (juce::Colours::white);
                                             g.setFont (font);
                                             g.drawSingleLineText (juce::String::charToString (character), size / 3,
                                                                   size * 2 / 3);
                                         });
    }

    static bool hasGlyph (const juce::Font& font, juce::juce_wchar character)
    {
        const auto image = renderCharacter (font, character);
        // Plane 16's last code point is a private one that no face draws.
        const auto missing = renderCharacter (font, 0x10FFFD);
        return orvia::test::countInked (image, {}, 64) > 0 && ! orvia::test::samePixels (image, missing);
    }

    juce::String savedFallback;
};

TEST_F (KitGlyphs, SignsAreDrawnByTheirFaces)
{
    const auto symbolFont = juce::Font (TVKFonts::symbolTypeface()).withPointHeight (10.0f);

    struct Case
    {
        const char* name;
        juce::Font font;
        juce::String text;
        bool drawn;
    };

    const Case cases[] {
        { "symbol", symbolFont, juce::CharPointer_UTF8 ("C\xe2\x99\xaf D\xe2\x99\xad"), true },
        { "inter10", TVKFonts::inter10(), juce::CharPointer_UTF8 ("\xe2\x80\xa2 \xe2\x98\x80 \xee\x84\xb1 \xc2\xb1"),
          true },
        // Inter has no sharp or flat: that is what the symbol face is for.
        { "inter10 sharp", TVKFonts::inter10(), juce::CharPointer_UTF8 ("\xe2\x99\xaf"), false },
        { "inter10 flat", TVKFonts::inter10(), juce::CharPointer_UTF8 ("\xe2\x99\xad"), false },
    };

    for (const auto& c : cases)
        for (const auto character : c.text)
            if (character != ' ')
                EXPECT_EQ (hasGlyph (c.font, character), c.drawn)
                    << c.name << ": U+" << juce::String::toHexString (static_cast<int> (character));
}
} // namespace
