// The popup-menu and combo-box parts of TVKLookAndFeel.
#include "ui/kit/TVKLookAndFeel.h"

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// Marks a section header in a menu's text. Measuring and drawing both strip it, so the two have to
// agree on it.
const juce::String headerPrefix { "HEADER_" };

constexpr float panelCornerSize = 8.0f;
constexpr float pillCornerSize = 8.0f;
constexpr float itemInsetProportion = 0.05f;
constexpr int maxSideInset = 5;
constexpr int sideInsetDivisor = 20;
// An item is at least this many times its font's height.
constexpr float itemHeightPerMaxFontHeight = 1.3f;
constexpr float tickInset = 4.0f;
constexpr float tickSideCutProportion = 0.2f;
constexpr float chevronHeightPerAscent = 0.6f;
constexpr float chevronThickness = 1.5f;
constexpr int textRightGap = 3;
constexpr float shortcutHeightProportion = 0.75f;
constexpr float shortcutHorizontalScale = 0.95f;
constexpr int headerTextIndent = 28;
constexpr int separatorWidth = 50;
constexpr int separatorHeight = 10;
constexpr int separatorHeightDivisor = 10;
constexpr float itemHeightPerFontHeight = 1.5f;
constexpr float headerHeightPerFontHeight = 1.25f;
constexpr float comboBoxListExtraWidth = 0.2f;
} // namespace

void TVKLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The path is inset by half a pixel so that its 1-pixel outline stays within the window. The
    // corners outside it are left unpainted and show the transparent menu background.
    juce::Path panel;
    panel.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)),
                               static_cast<float> (juce::jmax (0, height - 1)), panelCornerSize);
    const auto middle = static_cast<float> (width / 2);

    g.setGradientFill (juce::ColourGradient (TVKColours::grey6, middle, 0.0f, TVKColours::grey8, middle,
                                             static_cast<float> (height), false));
    g.fillPath (panel);
    g.setGradientFill (juce::ColourGradient (TVKColours::grey5, middle, 0.0f, TVKColours::grey7, middle,
                                             static_cast<float> (height), false));
    g.strokePath (panel, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Cuts the item from the outside in: pill, side inset, icon strip, chevron, right gap, and what
// remains is the text. An area of 200 by 20 at the origin gives a pill at 10, 1 of 180 by 18. The
// side inset is 5 and the font limit 18 / 1.3, about 13.8, so the icon strip is 14 wide. Without
// icon or submenu the text starts at 29 and is 153 wide.
TVKLookAndFeel::PopupMenuItemLayout TVKLookAndFeel::getPopupMenuItemLayout (juce::Rectangle<int> area, bool hasIcon,
                                                                            bool hasSubMenu)
{
    PopupMenuItemLayout layout;

    const auto dx = juce::roundToInt (static_cast<float> (area.getWidth()) * itemInsetProportion);
    const auto dy = juce::roundToInt (static_cast<float> (area.getHeight()) * itemInsetProportion);
    layout.pill = { area.getX() + dx, area.getY() + dy, juce::jmax (0, area.getWidth() - 2 * dx),
                    juce::jmax (0, area.getHeight() - 2 * dy) };

    // The side inset follows the whole item's width, not the pill's.
    const auto side = juce::jmin (maxSideInset, area.getWidth() / sideInsetDivisor);
    auto r = juce::Rectangle<int> (layout.pill.getX() + side, layout.pill.getY(),
                                   juce::jmax (0, layout.pill.getWidth() - 2 * side), layout.pill.getHeight());

    const auto maxFontHeight = static_cast<float> (r.getHeight()) / itemHeightPerMaxFontHeight;
    layout.font = getPopupMenuFont();

    // The limit only ever shrinks the font; a taller item does not enlarge it.
    if (layout.font.getHeight() > maxFontHeight)
        layout.font.setHeight (maxFontHeight);

    // Taken off even when there is neither icon nor tick, so that the texts of plain and ticked
    // items line up.
    layout.iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    // An icon gets extra room before the text, half the font limit: 7 pixels in the example above.
    if (hasIcon)
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));

    if (hasSubMenu)
    {
        // Sized by the menu font as it is, not as limited above.
        const auto arrowHeight = chevronHeightPerAscent * getPopupMenuFont().getAscent();
        layout.chevron = r.removeFromRight (static_cast<int> (arrowHeight));
    }

    r.removeFromRight (textRightGap);
    layout.text = r;
    return layout;
}

