/*
 * Paints the faces of the dropdown styles and holds the SVG text of their icons. Each drawDropdown
 * works from the width and height alone, with the origin at the top left, and paints from back to
 * front: the pill if the style has one, then the separators, then the down arrow. The base
 * constructor sets the defaults and each style's constructor overrides some of them, so the shared
 * drawing methods read public fields rather than asking which style they serve. The down-arrow
 * icon is kept between draws and reloaded only when its SVG data changes.
 */
#include "ui/kit/TVKDropdownStyles.h"

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"

namespace
{
// Taking the array by reference keeps its length in N, so no strlen is needed. The result points
// into the array, which must therefore outlive it; the constants below do.
template <size_t N>
constexpr TVKSvgData svg (const char (&text)[N])
{
    // N counts the terminating zero, which is not part of the SVG: "abc" has N = 4 and gives size
    // 3.
    return { text, N - 1 };
}

// The colours written here are replaced when an icon is recoloured; only the shapes matter.
constexpr char leftArrowText[] =
    R"(<svg width="20" height="20" viewBox="0 0 20 20" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m12.2753 6.05122c.2994.29032.2996.76095.0006 1.05159l-2.98147 2.89717 2.98147 2.89712c.299.2907.2988.7613-.0006 1.0516-.2997.2906-.7855.2906-1.0852 0l-3.41976-3.3159c-.36045-.3495-.36045-.91615 0-1.26566l3.41976-3.31592c.2997-.29054.7855-.29054 1.0852 0z" fill="#E4E4EB"/>)"
    R"(</svg>)";
constexpr char rightArrowText[] =
    R"(<svg width="20" height="20" viewBox="0 0 20 20" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m7.72474 6.05122c-.29942.29032-.29969.76095-.0006 1.05159l2.98146 2.89717-2.98145 2.89712c-.2991.2907-.29883.7613.00059 1.0516.29964.2906.78547.2906 1.08512 0l3.41984-3.3159c.3604-.3495.3604-.91615 0-1.26566l-3.41984-3.31592c-.29965-.29054-.78548-.29054-1.08512 0z" fill="#E4E4EB"/>)"
    R"(</svg>)";
constexpr char downArrowText[] =
    R"(<svg width="11" height="7" viewBox="0 0 11 7" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m10.2385.769683c-.34838-.3593-.91313-.359618-1.2619-.000709l-3.4766 3.577706-3.4766-3.577706c-.34877-.358908-.91352-.358591-1.261909.000709-.348655.359577-.348655.942567 0 1.302147l3.979109 4.10376c.4194.43255 1.0994.43255 1.5188 0l3.9791-4.10376c.3487-.35958.3487-.94257 0-1.302147z" fill="#E4E4EB"/>)"
    R"(</svg>)";
constexpr char openDownArrowText[] =
    R"(<svg width="11" height="6" viewBox="0 0 11 6" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m10.3281.75-4.50941 4.5-4.49057-4.5" stroke="#E4E4EB" stroke-width=".75" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";
constexpr char thinLeftArrowText[] =
    R"(<svg width="20" height="20" viewBox="0 0 20 20" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m12.5 15-5-5.01048 5-4.98952" stroke="#6F788A" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";
constexpr char thinRightArrowText[] =
    R"(<svg width="20" height="20" viewBox="0 0 20 20" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m7.5 15 5-5.01048-5-4.98952" stroke="#6F788A" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";
constexpr char miniLeftArrowText[] =
    R"(<svg width="6" height="10" viewBox="0 0 6 10" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m5 9-4-4.00839 4-3.99161" stroke="#6F788A" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";
constexpr char miniRightArrowText[] =
    R"(<svg width="6" height="10" viewBox="0 0 6 10" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m1 9 4-4.00839-4-3.99161" stroke="#6F788A" stroke-linecap="round" stroke-linejoin="round"/>)"
    R"(</svg>)";
constexpr char solidDownArrowText[] =
    R"(<svg width="9" height="5" viewBox="0 0 9 5" fill="none" xmlns="http://www.w3.org/2000/svg">)"
    R"(<path d="m4.86029 4.62558c-.1967.20441-.52388.20441-.72058 0l-3.155112-3.27889c-.30566-.31765-.080541-.84669.360292-.84669l6.31022.000001c.44083 0 .66595.529039.36029.846689z" fill="#E4E4EB"/>)"
    R"(</svg>)";

// A rectangle this large centred on a point makes drawAtScale centre the icon on it.
constexpr float centringAreaSize = 20000.0f;

const juce::Colour faceTop { TVKColours::grey7 };
const juce::Colour faceBottom { TVKColours::grey8 };
const juce::Colour rimTop { TVKColours::grey5 };
const juce::Colour rimBottom { TVKColours::grey7 };

