/*
 * Shows a filter type as an icon and lets the user change it through a popup menu. The bound
 * value-tree property holds the type: a menu choice writes it, and a property change rebuilds the
 * icon and then reports through onTypeShown. onSelectionChanged reports menu choices only, so a
 * listener can tell the user's action from a change made elsewhere. Icons come from SVG text
 * embedded below and get their colour at paint time.
 */
#include "ui/effects/TVKMiniEQFilterSelector.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Line drawings of 1.5 px: the root's fill="none" keeps recolouring (which
// rewrites the children's attributes only) from filling them.
#define TVK_EQ_LINE_ICON(w, h, paths)                                                                                  \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" #w "\" height=\"" #h "\" viewBox=\"0 0 " #w " " #h            \
    "\" fill=\"none\">" paths "</svg>"
// One open curve with round ends. The path data must be a string literal, since it is joined to
// its neighbours at compile time; an icon can chain several such lines, as the shelves do. The
// stroke colour is only a start value that paint replaces.
#define TVK_EQ_LINE(d) "<path stroke=\"#E4E4EB\" stroke-width=\"1.5\" stroke-linecap=\"round\" d=\"" d "\"/>"

const char lowPassIcon[] = TVK_EQ_LINE_ICON (26, 12, TVK_EQ_LINE ("M0.75 2.75H15C20 2.75 22 5 25.25 11.25"));
const char bandPassIcon[] =
    TVK_EQ_LINE_ICON (20, 12, TVK_EQ_LINE ("M0.75 11.25C4 6 5 2.75 8 2.75H12C15 2.75 16 6 19.25 11.25"));
const char highPassIcon[] = TVK_EQ_LINE_ICON (26, 12, TVK_EQ_LINE ("M25.25 2.75H11C6 2.75 4 5 0.75 11.25"));
const char notchIcon[] = TVK_EQ_LINE_ICON (
    26, 12, TVK_EQ_LINE ("M0.75 2.75H10C11.5 2.75 12 11.25 13 11.25C14 11.25 14.5 2.75 16 2.75H25.25"));
const char peakIcon[] =
    TVK_EQ_LINE_ICON (26, 14, TVK_EQ_LINE ("M0.75 12.5C7 12.5 9 1.5 13 1.5C17 1.5 19 12.5 25.25 12.5"));
// The shelf icons overlay two curves, one bending up and one down, that meet at y = 6, so the icon
// stands for boost and cut alike.
const char lowShelfIcon[] = TVK_EQ_LINE_ICON (
    26, 12, TVK_EQ_LINE ("M0.75 2.25H7C11 2.25 13 6 17 6H25.25") TVK_EQ_LINE ("M0.75 9.75H7C11 9.75 13 6 17 6H25.25"));
const char highShelfIcon[] = TVK_EQ_LINE_ICON (
    26, 12, TVK_EQ_LINE ("M0.75 6H9C13 6 15 2.25 19 2.25H25.25") TVK_EQ_LINE ("M0.75 6H9C13 6 15 9.75 19 9.75H25.25"));
const char arrowIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"5\" viewBox=\"0 0 9 5\">"
                         "<path fill=\"#D9D9D9\" d=\"M0.5 0.5H8.5L5.1 4.4Q4.5 5 3.9 4.4Z\"/></svg>";

#undef TVK_EQ_LINE
#undef TVK_EQ_LINE_ICON

// Points into the static icon arrays above, so nothing is owned. The size leaves out the
// terminating zero that sizeof counts.
struct IconText
{
    const char* data;
    size_t size;
};

// By type number.
const std::array<IconText, TVKMiniEQFilterSelector::numTypes> typeIcons { {
    { lowPassIcon, sizeof (lowPassIcon) - 1 },
    { bandPassIcon, sizeof (bandPassIcon) - 1 },
    { highPassIcon, sizeof (highPassIcon) - 1 },
    { notchIcon, sizeof (notchIcon) - 1 },
    { peakIcon, sizeof (peakIcon) - 1 },
    { lowShelfIcon, sizeof (lowShelfIcon) - 1 },
    { highShelfIcon, sizeof (highShelfIcon) - 1 },
} };

