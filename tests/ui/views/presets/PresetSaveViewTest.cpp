/*
 * Drives the preset save view over the fixture's real processor and small on-disk library, then
 * reads back its name field, its two chip lists, the written XML and the posted messages. The view
 * shares one model with the test: loads and tag choices go through that model, and its
 * notifications reach the view when the message queue is pumped. Clicks are queued too, so each
 * click is followed by a pump before its effect is checked. The last test swaps the disk library
 * for one in memory, to reach a tag count that files would make slow.
 */
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetSaveView.h"

namespace
{
using namespace orvia::test;

using PresetSaveView = PresetViewsTest;

juce::String nameField (TVKPresetSaveView& view)
{
    return view.nameEditor->editor.getText();
}

TVKButton* chip (const std::vector<std::unique_ptr<TVKButton>>& chips, const juce::String& label)
{
    // The match is exact, case included. The pointer stays owned by the view's list, and callers
    // use it at once, so look a chip up afresh after each move.
    for (const auto& c : chips)
        if (c->getButtonText() == label)
            return c.get();
    ADD_FAILURE() << "no chip " << label;
    return nullptr;
}

TEST_F (PresetSaveView, TheNameFollowsLoadsUntilTheUserTypes)
{
    loadTags();
    TVKPresetSaveView view (processor.get(), &model());
    // The default preset leaves the field empty, showing its placeholder.
    EXPECT_EQ (nameField (view), "");
    EXPECT_EQ (view.nameEditor->editor.getTextToShowWhenEmpty(), "Preset name");
    EXPECT_FALSE (view.nameEditor->isShadowShown());

    // Presets are looked up by their stored name, while the field shows the display form, so the
    // two strings differ in case.
    load ("qz - bright lead");
    EXPECT_EQ (nameField (view), "QZ - Bright Lead");
    load ("Piano");
    EXPECT_EQ (nameField (view), "Piano");

    // Passing true makes the editor send its change notification, which stands in for typing.
    view.nameEditor->editor.setText ("My Own", true);
    load ("Organ");
    EXPECT_EQ (nameField (view), "My Own");
}

TEST_F (PresetSaveView, ChipsMoveBetweenTheListsAndNeverOfferTheFavourites)
{
    loadTags();
    // A favourite exists before the view is built, so its absence from the chips checked below
    // means something.
    model().setFavorite (presetNamed ("Organ"), true);
    pump();
    TVKPresetSaveView view (processor.get(), &model());
    view.setBounds (0, 0, 664, 390);
    EXPECT_TRUE (view.selectedTagButtons.empty());
    // The library stores LEAD, BRIGHT;LEAD, BRIGHT;KEYS;LEAD and KEYS: the chips are their union,
    // each tag once, in alphabetical order and title case.
    EXPECT_EQ (textsOf (view.tagButtons).joinIntoString (","), "Bright,Keys,Lead");

    chip (view.tagButtons, "Keys")->triggerClick();
    pump();
    EXPECT_EQ (textsOf (view.selectedTagButtons).joinIntoString (","), "Keys");
    EXPECT_EQ (textsOf (view.tagButtons).joinIntoString (","), "Bright,Lead");
    EXPECT_TRUE (view.selectedTagButtons[0]->getToggleState());

    chip (view.selectedTagButtons, "Keys")->triggerClick();
    pump();
    EXPECT_TRUE (view.selectedTagButtons.empty());

    // A load brings the preset's tags; "Clear all" returns them.
    load ("qz - bright lead");
    EXPECT_EQ (textsOf (view.selectedTagButtons).joinIntoString (","), "Bright,Lead");
    view.clearAllButton->triggerClick();
    pump();
    EXPECT_TRUE (view.selectedTagButtons.empty());
    // Returned chips go back to their sorted places: Keys stands between the two that came back.
    EXPECT_EQ (textsOf (view.tagButtons).joinIntoString (","), "Bright,Keys,Lead");
}

TEST_F (PresetSaveView, SaveWritesThePresetWithTheChosenTagsAndClosesThePopup)
{
    loadTags();
    TVKPresetSaveView view (processor.get(), &model());
    MessageRecorder messages (processor.get(), { "HIDE_PRESET_VIEW" });

    chip (view.tagButtons, "Lead")->triggerClick();
    pump();
    view.tagEditor->editor.setText ("warm", true);
    // No preset in the library carries this tag, so it can only come from the text field, which
    // addTag empties afterwards.
    view.addTag();
    pump();
    EXPECT_EQ (view.tagEditor->editor.getText(), "");
    EXPECT_EQ (textsOf (view.selectedTagButtons).joinIntoString (","), "Lead,Warm");

    view.nameEditor->editor.setText ("Bright Lead", true);
    view.saveButton->triggerClick();
    pump();

    const auto file = userPack().getChildFile ("Bright Lead.xml");
    // The assertions stop the test here, before a missing file or element is dereferenced.
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    const auto* meta = xml->getChildByName ("Meta");
    ASSERT_NE (meta, nullptr);
    // Chips read "Lead" and "Warm", but the file holds tags in upper case, joined by semicolons.
    EXPECT_EQ (meta->getStringAttribute ("TAGS"), "LEAD;WARM");
    EXPECT_EQ (messages.received.joinIntoString (","), "HIDE_PRESET_VIEW");
    EXPECT_EQ (record().name, "Bright Lead");
    // The field takes the saved preset's name again, as after a load.
    EXPECT_EQ (nameField (view), "Bright Lead");
}

TEST_F (PresetSaveView, AnEmptyNameReachesTheSaveWhichRefusesIt)
{
    TVKPresetSaveView view (processor.get(), &model());
    MessageRecorder messages (processor.get(), { "HIDE_PRESET_VIEW" });

    // Nothing was loaded or typed, so the name is still empty. The save is refused with an issue,
    // yet the message that hides the popup is sent all the same.
    view.save();
    pump();
    const auto queue = issues().getIssues();
    ASSERT_FALSE (queue.empty());
    EXPECT_EQ (queue.back()->getTitle(), "Empty preset name");
    EXPECT_EQ (messages.received.joinIntoString (","), "HIDE_PRESET_VIEW");
}

TEST_F (PresetSaveView, Layout)
{
    TVKPresetSaveView view (processor.get(), &model());
    view.setBounds (0, 0, 664, 390);

    // Name field and save button are centred in the 664 px width: 119 + 426 + 119 and 284 + 96 +
    // 284.
    EXPECT_EQ (view.nameEditor->getBounds(), juce::Rectangle<int> (119, 24, 426, 30));
    EXPECT_EQ (view.saveButton->getBounds(), juce::Rectangle<int> (284, 74, 96, 24));
    EXPECT_EQ (view.tagEditor->getBounds(), juce::Rectangle<int> (119, 142, 426, 30));
    EXPECT_EQ (view.clearAllButton->getBounds(), juce::Rectangle<int> (218, 194, 96, 24));
    EXPECT_EQ (view.selectedViewport.getBounds(), juce::Rectangle<int> (22, 232, 300, 136));
    EXPECT_EQ (view.tagsViewport.getBounds(), juce::Rectangle<int> (354, 232, 300, 136));
    // The look-and-feel's scroll bar thickness t: content W = 300 - t wide.
    const auto t = view.selectedViewport.getScrollBarThickness();
    // No tag is chosen here, and the content still keeps a height of 20.
    EXPECT_EQ (view.selectedContent.getBounds(), juce::Rectangle<int> (0, 0, 300 - t, 20));
}
// Twenty thousand tags to offer: chips for the view only, and refreshes
// that change no tag (a heart, a pack) leave the chips alone.
TEST_F (PresetSaveView, ManyTagsMakeChipsForTheViewOnly)
{
    constexpr int numTags = 20000;
    std::vector<std::string> tags;
    // Padding to five digits makes text order equal number order, from T00000 to T19999.
    for (int i = 0; i < numTags; ++i)
        tags.push_back ("T" + juce::String (i).paddedLeft ('0', 5).toStdString());

    // The model is declared before the view that points to it, so it is destroyed after it.
    TVKPresetViewModel large (processor.get(), std::make_unique<MemoryProvider> (processor.get(), 3, tags));
    large._refreshInternal (true, false, true);
    pump();

    TVKPresetSaveView view (processor.get(), &large);
    view.setBounds (0, 0, 664, 390);
    // The first preset carries the 20000 tags and the other two carry PAD, which makes 20001;
    // "Pad" sorts before the "T" names.
    ASSERT_EQ (view.getTagChips().size(), numTags + 1u);
    EXPECT_EQ (view.getTagChips().front().label, "Pad");
    EXPECT_GT (view.tagButtons.size(), 4u);
    EXPECT_LT (view.tagButtons.size(), 60u);
    // Kept for its identity only: the same object in front after both refreshes shows that the
    // chips were not rebuilt.
    const auto* firstChip = view.tagButtons.front().get();

    large.setFavorite (large.presetsByPack["User"][1], true);
    large.selectPack ({ "Favorites", 1, {} });
    pump();
    EXPECT_EQ (view.tagButtons.front().get(), firstChip);
    EXPECT_EQ (view.getTagChips().size(), numTags + 1u);

    // Choosing a tag moves its chip.
    large.setSaveTag ("T00007", true);
    pump();
    EXPECT_EQ (textsOf (view.selectedTagButtons).joinIntoString (","), "T00007");
    // The chosen tag leaves the offered list: 20001 - 1 = 20000.
    EXPECT_EQ (view.getTagChips().size(), static_cast<size_t> (numTags));
}
} // namespace
