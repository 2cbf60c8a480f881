#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/interface/TVKGraphFace.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/controls/knobs/TVKModulationSnapshot.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKParameterControlBase.h"

class TVKParameterLabel;
class TVKPropertyLabel;
class TVKModulationSlider;
class TVKModulationAssignmentDropdown;

/** The editor's standard control for one host parameter: the knob or slider
    drawn by its style's layer group, a label, a small modulation slider that
    edits the amount of the modulator shown for the parameter and an arrow that
    chooses which connected modulator that is. It takes dropped modulation
    sources, previews a macro's modulation on its label, opens the parameter
    menu on a right-click and, with Ctrl, selects its parameter (or its macro)
    in the modulation matrix.

    Owners build it, call setStyle, bind it with setParameter (and, for a macro
    knob, setMacroNodeID) and place it; it keeps its style's fixed size around
    the centre it is given.

    Mouse events of the container and all its children reach it once each
    through a watcher, so it can tell by the event's source whether the knob,
    a label or the modulation slider was used. The wheel is not watched: the
    knob and the modulation slider take it, anything else passes it to the
    parent, so one wheel turn has one effect.

    Once per frame it reads the parameter's modulated value and its node's
    live modulation amounts (relaxed atomics the audio thread writes) and
    repaints the modulation layer only when what it read changed.

    Threads: message thread only. */
class TVKKnobContainer : public TVKComponent,
                         public TVKParameterControlBase,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public TVKModulationHighlightState::Listener,
                         private TVKGraphFace::GraphListener
{
public:
    /** Built with style 3 and unbound. */
    explicit TVKKnobContainer (TVKProcessorInterface* processorToUse);
    ~TVKKnobContainer() override;

    /** One of the styles 0 to 17: rebuilds the knob's look, resizes the
        container to the style's fixed size and lays out the children. */
    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Makes this a macro knob for modulator node 3 to 22 (any other node:
        macro index -1): the macro's name shows and edits in the label. */
    void setMacroNodeID (int nodeID);

    /** Selects the parameter in the modulation matrix, with the container's
        and the knob's areas in the editor for its highlight. */
    void selectParameterInMatrix();
    /** Selects the macro in the modulation matrix. */
    void selectMacroInMatrix();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const TVKMessage* message) override;

    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void parameterTextChanged() override;
    void parameterModulatorConnectionChanged() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void modulationHighlightChanged() override;

    /** Mouse events of the container or any descendant, `source` being the
        component the event was first delivered to. */
    void containerMouseEnter (const juce::MouseEvent& event);
    void containerMouseExit (const juce::MouseEvent& event);
    void containerMouseDown (const juce::MouseEvent& event);
    void containerMouseDoubleClick (const juce::MouseEvent& event);

    /** The container does not cache its image while this is set. */
    bool modulationAnimating = false;
    TVKParameterKnob knob;
    std::unique_ptr<TVKPropertyLabel> propertyLabel;
    std::unique_ptr<TVKParameterLabel> parameterLabel;
    std::unique_ptr<TVKModulationSlider> modulationSlider;
    std::unique_ptr<TVKModulationAssignmentDropdown> modulationDropdown;
    /** The number of connected modulators last applied. */
    int shownModulatorCount = 0;
    /** 0 to 19 for a macro knob, else -1. */
    int macroIndex = -1;
    /** Not owned; set by the owner. Its area joins the macro's highlight in
        the matrix. */
    juce::Component* highlightAnchor = nullptr;
    /** The parameter label shows a custom-modulation preview. */
    bool modulationPreviewActive = false;
    /** Drawn behind the modulation slider and arrow; nothing while transparent. */
    juce::Colour modulationBackplateColour { 0x00000000 };

    static constexpr int defaultStyle = TVKKnobStyles::rotaryGear;
    /** The dry/wet sliders, whose label is titled "Wet". */
    static constexpr int dryWetStyle = TVKKnobStyles::sliderHorizontalDryWet;
    static constexpr int miniXYDryWetStyle = TVKKnobStyles::sliderHorizontalMiniXYDryWet;
    /** The analytics kind of a macro edit. */
    static constexpr int macroEditEvent = 1;
    /** Frames in a row with nothing to do before the container leaves the
        frame clock: a second at the default frame rate. */
    static constexpr int quietFramesBeforeLeaving = 60;

private:
    std::array<juce::Label*, 2> labels() const;
    bool isMacroPart (const juce::Component* source) const;
    /** Whether a modulator reaches the parameter, kept until the topology changes. */
    bool isModulated();
    void audioGraphRebuilt() override;
    /** At a frame with nothing to do: once quietFramesBeforeLeaving such
        frames have passed in a row, the container leaves the frame clock
        until a notice, a value change or the pointer brings it back. */
    void leaveFrameClockWhenQuiet();
    void joinFrameClock();
    void startAnimating();
    void restoreImageCache();
    void fillSnapshot (TVKModulationSnapshot& snapshot);
    /** Tells the rings or lines of the knob's group which modulator to draw. */
    void showModulatorOnLayers();
    void layOutLabels();

    int quietFrames = 0;
    const TVKParameter* modulatedAnswerFor = nullptr;
    bool modulatedAnswer = false;

    /** Hears the container's and its descendants' mouse events, once each. */
    struct MouseWatcher final : public juce::MouseListener
    {
        explicit MouseWatcher (TVKKnobContainer& ownerToUse) : owner (ownerToUse) {}
        void mouseEnter (const juce::MouseEvent& e) override { owner.containerMouseEnter (e); }
        void mouseExit (const juce::MouseEvent& e) override { owner.containerMouseExit (e); }
        void mouseDown (const juce::MouseEvent& e) override { owner.containerMouseDown (e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { owner.containerMouseDoubleClick (e); }
        TVKKnobContainer& owner;
    };

    int style = defaultStyle;
    MouseWatcher mouseWatcher { *this };
    /** Scratch record of the per-frame check, kept to spare the heap. */
    TVKModulationSnapshot freshSnapshot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKKnobContainer)
};
