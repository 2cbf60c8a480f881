#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "interface/TVKPresetManagerInterface.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetBrowserRecords.h"

struct TVKTaggedPreset
{
    TVKPresetViewModelPreset preset;
    std::vector<std::string> tags;
};

/** What the browser shows, read in one pass. */
struct TVKPresetViewData
{
    std::vector<TVKPresetViewModelPack> packs;
    std::vector<TVKTaggedPreset> presets;
    std::optional<TVKPresetViewModelPreset> currentPreset;
    std::map<TVKPresetViewModelPack, std::set<TVKPresetViewModelPreset>> presetLists;
};

/** The preset view model's only source of data and of preset actions. */
class TVKPresetViewDataProvider
{
public:
    virtual ~TVKPresetViewDataProvider() = default;

    virtual TVKPresetViewData loadAll (bool loadTags) = 0;
    virtual bool isFavorite (const TVKPresetViewModelPreset& preset) = 0;
    virtual void setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite) = 0;
    virtual void loadPreset (const TVKPresetViewModelPreset& preset) = 0;
    virtual void savePreset (juce::String name, std::vector<std::string> tags) = 0;

    /** Reads the favourites again when another instance may have changed
        them; the paths whose favourite state changed that way since the last
        call. None from a source that no one else changes. */
    virtual juce::StringArray reloadFavorites() { return {}; }
};

TVKPresetViewModelPack makePresetViewModelPack (const TVKPackDirectory& pack);

/** The provider over the preset folders, through the preset manager.

    Threads: the message thread; loadAll also on the background tag load's
    pool thread (it reads the disk and the tag index, which has its lock). */
class TVKDiskPresetViewDataProvider final : public TVKPresetViewDataProvider
{
public:
    explicit TVKDiskPresetViewDataProvider (TVKPresetManagerInterface* presetManager) : manager (presetManager) {}

    TVKPresetViewData loadAll (bool loadTags) override;
    bool isFavorite (const TVKPresetViewModelPreset& preset) override;
    void setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite) override;
    void loadPreset (const TVKPresetViewModelPreset& preset) override;
    void savePreset (juce::String name, std::vector<std::string> tags) override;
    juce::StringArray reloadFavorites() override;

private:
    TVKPresetManagerInterface* manager;
};
