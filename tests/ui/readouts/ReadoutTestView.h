#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "parameters/TVKParameterAttachment.h"
#include "ui/kit/TVKComponent.h"

namespace orvia::test
{
// A small view as the editor's own views will be built: it knows the engine
// only through the readout provider and the parameter manager. Each frame it
// reads the output meter (node 163), the first level history of a
// modulation source, and node 24's scale, and draws them in plain fills that
// a test can probe; one knob is bound to a host parameter through the
// parameters' attachment. What it last drew is kept beside the pixels.
//
// Threads: message thread only.
class ReadoutTestView final : public TVKComponent
{
public:
    ReadoutTestView (TVKProcessorInterface& engine, int modulationSourceNode, int knobParameterIndex);
    ~ReadoutTestView() override;

    void vBlankCallback() override;
    void paint (juce::Graphics& g) override;

    static constexpr int width = 420;
    static constexpr int height = 200;
    static constexpr int historyLength = 64;
    static constexpr int numPitchClasses = 12;

    // Where each part is drawn: bars grow up from the bottom of their area.
    static inline const juce::Rectangle<int> meterArea { 10, 10, 20, 180 };
    static inline const juce::Rectangle<int> historyArea { 40, 10, 2 * historyLength, 180 };
    static inline const juce::Rectangle<int> scaleArea { 190, 10, 16 * numPitchClasses, 30 };
    static inline const juce::Rectangle<int> knobArea { 190, 60, 120, 120 };

    static constexpr juce::uint32 backgroundColour = 0xFF101214;
    static constexpr juce::uint32 meterColour = 0xFF30D158;
    static constexpr juce::uint32 historyColour = 0xFF8D7AFF;
    static constexpr juce::uint32 inScaleColour = 0xFFE4E4EB;
    static constexpr juce::uint32 outOfScaleColour = 0xFF353D47;
    static constexpr juce::uint32 rootColour = 0xFFFBCB15;

    // The cell of pitch class 0 (C) to 11 (B), 14 pixels wide with a 2-pixel gap.
    [[nodiscard]] static juce::Rectangle<int> cellOf (int pitchClass);
    // A bar's height in its area for a level 0 to 1.
    [[nodiscard]] static int barHeight (float level, juce::Rectangle<int> area);

    // What the last frame drew.
    struct Drawn
    {
        float meter = 0.0f;
        // Oldest first; the newest stands at the right edge.
        std::vector<float> history;
        int scaleRoot = 0;
        int noteMask = 0;
    };

    [[nodiscard]] const Drawn& getDrawn() const noexcept { return drawn; }
    [[nodiscard]] int getFrames() const noexcept { return frames; }
    [[nodiscard]] juce::Slider& getKnob() noexcept { return knob; }
    // The values the attachment handed the knob, the first being its initial one.
    [[nodiscard]] const std::vector<float>& getValuesGivenToKnob() const noexcept { return valuesGivenToKnob; }

private:
    const int sourceNode;
    Drawn drawn;
    int frames = 0;
    std::array<float, historyLength> taken {};
    juce::Slider knob;
    std::vector<float> valuesGivenToKnob;
    // Goes first: its last calls reach the knob.
    std::unique_ptr<TVKParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (ReadoutTestView)
};
} // namespace orvia::test
