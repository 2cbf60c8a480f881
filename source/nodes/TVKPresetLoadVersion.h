#pragma once

#include <optional>

#include <juce_core/juce_core.h>

class TVKProcessorInterface;

/** What the voice-chain nodes need of a preset load to migrate older presets.

    Threads: the message thread (the preset loader's steps and its messages). */
namespace TVKPresetLoadVersion
{
/** The version text of the preset being loaded (the preset manager's
    current-preset information); none while the processor has no preset
    manager, and then no migration runs. */
[[nodiscard]] std::optional<juce::String> getLoadedPresetVersion (TVKProcessorInterface* processor);

/** Whether a preset of this version predates the limit (three dotted
    numbers); a version that cannot be compared is not older. */
[[nodiscard]] bool isOlderThan (const juce::String& version, const char* limit);
} // namespace TVKPresetLoadVersion
