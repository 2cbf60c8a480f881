/*
 * Builds and lays out the power switch and three knobs, and reports hover over the message
 * manager. The switch's toggle state is the one source for knob enablement and for the overlay
 * drawn on top. Hover runs as a loop: a mouse enter, drag start or finished drag calls
 * updateHoverState, which turns the frame callback on, and that callback calls it again until the
 * pointer has left.
 */
#include "ui/resynthesis/TVKSpectrumPanel.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/resynthesis/TVKDisabledPanelOverlay.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"
#include "ui/resynthesis/TVKSpectralEqWidget.h"

namespace
{
std::unique_ptr<TVKKnobContainer> makeKnob (TVKProcessorInterface* processor, int style, int parameter,
                                            const juce::String& tooltip)
{
    auto knob = std::make_unique<TVKKnobContainer> (processor);
    knob->setStyle (style);
    knob->setParameter (parameter);
    knob->knob.setTooltip (tooltip);
    return knob;
}
} // namespace

TVKSpectrumPanel::TVKSpectrumPanel (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setInterceptsMouseClicks (true, true);

    bypassButton = std::make_unique<TVKButton> (processorToUse);
    bypassButton->attachToValueTree (TVKSpectralEqWidget::eqNode, TVKSpectralEqWidget::activeProperty);
    bypassButton->setTooltip (TVKHelpText::spectrumBypass);
    bypassButton->setStyle (TVKButtonStyles::flatSvg);
    auto* style = bypassButton->getStyle();
    style->icon = TVKSVGIcon (TVKResynthesisIcons::power, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::power));
    style->icon.recolourMode = TVKSVGIcon::strokeOnly;
    style->colourOff = TVKColours::grey5;
    style->colourOn = TVKColours::violet2;
    style->colourOnHover = TVKColours::violet1;
    bypassButton->offIconAngle = juce::MathConstants<float>::halfPi;
    // Reads the toggle state, so it comes after the attachment to the value tree and after the off
    // angle has been set to a quarter turn.
    style->icon.rotation = bypassButton->getToggleState() ? bypassButton->onIconAngle : bypassButton->offIconAngle;
    bypassButton->onExternalChange = [this] { updateEnablement(); };
    addAndMakeVisible (*bypassButton);

    tiltKnob = makeKnob (processorToUse, 5, tiltParameter, TVKHelpText::spectrumTilt);
    shiftKnob = makeKnob (processorToUse, 3, shiftParameter, TVKHelpText::spectrumShift);
    scaleKnob = makeKnob (processorToUse, 5, scaleParameter, TVKHelpText::spectrumScale);

    for (auto* knob : { tiltKnob.get(), shiftKnob.get(), scaleKnob.get() })
    {
        knob->knob.addListener (this);
        addAndMakeVisible (*knob);
    }

    // Needs the button and all three knobs to exist, as it dereferences each of them.
    updateEnablement();
}

TVKSpectrumPanel::~TVKSpectrumPanel()
{
    for (auto* knob : { tiltKnob.get(), shiftKnob.get(), scaleKnob.get() })
        knob->knob.removeListener (this);
}

void TVKSpectrumPanel::resized()
{
    bypassButton->setBounds (6, 6, 24, 24);
    tiltKnob->setTopLeftPosition (7, 65);
    // Centred by its own width: in a panel 200 wide, a knob 60 wide starts at 100 - 30 = 70.
    shiftKnob->setTopLeftPosition (getWidth() / 2 - shiftKnob->getWidth() / 2, 43);
    scaleKnob->setTopLeftPosition (getWidth() - scaleKnob->getWidth() - 7, 65);
}

// Drawn after the children, so the overlay covers the knobs as well as the panel's background.
void TVKSpectrumPanel::paintOverChildren (juce::Graphics& g)
{
    if (! bypassButton->getToggleState())
        paintDisabledPanelOverlay (g, getLocalBounds());
}

void TVKSpectrumPanel::updateEnablement()
{
    const auto on = bypassButton->getToggleState();

    for (auto* knob : { tiltKnob.get(), shiftKnob.get(), scaleKnob.get() })
        knob->setEnabled (on);

    // The overlay depends on the switch, so the panel must be redrawn along with the knobs.
    repaint();
}

void TVKSpectrumPanel::sliderDragEnded (juce::Slider*)
{
    // Inside the release the pointer still counts as over the dragged knob;
    // where it really is shows once the release has been handled.
    juce::Component::SafePointer<TVKSpectrumPanel> safeThis (this);
    // The panel may be deleted before the queued call runs; the safe pointer is then null and
    // nothing happens.
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->updateHoverState();
        });
}

// While hovered, this posts an entered message each frame. The first check that finds the pointer
// gone posts one exited message and stops the callback, so the exit is noticed without a mouseExit
// handler.
void TVKSpectrumPanel::updateHoverState()
{
    const auto hovered = isMouseOverOrDragging (true);
    processor->getMessageManager()->postMessage (hovered ? TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED
                                                         : TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED);
    setCallVBlankCallback (hovered);
}
