/*
 * Assembles the resynthesis page: it makes the controls, binds them to parameters or node
 * properties, places them and keeps their states in line with the synth mode. State is not cached
 * here: refreshControlStates reads the mode from the graph and the selected voice from the session
 * each time, and it runs after construction, on the subscribed messages and on changes of the
 * retrigger switch. Two lists of plain pointers group the controls that are enabled together. The
 * page's backdrop is drawn once into an image, which paint renews when the size, scale or pixel
 * phase changes.
 */
#include "ui/resynthesis/TVKVocoderView.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/styles/TVKButtonStylesText.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"
#include "ui/resynthesis/TVKSpectrumPanel.h"
#include "ui/resynthesis/TVKSynthModeDropdown.h"
#include "ui/resynthesis/TVKVocoderFreezeButton.h"
#include "ui/resynthesis/TVKVocoderRetuneDisplay.h"
#include "ui/resynthesis/TVKVocoderSpectrumAnalyzer.h"
#include "ui/resynthesis/TVKVoiceControls.h"
#include "ui/resynthesis/TVKVoiceTab.h"

namespace
{
// The caller still has to add the knob to the page and place it.
std::unique_ptr<TVKKnobContainer> makeKnob (TVKProcessorInterface* processor, int style, int parameter,
                                            const juce::String& tooltip)
{
    auto knob = std::make_unique<TVKKnobContainer> (processor);
    knob->setStyle (style);
    knob->setParameter (parameter);
    knob->knob.setTooltip (tooltip);
    return knob;
}

std::unique_ptr<TVKValueReadoutSlider> makeReadout (TVKProcessorInterface* processor, int parameter,
                                                    const juce::String& tooltip)
{
    auto readout = std::make_unique<TVKValueReadoutSlider> (processor);
    readout->setParameter (parameter);
    readout->slider.setTooltip (tooltip);
    readout->drawBackground = true;
    return readout;
}

// Binds the switch to a property of the modulator input node. The words are not set here: the
// caller runs showOnOff once at the start and again whenever the property changes.
std::unique_ptr<TVKButton> makeOnOffSwitch (TVKProcessorInterface* processor, const juce::Identifier& property,
                                            const juce::String& tooltip)
{
    auto button = std::make_unique<TVKButton> (processor);
    button->attachToValueTree (TVKVocoderView::modulatorInputNode, property);
    button->setStyle (TVKButtonStyles::textOne);
    button->setTooltip (tooltip);

    // A plain text switch: on and off differ only by their words.
    if (auto* style = dynamic_cast<TVKBS_TextOne*> (button->getStyle()))
    {
        style->drawBackground = true;
        style->backgroundColour = TVKColours::grey9;
        style->colourOn = style->colourOff;
        style->colourOnHover = style->colourOffHover;
    }
    return button;
}

// Touches the button only when the word differs, so it can be called often without causing
// repaints.
void showOnOff (TVKButton& button)
{
    const auto text = button.getToggleState() ? "On" : "Off";

    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}
} // namespace

