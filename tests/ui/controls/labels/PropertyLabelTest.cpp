/*
 * Drives a property label against the processor's live value tree, comparing the stored property
 * with the text on show. Data goes both ways: tests write the tree and read the label, or type
 * into the label's editor and read the tree. A test normally picks case and binding through
 * bind(), and typeAndPress() carries one edit from opening the editor to its closing. The tree
 * belongs to the processor, not the fixture, so the name is saved before each test and written
 * back after it.
 */
#include <gtest/gtest.h>

#include "constants/TVKMusicalSymbols.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/labels/TVKPropertyLabel.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKFonts.h"

// The property label bound to the first macro's name in its node's state, on
// the real processor.
namespace
{
class PropertyLabelTest : public orvia::test::KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        // An invalid tree ends SetUp here, and GoogleTest then skips the test body.
        ASSERT_TRUE (macroState().isValid());
        savedName = macroState()[nameKey];
        window.addAndMakeVisible (label);
        label.setBounds (0, 0, 160, 20);
    }

    void TearDown() override
    {
        macroState().setProperty (nameKey, savedName, nullptr);
        KitSuite::TearDown();
    }

    static juce::ValueTree& macroState() { return processor().getParameterManager()->getNodeValueTree (macroNode); }

    void bind (int textCase)
    {
        // The case comes first, so the text read on attaching is already shown in it.
        label.setTextCase (textCase);
        label.attachToValueTree (macroNode, nameKey);
    }

    // Opens the editor, types `text` over its contents and hands the editor
    // the key, as the framework delivers it.
    void typeAndPress (const juce::String& text, int key)
    {
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        // A fatal failure leaves only this helper; the calling test still goes on to its own
        // checks.
        ASSERT_NE (editor, nullptr);
        // Without the selection the typed text would be inserted into the old name instead of
        // replacing it.
        editor->selectAll();
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (key));
        // The editor may close only once messages run, so this waits for it to go before the
        // caller reads label or tree.
        EXPECT_TRUE (orvia::test::pumpUntil ([this] { return label.getCurrentTextEditor() == nullptr; }));
    }

    static constexpr int macroNode = 3;
    static inline const juce::Identifier nameKey { "MacroName" };

    juce::var savedName;
    // Declared before the label, so the label is destroyed first and leaves a window that still
    // exists.
    orvia::test::QuietWindow window { { 160, 20 } };
    TVKPropertyLabel label { &processor() };
};

TEST_F (PropertyLabelTest, StartsUnboundEditableBySingleClickWithoutKeyboardFocus)
{
    TVKPropertyLabel fresh (&processor());
    EXPECT_TRUE (fresh.propertyId.isNull());
    EXPECT_TRUE (fresh.watchedTreeIds.isEmpty());
    EXPECT_EQ (fresh.textCase, 0);
    EXPECT_TRUE (fresh.isEditableOnSingleClick());
    EXPECT_FALSE (fresh.isEditableOnDoubleClick());
    // False means that an edit is kept when the focus leaves the editor.
    EXPECT_FALSE (fresh.doesLossOfFocusDiscardChanges());
    EXPECT_FALSE (fresh.getWantsKeyboardFocus());
    EXPECT_EQ (fresh.getJustificationType(), juce::Justification::centred);
    EXPECT_NE (fresh.getCachedComponentImage(), nullptr);
}

// A typed name is stored and shown in the label's text case.
struct TypedCase
{
    const char* name;
    int textCase;
    const char* typed;
    const char* stored;
};

class PropertyLabelTyping : public PropertyLabelTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (PropertyLabelTyping, StoresAndShowsTheTypedNameInItsCase)
{
    const auto row = GetParam();
    bind (row.textCase);

    typeAndPress (row.typed, juce::KeyPress::returnKey);

    EXPECT_EQ (macroState()[nameKey].toString(), row.stored);
    EXPECT_EQ (label.getText(), row.stored);
}

// Case 4 capitalises each word but keeps "LFO" in capitals, and 2 turns everything to upper case.
// The unknown 9 behaves like 0 and leaves the text alone.
INSTANTIATE_TEST_SUITE_P (
    Cases, PropertyLabelTyping,
    ::testing::Values (TypedCase { "titleWithFixedWords", 4, "deep lfo WOBBLE", "Deep LFO Wobble" },
                       TypedCase { "asTyped", 0, "deep lfo WOBBLE", "deep lfo WOBBLE" },
                       TypedCase { "unknownKindAsTyped", 9, "deep lfo WOBBLE", "deep lfo WOBBLE" },
                       TypedCase { "upper", 2, "Sub bass", "SUB BASS" }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST_F (PropertyLabelTest, ANameChangedElsewhereShowsAtOnceInItsCase)
{
    bind (4);
    // No messages are pumped before the check, so the label has to follow the tree within this
    // call.
    macroState().setProperty (nameKey, "wide hz SWEEP", nullptr);
    EXPECT_EQ (label.getText(), "Wide Hz Sweep");
    // Only the shown text is cased.
    EXPECT_EQ (macroState()[nameKey].toString(), "wide hz SWEEP");
}

TEST_F (PropertyLabelTest, EscapeRestoresTheTextAndWritesNothing)
{
    bind (4);
    macroState().setProperty (nameKey, "Lead", nullptr);

    typeAndPress ("other name", juce::KeyPress::escapeKey);

    EXPECT_EQ (macroState()[nameKey].toString(), "Lead");
    EXPECT_EQ (label.getText(), "Lead");
}

TEST_F (PropertyLabelTest, TheSameCaseAgainRereadsNothingAnotherRereadsTheProperty)
{
    macroState().setProperty (nameKey, "Mixed Name", nullptr);
    bind (0);
    // A marker that differs from the property: a reread in case 0 would bring back "Mixed Name",
    // while case 1 has to reread and gives "mixed name".
    label.setText ("shown", juce::dontSendNotification);

    label.setTextCase (0);
    EXPECT_EQ (label.getText(), "shown");

    label.setTextCase (1);
    EXPECT_EQ (label.getText(), "mixed name");
}

TEST_F (PropertyLabelTest, AMissingPropertyShowsNothing)
{
    // The old text proves that attaching to a missing property clears the label.
    label.setText ("old", juce::dontSendNotification);
    label.attachToValueTree (macroNode, juce::Identifier ("NoSuchName"));
    EXPECT_EQ (label.getText(), "");
}

TEST_F (PropertyLabelTest, EditorTakesTheKitFontTheLabelsJustificationAndSpellsSigns)
{
    bind (0);
    macroState().setProperty (nameKey, "E" + TVKConstants::flatGlyph + " Lead", nullptr);
    label.setFont (TVKFonts::inter14());
    label.setJustificationType (juce::Justification::centredLeft);

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Eb Lead");
    // The label has inter14, so the editor's font is its own choice, whereas the justification is
    // taken from the label.
    EXPECT_EQ (editor->getFont(), TVKFonts::inter10());
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centredLeft);
    // True discards the editor's contents, so the spelled-out "Eb Lead" is not written back.
    label.hideEditor (true);
}

// Without a binding a typed text is only shown.
TEST_F (PropertyLabelTest, UnboundLabelKeepsTheTypedTextOnly)
{
    label.setTextCase (2);
    typeAndPress ("free", juce::KeyPress::returnKey);
    EXPECT_EQ (label.getText(), "FREE");
}
} // namespace
