/*
 * Collects a preset name and tags and hands them to the model's data provider. Tag edits go
 * straight to the model; presetDataChanged reads the result back, rebuilds the two chip lists if
 * the tag revision differs, refreshes the name field and ends in resized(), which lays out the
 * chips. The name is the one input kept here, with lastFilledName telling a filled-in name from a
 * typed one.
 */
#include "ui/views/presets/TVKPresetSaveView.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKTextCase.h"
#include "ui/kit/TVKFonts.h"
#include "ui/views/presets/TVKPresetViewColours.h"
#include "ui/views/presets/TVKTagChips.h"

namespace
{
void setUpViewport (juce::Viewport& viewport, juce::Component& content)
{
    // Only the vertical bar may show. The false passed with the content below means that the
    // viewport does not own it, as it is a member of the page.
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setViewedComponent (&content, false);
}

void clearField (TVKPresetViewTextEditor& field)
{
    // Setting the text (not clear()) also empties the editor's text value, so a
    // pending update of that value cannot bring the old text back; the undo
    // history goes with it.
    field.editor.setText ({}, false);
    field.editor.giveAwayKeyboardFocus();
}
} // namespace

// Both flows are handed the viewports, contents and button vectors, which the class declares
// before them, so those members are already constructed here. Keep that declaration order.
TVKPresetSaveView::TVKPresetSaveView (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse),
      tagFlow (processorToUse, tagsViewport, tagsContent, tagButtons,
               [this] (const std::string& tag, bool selected) { chipClicked (tag, selected); }),
      selectedFlow (processorToUse, selectedViewport, selectedContent, selectedTagButtons,
                    [this] (const std::string& tag, bool selected) { chipClicked (tag, selected); })
{
    const juce::Colour placeholder (TVKPresetViewColours::lightText);

    nameEditor = std::make_unique<TVKPresetViewTextEditor> (processorToUse);
    nameEditor->editor.setTextToShowWhenEmpty ("Preset name", placeholder);
    nameEditor->setShadowShown (false);
    nameEditor->editor.onReturnKey = [this] { save(); };
    addAndMakeVisible (*nameEditor);

    tagEditor = std::make_unique<TVKPresetViewTextEditor> (processorToUse);
    tagEditor->editor.setTextToShowWhenEmpty ("Create new tag", placeholder);
    tagEditor->setShadowShown (false);
    tagEditor->editor.onReturnKey = [this] { addTag(); };
    addAndMakeVisible (*tagEditor);

    saveButton = std::make_unique<TVKButton> (processorToUse);
    saveButton->setStyle (TVKButtonStyles::neumorphicText);
    saveButton->setClickingTogglesState (false);
    saveButton->setButtonText ("Save");
    saveButton->onClick = [this] { save(); };
    addAndMakeVisible (*saveButton);

    clearAllButton = std::make_unique<TVKButton> (processorToUse);
    clearAllButton->setStyle (TVKButtonStyles::neumorphicText);
    clearAllButton->setClickingTogglesState (false);
    clearAllButton->setButtonText ("Clear all");
    clearAllButton->onClick = [this] { viewModel->clearSaveTags(); };
    addAndMakeVisible (*clearAllButton);

    nameEditor->editor.giveAwayKeyboardFocus();
    tagEditor->editor.giveAwayKeyboardFocus();

    setUpViewport (tagsViewport, tagsContent);
    setUpViewport (selectedViewport, selectedContent);
    addAndMakeVisible (tagsViewport);
    addAndMakeVisible (selectedViewport);

    viewModel->addListener (this);
    // chipsRevision starts empty and so differs from any revision, which makes this first call
    // build the chips. It ends in resized(), which dereferences the editors and buttons, so it
    // must follow their creation.
    presetDataChanged();
}

TVKPresetSaveView::~TVKPresetSaveView()
{
    // Listening ends first, because presetDataChanged uses the editors and buttons that are
    // destroyed below.
    viewModel->removeListener (this);
    selectedTagButtons.clear();
    tagButtons.clear();
    tagsViewport.setViewedComponent (nullptr, false);
    selectedViewport.setViewedComponent (nullptr, false);
    clearAllButton.reset();
    tagEditor.reset();
    saveButton.reset();
    nameEditor.reset();
}

void TVKPresetSaveView::save()
{
    // The text is copied before the field is emptied, as the save further down still needs it.
    const auto name = nameEditor->editor.getText();

    clearField (*nameEditor);
    // The remembered name is emptied with the field, so the two match again and a later
    // presetDataChanged may fill in the loaded preset's name.
    lastFilledName = {};
    clearField (*tagEditor);
    tagsViewport.setViewPosition (0, 0);
    selectedViewport.setViewPosition (0, 0);

    // The provider checks the name and reports a rejection itself.
    viewModel->dataProvider->savePreset (name, viewModel->getSaveTags());
    // The close request does not depend on what savePreset made of the name, so it is posted after
    // a rejection too.
    getProcessorInterface()->getMessageManager()->postMessage (TVKMessageNames::HIDE_PRESET_VIEW, {}, {}, {}, {});
    giveAwayKeyboardFocus();
}

void TVKPresetSaveView::addTag()
{
    // The text is taken first, before the focus moves and the field is emptied. It reaches the
    // model as typed; nothing is trimmed or checked here.
    const auto text = tagEditor->editor.getText();
    giveAwayKeyboardFocus();
    viewModel->setSaveTag (text.toStdString(), true);
    clearField (*tagEditor);
}