TVKVocoderView::TVKVocoderView (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    namespace PitchKeys = TVKConstants::PitchDetectionKeys;
    namespace InputKeys = TVKConstants::ModulatorInputKeys;
    namespace CarrierKeys = TVKConstants::CarrierProcessorKeys;

    spectrumAnalyzer = std::make_unique<TVKVocoderSpectrumAnalyzer> (processorToUse);
    addAndMakeVisible (*spectrumAnalyzer);

    synthModeDropdown = std::make_unique<TVKSynthModeDropdown> (processorToUse);
    addAndMakeVisible (*synthModeDropdown);

    formantKnob = makeKnob (processorToUse, 3, 85, TVKHelpText::resynthFormant);
    resolutionKnob = makeKnob (processorToUse, 0, 89, TVKHelpText::resynthResolution);
    blurKnob = makeKnob (processorToUse, 5, 63, TVKHelpText::resynthBlur);
    retuneAmountKnob = makeKnob (processorToUse, 3, 60, TVKHelpText::retuneAmount);

    // The enter and exit messages frame the drag, so that the EQ widget is shown while the
    // resolution is being changed.
    resolutionKnob->knob.onDragStart = [this]
    { processor->getMessageManager()->postMessage (TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED); };
    resolutionKnob->knob.onDragEnd = [this]
    {
        const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        // A null source means screen coordinates, so the pointer can be compared with the bounds
        // of this page's children. The drag can end anywhere, even outside the window.
        const auto local = getLocalPoint (nullptr, screen).roundToInt();

        // Released over the spectrum controls the EQ widget stays shown.
        if (! spectrumPanel->getBounds().contains (local) && ! resolutionKnob->getBounds().contains (local))
            processor->getMessageManager()->postMessage (TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED);
    };

    for (auto* knob : { formantKnob.get(), resolutionKnob.get(), blurKnob.get(), retuneAmountKnob.get() })
        addAndMakeVisible (*knob);

    glideButton = std::make_unique<TVKButton> (processorToUse);
    glideButton->attachToValueTree (pitchDetectionNode, PitchKeys::pitchGlideActive);
    glideButton->setStyle (TVKButtonStyles::neumorphicV2);
    glideButton->setTooltip (TVKHelpText::retuneGlide);
    if (auto* style = glideButton->getStyle())
        style->icon = TVKSVGIcon (TVKResynthesisIcons::glide, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::glide));
    // Uses two knobs that are made just below, so nothing between here and there may trigger it.
    // The knobs share one place, and exactly one of them is shown.
    glideButton->onExternalChange = [this]
    {
        glideTimeKnob->setVisible (glideButton->getToggleState());
        retuneSpeedKnob->setVisible (! glideButton->getToggleState());
    };
    addAndMakeVisible (*glideButton);

    retuneSpeedKnob = makeKnob (processorToUse, 3, 61, TVKHelpText::retuneSpeed);
    addAndMakeVisible (*retuneSpeedKnob);
    glideTimeKnob = makeKnob (processorToUse, 3, 1148, TVKHelpText::retuneGlideTime);
    addAndMakeVisible (*glideTimeKnob);

    retuneDisplay = std::make_unique<TVKVocoderRetuneDisplay> (processorToUse);
    addAndMakeVisible (*retuneDisplay);

    freezeButton = std::make_unique<TVKVocoderFreezeButton> (processorToUse);
    addAndMakeVisible (*freezeButton);

    // Added after the freeze button and so lies over it, carrying the modulation of parameter 58.
    freezeModulationContainer = std::make_unique<TVKModulationContainer> (
        processorToUse, std::make_unique<TVKVocoderFreezeButtonModLines> (processorToUse));
    freezeModulationContainer->setParameterID (58);
    addAndMakeVisible (*freezeModulationContainer);

    freezeRetriggerButton = makeOnOffSwitch (processorToUse, InputKeys::freezeMode, TVKHelpText::freezeRetrigger);
    // A property change or a click flips the toggle without a button-state
    // change, so the rate's enablement is refreshed on those as well.
    freezeRetriggerButton->onExternalChange = [this]
    {
        showOnOff (*freezeRetriggerButton);
        refreshControlStates();
    };
    freezeRetriggerButton->onClick = [this] { refreshControlStates(); };
    freezeRetriggerButton->onStateChange = [this] { refreshControlStates(); };
    // Sets the first word, since the callback above runs only on later changes.
    showOnOff (*freezeRetriggerButton);
    addAndMakeVisible (*freezeRetriggerButton);

    freezeRateReadout = makeReadout (processorToUse, 59, TVKHelpText::freezeRate);
    // Switching the rate between seconds and note values keeps how often it freezes.
    if (auto* rate = freezeRateReadout->parameter)
        rate->setConvertValueOnMappingChange (true);
    addAndMakeVisible (*freezeRateReadout);

    freezeSyncButton =
        makeOnOffSwitch (processorToUse, InputKeys::freezeRateCurrentMapping, TVKHelpText::freezeRetriggerSync);
    freezeSyncButton->onExternalChange = [this] { showOnOff (*freezeSyncButton); };
    showOnOff (*freezeSyncButton);
    addAndMakeVisible (*freezeSyncButton);

    shapeKnob = makeKnob (processorToUse, 0, 80, TVKHelpText::resynthShape);
    colorKnob = makeKnob (processorToUse, 3, 81, TVKHelpText::resynthColor);
    detuneReadout = makeReadout (processorToUse, 84, TVKHelpText::resynthDetune);
    breathReadout = makeReadout (processorToUse, 1149, TVKHelpText::resynthBreath);
    widthKnob = makeKnob (processorToUse, 5, 82, TVKHelpText::resynthWidth);
    pitchKnob = makeKnob (processorToUse, 0, 83, TVKHelpText::resynthPitch);
    // A plate behind the Pitch knob's modulation slider and arrow, in the Pitch Hold plate's colour.
    pitchKnob->modulationBackplateColour = TVKColours::grey7;

    // The list's type is spelled out because the pointers are of different classes, from which no
    // common type would be deduced.
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { shapeKnob.get(), colorKnob.get(), detuneReadout.get(),
                                                   breathReadout.get(), widthKnob.get(), pitchKnob.get() })
        addAndMakeVisible (*c);

    pitchHoldButton = std::make_unique<TVKButton> (processorToUse);
    pitchHoldButton->attachToValueTree (carrierNode, CarrierKeys::intervalHoldActive);
    pitchHoldButton->setStyle (TVKButtonStyles::flatSvg);
    pitchHoldButton->setTooltip (TVKHelpText::pitchHold);
    if (auto* style = pitchHoldButton->getStyle())
    {
        style->icon =
            TVKSVGIcon (TVKResynthesisIcons::pitchHold, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::pitchHold));
        style->colourOff = TVKColours::grey2;
        style->colourOffHover = TVKColours::grey3;
        style->colourOn = TVKColours::violet2;
        style->colourOnHover = TVKColours::violet1;
    }
    addAndMakeVisible (*pitchHoldButton);

    for (int v = 0; v < 4; ++v)
    {
        voiceControls[(size_t) v] = std::make_unique<TVKVoiceControls> (processorToUse, v);
        // Added hidden, because all four sets of voice controls share the same bounds;
        // refreshVoiceTabs shows the selected one.
        addChildComponent (*voiceControls[(size_t) v]);
        retuningControls.push_back (voiceControls[(size_t) v].get());

        voiceTabs[(size_t) v] = std::make_unique<TVKVoiceTab> (processorToUse, v);
        // The index passed in is ignored and the choice is read back from the session, so it must
        // be stored there before this runs.
        voiceTabs[(size_t) v]->onSelect = [this] (int) { refreshVoiceTabs(); };
        addAndMakeVisible (*voiceTabs[(size_t) v]);
        retuningControls.push_back (voiceTabs[(size_t) v].get());
    }

    spectrumPanel = std::make_unique<TVKSpectrumPanel> (processorToUse);
    addAndMakeVisible (*spectrumPanel);

    // These lists do not own the controls. A control belongs here if it makes sense only while a
    // pitch is tracked; the pitch hold button is in the list too, but is hidden instead of
    // disabled.
    retuningControls.insert (retuningControls.end(),
                             { breathReadout.get(), pitchHoldButton.get(), retuneAmountKnob.get(),
                               retuneSpeedKnob.get(), glideTimeKnob.get(), glideButton.get() });
    synthControls = { detuneReadout.get(), synthModeDropdown.get(), shapeKnob.get(),
                      colorKnob.get(),     widthKnob.get(),         pitchKnob.get() };

    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::SCALE_CHANGED);

    if (auto* session = processor->getSessionInfo())
    {
        // A stored choice outside the four tabs (a damaged session) would show no voice at all.
        auto tree = session->getValueTree();

        // The unsigned cast catches negative numbers too, since -1 becomes a very large one. The
        // write passes no undo manager, so it is not an undoable step.
        if (! tree.hasProperty (TVKServiceKeys::SELECTED_VOICE_TAB) || (unsigned) readSelectedVoice() > 3u)
            tree.setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    }

    // Comes last because it reaches almost every control made above.
    refreshControlStates();
}

