/*
 * Defines packs and tags by a predicate over presets instead of by stored membership. The static
 * ones are made once, in the constructor, and ask the data provider at each call, so they need no
 * rebuild when a favourite changes. The list packs are replaced as a whole by every
 * updateFromPresetLists, each with a filter that owns its set of presets.
 */
#include "presets/TVKPresetVirtualObjectModel.h"

TVKPresetVirtualObjectModel::TVKPresetVirtualObjectModel (TVKPresetViewDataProvider* provider) : dataProvider (provider)
{
    staticVirtualPacks = _createStaticVirtualPacks();
    staticVirtualTags = _createStaticVirtualTags();
}

std::vector<std::pair<TVKPresetViewModelPack, TVKPresetVirtualObjectModel::PresetFilter>>
TVKPresetVirtualObjectModel::_createStaticVirtualPacks() const
{
    // The filters hold this object's address, so a filter copied out of the lists must not be
    // called after the object is gone.
    const auto* self = this;
    return { { TVKPresetViewModelPack { favoritesName, TVKPackType::listPack, {} },
               [self] (const TVKPresetViewModelPreset& preset) { return self->dataProvider->isFavorite (preset); } } };
}

std::vector<std::pair<std::string, TVKPresetVirtualObjectModel::PresetFilter>>
TVKPresetVirtualObjectModel::_createStaticVirtualTags() const
{
    const auto* self = this;
    return { { favoritesName,
               [self] (const TVKPresetViewModelPreset& preset) { return self->dataProvider->isFavorite (preset); } } };
}

void TVKPresetVirtualObjectModel::updateFromPresetLists (
    std::map<TVKPresetViewModelPack, std::set<TVKPresetViewModelPreset>> presetLists)
{
    listVirtualPacks.clear();

    for (auto& [pack, presets] : presetLists)
    {
        // Copies of a std::function copy what it captured; through the shared pointer they all use
        // one set instead of duplicating it.
        auto members = std::make_shared<std::set<TVKPresetViewModelPreset>> (std::move (presets));
        listVirtualPacks.emplace_back (pack, [members] (const TVKPresetViewModelPreset& preset)
                                       { return members->find (preset) != members->end(); });
    }
}

std::vector<TVKPresetViewModelPack> TVKPresetVirtualObjectModel::getStaticVirtualPacks() const
{
    std::vector<TVKPresetViewModelPack> packs;

    for (const auto& entry : staticVirtualPacks)
        packs.push_back (entry.first);

    return packs;
}
