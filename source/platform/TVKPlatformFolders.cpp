#include "platform/TVKPlatformFolders.h"

#include <cstdlib>

namespace TVKPlatformFolders
{
juce::File getCommonApplicationDataFolder()
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    if (const auto* xdgDataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const juce::String path = juce::String::fromUTF8 (xdgDataHome);

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}
} // namespace TVKPlatformFolders
