#pragma once

#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKShadowRenderer.h"
#include "ui/kit/TVKValueTreeControlBase.h"

class TVKTwoOptionRadioButton;

/** Builds the gradient of a thumb's fill or outline between two points, each
    end with its own alpha (0..1, limited). */
using TVKThumbGradientFunction = juce::ColourGradient (*) (juce::Point<int> start, juce::Point<int> end,
                                                           float startAlpha, float endAlpha, bool radial);

juce::ColourGradient makeVerticalThumbFillGradient (juce::Point<int> start, juce::Point<int> end, float startAlpha,
                                                    float endAlpha, bool radial);
juce::ColourGradient makeVerticalThumbOutlineGradient (juce::Point<int> start, juce::Point<int> end, float startAlpha,
                                                       float endAlpha, bool radial);

/** Paints a two-option radio button. The base stacks the options, A on top,
    and slides a shadowed thumb onto the selected one; subclasses change the
    fields or draw a look of their own.

    Threads: message thread only (painting). */
class TVKTwoOptionRadioButtonStyleBase
{
public:
    /** ownerToUse is the button that owns this style. */
    explicit TVKTwoOptionRadioButtonStyleBase (TVKTwoOptionRadioButton* ownerToUse);
    virtual ~TVKTwoOptionRadioButtonStyleBase() = default;

    virtual void drawTwoOptionButton (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline,
                                      juce::String textA, juce::String textB);

    /** The two option areas inside `bounds`, A first. */
    [[nodiscard]] std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
    getOptionAreas (juce::Rectangle<int> bounds) const;

    /** Not owned. */
    TVKTwoOptionRadioButton* owner;
    juce::Colour backgroundColour { TVKColours::grey10 };
    /** Null: the thumb's outline takes thumbOutlineColour. */
    TVKThumbGradientFunction makeThumbOutlineGradient = nullptr;
    /** Null: the thumb's fill takes thumbFillColour. */
    TVKThumbGradientFunction makeThumbFillGradient = nullptr;
    juce::Colour thumbOutlineColour { TVKColours::grey5 };
    juce::Colour thumbFillColour { TVKColours::grey7 };
    juce::Colour unselectedTextColour { TVKColours::grey1 };
    juce::Colour selectedTextColour { TVKColours::grey1 };
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    /** The share of the height option A takes. */
    float splitProportion = 0.5f;
    /** The outline's corner size; the thumb's is this less inset. */
    float cornerRadius = 10.0f;
    /** Margin of each option area in its half, and of the thumb in its area. */
    float inset = 1.0f;
    /** The thumb's stroke width, also the fill gradient's side margin. */
    float outlineThickness = 0.5f;
    int thumbShadowType = 18;
    int outlineShadowType = 2;
    TVKShadowRenderer thumbShadow;
    TVKShadowRenderer outlineShadow;

protected:
    void drawOptionText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool selected);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTwoOptionRadioButtonStyleBase)
};

/** Options stacked, the thumb filled and outlined with violet gradients. */
class TVKTORB_Vertical final : public TVKTwoOptionRadioButtonStyleBase
{
public:
    explicit TVKTORB_Vertical (TVKTwoOptionRadioButton* ownerToUse);
};

/** Options side by side as two pills, A on the left, without shadows: the
    selected one violet, the other grey while the pointer is anywhere over
    the button and absent otherwise. */
class TVKTORB_HorizontalPresetPopup final : public TVKTwoOptionRadioButtonStyleBase
{
public:
    explicit TVKTORB_HorizontalPresetPopup (TVKTwoOptionRadioButton* ownerToUse);

    void drawTwoOptionButton (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, juce::String textA,
                              juce::String textB) override;

    /** The two pills' areas inside `bounds`, A first. */
    [[nodiscard]] static std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
    getPillAreas (juce::Rectangle<int> bounds);

    static constexpr float edgeMargin = 4.0f;
};

/** A switch between two named options: A while the toggle state is off, B
    while it is on. Every click selects the other option, also a click on the
    option already selected, and writes it to the binding: a parameter (1 for
    B, 0 for A) as one change gesture, or a value-tree property as a bool.
    A change of the binding from elsewhere moves the selection without
    notification, so it neither writes back nor calls onClick.

    It draws nothing itself: its style paints it. Without a style it paints
    nothing.

    Threads: message thread only (the parameter and the trees deliver there). */
class TVKTwoOptionRadioButton : public juce::Button,
                                public juce::Button::Listener,
                                public TVKParameterControlBase,
                                public TVKValueTreeControlBase
{
public:
    explicit TVKTwoOptionRadioButton (TVKProcessorInterface* processorToUse);
    ~TVKTwoOptionRadioButton() override;

    /** Dims the button while it or an ancestor is disabled, as the kit's components do. */
    void enablementChanged() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonClicked (juce::Button* button) override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    /** Assigning a new style deletes the previous one. */
    std::unique_ptr<TVKTwoOptionRadioButtonStyleBase> style;
    juce::String optionAText;
    juce::String optionBText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTwoOptionRadioButton)
};
