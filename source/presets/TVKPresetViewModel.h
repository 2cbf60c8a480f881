#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKSafeListenerList.h"
#include "presets/TVKPresetVirtualObjectModel.h"

class TVKThreadPoolJobLambda;

/** The model behind every preset view of one editor window: packs, presets,
    tags, the loaded preset, the selection, the save tags and the shown view.
    It reads everything through its data provider, rebuilds itself after
    preset loads, saves and favourite changes (those other instances made in
    the favourites file too, whenever a load view is shown or a heart is
    clicked), and keeps the browser state in
    the instance's session information. Presets that share a name in one pack
    are listed once (the loaded one when it is among them), and the user is
    told once per name in the model's life.

    Threads: the message thread for everything; the background tag load runs
    on a pool thread and touches only the preset manager's tag index. The
    listeners are always told one turn of the message loop later. */
class TVKPresetViewModel : public TVKProcessorAccess, public TVKMessageListener
{
public:
    enum View
    {
        Packs = 0,
        Tags = 1,
        Save = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetDataChanged() {}
        virtual void viewChanged (View) {}
    };

    TVKPresetViewModel (TVKProcessorInterface* owner, std::unique_ptr<TVKPresetViewDataProvider> provider);
    ~TVKPresetViewModel() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void setView (View newView);
    void saveBrowserState();

    virtual bool isFavorite (const TVKPresetViewModelPreset& preset);
    virtual void setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite);

    // Selection, filtering and stepping.
    std::vector<TVKPresetViewModelPack> getPacks() const;
    std::vector<TVKPresetViewModelPreset> getPackPresets (const std::string& packName) const;
    std::vector<TVKPresetViewModelPreset> getFilteredPresets() const;

    /** The lists of getPackPresets and getFilteredPresets, sorted once and
        shared until the model changes them: a list that is the same object
        as before has not changed. Never null. */
    using PresetList = std::shared_ptr<const std::vector<TVKPresetViewModelPreset>>;
    PresetList getSortedPackPresets (const std::string& packName) const;
    PresetList getSortedFilteredPresets() const;

    /** Counts every reload and every change of saveTags: while it stays, the
        tags a save can be given and the chosen ones have not changed. */
    [[nodiscard]] juce::uint64 getTagsRevision() const noexcept { return tagsRevision; }
    TVKPresetViewModelPack getSelectedPack() const;
    void selectPack (const TVKPresetViewModelPack& pack);
    void loadPreset (const TVKPresetViewModelPreset& preset, std::optional<TVKPresetViewModelPack> fromPack);
    void loadAdjacentPreset (bool forward);
    void setTagSelected (const std::string& tag, bool selected);
    void clearSelectedTags();

    // Save tags.
    std::vector<std::string> getSaveTags() const;
    void setSaveTag (const std::string& tag, bool include);
    void clearSaveTags();

    /** Tags by name in natural order, and (name, count) by count first. */
    static void sortTagNames (std::vector<std::string>& names);
    static void sortTagCounts (std::vector<std::pair<std::string, juce::uint64>>& counts);

    /** The same orders for the model's own tags, through the natural order
        of allTags found once per reload rather than at every comparison. */
    void sortTagNamesInOrder (std::vector<std::string>& names) const;
    void sortTagCountsInOrder (std::vector<std::pair<std::string, juce::uint64>>& counts) const;

    /** "Default" of the pack "User", at User/Default.xml. */
    static TVKPresetViewModelPreset makeDefaultPresetEntry();

    /** Rebuilds the model; see the class comment. */
    void _refreshInternal (bool reload, bool followLoadedPreset, bool withTags);

    std::unique_ptr<TVKPresetViewDataProvider> dataProvider;
    std::unique_ptr<TVKPresetVirtualObjectModel> virtualObjectModel;
    std::multimap<std::string, TVKPresetViewModelPreset, CaseInsensitiveLess> presetsByName;
    std::map<std::string, TVKPresetViewModelPack, CaseInsensitiveLess> packsByName;
    std::set<std::string, CaseInsensitiveLess> allTags;
    std::string selectedPackName;
    TVKPresetViewModelPreset loadedPreset;
    std::vector<TVKPresetViewModelPreset> filteredPresets;
    std::set<std::string, CaseInsensitiveLess> selectedTags;
    std::set<std::string, CaseInsensitiveLess> saveTags;
    std::map<std::string, std::vector<TVKPresetViewModelPreset>, CaseInsensitiveLess> presetsByPack;
    std::map<TVKPresetViewModelPreset, std::set<std::string>> tagsByPreset;
    View view = Packs;
    View lastLoadView = Packs;
    bool tagsLoaded = false;

    /** Whether the background tag load has been asked to stop. */
    [[nodiscard]] bool isTagLoadStopping() const noexcept { return tagLoadStop != nullptr && tagLoadStop->load(); }

private:
    // The steps of _refreshInternal.
    [[nodiscard]] bool reloadFromDataProvider (bool followLoadedPreset, bool withTags);
    void addVirtualPacksAndTags();
    void keepSelectionValid (bool followLoadedPreset);
    void applyTagFilter (bool followLoadedPreset);

    void _loadTagsAsync();
    void notifyDataChanged();

    // "pack/name" of every name collision the user was told of.
    std::set<std::string> toldNameCollisions;

    /** Follows a favourite change of the presets of that name without a
        reload: only what the static virtual packs and tags accept can have
        changed. False when that cannot be told here, and a reload must. */
    [[nodiscard]] bool followFavoriteChange (const std::string& presetName);
    /** Follows the favourites that other instances changed in the file. */
    void followFavoritesFromFile();
    void forgetSortedLists();
    /** Sorts in preset order (natural, by name), equal names kept in place. */
    void sortInPresetOrder (std::vector<TVKPresetViewModelPreset>& presets) const;
    [[nodiscard]] static bool isInPresetOrder (const std::vector<TVKPresetViewModelPreset>& presets);

    // The natural order of every preset name, ties sharing a rank: sorting
    // by it is sorting by juce::String::compareNatural, without converting
    // and comparing names again on every refresh.
    mutable std::unordered_map<std::string, int> nameRanks;
    mutable std::unordered_map<std::string, int> tagRanks;
    /** tagRanks, made for allTags on first use after a reload. */
    const std::unordered_map<std::string, int>& getTagRanks() const;
    mutable std::map<std::string, PresetList, CaseInsensitiveLess> sortedPackLists;
    mutable PresetList sortedFilteredList;
    juce::uint64 tagsRevision = 0;

    TVKSafeListenerList<Listener> listeners;
    std::shared_ptr<TVKThreadPoolJobLambda> tagLoadJob;
    std::shared_ptr<std::atomic<bool>> tagLoadStop;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKPresetViewModel)
    JUCE_DECLARE_NON_COPYABLE (TVKPresetViewModel)
};