// Natural size, centred on a point.
void drawCentred (juce::Graphics& g, TVKSVGIcon& icon, juce::Point<float> centre)
{
    // At scale 1 the box only positions the icon. It is larger than the biggest drawing here (26 x
    // 14), so none is cut by it.
    const juce::Rectangle<float> area { centre.x - 20.0f, centre.y - 20.0f, 40.0f, 40.0f };
    icon.drawAtScale (g, area, juce::Justification::horizontallyCentred, 1.0f);
}
} // namespace

TVKMiniEQFilterSelector::TVKMiniEQFilterSelector (TVKProcessorInterface* processorToUse,
                                                  std::map<int, juce::String> names)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse), typeNames (std::move (names))
{
    // The icon colour depends on hovering and is worked out in paint, so the mouse entering or
    // leaving has to cause a repaint.
    setRepaintsOnMouseActivity (true);
}

TVKMiniEQFilterSelector::~TVKMiniEQFilterSelector()
{
    // The callbacks are cleared before detaching, so that nothing during teardown can call into
    // the panel that set them.
    onSelectionChanged = nullptr;
    onTypeShown = nullptr;
    detachFromValueTrees();
}

TVKSVGIcon TVKMiniEQFilterSelector::makeTypeIcon (int type)
{
    // The range check protects the array index: type 2 gives the high-pass drawing, while -1 or 7
    // falls back to the peak one.
    const auto& text = typeIcons[static_cast<size_t> (juce::isPositiveAndBelow (type, numTypes) ? type : peakType)];
    TVKSVGIcon icon (text.data, text.size);
    // The type drawings consist of strokes, so a fill-only recolour would leave them unchanged;
    // the arrow below is a filled shape and needs just the fill.
    icon.recolourMode = TVKSVGIcon::fillAndStroke;
    return icon;
}

TVKSVGIcon TVKMiniEQFilterSelector::makeArrowIcon()
{
    TVKSVGIcon icon (arrowIcon, sizeof (arrowIcon) - 1);
    icon.recolourMode = TVKSVGIcon::fillOnly;
    return icon;
}

int TVKMiniEQFilterSelector::getCurrentType()
{
    return static_cast<int> (getPropertyValue());
}

void TVKMiniEQFilterSelector::propertyChangedOnMessageThread (const juce::Identifier&)
{
    // Icon and shownIconType are updated before onTypeShown runs, so the listener finds the
    // selector already in its new state.
    const auto type = getCurrentType();
    typeIcon = makeTypeIcon (type);
    shownIconType = juce::isPositiveAndBelow (type, numTypes) ? type : peakType;
    repaint();

    if (onTypeShown)
        onTypeShown();
}

juce::PopupMenu TVKMiniEQFilterSelector::createMenu()
{
    const auto current = getCurrentType();
    juce::PopupMenu menu;

    // Ids are shifted by one because JUCE reports a dismissed menu as 0, which would otherwise be
    // mistaken for type 0.
    for (const auto& [type, name] : typeNames)
        menu.addItem (type + 1, name, true, type == current);

    return menu;
}

void TVKMiniEQFilterSelector::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // The menu runs without a modal loop; a selector gone meanwhile hears nothing.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<TVKMiniEQFilterSelector> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->menuItemChosen (result);
                                });
}

void TVKMiniEQFilterSelector::menuItemChosen (int result)
{
    if (result <= 0 || typeNames.empty())
        return;

    // Undoes the shift and limits the result to the last type: with seven names, result 7 gives
    // type 6, and so would 9. This relies on typeNames being keyed from 0 without gaps, as the
    // count stands in for the highest key.
    const auto type = std::min (static_cast<int> (typeNames.size()) - 1, result - 1);
    setPropertyValue (type);

    if (onSelectionChanged)
        onSelectionChanged();
}

juce::Colour TVKMiniEQFilterSelector::getIconColour() const
{
    return juce::Colour (isEnabled() && isMouseOver (false) ? hoverColour : iconColour);
}

void TVKMiniEQFilterSelector::paint (juce::Graphics& g)
{
    const auto colour = getIconColour();
    auto arrow = makeArrowIcon();
    arrow.setColour (colour);
    // In a selector 66 px wide the arrow is centred at x = 56, y = 8.
    drawCentred (g, arrow, { static_cast<float> (getWidth()) - 10.0f, 8.0f });

    // Coloured on each paint, so an icon just replaced by a property change needs no colour of its
    // own.
    typeIcon.setColour (colour);
    drawCentred (g, typeIcon, getLocalBounds().toFloat().getCentre());
}
