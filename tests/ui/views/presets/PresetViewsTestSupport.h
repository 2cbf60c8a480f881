#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "platform/TVKPlatformLauncher.h"
#include "presets/PresetsTestSupport.h"
#include "presets/TVKPresetManager.h"
#include "presets/TVKPresetViewDataProvider.h"
#include "presets/TVKPresetViewModel.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKButton.h"
#include "ui/views/presets/TVKPresetMenus.h"

// What the preset views' tests share: a real processor in a data folder of
// its own holding a small library, the editor's view model over it, the
// menus and the launcher caught.
namespace orvia::test
{
// The last menu a view opened, with the way to choose one of its items.
class MenuCatcher
{
public:
    MenuCatcher()
    {
        previous = TVKPresetMenus::setShower (
            [this] (juce::Component& attachTo, const juce::PopupMenu& menu, std::function<void (int)> onResult)
            {
                attachedTo = &attachTo;
                items.clear();
                ids.clear();
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                {
                    items.add (it.getItem().text);
                    ids.add (it.getItem().itemID);
                }
                result = std::move (onResult);
            });
    }

    ~MenuCatcher() { TVKPresetMenus::setShower (previous); }

    bool isOpen() const { return result != nullptr; }

    // Closes the menu with that item chosen (0: none).
    void choose (int itemId)
    {
        auto callback = std::move (result);
        result = nullptr;
        if (callback)
            callback (itemId);
    }

    juce::StringArray items;
    juce::Array<int> ids;
    juce::Component* attachedTo = nullptr;

private:
    std::function<void (int)> result;
    TVKPresetMenus::Shower previous;
};

// Every program the launcher would have started, as its argument lines.
class LaunchRecorder
{
public:
    LaunchRecorder()
    {
        previous = TVKPlatformLauncher::setLaunch (
            [this] (const juce::StringArray& arguments)
            {
                launched.add (arguments.joinIntoString (" "));
                return true;
            });
    }

    ~LaunchRecorder() { TVKPlatformLauncher::setLaunch (previous); }

    juce::StringArray launched;

private:
    TVKPlatformLauncher::Launch previous;
};

// The library: "User" with "Default" and "Mine", the factory pack "Keys"
// with its metadata, and the list pack "Picks" naming one of its presets.
class PresetViewsTest : public ::testing::Test
{
protected:
    PresetViewsTest()
    {
        requireDisplay();
        // A real preset file of this processor, whose tags and identity the library's copies change.
        actions().saveCurrentPreset ("Default", {}, "User");
        presetTemplate = userPack().getChildFile ("Default.xml").loadFileAsString();

        writePreset ("User/Mine.xml", "LEAD", "mine-0001");
        writePreset ("Keys/qz - bright lead.xml", "BRIGHT;LEAD", "keys-0001");
        writePreset ("Keys/Piano.xml", "BRIGHT;KEYS;LEAD", "keys-0002");
        writePreset ("Keys/Organ.xml", "KEYS", "keys-0003");
        writeText (presets().getChildFile ("Keys/metadata.json"), "{\"type\": \"factory\"}");
        writeText (presets().getChildFile ("Picks.txt"), "Keys/Piano.xml\n");
        record().resetToDefaults();
    }

    ~PresetViewsTest() override { dispatchPendingMessages(); }

    static void requireDisplay()
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor's tests need an X display";
    }

    static juce::File presets() { return getPresetsFolder(); }
    juce::File userPack() { return presets().getChildFile ("User"); }
    TVKPresetManagerInterface& manager() { return *processor->getPresetManager(); }
    TVKPresetActions& actions() { return *manager().getPresetActions(); }
    TVKCurrentPresetInfo& record() { return *manager().getCurrentPresetInfo(); }
    TVKActionableIssueManager& issues() { return *processor->getActionableIssueManager(); }

    /** A copy of the template at that path below "Presets", with those tags and identity. */
    void writePreset (const juce::String& relativePath, const juce::String& tags, const juce::String& uuid)
    {
        auto text = presetTemplate;
        text = replaceAttribute (text, "TAGS", tags);
        text = replaceAttribute (text, "UUID", uuid);
        const auto file = presets().getChildFile (relativePath);
        writeText (file, text);
        manager().getTagIndex()->updatePresetTags (file.getFullPathName());
    }

    static juce::String replaceAttribute (const juce::String& text, const juce::String& name, const juce::String& value)
    {
        const auto start = text.indexOf (name + "=\"");
        if (start < 0)
            return text;
        const auto valueStart = start + name.length() + 2;
        const auto end = text.indexOfChar (valueStart, '"');
        return text.substring (0, valueStart) + value + text.substring (end);
    }

