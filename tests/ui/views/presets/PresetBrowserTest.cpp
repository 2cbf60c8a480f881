/*
 * Drives the preset list through a small library on disk and a very large one in memory, and
 * checks its rows, scroll position, loading, hearts and file menu. The usual path is to choose a
 * pack in the model, pump, build the browser, act on a row or on the model, pump again and look at
 * the result. triggerClick only posts a message, so its effect is looked for after the queue has
 * run. A preset can be in getPresets without having a row, because getRows covers just the part of
 * the list in view.
 */
#include "base/TVKAppFolders.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetBrowser.h"

namespace
{
using namespace orvia::test;

class PresetBrowser : public PresetViewsTest
{
protected:
    PresetBrowser()
    {
        // A pack longer than the view: 14 rows of 34 px.
        for (int i = 1; i <= 14; ++i)
            writePreset ("Many/Sound " + juce::String (i) + ".xml", "", "many-" + juce::String (i));
    }

    // Finds the first row in view with this text. A preset scrolled out of view counts as missing:
    // the test is marked failed and null comes back, so a caller that dereferences the result
    // directly needs the row to be in view.
    static TVKPresetBrowser::Row* rowNamed (TVKPresetBrowser& browser, const juce::String& text)
    {
        for (auto* row : browser.getRows())
            if (row->button->getButtonText() == text)
                return row;
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }

    // Texts of the rows that have a component now, in the order of getRows. The tests use it both
    // to compare whole lists and to show that a preset out of view has no row.
    static juce::StringArray rowTexts (TVKPresetBrowser& browser)
    {
        juce::StringArray texts;
        for (auto* row : browser.getRows())
            texts.add (row->button->getButtonText());
        return texts;
    }

