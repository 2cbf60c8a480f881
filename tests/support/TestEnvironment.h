#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace orvia::test
{
// Points XDG_DATA_HOME (and HOME) at a fresh temporary folder so no test ever
// touches the real user folders. Called once by the test main.
void isolateUserFolders();

// The temporary data home chosen by isolateUserFolders().
juce::File getTestDataHome();

// Runs the message loop for about the given time, delivering posted messages.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds (true) or the time is up (false).
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);
} // namespace orvia::test
