/*
 * Holds what the preset browser shows: packs, presets, tags, the selection and the loaded preset,
 * as lookups built from one load of the data provider. Most changes go through _refreshInternal,
 * which reloads and validates the data if asked, filters the presets by the selected tags and
 * tells the listeners; a favourite change is patched into the lookups where possible. Sorted lists
 * and ranks are caches, built on first request and dropped when their source changes. The first
 * load goes without tags, and a pool job builds the tag index before a second load takes them in.
 * Loading a preset only hands it to the provider; the model catches up when a message makes it
 * reload.
 */
#include "presets/TVKPresetViewModel.h"

#include <algorithm>

#include "base/TVKAppFolders.h"
#include "base/TVKNaturalOrder.h"
#include "constants/TVKMessageNames.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKLogger.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKThreadPoolJobBase.h"
#include "services/TVKThreadPoolManager.h"

namespace
{
// Keys of the browser state in the session tree. saveBrowserState writes them and the constructor
// reads them back, so a renamed key loses what was stored under the old one.
const juce::Identifier selectedPackKey { "PRESET_BROWSER_SELECTED_PACK" };
const juce::Identifier selectedTagsKey { "PRESET_BROWSER_SELECTED_TAGS" };
const juce::Identifier lastLoadViewKey { "PRESET_BROWSER_LAST_LOAD_VIEW" };
// How long the destructor lets removeJobs wait for the tag job.
constexpr int tagLoadWaitMilliseconds = 5000;
// Up to 8 changed paths are patched one by one; with 9 or more a single reload does the work.
constexpr int maxFavoriteChangesFollowedInPlace = 8;

// Decodes both names as UTF-8 first. Natural order puts Bass 2 before Bass 10, which a plain
// string comparison would not.
int compareNatural (const std::string& a, const std::string& b)
{
    return juce::String::fromUTF8 (a.c_str()).compareNatural (juce::String::fromUTF8 (b.c_str()));
}

// Points at the session's own tree, so writes through it reach the session; null without a
// processor or a session.
juce::ValueTree* getSessionTree (TVKProcessorInterface* processor)
{
    auto* session = processor != nullptr ? processor->getSessionInfo() : nullptr;
    return session != nullptr ? &session->getValueTree() : nullptr;
}

// Ranks in natural order, names that compare equal sharing one.
template <typename Names>
void rankNaturally (const Names& names, std::unordered_map<std::string, int>& ranks)
{
    // Each name's key is made once, so the sort compares finished keys instead of parsing the
    // strings at each step. The pointers refer into names, which must not change before the ranks
    // are written.
    std::vector<std::pair<TVKNaturalOrder::Key, const std::string*>> texts;
    texts.reserve (names.size());

    for (const auto& name : names)
        texts.emplace_back (TVKNaturalOrder::makeKey (juce::String::fromUTF8 (name.c_str())), &name);

    // Asked once, so that the sort and the ranking below use the same comparison.
    const auto plain = TVKNaturalOrder::asciiIsPlain();
    std::stable_sort (texts.begin(), texts.end(),
                      [plain] (const auto& a, const auto& b)
                      { return TVKNaturalOrder::compare (a.first, b.first, plain) < 0; });

    // The rank goes up only where a key differs from the one before it: if x, y and z are in order
    // and x and y compare equal, they get 0, 0 and 1.
    int rank = 0;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (i > 0 && TVKNaturalOrder::compare (texts[i - 1].first, texts[i].first, plain) != 0)
            ++rank;

        ranks[*texts[i].second] = rank;
    }
}

// The rank of each name, or nothing when one is missing.
template <typename Entries, typename NameOf>
std::optional<std::vector<int>> ranksOf (const Entries& entries, const std::unordered_map<std::string, int>& ranks,
                                         NameOf nameOf)
{
    // Element i of the result belongs to entry i, so callers can compare entries by index. One
    // unknown name voids the whole result, since it has no place relative to the others.
    std::vector<int> found;
    found.reserve (entries.size());

    for (const auto& entry : entries)
    {
        const auto rank = ranks.find (nameOf (entry));

        if (rank == ranks.end())
            return std::nullopt;

        found.push_back (rank->second);
    }

    return found;
}

// Reorders the entries as a stable sort by the comparison of their places.
template <typename Entry, typename Less>
void sortByPlace (std::vector<Entry>& entries, Less less)
{
    // less is given two indices, not two entries, and reads its ranks by them. Entries C, A, B
    // with ranks 2, 0, 1 give the order 1, 2, 0 and so the result A, B, C.
    std::vector<size_t> order (entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;

    std::stable_sort (order.begin(), order.end(), less);

    std::vector<Entry> sorted;
    sorted.reserve (entries.size());
    // order holds each index exactly once, so no entry is read again after it has been moved.
    for (const auto index : order)
        sorted.push_back (std::move (entries[index]));

    entries = std::move (sorted);
}
} // namespace

