#include "platform/TVKPlatformFolders.h"

#include <cstdlib>

#include "platform/TVKPlatformFiles.h"

namespace TVKPlatformFolders
{
juce::File getCommonApplicationDataFolder()
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored; so is
    // one that is no UTF-8 text, which no juce::File can name.
    if (const auto* xdgDataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const auto path = TVKPlatformFiles::decodeName (xdgDataHome).value_or (juce::String());

        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}
} // namespace TVKPlatformFolders
