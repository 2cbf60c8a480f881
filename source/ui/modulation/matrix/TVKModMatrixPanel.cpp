/*
 * Lays out the modulation matrix panel: a painted backplate, two filter choosers, a bypass toggle,
 * a close button and the connection list. Choosers and toggle write to the shared matrixState, and
 * the list is then rebuilt from it, so the state has to be set before rebuildRows runs. Selection
 * callbacks from that state refresh the backplate first, because its selection text decides
 * whether the filter controls are shown. The bypass setting is also stored in the session's value
 * tree and read back on construction.
 */
#include "ui/modulation/matrix/TVKModMatrixPanel.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameterSpec.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/modulation/matrix/TVKModMatrixIcons.h"

namespace
{
TVKSVGIcon makeIcon (const char* svg)
{
    return TVKSVGIcon (svg, TVKModMatrixIcons::sizeOf (svg));
}

// The colours go in the order off, off hovered, on, on hovered.
void setStyleColours (TVKButton& button, juce::Colour a, juce::Colour b, juce::Colour c, juce::Colour d)
{
    auto* style = button.getStyle();
    style->colourOff = a;
    style->colourOffHover = b;
    style->colourOn = c;
    style->colourOnHover = d;
}
} // namespace

//==============================================================================
TVKModMatrixPanel::Backplate::Backplate (TVKProcessorInterface* processorToUse, TVKModMatrixPanel& owner)
    : TVKComponent (processorToUse), panel (owner)
{
    // The panel is still being constructed when this runs, so only its reference may be stored
    // here; its members are first read in refreshSelection and paint.
    TVKCachedComponentImage::setBuffered (*this, true);
    setInterceptsMouseClicks (false, false);
    shadow->setShadowType (21);
    shadow->setShadowVisible (true);
}

void TVKModMatrixPanel::Backplate::resized()
{
    // The path serves as the shadow's shape, as the clip region in paint and as the border, so it
    // has to be rebuilt on each size change.
    outline.clear();
    outline.addRoundedRectangle (getLocalBounds().toFloat(), 9.0f);
    shadow->setShadowPath (outline);
}

// Turns the current selection into a text and an icon. An empty text means nothing is selected,
// which paint and updateFilterCaptions both test. If a modulator and a parameter are both
// selected, the modulator is the one shown.
void TVKModMatrixPanel::Backplate::refreshSelection()
{
    repaint();
    const auto& state = *panel.matrixState;
    const auto m = state.selectedModulator;
    const auto p = state.selectedParameter;

    if (m < 0 && p < 0)
    {
        selectionText = {};
        return;
    }

    if (m < 0)
    {
        selectionIcon = makeIcon (TVKModMatrixIcons::macro);
        selectionText = getParameterSpec (p).name;
    }
    else
    {
        const auto name = getModulatorCaption (m);
        // The icon is chosen by the start of the display name, so renaming these nodes also
        // affects which icon appears.
        if (name.startsWith ("Follow"))
            selectionIcon = makeIcon (TVKModMatrixIcons::follower);
        else if (name.startsWith ("Curve"))
            selectionIcon = makeIcon (TVKModMatrixIcons::curve);
        else if (name.startsWith ("LFO"))
            selectionIcon = makeIcon (TVKModMatrixIcons::lfo);
        else if (name.startsWith ("Macro"))
            selectionIcon = makeIcon (TVKModMatrixIcons::macro);
        selectionText = name;
    }

    selectionIcon.setColour (TVKColours::grey4, true);
}

