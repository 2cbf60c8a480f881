#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The kit's busy spinner: eight dots on a circle, one lit at a time, the
    light running clockwise once a second with a fading trail. The owner
    places, shows and hides it, starts it and stops it by switching the
    per-frame hook off; the spinner never changes its own visibility.

    The phase advances by the configured frame interval per hook, not by the
    time that passed, so missed frames slow the cycle down.

    Threads: message thread only. */
class TVKLoadingAnimation final : public TVKComponent
{
public:
    explicit TVKLoadingAnimation (TVKProcessorInterface* processorToUse);

    /** Restarts the cycle with the head at the top and switches the per-frame
        hook on (once, however often it is called). */
    void start();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    static constexpr int numDots = 8;
    static constexpr float cycleMs = 1000.0f;

    /** Laid out by resized: index 0 at the top, then clockwise. */
    std::array<juce::Rectangle<float>, numDots> dotBounds {};
    /** Diameter of every dot; owners set it before the spinner is laid out. */
    float dotSize = 12.0f;
    /** Position in the cycle, 0 <= phaseMs < cycleMs. */
    float phaseMs = 0.0f;

    static inline const juce::Colour baseColour { TVKColours::grey5 };
    static inline const juce::Colour litColour { TVKColours::grey2 };
};