TVKVocoderView::~TVKVocoderView() = default;

// Expects paint to have stored the scale and phase already. When the size is empty it returns with
// needsLoad still set, so a later paint tries again.
void TVKVocoderView::renderBackground()
{
    // The page's artwork, drawn once per size and pixel scale at the window's
    // pixels so that paints only blit it, at any scale.
    const TVKDevicePixels pixels { backgroundImage.pixelScale, backgroundImage.pixelPhase };
    const auto size = pixels.cacheSize (backgroundImage.bounds.getWidth(), backgroundImage.bounds.getHeight());

    if (size.x <= 0 || size.y <= 0)
        return;

    juce::Image image (juce::Image::ARGB, size.x, size.y, true);
    juce::Graphics g (image);
    // From here on the drawing is in the page's own units, and the transform turns them into image
    // pixels.
    g.addTransform (pixels.toCache());
    const auto area = backgroundImage.bounds.withZeroOrigin();
    g.setColour (juce::Colour (0xFF1B1E23));
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (juce::Colour (0xFF2B3038));
    // Pulled in by half a pixel so that the 1 px border stays inside the edge.
    g.drawRoundedRectangle (area.reduced (0.5f), 8.0f, 1.0f);
    drawFadedLine (g, 264.0f, 9.0f, area.getWidth() - 9.0f, juce::Colours::transparentBlack);

    backgroundImage.scaledImage = image;
    backgroundImage.needsLoad = false;
    ++backgroundRenders;
}

