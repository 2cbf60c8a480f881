#include "platform/TVKPlatformMachineId.h"

#include "platform/TVKPlatformFiles.h"

namespace TVKPlatformMachineId
{
juce::String readFirstDeviceId (const juce::Array<juce::File>& candidates)
{
    // The file holds one short line; anything longer is not a machine id.
    constexpr size_t maxIdFileBytes = 4096;

    for (const auto& file : candidates)
    {
        const auto read = TVKPlatformFiles::readFile (file, maxIdFileBytes);

        // Only ASCII text is an id; other bytes never reach a juce::String.
        if (! read.ok() || ! juce::CharPointer_ASCII::isValidString (static_cast<const char*> (read.bytes.getData()),
                                                                     static_cast<int> (read.bytes.getSize())))
            continue;

        const auto id = read.bytes.toString().trim();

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