void TVKModMatrixPanel::Backplate::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Everything after this is cut to the rounded outline, so the plain fills need no rounded
    // corners of their own.
    g.reduceClipRegion (outline);

    g.fillAll (TVKColours::grey8);
    g.setColour (TVKColours::grey10);
    g.fillRect (juce::Rectangle<float> (0.0f, 1.0f, w, 25.0f));

    const auto dividers = TVKColours::grey7;
    // These two lines separate the filter controls, which are hidden while there is a selection.
    if (selectionText.isEmpty())
    {
        g.setColour (dividers);
        g.drawLine (115.0f, 7.0f, 115.0f, 20.0f);
        g.drawLine (290.0f, 7.0f, 290.0f, 20.0f);
    }

    g.setFont (TVKFonts::inter10());
    g.setColour (TVKColours::grey4);
    if (panel.matrixState->globalMatrixSelected)
    {
        g.drawText ("Filter by:", 53, 1, 45, 25, juce::Justification::centredLeft);
        g.drawText ("Modulator", 134, 1, 53, 25, juce::Justification::centred);
        g.drawText ("Destination", 310, 1, 59, 25, juce::Justification::centred);
    }
    else
    {
        g.drawText (selectionText, 53, 1, 200, 25, juce::Justification::centredLeft, true);
        if (selectionText.isNotEmpty())
            selectionIcon.drawAtScale (g, juce::Rectangle<float> (23.5f, 3.5f, 20.0f, 20.0f),
                                       juce::Justification::centred, 1.0f);
    }

    // The card's height follows the number of visible rows, not the number of records; further
    // records are reached by scrolling.
    const auto card = static_cast<float> (tableCardHeight (panel.visibleRows));
    const juce::Rectangle<float> table (8.5f, 34.5f, 786.0f, card);
    g.setColour (TVKColours::grey10);
    g.fillRoundedRectangle (table, 9.0f);
    g.setGradientFill (juce::ColourGradient (TVKColours::grey5, 8.0f, 34.0f, TVKColours::grey7, 8.0f,
                                             std::floor (34.5f + card), false));
    g.drawRoundedRectangle (table, 9.0f, 1.0f);

    g.setColour (dividers);
    // The lines stand on the column borders used by the captions below: Source starts at 50 and is
    // 182 wide, so it ends at 232, where the line at 232.5 runs. The half pixel centres a
    // one-pixel line on a pixel column.
    for (const auto x : { 49.5f, 232.5f, 387.5f, 535.5f, 641.5f })
        g.drawLine (x, 40.0f, x, 53.0f);

    g.setColour (TVKColours::grey2);
    g.drawText ("Source", 50, 34, 182, 25, juce::Justification::centred);
    g.drawText ("Destination", 232, 34, 155, 25, juce::Justification::centred);
    g.drawText ("Amount", 387, 34, 148, 25, juce::Justification::centred);
    g.drawText ("Depth Mod", 535, 34, 106, 25, juce::Justification::centred);
    g.drawText ("Depth Amount", 641, 34, 146, 25, juce::Justification::centred);

    if (g.isClipEmpty() || outline.isEmpty())
        return;

    // The stroke is 2 wide and centred on the outline, but the clip removes its outer half, so a
    // border about one pixel wide remains inside the edge.
    g.setGradientFill (juce::ColourGradient (TVKColours::grey6, 0.0f, 0.0f, TVKColours::grey8, 0.0f, h, false));
    g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
