/*
 * Lays out the filter's controls and ties them to the rows of a filter node. The constructor makes
 * the controls unbound, and connectToNode later binds them, adds the response and builds the
 * spectrum display from the node's readout. It may run again for another node, so it clears what
 * the last run left before it builds anew. The spectrum display is the one optional part, which is
 * why resized tests for it.
 */
#include "ui/effects/TVKMiniFilterPanel.h"

#include <array>
#include <utility>

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKMorphingFilterResponse.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// The filter node's rows, in node order.
constexpr int cutoffRow = 3, resonanceRow = 4, spreadRow = 5, morphRow = 6;
constexpr int knobY = 3;
} // namespace

TVKMiniFilterPanel::TVKMiniFilterPanel (TVKProcessorInterface* processorToUse) : TVKMiniEffectPanelBase (processorToUse)
{
    using namespace TVKMiniEffectPanelFactory;

    // Not a child yet: connectToNode adds it.
    response = std::make_unique<TVKMorphingFilterResponse> (processorToUse);
    orderDropdown = makeLeftSectionDropdown (*this, TVKHelpText::filterOrder, nullptr);
    cutoffKnob = makeEffectKnob (*this, TVKHelpText::filterCutoff);
    resonanceKnob = makeEffectKnob (*this, TVKHelpText::filterResonance);
    spreadKnob = makeEffectKnob (*this, TVKHelpText::filterSpread);
    morphKnob = makeEffectKnob (*this, TVKHelpText::filterMorph);
    leftSectionTitle = "Order";
}

TVKMiniFilterPanel::~TVKMiniFilterPanel()
{
    morphKnob.reset();
    spreadKnob.reset();
    resonanceKnob.reset();
    cutoffKnob.reset();
    orderDropdown.reset();
    // The display goes before the analysers, since it holds pointers to them.
    analyser.reset();
    analyzers.reset();
    response.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniFilterPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniFilterPanel> (processorToUse);
}

void TVKMiniFilterPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeDisplay (*response);

    if (analyser != nullptr)
        placeDisplay (*analyser);

    placeLeftSectionControl (*orderDropdown);

    // On screen Morph comes before Spread.
    const std::array<std::pair<TVKKnobContainer*, int>, 4> knobs {
        { { cutoffKnob.get(), 525 }, { resonanceKnob.get(), 601 }, { morphKnob.get(), 677 }, { spreadKnob.get(), 753 } }
    };

    // Only the position is set, so each knob keeps its own size. The columns are 76 px apart, from
    // 525 to 753.
    for (const auto& [knob, x] : knobs)
        knob->setTopLeftPosition (x, knobY);
}

void TVKMiniFilterPanel::connectToNode()
{
    auto* node = getNode();

    // Leaves before anything is touched, so a wrong or absent node keeps the panel as it was.
    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::filter)
        return;

    // May be null without stopping the binding: the controls still work, and only the spectra are
    // left out below.
    auto* readout = readoutCast<TVKEffectReadout> (node->getReadout());

    if (response->bindToNode (nodeID))
        response->xyPad->setParameters (getNodeParameter (cutoffRow), getNodeParameter (resonanceRow),
                                        getNodeParameter (morphRow));

    addAndMakeVisible (*response);

    auto& box = *orderDropdown->comboBox;
    // Detached and emptied first, because a second run would otherwise add both items again. The
    // box is attached only after the items exist, so that a stored order has an item to select.
    box.detachFromValueTrees();
    box.clearItems (juce::dontSendNotification);
    // The item ids start at 1 because a JUCE combo box uses 0 for no selection.
    box.addItem ("12", 1);
    box.addItem ("24", 2);
    box.attachToValueTree (nodeID, TVKConstants::MorphingFilterKeys::filterOrder);

    connectCommonControls();
    const std::array<std::pair<TVKKnobContainer*, int>, 4> bindings { { { cutoffKnob.get(), cutoffRow },
                                                                        { resonanceKnob.get(), resonanceRow },
                                                                        { spreadKnob.get(), spreadRow },
                                                                        { morphKnob.get(), morphRow } } };

    // A row without a parameter leaves its knob as it was. The knob is given the parameter's
    // catalogue index, not the row number.
    for (const auto& [knob, row] : bindings)
        if (auto* parameter = getNodeParameter (row))
            knob->setParameter (parameter->getCatalogueIndex());

    // Each feed has one consumer: the old display and its analysers go first.
    analyser.reset();
    analyzers.reset();

    auto* provider = processor->getReadoutProvider();
    // Without a provider or a readout this stays null, and so does the display that was reset
    // above.
    analyzers = provider != nullptr && readout != nullptr ? provider->createEffectAnalyzers (*readout) : nullptr;

    if (analyzers != nullptr)
    {
        analyser =
            std::make_unique<TVKMiniEffectAnalyzerDisplay> (processor, analyzers->get (TVKEffectReadout::inputSpectrum),
                                                            analyzers->get (TVKEffectReadout::outputSpectrum));
        // A plain pointer: the panel keeps ownership, so the analysers must not be replaced while
        // this display exists.
        analyser->analyzerOwner = analyzers.get();
        addChildComponent (*analyser, 0);
        // A shadow that follows its control behind it may sit in front of index 0 still.
        analyser->toBack();
        analyser->setVisible (true);
        // The same limits as the response gets below, so that the spectra and the curve cover the
        // same span of frequencies.
        analyzers->setFrequencyRange (lowestHz, highestHz);
    }

    response->minFrequency = lowestHz;
    response->maxFrequency = highestHz;
    response->minDecibels = -36.0f;
    response->maxDecibels = 36.0f;
    response->xyPad->xRange = { lowestHz, highestHz };
    response->xyPad->yRange = { 0.0f, 1.0f };
    // Called by hand because the ranges have changed but the bounds have not, and JUCE calls
    // resized only for a new size.
    response->xyPad->resized();

    // The new display has no bounds yet, and a panel that already has its size would get no
    // further resized call to place it. A panel still without a size waits for its first layout.
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}
