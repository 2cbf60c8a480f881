/*
 * Builds the panel of one voice: two knobs and two readouts bound to parameters whose numbers
 * follow from the voice index, and a button bound to a property in the carrier node's value tree.
 * The constructor creates all five children, and layout and painting use them without null checks.
 * Captions are placed from the bounds that layout gave the rows, so a moved row takes its caption
 * along. Disabling the panel fades the captions and lays an overlay over the children.
 */
#include "ui/resynthesis/TVKVoiceControls.h"

#include "constants/TVKNodePropertyKeys.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/styles/TVKButtonStylesText.h"
#include "ui/resynthesis/TVKDisabledPanelOverlay.h"

namespace
{
constexpr int knobStyle = 5;
constexpr int textOneStyle = 15;
const juce::Colour captionColour { TVKColours::grey1 };
const juce::Colour softText { TVKColours::grey3 };
const juce::Colour plateColour { TVKColours::grey9 };

// Double-click and Alt-click both return the knob to a slider value of 0.0, so this suits
// parameters whose resting value is zero.
std::unique_ptr<TVKKnobContainer> makeKnob (TVKProcessorInterface* processor, int parameter,
                                            const juce::String& tooltip)
{
    auto knob = std::make_unique<TVKKnobContainer> (processor);
    knob->setStyle (knobStyle);
    knob->setParameter (parameter);
    knob->knob.setTooltip (tooltip);
    // Alt-click resets, as a double-click does.
    knob->knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    return knob;
}

std::unique_ptr<TVKValueReadoutSlider> makeReadout (TVKProcessorInterface* processor, int parameter,
                                                    const juce::String& tooltip)
{
    auto readout = std::make_unique<TVKValueReadoutSlider> (processor);
    readout->useDefaultTypeface();
    readout->drawBackground = true;
    readout->setParameter (parameter);
    readout->slider.setTooltip (tooltip);
    return readout;
}
} // namespace

// The index is clamped to 0 to 3 before the body uses it for parameter numbers and the property
// table. Voice 2, for example, gets interval 72, pan 73, octave 74 and level 75.
TVKVoiceControls::TVKVoiceControls (TVKProcessorInterface* processorToUse, int voiceIndex)
    : TVKComponent (processorToUse), voice (juce::jlimit (0, 3, voiceIndex))
{
    // Clicks on bare panel area fall through to what lies behind, while the children still receive
    // theirs.
    setInterceptsMouseClicks (false, true);

    intervalKnob = makeKnob (processorToUse, intervalParameter (voice), TVKHelpText::voiceInterval);
    addAndMakeVisible (*intervalKnob);
    octaveKnob = makeKnob (processorToUse, octaveParameter (voice), TVKHelpText::voiceOctave);
    addAndMakeVisible (*octaveKnob);

    tuningButton = std::make_unique<TVKButton> (processorToUse);
    tuningButton->setStyle (textOneStyle);
    auto* style = tuningButton->getStyle();
    // On and off share the same colours, so the button's text has to tell the two states apart.
    style->colourOff = captionColour;
    style->colourOffHover = softText;
    style->colourOn = captionColour;
    style->colourOnHover = softText;

    if (auto* textStyle = dynamic_cast<TVKBS_TextOne*> (style))
    {
        textStyle->drawBackground = true;
        textStyle->backgroundColour = plateColour;
    }

    tuningButton->attachToValueTree (carrierNode,
                                     TVKConstants::CarrierProcessorKeys::oscFixedTuningActive[(size_t) voice]);
    tuningButton->setTooltip (TVKHelpText::tuningMode);
    tuningButton->onExternalChange = [this] { updateTuningText(); };
    addAndMakeVisible (*tuningButton);

    levelReadout = makeReadout (processorToUse, levelParameter (voice), TVKHelpText::voiceLevel);
    addAndMakeVisible (*levelReadout);
    panReadout = makeReadout (processorToUse, panParameter (voice), TVKHelpText::voicePan);
    addAndMakeVisible (*panReadout);

    // Sets the first text from the toggle state, so it must follow the attachment to the property.
    updateTuningText();
}

TVKVoiceControls::~TVKVoiceControls() = default;

void TVKVoiceControls::updateTuningText()
{
    const juce::String text = tuningButton->getToggleState() ? "Fixed" : "Track";

    if (tuningButton->getButtonText() != text)
    {
        tuningButton->setButtonText (text);
        tuningButton->repaint();
    }
}

void TVKVoiceControls::resized()
{
    intervalKnob->setTopLeftPosition (7, 65);
    octaveKnob->setTopLeftPosition (101, 65);
    tuningButton->setBounds (253, 58, 47, 16);
    levelReadout->setBounds (253, 84, 47, 16);
    panReadout->setBounds (253, 110, 47, 16);
}

void TVKVoiceControls::paint (juce::Graphics& g)
{
    g.setFont (TVKFonts::inter10());
    // The cast selects the 0 to 255 overload of withAlpha; 0xBF is about 75% opacity.
    g.setColour (captionColour.withAlpha ((juce::uint8) (isEnabled() ? 0xFF : 0xBF)));

    const auto caption = [&g] (const char* text, const juce::Component& row)
    { g.drawText (text, juce::Rectangle<int> (211, row.getY(), 36, row.getHeight()), juce::Justification::centred); };

    caption ("Tuning", *tuningButton);
    caption ("Level", *levelReadout);
    caption ("Pan", *panReadout);
}

// Runs after the children have painted; drawn from paint(), the overlay would lie beneath the
// knobs and readouts.
void TVKVoiceControls::paintOverChildren (juce::Graphics& g)
{
    if (! isEnabled())
        paintDisabledPanelOverlay (g, getLocalBounds());
}
