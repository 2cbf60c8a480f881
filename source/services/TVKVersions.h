#pragma once

#include <juce_core/juce_core.h>

#include "interface/TVKProcessorInterface.h"

/** Versions are texts of three dot-separated numbers ("1.2.0").

    isVersionOlder is pure and may run on any thread; the remembered versions go
    through the machine-wide settings on the caller's thread. */

/** Whether version a is lower than version b, comparing the numbers (only the
    first one when majorOnly is set). Equal or malformed versions are never
    older. */
[[nodiscard]] bool isVersionOlder (const juce::String& a, const juce::String& b, bool majorOnly = false);

inline constexpr const char* noVersion = "0.0.0";

juce::String getLastKnownVersion (TVKProcessorInterface* processor);
juce::String getLastForcedVersion (TVKProcessorInterface* processor);
juce::String getLastIgnoredVersion (TVKProcessorInterface* processor);

/** Stores the version under the settings key named keyName (saved when it changed). */
void setRememberedVersion (TVKProcessorInterface* processor, const juce::String& keyName, const juce::String& version);
/** For pool jobs: the version under the settings key, read under the settings
    lock; "0.0.0" when absent. */
juce::String readRememberedVersion (TVKProcessorInterface* processor, const juce::Identifier& key);

/** For pool jobs: stores the version on the message thread, where the
    settings tree's readers and listeners live. */
void postRememberedVersion (TVKProcessorInterface* processor, const juce::Identifier& key, const juce::String& version);

void resetLastIgnoredVersion (TVKProcessorInterface* processor);
void ignoreLastKnownVersion (TVKProcessorInterface* processor);
