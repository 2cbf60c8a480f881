#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "base/TVKAppFolders.h"
#include "interface/TVKPresetManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformSharedFiles.h"

/** Order of full paths as the platform's file names compare (comparePaths):
    two paths differing only in letter case are one key only where names
    ignore case. */
struct TVKPathLess
{
    bool operator() (const juce::String& a, const juce::String& b) const { return comparePaths (a, b) < 0; }
};

/** The favourite preset files, in the order they were added, as this
    instance last saw the "Favorites" file. Every instance (in this process or
    another) keeps its own copy, so each change is applied to what the file
    holds at that moment (TVKSharedFiles::update), and the copy is read again
    when the file has changed since (reloadIfChanged). Message thread only.

    The file holds every entry followed by ";", a ";" inside an entry written
    twice, so that any name a preset may have comes back whole. A file written
    before (where no entry held ";", and none was empty) reads the same. */
class TVKFavoritesList : public TVKProcessorAccess
{
public:
    using TVKProcessorAccess::TVKProcessorAccess;

    /** Fills paths from the file: the entries that are absolute paths. A
        missing file gives no favourites; one that is not a regular file of at
        most TVKFileBounds::favoritesBytes gives none either, with a WARN line.
        A file that is not all UTF-8 (cut inside a character, say) gives the
        entries that are, with a WARN line. Either way the file is unreadable:
        the next writeTo or change keeps it aside first. */
    void readFrom (const juce::File& file);

    /** The file's text of these entries. */
    [[nodiscard]] static juce::String encode (const juce::StringArray& entries);
    /** The entries of a file's text, empty ones left out. */
    [[nodiscard]] static juce::StringArray decode (const juce::String& text);
    /** The entries of a file's bytes that are UTF-8 text, empty ones left out;
        how many were not goes to numUndecoded when given. */
    [[nodiscard]] static juce::StringArray decode (std::string_view bytes, int* numUndecoded = nullptr);

    /** Writes this list over the file, whole or not at all; false when it
        could not be written. A file that readFrom found unreadable, and that
        is still so, is first renamed to "Favorites.unreadable-YYYYMMDD-HHMMSS"
        (as an unreadable global.settings is); when that fails nothing is
        written. */
    [[nodiscard]] bool writeTo (const juce::File& file);

    /** Sets or clears one favourite in the file as it holds now, together with
        any earlier change that could not be written, under the data folder's
        lock; paths then becomes what the file holds. A file that cannot be
        read whole is kept aside first (its readable entries, or else this
        list, stay); when that fails nothing is written. False when the file
        was not written: the change then stays in paths and goes into the
        file with the next change that can be written. */
    [[nodiscard]] bool change (const juce::File& file, const juce::String& path, bool shouldBeFavorite);

    /** Reads the file again when it is not the version this list last read or
        wrote (one look at its inode, size and times otherwise). A missing file
        means no favourites; one that cannot be read leaves the list as it is.
        Changes not yet written stay. */
    void reloadIfChanged (const juce::File& file);

    /** The paths whose favourite state changed here through the file (another
        instance's changes) since the last call, not through change's own path. */
    [[nodiscard]] juce::StringArray takeChangesFromFile();

    [[nodiscard]] bool contains (const juce::String& path) const;
    /** Appends the path unless it is already a favourite (pathsEqual). */
    void add (const juce::String& path);
    /** Removes every entry equal to the path (pathsEqual). */
    void remove (const juce::String& path);

    juce::StringArray paths;

private:
    struct Edit
    {
        juce::String path;
        bool favorite = false;
    };

    /** The favourites of the file's bytes: its absolute paths. What makes the
        file unreadable (not a regular file, not all UTF-8) goes to warning. */
    [[nodiscard]] static juce::StringArray readEntries (const TVKPlatformFiles::ReadResult& read,
                                                        const juce::File& file, juce::String& warning);
    [[nodiscard]] juce::StringArray withUnwrittenEdits (const juce::StringArray& entries) const;
    /** Takes the entries as paths, noting in changesFromFile what differs
        (ownPath aside). */
    void adopt (const juce::StringArray& entries, const juce::String& ownPath);

    std::vector<Edit> unwritten;
    std::set<juce::String, TVKPathLess> changesFromFile;
    TVKPlatformSharedFiles::Version lastVersion;
    bool keepAsideBeforeWrite = false;
};

/** The tags of every preset file of the packs, keyed by full path (TVKPathLess). Built once (by the first caller of
   ensureBuilt, which may be the background tag load); single entries change after saves and favourite changes on the
   message thread. The map is behind a mutex, so readers on any thread take copies. */
class TVKPresetTagIndex : public TVKProcessorAccess
{
public:
    using TagMap = std::map<juce::String, juce::StringArray, TVKPathLess>;

    using TVKProcessorAccess::TVKProcessorAccess;

    /** Builds the index unless it was built; concurrent callers wait for the
        one build. When shouldStop answers true part way, nothing is kept and a
        later call builds again. Any thread. */
    void ensureBuilt (const std::function<bool()>& shouldStop = {});

    /** ensureBuilt, then re-reads one file's tags. */
    void updatePresetTags (const juce::String& path);

    [[nodiscard]] bool isBuilt() const noexcept { return built.load(); }
    [[nodiscard]] std::optional<juce::StringArray> getTags (const juce::String& path) const;
    [[nodiscard]] TagMap getSnapshot() const;

    /** How many files the index has parsed in all (builds and updates). */
    [[nodiscard]] int getNumFilesParsed() const noexcept { return numFilesParsed.load(); }

private:
    TagMap tagsByPath;
    mutable std::mutex mapLock;
    std::mutex buildLock;
    std::atomic<bool> built { false };
    std::atomic<int> numFilesParsed { 0 };
};

/** The tags of a preset file's Meta "TAGS" (upper case, "Favorites" dropped);
    none when the file does not parse or has no Meta, "ERROR" when Meta has no
    "TAGS". */
juce::StringArray readPresetTags (const juce::File& file);

/** The "UUID" of the file's Meta, or empty for every missing piece. */
juce::String readPresetUuid (const juce::File& file);

/** Whether the file lies inside the Presets folder (paths compared as comparePaths does). */
bool isInsidePresetsFolder (const juce::File& file);

/** Owns the preset, sub-preset and pack actions and the instance's preset
    state: the current-preset record, the favourites and the tag index.

    Threads: built and destroyed with the processor; see each owned class. */
class TVKPresetManager final : public TVKPresetManagerInterface, public TVKProcessorAccess
{
public:
    explicit TVKPresetManager (TVKProcessorInterface* processorInterface);
    ~TVKPresetManager() override;

    TVKPresetActions* getPresetActions() override;
    TVKPresetTagIndex* getTagIndex() override;
    TVKFavoritesList* getFavoritesList() override;
    TVKSubPresetActions* getSubPresetActions() override;
    TVKPackActions* getPackActions() override;
    TVKCurrentPresetInfo* getCurrentPresetInfo() override;
    bool copyNodeSettings (int destinationNode, int sourceNode) override;

private:
    std::unique_ptr<TVKFavoritesList> favoritesList;
    std::unique_ptr<TVKPresetTagIndex> tagIndex;
    std::unique_ptr<TVKPresetActions> presetActions;
    std::unique_ptr<TVKSubPresetActions> subPresetActions;
    std::unique_ptr<TVKPackActions> packActions;
    std::unique_ptr<TVKCurrentPresetInfo> currentPresetInfo;

    JUCE_DECLARE_NON_COPYABLE (TVKPresetManager)
};