// Paints back to front: the pill, then icon or tick, chevron, text and shortcut. One colour is
// settled on the way and shared by the parts after it, so the order of the steps also decides how
// the text looks.
void TVKLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* /*textColour*/)
{
    const auto layout = getPopupMenuItemLayout (area, icon != nullptr, hasSubMenu);

    // A separator is just a line across the middle of the pill area; text, tick and shortcut are
    // ignored for it.
    if (isSeparator)
    {
        const auto& line = layout.pill;
        drawFadedLine (g, static_cast<float> (line.getY() + line.getHeight() / 2), static_cast<float> (line.getX()),
                       static_cast<float> (line.getRight()),
                       TVKColours::grey5.withAlpha (static_cast<juce::uint8> (0)));
        return;
    }

    // A menu builder's own item colour is not used: every menu looks alike.
    auto colour = isActive ? TVKColours::grey2 : TVKColours::grey4;
    // An inactive item under the mouse gets no pill and keeps its dimmed colour.
    const auto highlighted = isHighlighted && isActive;

    if (highlighted)
    {
        colour = TVKColours::grey5;
        g.setColour (TVKColours::grey1);
        g.fillRoundedRectangle (layout.pill.toFloat(), pillCornerSize);
    }

    // The icon and the tick share one strip and the icon wins, so a ticked item with an icon shows
    // no tick and its text is not brightened either.
    if (icon != nullptr)
    {
        icon->drawWithin (g, layout.iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The brighter colour carries on to the chevron, text and shortcut below. On the light
        // pill it would be unreadable, so a highlighted item keeps its dark one.
        if (! highlighted)
            colour = TVKColours::grey1;

        // Shrinks the strip to the tick's box. A strip of 14 by 18 becomes 6 by 10 after the inset
        // of 4, then 3.6 wide after losing a fifth on each side. Both limits of 0 matter for very
        // low items.
        auto box = layout.iconArea;
        box = { box.getX() + tickInset, box.getY() + tickInset, juce::jmax (0.0f, box.getWidth() - 2.0f * tickInset),
                juce::jmax (0.0f, box.getHeight() - 2.0f * tickInset) };
        const auto sideCut = box.getWidth() * tickSideCutProportion;
        box = { box.getX() + sideCut, box.getY(), juce::jmax (0.0f, box.getWidth() - 2.0f * sideCut), box.getHeight() };

        const auto tick = getTickShape (1.0f);
        g.setColour (colour);
        // Proportions are kept, so the narrower side decides: in a box of 3.6 by 10 the tick is a
        // centred square of 3.6.
        g.fillPath (tick, tick.getTransformToScaleToFit (box, true));
    }

    if (hasSubMenu)
    {
        // Must stay the same formula as in getPopupMenuItemLayout, which reserved the strip. With
        // an ascent of 8 the arrow is 4.8 high and its tip 2.4 to the right of the strip's left
        // edge, inside the 4 pixels reserved.
        const auto arrowHeight = chevronHeightPerAscent * getPopupMenuFont().getAscent();
        const auto x = static_cast<float> (layout.chevron.getX());
        const auto halfHeight = static_cast<float> (layout.text.getY() + layout.text.getHeight() / 2);

        juce::Path chevron;
        chevron.startNewSubPath (x, halfHeight - arrowHeight * 0.5f);
        chevron.lineTo (x + arrowHeight * 0.5f, halfHeight);
        chevron.lineTo (x, halfHeight + arrowHeight * 0.5f);
        g.setColour (colour);
        g.strokePath (chevron, juce::PathStrokeType (chevronThickness, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::rounded));
    }

    auto attributed = createAccidentalAttributedString (text, TVKFonts::inter10(), colour);
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.draw (g, layout.text.toFloat());

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy of the height-limited menu font, reduced to three quarters: 10 becomes 7.5. The
        // shortcut is set against the right end of the same rectangle that holds the text.
        auto shortcutFont = layout.font;
        shortcutFont.setHeight (shortcutFont.getHeight() * shortcutHeightProportion);
        shortcutFont.setHorizontalScale (shortcutHorizontalScale);
        g.setFont (shortcutFont);
        g.setColour (colour);
        g.drawText (shortcutKeyText, layout.text.toFloat(), juce::Justification::centredRight, true);
    }
}

void TVKLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    g.setFont (TVKFonts::inter12());
    g.setColour (TVKColours::grey1);

    // Empty without the prefix: such a header shows nothing.
    const auto title = sectionName.fromFirstOccurrenceOf (headerPrefix, false, true);
    // "HEADER_Scales" is drawn as "Scales". The indent is also taken off the width, so the right
    // edge stays that of the area.
    g.drawFittedText (title, area.getX() + headerTextIndent, area.getY(), area.getWidth() - headerTextIndent,
                      area.getHeight(), juce::Justification::centredLeft, 1, 0.0f);
}

// Decides the size the menu gives an item before drawPopupMenuItem or the section header sees it,
// so the font limit here follows the same 1.3 ratio as the item layout.
void TVKLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = separatorWidth;
        // Integer division: a standard height of 21 gives a separator 2 high, and no standard
        // height gives 10.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / separatorHeightDivisor : separatorHeight;
        return;
    }

    // A standard height only limits the font; the item's height follows the font.
    auto font = getPopupMenuFont();
    const auto maxFontHeight = static_cast<float> (standardMenuItemHeight) / itemHeightPerMaxFontHeight;

    // A standard height of 21 allows a font of about 16.1. Without one the limit computed above is
    // 0 or less, and the first test keeps it from being applied.
    if (standardMenuItemHeight > 0 && font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    // The prefix is matched exactly here but found ignoring case below, as
    // the framework hands headers over with their whole name.
    if (text.startsWith (headerPrefix))
    {
        idealHeight = static_cast<int> (font.getHeight() * headerHeightPerFontHeight);
        // Measured without the prefix, so a header does not widen the menu by text that is never
        // shown. The padding is twice the height: with a font height of 10 the header is 12 high
        // and 24 wider than its title.
        idealWidth = font.getStringWidth (text.fromFirstOccurrenceOf (headerPrefix, false, true)) + 2 * idealHeight;
    }
    else
    {
        // The same font gives an ordinary item a height of 15 and 30 pixels beyond its text, room
        // for the insets, the icon strip and the right gap.
        idealHeight = static_cast<int> (font.getHeight() * itemHeightPerFontHeight);
        idealWidth = font.getStringWidth (text) + 2 * idealHeight;
    }
}

juce::Font TVKLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return TVKFonts::inter10();
}

// A box 100 wide gets a list at least 120 wide; longer items can still widen it. The standard
// height passed here comes back to getIdealPopupMenuItemSize, where it limits the font and sets
// the separator height but not the height of ordinary items.
juce::PopupMenu::Options TVKLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    const auto width = static_cast<float> (box.getWidth());

    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (static_cast<int> (comboBoxListExtraWidth * width + width))
        .withMaximumNumColumns (1)
        .withStandardItemHeight (comboBoxListItemHeight);
}
