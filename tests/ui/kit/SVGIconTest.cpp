/*
 * Tests how an SVG icon loads, recolours, copies and draws itself, by inspecting its XML and by
 * rendering it into small images and reading pixels. An icon made from text starts unloaded; the
 * first draw or an explicit load builds its drawable, so the tests check state before and after
 * that step. Colour tests sample one pixel, while placement tests measure which columns and rows
 * received ink. The SVG samples are shared and constant, and each test builds its own icons from
 * them, so no test depends on another's order.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "ui/kit/TVKSVGIcon.h"

namespace
{
using orvia::test::countInked;
using orvia::test::renderImage;

// Four levels: the root, a child group, a grandchild and a great-grandchild,
// each with a fill; the styled element keeps its colour in "style".
constexpr const char* nestedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" fill="#101010">
  <rect id="child" x="0" y="0" width="10" height="10" fill="#00ff00" fill-opacity="1" stroke="#0000ff" stroke-opacity="1"/>
  <rect id="fillOnly" x="0" y="0" width="1" height="1" fill="#00ff00"/>
  <g id="group" fill="#00ff00">
    <rect id="grandchild" x="0" y="0" width="1" height="1" fill="#00ff00" stroke="#0000ff"/>
    <g id="inner"><rect id="greatGrandchild" x="0" y="0" width="1" height="1" fill="#00ff00"/></g>
  </g>
  <rect id="styled" x="0" y="0" width="1" height="1" style="fill:#00ff00"/>
</svg>)";

// A 10 x 10 view box filled green: a square icon for placement probes.
constexpr const char* squareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <rect x="0" y="0" width="10" height="10" fill="#00ff00"/>
</svg>)";

// Only the left half filled, to see rotation.
constexpr const char* leftHalfSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <rect x="0" y="0" width="5" height="10" fill="#00ff00"/>
</svg>)";

// Takes the length with strlen, so the terminating zero is not counted as SVG text. Loading
// happens later than construction; every caller passes a string literal, whose storage outlives
// the icon.
TVKSVGIcon makeIcon (const char* text)
{
    return TVKSVGIcon (text, std::strlen (text));
}

// Searches depth first and tests an element before its children, so the first match in document
// order wins. The result points into the tree that `root` heads and is valid only as long as that
// tree.
juce::XmlElement* findById (juce::XmlElement& root, const juce::String& id)
{
    if (root.getStringAttribute ("id") == id)
        return &root;

    for (auto* child : root.getChildIterator())
        if (auto* found = findById (*child, id))
            return found;

    return nullptr;
}

// Calls the XML rewrite directly, without loading or drawing. The expectations fix its reach:
// children and grandchildren of the root change, while the root itself and the great-grandchild do
// not. An attribute that is absent stays absent, and a colour inside "style" is left alone.
TEST (SVGIcon, RecolourRewritesExistingAttributesOfTwoLevels)
{
    struct Expect
    {
        const char* id;
        const char* attribute;
        const char* value; // nullptr: attribute absent
    };
    struct Case
    {
        const char* name;
        juce::uint32 colour;
        int mode;
        std::vector<Expect> expected;
    };

    // Colours are ARGB. Alpha goes to the opacity attributes as a fraction, 0x80 / 255 = 0.502,
    // and never into the hex text, which keeps its leading zeros: 0xFF00000A gives "#00000a". Mode
    // 3 stands for a value that selects neither fill nor stroke.
    const Case cases[] {
        { "half-transparent red",
          0x80FF0000,
          TVKSVGIcon::fillAndStroke,
          { { "child", "fill", "#ff0000" },
            { "child", "fill-opacity", "0.502" },
            { "child", "stroke", "#ff0000" },
            { "child", "stroke-opacity", "0.502" },
            { "fillOnly", "fill", "#ff0000" },
            { "fillOnly", "fill-opacity", nullptr },
            { "group", "fill", "#ff0000" },
            { "grandchild", "fill", "#ff0000" },
            { "grandchild", "stroke", "#ff0000" },
            { "grandchild", "stroke-opacity", nullptr },
            { "greatGrandchild", "fill", "#00ff00" },
            { "styled", "style", "fill:#00ff00" },
            { "styled", "fill", nullptr } } },
        { "six lower-case digits",
          0xFF00000A,
          TVKSVGIcon::fillAndStroke,
          { { "child", "fill", "#00000a" }, { "child", "fill-opacity", "1.0" } } },
        { "stroke only",
          0xFFFF0000,
          TVKSVGIcon::strokeOnly,
          { { "child", "fill", "#00ff00" }, { "child", "stroke", "#ff0000" }, { "grandchild", "fill", "#00ff00" } } },
        { "fill only",
          0xFFFF0000,
          TVKSVGIcon::fillOnly,
          { { "child", "fill", "#ff0000" }, { "child", "stroke", "#0000ff" }, { "child", "stroke-opacity", "1" } } },
        { "unknown mode", 0xFFFF0000, 3, { { "child", "fill", "#00ff00" }, { "child", "stroke", "#0000ff" } } },
    };

    for (const auto& c : cases)
    {
        // The rewrite changes the tree in place, so each case parses afresh; otherwise one case's
        // colours would leak into the next.
        auto root = juce::XmlDocument::parse (nestedSvg);
        ASSERT_NE (root, nullptr);
        TVKSVGIcon icon;
        icon.recolourMode = c.mode;
        icon.recolourXml (*root, juce::Colour (c.colour));

        EXPECT_EQ (root->getStringAttribute ("fill"), "#101010") << c.name << ": the root keeps its fill";

        for (const auto& e : c.expected)
        {
            auto* element = findById (*root, e.id);
            ASSERT_NE (element, nullptr) << e.id;

            // Opacities are compared as numbers, so "1" and "1.0" count as equal and rounding to
            // three decimals passes. Everything else must match as exact text.
            if (e.value == nullptr)
                EXPECT_FALSE (element->hasAttribute (e.attribute)) << c.name << ": " << e.id << " " << e.attribute;
            else if (juce::String (e.attribute).endsWith ("opacity"))
                EXPECT_NEAR (element->getDoubleAttribute (e.attribute), juce::String (e.value).getDoubleValue(), 1.0e-3)
                    << c.name << ": " << e.id << " " << e.attribute;
            else
                EXPECT_EQ (element->getStringAttribute (e.attribute), e.value)
                    << c.name << ": " << e.id << " " << e.attribute;
        }
    }
}

// Scales the 10 x 10 sample by two, so the pixel read lies far from any antialiased edge. The icon
// is taken by non-const reference because drawing loads it when it is still unloaded.
juce::Colour centreColour (TVKSVGIcon& icon)
{
    const auto image = renderImage (20, 20,
                                    [&] (juce::Graphics& g) {
                                        icon.drawWithin (g, { 0.0f, 0.0f, 20.0f, 20.0f });
                                    });
    return image.getPixelAt (10, 10);
}

TEST (SVGIcon, ColourLifecycle)
{
    const auto green = juce::Colour (0xFF00FF00), blue = juce::Colour (0xFF0000FF);

    // Never coloured: its own colours, not the placeholder.
    auto own = makeIcon (squareSvg);
    EXPECT_TRUE (own.needsLoad);
    EXPECT_EQ (centreColour (own), green);
    EXPECT_FALSE (own.needsLoad);

    // Coloured before loading: applied when it loads.
    auto early = makeIcon (squareSvg);
    early.setColour (blue);
    // Setting a colour on an unloaded icon only records it; no drawable exists until the draw on
    // the next line.
    EXPECT_EQ (early.getDrawable(), nullptr);
    EXPECT_EQ (centreColour (early), blue);

    // Coloured after loading: the text is rewritten and the drawable rebuilt at once.
    auto late = makeIcon (squareSvg);
    late.ensureLoaded();
    auto* loaded = late.getDrawable();
    late.setColour (blue);
    EXPECT_NE (late.getDrawable(), loaded);
    EXPECT_TRUE (late.getSvgText().contains ("#0000ff"));
    // The sample text has neither an XML header nor carriage returns, so finding both shows that
    // the stored text was written out again from the parsed tree.
    EXPECT_TRUE (late.getSvgText().startsWith ("<?xml"));
    EXPECT_TRUE (late.getSvgText().contains ("\r\n"));
    EXPECT_EQ (centreColour (late), blue);

    // The same colour again does nothing unless forced; forced, the result is the same.
    auto* recoloured = late.getDrawable();
    const auto text = late.getSvgText();
    late.setColour (blue);
    EXPECT_EQ (late.getDrawable(), recoloured);
    late.setColour (blue, true);
    EXPECT_NE (late.getDrawable(), recoloured);
    EXPECT_EQ (late.getSvgText(), text);

    // The placeholder colour is no colour: asking for it recolours.
    auto pink = makeIcon (squareSvg);
    // If the request were compared with the placeholder and dropped as unchanged, the icon would
    // stay green.
    pink.setColour (juce::Colours::pink);
    EXPECT_EQ (centreColour (pink), juce::Colour (juce::Colours::pink));
}

TEST (SVGIcon, CopiesBeforeAndAfterLoading)
{
    const auto blue = juce::Colour (0xFF0000FF);

    // The first half copies by assignment from an icon that has not loaded, the second by copy
    // constructor from one that has. A loaded copy must have a drawable of its own rather than
    // share the source's.
    auto unloaded = makeIcon (squareSvg);
    unloaded.setColour (blue);
    unloaded.rotation = 0.25f;
    TVKSVGIcon copy;
    copy = unloaded;
    EXPECT_TRUE (copy.needsLoad);
    EXPECT_TRUE (copy.getSvgText().isEmpty());
    EXPECT_EQ (copy.getDrawable(), nullptr);
    EXPECT_FLOAT_EQ (copy.rotation, 0.25f);
    copy.rotation = 0.0f;
    EXPECT_EQ (centreColour (copy), blue) << "loads on its first draw with the copied colour";

    auto loaded = makeIcon (squareSvg);
    loaded.ensureLoaded();
    const TVKSVGIcon loadedCopy (loaded);
    EXPECT_FALSE (loadedCopy.needsLoad);
    EXPECT_EQ (loadedCopy.getSvgText(), loaded.getSvgText());
    ASSERT_NE (loadedCopy.getDrawable(), nullptr);
    EXPECT_NE (loadedCopy.getDrawable(), loaded.getDrawable());
}

TEST (SVGIcon, TextThatDoesNotParseDrawsNothing)
{
    // Three ways to fail: mismatched tags, no markup at all, and well-formed XML whose root is not
    // an svg element.
    for (const auto* text : { "<svg><g></svg>", "not markup at all", "<html><body/></html>" })
    {
        auto icon = makeIcon (text);
        const auto image = renderImage (20, 20, [&] (juce::Graphics& g) { icon.drawWithin (g, { 0, 0, 20, 20 }); });
        EXPECT_EQ (icon.getDrawable(), nullptr) << text;
        EXPECT_EQ (countInked (image), 0) << text;

        // Recolouring after a failed load has no drawable to rebuild and must leave it null.
        icon.setColour (juce::Colours::red);
        EXPECT_EQ (icon.getDrawable(), nullptr) << text;
    }

    // Coloured before loading, unparsable text loads no drawable either.
    auto coloured = makeIcon ("<svg><g></svg>");
    coloured.setColour (juce::Colours::red);
    coloured.ensureLoaded();
    EXPECT_EQ (coloured.getDrawable(), nullptr);

    TVKSVGIcon empty;
    EXPECT_FALSE (empty.needsLoad);
    EXPECT_EQ (countInked (renderImage (20, 20,
                                        [&] (juce::Graphics& g) {
                                            empty.drawWithin (g, { 0, 0, 20, 20 });
                                        })),
               0);
}

// Columns of row `y` that the icon inked.
juce::Range<int> inkedColumns (const juce::Image& image, int y)
{
    // -1 means no ink found yet. Only alpha above 128 counts, which drops faint antialiased edges.
    // The range is half open, hence `last + 1`, and it spans from first to last inked column, so a
    // gap between them would not show.
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, y).getAlpha() > 128)
        {
            if (first < 0)
                first = x;
            last = x;
        }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

TEST (SVGIcon, DrawWithinFitsAndCentres)
{
    auto icon = makeIcon (squareSvg);
    const auto image = renderImage (100, 50,
                                    [&] (juce::Graphics& g) {
                                        icon.drawWithin (g, { 0.0f, 0.0f, 100.0f, 50.0f });
                                    });
    // The smaller ratio wins: 100 / 10 = 10 and 50 / 10 = 5, so the icon is 50 wide and starts at
    // (100 - 50) / 2 = 25. Ink near the top and bottom rows shows that it fills the height.
    EXPECT_EQ (inkedColumns (image, 25), juce::Range<int> (25, 75));
    EXPECT_GT (image.getPixelAt (50, 1).getAlpha(), 128);
    EXPECT_GT (image.getPixelAt (50, 48).getAlpha(), 128);

    // Half a turn about the area's centre puts the left half on the right.
    auto half = makeIcon (leftHalfSvg);
    // Rotation is in radians. Unrotated, the ink would cover columns 0 to 19; half a turn about x
    // = 20 moves it to 20 to 39.
    half.rotation = juce::MathConstants<float>::pi;
    const auto turned = renderImage (40, 40,
                                     [&] (juce::Graphics& g) {
                                         half.drawWithin (g, { 0.0f, 0.0f, 40.0f, 40.0f });
                                     });
    EXPECT_EQ (inkedColumns (turned, 20), juce::Range<int> (20, 40));
}

TEST (SVGIcon, DrawAtScaleJustification)
{
    struct Case
    {
        int justification;
        juce::Range<int> columns;
    };

    // At scale 2 the icon is 20 wide in an area of 100, so it starts at 0, 80 or (100 - 20) / 2 =
    // 40. When the centred and right flags are both set, centring wins.
    const Case cases[] {
        { juce::Justification::left, { 0, 20 } },
        { juce::Justification::right, { 80, 100 } },
        { juce::Justification::horizontallyCentred, { 40, 60 } },
        { juce::Justification::horizontallyCentred | juce::Justification::right, { 40, 60 } },
        { juce::Justification::bottomRight, { 80, 100 } }, // the vertical bits are ignored
    };

    for (const auto& c : cases)
    {
        auto icon = makeIcon (squareSvg);
        const auto image = renderImage (100, 40,
                                        [&] (juce::Graphics& g) {
                                            icon.drawAtScale (g, { 0.0f, 0.0f, 100.0f, 40.0f }, c.justification, 2.0f);
                                        });
        EXPECT_EQ (inkedColumns (image, 20), c.columns) << "justification " << c.justification;
        // Always centred vertically: rows 10 to 29.
        EXPECT_GT (image.getPixelAt (c.columns.getStart() + 1, 10).getAlpha(), 128) << c.justification;
        // Rows 8 and 31 lie one pixel beyond the rows next to the icon, leaving room for
        // antialiasing at its edges.
        EXPECT_EQ (image.getPixelAt (c.columns.getStart() + 1, 8).getAlpha(), 0) << c.justification;
        EXPECT_EQ (image.getPixelAt (c.columns.getStart() + 1, 31).getAlpha(), 0) << c.justification;
    }
}

TEST (SVGIcon, EmptyViewBoxDrawsUntransformed)
{
    const char* text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0" viewBox="0 0 0 0">
  <rect x="2" y="2" width="4" height="4" fill="#00ff00"/>
</svg>)";

    auto icon = makeIcon (text);
    const auto image = renderImage (100, 100,
                                    [&] (juce::Graphics& g) {
                                        icon.drawWithin (g, { 50.0f, 50.0f, 40.0f, 40.0f });
                                    });
    // A view box of zero size gives no ratio to fit by, so the rectangle keeps its own
    // coordinates: 4 x 4 = 16 pixels at (2, 2). The second region takes in the requested area at
    // (50, 50), which must stay empty.
    EXPECT_EQ (countInked (image, { 2, 2, 4, 4 }, 128), 16);
    EXPECT_EQ (countInked (image, { 10, 10, 90, 90 }), 0);
}
} // namespace
