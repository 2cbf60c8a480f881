#pragma once

#include <functional>
#include <memory>

#include "graph/modulation/TVKModulationHighlightState.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/modulation/TVKModResponse.h"
#include "ui/modulation/TVKModulationDragSource.h"

class TVKProcessorGroupFace;
class TVKNodeFace;

/** One modulator slot of the toolbar: a handle, a type chooser and the slot
    number over the slot's response. Choosing another type makes that node
    the slot's active one and carries every connection of the old node over;
    Alt-dragging the cell onto another cell copies its modulator (type and
    settings) there.

    Threads: message thread only. */
class TVKSingleModDisplay : public TVKComponent,
                            public TVKModulationHighlightState::Listener,
                            public juce::DragAndDropTarget
{
public:
    /** The slot's handle: it leaves Alt presses (a copy drag of the cell) and
        presses during another drag to the cell. */
    class DragSource final : public TVKModulationDragSource
    {
    public:
        using TVKModulationDragSource::TVKModulationDragSource;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
    };

    /** 1: the toolbar's header row over the response. */
    enum class Size
    {
        header = 1
    };

    TVKSingleModDisplay (TVKProcessorInterface* processorToUse, Size sizeToUse, bool unused, int chooserXToUse);
    ~TVKSingleModDisplay() override;

    /** Shows the nodes of processor group `group` in the chooser and follows
        the group's active node. The same group again does nothing. */
    void setGroup (int group);
    int getGroupIndex() const noexcept { return groupIndex; }
    int getModulatorIndex() const noexcept { return modulatorIndex; }
    int getSlotNumber() const noexcept { return slotNumber; }
    bool isPopupOpen() const noexcept { return popupOpen; }

    /** What a user's choice of chooser item `itemId` does. */
    void chooseType (int itemId);
    /** The slot runs node b instead of node a (slot k now active): the
        modulation manager moves the connections, the cell shows the new node. */
    void swapModulatorNode (int a, int b, int k);
    void refreshFromActiveNode();
    juce::Path getSelectionShape() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;
    void modulationHighlightChanged() override {}

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The description of a copy drag of this cell. */
    juce::var makeCopyDescription() const;

    std::function<void()> onPopupOpened;
    std::unique_ptr<TVKModResponse> response;
    std::unique_ptr<TVKDropdown> chooser;
    std::unique_ptr<DragSource> dragSource;
    int slotNumber = 0;
    bool drawBorder = true;
    bool topLeft = true, bottomLeft = true, topRight = true, bottomRight = true;

    static inline const juce::Colour chooserColour { TVKColours::grey4 };
    static inline const juce::Colour openChooserColour { TVKColours::grey2 };

private:
    TVKProcessorGroupFace* group() const;
    void setPopupOpen (bool open);
    void updateMouseCursor();
    /** The source node of a copy drag; null for any other description. */
    TVKNodeFace* copySourceNode (const juce::var& description) const;
    bool paste (TVKNodeFace& source, bool checkOnly);

    int groupIndex = -1;
    int modulatorIndex = -1;
    int chooserX = 25;
    bool popupOpen = false;
    bool vBlankStarted = false;
    juce::Path outline;
    juce::Rectangle<int> separator;

    JUCE_DECLARE_NON_COPYABLE (TVKSingleModDisplay)
};
