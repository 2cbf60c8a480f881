#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

// Presses and releases handed to the framework through a component's window,
// as its X event handler hands them on: the framework's own mouse source
// then counts clicks, finds the component under the pointer and calls it.
namespace orvia::test
{
class WindowMouse
{
public:
    // A press and release at `local` (the component's centre when omitted)
    // with the given buttons and keys; a later click never counts as the
    // second of a double click.
    void click (juce::Component& target, int modifierFlags = juce::ModifierKeys::leftButtonModifier,
                std::optional<juce::Point<int>> local = {})
    {
        catchUp();
        press (target, modifierFlags, local);
        release (target, modifierFlags, local);
        pause();
    }

    // Two presses and releases 40 ms apart at the centre.
    void doubleClick (juce::Component& target)
    {
        catchUp();
        press (target, juce::ModifierKeys::leftButtonModifier);
        release (target, juce::ModifierKeys::leftButtonModifier);
        press (target, juce::ModifierKeys::leftButtonModifier);
        release (target, juce::ModifierKeys::leftButtonModifier);
        pause();
    }

    void press (juce::Component& target, int modifierFlags, std::optional<juce::Point<int>> local = {})
    {
        send (target, juce::ModifierKeys (modifierFlags), local);
    }

    void release (juce::Component& target, int modifierFlags, std::optional<juce::Point<int>> local = {})
    {
        send (target, juce::ModifierKeys (modifierFlags).withoutMouseButtons(), local);
    }

    // Longer than the framework's double-click time-out.
    void pause() { clock += 2000; }

    // Other helpers keep clocks of their own, some ahead of this one: a press
    // dated before the framework's last one would count as its second click.
    static void catchUp()
    {
        const auto lastDown = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
        clock = std::max (clock, lastDown.toMilliseconds() + 2000);
    }

private:
    void send (juce::Component& target, juce::ModifierKeys mods, std::optional<juce::Point<int>> local)
    {
        auto* peer = target.getPeer();

        if (peer == nullptr)
            return;

        const auto point = local.value_or (target.getLocalBounds().getCentre());
        const auto inPeer = peer->globalToLocal (target.localPointToGlobal (point).toFloat());
        clock += 20;
        // The framework takes the keys of a mouse event from its record of
        // held keys, the buttons from the event.
        const auto savedModifiers = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
        juce::ModifierKeys::currentModifiers = savedModifiers;
    }

    // One clock for every case of the process, so that no case's click
    // follows another's closely enough to count as a multiple click.
    static inline juce::int64 clock = juce::Time::currentTimeMillis();
};
} // namespace orvia::test
