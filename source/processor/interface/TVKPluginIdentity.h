#pragma once

#include <juce_core/juce_core.h>

// The identity the host sees. Name, codes and version also live in
// plugin/CMakeLists.txt, which the format wrappers read.
namespace TVKPluginIdentity
{
inline constexpr const char* productName = "Orvia";
inline constexpr const char* vendorName = "Tolvane";
inline constexpr const char* versionNumber = "1.2.0";
inline constexpr int buildNumber = 1;
} // namespace TVKPluginIdentity

/** "1.2.0r1": the version and build number, as the log banner and the top bar show it. */
juce::String getPluginVersionString();
