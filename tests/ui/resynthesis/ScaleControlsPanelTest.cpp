/*
 * Checks the scale controls from both ends: a menu choice or a button press must reach the node's
 * stored state and the message bus, and a change of that state from elsewhere must reach the
 * controls. Scales are known by a type, -1 for chromatic and 0 to 18 for the table, and the menu
 * uses that type plus two as its item ID. Twelve flags hold the active notes, counted from the
 * root. The fixture builds a new panel for each case and logs the two scale messages.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "interface/TVKPresetManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPresetActions.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKScaleControlsPanel.h"

// The scale controls on the real processor's node 24: the scale table, the
// names with their marker and short forms, the menu, what a choice writes,
// the modes, the reference readout and the keyboard panel's lock.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
using orvia::test::PanelMessageLog;
using Mask = TVKScaleControlsComponentBase::NoteMask;

// Each value is used as an index, so it has to lie between 0 and 11; a repeated value changes
// nothing.
Mask maskOf (std::initializer_list<int> semitones)
{
    Mask mask {};
    for (const auto s : semitones)
        mask[static_cast<size_t> (s)] = true;
    return mask;
}

// One row of the flattened menu. The group is the text of the submenu that holds the item, empty
// at the top level, and the word submenu for the row that opens one; such a row has ID 0.
struct MenuEntry
{
    int itemId;
    juce::String text;
    bool ticked;
    juce::String group;
};

// Walks the menu depth first, so a submenu's own row comes just before its items. The parent's
// text is passed down as the group, and separators are left out.
void collect (const juce::PopupMenu& menu, const juce::String& group, std::vector<MenuEntry>& entries)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
        {
            entries.push_back ({ 0, item.text, item.isTicked, "submenu" });
            collect (*item.subMenu, item.text, entries);
        }
        else if (! item.isSeparator)
            entries.push_back ({ item.itemID, item.text, item.isTicked, group });
    }
}

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    collect (menu, {}, entries);
    return entries;
}

class ScaleControlsPanelTest : public orvia::test::KeyboardPanelSuite
{
protected:
    void SetUp() override
    {
        KeyboardPanelSuite::SetUp();
        panel = std::make_unique<TVKScaleControlsPanel> (interface());
        panel->setBounds (0, 0, 208, 142);
    }

    void TearDown() override
    {
        panel.reset();
        KeyboardPanelSuite::TearDown();
    }

    juce::String shownName() { return panel->scaleTypeButton->getButtonText(); }

    // Submenu rows are skipped because they carry no choice. -1 means not found and cannot be
    // mistaken for an item, as the lowest ID is 1.
    int itemIdOf (const juce::String& text)
    {
        for (const auto& entry : entriesOf (panel->createScaleMenu()))
            if (entry.text == text && entry.group != "submenu")
                return entry.itemId;
        return -1;
    }

    TVKParameter& reference() { return *processor().getParameterManager()->getParameter (62); }

    std::unique_ptr<TVKScaleControlsPanel> panel;
    PanelMessageLog log { interface(), { "SCALE_CHANGED", "SCALE_LOCK_CHANGED" } };
};

// The engine's patterns are the scales the menu names.
TEST (ScaleTable, EnginePatternsAreTheNamedScales)
{
    // The position in this list is the scale type, in step with the names below; type 16,
    // Hirajoshi, is { 0, 2, 3, 7, 8 }.
    const std::vector<Mask> expected {
        maskOf ({ 0, 2, 4, 5, 7, 9, 11 }), maskOf ({ 0, 2, 3, 5, 7, 8, 10 }), maskOf ({ 0, 2, 4, 5, 7, 8, 11 }),
        maskOf ({ 0, 2, 3, 5, 7, 8, 11 }), maskOf ({ 0, 2, 3, 5, 7, 9, 10 }), maskOf ({ 0, 1, 3, 5, 7, 8, 10 }),
        maskOf ({ 0, 2, 4, 6, 7, 9, 11 }), maskOf ({ 0, 2, 4, 5, 7, 9, 10 }), maskOf ({ 0, 1, 3, 5, 6, 8, 10 }),
        maskOf ({ 0, 2, 4, 7, 9 }),        maskOf ({ 0, 3, 5, 7, 10 }),       maskOf ({ 0, 1, 4, 5, 7, 8, 10 }),
        maskOf ({ 0, 2, 4, 6, 7, 9, 10 }), maskOf ({ 0, 2, 3, 6, 7, 8, 11 }), maskOf ({ 0, 3, 5, 6, 7, 10 }),
        maskOf ({ 0, 2, 3, 4, 7, 9 }),     maskOf ({ 0, 2, 3, 7, 8 }),        maskOf ({ 0, 2, 3, 5, 7, 9, 11 }),
        maskOf ({ 0, 1, 3, 4, 6, 8, 10 }),
    };
    const juce::StringArray names { "Major",
                                    "Minor",
                                    "Harmonic Major",
                                    "Harmonic Minor",
                                    "Dorian",
                                    "Phrygian",
                                    "Lydian",
                                    "Mixolydian",
                                    "Locrian",
                                    "Pentatonic Major",
                                    "Pentatonic Minor",
                                    "Phrygian Dominant",
                                    "Lydian Dominant",
                                    "Hungarian Minor",
                                    "Minor Blues",
                                    "Major Blues",
                                    "Hirajoshi",
                                    "Melodic Minor",
                                    "Super Locrian" };

    for (int type = 0; type < 19; ++type)
    {
        EXPECT_EQ (TVKScaleControlsComponentBase::getPattern (type), expected[static_cast<size_t> (type)]) << type;
        EXPECT_EQ (TVKScaleControlsComponentBase::getScaleName (type), names[type]) << type;
    }

    // The two sides of the table differ: -1 is the chromatic scale with all twelve notes, while
    // 19, one past the last type, gives an empty mask.
    EXPECT_EQ (TVKScaleControlsComponentBase::getPattern (-1), maskOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ (TVKScaleControlsComponentBase::getPattern (19), Mask {});
}

TEST_F (ScaleControlsPanelTest, NamesMarkChangedNotesAndShortenLongWords)
{
    struct Case
    {
        int type;
        int toggledNote; // -1: the scale's own notes
        const char* shown;
    };

    // Type 2 has no note 3, so toggling it adds a note, while toggling 5 in the chromatic scale
    // takes one away; either way the name gains an asterisk. Super Locrian is shown in full, so
    // not every two-word name is cut.
    for (const auto& c :
         { Case { 2, -1, "Harm. Major" }, Case { 2, 3, "Harm. Major*" }, Case { 11, -1, "Phrygian Dom." },
           Case { 18, -1, "Super Locrian" }, Case { 9, -1, "Penta. Major" }, Case { 13, -1, "Hung. Minor" },
           Case { -1, -1, "Chromatic" }, Case { -1, 5, "Chromatic*" }, Case { 0, -1, "Major" } })
    {
        // A choice writes the scale's own notes again, so a note toggled by the case before does
        // not carry over.
        panel->performScaleMenuResult (c.type + 2);

        if (c.toggledNote >= 0)
        {
            auto flags = notes();
            flags[static_cast<size_t> (c.toggledNote)] = ! flags[static_cast<size_t> (c.toggledNote)];
            setNotes (flags);
            post ("SCALE_CHANGED");
        }

        EXPECT_EQ (shownName(), c.shown) << c.type << " " << c.toggledNote;
    }
}

TEST_F (ScaleControlsPanelTest, StoredTypesAreClampedToTheTable)
{
    // Just the type is written here and the notes are not, so a marker may follow the name; hence
    // the comparison by its beginning.
    nodeState().setProperty (PitchKeys::scaleType, 25, nullptr);
    EXPECT_EQ (panel->getScaleIndex(), 18);
    EXPECT_TRUE (shownName().startsWith ("Super Locrian"));

    nodeState().setProperty (PitchKeys::scaleType, -7, nullptr);
    EXPECT_EQ (panel->getScaleIndex(), -1);
    EXPECT_TRUE (shownName().startsWith ("Chromatic"));
}

// Without a node the base's own rules: the pattern of the type, "Custom" beyond the table.
TEST_F (ScaleControlsPanelTest, BaseNamesByPatternAndCallsOtherIndicesCustom)
{
    TVKScaleControlsComponentBase base (interface());
    EXPECT_EQ (base.scaleTypeButton->getButtonText(), "");
    base.refreshScaleName();
    EXPECT_EQ (base.scaleTypeButton->getButtonText(), "Major");
    base.scaleIndex = 30;
    base.refreshScaleName();
    EXPECT_EQ (base.scaleTypeButton->getButtonText(), "Custom");
    // One word is cut and the rest left alone: Pentatonic survives here after Harmonic has been
    // shortened, though Pentatonic Major is shown as Penta. Major.
    EXPECT_EQ (base.abbreviateScaleName ("Harmonic Pentatonic"), "Harm. Pentatonic");
}

TEST_F (ScaleControlsPanelTest, MenuIdsAreTypePlusTwoInTheirGroups)
{
    // Type 17 is Melodic Minor, which sits in the Harmonic submenu, so the tick has to show on two
    // levels.
    nodeState().setProperty (PitchKeys::scaleType, 17, nullptr);
    const auto entries = entriesOf (panel->createScaleMenu());

    // The offset keeps 0 free, which JUCE returns for a dismissed menu: chromatic, -1, gets ID 1
    // and the last type, 18, gets 20.
    for (int type = -1; type < 19; ++type)
        EXPECT_EQ (itemIdOf (TVKScaleControlsComponentBase::getScaleName (type)), type + 2) << type;

    struct Group
    {
        const char* name;
        juce::StringArray members;
    };

    for (const auto& group :
         { Group { "Modes", { "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian" } },
           Group { "Harmonic", { "Harmonic Major", "Harmonic Minor", "Melodic Minor", "Hungarian Minor" } },
           Group { "Pentatonic", { "Pentatonic Major", "Pentatonic Minor", "Hirajoshi" } },
           Group { "Blues", { "Major Blues", "Minor Blues" } },
           Group { "Dominant", { "Phrygian Dominant", "Lydian Dominant", "Super Locrian" } } })
    {
        juce::StringArray found;
        for (const auto& entry : entries)
            if (entry.group == group.name)
                found.add (entry.text);
        // The arrays compare in order, so this also fixes the sequence inside the submenu.
        EXPECT_EQ (found, group.members) << group.name;
    }

    // Melodic Minor is ticked, and so is the submenu that holds it.
    for (const auto& entry : entries)
        EXPECT_EQ (entry.ticked, entry.text == "Melodic Minor" || entry.text == "Harmonic") << entry.text;
}

TEST_F (ScaleControlsPanelTest, AChoicePostsOnceAndDismissingPostsNothing)
{
    panel->performScaleMenuResult (0);
    EXPECT_EQ (log.count ("SCALE_CHANGED"), 0);
    panel->performScaleMenuResult (itemIdOf ("Dorian"));
    EXPECT_EQ (log.count ("SCALE_CHANGED"), 1);
    EXPECT_EQ (panel->scaleTypeButton->getState(), juce::Button::buttonNormal);
}

// A listener of "ScaleType" finds the new notes already in place.
TEST_F (ScaleControlsPanelTest, ChoiceWritesTheNotesThenTheType)
{
    // Runs inside the property write itself, so the notes it copies are those in place at the
    // moment the type changes.
    struct Recorder final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            order.add (property.toString());
            if (property == PitchKeys::scaleType)
                for (size_t k = 0; k < 12; ++k)
                    notesAtType[k] = static_cast<int> (tree[PitchKeys::noteActive[k]]) == 1;
        }
        juce::StringArray order;
        Mask notesAtType {};
    } recorder;

    // JUCE ties a listener to this ValueTree object, not to the data it shares with others, so the
    // object is kept in a variable until the listener is removed.
    auto state = nodeState();
    state.addListener (&recorder);
    panel->performScaleMenuResult (itemIdOf ("Hirajoshi"));
    state.removeListener (&recorder);

    // A note that keeps its value sends no callback, so the number of entries depends on the scale
    // before; the type being last is what counts.
    EXPECT_EQ (recorder.order[recorder.order.size() - 1], "ScaleType");
    EXPECT_EQ (recorder.notesAtType, maskOf ({ 0, 2, 3, 7, 8 }));
    EXPECT_EQ (static_cast<int> (state[PitchKeys::scaleType]), 16);

    panel->performScaleMenuResult (itemIdOf ("Chromatic"));
    EXPECT_EQ (static_cast<int> (state[PitchKeys::scaleType]), -1);
    EXPECT_EQ (notes(), maskOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
}

TEST_F (ScaleControlsPanelTest, RootChoiceWritesTheIndexAndPosts)
{
    EXPECT_EQ (panel->rootDropdown->comboBox->getItemText (1), "C" + juce::String::fromUTF8 ("\xe2\x99\xaf"));
    // Item IDs are the root plus one, since JUCE keeps 0 for no selection: ID 3 writes root 2, and
    // root 11 selects ID 12.
    panel->rootDropdown->comboBox->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleRoot]), 2);
    EXPECT_EQ (log.count ("SCALE_CHANGED"), 1);

    // A root from elsewhere shows without an announcement.
    nodeState().setProperty (PitchKeys::scaleRoot, 11, nullptr);
    EXPECT_EQ (panel->rootDropdown->comboBox->getSelectedId(), 12);
    EXPECT_EQ (log.count ("SCALE_CHANGED"), 1);
}

TEST_F (ScaleControlsPanelTest, ModesEnableTheControlsTheyUse)
{
    struct Case
    {
        int mode;
        bool scale;
        bool readout;
    };

    // Modes 0 and 3 use everything, 1 keeps just the reference readout, and 2 uses neither. The
    // lock button does not depend on the mode.
    for (const auto& c :
         { Case { 0, true, true }, Case { 1, false, true }, Case { 2, false, false }, Case { 3, true, true } })
    {
        setMode (c.mode);
        post ("CARRIER_MODE_CHANGED");
        EXPECT_EQ (panel->rootDropdown->isEnabled(), c.scale) << c.mode;
        EXPECT_EQ (panel->scaleTypeButton->isEnabled(), c.scale) << c.mode;
        EXPECT_EQ (panel->referenceReadout->isEnabled(), c.readout) << c.mode;
        EXPECT_TRUE (panel->lockButton->isEnabled()) << c.mode;
    }
}

TEST_F (ScaleControlsPanelTest, ReferenceReadsAndShowsHertz)
{
    auto& parameter = reference();
    const auto& range = parameter.getCurrentMapping().range;
    // The parameter holds semitones away from 440 Hz, so 0 reads as 440.00 Hz. The host value runs
    // from 0 to 1, hence the conversion through the range.
    parameter.setValueNotifyingHost (static_cast<float> (range.convertTo0to1 (0.0)));
    orvia::test::dispatchPendingMessages();
    auto& look = panel->referenceReadout->readoutLookAndFeel;
    EXPECT_EQ (look.valueToText (static_cast<float> (panel->referenceReadout->slider.getValue()), true), "440.00 Hz");

    panel->referenceReadout->textLabel->setText ("432", juce::sendNotificationSync);
    orvia::test::dispatchPendingMessages();
    // Twelve semitones to the octave: 12 * log2 (432 / 440) is about -0.318. The later check
    // against that number shows that the range did not cut it.
    const auto expected = juce::jlimit (range.start, range.end, 12.0 * std::log2 (432.0 / 440.0));
    EXPECT_NEAR (range.convertFrom0to1 (parameter.getValue()), expected, 1.0e-3);
    EXPECT_NEAR (expected, -0.318, 1.0e-3);
    EXPECT_EQ (look.valueToText (static_cast<float> (panel->referenceReadout->slider.getValue()), true), "432.00 Hz");
    parameter.setValueNotifyingHost (static_cast<float> (range.convertTo0to1 (0.0)));
}

// One click switches every setting of the keyboard panel; a preset then keeps them.
TEST_F (ScaleControlsPanelTest, LockSwitchesEveryKeyboardSettingAndPresetsKeepThem)
{
    auto& session = *processor().getSessionInfo();
    // True when every entry is in the state asked for, so allLocked (false) means that none is
    // locked, not merely that one is open.
    const auto allLocked = [&] (bool locked)
    {
        auto same = true;
        for (const auto& entry : pitchNode().getLockableProperties())
            same = same && session.isPropertyLocked (entry.node, entry.property) == locked;
        for (const auto& id : pitchNode().getLockableParameterIDs())
            same = same && session.isParameterLocked (id) == locked;
        return same;
    };

    // The counts guard the check above, which would pass on empty lists.
    ASSERT_EQ (pitchNode().getLockableProperties().size(), 16);
    ASSERT_EQ (pitchNode().getLockableParameterIDs().size(), 3);
    EXPECT_FALSE (panel->lockButton->getToggleState());

    auto* actions = processor().getPresetManager()->getPresetActions();
    // Taken before the root and the scale are changed, so this preset still holds root 0 and type
    // 0.
    const auto preset = actions->createPresetTree();
    nodeState().setProperty (PitchKeys::scaleRoot, 5, nullptr);
    panel->performScaleMenuResult (itemIdOf ("Locrian"));

    // JUCE delivers a triggered click through the message queue, so the button has not switched
    // until the dispatch.
    panel->lockButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (panel->lockButton->getToggleState());
    EXPECT_TRUE (allLocked (true));
    ASSERT_EQ (log.count ("SCALE_LOCK_CHANGED"), 1);
    EXPECT_TRUE (static_cast<bool> (log.firstArguments[log.received.indexOf ("SCALE_LOCK_CHANGED")]));

    actions->applyPresetTree (preset, false, {}, "Locked", {}, {});
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleRoot]), 5);
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleType]), 8);
    // The root is 5, yet the flags equal the unshifted pattern of type 8: stored notes count from
    // the root, not from C.
    EXPECT_EQ (notes(), TVKScale::kScalePatterns[8]);

    panel->lockButton->triggerClick();
    orvia::test::dispatchPendingMessages();
    EXPECT_TRUE (allLocked (false));
    EXPECT_FALSE (static_cast<bool> (log.firstArguments.getLast()));

    actions->applyPresetTree (preset, false, {}, "Unlocked", {}, {});
    orvia::test::dispatchPendingMessages();
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleRoot]), 0);
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleType]), 0);
}

TEST_F (ScaleControlsPanelTest, LockButtonFollowsLocksSwitchedElsewhere)
{
    auto& session = *processor().getSessionInfo();
    // A single locked property is enough to switch the button on, and releasing it switches the
    // button off. Nothing is dispatched in between, so the button has to follow at once.
    session.setPropertyLocked (24, PitchKeys::scaleRoot, true);
    EXPECT_TRUE (panel->lockButton->getToggleState());
    session.setPropertyLocked (24, PitchKeys::scaleRoot, false);
    EXPECT_FALSE (panel->lockButton->getToggleState());
    session.setPropertyLocked (24, PitchKeys::scaleType, true);
    EXPECT_TRUE (panel->lockButton->getToggleState());
}

// The fixture's panel starts unlocked, so this case builds a processor of its own to see the state
// of a new session. The panel is declared after the processor and is therefore destroyed first.
TEST (ScaleControlsNewSession, StartsLocked)
{
    ORVIA_SKIP_WITHOUT_DISPLAY();
    OrviaAudioProcessor fresh;
    TVKScaleControlsPanel panel (&fresh);
    EXPECT_TRUE (panel.lockButton->getToggleState());
}

TEST_F (ScaleControlsPanelTest, TooltipsAreTheKeyboardPanelTexts)
{
    EXPECT_TRUE (panel->rootDropdown->comboBox->getTooltip().startsWith ("Scale Root\n\n"));
    EXPECT_TRUE (panel->scaleTypeButton->getTooltip().startsWith ("Scale Type\n\nSelect"));
    EXPECT_TRUE (panel->lockButton->getTooltip().startsWith ("Preset Locking\n\n"));
    EXPECT_TRUE (panel->referenceReadout->slider.getTooltip().startsWith ("Reference Frequency\n\n"));
}
} // namespace
