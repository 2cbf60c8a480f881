#pragma once

#include <array>
#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKMultiBandCompressorDisplay;
class TVKMultiBandCompressorDisplayBand;
class TVKNodeFace;

/** One crossover handle of the multiband display: a 12 px strip around the
    crossover frequency on the display's 20 Hz to 20 kHz axis, covering the
    whole display but taking the mouse only on its strip. Dragging puts the
    frequency under the pointer, one host gesture per step; with three bands
    the two crossovers keep an octave apart.

    Threads: message thread only. */
class TVKMultiBandCompressorDisplayCrossover final : public TVKComponent,
                                                     public TVKParameterControlBase,
                                                     public juce::SettableTooltipClient
{
public:
    TVKMultiBandCompressorDisplayCrossover (TVKProcessorInterface* processorToUse,
                                            TVKMultiBandCompressorDisplay& owner);
    ~TVKMultiBandCompressorDisplayCrossover() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterTextChanged() override;

    /** The only way the crossover writes its parameter: limited by the
        neighbours (three bands), snapped to the parameter's range, one
        gesture when it changes anything. */
    void setFrequency (float hz);
    /** Puts the parameter's text into the upper label, over the handle. */
    void showValueLabel();

    juce::Rectangle<float> handleBounds;
    /** The attached parameter's mapping when it was attached. */
    juce::NormalisableRange<double> range { 0.0, 1.0 };
    TVKMultiBandCompressorDisplay* display;
    TVKMultiBandCompressorDisplayCrossover* lowerNeighbour = nullptr;
    TVKMultiBandCompressorDisplayCrossover* upperNeighbour = nullptr;

    static constexpr float handleWidth = 12.0f;
    static inline const juce::Colour handleColour { TVKColours::grey1 };
    static constexpr juce::uint8 disabledHandleAlpha = 0xBF;

private:
    [[nodiscard]] bool isDisplayEnabled() const;

    JUCE_DECLARE_NON_COPYABLE (TVKMultiBandCompressorDisplayCrossover)
};

/** The multiband compressor's interactive picture: one to three bands
    ("NumberOfBands" of the node) between up to two crossover handles on a
    20 Hz to 20 kHz axis, and the value labels of whatever is hovered or
    dragged, drawn over everything.

    Threads: message thread only. */
class TVKMultiBandCompressorDisplay final : public TVKComponent, public TVKValueTreeControlBase
{
public:
    /** A value label: empty text draws nothing; a hidden one stays stored. */
    struct ValueLabel
    {
        juce::String text;
        juce::Rectangle<float> bounds;
        bool hidden = false;

        [[nodiscard]] bool operator== (const ValueLabel& other) const
        {
            return text == other.text && bounds == other.bounds && hidden == other.hidden;
        }
    };

    /** What the bands and crossovers share: the controls being hovered or
        dragged (first and second, each may be null) and the two labels
        (0 the upper, 1 the lower). */
    struct InteractionState
    {
        TVKProcessorInterface* processor = nullptr;
        TVKMultiBandCompressorDisplay* owner = nullptr;
        std::pair<TVKParameterControlBase*, TVKParameterControlBase*> activeControls { nullptr, nullptr };
        std::array<ValueLabel, 2> valueLabels;

        [[nodiscard]] bool isActive (const TVKParameterControlBase* control) const noexcept
        {
            return control != nullptr && (activeControls.first == control || activeControls.second == control);
        }
    };

    explicit TVKMultiBandCompressorDisplay (TVKProcessorInterface* processorToUse);
    ~TVKMultiBandCompressorDisplay() override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** Places the bands between the crossovers and their meters in the middle. */
    void layoutBands();
    /** "NumberOfBands" as read (0 when missing). */
    [[nodiscard]] int getNumberOfBandsProperty();
    /** The band count in use, 1 to 3. */
    [[nodiscard]] int getBandCount();

    /** Stores a label and repaints, only when it differs from the stored one. */
    void setValueLabel (int index, const ValueLabel& label);
    void clearValueLabel (int index) { setValueLabel (index, {}); }

    /** The display and all its ancestors are enabled. */
    [[nodiscard]] bool isDisplayEnabled() const { return isEnabled(); }

    /** Frequency to proportion of the width on the 1000:1 law, and back. */
    [[nodiscard]] static float proportionOfFrequency (float hz) noexcept;
    [[nodiscard]] static float frequencyOfProportion (float proportion) noexcept;
    /** Equal within float precision (exactly when either is not finite). */
    [[nodiscard]] static bool nearlyEqual (float a, float b) noexcept;

    std::array<std::unique_ptr<TVKMultiBandCompressorDisplayBand>, 3> bands;
    std::array<std::unique_ptr<TVKMultiBandCompressorDisplayCrossover>, 2> crossovers;
    /** Not owned; set by the panel when it binds the display. */
    TVKNodeFace* node = nullptr;
    InteractionState interaction;
    /** Runs after the band count from the node's state was taken over. */
    std::function<void (int bandCount)> onBandCountChanged;

    static constexpr float lowestFrequency = 20.0f;
    static constexpr float highestFrequency = 20000.0f;
    static inline const juce::Colour labelBackgroundColour { TVKColours::grey2 };
    static inline const juce::Colour labelTextColour { TVKColours::grey10 };
    static constexpr float labelEdgeMargin = 4.0f;

private:
    int visibleBands = 0;

    JUCE_DECLARE_NON_COPYABLE (TVKMultiBandCompressorDisplay)
};
