#pragma once

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"

/** The preview tile of the curve tools: the pointer arrow for the editing
    tool, or one cell of the shape a drawing tool stamps, drawn by that same
    tool on a private flat line at every paint. Ignores the mouse. */
class TVKClickableWavetableSingleStepDisplay_Synth final : public TVKClickableWavetableComponent
{
public:
    /** `previewWavetable` (one cell across, two levels) belongs to the caller and outlives the tile. */
    TVKClickableWavetableSingleStepDisplay_Synth (TVKProcessorInterface* processorToUse,
                                                  TVKClickableWavetable* previewWavetable);
    ~TVKClickableWavetableSingleStepDisplay_Synth() override;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The end heights (0 top, 1 bottom) of the flat line a mode's tool is applied to. */
    static std::pair<float, float> startHeights (int mode) noexcept;

    /** The tile's curve for a mode, as paint builds it. */
    void buildPreviewCurve();

    /** The rectangle the pointer arrow is drawn within. */
    juce::Rectangle<float> pointerArea() const;

    static inline const juce::Colour tileColour { TVKColours::grey9 };
    static inline const juce::Colour outlineColour { TVKColours::grey8 };
    static inline const juce::Colour shapeColour { TVKColours::violet2 };

    juce::Path outlinePath;
    int displayedMode = 0;
    float displaySlopeAmount = 0.5f;
    TVKSVGIcon pointerIcon;
};
