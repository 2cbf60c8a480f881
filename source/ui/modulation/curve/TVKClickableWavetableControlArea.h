#pragma once

#include <memory>
#include <vector>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/modulation/curve/TVKClickableWavetableControlBarBase.h"

/** The column beside the curve editor: horizontal divisions in three
    families, vertical divisions, undo and redo, clear, randomise (with a
    right-click menu of types) and the snap switch. Loads and saves of presets
    and sub-presets start the editor's history afresh. */
class TVKClickableWavetableControlArea_Synth final : public TVKClickableWavetableControlBarBase, public TVKComponent
{
public:
    TVKClickableWavetableControlArea_Synth (TVKProcessorInterface* processorToUse,
                                            TVKClickableWavetableComponent* editorToUse);
    ~TVKClickableWavetableControlArea_Synth() override;

    void resized() override;
    void handleMessage (const TVKMessage* message) override;
    virtual void modulatorChanged (int newModulatorIndex, int newNodeId);

    void undo();
    void redo();
    void clear();
    void randomise();
    void updateUndoRedoEnabling();

    /** The stored type of the node (1 when absent), and storing one. */
    int getRandomizationType() const;
    void setRandomizationType (int type);

    /** The type menu: the nine types, the stored one ticked. */
    juce::PopupMenu buildRandomizationTypeMenu() const;
    /** What choosing `result` in the type menu does (0: dismissed). */
    void randomizationTypeChosen (int result);

    /** The horizontal division families and the vertical counts. */
    static const std::vector<std::pair<juce::String, juce::Array<int>>>& horizontalFamilies();
    static const juce::Array<int>& verticalCounts();

    TVKDropdown horizontalGridDropdown;
    TVKDropdown verticalGridDropdown;
    TVKButton undoButton;
    TVKButton redoButton;
    TVKButton clearButton;
    TVKButton randomizeButton;
    TVKButton snapButton;

    /** Supplies every random choice of the randomise button. */
    juce::Random random;
    /** The kind the last randomise generated (-1: none). */
    int lastGeneratedKind = -1;

private:
    void showGridCounts();
    /** Before Clear or Randomise on an empty history: the curve they replace. */
    void recordCurrentCurveIfHistoryEmpty();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKClickableWavetableControlArea_Synth)
};
