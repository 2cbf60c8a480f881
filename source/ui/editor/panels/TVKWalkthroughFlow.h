#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/kit/TVKShadowRenderer.h"

/** A guided-tour overlay: for the current step it dims everything but the
    highlighted rectangles, outlines the main one and joins it to a callout
    box with a header, a text, one or two buttons and a close cross. The
    buttons walk the steps by index; an index without a step ends the flow.
    Clicks inside a highlight reach the editor below (unless they fall in the
    step's blocked area); every other click is swallowed.

    Threads: message thread only. */
class TVKWalkthroughFlow : public TVKComponent
{
public:
    struct RoundedRect
    {
        juce::Rectangle<float> area;
        float cornerSize = 8.0f;
        bool roundTopLeft = true;
        bool roundTopRight = true;
        bool roundBottomLeft = true;
        bool roundBottomRight = true;
    };

    struct Step
    {
        juce::String title;
        juce::String text;
        juce::String primaryButtonText { "Next" };
        juce::String secondaryButtonText { "Next" };
        bool showPrimaryButton = false;
        bool showSecondaryButton = false;
        bool showCloseButton = true;
        int nextStep = -1;
        std::function<void()> onEnter;
        std::function<void()> onPrimary;
        std::function<void()> onSecondary;
        /** 0 a title bar, 1 the logo with a title; any other: no header, no text. */
        int headerKind = 0;
        bool dimWithoutCutOut = false;
        int calloutWidth = 340;
        juce::Rectangle<float> blockedArea;
        juce::Rectangle<float> highlight;
        float highlightCornerSize = 8.0f;
        bool highlightRoundTopLeft = true;
        bool highlightRoundTopRight = true;
        bool highlightRoundBottomLeft = true;
        bool highlightRoundBottomRight = true;
        juce::Array<RoundedRect> extraHighlights;
        float calloutGap = 60.0f;
        float anchorFraction = 0.5f;
        /** 0 below, 1 above, 2 right of, 3 left of the highlight. */
        int calloutPlacement = 0;
    };

    explicit TVKWalkthroughFlow (TVKProcessorInterface* processorToUse);
    ~TVKWalkthroughFlow() override;

    /** Replaces any step stored under the index. */
    void addStep (int index, const Step& step);
    /** Negative: nothing. No step there: the flow ends. */
    void goToStep (int index);
    void goToNextStep();

    [[nodiscard]] int getNumSteps() const noexcept { return steps.size(); }
    /** A copy of the step; a default step for an index without one. */
    [[nodiscard]] Step getStep (int index) const;
    [[nodiscard]] juce::Rectangle<float> getBoxBounds() const noexcept { return { boxX, boxY, boxWidth, boxHeight }; }
    const juce::Path& getHighlightPath() const noexcept { return highlightPath; }
    const juce::Path& getCutOutPath() const noexcept { return cutOutPath; }
    const juce::TextLayout& getTextLayout() const noexcept { return textLayout; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onFinished;
    int currentStep = 0;
    int finalStep = 0;
    /** Written by the owner only, for its analytics. */
    int recordedStep = 0;
    TVKSVGIcon logo;

    std::unique_ptr<TVKButton> primaryButton;
    std::unique_ptr<TVKButton> secondaryButton;
    std::unique_ptr<TVKButton> closeButton;

    static constexpr float edgeMargin = 16.0f;
    static constexpr int buttonRowHeight = 40;
    static constexpr float boxCornerSize = 8.0f;
    static constexpr float logoHeaderHeight = 158.0f;
    static constexpr int textSideMargin = 40;
    static constexpr int boxShadowType = 21;
    static constexpr juce::uint32 dimColour = 0x801C1F24;
    static inline const juce::Colour highlightColour { TVKColours::yellow1 };
    static inline const juce::Colour titleBarColour { TVKColours::grey10 };
    static inline const juce::Colour textColour { TVKColours::grey1 };
    static inline const juce::Colour logoColour { TVKColours::grey2 };

private:
    friend class TVKOnboardingViewBase;

    void finish();
    void handleClose();
    /** Lays the current step out: text, box, highlights, connector, buttons. */
    void _updateFromCurrentStep();

    juce::HashMap<int, Step> steps { 101 };
    float boxX = 0.0f;
    float boxY = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    juce::Path boxPath;
    juce::Path highlightPath;
    juce::Path cutOutPath;
    juce::Array<juce::Path> extraHighlightPaths;
    TVKShadowRenderer boxShadow;
    juce::TextLayout textLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKWalkthroughFlow)
};