//==============================================================================
TVKPresetViewModel::TVKPresetViewModel (TVKProcessorInterface* owner,
                                        std::unique_ptr<TVKPresetViewDataProvider> provider)
    : TVKProcessorAccess (owner), TVKMessageListener (owner), dataProvider (std::move (provider))
{
    // Gets a plain pointer; dataProvider keeps the ownership.
    virtualObjectModel = std::make_unique<TVKPresetVirtualObjectModel> (dataProvider.get());
    // A placeholder, so that the loaded preset and the selection are defined even if the first
    // load fails.
    loadedPreset = makeDefaultPresetEntry();
    selectedPackName = loadedPreset.packName;

    subscribe (TVKMessageNames::PRESET_SAVED);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::PRESET_FAVORITE_CHANGED);
    callback = [this] (const TVKMessage* message)
    {
        // A favourite change is followed in place: a reload per heart would
        // read the whole library again.
        if (message->name == TVKMessageNames::PRESET_FAVORITE_CHANGED &&
            followFavoriteChange (message->arg1.toString().toStdString()))
            return;

        // Only a finished load or save takes the selection and the save tags along to the loaded
        // preset. A favourite change that could not be followed in place also gets here, and
        // reloads without doing so.
        const auto follows =
            message->name == TVKMessageNames::PRESET_LOAD_FINISHED || message->name == TVKMessageNames::PRESET_SAVED;
        _refreshInternal (true, follows, true);
    };

    // A fresh install's browser needs the default preset.
    if (auto* manager = processor->getPresetManager())
        manager->getPresetActions()->ensureDefaultPresetExists();

    // This load skips the tags, and the stored tag selection is restored only after it:
    // keepSelectionValid would otherwise drop each selected tag that the tagless data does not
    // know.
    _refreshInternal (true, false, false);

    if (auto* session = getSessionTree (processor))
    {
        // The stored pack name is not checked here. Until the next reload checks it,
        // getSelectedPack answers an unknown name with the default pack.
        selectedPackName =
            session->getProperty (selectedPackKey, juce::String (selectedPackName)).toString().toStdString();
        selectedTags.clear();

        const auto text = session->getProperty (selectedTagsKey).toString();
        // The tags were stored as one string joined by commas: "Bass,Warm" gives two tags back, an
        // empty property none.
        if (text.isNotEmpty())
            for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
                selectedTags.insert (piece.toStdString());

        // Only the two load views are restored; anything else shows the packs.
        const auto stored = static_cast<int> (session->getProperty (lastLoadViewKey, 0));
        lastLoadView = stored == Tags ? Tags : Packs;
        view = lastLoadView;
    }

    // Nothing is read from disk here: this applies the restored tags as a filter and tells the
    // listeners. The last argument has no effect without a reload.
    _refreshInternal (false, false, true);

    if (! tagsLoaded)
        _loadTagsAsync();
}

TVKPresetViewModel::~TVKPresetViewModel()
{
    // Raised before the wait below. The job passes this flag to ensureBuilt and tests it again
    // before it posts to the message thread, so raising it later would spend the wait on work no
    // one needs.
    if (tagLoadStop != nullptr)
        tagLoadStop->store (true);

    if (tagLoadJob != nullptr)
        if (auto* pools = processor->getThreadPoolManager())
            pools->removeJobs (TVKThreadPoolType::type2, { tagLoadJob }, tagLoadWaitMilliseconds);

    // From here on the weak references give null, so a tag load callback still in the message
    // queue does nothing.
    masterReference.clear();
    tagLoadJob.reset();
}

// Stands for the loaded preset when the data names none. It must then compare equal to an entry in
// the loaded data, or indexPresetData refuses the load; the constructor therefore makes sure that
// the default preset exists.
TVKPresetViewModelPreset TVKPresetViewModel::makeDefaultPresetEntry()
{
    return { "Default", "User", 0,
             getPresetsFolder().getChildFile ("User").getChildFile ("Default.xml").getFullPathName() };
}

void TVKPresetViewModel::addListener (Listener* listener)
{
    if (! listeners.contains (listener))
        listeners.add (listener);
}

void TVKPresetViewModel::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void TVKPresetViewModel::notifyDataChanged()
{
    listeners.callExcludingOnMessageThread (
        nullptr, [] (Listener& listener) { listener.presetDataChanged(); }, false);
}

//==============================================================================
void TVKPresetViewModel::setView (View newView)
{
    // What other instances made of the favourites shows once the browser does.
    if (newView != Save)
        followFavoritesFromFile();

    // The tag view needs the tags at once and does not wait for the background job. That job's
    // callback then finds tagsLoaded set and does not load a second time.
    if (newView == Tags && ! tagsLoaded)
        _refreshInternal (true, false, true);

    // Opening Save keeps the view it was opened from: going from Tags to Save leaves Tags here.
    // This reads the old view, so it has to come before the assignment below.
    if (view != Save)
        lastLoadView = newView != Save ? newView : view;

    view = newView;

    // The view is read from the model when the call runs, through a weak reference: if the model
    // is gone by then, the listener is not called, and otherwise it gets the view as it is at that
    // moment.
    const juce::WeakReference<TVKPresetViewModel> self (this);
    listeners.callExcludingOnMessageThread (
        nullptr,
        [self] (Listener& listener)
        {
            if (auto* model = self.get())
                listener.viewChanged (model->view);
        },
        false);

    saveBrowserState();
}

void TVKPresetViewModel::saveBrowserState()
{
    auto* session = getSessionTree (processor);

    if (session == nullptr)
        return;

    juce::StringArray tags;
    for (const auto& tag : selectedTags)
        tags.add (juce::String::fromUTF8 (tag.c_str()));

    // No undo manager is passed, so a change of selection does not become an undoable step.
    session->setProperty (selectedPackKey, juce::String::fromUTF8 (selectedPackName.c_str()), nullptr);
    session->setProperty (selectedTagsKey, tags.joinIntoString (","), nullptr);
    // The last view other than Save is stored, so a browser closed in Save comes back with packs
    // or tags.
    session->setProperty (lastLoadViewKey, static_cast<int> (lastLoadView), nullptr);
}

bool TVKPresetViewModel::isFavorite (const TVKPresetViewModelPreset& preset)
{
    return dataProvider->isFavorite (preset);
}

void TVKPresetViewModel::setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite)
{
    dataProvider->setFavorite (preset, shouldBeFavorite);

    // The change went into the file as it was, with what other instances had
    // changed in it meanwhile.
    followFavoritesFromFile();
}