// The outline is used as it comes, so it must already be in the coordinates of a w by h area
// starting at 0, 0. Both gradients run straight down, since their two end points share the same x.
void drawDarkFace (juce::Graphics& g, int w, int h, const juce::Path& outline)
{
    const auto midX = static_cast<float> (w / 2);
    g.setGradientFill (juce::ColourGradient (faceTop, midX, 0.0f, faceBottom, midX, static_cast<float> (h), false));
    g.fillPath (outline);
    g.setGradientFill (juce::ColourGradient (rimTop, midX, 0.0f, rimBottom, midX, static_cast<float> (h), false));
    // Stroked after the fill, which would otherwise cover the inner half of the rim: a 1 pixel
    // stroke is centred on the outline, half a pixel to each side.
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawIconCentredOn (TVKSVGIcon& icon, juce::Graphics& g, juce::Point<float> centre)
{
    icon.drawAtScale (g, juce::Rectangle<float> (centringAreaSize, centringAreaSize).withCentre (centre),
                      juce::Justification::centred, 1.0f);
}
} // namespace

namespace TVKDropdownIcons
{
// These are constant-initialised, since svg is constexpr and the texts have static storage, so
// they hold their values before any constructor run at start-up copies them.
const TVKSvgData leftArrow = svg (leftArrowText);
const TVKSvgData rightArrow = svg (rightArrowText);
const TVKSvgData downArrow = svg (downArrowText);
const TVKSvgData openDownArrow = svg (openDownArrowText);
const TVKSvgData thinLeftArrow = svg (thinLeftArrowText);
const TVKSvgData thinRightArrow = svg (thinRightArrowText);
const TVKSvgData miniLeftArrow = svg (miniLeftArrowText);
const TVKSvgData miniRightArrow = svg (miniRightArrowText);
const TVKSvgData solidDownArrow = svg (solidDownArrowText);
} // namespace TVKDropdownIcons

TVKDropdownStyleBase::TVKDropdownStyleBase()
    : font (TVKFonts::inter10()), leftArrowSvg (TVKDropdownIcons::leftArrow),
      rightArrowSvg (TVKDropdownIcons::rightArrow), downArrowSvg (TVKDropdownIcons::downArrow)
{
    // openDownArrow is a stroked line while downArrow and solidDownArrow are filled shapes, so
    // recolouring has to reach both kinds of paint.
    downArrowIcon.recolourMode = TVKSVGIcon::fillAndStroke;
}

void TVKDropdownStyleBase::drawSeparators (juce::Graphics& g, int w, int h) const
{
    if (! showSeparators)
        return;

    // The arrow's width with an inset on both sides: the defaults give 2 * 5 + 15 = 25, so at w =
    // 120 the lines stand at x = 25 and x = 95. At h = 20 they run from y = 4 to y = 16.
    const auto x1 = static_cast<float> (2 * arrowInset + arrowWidth);
    const auto x2 = static_cast<float> (w) - x1;
    const auto top = separatorInset * static_cast<float> (h);
    const auto bottom = (1.0f - separatorInset) * static_cast<float> (h);
    g.setColour (separatorColour);
    g.drawLine (x1, top, x1, bottom, 1.0f);
    g.drawLine (x2, top, x2, bottom, 1.0f);
}

void TVKDropdownStyleBase::takeDownArrowData (TVKSvgData svgData)
{
    // Compares address and size, not the text, so the same SVG stored elsewhere counts as new.
    // Before the first load the record is null and 0, which matches none of the icons here.
    if (svgData == downArrowIconData)
        return;

    // A fresh icon loads the new data on first use; the colour is set again before every draw.
    TVKSVGIcon fresh (svgData.data, svgData.size);
    // The assignment below replaces the whole icon, so settings made on the old one must be
    // carried over or a change of arrow would lose them.
    fresh.recolourMode = downArrowIcon.recolourMode;
    fresh.rotation = downArrowIcon.rotation;
    downArrowIcon = fresh;
    downArrowIconData = svgData;
}

juce::Point<int> TVKDropdownStyleBase::getDownArrowCentre (int w, int h) const
{
    // The arrow has a slot downArrowWidth wide that ends 2 * arrowWidth + 1 from the right edge.
    // With the defaults and w = 120 the slot starts at 80 and the centre is 80 + 9 / 2 = 84.
    // arrowInset plays no part, so changing it moves the separators but not this arrow.
    return { w - 2 * arrowWidth - downArrowWidth - 1 + downArrowWidth / 2, h / 2 };
}

void TVKDropdownStyleBase::drawDownArrow (juce::Graphics& g, int w, int h)
{
    if (! showDownArrow)
        return;

    // Must come before setColour, because loading replaces the icon and its colour with it.
    takeDownArrowData (downArrowSvg);
    downArrowIcon.setColour (arrowColour);
    drawIconCentredOn (downArrowIcon, g, getDownArrowCentre (w, h).toFloat());
}

