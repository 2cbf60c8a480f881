/*
 * Turns bus messages into the matrix's visibility, selection and filters. handleMessage is the way
 * in: it opens or closes the view through setVisible, or edits the state that matrixState()
 * reaches in the modulation manager and then rebuilds the panel's rows. That state belongs to the
 * processor's side, so it outlives a closed view and has to be cleared explicitly.
 */
#include "ui/modulation/matrix/TVKModMatrixView.h"

#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessage.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameterSpec.h"
#include "services/TVKAnalyticsManager.h"

#include <nlohmann/json.hpp>

TVKModMatrixView::TVKModMatrixView (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), panel (std::make_unique<TVKModMatrixPanel> (processorToUse)),
      overlay (std::make_unique<TVKModMatrixSelectionOverlay> (processorToUse, *panel))
{
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (*panel);
    addAndMakeVisible (*overlay);
    // The base version is called so that construction skips the override's closing steps, such as
    // clearing the selection.
    juce::Component::setVisible (false);
    panel->listBox->setVisible (false);
    panel->listBox->listBox.setVisible (false);
}

TVKModMatrixView::~TVKModMatrixView()
{
    // The overlay was built with a reference to the panel, so it goes first.
    overlay.reset();
    panel.reset();
}

void TVKModMatrixView::subscribeToMessages()
{
    for (const auto& name :
         { TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::CLOSE_MOD_MATRIX, TVKMessageNames::PRESET_LOAD_STARTED,
           TVKMessageNames::HIDE_ALL_FLOATING_PANELS, TVKMessageNames::SELECTED_PROCESSOR_CHANGED,
           TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED })
        subscribe (name);
}

TVKModulationMatrixState& TVKModMatrixView::matrixState()
{
    return *processor->getModulationManager()->matrixState;
}

void TVKModMatrixView::resized()
{
    overlay->setBounds (getLocalBounds());
}

void TVKModMatrixView::clearSelection()
{
    auto& state = matrixState();
    state.setSelectedModulator (-1, {}, {});
    state.setSelectedParameter (-1, {}, {});
    state.globalMatrixSelected = false;
}

void TVKModMatrixView::clearFilters()
{
    auto& state = matrixState();
    state.setModulatorIDFilter (-1);
    state.setParameterIDFilter (-1);
}

void TVKModMatrixView::fullRebuild()
{
    panel->rebuildRows();
}

void TVKModMatrixView::setVisible (bool shouldBeVisible)
{
    // A repeated message stops here, so a second open records no further analytics event and a
    // close while closed leaves the selection as it is.
    if (isVisible() == shouldBeVisible)
        return;

    juce::Component::setVisible (shouldBeVisible);
    panel->listBox->setVisible (shouldBeVisible);
    panel->listBox->listBox.setVisible (shouldBeVisible);

    if (shouldBeVisible)
    {
        panel->listBox->refreshRows();
        panel->updateFilterCaptions();
        processor->getAnalyticsManager()->recordViewEvent ("panel_opened", { { "name", "Mod Matrix" } });
    }
    else
    {
        clearSelection();
    }

    overlay->highlight->setCallVBlankCallback (shouldBeVisible);
}

void TVKModMatrixView::handleMessage (const TVKMessage* message)
{
    const auto& name = message->name;

    if (name == TVKMessageNames::OPEN_MOD_MATRIX)
    {
        setVisible (true);
    }
    else if (name == TVKMessageNames::CLOSE_MOD_MATRIX || name == TVKMessageNames::HIDE_ALL_FLOATING_PANELS)
    {
        setVisible (false);
    }
    else if (name == TVKMessageNames::PRESET_LOAD_STARTED)
    {
        // Does nothing when the view is already hidden, hence the separate clearSelection() below.
        // The rows are rebuilt after the state is cleared.
        setVisible (false);
        clearFilters();
        clearSelection();
        fullRebuild();
        panel->updateFilterCaptions();
    }
    else if (name == TVKMessageNames::SELECTED_PROCESSOR_CHANGED)
    {
        const auto node = static_cast<int> (message->arg2);
        auto& state = matrixState();
        bool changed = false;

        // A negative id means no selection and must not reach getParameterSpec.
        if (state.selectedParameter >= 0 && getParameterSpec (state.selectedParameter).nodeID == node)
        {
            // The close goes over the bus, while the selection is cleared here at once, so the
            // rebuild below does not depend on when that message arrives.
            processor->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
            clearSelection();
            changed = true;
        }

        if (state.parameterIDFilter >= 0 && getParameterSpec (state.parameterIDFilter).nodeID == node)
        {
            // Drops the modulator filter as well as the parameter filter that matched.
            clearFilters();
            changed = true;
        }

        if (changed)
            fullRebuild();
    }
    else if (name == TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED)
    {
        // arg1 is the node being replaced and arg2 its successor; the state migrates before the
        // rows are rebuilt.
        const auto from = TVKModulation::modulatorForNode (static_cast<int> (message->arg1));
        const auto to = TVKModulation::modulatorForNode (static_cast<int> (message->arg2));
        matrixState().migrateModulator (from, to);
        fullRebuild();
    }
}
