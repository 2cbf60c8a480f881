#pragma once

#include <juce_core/juce_core.h>

/** Where the maker's shared data lives on this platform.

    Windows keeps it in the common application-data folder. Linux has no
    machine-wide folder that users can write, so the per-user data home is
    used: $XDG_DATA_HOME, or ~/.local/share when that is unset or not an
    absolute path. */
namespace TVKPlatformFolders
{
inline constexpr const char* makerFolderName = "Tolvane";

/** The platform's common application-data folder (not created). */
juce::File getCommonApplicationDataFolder();
} // namespace TVKPlatformFolders
