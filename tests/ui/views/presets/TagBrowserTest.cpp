/*
 * Checks the tag browser from its label and layout helpers up to a library with twenty thousand
 * tags. The fixture tests build a browser over a preset model, then select tags, click chips or
 * mark favourites, and read the outcome back from the browser's chip texts or the model's
 * selection. Changes made through the model or a click are followed by pump() before the results
 * are read. The order of the chips matters throughout, since the texts are joined and compared as
 * one string.
 */
#include "StubProcessorInterface.h"
#include "X11Screen.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKTagBrowser.h"
#include "ui/views/presets/TVKTagChips.h"

namespace
{
using namespace orvia::test;

using TagBrowser = PresetViewsTest;

// The text has to match in full, count included, so "Lead" does not find a chip that shows a
// count. The pointer is borrowed from the list that owns the chip.
TVKButton* chipLabelled (const std::vector<std::unique_ptr<TVKButton>>& chips, const juce::String& label)
{
    for (const auto& chip : chips)
        if (chip->getButtonText() == label)
            return chip.get();
    // ADD_FAILURE records the failure and carries on, which a function that returns a value needs;
    // FAIL() would only compile in a void one.
    ADD_FAILURE() << "no chip " << label;
    return nullptr;
}

TEST (TagChips, LabelsAndFlow)
{
    // Tags are stored in any casing and shown in title case. The expected texts go through
    // fromUTF8 because a juce::String made from a plain char literal takes ASCII only.
    EXPECT_EQ (TVKTagBrowser::makeChipLabel ("BRIGHT", 3), juce::String::fromUTF8 ("Bright \xc2\xb7 3"));
    // The short "qz" comes out in capitals while "solo" only has its first letter raised. Without
    // a count there is no dot either.
    EXPECT_EQ (TVKTagBrowser::makeChipLabel ("qz - solo", std::nullopt), "QZ - Solo");
    // The favourites tag is recognised in either casing and loses its name altogether.
    EXPECT_EQ (TVKTagBrowser::makeChipLabel ("Favorites", 2), juce::String::fromUTF8 ("\xe2\x99\xa5 \xc2\xb7 2"));
    EXPECT_EQ (TVKTagBrowser::makeChipLabel ("FAVORITES", std::nullopt), juce::String::fromUTF8 ("\xe2\x99\xa5"));

    orvia::test::StubProcessorInterface processor;
    std::vector<std::unique_ptr<TVKButton>> chips;
    // No chips still take one row of 20. The arguments are the row limit 287, the distance 25 from
    // one row to the next, and the gap 5 between chips.
    EXPECT_EQ (TVKTagChips::flowChips (chips, 287, 25, 5), 20);

    for (const auto* label : { "Lead", "Pad", "", "Bass" })
        chips.push_back (TVKTagChips::makeChip (&processor, label, false));
    chips.push_back (TVKTagChips::makeChip (&processor, juce::String::repeatedString ("W", 40), false));
    chips.push_back (TVKTagChips::makeChip (&processor, "Keys", false));
    // A JUCE component starts out invisible, and the flow passes over invisible chips, so each one
    // is shown first.
    for (auto& chip : chips)
        chip->setVisible (true);
    chips[3]->setVisible (false); // a hidden chip takes no place

    // An empty label gives the narrowest chip, as wide as a row is high.
    EXPECT_EQ (TVKTagChips::getChipWidth (*chips[2]), 20);
    const auto lead = TVKTagChips::getChipWidth (*chips[0]);
    const auto pad = TVKTagChips::getChipWidth (*chips[1]);
    // These two are asserted because the positions below rest on them: a label must widen its
    // chip, and the forty letters must overflow a row.
    ASSERT_GT (lead, 20);
    ASSERT_GT (TVKTagChips::getChipWidth (*chips[4]), 287);

    // Three rows start at 0, 25 and 50, and the last is 20 high: 50 + 20 = 70.
    EXPECT_EQ (TVKTagChips::flowChips (chips, 287, 25, 5), 70);
    EXPECT_EQ (chips[0]->getBounds(), juce::Rectangle<int> (0, 0, lead, 20));
    EXPECT_EQ (chips[1]->getBounds(), juce::Rectangle<int> (lead + 5, 0, pad, 20));
    // Two widths and two gaps lie before it: with chips 40 and 36 wide, x would be 40 + 5 + 36 + 5
    // = 86.
    EXPECT_EQ (chips[2]->getPosition(), juce::Point<int> (lead + pad + 10, 0));
    // Wider than the row limit: a row of its own at x 0, and the next chip starts the row after.
    EXPECT_EQ (chips[4]->getPosition(), juce::Point<int> (0, 25));
    EXPECT_EQ (chips[5]->getPosition(), juce::Point<int> (0, 50));
}

TEST_F (TagBrowser, NoSelectionShowsEveryTagWithItsCount)
{
    loadTags();
    TVKTagBrowser browser (processor.get(), &model());
    browser.setBounds (0, 52, 338, 337);

    EXPECT_TRUE (browser.selectedTagButtons.empty());
    // An empty selection keeps the height of one row, as the flow does for an empty list.
    EXPECT_EQ (browser.selectedContent.getHeight(), 20);
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    // The highest count comes first; Bright and Keys tie at 2 and follow in alphabetical order.
    EXPECT_EQ (textsOf (browser.tagButtons).joinIntoString (","),
               "Lead" + dot + "3,Bright" + dot + "2,Keys" + dot + "2");

    // These bounds are relative to the browser, so its own y of 52 does not enter into them. The
    // lower list ends at 182 + 150 = 332, five pixels above the bottom edge at 337.
    EXPECT_EQ (browser.clearAllButton->getBounds(), juce::Rectangle<int> (209, 22, 96, 24));
    EXPECT_EQ (browser.selectedViewport.getBounds(), juce::Rectangle<int> (24, 60, 299, 80));
    EXPECT_EQ (browser.tagsViewport.getBounds(), juce::Rectangle<int> (24, 182, 299, 150));
    // The content is six pixels narrower than its viewport, 299 - 6 = 293.
    EXPECT_EQ (browser.tagsContent.getWidth(), 293);

    const auto image = freshSnapshot (browser);
    EXPECT_FALSE (areaOfColour (image.getClippedImage ({ 24, 26, 62, 16 }), juce::Colour (0xFFF2F2F5), 40).isEmpty());
}

TEST_F (TagBrowser, SelectingMovesTheTagAndShrinksTheOtherCounts)
{
    loadTags();
    TVKTagBrowser browser (processor.get(), &model());
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");

    // triggerClick() posts a message instead of calling the handler directly, so nothing has
    // changed until pump() returns.
    chipLabelled (browser.tagButtons, "Bright" + dot + "2")->triggerClick();
    pump();
    // Selected under its own text, shown in title case.
    EXPECT_EQ (model().selectedTags.count ("BRIGHT"), 1u);
    // Compares the stored spelling itself, which must stay that of the tag and not the title case
    // of the chip.
    EXPECT_EQ (*model().selectedTags.begin(), "BRIGHT");
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "Bright");
    EXPECT_TRUE (browser.selectedTagButtons[0]->getToggleState());
    // Both filtered presets carry "LEAD".
    EXPECT_EQ (textsOf (browser.tagButtons).joinIntoString (","), "Lead" + dot + "2,Keys" + dot + "1");

