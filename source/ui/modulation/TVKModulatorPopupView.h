#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKMessageNames.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"

/** The panel that shows the editor of one modulator. A quick-view request
    (TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW) builds that modulator's view, a second one
    for the same modulator closes the panel; the panel follows its modulator
    when the slot swaps its type or a preset changes it, and records in the
    session which node it shows ("MOD_POPUP_NODE_ID") for the next opening.
    A subclass says which view a node kind gets and which node the panel
    stands for without a modulator.

    Threads: message thread only. */
class TVKModulatorPopupView : public TVKComponent
{
public:
    explicit TVKModulatorPopupView (TVKProcessorInterface* processorToUse);
    ~TVKModulatorPopupView() override;

    /** Called at the end of the message handler with every message. */
    virtual void messageHook (const TVKMessage*) {}
    /** The node recorded when the panel is shown without a modulator. */
    virtual int getDefaultNodeID() = 0;
    /** The editor of modulator `modulator` (node `nodeID` of kind `nodeKind`),
        or null when that kind has none. */
    virtual std::unique_ptr<juce::Component> createModulatorView (int modulator, int nodeID, int nodeKind) = 0;

    /** Builds and shows modulator m's view (0 to 19). */
    void showModulator (int m);
    /** Hides the panel and forgets its modulator; nothing while hidden. */
    void close();

    /** Records "MOD_POPUP_NODE_ID" first, then shows or hides. */
    void setVisible (bool shouldBeVisible) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    [[nodiscard]] bool hasModulator() const noexcept { return modulatorIsSet && shownModulator < noModulator; }
    [[nodiscard]] int getShownModulator() const noexcept { return shownModulator; }
    [[nodiscard]] juce::Component* getModulatorView() const noexcept { return modulatorView.get(); }

    TVKButton closeButton;

    static inline const juce::Identifier popupNodeKey { "MOD_POPUP_NODE_ID" };
    static constexpr int noModulator = 20;

private:
    /** The node of the shown modulator's slot when the slot is a processor group. */
    [[nodiscard]] int activeNodeOfSlotShown() const;

    std::unique_ptr<juce::Component> modulatorView;
    int shownModulator = noModulator;
    bool modulatorIsSet = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKModulatorPopupView)
};
