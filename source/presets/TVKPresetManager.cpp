/*
 * Keeps a Favorites list in step with a file that several instances may edit, indexes preset tags
 * by path, and owns the objects that act on presets. Favourite edits are queued, replayed on what
 * the file holds at that moment, and leave the queue only once written; reloads replay the same
 * queue, so an edit that failed to reach the disk is not lost from view. The tag index is filled
 * once from the Meta element of each preset file and then corrected file by file, with one mutex
 * for building and another for the map. The manager creates these parts in its constructor and
 * lends them out as raw pointers.
 */
#include "presets/TVKPresetManager.h"

#include <algorithm>
#include <set>

#include "base/TVKAppFolders.h"
#include "base/TVKSharedFiles.h"
#include "base/TVKXmlReader.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKSubPresetActions.h"
#include "services/TVKLogger.h"

namespace
{
const juce::String metaTag { "Meta" };
const juce::String favoritesTag { "Favorites" };

// Only the Meta of a preset is read here: the rest, parameters and node
// states, never reaches JUCE.
bool isMetaOrInside (const std::vector<std::string_view>& ancestors, std::string_view name)
{
    // Lower case on purpose: only the candidate name is folded before the comparison.
    constexpr std::string_view meta = "meta";

    // With more than one ancestor the element lies below a child of the root, and that child had
    // to be Meta to be kept.
    if (ancestors.size() > 1)
        return true;

    // The size test comes first, so "Metadata" is refused and std::equal stays within the four
    // characters of meta. "META" and "Meta" both match.
    return name.size() == meta.size() &&
           std::equal (name.begin(), name.end(), meta.begin(),
                       [] (char a, char b)
                       { return (a >= 'A' && a <= 'Z' ? static_cast<char> (a - 'A' + 'a') : a) == b; });
}

TVKXmlReader::Result readMetaOnly (const juce::File& file)
{
    return TVKXmlReader::parse (file, TVKFileBounds::presetBytes, isMetaOrInside);
}

// Returns the first match. The pointer belongs to root, so the parse result must outlive it.
const juce::XmlElement* findMeta (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (metaTag))
            return child;

    return nullptr;
}

// Whether what the file holds now would read whole: a missing file needs no
// keeping aside, nor one another instance has written since.
bool isUnreadableFavoritesFile (const juce::File& file)
{
    // A link whose target is gone does not count as existing, so the link test keeps it from being
    // taken for a missing file.
    if (! file.exists() && ! TVKPlatformFiles::isLink (file))
        return false;

    const auto read = TVKPlatformFiles::readFile (file, TVKFileBounds::favoritesBytes);
    int numUndecoded = 0;

    if (read.ok())
        (void) TVKFavoritesList::decode (
            std::string_view (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize()), &numUndecoded);

    // A failed read leaves numUndecoded at 0, hence the separate status test.
    return ! read.ok() || numUndecoded > 0;
}
} // namespace

//==============================================================================
void TVKFavoritesList::readFrom (const juce::File& file)
{
    // Starts afresh: edits still waiting to be written and changes not yet taken are dropped along
    // with the old paths.
    paths.clear();
    unwritten.clear();
    changesFromFile.clear();
    keepAsideBeforeWrite = false;
    // Taken before the early return and before the read, so a file created or rewritten afterwards
    // differs from this version and reloadIfChanged picks it up.
    lastVersion = TVKPlatformSharedFiles::getVersion (file);

    if (file.getFullPathName().isEmpty() || ! file.exists())
        return;

    juce::String warning;
    paths = readEntries (TVKPlatformFiles::readFile (file, TVKFileBounds::favoritesBytes), file, warning);

    // What can be read is kept; the file goes aside at the next write, so the
    // bytes of the rest are not lost.
    keepAsideBeforeWrite = warning.isNotEmpty();

    if (warning.isNotEmpty() && processor != nullptr)
        processor->log() << TVKLogLevel::warn << warning;
}

