#pragma once

#include <functional>
#include <map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"

/** Shows one page of several in the same area, by view id: exactly one page
    is visible, components shared by some pages show while one of theirs is
    shown, the open page is kept in a session property (so a reopened editor
    and a reloaded project come back to it), and a callback hears every
    switch. It owns none of the components.

    Threads: message thread only. */
class TVKViewHandler : public TVKMessageListener, public TVKProcessorAccess
{
public:
    /** (new view id, old view id); the old one is -1 before the first page. */
    using ViewChangedCallback = std::function<void (int, int)>;

    /** Stores defaultView under the property when the session has none. */
    TVKViewHandler (TVKProcessorInterface* processorToUse, const juce::Identifier& viewPropertyToUse,
                    int defaultViewToUse);
    ~TVKViewHandler() override;

    /** Registers (or replaces) the pages; an empty callback keeps the old one.
        Before any page is shown, shows the stored one, or the default view
        when the stored id is not a page. */
    void setViews (const std::map<int, juce::Component*>& pages, ViewChangedCallback viewChangedCallback);
    /** An id that is not a page changes nothing. Showing the current page
        again runs the switch (and the callback) again. */
    void setCurrentView (int viewId);
    /** A component visible exactly while the current view is in viewIds. */
    void addGroupedComponent (juce::Component* component, std::vector<int> viewIds);

    [[nodiscard]] int getCurrentView() const noexcept { return currentView; }

private:
    struct GroupedComponent
    {
        juce::Component* component = nullptr;
        std::vector<int> viewIds;
    };

    void applyGroupedVisibility();

    juce::Identifier viewProperty;
    int defaultView = 0;
    std::map<int, juce::Component*> views;
    ViewChangedCallback onViewChanged;
    int currentView = -1;
    std::vector<GroupedComponent> groupedComponents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKViewHandler)
};