void TVKPresetViewModel::followFavoritesFromFile()
{
    // The provider reports a change once, so all of what it returns has to be dealt with here, in
    // place or by a reload.
    const auto changed = dataProvider->reloadFavorites();

    if (changed.isEmpty())
        return;

    // A few are followed in place; more at once are a reload's work.
    if (changed.size() <= maxFavoriteChangesFollowedInPlace)
    {
        // Names, because followFavoriteChange looks presets up by name. Bass/Deep.xml and
        // Lead/Deep.xml give one name and need one pass.
        std::set<std::string> names;

        for (const auto& path : changed)
            names.insert (juce::File (path).getFileNameWithoutExtension().toStdString());

        // Stops at the first name that cannot be followed; the reload below then covers that one,
        // the rest and those already done.
        if (std::all_of (names.begin(), names.end(),
                         [this] (const std::string& name) { return followFavoriteChange (name); }))
            return;
    }

    // Tags are read again if the model has them. A reload without them would replace the real tags
    // with empty sets while tagsLoaded still said they were there.
    _refreshInternal (true, false, tagsLoaded);
}

//==============================================================================
namespace
{
// The model's lookups, built from one load before any of them is taken over.
struct PresetIndex
{
    // decltype keeps each type, comparison included, the same as the model's, so that the finished
    // tables can be moved over whole.
    decltype (TVKPresetViewModel::presetsByName) presetsByName;
    decltype (TVKPresetViewModel::packsByName) packsByName;
    decltype (TVKPresetViewModel::allTags) allTags;
    decltype (TVKPresetViewModel::presetsByPack) presetsByPack;
    decltype (TVKPresetViewModel::tagsByPreset) tagsByPreset;
};

// Two presets of one name (ignoring case) in one pack: the one listed, the one left out.
struct NameCollision
{
    TVKPresetViewModelPreset kept, left;

    [[nodiscard]] juce::String describe() const
    {
        return "Case-sensitive preset detected. existing=" + juce::String (kept.name) + ":" +
               juce::String (kept.packName) + " new=" + juce::String (left.name) + ":" + juce::String (left.packName);
    }
};

// Which presets share a name within their pack. Of each such group the first
// is listed, or the loaded preset when it is one of them; the data provider
// gives them in one order (by name, then by path), so the same one each time.
std::vector<NameCollision> findNameCollisions (const std::vector<TVKTaggedPreset>& presets,
                                               const TVKPresetViewModelPreset& loaded, std::vector<bool>& listed)
{
    // Compares the presets pointed at, not the addresses: by pack, then by name, so Bass/Deep and
    // bass/DEEP are one key.
    const auto keyLess = [] (const TVKPresetViewModelPreset* a, const TVKPresetViewModelPreset* b)
    {
        if (const auto byPack = CaseInsensitiveLess::compare (a->packName, b->packName); byPack != 0)
            return byPack < 0;

        return CaseInsensitiveLess::compare (a->name, b->name) < 0;
    };

    // The keys point into presets, which must stay unchanged while this map lives. The value is
    // the index of the preset listed for that key so far.
    std::map<const TVKPresetViewModelPreset*, size_t, decltype (keyLess)> firstOfName (keyLess);
    std::vector<NameCollision> collisions;
    listed.assign (presets.size(), true);

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i].preset;
        // emplace leaves an existing entry alone, so for a repeated name found leads to the preset
        // kept so far.
        const auto [found, isFirst] = firstOfName.emplace (&preset, i);

        if (isFirst)
            continue;

        auto& kept = found->second;

        // The loaded preset takes the place of the one kept so far. With presets 0, 1 and 2 of one
        // name and 2 loaded, 1 is left out for 0, then 0 for 2: two collisions, and only 2 stays
        // listed.
        if (preset == loaded)
        {
            listed[kept] = false;
            collisions.push_back ({ preset, presets[kept].preset });
            // kept refers into the map, so further presets of this name are now measured against
            // the loaded one.
            kept = i;
        }
        else
        {
            listed[i] = false;
            collisions.push_back ({ presets[kept].preset, preset });
        }
    }

    return collisions;
}

// Fills the index from the data; the reason when the data cannot be shown,
// else empty. Presets that share a name in a pack do not stop the rest from
// being shown: all but one of each are left out, and named in collisions.
juce::String indexPresetData (const TVKPresetViewData& data, const TVKPresetViewModelPreset& defaultEntry,
                              PresetIndex& index, std::vector<NameCollision>& collisions)
{
    if (data.packs.empty() || data.presets.empty())
        return "Must have at least one pack and one preset in the preset popups.";

    // The same choice as reloadFromDataProvider makes for loadedPreset, so that the preset checked
    // here is the one the model will hold.
    const auto& loaded = data.currentPreset.has_value() ? *data.currentPreset : defaultEntry;
    std::vector<bool> listed;
    collisions = findNameCollisions (data.presets, loaded, listed);

    for (const auto& pack : data.packs)
    {
        if (const auto found = index.packsByName.find (pack.name); found != index.packsByName.end())
            return "Duplicate pack name detected. existing=" + juce::String (found->first) +
                   " new=" + juce::String (pack.name);

        index.packsByName.emplace (pack.name, pack);
        // Each pack gets a list, even if no preset falls into it. A preset whose pack has no list
        // below therefore names a pack that does not exist.
        index.presetsByPack.emplace (pack.name, std::vector<TVKPresetViewModelPreset>());
    }

    for (size_t i = 0; i < data.presets.size(); ++i)
    {
        if (! listed[i])
            continue;

        const auto& tagged = data.presets[i];
        const auto& preset = tagged.preset;
        const auto pack = index.presetsByPack.find (preset.packName);

        if (pack == index.presetsByPack.end())
            return "Nonexistent preset pack name. pack_name=" + juce::String (preset.packName);

        index.presetsByName.emplace (preset.name, preset);
        pack->second.push_back (preset);
        // Creates the entry for a preset without tags too. applyTagFilter walks tagsByPreset, so a
        // preset missing from it would not be shown in the tag view even with no tag selected.
        auto& presetTags = index.tagsByPreset[preset];

        for (const auto& tag : tagged.tags)
        {
            // Catches two spellings that the set's comparison treats as one. The same spelling
            // again is normal, as presets share tags.
            if (const auto found = index.allTags.find (tag); found != index.allTags.end() && *found != tag)
                return "Case-sensitive tag name detected. existing=" + juce::String (*found) +
                       " new=" + juce::String (tag);

            index.allTags.insert (tag);
            presetTags.insert (tag);
        }
    }

    // Several packs may hold a preset of the loaded name, so one of them has to be equal in full.
    // A name collision does not cause this failure, because findNameCollisions keeps the loaded
    // preset listed.
    const auto [first, last] = index.presetsByName.equal_range (loaded.name);

    if (std::none_of (first, last, [&loaded] (const auto& entry) { return entry.second == loaded; }))
        return "Could not find loaded preset in preset list. preset=" + juce::String (loaded.name);

    // Packs are looked up by name alone, so a list file may not bring in a pack that has the name
    // of a real one.
    for (const auto& [pack, presets] : data.presetLists)
    {
        if (index.packsByName.count (pack.name) > 0)
            return "Virtual pack collided with real pack. pack=" + juce::String (pack.name);

        for (const auto& preset : presets)
            if (index.presetsByName.count (preset.name) == 0)
                return "Virtual pack contains nonexistent preset. preset=" + juce::String (preset.name);
    }

    return {};
}

