/*
 * Exercises the popup menu and combo box side of TVKLookAndFeel, mostly by painting into
 * off-screen images and judging the pixels. The fixture holds the look and feel under test, and
 * drawItem paints one ordinary menu item with it. The ink helpers then reduce an image to a
 * strongest colour or a bounding rectangle, which is compared with the kit's palette and with
 * layout numbers. Sizes, layouts, fonts and list options are asked for directly and compared with
 * tables. The last test opens a real list on the desktop, so it needs a display and a running
 * message loop.
 */
#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitImageProbes.h"
#include "TestEnvironment.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKLookAndFeel.h"

namespace
{
using orvia::test::countInked;
using orvia::test::renderImage;

// Alpha is ignored, so a transparent pixel can be near an opaque colour. Callers that care about
// opacity check alpha themselves. The tolerance applies to red, green and blue separately and is
// inclusive: 0 asks for an exact match.
bool isNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// The pixel in `area` that differs most from `background`: a text's darkest
// or lightest ink.
juce::Colour strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // An empty area returns the background itself.
    juce::Colour strongest = background;
    // Starting below zero lets the first pixel win even at distance 0, so the result always comes
    // from the image once the area holds a pixel.
    int strongestDistance = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Alpha counts here, unlike in isNear: over transparent black a solid stroke pixel
            // beats the faint pixels at a letter's edge, which may have the same colour.
            const auto distance =
                std::abs (pixel.getAlpha() - background.getAlpha()) + std::abs (pixel.getRed() - background.getRed()) +
                std::abs (pixel.getGreen() - background.getGreen()) + std::abs (pixel.getBlue() - background.getBlue());

            // Strictly greater, so of equally strong pixels the first in row order is kept.
            if (distance > strongestDistance)
            {
                strongest = pixel;
                strongestDistance = distance;
            }
        }

    return strongest;
}

// The columns and rows that hold ink other than `except`.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour except)
{
    // Stays empty when nothing counts as ink, which callers test before trusting its edges.
    juce::Rectangle<int> ink;
    bool any = false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // The alpha limit drops the faintest antialiased pixels, so the bounds follow the
            // visible shape. The colour test ignores alpha: passing transparent black also leaves
            // out opaque pixels within 4 levels of black, so this only suits ink lighter than
            // that.
            if (pixel.getAlpha() > 0x40 && ! isNear (pixel, except, 4))
            {
                // One pixel wide and high, so right and bottom edges are exclusive: ink in column
                // 33 alone gives x 33 and right 34, directly comparable with a layout rectangle.
                const juce::Rectangle<int> one (x, y, 1, 1);
                ink = any ? ink.getUnion (one) : one;
                any = true;
            }
        }

    return ink;
}

class PopupMenuLookTest : public ::testing::Test
{
protected:
    // The image runs from the origin to the area's right and bottom, so item coordinates are image
    // coordinates even for an offset area. The separator flag is always false here; the
    // separator's test calls the look and feel itself.
    juce::Image drawItem (juce::Rectangle<int> area, const juce::String& text, bool isActive, bool isHighlighted,
                          bool isTicked, bool hasSubMenu = false, const juce::Drawable* icon = nullptr,
                          const juce::String& shortcut = {}, const juce::Colour* textColour = nullptr)
    {
        return renderImage (area.getRight(), area.getBottom(),
                            [&] (juce::Graphics& g)
                            {
                                lookAndFeel.drawPopupMenuItem (g, area, false, isActive, isHighlighted, isTicked,
                                                               hasSubMenu, text, shortcut, icon, textColour);
                            });
    }

    TVKLookAndFeel lookAndFeel;
};

// Item heights follow the menu font (height 17), limited by a standard item
// height when one is given (a combo box's list: 21).
struct ItemSizeCase
{
    const char* text;
    bool isSeparator;
    // Zero means no limit: the font keeps its own height.
    int standardHeight;
    int height;
};

class PopupMenuItemSizeTest : public PopupMenuLookTest, public ::testing::WithParamInterface<ItemSizeCase>
{
};

TEST_P (PopupMenuItemSizeTest, HeightFollowsTheLimitedFont)
{
    const auto param = GetParam();
    // Neither value is a possible size, so an output the call leaves unset fails the comparison.
    int width = -1, height = -1;
    lookAndFeel.getIdealPopupMenuItemSize (param.text, param.isSeparator, param.standardHeight, width, height);
    EXPECT_EQ (height, param.height);

    // Only a separator has a width that does not depend on its text, and it is 50 with or without
    // a standard height.
    if (param.isSeparator)
        EXPECT_EQ (width, 50);
}

