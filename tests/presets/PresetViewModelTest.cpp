/*
 * Checks the model behind the preset browser: how it takes packs, presets and tags from a
 * provider, refuses data that contradict themselves, and keeps its view, selection, favourites and
 * session state in step. Two in-memory providers refer to data owned by the test, while
 * makeDiskModel goes through the preset manager to files on disk. The tests then call the model's
 * setters or _refreshInternal and compare the lists it returns. Some results depend on posted
 * messages or on a background load, so those tests run the message loop before they look. The
 * closing tests use the disk provider without a model.
 */
#include <set>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "presets/PresetsTestSupport.h"
#include "presets/TVKPresetViewModel.h"

namespace
{
using namespace orvia::test;

// A provider whose load result the test writes.
class FixedProvider final : public TVKPresetViewDataProvider
{
public:
    // Keeps a reference, so the test can change the data after the model has been built. The data
    // must therefore outlive the model that owns this provider.
    explicit FixedProvider (TVKPresetViewData& dataToReturn) : data (dataToReturn) {}

    // Returns a copy, so whatever the model does with the result leaves the test's data alone.
    TVKPresetViewData loadAll (bool) override { return data; }
    bool isFavorite (const TVKPresetViewModelPreset&) override { return false; }
    void setFavorite (const TVKPresetViewModelPreset&, bool) override {}
    void loadPreset (const TVKPresetViewModelPreset&) override {}
    void savePreset (juce::String, std::vector<std::string>) override {}

    TVKPresetViewData& data;
};

// Without a path the record gets one made of its pack and name, such as /p/Keys/Piano.xml. Two
// calls with the same names therefore give equal records, which lets a test name a preset without
// looking it up in the model.
TVKPresetViewModelPreset preset (const std::string& name, const std::string& pack, const char* path = nullptr)
{
    return { name, pack, 0, path != nullptr ? juce::String (path) : juce::String ("/p/" + pack + "/" + name + ".xml") };
}

// Both overloads keep the order they are given, so the comparisons check sorting too.
juce::StringArray names (const std::vector<TVKPresetViewModelPreset>& presets)
{
    juce::StringArray result;
    for (const auto& p : presets)
        result.add (p.name);
    return result;
}

juce::StringArray names (const std::vector<TVKPresetViewModelPack>& packs)
{
    juce::StringArray result;
    for (const auto& p : packs)
        result.add (p.name);
    return result;
}

class PresetViewModelTest : public PresetTest
{
protected:
    // The model reads the library while it is being built, so a test writes its files before
    // calling this. Tags may arrive later, from the background load.
    std::unique_ptr<TVKPresetViewModel> makeDiskModel()
    {
        return std::make_unique<TVKPresetViewModel> (
            processor.get(), std::make_unique<TVKDiskPresetViewDataProvider> (processor->getPresetManager()));
    }

