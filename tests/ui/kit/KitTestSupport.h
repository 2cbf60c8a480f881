#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "services/TVKGlobalInfo.h"
#include "services/base/TVKServiceKeys.h"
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