// One WARN line per collision and one notice for the names not told before in
// this model's life: the browser is rebuilt after every load, save and heart.
void reportNameCollisions (TVKProcessorInterface* processor, const std::vector<NameCollision>& collisions,
                           const decltype (TVKPresetViewModel::packsByName)& packs, std::set<std::string>& told)
{
    // Uses the fold of CaseInsensitiveLess, so that the keys here group the presets as
    // findNameCollisions did.
    const auto foldCase = [] (std::string text)
    {
        for (auto& c : text)
            c = static_cast<char> (CaseInsensitiveLess::fold (c));

        return text;
    };

    // groups is sorted by key, while order keeps the sequence in which the names first came up,
    // which is the one the notice shows.
    std::map<std::string, juce::StringArray> groups;
    std::vector<std::pair<std::string, juce::String>> order; // the key, and the name shown

    for (const auto& collision : collisions)
    {
        const auto key = foldCase (collision.kept.packName + "/" + collision.kept.name);

        // A name told before gets neither a log line nor a place in the notice. told is filled
        // only after this loop, so further collisions of a new name in the same call are still
        // taken in.
        if (told.count (key) > 0 && groups.count (key) == 0)
            continue;

        if (groups.count (key) == 0)
            order.emplace_back (key, juce::String (collision.kept.packName + "/" + collision.kept.name));

        auto& paths = groups[key];
        const auto pack = packs.find (collision.kept.packName);
        // Paths are shown relative to the pack's folder where it is known, and in full otherwise.
        const auto folder = pack != packs.end() ? juce::File (pack->second.folder) : juce::File();

        // The kept preset turns up in more than one collision when three or more share a name, yet
        // its path should be listed once.
        for (const auto* preset : { &collision.kept, &collision.left })
            paths.addIfNotAlreadyThere (
                folder != juce::File() ? juce::File (preset->filePath).getRelativePathFrom (folder) : preset->filePath);

        if (processor != nullptr)
            processor->log() << TVKLogLevel::warn << collision.describe();
    }

    if (order.empty())
        return;

    juce::String message ("Only one preset of each name is listed in a pack:");

    for (const auto& [key, shown] : order)
    {
        told.insert (key);
        message << "\n" << shown << " (" << groups[key].joinIntoString (", ") << ")";
    }

    queuePresetNotice (processor, std::make_shared<TVKIssues::Notification> (
                                      processor, "Presets with the same name", message,
                                      "Rename or move one of them to see both.", TVKIssues::getWarningIcon()));
}
} // namespace

// Reloads if asked, then filters, then notifies. If the reload fails, the earlier data stays in
// place and the listeners hear nothing.
void TVKPresetViewModel::_refreshInternal (bool reload, bool followLoadedPreset, bool withTags)
{
    // loadedPreset is set by a reload, so without one there is nothing new to follow and the call
    // does nothing.
    if (followLoadedPreset && ! reload)
        return;

    if (reload && ! reloadFromDataProvider (followLoadedPreset, withTags))
        return;

    applyTagFilter (followLoadedPreset);
    notifyDataChanged();
}

bool TVKPresetViewModel::reloadFromDataProvider (bool followLoadedPreset, bool withTags)
{
    const auto defaultEntry = makeDefaultPresetEntry();
    auto detail = processor->log();
    auto data = dataProvider->loadAll (withTags);
    PresetIndex index;
    std::vector<NameCollision> collisions;

    // The check works on a local index and the model's tables are still untouched, so a failure
    // leaves the browser with what it showed before.
    if (const auto failure = indexPresetData (data, defaultEntry, index, collisions); failure.isNotEmpty())
    {
        processor->log() << TVKLogLevel::error << "Preset view validation failed";
        detail << TVKLogLevel::error << failure;
        return false;
    }

    reportNameCollisions (processor, collisions, index.packsByName, toldNameCollisions);

    // The sorted lists hold presets of the old load, and the ranks cover its names only; both are
    // built again on request.
    forgetSortedLists();
    nameRanks.clear();
    tagRanks.clear();
    // Goes up on a reload and whenever the save tags are set, so a changed number means that tags
    // may have to be shown anew.
    ++tagsRevision;
    presetsByName = std::move (index.presetsByName);
    packsByName = std::move (index.packsByName);
    allTags = std::move (index.allTags);
    presetsByPack = std::move (index.presetsByPack);
    tagsByPreset = std::move (index.tagsByPreset);
    loadedPreset = data.currentPreset.has_value() ? *data.currentPreset : defaultEntry;
    // Has to come before addVirtualPacksAndTags, which reads the virtual object model's packs and
    // filters.
    virtualObjectModel->updateFromPresetLists (std::move (data.presetLists));

    addVirtualPacksAndTags();
    // Comes last, as the selection may be a virtual pack or tag: checked any earlier, it would be
    // dropped as unknown.
    keepSelectionValid (followLoadedPreset);

    // A refused load has returned above, so it does not set the flag, and the next call that needs
    // the tags tries again.
    if (withTags)
        tagsLoaded = true;

    return true;
}

