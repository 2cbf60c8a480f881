#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "messaging/TVKMessageListener.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"
#include "ui/kit/KitProcessorForTests.h"

// What the modulation slider and assignment dropdown cases share: the real
// processor's modulation manager and graph, connections made through the
// manager and undone after each case, a window to put controls in, mouse
// gestures with held keys and a recorder of bus messages.
namespace orvia::test
{
// Names of the bus messages it subscribed to, in order of arrival.
class BusRecorder final : public TVKMessageListener
{
public:
    BusRecorder (TVKProcessorInterface* processorToUse, const juce::StringArray& namesToHear)
        : TVKMessageListener (processorToUse)
    {
        for (const auto& name : namesToHear)
            subscribe (name);

        callback = [this] (const TVKMessage* message)
        {
            names.add (message->name);
            arguments.push_back ({ message->arg1, message->arg2, message->arg3, message->arg4 });
        };
    }

    juce::StringArray names;
    std::vector<std::vector<juce::var>> arguments;
};

// Presses, drags, releases and moves handed to the framework through a
// component's window, as its X event handler hands them on, with the keys
// held in the framework's record of held keys for the event. Every gesture
// starts long after the last unless it is the second click of a double click.
class ModulationMouse
{
public:
    void press (juce::Component& target, juce::Point<int> local, int keys = 0,
                int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, local, juce::ModifierKeys (keys | buttons));
    }

    void dragTo (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys | juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys));
        clock += 2000;
    }

    void click (juce::Component& target, int keys = 0, int buttons = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = target.getLocalBounds().getCentre();
        press (target, centre, keys, buttons);
        release (target, centre, keys);
    }

    void doubleClick (juce::Component& target, int keys = 0)
    {
        const auto centre = target.getLocalBounds().getCentre();
        press (target, centre, keys);
        send (target, centre, juce::ModifierKeys (keys));
        press (target, centre, keys);
        release (target, centre, keys);
    }

    // Time passing between two events, in the events' own clock.
    void wait (int milliseconds) { clock += milliseconds; }

    // A move without buttons, which enters (or leaves) components.
    void moveTo (juce::Component& target, juce::Point<int> local) { send (target, local, {}); }

private:
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        clock += 20;
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (target.localPointToGlobal (local).toFloat()), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
        juce::ModifierKeys::currentModifiers = saved;
    }

    static inline juce::int64 clock = juce::Time::currentTimeMillis() + 300000;
};

// Closes every menu left open and runs their callbacks; true when one was.
inline bool closeOpenMenus()
{
    const auto any = juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
    return any;
}

// The real processor's modulation, with every connection a case makes to its
// parameters removed afterwards and the highlight state back at rest.
class ModulationControlSuite : public KitProcessorSuite
{
protected:
    static constexpr int macro1 = 0;
    static constexpr int macro2 = 1;

    void TearDown() override
    {
        closeOpenMenus();

        for (const auto p : touched)
            for (const auto m : manager().getConnectedModulators (p))
                (void) manager().disconnectModulator (p, m);

        manager().matrixViewAvailable = false;
        manager().quickViewState->quickViewModulators.clear();
        restHighlight();
    }

    TVKProcessorInterface* realInterface() { return &realProcessor(); }
    TVKModulationManager& manager() { return *realProcessor().getModulationManager(); }
    TVKModulationHighlightState& highlight() { return *manager().highlightState; }
    TVKAudioGraphManagerInterface& graph() { return *realProcessor().getAudioGraphManager(); }

    void restHighlight()
    {
        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
        highlight().unhighlightModulator (highlight().getHighlightedModulator());
    }

    // The first modulatable parameter that every modulator in `modulators`
    // can reach and that `accept` takes; -1 when none.
    int findParameter (const std::vector<int>& modulators,
                       const std::function<bool (const TVKParameter&)>& accept = nullptr)
    {
        auto* parameters = realProcessor().getParameterManager();

        for (int i = 0; i < parameters->getNumParameters(); ++i)
        {
            auto* parameter = parameters->getParameter (i);

            if (parameter == nullptr || ! parameter->getSpec().isModulatable || (accept && ! accept (*parameter)))
                continue;

            bool reachable = true;

            for (const auto m : modulators)
                reachable = reachable && manager().canConnect (i, m);

            if (reachable)
                return i;
        }

        return -1;
    }

    void connect (int p, int m, float amount = 0.25f)
    {
        touched.push_back (p);
        manager().connectModulator (p, m, true);
        ASSERT_TRUE (manager().isModulatorConnected (p, m));
        manager().setModulationAmount (p, m, amount);
    }

    // A slot modulator (2 to 19) whose slot shows another one; -1 when none.
    int inactiveSlotModulator()
    {
        for (int m = 2; m < TVKModulation::numModulators; ++m)
            if (auto* node = graph().getNodeProcessor (TVKModulation::nodeForModulator (m)))
                if (auto* group = graph().getProcessorGroup (node->getProcessorGroupIndex()))
                    if (group->getActiveNodeId() != node->getNodeId())
                        return m;

        return -1;
    }

    // A slot modulator that its slot shows; -1 when none.
    int activeSlotModulator()
    {
        for (int m = 2; m < TVKModulation::numModulators; ++m)
            if (auto* node = graph().getNodeProcessor (TVKModulation::nodeForModulator (m)))
                if (auto* group = graph().getProcessorGroup (node->getProcessorGroupIndex()))
                    if (group->getActiveNodeId() == node->getNodeId())
                        return m;

        return -1;
    }

    juce::String nameOf (int m)
    {
        return graph().getNodeProcessor (TVKModulation::nodeForModulator (m))->getDisplayName();
    }

    std::vector<int> touched;
};

// One top-level item of a menu; its submenu belongs to the menu, which must
// outlive the entry.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled;
    bool ticked;
    bool separator;
    juce::PopupMenu* subMenu;
};

inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        entries.push_back (
            { item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator, item.subMenu.get() });
    }

    return entries;
}

inline const MenuEntry* findEntry (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& entry : entries)
        if (entry.text == text)
            return &entry;

    return nullptr;
}

inline bool near (juce::Colour seen, juce::uint32 expected, int tolerance = 12)
{
    const juce::Colour wanted (expected);
    return std::abs (seen.getRed() - wanted.getRed()) < tolerance &&
           std::abs (seen.getGreen() - wanted.getGreen()) < tolerance &&
           std::abs (seen.getBlue() - wanted.getBlue()) < tolerance && seen.getAlpha() > 0xE0;
}
} // namespace orvia::test
