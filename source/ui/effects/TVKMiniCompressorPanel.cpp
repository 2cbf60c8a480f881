/*
 * Binds a compressor's display, dropdown, knobs and gain readouts to one node and keeps the
 * readouts in step with the band count. connectToNode turns parameter rows into catalogue indices
 * and hands them out. Later counts arrive through the dropdown, the display or a graph rebuild,
 * and these routes all end in updateBandGainReadouts. That method enables the readouts in use and
 * repaints, since paint draws the band numbers beside them in a matching shade.
 */
#include "ui/effects/TVKMiniCompressorPanel.h"

#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKNodeFace.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/effects/TVKMiniEffectPanelFactory.h"
#include "ui/effects/TVKMultiBandCompressorDisplay.h"
#include "ui/effects/TVKMultiBandCompressorDisplayBand.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKDropdownBase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// Each band number is drawn in the 24 pixels left of its readout, from x = 525 to 549; the
// readouts end at 601, where the attack knob begins.
constexpr int readoutX = 549, readoutWidth = 52, readoutHeight = 16, numberWidth = 24;
constexpr std::array<int, 3> readoutY { 10, 30, 50 };
} // namespace

TVKMiniCompressorPanel::TVKMiniCompressorPanel (TVKProcessorInterface* processorToUse)
    : TVKMiniEffectPanelBase (processorToUse)
{
    using namespace TVKMiniEffectPanelFactory;

    display = std::make_unique<TVKMultiBandCompressorDisplay> (processorToUse);
    addAndMakeVisible (*display);

    bandsDropdown = makeLeftSectionDropdown (*this, TVKHelpText::compressorBands, &TVKFonts::inter14());
    // The property holds the number shown, not the item's index.
    bandsDropdown->comboBox->valuesAreItemIds = true;

    for (int bands = 1; bands <= 3; ++bands)
        bandsDropdown->comboBox->addItem (juce::String (bands), bands);

    // The item ids equal the band counts, so the selected id serves as the count.
    bandsDropdown->comboBox->onChange = [this] { updateBandGainReadouts (bandsDropdown->comboBox->getSelectedId()); };

    attackKnob = makeEffectKnob (*this, TVKHelpText::compressorAttack);
    releaseKnob = makeEffectKnob (*this, TVKHelpText::compressorRelease);
    depthKnob = makeEffectKnob (*this, TVKHelpText::compressorDepth);

    for (auto& readout : bandGainReadouts)
    {
        readout = makeReadout (*this, TVKHelpText::compressorBandGain, false);
        readout->drawBackground = true;
    }

    leftSectionTitle = "Bands";
}

TVKMiniCompressorPanel::~TVKMiniCompressorPanel()
{
    for (auto it = bandGainReadouts.rbegin(); it != bandGainReadouts.rend(); ++it)
        it->reset();

    depthKnob.reset();
    releaseKnob.reset();
    attackKnob.reset();
    bandsDropdown.reset();
    display.reset();
}

std::unique_ptr<TVKMiniEffectPanelBase> TVKMiniCompressorPanel::create (TVKProcessorInterface* processorToUse)
{
    return std::make_unique<TVKMiniCompressorPanel> (processorToUse);
}

