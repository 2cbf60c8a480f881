#pragma once

#include <functional>
#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** The mini EQ's band type chooser: a 66 x 36 box with an icon of the bound
    band's filter type and a down arrow at its top right; a click opens a menu
    of the types (item id = type + 1). It follows its node-state property
    (presets, the EQ display) and writes the user's choice back to it.

    Threads: message thread only; the value-tree control brings changes made
    elsewhere to the message thread. */
class TVKMiniEQFilterSelector : public TVKComponent, public TVKValueTreeControlBase, public juce::SettableTooltipClient
{
public:
    TVKMiniEQFilterSelector (TVKProcessorInterface* processorToUse, std::map<int, juce::String> names);
    ~TVKMiniEQFilterSelector() override;

    void propertyChangedOnMessageThread (const juce::Identifier& property) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The bound property as an integer; 0 without a tree or property. */
    [[nodiscard]] int getCurrentType();
    /** The menu a click opens: one item per name, the current type ticked. */
    [[nodiscard]] juce::PopupMenu createMenu();
    /** What a menu result does: a chosen item writes its type (even when it is
        already the current one) and calls onSelectionChanged; 0 nothing. */
    void menuItemChosen (int result);
    /** The colour the icons draw in now: the hover grey only while enabled and hovered. */
    [[nodiscard]] juce::Colour getIconColour() const;

    /** After the user picked a type from the menu. */
    std::function<void()> onSelectionChanged;
    /** After the icon followed the property, whoever changed it. */
    std::function<void()> onTypeShown;
    TVKSVGIcon typeIcon;
    std::map<int, juce::String> typeNames;
    /** The type whose icon typeIcon shows (the Peak icon stands in for a type outside 0 to 6). */
    int shownIconType = -1;

    static constexpr int numTypes = 7;
    static constexpr int peakType = 4;
    static inline const juce::Colour iconColour { TVKColours::grey2 };
    static inline const juce::Colour hoverColour { TVKColours::grey4 };

    /** The icon of a type (the Peak icon outside 0 to 6) and the arrow. */
    static TVKSVGIcon makeTypeIcon (int type);
    static TVKSVGIcon makeArrowIcon();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEQFilterSelector)
};
