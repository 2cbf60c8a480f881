/*
 * Lays out the reverb's controls, ties them to the rows of a reverb node and offers two displays
 * in one place, the reverb response and the band filter with the input spectrum. The constructor
 * builds the controls unbound; connectToNode checks the node and its readout, binds the controls,
 * builds the spectrum, repeats the layout and installs the display tabs last. That order matters,
 * because the layout and the tabs both use the spectrum display made just before.
 */
#include "ui/effects/TVKMiniReverbPanel.h"

#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKBandFilterPanelIcons.h"
#include "ui/effects/TVKBandFilterPanelParts.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKSimpleReverbResponse.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKHelpText.h"

namespace Factory = TVKMiniEffectPanelFactory;

TVKMiniReverbPanel::TVKMiniReverbPanel (TVKProcessorInterface* processorToUse) : TVKMiniEffectPanelBase (processorToUse)
{
    sizeKnob = Factory::makeEffectKnob (*this, TVKHelpText::reverbSize);
    decayKnob = Factory::makeEffectKnob (*this, TVKHelpText::reverbDecay);
    modulationKnob = Factory::makeEffectKnob (*this, TVKHelpText::reverbModulation);

    if (auto& label = modulationKnob->parameterLabel)
    {
        label->setFixedText ("Mod");
        label->setDisplayMode (label->displayMode, -1, 1.0f);
    }

    duckingDepthReadout = Factory::makeReadout (*this, TVKHelpText::reverbDuckingDepth, false);
    duckingTimeReadout = Factory::makeReadout (*this, TVKHelpText::reverbDuckingTime, false);
    filterFrequencyReadout = Factory::makeReadout (*this, TVKHelpText::reverbFilterFrequency, true);
    filterWidthReadout = Factory::makeReadout (*this, TVKHelpText::reverbFilterWidth, true);
    bandpassDisplay = Factory::makeBandpassDisplay (*this, true);

    response = std::make_unique<TVKSimpleReverbResponse> (processorToUse);
    response->setCallVBlankCallback (true);
    // The response covers the same area as the band display and was added later, so it lies in
    // front. Letting the mouse through keeps the band display within reach whenever both are
    // visible.
    response->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*response);

    leftSectionTitle = "Filter";
    leftRowLabels = { "Freq", "Width" };
    rightSectionTitle = "Ducking";
    rightRowLabels = { "Depth", "Time" };
}

TVKMiniReverbPanel::~TVKMiniReverbPanel()
{
    duckingTimeReadout.reset();
    duckingDepthReadout.reset();
    filterWidthReadout.reset();
    filterFrequencyReadout.reset();
    modulationKnob.reset();
    decayKnob.reset();
    sizeKnob.reset();
    // The display is deleted before the analysers that feed it.
    analyser.reset();
    analyzers.reset();
    response.reset();
    bandpassDisplay.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniReverbPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniReverbPanel> (processorToUse);
}

void TVKMiniReverbPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    // The response, the band display and the spectrum share one place; the tabs installed by
    // connectToNode decide which of them is seen.
    placeDisplay (*bandpassDisplay);
    placeDisplay (*response);

    // Null until connectToNode has installed the spectrum, and a layout can come before that.
    if (analyser != nullptr)
        placeDisplay (*analyser);

    sizeKnob->setTopLeftPosition (525, 3);
    decayKnob->setTopLeftPosition (601, 3);
    modulationKnob->setTopLeftPosition (677, 3);
    placeLeftRowReadout1 (*filterFrequencyReadout);
    placeLeftRowReadout2 (*filterWidthReadout);

    // Two rows of 16 px with a gap of 4: Depth runs from 32 to 48 and Time from 52 to 68. The same
    // rectangle serves as the readout's bounds and as its control box, so the two cannot drift
    // apart.
    for (const auto& [readout, box] :
         { std::pair { duckingDepthReadout.get(), juce::Rectangle<int> { 800, 32, 36, 16 } },
           std::pair { duckingTimeReadout.get(), juce::Rectangle<int> { 800, 52, 36, 16 } } })
    {
        readout->setBounds (box);
        addControlBox (box);
    }
}

void TVKMiniReverbPanel::connectToNode()
{
    auto* node = getNode();
    auto* provider = processor->getReadoutProvider();
    auto* readout = provider != nullptr ? provider->getReadout<TVKEffectReadout> (nodeID) : nullptr;

    // Here the readout is required, unlike in the filter panel, since both the band display and
    // the response are fed from it. All three tests come before the first binding, so a failure
    // does not leave the panel half bound.
    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::reverb || readout == nullptr)
        return;

    TVKBandFilterPanelParts::bindBandDisplay (*bandpassDisplay, *readout, getNodeParameter (filterFrequencyRow),
                                              getNodeParameter (filterWidthRow));
    // Set on each connect, so that a panel given another node no longer points at the readout of
    // the last one.
    response->node = readout;

    connectCommonControls();
    // Knobs and readouts go through one list of control and row. The Depth readout takes
    // duckAmountRow, as the two names differ.
    bindControlsToRows ({
        { sizeKnob.get(), sizeRow },
        { decayKnob.get(), decayRow },
        { modulationKnob.get(), modulationRow },
        { filterFrequencyReadout.get(), filterFrequencyRow },
        { filterWidthReadout.get(), filterWidthRow },
        { duckingDepthReadout.get(), duckAmountRow },
        { duckingTimeReadout.get(), duckTimeRow },
    });

    // Has to come before the layout and the tabs below, which both take the analyser as it stands
    // after this call.
    TVKBandFilterPanelParts::installInputSpectrum (*this, *readout, analyzers, analyser);

    // Places the new spectrum display, as a panel whose size does not change gets no resized call
    // of its own.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    const auto taps = TVKBandFilterPanelIcons::reverb();
    const auto band = TVKBandFilterPanelIcons::bandFilter();
    // The order is part of the contract with makeReadout: dragging Freq or Width shows the second
    // tab, so the band display must stay second. The list holds plain pointers, so it is given
    // again on each connect, when the spectrum display may be a new one.
    setDisplayToggleData ({ DisplayToggleData { { response.get() }, taps.data, taps.size },
                            DisplayToggleData { { bandpassDisplay.get(), analyser.get() }, band.data, band.size } });
}
