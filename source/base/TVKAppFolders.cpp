/*
 * Builds the paths of the data folder and does the listing, naming, renaming and access checks on
 * what lies in it. Each folder getter calls the one for its parent first, so asking for a deep
 * folder creates the levels above it as well. Listings pass through listFolderContents, which
 * filters and reports, and the pack and preset lists are then ordered by sortFilesByName. The file
 * operations themselves are left to TVKPlatformFiles, around which this code adds log lines. The
 * one state kept between calls is the set of names already reported, behind its own mutex.
 */
#include "base/TVKAppFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "base/TVKLogFile.h"
#include "base/TVKNaturalOrder.h"
#include "platform/TVKPlatformAccess.h"
#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformFolders.h"

namespace
{
constexpr const char* presetsFolderName = "Presets";
constexpr const char* updatesFolderName = "Updates";
constexpr const char* changelogFileName = "Changelog.txt";
constexpr const char* subPresetsFolderName = "SubPresets";
constexpr const char* userFolderName = "User";
constexpr const char* favoritesFileName = "Favorites";
constexpr const char* forbiddenNameCharacters = "<>:\"/\\|?*";

juce::Array<juce::File> listSubFolders (const juce::File& folder)
{
    auto folders = listFolderContents (folder, TVKPlatformFiles::FindWhat::folders, false);
    sortFilesByName (folders);
    return folders;
}

// Read access is only tested, and a lack of it ends the check; missing write access gets one
// attempt at repair. isParent changes nothing but the wording of the log lines.
bool checkAndRepairAccess (const juce::File& item, bool isParent)
{
    const auto suffix = ": " + item.getFullPathName();

    if (! TVKPlatformAccess::canRead (item))
    {
        writeLogLine ((isParent ? "Parent missing read access" : "Missing read access") + suffix, TVKLogLevel::error);
        return false;
    }

    if (TVKPlatformAccess::canWrite (item))
        return true;

    writeLogLine ((isParent ? "Parent missing write access" : "Missing write access") + suffix, TVKLogLevel::warn);

    // Access is tested again after the change, because permission bits alone do not decide whether
    // this process may write.
    if (item.setReadOnly (false) && TVKPlatformAccess::canWrite (item))
        return true;

    writeLogLine ((isParent ? "Parent failed to add write access" : "Failed to add write access") + suffix,
                  TVKLogLevel::error);
    return false;
}
} // namespace

juce::File ensureFolderExists (const juce::File& folder, bool create)
{
    // The result is ignored and nothing is logged here: appendToLogFile finds its file through
    // getProductDataFolder, which calls this function, so a log line about a failed creation would
    // lead back here without end.
    if (create && ! folder.isDirectory())
        (void) folder.createDirectory();

    return folder;
}

juce::File getMakerDataFolder()
{
    return ensureFolderExists (
        TVKPlatformFolders::getCommonApplicationDataFolder().getChildFile (TVKPlatformFolders::makerFolderName), true);
}

juce::File getProductDataFolder()
{
    return ensureFolderExists (getMakerDataFolder().getChildFile (productFolderName), true);
}

juce::File getProductDataFile (const juce::String& name)
{
    return getProductDataFolder().getChildFile (name);
}

juce::File getPresetsFolder()
{
    return ensureFolderExists (getProductDataFolder().getChildFile (presetsFolderName), true);
}

juce::File getUpdatesFolder()
{
    return ensureFolderExists (getProductDataFolder().getChildFile (updatesFolderName), true);
}

juce::File getChangelogFile (const juce::String& version)
{
    return getUpdatesFolder().getChildFile (version).getChildFile (changelogFileName);
}

juce::File getSubPresetsFolder()
{
    return ensureFolderExists (getProductDataFolder().getChildFile (subPresetsFolderName), true);
}

juce::File getSubPresetTypeFolder (const juce::String& typeName)
{
    return ensureFolderExists (getSubPresetsFolder().getChildFile (typeName), true);
}

// This folder lies directly in the type folder, so listSubPresetPackFolders returns it among the
// packs once it exists.
juce::File getUserSubPresetFolder (const juce::String& typeName)
{
    return ensureFolderExists (getSubPresetTypeFolder (typeName).getChildFile (userFolderName), true);
}

juce::File getFavoritesFile()
{
    return getProductDataFolder().getChildFile (favoritesFileName);
}

juce::File getChildFileNamed (const juce::File& folder, const juce::String& fileName)
{
    // The path below is joined as text and not resolved, so the caller must pass a plain name;
    // this check runs in debug builds only.
    jassert (! fileName.containsChar (juce::File::getSeparatorChar()) && fileName != "." && fileName != "..");
    return juce::File::createFileWithoutCheckingPath (folder.getFullPathName() + juce::File::getSeparatorString() +
                                                      fileName);
}

int comparePaths (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a.compare (b) : a.compareIgnoreCase (b);
}

bool pathsEqual (const juce::String& a, const juce::String& b)
{
    return comparePaths (a, b) == 0;
}

