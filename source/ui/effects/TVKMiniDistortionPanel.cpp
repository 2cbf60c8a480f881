/*
 * Builds the distortion's four knobs, two filter readouts and two displays, and connects them to
 * the graph node behind nodeID. Children are created unbound; connectToNode checks the node, binds
 * the displays and controls, and has the input spectrum created. Because that spectrum arrives
 * late, resized tolerates its absence and connectToNode repeats the layout. The closing step hands
 * the displays to the tabs, which choose between the wave response and the filter band.
 */
#include "ui/effects/TVKMiniDistortionPanel.h"

#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKBandFilterPanelIcons.h"
#include "ui/effects/TVKBandFilterPanelParts.h"
#include "ui/effects/TVKCrushDistortionResponse.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKVariableBandpassDisplay.h"
#include "ui/kit/TVKHelpText.h"

namespace Factory = TVKMiniEffectPanelFactory;

TVKMiniDistortionPanel::TVKMiniDistortionPanel (TVKProcessorInterface* processorToUse)
    : TVKMiniEffectPanelBase (processorToUse)
{
    response = std::make_unique<TVKCrushDistortionResponse> (processorToUse);
    addAndMakeVisible (*response);
    // Hidden until the display tabs decide.
    bandpassDisplay = Factory::makeBandpassDisplay (*this, false);

    driveKnob = Factory::makeEffectKnob (*this, TVKHelpText::distortionDrive);
    crushKnob = Factory::makeEffectKnob (*this, TVKHelpText::distortionCrush);
    biasKnob = Factory::makeEffectKnob (*this, TVKHelpText::distortionBias);
    toneKnob = Factory::makeEffectKnob (*this, TVKHelpText::distortionTone);
    filterFrequencyReadout = Factory::makeReadout (*this, TVKHelpText::distortionFilterFrequency, true);
    filterWidthReadout = Factory::makeReadout (*this, TVKHelpText::distortionFilterWidth, true);

    leftSectionTitle = "Filter";
    leftRowLabels = { "Freq", "Width" };
}

TVKMiniDistortionPanel::~TVKMiniDistortionPanel()
{
    // The spectrum display reads from analyzers, so analyser has to be reset before it; keep that
    // order when adding members.
    filterWidthReadout.reset();
    filterFrequencyReadout.reset();
    toneKnob.reset();
    biasKnob.reset();
    crushKnob.reset();
    driveKnob.reset();
    bandpassDisplay.reset();
    analyser.reset();
    analyzers.reset();
    response.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniDistortionPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniDistortionPanel> (processorToUse);
}

void TVKMiniDistortionPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeDisplay (*response);
    placeDisplay (*bandpassDisplay);

    // No spectrum exists before connectToNode, yet the panel may already be laid out by then.
    if (analyser != nullptr)
        placeDisplay (*analyser);

    // The knobs stand in a row with a 76 px pitch: drive at 525, crush at 601, bias at 677 and
    // tone at 753. The order of the list is the order on screen.
    int x = 525;

    for (auto* knob : { driveKnob.get(), crushKnob.get(), biasKnob.get(), toneKnob.get() })
    {
        knob->setTopLeftPosition (x, 3);
        x += 76;
    }

    placeLeftRowReadout1 (*filterFrequencyReadout);
    placeLeftRowReadout2 (*filterWidthReadout);
}

void TVKMiniDistortionPanel::connectToNode()
{
    auto* node = getNode();
    auto* provider = processor->getReadoutProvider();
    auto* readout = provider != nullptr ? provider->getReadout<TVKEffectReadout> (nodeID) : nullptr;

    // Returns before the first binding unless the node exists, is a distortion and has a readout,
    // so the code below can dereference both pointers.
    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::distortion || readout == nullptr)
        return;

    // The wave response is bound to the node itself, while the band display below works from the
    // readout and the two filter parameters.
    response->bind (node);
    TVKBandFilterPanelParts::bindBandDisplay (*bandpassDisplay, *readout, getNodeParameter (filterFrequencyRow),
                                              getNodeParameter (filterBandWidthRow));

    connectCommonControls();
    // Each control is paired with its row explicitly, so the order of this list does not have to
    // match the Row enum. Rows count from driveRow = 3, which makes toneRow 6 and
    // filterBandWidthRow 8.
    bindControlsToRows ({
        { toneKnob.get(), toneRow },
        { filterFrequencyReadout.get(), filterFrequencyRow },
        { filterWidthReadout.get(), filterBandWidthRow },
        { crushKnob.get(), crushRow },
        { biasKnob.get(), biasRow },
        { driveKnob.get(), driveRow },
    });

    TVKBandFilterPanelParts::installInputSpectrum (*this, *readout, analyzers, analyser);

    // Gives the newly installed spectrum display its bounds. With a zero width or height there is
    // nothing to lay out yet, and a later resize does it.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    const auto wave = TVKBandFilterPanelIcons::distortion();
    const auto band = TVKBandFilterPanelIcons::bandFilter();
    // Must follow installInputSpectrum, because analyser.get() is read here as a raw pointer. The
    // spectrum shares a tab with the band display, so it is not shown over the wave response.
    setDisplayToggleData ({ DisplayToggleData { { response.get() }, wave.data, wave.size },
                            DisplayToggleData { { bandpassDisplay.get(), analyser.get() }, band.data, band.size } });
}
