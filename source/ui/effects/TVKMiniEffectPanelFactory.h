#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDropdownStyles.h"

class TVKButton;
class TVKDropdown;
class TVKKnobContainer;
class TVKMiniEffectPanelBase;
class TVKValueReadoutSlider;
class TVKVariableBandpassDisplay;

/** The node kinds of the rack's effects. */
namespace TVKEffectNodeKinds
{
constexpr int delay = 8;
constexpr int distortion = 9;
constexpr int reverb = 10;
constexpr int chorus = 11;
constexpr int equalizer = 12;
constexpr int filter = 13;
constexpr int compressor = 14;
constexpr int shifter = 15;
} // namespace TVKEffectNodeKinds

/** A new, unbound panel for an effect node kind (8 to 15); none for any
    other kind, or for a kind whose panel is not in the table. */
std::unique_ptr<TVKMiniEffectPanelBase> createMiniEffectPanel (int nodeKind, TVKProcessorInterface* processorToUse);

/** The table behind createMiniEffectPanel, and the construction rules every
    panel's children follow. Message thread only. */
namespace TVKMiniEffectPanelFactory
{
using Creator = std::unique_ptr<TVKMiniEffectPanelBase> (*) (TVKProcessorInterface*);

/** The creator of a kind (8 to 15), null when it has none. */
Creator getCreator (int nodeKind);
/** Puts a creator in the table for a kind (8 to 15; others are refused and
    give null) and returns the one it replaces. */
Creator setCreator (int nodeKind, Creator creator);

/** An unbound effect knob (knob style 5) with its tooltip, a visible child of the panel. */
std::unique_ptr<TVKKnobContainer> makeEffectKnob (TVKMiniEffectPanelBase& panel, const juce::String& tooltip);
/** An unbound readout with its tooltip, a visible child. A band filter's
    readout shows the panel's second display tab while it is dragged and the
    stored tab again when the drag ends. */
std::unique_ptr<TVKValueReadoutSlider> makeReadout (TVKMiniEffectPanelBase& panel, const juce::String& tooltip,
                                                    bool isBandFilterReadout);
/** A dropdown of style 6 with its tooltip on the combo box, a visible child;
    with a font, the style takes it and is applied again. */
std::unique_ptr<TVKDropdown> makeLeftSectionDropdown (TVKMiniEffectPanelBase& panel, const juce::String& tooltip,
                                                      const juce::Font* font);
/** The band-pass display restyled for the rack (lavender curve of 2 px, its
    fill fading out downwards, thumb style 4), a child shown or hidden. */
std::unique_ptr<TVKVariableBandpassDisplay> makeBandpassDisplay (TVKMiniEffectPanelBase& panel, bool visible);
/** A sync button (style 7, the two-arrows icon) with its tooltip, a visible child. */
std::unique_ptr<TVKButton> makeSyncButton (TVKMiniEffectPanelBase& panel, const juce::String& tooltip);

constexpr int effectKnobStyle = TVKKnobStyles::rotaryDarkSteelMini;
constexpr int dropdownStyle = TVKDropdownStyles::flatTextWithSolidDownArrow;
constexpr int syncButtonStyle = TVKButtonStyles::flatSvgFill;
constexpr int bandpassThumbStyle = 4;
const juce::Colour bandpassCurveColour { TVKColours::violet1 };
constexpr float bandpassCurveThickness = 2.0f;
/** The sync button's icon: 15 x 15, two circular arrows. */
extern const char* const syncIconData;
extern const std::size_t syncIconSize;
} // namespace TVKMiniEffectPanelFactory
