#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/controls/slots/TVKDraggableSlot.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKSVGIcon.h"

/** The rack's last row while a slot is free: the eight effects as buttons
    side by side; pressing one (with any mouse button) puts that effect into
    the first free slot through the bank panel's callback. The row never
    moves and is built anew by every rebuild of the bank panel.

    Threads: message thread only. */
class TVKMiniEffectSelectorRow : public TVKDraggableSlot
{
public:
    using AddEffect = std::function<void (int nodeKind)>;

    class Button : public TVKComponent, public juce::SettableTooltipClient
    {
    public:
        Button (TVKProcessorInterface* processorToUse, int kind, const juce::String& name, AddEffect onAdd);
        ~Button() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        /** The face colour for the present mouse state. */
        juce::Colour getFaceColour() const;

        int nodeType;
        juce::String effectName;
        TVKSVGIcon effectIcon;
        AddEffect addEffectCallback;
    };

    TVKMiniEffectSelectorRow (TVKProcessorInterface* processorToUse, TVKDraggableSlotContainer& owner,
                              AddEffect addEffect);
    ~TVKMiniEffectSelectorRow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool isFixed() const override { return true; }
    bool isInDragHandle (juce::Point<float>) const override { return true; }

    std::vector<std::unique_ptr<Button>> effectButtons;

    static inline const juce::Colour faceColour { TVKColours::grey9 };
    static inline const juce::Colour hoverFaceColour { TVKColours::grey8 };
    static inline const juce::Colour pressedFaceColour { TVKColours::grey7 };
    static inline const juce::Colour contentColour { TVKColours::grey3 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectSelectorRow)
};
