#pragma once

#include <juce_core/juce_core.h>

/** Whether this process may read or write a file or folder, as the operating
    system decides for its effective user. Any thread; no state. */
namespace TVKPlatformAccess
{
/** False for a missing item or an empty path. */
[[nodiscard]] bool canRead (const juce::File& item);

/** False for a missing item or an empty path. */
[[nodiscard]] bool canWrite (const juce::File& item);
} // namespace TVKPlatformAccess
