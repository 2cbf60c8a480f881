#pragma once

#include "ui/kit/TVKButtonStyleBase.h"

/** The default painter: a pill with a dark vertical gradient while off and a
    purple diagonal one while on or pressed, a 1-pixel rim and the button's
    text centred in the kit's 10-point face.

    Threads: message thread only. */
class TVKBS_NeumorphicText : public TVKButtonStyleBase
{
public:
    explicit TVKBS_NeumorphicText (TVKButton* owner);

    void paint (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    /** The pill outline, shared with the shadow. */
    juce::Path buttonPath;
};
