#pragma once

#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKShadowRenderer.h"

/** Painters of navigation buttons, a two-way switch and popup rows (styles
    28 to 30, 34 to 37, 39 and 40).

    Threads: message thread only, like the button. */

/** A button of the left bar: icon over text, a violet marker pill at the
    left edge when on, and unless plain a plate, line rules and a glow. */
class TVKBSVantor_LeftBarNavButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_LeftBarNavButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Turning plain on also resets the four colours to the plain set and
        repaints the owner. */
    void setPlain (bool shouldBePlain);
    bool isPlain() const noexcept { return plain; }

    /** The marker pill's glow; none until the first paint that is on and not plain. */
    TVKShadowRenderer glow;

private:
    bool plain = false;
};

/** A plate with an icon and a small text, lit while hovered. */
class TVKBSVantor_InstrumentPowerButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_InstrumentPowerButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool roundTopLeft = true;
};

/** A dark rounded plate with an icon that turns violet when on. */
class TVKBSVantor_CurveCursorModeButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_CurveCursorModeButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** An icon and a text centred as one group, side by side or stacked;
    nothing at all without an icon. */
class TVKBSVantor_TextAndSVGCentered final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_TextAndSVGCentered (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    float iconTextGap = 7.0f;
    float iconOffsetX = 0.0f;
    bool stacked = false;
};

/** A two-segment switch: left "Local" selected when off, right "Cloud" when on. */
class TVKBSVantor_OnlineOfflineButton final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_OnlineOfflineButton (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    TVKSVGIcon localIcon;
    TVKSVGIcon cloudIcon;
    TVKSVGIcon leftSegment;
    TVKSVGIcon rightSegment;
};

/** A row of a content popup: an optional icon and a text on a flat fill. */
class TVKBSVantor_ContentPopupRow final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_ContentPopupRow (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A fixed 124 x 30 pill with a text and a chevron. */
class TVKBSVantor_TagChoicePresetPopup final : public TVKButtonStyleBase
{
public:
    explicit TVKBSVantor_TagChoicePresetPopup (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Rectangle<int> getFixedSize() override;

    TVKSVGIcon chevron;
};

/** A monospaced text that is faint until on or pressed. */
class TVKBS_RVCollabText final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_RVCollabText (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A grey plate with an outline, an optional icon and a centred text. */
class TVKBS_RVCollabPrimary final : public TVKButtonStyleBase
{
public:
    explicit TVKBS_RVCollabPrimary (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