// A non-empty warning is how callers learn that the file is unreadable. They then ask read.ok()
// whether the returned entries are a readable part (true) or nothing could be read at all (false).
juce::StringArray TVKFavoritesList::readEntries (const TVKPlatformFiles::ReadResult& read, const juce::File& file,
                                                 juce::String& warning)
{
    warning.clear();

    // Must precede the ok() test: a missing file is an ordinary empty list and gives no warning.
    if (read.status == TVKPlatformFiles::ReadStatus::missing)
        return {};

    if (! read.ok())
    {
        warning << "Favorites file not read (" << TVKPlatformFiles::describe (read.status)
                << "): " << file.getFullPathName();
        return {};
    }

    const std::string_view bytes (static_cast<const char*> (read.bytes.getData()), read.bytes.getSize());
    int numUndecoded = 0;
    const auto entries = decode (bytes, &numUndecoded);

    if (numUndecoded > 0)
        warning << "Favorites file is not all UTF-8 text; " << juce::String (numUndecoded)
                << " entries not read: " << file.getFullPathName();

    // Only absolute paths name a preset file; anything else in the file is skipped.
    juce::StringArray found;

    // JUCE counts a leading "~" as absolute on some platforms and would expand it to a home
    // folder, so it is refused here. Going through juce::File also normalises the spelling of the
    // path.
    for (const auto& entry : entries)
        if (juce::File::isAbsolutePath (entry) && ! entry.startsWithChar ('~'))
            found.add (juce::File (entry).getFullPathName());

    return found;
}

// Replays the queued edits, oldest first, on a scratch list without a processor. The last edit of
// a path wins: adding P and then removing P leaves P out. Replaying an edit the file already
// contains changes nothing, since add ignores duplicates.
juce::StringArray TVKFavoritesList::withUnwrittenEdits (const juce::StringArray& entries) const
{
    TVKFavoritesList edited (nullptr);
    edited.paths = entries;

    for (const auto& edit : unwritten)
    {
        if (edit.favorite)
            edited.add (edit.path);
        else
            edited.remove (edit.path);
    }

    return edited.paths;
}

// Compares old and new paths as sets, so a different order or a repeated entry is not a change.
// With A, B before, B, C after and ownPath C, only A is noted.
void TVKFavoritesList::adopt (const juce::StringArray& entries, const juce::String& ownPath)
{
    const std::set<juce::String, TVKPathLess> before (paths.begin(), paths.end());
    const std::set<juce::String, TVKPathLess> after (entries.begin(), entries.end());

    const auto note = [this, &ownPath] (const juce::String& path)
    {
        // An empty ownPath, as passed by reloadIfChanged, excludes nothing.
        if (ownPath.isEmpty() || ! pathsEqual (path, ownPath))
            changesFromFile.insert (path);
    };

    for (const auto& path : before)
        if (after.count (path) == 0)
            note (path);

    for (const auto& path : after)
        if (before.count (path) == 0)
            note (path);

    // Comes last because the comparison above needs the old paths.
    paths = entries;
}

// Queues the edit, lets TVKSharedFiles::update merge the queue into the current file contents,
// then adopts the merged list whether or not the write succeeded.
bool TVKFavoritesList::change (const juce::File& file, const juce::String& path, bool shouldBeFavorite)
{
    // Queued before the update, so the callback replays it after any earlier edits that failed to
    // be written.
    unwritten.push_back ({ path, shouldBeFavorite });

    juce::StringArray result;
    juce::String warning;

    const auto outcome = TVKSharedFiles::update (
        file, TVKFileBounds::favoritesBytes,
        [this, &file, &result, &warning] (const TVKPlatformFiles::ReadResult& read)
        {
            auto entries = readEntries (read, file, warning);
            const bool unreadable = warning.isNotEmpty();

            // Nothing of it could be read: this list is the best there is.
            if (unreadable && ! read.ok())
                entries = paths;

            // The same list is encoded for the file and adopted below, which keeps memory and disk
            // alike after a successful write.
            result = withUnwrittenEdits (entries);

            // A folder in its place is nobody's favourites; the write fails and says so.
            const auto keepAside = unreadable && ! file.isDirectory();
            return TVKSharedFiles::Change { keepAside ? TVKSharedFiles::Change::Kind::keepAsideThenWrite
                                                      : TVKSharedFiles::Change::Kind::write,
                                            encode (result).toStdString() };
        });

    // The path passed in is left out of the noted changes because the caller made that one; other
    // differences came from the file.
    adopt (result, path);
    lastVersion = outcome.version;

    // After a failed write the queue stays, and both the next change and the next reload replay
    // it.
    if (outcome.written)
    {
        unwritten.clear();
        keepAsideBeforeWrite = false;
    }

    if (processor != nullptr)
    {
        if (warning.isNotEmpty())
            processor->log() << TVKLogLevel::warn << warning;

        // A default juce::File in keptAside means that nothing was set aside.
        if (outcome.keepAsideFailed)
            processor->log() << TVKLogLevel::error
                             << "The unreadable Favorites file could not be kept aside: " << file.getFullPathName();
        else if (outcome.keptAside != juce::File())
            processor->log() << TVKLogLevel::warn << "The unreadable Favorites file was kept as "
                             << outcome.keptAside.getFullPathName();
    }

    return outcome.written;
}