TVKModMatrixPanel::TVKModMatrixPanel (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKModulationMatrixState::Listener (processorToUse),
      backplate (std::make_unique<Backplate> (processorToUse, *this)), sourceFilterButton (processorToUse),
      destinationFilterButton (processorToUse), filterBypassButton (processorToUse), closeButton (processorToUse),
      listBox (std::make_unique<TVKModMatrixListBox> (processorToUse)),
      matrixState (processorToUse->getModulationManager()->matrixState.get())
{
    // The panel itself lets clicks through while its children still receive them.
    setInterceptsMouseClicks (false, true);
    // Added first so that it lies behind the controls and the list.
    addAndMakeVisible (*backplate);

    for (auto* chooser : { &sourceFilterButton, &destinationFilterButton })
    {
        chooser->setStyle (TVKButtonStyles::textOne);
        // A chooser only opens a menu, so it must not keep an on state after a click.
        chooser->setClickingTogglesState (false);
        chooser->getStyle()->font = TVKFonts::inter10();
        chooser->getStyle()->justification = juce::Justification::centredLeft;
        setStyleColours (*chooser, TVKColours::grey2, TVKColours::grey4, TVKColours::grey2, TVKColours::grey4);
        addAndMakeVisible (*chooser);
    }

    filterBypassButton.setStyle (TVKButtonStyles::flatSvg);
    filterBypassButton.getStyle()->icon = makeIcon (TVKModMatrixIcons::bypass);
    filterBypassButton.getStyle()->icon.rotation = 1.5707964f;
    // Toggled on means the filters are bypassed, so violet marks filters in force and grey marks
    // the bypass.
    setStyleColours (filterBypassButton, TVKColours::violet2, TVKColours::violet1, TVKColours::grey5,
                     TVKColours::grey7);
    addAndMakeVisible (filterBypassButton);

    closeButton.setStyle (TVKButtonStyles::flatSvg);
    closeButton.setClickingTogglesState (false);
    closeButton.getStyle()->icon = makeIcon (TVKModMatrixIcons::close);
    addAndMakeVisible (closeButton);

    addAndMakeVisible (*listBox);

    // A property that was never stored reads as false, so filters start in force. The button and
    // matrixState must get the same value, because filterBypassClicked compares them to detect a
    // change; no notification is sent while setting up.
    const auto bypassed = static_cast<bool> (processor->getSessionInfo()->getValueTree().getProperty (filterBypassId));
    filterBypassButton.setToggleState (bypassed, juce::dontSendNotification);
    matrixState->filtersBypassed = bypassed;

    filterBypassButton.onClick = [this] { filterBypassClicked(); };
    closeButton.onClick = [this] { processor->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX); };

    // Copied into both click handlers below, since this local is gone by the time they run.
    const auto showChooser = [this] (TVKButton& button, bool source)
    {
        auto menu = source ? prepareSourceFilterMenu() : prepareDestinationFilterMenu();
        // The menu returns at once and reports later, by which time the panel may be deleted. The
        // SafePointer then reads as null and the result is dropped.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                            [safeThis = juce::Component::SafePointer<TVKModMatrixPanel> (this), source] (int result)
                            {
                                if (safeThis == nullptr)
                                    return;
                                if (source)
                                    safeThis->applySourceFilterResult (result);
                                else
                                    safeThis->applyDestinationFilterResult (result);
                            });
    };
    sourceFilterButton.onClick = [this, showChooser] { showChooser (sourceFilterButton, true); };
    destinationFilterButton.onClick = [this, showChooser] { showChooser (destinationFilterButton, false); };

    updateFilterCaptions();
}

TVKModMatrixPanel::~TVKModMatrixPanel() = default;

void TVKModMatrixPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The controls are siblings of the backplate, which starts at 20, 20, so their positions are
    // 20 more than its drawing coordinates. The source chooser at 212 is at 192 there, just right
    // of the "Modulator" caption, which ends at 187.
    backplate->setBounds (20, 20, juce::jmax (0, w - 40), juce::jmax (0, h - 40));
    sourceFilterButton.setBounds (212, 21, 92, 25);
    destinationFilterButton.setBounds (394, 21, 184, 25);
    filterBypassButton.setBounds (41, 21, 25, 25);
    closeButton.setBounds (w - 46, 21, 25, 25);
    // The height is fixed at visibleRows rows, so longer lists scroll. jmax keeps the width from
    // going negative while the panel is still very small.
    listBox->setBounds (21, 78, juce::jmax (0, w - 42), visibleRows * rowHeight);
    listBox->listBox.setRowHeight (rowHeight);
}

juce::String TVKModMatrixPanel::getParameterNameOrDefault (int p, const juce::String& fallback)
{
    return p < 0 ? fallback : getParameterSpec (p).name;
}

// An index that is no modulator gives the text "ERROR" instead of a node lookup.
juce::String TVKModMatrixPanel::getModulatorCaption (int m)
{
    return TVKModulation::isModulator (m) ? TVKConstants::getNodeDisplayName (TVKModulation::nodeForModulator (m))
                                          : juce::String ("ERROR");
}

