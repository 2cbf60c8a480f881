#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKMessageNames.h"
#include "ui/editor/panels/TVKActionableIssueView.h"
#include "ui/kit/TVKComponent.h"

/** Base of the editor's main view: owns the notice popup, keeps the floating
    panels in front of the other children and as large as the view, and
    starts the guided tour on TVKMessageNames::BEGIN_ONBOARDING (argument 1: the step, void
    for the first) when an onboarding view is among the children.

    The derived view builds its children after this base and raises the
    floating panels again at the end of its construction.

    Threads: message thread only. */
class TVKMainViewBase : public TVKComponent
{
public:
    explicit TVKMainViewBase (TVKProcessorInterface* processorToUse);
    ~TVKMainViewBase() override;

    /** Every floating panel to the front, its visibility kept. */
    void raiseFloatingPanels();
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    static void postHideAllFloatingPanels (TVKProcessorInterface* processorToUse);

    /** Asks for the tour while it has never been completed on this machine. */
    void startOnboardingIfNeeded();

    TVKActionableIssueView& getActionableIssueView() noexcept { return *actionableIssueView; }
    const std::vector<juce::Component*>& getFloatingPanels() const noexcept { return floatingPanels; }

protected:
    /** Adds a panel of the derived view. It is raised before the base's own,
        so an open notice lies in front of it. */
    void addFloatingPanel (juce::Component* panel);
    /** Runs startOnboardingIfNeeded once the message loop next turns (the
        derived view calls it when it is fully built). */
    void postOnboardingCheck();

private:
    std::unique_ptr<TVKActionableIssueView> actionableIssueView;
    std::vector<juce::Component*> floatingPanels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMainViewBase)
};
