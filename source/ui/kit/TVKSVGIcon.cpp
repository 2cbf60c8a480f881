/*
 * Turns SVG text into a drawable on first use and draws it placed by its view box. The constructor
 * only notes the data; the draw methods call ensureLoaded, which builds the text, recolours it if
 * a colour was set, and parses it into the drawable. A later setColour rewrites the text already
 * held and rebuilds the drawable from it, so text and drawable change together.
 */
#include "ui/kit/TVKSVGIcon.h"

namespace
{
// Null when the text is not well-formed, which each caller tests.
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text)
{
    return juce::XmlDocument::parse (text);
}
} // namespace

// An icon given neither data nor size has nothing to load, so needsLoad stays false and drawing it
// does nothing.
TVKSVGIcon::TVKSVGIcon (const char* data, size_t size)
    : needsLoad (data != nullptr || size != 0), svgData (data), svgDataSize (size)
{
}

TVKSVGIcon::~TVKSVGIcon() = default;

TVKSVGIcon::TVKSVGIcon (const TVKSVGIcon& other)
{
    *this = other;
}

TVKSVGIcon& TVKSVGIcon::operator= (const TVKSVGIcon& other)
{
    if (this == &other)
        return *this;

    svgData = other.svgData;
    svgDataSize = other.svgDataSize;
    needsLoad = other.needsLoad;

    if (other.needsLoad)
    {
        // What this icon held came from its former data; cleared, it cannot be taken for the new
        // icon's before the first use.
        svgText = {};
        drawable.reset();
    }
    else
    {
        svgText = other.svgText;
        drawable = other.drawable != nullptr ? other.drawable->createCopy() : nullptr;
    }

    colourSet = other.colourSet;
    recolourMode = other.recolourMode;
    colour = other.colour;
    rotation = other.rotation;
    return *this;
}

void TVKSVGIcon::load()
{
    svgText = {};

    // Null data, a zero size or a leading zero byte all leave the text empty, and then no drawable
    // results.
    if (svgData != nullptr && svgDataSize > 0 && svgData[0] != 0)
        svgText = juce::String::fromUTF8 (svgData, static_cast<int> (svgDataSize));

    if (colourSet)
    {
        const auto root = parseXml (svgText);

        if (root == nullptr)
        {
            drawable.reset();
            return;
        }

        recolourXml (*root, colour);
        svgText = writeRecoloured (*root);
    }

    rebuildDrawable();
}

void TVKSVGIcon::ensureLoaded()
{
    if (! needsLoad)
        return;

    load();
    // Cleared even when the text did not parse, so a bad icon is not parsed again at every draw.
    // load neither tests nor clears the flag: called directly, it starts again from the data.
    needsLoad = false;
}

// After a change of recolourMode alone the colour is still equal, so force is needed to apply the
// new mode.
void TVKSVGIcon::setColour (juce::Colour newColour, bool force)
{
    // The placeholder counts as a colour only once it was set: pink on a
    // fresh icon recolours it.
    if (colourSet && newColour == colour && ! force)
        return;

    colour = newColour;
    colourSet = true;

    // Loading applies it.
    if (needsLoad || svgText.isEmpty())
        return;

    // Starts from the text as last recoloured, not from the data. After a pass with fillAndStroke,
    // one with fillOnly leaves the strokes in the earlier colour; load would bring the original
    // ones back.
    if (const auto root = parseXml (svgText))
    {
        recolourXml (*root, colour);
        svgText = writeRecoloured (*root);
        rebuildDrawable();
    }
}

void TVKSVGIcon::recolourXml (juce::XmlElement& root, juce::Colour newColour) const
{
    // Alpha is masked off and leading zeros restored: 0x8000FF40 becomes "ff40", then "#00ff40".
    // Its alpha, 128 / 255 or about 0.5, goes into the opacity attributes instead.
    const auto colourText =
        "#" + juce::String::toHexString (static_cast<int> (newColour.getARGB() & 0x00FFFFFFu)).paddedLeft ('0', 6);
    const auto opacity = static_cast<double> (static_cast<float> (newColour.getAlpha()) / 255.0f);
    const auto rewritesFill = recolourMode == fillOnly || recolourMode == fillAndStroke;
    const auto rewritesStroke = recolourMode == strokeOnly || recolourMode == fillAndStroke;

    const auto recolour = [&] (juce::XmlElement& element)
    {
        if (rewritesFill)
        {
            // Only the attribute's presence counts, so any value it holds is replaced. An element
            // without fill-opacity takes the colour but not its alpha.
            if (element.hasAttribute ("fill"))
                element.setAttribute ("fill", colourText);
            if (element.hasAttribute ("fill-opacity"))
                element.setAttribute ("fill-opacity", opacity);
        }

        if (rewritesStroke)
        {
            if (element.hasAttribute ("stroke"))
                element.setAttribute ("stroke", colourText);
            if (element.hasAttribute ("stroke-opacity"))
                element.setAttribute ("stroke-opacity", opacity);
        }
    };

    for (auto* child : root.getChildIterator())
    {
        recolour (*child);

        for (auto* grandchild : child->getChildIterator())
            recolour (*grandchild);
    }
}

