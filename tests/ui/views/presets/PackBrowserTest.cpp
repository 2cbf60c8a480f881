#include "services/TVKIssues.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPackBrowser.h"
#include "ui/views/presets/TVKPresetIcons.h"

namespace
{
using namespace orvia::test;

// A provider whose load result the case writes.
class FixedProvider final : public TVKPresetViewDataProvider
{
public:
    explicit FixedProvider (TVKPresetViewData& dataToReturn) : data (dataToReturn) {}

    // Returns a copy of what the case's variable holds at the moment of the call, so assigning to
    // that variable changes the next load.
    TVKPresetViewData loadAll (bool) override { return data; }
    bool isFavorite (const TVKPresetViewModelPreset&) override { return false; }
    void setFavorite (const TVKPresetViewModelPreset&, bool) override {}
    void loadPreset (const TVKPresetViewModelPreset&) override {}
    void savePreset (juce::String, std::vector<std::string>) override {}

    // A reference to the case's own variable, which must therefore outlive the provider and the
    // model that owns it.
    TVKPresetViewData& data;
};

TVKPresetViewData packsData (std::vector<TVKPresetViewModelPack> packs)
{
    TVKPresetViewData data;
    data.packs = std::move (packs);
    auto defaultPreset = TVKPresetViewModel::makeDefaultPresetEntry();
    data.presets = { { defaultPreset, {} } };
    return data;
}

// The first row with the text wins. With no match it records a failure and returns null, but the
// case keeps running, so a caller that cannot go on must check the result.
TVKButton* rowOf (TVKPackBrowser& browser, const juce::String& text)
{
    for (auto* row : browser.getRows())
        if (row->getButtonText() == text)
            return row;
    ADD_FAILURE() << "no row " << text;
    return nullptr;
}

void rightClick (TVKButton& row)
{
    // Calls the row's callback directly, so the row must have one; rows that offer no menu leave
    // it empty.
    row.onRightClick (pressOn (row, { 5.0f, 5.0f }));
}

using PackBrowser = PresetViewsTest;

TEST (PackBrowserNames, TheTitleAfterTheFirstDashInDisplayForm)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // Only the first dash cuts: "Label - qz - deep bass" loses "Label" and keeps its second dash.
    // A name without a dash is kept whole and just capitalised.
    const Case cases[] = {
        { "ambient keys", "Ambient Keys" },
        { "Label - deep bass", "Deep Bass" },
        { "Qz - pads", "Pads" },
        { "Label - qz - deep bass", "QZ - Deep Bass" },
        { "one - two - three", "Two - Three" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKPackBrowser::makePackDisplayName (c.stored), c.shown) << c.stored;
}

TEST (PackBrowserRows, IconAndMenuByNameAndType)
{
    using Menu = TVKPackBrowser::RowMenu;
    // The packs passed to getRowMenu next to the one asked about; it holds a type 1 "Favorites"
    // with no path.
    const std::vector<TVKPresetViewModelPack> statics { { "Favorites", 1, {} } };

    struct Case
    {
        TVKPresetViewModelPack pack;
        TVKPresetIcons::SvgData icon;
        Menu menu;
    };
    // "Favorites" has the heart as type 0 and as type 1, yet only type 0 can be revealed. "Picks"
    // is type 1 too, but is not among the statics and gets the list menu. Type 7 matches none of
    // the other types and ends with the user icon and no menu.
    const Case cases[] = {
        { { "User", 0, "/p/User" }, TVKPresetIcons::packUser(), Menu::revealPack },
        { { "Favorites", 0, "/p/Favorites" }, TVKPresetIcons::heartFilled(), Menu::revealPack },
        { { "Favorites", 1, {} }, TVKPresetIcons::heartFilled(), Menu::none },
        { { "Picks", 1, "/p/Picks.txt" }, TVKPresetIcons::packList(), Menu::verifyList },
        { { "All", 2, "/p/All" }, TVKPresetIcons::packAll(), Menu::none },
        { { "Keys", 2, "/p/Keys" }, TVKPresetIcons::packFactory(), Menu::none },
        { { "Guest", 3, "/p/Guest" }, TVKPresetIcons::packArtist(), Menu::none },
        { { "More", 4, "/p/More" }, TVKPresetIcons::packExpansion(), Menu::none },
        { { "Odd", 7, "/p/Odd" }, TVKPresetIcons::packUser(), Menu::none },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pack.name + " type " + std::to_string (c.pack.type));
        auto icon = TVKPackBrowser::getPackIcon (c.pack);
        icon.ensureLoaded();
        EXPECT_EQ (icon.getSvgText(), juce::String (c.icon.data));
        EXPECT_EQ (TVKPackBrowser::getRowMenu (c.pack, statics), c.menu);
    }
}