// A header comes out 4 lower than an ordinary item in both modes: 25 against 21 without a limit,
// 24 against 20 with a standard height of 21.
INSTANTIATE_TEST_SUITE_P (
    Items, PopupMenuItemSizeTest,
    ::testing::Values (ItemSizeCase { "Reset", false, 0, 25 }, ItemSizeCase { "HEADER_Effects", false, 0, 21 },
                       ItemSizeCase { "", true, 0, 10 }, ItemSizeCase { "Reset", false, 21, 24 },
                       ItemSizeCase { "HEADER_Effects", false, 21, 20 }, ItemSizeCase { "", true, 21, 2 },
                       // The prefix must match exactly to make a header.
                       ItemSizeCase { "header_Effects", false, 0, 25 }, ItemSizeCase { "Effects", false, 0, 25 },
                       // A large standard height does not grow the font.
                       ItemSizeCase { "Reset", false, 40, 25 }));

TEST_F (PopupMenuLookTest, HeaderIsMeasuredOnItsTitleAlone)
{
    int plainWidth = 0, plainHeight = 0, headerWidth = 0, headerHeight = 0, lowerWidth = 0, lowerHeight = 0;
    lookAndFeel.getIdealPopupMenuItemSize ("Effects", false, 0, plainWidth, plainHeight);
    lookAndFeel.getIdealPopupMenuItemSize ("HEADER_Effects", false, 0, headerWidth, headerHeight);
    // Same letters, but the lower-case prefix makes no header when measuring, so the prefix counts
    // towards the width.
    lookAndFeel.getIdealPopupMenuItemSize ("header_Effects", false, 0, lowerWidth, lowerHeight);

    // Each adds twice its height to the text's width.
    EXPECT_EQ (plainWidth - 2 * plainHeight, headerWidth - 2 * headerHeight);
    EXPECT_GT (lowerWidth, plainWidth) << "measured on its whole name";
}

struct LayoutCase
{
    // The pill is the highlighted body inside the item's outer inset. The icon strip and the text
    // lie inside it, all in the coordinates of the area given.
    juce::Rectangle<int> area;
    bool hasIcon;
    juce::Rectangle<int> pill;
    juce::Rectangle<float> iconArea;
    juce::Rectangle<int> text;
};

class PopupMenuItemLayoutTest : public PopupMenuLookTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (PopupMenuItemLayoutTest, PartsSitWhereTheInsetsPutThem)
{
    const auto param = GetParam();
    // No submenu, so the chevron must be empty and the text reaches its full width.
    const auto layout = lookAndFeel.getPopupMenuItemLayout (param.area, param.hasIcon, false);
    EXPECT_EQ (layout.pill, param.pill);
    EXPECT_EQ (layout.iconArea, param.iconArea);
    EXPECT_EQ (layout.text, param.text);
    EXPECT_TRUE (layout.chevron.isEmpty());
}

// The first case in full: the pill spans x 10 to 190, the inner inset leaves 15 to 185, the strip
// takes 15 to 33 and the text ends 3 short of 185, at 182, hence a width of 149. An icon adds 9,
// moving the text to 42 and narrowing it to 140. The third case insets by 3 twice (60 / 20), so 13
// to 61 remains; a strip of 17 (22 / 1.3 = 16.92) and the gap of 3 leave 30 to 58.
INSTANTIATE_TEST_SUITE_P (
    Areas, PopupMenuItemLayoutTest,
    ::testing::Values (
        // 200 x 25: 5 % in (10, 1), 5 more at the sides, an icon strip of 18
        // (23 / 1.3 = 17.69) and 3 at the right.
        LayoutCase { { 0, 0, 200, 25 }, false, { 10, 1, 180, 23 }, { 15.0f, 1.0f, 18.0f, 23.0f }, { 33, 1, 149, 23 } },
        // An icon takes half a strip more.
        LayoutCase { { 0, 0, 200, 25 }, true, { 10, 1, 180, 23 }, { 15.0f, 1.0f, 18.0f, 23.0f }, { 42, 1, 140, 23 } },
        // Offset and narrow: the side inset is a twentieth of the width.
        LayoutCase {
            { 7, 30, 60, 24 }, false, { 10, 31, 54, 22 }, { 13.0f, 31.0f, 17.0f, 22.0f }, { 30, 31, 28, 22 } }));

