#pragma once

#include <array>
#include <memory>

#include "constants/TVKNodeNames.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKNodeFace;

/** The pitch detector's four ranges (node 24's "PitchDetectorRange": Full,
    High, Mid, Low), with the range the analyser suggests marked in purple.
    Choosing another range runs behind a fade-out and ends with a rebuilt
    graph; the node reports its new latency itself. A range that arrives
    otherwise (a preset, the host) only moves the selection.

    Threads: message thread only; the suggestion is an atomic polled every frame. */
class TVKPitchRangeRadioButtons final : public TVKComponent,
                                        public TVKValueTreeControlBase,
                                        public juce::SettableTooltipClient
{
public:
    /** The purple dot on the suggested range; it takes no clicks. */
    class TVKRangeIndicators final : public TVKComponent
    {
    public:
        explicit TVKRangeIndicators (TVKProcessorInterface* processorToUse);

        void paint (juce::Graphics& g) override;
        void vBlankCallback() override;

        int suggestedRange = -1;
        TVKNodeFace* pitchDetectionNode = nullptr;
        std::array<juce::Rectangle<int>, 4> indicatorSquares;
    };

    explicit TVKPitchRangeRadioButtons (TVKProcessorInterface* processorToUse);
    ~TVKPitchRangeRadioButtons() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** Button `range` clicked: the change sequence unless it is the range already. */
    void selectRange (int range);

    static constexpr int numRanges = 4;
    static constexpr int nodeId = TVKConstants::pitchDetectionNode;
    static inline const juce::Colour selectedFill { TVKColours::grey9 };
    static inline const juce::Colour hoverFill { TVKColours::grey8 };
    static inline const juce::Colour ringColour { TVKColours::grey4 };
    static inline const juce::Colour dotColour { TVKColours::violet2 };
    static inline const juce::Colour dotRingColour { TVKColours::grey2 };

    std::array<std::unique_ptr<TVKButton>, numRanges> rangeButtons;
    TVKRangeIndicators rangeIndicators;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPitchRangeRadioButtons)
};

/** The left part of the keyboard panel: input gain, gate amount and gate
    speed of the modulator input (node 23), and the pitch range buttons,
    usable only in the modes that track pitch.

    Threads: message thread only. */
class TVKInputControlsPanel final : public TVKComponent
{
public:
    explicit TVKInputControlsPanel (TVKProcessorInterface* processorToUse);
    ~TVKInputControlsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    void updateEnabledStates();

    static constexpr int inputGainParameter = 56;
    static constexpr int gateAmountParameter = 57;
    static constexpr int modulatorInputNodeId = TVKConstants::modulatorInputNode;

    std::unique_ptr<TVKValueReadoutSlider> gainReadout;
    std::unique_ptr<TVKValueReadoutSlider> gateReadout;
    std::unique_ptr<TVKButton> gateSpeedButton;
    std::unique_ptr<TVKPitchRangeRadioButtons> pitchRangeButtons;
    TVKNodeFace* pitchDetectionNode = nullptr;

private:
    void updateGateSpeedText();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKInputControlsPanel)
};
