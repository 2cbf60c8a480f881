#include "platform/TVKPlatformMachineId.h"

namespace TVKPlatformMachineId
{
juce::String readFirstDeviceId (const juce::Array<juce::File>& candidates)
{
    // The file holds one short line; anything longer is not a machine id.
    constexpr juce::int64 maxIdFileBytes = 4096;

    for (const auto& file : candidates)
    {
        if (! file.existsAsFile() || file.getSize() > maxIdFileBytes)
            continue;

        const auto id = file.loadFileAsString().trim();

        if (id.isNotEmpty())
            return id;
    }

    return {};
}

juce::String getDeviceId()
{
    return readFirstDeviceId ({ juce::File ("/etc/machine-id"), juce::File ("/var/lib/dbus/machine-id") });
}
} // namespace TVKPlatformMachineId
