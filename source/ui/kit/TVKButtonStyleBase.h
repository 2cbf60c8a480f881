#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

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

    juce::Colour colourOff { 0xFFE4E4EB };
    juce::Colour colourOffHover { 0xFFA6AEC0 };
    juce::Colour colourOn { 0xFF8D7AFF };
    juce::Colour colourOnHover { 0xFFA68BFA };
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
