#pragma once

#include <juce_core/juce_core.h>

#include "platform/TVKPlatformFiles.h"

/** The machine-wide folders and files of the product, shared by every instance
    and plug-in format, and the access checks made before writing into them.

    Paths are computed afresh on every call. Getters create the folders they
    ensure, silently: a failure shows up at the caller's later access check or
    write. Everything here is stateless and may be called from any thread. */

inline constexpr const char* productFolderName = "Orvia";
inline constexpr const char* settingsFileName = "global.settings";

/** The most bytes read of each kind of file in the data folder: far beyond
    any the program writes or a person keeps, so a file past its bound is not
    one of them. Every read goes through TVKPlatformFiles, which also refuses
    anything but a regular file. */
namespace TVKFileBounds
{
inline constexpr size_t settingsBytes = size_t (1) << 20;
inline constexpr size_t favoritesBytes = size_t (4) << 20;
// A preset holds some 1,150 parameters and 165 node states: well under 1 MiB.
inline constexpr size_t presetBytes = size_t (16) << 20;
inline constexpr size_t subPresetBytes = size_t (4) << 20;
inline constexpr size_t packMetadataBytes = size_t (64) << 10;
inline constexpr size_t presetListBytes = size_t (4) << 20;
// What the support package copies: the log (cut to 1 MiB past 10 MiB) and the settings.
inline constexpr size_t supportFileBytes = size_t (64) << 20;
// An installer with its content; a download that passes it is stopped.
inline constexpr juce::int64 installerBytes = juce::int64 (2) << 30;
} // namespace TVKFileBounds

/** Returns folder, first creating it with its missing parents when create is
    set and it does not exist. */
juce::File ensureFolderExists (const juce::File& folder, bool create);

juce::File getMakerDataFolder();
juce::File getProductDataFolder();
/** The child of the product data folder (the folder is ensured, the file not). */
juce::File getProductDataFile (const juce::String& name);
juce::File getPresetsFolder();
juce::File getUpdatesFolder();
/** Updates / version / "Changelog.txt"; only the updates folder is ensured. */
juce::File getChangelogFile (const juce::String& version);
juce::File getSubPresetsFolder();
juce::File getSubPresetTypeFolder (const juce::String& typeName);
juce::File getUserSubPresetFolder (const juce::String& typeName);
juce::File getFavoritesFile();

/** The child of folder named exactly fileName, a plain name without
    separators: unlike File::getChildFile, a name such as "~" or "~name" is
    never read as a home folder. */
juce::File getChildFileNamed (const juce::File& folder, const juce::String& fileName);

/** Paths compared as the platform's file names are: exactly where names are
    case-sensitive, ignoring case elsewhere. */
[[nodiscard]] int comparePaths (const juce::String& a, const juce::String& b);
[[nodiscard]] bool pathsEqual (const juce::String& a, const juce::String& b);

/** Sorts by file name, case-insensitive natural order ("Pack 2" before "Pack
    10"); files of one name (in different folders) by their full paths. */
void sortFilesByName (juce::Array<juce::File>& files);

/** TVKPlatformFiles::findChildren for the product's own listings: hidden
    files (the temporary file of a save that never finished among them) are
    left out unless asked for, and each name that is not UTF-8 is skipped,
    with one WARN line naming it escaped the first time in the process. Every
    listing of the data folder goes through here. Any thread. */
juce::Array<juce::File> listFolderContents (const juce::File& folder, TVKPlatformFiles::FindWhat what, bool recursive,
                                            const juce::String& wildcard = "*", bool ignoreCase = false,
                                            bool withHiddenFiles = false);

/** The immediate sub-folders of the presets folder, sorted by name. */
juce::Array<juce::File> listPackDirectories();
/** The immediate sub-folders of the sub-preset type folder (ensured), sorted by name. */
juce::Array<juce::File> listSubPresetPackFolders (const juce::String& typeName);
/** Every "*.xml" regular file below folder at any depth (any case), sorted by
    file name; links are followed, but no folder is listed twice. */
juce::Array<juce::File> listPresetFilesRecursively (const juce::File& folder);

/** Each character of < > : " / \ | ? * found in name, once, in that order; empty
    when the name is acceptable. */
juce::String findForbiddenNameCharacters (const juce::String& name);

/** The longest file name the platform takes, in bytes of UTF-8. */
inline constexpr int maxFileNameBytes = 255;

/** Whether fileName (with its extension) is longer than any file may be named. */
[[nodiscard]] bool isFileNameTooLong (const juce::String& fileName);

/** Writes the bytes to a hidden temporary file beside file, then renames it
    over file once every byte was written and synced, so a reader sees the old
    content or the new, never a mix (TVKPlatformFiles::AtomicFileOutput). On
    any failure the target stays byte for byte, the temporary file is removed
    and an ERROR line gives the reason; a folder in the file's place is never
    replaced. Every file of the product is written through here. */
[[nodiscard]] bool replaceFileContentAtomically (const juce::File& file, const void* data, size_t numBytes);

/** Renames a file that could not be read to "<name>.unreadable-YYYYMMDD-HHMMSS"
    beside it ("...-HHMMSS-2", "-3" and on when that is taken; nothing there is
    ever replaced), so that what it held can still be found once a new file
    replaces it. Renaming moves whatever is there (a FIFO or a link too)
    without reading it. The new name, or an empty file when the rename failed. */
[[nodiscard]] juce::File keepUnreadableFileAside (const juce::File& file);
inline constexpr int maxUnreadableCopiesPerSecond = 1000;

/** Removes the temporary files of saves that never finished (a host killed
    while it saved) from folder and the folders below it: only files named as
    the product names them, regular files, links not followed, last modified
    more than temporaryFileMaxAgeSeconds before now (a save under way is far
    younger). Each removal is an INFO line; the paths removed. */
juce::StringArray removeStaleTemporaryFiles (const juce::File& folder, juce::Time now);
inline constexpr int temporaryFileMaxAgeSeconds = 60 * 60;

/** Whether the program may read and write in folder: its parent must be a
    usable folder, and folder itself, when it exists, too. Missing write access
    is repaired where the system allows; every problem writes a log line. */
[[nodiscard]] bool checkFolderAccess (const juce::File& folder);
