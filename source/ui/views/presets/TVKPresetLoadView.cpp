/*
 * Lays out the load page: pack or tag list on the left, preset list on the right, and a switch
 * above them. The switch only asks the view model for another view; the model's notice then comes
 * back through viewChanged, which shows the matching list and sets the switch.
 */
#include "ui/views/presets/TVKPresetLoadView.h"

#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/views/presets/TVKPresetViewColours.h"

TVKPresetLoadView::TVKPresetLoadView (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse)
{
    presetBrowser = std::make_unique<TVKPresetBrowser> (processorToUse, viewModel);
    addAndMakeVisible (*presetBrowser);

    packBrowser = std::make_unique<TVKPackBrowser> (processorToUse, viewModel);
    addChildComponent (*packBrowser);
    tagBrowser = std::make_unique<TVKTagBrowser> (processorToUse, viewModel);
    addChildComponent (*tagBrowser);

    viewSwitch = std::make_unique<TVKTwoOptionRadioButton> (processorToUse);
    // The style is given a pointer to the switch, so the switch has to exist first.
    auto style = std::make_unique<TVKTORB_HorizontalPresetPopup> (viewSwitch.get());
    style->cornerRadius = 15.0f;
    style->font = TVKFonts::inter12();
    viewSwitch->style = std::move (style);
    viewSwitch->optionAText = "Packs";
    viewSwitch->optionBText = "Tags";
    viewSwitch->setTooltip (TVKHelpText::browserView);
    viewSwitch->onClick = [this]
    { viewModel->setView (viewSwitch->getToggleState() ? TVKPresetViewModel::Tags : TVKPresetViewModel::Packs); };
    addAndMakeVisible (*viewSwitch);

    // Registered after the children are made, because viewChanged uses them without a null check.
    // The direct call then shows the list of the current view, both having been added hidden.
    viewModel->addListener (this);
    viewChanged (viewModel->view);
}

TVKPresetLoadView::~TVKPresetLoadView()
{
    // Must precede the resets, or a notice could reach children already gone.
    viewModel->removeListener (this);
    presetBrowser.reset();
    tagBrowser.reset();
    packBrowser.reset();
    viewSwitch.reset();
}

void TVKPresetLoadView::viewChanged (TVKPresetViewModel::View view)
{
    // In a view that is neither Packs nor Tags both lists are hidden and the switch rests on
    // "Packs".
    packBrowser->setVisible (view == TVKPresetViewModel::Packs);
    tagBrowser->setVisible (view == TVKPresetViewModel::Tags);
    // Set without a notification, so that following the model does not fire onClick and call
    // setView again.
    viewSwitch->setToggleState (view == TVKPresetViewModel::Tags, juce::dontSendNotification);
}

void TVKPresetLoadView::paint (juce::Graphics& g)
{
    juce::Path panel;
    // Matches the preset list's bounds and rounds only the bottom right corner.
    panel.addRoundedRectangle (333.0f, 52.0f, 330.0f, 337.0f, 7.0f, 7.0f, false, false, false, true);
    g.setColour (juce::Colour (TVKPresetViewColours::darkPanel));
    g.fillPath (panel);

    TVKPresetViewColours::fillFadedDivider (g, { 12, 51, 640, 1 }, juce::Colour (TVKPresetViewColours::fieldOutline));
}

void TVKPresetLoadView::resized()
{
    viewSwitch->setBounds (240, 10, 184, 32);
    presetBrowser->setBounds (333, 52, 330, 337);
    // Both left lists share one place, as at most one is visible. They reach 338, 5 pixels over
    // the preset list's left edge at 333, and lie on top because they were added later.
    tagBrowser->setBounds (0, 52, 338, 337);
    packBrowser->setBounds (0, 52, 338, 337);
}
