#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKShadowRenderer.h"

/** What every rotary face shares: the value's proportion and angle, written
    at each paint, and the drawing steps the faces are built from. Faces only
    draw; modulation is the rings' layer. Threads: message thread only. */
class TVKRotaryFaceBase : public TVKKnobLayerBase
{
public:
    TVKRotaryFaceBase (TVKProcessorInterface* processorToUse, juce::Point<float> centreToUse, float diameter);
    ~TVKRotaryFaceBase() override;

    juce::Point<float> centre;
    float valueProportion = 0.0f;
    float valueAngle = 0.0f;
    float faceDiameter;

    static inline const juce::Colour pointerColour { TVKColours::grey3 };

    /** The face disc inset by half a percent of the knob's width on each
        side: the shape the face shadows are cast from. Needs the knob. */
    juce::Path insetFacePath() const;

protected:
    /** Reads the knob's value; false without a knob. */
    bool updateValue();
    juce::Path disc (float diameter) const;
    juce::ColourGradient verticalGradient (float diameter, juce::Colour top, juce::Colour bottom) const;
    void drawShadowOf (juce::Graphics& g, TVKShadowRenderer& renderer, const juce::Path& path) const;
    void drawSheen (juce::Graphics& g, float diameter, int margin, const juce::ColourGradient& stops,
                    float rotation) const;
    void drawPointer (juce::Graphics& g, float r1, float r2, float width) const;

    static void initShadow (TVKShadowRenderer& renderer, juce::uint32 colour, int x, int y, int radius);
    /** A gradient of evenly spaced stops alternating between two colours. */
    static juce::ColourGradient alternatingStops (juce::Colour x, juce::Colour y,
                                                  std::initializer_list<double> positions);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKRotaryFaceBase)
};

/** A mini steel face; the dark and light ones differ only in the sheen. */
class TVKRotarySteelMiniKnob : public TVKRotaryFaceBase
{
public:
    TVKRotarySteelMiniKnob (TVKProcessorInterface* processorToUse, juce::Colour sheenX, juce::Colour sheenY);
    ~TVKRotarySteelMiniKnob() override;
    void paint (juce::Graphics& g) override;

    TVKShadowRenderer faceShadowA, faceShadowB, capShadow;

private:
    const juce::Colour sheenX, sheenY;
};

class TVKRotaryDarkSteelMiniKnob final : public TVKRotarySteelMiniKnob
{
public:
    explicit TVKRotaryDarkSteelMiniKnob (TVKProcessorInterface* processorToUse);
};

class TVKRotaryLightSteelMiniKnob final : public TVKRotarySteelMiniKnob
{
public:
    explicit TVKRotaryLightSteelMiniKnob (TVKProcessorInterface* processorToUse);
};

/** The macro faces: face, bezel, cap with its rim lights, sheen and pointer. */
class TVKRotaryMacroKnobBase : public TVKRotaryFaceBase
{
public:
    struct Sizes
    {
        float centreX, centreY, face;
        juce::uint32 faceTop;
        float bezel, cap, sheen, pointerFrom, pointerTo, pointerWidth;
        bool offsetRimLights;
        int shadowBX, shadowBY, shadowBRadius;
    };

    TVKRotaryMacroKnobBase (TVKProcessorInterface* processorToUse, const Sizes& sizes);
    ~TVKRotaryMacroKnobBase() override;
    void paint (juce::Graphics& g) override;

    TVKShadowRenderer faceShadowA, faceShadowB, capShadow;

private:
    const Sizes sizes;
};

class TVKRotaryMacroLargeKnob final : public TVKRotaryMacroKnobBase
{
public:
    explicit TVKRotaryMacroLargeKnob (TVKProcessorInterface* processorToUse);
};

class TVKRotaryMacroSmallKnob final : public TVKRotaryMacroKnobBase
{
public:
    explicit TVKRotaryMacroSmallKnob (TVKProcessorInterface* processorToUse);
};

/** A notched gear over a shaded base; the gear turns with the value. */
class TVKRotaryGearKnob final : public TVKRotaryFaceBase
{
public:
    explicit TVKRotaryGearKnob (TVKProcessorInterface* processorToUse);
    ~TVKRotaryGearKnob() override;
    void paint (juce::Graphics& g) override;

    /** A 32-unit disc with six round notches 60 degrees apart, one at the top. */
    static juce::Path createGearIcon();

    juce::Path gearOutline;
    TVKShadowRenderer baseShadow, gearShadow;
};