    // A reference to the session's own tree: what a test sets here is what the next model
    // restores, and what a model stores can be read back.
    juce::ValueTree& session() { return processor->getSessionInfo()->getValueTree(); }
};

TEST (PresetBrowserRecords, OrdersAndEquality)
{
    CaseInsensitiveLess less;
    // Neither spelling is less than the other, so a container ordered by this treats them as one
    // key.
    EXPECT_FALSE (less ("bass", "Bass") || less ("Bass", "bass"));
    EXPECT_TRUE (less ("Bass", "bassline"));
    EXPECT_TRUE (less ("\xc3\x89lan", "Alpha")); // bytes above 0x7f sort first

    // Paths compare as the platform's file names do.
    EXPECT_EQ (preset ("A", "P", "/x/A.xml") == preset ("A", "P", "/X/a.XML"),
               ! juce::File::areFileNamesCaseSensitive());
    EXPECT_EQ (preset ("A", "P", "/x/A.xml"), preset ("A", "P", "/x/A.xml"));
    // The paths made for these two differ in case as well. Where file names ignore case, it is the
    // name that keeps the records apart.
    EXPECT_NE (preset ("A", "P"), preset ("a", "P"));
}

TEST_F (PresetViewModelTest, AnInvalidLoadResultIsLoggedAndChangesNothing)
{
    // Each row starts from a new valid set, so one row's damage cannot reach the next.
    const auto good = []
    {
        TVKPresetViewData data;
        data.packs = { { "User", 0, "/p/User" }, { "Keys", 2, "/p/Keys" } };
        data.presets = { { preset ("Default", "User", nullptr), {} }, { preset ("Piano", "Keys"), { "KEYS" } } };
        // The loaded preset has to be found among the presets, and at the start that is the
        // default one. This entry therefore needs the very path the model uses for it.
        data.presets[0].preset.filePath = TVKPresetViewModel::makeDefaultPresetEntry().filePath;
        return data;
    };

    struct Case
    {
        const char* label;
        std::function<void (TVKPresetViewData&)> spoil;
        const char* detail;
    };

    // Pack names collide whatever their case, as Keys and keys do, while a tag has to be spelled
    // the same way throughout. A list pack may neither take the name of a real pack nor hold a
    // preset that is missing from the list of presets.
    const Case cases[] = {
        { "no presets", [] (TVKPresetViewData& d) { d.presets.clear(); },
          "Must have at least one pack and one preset in the preset popups." },
        { "pack twice",
          [] (TVKPresetViewData& d) {
              d.packs.push_back ({ "keys", 3, "/q" });
          },
          "Duplicate pack name detected. existing=Keys new=keys" },
        { "unknown pack",
          [] (TVKPresetViewData& d) {
              d.presets.push_back ({ preset ("Pad", "Pads"), {} });
          },
          "Nonexistent preset pack name. pack_name=Pads" },
        { "tag two ways",
          [] (TVKPresetViewData& d) {
              d.presets.push_back ({ preset ("Organ", "Keys"), { "Keys" } });
          },
          "Case-sensitive tag name detected. existing=KEYS new=Keys" },
        { "no loaded preset", [] (TVKPresetViewData& d) { d.presets.erase (d.presets.begin()); },
          "Could not find loaded preset in preset list. preset=Default" },
        { "list pack named like a pack",
          [] (TVKPresetViewData& d) {
              d.presetLists[{ "user", 1, "/p/user.txt" }] = {};
          },
          "Virtual pack collided with real pack. pack=user" },
        { "list pack of a missing preset",
          [] (TVKPresetViewData& d) {
              d.presetLists[{ "Mix", 1, "/p/Mix.txt" }] = { preset ("Gone", "Keys") };
          },
          "Virtual pack contains nonexistent preset. preset=Gone" },
    };

    // Declared before the model, so it is destroyed after the provider that refers to it.
    TVKPresetViewData data = good();
    TVKPresetViewModel model (processor.get(), std::make_unique<FixedProvider> (data));
    ASSERT_EQ (names (model.getPackPresets ("Keys")).joinIntoString (","), "Piano");
    const auto packsBefore = names (model.getPacks());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        data = good();
        c.spoil (data);
        // The number of lines before the refresh marks where this row's messages begin: the
        // general error first, its detail directly after.
        const auto lines = readLogLines();
        model._refreshInternal (true, false, true);

        const auto after = readLogLines();
        ASSERT_GE (after.size(), lines.size() + 2);
        EXPECT_TRUE (after[lines.size()].contains ("[ERROR] Preset view validation failed"));
        EXPECT_TRUE (after[lines.size() + 1].contains (juce::String ("[ERROR] ") + c.detail))
            << after[lines.size() + 1];
        // These names come from the first load. No row loads valid data again, so a refused load
        // that changed them would also show in the rows that follow.
        EXPECT_EQ (names (model.getPacks()), packsBefore);
        EXPECT_EQ (names (model.getPackPresets ("Keys")).joinIntoString (","), "Piano");
    }
}

