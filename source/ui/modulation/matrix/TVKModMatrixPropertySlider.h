#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKMessageNames.h"
#include "parameters/TVKParameterSpec.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKLabel.h"
#include "ui/kit/TVKShadowRenderer.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** A matrix row's slider cell for one number of a connection (its amount or
    its depth range), -1 to 1, bound to the node-state property that holds it.
    The value is shown as text in the destination parameter's own unit where
    its mapping is linear, and may be typed. While the pointer rests on it,
    the destination's control previews the modulation: the slider posts
    TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES, TVKMessageNames::CUSTOM_MOD_CHANGED on each change and
    TVKMessageNames::END_CUSTOM_MOD_CHANGES (preview kind 2).

    Threads: message thread only. */
class TVKModMatrixPropertySlider : public juce::Slider, private juce::Slider::Listener, public TVKValueTreeControlBase
{
public:
    /** The visible bar: track, fill and thumb. Buffered; takes no clicks. */
    class SliderLayer : public TVKComponent
    {
    public:
        SliderLayer (TVKProcessorInterface* processorToUse, TVKModMatrixPropertySlider& owner);
        void paint (juce::Graphics& g) override;

        /** The fill's area for value v. */
        juce::Rectangle<float> getFillArea (float v) const;

        TVKModMatrixPropertySlider& slider;
        juce::Rectangle<float> barBounds { 7.0f, 7.0f, 122.0f, 6.0f };
        bool bipolarDisplay = false;
        TVKShadowRenderer thumbShadow;
    };

    explicit TVKModMatrixPropertySlider (TVKProcessorInterface* processorToUse);
    ~TVKModMatrixPropertySlider() override;

    /** Whether a mapping is shown in its own unit: linear, of a kind with a
        signed converter. */
    static bool isConverterSupported (int mappingIndex, const juce::Array<TVKParameterMapping>& mappings);
    void setConverterFromMapping (int mappingIndex, const juce::Array<TVKParameterMapping>& mappings);
    void setDefaultConverter();

    template <typename Converter>
    void applyConverter (const juce::NormalisableRange<double>& range)
    {
        displayRange = range;
        auto converter = std::make_shared<Converter> (range);
        valueToText = [converter] (float value, bool withUnit) { return (*converter) (value, withUnit); };
        textToValue = [converter] (const juce::String& text) { return (*converter) (text); };
        updateText();
    }

    /** Applies typed text as the label's change callback does. */
    void applyTypedText (const juce::String& text);

    [[nodiscard]] bool isBound() const noexcept { return ! watchedTreeIds.isEmpty() && propertyId.isValid(); }
    /** The slider value in the converter's unit. */
    [[nodiscard]] double getDisplayScale() const noexcept;

    void paint (juce::Graphics&) override {}
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    SliderLayer layer;
    TVKLabel valueLabel;
    std::function<juce::String (float, bool)> valueToText;
    std::function<float (const juce::String&)> textToValue;
    juce::NormalisableRange<double> amountRange;
    juce::NormalisableRange<double> displayRange { 0.0, 1.0 };
    int modulatorIndex = -1;
    int parameterIndex = -1;

    static constexpr int dragPixelsForFullRange = 185;
    static constexpr int previewKind = 2;
    static constexpr int defaultWidth = 136;
    static constexpr int defaultHeight = 30;
    static inline const juce::Colour trackColour { TVKColours::grey10 };
    static inline const juce::Colour fillColour { TVKColours::violet2 };
    static inline const juce::Colour disabledFillColour { TVKColours::grey5 };

private:
    void sliderValueChanged (juce::Slider*) override;
    void updateText();
    [[nodiscard]] bool canPreview() const;

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixPropertySlider)
};