void TVKFavoritesList::reloadIfChanged (const juce::File& file)
{
    // Taken before the read: a write in between shows as the next change.
    const auto version = TVKPlatformSharedFiles::getVersion (file);

    if (version == lastVersion)
        return;

    // Stored even if the read below fails, so an unreadable file is read and logged once per
    // version and not on each call.
    lastVersion = version;
    const auto read = TVKPlatformFiles::readFile (file, TVKFileBounds::favoritesBytes);
    juce::String warning;
    auto entries = readEntries (read, file, warning);

    if (warning.isNotEmpty())
    {
        // A later successful read does not clear this flag; writeTo examines the file again before
        // acting on it.
        keepAsideBeforeWrite = true;

        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << warning;

        // What is shown stays until the file can be read again.
        if (! read.ok())
            return;
    }

    // For a missing file the entries are empty, so what remains is the favourites still waiting in
    // the queue.
    adopt (withUnwrittenEdits (entries), {});
}

// Hands over the noted paths in TVKPathLess order and forgets them. A path that changed several
// times since the last call appears once.
juce::StringArray TVKFavoritesList::takeChangesFromFile()
{
    juce::StringArray changed;

    for (const auto& path : changesFromFile)
        changed.add (path);

    changesFromFile.clear();
    return changed;
}

// "/a;b" and "/c" become "/a;;b;/c;".
juce::String TVKFavoritesList::encode (const juce::StringArray& entries)
{
    juce::String text;

    for (const auto& entry : entries)
        text << entry.replace (";", ";;") << ";";

    return text;
}

juce::StringArray TVKFavoritesList::decode (const juce::String& text)
{
    const auto bytes = text.toStdString();
    return decode (std::string_view (bytes));
}

// Splits the raw bytes before decoding them: in UTF-8 the byte of ";" never occurs inside a longer
// character, so one damaged entry does not spoil its neighbours. For "/a;;b;/c" the pair at 2 and
// 3 adds "/a;" to the entry, the ";" at 5 completes "/a;b", and the rest gives "/c".
juce::StringArray TVKFavoritesList::decode (std::string_view bytes, int* numUndecoded)
{
    juce::StringArray entries;
    std::string entry;
    size_t start = 0;
    int undecoded = 0;

    // Clears the entry after a failed decode too; otherwise its bytes would run into the next one.
    const auto addEntry = [&entries, &entry, &undecoded]
    {
        if (entry.empty())
            return;

        if (auto text = TVKPlatformFiles::decodeName (entry))
            entries.add (std::move (*text));
        else
            ++undecoded;

        entry.clear();
    };

    // A ";" ends an entry unless another follows it: an entry is an absolute
    // path, so none starts with ";". The bytes are walked once, run by run.
    for (;;)
    {
        // start may equal the size after a final ";"; find then reports npos and substr gives an
        // empty view.
        const auto separator = bytes.find (';', start);
        entry.append (
            bytes.substr (start, separator == std::string_view::npos ? std::string_view::npos : separator - start));

        if (separator == std::string_view::npos)
            break;

        if (separator + 1 < bytes.size() && bytes[separator + 1] == ';')
        {
            entry += ';';
            start = separator + 2;
            continue;
        }

        addEntry();
        start = separator + 1;
    }

    // Keeps a last entry that has no closing ";". After a normal ending the entry is empty and
    // nothing is added.
    addEntry();

    if (numUndecoded != nullptr)
        *numUndecoded = undecoded;

    return entries;
}