TEST_F (PackBrowser, RowsShowThePacksAndAClickSelectsOne)
{
    TVKPackBrowser browser (processor.get(), &model());
    EXPECT_EQ (textsOf (browser.getRows()).joinIntoString (","), "Favorites,User,Picks,Keys");

    auto* keys = rowOf (browser, "Keys");
    ASSERT_NE (keys, nullptr);
    EXPECT_FALSE (keys->getToggleState());

    // triggerClick() only posts the click; it takes effect when the pump handles the message.
    keys->triggerClick();
    pump();
    EXPECT_EQ (model().selectedPackName, "Keys");
    EXPECT_TRUE (rowOf (browser, "Keys")->getToggleState());
    EXPECT_FALSE (rowOf (browser, "User")->getToggleState());
    // A click does not toggle the row by itself: only the model's selection does.
    EXPECT_FALSE (keys->getClickingTogglesState());
}

TEST_F (PackBrowser, NoRowIsOnWhenTheSelectedPackIsNotListed)
{
    TVKPackBrowser browser (processor.get(), &model());
    // Written straight into the model, which tells nobody, so the browser is notified by hand on
    // the next line.
    model().selectedPackName = "Nowhere";
    browser.presetDataChanged();

    for (const auto& row : browser.getRows())
        EXPECT_FALSE (row->getToggleState()) << row->getButtonText();
    EXPECT_EQ (browser.getViewport().getViewPositionY(), 0);
}