TEST_F (PopupMenuLookTest, PlainItemTextLiesInItsArea)
{
    const auto image = drawItem ({ 0, 0, 200, 25 }, "Reset", true, false, false);
    const auto ink = inkBounds (image, image.getBounds(), juce::Colours::transparentBlack);
    ASSERT_FALSE (ink.isEmpty());
    // The layout starts the text at 33; the two pixels of slack allow for the space a glyph keeps
    // on its left.
    EXPECT_GE (ink.getX(), 33);
    EXPECT_LE (ink.getX(), 35);
    EXPECT_GE (ink.getY(), 1);
    EXPECT_LE (ink.getBottom(), 24);
    EXPECT_TRUE (isNear (strongestInk (image, ink, juce::Colours::transparentBlack), TVKColours::grey2, 8));

    // A text too long for one line wraps inside the area rather than past it.
    const auto wrapped =
        drawItem ({ 0, 0, 200, 40 }, "Load the selected sub preset into every slot of the rack", true, false, false);
    const auto wrappedInk = inkBounds (wrapped, wrapped.getBounds(), juce::Colours::transparentBlack);
    const auto text = lookAndFeel.getPopupMenuItemLayout ({ 0, 0, 200, 40 }, false, false).text;
    EXPECT_LE (wrappedInk.getRight(), text.getRight());
    EXPECT_GT (wrappedInk.getHeight(), 16) << "two lines";
}

TEST_F (PopupMenuLookTest, SharpsAndFlatsAreDrawnFromTheSymbolFace)
{
    // The kit's Inter face has no sharp or flat sign: in its font they would
    // draw as a code point no face has.
    const auto draw = [this] (juce::juce_wchar sign) {
        return drawItem ({ 0, 0, 200, 25 }, juce::String ("C") + juce::String::charToString (sign), true, false, false);
    };
    // The picture a sign would give if no face had it, whatever the missing glyph looks like.
    const auto missing = draw (0x10FFFD);
    // A space after the C gives the right edge of the letter alone.
    const auto plain = inkBounds (draw (' '), { 0, 0, 200, 25 }, juce::Colours::transparentBlack);

    for (const juce::juce_wchar sign : { 0x266F, 0x266D })
    {
        const auto image = draw (sign);
        // Two checks are needed: differing from the missing glyph does not prove that anything was
        // drawn, so the ink must also reach more than 2 pixels past the C.
        EXPECT_FALSE (orvia::test::samePixels (image, missing))
            << "U+" << juce::String::toHexString (static_cast<int> (sign));
        EXPECT_GT (inkBounds (image, image.getBounds(), juce::Colours::transparentBlack).getRight(),
                   plain.getRight() + 2);
    }
}

// Item colours by state, in a 200 x 25 item: the pill, the tick's square and
// the text's ink.
struct ItemStateCase
{
    // Also the suffix of the generated test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    bool isActive;
    bool isHighlighted;
    bool isTicked;
    bool hasIcon;
    bool pill;
    // The expected colour as ARGB, for the text and also for the tick's square where there is one.
    juce::uint32 text;
    bool square;
};

class PopupMenuItemStateTest : public PopupMenuLookTest, public ::testing::WithParamInterface<ItemStateCase>
{
};