// Unlike change, this replaces the file with paths as they stand and merges nothing in from it.
bool TVKFavoritesList::writeTo (const juce::File& file)
{
    // The flag may be out of date, so the file is checked again: one that is readable or gone by
    // now needs no keeping aside.
    if (keepAsideBeforeWrite && isUnreadableFavoritesFile (file))
    {
        const auto aside = keepUnreadableFileAside (file);

        // Writing over it would lose the entries that could not be read.
        if (aside == juce::File())
        {
            if (processor != nullptr)
                processor->log() << TVKLogLevel::error
                                 << "The unreadable Favorites file could not be kept aside: " << file.getFullPathName();
            return false;
        }

        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << "The unreadable Favorites file was kept as "
                             << aside.getFullPathName();
    }

    keepAsideBeforeWrite = false;
    const auto bytes = encode (paths).toStdString();
    return replaceFileContentAtomically (file, bytes.data(), bytes.size());
}

bool TVKFavoritesList::contains (const juce::String& path) const
{
    for (const auto& entry : paths)
        if (pathsEqual (entry, path))
            return true;

    return false;
}

void TVKFavoritesList::add (const juce::String& path)
{
    if (! contains (path))
        paths.add (path);
}

void TVKFavoritesList::remove (const juce::String& path)
{
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (int i = paths.size(); --i >= 0;)
        if (pathsEqual (paths[i], path))
            paths.remove (i);
}

//==============================================================================
void TVKPresetTagIndex::ensureBuilt (const std::function<bool()>& shouldStop)
{
    // Quick way out without a lock. The test is repeated under buildLock, because a caller that
    // waited there may find the index finished by another thread.
    if (built.load())
        return;

    const std::lock_guard<std::mutex> buildGuard (buildLock);

    if (built.load())
        return;

    // Filled without holding mapLock, so readers are not held up while files are parsed.
    TagMap fresh;

    for (const auto& pack : listPackDirectories())
    {
        for (const auto& file : listPresetFilesRecursively (pack))
        {
            // Leaves built false and drops fresh, though the files parsed so far stay counted in
            // numFilesParsed.
            if (shouldStop && shouldStop())
                return;

            fresh[file.getFullPathName()] = readPresetTags (file);
            ++numFilesParsed;
        }
    }

    {
        const std::lock_guard<std::mutex> mapGuard (mapLock);
        tagsByPath = std::move (fresh);
    }

    // Set only after the map is in place, so a thread that reads true finds the complete index.
    built.store (true);
}

void TVKPresetTagIndex::updatePresetTags (const juce::String& path)
{
    // Must come first: a build finishing later would replace the whole map and this entry with it.
    ensureBuilt();

    auto tags = readPresetTags (juce::File (path));
    ++numFilesParsed;

    const std::lock_guard<std::mutex> mapGuard (mapLock);
    tagsByPath[path] = std::move (tags);
}

// No value means the path is not in the index, or the index is not built yet; an empty list means
// the file is known but has no tags.
std::optional<juce::StringArray> TVKPresetTagIndex::getTags (const juce::String& path) const
{
    const std::lock_guard<std::mutex> mapGuard (mapLock);

    if (const auto found = tagsByPath.find (path); found != tagsByPath.end())
        return found->second;

    return std::nullopt;
}

TVKPresetTagIndex::TagMap TVKPresetTagIndex::getSnapshot() const
{
    const std::lock_guard<std::mutex> mapGuard (mapLock);
    return tagsByPath;
}

//==============================================================================
juce::StringArray readPresetTags (const juce::File& file)
{
    const auto parsed = readMetaOnly (file);

    if (parsed.element == nullptr)
        return {};

    const auto* meta = findMeta (*parsed.element);

    if (meta == nullptr)
        return {};

    // The fallback sets a missing attribute, which yields the tag "ERROR", apart from an empty
    // one, which yields no tags.
    const auto text = meta->getStringAttribute ("TAGS", "ERROR");

    if (text.isEmpty())
        return {};

    juce::StringArray tags;

    // "Bass;favorites;Warm" gives "BASS" and "WARM". The empty quote set means that quotation
    // marks do not protect a ";".
    for (const auto& piece : juce::StringArray::fromTokens (text, ";", {}))
        if (! piece.equalsIgnoreCase (favoritesTag))
            tags.add (piece.toUpperCase());

    return tags;
}

