/*
 * Checks what a label shows and paints: hover colour, hidden text parts, brackets for locked
 * parameters, capitals, the coloured prefix and the editor that opens in place. Rules about the
 * text are read through getShownText(), while rules about colour and position are read from pixels
 * of a snapshot or a rendered image. The lock tests reach the label through a dropdown's combo box
 * and switch the lock in the processor's session info, where it has to be cleared again at the
 * end. The hover test moves the real pointer, so it must hold the pointer lock and have a window
 * on the display.
 */
#include <gtest/gtest.h>

#include "KitImageProbes.h"
#include "KitTestSupport.h"
#include "constants/TVKParameterIdentifiers.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKDropdown.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKLabel.h"

namespace
{
using orvia::test::KitSuite;

class LabelTest : public KitSuite
{
protected:
    // Finds the text box by its type among the combo box's direct children and returns the first
    // match, or null if there is none, which is why the tests assert the result before using it.
    // The pointer is borrowed: the label goes away with the dropdown.
    static TVKLabel* textBoxOf (TVKDropdown& dropdown)
    {
        for (auto* child : dropdown.comboBox->getChildren())
            if (auto* label = dynamic_cast<TVKLabel*> (child))
                return label;

        return nullptr;
    }
};

// Hover darkening: only while the label and all its ancestors are enabled.
struct HoverCase
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    bool darkenTextOnHover;
    bool labelEnabled;
    bool parentEnabled;
    // ARGB of the fully covered text pixels while the pointer is over the label.
    juce::uint32 expected;
};

class LabelHover : public LabelTest, public ::testing::WithParamInterface<HoverCase>
{
};

// Takes two snapshots of the same label, first with the pointer on it and then with the pointer on
// the parent beside it. The second must give the plain colour in each row, so a label that stayed
// dark after the pointer left would fail too.
TEST_P (LabelHover, HoveredTextDarkensOnlyWhenEnabled)
{
    const auto param = GetParam();
    // Other shards share the display's one pointer.
    orvia::test::PointerLock pointerLock;
    // Without the lock another process could move the pointer between a move and its snapshot, so
    // the test stops here. The lock is declared before the window and is therefore released after
    // it is gone.
    ASSERT_TRUE (pointerLock.isHeld());
    orvia::test::QuietWindow window ({ 240, 80 });
    juce::Component parent;
    // Fills the window and leaves a strip around the label, so that the pointer can later rest on
    // the parent without touching the label.
    parent.setBounds (0, 0, 240, 80);
    window.addAndMakeVisible (parent);
    TVKLabel label (&processor());
    label.setFont (TVKFonts::inter40()); // stems wide enough for fully covered pixels
    label.setText ("HH", juce::dontSendNotification);
    label.setBounds (20, 10, 200, 60);
    label.darkenTextOnHover = param.darkenTextOnHover;
    parent.addAndMakeVisible (label);
    label.setEnabled (param.labelEnabled);
    // Disables an ancestor while the label's own flag stays as it was. JUCE's isEnabled() is false
    // for a component as soon as one of its parents is disabled.
    parent.setEnabled (param.parentEnabled);

    // The middle of the 200 x 60 label, turned into screen coordinates because the pointer lives
    // there.
    ASSERT_TRUE (orvia::test::movePointerOnto (label, label.localPointToGlobal (juce::Point<int> (100, 30))));
    const auto ink = orvia::test::solidInkColour (orvia::test::freshSnapshot (label));
    EXPECT_EQ (ink.getARGB(), param.expected) << ink.toString();

    // Away from the label the text is never darkened.
    ASSERT_TRUE (orvia::test::movePointerOnto (parent, parent.localPointToGlobal (juce::Point<int> (5, 5))));
    // The label starts at (20, 10) in the parent, so (5, 5) lies outside it.
    EXPECT_EQ (orvia::test::solidInkColour (orvia::test::freshSnapshot (label)).getARGB(), 0xFF6F788Au);
}

