/*
 * Connects the framework's combo box to a parameter, a value-tree property or both. A selection
 * arrives in comboBoxChanged and is written outwards; changes from either source arrive in their
 * own callbacks and go through showValue, which selects silently so that the two directions can't
 * feed each other. Right presses branch off to a lock or reset menu, whose result is handled later
 * and therefore checks the binding again. The session holds the locks, so they are asked for each
 * time and not stored here.
 */
#include "ui/kit/TVKDropdownBase.h"

#include "constants/TVKParameterIdentifiers.h"
#include "graph/interface/TVKGraphFace.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKComponent.h"

TVKDropdownBase::TVKDropdownBase (TVKProcessorInterface* processorToUse)
    : juce::ComboBox (juce::String()), TVKParameterControlBase (processorToUse),
      TVKValueTreeControlBase (processorToUse)
{
    // The box listens to itself: this is how selections by the user and by the arrows reach
    // comboBoxChanged.
    addListener (this);
    setWantsKeyboardFocus (false);
    setOpaque (false);
}

TVKDropdownBase::~TVKDropdownBase()
{
    // The look-and-feel belongs to the dropdown, which may delete it first.
    setLookAndFeel (nullptr);
    // Done here and not left to the base destructor, because by then a virtual change callback
    // would no longer reach this class.
    detachFromValueTrees();
}

int TVKDropdownBase::getPrimaryTreeId() const noexcept
{
    return watchedTreeIds.isEmpty() ? 0 : watchedTreeIds.getFirst();
}

// The inverse of showValue; both must read valuesAreItemIds the same way.
int TVKDropdownBase::getSelectionValue() const
{
    return valuesAreItemIds ? getSelectedId() : getSelectedItemIndex();
}

void TVKDropdownBase::repaintWithChildren()
{
    for (auto* child : getChildren())
        child->repaint();

    repaint();
}

void TVKDropdownBase::showValue (int value)
{
    // With item IDs 10, 20 and 30, value 1 selects ID 20 when values are indices. An index out of
    // range gives ID 0, which deselects.
    const auto id = valuesAreItemIds ? value : getItemId (value);
    setSelectedId (id, juce::dontSendNotification);
    repaintWithChildren();
}

void TVKDropdownBase::comboBoxChanged (juce::ComboBox*)
{
    // Read once before anything is written, so the parameter and the property get the same value
    // even if the parameter step changes the selection.
    const auto value = getSelectionValue();
    const auto attached = isListening && parameter != nullptr;
    const auto hasProperty = ! propertyId.isNull();
    // Decided once, so that the begin and end calls stay paired whatever the writes in between
    // change. An unbound box never fades.
    const auto fade = (attached || hasProperty) && fadeOnSelection;

    if (fade)
        processor->beginChangeWithFadeOut();

    if (attached)
    {
        // The parameter takes a normalised value: in a linear range from 0 to 4, selection value 2
        // is written as 0.5.
        setValueAsCompleteGesture (
            static_cast<float> (parameter->getCurrentMapping().range.convertTo0to1 (static_cast<double> (value))));
        showParameterValue();
    }

    if (hasProperty)
    {
        // The callback follows the write inside the same held section, so it can rely on the new
        // property value.
        if (onPropertyWriteLocked)
            performWithNodeHeld (processor, getPrimaryTreeId(),
                                 [this, value]
                                 {
                                     setPropertyValue (juce::var (value));
                                     onPropertyWriteLocked();
                                 });
        else
            setPropertyValue (juce::var (value));
    }

    if (fade)
        processor->endChangeAndFadeIn();
}

void TVKDropdownBase::parameterValueChanged (float, float plainValue)
{
    // Rounded and not truncated, so that a plain value of 2.9999 after conversion still selects 3.
    showValue (juce::roundToInt (plainValue));
}

void TVKDropdownBase::propertyChangedOnMessageThread (const juce::Identifier&)
{
    showValue (static_cast<int> (getPropertyValue()));
}

bool TVKDropdownBase::isPropertyLocked() const
{
    return processor->getSessionInfo()->isPropertyLocked (getPrimaryTreeId(), propertyId);
}

bool TVKDropdownBase::isBoundParameterLocked() const
{
    return processor->getSessionInfo()->isParameterLocked (TVKConstants::getParameterID (parameterIndex));
}

bool TVKDropdownBase::isValueLocked() const
{
    if (! propertyId.isNull() && isPropertyLocked())
        return true;

    // The parameter's lock counts only while the box is attached to it.
    return isListening && isBoundParameterLocked();
}

juce::PopupMenu TVKDropdownBase::createPropertyMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (lockPropertyItemId, isPropertyLocked() ? "Unlock" : "Lock");
    return menu;
}