void TVKPresetViewModel::addVirtualPacksAndTags()
{
    // Virtual packs, then virtual tags.
    std::map<TVKPresetViewModelPack, TVKPresetVirtualObjectModel::PresetFilter> virtualPacks;
    // Static packs go in first, and emplace keeps them if a list pack compares equal.
    for (const auto& [pack, filter] : virtualObjectModel->staticVirtualPacks)
        virtualPacks.emplace (pack, filter);
    for (const auto& [pack, filter] : virtualObjectModel->listVirtualPacks)
        virtualPacks.emplace (pack, filter);

    for (const auto& [pack, filter] : virtualPacks)
    {
        // If a real pack has this name, emplace keeps it, and the virtual presets are added behind
        // its own.
        packsByName.emplace (pack.name, pack);
        auto& list = presetsByPack[pack.name];

        // Walking presetsByName leaves each virtual list in name order, then load order.
        // followFavoriteChange relies on that order when it inserts a single preset.
        for (const auto& entry : presetsByName)
            if (filter (entry.second))
                list.push_back (entry.second);
    }

    std::map<std::string, TVKPresetVirtualObjectModel::PresetFilter> virtualTags;
    for (const auto& [name, filter] : virtualObjectModel->staticVirtualTags)
        virtualTags.emplace (name, filter);

    for (const auto& [name, filter] : virtualTags)
    {
        // Added even if no preset passes the filter, so that the tag can be selected before
        // anything carries it.
        allTags.insert (name);

        for (const auto& entry : presetsByName)
            if (filter (entry.second))
                tagsByPreset[entry.second].insert (name);
    }
}

void TVKPresetViewModel::keepSelectionValid (bool followLoadedPreset)
{
    // The selection follows what exists.
    const auto selected = packsByName.find (selectedPackName);
    auto keep = selected != packsByName.end();

    if (keep && followLoadedPreset)
    {
        // When following, the selected pack must also hold the loaded preset. A preset loaded from
        // a virtual pack thus leaves that pack selected instead of jumping to the preset's own.
        const auto& list = presetsByPack[selected->first];
        keep = std::find (list.begin(), list.end(), loadedPreset) != list.end();
    }

    if (! keep)
    {
        // First choice is the loaded preset's own pack, then the first pack in map order: with
        // Bass selected and a preset loaded that only Lead holds, the selection moves to Lead.
        if (const auto own = packsByName.find (loadedPreset.packName); own != packsByName.end())
            selectedPackName = own->first;
        else if (! packsByName.empty())
            selectedPackName = packsByName.begin()->first;
    }

    // erase hands back the next element, since the erased iterator can no longer be advanced.
    for (auto it = selectedTags.begin(); it != selectedTags.end();)
        it = allTags.count (*it) == 0 ? selectedTags.erase (it) : std::next (it);
}

void TVKPresetViewModel::applyTagFilter (bool followLoadedPreset)
{
    sortedFilteredList.reset();
    filteredPresets.clear();

    // A preset has to carry all the selected tags: with Bass and Warm selected, one tagged only
    // Bass is passed over. With none selected, all_of is true for each preset and the full set
    // goes in.
    for (const auto& [preset, tags] : tagsByPreset)
        if (std::all_of (selectedTags.begin(), selectedTags.end(),
                         [&tags = tags] (const std::string& tag) { return tags.count (tag) > 0; }))
            filteredPresets.push_back (preset);

    if (followLoadedPreset)
    {
        // A copy, because the virtual tags are taken out of it: filters work those out, and
        // setSaveTag refuses them. The save tags thus start as the loaded preset's real tags,
        // replacing what was chosen before.
        auto tags = tagsByPreset[loadedPreset];

        for (const auto& [name, filter] : virtualObjectModel->staticVirtualTags)
            tags.erase (name);

        saveTags.clear();
        saveTags.insert (tags.begin(), tags.end());
        ++tagsRevision;
    }
}

// False means that the caller has to reload instead. Each reason for that is tested before a
// lookup is changed, so a refusal leaves nothing half done.
bool TVKPresetViewModel::followFavoriteChange (const std::string& presetName)
{
    // Without tags the reload that reads them is due anyway.
    if (! tagsLoaded)
        return false;

    const auto [first, last] = presetsByName.equal_range (presetName);

    if (first == last)
        return false;

    // A real pack of a static virtual pack's name holds its own presets
    // before the favourites: left to the reload.
    for (const auto& [pack, filter] : virtualObjectModel->staticVirtualPacks)
        if (const auto found = packsByName.find (pack.name);
            found == packsByName.end() || ! (found->second == pack) || presetsByPack.count (pack.name) == 0)
            return false;

    // Where a preset stands in presetsByName: by name, then in load order.
    const auto comesBefore = [this] (const TVKPresetViewModelPreset& a, const TVKPresetViewModelPreset& b)
    {
        // Presets of one name are ordered by walking their range: the one met first stands first.
        // b is tested before a, so a preset does not come before itself, as upper_bound needs.
        if (const auto byName = CaseInsensitiveLess::compare (a.name, b.name); byName != 0)
            return byName < 0;

        const auto [sameFirst, sameLast] = presetsByName.equal_range (a.name);

        for (auto it = sameFirst; it != sameLast; ++it)
        {
            if (it->second == b)
                return false;
            if (it->second == a)
                return true;
        }

        return false;
    };

    bool filterChanges = false;

    // Only the name is known, so each preset that has it is checked; those whose state already
    // fits are passed over below.
    for (auto entry = first; entry != last; ++entry)
    {
        const auto& preset = entry->second;

        for (const auto& [pack, filter] : virtualObjectModel->staticVirtualPacks)
        {
            auto& list = presetsByPack[pack.name];
            const auto member = filter (preset);
            const auto found = std::find (list.begin(), list.end(), preset);

            if (member == (found != list.end()))
                continue;

            // upper_bound needs the list in the order of comesBefore. It is, because
            // addVirtualPacksAndTags filled it that way and sorting is done on copies only.
            if (member)
                list.insert (std::upper_bound (list.begin(), list.end(), preset, comesBefore), preset);
            else
                list.erase (found);

            // Only this pack's sorted copy is out of date; the others stay in use.
            sortedPackLists.erase (pack.name);
        }

        auto& tags = tagsByPreset[preset];

        for (const auto& [name, filter] : virtualObjectModel->staticVirtualTags)
        {
            const auto member = filter (preset);

            if (member == (tags.count (name) > 0))
                continue;

            if (member)
                tags.insert (name);
            else
                tags.erase (name);

            // A tag that is not selected plays no part in the filter, so filteredPresets is still
            // right after such a change.
            filterChanges = filterChanges || selectedTags.count (name) > 0;
        }
    }

    // false leaves the save tags alone, so a favourite change does not discard what the user has
    // picked for saving.
    if (filterChanges)
        applyTagFilter (false);

    notifyDataChanged();
    return true;
}

