/*
 * Runs the product tour on top of the editor: the base class owns the flow and prepares the editor
 * for it, while the derived class supplies the steps and the names used for analytics.
 * beginOnboarding makes sure the steps exist and shows the flow at a given step; from then on the
 * flow's own buttons drive it until it calls onFinished, which lands in tourFinished. Steps are
 * added late, at the first layout or first start, because addSteps is pure virtual and can't be
 * called while the base is under construction. isFirstRun, read at the start, decides what happens
 * at the end.
 */
#include "ui/editor/panels/TVKOnboardingView.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKTextCase.h"
#include "ui/editor/TVKShellIcons.h"
#include "ui/views/presets/TVKJsonWrap.h"

namespace
{
bool readFlag (TVKProcessorInterface* processor, const juce::Identifier& key)
{
    return static_cast<bool> (processor->getGlobalInfo()->getProperty (key, false));
}
} // namespace

TVKOnboardingViewBase::TVKOnboardingViewBase (TVKProcessorInterface* processorToUse, int finalStep, const char* logoSvg,
                                              int logoSvgSize)
    : TVKFloatingPanelBase (processorToUse)
{
    setComponentID (componentId);
    // The panel takes no clicks itself but lets its children take them, so a click that the flow's
    // hitTest turns down falls through to the editor below.
    setInterceptsMouseClicks (false, true);
    processor->getGlobalInfo()->setPropertyIfAbsent (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, false);

    flow = std::make_unique<TVKWalkthroughFlow> (processorToUse);
    flow->finalStep = finalStep;
    // The clamp keeps a negative size from wrapping round to a huge size_t; -1 becomes 0.
    flow->logo = TVKSVGIcon (logoSvg, static_cast<size_t> (juce::jmax (0, logoSvgSize)));
    // Capturing this is sound because the flow is owned by this view and destroyed with it.
    flow->onFinished = [this] { tourFinished(); };
    addAndMakeVisible (*flow);
}

TVKOnboardingViewBase::~TVKOnboardingViewBase()
{
    flow.reset();
}

void TVKOnboardingViewBase::addStepsIfNeeded()
{
    // Both resized and beginOnboarding come through here, whichever runs first; the count check
    // keeps the later one from adding the steps again.
    if (flow->getNumSteps() == 0)
        addSteps();
}

void TVKOnboardingViewBase::resized()
{
    // On the first layout this makes the flow lay itself out while it has no steps yet, which
    // works because getStep then hands it a default step. beginOnboarding lays out the real one.
    flow->setBounds (getLocalBounds());
    addStepsIfNeeded();
}

void TVKOnboardingViewBase::beginOnboarding (int startStep)
{
    // Has to be read before goToStep: a start index without a step ends the flow at once, and
    // tourFinished then relies on this value and sets the stored flag to true.
    isFirstRun = ! readFlag (processor, TVKServiceKeys::ONBOARDING_FLOW_COMPLETED);

    auto* bus = processor->getMessageManager();
    bus->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
    // Stored before the message goes out, so that a receiver which reads the setting finds the new
    // value.
    processor->getGlobalInfo()->setProperty (TVKServiceKeys::TOOLTIP_STATE, false);
    bus->postMessage (TVKMessageNames::TOOLTIP_STATE_CHANGED);

    auto& highlight = *processor->getModulationManager()->highlightState;
    highlight.resetToDefaultHighlight();
    highlight.resetSelectedModulator();

    // A start before the first layout would find no step and end at once.
    addStepsIfNeeded();
    flow->goToStep (startStep);
    // goToStep has laid the step out already, but the box height is built from the primary
    // button's height, which a first layout sets only near its end. This second pass sees the
    // final 40 pixels. It also lays out the current step when startStep is negative, which
    // goToStep ignores.
    flow->_updateFromCurrentStep();
    // The end of an earlier tour hid the flow, so a restart has to show it again.
    flow->setVisible (true);
    flow->recordedStep = flow->currentStep;
    setVisible (true);
}

void TVKOnboardingViewBase::tourFinished()
{
    // A repeat tour stops here: it sends no event and writes no setting.
    if (! isFirstRun)
        return;

    auto* settings = processor->getGlobalInfo();
    settings->setProperty (TVKServiceKeys::TOOLTIP_STATE, true);
    processor->getMessageManager()->postMessage (TVKMessageNames::TOOLTIP_STATE_CHANGED);

    const auto name = getExitStepName();

    if (! name.empty())
        processor->getAnalyticsManager()->sendEvent (exitEventName,
                                                     TVKJsonWrap ({ { "exit_step_name", name },
                                                                    { "exit_step", flow->recordedStep },
                                                                    { "num_steps", flow->getNumSteps() } })
                                                         .json);

    // Outside the name check, so the tour counts as completed even when the step has no name and
    // no event was sent.
    settings->setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
}

//==============================================================================
TVKOrviaOnboardingView::TVKOrviaOnboardingView (TVKProcessorInterface* processorToUse)
    : TVKOnboardingViewBase (processorToUse, finalStepIndex, TVKShellIcons::productLogo().data,
                             static_cast<int> (TVKShellIcons::productLogo().size))
{
}

