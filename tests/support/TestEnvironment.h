#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

namespace orvia::test
{
// Points XDG_DATA_HOME (and HOME) at a fresh temporary folder so no test ever
// touches the real user folders. Called once by the test main.
void isolateUserFolders();

// Makes every launch of another program (TVKPlatformLauncher: files, folders,
// web pages) a recorded call instead, so no test opens anything on the
// desktop. Called once by the test main.
void recordLaunches();

// The argument lists of the launches recorded so far, oldest first; taking
// them clears the record.
std::vector<juce::StringArray> takeRecordedLaunches();

// The temporary data home chosen by isolateUserFolders().
juce::File getTestDataHome();

// Delivers every message, timer and window event pending now (without
// waiting); true when there was any.
bool dispatchPendingMessages();

// Runs the message loop for about the given time, delivering posted messages.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds (true) or the time is up
// (false). The condition is checked after each round of pending messages; it
// does not depend on the framework's quit flag, so a stopDispatchLoop called
// by code under test does not end it. The default time is long: a loaded
// machine may take seconds to deliver what an idle one does at once.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000);
} // namespace orvia::test
