#pragma once

#include <array>
#include <functional>
#include <memory>

#include "constants/TVKNodeNames.h"
#include "dsp/pitch/TVKScale.h"
#include "parameters/TVKParameter.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKNodeFace;

/** The tab of one harmoniser voice: its on/off switch and its tuning as text
    (a semitone count, a scale interval or, with fixed tuning, a note name).
    A click selects the voice in the session's "SELECTED_VOICE_TAB".
    Threads: message thread only; tree changes from elsewhere arrive through
    the value-tree base. */
class TVKVoiceTab final : public TVKComponent,
                          public TVKParameter::Listener,
                          public TVKValueTreeControlBase,
                          public juce::SettableTooltipClient
{
public:
    TVKVoiceTab (TVKProcessorInterface* processorToUse, int voiceIndex);
    ~TVKVoiceTab() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void enablementChanged() override;

    void valueChanged (const juce::String&) override { refreshLabel(); }
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    void refreshLabel();
    void setSelected (bool shouldBeSelected);
    [[nodiscard]] bool isSelected() const noexcept { return selected; }
    [[nodiscard]] const juce::String& getLabel() const noexcept { return label; }
    [[nodiscard]] const TVKScale& getScale() const noexcept { return scale; }

    /** After a click has written the session's selection; the page shows the voice. */
    std::function<void (int)> onSelect;

    /** How much of its ink a tab keeps while its mode takes no clicks. */
    static constexpr float disabledOpacity = 0.4f;
    static constexpr int carrierNode = TVKConstants::carrierProcessorNode;
    static constexpr int pitchDetectionNodeId = TVKConstants::pitchDetectionNode;

    const int voice;
    std::unique_ptr<TVKButton> powerButton;

private:
    void readScale();
    void readFixedTuning();
    void readSnapMode();

    TVKParameter* octaveParameter = nullptr;
    TVKParameter* intervalParameter = nullptr;
    TVKNodeFace* pitchDetectionNode = nullptr;
    juce::Identifier fixedTuningProperty;
    bool fixedTuning = false;
    bool selected = false;
    TVKScale scale;
    juce::String label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVoiceTab)
};
