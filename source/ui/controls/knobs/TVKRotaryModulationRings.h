#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "ui/controls/knobs/TVKKnobLayerBase.h"
#include "ui/kit/TVKColours.h"

/** The upper layer of a rotary knob: the value track lit up to the
    parameter's modulated value, an indicator line at the knob's own value and
    one ring for the connection of the modulator its container shows, with the
    depth range, live amount and end marks when that connection's depth is
    itself modulated. Everything is recomputed at each paint.

    Threads: message thread. The modulated value is a relaxed atomic the audio
    thread writes; the live amount comes from the knob's per-frame snapshot. */
class TVKRotaryModulationRings : public TVKKnobLayerBase,
                                 public TVKModulationManager::Listener,
                                 public TVKModulationHighlightState::Listener
{
public:
    explicit TVKRotaryModulationRings (TVKProcessorInterface* processorToUse);
    ~TVKRotaryModulationRings() override;

    void paint (juce::Graphics& g) override;
    void connectionBypassChanged (int parameterIndex, int modulator) override;
    void modulationHighlightChanged() override;

    /** Strokes the ring's arc for a span of the sweep from the value
        (centred on it when bipolar). */
    void drawAmountArc (juce::Graphics& g, bool bipolar, float radius, float span, juce::Colour colour);
    /** Strokes the short marks at the ends of a span. */
    void drawDepthMarks (juce::Graphics& g, bool bipolar, float radius, float span, juce::Colour colour);

    /** Sets centre, stroke widths, gap, face diameter and track radius for a
        rotary style 0 to 5. */
    void setGeometryForStyle (int style);

    /** The modulator the knob's container shows on its modulation slider,
        -1 for none. The container supplies it; a knob without one draws no
        ring. */
    std::function<int()> shownModulator;

    juce::Point<float> centre;
    float ringRadius = 0.0f;
    float ringThickness = 0.0f;
    float ringGap = 0.0f;
    float trackThickness = 0.0f;
    float valueProportion = 0.0f;
    float valueAngle = 0.0f;
    float modulatedAngle = 0.0f;
    float faceDiameter = 0.0f;
    float trackRadius = 0.0f;
    juce::Path trackPath;
    bool showsEmphasisedModulator = false;

    static inline const juce::Colour trackColour { TVKColours::grey5 };
    static inline const juce::Colour lightColour { TVKColours::grey3 };
    static constexpr juce::uint32 markColour = 0x801E1E1E;

private:
    float angleOf (float proportion) const;
    void strokeArc (juce::Graphics& g, float radius, float from, float to, juce::Colour colour);
    int getShownModulator() const;
    bool isEmphasised (int modulator) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKRotaryModulationRings)
};
