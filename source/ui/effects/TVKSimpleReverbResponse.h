#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKEffectReadout.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The reverb's early diffusion as sixteen taps: a short bar where the sound
    reaches each of four lines of the four diffusion stages, with a faint
    tail as long as the decay. Taps alternate above and below the centre
    line, later stages are drawn lower, and the time axis follows a square
    root over 0.75 s, which spreads the early taps apart.

    Built unbound with its frame callback on; the reverb panel points `node`
    at the reverb's readout. It repaints when the reverb publishes new taps
    and draws nothing while the reverb is not prepared. It takes no clicks.

    Threads: message thread only. */
class TVKSimpleReverbResponse : public TVKComponent
{
public:
    using TapTimes = std::array<std::array<float, TVKReverbTaps::numLines>, TVKReverbTaps::numStages>;

    /** Where a tap was last drawn: its bar (x0 .. x0 + 2) with its height and
        side, and the end of its tail. */
    struct DrawnTap
    {
        int stage = 0, line = 0;
        float x0 = 0.0f, tailEnd = 0.0f, height = 0.0f;
        bool above = true;
    };

    explicit TVKSimpleReverbResponse (TVKProcessorInterface* processorToUse);
    ~TVKSimpleReverbResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** Each tap's time in seconds: its line's delay plus the times of the
        same line in every earlier stage; zeros without a rate. */
    [[nodiscard]] static TapTimes tapTimesOf (const TVKReverbTaps& taps) noexcept;
    /** The tail of a decay: decay^4 x 1.9 + 0.1 seconds. */
    [[nodiscard]] static float tailSeconds (float decay) noexcept;
    /** A stage's share of the full bar height for a tilt. */
    [[nodiscard]] static float stageHeight (int stage, float tilt) noexcept;
    /** The column of a time on the square-root axis of 0.75 s from origin. */
    [[nodiscard]] static float timeToX (float seconds, float origin, juce::Rectangle<int> plot) noexcept;

    juce::ColourGradient barGradient;
    /** Not owned: the reverb's readout. */
    TVKEffectReadout* node = nullptr;
    TapTimes tapTimes {};
    /** The taps as last drawn. */
    TVKReverbTaps reverbSettings;
    juce::Rectangle<int> plotArea;
    float timeOrigin = 0.0f;
    /** The sixteen taps of the last paint; empty when it drew none. */
    std::vector<DrawnTap> drawnTaps;

    static constexpr float axisSeconds = 0.75f;
    static inline const juce::Colour firstBarColour { TVKColours::violet1 };
    static inline const juce::Colour lastBarColour { TVKColours::purple1 };
    static constexpr juce::uint8 barAlpha = 0xE6;
    static inline const juce::Colour tailStartColour { TVKColours::violet2 };
    static inline const juce::Colour tailEndColour { TVKColours::blue2 };

private:
    void drawTap (juce::Graphics& g, int stage, int line, bool above);

    bool shownPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSimpleReverbResponse)
};