// Two presets of one name in sub-folders of one pack once hid every pack and
// preset. Now one of them is listed (the loaded one when it is one of them),
// with the rest of the library, and the user is told once which names collide.
TEST_F (PresetViewModelTest, PresetsOfOneNameInOnePackAreListedOnceAndToldOnce)
{
    // The two files collide because the sub-folder is not part of a preset's identity in its pack.
    // The Lead in Keys is no collision, since names need to be unique within one pack only.
    const auto first = userPack().getChildFile ("a/Lead.xml");
    const auto second = userPack().getChildFile ("b/Lead.xml");
    writeText (first, presetText ("TAGS=\"BRIGHT\""));
    writeText (second, presetText ("TAGS=\"DARK\""));
    writeText (userPack().getChildFile ("Pad.xml"), presetText (""));
    writeText (getPresetsFolder().getChildFile ("Keys/Piano.xml"), presetText (""));
    writeText (getPresetsFolder().getChildFile ("Keys/Lead.xml"), presetText (""));

    // Returns the path of the listed Lead, as name and pack are the same for both files.
    const auto listedLead = [] (const TVKPresetViewModel& model)
    {
        for (const auto& p : model.getPackPresets ("User"))
            if (p.name == "Lead" || p.name == "LEAD")
                return p.filePath;
        return juce::String();
    };
    auto model = makeDiskModel();
    EXPECT_EQ (names (model->getPacks()).joinIntoString (","), "Favorites,User,Keys");
    EXPECT_EQ (names (model->getPackPresets ("User")).joinIntoString (","), "Default,Lead,Pad");
    EXPECT_EQ (names (model->getPackPresets ("Keys")).joinIntoString (","), "Lead,Piano") << "another pack's Lead";
    EXPECT_EQ (listedLead (*model), first.getFullPathName());

    EXPECT_EQ (noticeTitles(), juce::StringArray ("Presets with the same name"));
    ASSERT_NE (lastNotice(), nullptr);
    EXPECT_EQ (lastNotice()->getMessage(),
               "Only one preset of each name is listed in a pack:\nUser/Lead (a/Lead.xml, b/Lead.xml)");
    EXPECT_EQ (countLogLinesContaining ("[WARN ] Case-sensitive preset detected. existing=Lead:User new=Lead:User"), 1);
    EXPECT_EQ (countLogLinesContaining ("Preset view validation failed"), 0);

    // Told once: neither a reload nor loading the other one tells again, and
    // the loaded one is the one listed.
    model->_refreshInternal (true, false, true);
    // Loading b/Lead.xml has to move the listing from a/Lead.xml to it, because the loaded preset
    // must be found in the list. The change may need the message loop, hence the wait.
    actions().loadDiskBasedPresetFile (second, "User");
    EXPECT_TRUE (pumpUntil ([&] { return listedLead (*model) == second.getFullPathName(); }));
    EXPECT_EQ (noticeTitles(), juce::StringArray ("Presets with the same name"));
}

TEST_F (PresetViewModelTest, AFreshInstallShowsTheUserPackWithItsDefaultPreset)
{
    // With the file gone, the Default entry cannot come from scanning the folder, and yet the user
    // pack must list it.
    userPack().getChildFile ("Default.xml").deleteFile();
    auto model = makeDiskModel();

    EXPECT_EQ (model->selectedPackName, "User");
    EXPECT_EQ (model->view, TVKPresetViewModel::Packs);
    EXPECT_EQ (names (model->getPacks()).joinIntoString (","), "Favorites,User");
    EXPECT_EQ (names (model->getPackPresets ("User")).joinIntoString (","), "Default");
    EXPECT_TRUE (model->getPackPresets ("Favorites").empty());
    // The Favorites tag exists before there is a favourite, just as the pack does.
    EXPECT_EQ (model->allTags.count ("Favorites"), 1u);
}

