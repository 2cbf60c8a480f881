#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"
#include "ui/editor/EditorTestSupport.h"

// What the kit's control tests share: one real processor per suite in the
// test's temporary data folder, presses built as the framework builds them,
// and the developer-feature and frame-rate settings put back afterwards.
namespace orvia::test
{
// A press (or release) at `position` in `target`'s coordinates, with the
// given button and key modifiers, as the framework hands it to mouseDown.
inline juce::MouseEvent
pressOn (juce::Component& target, juce::Point<float> position,
         juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
         juce::Component* originator = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target,
                             originator != nullptr ? originator : &target, now, position, now, 1, false);
}

inline juce::MouseEvent rightPressOn (juce::Component& target, juce::Point<float> position)
{
    return pressOn (target, position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

// Closes every menu left open; true when one was.
inline bool closeMenus()
{
    const auto any = juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
    return any;
}

class KitSuite : public EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        settings().setProperty (TVKServiceKeys::FRAME_RATE_INDEX, 2);
    }

    void TearDown() override
    {
        closeMenus();
        setProfiling (false);
        settings().setProperty (TVKServiceKeys::FRAME_RATE_INDEX, 2);
    }

    static TVKGlobalInfo& settings() { return *processor().getGlobalInfo(); }

    static void setProfiling (bool on)
    {
        // The mode is read when the file loads, as at start-up.
        settings().setProperty (TVKServiceKeys::DEV_FEATURES_MODE, true);
        settings().loadFromFile();
        settings().setDevFeature (TVKServiceKeys::PROCESSOR_PROFILING, on);
    }
};
} // namespace orvia::test

namespace orvia::test
{
// The colour of the first fully covered pixel (the inside of a glyph stem),
// transparent when there is none.
inline juce::Colour solidInkColour (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() == 255)
                return image.getPixelAt (x, y);

    return {};
}

// The smallest rectangle of pixels close to `colour` (in red, green and blue,
// alpha above half); empty when there are none.
inline juce::Rectangle<int> areaOfColour (const juce::Image& image, juce::Colour colour, int tolerance = 24)
{
    juce::Rectangle<int> area;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() > 128 && coloursMatch (pixel, colour, tolerance))
            {
                const juce::Rectangle<int> one (x, y, 1, 1);
                area = any ? area.getUnion (one) : one;
                any = true;
            }
        }

    return area;
}

// What the component draws now (its cached image dropped first).
inline juce::Image freshSnapshot (juce::Component& component)
{
    component.repaint();
    return component.createComponentSnapshot (component.getLocalBounds(), true);
}

// A press and release through the window, as the framework's event handler
// delivers them: hit-testing, listeners and all.
inline void clickThroughWindow (juce::Component& window, juce::Point<int> positionInWindow,
                                int buttonFlag = juce::ModifierKeys::leftButtonModifier)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    const auto position = positionInWindow.toFloat();
    const auto time = juce::Time::currentTimeMillis();
    const auto none = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    const auto send = [&] (juce::ModifierKeys mods, juce::int64 when)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                when);
    };

    send (none, time);
    send (none.withFlags (buttonFlag), time + 1);
    send (none, time + 2);
}
} // namespace orvia::test

namespace orvia::test
{
// A window for a case that needs its controls on screen but not the keyboard:
// it never takes the focus, so cases of other processes on the same display
// keep theirs. It lies in a part of the screen no other case's window covers
// (the tooltip cases' lies to its right, the editor's above it).
class QuietWindow : public juce::Component
{
public:
    explicit QuietWindow (juce::Point<int> size)
    {
        setBounds (corner.x, corner.y, size.x, size.y);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~QuietWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    static constexpr juce::Point<int> corner { 1150, 800 };
};

} // namespace orvia::test
