#pragma once

#include <juce_core/juce_core.h>

/** Writes one line at a level (0 TRACE to 4 ERROR) with no level filter and no
    instance tag, for code that has no processor at hand. Any thread.

    Stand-in: the line goes to the framework's current logger until the log-file
    service provides this function. */
void writeLogLine (const juce::String& text, int level);
