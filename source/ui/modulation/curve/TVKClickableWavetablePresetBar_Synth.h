#pragma once

#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/modulation/curve/TVKClickableWavetableControlBarBase.h"

/** Names of the curve presets' folder, kind and keys. */
struct TVKCurvePresetNames
{
    static inline const juce::String typeFolder { "Curve Shapes" };
    static inline const juce::String presetKind { "CURVE_PRESET" };
    static inline const juce::String userPack { "USER" };
    static inline const juce::Identifier nameProperty { "EnvelopeName" };
};

/** The strip above the curve container's knobs: the name of the curve on the
    node, a menu of the curve presets, previous, next, random and save. Curve
    presets are the sub-presets of the type "Curve Shapes" ("CURVE_PRESET").
    The shown name is always the node's "EnvelopeName", re-read after every
    (sub-)preset load or save.

    Threads: message thread only; the chooser and the menu are asynchronous. */
class TVKClickableWavetablePresetBar_Synth final : public TVKClickableWavetableControlBarBase,
                                                   public TVKComponent,
                                                   public TVKCurvePresetNames
{
public:
    TVKClickableWavetablePresetBar_Synth (TVKProcessorInterface* processorToUse,
                                          TVKClickableWavetableComponent* editorToUse);
    ~TVKClickableWavetablePresetBar_Synth() override;

    void modulatorChanged (int newModulatorIndex, int newNodeId);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    /** Shows the node's "EnvelopeName" in title case. */
    void refreshName();

    void loadRandom();
    void loadAdjacent (int step);

    /** Saves the node's curve as `file`, named after it; true when written.
        The node takes the name when the save is announced. */
    bool saveToFile (const juce::File& file);
    /** Opens the save dialog in the user folder. */
    void chooseFileAndSave();

    /** The menu of every pack's presets (ids from 1, the shown one ticked),
        with "Show user folder" last when a user pack exists. */
    juce::PopupMenu buildPresetMenu();
    /** What choosing `result` in that menu does (0: dismissed). */
    void presetMenuResult (int result);
    [[nodiscard]] int getShowUserFolderId() const noexcept { return showUserFolderId; }

    TVKButton randomButton;
    TVKButton previousButton;
    TVKButton nextButton;
    TVKButton saveButton;
    TVKButton presetNameButton;

private:
    void showPresetMenu();

    std::map<int, juce::File> menuFiles;
    juce::Array<juce::File> userPacks;
    int showUserFolderId = 0;
    juce::String nameAwaitingSave;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKClickableWavetablePresetBar_Synth)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKClickableWavetablePresetBar_Synth)
};
