#pragma once

#include <juce_core/juce_core.h>

inline constexpr int machineIdLength = 12;

/** Twelve lower-case hexadecimal digits that identify this computer, the same
    in every instance, format and process. Reads the system's identifier on
    every call; any thread. */
juce::String getMachineId();

/** The first twelve digits of the SHA-256 of the device identifier's UTF-8 bytes. */
juce::String makeMachineId (const juce::String& deviceId);
