#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/controls/modulation/TVKModulationContainer.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKLabel.h"
#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** A compact value box: one value drawn as text, optionally after a caption.
    A vertical drag changes it, a single click opens a text field to type it,
    a double click resets it, a right click opens a menu.

    The box binds either to a host parameter or to one value-tree property;
    when both are bound, the property wins every decision. A parameter-bound
    box takes its range, name and converters from the parameter's current
    mapping and follows every mapping change. Over a modulatable parameter it
    lays a modulation container, which takes modulation drops (and then opens
    the matrix) and Ctrl-clicks.

    Drags and wheel steps reach the host as change gestures; a typed value is
    written without one, through the slider's asynchronous notification.

    Threads: message thread only (parameter and tree notifications arrive
    there). */
class TVKValueReadoutSlider : public TVKComponent,
                              public juce::Label::Listener,
                              public juce::Slider::Listener,
                              public TVKParameterControlBase,
                              public TVKValueTreeControlBase
{
public:
    /** Draws the inner slider as text, for nothing but the readout. */
    class TVKLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit TVKLookAndFeel (TVKValueReadoutSlider& ownerToUse);

        /** The caption and value text over the whole slider; the slider's
            geometry arguments are not used. */
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

        /** The text as drawn for `value`: caption, separator and value, with
            brackets while locked. */
        [[nodiscard]] juce::AttributedString createText (float value) const;

        static juce::String defaultValueToText (float value, bool withUnit);
        static float defaultTextToValue (const juce::String& text);

        juce::Font font;
        /** The value's colour now (dimmed while hovered). */
        juce::Colour textColour { TVKColours::grey2 };
        juce::Colour baseTextColour { TVKColours::grey2 };
        juce::String caption;
        /** Used when it differs from baseTextColour; else the caption dims with
            the value. */
        juce::Colour captionColour { 0x00000000 };
        TVKValueReadoutSlider& owner;
        juce::Justification justification { juce::Justification::centred };
        std::function<juce::String (float value, bool withUnit)> valueToText { defaultValueToText };
        std::function<float (const juce::String&)> textToValue { defaultTextToValue };
        juce::String separator { "  " };
        bool showLockState = true;
    };

    explicit TVKValueReadoutSlider (TVKProcessorInterface* processorToUse);
    ~TVKValueReadoutSlider() override;

    /** Both must be non-empty; a parameter's next mapping change replaces them. */
    void setTextConverters (std::function<juce::String (float, bool)> valueToText,
                            std::function<float (const juce::String&)> textToValue);
    void useDefaultTypeface();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterTextChanged() override;
    void parameterMappingChanged() override;
    /** Repaints: the brackets follow the lock. */
    void parameterLockStateChanged() override;

    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    [[nodiscard]] bool isPropertyBound() const noexcept { return ! propertyId.isNull(); }
    [[nodiscard]] bool isParameterBound() const noexcept { return isListening && parameter != nullptr; }
    /** Whether the bound property, else the bound parameter, is locked. */
    [[nodiscard]] bool isBindingLocked();

    /** The right-click menu of a property-bound box. */
    [[nodiscard]] juce::PopupMenu createPropertyMenu();
    void performPropertyMenuResult (int result);
    /** A property-bound box's reset: its default, snapped, then the slider's
        onValueChange. */
    void resetProperty();

    enum PropertyMenuItems
    {
        resetItem = 1,
        lockItem = 2
    };

    static inline const juce::Colour backgroundColour { TVKColours::grey9 };
    static constexpr juce::uint8 disabledBackgroundAlpha = 0xBF;
    static constexpr float backgroundCornerSize = 4.0f;
    /** Hovered text: red, green and blue times 5/7. */
    static constexpr float hoverBrightness = 0.71428573f;

    std::unique_ptr<TVKLabel> textLabel;
    juce::Slider slider;
    TVKLookAndFeel readoutLookAndFeel { *this };
    /** A child only while the bound parameter is modulatable. */
    std::unique_ptr<TVKModulationContainer> modulationContainer;
    bool drawBackground = false;
    /** Reset value of a property-bound box, in the slider's units. */
    float defaultValue = 0.0f;
    /** A property-bound box offers and performs the reset. */
    bool resetEnabled = false;

private:
    [[nodiscard]] int getFirstWatchedTreeId() const;
    [[nodiscard]] bool isModulatableParameterBound() const;
    /** The value as typed: the accidentals in plain letters. */
    [[nodiscard]] juce::String getEditableText() const;
    void openEditor();
    void closeEditorAndReset();
    void resetParameter();
    void showPropertyMenu (const juce::MouseEvent& e);
    void showParameterMenu (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKValueReadoutSlider)
};
