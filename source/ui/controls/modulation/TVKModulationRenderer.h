#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

class TVKModulationSlider;
class TVKModulationAssignmentDropdown;

/** One range of normalised values (0 to 1 is the parameter's range) from
    `from` towards `to`; `to` may lie below `from`. */
struct TVKModulationSpan
{
    float from = 0.0f;
    float to = 0.0f;

    bool operator== (const TVKModulationSpan& other) const { return from == other.from && to == other.to; }
    bool operator!= (const TVKModulationSpan& other) const { return ! (*this == other); }
};

/** What one frame shows of the modulation reaching a parameter, for its
    shown modulator: the static range, the depth range and the part of it the
    depth modulation reaches now, the depth marks, the base and modulated
    values and the connection's colours. With no modulator shown every value
    is 0, every optional part absent and both colours transparent.

    Threads: message thread (a plain value built at each paint). */
struct TVKModulationDisplayState
{
    TVKModulationSpan range;
    std::optional<TVKModulationSpan> upperDepth;
    std::optional<TVKModulationSpan> lowerDepth;
    std::optional<TVKModulationSpan> upperLive;
    std::optional<TVKModulationSpan> lowerLive;
    std::optional<std::vector<float>> depthMarks;
    float value = 0.0f;
    float modulatedValue = 0.0f;
    /** Range and live reach. */
    juce::Colour firstColour { 0x00000000 };
    /** Depth range. */
    juce::Colour secondColour { 0x00000000 };

    bool operator== (const TVKModulationDisplayState& other) const;
    bool operator!= (const TVKModulationDisplayState& other) const { return ! (*this == other); }
};

/** Shows, beside a control, the modulation reaching the control's parameter:
    owns that parameter's modulation slider and assignment dropdown, and at
    every paint gathers a display record for the modulator the highlight state
    shows for the parameter and hands it to the two drawing hooks, which draw
    nothing here. It repaints once per display frame when what it would show
    has changed, so connections, amounts, highlight and the engine's live
    values appear within a frame without any listener.

    Threads: message thread. The modulated value and the nodes' live amounts
    are written by the audio thread and read here one float at a time, so a
    frame may mix values of different blocks. */
class TVKModulationRenderer : public TVKComponent
{
public:
    explicit TVKModulationRenderer (TVKProcessorInterface* processorToUse);
    ~TVKModulationRenderer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    virtual void drawModulationRange (juce::Graphics&, const TVKModulationDisplayState&) {}
    virtual void drawModulatedValue (juce::Graphics&, const TVKModulationDisplayState&) {}

    /** Points the slider and the dropdown at the modulator shown for the
        parameter: the slider edits that connection's amount, the dropdown
        shows while two or more modulators are connected. */
    void updateShownModulator();

    /** The record the hooks get now; all zero without a shown modulator. */
    [[nodiscard]] TVKModulationDisplayState buildDisplayState();

    /** Selects the parameter in the modulation matrix with this renderer's
        area in the editor (the dropdown runs it before opening the matrix). */
    void selectParameterInMatrix();

    /** Catalogue index of the parameter shown; -1 paints nothing. The owner sets it. */
    int parameterIndex = -1;

    std::unique_ptr<TVKModulationSlider> modulationSlider;
    std::unique_ptr<TVKModulationAssignmentDropdown> assignmentDropdown;

    static constexpr int defaultSliderSize = 15;

private:
    /** What the last frame's check saw; repaints happen only on a change. */
    std::optional<TVKModulationDisplayState> lastShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulationRenderer)
};

/** Where a modulation drawing goes: nowhere, a fixed area, or an area worked
    out from the component's local bounds at each paint. */
using TVKModulationArea =
    std::variant<std::monostate, juce::Rectangle<float>, std::function<juce::Rectangle<float> (juce::Rectangle<int>)>>;

/** The renderer's two drawings as bars: a range bar (track, static range,
    depth range, live reach, depth marks) and a value indicator from the base
    value to the modulated value, either a plain pill or a light bar on a
    track with a notch at the modulated value. Both run left to right, or
    bottom to top in an area taller than wide.

    Threads: message thread. */
class TVKModulationLines : public TVKModulationRenderer
{
public:
    TVKModulationLines (TVKProcessorInterface* processorToUse, TVKModulationArea rangeAreaToUse,
                        TVKModulationArea valueAreaToUse, bool valueWithTrackToUse);
    ~TVKModulationLines() override;

    void drawModulationRange (juce::Graphics& g, const TVKModulationDisplayState& state) override;
    void drawModulatedValue (juce::Graphics& g, const TVKModulationDisplayState& state) override;

    /** The area a provider gives for this component now; empty for none. */
    [[nodiscard]] std::optional<juce::Rectangle<float>> resolveArea (const TVKModulationArea& area) const;

    TVKModulationArea rangeArea;
    TVKModulationArea valueArea;
    bool valueWithTrack = false;

    static inline const juce::Colour trackColour { TVKColours::grey5 };
    static inline const juce::Colour markColour { TVKColours::grey10 };
    static inline const juce::Colour pillColour { TVKColours::grey4 };
    static inline const juce::Colour lightColour { TVKColours::grey2 };
    /** Length of the light bar beyond the modulated value, in pixels along the bar. */
    static constexpr float notchLength = 3.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulationLines)
};

/** The bar of one span inside `bounds` along its long side (bottom-up when
    taller than wide), rounded by half the short side only at the end the span
    points to; a zero-length span points up or right. */
juce::Path makeModulationBarPath (const TVKModulationSpan& span, juce::Rectangle<float> bounds);