void TVKSVGIcon::rebuildDrawable()
{
    const auto root = parseXml (svgText);
    drawable = root != nullptr ? juce::Drawable::createFromSVG (*root) : nullptr;
}

void TVKSVGIcon::drawWithin (juce::Graphics& g, juce::Rectangle<float> area)
{
    ensureLoaded();

    if (drawable == nullptr)
        return;

    const auto viewBox = getViewBox();
    auto placement = juce::AffineTransform();

    // An empty view box would divide by zero; the drawable then keeps its own coordinates, apart
    // from the rotation.
    if (viewBox.getWidth() > 0.0f && viewBox.getHeight() > 0.0f)
    {
        // The smaller ratio makes both sides fit. For a 25 by 25 box at the origin in an area of
        // 100 by 50 at (10, 20), the scale is min (4, 2) = 2, and the 50 by 50 result lands at
        // (35, 20), with 25 free on either side.
        const auto scale = juce::jmin (area.getWidth() / viewBox.getWidth(), area.getHeight() / viewBox.getHeight());
        placement = juce::AffineTransform::scale (scale).translated (
            (area.getWidth() - viewBox.getWidth() * scale) / 2.0f + area.getX() - viewBox.getX() * scale,
            (area.getHeight() - viewBox.getHeight() * scale) / 2.0f + area.getY() - viewBox.getY() * scale);
    }

    // The rotation follows the placement, so its pivot is in the coordinates of the area, not of
    // the view box.
    drawable->draw (g, 1.0f, placement.rotated (rotation, area.getCentreX(), area.getCentreY()));
}

void TVKSVGIcon::drawAtScale (juce::Graphics& g, juce::Rectangle<float> area, int justification, float scale)
{
    ensureLoaded();

    if (drawable == nullptr)
        return;

    const auto viewBox = getViewBox();
    const auto width = viewBox.getWidth() * scale;
    const auto height = viewBox.getHeight() * scale;
    auto x = area.getX();

    // Tested as bits, so a combined flag such as juce::Justification::centred counts too. In an
    // area 100 wide, a box 24 wide at scale 1.5 is drawn 36 wide and moves by 32 when centred, by
    // 64 at the right. A result wider than the area is not shrunk and reaches past it.
    if ((justification & juce::Justification::horizontallyCentred) != 0)
        x += (area.getWidth() - width) / 2.0f;
    else if ((justification & juce::Justification::right) != 0)
        x += area.getWidth() - width;

    const juce::Rectangle<float> drawn (x, area.getY() + (area.getHeight() - height) / 2.0f, width, height);
    auto placement = juce::AffineTransform();

    // The drawn rectangle has the view box's proportions, so placing the box
    // into it centred is a scale and a move.
    if (viewBox.getWidth() > 0.0f && viewBox.getHeight() > 0.0f)
        placement = juce::AffineTransform::scale (scale).translated (drawn.getX() - viewBox.getX() * scale,
                                                                     drawn.getY() - viewBox.getY() * scale);

    drawable->draw (g, 1.0f, placement.rotated (rotation, drawn.getCentreX(), drawn.getCentreY()));
}

juce::Rectangle<float> TVKSVGIcon::getViewBox() const
{
    // The content area includes empty margins around the shapes, which keeps the icon's intended
    // size and position; drawable bounds follow the shapes themselves.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
        return composite->getContentArea();

    return drawable != nullptr ? drawable->getDrawableBounds() : juce::Rectangle<float>();
}

// The result has to stay parseable, since rebuildDrawable and the next setColour both read it
// back.
juce::String TVKSVGIcon::writeRecoloured (const juce::XmlElement& root)
{
    // The framework's default text format: default header, 60-column wrap, CR LF.
    return root.toString (juce::XmlElement::TextFormat());
}
