// The "Favorites" file, as each instance reads it when it starts. Beyond not
// crashing: every entry read names an absolute path, and the list written
// back as the plug-in writes it reads again the same.
#include <cstdint>

#include "TVKFuzzHost.h"
#include "presets/TVKPresetManager.h"
#include "services/base/TVKAppFolders.h"

namespace
{
using TVKFuzzHost::fail;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TVKFuzzHost::useOwnDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = getFavoritesFile();
    TVKFuzzHost::writeFile (file, data, size);

    TVKFavoritesList favorites (nullptr);
    favorites.readFrom (file);

    for (const auto& path : favorites.paths)
        if (! juce::File::isAbsolutePath (path))
            fail ("a favourite that is no absolute path", path);

    if (! favorites.writeTo (file))
        fail ("cannot write", file.getFullPathName());

    TVKFavoritesList again (nullptr);
    again.readFrom (file);

    if (again.paths != favorites.paths)
        fail ("favourites written back read changed",
              favorites.paths.joinIntoString ("|") + " -> " + again.paths.joinIntoString ("|"));

    return 0;
}
