#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/pads/TVKXYPad.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

struct TVKEffectReadout;

/** The magnitude response of an effect's band filter (delay, distortion,
    reverb) as a filled curve over a 1000:1 logarithmic axis from 19 Hz to
    22050 Hz, -36 dB at the bottom edge and +12 dB at the top, with a pad over
    the whole display that moves the band: across its centre frequency, up
    and down its width.

    Built unbound; the owning panel points `bandpass` at its node's readout,
    switches on the per-frame callback and binds the pad. Each frame it
    repaints only when the node has published new coefficients, which it
    reads as the node's consistent copy; it draws nothing of the curve while
    the node is not prepared.

    Threads: message thread only. */
class TVKVariableBandpassDisplay : public TVKComponent
{
public:
    /** The pad: the display's logarithmic axis across, linear up and down. */
    class XYPad : public TVKXYPad
    {
    public:
        using TVKXYPad::TVKXYPad;

        float valueToX (float value) override;
        float xToValue (float x) override;
    };

    explicit TVKVariableBandpassDisplay (TVKProcessorInterface* processorToUse);
    ~TVKVariableBandpassDisplay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    /** Fills and strokes the closed curve. */
    virtual void drawResponsePath (juce::Graphics& g, const juce::Path& path);

    /** The axis position (0..1) of a frequency, and its inverse, over (start, end). */
    [[nodiscard]] static float positionOf (float frequencyHz, float start, float end) noexcept;
    [[nodiscard]] static float frequencyAt (float position, float start, float end) noexcept;

    /** Not owned: the readout of the node whose band filter is drawn. */
    TVKEffectReadout* bandpass = nullptr;
    /** Per column: (column, frequency in Hz), one past each edge's pixel. */
    std::vector<std::pair<float, float>> columnFrequencies;
    juce::Path outline;
    /** -36 dB: magnitudes below it are drawn under the bottom edge. */
    float floorGain = 0.015848929f;
    std::unique_ptr<XYPad> xyPad;
    juce::Colour curveColour { TVKColours::violet2 };
    float curveThickness = 1.0f;
    juce::Colour fillTopColour { 0x808D7AFF };
    juce::Colour fillBottomColour { 0x008D7AFF };
    float cornerSize = 8.0f;
    bool roundTopLeft = false, roundTopRight = false, roundBottomLeft = false, roundBottomRight = false;

    static constexpr float startHz = 19.0f;
    static constexpr float endHz = 22050.0f;
    static constexpr float floorDb = -36.0f;
    static constexpr float spanDb = 48.0f;

private:
    /** Whether the node is prepared and has published its filter. */
    [[nodiscard]] bool hasResponse();

    bool shownPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVariableBandpassDisplay)
};
