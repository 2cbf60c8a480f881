#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKEffectDisplayValues.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKParameterControlBase.h"

class TVKMultiBandCompressorDisplay;

/** One band of the multiband display: the downward and upward threshold
    lines on a -66 to +6 dB scale, fans of fading lines whose spacing shows
    the two ratios, the highlight of what is hovered or dragged and a stereo
    meter in the middle. Dragging edits the four values (between the lines
    both thresholds), Ctrl-click bypasses one side. The band covers the whole
    display and reacts only inside bandBounds.

    Threads: message thread only. */
class TVKMultiBandCompressorDisplayBand final : public TVKComponent, public juce::SettableTooltipClient
{
public:
    /** One editable value: a parameter binding and its area, not a component
        (the band alone takes the mouse). */
    class Control final : public TVKParameterControlBase
    {
    public:
        Control (TVKProcessorInterface* processorToUse, TVKMultiBandCompressorDisplayBand& owner, bool threshold);

        void parameterValueChanged (float normalisedValue, float plainValue) override;

        [[nodiscard]] bool isAttached() const noexcept { return parameter != nullptr; }

        bool isThreshold;
        juce::Rectangle<float> bounds;
        float dragStartValue = 0.0f;
        TVKMultiBandCompressorDisplayBand* band;
    };

    /** Two 4 px bars (left, right input peaks) with output peak markers,
        -60 dB at the bottom and +12 dB at the top, smoothed per frame. */
    class Meter final : public TVKComponent
    {
    public:
        using Band = TVKBandMeterReadings::Band;

        Meter (TVKProcessorInterface* processorToUse, std::function<Band()> source);

        void paint (juce::Graphics& g) override;
        void vBlankCallback() override;

        std::function<Band()> levelSource;
        Band smoothed;

        static inline const juce::Colour barColour { TVKColours::grey5 };
        static inline const juce::Colour markerColour { TVKColours::grey2 };
        static inline const juce::Colour clipColour { TVKColours::red1 };
    };

    TVKMultiBandCompressorDisplayBand (TVKProcessorInterface* processorToUse, TVKMultiBandCompressorDisplay& owner);
    ~TVKMultiBandCompressorDisplayBand() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Threshold strips and ratio areas from the thresholds' values. */
    void updateControlBounds();
    void updateHover (juce::Point<float> position);
    void updateValueLabels();
    [[nodiscard]] float computeDragValue (const Control& control, float y, float mouseDownY, bool invert) const;
    /** Writes a threshold, carrying the other one along so that upward <= downward. */
    void setThresholdKeepingOrder (Control& control, float value);
    void setControlValue (Control& control, float plainValue);

    /** The reading of this band from the node, zeros without one. */
    [[nodiscard]] Meter::Band readMeterLevels() const;

    /** y of a threshold in dB within a height: -66 dB at the bottom, +6 dB at the top. */
    [[nodiscard]] static float yForThreshold (float decibels, float height) noexcept;

    std::unique_ptr<Control> upwardRatioControl;
    std::unique_ptr<Control> downwardRatioControl;
    std::unique_ptr<Control> upwardThresholdControl;
    std::unique_ptr<Control> downwardThresholdControl;
    std::unique_ptr<Meter> meter;
    Control* downwardDragTarget = nullptr;
    Control* upwardDragTarget = nullptr;
    juce::Identifier upwardBypassProperty;
    juce::Identifier downwardBypassProperty;
    juce::Rectangle<float> bandBounds;
    int nodeID = -1;
    std::uint64_t bandIndex = unboundBand;
    TVKMultiBandCompressorDisplay* display;
    bool fineDrag = false;
    /** y the drag measures from: the press, or where Shift last changed. */
    float dragOrigin = 0.0f;

    static constexpr std::uint64_t unboundBand = 4;
    static constexpr float strip = 12.0f;
    static constexpr int meterWidth = 10;
    static inline const juce::Colour activeColour { TVKColours::violet2 };
    static inline const juce::Colour bypassedFillColour { TVKColours::grey8 };
    static inline const juce::Colour bypassedLineColour { TVKColours::grey7 };

private:
    [[nodiscard]] bool areControlsAttached() const noexcept;
    [[nodiscard]] bool readBypass (const juce::Identifier& property) const;
    /** Sets the drag targets by the hit order at a point. */
    void chooseTargets (juce::Point<float> position);
    void captureDragStart();
    [[nodiscard]] bool isDisplayEnabled() const;

    JUCE_DECLARE_NON_COPYABLE (TVKMultiBandCompressorDisplayBand)
};