void TVKVocoderView::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto origin = backgroundImage.bounds.getPosition();
    // When no pixel position can be had from the context, the phase falls back to zero.
    const auto phase = TVKDevicePixels::of (g, origin).value_or (TVKDevicePixels { scale, {} }).phase;

    // The image is valid only for one scale and one position within a device pixel; drawn at
    // another it would have to be resampled and would blur.
    if (scale != backgroundImage.pixelScale ||
        ! TVKDevicePixels { scale, phase }.matches ({ scale, backgroundImage.pixelPhase }) ||
        backgroundImage.needsLoad || ! backgroundImage.scaledImage.isValid())
    {
        // Both must be stored before renderBackground, which takes its image size and transform
        // from them.
        backgroundImage.pixelScale = scale;
        backgroundImage.pixelPhase = phase;
        renderBackground();
    }

    if (const auto& image = backgroundImage.scaledImage; image.isValid() && ! backgroundImage.bounds.isEmpty())
        drawImageWithinClip (
            g, image,
            TVKDevicePixels { backgroundImage.pixelScale, backgroundImage.pixelPhase }.fromCache().translated (origin));

    // Drawn by the page because a parent paints beneath its children, which puts the plate behind
    // the button. It is tied to the button's visibility, so no empty plate remains outside the
    // tracking modes.
    if (pitchHoldButton->isVisible())
    {
        g.setColour (TVKColours::grey7);
        g.fillRoundedRectangle (pitchHoldButton->getBounds().translated (2, 1).toFloat(), 6.0f);
    }

    // Captions are not components and cannot dim by themselves: a disabled control's caption is
    // drawn at 0xBF, about 75 percent. That is why refreshControlStates ends with a repaint.
    const auto caption = [] (bool enabled)
    { return TVKColours::grey2.withAlpha (enabled ? (juce::uint8) 0xFF : (juce::uint8) 0xBF); };
    g.setFont (TVKFonts::inter10().withExtraKerningFactor (0.02f));
    g.setColour (caption (synthModeDropdown->isEnabled()));
    g.drawText ("Detune", juce::Rectangle<int> (9, 128, 40, 12), juce::Justification::centred, true);
    g.drawText ("Breath", juce::Rectangle<int> (100, 128, 34, 12), juce::Justification::centred, true);

    g.setColour (caption (retuneSpeedKnob->isEnabled()));
    g.drawText ("Glide", juce::Rectangle<int> (0, 389, getWidth(), 12), juce::Justification::centred, true);

    // The strip below the display's upper 36 px, level with its cent ticks: for bounds of 304 by
    // 48 at y = 273 it starts at 309 and is 12 high. A display shorter than 36 px gives a height
    // of 0.
    auto cents = retuneDisplay->getBounds().translated (0, 36);
    cents.setHeight (juce::jmax (0, cents.getHeight() - 36));
    g.setColour (TVKColours::grey5);
    g.setFont (TVKFonts::inter8().withExtraKerningFactor (0.025f));
    g.drawText ("-100", cents, juce::Justification::centredLeft, true);
    g.drawText ("+100", cents, juce::Justification::centredRight, true);
}

