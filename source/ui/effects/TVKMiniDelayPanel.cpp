/*
 * Builds the delay's controls and two displays, lays them out at fixed pixel positions, and binds
 * them to the graph node behind nodeID. The constructor makes unbound children; connectToNode
 * looks up the node and its readout, links each control to a parameter row, and only then has the
 * input spectrum created. That spectrum therefore does not exist during early layouts, so resized
 * checks for it and connectToNode lays the panel out again. Last, the displays are grouped into
 * two tabs, echo pattern and filter band.
 */
#include "ui/effects/TVKMiniDelayPanel.h"

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKBandFilterPanelIcons.h"
#include "ui/effects/TVKBandFilterPanelParts.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKSimpleDelayResponse.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKHelpText.h"

namespace Factory = TVKMiniEffectPanelFactory;

TVKMiniDelayPanel::TVKMiniDelayPanel (TVKProcessorInterface* processorToUse) : TVKMiniEffectPanelBase (processorToUse)
{
    bandpassDisplay = Factory::makeBandpassDisplay (*this, true);
    response = std::make_unique<TVKSimpleDelayResponse> (processorToUse);
    addAndMakeVisible (*response);

    timeKnob = Factory::makeEffectKnob (*this, TVKHelpText::delayTime);
    feedbackKnob = Factory::makeEffectKnob (*this, TVKHelpText::delayFeedback);
    widthKnob = Factory::makeEffectKnob (*this, TVKHelpText::delayWidth);
    filterFrequencyReadout = Factory::makeReadout (*this, TVKHelpText::delayFilterFrequency, true);
    filterWidthReadout = Factory::makeReadout (*this, TVKHelpText::delayFilterWidth, true);
    duckingDepthReadout = Factory::makeReadout (*this, TVKHelpText::delayDuckingDepth, false);
    duckingTimeReadout = Factory::makeReadout (*this, TVKHelpText::delayDuckingTime, false);
    syncButton = Factory::makeSyncButton (*this, TVKHelpText::delayTimeSync);

    leftSectionTitle = "Filter";
    leftRowLabels = { "Freq", "Width" };
    rightSectionTitle = "Ducking";
    rightRowLabels = { "Depth", "Time" };
}

TVKMiniDelayPanel::~TVKMiniDelayPanel()
{
    // Children go before the panel's other members do. The order matters for the spectrum:
    // analyser reads from analyzers, so the display must be gone before its source.
    syncButton.reset();
    duckingTimeReadout.reset();
    duckingDepthReadout.reset();
    filterWidthReadout.reset();
    filterFrequencyReadout.reset();
    widthKnob.reset();
    feedbackKnob.reset();
    timeKnob.reset();
    response.reset();
    analyser.reset();
    analyzers.reset();
    bandpassDisplay.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniDelayPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniDelayPanel> (processorToUse);
}

void TVKMiniDelayPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeDisplay (*bandpassDisplay);
    placeDisplay (*response);

    // Null until connectToNode has installed the input spectrum, while a layout can come earlier.
    if (analyser != nullptr)
        placeDisplay (*analyser);

    timeKnob->setTopLeftPosition (525, 3);
    feedbackKnob->setTopLeftPosition (601, 3);
    widthKnob->setTopLeftPosition (677, 3);
    placeLeftRowReadout1 (*filterFrequencyReadout);
    placeLeftRowReadout2 (*filterWidthReadout);
    // Placed relative to the time knob, so the knob has to be positioned first. With the knob's
    // top at 3 the button sits at y = 4, and its right edge ends 10 px inside the knob's.
    syncButton->setBounds (timeKnob->getRight() - 16 - 10, timeKnob->getY() + 1, 16, 16);

    // Each box is used twice, as the readout's bounds and as its control box, so pairing them here
    // keeps both in step. The rows are 16 px high and 20 px apart (y = 32 and 52).
    for (const auto& [readout, box] :
         { std::pair { duckingDepthReadout.get(), juce::Rectangle<int> { 800, 32, 36, 16 } },
           std::pair { duckingTimeReadout.get(), juce::Rectangle<int> { 800, 52, 36, 16 } } })
    {
        readout->setBounds (box);
        addControlBox (box);
    }
}

void TVKMiniDelayPanel::connectToNode()
{
    auto* node = getNode();
    auto* provider = processor->getReadoutProvider();
    auto* readout = provider != nullptr ? provider->getReadout<TVKEffectReadout> (nodeID) : nullptr;

    // All three conditions are tested before anything is bound, so a wrong node kind or an absent
    // readout leaves the panel as it was instead of half connected.
    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::delay || readout == nullptr)
        return;

    TVKBandFilterPanelParts::bindBandDisplay (*bandpassDisplay, *readout, getNodeParameter (filterFrequencyRow),
                                              getNodeParameter (filterBandWidthRow));
    response->bind (readout, getNodeParameter (timeRow));

    // A row without a parameter is skipped and its control keeps its present binding. Controls are
    // bound by the parameter's catalogue index, not by the row number.
    const auto attach = [this] (TVKParameterControlBase& control, int row)
    {
        if (auto* parameter = getNodeParameter (row))
            control.setParameter (parameter->getCatalogueIndex());
    };

    connectCommonControls();
    attach (*filterWidthReadout, filterBandWidthRow);
    attach (*filterFrequencyReadout, filterFrequencyRow);
    attach (*timeKnob, timeRow);

    // Switching between seconds and tempo sync keeps the time's meaning.
    if (auto* time = getNodeParameter (timeRow))
        time->setConvertValueOnMappingChange (true);

    attach (*feedbackKnob, feedbackRow);
    attach (*widthKnob, widthRow);
    attach (*duckingDepthReadout, duckAmountRow);
    attach (*duckingTimeReadout, duckTimeRow);

    // Attaches only while the button watches no tree, so a repeated connectToNode does not attach
    // it a second time.
    if (syncButton->watchedTreeIds.isEmpty())
        syncButton->attachToValueTree (nodeID, TVKConstants::SimpleDelayKeys::delayTimeCurrentMapping);

    TVKBandFilterPanelParts::installInputSpectrum (*this, *readout, analyzers, analyser);

    // The spectrum display was created after any earlier layout and needs bounds now. A panel
    // without a size yet is left to its first real resize.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    // The tabs take raw pointers, so they are set only after installInputSpectrum has dealt with
    // analyser. The second tab groups band display and spectrum, which therefore switch together.
    const auto echoes = TVKBandFilterPanelIcons::delay();
    const auto band = TVKBandFilterPanelIcons::bandFilter();
    setDisplayToggleData ({ DisplayToggleData { { response.get() }, echoes.data, echoes.size },
                            DisplayToggleData { { bandpassDisplay.get(), analyser.get() }, band.data, band.size } });
}
