#include "ui/kit/TVKBS_NeumorphicText.h"

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKFonts.h"

namespace
{
constexpr int defaultShadowType = 10;
} // namespace

TVKBS_NeumorphicText::TVKBS_NeumorphicText (TVKButton* owner) : TVKButtonStyleBase (owner)
{
    attachShadowToOwner (true, defaultShadowType);
    font = TVKFonts::inter10();
}

void TVKBS_NeumorphicText::resized() {}

void TVKBS_NeumorphicText::paint (juce::Graphics&, bool, bool) {}
