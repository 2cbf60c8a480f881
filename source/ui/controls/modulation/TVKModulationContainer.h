#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "parameters/TVKParameter.h"
#include "ui/controls/modulation/TVKModulationRenderer.h"
#include "ui/kit/TVKComponent.h"

class TVKModulationManager;

/** A transparent layer over a parameter control that lets ordinary clicks
    through to the control but takes Ctrl-clicks, which open the modulation
    matrix on the parameter, and drops of modulation sources (the description
    ["modulation source", modulator]), which connect the source to the
    parameter, bipolar when Shift and Alt are held. An optional renderer child
    follows the modulator shown for the parameter; it shows only while one is.

    Unbound (no parameter) after construction; bound by setParameterID, during
    which it listens to the parameter and to the highlight state.

    Threads: message thread only. */
class TVKModulationContainer : public TVKComponent,
                               public juce::DragAndDropTarget,
                               public TVKParameter::Listener,
                               public TVKModulationHighlightState::Listener
{
public:
    TVKModulationContainer (TVKProcessorInterface* processorToUse,
                            std::unique_ptr<TVKModulationRenderer> renderer = {});
    ~TVKModulationContainer() override;

    /** Binds to the parameter of a catalogue index; -1 (or an index naming no
        parameter) unbinds. */
    void setParameterID (int catalogueIndex);

    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void valueChanged (const juce::String&) override {}
    void modulatorConnectionChanged (const juce::String& parameterID, int modulator) override;

    void modulationHighlightChanged() override;

    /** The modulator a drag description carries, -1 when it is not a
        modulation source. */
    [[nodiscard]] static int modulatorOfDescription (const juce::var& description);

    [[nodiscard]] bool isBound() const noexcept { return parameter != nullptr; }

    TVKModulationManager* modulationManager = nullptr;
    TVKParameter* parameter = nullptr;
    /** After a drop, select the parameter in the matrix and open it. */
    bool openMatrixOnDrop = false;
    /** The modulator last shown for the parameter, -1 for none. */
    int shownModulator = -1;
    std::unique_ptr<TVKModulationRenderer> modulationRenderer;

private:
    void showModulator (int modulator);
    void openMatrixOnParameter();
    [[nodiscard]] bool isMatrixAvailable() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulationContainer)
};