void sortFilesByName (juce::Array<juce::File>& files)
{
    if (files.size() < 2)
        return;

    // Each name taken once, not at every comparison; the comparisons are
    // compareNatural's, so the order is the one juce::Array::sort gives.
    std::vector<std::pair<TVKNaturalOrder::Key, juce::File>> named;
    named.reserve (static_cast<size_t> (files.size()));

    for (const auto& file : files)
        named.emplace_back (TVKNaturalOrder::makeKey (file.getFileName()), file);

    // Asked once and used for every comparison, since std::sort needs one consistent order from
    // start to end.
    const auto plain = TVKNaturalOrder::asciiIsPlain();
    // Ties broken by path, so two files of one name always come in one order.
    std::sort (named.begin(), named.end(),
               [plain] (const auto& a, const auto& b)
               {
                   if (const auto byName = TVKNaturalOrder::compare (a.first, b.first, plain); byName != 0)
                       return byName < 0;

                   return comparePaths (a.second.getFullPathName(), b.second.getFullPathName()) < 0;
               });

    // The pairs hold their own copies of the files, so the array's slots can be overwritten in
    // order.
    for (int i = 0; i < files.size(); ++i)
        files.getReference (i) = std::move (named[static_cast<size_t> (i)].second);
}

juce::Array<juce::File> listFolderContents (const juce::File& folder, TVKPlatformFiles::FindWhat what, bool recursive,
                                            const juce::String& wildcard, bool ignoreCase, bool withHiddenFiles)
{
    juce::StringArray undecoded;
    auto found = TVKPlatformFiles::findChildren (folder, what, recursive, wildcard, ignoreCase, &undecoded);

    // Once per name and process: the browser lists the same folders at every refresh.
    static std::mutex reportedLock;
    static std::set<juce::String> reported;

    for (const auto& path : undecoded)
    {
        // Taken only when there is a name to report, so an ordinary listing never waits here. It
        // is held through the log call too: code that holds the log's lock must not list folders
        // through this function.
        const std::lock_guard<std::mutex> guard (reportedLock);

        if (reported.insert (path).second)
            writeLogLine ("Skipped a file name that is not UTF-8: " + path, TVKLogLevel::warn);
    }

    // Applies to listings of regular files alone: ".draft.xml" is dropped, while the result of a
    // search for folders is passed on as it came.
    if (! withHiddenFiles && what == TVKPlatformFiles::FindWhat::regularFiles)
        found.removeIf ([] (const juce::File& file) { return file.getFileName().startsWithChar ('.'); });

    return found;
}

juce::Array<juce::File> listPackDirectories()
{
    return listSubFolders (getPresetsFolder());
}

juce::Array<juce::File> listSubPresetPackFolders (const juce::String& typeName)
{
    return listSubFolders (getSubPresetTypeFolder (typeName));
}

juce::Array<juce::File> listPresetFilesRecursively (const juce::File& folder)
{
    auto files = listFolderContents (folder, TVKPlatformFiles::FindWhat::regularFiles, true, "*.xml", true);
    sortFilesByName (files);
    return files;
}

juce::String findForbiddenNameCharacters (const juce::String& name)
{
    juce::String found;

    // Walks the forbidden list and not the name, which is what gives each character once and in a
    // fixed order: "a?b<c?" yields "<?".
    for (const auto* c = forbiddenNameCharacters; *c != 0; ++c)
        if (name.containsChar (static_cast<juce::juce_wchar> (*c)))
            found += juce::String::charToString (static_cast<juce::juce_wchar> (*c));

    return found;
}

bool isFileNameTooLong (const juce::String& fileName)
{
    // Counts bytes, not characters: 127 times "é" is 254 bytes and fits, 128 times is 256 and does
    // not.
    return static_cast<int> (fileName.getNumBytesAsUTF8()) > maxFileNameBytes;
}

bool replaceFileContentAtomically (const juce::File& file, const void* data, size_t numBytes)
{
    juce::String error;

    if (TVKPlatformFiles::replaceFile (file, data, numBytes, &error))
        return true;

    // trimLogFile also comes through here while it holds the log's lock, so this line relies on
    // that lock being re-entrant.
    writeLogLine ("Could not write " + file.getFullPathName() + " (" + error + "); the file there is unchanged",
                  TVKLogLevel::error);
    return false;
}

juce::File keepUnreadableFileAside (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    const auto name = file.getFileName() + ".unreadable-" + stamp;

    // A name taken in the same second (by another instance too) is never
    // replaced: the next number is tried instead.
    for (int number = 1; number <= maxUnreadableCopiesPerSecond; ++number)
    {
        const auto aside = file.getSiblingFile (number == 1 ? name : name + "-" + juce::String (number));
        const auto result = TVKPlatformFiles::renameWithoutReplacing (file, aside);

        if (result == 0)
            return aside;

        // Only a taken name is worth another number; any other error ends the attempt with the
        // file still in its place.
        if (result != EEXIST)
            return {};
    }

    // Reached when every numbered name of this second was taken. The caller cannot tell this from
    // a failed rename: both give an empty file.
    return {};
}

juce::StringArray removeStaleTemporaryFiles (const juce::File& folder, juce::Time now)
{
    // The limit is counted back from the caller's now: with 12:00 and a maximum age of one hour,
    // it is 11:00.
    const auto removed = TVKPlatformFiles::removeStaleTemporaryFiles (
        folder, now - juce::RelativeTime::seconds (temporaryFileMaxAgeSeconds));

    for (const auto& path : removed)
        writeLogLine ("Removed the temporary file of a save that never finished: " + path, TVKLogLevel::info);

    return removed;
}

bool checkFolderAccess (const juce::File& folder)
{
    const auto parent = folder.getParentDirectory();

    if (! parent.isDirectory())
    {
        writeLogLine ("Parent does not exist or is not a directory: " + parent.getFullPathName(), TVKLogLevel::error);
        return false;
    }

    if (! checkAndRepairAccess (parent, true))
        return false;

    // A folder that does not exist yet passes on its parent's access alone, since that is what
    // creating it needs. This function does not create it.
    if (folder.getFullPathName().isNotEmpty() && folder.exists())
        return checkAndRepairAccess (folder, false);

    return true;
}
