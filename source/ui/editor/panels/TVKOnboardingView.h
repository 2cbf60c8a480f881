#pragma once

#include <memory>
#include <string>

#include "ui/editor/panels/TVKFloatingPanelBase.h"
#include "ui/editor/panels/TVKWalkthroughFlow.h"

/** The product tour's overlay: a floating panel as large as the main view
    that owns a walkthrough flow, starts it (tooltips off while it runs) and,
    at the end of the first tour on a machine, switches tooltips back on,
    reports the tour's exit and records that it was completed.

    The main view base finds it by its component ID "OnboardingView". After
    the end it stays shown but empty: it paints nothing and takes no clicks.

    Threads: message thread only. */
class TVKOnboardingViewBase : public TVKFloatingPanelBase
{
public:
    TVKOnboardingViewBase (TVKProcessorInterface* processorToUse, int finalStep, const char* logoSvg, int logoSvgSize);
    ~TVKOnboardingViewBase() override;

    virtual void beginOnboarding (int startStep);

    /** The flow fills the view; the steps are added at the first layout. */
    void resized() override;

    TVKWalkthroughFlow& getFlow() noexcept { return *flow; }
    [[nodiscard]] bool isFirstTour() const noexcept { return isFirstRun; }

    static inline const juce::String componentId { "OnboardingView" };
    static inline const std::string exitEventName { "v3_onboarding_exited" };

protected:
    virtual void addSteps() = 0;
    /** The analytics name of the flow's recorded step; empty sends nothing. */
    [[nodiscard]] virtual std::string getExitStepName() = 0;

    void addStepsIfNeeded();

    std::unique_ptr<TVKWalkthroughFlow> flow;

private:
    void tourFinished();

    bool isFirstRun = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKOnboardingViewBase)
};

/** This product's seven-step tour: the welcome, the scale settings, the
    pitch range, the resynthesis view, the effects rack, the modulation
    toolbar and the end with the manual. Starting it also closes the
    modulator popup and forgets the popup's stored modulator. */
class TVKOrviaOnboardingView final : public TVKOnboardingViewBase
{
public:
    explicit TVKOrviaOnboardingView (TVKProcessorInterface* processorToUse);
    ~TVKOrviaOnboardingView() override;

    void beginOnboarding (int startStep) override;

    static constexpr int finalStepIndex = 6;

protected:
    void addSteps() override;
    [[nodiscard]] std::string getExitStepName() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKOrviaOnboardingView)
};