TEST_P (PopupMenuItemStateTest, PillTickAndTextColours)
{
    const auto param = GetParam();

    // A small green icon in the middle of the icon strip.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 4.0f, 4.0f)));
    icon.setFill (juce::Colour (0xFF22D47E));

    // The menu builder's own text colour is ignored.
    const juce::Colour red (0xFFFF0000);
    const auto image = drawItem ({ 0, 0, 200, 25 }, "HHHH", param.isActive, param.isHighlighted, param.isTicked, false,
                                 param.hasIcon ? &icon : nullptr, {}, &red);

    // Inside the pill but left of the icon strip, which starts at 15. It shows the pill's colour
    // or nothing, and serves as the background the text's ink is measured against.
    const auto background = image.getPixelAt (12, 12);
    // Alpha is checked beside the colour because isNear would accept a transparent pixel of the
    // same colour.
    EXPECT_EQ (background.getAlpha() == 255 && isNear (background, TVKColours::grey1, 0), param.pill);

    // The text area of an item without an icon. With an icon the text starts at 42, but the strip
    // ends at 33 in both cases, so no icon pixel gets in.
    const auto textArea = juce::Rectangle<int> (33, 1, 149, 23);
    EXPECT_TRUE (isNear (strongestInk (image, textArea, background), juce::Colour (param.text), 12))
        << strongestInk (image, textArea, background).toDisplayString (true);

    // The tick's square fills the middle of the icon strip: (21, 9.5, 6, 6).
    const auto squarePixel = image.getPixelAt (24, 12);

    // The sampled pixel is well within the square and away from its half-covered top and bottom
    // rows, so the colour must match exactly and be opaque.
    if (param.square)
        EXPECT_TRUE (isNear (squarePixel, juce::Colour (param.text), 0) && squarePixel.getAlpha() == 255)
            << squarePixel.toDisplayString (true);
    else if (param.hasIcon)
        EXPECT_TRUE (isNear (squarePixel, juce::Colour (0xFF22D47E), 0)) << "the icon, no square";
    else
        EXPECT_EQ (squarePixel, background);

    // Any visible pixel near the red passed as the text colour fails. ASSERT stops at the first
    // one rather than reporting thousands.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_FALSE (image.getPixelAt (x, y).getAlpha() > 0 && isNear (image.getPixelAt (x, y), red, 40))
                << x << ", " << y;
}

// What the rows establish: highlighting counts only for an active item, and its text colour wins
// over the tick's. A tick brightens the text even when inactive, but with an icon present the tick
// changes neither the text nor the strip.
INSTANTIATE_TEST_SUITE_P (
    States, PopupMenuItemStateTest,
    ::testing::Values (ItemStateCase { "active", true, false, false, false, false, 0xFFE4E4EB, false },
                       ItemStateCase { "inactive", false, false, false, false, false, 0xFFA6AEC0, false },
                       ItemStateCase { "highlighted", true, true, false, false, true, 0xFF6F788A, false },
                       ItemStateCase { "highlightedInactive", false, true, false, false, false, 0xFFA6AEC0, false },
                       ItemStateCase { "ticked", true, false, true, false, false, 0xFFF2F2F5, true },
                       ItemStateCase { "tickedInactive", false, false, true, false, false, 0xFFF2F2F5, true },
                       ItemStateCase { "tickedHighlighted", true, true, true, false, true, 0xFF6F788A, true },
                       ItemStateCase { "tickedWithIcon", true, false, true, true, false, 0xFFE4E4EB, false },
                       ItemStateCase { "tickedInactiveWithIcon", false, false, true, true, false, 0xFFA6AEC0, false }),
    [] (const auto& paramInfo) { return std::string (paramInfo.param.name); });

TEST_F (PopupMenuLookTest, SubMenuChevronAndShortcutSitAtTheRight)
{
    const auto layout = lookAndFeel.getPopupMenuItemLayout ({ 0, 0, 200, 25 }, false, true);
    // Truncated, not rounded, and derived from the font so that the expectation follows a change
    // of face.
    const auto chevronWidth = static_cast<int> (0.6f * lookAndFeel.getPopupMenuFont().getAscent());
    // The chevron ends at 185, where the text's gap of 3 would otherwise begin; the text then ends
    // 3 before the chevron instead.
    EXPECT_EQ (layout.chevron, juce::Rectangle<int> (185 - chevronWidth, 1, chevronWidth, 23));
    EXPECT_EQ (layout.text.getRight(), layout.chevron.getX() - 3);

    const auto image = drawItem ({ 0, 0, 200, 25 }, "Modulation", true, false, false, true);
    // Widened by 2 to catch ink that strays out at the sides, yet less than the gap of 3, so the
    // item's text stays out of the search.
    const auto chevronInk = inkBounds (image, layout.chevron.expanded (2, 0), juce::Colours::transparentBlack);
    EXPECT_FALSE (chevronInk.isEmpty());
    EXPECT_GE (chevronInk.getX(), layout.chevron.getX() - 1);

    // The shortcut is drawn in the item's colour, at the right of the text area.
    const auto withShortcut = drawItem ({ 0, 0, 200, 25 }, "Save", true, true, false, false, nullptr, "Ctrl+S");
    // Starts at 120 to leave out the item's own text and ends at 182, the right edge of the text
    // area. The item is highlighted, so grey1 is the background to ignore.
    const auto shortcutArea = juce::Rectangle<int> (120, 1, 62, 23);
    const auto shortcutInk = inkBounds (withShortcut, shortcutArea, TVKColours::grey1);
    ASSERT_FALSE (shortcutInk.isEmpty());
    EXPECT_LE (shortcutInk.getRight(), 182);
    EXPECT_GE (shortcutInk.getRight(), 176);
    EXPECT_TRUE (isNear (strongestInk (withShortcut, shortcutArea, TVKColours::grey1), TVKColours::grey5, 16));
}

