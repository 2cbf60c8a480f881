#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/TVKNodeNames.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** The main view's "Mode" chooser: the global mode, node 24's property
    "GlobalSynthMode" (0 Pitch Track, 1 MIDI Instrument, 2 External, 3 MIDI
    Track), listed Pitch Track, MIDI Track, MIDI Instrument, External. A
    choice made here posts CARRIER_MODE_CHANGED; a change from elsewhere (a
    preset, the host's state) only refreshes the text. A right click locks or
    unlocks the property against preset loads; while locked the text shows in
    brackets.

    Threads: message thread only; both menus are asynchronous. */
class TVKGlobalModeDropdown final : public TVKComponent,
                                    public TVKValueTreeControlBase,
                                    public juce::SettableTooltipClient
{
public:
    struct Item
    {
        int itemId = 0;
        int value = 0;
        juce::String text;
        bool isSeparator = false;
    };

    explicit TVKGlobalModeDropdown (TVKProcessorInterface* processorToUse);
    ~TVKGlobalModeDropdown() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void handleMessage (const TVKMessage* message) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;

    void refreshText();

    /** The mode menu: the rows in order, the current mode ticked. */
    [[nodiscard]] juce::PopupMenu createModeMenu();
    /** A choice of the mode menu (0: dismissed). */
    void performModeMenuResult (int result);
    /** The lock menu: "Lock" or "Unlock". */
    [[nodiscard]] juce::PopupMenu createLockMenu();
    void performLockMenuResult (int result);

    [[nodiscard]] const juce::String& getShownText() const noexcept { return shownText; }
    [[nodiscard]] bool isLocked();

    static constexpr int nodeId = TVKConstants::pitchDetectionNode;
    static constexpr int lockItemId = 1;
    static constexpr float cornerSize = 8.0f;
    static constexpr float iconCentreX = 173.0f;
    static inline const juce::Colour outlineColour { TVKColours::grey7 };
    static inline const juce::Colour outlineHoverTopColour { TVKColours::grey5 };
    static inline const juce::Colour captionColour { TVKColours::grey4 };
    static inline const juce::Colour textColour { TVKColours::grey2 };

    juce::Array<Item> items;
    juce::String shownText;
    TVKSVGIcon icon;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKGlobalModeDropdown)
};