TEST_F (PresetViewModelTest, TheBrowserStateIsRestoredAndSavedInTheSession)
{
    struct Case
    {
        juce::var storedView;
        TVKPresetViewModel::View expected;
    };

    // Of these stored numbers only 1 restores Tags; 2, 7 and -1 fall back to Packs, so an unusable
    // value from a session cannot select a wrong view.
    for (const auto& c : { Case { 1, TVKPresetViewModel::Tags }, Case { 0, TVKPresetViewModel::Packs },
                           Case { 2, TVKPresetViewModel::Packs }, Case { 7, TVKPresetViewModel::Packs },
                           Case { -1, TVKPresetViewModel::Packs } })
    {
        session().setProperty ("PRESET_BROWSER_LAST_LOAD_VIEW", c.storedView, nullptr);
        // The stored text holds an empty entry and one tag in two spellings, so each model here
        // starts from untidy input.
        session().setProperty ("PRESET_BROWSER_SELECTED_TAGS", "Dark,,dark,Lead", nullptr);
        auto model = makeDiskModel();
        EXPECT_EQ (model->view, c.expected) << c.storedView.toString();
        EXPECT_EQ (model->lastLoadView, c.expected);
    }

    // Replaces the -1 left by the last row, so the steps below start from a valid stored view.
    session().setProperty ("PRESET_BROWSER_LAST_LOAD_VIEW", 0, nullptr);
    auto model = makeDiskModel();
    model->_refreshInternal (false, false, true);

    // lastLoadView does not follow each call. Going to Tags sets it and going on to Save does not.
    // The first step to Packs starts from Save and leaves it at Tags; the second starts from Packs
    // and sets it.
    model->setView (TVKPresetViewModel::Tags);
    model->setView (TVKPresetViewModel::Save);
    EXPECT_EQ (model->lastLoadView, TVKPresetViewModel::Tags);
    model->setView (TVKPresetViewModel::Packs);
    EXPECT_EQ (model->lastLoadView, TVKPresetViewModel::Tags); // left from the save view: kept
    model->setView (TVKPresetViewModel::Packs);
    EXPECT_EQ (model->lastLoadView, TVKPresetViewModel::Packs);
    // The model is still alive here, so the session value is written as the view changes and not
    // on destruction.
    EXPECT_EQ (static_cast<int> (session()["PRESET_BROWSER_LAST_LOAD_VIEW"]), 0);
}

TEST_F (PresetViewModelTest, FavouritesBecomeAPackAndATagButNeverASaveTag)
{
    actions().saveCurrentPreset ("Warm", { "PAD" }, "User");
    actions().saveCurrentPreset ("Cold", { "PAD", "DARK" }, "User");
    auto model = makeDiskModel();
    // Lets messages that are still waiting be handled, so they do not mix with the effects of the
    // clicks below.
    pumpMessages (50);

    // Presets are listed by name, so Cold is first although Warm was saved before it.
    const auto cold = model->getPackPresets ("User")[0];
    ASSERT_EQ (cold.name, "Cold");
    model->setFavorite (cold, true);
    EXPECT_TRUE (model->isFavorite (cold));
    // The click reaches the file at once, as the preset's path followed by a semicolon.
    EXPECT_EQ (getFavoritesFile().loadFileAsString(), cold.filePath + ";");

    EXPECT_EQ (names (model->getPackPresets ("Favorites")).joinIntoString (","), "Cold");
    EXPECT_EQ (model->tagsByPreset[cold].count ("Favorites"), 1u);

    // Selected tags narrow the list together: Warm and Cold both have PAD, but only Cold is also a
    // favourite.
    model->setTagSelected ("Favorites", true);
    model->setTagSelected ("PAD", true);
    EXPECT_EQ (names (model->getFilteredPresets()).joinIntoString (","), "Cold");

    actions().loadDiskBasedPresetFile (juce::File (cold.filePath), "User");
    EXPECT_EQ (model->loadedPreset, cold);
    // The save tags are taken from the loaded preset. Cold carries the Favorites tag by now, and
    // it has to be left out, or the next save would treat it as one of the preset's own tags.
    const auto saveTags = model->getSaveTags();
    EXPECT_EQ (saveTags, (std::vector<std::string> { "DARK", "PAD" }));

    model->setSaveTag ("Favorites", true);
    EXPECT_EQ (lastNotice()->getTitle(), "Invalid preset tag");
    EXPECT_EQ (lastNotice()->getMessage(), "Cannot use \"Favorites\" as a tag.");
    // The refusal applies to the exact spelling. In upper case the word is accepted as an ordinary
    // tag, and the lookup finds it whatever the case.
    model->setSaveTag ("FAVORITES", true);
    EXPECT_EQ (model->saveTags.count ("favorites"), 1u);

    model->setFavorite (cold, false);
    EXPECT_TRUE (model->getPackPresets ("Favorites").empty());
    EXPECT_EQ (getFavoritesFile().loadFileAsString(), "");
}