void TVKPresetViewModel::forgetSortedLists()
{
    sortedPackLists.clear();
    sortedFilteredList.reset();
}

void TVKPresetViewModel::sortInPresetOrder (std::vector<TVKPresetViewModelPreset>& presets) const
{
    // A pack's files are listed in the natural order of their file names,
    // which is most often already the order of the names.
    if (isInPresetOrder (presets))
        return;

    // Built once per load for the names of all presets, then used for each list until the next
    // reload clears it.
    if (nameRanks.empty() && ! presetsByName.empty())
    {
        std::set<std::string> names;
        for (const auto& entry : presetsByName)
            names.insert (entry.second.name);

        rankNaturally (names, nameRanks);
    }

    const auto ranks = ranksOf (
        presets, nameRanks, [] (const TVKPresetViewModelPreset& preset) -> const std::string& { return preset.name; });

    // A name the model does not hold: the plain comparison.
    if (! ranks.has_value())
    {
        std::stable_sort (presets.begin(), presets.end(),
                          [] (const auto& a, const auto& b) { return compareNatural (a.name, b.name) < 0; });
        return;
    }

    // Compares two numbers instead of two names. The sort is stable, so presets of equal rank keep
    // the order they came in.
    sortByPlace (presets, [&ranks] (size_t a, size_t b) { return (*ranks)[a] < (*ranks)[b]; });
}

//==============================================================================
std::vector<TVKPresetViewModelPack> TVKPresetViewModel::getPacks() const
{
    std::vector<TVKPresetViewModelPack> packs;

    for (const auto& entry : packsByName)
        packs.push_back (entry.second);

    const auto staticPacks = virtualObjectModel->getStaticVirtualPacks();

    // Static virtual packs come first, in the sequence of staticPacks, then the rest by rising
    // type. If both packs are static, the one that staticPacks lists earlier decides.
    std::stable_sort (packs.begin(), packs.end(),
                      [&staticPacks] (const TVKPresetViewModelPack& a, const TVKPresetViewModelPack& b)
                      {
                          for (const auto& special : staticPacks)
                          {
                              const auto isA = a.name == special.name;
                              const auto isB = b.name == special.name;

                              if (isA != isB)
                                  return isA;
                          }

                          if (a.type != b.type)
                              return a.type < b.type;

                          // Within type 0 only User is moved to the front. The others compare
                          // equal and, the sort being stable, keep the order of packsByName.
                          if (a.type == 0)
                              return a.name == "User" && b.name != "User";

                          return compareNatural (a.name, b.name) < 0;
                      });

    return packs;
}

std::vector<TVKPresetViewModelPreset> TVKPresetViewModel::getPackPresets (const std::string& packName) const
{
    // Hands out a copy that the caller may change; getSortedPackPresets shares the cached list
    // instead.
    return *getSortedPackPresets (packName);
}

std::vector<TVKPresetViewModelPreset> TVKPresetViewModel::getFilteredPresets() const
{
    return *getSortedFilteredPresets();
}

TVKPresetViewModel::PresetList TVKPresetViewModel::getSortedPackPresets (const std::string& packName) const
{
    const auto found = presetsByPack.find (packName);

    // An unknown pack gives an empty list, not null, so callers can dereference the result without
    // a test.
    if (found == presetsByPack.end())
        return std::make_shared<const std::vector<TVKPresetViewModelPreset>>();

    // The first request makes a null entry, which is filled below. A caller that still holds an
    // earlier list keeps it alive through the shared pointer after the cache is cleared.
    auto& sorted = sortedPackLists[found->first];

    if (sorted == nullptr)
    {
        // Sorts a copy, since presetsByPack has to keep its own order for later inserts.
        auto presets = found->second;
        sortInPresetOrder (presets);
        sorted = std::make_shared<const std::vector<TVKPresetViewModelPreset>> (std::move (presets));
    }

    return sorted;
}

TVKPresetViewModel::PresetList TVKPresetViewModel::getSortedFilteredPresets() const
{
    // applyTagFilter resets this list, so the sorting waits until someone asks for the new one.
    if (sortedFilteredList == nullptr)
    {
        auto presets = filteredPresets;
        sortInPresetOrder (presets);
        sortedFilteredList = std::make_shared<const std::vector<TVKPresetViewModelPreset>> (std::move (presets));
    }

    return sortedFilteredList;
}

TVKPresetViewModelPack TVKPresetViewModel::getSelectedPack() const
{
    if (const auto found = packsByName.find (selectedPackName); found != packsByName.end())
        return found->second;

    // Reached when the selected name is not among the packs, for example one restored from a
    // session whose pack has since gone. The folder is left empty.
    const auto defaultEntry = makeDefaultPresetEntry();
    return { defaultEntry.packName, defaultEntry.packType, {} };
}

void TVKPresetViewModel::selectPack (const TVKPresetViewModelPack& pack)
{
    // An unknown pack is ignored: the selection stays and the listeners are not told.
    if (packsByName.count (pack.name) == 0)
        return;

    selectedPackName = pack.name;
    _refreshInternal (false, false, true);
    saveBrowserState();
}

