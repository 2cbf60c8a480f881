#pragma once

#include "graph/modulation/TVKModulationHighlightState.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The round handle of one modulation source (modulator 0 to 19): pressing it
    starts a "modulation source" drag that a parameter control takes to
    connect the modulator. It lights up while its modulator is the active one
    and shows vertical arrows from the press until the editor reports that the
    drag finished.

    Threads: message thread only. */
class TVKModulationDragSource : public TVKComponent,
                                public TVKModulationHighlightState::Listener,
                                public juce::SettableTooltipClient
{
public:
    explicit TVKModulationDragSource (TVKProcessorInterface* processorToUse);

    void setSourceIndex (int index);
    /** 0 flat, 1 raised. */
    void setSourceStyle (int style);
    /** Above 0: a centred circle of that size; otherwise the circle fills the
        bounds. Takes effect at the next layout. */
    void setCircleDiameter (float size);
    /** Shows the shadow with the given preset, or hides it. */
    void setShadowPreset (bool show, int preset);

    int getSourceIndex() const noexcept { return modulatorIndex; }
    const juce::var& getDragDescription() const noexcept { return dragDescription; }
    bool isDragging() const noexcept { return dragging; }
    /** The circle's square in local coordinates. */
    juce::Rectangle<float> getCircleArea() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;
    void modulationHighlightChanged() override;

    juce::Colour arrowColour { TVKColours::grey10 };
    juce::Path outline;

private:
    bool isActive() const;
    juce::Path makeArrows (bool vertical) const;

    int modulatorIndex = -1;
    float circleDiameter = -1.0f;
    juce::var dragDescription;
    int sourceStyle = 0;
    bool dragging = false;
    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE (TVKModulationDragSource)
};
