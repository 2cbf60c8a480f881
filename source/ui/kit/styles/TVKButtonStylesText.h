#pragma once

#include "ui/kit/TVKButtonStyleBase.h"

/** Painters of buttons that are mostly text: plain and labelled text, a
    small radio button, the notice panel's buttons, a check box and the rows
    and tags of the preset and pack browsers (styles 15 to 23).

    Threads: message thread only, like the button. */

/** Text in the hover colour, on one line, two lines split at the first line
    feed, or turned to read bottom to top; optionally on a rounded plate. */
class TVKBS_TextOne : public TVKButtonStyleBase
{
public:
    explicit TVKBS_TextOne (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool drawBackground = false;
    juce::Colour backgroundColour { 0x00000000 };
    bool verticalText = false;
    int textInsetX = 0;
    int textInsetY = 0;
};

/** A label in its own colour, two spaces, then the button text. */
class TVKBS_TextOneLabelled final : public TVKBS_TextOne
{
public:
    explicit TVKBS_TextOneLabelled (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void setLabel (juce::String text, juce::Colour colour) override;

    /** Rebuilt at every paint. */
    juce::AttributedString labelledText;
    juce::String label;
    juce::Colour labelColour;
};

/** TextOne with a dimmer set of colours. */
class TVKBS_TextTwo final : public TVKBS_TextOne
{
public:
    explicit TVKBS_TextTwo (TVKButton* owner);
};

class TVKBS_MiniRadioWithText final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_MiniRadioWithText (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A plate with square top corners; the owner does not toggle. */
class TVKBS_ActionableIssuePanelButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_ActionableIssuePanelButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool roundBottomLeft = false;
    bool roundBottomRight = false;
};

class TVKBS_CheckBox final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_CheckBox (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A pill that shows while pressed the look a click will give it. */
class TVKBS_PresetBrowserTag final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_PresetBrowserTag (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

class TVKBS_PresetBrowserRow final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_PresetBrowserRow (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A card with the pack's icon and display name. */
class TVKBS_PackBrowserRow final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_PackBrowserRow (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;
};
