#pragma once

#include <functional>
#include <memory>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "ui/kit/TVKComponent.h"

class TVKModMatrixPanel;
class TVKModMatrixSelectionOverlay;

/** Where the matrix card goes and what joins it to the selection. */
struct TVKModMatrixLayout
{
    /** The card; the panel's bounds are this grown by 20 on every side. */
    juce::Rectangle<int> panelArea;
    int rows = 0;
    juce::Path connector;
    juce::Colour colour;
};

/** The connector from the card to the selection, drawn in overlay
    coordinates; after each selection change it animates for 1.5 s from 2 px
    on the element's bounds to 1 px on the bounds inset by 1. */
class TVKModMatrixAnimatedHighlight : public TVKComponent
{
public:
    TVKModMatrixAnimatedHighlight (TVKProcessorInterface* processorToUse, TVKModMatrixSelectionOverlay& owner);

    void restartAnimation();
    void vBlankCallback() override;
    void paint (juce::Graphics& g) override;
    /** 2 falling to 1 while animating, else 1. */
    [[nodiscard]] float getAnimationFactor() const;

    TVKModMatrixSelectionOverlay& overlay;
    TVKModulationMatrixState* matrixState;
    juce::PathStrokeType strokeType { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded };
    double animationStartMs = 0.0;
    float progress = 1.0f;
    bool animating = false;
    /** Milliseconds; the framework's high-resolution counter unless replaced. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static constexpr double animationLengthMs = 1500.0;
};

/** Covers the whole editor while the matrix is open: places the panel next to
    the selected modulator, parameter or matrix button, draws the connector,
    outlines the card and closes the matrix on a click anywhere else (a
    click with Ctrl held, or inside a pass-through area, reaches what lies
    below).

    Threads: message thread only. */
class TVKModMatrixSelectionOverlay : public TVKComponent,
                                     public TVKModulationHighlightState::Listener,
                                     public TVKModulationMatrixState::Listener
{
public:
    TVKModMatrixSelectionOverlay (TVKProcessorInterface* processorToUse, TVKModMatrixPanel& panelToPlace);
    ~TVKModMatrixSelectionOverlay() override;

    [[nodiscard]] TVKModMatrixLayout computeLayout (float factor) const;
    void applyLayout (float factor);

    void resized() override;
    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent& e) override;

    void modulationHighlightChanged() override;
    void selectedModulatorChanged() override;
    void selectedParameterChanged() override;

    /** Card height for a number of table rows. */
    static int cardHeight (int rows) { return 68 + 49 * rows; }

    TVKModMatrixPanel& panel;
    TVKModulationMatrixState* matrixState;
    TVKModMatrixLayout layout;
    std::unique_ptr<TVKModMatrixAnimatedHighlight> highlight;
    /** Areas (overlay coordinates) whose clicks go to what lies below. */
    juce::Array<juce::Rectangle<int>> passThroughAreas;

    static constexpr int cardWidth = 803;
    static constexpr int edgeMargin = 36;

private:
    [[nodiscard]] bool hasSelection() const;

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixSelectionOverlay)
};
