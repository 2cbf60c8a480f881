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
    at the reverb's readout. When the reverb publishes new taps a frame lays
    them out and repaints only the taps that moved, once one of them has
    moved visibly (visibleMovePx); it draws nothing while
    the reverb is not prepared. It takes no clicks.

    Threads: message thread only. */
class TVKSimpleReverbResponse : public TVKComponent
{
public:
    using TapTimes = std::array<std::array<float, TVKReverbTaps::numLines>, TVKReverbTaps::numStages>;

    /** Where a tap was last laid out to be drawn: its bar (x0 .. x0 + 2) with
        its height and side, the end of its tail and the tail's bend. */
    struct DrawnTap
    {
        int stage = 0, line = 0;
        float x0 = 0.0f, tailEnd = 0.0f, height = 0.0f;
        bool above = true;
        float bend = 0.0f;

        [[nodiscard]] bool operator== (const DrawnTap& other) const noexcept;
        [[nodiscard]] bool operator!= (const DrawnTap& other) const noexcept { return ! (*this == other); }
        /** The same tap with its edges less than visibleMovePx apart. */
        [[nodiscard]] bool looksLike (const DrawnTap& other) const noexcept;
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
    /** The sixteen taps of the last layout (a frame's, or a paint's of its
        own); empty when there are none to draw. */
    std::vector<DrawnTap> drawnTaps;

    static constexpr float axisSeconds = 0.75f;
    /** A move of a tap's edge smaller than this (in pixels) is not redrawn. */
    static constexpr float visibleMovePx = 0.25f;
    static inline const juce::Colour firstBarColour { TVKColours::violet1 };
    static inline const juce::Colour lastBarColour { TVKColours::purple1 };
    static constexpr juce::uint8 barAlpha = 0xE6;
    static inline const juce::Colour tailStartColour { TVKColours::violet2 };
    static inline const juce::Colour tailEndColour { TVKColours::blue2 };

    /** The pixels a tap covers. */
    [[nodiscard]] juce::Rectangle<float> areaOf (const DrawnTap& tap) const noexcept;

private:
    /** The newest taps the reverb published, as they would be drawn. */
    void layOutTaps (std::vector<DrawnTap>& taps);
    [[nodiscard]] DrawnTap layOutTap (int stage, int line, bool above) const noexcept;
    void drawTap (juce::Graphics& g, const DrawnTap& tap) const;
    [[nodiscard]] float midline() const noexcept;

    bool shownPrepared = false;
    /** A frame laid the taps out for the paint it asks for. */
    bool laidOut = false;
    std::vector<DrawnTap> newTaps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSimpleReverbResponse)
};
