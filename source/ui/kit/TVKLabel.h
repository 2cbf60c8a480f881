#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKShadowRenderer.h"

/** The kit's text label: draws its own text so that sharp and flat signs are
    proper glyphs, with an optional prefix in a colour of its own, hidden
    parts removed, capitals on request, darker text under the mouse, and, as
    the text box of a dropdown whose value is locked, square brackets.
    Editing is the framework label's, its editor drawn as the kit's dark
    field by a look-and-feel every label owns.

    Threads: message thread only. */
class TVKLabel : public juce::Label, public TVKProcessorAccess
{
public:
    /** The look of the label's text editor: a dark pill with the text-field
        shadow, no outline, a light caret. */
    class TVKLabelLookAndFeel : public juce::LookAndFeel_V4, public TVKProcessorAccess
    {
    public:
        explicit TVKLabelLookAndFeel (TVKProcessorInterface* processorToUse);

        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

        static constexpr int fieldShadowType = 16;
        static inline const juce::Colour fieldColour { TVKColours::grey9 };
        static inline const juce::Colour caretColour { TVKColours::grey3 };

        TVKShadowRenderer shadowRenderer;
        int customCornerSize = 0;
        bool useCustomCornerSize = false;
        bool drawEditorBackground = true;
    };

    explicit TVKLabel (TVKProcessorInterface* processorToUse);
    ~TVKLabel() override;

    void paint (juce::Graphics& g) override;
    /** Lays out the open editor over the whole label; nothing without one. */
    void resized() override;

    /** The text as painted: hidden parts removed, brackets when locked,
        capitals with upperCase. */
    juce::String getShownText();
    /** textColour, darkened while hovered when that applies. */
    juce::Colour getShownTextColour() const;

    static inline const juce::Colour defaultTextColour { TVKColours::grey5 };
    static inline const juce::Colour editorTextColour { TVKColours::grey1 };
    /** How much the text darkens under the mouse (the framework's darker). */
    static constexpr float hoverDarkening = 0.4f;

    juce::Colour textColour = defaultTextColour;
    juce::String prefixText;
    juce::Colour prefixColour { 0x00000000 };
    TVKLabelLookAndFeel labelLookAndFeel;
    bool upperCase = false;
    bool darkenTextOnHover = false;
    juce::StringArray hiddenTextParts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLabel)
};
