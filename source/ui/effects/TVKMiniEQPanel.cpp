/*
 * Edits one band of an EQ node at a time: a single set of knobs, type selector and on/off button
 * is rebound whenever another band becomes active. connectToNode finds the node, restores the last
 * active band from the session tree and creates the curve display and spectrum. Band changes,
 * whether restored or picked in the display, go through updateActiveFilter, which stores the index
 * and moves the bindings. Band on/off and type changes then lead to updateFilterControlsEnabled,
 * which decides which knobs can be used.
 */
#include "ui/effects/TVKMiniEQPanel.h"

#include <array>
#include <map>

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEQFace.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEQFilterSelector.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKSimpleEQDisplay.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
namespace Keys = TVKConstants::SimpleEQKeys;

// The keys are the type numbers written to the node's state. They must run from 0 without gaps,
// since the selector limits a menu choice by the number of names.
const std::map<int, juce::String> filterTypeNames { { 0, "Low Pass" },  { 1, "Band Pass" }, { 2, "High Pass" },
                                                    { 3, "Notch" },     { 4, "Peak" },      { 5, "Low Shelf" },
                                                    { 6, "High Shelf" } };

// "On" or "Off" after the button's toggle, repainting only on a change.
void showOnOff (TVKButton& button)
{
    const juce::String text = button.getToggleState() ? "On" : "Off";

    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

std::unique_ptr<TVKButton> makeTextButton (TVKMiniEffectPanelBase& panel)
{
    auto button = std::make_unique<TVKButton> (panel.getProcessorInterface());
    button->setStyle (TVKMiniEQPanel::buttonStyle);
    return button;
}
} // namespace

TVKMiniEQPanel::TVKMiniEQPanel (TVKProcessorInterface* processorToUse) : TVKMiniEffectPanelBase (processorToUse)
{
    for (auto* knob : { &frequencyKnob, &gainKnob, &qKnob })
    {
        *knob = std::make_unique<TVKKnobContainer> (processorToUse);
        (*knob)->setStyle (TVKMiniEffectPanelFactory::effectKnobStyle);
        addAndMakeVisible (**knob);
    }

    filterSelector = std::make_unique<TVKMiniEQFilterSelector> (processorToUse, filterTypeNames);
    filterSelector->setTooltip (TVKHelpText::eqFilterType);
    filterSelector->fadeOnChange = true;
    addAndMakeVisible (*filterSelector);

    filterBypassButton = makeTextButton (*this);

    // On and off get the same pair of colours, so the state shows in the button's text and not in
    // its colour.
    if (auto* style = filterBypassButton->getStyle())
    {
        style->colourOff = TVKColours::grey2;
        style->colourOffHover = TVKColours::grey4;
        style->colourOn = TVKColours::grey2;
        style->colourOnHover = TVKColours::grey4;
    }

    // The toggle state affects both the button's text and the knobs. updateActiveFilter also calls
    // this handler directly after rebinding.
    filterBypassButton->onExternalChange = [this]
    {
        showOnOff (*filterBypassButton);
        updateFilterControlsEnabled();
    };
    filterBypassButton->fadeOnClick = true;
    addAndMakeVisible (*filterBypassButton);

    soloButton = makeTextButton (*this);
    soloButton->setTooltip (TVKHelpText::eqSolo);
    soloButton->onExternalChange = [this] { showOnOff (*soloButton); };
    addAndMakeVisible (*soloButton);

    adaptiveQButton = makeTextButton (*this);
    adaptiveQButton->setTooltip (TVKHelpText::eqAdaptiveQ);
    adaptiveQButton->onExternalChange = [this] { showOnOff (*adaptiveQButton); };
    addAndMakeVisible (*adaptiveQButton);

    // Solo takes its off colours for the on state too, and the adaptive Q button copies all four,
    // so both look alike and only their "On" or "Off" text differs.
    if (auto* solo = soloButton->getStyle())
    {
        solo->colourOn = solo->colourOff;
        solo->colourOnHover = solo->colourOffHover;

        if (auto* adaptive = adaptiveQButton->getStyle())
        {
            adaptive->colourOff = solo->colourOff;
            adaptive->colourOffHover = solo->colourOffHover;
            adaptive->colourOn = solo->colourOn;
            adaptive->colourOnHover = solo->colourOnHover;
        }
    }

    leftSectionTitle = "Settings";
    leftRowLabels = { "Solo", "Adapt. Q" };
}

TVKMiniEQPanel::~TVKMiniEQPanel()
{
    // The selector and filterBypassButton have handlers that capture the panel and use its
    // controls, so the panel takes them down itself. The spectrum display goes before analyzers,
    // from which it reads.
    adaptiveQButton.reset();
    soloButton.reset();
    qKnob.reset();
    gainKnob.reset();
    frequencyKnob.reset();
    filterSelector.reset();
    filterBypassButton.reset();
    analyser.reset();
    display.reset();
    analyzers.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniEQPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniEQPanel> (processorToUse);
}