TVKDD_DarkPrimary::TVKDD_DarkPrimary()
{
    textInset = 15;
    justification = juce::Justification::centredLeft;
}

void TVKDD_DarkPrimary::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool,
                                      juce::String)
{
    drawDarkFace (g, bounds.getWidth(), bounds.getHeight(), outline);
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());
    drawDownArrow (g, bounds.getWidth(), bounds.getHeight());
}

// The outline is ignored and nothing is filled, so whatever lies behind the dropdown shows
// through.
void TVKDD_FlatText::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path, bool, juce::String)
{
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());
    drawDownArrow (g, bounds.getWidth(), bounds.getHeight());
}

TVKDD_FlatTextWithLabel::TVKDD_FlatTextWithLabel()
{
    arrowInset = 0;
    arrowWidth = 0;
    showArrows = false;
    showSeparators = false;
    showDownArrow = false;
    showShadow = false;
    // Seen only once a view turns showDownArrow on. With arrowWidth at 0 the arrow is then centred
    // 6 pixels from the right edge.
    downArrowSvg = TVKDropdownIcons::openDownArrow;
}

void TVKDD_FlatTextWithLabel::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path, bool,
                                            juce::String)
{
    // Both calls return at once under this style's own settings; they let a view switch either
    // part on through its flag.
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());
    drawDownArrow (g, bounds.getWidth(), bounds.getHeight());
}

TVKDD_FlatTextCentered::TVKDD_FlatTextCentered()
{
    // arrowWidth keeps its default of 15, so separators switched on by a view would stand 15
    // pixels from each edge.
    arrowInset = 0;
    arrowColour = TVKColours::grey5;
    arrowHoverColour = TVKColours::grey1;
    showSeparators = false;
    showDownArrow = false;
    showShadow = false;
    leftArrowSvg = TVKDropdownIcons::thinLeftArrow;
    rightArrowSvg = TVKDropdownIcons::thinRightArrow;
}

void TVKDD_FlatTextCentered::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path, bool,
                                           juce::String)
{
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());
    drawDownArrow (g, bounds.getWidth(), bounds.getHeight());
}

TVKDD_DarkMini::TVKDD_DarkMini()
{
    arrowInset = 2;
    arrowColour = TVKColours::grey5;
    arrowHoverColour = TVKColours::grey1;
    showSeparators = false;
    showDownArrow = false;
    shadowType = 19;
    leftArrowSvg = TVKDropdownIcons::miniLeftArrow;
    rightArrowSvg = TVKDropdownIcons::miniRightArrow;
}

void TVKDD_DarkMini::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool,
                                   juce::String)
{
    drawDarkFace (g, bounds.getWidth(), bounds.getHeight(), outline);
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());
    drawDownArrow (g, bounds.getWidth(), bounds.getHeight());
}

TVKDD_FlatTextWithSolidDownArrow::TVKDD_FlatTextWithSolidDownArrow()
{
    font = TVKFonts::inter12();
    arrowInset = 0;
    arrowWidth = 0;
    showArrows = false;
    showSeparators = false;
    showShadow = false;
    downArrowSvg = TVKDropdownIcons::solidDownArrow;
}

// Uses fixed margins and ignores arrowWidth and downArrowWidth. For 90 by 20 the ratio is 4.5 and
// the centre is (85.5, 10), which puts the 9 pixel wide icon flush with the right edge. For 60 by
// 20 the ratio is exactly 3, which does not count as wide, so the centre is (51.5, 8).
juce::Point<float> TVKDD_FlatTextWithSolidDownArrow::getSolidArrowCentre (int w, int h)
{
    const auto width = static_cast<float> (w);
    const auto height = static_cast<float> (h);
    constexpr float wideMargin = 4.5f, narrowMargin = 8.5f, narrowY = 8.0f;

    if (width / height > wideRatio)
        return { width - wideMargin, height * 0.5f };

    return { width - narrowMargin, narrowY };
}

void TVKDD_FlatTextWithSolidDownArrow::drawDropdown (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path,
                                                     bool isMouseOver, juce::String)
{
    drawSeparators (g, bounds.getWidth(), bounds.getHeight());

    if (! showDownArrow)
        return;

    // Drawn here rather than through drawDownArrow, which places the arrow by the base formula and
    // has no hover colour.
    takeDownArrowData (downArrowSvg);
    downArrowIcon.setColour (isMouseOver ? arrowHoverColour : arrowColour);
    drawIconCentredOn (downArrowIcon, g, getSolidArrowCentre (bounds.getWidth(), bounds.getHeight()));
}
