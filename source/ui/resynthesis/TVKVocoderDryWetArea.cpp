/*
 * Lays out a wet knob and a dry retuning switch and draws the caption and the curved line that
 * belong to the switch. The button and this component follow the same property of the pitch
 * detection node: the button updates its own text, while the tree listener here only requests a
 * repaint. Paint then reads the property and the button's enabled state afresh, so no copy of
 * either can go stale. The shapes and gradients are prepared in resized and merely chosen in
 * paint.
 */
#include "ui/resynthesis/TVKVocoderDryWetArea.h"

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
constexpr int dryWetParameter = 1147;
constexpr int dryWetKnobStyle = 17;
constexpr float dimmed = 0.75f;

// The gradient runs between the two ends of the connector drawn in resized, (48, 51) and (24, 39),
// so the two sets of coordinates must change together. Both end colours have zero alpha, which
// makes the line fade out at its ends.
juce::ColourGradient makeConnectorGradient (juce::Colour middle, juce::Colour late)
{
    juce::ColourGradient gradient (juce::Colour (0x004E5765), 48.0f, 51.0f, juce::Colour (0x004E5765), 24.0f, 39.0f,
                                   false);
    gradient.addColour (0.2, juce::Colour (0xBF4E5765));
    gradient.addColour (0.6, middle);
    gradient.addColour (0.9, late);
    return gradient;
}

// Scales the alpha of each stop, which keeps the shape of the fade: 255 becomes 191, 191 becomes
// 143, and the clear ends stay at 0. The caller's gradient is left as it was, since it is needed
// undimmed later.
juce::ColourGradient dimmedCopy (const juce::ColourGradient& gradient)
{
    auto copy = gradient;

    for (int i = 0; i < copy.getNumColours(); ++i)
    {
        const auto colour = copy.getColour (i);
        const auto alpha = std::min (255, juce::roundToInt (colour.getAlpha() * dimmed));
        copy.setColour (i, colour.withAlpha (static_cast<juce::uint8> (alpha)));
    }

    return copy;
}

void showOnOff (TVKButton& button)
{
    const juce::String text = button.getToggleState() ? "On" : "Off";

    // Compares first, so a notification that leaves the state unchanged costs no repaint.
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}
} // namespace

TVKVocoderDryWetArea::TVKVocoderDryWetArea (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    wetSlider = std::make_unique<TVKKnobContainer> (processor);
    wetSlider->setStyle (dryWetKnobStyle);
    wetSlider->setParameter (dryWetParameter);
    wetSlider->knob.setTooltip (TVKHelpText::dryWet);
    wetSlider->parameterLabel->setFixedText ("Wet");

    dryRetuneButton = std::make_unique<TVKButton> (processor);
    dryRetuneButton->setStyle (TVKButtonStyles::textOne);

    // The cast gives null if the button carries another kind of style; the colours then stay as
    // that style has them.
    if (auto* style = dynamic_cast<TVKBS_TextOne*> (dryRetuneButton->getStyle()))
    {
        style->colourOff = TVKColours::grey2;
        style->colourOffHover = TVKColours::grey4;
        style->colourOn = TVKColours::grey2;
        style->colourOnHover = TVKColours::grey4;
        style->drawBackground = true;
        style->backgroundColour = TVKColours::grey8;
    }

    dryRetuneButton->setTooltip (TVKHelpText::dryRetuning);
    dryRetuneButton->attachToValueTree (TVKConstants::pitchDetectionNode,
                                        TVKConstants::PitchDetectionKeys::dryPitchCorrectionActive);
    dryRetuneButton->fadeOnClick = true;
    // Runs within the button's fade, so the change of latency falls into the silent part of the
    // click.
    dryRetuneButton->onClickWhileFaded = [this] { updateDryLatency(); };
    dryRetuneButton->onExternalChange = [this] { showOnOff (*dryRetuneButton); };
    // Sets the first text directly, as the callback above runs only on a change.
    showOnOff (*dryRetuneButton);

    addAndMakeVisible (*wetSlider);
    addAndMakeVisible (*dryRetuneButton);

    // Without a graph or node the tree stays invalid, and isDryRetuningOn then returns its
    // default, false.
    if (auto* graph = processor->getGraphFace())
        if (auto* node = graph->getNodeFace (TVKConstants::pitchDetectionNode))
            pitchTree = node->getState();

    // JUCE keeps listeners per ValueTree object, not per shared data, so this must be the member
    // and not a temporary copy, and the destructor must remove the listener from the same object.
    pitchTree.addListener (this);
}

TVKVocoderDryWetArea::~TVKVocoderDryWetArea()
{
    pitchTree.removeListener (this);
}

void TVKVocoderDryWetArea::updateDryLatency()
{
    // Now rather than at the dry voice's next block, so that the one rebuild
    // already reports the new latency to the host.
    applyNodeLatencyChange (processor, TVKConstants::pitchCorrectionNode);
}

bool TVKVocoderDryWetArea::isDryRetuningOn()
{
    return static_cast<bool> (
        pitchTree.getProperty (TVKConstants::PitchDetectionKeys::dryPitchCorrectionActive, false));
}

// The button's enabled flag is the single source for the dimmed look; whoever enables or disables
// the switch decides it.
bool TVKVocoderDryWetArea::isDrawnDisabled() const
{
    return ! dryRetuneButton->isEnabled();
}

void TVKVocoderDryWetArea::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == TVKConstants::PitchDetectionKeys::dryPitchCorrectionActive)
        repaint();
}

void TVKVocoderDryWetArea::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The knob container spans the whole area, including the switch. The switch was added later
    // and so lies in front of it, where it gets the clicks.
    wetSlider->setBounds (getLocalBounds());
    dryRetuneButton->setBounds (111, 42, 36, 16);

    outline.clear();
    // The inset of half a pixel keeps the one pixel wide stroke inside the bounds; the limits at 0
    // keep the size from going negative in a tiny component.
    outline.addRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 7.5f);

    // Goes left from (48, 51) and then up to (24, 39), with the corner rounded by a radius of 4.
    juce::Path corner;
    corner.startNewSubPath (48.0f, 51.0f);
    corner.lineTo (24.0f, 51.0f);
    corner.lineTo (24.0f, 39.0f);
    connector = corner.createPathWithRoundedCorners (4.0f);

    activeGradient = makeConnectorGradient (TVKColours::violet2, TVKColours::violet2);
    inactiveGradient = makeConnectorGradient (TVKColours::grey5, juce::Colour (0xBF4E5765));
}

void TVKVocoderDryWetArea::paint (juce::Graphics& g)
{
    if (! g.getClipBounds().isEmpty() && ! outline.isEmpty())
    {
        g.setColour (TVKColours::grey10);
        g.fillPath (outline);
        g.setColour (TVKColours::grey6);
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    const auto disabled = isDrawnDisabled();
    const auto on = isDryRetuningOn();

    g.setColour (TVKColours::grey2.withAlpha (disabled ? dimmed : 1.0f));
    g.setFont (TVKFonts::inter10().withExtraKerningFactor (0.02f));
    g.drawText ("Retune", juce::Rectangle<int> (62, 44, 36, 12), juce::Justification::centred, true);

    // The property picks the gradient and the enabled state its strength, so all four combinations
    // can be drawn from two stored gradients.
    const auto& gradient = on ? activeGradient : inactiveGradient;
    g.setGradientFill (disabled ? dimmedCopy (gradient) : gradient);
    g.strokePath (connector, juce::PathStrokeType (1.0f));
}