    /** The editor's model over the library (built on first use). */
    TVKPresetViewModel& model()
    {
        if (viewModel == nullptr)
        {
            viewModel = std::make_unique<TVKPresetViewModel> (
                processor.get(), std::make_unique<TVKDiskPresetViewDataProvider> (processor->getPresetManager()));
            pump();
        }
        return *viewModel;
    }

    /** Lets the model's posted notifications arrive. */
    static void pump()
    {
        for (int i = 0; i < 4; ++i)
            dispatchPendingMessages();
    }

    TVKPresetViewModelPreset presetNamed (const std::string& name)
    {
        for (const auto& [key, preset] : model().presetsByName)
            if (preset.name == name && preset.packType != 1)
                return preset;
        ADD_FAILURE() << "no preset " << name;
        return {};
    }

    TVKPresetViewModelPack packNamed (const std::string& name)
    {
        for (const auto& pack : model().getPacks())
            if (pack.name == name)
                return pack;
        ADD_FAILURE() << "no pack " << name;
        return {};
    }

    /** Reads the tags now, as the background load would. */
    void loadTags()
    {
        model()._refreshInternal (true, false, true);
        pump();
    }

    /** Loads through the model, as a row does, and lets the reload arrive. */
    void load (const std::string& name)
    {
        model().loadPreset (presetNamed (name), std::nullopt);
        pump();
    }

    juce::File home { makeFreshDataHome ("views") };
    ScopedDataHome scope { home };
    std::unique_ptr<OrviaAudioProcessor> processor { std::make_unique<OrviaAudioProcessor>() };
    juce::String presetTemplate;
    std::unique_ptr<TVKPresetViewModel> viewModel;
    MenuCatcher menus;
    LaunchRecorder launcher;
};

// A library in memory: the pack "User" with "Default" and presets "Sound
// 00000", "Sound 00001", ..., the first carrying the tags given. Favourites
// are kept here and announced on the bus as the disk provider announces
// them; loadAll counts the reloads.
class MemoryProvider final : public TVKPresetViewDataProvider
{
public:
    MemoryProvider (TVKProcessorInterface* processorToTell, int numPresets,
                    const std::vector<std::string>& firstTags = {})
        : processor (processorToTell)
    {
        const auto defaultEntry = TVKPresetViewModel::makeDefaultPresetEntry();
        data.packs.push_back ({ "User", 0, juce::File (defaultEntry.filePath).getParentDirectory().getFullPathName() });
        data.presets.push_back ({ defaultEntry, {} });

        for (int i = 0; i < numPresets; ++i)
        {
            const auto name = "Sound " + juce::String (i).paddedLeft ('0', 5);
            TVKTaggedPreset tagged { { name.toStdString(), "User", 0, "/library/User/" + name + ".xml" },
                                     i == 0 ? firstTags : std::vector<std::string> { "PAD" } };
            data.presets.push_back (std::move (tagged));
        }
    }

    TVKPresetViewData loadAll (bool loadTags) override
    {
        ++loads;
        auto copy = data;
        if (! loadTags)
            for (auto& preset : copy.presets)
                preset.tags.clear();
        return copy;
    }

    bool isFavorite (const TVKPresetViewModelPreset& preset) override { return favourites.count (preset.filePath) > 0; }

    void setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite) override
    {
        if (shouldBeFavorite)
            favourites.insert (preset.filePath);
        else
            favourites.erase (preset.filePath);

        processor->getMessageManager()->postMessage (TVKMessageNames::PRESET_FAVORITE_CHANGED,
                                                     juce::String::fromUTF8 (preset.name.c_str()), shouldBeFavorite, {},
                                                     {});
    }

    void loadPreset (const TVKPresetViewModelPreset&) override {}
    void savePreset (juce::String, std::vector<std::string>) override {}

    TVKProcessorInterface* processor;
    TVKPresetViewData data;
    std::set<juce::String> favourites;
    int loads = 0;
};

// Counts the model's notifications.
class ModelWatcher final : public TVKPresetViewModel::Listener
{
public:
    explicit ModelWatcher (TVKPresetViewModel& modelToWatch) : watched (modelToWatch) { watched.addListener (this); }
    ~ModelWatcher() override { watched.removeListener (this); }

    void presetDataChanged() override { ++dataChanges; }
    void viewChanged (TVKPresetViewModel::View) override { ++viewChanges; }

    TVKPresetViewModel& watched;
    int dataChanges = 0;
    int viewChanges = 0;
};

inline juce::StringArray textsOf (const std::vector<std::unique_ptr<TVKButton>>& buttons)
{
    juce::StringArray texts;
    for (const auto& button : buttons)
        texts.add (button->getButtonText());
    return texts;
}

inline juce::StringArray textsOf (const std::vector<TVKButton*>& buttons)
{
    juce::StringArray texts;
    for (const auto* button : buttons)
        texts.add (button->getButtonText());
    return texts;
}
} // namespace orvia::test