TEST_F (PackBrowser, ShrinkingPacksDeleteTheLastRowsAndReconfigureTheRest)
{
    auto data = packsData ({ { "User", 0, "/p/User" },
                             { "Alpha", 2, "/p/Alpha" },
                             { "Beta", 2, "/p/Beta" },
                             { "Gamma", 3, "/p/Gamma" },
                             { "Delta", 4, "/p/Delta" } });
    // The model owns the provider, which refers to data. Declared in this order, browser, model
    // and data are destroyed safely in reverse, each before what it depends on.
    TVKPresetViewModel fixedModel (processor.get(), std::make_unique<FixedProvider> (data));
    pump();
    TVKPackBrowser browser (processor.get(), &fixedModel);
    ASSERT_EQ (browser.getRows().size(), 6u); // with the virtual favourites
    // A copy of the row pointers. Only the first three are compared later, and none is
    // dereferenced, because the last rows may be deleted by then.
    const auto before = browser.getRows();
    const auto userIndex = textsOf (browser.getRows()).indexOf ("User");

    // Changes what the provider will return, but the model sees it only through the refresh that
    // follows.
    data = packsData ({ { "Zeta", 2, "/p/Zeta" }, { "User", 0, "/p/User" } });
    fixedModel._refreshInternal (true, false, true);
    pump();

    ASSERT_EQ (browser.getRows().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (browser.getRows()[i], before[i]);
    for (const auto& row : browser.getRows())
        EXPECT_EQ (row->getParentComponent(), &browser.getContent());
    EXPECT_EQ (browser.getContent().getHeight(), 134);

    // A factory pack now at the index where the user pack was offers no menu.
    const auto texts = textsOf (browser.getRows());
    // indexOf() gives -1 for a missing text, which must not be used as an index below.
    ASSERT_GE (userIndex, 0);
    // Rows are reused, so the button that once showed "User" may now show another pack and must
    // have lost its old callback. The condition covers the case where "User" kept its place.
    if (texts[userIndex] != "User")
        EXPECT_FALSE (static_cast<bool> (browser.getRows()[(size_t) userIndex]->onRightClick)) << texts[userIndex];
    EXPECT_FALSE (static_cast<bool> (rowOf (browser, "Zeta")->onRightClick));
    EXPECT_TRUE (static_cast<bool> (rowOf (browser, "User")->onRightClick));
}

TEST_F (PackBrowser, RevealPackHandsTheFolderToTheLauncher)
{
    // Held by pointer so that the case can destroy the browser while its menu is still open.
    auto browser = std::make_unique<TVKPackBrowser> (processor.get(), &model());
    auto* user = rowOf (*browser, "User");
    ASSERT_NE (user, nullptr);

    rightClick (*user);
    ASSERT_TRUE (menus.isOpen());
    EXPECT_EQ (menus.items.joinIntoString (","), "Reveal pack");
    EXPECT_EQ (menus.attachedTo, browser.get());
    // Item ids start at 1; choosing 0 stands for a menu closed without a choice.
    menus.choose (1);
    ASSERT_EQ (launcher.launched.size(), 1);
    // Only the end is compared, which leaves room for a prefix before the path.
    EXPECT_TRUE (launcher.launched[0].endsWith (userPack().getFullPathName())) << launcher.launched[0];

    // Closing without a choice, or after the browser went, reveals nothing.
    rightClick (*rowOf (*browser, "User"));
    menus.choose (0);
    rightClick (*rowOf (*browser, "User"));
    browser.reset();
    menus.choose (1);
    EXPECT_EQ (launcher.launched.size(), 1);
}

TEST_F (PackBrowser, OnlyPacksOfAFileOfferAMenu)
{
    TVKPackBrowser browser (processor.get(), &model());
    EXPECT_FALSE (static_cast<bool> (rowOf (browser, "Keys")->onRightClick));
    EXPECT_FALSE (static_cast<bool> (rowOf (browser, "Favorites")->onRightClick));

    // A user pack whose folder went meanwhile opens no menu.
    ASSERT_TRUE (userPack().deleteRecursively());
    // The row was built while the folder existed and still has its callback, so the folder must be
    // looked for at the time of the click.
    rightClick (*rowOf (browser, "User"));
    EXPECT_FALSE (menus.isOpen());
}

TEST_F (PackBrowser, VerifyingAListQueuesTheOutcome)
{
    TVKPackBrowser browser (processor.get(), &model());
    const auto listFile = presets().getChildFile ("Picks.txt");

    struct Case
    {
        const char* label;
        std::function<void()> change;
        const char* title;
    };
    // The order matters, as each change acts on the same file: it is first used as found, then
    // overwritten with a missing entry, then deleted.
    const Case cases[] = {
        { "every line names a preset", [] {}, "Success" },
        { "a line names a missing preset", [&] { writeText (listFile, "Keys/Piano.xml\nKeys/Gone.xml\n"); }, "Alert" },
        { "the list file is gone", [&] { (void) listFile.deleteFile(); }, "Alert" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        c.change();
        // Reads the same file directly, before the menu does, so the failure cases can expect the
        // reader's own message without spelling it out.
        const auto reader = manager().getPackActions()->readVirtualPackFile (listFile);

        rightClick (*rowOf (browser, "Picks"));
        ASSERT_TRUE (menus.isOpen());
        EXPECT_EQ (menus.items.joinIntoString (","), "Verify preset list");
        menus.choose (1);

        const auto queue = issues().getIssues();
        ASSERT_FALSE (queue.empty());
        // The loop never empties the queue, so the notice of the current case is taken from the
        // back.
        const auto& notice = *queue.back();
        EXPECT_EQ (notice.getTitle(), c.title);
        EXPECT_EQ (notice.getPrompt(), "");
        if (juce::String (c.title) == "Success")
        {
            EXPECT_EQ (notice.getMessage(), "Successfully verified preset list \"Picks\"");
            EXPECT_EQ (notice.getIcon(), TVKIssues::getBellIcon());
        }
        else
        {
            EXPECT_FALSE (reader.message.isEmpty());
            EXPECT_EQ (notice.getMessage(), reader.message);
            EXPECT_EQ (notice.getIcon(), TVKIssues::getWarningIcon());
        }
    }
}
} // namespace
