#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** A recolourable vector icon made from SVG text in the program's constant
    data. It parses the text on first use, recolours by rewriting the fill and
    stroke attributes of the markup, and draws fitted into a rectangle or at a
    scale of its natural size, optionally rotated about the drawn centre.

    Recolouring rewrites only attributes that exist, on the root's children
    and grandchildren; colours in "style" attributes, on the root or deeper
    down are left alone. A colour set before the first use is applied when
    the icon loads. Text that does not parse leaves the icon without a
    drawable, and drawing it draws nothing.

    Threads: message thread only. */
class TVKSVGIcon
{
public:
    /** Values of recolourMode: which attributes recolouring rewrites (any
        other value rewrites none). */
    static constexpr int fillOnly = 0;
    static constexpr int strokeOnly = 1;
    static constexpr int fillAndStroke = 2;

    /** `data` must outlive the icon (constant data). */
    TVKSVGIcon (const char* data = nullptr, size_t size = 0);
    ~TVKSVGIcon();

    /** A copy of an icon that has not loaded yet loads from the same data on
        its first use; otherwise it shares the text and deep-copies the drawable. */
    TVKSVGIcon (const TVKSVGIcon& other);
    TVKSVGIcon& operator= (const TVKSVGIcon& other);

    /** Builds the text (recoloured when a colour was set) and the drawable. */
    void load();
    /** load when needsLoad is set, then clears it. */
    void ensureLoaded();

    /** Recolours to `colour`; an unchanged colour does nothing unless forced. */
    void setColour (juce::Colour newColour, bool force = false);
    /** Rewrites the colour attributes of the root's children and grandchildren. */
    void recolourXml (juce::XmlElement& root, juce::Colour newColour) const;
    /** The drawable parsed from the text in use; null when it does not parse. */
    void rebuildDrawable();

    /** The view box centred in `area`, proportions kept. */
    void drawWithin (juce::Graphics& g, juce::Rectangle<float> area);
    /** `scale` times the natural size, vertically centred; horizontally at the
        left, or centred (juce::Justification::horizontallyCentred, which wins
        over right) or right. */
    void drawAtScale (juce::Graphics& g, juce::Rectangle<float> area, int justification, float scale);

    const juce::String& getSvgText() const noexcept { return svgText; }
    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }
    juce::Colour getColour() const noexcept { return colour; }
    bool isColourSet() const noexcept { return colourSet; }

    /** The text and drawable have not been built from the data yet. */
    bool needsLoad = false;
    int recolourMode = fillAndStroke;
    /** Radians, about the centre of the drawn rectangle. */
    float rotation = 0.0f;

private:
    juce::Rectangle<float> getViewBox() const;
    static juce::String writeRecoloured (const juce::XmlElement& root);

    const char* svgData = nullptr;
    size_t svgDataSize = 0;
    juce::String svgText;
    std::unique_ptr<juce::Drawable> drawable;
    bool colourSet = false;
    // A placeholder until setColour; nothing applies it before.
    juce::Colour colour { juce::Colours::pink };
};
