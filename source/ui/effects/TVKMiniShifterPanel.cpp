/*
 * Builds the shifter's controls, places them along the rack strip and later ties them to one node.
 * The constructor only creates the children, resized positions them from the constants below, and
 * connectToNode hands nodeID to the response, the mode list and the sync button while the knobs
 * get their parameters by row. nodeID must therefore be set before connectToNode runs, and a node
 * of another kind leaves the panel as it was.
 */
#include "ui/effects/TVKMiniShifterPanel.h"

#include <array>
#include <utility>

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKRingShiftResponse.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// The shifter node's rows, in node order.
constexpr int frequencyRow = 3, feedbackRow = 4, fmRow = 5, stereoRow = 6;
// Left edges step by the spacing, so the four knobs start at x = 525, 601, 677 and 753.
constexpr int knobY = 3, firstKnobX = 525, knobSpacing = 76;
// The sync button sits this far inside the Frequency knob's right edge, and below its top.
constexpr int syncRightInset = 10, syncTopInset = 1;
} // namespace

TVKMiniShifterPanel::TVKMiniShifterPanel (TVKProcessorInterface* processorToUse)
    : TVKMiniEffectPanelBase (processorToUse)
{
    using namespace TVKMiniEffectPanelFactory;

    // No tooltip until connectToNode fills the items.
    modeDropdown = makeLeftSectionDropdown (*this, {}, &TVKFonts::inter10());
    response = std::make_unique<TVKRingShiftResponse> (processorToUse);
    addAndMakeVisible (*response);
    frequencyKnob = makeEffectKnob (*this, TVKHelpText::shifterFrequency);
    feedbackKnob = makeEffectKnob (*this, TVKHelpText::shifterFeedback);
    fmKnob = makeEffectKnob (*this, TVKHelpText::shifterFm);
    phaseKnob = makeEffectKnob (*this, TVKHelpText::shifterPhase);
    syncButton = makeSyncButton (*this, TVKHelpText::shifterFrequencySync);
    leftSectionTitle = "Mode";
}

TVKMiniShifterPanel::~TVKMiniShifterPanel()
{
    // Reverse of the declaration order, which is also the order implicit destruction would use, so
    // the response goes last.
    syncButton.reset();
    phaseKnob.reset();
    fmKnob.reset();
    feedbackKnob.reset();
    frequencyKnob.reset();
    modeDropdown.reset();
    response.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniShifterPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniShifterPanel> (processorToUse);
}

void TVKMiniShifterPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeLeftSectionControl (*modeDropdown);

    response->margin = responseMargin;

    // setBounds with an unchanged size does not call resized, so a response that already has a
    // plot area is told here to apply the margin.
    if (response->plotArea.getWidth() > 0.0f && response->plotArea.getHeight() > 0.0f)
        response->resized();

    placeDisplay (*response);

    const std::array<TVKKnobContainer*, 4> knobs { frequencyKnob.get(), feedbackKnob.get(), fmKnob.get(),
                                                   phaseKnob.get() };

    // This moves the knobs without sizing them; their width and height stay as they were.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setTopLeftPosition (firstKnobX + knobSpacing * static_cast<int> (i), knobY);

    // Read after the loop, because the button follows the knob's final position: its left edge is
    // 26 px (16 + 10) inside the knob's right edge.
    const auto knob = frequencyKnob->getBounds();
    syncButton->setBounds (knob.getRight() - syncButtonSize - syncRightInset, knob.getY() + syncTopInset,
                           syncButtonSize, syncButtonSize);
}

void TVKMiniShifterPanel::connectToNode()
{
    auto* node = getNode();

    if (node == nullptr || node->getNodeKind() != TVKEffectNodeKinds::shifter)
        return;

    response->nodeID = nodeID;

    connectCommonControls();
    const std::array<std::pair<TVKKnobContainer*, int>, 4> bindings { { { frequencyKnob.get(), frequencyRow },
                                                                        { feedbackKnob.get(), feedbackRow },
                                                                        { fmKnob.get(), fmRow },
                                                                        { phaseKnob.get(), stereoRow } } };

    // A row without a parameter leaves its knob unbound and the others still connect.
    for (const auto& [knob, row] : bindings)
        if (auto* parameter = getNodeParameter (row))
            knob->setParameter (parameter->getCatalogueIndex());

    auto& box = *modeDropdown->comboBox;
    // Detaching comes first so that a repeated call refills the list while no property is
    // attached. The items exist before the attach, and their ids start at 1 because a JUCE combo
    // box reserves 0 for no selection.
    box.detachFromValueTrees();
    box.clearItems (juce::dontSendNotification);
    box.addItem ("Freq Shift", 1);
    box.addItem ("Ring Mod", 2);
    box.addItem ("Amp Mod", 3);
    box.attachToValueTree (nodeID, TVKConstants::RingShiftKeys::shiftMode);
    box.setTooltip (TVKHelpText::shiftMode);

    syncButton->detachFromValueTrees();
    syncButton->attachToValueTree (nodeID, TVKConstants::RingShiftKeys::ringShiftFrequencyCurrentMapping);
}