void TVKMiniCompressorPanel::connectToNode()
{
    auto* node = getNode();

    if (node == nullptr || node->getNodeKind() != compressorNodeKind)
        return;

    // A row without a parameter gives -1, which is still passed to setParameter rather than
    // skipped.
    const auto indexOf = [this] (int row)
    {
        auto* parameter = getNodeParameter (row);
        return parameter != nullptr ? parameter->getCatalogueIndex() : -1;
    };

    display->node = node;
    display->attachToValueTree (nodeID, TVKConstants::MultiBandCompressorKeys::numberOfBands);

    display->crossovers[0]->setParameter (indexOf (crossover1Row));
    display->crossovers[1]->setParameter (indexOf (crossover2Row));

    // Each kind of band parameter takes three consecutive rows, so row + b finds band b's; a row
    // inserted between them would shift the bindings. bandIndex counts from 0, the numbers on the
    // panel from 1.
    for (int b = 0; b < 3; ++b)
    {
        auto& band = *display->bands[static_cast<size_t> (b)];
        band.nodeID = nodeID;
        band.bandIndex = static_cast<std::uint64_t> (b);
        band.upwardRatioControl->setParameter (indexOf (upwardRatioRow + b));
        band.downwardRatioControl->setParameter (indexOf (downwardRatioRow + b));
        band.upwardThresholdControl->setParameter (indexOf (upwardThresholdRow + b));
        band.downwardThresholdControl->setParameter (indexOf (downwardThresholdRow + b));
        band.upwardBypassProperty = TVKConstants::MultiBandCompressorKeys::bypassUpward[static_cast<size_t> (b)];
        band.downwardBypassProperty = TVKConstants::MultiBandCompressorKeys::bypassDownward[static_cast<size_t> (b)];
    }

    bandsDropdown->comboBox->attachToValueTree (nodeID, TVKConstants::MultiBandCompressorKeys::numberOfBands);

    attackKnob->setParameter (indexOf (attackRow));
    releaseKnob->setParameter (indexOf (releaseRow));
    depthKnob->setParameter (indexOf (depthRow));

    for (int b = 0; b < 3; ++b)
        bandGainReadouts[static_cast<size_t> (b)]->setParameter (indexOf (makeupGainRow + b));

    connectCommonControls();

    // A count from a preset reaches the display first; the readouts follow it.
    display->onBandCountChanged = [this] (int) { updateBandGainReadouts (display->getNumberOfBandsProperty()); };

    // Sets the readouts once for the count the dropdown now holds, without relying on either
    // callback having fired during the attaching above.
    updateBandGainReadouts (bandsDropdown->comboBox->getSelectedId());
}

void TVKMiniCompressorPanel::audioGraphRebuilt()
{
    TVKMiniEffectPanelBase::audioGraphRebuilt();

    // Without a property id the dropdown is not tied to a node, so there is no count to apply.
    if (! bandsDropdown->comboBox->propertyId.isNull())
        updateBandGainReadouts (bandsDropdown->comboBox->getSelectedId());
}

void TVKMiniCompressorPanel::updateBandGainReadouts (int bandCount)
{
    // While bypassed, the readouts keep the enabled state they have; a new count takes effect at
    // the next call made without bypass.
    if (isBypassed)
        return;

    // A count of 2 enables readouts 1 and 2 and disables 3; a count of 0 disables all three.
    for (int k = 1; k <= 3; ++k)
        bandGainReadouts[static_cast<size_t> (k - 1)]->setEnabled (bandCount >= k);

    // The numbers are painted by this panel, not by the readouts, so it must repaint itself when
    // their state changes.
    repaint();
}

void TVKMiniCompressorPanel::paint (juce::Graphics& g)
{
    TVKMiniEffectPanelBase::paint (g);

    g.setFont (TVKFonts::inter10());
    const juce::Colour colour (numberColour);

    for (int k = 1; k <= 3; ++k)
    {
        const auto& readout = *bandGainReadouts[static_cast<size_t> (k - 1)];
        g.setColour (readout.isEnabled() ? colour : colour.withAlpha (disabledNumberAlpha));
        g.drawText (juce::String (k), readout.getX() - numberWidth, readout.getY(), numberWidth, readout.getHeight(),
                    juce::Justification::centred, false);
    }
}

void TVKMiniCompressorPanel::resized()
{
    TVKMiniEffectPanelBase::resized();
    placeLeftSectionControl (*bandsDropdown);
    placeDisplay (*display);
    attackKnob->setTopLeftPosition (601, 3);
    releaseKnob->setTopLeftPosition (677, 3);
    depthKnob->setTopLeftPosition (753, 3);

    // readoutY needs an entry for each readout. The rows are 16 high with 4 between them, so the
    // third ends at y = 66.
    for (size_t k = 0; k < bandGainReadouts.size(); ++k)
        bandGainReadouts[k]->setBounds (readoutX, readoutY[k], readoutWidth, readoutHeight);
}