// A provider whose favourites live here and are announced as the disk
// provider announces them; it counts its loads.
class FavouritesProvider final : public TVKPresetViewDataProvider
{
public:
    FavouritesProvider (TVKProcessorInterface* processorToTell, TVKPresetViewData& dataToReturn)
        : processor (processorToTell), data (dataToReturn)
    {
    }

    TVKPresetViewData loadAll (bool) override
    {
        // Tells a change followed in place from one that made the model read everything again.
        ++loads;
        return data;
    }

    bool isFavorite (const TVKPresetViewModelPreset& preset) override { return favourites.count (preset.filePath) > 0; }

    // The set is changed before the message goes out, because a listener may ask isFavorite while
    // handling it and has to get the new answer.
    void setFavorite (const TVKPresetViewModelPreset& preset, bool shouldBeFavorite) override
    {
        if (shouldBeFavorite)
            favourites.insert (preset.filePath);
        else
            favourites.erase (preset.filePath);

        // The message carries the name and the new state but neither pack nor path. With a Lead in
        // User and another in Keys, a listener cannot tell from it which one was clicked.
        processor->getMessageManager()->postMessage (TVKMessageNames::PRESET_FAVORITE_CHANGED,
                                                     juce::String::fromUTF8 (preset.name.c_str()), shouldBeFavorite, {},
                                                     {});
    }

    void loadPreset (const TVKPresetViewModelPreset&) override {}
    void savePreset (juce::String, std::vector<std::string>) override {}

    TVKProcessorInterface* processor;
    TVKPresetViewData& data;
    // Holds paths, since names would mix up presets of the same name in different packs.
    std::set<juce::String> favourites;
    int loads = 0;
};