void TVKPresetViewModel::loadPreset (const TVKPresetViewModelPreset& preset,
                                     std::optional<TVKPresetViewModelPack> fromPack)
{
    // An entry the model no longer lists, such as one a caller kept from before a reload, is not
    // loaded.
    const auto [first, last] = presetsByName.equal_range (preset.name);

    if (std::none_of (first, last, [&preset] (const auto& entry) { return entry.second == preset; }))
        return;

    // Set before the load, so that the reload after it finds the preset in the pack it was picked
    // from and leaves that pack selected.
    if (fromPack.has_value())
        selectedPackName = fromPack->name;

    // loadedPreset is not changed here; the next successful reload sets it.
    dataProvider->loadPreset (preset);
}

void TVKPresetViewModel::loadAdjacentPreset (bool forward)
{
    // Wraps at both ends: with size 3, forward from 2 gives 0 and back from 0 gives 2. Adding size
    // before taking 1 off keeps the unsigned value from wrapping below zero. size must not be 0.
    const auto neighbour = [forward] (size_t index, size_t size)
    { return forward ? (index + 1) % size : (index + size - 1) % size; };

    // lastLoadView rather than view, so that stepping while Save is open goes on in the list it
    // was opened from.
    if (lastLoadView == Tags)
    {
        if (! tagsLoaded)
            _refreshInternal (true, false, true);

        const auto list = getFilteredPresets();

        if (list.empty())
        {
            processor->log() << TVKLogLevel::trace << "Scrolling in tag view failed; not enough presets. count=" << 0;
            return;
        }

        if (const auto found = std::find (list.begin(), list.end(), loadedPreset); found != list.end())
        {
            loadPreset (list[neighbour (static_cast<size_t> (found - list.begin()), list.size())], std::nullopt);
            return;
        }

        // The loaded preset is not in the filtered list, so its name decides where it would stand.
        // In A, C, E with D loaded, b is 2: forward loads E and back loads C. With F loaded, b is
        // 3 and forward wraps to A.
        const auto after =
            std::find_if (list.begin(), list.end(),
                          [this] (const auto& preset) { return compareNatural (preset.name, loadedPreset.name) > 0; });
        const auto b = static_cast<size_t> (after - list.begin());

        if (forward)
            loadPreset (b == list.size() ? list.front() : list[b], std::nullopt);
        else
            loadPreset (b == 0 ? list.back() : list[b - 1], std::nullopt);

        return;
    }

    // Stepping before the restored selection met the data does nothing.
    const auto findIn = [this] (const std::string& packName) -> std::optional<std::vector<TVKPresetViewModelPreset>>
    {
        // Gives a list only if the loaded preset is in it, so the code below can take its index
        // without a further test.
        const auto entry = presetsByPack.find (packName);

        if (entry == presetsByPack.end() ||
            std::find (entry->second.begin(), entry->second.end(), loadedPreset) == entry->second.end())
            return std::nullopt;

        return entry->second;
    };

    // The selected pack is tried first, which keeps the stepping inside a virtual pack; the
    // preset's own pack is the fallback.
    auto list = findIn (selectedPackName);

    if (! list.has_value())
        list = findIn (loadedPreset.packName);

    if (! list.has_value())
        return;

    // With two or more presets the step stays in the pack. A single one has no neighbour, so the
    // search moves on to the other packs.
    if (list->size() >= 2)
    {
        const auto index = static_cast<size_t> (std::find (list->begin(), list->end(), loadedPreset) - list->begin());
        loadPreset ((*list)[neighbour (index, list->size())], std::nullopt);
        return;
    }

    const auto packs = getPacks();

    if (packs.size() < 2)
        return;

    const auto selected =
        std::find_if (packs.begin(), packs.end(), [this] (const auto& pack) { return pack.name == selectedPackName; });

    // Without the selected pack there is no place to step from, so the loaded preset is loaded
    // again.
    if (selected == packs.end())
    {
        loadPreset (loadedPreset, std::nullopt);
        return;
    }

    const auto start = static_cast<size_t> (selected - packs.begin());

    // Tries each other pack once and ends on coming back to start: with four packs and start 2,
    // forward tries 3, 0 and 1.
    for (auto index = neighbour (start, packs.size()); index != start; index = neighbour (index, packs.size()))
    {
        const auto presets = getPackPresets (packs[index].name);

        if (presets.empty())
            continue;

        // Enters the pack at the near end: its first preset going forward, its last going back.
        loadPreset (forward ? presets.front() : presets.back(), packs[index]);
        // loadPreset has only set the pack's name; this also tells the listeners and stores the
        // selection in the session.
        selectPack (packs[index]);
        return;
    }

    loadPreset (loadedPreset, std::nullopt);
}

void TVKPresetViewModel::setTagSelected (const std::string& tag, bool selected)
{
    // Without the tags, allTags would not know a real tag, and the call would be ignored below.
    if (! tagsLoaded)
        _refreshInternal (true, false, true);

    // Keeps selectedTags within allTags, the same rule that keepSelectionValid restores after a
    // reload.
    if (allTags.count (tag) == 0)
        return;

    if (selected)
        selectedTags.insert (tag);
    else
        selectedTags.erase (tag);

    _refreshInternal (false, false, true);
    saveBrowserState();
}

void TVKPresetViewModel::clearSelectedTags()
{
    if (! tagsLoaded)
        _refreshInternal (true, false, true);

    selectedTags.clear();
    _refreshInternal (false, false, true);
    saveBrowserState();
}

//==============================================================================
std::vector<std::string> TVKPresetViewModel::getSaveTags() const
{
    std::vector<std::string> tags (saveTags.begin(), saveTags.end());
    sortTagNamesInOrder (tags);
    return tags;
}

