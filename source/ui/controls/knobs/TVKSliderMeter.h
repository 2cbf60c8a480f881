#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKComponent.h"

class TVKKnobLayerBase;
struct TVKLevelReadout;

/** The two-channel output meter inside a meter slider's track: a fast level
    bar and a slower hold bar per channel, and a red clip marker that fades
    over one second. It spans as many decibels as its knob parameter's range,
    ending at 0 dBFS, and reads the level values of that parameter's node
    once per frame (single floats the audio thread keeps current, no lock).

    It binds to the node on its first showing frame and keeps it; while
    hidden it rests at its floor.

    Threads: message thread only. */
class TVKSliderMeter : public TVKComponent
{
public:
    /** ownerTrackToUse is the track that holds the meter; through its knob
        the meter reaches the parameter. */
    explicit TVKSliderMeter (TVKKnobLayerBase& ownerTrackToUse);
    ~TVKSliderMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** What a new reading repaints: the two bars, not the track around them. */
    [[nodiscard]] juce::Rectangle<int> getBarsArea() const;

    static constexpr float levelFallDbPerSecond = 90.0f;
    static constexpr float holdFallDbPerSecond = 45.0f;

    bool isHorizontal = true;
    float minDb = -60.0f;
    float maxDb = 0.0f;
    float clipThreshold = 1.0f;
    float levelA = -60.0f;
    float levelB = -60.0f;
    float holdA = -60.0f;
    float holdB = -60.0f;
    float smoothedA = 0.0f;
    float smoothedB = 0.0f;
    float clipAlphaA = 0.0f;
    float clipAlphaB = 0.0f;
    float clipTimerA = 1.0f;
    float clipTimerB = 1.0f;
    juce::StringArray levelNamesA;
    juce::StringArray levelNamesB;
    /** Not owned; the level values the parameter's node publishes (its
        named meter values), which live as long as the node. */
    const TVKLevelReadout* sourceNode = nullptr;
    bool needsRepaint = true;
    juce::Rectangle<float> barA;
    juce::Rectangle<float> barB;
    /** Not owned; the track holds the meter by value. */
    TVKKnobLayerBase* ownerTrack;

private:
    void resetToFloor();
    void bindToNode();
    float readLevel (const juce::String& name) const noexcept;
    void updateChannel (const juce::StringArray& names, float dt, float& level, float& hold, float& smoothed,
                        float& clipAlpha, float& clipTimer);
    juce::Rectangle<float> barFor (float value, juce::Rectangle<float> bar) const;
    void fillClipMarker (juce::Graphics& g, float alpha, juce::Rectangle<float> bar) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSliderMeter)
};
