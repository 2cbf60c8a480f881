#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "processor/interface/TVKPresetManagerInterface.h"

/** Case-insensitive order of full paths: two paths differing only in letter
    case are one key. */
struct TVKPathLessIgnoringCase
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return a.compareIgnoreCase (b) < 0;
    }
};

/** The favourite preset files, in the order they were added. The in-memory
    list is the master copy; the "Favorites" file is rewritten after each
    change. Message thread only. */
class TVKFavoritesList : public TVKProcessorAccess
{
public:
    using TVKProcessorAccess::TVKProcessorAccess;

    /** Fills paths from the file: pieces between ";" that are not empty, as
        absolute paths. A missing or unreadable file gives no favourites. */
    void readFrom (const juce::File& file);

    /** Every entry followed by ";", written whole or not at all. */
    bool writeTo (const juce::File& file) const;

    [[nodiscard]] bool contains (const juce::String& path) const;
    /** Appends the path unless it is already a favourite (ignoring case). */
    void add (const juce::String& path);
    /** Removes every entry equal to the path ignoring case. */
    void remove (const juce::String& path);

    juce::StringArray paths;
};

/** The tags of every preset file of the packs, keyed by full path ignoring
    case. Built once (by the first caller of ensureBuilt, which may be the
    background tag load); single entries change after saves and favourite
    changes on the message thread. The map is behind a mutex, so readers on
    any thread take copies. */
class TVKPresetTagIndex : public TVKProcessorAccess
{
public:
    using TagMap = std::map<juce::String, juce::StringArray, TVKPathLessIgnoringCase>;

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

/** Whether the file lies inside the Presets folder (compared ignoring case). */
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
