#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/modulation/TVKModulationRenderer.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKFrameClock.h"
#include "ui/kit/TVKSVGIcon.h"

/** Blurs all four channels of an ARGB image in place with the kit's Stack
    Blur (radius clamped to 2 .. 254); images of another format are left alone. */
void stackBlurARGB (juce::Image& image, int radius);

/** The resynthesis view's freeze switch (parameter 58): a pill with a
    snowflake at either end that glows while Freeze is on, following the
    parameter's modulated value, so a modulator driving Freeze makes the glow
    pulse. The snowflakes and their blur are drawn once per size into cached
    double-resolution images; each frame only blends them.
    A modulator newly connected to Freeze starts at full amount.
    Threads: message thread only. */
class TVKVocoderFreezeButton final : public TVKButton
{
public:
    explicit TVKVocoderFreezeButton (TVKProcessorInterface* processorToUse);
    ~TVKVocoderFreezeButton() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** One display refresh: moves the glow towards the modulated switch state. */
    void animateGlow();

    struct ImagePair
    {
        juce::Image plain;
        juce::Image glow;
    };

    /** Rebuilds `pair` for a button of `size` unless it already fits. */
    void renderFreezeImages (juce::Point<int> size, juce::Colour plainColour, juce::Colour glowColour, ImagePair& pair);

    static constexpr int freezeParameter = 58;
    static constexpr float swingsPerSecond = 4.0f;
    static constexpr int glowRadius = 8;

    float glowTarget = 0.0f;
    float glowAmount = 0.0f;
    double lastStepMs = 0.0;
    ImagePair normalImages, hoveredImages;
    /** Image pairs built so far. */
    int imagePairBuilds = 0;
    TVKSVGIcon snowflake;

    /** Wall-clock milliseconds; tests drive it. */
    std::function<double()> clock = [] { return (double) juce::Time::currentTimeMillis(); };
    /** Whether the pointer is over the button; tests may stand in for it. */
    std::function<bool()> isPointerOver = [this] { return isMouseOver (true); };

private:
    std::unique_ptr<TVKFrameHook> vBlank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderFreezeButton)
};

/** The freeze button's modulation strip: a 134 px bar whose right half is
    accent-coloured, with a white 4 px marker at the modulated value; nothing
    while no modulator is shown for Freeze.
    Threads: message thread only. */
class TVKVocoderFreezeButtonModLines final : public TVKModulationLines
{
public:
    explicit TVKVocoderFreezeButtonModLines (TVKProcessorInterface* processorToUse);

    void resized() override;
    void drawModulatedValue (juce::Graphics& g, const TVKModulationDisplayState& state) override;

    static inline const juce::Rectangle<float> barArea { 18.0f, 48.0f, 134.0f, 4.0f };
};
