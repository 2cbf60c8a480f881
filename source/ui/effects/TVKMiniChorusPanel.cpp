/*
 * Builds the chorus panel's controls unbound and ties them to a node later. The constructor
 * creates them without parameters, connectToNode hands the node to the display and gives each knob
 * the catalogue index of its row's parameter, and resized places them after the base class's own
 * layout.
 */
#include "ui/effects/TVKMiniChorusPanel.h"

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKSimpleChorusResponse.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

TVKMiniChorusPanel::TVKMiniChorusPanel (TVKProcessorInterface* processorToUse) : TVKMiniEffectPanelBase (processorToUse)
{
    using namespace TVKMiniEffectPanelFactory;

    voicesDropdown = makeLeftSectionDropdown (*this, {}, &TVKFonts::inter14());

    // Item ids equal the numbers shown, so choosing "3" stores 3.
    for (int voices = 1; voices <= 4; ++voices)
        voicesDropdown->comboBox->addItem (juce::String (voices), voices);

    // The property holds the number shown, not the item's index.
    voicesDropdown->comboBox->valuesAreItemIds = true;

    response = std::make_unique<TVKSimpleChorusResponse> (processorToUse);
    addAndMakeVisible (*response);

    sizeKnob = makeEffectKnob (*this, {});
    rateKnob = makeEffectKnob (*this, {});
    feedbackKnob = makeEffectKnob (*this, {});
    widthKnob = makeEffectKnob (*this, {});

    voicesDropdown->comboBox->setTooltip (TVKHelpText::chorusVoices);
    sizeKnob->knob.setTooltip (TVKHelpText::chorusSize);
    rateKnob->knob.setTooltip (TVKHelpText::chorusRate);
    feedbackKnob->knob.setTooltip (TVKHelpText::chorusFeedback);
    widthKnob->knob.setTooltip (TVKHelpText::chorusWidth);

    leftSectionTitle = "Voices";
}

// Defined here, where the dropdown's and display's types are complete: the header only declares
// them, and unique_ptr needs the full type to delete.
TVKMiniChorusPanel::~TVKMiniChorusPanel()
{
    widthKnob.reset();
    feedbackKnob.reset();
    rateKnob.reset();
    sizeKnob.reset();
    response.reset();
    voicesDropdown.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniChorusPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniChorusPanel> (processorToUse);
}

void TVKMiniChorusPanel::connectToNode()
{
    auto* node = getNode();

    // The row numbers below fit only a chorus node, so any other kind, or no node, binds nothing.
    if (node == nullptr || node->getNodeKind() != chorusNodeKind)
        return;

    response->node = node;
    connectCommonControls();

    // Rows 3 to 6 are size, feedback, width and rate, which is the order on screen but not of
    // creation, so each knob is paired with its row explicitly. A row without a parameter leaves
    // its knob as it is.
    for (const auto& [knob, row] :
         { std::pair { sizeKnob.get(), int (sizeRow) }, std::pair { feedbackKnob.get(), int (feedbackRow) },
           std::pair { widthKnob.get(), int (widthRow) }, std::pair { rateKnob.get(), int (rateRow) } })
        if (auto* parameter = getNodeParameter (row))
            knob->setParameter (parameter->getCatalogueIndex());

    voicesDropdown->comboBox->attachToValueTree (nodeID, TVKConstants::SimpleChorusKeys::voiceCountOption);
}

void TVKMiniChorusPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeLeftSectionControl (*voicesDropdown);
    placeDisplay (*response);
    // The knobs stand 76 pixels apart, in row order.
    sizeKnob->setTopLeftPosition (525, 3);
    feedbackKnob->setTopLeftPosition (601, 3);
    widthKnob->setTopLeftPosition (677, 3);
    rateKnob->setTopLeftPosition (753, 3);
}
