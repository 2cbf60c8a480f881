#pragma once

#include <memory>

#include "constants/TVKNodeNames.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"

/** One harmoniser voice's own controls: interval and octave knobs, the
    Fixed/Track tuning switch and the level and pan boxes. The page shows the
    selected voice's panel only. Threads: message thread only. */
class TVKVoiceControls final : public TVKComponent
{
public:
    TVKVoiceControls (TVKProcessorInterface* processorToUse, int voiceIndex);
    ~TVKVoiceControls() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** "Fixed" while the voice ignores the tracked pitch, else "Track". */
    void updateTuningText();

    static constexpr int carrierNode = TVKConstants::carrierProcessorNode;
    static int intervalParameter (int v) noexcept { return 64 + 4 * v; }
    static int panParameter (int v) noexcept { return 65 + 4 * v; }
    static int octaveParameter (int v) noexcept { return 66 + 4 * v; }
    static int levelParameter (int v) noexcept { return 67 + 4 * v; }

    const int voice;
    std::unique_ptr<TVKKnobContainer> intervalKnob;
    std::unique_ptr<TVKKnobContainer> octaveKnob;
    std::unique_ptr<TVKButton> tuningButton;
    std::unique_ptr<TVKValueReadoutSlider> levelReadout;
    std::unique_ptr<TVKValueReadoutSlider> panReadout;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVoiceControls)
};
