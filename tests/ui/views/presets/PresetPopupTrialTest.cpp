/*
 * Plays one user's session in a real editor window: open the browser, save a preset with tags,
 * find it by those tags, load another and return, then close the popup by clicking elsewhere. The
 * steps build on each other, since the saved preset is the one searched for and loaded later.
 * Pictures of the popup's pages are written on the way. The bar and the popup talk through the
 * shared model and the processor's message manager.
 */
#include "ui/editor/EditorTestSupport.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetPopupKeepOpen.h"
#include "ui/views/presets/TVKPresetPopupsContainer.h"
#include "ui/views/presets/TVKPresetSelector.h"

namespace
{
using namespace orvia::test;

// The top bar as the editor will have it: the selector and a save button
// that posts what the real one posts.
class TrialTopBar final : public juce::Component, public TVKPresetPopupKeepOpen
{
public:
    // The TVKPresetPopupKeepOpen base marks the bar, so clicks on it or its children do not count
    // as clicks outside the popup. Without it, pressing Save would close the open page before the
    // message switched it.
    TrialTopBar (TVKProcessorInterface* processor, TVKPresetViewModel& model)
        : selector (processor, &model), save (processor)
    {
        // The button only triggers an action, so it must not stay pressed in after a click.
        save.setClickingTogglesState (false);
        save.setButtonText ("Save");
        save.onClick = [processor]
        {
            processor->getMessageManager()->postMessage ("CLOSE_MOD_MATRIX", {}, {}, {}, {});
            processor->getMessageManager()->postMessage ("SHOW_SAVE_PRESET_VIEW", {}, {}, {}, {});
        };
        addAndMakeVisible (selector);
        addAndMakeVisible (save);
    }

    void resized() override
    {
        selector.setBounds (TVKPresetSelector::getBoundsInTopBar (getWidth()));
        save.setBounds (getWidth() - 80, 4, 60, 28);
    }

