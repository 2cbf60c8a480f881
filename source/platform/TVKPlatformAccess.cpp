#include "platform/TVKPlatformAccess.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
bool hasAccess (const juce::File& item, int mode)
{
    const auto path = item.getFullPathName();

    if (path.isEmpty())
        return false;

    // The effective user decides, as the process really opens files with it.
    return faccessat (AT_FDCWD, path.toRawUTF8(), mode, AT_EACCESS) == 0;
}
} // namespace

namespace TVKPlatformAccess
{
bool canRead (const juce::File& item)
{
    return hasAccess (item, R_OK);
}

bool canWrite (const juce::File& item)
{
    return hasAccess (item, W_OK);
}
} // namespace TVKPlatformAccess
