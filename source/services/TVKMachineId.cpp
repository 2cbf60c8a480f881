#include "services/TVKMachineId.h"

#include <juce_cryptography/juce_cryptography.h>

#include "platform/TVKPlatformMachineId.h"

juce::String makeMachineId (const juce::String& deviceId)
{
    const auto utf8 = deviceId.toUTF8();
    const juce::SHA256 digest (utf8.getAddress(), utf8.sizeInBytes() - 1);
    return digest.toHexString().toLowerCase().substring (0, machineIdLength);
}

juce::String getMachineId()
{
    return makeMachineId (TVKPlatformMachineId::getDeviceId());
}
