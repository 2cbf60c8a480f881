/*
 * Builds the input controls and the pitch range buttons beside them. A click on a range runs
 * selectRange, which writes the node property; propertyChangedOnMessageThread then sets the toggle
 * states, as it does for a change from elsewhere. The indicator layer polls the pitch detection
 * node's readout each frame and draws the suggestion over the buttons. Its indicatorSquares are
 * filled by the buttons' resized() and read by both paint methods, so the rings and the dot stay
 * aligned.
 */
#include "ui/resynthesis/TVKInputControlsPanel.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/styles/TVKButtonStylesText.h"
#include "ui/resynthesis/TVKScaleControlsPanel.h"

namespace
{
constexpr int textOneStyle = 15;
// A name's index is the value stored in the range property, so 2 is Mid; reordering the names
// would change what a stored value means.
const juce::StringArray rangeNames { "Full", "High", "Mid", "Low" };
// Leaves a 2 px gap between buttons. Four of them need 3 * 24 + 22 = 94 px, the height
// TVKInputControlsPanel::resized() gives them.
constexpr int buttonPitch = 24;
constexpr int buttonHeight = 22;
// Starts the text 6 px to the right of the indicator square, which spans x = 6 to 16.
constexpr int textInset = 22;
constexpr float selectionCorner = 6.0f;

const juce::Colour brightText { TVKColours::grey1 };
const juce::Colour softText { TVKColours::grey3 };
const juce::Colour lightText { TVKColours::grey2 };
const juce::Colour captionColour { TVKColours::grey4 };
const juce::Colour headerColour { TVKColours::grey9 };
const juce::Colour lineColour { TVKColours::grey6 };

// Gives null when there is no graph, so callers check the result before using it.
TVKNodeFace* findPitchDetectionNode (TVKProcessorInterface* processor)
{
    auto* graph = processor->getGraphFace();
    return graph != nullptr ? graph->getNodeFace (TVKConstants::pitchDetectionNode) : nullptr;
}
} // namespace

//==============================================================================
TVKPitchRangeRadioButtons::TVKRangeIndicators::TVKRangeIndicators (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
    // This layer covers all the buttons, so it has to let clicks through to them.
    setInterceptsMouseClicks (false, false);
    pitchDetectionNode = findPitchDetectionNode (processorToUse);
}

void TVKPitchRangeRadioButtons::TVKRangeIndicators::vBlankCallback()
{
    // A missing node or readout counts as no suggestion, -1, which paint() draws as nothing.
    const auto* voiceChain =
        pitchDetectionNode != nullptr ? readoutCast<TVKVoiceChainReadout> (pitchDetectionNode->getReadout()) : nullptr;
    const auto suggestion = voiceChain != nullptr ? voiceChain->suggestedRange.get() : -1;

    // Runs every frame, so a repaint is requested just when the suggestion has changed.
    if (suggestion != suggestedRange)
    {
        suggestedRange = suggestion;
        repaint();
    }
}

void TVKPitchRangeRadioButtons::TVKRangeIndicators::paint (juce::Graphics& g)
{
    // Also guards the array access below against an index from the readout that has no square.
    if (suggestedRange < 0 || suggestedRange >= numRanges)
        return;

    const auto square = indicatorSquares[static_cast<size_t> (suggestedRange)].toFloat();
    g.setColour (dotColour);
    // In a 10 px square the dot is 8 px wide and its ring 9 px, set in by half a pixel so that the
    // 1 px stroke falls on whole pixels. The lower limit of 0 covers squares that resized() has
    // not filled yet, whose width less 2 would be negative.
    g.fillEllipse (square.getX() + 1.0f, square.getY() + 1.0f, juce::jmax (0.0f, square.getWidth() - 2.0f),
                   juce::jmax (0.0f, square.getHeight() - 2.0f));
    g.setColour (dotRingColour);
    g.drawEllipse (square.getX() + 0.5f, square.getY() + 0.5f, juce::jmax (0.0f, square.getWidth() - 1.0f),
                   juce::jmax (0.0f, square.getHeight() - 1.0f), 1.0f);
}

