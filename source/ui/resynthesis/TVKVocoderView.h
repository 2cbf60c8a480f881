#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDrawingUtilities.h"

class TVKVocoderSpectrumAnalyzer;
class TVKSynthModeDropdown;
class TVKVoiceTab;
class TVKVoiceControls;
class TVKVocoderFreezeButton;
class TVKVocoderRetuneDisplay;
class TVKSpectrumPanel;
class TVKModulationContainer;

/** The resynthesis page: the spectrum display, the character, resynthesis,
    retune and freeze controls and the four harmoniser voices.
    Threads: message thread only; reads node trees, never the audio-thread
    caches. */
class TVKVocoderView final : public TVKComponent
{
public:
    explicit TVKVocoderView (TVKProcessorInterface* processorToUse);
    ~TVKVocoderView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    /** Enables and shows the controls for the global mode and the retrigger switch. */
    void refreshControlStates();
    /** Shows the voice of the session's "SELECTED_VOICE_TAB". */
    void refreshVoiceTabs();

    static constexpr int carrierNode = TVKConstants::carrierProcessorNode;
    static constexpr int pitchDetectionNode = TVKConstants::pitchDetectionNode;
    static constexpr int modulatorInputNode = TVKConstants::modulatorInputNode;

    std::unique_ptr<TVKVocoderSpectrumAnalyzer> spectrumAnalyzer;
    std::unique_ptr<TVKSynthModeDropdown> synthModeDropdown;
    std::unique_ptr<TVKValueReadoutSlider> detuneReadout, breathReadout;
    std::unique_ptr<TVKKnobContainer> shapeKnob, colorKnob, widthKnob;
    std::array<std::unique_ptr<TVKVoiceTab>, 4> voiceTabs;
    std::array<std::unique_ptr<TVKVoiceControls>, 4> voiceControls;
    std::unique_ptr<TVKVocoderFreezeButton> freezeButton;
    std::unique_ptr<TVKModulationContainer> freezeModulationContainer;
    std::unique_ptr<TVKButton> freezeRetriggerButton;
    std::unique_ptr<TVKValueReadoutSlider> freezeRateReadout;
    std::unique_ptr<TVKButton> freezeSyncButton;
    std::unique_ptr<TVKKnobContainer> resolutionKnob, formantKnob, blurKnob, pitchKnob;
    std::unique_ptr<TVKButton> pitchHoldButton;
    std::unique_ptr<TVKVocoderRetuneDisplay> retuneDisplay;
    std::unique_ptr<TVKKnobContainer> retuneAmountKnob, retuneSpeedKnob, glideTimeKnob;
    std::unique_ptr<TVKButton> glideButton;
    std::unique_ptr<TVKSpectrumPanel> spectrumPanel;

    /** How often the background has been drawn at a new size or pixel scale. */
    int backgroundRenders = 0;

private:
    [[nodiscard]] int readGlobalSynthMode() const;
    [[nodiscard]] int readSelectedVoice() const;
    void selectFirstActiveVoice();
    void renderBackground();

    TVKScaledImage backgroundImage;

    std::vector<juce::Component*> retuningControls;
    std::vector<juce::Component*> synthControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderView)
};
