// The "Favorites" file, as each instance reads it when it starts. Beyond not
// crashing: every entry read names an absolute path, a file that does not read
// whole is kept aside byte for byte before the list is written, and the list
// written back as the plug-in writes it reads again the same.
#include <cstdint>
#include <string_view>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "presets/TVKPresetManager.h"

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

    // A file that did not read whole is kept aside, byte for byte, before the
    // list replaces it.
    int numUndecoded = 0;
    (void) TVKFavoritesList::decode (std::string_view (reinterpret_cast<const char*> (data), size), &numUndecoded);
    const auto aside =
        file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Favorites*.unreadable-*");

    if (aside.size() != (numUndecoded > 0 ? 1 : 0))
        fail ("an unreadable file not kept aside once", juce::String (aside.size()));

    for (const auto& kept : aside)
    {
        juce::MemoryBlock bytes;

        if (! kept.loadFileAsData (bytes) || bytes != juce::MemoryBlock (data, size))
            fail ("the file kept aside is not the one read", kept.getFullPathName());

        (void) kept.deleteFile();
    }

    TVKFavoritesList again (nullptr);
    again.readFrom (file);

    if (again.paths != favorites.paths)
        fail ("favourites written back read changed",
              favorites.paths.joinIntoString ("|") + " -> " + again.paths.joinIntoString ("|"));

    return 0;
}
