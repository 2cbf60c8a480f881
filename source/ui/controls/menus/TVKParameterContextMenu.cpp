/*
 * Builds the pop-up menu for one parameter and carries out the item picked. The constructor notes
 * the control and fills the menu, and showAndPerform opens it and returns at once. The choice
 * arrives later in a callback that passes the item number to perform, so what happens there relies
 * on heap copies and on pointers that turn null when their component is deleted. Connections and
 * the lock are keyed by the parameter index, so those actions work without the control, while a
 * reset needs it alive.
 */
#include "ui/controls/menus/TVKParameterContextMenu.h"

#include <memory>

#include "constants/TVKMessageNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKEditorInterface.h"

namespace
{
// The area of `owner` in the enclosing editor: its top-left there, its size
// times the editor's scale; empty without an editor.
juce::Rectangle<float> getScaledAreaInEditor (juce::Component& owner)
{
    if (auto* component = dynamic_cast<TVKComponent*> (&owner))
        return component->getScaledAreaInEditor();

    const auto enclosing = TVKEditorInterface::findEnclosing (owner);

    if (enclosing.editor == nullptr)
        return {};

    // Only the size is multiplied by the scale; the position is used as getLocalPoint gives it. An
    // owner 40 wide at scale 1.5 yields a width of 60.
    const auto topLeft = enclosing.component->getLocalPoint (&owner, juce::Point<int>()).toFloat();
    const auto scale = static_cast<float> (enclosing.editor->getEditorScaleFactor());
    return { topLeft.x, topLeft.y, static_cast<float> (owner.getWidth()) * scale,
             static_cast<float> (owner.getHeight()) * scale };
}
} // namespace

TVKParameterContextMenu::TVKParameterContextMenu (TVKParameterControlBase& controlToUse, bool withModulationItems)
    : parameterIndex (controlToUse.parameterIndex), control (&controlToUse), processor (controlToUse.parameterProcessor)
{
    if (auto* component = dynamic_cast<juce::Component*> (&controlToUse))
    {
        // The flag is kept beside the pointer because a null SafePointer alone could mean either a
        // deleted component or a control that never was one.
        controlComponent = component;
        controlIsComponent = true;
    }

    // Comes last, since filling the menu reads the control, the processor and the parameter index.
    buildItems (withModulationItems);
}

bool TVKParameterContextMenu::isParameterLocked() const
{
    return processor->getSessionInfo()->isParameterLocked (TVKConstants::getParameterID (parameterIndex));
}

bool TVKParameterContextMenu::isConnected (int modulator) const
{
    auto* parameter = processor->getParameterManager()->getParameter (parameterIndex);

    if (parameter == nullptr || ! parameter->getSpec().isModulatable)
        return false;

    const auto& spec = parameter->getSpec();
    // Each modulator has its own input channel on the parameter's node: with a first channel of 8,
    // modulator 2 is looked up on channel 10.
    return processor->getGraphFace()->isConnected (TVKModulation::nodeForModulator (modulator),
                                                   TVKModulation::sourceChannel, spec.nodeID,
                                                   spec.firstModulationChannel + modulator);
}

void TVKParameterContextMenu::buildItems (bool withModulationItems)
{
    // May be null when no modulation items are wanted; the test below then skips the modulator
    // section.
    auto* parameter = processor->getParameterManager()->getParameter (parameterIndex);
    auto* modulation = processor->getModulationManager();

    if (withModulationItems && parameter != nullptr && parameter->getSpec().isModulatable)
    {
        if (modulation->matrixViewAvailable)
        {
            menu.addItem (viewInMatrixItemId, "View in Mod Matrix");
            menu.addSeparator();
        }

        juce::PopupMenu addMenu, removeMenu;
        auto* graph = processor->getGraphFace();

        for (int m = 0; m < TVKModulation::numModulators; ++m)
        {
            auto* node = graph->getNodeFace (TVKModulation::nodeForModulator (m));
            const auto name = node != nullptr ? node->getDisplayName() : juce::String();
            const auto connected = isConnected (m);

            // Connected ones stay in the list, greyed; others that cannot
            // connect (own node, feedback) are left out.
            if (modulation->canConnect (parameterIndex, m))
                addMenu.addItem (firstAddItemId + m, name, true);
            else if (connected)
                addMenu.addItem (firstAddItemId + m, name, false);

            if (connected)
                removeMenu.addItem (firstRemoveItemId + m, name, true);
        }

        // An empty submenu is left out rather than shown with nothing in it.
        if (addMenu.getNumItems() > 0)
            menu.addSubMenu ("Add modulator", addMenu);

        if (removeMenu.getNumItems() > 0)
            menu.addSubMenu ("Remove modulator", removeMenu);

        menu.addSeparator();
    }

    menu.addItem (resetItemId, "Reset");

    // The wording reflects the lock at the time of building; toggleLock reads the lock again when
    // the item is picked.
    if (control->isLockable)
        menu.addItem (lockItemId, isParameterLocked() ? "Unlock" : "Lock");
}