juce::String readPresetUuid (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    const auto parsed = readMetaOnly (file);

    if (parsed.element == nullptr)
        return {};

    const auto* meta = findMeta (*parsed.element);
    return meta != nullptr ? meta->getStringAttribute ("UUID") : juce::String();
}

bool isInsidePresetsFolder (const juce::File& file)
{
    const auto folder = getPresetsFolder().getFullPathName();
    const auto path = file.getFullPathName();

    // The length test guards the index and demands at least one character after the separator, so
    // the folder itself is not inside. With "/d/Presets", the path "/d/PresetsOld/x.xml" matches
    // the first 10 characters but has "O" where the separator must be.
    return path.length() > folder.length() + 1 && pathsEqual (path.substring (0, folder.length()), folder) &&
           path[folder.length()] == juce::File::getSeparatorChar();
}

//==============================================================================
TVKPresetManager::TVKPresetManager (TVKProcessorInterface* processorInterface) : TVKProcessorAccess (processorInterface)
{
    // Favourites are read at once, whereas the tag index is only created here and stays empty
    // until ensureBuilt runs.
    favoritesList = std::make_unique<TVKFavoritesList> (processorInterface);
    favoritesList->readFrom (getFavoritesFile());

    tagIndex = std::make_unique<TVKPresetTagIndex> (processorInterface);
    presetActions = std::make_unique<TVKPresetActions> (processorInterface);
    subPresetActions = std::make_unique<TVKSubPresetActions> (processorInterface);
    packActions = std::make_unique<TVKPackActions> (processorInterface);

    currentPresetInfo = std::make_unique<TVKCurrentPresetInfo> (processorInterface);
    currentPresetInfo->resetToDefaults();
}

TVKPresetManager::~TVKPresetManager()
{
    // Last created, first destroyed: each part goes while those created before it still exist.
    currentPresetInfo.reset();
    packActions.reset();
    subPresetActions.reset();
    presetActions.reset();
    tagIndex.reset();
    favoritesList.reset();
}

// This getter and those below lend pointers that the manager still owns; they must not be deleted
// or used after it is gone.
TVKPresetActions* TVKPresetManager::getPresetActions()
{
    return presetActions.get();
}
TVKPresetTagIndex* TVKPresetManager::getTagIndex()
{
    return tagIndex.get();
}
TVKFavoritesList* TVKPresetManager::getFavoritesList()
{
    return favoritesList.get();
}
TVKSubPresetActions* TVKPresetManager::getSubPresetActions()
{
    return subPresetActions.get();
}
TVKPackActions* TVKPresetManager::getPackActions()
{
    return packActions.get();
}
TVKCurrentPresetInfo* TVKPresetManager::getCurrentPresetInfo()
{
    return currentPresetInfo.get();
}

// Copies by way of a sub-preset: the source is written to a tree, which the destination's load
// function then applies. Both nodes must exist and be of the same kind; otherwise the result is
// false and neither is touched.
bool TVKPresetManager::copyNodeSettings (int destinationNode, int sourceNode)
{
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    auto* destination = graph != nullptr ? graph->getNodeProcessor (destinationNode) : nullptr;
    auto* source = graph != nullptr ? graph->getNodeProcessor (sourceNode) : nullptr;

    if (destination == nullptr || source == nullptr || destination->getNodeKind() != source->getNodeKind())
        return false;

    juce::ValueTree tree;
    // Carries the source's sub-preset name into the tree along with its settings.
    const auto name = source->getState().getProperty (TVKProcessorNodeBase::subPresetNameProperty).toString();
    subPresetActions->createSubPresetTree (tree, sourceNode, name);
    subPresetActions->getStandardSubPresetLoadFunction (destinationNode) (tree);
    return true;
}
