/*
 * Turns messages into the state of one panel: a quick-view request opens, switches or closes it,
 * while a slot swap or a finished preset load rebuilds it for the modulator now in the slot.
 * Opening goes through showModulator(), which replaces the view, updates the shared highlight and
 * quick-view states and posts MODULATOR_POPUP_OPENED; close() resets those states and posts
 * MODULATOR_POPUP_CLOSED. setVisible() derives the recorded node from shownModulator and
 * modulatorIsSet, so both must be written before it is called.
 */
#include "ui/modulation/TVKModulatorPopupView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"

namespace
{
constexpr char closeCrossSvg[] =
    R"(<svg width="20" height="20" viewBox="0 0 20 20" fill="none" xmlns="http://www.w3.org/2000/svg"><path d="M5 5L10 9.99914L15 5L5 15L10.0004 10L15 15" stroke="white" stroke-linecap="round" stroke-linejoin="round"/></svg>)";

constexpr int firstModulatorNode = TVKConstants::firstMacroNode;
// Inclusive upper bound, hence the minus one; isModulatorNode() compares with <=.
constexpr int lastModulatorNode = TVKConstants::firstMacroNode + TVKConstants::numModulationSources - 1;

bool isModulatorNode (int node) noexcept
{
    return node >= firstModulatorNode && node <= lastModulatorNode;
}
} // namespace

TVKModulatorPopupView::TVKModulatorPopupView (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), closeButton (processorToUse)
{
    subscribe (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW);
    subscribe (TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::CLOSE_MODULATOR_POPUP);

    closeButton.setStyle (TVKButtonStyles::flatSvg);

    if (auto* style = closeButton.getStyle())
    {
        // The minus one drops the literal's terminating null, so the icon gets the SVG text only.
        style->icon = TVKSVGIcon (closeCrossSvg, sizeof (closeCrossSvg) - 1);
        style->colourOff = TVKColours::grey1;
        style->colourOffHover = TVKColours::grey3;
    }

    TVKCachedComponentImage::setBuffered (closeButton, false);
    closeButton.setTooltip ("Close Modulator Popup");
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);
}

TVKModulatorPopupView::~TVKModulatorPopupView() = default;

void TVKModulatorPopupView::showModulator (int m)
{
    // Written before anything else because setVisible() below reads both through hasModulator() to
    // find the node to record.
    shownModulator = m;
    modulatorIsSet = true;

    // Only detached here: the old view is destroyed by the assignment below, after
    // createModulatorView() has returned.
    if (modulatorView != nullptr)
        removeChildComponent (modulatorView.get());

    // An index outside 0 to 19 gives node -1 and kind -1, and the factory is still asked with
    // those values.
    const auto node = m >= 0 && m < noModulator ? TVKModulation::nodeForModulator (m) : -1;
    auto* graph = processor->getGraphFace();
    auto* nodeProcessor = graph != nullptr && node != -1 ? graph->getNodeFace (node) : nullptr;
    const auto kind = nodeProcessor != nullptr ? nodeProcessor->getNodeKind() : -1;

    // The old view goes whether or not there is a new one.
    modulatorView = createModulatorView (m, node, kind);

    // Without a view nothing is selected or announced, and the panel's visibility stays as it was.
    if (modulatorView == nullptr)
        return;

    // Index 0 puts the view at the back. It fills the whole panel, so in front it would cover the
    // close button and take its clicks.
    addAndMakeVisible (*modulatorView, 0);
    setVisible (true);

    if (auto* modulation = processor->getModulationManager())
    {
        modulation->highlightState->setSelectedModulator (m);

        auto& quickView = *modulation->quickViewState;
        const auto& listed = quickView.quickViewModulators;

        // The quick view only follows modulators on its own list; for others its shownModulator
        // keeps its value.
        if (std::find (listed.begin(), listed.end(), m) != listed.end())
            quickView.shownModulator = m;
    }

    processor->getMessageManager()->postMessage (TVKMessageNames::MODULATOR_POPUP_OPENED, m);
    // Called by hand because a new view has no bounds yet, and showing a panel whose size has not
    // changed triggers no layout.
    resized();
}