void TVKParameterContextMenu::showAndPerform (juce::Component* owner, const juce::MouseEvent& event)
{
    if (owner == nullptr)
        return;

    // The menu hangs from an empty component at the click, which goes when
    // the menu has closed.
    auto anchor = std::make_shared<juce::Component>();
    owner->addAndMakeVisible (*anchor);
    // The event may have come from a child of the owner, so its position is converted first. The
    // bounds have no size, only a place.
    anchor->setBounds (juce::Rectangle<int>().withPosition (event.getEventRelativeTo (owner).getPosition()));

    // The caller's menu object is usually a local that is gone before the user chooses, so the
    // callback keeps its own copy, including the hook and the pointer that tracks the control.
    auto record = std::make_shared<TVKParameterContextMenu> (*this);
    juce::Component::SafePointer<juce::Component> safeOwner (owner);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor.get()),
                        [record, anchor, safeOwner] (int result)
                        {
                            // The parent is null if the owner was deleted while the menu was open,
                            // because a dying component detaches its children.
                            if (auto* parent = anchor->getParentComponent())
                                parent->removeChildComponent (anchor.get());

                            record->perform (result, safeOwner.getComponent());
                        });
}

void TVKParameterContextMenu::perform (int result, juce::Component* owner)
{
    // From here on a null control means it was deleted; a control that is not a component cannot
    // be tracked and keeps its pointer.
    if (controlIsComponent && controlComponent == nullptr)
        control = nullptr;

    // A dismissed menu gives 0, which matches no branch.
    if (result == lockItemId)
        toggleLock();
    else if (result == resetItemId)
        resetParameter();
    else if (result == viewInMatrixItemId)
        viewInMatrix (owner);
    else if (result >= firstAddItemId && result < firstAddItemId + TVKModulation::numModulators)
    {
        // Item 6 is "add modulator 2" (6 - 4), and item 26 is "remove modulator 2" (26 - 24). The
        // two ranges stay apart only while there are at most 20 modulators.
        const auto m = result - firstAddItemId;
        auto* modulation = processor->getModulationManager();

        // The matrix may have connected it while the menu was open.
        if (! modulation->canConnect (parameterIndex, m))
            return;

        modulation->connectModulator (parameterIndex, m, true);
        modulation->quickViewState->showModulatorAfterConnect (parameterIndex, m);
    }
    else if (result >= firstRemoveItemId && result < firstRemoveItemId + TVKModulation::numModulators)
    {
        const auto m = result - firstRemoveItemId;

        // Checked again because the connection may have gone since the menu was built.
        if (isConnected (m))
            (void) processor->getModulationManager()->disconnectModulator (parameterIndex, m);
    }
}

void TVKParameterContextMenu::toggleLock()
{
    // Locks are stored by ID, so an index without one has nothing to lock.
    if (TVKConstants::getParameterID (parameterIndex).isEmpty())
        return;

    processor->getSessionInfo()->setParameterLocked (TVKConstants::getParameterID (parameterIndex),
                                                     ! isParameterLocked());

    if (controlComponent != nullptr)
    {
        // The direct children are repainted as well as the control, so that parts drawn by them
        // also pick up the new lock state.
        for (auto* child : controlComponent->getChildren())
            child->repaint();

        controlComponent->repaint();
    }
}

void TVKParameterContextMenu::resetParameter()
{
    // A reset is skipped when the control has gone or is not listening.
    if (control == nullptr || ! control->isListening)
        return;

    auto* parameter = processor->getParameterManager()->getParameter (parameterIndex);

    if (parameter == nullptr)
        return;

    if (auto* node = processor->getGraphFace()->getNodeFace (parameter->getSpec().nodeID))
        node->resetParameter (parameter, false);
}

void TVKParameterContextMenu::viewInMatrix (juce::Component* owner)
{
    // The hook may refer to the control; it is not called once the control is gone.
    if (selectInMatrix && control != nullptr)
    {
        selectInMatrix();
    }
    else
    {
        // With the owner gone the selection is still made, with an empty area.
        const auto area = owner != nullptr ? getScaledAreaInEditor (*owner) : juce::Rectangle<float>();
        processor->getModulationManager()->matrixState->setSelectedParameter (parameterIndex, area, area);
    }

    // Posted after the selection, so the parameter is already set when the matrix is asked to
    // open.
    processor->getMessageManager()->postMessage (TVKMessageNames::OPEN_MOD_MATRIX);
}
