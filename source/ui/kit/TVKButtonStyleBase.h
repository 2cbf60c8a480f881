#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponentShadow.h"
#include "ui/kit/TVKSVGIcon.h"

class TVKButton;

/** The painter of a TVKButton: one object per button, chosen by number
    (TVKButton::setStyle). It holds what every painter shares as public
    fields, which views may change after choosing the style.

    Threads: message thread only. */
class TVKButtonStyleBase
{
public:
    /** `owner` must outlive the style (the button owns it). */
    explicit TVKButtonStyleBase (TVKButton* owner);
    virtual ~TVKButtonStyleBase();

    virtual void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) = 0;
    /** Runs after every resize of the owner. */
    virtual void resized() {}
    virtual bool hasFixedSize() { return false; }
    virtual juce::Rectangle<int> getFixedSize() { return {}; }
    virtual void setLabel (juce::String text, juce::Colour colour);

    /** Attaches the shadow to the owner, hidden while the owner or a parent is
        disabled; shown or not, with the given preset. */
    void attachShadowToOwner (bool show, int shadowType);

    juce::Colour colourOff { TVKColours::grey2 };
    juce::Colour colourOffHover { TVKColours::grey4 };
    juce::Colour colourOn { TVKColours::violet2 };
    juce::Colour colourOnHover { TVKColours::violet1 };
    TVKSVGIcon icon;
    TVKSVGIcon secondIcon;
    TVKButton* ownerButton;
    juce::Font font { 14.0f, juce::Font::plain };
    juce::Justification justification { juce::Justification::centred };
    std::unique_ptr<TVKComponentShadow> shadow;
    bool drawAccidentals = false;
    float cornerSize = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (TVKButtonStyleBase)
};

/** The numbers TVKButton::setStyle takes, one per painter. */
namespace TVKButtonStyles
{
inline constexpr int neumorphicText = 0;
inline constexpr int neumorphicTextRed = 1;
inline constexpr int neumorphicTextAlt1 = 2;
inline constexpr int neumorphicTextAlt2 = 3;
inline constexpr int neumorphicV2 = 4;
inline constexpr int flatSvg = 5;
inline constexpr int flatSvgAlt = 6;
inline constexpr int flatSvgFill = 7;
inline constexpr int flatSvgBackplate = 8;
inline constexpr int flatSvgPrimaryColour = 9;
inline constexpr int flatDualSvg = 10;
inline constexpr int flatSvgText = 11;
inline constexpr int flatStroke = 12;
inline constexpr int neumorphicSvg = 13;
inline constexpr int neumorphicSvgAlt1 = 14;
inline constexpr int textOne = 15;
inline constexpr int textOneLabelled = 16;
inline constexpr int textTwo = 17;
inline constexpr int miniRadioWithText = 18;
inline constexpr int actionableIssuePanelButton = 19;
inline constexpr int checkBox = 20;
inline constexpr int presetBrowserTag = 21;
inline constexpr int presetBrowserRow = 22;
inline constexpr int packBrowserRow = 23;
inline constexpr int engineTabs = 24;
inline constexpr int verticalPill = 25;
inline constexpr int kelvMBWidgetTab = 26;
inline constexpr int vantorInstrumentTab = 27;
inline constexpr int vantorLeftBarNav = 28;
inline constexpr int vantorInstrumentPower = 29;
inline constexpr int vantorCurveCursorMode = 30;
inline constexpr int vantorMBWidgetTab = 31;
inline constexpr int vantorDistortionTabLeft = 32;
inline constexpr int vantorDistortionTabRight = 33;
inline constexpr int vantorTextAndSvgCentered = 34;
inline constexpr int vantorOnlineOffline = 35;
inline constexpr int vantorContentPopupRow = 36;
inline constexpr int vantorTagChoicePresetPopup = 37;
inline constexpr int collabTab = 38;
inline constexpr int collabText = 39;
inline constexpr int collabPrimary = 40;
} // namespace TVKButtonStyles
