#pragma once

#include "ui/kit/TVKButtonStyleBase.h"

/** Raised, soft buttons (styles 1 to 4, 13 and 14), variants of the default
    style: a body path filled and rimmed by state, with the style's shadow
    cast along the same path. The body is rebuilt on every resize; until the
    first one it is empty and only the text or icon shows. None of them reads
    the pressed flag: the framework reports a pressed button as highlighted,
    so pressing shows the highlighted look.

    Threads: message thread only. */

/** The default pill in red and orange when on. */
class TVKBS_NeumorphicTextRed final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicTextRed (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Path buttonPath;
};

/** A switch-like body, 1 pixel in from the edge, with a round knob when on;
    with drawAccidentals the text's sharp and flat signs take the symbol face. */
class TVKBS_NeumorphicTextAlt1 final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicTextAlt1 (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Path buttonPath;
};

/** The default pill with a flat body while off. */
class TVKBS_NeumorphicTextAlt2 final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicTextAlt2 (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Path buttonPath;
};

/** A rounded rectangle (corner cornerSize, at most half a side) filled and
    rimmed with the four gradients, with a text, an icon, or both centred as
    one group. */
class TVKBS_NeumorphicV2 final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicV2 (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    /** Also points every gradient straight down again, from (1, 1) to (1, h - 1). */
    void resized() override;

    /** Rebuilds the gradients for the button's present size; dark bodies use
        the two darkest greys while off. */
    void setDarkBody (bool dark);

    juce::Path buttonPath;
    juce::ColourGradient fillOff, strokeOff, fillOn, strokeOn;

    /** Half the gap between icon and text. */
    static constexpr float halfIconTextGap = 4.0f;
};

/** A round icon button; the icon takes the four state colours. */
class TVKBS_NeumorphicSVG final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicSVG (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;
    juce::Rectangle<int> getFixedSize() override;

    juce::Path buttonPath;

    static constexpr int fixedSide = 24;
};

/** NeumorphicTextAlt1's body and knob with an icon, white while on and
    untouched while off. */
class TVKBS_NeumorphicSVGAlt1 final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicSVGAlt1 (TVKButton* owner);
    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    juce::Path buttonPath;
};
