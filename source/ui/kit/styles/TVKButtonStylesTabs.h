#pragma once

#include "ui/kit/TVKButtonStyleBase.h"

/** Painters of tabs and tab-like selectors (styles 24 to 27, 31 to 33 and 38).

    Threads: message thread only, like the button. */

/** One of the style's four colours: while pressed the hover colour of the
    state a click will produce; while hovered the current state's hover
    colour, or `colourOn` for a button that does not toggle on click. */
juce::Colour chooseStateColour (const TVKButtonStyleBase& style, const juce::Button& button, bool highlighted,
                                bool down);

/** A rounded tab, with an optional icon left of its text. */
class TVKBS_EngineTabs final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_EngineTabs (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Path buttonPath;
};

/** A tall pill outline with its text reading bottom to top. */
class TVKBS_VerticalPill final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_VerticalPill (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A tab of the multiband widget; `tabKind` picks its shape and content. */
class TVKBSKelv_MBWidgetTab final : public TVKButtonStyleBase
{
public:
    explicit TVKBSKelv_MBWidgetTab (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** 0 to 6, set by the view; any other value draws only the text. */
    int tabKind = 0;
    bool compact = false;
    float tabCornerSize = 16.0f;
};

/** An icon over a text, both in the hover colour. */
class TVKBSVantor_InstrumentTabButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_InstrumentTabButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A tab of a row of three: `tabPosition` 0 left (an icon), 1 middle, 2 right. */
class TVKBSVantor_MBWidgetTab final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_MBWidgetTab (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int tabPosition = 0;
    /** Kept for the views that set it; painting does not read it. */
    bool unusedFlag = false;
};

/** The left half of a tab pair with a curved outer edge. */
class TVKBSVantor_DistortionTabLeft final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_DistortionTabLeft (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The right half of the pair. */
class TVKBSVantor_DistortionTabRight final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_DistortionTabRight (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A grey plate tab with a monospaced, top-left text. */
class TVKBS_RVCollabTab final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_RVCollabTab (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
