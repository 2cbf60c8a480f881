#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** Chooses the carrier's resynthesis character (node 26's "OscillatorMode",
    ids 1 to 15) from a dropdown of three groups or with two arrows, and shows
    the character's picture below, sliding the old one out and the new one in
    like a carousel. A press on the picture opens the menu. An id outside the
    list shows neither a picture nor a name.
    Threads: message thread only. */
class TVKSynthModeDropdown final : public TVKComponent,
                                   public TVKValueTreeControlBase,
                                   public juce::SettableTooltipClient
{
public:
    explicit TVKSynthModeDropdown (TVKProcessorInterface* processorToUse);
    ~TVKSynthModeDropdown() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override { repaint(); }
    void handleMessage (const TVKMessage* message) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    struct ModeEntry
    {
        int group;
        int id;
    };

    /** One character's picture on its way through the band. */
    struct ModeIcon
    {
        int mode = 0;
        juce::int64 startTime = 0;
        TVKSVGIcon icon;
        juce::Image glow;
        bool animating = false;
        /** Moving upwards. */
        bool forward = true;
        juce::Point<float> startPosition;
        juce::Point<float> drawnPosition;
    };

    /** Writes the previous or next character in menu order, wrapping, inside a fade. */
    void stepMode (bool next);
    /** Queues the picture of the character the property now holds. */
    void startModeTransition();

    /** Menu order. */
    static const std::array<ModeEntry, 15>& modeList();
    /** The position of an id in the menu order, -1 when it is not there. */
    [[nodiscard]] static int positionOf (int id);
    [[nodiscard]] int currentMode();

    static constexpr int carrierNode = TVKConstants::carrierProcessorNode;
    static inline const juce::Identifier modeProperty { "OscillatorMode" };
    static constexpr float restY = 66.0f;
    static constexpr int barHeight = 36;
    static constexpr int arrowSize = 24;
    static constexpr int glowRadius = 4;

    std::unordered_map<int, ModeIcon> icons;
    std::deque<ModeIcon> queue;
    std::unique_ptr<TVKDropdown> dropdown;
    std::unique_ptr<TVKButton> leftArrow;
    std::unique_ptr<TVKButton> rightArrow;
    juce::Point<float> restPoint { 0.0f, restY };
    juce::Rectangle<int> band;
    float bandHeight = 0.0f;
    /** Pixels per second. */
    float speed = 0.0f;
    juce::Path overlayPath;
    juce::ColourGradient overlayGradient;
    int lastShownMode = 0;

    /** Wall-clock milliseconds; tests drive it. */
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSynthModeDropdown)
};
