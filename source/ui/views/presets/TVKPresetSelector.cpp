/*
 * Implements the top bar's preset strip and the pill-shaped text field of the preset views. The
 * strip displays the preset manager's current name, which it reads again whenever a load-finished
 * or saved message arrives; its arrows ask the view model for the neighbouring preset, and the
 * name posts messages that open or close the browser. The text field is separate from the strip
 * and draws its own background around the inherited editor.
 */
#include "ui/views/presets/TVKPresetSelector.h"

#include "constants/TVKMessageNames.h"
#include "interface/TVKPresetManagerInterface.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKTextCase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/views/presets/TVKPresetIcons.h"
#include "ui/views/presets/TVKPresetViewColours.h"

namespace
{
void setSelectorColours (TVKButtonStyleBase& style)
{
    style.colourOff = juce::Colour (TVKPresetViewColours::greyText);
    style.colourOffHover = juce::Colour (TVKPresetViewColours::lightText);
    style.colourOn = juce::Colour (TVKPresetViewColours::accent);
    style.colourOnHover = juce::Colour (TVKPresetViewColours::darkAccent);
}

std::unique_ptr<TVKButton> makeArrowButton (TVKProcessorInterface* processor, TVKPresetIcons::SvgData icon,
                                            const juce::String& tooltip)
{
    auto button = std::make_unique<TVKButton> (processor);
    // The style is chosen before its colours and icon are set, because both are written into the
    // style object that getStyle returns.
    button->setStyle (TVKButtonStyles::flatSvg);
    button->setClickingTogglesState (false);
    setSelectorColours (*button->getStyle());
    button->getStyle()->icon = TVKSVGIcon (icon.data, icon.size);
    button->setTooltip (tooltip);
    return button;
}
} // namespace

TVKPresetSelector::TVKPresetSelector (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse)
{
    presetNameButton = std::make_unique<TVKButton> (processorToUse);
    presetNameButton->setStyle (TVKButtonStyles::textOne);
    // Opening the browser is not a state of the name: it stays unlit.
    presetNameButton->setClickingTogglesState (false);
    presetNameButton->getStyle()->font = TVKFonts::inter12();
    setSelectorColours (*presetNameButton->getStyle());
    presetNameButton->onClick = [this]
    {
        // The modulation matrix is asked to close before the browser is asked to show. The popup
        // container treats the second message as a toggle, so a click while the browser is open
        // closes it.
        auto* bus = getProcessorInterface()->getMessageManager();
        bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX, {}, {}, {}, {});
        bus->postMessage (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW, {}, {}, {}, {});
    };
    presetNameButton->setTooltip ("Preset Selector\n\nClick to open or close the preset popup browser.");
    addAndMakeVisible (*presetNameButton);

    previousPresetButton = makeArrowButton (processorToUse, TVKPresetIcons::chevronLeft(), "Previous Preset");
    // The flag gives the direction: false for the previous preset, true for the next.
    previousPresetButton->onClick = [this] { viewModel->loadAdjacentPreset (false); };
    addAndMakeVisible (*previousPresetButton);

    nextPresetButton = makeArrowButton (processorToUse, TVKPresetIcons::chevronRight(), "Next Preset");
    nextPresetButton->onClick = [this] { viewModel->loadAdjacentPreset (true); };
    addAndMakeVisible (*nextPresetButton);

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::PRESET_SAVED);

    // The messages only tell of later changes, so the name of the preset that is already current
    // is fetched once here.
    updatePresetName();
}

TVKPresetSelector::~TVKPresetSelector()
{
    previousPresetButton.reset();
    nextPresetButton.reset();
    presetNameButton.reset();
}

void TVKPresetSelector::updatePresetName()
{
    const auto name =
        formatPresetDisplayName (getProcessorInterface()->getPresetManager()->getCurrentPresetInfo()->name);

    // The button is updated and repainted only when the displayed name differs, so saving under
    // the same name costs no redraw.
    if (name != presetNameButton->getButtonText())
    {
        presetNameButton->setButtonText (name);
        presetNameButton->repaint();
    }
}

juce::Rectangle<int> TVKPresetSelector::getBoundsInTopBar (int topBarWidth)
{
    // Centres a strip 250 wide: a bar of 800 gives x = 275, so it spans 275 to 525. On a bar
    // narrower than 250 x turns negative and the strip overhangs both ends equally.
    return { (topBarWidth - 250) / 2, 4, 250, 28 };
}

void TVKPresetSelector::resized()
{
    const auto h = getHeight();
    previousPresetButton->setBounds (0, 0, arrowWidth, h);
    nextPresetButton->setBounds (getWidth() - arrowWidth, 0, arrowWidth, h);
    // The name takes what the two arrows leave, and jmax stops its width at 0 when the strip is
    // narrower than both arrows.
    presetNameButton->setBounds (arrowWidth, 0, juce::jmax (0, getWidth() - 2 * arrowWidth), h);
}

void TVKPresetSelector::handleMessage (const TVKMessage* message)
{
    if (message->name == TVKMessageNames::PRESET_LOAD_FINISHED || message->name == TVKMessageNames::PRESET_SAVED)
        updatePresetName();
}

TVKPresetViewTextEditor::TVKPresetViewTextEditor (TVKProcessorInterface* processorToUse)
    : TVKTextEditor (processorToUse)
{
    setLookAndFeel (&feel);
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (TVKPresetViewColours::lightText));
    // The editor's own outlines are made transparent, focused or not, because paint draws the
    // pill's outline and a second, rectangular one would show inside it.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setFont (TVKFonts::inter12());
}

TVKPresetViewTextEditor::~TVKPresetViewTextEditor()
{
    // No child may keep pointing at the look-and-feel that goes next.
    setLookAndFeel (nullptr);
}

// Half the height rounded up, less the half-pixel inset of the path: 30 gives 15 - 0.5 = 14.5,
// exactly half of the 29-high path, so the ends are full semicircles.
float TVKPresetViewTextEditor::getCornerSize (int height)
{
    // A field of no height would otherwise get a negative corner.
    return juce::jmax (0.0f, std::ceil (static_cast<float> (height) / 2.0f) - 0.5f);
}

juce::Path TVKPresetViewTextEditor::makePill (int width, int height)
{
    juce::Path pill;
    const auto corner = getCornerSize (height);
    // The path is inset by half a pixel on each side so that a 1-pixel stroke centred on it stays
    // within the component; jmax covers a field that has no size yet.
    pill.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (juce::jmax (width - 1, 0)),
                              static_cast<float> (juce::jmax (height - 1, 0)), corner);
    return pill;
}

void TVKPresetViewTextEditor::paint (juce::Graphics& g)
{
    const auto pill = makePill (getWidth(), getHeight());
    g.setColour (juce::Colour (TVKPresetViewColours::fieldFill));
    // The fill comes first, since the stroke lies half inside the path and the fill would
    // otherwise cover that half.
    g.fillPath (pill);
    g.setColour (juce::Colour (TVKPresetViewColours::fieldOutline));
    g.strokePath (pill, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
