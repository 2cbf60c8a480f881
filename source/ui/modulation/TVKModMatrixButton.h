#pragma once

#include "graph/modulation/TVKModulationMatrixState.h"
#include "ui/kit/TVKComponent.h"

/** The upright "Matrix" button of the modulation toolbar: a press opens the
    matrix for every modulator (the button's area and outline become the
    matrix selection) or closes it again. It falls back to closed when the
    matrix closes elsewhere or a modulator or parameter is chosen inside.

    Threads: message thread only. */
class TVKModMatrixButton : public TVKComponent,
                           public TVKModulationMatrixState::Listener,
                           public juce::SettableTooltipClient
{
public:
    explicit TVKModMatrixButton (TVKProcessorInterface* processorToUse);

    void setOutlineColour (juce::Colour colour);
    /** The toolbar draws the button flat, without its shadow. */
    void setShadowShown (bool show);
    /** The capsule (or rounded shape) for an area, half a pixel in. */
    [[nodiscard]] juce::Path makeOutline (juce::Rectangle<float> area) const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;
    void selectedModulatorChanged() override;
    void selectedParameterChanged() override;

    juce::Path outline;
    bool open = false;
    juce::Colour customOutlineColour;
    bool customOutlineColourSet = false;
    bool vertical = true;
    bool roundTopLeft = true;
    bool roundTopRight = true;
    bool roundBottomLeft = true;
    bool roundBottomRight = true;

private:
    void followMatrixState();

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixButton)
};
