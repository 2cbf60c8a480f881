/*
 * Supplies the drawing and measuring hooks the framework calls for scrollbars, text editors,
 * tooltips, lassos and the window frame, and picks the graphics context and the typeface they draw
 * with. The hooks keep nothing between calls: each works from its arguments, the kit's colours and
 * the colours set in the constructor. Tooltips take two calls, one for the bounds and one to draw,
 * and both build the same text layout so that the text fits its box.
 */
#include "ui/kit/TVKLookAndFeel.h"

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKSoftwareRenderer.h"

namespace
{
constexpr float hoveredThumbBrightening = 0.25f;
constexpr float tickShapeSide = 10.0f;
constexpr float tooltipLineSpacing = 3.0f;
constexpr float tooltipTextLeft = 12.0f;
constexpr float tooltipTextTop = 7.0f;
// The box's gap to the pointer: to its right, to its left, above and below.
constexpr int tooltipGapRight = 24;
constexpr int tooltipGapLeft = 12;
constexpr int tooltipGapVertical = 6;
constexpr float lassoCornerSize = 4.0f;
constexpr juce::uint8 lassoFillAlpha = 0x26;

// A rectangle inset by half a pixel, so a 1-pixel outline covers whole pixels.
juce::Path outlineRectangle (int width, int height, float cornerSize)
{
    // A width of 100 gives a path from 0.5 to 99.5, whose 1-pixel stroke fills 0 to 100 exactly.
    // The lower limit of 0 keeps an empty component from producing a negative size.
    juce::Path path;
    path.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)),
                              static_cast<float> (juce::jmax (0, height - 1)), cornerSize);
    return path;
}
} // namespace

TVKLookAndFeel::TVKLookAndFeel()
{
    // Fonts resolved before now (by another look-and-feel) are looked up again.
    juce::Typeface::clearTypefaceCache();

    // Outside the rounded panel a menu window shows what lies behind it.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white.withAlpha (static_cast<juce::uint8> (0)));
    // drawScrollbar looks these two up through the scrollbar, so a single scrollbar can still
    // override them with colours of its own.
    setColour (juce::ScrollBar::thumbColourId, TVKColours::violet2);
    setColour (juce::ScrollBar::backgroundColourId, TVKColours::grey1);
}

TVKLookAndFeel::~TVKLookAndFeel() = default;

std::unique_ptr<juce::LowLevelGraphicsContext>
TVKLookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                                       const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<TVKSoftwareRenderer> (imageToRenderOn, origin, initialClip);
}

void TVKLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                    bool /*isMouseDown*/)
{
    // Half the width rounds the ends of a vertical bar fully: the default width of 6 gives a
    // radius of 3.
    const auto cornerSize = 0.5f * static_cast<float> (width);

    juce::Path track;
    track.addRoundedRectangle (static_cast<float> (x), static_cast<float> (y), static_cast<float> (width),
                               static_cast<float> (height), cornerSize);
    g.setColour (scrollbar.findColour (juce::ScrollBar::backgroundColourId, false));
    g.fillPath (track);

    // The clip keeps the thumb within the rounded track, also at its two ends. The saved state
    // gives the caller its old clip back on return.
    juce::Graphics::ScopedSaveState savedState (g);
    g.reduceClipRegion (track);

    auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId, false);

    if (isMouseOver)
        thumbColour = thumbColour.brighter (hoveredThumbBrightening);

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), cornerSize);
}

int TVKLookAndFeel::getDefaultScrollbarWidth()
{
    return 6;
}

juce::Typeface::Ptr TVKLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Other fonts must go on to the framework's lookup, because this hook is asked about every
    // font when the look-and-feel is the default one.
    if (TVKFonts::isKitInterFont (font.getTypefaceName(), font.getTypefaceStyle()))
        return TVKFonts::interTypeface();

    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Path TVKLookAndFeel::getTickShape (float height)
{
    juce::Path tick;
    tick.addRectangle (0.0f, 0.0f, tickShapeSide, tickShapeSide);

    // Scaling to a side of 0 or less would collapse or mirror the square, so it then keeps its 10
    // by 10 size. The popup menu asks for a side of 1 and scales the result to its own box.
    if (height > 0.0f)
        tick.applyTransform (tick.getTransformToScaleToFit (0.0f, 0.0f, height, height, true));

    return tick;
}