    static int viewY (TVKPresetBrowser& browser) { return browser.getViewport().getViewPositionY(); }
};

TEST_F (PresetBrowser, LoadContentBody)
{
    const auto keys = presetNamed ("Piano");
    // The whole dumped text is compared, so an added field or another order of the keys fails here
    // as well as a wrong value.
    EXPECT_EQ (TVKPresetBrowser::makeLoadContentBody (keys).json.dump(),
               R"({"content_type":"preset","id":"keys-0002","name":"Keys - Piano","source":"content_popup"})");

    // A user preset is not named; a file without an identity gives an empty one.
    auto mine = presetNamed ("Mine");
    EXPECT_EQ (TVKPresetBrowser::makeLoadContentBody (mine).json["name"], "User Preset");
    // Only the path is emptied; the rest of the preset stays as it was, which ties the empty id to
    // the missing path.
    mine.filePath = {};
    EXPECT_EQ (TVKPresetBrowser::makeLoadContentBody (mine).json["id"], "");
}

TEST_F (PresetBrowser, ListsTheSelectedPackAndAClickLoadsAndHighlights)
{
    // The pack is chosen and the queue emptied before the browser exists, so its first list must
    // come from its construction and not from a change notification.
    model().selectPack (packNamed ("Keys"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());
    EXPECT_EQ (rowTexts (browser).joinIntoString (","), "Organ,Piano,QZ - Bright Lead");

    auto* piano = rowNamed (browser, "Piano");
    ASSERT_NE (piano, nullptr);
    EXPECT_FALSE (piano->button->getToggleState());
    piano->button->triggerClick();
    pump();

    EXPECT_EQ (record().name, "Piano");
    EXPECT_EQ (model().loadedPreset, presetNamed ("Piano"));
    // The rows are looked up again after the pump instead of through the earlier pointer, so the
    // check holds even if loading hands the preset another row component.
    EXPECT_TRUE (rowNamed (browser, "Piano")->button->getToggleState());
    EXPECT_FALSE (rowNamed (browser, "Organ")->button->getToggleState());
    EXPECT_EQ (model().selectedPackName, "Keys");
}

TEST_F (PresetBrowser, TheLoadedRowIsScrolledIntoViewOnlyWhenSomethingChanged)
{
    model().selectPack (packNamed ("Many"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());
    // The pixel sums below rest on these 14 rows, so the test stops here if the pack has another
    // length.
    ASSERT_EQ (browser.getPresets().size(), 14u);
    EXPECT_EQ (viewY (browser), 0);

    // "Sound 12" is row 11 (374 to 402), below the 318 px view and without a
    // row component: loading it, as its row would, brings its bottom edge in.
    EXPECT_EQ (rowTexts (browser).indexOf ("Sound 12"), -1);
    model().loadPreset (presetNamed ("Sound 12"), model().getSelectedPack());
    pump();
    // Rows start every 34 px and are 28 px high: 11 * 34 + 28 = 402. Scrolling by 402 - 318 = 84
    // is the smallest move that shows the whole row.
    EXPECT_EQ (viewY (browser), 402 - 318);
    EXPECT_TRUE (rowNamed (browser, "Sound 12")->button->getToggleState());

    // A refresh that changes neither the list nor the loaded preset leaves the view alone.
    browser.getViewport().setViewPosition (0, 30);
    // The view stands at 30, neither the top nor the 84 that shows the loaded row, so a jump to
    // either place would be noticed.
    model()._refreshInternal (false, false, true);
    pump();
    EXPECT_EQ (viewY (browser), 30);

    // Another pack without the loaded preset returns to the top; back to the pack, to the loaded row.
    model().selectPack (packNamed ("Keys"));
    pump();
    EXPECT_EQ (viewY (browser), 0);
    model().selectPack (packNamed ("Many"));
    pump();
    // The view stood at 30 when this pack was left and comes back at 84, so the position is worked
    // out from the loaded row and not remembered for each pack.
    EXPECT_EQ (viewY (browser), 402 - 318);
}

TEST_F (PresetBrowser, ADoubleClickLoadsOnceAndClosesThePopup)
{
    model().selectPack (packNamed ("Keys"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());
    browser.setBounds (0, 0, 330, 337);
    // The mouse helper needs a visible window to click in, unlike triggerClick, which goes
    // straight to the button.
    browser.addToDesktop (0);
    browser.setVisible (true);
    // Created after the set-up, so it holds only what the double click causes.
    MessageRecorder messages (processor.get(), { "PRESET_LOAD_FINISHED", "HIDE_PRESET_VIEW" });

    WindowMouse mouse;
    mouse.doubleClick (*rowNamed (browser, "Organ")->button);
    pump();

    // The joined text checks number and order together: a load for each of the two clicks would
    // give PRESET_LOAD_FINISHED twice, and hiding first would swap the names.
    EXPECT_EQ (messages.received.joinIntoString (","), "PRESET_LOAD_FINISHED,HIDE_PRESET_VIEW");
    EXPECT_EQ (record().name, "Organ");
    browser.removeFromDesktop();
}

TEST_F (PresetBrowser, TheHeartFlipsAtOnceAndTheFavouritesFileFollows)
{
    model().selectPack (packNamed ("Keys"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());
    browser.getViewport().setViewPosition (0, 0);
    auto& heart = *rowNamed (browser, "Piano")->favouriteButton;
    EXPECT_FALSE (heart.getToggleState());

    heart.triggerClick();
    // The heart has to show its new state once the click itself is delivered; the full pump, and
    // the check that the state survives it, come further down.
    dispatchPendingMessages();
    EXPECT_TRUE (heart.getToggleState());
    EXPECT_TRUE (model().isFavorite (presetNamed ("Piano")));
    EXPECT_TRUE (getFavoritesFile().loadFileAsString().contains ("Piano"));
    pump();
    EXPECT_TRUE (rowNamed (browser, "Piano")->favouriteButton->getToggleState());

    // Fetched anew because the row may have been updated by the pump; the second click must undo
    // the first both on the button and in the file.
    rowNamed (browser, "Piano")->favouriteButton->triggerClick();
    pump();
    EXPECT_FALSE (rowNamed (browser, "Piano")->favouriteButton->getToggleState());
    EXPECT_FALSE (getFavoritesFile().loadFileAsString().contains ("Piano"));
}

TEST_F (PresetBrowser, TheListFollowsTheView)
{
    model().selectPack (packNamed ("Keys"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());

    // One state of the model and the rows it must give. lastLoadView matters while the save view
    // is open, since the list then shows what that load view would show.
    struct Case
    {
        const char* label;
        TVKPresetViewModel::View view;
        TVKPresetViewModel::View lastLoadView;
        const char* rows;
        bool rowsGetThePack;
    };
    // Save after Packs still lists the three presets of Keys, while Save after the value 3 lists
    // nothing, just as the value 3 does on its own.
    const Case cases[] = {
        { "packs", TVKPresetViewModel::Packs, TVKPresetViewModel::Packs, "Organ,Piano,QZ - Bright Lead", true },
        { "save after packs", TVKPresetViewModel::Save, TVKPresetViewModel::Packs, "Organ,Piano,QZ - Bright Lead",
          false },
        { "an unknown view", static_cast<TVKPresetViewModel::View> (3), TVKPresetViewModel::Packs, "", false },
        { "save after an unknown view", TVKPresetViewModel::Save, static_cast<TVKPresetViewModel::View> (3), "",
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The fields are written directly and presetDataChanged is called by hand, so the list is
        // rebuilt at once and no pump is needed before comparing.
        model().view = c.view;
        model().lastLoadView = c.lastLoadView;
        browser.presetDataChanged();
        EXPECT_EQ (rowTexts (browser).joinIntoString (","), c.rows);

        // The unknown views leave no row to click, so the loading part is skipped for them.
        if (browser.getRows().empty())
            continue;

        // A name click in the save view loads without changing the selected pack.
        model().selectedPackName = "Keys";
        rowNamed (browser, "Organ")->button->triggerClick();
        pump();
        EXPECT_EQ (record().name, "Organ");
    }
}

TEST_F (PresetBrowser, RevealFileOpensTheFoldersOfExistingFilesOnly)
{
    model().selectPack (packNamed ("Keys"));
    pump();
    TVKPresetBrowser browser (processor.get(), &model());
    auto& organ = *rowNamed (browser, "Organ")->button;

    organ.onRightClick (pressOn (organ, { 5.0f, 5.0f }));
    ASSERT_TRUE (menus.isOpen());
    EXPECT_EQ (menus.items.joinIntoString (","), "Reveal file");
    EXPECT_EQ (menus.ids[0], 1);
    EXPECT_EQ (menus.attachedTo, &organ);
    menus.choose (1);
    ASSERT_EQ (launcher.launched.size(), 1);
    // What is launched is the pack's folder, not the preset file. Only the end of the text is
    // compared, so anything put before the path does not matter.
    EXPECT_TRUE (launcher.launched[0].endsWith (presets().getChildFile ("Keys").getFullPathName()))
        << launcher.launched[0];

    // Deleted meanwhile: nothing is started and nothing reported.
    organ.onRightClick (pressOn (organ, { 5.0f, 5.0f }));
    // The file goes away between opening the menu and choosing from it, so its existence has to be
    // checked at the moment of the choice.
    ASSERT_TRUE (presets().getChildFile ("Keys/Organ.xml").deleteFile());
    const auto noticesBefore = issues().getIssues().size();
    menus.choose (1);
    EXPECT_EQ (launcher.launched.size(), 1);
    EXPECT_EQ (issues().getIssues().size(), noticesBefore);
}
// Twenty thousand presets in one pack, in memory: the browser makes rows for
// what its view shows, and a heart changes one row and reads nothing again.
class LargeLibraryBrowser : public PresetBrowser
{
protected:
    LargeLibraryBrowser()
    {
        auto owned = std::make_unique<MemoryProvider> (processor.get(), numPresets);
        // Taken before the move, which leaves owned empty. The model owns the provider from then
        // on, so this pointer is good only as long as large lives.
        library = owned.get();
        large = std::make_unique<TVKPresetViewModel> (processor.get(), std::move (owned));
        // The tags, as the background load brings them.
        large->_refreshInternal (true, false, true);
        pump();
    }

    static constexpr int numPresets = 20000;
    MemoryProvider* library = nullptr;
    std::unique_ptr<TVKPresetViewModel> large;
};

TEST_F (LargeLibraryBrowser, RowsAreMadeForTheViewOnlyHoweverFarItScrolls)
{
    TVKPresetBrowser browser (processor.get(), large.get());
    // The extra entry is "Default" at index 0, so "Sound 00000" is at index 1 and every sound sits
    // one place after its number.
    ASSERT_EQ (browser.getPresets().size(), numPresets + 1u);
    // Row 9 starts at 9 * 34 = 306, inside the 318 px view, and row 10 at 340, outside it: ten
    // rows.
    EXPECT_EQ (browser.getNumRowComponentsMade(), 10);
    EXPECT_EQ (rowTexts (browser)[0], "Default");
    EXPECT_EQ (rowTexts (browser)[1], "Sound 00000");
    // Each row takes 34 px including a 6 px gap, and the last row has no gap after it: 20001 * 34
    // - 6 = 680028.
    EXPECT_EQ (browser.getContent().getHeight(), (numPresets + 1) * 34 - 6);

    // This asks for a place beyond the end; the viewport limits it to the last full view, at
    // 680028 - 318 = 679710.
    browser.getViewport().setViewPosition (0, browser.getContent().getHeight());
    EXPECT_EQ (rowTexts (browser)[rowTexts (browser).size() - 1], "Sound 19999");
    // Eleven is the most a 318 px view can touch: at 25, for example, it shows the last 3 px of
    // row 0 and the first 3 px of row 10.
    EXPECT_LE (browser.getNumRowComponentsMade(), 11);

    // A refresh of another list keeps to the rows in view too.
    large->selectPack ({ "Favorites", 1, {} });
    pump();
    EXPECT_TRUE (browser.getPresets().empty());
    EXPECT_TRUE (browser.getRows().empty());
}

TEST_F (LargeLibraryBrowser, AHeartTouchesOneRowAndReadsNothingAgain)
{
    TVKPresetBrowser browser (processor.get(), large.get());
    // The counters are read after the browser is built, so only work caused by the hearts is
    // measured.
    const auto loads = library->loads;
    const auto made = browser.getNumRowComponentsMade();
    const auto& third = browser.getPresets()[3];
    ASSERT_EQ (third.name, "Sound 00002");

    auto* row = browser.getRow (3);
    ASSERT_NE (row, nullptr);
    const auto changes = browser.getNumRowChanges();
    row->favouriteButton->triggerClick();
    pump();

    EXPECT_TRUE (library->favourites.count (third.filePath) > 0);
    EXPECT_TRUE (browser.getRow (3)->favouriteButton->getToggleState());
    EXPECT_EQ (library->loads, loads) << "no reload";
    EXPECT_EQ (browser.getNumRowComponentsMade(), made);
    // The clicked heart already shows the new state: at most its own row is touched.
    EXPECT_LE (browser.getNumRowChanges() - changes, 1);

    // A favourite set elsewhere shows on its row, and only there.
    const auto afterClick = browser.getNumRowChanges();
    large->setFavorite (browser.getPresets()[6], true);
    pump();
    EXPECT_TRUE (browser.getRow (6)->favouriteButton->getToggleState());
    // Index 6 is "Sound 00005". Its heart was not clicked here, so its row must be changed exactly
    // once.
    EXPECT_EQ (browser.getNumRowChanges() - afterClick, 1);
    EXPECT_EQ (library->loads, loads);

    juce::StringArray favourites;
    for (const auto& preset : large->getPackPresets ("Favorites"))
        favourites.add (preset.name);
    EXPECT_EQ (favourites.joinIntoString (","), "Sound 00002,Sound 00005");
}
} // namespace