TVKOrviaOnboardingView::~TVKOrviaOnboardingView() = default;

void TVKOrviaOnboardingView::beginOnboarding (int startStep)
{
    // The null undo manager keeps this removal out of any undo history. It happens before the
    // close message, so the stored node is already gone when the message is posted.
    processor->getSessionInfo()->getValueTree().removeProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, nullptr);
    processor->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MODULATOR_POPUP);
    TVKOnboardingViewBase::beginOnboarding (startStep);
}

void TVKOrviaOnboardingView::addSteps()
{
    using Step = TVKWalkthroughFlow::Step;

    // Sets what differs between the steps. The rest keeps the defaults of Step: a title bar, a
    // close cross, a 340 pixel wide box, a 60 pixel gap and an anchor at the middle of the
    // highlight's edge.
    const auto make =
        [] (juce::String title, juce::String text, juce::String primary, juce::Rectangle<float> area, int placement)
    {
        Step step;
        step.title = std::move (title);
        step.text = std::move (text);
        step.primaryButtonText = std::move (primary);
        step.showPrimaryButton = true;
        step.highlight = area;
        step.calloutPlacement = placement;
        return step;
    };

    // These must match the placement cases in the flow's layout, where 0 puts the box below the
    // highlight and 1 above it.
    constexpr int below = 0;
    constexpr int above = 1;

    auto welcome = make ("Welcome to",
                         "Ready to reimagine your vocals?\n\nTake a quick tour to learn about key features and "
                         "workflows so you can get the most out of Orvia.",
                         "Start tour", {}, below);
    // The logo header goes with an empty highlight rectangle, which makes the flow centre the box
    // and draw no connector.
    welcome.headerKind = 1;
    welcome.dimWithoutCutOut = true;
    welcome.showCloseButton = false;

    auto scale = make ("Scale Settings 1/6",
                       "Set your scale so Orvia's retuning and harmonization match your project.\n\nSelect notes "
                       "on the keyboard to customize the scale.",
                       "Next", { 794.0f, 570.0f, 208.0f, 142.0f }, above);

    auto range = make ("Pitch Range 2/6",
                       "Set the pitch range to optimize pitch tracking.\n\nThe circular indicators highlight the "
                       "recommended range when a pitch is detected.",
                       "Next", { 112.0f, 570.0f, 104.0f, 142.0f }, above);
    range.calloutWidth = 360;

    auto resynth = make ("Resynth View 3/6",
                         "Access Orvia's core resynthesis engine here.\n\nTransform your vocal's character, adjust "
                         "auto-tuning, add harmony voices, and more.",
                         "Next", { 7.0f, 73.0f, 996.0f, 420.0f }, below);
    resynth.calloutWidth = 405;

    auto effects = make ("Effects Rack 4/6",
                         "Open Orvia's effects rack to build custom effect chains and further shape the "
                         "resynthesized sound.",
                         "Next", { 197.0f, 39.0f, 184.0f, 32.0f }, below);

    auto modulation = make ("Modulation 5/6",
                            "Use the Modulation Bar to build movement and access powerful macro controls.\n\nGlobal "
                            "dry/wet control can also be found on the right.",
                            "Next", { 7.0f, 495.0f, 996.0f, 72.0f }, above);
    modulation.calloutWidth = 410;

    auto complete = make ("Walkthrough Complete",
                          "Want to learn more?\n\nIn-app tooltips and an online manual are available if you'd like "
                          "to dive deeper.",
                          "View manual", { 222.0f, 3.0f, 30.0f, 30.0f }, below);
    complete.secondaryButtonText = "Start creating";
    complete.showSecondaryButton = true;
    complete.showCloseButton = false;
    // Runs before the flow moves on, so "View manual" opens the page and then ends the tour, just
    // as "Start creating" does without the page.
    complete.onPrimary = [] { openProductManualPage(); };
    // A gap of zero centres the box and drops the connector, while the small highlight is still
    // cut out and outlined.
    complete.calloutGap = 0.0f;

    int index = 0;

    // The order of this list is the order of the tour. A step added or removed also needs
    // finalStepIndex, the names in getExitStepName and the "n/6" titles adjusted.
    for (auto* step : { &welcome, &scale, &range, &resynth, &effects, &modulation, &complete })
    {
        // The last step, index 6, points to 7, where no step is stored; going there is what ends
        // the flow.
        step->nextStep = index + 1;
        flow->addStep (index++, *step);
    }
}

std::string TVKOrviaOnboardingView::getExitStepName()
{
    // These names are kept apart from the step titles, so rewording a title leaves the analytics
    // unchanged; step 4 is titled "Effects Rack" but named "Effects Tab". Index 7 is the one past
    // the last step. Any other index, such as -1 or 8, gives an empty name, for which tourFinished
    // sends no event.
    switch (flow->recordedStep)
    {
        case 0:
            return "Welcome";
        case 1:
            return "1 - Scale Settings";
        case 2:
            return "2 - Pitch Range";
        case 3:
            return "3 - Resynth View";
        case 4:
            return "4 - Effects Tab";
        case 5:
            return "5 - Modulation";
        case 6:
        case 7:
            return "Completed";
        default:
            return {};
    }
}