// A radius of half the height turns the field into a pill. The editor's own background colour is
// not consulted.
void TVKLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (TVKColours::grey1);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height),
                            static_cast<float> (height) / 2.0f);
}

// Left empty on purpose, as the framework's version would put a rectangular outline around the
// pill.
void TVKLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* TVKLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // Handed over as a raw pointer: the text editor that asked for the caret takes ownership and
    // deletes it.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, TVKColours::grey4);
    return caret;
}

void TVKLookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool) {}

void TVKLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // Everything the frame draws lies outside the centre; a paint within it
    // would only save, cut and restore the clip for nothing.
    if (border.subtractedFrom (juce::Rectangle<int> (w, h)).contains (g.getClipBounds()))
        return;

    juce::LookAndFeel_V4::drawResizableFrame (g, w, h, border);
}

// Every setting that affects line breaks or line height belongs here. A setting applied only while
// drawing would make the text differ from the box that getTooltipBounds has measured.
juce::TextLayout TVKLookAndFeel::createTooltipLayout (const juce::String& text) const
{
    juce::AttributedString attributed;
    attributed.setText (text);
    attributed.setFont (TVKFonts::inter10());
    attributed.setColour (TVKColours::grey2);
    attributed.setLineSpacing (tooltipLineSpacing);
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setReadingDirection (juce::AttributedString::natural);

    juce::TextLayout layout;
    layout.createLayout (attributed, tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> TVKLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = createTooltipLayout (tipText);
    // The cast drops fractions: a layout 100.4 wide gives a box of 123.
    const auto w = static_cast<int> (layout.getWidth() + tooltipExtraWidth);
    const auto h = static_cast<int> (layout.getHeight() + tooltipExtraHeight);

    const auto centreX = parentArea.getX() + parentArea.getWidth() / 2;
    const auto centreY = parentArea.getY() + parentArea.getHeight() / 2;
    // In an area from 0 to 1000, a pointer at 800 lies past the centre, so a box 123 wide starts
    // at 665 and ends 12 left of the pointer. A pointer at exactly 500 does not, and the box
    // starts at 524.
    const auto x = screenPos.x > centreX ? screenPos.x - tooltipGapLeft - w : screenPos.x + tooltipGapRight;
    const auto y = screenPos.y > centreY ? screenPos.y - tooltipGapVertical - h : screenPos.y + tooltipGapVertical;

    // Moves a box that sticks out back inside, and cuts its size only when it is larger than the
    // area itself.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void TVKLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto box = outlineRectangle (width, height, 0.0f);
    const auto middle = static_cast<float> (width / 2);

    // Both gradient points share the same x, so the colour changes only from top to bottom. The
    // outline below uses the same direction with lighter colours.
    g.setGradientFill (juce::ColourGradient (TVKColours::grey7, middle, 0.0f, TVKColours::grey8, middle,
                                             static_cast<float> (height), false));
    g.fillPath (box);
    g.setGradientFill (juce::ColourGradient (TVKColours::grey5, middle, 0.0f, TVKColours::grey7, middle,
                                             static_cast<float> (height), false));
    g.strokePath (box, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (TVKColours::grey2);
    // The rectangle only places the layout; lines were already broken when it was created, so
    // passing the full box width does not rewrap them.
    createTooltipLayout (text).draw (
        g, { tooltipTextLeft, tooltipTextTop, static_cast<float> (width), static_cast<float> (height) });
}

void TVKLookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lassoComponent)
{
    const auto outline = outlineRectangle (lassoComponent.getWidth(), lassoComponent.getHeight(), lassoCornerSize);
    // Only the fill is translucent, at 38 of 255 or about 15 %, so the items under the lasso stay
    // readable inside its solid outline.
    g.setColour (TVKColours::red1.withAlpha (lassoFillAlpha));
    g.fillPath (outline);
    g.setColour (TVKColours::red1);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}
