/*
 * Keeps an ordered list of floating panels whose last entry is the notice popup, and uses that
 * order for stacking and sizing. The tour starts by message: the deferred check posts
 * BEGIN_ONBOARDING if the tour is still due, and handleMessage passes the step on to the
 * onboarding view. That view is looked up among the children each time, so the base holds no
 * pointer to it and does nothing without one.
 */
#include "ui/editor/TVKMainViewBase.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/panels/TVKOnboardingView.h"

namespace
{
TVKOnboardingViewBase* findOnboardingView (juce::Component& view)
{
    // Searches direct children only; an onboarding view nested deeper is not found.
    for (auto* child : view.getChildren())
        if (child->getComponentID() == TVKOnboardingViewBase::componentId)
            if (auto* onboarding = dynamic_cast<TVKOnboardingViewBase*> (child))
                return onboarding;

    return nullptr;
}
} // namespace

TVKMainViewBase::TVKMainViewBase (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), actionableIssueView (std::make_unique<TVKActionableIssueView> (processorToUse))
{
    addChildComponent (*actionableIssueView);

    if (processor->getActionableIssueManager()->hasUrgentIssue())
        actionableIssueView->setVisible (true);

    floatingPanels.push_back (actionableIssueView.get());
    subscribe (TVKMessageNames::BEGIN_ONBOARDING);
    raiseFloatingPanels();
}

TVKMainViewBase::~TVKMainViewBase()
{
    // The list holds plain pointers and owns nothing, so it is emptied before the notice is freed.
    floatingPanels.clear();
    actionableIssueView.reset();
}

void TVKMainViewBase::addFloatingPanel (juce::Component* panel)
{
    // The insertion point needs a non-empty list, which the constructor ensures by adding the
    // notice. Adding A and then B gives A, B, notice.
    if (panel != nullptr)
        floatingPanels.insert (floatingPanels.end() - 1, panel);
}

void TVKMainViewBase::raiseFloatingPanels()
{
    for (auto* panel : floatingPanels)
    {
        const auto wasVisible = panel->isVisible();

        // JUCE leaves a component's place unchanged when it is added to the parent it already has,
        // so it must be removed first to reach the front. Later entries end up in front of earlier
        // ones.
        if (panel->getParentComponent() == this)
            removeChildComponent (panel);

        addChildComponent (panel);
        panel->setVisible (wasVisible);
    }
}

void TVKMainViewBase::resized()
{
    for (auto* panel : floatingPanels)
        panel->setBounds (0, 0, getWidth(), getHeight());
}

void TVKMainViewBase::postHideAllFloatingPanels (TVKProcessorInterface* processorToUse)
{
    processorToUse->getMessageManager()->postMessage (TVKMessageNames::HIDE_ALL_FLOATING_PANELS);
}

void TVKMainViewBase::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || message->name != TVKMessageNames::BEGIN_ONBOARDING)
        return;

    auto* onboarding = findOnboardingView (*this);

    if (onboarding == nullptr)
        return;

    postHideAllFloatingPanels (processor);
    onboarding->beginOnboarding (message->arg1.isVoid() ? 0 : static_cast<int> (message->arg1));
}

void TVKMainViewBase::startOnboardingIfNeeded()
{
    if (findOnboardingView (*this) == nullptr)
        return;

    const auto completed =
        static_cast<bool> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false));

    // Posted instead of started directly, so that a derived view's own handling of the message
    // runs too.
    if (! completed)
        processor->getMessageManager()->postMessage (TVKMessageNames::BEGIN_ONBOARDING);
}

void TVKMainViewBase::postOnboardingCheck()
{
    // The view may be deleted before the message loop gets to the call; the pointer is then null.
    juce::Component::SafePointer<TVKMainViewBase> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (self != nullptr)
                self->startOnboardingIfNeeded();
        });
}