juce::Identifier TVKMiniEQPanel::selectedFilterKeyFor (int node)
{
    // The node id is part of the key, so each EQ remembers its own band: node 12 uses
    // "SIMPLE_EQ_NODE_12_SELECTED_FILTER".
    return juce::Identifier ("SIMPLE_EQ_NODE_" + juce::String (node) + "_SELECTED_FILTER");
}

void TVKMiniEQPanel::connectToNode()
{
    node = getNode();
    eq = node != nullptr ? node->getEQFace() : nullptr;

    // Both pointers are cleared together. The other methods can therefore test node alone and rely
    // on eq being valid as well.
    if (eq == nullptr)
    {
        node = nullptr;
        return;
    }

    connectCommonControls();
    // Set before updateActiveFilter, which writes the index back under this key.
    selectedFilterPropertyID = selectedFilterKeyFor (node->getNodeId());

    auto* session = processor->getSessionInfo();
    // Without a session or a stored value the first band is used. A stored index outside the band
    // range is rejected by updateActiveFilter, and activeFilter then keeps its earlier value.
    const auto stored =
        session != nullptr ? static_cast<int> (session->getValueTree().getProperty (selectedFilterPropertyID, 0)) : 0;
    updateActiveFilter (stored);

    // The old spectrum display reads from the old analyzers, so it has to go before they are reset
    // below.
    analyser.reset();
    // Created after updateActiveFilter so that it starts with the restored band. Later picks in
    // the display come back through the callback and rebind the controls.
    display = std::make_unique<TVKSimpleEQDisplay> (processor, *node, activeFilter,
                                                    [this] (TVKSimpleEQDisplay::Band band)
                                                    { updateActiveFilter (static_cast<int> (band)); });
    addAndMakeVisible (*display, 0);

    // Each feed has one consumer: the old analysers go before the new ones come.
    analyzers.reset();
    auto* provider = processor->getReadoutProvider();
    auto* readout = readoutCast<TVKEffectReadout> (node->getReadout());
    // A null result is allowed: the panel then works without a spectrum.
    analyzers = provider != nullptr && readout != nullptr ? provider->createEffectAnalyzers (*readout) : nullptr;

    if (analyzers != nullptr)
    {
        analyzers->setFrequencyRange (20.0f, 20000.0f);
        analyser =
            std::make_unique<TVKMiniEffectAnalyzerDisplay> (processor, analyzers->get (TVKEffectReadout::inputSpectrum),
                                                            analyzers->get (TVKEffectReadout::outputSpectrum));
        analyser->analyzerOwner = analyzers.get();
        // Index 0 is the back of the child order. The spectrum is inserted there after the curve
        // display, so it lies behind the curve.
        addAndMakeVisible (*analyser, 0);
        analyser->setEnabled (! isBypassed);
    }

    // A newly made component starts enabled, so the bypass state has to be passed on to it by
    // hand.
    display->setEnabled (! isBypassed);
    // The display and the spectrum were just created and have no bounds yet.
    resized();
}

void TVKMiniEQPanel::updateActiveFilter (int index)
{
    // Ignores calls made before a node is connected and indices outside the bands, which keeps the
    // array access below in range.
    if (node == nullptr || ! juce::isPositiveAndBelow (index, TVKEQFace::numBands))
        return;

    activeFilter = static_cast<unsigned int> (index);

    // Passing no undo manager keeps a mere change of view out of the undo history.
    if (auto* session = processor->getSessionInfo())
        session->getValueTree().setProperty (selectedFilterPropertyID, index, nullptr);

    // The face fills in the controls of all bands at once, and the active one is picked from the
    // array.
    std::array<TVKEQFace::BandControls, TVKEQFace::numBands> bands;
    eq->getBandControls (bands);
    const auto& band = bands[activeFilter];

    for (const auto& [knob, parameter] :
         { std::pair { frequencyKnob.get(), band.frequencyParameter }, std::pair { qKnob.get(), band.qParameter },
           std::pair { gainKnob.get(), band.gainParameter } })
        if (parameter != nullptr)
            knob->setParameter (parameter->getCatalogueIndex());

    // All four are released before any is attached again; otherwise the selector and
    // filterBypassButton would go on following the previous band's properties too.
    filterBypassButton->detachFromValueTrees();
    filterSelector->detachFromValueTrees();
    soloButton->detachFromValueTrees();
    adaptiveQButton->detachFromValueTrees();

    const auto nodeTree = node->getNodeId();
    // The selector's attachment refreshes its icon at once, which reaches the
    // knob update: the button is attached first so that it sees the new band.
    filterBypassButton->attachToValueTree (nodeTree, band.enabledKey);
    filterSelector->onSelectionChanged = [this] { updateFilterControlsEnabled(); };
    filterSelector->onTypeShown = [this] { updateFilterControlsEnabled(); };
    filterSelector->attachToValueTree (nodeTree, band.typeKey);

    filterBypassButton->setTooltip (TVKHelpText::eqFilterBypass);
    frequencyKnob->knob.setTooltip (TVKHelpText::eqFilterFrequency);
    qKnob->knob.setTooltip (TVKHelpText::eqFilterQ);
    gainKnob->knob.setTooltip (TVKHelpText::eqFilterGain);

    // These two keys belong to the whole EQ and not to a band, so the buttons show the same state
    // whichever band is active.
    soloButton->attachToValueTree (nodeTree, Keys::soloModeActive);
    adaptiveQButton->attachToValueTree (nodeTree, Keys::adaptiveQActive);

    // Run by hand so that the texts are right even if attaching reported no change. The call for
    // filterBypassButton also sets the knobs once more, now that the type selector follows the new
    // band.
    for (auto* button : { soloButton.get(), adaptiveQButton.get(), filterBypassButton.get() })
        if (button->onExternalChange)
            button->onExternalChange();

    // The heading painted by the panel contains the band number.
    repaint();
}