void TVKPresetViewModel::setSaveTag (const std::string& tag, bool include)
{
    if (include)
    {
        // A virtual tag comes from a filter and may not be saved as a real one. Only adding needs
        // the test; erasing a tag that is not there does nothing.
        for (const auto& [name, filter] : virtualObjectModel->staticVirtualTags)
        {
            if (name != tag)
                continue;

            processor->log() << TVKLogLevel::warn
                             << "User attempted to add virtual tag as a real tag. existing= " << name << " new=" << tag;
            queuePresetNotice (processor, std::make_shared<TVKIssues::Notification> (
                                              processor, "Invalid preset tag",
                                              "Cannot use \"" + juce::String::fromUTF8 (tag.c_str()) + "\" as a tag.",
                                              "If this issue persists, please contact support."));
            // Nothing has changed, so tagsRevision stays and the listeners are not told.
            return;
        }

        saveTags.insert (tag);
    }
    else
    {
        saveTags.erase (tag);
    }

    // Counted before the refresh, so that a listener told of the change already finds the new
    // number.
    ++tagsRevision;

    _refreshInternal (false, false, true);
}

void TVKPresetViewModel::clearSaveTags()
{
    saveTags.clear();
    ++tagsRevision;
    _refreshInternal (false, false, true);
}

void TVKPresetViewModel::sortTagNames (std::vector<std::string>& names)
{
    // Needs no ranks and so works for names the model does not hold, at the cost of decoding both
    // on each comparison.
    std::stable_sort (names.begin(), names.end(),
                      [] (const std::string& a, const std::string& b) { return compareNatural (a, b) < 0; });
}

void TVKPresetViewModel::sortTagCounts (std::vector<std::pair<std::string, juce::uint64>>& counts)
{
    // Highest count first, equal counts by name: Pad 3, Bass 7, Lead 3 becomes Bass 7, Lead 3, Pad
    // 3.
    std::stable_sort (counts.begin(), counts.end(),
                      [] (const auto& a, const auto& b)
                      { return a.second != b.second ? a.second > b.second : compareNatural (a.first, b.first) < 0; });
}

bool TVKPresetViewModel::isInPresetOrder (const std::vector<TVKPresetViewModelPreset>& presets)
{
    if (presets.size() < 2)
        return true;

    const auto plain = TVKNaturalOrder::asciiIsPlain();
    auto previous = TVKNaturalOrder::makeKey (juce::String::fromUTF8 (presets.front().name.c_str()));

    for (size_t i = 1; i < presets.size(); ++i)
    {
        auto key = TVKNaturalOrder::makeKey (juce::String::fromUTF8 (presets[i].name.c_str()));

        // Only a real step back fails the test. Equal names count as ordered, since a stable sort
        // would leave them as they are.
        if (TVKNaturalOrder::compare (previous, key, plain) > 0)
            return false;

        previous = std::move (key);
    }

    return true;
}

const std::unordered_map<std::string, int>& TVKPresetViewModel::getTagRanks() const
{
    // An empty map means not built since the last reload, which clears it.
    if (tagRanks.empty() && ! allTags.empty())
        rankNaturally (allTags, tagRanks);

    return tagRanks;
}

void TVKPresetViewModel::sortTagNamesInOrder (std::vector<std::string>& names) const
{
    const auto ranks =
        ranksOf (names, getTagRanks(), [] (const std::string& name) -> const std::string& { return name; });

    // setSaveTag also accepts tags that are not in allTags, and those have no rank; the names
    // themselves are then compared.
    if (! ranks.has_value())
    {
        sortTagNames (names);
        return;
    }

    sortByPlace (names, [&ranks] (size_t a, size_t b) { return (*ranks)[a] < (*ranks)[b]; });
}

void TVKPresetViewModel::sortTagCountsInOrder (std::vector<std::pair<std::string, juce::uint64>>& counts) const
{
    const auto ranks =
        ranksOf (counts, getTagRanks(), [] (const auto& entry) -> const std::string& { return entry.first; });

    if (! ranks.has_value())
    {
        sortTagCounts (counts);
        return;
    }

    // counts is read by index during the sort. That works because sortByPlace moves the entries
    // only once the order is final.
    sortByPlace (counts,
                 [&counts, &ranks] (size_t a, size_t b) {
                     return counts[a].second != counts[b].second ? counts[a].second > counts[b].second
                                                                 : (*ranks)[a] < (*ranks)[b];
                 });
}

//==============================================================================
void TVKPresetViewModel::_loadTagsAsync()
{
    auto* pools = processor->getThreadPoolManager();
    auto* manager = processor->getPresetManager();

    // The tags are then read by the first call that needs them, such as setTagSelected.
    if (pools == nullptr || manager == nullptr)
        return;

    // The job reaches only the tag index (the preset manager outlives every
    // editor) and a stop flag it shares, never the model.
    auto* tagIndex = manager->getTagIndex();
    // Shared by the model and the job, so the flag still exists if the job runs on after the model
    // is gone.
    auto stop = std::make_shared<std::atomic<bool>> (false);
    tagLoadStop = stop;
    const juce::WeakReference<TVKPresetViewModel> self (this);

    // Kept as a member so that the destructor can take the job out of the pool.
    tagLoadJob = std::make_shared<TVKThreadPoolJobLambda> ("Load Preset Tags", TVKThreadPoolType::type2,
                                                           [tagIndex, stop, self]
                                                           {
                                                               // Only the index is built on the pool thread. The
                                                               // reload posted below runs on the message thread and
                                                               // finds the index ready.
                                                               tagIndex->ensureBuilt ([&stop] { return stop->load(); });

                                                               if (stop->load())
                                                                   return;

                                                               juce::MessageManager::callAsync (
                                                                   [self]
                                                                   {
                                                                       // By now the model may be gone, or may have loaded
                                                                       // the tags itself when the tag view was opened; in
                                                                       // both cases there is nothing left to do.
                                                                       if (auto* model = self.get();
                                                                           model != nullptr && ! model->tagsLoaded)
                                                                           model->_refreshInternal (true, false, true);
                                                                   });
                                                           });

    pools->addJob (tagLoadJob, {}, {});
}
