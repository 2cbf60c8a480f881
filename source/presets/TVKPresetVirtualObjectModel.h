#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "presets/TVKPresetViewDataProvider.h"

/** Packs and tags that exist only as rules over the preset list: the static
    pack and tag "Favorites" and one pack per list file. Message thread only. */
class TVKPresetVirtualObjectModel
{
public:
    using PresetFilter = std::function<bool (const TVKPresetViewModelPreset&)>;

    explicit TVKPresetVirtualObjectModel (TVKPresetViewDataProvider* provider);

    /** Replaces the list packs by the given ones, each accepting its presets. */
    void updateFromPresetLists (std::map<TVKPresetViewModelPack, std::set<TVKPresetViewModelPreset>> presetLists);

    [[nodiscard]] std::vector<TVKPresetViewModelPack> getStaticVirtualPacks() const;

    static inline const std::string favoritesName { "Favorites" };

    TVKPresetViewDataProvider* dataProvider;
    std::vector<std::pair<TVKPresetViewModelPack, PresetFilter>> staticVirtualPacks;
    std::vector<std::pair<TVKPresetViewModelPack, PresetFilter>> listVirtualPacks;
    std::vector<std::pair<std::string, PresetFilter>> staticVirtualTags;

private:
    [[nodiscard]] std::vector<std::pair<TVKPresetViewModelPack, PresetFilter>> _createStaticVirtualPacks() const;
    [[nodiscard]] std::vector<std::pair<std::string, PresetFilter>> _createStaticVirtualTags() const;
};