TEST_F (PopupMenuLookTest, SeparatorIsALineFadedAtBothEnds)
{
    const auto image = renderImage (50, 10,
                                    [&] (juce::Graphics& g)
                                    {
                                        // Every state flag is set and a text and shortcut are
                                        // given, to show that a separator ignores them all.
                                        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 50, 10 }, true, true, true, true,
                                                                       true, "ignored", "x", nullptr, nullptr);
                                    });
    // Inset (2, 0, 46, 10): the line runs at y 5 from x 2 to 48.
    const auto middle = image.getPixelAt (25, 4);
    EXPECT_GT (middle.getAlpha(), 0x40);
    EXPECT_TRUE (isNear (middle, TVKColours::grey5, 3));
    // Columns 3 and 47 lie just inside the line's ends, where the fade must still be weak.
    EXPECT_LT (image.getPixelAt (3, 4).getAlpha(), 0x30) << "faded in";
    EXPECT_LT (image.getPixelAt (47, 4).getAlpha(), 0x30) << "faded out";
    EXPECT_EQ (countInked (image, { 0, 0, 50, 3 }), 0) << "nothing but the line";
    EXPECT_EQ (countInked (image, { 0, 7, 50, 3 }), 0);
}

TEST_F (PopupMenuLookTest, MenuPanelIsARoundedGradientOnATransparentWindow)
{
    // The window's own background must be clear, or it would show behind the rounded corners.
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getAlpha(), 0);

    const auto image =
        renderImage (100, 60, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 100, 60); });
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    EXPECT_EQ (image.getPixelAt (99, 59).getAlpha(), 0);
    // Sampled at half width, away from the corners: rows 0 and 59 are the edge, rows 2 and 57 the
    // fill just inside it. Each has its own gradient, the edge from grey5 to grey7 and the fill
    // from grey6 to grey8.
    EXPECT_TRUE (isNear (image.getPixelAt (50, 0), TVKColours::grey5, 6)) << "edge, top";
    EXPECT_TRUE (isNear (image.getPixelAt (50, 59), TVKColours::grey7, 6)) << "edge, bottom";
    EXPECT_TRUE (isNear (image.getPixelAt (50, 2), TVKColours::grey6, 6)) << "fill, top";
    EXPECT_TRUE (isNear (image.getPixelAt (50, 57), TVKColours::grey8, 6)) << "fill, bottom";
}

struct HeaderCase
{
    const char* name;
    bool drawsTitle;
};

class PopupMenuHeaderTest : public PopupMenuLookTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P (PopupMenuHeaderTest, TitleFollowsThePrefixFoundIgnoringCase)
{
    const auto draw = [this] (const juce::String& name)
    {
        return renderImage (200, 21,
                            [&] (juce::Graphics& g) {
                                lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, 200, 21 }, name);
                            });
    };
    const auto image = draw (GetParam().name);

    // No title means a wholly blank image, not merely a missing text.
    if (! GetParam().drawsTitle)
    {
        EXPECT_EQ (countInked (image), 0);
        return;
    }

    // Identical pixels show that the prefix is cut off whatever its case, and that the rest is
    // drawn the same way.
    EXPECT_TRUE (orvia::test::samePixels (image, draw ("HEADER_Effects")));
    const auto ink = inkBounds (image, image.getBounds(), juce::Colours::transparentBlack);
    EXPECT_GE (ink.getX(), 28);
    EXPECT_LE (ink.getX(), 30);
    EXPECT_TRUE (isNear (strongestInk (image, ink, juce::Colours::transparentBlack), TVKColours::grey1, 8));
}

