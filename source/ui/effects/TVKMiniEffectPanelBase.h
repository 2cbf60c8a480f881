#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/interface/TVKGraphFace.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

class TVKButton;
class TVKKnobContainer;
class TVKParameter;
class TVKParameterControlBase;
class TVKNodeFace;

/** The base of the rack's per-effect panels: the input and output gain
    sliders and the mix knob at the right edge, up to two titled text sections,
    the rounded boxes behind small controls, the screw marks and, optionally,
    two display tabs switched by two icon buttons (the choice kept per node in
    the session information).

    A panel is built unbound; its owner sets nodeID, runs audioGraphRebuilt
    once (which takes over the slot's and the rack's bypass) and then
    connectToNode, which binds the controls from the node's own parameter
    rows. After every graph rebuild the panel follows the bypass again: while
    the slot or the whole rack is bypassed every child is disabled.

    Layout is in absolute pixels from the panel's left edge (a row is 994
    wide); only heights follow the panel's height.

    Threads: message thread only. */
class TVKMiniEffectPanelBase : public TVKComponent, public TVKGraphFace::GraphListener
{
public:
    using ComponentList = std::vector<juce::Component::SafePointer<juce::Component>>;

    /** One display tab: the components it shows and its button's SVG icon
        (constant UTF-8 text that outlives the panel). */
    struct DisplayToggleData
    {
        ComponentList components;
        const char* iconData = nullptr;
        std::size_t iconSize = 0;
    };

    ~TVKMiniEffectPanelBase() override;

    /** Binds the controls and displays to the node `nodeID`. */
    virtual void connectToNode() = 0;
    /** "Filter", "Reverb", "Shifter", "Chorus", "Compressor", "Delay", "Distortion" or "Equalizer". */
    virtual juce::String getEffectName() const = 0;
    /** Forgets the per-node view properties the panel keeps in the session information. */
    virtual void clearSessionProperties() {}
    /** The screw marks at x 526.5 and at x 834.5. */
    virtual bool hasLeftDivider() const { return true; }
    virtual bool hasRightDivider() const { return true; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void audioGraphRebuilt() override;

    /** Both tab buttons exist and both tabs list only live components (at least one each). */
    [[nodiscard]] bool areDisplayTogglesValid() const;
    /** Shows the tab stored for the node (0 when none is stored); other values change nothing. */
    void showStoredDisplayTab();
    /** With true shows the second tab without storing it; with false the stored one. */
    void showDisplayTab (bool showSecond);

    /** The session key of the display tab of a node. */
    [[nodiscard]] static juce::Identifier displayTabKeyFor (int nodeID);

    /** The node's parameter of a row, in node order; null without the node or the row. */
    [[nodiscard]] TVKParameter* getNodeParameter (int row) const;
    /** Binds each control to the node's parameter of its row (a missing row leaves it unbound). */
    void bindControlsToRows (std::initializer_list<std::pair<TVKParameterControlBase*, int>> bindings) const;
    [[nodiscard]] TVKNodeFace* getNode() const;

    std::unique_ptr<TVKKnobContainer> mixKnob;
    std::unique_ptr<TVKKnobContainer> inputGainSlider;
    std::unique_ptr<TVKKnobContainer> outputGainSlider;
    juce::Identifier displayTabPropertyID;
    juce::String leftSectionTitle;
    std::array<juce::String, 2> leftRowLabels;
    juce::String rightSectionTitle;
    std::array<juce::String, 2> rightRowLabels;
    std::vector<juce::Rectangle<int>> controlBoxes;
    std::array<std::unique_ptr<TVKButton>, 2> displayToggleButtons;
    std::array<ComponentList, 2> displayComponents;
    int nodeID = -1;
    bool isBypassed = false;

    static constexpr int mixKnobStyle = TVKKnobStyles::rotaryLightSteelMini;
    static constexpr int gainSliderStyle = TVKKnobStyles::sliderVerticalMini;
    static constexpr int tabButtonStyle = TVKButtonStyles::flatSvgBackplate;
    static inline const juce::Colour boxColour { TVKColours::grey9 };
    static constexpr juce::uint8 bypassedBoxAlpha = 0xBF;
    static inline const juce::Colour separatorColour { TVKColours::grey8 };
    static inline const juce::Colour screwColour { TVKColours::grey10 };
    static inline const juce::Colour underlineColour { TVKColours::grey5 };
    static inline const juce::Colour textColour { TVKColours::grey2 };
    static constexpr float leftScrewX = 526.5f;
    static constexpr float rightScrewX = 834.5f;

protected:
    explicit TVKMiniEffectPanelBase (TVKProcessorInterface* processorToUse);

    /** A dropdown spanning both left rows, with its box. */
    void placeLeftSectionControl (juce::Component& component);
    /** The display area; narrower while the display tabs are valid. */
    void placeDisplay (juce::Component& component);
    void placeLeftRowReadout1 (juce::Component& component);
    void placeLeftRowReadout2 (juce::Component& component);
    /** Adds a box unless an equal one is listed. */
    void addControlBox (juce::Rectangle<int> box);

    /** Installs the two display tabs (nothing while nodeID is -1). */
    void setDisplayToggleData (std::array<DisplayToggleData, 2> data);

    /** Binds the input gain, output gain and mix to the node's rows 0, 1 and 2. */
    void connectCommonControls();

private:
    void clickTab (int tab);
    void applyBypassToChildren();

    // The icon each tab button's style was last given, to reload it only on a change.
    std::array<const char*, 2> installedIconData {};
    std::array<std::size_t, 2> installedIconSize {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectPanelBase)
};
