// A pack's "metadata.json", as the browser reads it for each pack folder.
// Beyond not crashing (the JSON reader never throws here): the type read is
// one of the five pack types.
#include <cstdint>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "presets/TVKPackActions.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TVKFuzzHost::useOwnDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto folder = getPresetsFolder().getChildFile ("Fuzz Pack");
    TVKFuzzHost::writeFile (folder.getChildFile ("metadata.json"), data, size);

    TVKPackActions actions (nullptr);
    const auto type = actions.readPackType (folder);

    if (type < userPack || type > expansionPack)
        TVKFuzzHost::fail ("a pack type out of range", juce::String (type));

    return 0;
}