// Drawing accepts header_Effects as a header although measuring treats it as an ordinary item. A
// name without the prefix, or with nothing after it, draws nothing.
INSTANTIATE_TEST_SUITE_P (Names, PopupMenuHeaderTest,
                          ::testing::Values (HeaderCase { "HEADER_Effects", true },
                                             HeaderCase { "header_Effects", true }, HeaderCase { "Effects", false },
                                             HeaderCase { "HEADER_", false }));

struct ComboWidthCase
{
    int boxWidth;
    int listWidth;
};

class ComboBoxListTest : public PopupMenuLookTest, public ::testing::WithParamInterface<ComboWidthCase>
{
};

TEST_P (ComboBoxListTest, ListIsAFifthWiderThanTheBoxInOneColumn)
{
    juce::ComboBox box;
    box.setSize (GetParam().boxWidth, 24);
    box.addItem ("One", 1);
    box.addItem ("Two", 7);
    // The id 7 belongs to the second item, so the check below can tell an id from an index.
    box.setSelectedId (7, juce::dontSendNotification);
    juce::Label label;

    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getMinimumWidth(), GetParam().listWidth);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 7);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    // The standard height the item size cases use: an ordinary item then comes out 24 high.
    EXPECT_EQ (options.getStandardItemHeight(), 21);
}

// Six fifths of the box, rounded down: 101 gives 121.2 and so 121, and 104 gives 124.8 and still
// 124. An empty box gives 0.
INSTANTIATE_TEST_SUITE_P (Widths, ComboBoxListTest,
                          ::testing::Values (ComboWidthCase { 100, 120 }, ComboWidthCase { 101, 121 },
                                             ComboWidthCase { 104, 124 }, ComboWidthCase { 0, 0 }));

TEST_F (PopupMenuLookTest, ComboBoxTextIsTheKitsTenPointFont)
{
    juce::ComboBox box;
    const auto font = lookAndFeel.getComboBoxFont (box);
    // Compares the typeface objects themselves, so another instance of the same face would fail.
    EXPECT_EQ (font.getTypefacePtr().get(), TVKFonts::interTypeface().get());
    EXPECT_FLOAT_EQ (font.getHeight(), TVKFonts::inter10().getHeight());
}

// The framework's menu window on the desktop, if one is showing.
juce::Component* findShowingMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    // The framework names its menu windows "menu". The pointer returned is not owned and is good
    // only while that window exists, so callers ask again rather than keep it.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;

    return nullptr;
}

// On a window: a 100-pixel combo box opens a list 120 pixels wide whose
// items are 24 pixels high.
TEST_F (PopupMenuLookTest, OnScreenComboBoxOpensAWiderList)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();

    orvia::test::DesktopWindow window ({ 100, 100, 300, 200 });
    // The box has no look of its own and takes the window's, so its list is built by the one under
    // test.
    window.setLookAndFeel (&lookAndFeel);
    juce::ComboBox box;
    box.setBounds (20, 20, 100, 24);
    window.addAndMakeVisible (box);

    // The list's size, with the given number of items.
    const auto openList = [&] (int numItems)
    {
        // Each opening starts from an empty box, so the list holds exactly the number of items
        // asked for.
        box.clear (juce::dontSendNotification);

        // Ids start at 1 because a combo box keeps 0 for "nothing selected".
        for (int i = 1; i <= numItems; ++i)
            box.addItem ("Item " + juce::String (i), i);

        box.showPopup();
        juce::Rectangle<int> size;

        // The list opens asynchronously, so messages are pumped until its window shows. If it
        // never does, the size stays empty.
        if (orvia::test::pumpUntil ([] { return findShowingMenuWindow() != nullptr; }))
            size = findShowingMenuWindow()->getLocalBounds();

        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissal needs the message loop too. Without this wait the next opening could find and
        // measure the previous list.
        EXPECT_TRUE (orvia::test::pumpUntil ([] { return findShowingMenuWindow() == nullptr; }));
        return size;
    };

    const auto twoItems = openList (2);
    ASSERT_FALSE (twoItems.isEmpty());
    // The minimum width for a 100-pixel box decides here, as the item texts are short.
    EXPECT_EQ (twoItems.getWidth(), 120);
    const auto threeItems = openList (3);
    // The difference of two lists cancels the borders above and below the items, leaving the
    // height of one item.
    EXPECT_EQ (threeItems.getHeight() - twoItems.getHeight(), 24);

    // Lets go of the look and feel while the fixture that owns it still exists.
    window.setLookAndFeel (nullptr);
}
} // namespace