    chipLabelled (browser.tagButtons, "Lead" + dot + "2")->triggerClick();
    pump();
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "Bright,Lead");
    // Selected tags narrow the list together. Both presets with Bright also carry Lead, so adding
    // Lead filters out nothing more and Keys stays at 1.
    EXPECT_EQ (textsOf (browser.tagButtons).joinIntoString (","), "Keys" + dot + "1");

    // A selected chip deselects.
    chipLabelled (browser.selectedTagButtons, "Bright")->triggerClick();
    pump();
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "Lead");
}

TEST_F (TagBrowser, TheFavouritesTagShowsAsAHeart)
{
    loadTags();
    // Marked before the browser exists, so the heart has to come from the first build of its
    // chips.
    model().setFavorite (presetNamed ("Organ"), true);
    pump();
    TVKTagBrowser browser (processor.get(), &model());

    EXPECT_NE (chipLabelled (browser.tagButtons, juce::String::fromUTF8 ("\xe2\x99\xa5 \xc2\xb7 1")), nullptr);
}

TEST_F (TagBrowser, ClearAllWithAnEmptyFilterStillRefreshesAndStores)
{
    loadTags();
    TVKTagBrowser browser (processor.get(), &model());
    auto& session = processor->getSessionInfo()->getValueTree();
    // Written straight into the session while the model's own selection is empty. Only a real
    // store can then turn it into the empty text expected below, even though the selection does
    // not change.
    session.setProperty ("PRESET_BROWSER_SELECTED_TAGS", "STALE", nullptr);
    ModelWatcher watcher (model());

    browser.clearAllButton->triggerClick();
    pump();
    // At least one notification is required; how many a clear sends is left open.
    EXPECT_GT (watcher.dataChanges, 0);
    EXPECT_EQ (session["PRESET_BROWSER_SELECTED_TAGS"].toString(), "");
    EXPECT_TRUE (model().selectedTags.empty());
}