void TVKVocoderView::resized()
{
    const auto w = getWidth();

    // The image is discarded only for a real change of size, so a repeated layout does not redraw
    // it.
    if (backgroundImage.bounds != getLocalBounds().toFloat())
    {
        backgroundImage.bounds = getLocalBounds().toFloat();
        backgroundImage.needsLoad = true;
    }

    // Equal margins of 185 px keep the spectrum centred at any width: at 994 it is 624 wide.
    spectrumAnalyzer->setBounds (185, 8, w - 370, 144);
    synthModeDropdown->setBounds (9, 8, 168, 110);
    detuneReadout->setBounds (54, 126, 36, 16);
    breathReadout->setBounds (140, 126, 36, 16);
    shapeKnob->setTopLeftPosition (20, 155);
    colorKnob->setTopLeftPosition (150, 174);
    widthKnob->setTopLeftPosition (257, 196);

    for (int i = 0; i < 4; ++i)
    {
        // Tabs are 62 px wide with 2 px between them, starting at 72, 136, 200 and 264.
        voiceTabs[(size_t) i]->setBounds (72 + 64 * i, 275, 62, 32);
        voiceControls[(size_t) i]->setBounds (9, 273, 320, 137);
    }

    freezeButton->setBounds (817, 8, 169, 39);
    // Reaches 22 px below the button, 61 px high in all, which leaves room beneath the button's
    // face.
    freezeModulationContainer->setBounds (freezeButton->getBounds().withHeight (freezeButton->getHeight() + 22));
    freezeRetriggerButton->setBounds (901, 69, 26, 16);
    // Each row hangs 8 px below the one before, so the order matters: the switch ends at 85, the
    // rate runs from 93 to 109 and the sync switch starts at 117.
    freezeRateReadout->setBounds (901, freezeRetriggerButton->getBottom() + 8, 52, 16);
    freezeSyncButton->setBounds (901, freezeRateReadout->getBottom() + 8, 26, 16);

    // The right-hand knobs mirror the left-hand ones, with the same distances of 20, 150 and 257
    // from the edge. Their widths are not set here, so the knobs must already have their size.
    resolutionKnob->setTopLeftPosition (w - resolutionKnob->getWidth() - 20, 155);
    formantKnob->setTopLeftPosition (w - formantKnob->getWidth() - 150, 174);
    blurKnob->setTopLeftPosition (w - blurKnob->getWidth() - 257, 196);
    pitchKnob->setTopLeftPosition (w / 2 - pitchKnob->getWidth() / 2, 155);
    // Placed relative to the pitch knob, which must therefore be positioned first.
    pitchHoldButton->setBounds (pitchKnob->getRight() - 29, pitchKnob->getY() + 6, 24, 24);

    retuneDisplay->setBounds (345, 273, 304, 48);
    retuneAmountKnob->setTopLeftPosition (351, 316);
    retuneSpeedKnob->setTopLeftPosition (w - retuneSpeedKnob->getWidth() - 351, 316);
    // The same place as the speed knob, as the glide switch swaps one for the other.
    glideTimeKnob->setBounds (retuneSpeedKnob->getBounds());

    // Halfway between the centres of the two knobs; the 13 is half the button's width.
    const auto between = (retuneAmountKnob->getBounds().getCentreX() + retuneSpeedKnob->getBounds().getCentreX()) / 2;
    glideButton->setBounds (between - 13, 350, 26, 26);

    // The size comes first because the position below uses the width: on a page 994 wide the panel
    // starts at 665.
    spectrumPanel->setSize (320, 137);
    spectrumPanel->setTopLeftPosition (w - spectrumPanel->getWidth() - 9, 273);
}