//==============================================================================
TVKPitchRangeRadioButtons::TVKPitchRangeRadioButtons (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse), rangeIndicators (processorToUse)
{
    for (int j = 0; j < numRanges; ++j)
    {
        auto button = std::make_unique<TVKButton> (processorToUse);
        button->setStyle (textOneStyle);
        button->setButtonText (rangeNames[j]);
        auto* style = button->getStyle();
        style->font = TVKFonts::inter10();
        style->justification = juce::Justification::centredLeft;
        // With the same text colour in each state, selection and hover show through the fills
        // drawn in paint().
        style->colourOff = style->colourOffHover = style->colourOn = style->colourOnHover = lightText;

        if (auto* textStyle = dynamic_cast<TVKBS_TextOne*> (style))
            textStyle->textInsetX = textInset;

        // The change sequence sets the selection; a click never clears it.
        button->setClickingTogglesState (false);
        button->setTooltip (TVKHelpText::pitchDetectorRange);
        button->onClick = [this, j] { selectRange (j); };
        // The fills behind a button are painted by this parent, so a change in the button's hover
        // or toggle state has to repaint the parent too.
        button->onStateChange = [this] { repaint(); };
        addAndMakeVisible (*button);
        rangeButtons[static_cast<size_t> (j)] = std::move (button);
    }

    // Added after the buttons so that the dot is drawn above them.
    addAndMakeVisible (rangeIndicators);
    // The buttons must exist by now, because propertyChangedOnMessageThread dereferences each of
    // them.
    attachToValueTree (nodeId, TVKConstants::PitchDetectionKeys::pitchDetectorRange);
    setTooltip (TVKHelpText::pitchDetectorRange);
}

TVKPitchRangeRadioButtons::~TVKPitchRangeRadioButtons() = default;

void TVKPitchRangeRadioButtons::propertyChangedOnMessageThread (const juce::Identifier&)
{
    const auto range = static_cast<int> (getPropertyValue());

    // Comparing each index with the one value keeps at most one button on; a value outside 0 to 3
    // turns them all off. No notification is sent, so following a property change does not start
    // another one.
    for (int j = 0; j < numRanges; ++j)
        rangeButtons[static_cast<size_t> (j)]->setToggleState (range == j, juce::dontSendNotification);
}

void TVKPitchRangeRadioButtons::selectRange (int range)
{
    // Lights the clicked button at once. The previous one goes off when the property change
    // arrives.
    rangeButtons[static_cast<size_t> (range)]->setToggleState (true, juce::dontSendNotification);

    // Choosing the current range again causes no fade and no graph rebuild.
    if (static_cast<int> (getPropertyValue()) == range)
        return;

    auto* interface = TVKComponent::processor;
    // The property write and the rebuild must both stay between this call and
    // endChangeAndFadeIn(), so that they happen while the sound is faded out. An early return in
    // between would leave the change open.
    interface->beginChangeWithFadeOut();
    setPropertyValue (range);

    // The node reports the new range's latency itself at its next block;
    // the rebuild takes the graph's new order of work now.
    if (auto* graph = interface->getGraphFace())
        graph->rebuildNow();

    interface->endChangeAndFadeIn();
}

void TVKPitchRangeRadioButtons::resized()
{
    const auto w = getWidth();

    for (int j = 0; j < numRanges; ++j)
    {
        auto& button = *rangeButtons[static_cast<size_t> (j)];
        button.setBounds (0, buttonPitch * j, w, buttonHeight);
        const auto centreY = button.getY() + button.getHeight() / 2;
        // A 10 px square centred on the button's height: the first button has its centre at 11, so
        // its square spans y = 6 to 16.
        rangeIndicators.indicatorSquares[static_cast<size_t> (j)] = { 6, centreY - 5, 10, 10 };
    }

    // Sharing this component's origin and size lets the layer use the squares without converting
    // coordinates.
    rangeIndicators.setBounds (getLocalBounds());
}

void TVKPitchRangeRadioButtons::paint (juce::Graphics& g)
{
    // A parent paints before its children, so these fills and rings lie behind the button text and
    // the suggestion dot.
    for (int j = 0; j < numRanges; ++j)
    {
        auto& button = *rangeButtons[static_cast<size_t> (j)];
        const auto bounds = button.getBounds().toFloat();

        // Selection wins over hover: a selected button under the pointer keeps its selected fill.
        if (button.getToggleState())
        {
            g.setColour (selectedFill);
            g.fillRoundedRectangle (bounds, selectionCorner);
        }
        else if (button.isMouseOver())
        {
            g.setColour (hoverFill);
            g.fillRoundedRectangle (bounds, selectionCorner);
        }

        const auto square = rangeIndicators.indicatorSquares[static_cast<size_t> (j)].toFloat();
        g.setColour (ringColour);
        g.drawEllipse (square.getX() + 0.5f, square.getY() + 0.5f, 9.0f, 9.0f, 1.0f);
    }
}

