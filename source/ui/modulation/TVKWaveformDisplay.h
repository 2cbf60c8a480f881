#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/oscillators/TVKMorphingLFO.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

struct TVKModulationSourceReadout;

/** One cycle of a morphing LFO with where the LFO stands now, and while the
    phase or fade readout is dragged a preview bar at the phase with the
    fade's wedge. The cycle is drawn by an LFO object of its own, given the
    node's settings; the live place comes from the node's readout.

    Threads: message thread only. */
class TVKWaveformDisplay : public TVKComponent
{
public:
    explicit TVKWaveformDisplay (TVKProcessorInterface* processorToUse);

    /** The settings the cycle is drawn with (shape, random amount, level,
        discrete shape); phase, fade and random values are the display's. */
    struct Settings
    {
        float shape = 0.0f;
        float randomAmount = 0.0f;
        float level = 1.0f;
        bool discreteShape = false;
    };

    void setSettings (const Settings& newSettings);
    /** Where the live position, value and fade gain come from; null: none shown. */
    void setReadout (TVKModulationSourceReadout* readoutToShow) noexcept { readout = readoutToShow; }
    /** Asked at every paint for the node's present settings; unset keeps the last. */
    std::function<Settings()> settingsSource;
    /** Whether the wedge is left out (trigger mode "Free"). */
    std::function<bool()> isFreeRunning;

    void paint (juce::Graphics& g) override;
    void vBlankCallback() override;

    /** The evaluated cycle at `width` points, 0 to 1, unscaled by the fade. */
    [[nodiscard]] std::vector<float> evaluateCycle (int width);

    bool previewActive = false;
    float phasePreview = 0.0f;
    float fadeCycles = 0.0f;

    static inline const juce::Colour strokeColour { TVKColours::violet2 };
    static inline const juce::Colour referenceColour { TVKColours::grey7 };
    static inline const juce::Colour positionColour { TVKColours::purple1 };
    static inline const juce::Colour previewColour { TVKColours::cyan2 };
    static constexpr int topMargin = 24;

private:
    TVKMorphingLFO lfo;
    TVKModulationSourceReadout* readout = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKWaveformDisplay)
};