// Without a graph or node the mode reads as 0, so callers need no check of their own.
int TVKVocoderView::readGlobalSynthMode() const
{
    if (auto* graph = processor->getGraphFace())
        if (auto* node = graph->getNodeFace (pitchDetectionNode))
            return TVKVoiceChainSettings::readGlobalMode (node->getState());

    return 0;
}

// Returns the stored number unchecked. Whoever uses it as an index has to test that it lies within
// 0 to 3 first.
int TVKVocoderView::readSelectedVoice() const
{
    if (auto* session = processor->getSessionInfo())
        return (int) session->getValueTree().getProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0);

    return 0;
}

// Works from the current state alone, so it can be called at any time and any number of times once
// all the controls exist.
void TVKVocoderView::refreshControlStates()
{
    const auto mode = readGlobalSynthMode();
    const auto retuning = TVKVoiceChainReadout::isTrackingMode (mode);

    for (auto* c : retuningControls)
    {
        if (c == pitchHoldButton.get())
            c->setVisible (retuning);
        else
            c->setEnabled (retuning);
    }

    // Independent of the tracking test above: only mode 2 disables this group.
    for (auto* c : synthControls)
        c->setEnabled (mode != 2);

    // Rate and sync matter only while the freeze is retriggered.
    const auto retrigger = freezeRetriggerButton->getToggleState();
    freezeRateReadout->setEnabled (retrigger);
    freezeSyncButton->setEnabled (retrigger);

    // Repeats what the glide button's callback does, so the right knob is also shown at the start
    // and after a message.
    glideTimeKnob->setVisible (glideButton->getToggleState());
    retuneSpeedKnob->setVisible (! glideButton->getToggleState());

    refreshVoiceTabs();
    repaint();
}

// Shows exactly one set of voice controls, provided the stored choice is from 0 to 3; any other
// number would hide all four.
void TVKVocoderView::refreshVoiceTabs()
{
    const auto selected = readSelectedVoice();

    for (int i = 0; i < 4; ++i)
    {
        voiceTabs[(size_t) i]->setSelected (i == selected);
        voiceControls[(size_t) i]->setVisible (i == selected);
    }
}

// Makes sure that a loaded preset opens on a voice that is switched on. With tab 2 selected but
// off and voices 1 and 3 on, it selects 1; if no voice is on, the selection stays. It relies on
// the tabs' power buttons already showing the preset's values.
void TVKVocoderView::selectFirstActiveVoice()
{
    auto* session = processor->getSessionInfo();

    if (session == nullptr)
        return;

    auto tree = session->getValueTree();
    auto selected = readSelectedVoice();

    // Must come before the array access below, which a number outside 0 to 3 would take out of
    // bounds.
    if ((unsigned) selected > 3u)
    {
        selected = 0;
        tree.setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, 0, nullptr);
    }

    // A selected voice that is on is kept, even if an earlier one is on as well.
    if (voiceTabs[(size_t) selected]->powerButton->getToggleState())
        return;

    for (int v = 0; v < 4; ++v)
    {
        if (voiceTabs[(size_t) v]->powerButton->getToggleState())
        {
            tree.setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, v, nullptr);
            break;
        }
    }
}

void TVKVocoderView::handleMessage (const TVKMessage* message)
{
    // Done before the refresh, so that the refresh already shows the newly selected tab. The other
    // messages, and a null one, only refresh.
    if (message != nullptr && message->name == TVKMessageNames::PRESET_LOAD_FINISHED)
        selectFirstActiveVoice();

    refreshControlStates();
}
