// A list pack (a ".txt" file of the Presets folder naming presets), as the
// browser reads it. The Presets folder holds a few presets, so entries can
// name real files. Beyond not crashing: every preset listed is a file of the
// Presets folder, and a list read is a list pack.
#include <cstdint>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetManager.h"

namespace
{
using TVKFuzzHost::fail;

// Presets the seeds name; the file beside the Presets folder no entry may reach.
const char* const presetPaths[] = { "User/Default.xml", "User/Warm Pad.xml", "Factory/Bass/Deep.xml",
                                    "Factory/Lead.xml" };
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TVKFuzzHost::useOwnDataFolder();
    const char preset[] = "<Orvia/>";

    for (const auto* path : presetPaths)
        TVKFuzzHost::writeFile (getPresetsFolder().getChildFile (path), preset, sizeof (preset) - 1);

    TVKFuzzHost::writeFile (getPresetsFolder().getSiblingFile ("Outside.xml"), preset, sizeof (preset) - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto listFile = getPresetsFolder().getChildFile ("Fuzz List.txt");
    TVKFuzzHost::writeFile (listFile, data, size);

    TVKPackActions actions (nullptr);
    const auto result = actions.readVirtualPackFile (listFile);

    for (const auto& file : result.pack.presetFiles)
        if (! isInsidePresetsFolder (file) || ! file.existsAsFile())
            fail ("a listed preset outside the Presets folder", file.getFullPathName());

    if (result.isValid && result.pack.type != listPack)
        fail ("a list pack of another type", juce::String (result.pack.type));

    return 0;
}
