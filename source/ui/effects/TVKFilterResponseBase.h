#pragma once

#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/pads/TVKXYPad.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** A filter's magnitude response for both stereo channels as two filled
    curves over a 1000:1 logarithmic frequency axis, with a pad over the whole
    display (cut-off across, resonance up and down; the wheel over the thumb
    moves the third parameter). A subclass supplies the magnitudes, whether
    they changed and whether the filter runs; the curves are recomputed once
    per frame only on a change or when the filter starts or stops running, and
    vanish while it does not run; the display repaints only where they moved.

    Threads: message thread only. */
class TVKFilterResponseBase : public TVKComponent
{
public:
    /** The pad: the display's logarithmic axis across, a value label of the x parameter. */
    class XYPad : public TVKXYPad
    {
    public:
        using TVKXYPad::TVKXYPad;

        float valueToX (float value) override;
        float xToValue (float x) override;
        /** A light tab at the top right with the x parameter's value text. */
        void drawValueReadout (juce::Graphics& g) override;
    };

    explicit TVKFilterResponseBase (TVKProcessorInterface* processorToUse);
    ~TVKFilterResponseBase() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** Fills the area under an open curve and strokes the curve. */
    virtual void drawResponsePath (juce::Graphics& g, const juce::Path& curve);
    /** Whether the source changed since the last call (the call consumes the change). */
    virtual bool hasResponseChanged() = 0;
    /** Whether the source is processing: curves show only then. */
    virtual bool isResponseActive() = 0;
    /** Linear magnitudes (left, right) at a frequency. */
    virtual std::pair<float, float> getMagnitudes (float frequencyHz) = 0;

    /** The level of a magnitude on the plot, never below minDecibels - 10. */
    [[nodiscard]] float levelOf (float magnitude) const noexcept;

    std::unique_ptr<XYPad> xyPad;
    juce::Rectangle<float> plotArea;
    float minFrequency = 20.0f;
    float maxFrequency = 20000.0f;
    float minDecibels = -36.0f;
    float maxDecibels = 36.0f;
    juce::Path leftPath;
    juce::Path rightPath;
    bool drawsRightChannel = true;
    bool wasActive = true;

    static inline const juce::Colour curveColour { TVKColours::violet1 };
    static constexpr float curveThickness = 2.0f;
    /** How far a curve's stroke and its mitred joints reach past its points, with a pixel of antialiasing. */
    static constexpr float curveMargin = 4.0f * curveThickness + 1.0f;
    /** Levels under the plot's floor are held this far below it. */
    static constexpr float floorMarginDb = 10.0f;

private:
    /** New curves, and the box of what moved in them. */
    void recomputeCurves (juce::Rectangle<float>& changed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKFilterResponseBase)
};
