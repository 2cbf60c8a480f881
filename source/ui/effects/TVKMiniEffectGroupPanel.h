#pragma once

#include <memory>

#include "graph/interface/TVKGraphFace.h"
#include "ui/controls/slots/TVKDraggableSlot.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKSVGIcon.h"

class TVKButton;
class TVKMiniEffectDropdown;
class TVKMiniEffectPanelBase;
class TVKProcessorGroupFace;

/** One row of the effects rack: an occupied slot's on/off switch, its effect
    dropdown, the effect's mini panel over the row, the effect icon with its
    glow and the drag handle of twelve dots at the left edge.

    The row follows its slot after every graph rebuild: the switch and the
    dropdown's name always, the panel only when the node it shows is gone or
    of another kind. A kind the panel factory has no panel for shows none.

    Threads: message thread only. */
class TVKMiniEffectGroupPanel : public TVKDraggableSlot, public TVKGraphFace::GraphListener
{
public:
    TVKMiniEffectGroupPanel (TVKProcessorInterface* processorToUse, TVKDraggableSlotContainer& owner,
                             TVKProcessorGroupFace* groupToShow);
    ~TVKMiniEffectGroupPanel() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool isFixed() const override { return false; }
    bool isInDragHandle (juce::Point<float> position) const override;
    void audioGraphRebuilt() override;

    void updateFromGroup();
    void renderIconGlow();

    /** The node the row was last brought up to date with (-1 before). */
    int getShownNodeId() const noexcept { return shownNodeId; }
    TVKProcessorGroupFace* getGroup() const noexcept { return group; }
    TVKMiniEffectPanelBase* getEffectPanel() const noexcept { return effectPanel.get(); }

    TVKProcessorGroupFace* group = nullptr;
    std::unique_ptr<TVKButton> onOffButton;
    std::unique_ptr<TVKMiniEffectDropdown> effectDropdown;
    std::unique_ptr<TVKMiniEffectPanelBase> effectPanel;
    float glowScale = 1.0f;
    /** Where the row lands past a whole window pixel when the glow was drawn. */
    juce::Point<float> glowPhase;
    TVKSVGIcon effectIcon;
    TVKScaledImage rowBackground;
    juce::Image glowImage;
    juce::Point<float> iconCentre { 79.0f, 49.5f };
    /** The glow's pixels that hold ink. */
    juce::Rectangle<int> glowInk;
    /** The radius of the last glow's blur. */
    int glowBlurRadius = 0;

    static inline const juce::Colour iconColour { TVKColours::violet2 };
    static inline const juce::Colour handleColour { TVKColours::grey5 };
    static inline const juce::Colour handleHoverColour { TVKColours::grey4 };
    static inline const juce::Colour copyTargetColour { TVKColours::grey2 };
    static inline const juce::Colour shadeColour { TVKColours::grey10 };
    static constexpr int shadeLeft = 134;

private:
    void toggleSlotBypass();
    void drawIcon (juce::Graphics& g);

    int shownNodeId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectGroupPanel)
};
