#pragma once

#include <functional>
#include <memory>

#include "ui/effects/TVKBiMap.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKSVGIcon.h"

class TVKMiniEffectGroupPanel;
class TVKNodeFace;

struct TVKStringHash
{
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
};

/** The effect-name button of a slot row with its chevron. A press opens the
    slot's menu, built afresh from disk and from the graph: one submenu per
    sub-preset pack folder of the effect's type (files whose name matches the
    node's "SubPresetName" ticked), "Save preset", "Show presets", "Remove
    effect" and "Swap effect".

    The menu and the save dialog run asynchronously; a graph rebuild may
    delete the row meanwhile, so their results check that the dropdown still
    lives and read the slot's group and panel again.

    Threads: message thread only. */
class TVKMiniEffectDropdown : public TVKButton
{
public:
    TVKMiniEffectDropdown (TVKProcessorInterface* processorToUse, TVKMiniEffectGroupPanel* rowToServe);
    ~TVKMiniEffectDropdown() override;

    void paint (juce::Graphics& g) override;

    /** Builds the menu and shows it; nothing without a group or a panel. */
    void openEffectMenu();
    /** What a chosen menu item does. */
    void handleMenuResult (int itemId);

    /** Shows the menu for the dropdown and later reports the chosen id (0
        when dismissed). Tests replace it. */
    std::function<void (juce::PopupMenu& menuToShow, juce::Component& target, std::function<void (int)> done)> showMenu;
    /** Asks for a file to save into, starting in folder; reports the chosen
        file or an empty one when cancelled. Tests replace it. */
    std::function<void (const juce::File& folder, std::function<void (const juce::File&)> done)> chooseSaveFile;

    juce::PopupMenu menu;
    TVKMiniEffectGroupPanel* row = nullptr;
    TVKBiMap<int, juce::String, std::hash<int>, TVKStringHash> fileTable;
    TVKBiMap<int, TVKNodeFace*> effectTable;
    TVKSVGIcon chevron;

    static constexpr int saveId = 1;
    static constexpr int showId = 2;
    static constexpr int removeId = 3;
    static constexpr int firstEffectId = 4;
    static constexpr int textStyle = TVKButtonStyles::textOne;
    static inline const juce::Colour chevronColour { TVKColours::grey2 };
    static inline const juce::Colour chevronHoverColour { TVKColours::grey4 };

private:
    void buildMenu();
    void saveIntoChosenFile (const juce::File& file);

    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectDropdown)
};