//==============================================================================
TVKInputControlsPanel::TVKInputControlsPanel (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    pitchDetectionNode = findPitchDetectionNode (processorToUse);

    const auto makeReadout = [processorToUse] (int parameter, const juce::String& tooltip)
    {
        auto readout = std::make_unique<TVKValueReadoutSlider> (processorToUse);
        readout->setParameter (parameter);
        readout->drawBackground = true;
        readout->slider.setTooltip (tooltip);
        return readout;
    };

    gainReadout = makeReadout (inputGainParameter, TVKHelpText::keyboardInputGain);
    addAndMakeVisible (*gainReadout);
    gateReadout = makeReadout (gateAmountParameter, TVKHelpText::inputGate);
    addAndMakeVisible (*gateReadout);

    gateSpeedButton = std::make_unique<TVKButton> (processorToUse);
    gateSpeedButton->setStyle (textOneStyle);
    auto* style = gateSpeedButton->getStyle();
    // On and off look alike; the word on the button tells the speeds apart.
    style->colourOff = brightText;
    style->colourOffHover = softText;
    style->colourOn = brightText;
    style->colourOnHover = softText;
    gateSpeedButton->attachToValueTree (modulatorInputNodeId, TVKConstants::ModulatorInputKeys::gateSpeedMode);
    gateSpeedButton->setTooltip (TVKHelpText::gateSpeed);
    gateSpeedButton->onExternalChange = [this] { updateGateSpeedText(); };
    // Sets the first caption, since onExternalChange was installed after the button was attached.
    updateGateSpeedText();

    if (auto* textStyle = dynamic_cast<TVKBS_TextOne*> (style))
    {
        textStyle->drawBackground = true;
        textStyle->backgroundColour = headerColour;
    }

    addAndMakeVisible (*gateSpeedButton);

    pitchRangeButtons = std::make_unique<TVKPitchRangeRadioButtons> (processorToUse);
    addAndMakeVisible (*pitchRangeButtons);

    // Either event can bring another global mode, which decides whether the range buttons are
    // usable.
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);

    if (pitchDetectionNode != nullptr)
        updateEnabledStates();
}

TVKInputControlsPanel::~TVKInputControlsPanel() = default;

void TVKInputControlsPanel::updateGateSpeedText()
{
    // The toggle state is the property's value as the button shows it: on reads Fast, off reads
    // Slow.
    const juce::String text = gateSpeedButton->getToggleState() ? "Fast" : "Slow";

    if (gateSpeedButton->getButtonText() != text)
    {
        gateSpeedButton->setButtonText (text);
        gateSpeedButton->repaint();
    }
}

void TVKInputControlsPanel::updateEnabledStates()
{
    // Without the node there is no mode to read, and the buttons keep the enabled state they have.
    if (pitchDetectionNode != nullptr)
        pitchRangeButtons->setEnabled (TVKVoiceChainReadout::isTrackingMode (
            TVKVoiceChainSettings::readGlobalMode (pitchDetectionNode->getState())));
}

void TVKInputControlsPanel::handleMessage (const TVKMessage*)
{
    // Both subscribed messages call for the same refresh, so the message itself is not looked at.
    updateEnabledStates();
}

void TVKInputControlsPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The sizes below subtract fixed margins and would turn negative for an empty panel.
    if (bounds.isEmpty())
        return;

    TVKKeyboardPanelPainting::fillPanel (g, bounds);

    // The header band with the two column captions, and the column divider.
    g.setColour (headerColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, bounds.getWidth() - 2.0f, 24.0f),
                            TVKKeyboardPanelPainting::panelCornerSize);
    g.setColour (lineColour);
    // The divider at x = 104 lies midway between the left column, ending at 96, and the right one,
    // starting at 112. Its height stops it 8 px above the bottom edge.
    g.fillRect (juce::Rectangle<float> (104.0f, 32.0f, 1.0f, bounds.getHeight() - 40.0f));
    // Separates the gain row, y = 40 to 56, from the gate rows that start at 88.
    g.fillRect (juce::Rectangle<float> (12.0f, 70.0f, 84.0f, 1.0f));

    g.setFont (TVKFonts::inter10());
    g.setColour (captionColour);
    g.drawText ("Input", juce::Rectangle<float> (12.0f, 1.0f, 84.0f, 24.0f), juce::Justification::centredLeft, true);
    g.drawText ("Pitch Range", juce::Rectangle<float> (112.0f, 1.0f, 88.0f, 24.0f), juce::Justification::centredLeft,
                true);
    g.drawText ("Gain", juce::Rectangle<float> (8.0f, 40.0f, 34.0f, 16.0f), juce::Justification::centredLeft, true);
    g.drawText ("Gate", juce::Rectangle<float> (8.0f, 88.0f, 34.0f, 16.0f), juce::Justification::centredLeft, true);
}

void TVKInputControlsPanel::resized()
{
    // The rows at y = 40 and 88 match the captions drawn at fixed positions in paint(), so the two
    // have to be moved together.
    gainReadout->setBounds (44, 40, 52, 16);
    gateReadout->setBounds (44, 88, 52, 16);
    gateSpeedButton->setBounds (44, 112, 52, 16);
    pitchRangeButtons->setBounds (112, 37, 88, 94);
}