    TVKPresetSelector selector;
    TVKButton save;
};

// Where the pictures of the pages go for a person to look at.
juce::File reviewFolder()
{
    // ORVIA_REVIEW_DIR picks the folder; if it is not set, orvia-review in the temp folder is
    // used. The result of creating the folder is ignored, because a missing folder shows up when
    // keepPicture opens its stream.
    const auto* configured = std::getenv ("ORVIA_REVIEW_DIR");
    auto folder = configured != nullptr
                      ? juce::File (configured)
                      : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvia-review");
    (void) folder.createDirectory();
    return folder;
}

void keepPicture (juce::Component& component, const juce::String& name)
{
    const auto picture = component.createComponentSnapshot (component.getLocalBounds(), true);
    const auto file = reviewFolder().getChildFile ("preset-popup-" + name + ".png");
    (void) file.deleteFile();
    // A FileOutputStream on an existing file writes at its end, so the picture of an earlier run
    // has to be deleted first or the new one would be added behind it.
    juce::FileOutputStream stream (file);
    // A failure leaves only this helper; the session in the calling test goes on.
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}

// Returns the first button whose text the predicate accepts, or null if there is none. The vector
// keeps ownership, so the pointer is used at once and looked up again after a pump.
template <typename Predicate>
TVKButton* findButton (const std::vector<std::unique_ptr<TVKButton>>& buttons, Predicate matches)
{
    for (const auto& button : buttons)
        if (matches (button->getButtonText()))
            return button.get();
    return nullptr;
}

using PresetPopupTrial = PresetViewsTest;

TEST_F (PresetPopupTrial, SaveFindLoadAndCloseAsAUserDoes)
{
    // Stored before the editor opens, so that the fixed pixel positions used below fit the window.
    storeScaleFactor (*processor, 1.0);
    auto editor = openEditor (*processor);
    ASSERT_NE (editor, nullptr);
    auto& mainView = editor->getMainView();

    TrialTopBar topBar (processor.get(), model());
    TVKPresetPopupsContainer popup (processor.get(), &model());
    popup.keepOpenParameterIndices.addArray ({ 0, 1, 1146, 1147 });
    mainView.addAndMakeVisible (topBar);
    // Added hidden, and after the bar, so that it lies above it once a message shows it.
    mainView.addChildComponent (popup);
    topBar.setBounds (0, 0, mainView.getWidth(), 36);
    popup.setBounds (TVKPresetPopupsContainer::getBoundsInMainView (mainView.getWidth()));

    editor->addToDesktop (0);
    editor->setVisible (true);
    pump();
    WindowMouse mouse;

    // Open the browser from the preset name.
    mouse.click (*topBar.selector.presetNameButton);
    pump();
    ASSERT_TRUE (popup.isVisible());
    EXPECT_TRUE (popup.loadView->isVisible());
    keepPicture (popup, "load-packs");

    // Save the sound as "Bright Lead" with two tags.
    mouse.click (topBar.save);
    pump();
    ASSERT_TRUE (popup.saveView->isVisible());
    auto& save = *popup.saveView;
    mouse.click (save.nameEditor->editor);
    // Selecting everything makes the insertion replace the text already in the field instead of
    // adding to it.
    save.nameEditor->editor.selectAll();
    save.nameEditor->editor.insertTextAtCaret ("Bright Lead");
    for (const auto* tag : { "Keys", "Bright" })
    {
        auto* chip = findButton (save.tagButtons, [tag] (const juce::String& text) { return text == tag; });
        ASSERT_NE (chip, nullptr) << tag;
        mouse.click (*chip);
        pump();
    }
    // The tags were clicked as Keys, then Bright, but are listed as Bright, Keys: the order of the
    // clicks is not kept.
    EXPECT_EQ (textsOf (save.selectedTagButtons).joinIntoString (","), "Bright,Keys");
    keepPicture (popup, "save");
    mouse.click (*save.saveButton);
    pump();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_TRUE (userPack().getChildFile ("Bright Lead.xml").existsAsFile());
    EXPECT_EQ (topBar.selector.presetNameButton->getButtonText(), "Bright Lead");

    // Find it under Tags.
    mouse.click (*topBar.selector.presetNameButton);
    pump();
    ASSERT_TRUE (popup.loadView->isVisible());
    mouse.click (*popup.loadView->viewSwitch);
    pump();
    auto& tags = *popup.loadView->tagBrowser;
    ASSERT_TRUE (tags.isVisible());
    for (const auto* tag : { "Keys", "Bright" })
    {
        // The beginning is enough here, while the save page's buttons are matched by their whole
        // text, so a tag button may carry more after the name.
        auto* chip = findButton (tags.tagButtons, [tag] (const juce::String& text) { return text.startsWith (tag); });
        ASSERT_NE (chip, nullptr) << tag;
        mouse.click (*chip);
        pump();
    }
    auto& list = *popup.loadView->presetBrowser;
    juce::StringArray listed;
    for (const auto& row : list.getRows())
        listed.add (row->button->getButtonText());
    // This order also fixes the clicks below: row 1 is Piano and row 0 is Bright Lead.
    EXPECT_EQ (listed.joinIntoString (","), "Bright Lead,Piano");
    keepPicture (popup, "load-tags");

    // Load another preset and back.
    mouse.click (*list.getRows()[1]->button);
    pump();
    EXPECT_EQ (record().name, "Piano");
    mouse.click (*list.getRows()[0]->button);
    pump();
    EXPECT_EQ (record().name, "Bright Lead");
    EXPECT_TRUE (list.getRows()[0]->button->getToggleState());

    // A click outside closes it.
    mouse.click (mainView, juce::ModifierKeys::leftButtonModifier, juce::Point<int> (40, 690));
    pump();
    EXPECT_FALSE (popup.isVisible());

    // Both are local objects that the main view does not own, so they are taken out before the
    // editor is destroyed.
    mainView.removeChildComponent (&popup);
    mainView.removeChildComponent (&topBar);
    editor.reset();
}
} // namespace
