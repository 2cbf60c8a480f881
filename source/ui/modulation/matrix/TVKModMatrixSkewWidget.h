#pragma once

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** A matrix row's small curve of a connection's remap skew: how the skew
    bends the modulation signal. A vertical drag changes the skew (a drag over
    the widget's full height by 0.25), a double-click makes it linear. Bound
    to the connection's skew property, or holding a value of its own while
    unbound.

    Threads: message thread only. */
class TVKModMatrixSkewWidget : public TVKComponent, public TVKValueTreeControlBase
{
public:
    explicit TVKModMatrixSkewWidget (TVKProcessorInterface* processorToUse);
    ~TVKModMatrixSkewWidget() override;

    void updateCurve (float skew);
    /** The bound property's value, or the widget's own when unbound. */
    [[nodiscard]] float getSkew();
    [[nodiscard]] bool isBound() const noexcept { return ! watchedTreeIds.isEmpty() && propertyId.isValid(); }

    void propertyChangedOnMessageThread (const juce::Identifier& property) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The line colour now: grey while disabled, the accent lightened under the
        pointer or while dragged. */
    [[nodiscard]] juce::Colour getCurveColour() const;

    juce::Path curve;
    juce::Path clipShape;
    bool isBipolar = false;
    float dragStartValue = 0.0f;
    float dragStartY = 0.0f;
    float localSkew = 0.0f;

    static constexpr float skewPerFullHeight = 0.25f;
    static inline const juce::Colour accentColour { TVKColours::violet2 };
    static inline const juce::Colour disabledColour { TVKColours::grey5 };

private:
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixSkewWidget)
};