TEST_F (TagBrowser, AClickBeforeTheTagsWereReadReadsThemFirst)
{
    TVKTagBrowser browser (processor.get(), &model());
    // Reset after the browser is built, so the test starts from unread tags whatever the
    // constructor did.
    model().tagsLoaded = false;
    model().setTagSelected ("KEYS", true);
    pump();

    EXPECT_TRUE (model().tagsLoaded);
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "Keys");

    // A tag that no preset carries selects nothing.
    model().setTagSelected ("GONE", true);
    pump();
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "Keys");
}
// Hidden by the load view, the browser catches up when it shows again.
TEST_F (TagBrowser, AHiddenBrowserBuildsItsChipsWhenItShows)
{
    loadTags();
    juce::Component page;
    TVKTagBrowser browser (processor.get(), &model());
    // addChildComponent leaves the browser invisible, unlike addAndMakeVisible.
    page.addChildComponent (browser);
    browser.setBounds (0, 52, 338, 337);
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    const auto before = textsOf (browser.tagButtons).joinIntoString (",");

    model().setFavorite (presetNamed ("Organ"), true);
    pump();
    // The favourite has reached the model, yet the chips are still those built by the constructor.
    EXPECT_EQ (textsOf (browser.tagButtons).joinIntoString (","), before);

    // JUCE reports a visibility change from within setVisible(), so the chips must be current at
    // once, without pump().
    browser.setVisible (true);
    EXPECT_EQ (textsOf (browser.tagButtons).joinIntoString (","), "Lead" + dot + "3,Bright" + dot + "2,Keys" + dot +
                                                                      "2," + juce::String::fromUTF8 ("\xe2\x99\xa5") +
                                                                      dot + "1");
}

// One preset with twenty thousand tags: both lists make chips for what their
// views show, scrolling hands them on, and a heart changes a count.
TEST_F (TagBrowser, ManyTagsMakeChipsForTheViewOnly)
{
    constexpr int numTags = 20000;
    std::vector<std::string> tags;
    // Padding to five digits makes alphabetical order the numeric order, T00002 before T00010, so
    // the first and last chips are known in advance.
    for (int i = 0; i < numTags; ++i)
        tags.push_back ("T" + juce::String (i).paddedLeft ('0', 5).toStdString());

    auto owned = std::make_unique<MemoryProvider> (processor.get(), 3, tags);
    // The model takes over the provider below; this reference lets the test read its load counter
    // for as long as the model lives.
    auto& library = *owned;
    TVKPresetViewModel large (processor.get(), std::move (owned));
    large._refreshInternal (true, false, true);
    pump();

    TVKTagBrowser browser (processor.get(), &large);
    browser.setBounds (0, 52, 338, 337);
    const auto& chips = browser.getTagChips();
    // The twenty thousand tags and PAD, which two presets carry and which therefore leads the
    // list.
    ASSERT_EQ (chips.size(), numTags + 1u);
    EXPECT_EQ (chips.front().label, TVKTagBrowser::makeChipLabel ("PAD", 2));
    EXPECT_EQ (chips[1].label, TVKTagBrowser::makeChipLabel ("T00000", 1));
    EXPECT_EQ (chips.back().label, TVKTagBrowser::makeChipLabel ("T19999", 1));

    // 150 px of rows 25 apart: six or seven rows of a few chips.
    const auto inView = browser.tagButtons.size();
    EXPECT_GT (inView, 6u);
    // A loose limit that leaves room for other font widths, yet a browser making all 20,001 chips
    // would fail it.
    EXPECT_LT (inView, 60u);
    EXPECT_EQ (textsOf (browser.tagButtons)[0], chips.front().label);
    const auto made = browser.getNumChipsMade();

    // The y lies past the last valid position; the viewport limits it, which leaves the end of the
    // list in view.
    browser.tagsViewport.setViewPosition (0, browser.tagsContent.getHeight());
    EXPECT_EQ (textsOf (browser.tagButtons)[(int) browser.tagButtons.size() - 1], chips.back().label);
    // The counter covers every chip made so far, so a jump to the end may cost at most one more
    // view's worth.
    EXPECT_LE (browser.getNumChipsMade(), 2 * made);
    for (const auto& chip : browser.tagButtons)
        EXPECT_EQ (chip->getParentComponent(), &browser.tagsContent);

    // A heart adds the favourites chip; the others stay as they were.
    large.setFavorite (large.presetsByPack["User"][1], true);
    pump();
    ASSERT_EQ (browser.getTagChips().size(), numTags + 2u);
    // With a count of 1 it ranks behind PAD, and by name ahead of the T tags that also have 1.
    EXPECT_EQ (browser.getTagChips()[1].label, TVKTagBrowser::makeChipLabel ("Favorites", 1));
    EXPECT_LE (browser.getNumChipsMade(), 3 * made);
    EXPECT_EQ (library.loads, 2) << "the first build and the tags, no reload for the heart";

    // Selecting one of them moves it up with the others' counts.
    large.setTagSelected ("T12345", true);
    pump();
    EXPECT_EQ (textsOf (browser.selectedTagButtons).joinIntoString (","), "T12345");
    // Only the favourite carries it: its 19,999 other tags and the favourites tag.
    EXPECT_EQ (browser.getTagChips().size(), static_cast<size_t> (numTags));
}
} // namespace
