#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/kit/KitProcessorForTests.h"

namespace orvia::test
{
// What the host hears of a parameter, in order.
struct HostLog final : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { entries.push_back ({ false, true, value }); }
    void parameterGestureChanged (int, bool starting) override { entries.push_back ({ true, starting, 0.0f }); }

    struct Entry
    {
        bool gesture;
        bool begins; // gestures: begin or end
        float value;
    };

    int count (bool begins) const
    {
        int n = 0;

        for (const auto& entry : entries)
            n += entry.gesture && entry.begins == begins ? 1 : 0;

        return n;
    }

    std::vector<float> values() const
    {
        std::vector<float> seen;

        for (const auto& entry : entries)
            if (! entry.gesture)
                seen.push_back (entry.value);

        return seen;
    }

    std::vector<Entry> entries;
};

// Presses, drags, releases and wheel turns handed to the framework through a
// component's window, as its X event handler hands them on. Every gesture
// starts long after the last, so none counts as part of a double click unless
// asked for.
class KnobMouse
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
        clock += 2000;
    }

    // The pointer moves to `local` with no button held (enter and exit follow).
    void moveTo (juce::Component& target, juce::Point<int> local, int keys = 0)
    {
        send (target, local, juce::ModifierKeys (keys));
    }

    // A press and release at the centre with exactly these buttons and keys.
    void clickWith (juce::Component& target, int buttonsAndKeys)
    {
        const auto centre = target.getLocalBounds().getCentre();
        send (target, centre, juce::ModifierKeys (buttonsAndKeys));
        send (target, centre, juce::ModifierKeys (buttonsAndKeys).withoutMouseButtons());
        clock += 2000;
    }

    void click (juce::Component& target, int keys = 0)
    {
        const auto centre = target.getLocalBounds().getCentre();
        press (target, centre, keys);
        release (target, centre, keys);
    }

    void doubleClick (juce::Component& target)
    {
        const auto centre = target.getLocalBounds().getCentre();
        press (target, centre);
        send (target, centre, {});
        press (target, centre);
        release (target, centre);
    }

    void wheel (juce::Component& target, float deltaY)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        clock += 20;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                inPeer (target, target.getLocalBounds().getCentre()), clock, details);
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

    static inline juce::int64 clock = juce::Time::currentTimeMillis() + 100000;
};

// A knob in a window of the virtual display bound by catalogue index to a
// real processor's parameter, with what the host hears recorded.
class KnobOnScreenSuite : public KitProcessorSuite
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (pointerLock.isHeld());
        window = std::make_unique<DesktopWindow> (juce::Rectangle<int> { 50, 50, 600, 600 });
        knob = std::make_unique<TVKParameterKnob> (&processor, nullptr);
        knob->setBounds (270, 270, 60, 60);
        window->addAndMakeVisible (*knob);
        dispatchPendingMessages();
    }

    void TearDown() override
    {
        if (bound != nullptr)
            bound->removeListener (&host);

        knob.reset();
        window.reset();
    }

    // Binds the knob to `index` at normalised `value`, then starts listening
    // as the host.
    TVKParameter& bind (int index, float value)
    {
        auto& parameter = parameterAt (index);
        parameter.setValue (value);
        knob->setParameter (index);
        parameter.addListener (&host);
        bound = &parameter;
        return parameter;
    }

    juce::Point<int> centre() const { return knob->getLocalBounds().getCentre(); }

    // A velocity drag hides the pointer and puts it back on release, moving
    // the display's one pointer under other shards' cases.
    PointerLock pointerLock;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<TVKParameterKnob> knob;
    KnobMouse mouse;
    HostLog host;
    TVKParameter* bound = nullptr;
};
} // namespace orvia::test
