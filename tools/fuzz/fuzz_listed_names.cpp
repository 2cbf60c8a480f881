// The names of the files and folders the product lists, which are bytes on
// Linux and may be anything but "/" and a zero byte: a Latin-1 name, one cut
// inside a character, an overlong form. Each line of the input is a name,
// made a file or a folder in turn in each folder the product lists (the
// packs, a pack and its sub-folder, a sub-preset pack, a version's update
// folder). Beyond not crashing: what a listing returns exists under exactly
// those bytes, inside the folder listed, and every entry is either listed or
// reported as a name that is no UTF-8, never turned into another name.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "platform/TVKPlatformFiles.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKSubPresetActions.h"

namespace
{
using TVKFuzzHost::fail;
using TVKPlatformFiles::FindWhat;

constexpr size_t maxNames = 24;
constexpr size_t maxNameBytes = 255;

std::vector<juce::File> listedFolders()
{
    return { getPresetsFolder(), getPresetsFolder().getChildFile ("Pack"), getPresetsFolder().getChildFile ("Pack/Sub"),
             getUserSubPresetFolder ("Ring Shift"), getUpdatesFolder().getChildFile ("1.3.0") };
}

std::string pathBytes (const juce::File& folder, const std::string& name)
{
    return folder.getFullPathName().toStdString() + "/" + name;
}

// The entries a fuzzing round made, by folder and kind.
struct Made
{
    std::set<std::string> files, folders;
};

void removeMade (const juce::File& folder, const Made& made)
{
    for (const auto& name : made.files)
        ::unlink (pathBytes (folder, name).c_str());

    for (const auto& name : made.folders)
    {
        ::unlink (pathBytes (folder, name + "/Inside.xml").c_str());
        ::rmdir (pathBytes (folder, name).c_str());
    }
}

// Every entry found is one that was made (or was there before the round),
// under the same bytes; every entry made is found or reported.
void checkListing (const juce::File& folder, FindWhat what, const std::set<std::string>& made)
{
    juce::StringArray undecoded;
    const auto found = TVKPlatformFiles::findChildren (folder, what, false, "*", false, &undecoded);
    std::set<std::string> seen;

    for (const auto& entry : found)
    {
        const auto name = entry.getFileName();

        if (entry.getParentDirectory() != folder || name.containsChar ('/') || name.isEmpty())
            fail ("an entry listed outside its folder", entry.getFullPathName());

        struct stat info
        {
        };

        const auto bytes = name.toStdString();

        if (::lstat (pathBytes (folder, bytes).c_str(), &info) != 0)
            fail ("a listed name that is not on the disk", entry.getFullPathName());

        seen.insert (bytes);
    }

    for (const auto& name : made)
    {
        const auto decodes = TVKPlatformFiles::decodeName (name).has_value();
        const auto reported = undecoded.contains (folder.getFullPathName() + "/" + TVKPlatformFiles::escapeName (name));

        if (decodes != (seen.count (name) > 0) || decodes == reported)
            fail ("a name neither listed nor reported, or both", TVKPlatformFiles::escapeName (name));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TVKFuzzHost::useOwnDataFolder();
    const char preset[] = "<Orvia/>";

    for (const auto& folder : listedFolders())
        TVKFuzzHost::writeFile (folder.getChildFile ("Plain.xml"), preset, sizeof (preset) - 1);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto folders = listedFolders();
    std::vector<Made> made (folders.size());
    const std::string input (reinterpret_cast<const char*> (data), size);
    size_t start = 0;

    for (size_t index = 0; index < maxNames && start <= input.size(); ++index)
    {
        const auto end = std::min (input.find ('\n', start), input.size());
        auto name = input.substr (start, std::min (end - start, maxNameBytes));
        start = end + 1;

        // The two bytes no name may hold.
        for (auto& c : name)
            if (c == '/' || c == '\0')
                c = '_';

        if (name.empty() || name == "." || name == ".." || name == "Plain.xml" || name == "Pack" || name == "Sub")
            continue;

        const auto where = index % folders.size();
        const auto asFolder = (index / folders.size()) % 2 == 1;
        const auto path = pathBytes (folders[where], name);

        if (asFolder ? ::mkdir (path.c_str(), 0755) == 0 : ::close (::creat (path.c_str(), 0644)) == 0)
        {
            (asFolder ? made[where].folders : made[where].files).insert (name);

            if (asFolder)
                ::close (::creat ((path + "/Inside.xml").c_str(), 0644));
        }
    }

    for (size_t i = 0; i < folders.size(); ++i)
    {
        checkListing (folders[i], FindWhat::regularFiles, made[i].files);
        checkListing (folders[i], FindWhat::folders, made[i].folders);
    }

    // The product's own listings over the same folders.
    for (const auto& pack : TVKPackActions (nullptr).readPackDirectories())
        for (const auto& file : pack.presetFiles)
            if (! file.getFullPathName().startsWith (getPresetsFolder().getFullPathName() + "/") ||
                file.getFileName().startsWithChar ('.'))
                fail ("a preset listed outside the Presets folder, or hidden", file.getFullPathName());

    for (const auto& file : listSubPresetFiles ("Ring Shift"))
        if (file.getFileName().startsWithChar ('.') || ! file.existsAsFile())
            fail ("a sub-preset that is hidden or no file", file.getFullPathName());

    (void) listFolderContents (getPresetsFolder(), FindWhat::regularFiles, false, "*.txt");
    (void) listFolderContents (folders.back(), FindWhat::regularFiles, false, "*", false, true);

    for (size_t i = 0; i < folders.size(); ++i)
        removeMade (folders[i], made[i]);

    return 0;
}
