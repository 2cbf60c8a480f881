#pragma once

#include <juce_core/juce_core.h>

/** The operating system's identifier of this computer: the content of
    /etc/machine-id, else of /var/lib/dbus/machine-id, trimmed; empty when
    neither can be read. Reads the file on every call; any thread. */
namespace TVKPlatformMachineId
{
[[nodiscard]] juce::String getDeviceId();

/** The same rule over the given candidate files, first readable non-empty one wins. */
[[nodiscard]] juce::String readFirstDeviceId (const juce::Array<juce::File>& candidates);
} // namespace TVKPlatformMachineId
