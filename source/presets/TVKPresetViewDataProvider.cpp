/*
 * Reads packs, preset files, tags and list files from disk into one TVKPresetViewData, and passes
 * favourite, load and save requests on to the preset manager's helpers. loadAll first collects the
 * real presets together with an index of them by name, then resolves the entries of the text list
 * files against that index, so the folders have to be read before the lists. A list entry thus
 * ends up as a copy of a preset already collected, not as a new one. A favourite change goes to
 * the list and its file first, then to the tag index, then out as a message.
 */
#include "presets/TVKPresetViewDataProvider.h"

#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "platform/TVKPlatformFiles.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKLogger.h"
#include "services/TVKUpdateIssues.h"

namespace
{
// Null when there is no manager or no current preset record, so callers test the result before
// they log or post.
TVKProcessorInterface* processorOf (TVKPresetManagerInterface* manager)
{
    auto* record = manager != nullptr ? manager->getCurrentPresetInfo() : nullptr;
    return record != nullptr ? record->getProcessorInterface() : nullptr;
}
} // namespace

TVKPresetViewModelPack makePresetViewModelPack (const TVKPackDirectory& pack)
{
    return { pack.name.toStdString(), pack.type, pack.folder.getFullPathName() };
}

TVKPresetViewData TVKDiskPresetViewDataProvider::loadAll (bool loadTags)
{
    TVKPresetViewData data;
    auto* tagIndex = manager->getTagIndex();
    const auto* record = manager->getCurrentPresetInfo();

    // With loadTags false the index is not touched and each preset comes back with an empty tag
    // list.
    if (loadTags)
        tagIndex->ensureBuilt();

    const auto currentName = record->name.toStdString();
    const auto currentPack = record->packName.toStdString();
    // Unless a preset has been applied, currentPreset stays empty and the view model falls back on
    // its default entry.
    const auto applied = record->applied;

    // A multimap, since several packs may hold a preset of the same name; the pack name tells them
    // apart further down.
    std::multimap<std::string, TVKPresetViewModelPreset> byName;

    for (const auto& directory : manager->getPackActions()->readPackDirectories())
    {
        const auto pack = makePresetViewModelPack (directory);

        for (const auto& file : directory.presetFiles)
        {
            TVKTaggedPreset tagged;
            tagged.preset = { file.getFileNameWithoutExtension().toStdString(), pack.name, pack.type,
                              file.getFullPathName() };

            if (loadTags)
                if (const auto tags = tagIndex->getTags (file.getFullPathName()))
                    for (const auto& tag : *tags)
                        tagged.tags.push_back (tag.toStdString());

            // Of presets that share the name, the later one unless an earlier one is at the loaded path.
            if (applied && tagged.preset.packName == currentPack && tagged.preset.name == currentName &&
                (! data.currentPreset.has_value() || ! pathsEqual (data.currentPreset->filePath, record->filePath)))
                data.currentPreset = tagged.preset;

            // The copy for byName is made before the entry is moved from; the other order would
            // index an emptied preset.
            byName.emplace (tagged.preset.name, tagged.preset);
            data.presets.push_back (std::move (tagged));
        }

        data.packs.push_back (pack);
    }

    auto* processor = processorOf (manager);

    for (const auto& listFile :
         listFolderContents (getPresetsFolder(), TVKPlatformFiles::FindWhat::regularFiles, false, "*.txt"))
    {
        const auto result = manager->getPackActions()->readVirtualPackFile (listFile);

        // Logged whether or not the result is valid, hence before the validity test.
        if (result.message.isNotEmpty() && processor != nullptr)
            processor->log() << TVKLogLevel::warn << result.message;

        if (! result.isValid)
            continue;

        // operator[] creates the list even if no entry resolves, so such a virtual pack still
        // appears, empty.
        auto& presets = data.presetLists[makePresetViewModelPack (result.pack)];

        for (const auto& entry : result.pack.presetFiles)
        {
            const auto name = entry.getFileNameWithoutExtension().toStdString();
            const auto parent = entry.getParentDirectory().getFileNameWithoutExtension().toStdString();
            const auto [first, last] = byName.equal_range (name);

            // The first match in load order wins; an entry without a match is dropped silently.
            for (auto it = first; it != last; ++it)
            {
                if (it->second.packName == parent)
                {
                    presets.insert (it->second);
                    break;
                }
            }
        }
    }

    return data;
}

bool TVKDiskPresetViewDataProvider::isFavorite (const TVKPresetViewModelPreset& preset)
{
    return manager->getFavoritesList()->contains (preset.filePath);
}

void TVKDiskPresetViewDataProvider::setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite)
{
    auto* favorites = manager->getFavoritesList();
    auto* processor = processorOf (manager);

    // Applied to what the file holds now, so another instance's favourites stay.
    if (const auto file = getFavoritesFile();
        ! favorites->change (file, preset.filePath, shouldBeFavorite) && processor != nullptr)
    {
        // The list keeps the change; the user is told the file needs their hand.
        processor->log() << TVKLogLevel::error << "Failed to write favorites file: " << file.getFullPathName();

        if (auto* issues = processor->getActionableIssueManager())
            issues->addIssue (std::make_shared<TVKIssues::DiskPermissionsFailed> (processor, file), true, true);
    }

    // Done even if the file could not be written, and before the message goes out, so a listener
    // that reloads asks an index already told of the change.
    manager->getTagIndex()->updatePresetTags (preset.filePath);

    // The message carries the bare preset name, not the path, so the view model checks each preset
    // of that name.
    if (processor != nullptr)
        processor->getMessageManager()->postMessage (TVKMessageNames::PRESET_FAVORITE_CHANGED,
                                                     juce::File (preset.filePath).getFileNameWithoutExtension(),
                                                     shouldBeFavorite);
}

juce::StringArray TVKDiskPresetViewDataProvider::reloadFavorites()
{
    auto* favorites = manager->getFavoritesList();
    // Read first, then take: the changes handed back include those this read has found.
    favorites->reloadIfChanged (getFavoritesFile());
    return favorites->takeChangesFromFile();
}

void TVKDiskPresetViewDataProvider::loadPreset (const TVKPresetViewModelPreset& preset)
{
    manager->getPresetActions()->loadDiskBasedPresetFile (juce::File (preset.filePath), juce::String (preset.packName));
}

void TVKDiskPresetViewDataProvider::savePreset (juce::String name, std::vector<std::string> tags)
{
    juce::StringArray tagArray;

    for (const auto& tag : tags)
        tagArray.add (juce::String::fromUTF8 (tag.c_str()));

    // Saving targets the user pack, whatever pack is selected in the browser.
    manager->getPresetActions()->saveCurrentPreset (std::move (name), tagArray, TVKPresetActions::userPackName);
}