void TVKPresetSaveView::chipClicked (const std::string& tag, bool selected)
{
    // The model gets the opposite of the state that comes with the click: true asks it to drop the
    // tag, false to add it. The chips move between the lists only through presetDataChanged.
    giveAwayKeyboardFocus();
    viewModel->setSaveTag (tag, ! selected);
}

// Caches the title-cased label of each tag, so a rebuild converts only new ones. The returned
// reference lasts until a later call empties the map, so callers copy the label at once.
const juce::String& TVKPresetSaveView::displayNameOf (const std::string& tag)
{
    // Names of tags no longer listed go once there are many of them.
    constexpr size_t slack = 4;
    // With 20 listed and 4 chosen tags the limit is 4 * (20 + 4 + 1) = 100 names, and the map is
    // emptied once it holds more. The + 1 leaves room for 4 names when the model has no tags.
    if (displayNames.size() > slack * (viewModel->allTags.size() + viewModel->saveTags.size() + 1))
        displayNames.clear();

    auto found = displayNames.find (tag);

    if (found == displayNames.end())
        found = displayNames.emplace (tag, toTitleCase (juce::String::fromUTF8 (tag.c_str()), true, true)).first;

    return found->second;
}

void TVKPresetSaveView::presetDataChanged()
{
    // The chips show the model's tags and the chosen ones; most refreshes
    // (a favourite, a pack or a tag filter) change neither.
    if (chipsRevision != viewModel->getTagsRevision())
    {
        chipsRevision = viewModel->getTagsRevision();

        std::vector<TVKTagChips::Flow::Chip> chosen;
        for (const auto& tag : viewModel->getSaveTags())
            chosen.push_back ({ tag, displayNameOf (tag), true });

        const auto& virtualTags = viewModel->virtualObjectModel->staticVirtualTags;
        std::vector<std::string> others;
        for (const auto& tag : viewModel->allTags)
        {
            // A chosen tag already has its chip under "Selected", so it is left out here and does
            // not appear twice.
            if (viewModel->saveTags.count (tag) != 0)
                continue;

            // Tags that the virtual object model lists as static virtual ones are not offered for
            // saving.
            const bool isVirtual = std::any_of (virtualTags.begin(), virtualTags.end(),
                                                [&tag] (const auto& entry) { return entry.first == tag; });
            if (! isVirtual)
                others.push_back (tag);
        }
        viewModel->sortTagNamesInOrder (others);

        std::vector<TVKTagChips::Flow::Chip> offered;
        offered.reserve (others.size());
        for (auto& tag : others)
        {
            // The label is fetched before the tag is moved from, as the lookup needs the string
            // intact.
            auto label = displayNameOf (tag);
            offered.push_back ({ std::move (tag), std::move (label), false });
        }

        selectedFlow.setChips (std::move (chosen));
        tagFlow.setChips (std::move (offered));
    }

    // The name follows the loaded preset until the user types over it.
    const auto loadedName = juce::String::fromUTF8 (viewModel->loadedPreset.name.c_str());
    // The field is touched only if it still holds what was last put there. With "A" filled in and
    // "B" loaded it is replaced; had the user typed "A2", the texts would differ and the typing
    // would stay.
    if (loadedName != lastFilledName && nameEditor->editor.getText() == lastFilledName)
    {
        // The default entry's name is not filled in: the field is left empty and shows its
        // placeholder.
        if (loadedName == juce::String::fromUTF8 (TVKPresetViewModel::makeDefaultPresetEntry().name.c_str()))
        {
            nameEditor->editor.setText ({}, false);
            lastFilledName = {};
        }
        else
        {
            nameEditor->editor.setText (formatPresetDisplayName (loadedName), true);
            // Read back from the editor, so the next comparison is with the displayed text and not
            // the raw preset name.
            lastFilledName = nameEditor->editor.getText();
        }
        nameEditor->editor.giveAwayKeyboardFocus();
    }

    resized();
}

void TVKPresetSaveView::paint (juce::Graphics& g)
{
    const juce::Colour divider (TVKPresetViewColours::fieldOutline);
    // These coordinates are fixed and belong with those in resized(): the headings start at x 22
    // and 354, the left edges of the two viewports.
    TVKPresetViewColours::fillFadedDivider (g, { 12, 117, 640, 1 }, divider);
    TVKPresetViewColours::fillFadedDivider (g, { 332, 198, 1, 186 }, divider);

    g.setFont (TVKFonts::inter14());
    g.setColour (juce::Colour (TVKPresetViewColours::lightText));
    g.drawText ("Selected", juce::Rectangle<int> (22, 198, 62, 16), juce::Justification::centred, true);
    g.drawText ("Tags", juce::Rectangle<int> (354, 198, 34, 16), juce::Justification::centred, true);
}

void TVKPresetSaveView::resized()
{
    nameEditor->setBounds (119, 24, 426, 30);
    saveButton->setBounds (284, 74, 96, 24);
    tagEditor->setBounds (119, 142, 426, 30);
    clearAllButton->setBounds (218, 194, 96, 24);
    selectedViewport.setBounds (22, 232, 300, 136);
    tagsViewport.setBounds (354, 232, 300, 136);

    const auto t = selectedViewport.getScrollBarThickness();
    const auto width = selectedViewport.getWidth() - t;
    // Room for the bar is taken off twice, once for the content and once more for the chips: with
    // a bar 8 wide, the content is 300 - 8 = 292 and the chip limit 284. The height comes from
    // layOut, so the content grows with its chips.
    const auto limit = width - t;

    selectedContent.setSize (width, selectedFlow.layOut (limit, 28, 8));
    tagsContent.setSize (width, tagFlow.layOut (limit, 28, 8));
}