void TVKDropdownBase::performPropertyMenuResult (int result)
{
    // A dismissed menu returns 0, which is why the item IDs start at 1. The binding may also have
    // been removed while the menu was open.
    if (result != lockPropertyItemId || propertyId.isNull())
        return;

    // Re-read: the lock may have changed while the menu was open.
    processor->getSessionInfo()->setPropertyLocked (getPrimaryTreeId(), propertyId, ! isPropertyLocked());
    // The label is a child and shows the lock as brackets, so it has to be repainted too.
    repaintWithChildren();
}

juce::PopupMenu TVKDropdownBase::createParameterMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (resetItemId, "Reset");

    if (TVKParameterControlBase::isLockable)
        menu.addItem (lockParameterItemId, isBoundParameterLocked() ? "Unlock" : "Lock");

    return menu;
}

void TVKDropdownBase::performParameterMenuResult (int result)
{
    // The menu is asynchronous, so the parameter may have been detached since it opened.
    if (! isListening || parameter == nullptr)
        return;

    if (result == resetItemId)
    {
        setValueFromControl (parameter->getDefaultValue());
        showParameterValue();
    }
    else if (result == lockParameterItemId)
    {
        const auto id = TVKConstants::getParameterID (parameterIndex);
        processor->getSessionInfo()->setParameterLocked (id, ! isBoundParameterLocked());
        // Changing the session's lock is followed by a message from the parameter itself; the
        // property's lock has no such step here.
        parameter->sendLockStateChangedMessage();
    }

    repaintWithChildren();
}

void TVKDropdownBase::showRightPressMenu (const juce::MouseEvent& e)
{
    juce::PopupMenu menu;
    std::function<void (TVKDropdownBase&, int)> perform;

    if (! propertyId.isNull())
    {
        // A bound property decides alone: if it isn't lockable no menu opens, even when a
        // parameter is bound as well.
        if (! TVKValueTreeControlBase::isLockable)
            return;

        menu = createPropertyMenu();
        // The box is passed in as an argument and not captured, so the callback can first check
        // that it still exists.
        perform = [] (TVKDropdownBase& box, int result) { box.performPropertyMenuResult (result); };
    }
    else
    {
        // The parameter's menu belongs to the dropdown that holds the box.
        if (! isListening || dynamic_cast<TVKComponent*> (getParentComponent()) == nullptr)
            return;

        menu = createParameterMenu();
        perform = [] (TVKDropdownBase& box, int result) { box.performParameterMenuResult (result); };
    }

    const auto at = e.getScreenPosition();
    juce::Component::SafePointer<TVKDropdownBase> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                        [safeThis, perform] (int result)
                        {
                            if (auto* box = safeThis.getComponent())
                                perform (*box, result);
                        });
}

void TVKDropdownBase::mouseDown (const juce::MouseEvent& e)
{
    // With the lock menu switched off, a right press gets the framework's own handling.
    if (! e.mods.isRightButtonDown() || ! lockMenuEnabled)
    {
        juce::ComboBox::mouseDown (e);
        return;
    }

    // Never the item list on a right press while the lock menu is on.
    showRightPressMenu (e);
}

void TVKDropdownBase::showPopup()
{
    const auto selected = getSelectedId();

    // ID 0 means no selection, but separators and submenu entries can carry it too and would
    // match. The ticks must be set before the framework's showPopup builds the list.
    if (tickParentOfSelection && selected != 0)
        if (auto* root = getRootMenu())
            for (juce::PopupMenu::MenuItemIterator top (*root, false); top.next();)
            {
                auto& item = top.getItem();

                if (item.subMenu == nullptr)
                    continue;

                auto holdsSelection = false;

                // True searches nested submenus as well, while the outer loop stays on the top
                // level. With ID 12 selected, the entry whose submenu holds 11 to 13 is ticked.
                for (juce::PopupMenu::MenuItemIterator inner (*item.subMenu, true); inner.next();)
                    holdsSelection = holdsSelection || inner.getItem().itemID == selected;

                // Assigned in both cases, which clears the tick of an entry that held the previous
                // selection.
                item.isTicked = holdsSelection;
            }

    juce::ComboBox::showPopup();
}

std::vector<int> TVKDropdownBase::disableArrowSkippedItems()
{
    std::vector<int> disabled;

    // Items that are already disabled are left out of the result, so the caller doesn't enable
    // something a view had disabled itself.
    for (const auto id : arrowSkippedItemIds)
        if (isItemEnabled (id))
        {
            setItemEnabled (id, false);
            disabled.push_back (id);
        }

    return disabled;
}

void TVKDropdownBase::clearItems (juce::NotificationType notification)
{
    // Clearing also drops the selection; if notification is requested, comboBoxChanged runs and
    // writes the "no selection" value to whatever is bound.
    clear (notification);
    // Left in place, the IDs would apply to new items that reuse them.
    arrowSkippedItemIds.clear();
}