// A heart click follows the change in place, without reading the library
// again, and leaves the model as a reload would.
TEST_F (PresetViewModelTest, AFavouriteChangeIsFollowedInPlaceAsAReloadWouldFollowIt)
{
    // The set is chosen to make slips show: two presets called Lead, a lower-case alpha among
    // capitalised names, and tags that only some presets share. On request it adds a real pack
    // called Favorites, which collides with the pack the model makes itself.
    const auto library = [] (bool packNamedFavorites)
    {
        TVKPresetViewData data;
        data.packs = { { "User", 0, "/p/User" }, { "Keys", 2, "/p/Keys" } };
        data.presets = { { preset ("Default", "User"), {} },
                         { preset ("Lead", "User"), { "PAD" } },
                         { preset ("Lead", "Keys"), { "PAD", "KEYS" } },
                         { preset ("Bass", "Keys"), { "KEYS" } },
                         { preset ("Zed", "Keys"), { "PAD" } },
                         { preset ("alpha", "Keys"), {} } };
        // Gives the Default entry the path of the loaded preset, without which the load would be
        // refused.
        data.presets[0].preset.filePath = TVKPresetViewModel::makeDefaultPresetEntry().filePath;

        if (packNamedFavorites)
        {
            data.packs.push_back ({ "Favorites", 0, "/p/Favorites" });
            data.presets.push_back ({ preset ("Mine", "Favorites"), {} });
        }

        return data;
    };

    struct Step
    {
        const char* name;
        const char* pack;
        bool on;
    };
    struct Case
    {
        const char* label;
        std::vector<std::string> selectedTags;
        bool packNamedFavorites;
        std::vector<Step> steps;
        // False where the click is expected to cause exactly one more load.
        bool inPlace;
    };
    // The steps of a row build on each other. In the row with Favorites and PAD selected, both
    // clicked presets become favourites, but Bass has only KEYS, so the filter lets Lead from Keys
    // through and not Bass.
    const Case cases[] = {
        { "one heart on and off", {}, false, { { "Zed", "Keys", true }, { "Zed", "Keys", false } }, true },
        { "in name order whatever the clicks' order",
          {},
          false,
          { { "Zed", "Keys", true }, { "alpha", "Keys", true }, { "Bass", "Keys", true } },
          true },
        { "two presets of one name",
          {},
          false,
          { { "Lead", "Keys", true }, { "Lead", "User", true }, { "Lead", "Keys", false } },
          true },
        { "the favourites tag filters the list",
          { "Favorites" },
          false,
          { { "Bass", "Keys", true }, { "Zed", "Keys", true }, { "Bass", "Keys", false } },
          true },
        { "with another tag",
          { "Favorites", "PAD" },
          false,
          { { "Lead", "Keys", true }, { "Bass", "Keys", true } },
          true },
        { "a real pack of that name is left to the reload", {}, true, { { "Zed", "Keys", true } }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Must outlive the model and the reloaded models below, whose providers all refer to it.
        auto data = library (c.packNamedFavorites);
        // The model takes ownership of the provider, but the test still needs its load count and
        // favourites. The reference taken next stays valid as long as the model lives.
        auto owned = std::make_unique<FavouritesProvider> (processor.get(), data);
        auto& provider = *owned;
        TVKPresetViewModel model (processor.get(), std::move (owned));
        model._refreshInternal (true, false, true);

        for (const auto& tag : c.selectedTags)
            model.setTagSelected (tag, true);

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (std::string (step.name) + " in " + step.pack);
            // Read anew for each step, because building the model and earlier steps add loads of
            // their own.
            const auto loads = provider.loads;
            // Equals the record inside the model, as both get their path from the same pack and
            // name.
            const auto target = preset (step.name, step.pack);
            model.setFavorite (target, step.on);
            // The change is announced by a posted message, so the load count is read after the
            // message loop has run.
            pumpMessages (5);
            EXPECT_EQ (provider.loads, c.inPlace ? loads : loads + 1);

            // What a model that reads it all again holds.
            auto again = std::make_unique<FavouritesProvider> (processor.get(), data);
            // Copied before the second model is built, so each of its loads sees the present
            // favourites.
            again->favourites = provider.favourites;
            TVKPresetViewModel reloaded (processor.get(), std::move (again));
            reloaded._refreshInternal (true, false, true);
            for (const auto& tag : c.selectedTags)
                reloaded.setTagSelected (tag, true);

            // The inner maps are compared as well as the getters' results. An error left in a map
            // could stay out of sight now and surface at a later click, which starts from what
            // this one left.
            EXPECT_EQ (names (model.presetsByPack["Favorites"]), names (reloaded.presetsByPack["Favorites"]));
            EXPECT_EQ (names (model.getPackPresets ("Favorites")), names (reloaded.getPackPresets ("Favorites")));
            EXPECT_EQ (model.tagsByPreset, reloaded.tagsByPreset);
            EXPECT_EQ (model.filteredPresets, reloaded.filteredPresets);
            EXPECT_EQ (model.getFilteredPresets(), reloaded.getFilteredPresets());
        }
    }
}

