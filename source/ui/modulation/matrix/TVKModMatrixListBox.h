#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameter.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKShadowRenderer.h"
#include "ui/modulation/matrix/TVKModMatrixLookAndFeel.h"
#include "ui/modulation/matrix/TVKModMatrixSection.h"

class TVKNodeFace;

/** The modulation sources menu every row and the source filter offer. */
struct TVKModMatrixSourceMenu
{
    TVKProcessorInterface* processorInterface = nullptr;
    juce::PopupMenu menu;
    /** Modulator indices after which a separator follows; kept sorted. */
    juce::Array<int> separatorAfter;
};

/** The destination parameters menu, grouped by section. */
struct TVKModMatrixDestinationMenu
{
    TVKProcessorInterface* processorInterface = nullptr;
    juce::PopupMenu menu;
    juce::Array<TVKModMatrixSection> sections;
    /** Catalogue indices never offered; kept sorted. */
    juce::Array<int> excludedParameters;
};

/** The model and container of the modulation matrix list: one record per
    shown connection plus one placeholder row from which a new connection is
    made, one row component per visible record, and the two menus the rows
    offer. It follows connection and mapping changes made anywhere.

    Menu item ids, alike in every matrix menu: 1 no choice, modulator m is
    m + 2, parameter p is p + 2, 0 a dismissed menu.

    Threads: message thread only. */
class TVKModMatrixListBox : public juce::ListBoxModel, public TVKComponent, public TVKParameter::Listener
{
public:
    explicit TVKModMatrixListBox (TVKProcessorInterface* processorToUse);
    ~TVKModMatrixListBox() override;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void resized() override;

    /** Brings the records, the list and both menus up to date; with no records
        it reads every connection anew from the graph. */
    void refreshRows();

    [[nodiscard]] bool isParameterOffered (int p) const;
    [[nodiscard]] juce::String getDestinationItemText (TVKNodeFace* node, int p) const;
    /** Ticks, enables and names the items of a copy of one of the menus. */
    static void prepareModMatrixMenu (juce::PopupMenu& menu, int tickedItemId,
                                      const std::function<bool (int)>& itemFilter, const juce::String& firstItemText);

    /** Whether a modulator's node runs: outside every slot, or its slot's active node. */
    [[nodiscard]] bool isModulatorTakingPart (int m);
    [[nodiscard]] bool isNodeTakingPart (TVKNodeFace* node);
    /** Whether the graph holds modulator m's connection to parameter p. */
    [[nodiscard]] bool isConnectionInGraph (int p, int m);

    void valueChanged (const juce::String&) override {}
    void mappingChanged (const juce::String& parameterID) override;
    void modulatorConnectionChanged (const juce::String& parameterID, int modulatorIndex) override;
    void lockStateChanged (const juce::String&) override {}

    juce::ListBox listBox;
    TVKModulationMatrixState* matrixState;
    std::vector<TVKModulationConnection> rows;
    std::unique_ptr<TVKModMatrixSourceMenu> sourceMenu;
    std::unique_ptr<TVKModMatrixDestinationMenu> destinationMenu;
    TVKModMatrixLookAndFeel lookAndFeel;
    TVKShadowRenderer sharedShadowRenderer;
    bool updatesSuppressed = false;

    static constexpr int noChoiceId = 1;
    static constexpr int idOffset = 2;
    static constexpr int scrollBarThickness = 7;

private:
    void rebuildRecords();
    void ensurePlaceholder();
    void rebuildSourceMenu();
    void rebuildDestinationMenu();
    [[nodiscard]] std::vector<int> modulatableParameters() const;

    std::vector<int> listenedParameters;

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixListBox)
};
