#pragma once

#include <juce_core/juce_core.h>

// The identity the host sees: productName, vendorName, versionNumber,
// buildNumber and the four-character codes, generated from plugin/CMakeLists.txt,
// which gives the format wrappers the same values.
#include "OrviaPluginIdentity.h"

/** "1.2.0r1": the version and build number, as the log banner and the top bar show it. */
juce::String getPluginVersionString();