void TVKModulatorPopupView::close()
{
    // A second close while hidden must not reset the selection or post MODULATOR_POPUP_CLOSED
    // again.
    if (! isVisible())
        return;

    // Cleared before setVisible (false), so the session records -1 and not the closed modulator's
    // node. The old view object stays until the next showModulator().
    modulatorIsSet = false;
    setVisible (false);

    if (auto* modulation = processor->getModulationManager())
    {
        modulation->highlightState->resetSelectedModulator();
        modulation->quickViewState->shownModulator = -1;
    }

    processor->getMessageManager()->postMessage (TVKMessageNames::MODULATOR_POPUP_CLOSED);
}

void TVKModulatorPopupView::setVisible (bool shouldBeVisible)
{
    // Stays -1 when the panel is hidden without a modulator. A set modulator wins in both
    // directions, so hiding the panel directly, without close(), still records its node.
    auto node = -1;

    if (hasModulator())
        node = TVKModulation::nodeForModulator (shownModulator);
    else if (shouldBeVisible)
        node = getDefaultNodeID();

    if (auto* session = processor->getSessionInfo())
        session->getValueTree().setProperty (popupNodeKey, node, nullptr);

    TVKComponent::setVisible (shouldBeVisible);
}

void TVKModulatorPopupView::resized()
{
    closeButton.setBounds (getWidth() - 23, 1, 20, 20);

    if (modulatorView != nullptr)
        modulatorView->setBounds (getLocalBounds());
}

int TVKModulatorPopupView::activeNodeOfSlotShown() const
{
    auto* graph = processor->getGraphFace();

    if (graph == nullptr)
        return -1;

    // The shown node may no longer be the active one of its slot, so the group is found by
    // membership in its node list and then asked for its active node.
    auto* node = graph->getNodeFace (TVKModulation::nodeForModulator (shownModulator));

    for (int g = 0; g < TVKProcessorGroupFace::numGroups && node != nullptr; ++g)
        if (auto* group = graph->getProcessorGroupFace (g); group != nullptr && group->getNodeFaces().contains (node))
            return group->getActiveNodeId();

    return -1;
}

void TVKModulatorPopupView::handleMessage (const TVKMessage* message)
{
    if (message == nullptr)
        return;

    const auto& name = message->name;

    if (name == TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW)
    {
        const auto m = static_cast<int> (message->arg1);
        const auto keepOpen = static_cast<int> (message->arg2) == 1;
        const auto same = hasModulator() && shownModulator == m;

        // The empty branch is deliberate: with arg2 equal to 1, a repeated request leaves the open
        // panel alone instead of toggling it shut.
        if (keepOpen && isVisible() && same)
        {
        }
        else if (same)
        {
            close();
        }
        else
        {
            showModulator (m);

            // Recorded for requests that produced a view, not when the panel follows a swap or a
            // preset. The name is the view's component ID, such as "Curve".
            if (modulatorView != nullptr)
                if (auto* analytics = processor->getAnalyticsManager())
                    analytics->recordViewEvent (
                        "panel_opened", nlohmann::json { { "name", modulatorView->getComponentID().toStdString() } });
        }
    }
    else if (name == TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED)
    {
        const auto oldNode = static_cast<int> (message->arg1);
        const auto newNode = static_cast<int> (message->arg2);

        // Swaps in other slots are ignored, since their old node is not the one shown here.
        if (hasModulator() && TVKModulation::nodeForModulator (shownModulator) == oldNode && isModulatorNode (newNode))
            showModulator (TVKModulation::modulatorForNode (newNode));
    }
    else if (name == TVKMessageNames::PRESET_LOAD_FINISHED)
    {
        if (hasModulator() && isVisible())
        {
            const auto active = activeNodeOfSlotShown();

            // Rebuilds only if the load made another node of the slot active; otherwise the
            // existing view stays.
            if (isModulatorNode (active) && active != TVKModulation::nodeForModulator (shownModulator))
                showModulator (TVKModulation::modulatorForNode (active));
        }
    }
    else if (name == TVKMessageNames::CLOSE_MODULATOR_POPUP)
    {
        close();
    }

    // Runs last, so a subclass sees the panel already updated by the same message.
    messageHook (message);
}