TEST_F (PresetViewModelTest, PacksAreOrderedAndListPacksNameTheirPresets)
{
    const auto presets = getPresetsFolder();
    writeText (presets.getChildFile ("Keys/metadata.json"), "{\"type\": \"factory\"}");
    writeText (presets.getChildFile ("Keys/Piano.xml"), presetText ("TAGS=\"\""));
    writeText (presets.getChildFile ("Keys/Sub/Organ.xml"), presetText ("TAGS=\"\""));
    writeText (presets.getChildFile ("Artist 10/metadata.json"), "{\"type\": \"artist\"}");
    writeText (presets.getChildFile ("Artist 2/metadata.json"), "{\"type\": \"artist\"}");
    writeText (presets.getChildFile ("Artist 2/Piano.xml"), presetText ("TAGS=\"\""));
    writeText (presets.getChildFile ("Mine/One.xml"), presetText ("TAGS=\"\""));
    writeText (presets.getChildFile ("Picks.txt"), "Keys/Piano.xml\nKeys/Sub/Organ.xml\nArtist 2/Piano.xml\n");

    auto model = makeDiskModel();
    // After Favorites and User the packs are grouped by type: Mine, which has no metadata, the
    // list pack Picks, the factory pack Keys and then the artist packs, with 2 before 10. Artist
    // 10 is listed although it holds no preset.
    EXPECT_EQ (names (model->getPacks()).joinIntoString (","), "Favorites,User,Mine,Picks,Keys,Artist 2,Artist 10");

    // Sub/Organ.xml names the pack "Sub", which holds no such preset.
    const auto picks = model->getPackPresets ("Picks");
    // Three lines give two presets. Their order is not that of the list file, which names
    // Keys/Piano.xml first.
    ASSERT_EQ (picks.size(), 2u);
    EXPECT_EQ (picks[0].packName + "/" + picks[0].name, "Artist 2/Piano");
    EXPECT_EQ (picks[1].packName + "/" + picks[1].name, "Keys/Piano");
}

TEST_F (PresetViewModelTest, SteppingWrapsInsideAPackAndMovesToTheNextPack)
{
    writeText (getPresetsFolder().getChildFile ("Keys/A.xml"), presetText ("TAGS=\"\""));
    writeText (getPresetsFolder().getChildFile ("Keys/B.xml"), presetText ("TAGS=\"\""));
    auto model = makeDiskModel();

    // Default is alone in User: next goes to the next non-empty pack.
    model->loadAdjacentPreset (true);
    EXPECT_EQ (model->loadedPreset.name, "A");
    // The selected pack moves along with the loaded preset, so the next step stays within Keys.
    EXPECT_EQ (model->selectedPackName, "Keys");

    model->loadAdjacentPreset (true);
    EXPECT_EQ (model->loadedPreset.name, "B");
    model->loadAdjacentPreset (true);
    EXPECT_EQ (model->loadedPreset.name, "A"); // wraps inside the pack
    // Stepping back from the first preset wraps to the last one.
    model->loadAdjacentPreset (false);
    EXPECT_EQ (model->loadedPreset.name, "B");

    // In the Tags view stepping runs through the filtered list, which covers all packs while no
    // tag is selected. From B it therefore goes on to Default in another pack and does not wrap to
    // A.
    model->setView (TVKPresetViewModel::Tags);
    model->loadAdjacentPreset (true);
    EXPECT_EQ (model->loadedPreset.name, "Default"); // the tag list runs A, B, Default and wraps
}

TEST_F (PresetViewModelTest, TagOrders)
{
    // Names sort without regard to case and with digits as numbers, so bass precedes Pad, and 2
    // precedes 10.
    std::vector<std::string> tagNames { "Pad 10", "Pad 2", "bass" };
    TVKPresetViewModel::sortTagNames (tagNames);
    EXPECT_EQ (tagNames, (std::vector<std::string> { "bass", "Pad 2", "Pad 10" }));

    // Higher counts come first and equal counts go by name: a and b with 5, then c with 3.
    std::vector<std::pair<std::string, juce::uint64>> counts { { "c", 3 }, { "b", 5 }, { "a", 5 } };
    TVKPresetViewModel::sortTagCounts (counts);
    EXPECT_EQ (counts[0].first + counts[1].first + counts[2].first, "abc");
}