// The first row meets all the conditions and each other row drops one of them. The darkened colour
// has about 0.71 of each plain channel: red 111 becomes 79, green 120 becomes 85, blue 138 becomes
// 98.
INSTANTIATE_TEST_SUITE_P (Cases, LabelHover,
                          ::testing::Values (HoverCase { "darkened", true, true, true, 0xFF4F5562 },
                                             HoverCase { "labelDisabled", true, false, true, 0xFF6F788A },
                                             HoverCase { "parentDisabled", true, true, false, 0xFF6F788A },
                                             HoverCase { "notAsked", false, true, true, 0xFF6F788A }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Both occurrences of "Lo" have to go, not just the first, while the hyphens around them stay.
TEST_F (LabelTest, HiddenPartsGoEverywhereBeforeBracketsAreAdded)
{
    TVKLabel plain (&processor());
    plain.setText ("Lo-Hi-Lo", juce::dontSendNotification);
    plain.hiddenTextParts = { "Lo" };
    EXPECT_EQ (plain.getShownText(), "-Hi-");

    // In a locked dropdown the brackets come after: a hidden "]" cannot remove them.
    const auto index = 0;
    const auto id = TVKConstants::getParameterID (index);
    TVKDropdown dropdown (&processor());
    dropdown.comboBox->addItemList ({ "Lo]Major]Lo" }, 1);
    dropdown.comboBox->setSelectedId (1, juce::dontSendNotification);
    dropdown.comboBox->setParameter (index);
    // Selected once more after setParameter(), so that the text under test does not depend on what
    // binding the parameter does to the selection.
    dropdown.comboBox->setSelectedId (1, juce::dontSendNotification);
    auto* box = textBoxOf (dropdown);
    ASSERT_NE (box, nullptr);
    // Worked through: "Lo]Major]Lo" loses "Lo" and becomes "]Major]", loses "]" and becomes
    // "Major", and then gets its brackets. With the brackets added first, the closing one would be
    // removed as well and "[Major" would be left.
    box->hiddenTextParts = { "Lo", "]" };
    processor().getSessionInfo()->setParameterLocked (id, true);
    EXPECT_EQ (box->getShownText(), "[Major]");
    // The lock is kept in the session info and not in the dropdown, so it would outlast this
    // dropdown if it were not cleared.
    processor().getSessionInfo()->setParameterLocked (id, false);
}

// The text box of a dropdown whose property is unlocked but whose parameter
// is locked: brackets, unless the dropdown's lock menu is off.
TEST_F (LabelTest, LockedParameterShowsBracketsOnlyWithTheLockMenu)
{
    const auto index = 0;
    const auto id = TVKConstants::getParameterID (index);
    TVKDropdown dropdown (&processor());
    dropdown.setSize (200, 24);
    dropdown.comboBox->addItemList ({ "Off", "On" }, 1);
    dropdown.comboBox->attachToValueTree (101010101, "KIT_TEST_DROPDOWN");
    dropdown.comboBox->setParameter (index);
    // Ids count from the 1 given to addItemList(), so 2 selects "On".
    dropdown.comboBox->setSelectedId (2, juce::dontSendNotification);
    auto* box = textBoxOf (dropdown);
    ASSERT_NE (box, nullptr);

    EXPECT_EQ (box->getShownText(), "On");
    processor().getSessionInfo()->setParameterLocked (id, true);
    // No text is set between these checks: the same label must give a new answer once the lock,
    // and then the menu flag, has changed.
    EXPECT_EQ (box->getShownText(), "[On]");
    dropdown.comboBox->lockMenuEnabled = false;
    EXPECT_EQ (box->getShownText(), "On");
    processor().getSessionInfo()->setParameterLocked (id, false);
}

// The two texts behave differently. Capitals for the value are made on the way out, so "minor"
// comes back when the flag is cleared; the prefix is itself overwritten with "KEY" by then, and
// its original spelling is lost.
TEST_F (LabelTest, PrefixStaysUpperCaseAfterCapitalsAreCleared)
{
    TVKLabel label (&processor());
    label.setSize (100, 20);
    label.setText ("minor", juce::dontSendNotification);
    label.prefixText = "key";
    label.upperCase = true;
    EXPECT_EQ (label.getShownText(), "MINOR");
    label.upperCase = false;
    EXPECT_EQ (label.getShownText(), "minor");
    EXPECT_EQ (label.prefixText, "KEY");
}

// The prefix in its colour, two spaces, then the
// value; an empty value leaves the prefix drawn.
TEST_F (LabelTest, PrefixPrecedesTheValueByTwoSpaces)
{
    // Two colours far apart, so that the prefix and the value can each be located in the picture
    // by colour alone.
    const juce::Colour prefixColour (0xFFFF4647), valueColour (0xFF22D47E);
    // Builds a new label for each text, so nothing carries over from one picture to the next.
    const auto render = [&] (const juce::String& text)
    {
        TVKLabel label (&processor());
        label.setFont (TVKFonts::inter40());
        label.setJustificationType (juce::Justification::centredLeft);
        label.setSize (300, 60);
        label.prefixText = "A";
        label.prefixColour = prefixColour;
        label.textColour = valueColour;
        label.setText (text, juce::dontSendNotification);
        return orvia::test::freshSnapshot (label);
    };

    const auto alone = render ({});
    EXPECT_FALSE (orvia::test::areaOfColour (alone, prefixColour).isEmpty());
    EXPECT_TRUE (orvia::test::areaOfColour (alone, valueColour).isEmpty());

    const auto both = render ("B");
    const auto prefix = orvia::test::areaOfColour (both, prefixColour);
    const auto value = orvia::test::areaOfColour (both, valueColour);
    ASSERT_FALSE (prefix.isEmpty());
    ASSERT_FALSE (value.isEmpty());
    // Two spaces wide, give or take the letters' side bearings.
    const auto spaces = TVKFonts::inter40().getStringWidthFloat ("  ");
    // Measures from the right edge of the "A" ink to the left edge of the "B" ink. If two spaces
    // were 20 px wide, gaps between 18 and 28 px would pass; a single space or a missing one would
    // fall short.
    EXPECT_GT (value.getX() - prefix.getRight(), spaces - 2.0f);
    EXPECT_LT (value.getX() - prefix.getRight(), spaces + 8.0f);
}

TEST_F (LabelTest, TheEditorCoversTheLabelAndOffersNoMenu)
{
    // JUCE asks for keyboard focus when a label's editor opens, and a component can take that only
    // while it is showing on a window.
    orvia::test::QuietWindow window ({ 200, 40 });
    TVKLabel label (&processor());
    label.setText ("Name", juce::dontSendNotification);
    label.setBounds (10, 5, 150, 24);
    window.addAndMakeVisible (label);
    label.showEditor();

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The editor is a child of the label, so full cover means (0, 0, 150, 24) in the label's own
    // coordinates, not its place in the window.
    EXPECT_EQ (editor->getBounds(), label.getLocalBounds());
    EXPECT_EQ (editor->getLeftIndent(), 0);
    EXPECT_EQ (editor->getTopIndent(), 0);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId).getARGB(), 0xFFF2F2F5u);

    // The label itself draws nothing while its editor is open.
    EXPECT_EQ (
        orvia::test::countInked (orvia::test::renderImage (150, 24, [&] (juce::Graphics& g) { label.paint (g); })), 0);

    // A right press is what normally opens a text editor's cut and paste menu. closeMenus() must
    // then find nothing to close.
    editor->mouseDown (orvia::test::rightPressOn (*editor, { 20.0f, 10.0f }));
    EXPECT_FALSE (orvia::test::closeMenus());
    // Closes the editor and discards its contents; the label owns it, so `editor` must not be used
    // after this.
    label.hideEditor (true);
}

// The open editor is the kit's dark field: a pill in 0xFF282C33 with a caret
// in 0xFFC9C9D2.
TEST_F (LabelTest, EditorFieldIsADarkPill)
{
    TVKLabel label (&processor());
    const auto image =
        orvia::test::renderImage (100, 24,
                                  [&] (juce::Graphics& g)
                                  {
                                      juce::TextEditor editor;
                                      label.labelLookAndFeel.fillTextEditorBackground (g, 100, 24, editor);
                                  });
    // The middle of the 100 x 24 field, well away from the round ends.
    EXPECT_TRUE (orvia::test::coloursMatch (image.getPixelAt (50, 12), juce::Colour (0xFF282C33)));
    EXPECT_LT (orvia::test::alphaAt (image, 1, 1), 128); // the rounded corner

    juce::Component owner;
    // The look-and-feel hands over ownership of the caret, so it is held in a unique_ptr. It is
    // declared after its owner and so is destroyed first.
    std::unique_ptr<juce::CaretComponent> caret (label.labelLookAndFeel.createCaretComponent (&owner));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xFFC9C9D2u);
}
} // namespace
