#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Presses, drags, releases, moves and wheel turns handed to the framework
// through a component's window, with the display's real pointer moved to the
// same place first: the framework asks the display where the pointer is when
// it decides whether it is over a component. Cases hold a PointerLock.
namespace orvia::test
{
class PadMouse
{
public:
    void press (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys | juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys | juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys));
        // Longer than the framework's double-click time-out.
        clock += 2000;
    }

    void moveTo (juce::Component& target, juce::Point<int> local) { send (target, local, {}); }

    void doubleClick (juce::Component& target, juce::Point<int> local)
    {
        press (target, local);
        send (target, local, {});
        press (target, local);
        release (target, local);
    }

    void wheel (juce::Component& target, juce::Point<int> local, float deltaY)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        moveTo (target, local);
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        clock += 20;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer (target, local), clock, details);
        clock += 2000;
    }

private:
    static juce::Point<float> inPeer (juce::Component& target, juce::Point<int> local)
    {
        return target.getPeer()->globalToLocal (target.localPointToGlobal (local).toFloat());
    }

    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::Desktop::setMousePosition (target.localPointToGlobal (local));
        clock += 20;
        // The framework takes the keys of a mouse event from its record of
        // held keys, the buttons from the event.
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer (target, local), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
        juce::ModifierKeys::currentModifiers = saved;
    }

    static inline juce::int64 clock = juce::Time::currentTimeMillis() + 200000;
};
} // namespace orvia::test