void TVKModMatrixPanel::setCaption (TVKButton& button, const juce::String& text)
{
    // An unchanged caption is skipped to avoid a needless repaint.
    if (button.getButtonText() == text)
        return;
    button.setButtonText (text);
    button.repaint();
}

void TVKModMatrixPanel::updateFilterCaptions()
{
    const auto bypassed = filterBypassButton.getToggleState();
    // Filters have no effect on the list's selected side while something is selected, so the
    // controls give way to the selection text. While bypassed they stay visible but disabled,
    // still showing the stored choice.
    const auto showFilters = backplate->selectionText.isEmpty();

    for (auto* control : { &filterBypassButton, &sourceFilterButton, &destinationFilterButton })
        control->setVisible (showFilters);
    sourceFilterButton.setEnabled (! bypassed);
    destinationFilterButton.setEnabled (! bypassed);

    const auto m = matrixState->modulatorIDFilter;
    setCaption (sourceFilterButton, m < 0 ? allText : getModulatorCaption (m));
    setCaption (destinationFilterButton, getParameterNameOrDefault (matrixState->parameterIDFilter, allText));
}

void TVKModMatrixPanel::rebuildRows()
{
    // Clearing is what makes refreshRows read the graph again and apply the current filters;
    // without it the old records would only be updated in place.
    listBox->rows.clear();
    listBox->refreshRows();
}

void TVKModMatrixPanel::refreshAfterSelection()
{
    // Must come before updateFilterCaptions, which reads the selection text set here.
    backplate->refreshSelection();
    rebuildRows();
    updateFilterCaptions();
    repaint();
}

void TVKModMatrixPanel::selectedModulatorChanged()
{
    refreshAfterSelection();
}

void TVKModMatrixPanel::selectedParameterChanged()
{
    refreshAfterSelection();
}

void TVKModMatrixPanel::filterBypassClicked()
{
    const auto state = filterBypassButton.getToggleState();
    if (state == matrixState->filtersBypassed)
        return;

    // Set before rebuildRows, because rebuildRecords and ensurePlaceholder read this flag.
    matrixState->filtersBypassed = state;
    rebuildRows();
    // The null undo manager keeps this change out of the undo history.
    processor->getSessionInfo()->getValueTree().setProperty (filterBypassId, state, nullptr);
    updateFilterCaptions();
}

juce::PopupMenu TVKModMatrixPanel::prepareSourceFilterMenu()
{
    // Works on a copy, so the ticks and the caption set here do not reach the list's own menu,
    // which the rows offer too.
    auto menu = listBox->sourceMenu->menu;
    const auto f = matrixState->modulatorIDFilter;
    // The 2 is the list's idOffset written out, so both must change together: filter 3 ticks item
    // 5, and no filter ticks item 1. The empty function leaves the enabled states as they are.
    TVKModMatrixListBox::prepareModMatrixMenu (menu, f < 0 ? TVKModMatrixListBox::noChoiceId : f + 2, {}, allText);
    return menu;
}

juce::PopupMenu TVKModMatrixPanel::prepareDestinationFilterMenu()
{
    auto menu = listBox->destinationMenu->menu;
    const auto f = matrixState->parameterIDFilter;
    TVKModMatrixListBox::prepareModMatrixMenu (menu, f < 0 ? TVKModMatrixListBox::noChoiceId : f + 2, {}, allText);
    return menu;
}

void TVKModMatrixPanel::applySourceFilterResult (int result)
{
    // Nothing happens if the menu was dismissed or the current choice was picked again: with no
    // filter, stored as -1, the first item's id 1 equals -1 + 2.
    if (result == 0 || result == matrixState->modulatorIDFilter + 2)
        return;

    matrixState->setModulatorIDFilter (result - 2);
    rebuildRows();
    updateFilterCaptions();
}

void TVKModMatrixPanel::applyDestinationFilterResult (int result)
{
    if (result == 0 || result == matrixState->parameterIDFilter + 2)
        return;

    // The first item has id 1 and so stores -1, which means no parameter filter; id 7 stores
    // parameter 5.
    matrixState->setParameterIDFilter (result - 2);
    rebuildRows();
    updateFilterCaptions();
}
