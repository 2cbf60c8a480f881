#pragma once

#include <functional>
#include <set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKParameterControlBase.h"
#include "ui/kit/TVKValueTreeControlBase.h"

/** The combo box inside every TVKDropdown: the framework's combo box bound to
    a host parameter and/or a value-tree property. A user's selection is
    written to both (the parameter first, in one gesture); a change from
    elsewhere selects again without writing back. The value is the item ID
    with valuesAreItemIds, else the item's index.

    A right press opens, instead of the list, the lock menu of the bound
    property, or (bound only to a parameter) Reset and Lock/Unlock of the
    parameter. Locks are the session's; a locked value shows in brackets in
    the box's text label.

    Menus are asynchronous: createPropertyMenu / createParameterMenu build
    them, performPropertyMenuResult / performParameterMenuResult act on a
    choice, re-reading the lock they change.

    Threads: message thread only. */
class TVKDropdownBase : public juce::ComboBox,
                        public juce::ComboBox::Listener,
                        public TVKParameterControlBase,
                        public TVKValueTreeControlBase
{
public:
    explicit TVKDropdownBase (TVKProcessorInterface* processorToUse);
    ~TVKDropdownBase() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void parameterValueChanged (float normalisedValue, float plainValue) override;
    void propertyChangedOnMessageThread (const juce::Identifier& property) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void showPopup() override;

    /** Disables every enabled item named in arrowSkippedItemIds (ascending)
        and returns their IDs, for the arrows to enable again after a step. */
    std::vector<int> disableArrowSkippedItems();

    /** Removes every item and empties arrowSkippedItemIds. */
    void clearItems (juce::NotificationType notification);

    /** The value of the current selection: its ID or its index (-1: none). */
    int getSelectionValue() const;
    /** Selects the item a value stands for, without notification; a value
        naming no item deselects. Repaints the box and its children. */
    void showValue (int value);

    /** Whether the bound property, or else the bound parameter, is locked. */
    bool isValueLocked() const;
    /** The first watched tree (0 when none). */
    int getPrimaryTreeId() const noexcept;

    juce::PopupMenu createPropertyMenu() const;
    void performPropertyMenuResult (int result);
    juce::PopupMenu createParameterMenu() const;
    void performParameterMenuResult (int result);

    static constexpr int lockPropertyItemId = 1;
    static constexpr int resetItemId = 2;
    static constexpr int lockParameterItemId = 3;

    /** When set, the property write and this call happen while the node of
        the primary tree is held out of rendering (node trees only). */
    std::function<void()> onPropertyWriteLocked;
    bool valuesAreItemIds = false;
    bool fadeOnSelection = false;
    bool darkenTextOnHover = false;
    bool lockMenuEnabled = true;
    bool tickParentOfSelection = true;
    std::set<int> arrowSkippedItemIds;
    juce::StringArray hiddenTextParts;

private:
    bool isPropertyLocked() const;
    bool isBoundParameterLocked() const;
    void repaintWithChildren();
    void showRightPressMenu (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE (TVKDropdownBase)
};
