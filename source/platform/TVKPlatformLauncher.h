#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** Hands files, folders and web pages to the user's desktop: the one place
    the product starts another program.

    Every launch is "xdg-open" with the target as its one argument, started
    directly (no shell reads the text, so quotes, blanks or "$(...)" in a path
    stay part of it) and never the target itself: a file is shown by opening
    its folder, and an executable or desktop-entry file is not opened at all.
    The framework's own helpers build a shell command line and run an
    executable file they are given, so they are not used.

    Threads: any thread. The children are reaped on the next launch, so none
    is left waiting longer than that. */
namespace TVKPlatformLauncher
{
/** Starts a program with its arguments (the program first); false when it
    could not be started. */
using Launch = std::function<bool (const juce::StringArray& arguments)>;

/** Opens the folder in the file browser. False for a missing folder. */
bool openFolder (const juce::File& folder);

/** Shows a file in the file browser: its folder opens (a folder itself
    opens). False when neither exists. */
bool revealFile (const juce::File& file);

/** Opens a document with the user's default application. False for a
    missing file, a folder, an executable file or a desktop entry (opening
    those runs a program). */
bool openDocument (const juce::File& file);

/** Opens an http or https address in the default browser; any other scheme
    (file, javascript, none) is refused with false. */
bool openWebPage (const juce::URL& address);

/** The arguments a launch of target runs. */
[[nodiscard]] juce::StringArray makeOpenArguments (const juce::String& target);

/** Replaces how launches start (tests record them); an empty function
    restores the real launch. Returns the one it replaces. */
Launch setLaunch (Launch launchToUse);

/** Waits until every program started so far has ended; false when one is
    still running after the time. */
bool waitForLaunchedPrograms (int timeoutMs);
} // namespace TVKPlatformLauncher
