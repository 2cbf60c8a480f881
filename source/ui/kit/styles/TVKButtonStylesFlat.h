#pragma once

#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKSVGIcon.h"

/** Placement and text routines of the flat and the neumorphic painters.

    Threads: message thread (paint). */
namespace TVKFlatStylePainting
{
/** Whether the icon was given SVG bytes: before its first use it still waits
    to load them, afterwards it holds their text. */
bool holdsSvgData (const TVKSVGIcon& icon);

/** The icon at scale 1, centred on the point (rotated by its own rotation). */
void drawIconAtNaturalSize (juce::Graphics& g, TVKSVGIcon& icon, float centreX, float centreY);

/** (0.5, 0.5, w - 1, h - 1): a 1-pixel line along it stays inside the
    button; never negative. */
juce::Rectangle<float> getInsetOutline (int width, int height);

/** One line of text centred in (0, 0, w, h), ellipsis when it does not fit. */
void drawCentredText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      int width, int height);

/** Width of the text's glyph bounding box laid out on one line (0 when empty). */
float getTextInkWidth (const juce::String& text, const juce::Font& font);
} // namespace TVKFlatStylePainting

/** Flat icon buttons (styles 5 to 12): an SVG icon recoloured by state,
    alone, on a filled ellipse or plate, beside a text or inside an outline.
    They draw no shadow and keep the base's resize, fixed-size and label
    behaviour.

    Two colour rules recur. The hover rule picks colourOnHover/colourOffHover
    while highlighted, else colourOn/colourOff, and ignores the press (the
    framework reports a pressed button as highlighted too). The press rule is
    the same except that a pressed button takes colourOnHover whatever its
    toggle.

    Threads: message thread only. */

/** The icon centred, coloured by the hover rule. */
class TVKBS_FlatSVG final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVG (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** FlatSVG with the press rule and yellow on colours. */
class TVKBS_FlatSVGAlt final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVGAlt (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The icon (hover rule) on an ellipse filling the button. */
class TVKBS_FlatSVGFill final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVGFill (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour fillOff { TVKColours::grey9 };
    juce::Colour fillOn { TVKColours::grey10 };
};

/** The icon, in the colour its view gave it, on a rounded plate whose colour
    follows the state (off: colourOff, transparent to start with). */
class TVKBS_FlatSVGBackplate final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVGBackplate (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr float plateCornerSize = 4.0f;
};

/** The icon in fixed purples and white; the four colour fields are unused. */
class TVKBS_FlatSVGPrimaryColor final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVGPrimaryColor (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** icon while off, secondIcon while on, press rule. */
class TVKBS_FlatDualSVG final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatDualSVG (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** An icon, a gap and the button text placed as one group (press rule), with
    an optional rounded outline. */
class TVKBS_FlatSVGText final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatSVGText (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Only the horizontal bits count: centred (4) wins over right (2), else left. */
    int groupJustification = juce::Justification::centred;
    int iconTextGap = 6;
    int groupOffsetX = 0;
    /** The icon's width in the layout; -1 measures the drawable. */
    int iconWidthOverride = -1;
    // Kept for the views that set it; painting does not read it.
    int unusedWidth = -1;
    juce::Font textFont;
    /** Set by the view that turns the outline on; hovering draws it one
        palette shade lighter with this colour's alpha. */
    juce::Colour outlineColour;
    bool drawOutline = false;
    float outlineCornerSize = 4.0f;
    float outlineThickness = 1.0f;
};

/** An outlined button with an icon and/or a text. */
class TVKBS_FlatStroke final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_FlatStroke (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Icon and text colour while off and not pressed. */
    juce::Colour contentColourOff { TVKColours::grey2 };
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;

    /** With a text the icon's centre sits this far right of h / 2. */
    static constexpr float iconInsetBesideText = 2.0f;
};