void TVKMiniEQPanel::updateFilterControlsEnabled()
{
    // While the effect is bypassed the knobs are left alone, as enabling them here would undo
    // their disabled look. audioGraphRebuilt calls this again later.
    if (node == nullptr || isBypassed)
        return;

    // Despite the button's name, toggled on means the band is active, since the button is attached
    // to the band's enabledKey. An inactive band has all three knobs disabled.
    if (! filterBypassButton->getToggleState())
    {
        for (auto* knob : { frequencyKnob.get(), qKnob.get(), gainKnob.get() })
            knob->setEnabled (false);

        return;
    }

    frequencyKnob->setEnabled (true);
    qKnob->setEnabled (true);
    // A type outside 0 to 6 (foreign state) has no gain either.
    gainKnob->setEnabled (TVKSimpleEQDisplay::isGainType (filterSelector->getCurrentType()));
}

void TVKMiniEQPanel::audioGraphRebuilt()
{
    TVKMiniEffectPanelBase::audioGraphRebuilt();
    // An un-bypass enabled every child: the band's knobs follow the band again.
    updateFilterControlsEnabled();
}

void TVKMiniEQPanel::clearSessionProperties()
{
    // Never bound: there is no key to forget.
    if (selectedFilterPropertyID.isNull())
        return;

    // With the property gone, the next connectToNode falls back to the first band.
    if (auto* session = processor->getSessionInfo())
        session->getValueTree().removeProperty (selectedFilterPropertyID, nullptr);
}

void TVKMiniEQPanel::paint (juce::Graphics& g)
{
    TVKMiniEffectPanelBase::paint (g);

    g.setFont (TVKFonts::inter10());
    g.setColour (juce::Colour (headerTextColour));
    // Bands count from 0 internally and from 1 on screen, so activeFilter 0 is drawn as "Filter
    // 1".
    g.drawText ("Filter " + juce::String (activeFilter + 1), 530, 7, 36, 16, juce::Justification::centredLeft, true);

    const auto start = juce::Colour (underlineColour);
    // The line fades to transparent exactly at its right end: 530 + 66 = 596.
    g.setGradientFill ({ start, 530.0f, 27.0f, start.withAlpha (0.0f), 596.0f, 27.0f, false });
    g.fillRect (530, 27, 66, 1);
}

void TVKMiniEQPanel::resized()
{
    TVKMiniEffectPanelBase::resized();

    // Both displays are missing until connectToNode succeeds, but a layout can happen before that.
    if (display != nullptr)
        placeDisplay (*display);

    if (analyser != nullptr)
        placeDisplay (*analyser);

    // The selector takes the place left of the knobs, under the heading. It spans 530 to 596, and
    // the button above ends at the same edge (570 + 26).
    filterSelector->setBounds (530, 34, 66, 36);
    addControlBox (filterSelector->getBounds());
    filterBypassButton->setBounds (570, 7, 26, 16);
    addControlBox (filterBypassButton->getBounds());
    // The knobs keep a 76 px pitch, with gain between frequency and Q.
    frequencyKnob->setTopLeftPosition (601, 3);
    gainKnob->setTopLeftPosition (677, 3);
    qKnob->setTopLeftPosition (753, 3);
    placeLeftRowReadout1 (*soloButton);
    placeLeftRowReadout2 (*adaptiveQButton);
}