// The background tag load may still run while its editor closes.
TEST_F (PresetViewModelTest, TheModelMayBeDestroyedWhileItsTagsLoad)
{
    // Forty files to parse make it likely that the load is still running when the model goes.
    for (int i = 0; i < 40; ++i)
        writeText (getPresetsFolder().getChildFile ("Many/P" + juce::String (i) + ".xml"), presetText ("TAGS=\"x\""));

    for (int round = 0; round < 5; ++round)
    {
        // The model is destroyed without running the message loop in between, so a load that
        // finishes late must not touch it. Repeating this meets the load at different points.
        auto model = makeDiskModel();
        model.reset();
    }

    auto model = makeDiskModel();
    // A model that is left alone has to finish its load. The tags are checked after tagsLoaded
    // turns true, since before that they may be incomplete.
    EXPECT_TRUE (pumpUntil ([&] { return model->tagsLoaded; }));
    EXPECT_EQ (model->allTags.count ("X"), 1u);
}
} // namespace

namespace
{
using DiskProvider = PresetViewModelTest;

TEST_F (DiskProvider, LoadAllReportsTagsOnlyWhenAskedAndTheCurrentPresetOnlyWhenApplied)
{
    writeText (getPresetsFolder().getChildFile ("Keys/Piano.xml"), presetText ("TAGS=\"keys\""));
    writeText (getPresetsFolder().getChildFile ("Keys/Sub/Piano.xml"), presetText ("TAGS=\"soft\""));
    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());

    // The record points to the current preset by name and pack, and applied decides whether it
    // counts. While it is false, currentPreset has to stay empty even though Keys does hold a
    // Piano.
    record().name = "Piano";
    record().packName = "Keys";
    record().applied = false;
    auto data = provider.loadAll (false);
    EXPECT_FALSE (data.currentPreset.has_value());
    for (const auto& tagged : data.presets)
        EXPECT_TRUE (tagged.tags.empty());

    record().applied = true;
    // With true the tags are filled in as well, which the check on the later Piano's single tag
    // relies on.
    data = provider.loadAll (true);
    ASSERT_TRUE (data.currentPreset.has_value());
    // Two files of the name in the pack: the later one is the current preset.
    const auto& later = data.presets.back();
    ASSERT_EQ (later.preset.name, "Piano");
    EXPECT_EQ (data.currentPreset->filePath, later.preset.filePath);
    EXPECT_EQ (later.tags.size(), 1u);
}

TEST_F (DiskProvider, SavingCoercesTagsToUpperCaseWithAWarning)
{
    TVKDiskPresetViewDataProvider provider (processor->getPresetManager());
    // Two of the three tags below are not in upper case, so the count has to rise by 2; PAD causes
    // no warning.
    const auto warnings = countLogLinesContaining ("Got tag with invalid casing; coercing to uppercase.");

    provider.savePreset ("Tagged", { "bass", "Lead", "PAD" });

    EXPECT_EQ (countLogLinesContaining ("Got tag with invalid casing; coercing to uppercase."), warnings + 2);
    EXPECT_EQ (readPresetTags (userPack().getChildFile ("Tagged.xml")).joinIntoString (","), "BASS,LEAD,PAD");

    // A second request before the first question is answered is the same question.
    provider.savePreset ("Tagged", { "ONE" });
    // Tagged.xml exists by now, so saving asks before it writes. This call comes while the
    // question is still open and must not add a second notice.
    provider.savePreset ("Tagged", { "TWO" });
    EXPECT_EQ (noticeTitles().joinIntoString (","), "Overwrite existing preset");
    // Answering No drops the waiting save, so the file keeps the tags of the first one and gets
    // neither ONE nor TWO.
    press (*lastNotice(), "No");
    EXPECT_EQ (readPresetTags (userPack().getChildFile ("Tagged.xml")).joinIntoString (","), "BASS,LEAD,PAD");
}
} // namespace
