/*
 * Switches pages by toggling component visibility and writes each switch to the session tree.
 * Construction seeds the stored id, the first setViews opens it, and later switches go through
 * setCurrentView. The registered pointers are used on each switch, so the components must still
 * exist then.
 */
#include "ui/editor/TVKViewHandler.h"

#include <algorithm>

#include "services/TVKSessionInfo.h"

TVKViewHandler::TVKViewHandler (TVKProcessorInterface* processorToUse, const juce::Identifier& viewPropertyToUse,
                                int defaultViewToUse)
    : TVKMessageListener (processorToUse), TVKProcessorAccess (processorToUse), viewProperty (viewPropertyToUse),
      defaultView (defaultViewToUse)
{
    auto& session = processor->getSessionInfo()->getValueTree();

    if (! session.hasProperty (viewProperty))
        session.setProperty (viewProperty, defaultView, nullptr);
}

TVKViewHandler::~TVKViewHandler() = default;

void TVKViewHandler::setViews (const std::map<int, juce::Component*>& pages, ViewChangedCallback viewChangedCallback)
{
    // Merges by id: pages left out of a later call stay registered.
    for (const auto& [id, component] : pages)
        views[id] = component;

    if (viewChangedCallback)
        onViewChanged = std::move (viewChangedCallback);

    // Once a page is open, this call only registers; new pages get their visibility at the next
    // switch.
    if (currentView != -1)
        return;

    const auto stored =
        static_cast<int> (processor->getSessionInfo()->getValueTree().getProperty (viewProperty, defaultView));
    // If the default is not registered either, nothing opens and a later setViews tries again.
    setCurrentView (views.count (stored) != 0 ? stored : defaultView);
}

void TVKViewHandler::setCurrentView (int viewId)
{
    if (views.count (viewId) == 0)
        return;

    const auto oldView = currentView;

    for (const auto& [id, component] : views)
        if (component != nullptr)
            component->setVisible (id == viewId);

    // Must be set before the grouped pass, which reads it. The callback runs last, when visibility
    // and session are settled.
    currentView = viewId;
    applyGroupedVisibility();
    processor->getSessionInfo()->getValueTree().setProperty (viewProperty, viewId, nullptr);

    if (onViewChanged)
        onViewChanged (viewId, oldView);
}

void TVKViewHandler::addGroupedComponent (juce::Component* component, std::vector<int> viewIds)
{
    groupedComponents.push_back ({ component, std::move (viewIds) });

    if (currentView != -1)
        applyGroupedVisibility();
}

void TVKViewHandler::applyGroupedVisibility()
{
    for (const auto& grouped : groupedComponents)
        if (grouped.component != nullptr)
            grouped.component->setVisible (std::find (grouped.viewIds.begin(), grouped.viewIds.end(), currentView) !=
                                           grouped.viewIds.end());
}
