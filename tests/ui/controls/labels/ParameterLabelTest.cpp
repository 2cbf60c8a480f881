/*
 * Checks the text a TVKParameterLabel shows against what the bound parameter itself reports, so no
 * parameter name or value format is written into the tests. The fixture picks a suitable parameter
 * by probing the processor, and the tests then bind the label, change locks, modulators or values,
 * and read the label back. Changes reach the label through the message queue, so the helpers
 * deliver pending messages before they return. Tear-down undoes connections, locks and values on
 * the processor, which the tests change directly.
 */
#include <memory>

#include <gtest/gtest.h>

#include "constants/TVKMusicalSymbols.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "services/TVKSessionInfo.h"
#include "ui/controls/knobs/KnobTestSupport.h"
#include "ui/controls/labels/TVKParameterLabel.h"
#include "ui/kit/KitMouseEvents.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/kit/TVKFonts.h"

// The parameter label on the real processor: names, value texts, locks, the
// modulation previews and typed values.
namespace
{
class ParameterLabelTest : public orvia::test::KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can use index
        // without checking it.
        index = findContinuousModulatable();
        ASSERT_GE (index, 0);
    }

    void TearDown() override
    {
        // Tear-down also runs after a failed set-up, when index is still -1 and there is nothing
        // to undo.
        if (index >= 0)
        {
            // The depth modulator sits on the amount modulator's connection, so it is taken off
            // while that connection still exists.
            if (depthConnected)
                (void) manager().disconnectDepthModulator (index, depthSource, amountModulator);

            // Asks the manager what is connected, so a test need not record its plain connections
            // for clean-up.
            for (const auto m : manager().getConnectedModulators (index))
                (void) manager().disconnectModulator (index, m);

            // frequencyIndex stays -1 except in the typing tests, and the check below skips it
            // then.
            for (const auto p : { index, frequencyIndex })
                if (p >= 0)
                {
                    setLocked (p, false);
                    auto& bound = parameterAt (p);
                    bound.setValueNotifyingHost (bound.getDefaultValue());
                }
        }

        // Outside the check on index, so it happens for every test. The messages are delivered
        // before the base class tears down, while the label, a member of the fixture, still
        // exists.
        manager().highlightState->resetSelectedModulator();
        orvia::test::dispatchPendingMessages();
        KitSuite::TearDown();
    }

    static TVKModulationManager& manager() { return *processor().getModulationManager(); }
    // Dereferences without a check, so p must be an index that holds a parameter. The two search
    // functions below test for null before they return one.
    static TVKParameter& parameterAt (int p) { return *processor().getParameterManager()->getParameter (p); }

    // Locks are kept by parameter ID, not by index. Delivering the messages here lets a caller
    // read the label's text on its next line.
    static void setLocked (int p, bool locked)
    {
        processor().getSessionInfo()->setParameterLocked (TVKConstants::getParameterID (p), locked);
        orvia::test::dispatchPendingMessages();
    }

    // Takes a value from 0 to 1 and bypasses setValueNotifyingHost, unlike the reset in TearDown.
    static void setValue (int p, float value)
    {
        parameterAt (p).setValue (value);
        orvia::test::dispatchPendingMessages();
    }

    // A parameter both test modulators reach whose value texts tell the
    // values the cases use apart.
    static int findContinuousModulatable()
    {
        for (int p = 0; p < TVKConstants::numHostParameters; ++p)
        {
            auto* parameter = processor().getParameterManager()->getParameter (p);

            // The null test comes first, so the later conditions can rely on the pointer.
            if (parameter == nullptr || ! parameter->getSpec().isModulatable ||
                ! manager().canConnect (p, amountModulator) || ! manager().canConnect (p, depthSource))
                continue;

            juce::StringArray texts;

            // Duplicates are dropped, so the count reaches eight only if every value has its own
            // text. A two-state parameter would give two and be passed over. A new case that tells
            // other values apart by their text needs them added here.
            for (auto v : { 0.0f, 0.2f, 0.3f, 0.5f, 0.7f, 0.8f, 0.9f, 1.0f })
                texts.addIfNotAlreadyThere (parameter->getText (v, 0));

            // Must equal the number of values in the list above.
            if (texts.size() == 8)
                return p;
        }

        return -1;
    }

    // A frequency parameter whose range holds 440 Hz.
    static int findFrequencyParameter()
    {
        for (int p = 0; p < TVKConstants::numHostParameters; ++p)
            if (auto* parameter = processor().getParameterManager()->getParameter (p))
            {
                const auto& range = parameter->getCurrentMapping().range;

                // The last condition is a round trip: "440" is turned into a normalised value and
                // back into text, which must still contain 440. This rejects a parameter whose
                // display is too coarse, or switches unit, at that frequency. The "Hz" ending also
                // accepts "kHz" at the middle position.
                if (range.start < 440.0 && range.end > 440.0 && parameter->getText (0.5f, 0).endsWith ("Hz") &&
                    parameter->getText (parameter->getValueForText ("440"), 0).contains ("440"))
                    return p;
            }

        return -1;
    }

    // Modulator 0 drives the parameter; modulator 1 drives the depth of that connection. The
    // parameter search requires that both can connect.
    static constexpr int amountModulator = 0;
    static constexpr int depthSource = 1;

    int index = -1;
    int frequencyIndex = -1;
    // Set by the preview test once it adds a depth modulator, so that TearDown removes it.
    bool depthConnected = false;
    // Built with the fixture, before SetUp runs, so processor() must already be usable at that
    // point.
    TVKParameterLabel label { &processor() };
};

TEST_F (ParameterLabelTest, StartsUnboundEditableBySingleClickWithoutKeyboardFocus)
{
    EXPECT_EQ (label.parameterIndex, -1);
    EXPECT_EQ (label.displayMode, 0);
    EXPECT_TRUE (label.fixedText.isEmpty());
    EXPECT_TRUE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    // Losing focus therefore commits the typed text, which the clickElsewhere typing case depends
    // on.
    EXPECT_FALSE (label.doesLossOfFocusDiscardChanges());
    EXPECT_FALSE (label.getWantsKeyboardFocus());
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_NE (label.getCachedComponentImage(), nullptr);
}

// Name and value texts, with the lock's brackets. The lock changes after the
// mode is set, so the label follows the lock through its parameter hook.
enum class Shown
{
    fixedText,
    shortName,
    valueText,
    // The one kind for which the test accepts an empty expected text.
    nothing
};

// One row of the name and value cases. The name becomes part of the test's name, so it must be
// unique and made of letters and digits. An empty fixedText means none is set, and locked applies
// to the fixture's parameter even when the label is not bound to it.
struct NameCase
{
    const char* name;
    const char* fixedText;
    int mode;
    bool bound;
    bool locked;
    Shown shown;
    bool bracketed;
};

class ParameterLabelNames : public ParameterLabelTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P (ParameterLabelNames, ShowsTheNameOrValueBracketedWhenLocked)
{
    const auto row = GetParam();

    if (row.bound)
        label.setParameter (index);

    label.setFixedText (row.fixedText);
    label.setDisplayMode (row.mode, -1, 1.0f);
    setLocked (index, row.locked);

    auto& parameter = parameterAt (index);
    // Worked out from the parameter at hand, since the search decides which one is used.
    const auto text = row.shown == Shown::fixedText   ? juce::String (row.fixedText)
                      : row.shown == Shown::shortName ? parameter.getSpec().shortName
                      : row.shown == Shown::valueText ? parameter.getText (parameter.getValue(), 0)
                                                      : juce::String();
    // An empty name or value text would let a blank label pass, so it stops the test here.
    ASSERT_TRUE (row.shown == Shown::nothing || text.isNotEmpty());
    EXPECT_EQ (label.getText(), row.bracketed ? "[" + text + "]" : text);
    // The mode is kept as given even when the label falls back: mode 9 shows the name but still
    // reads 9.
    EXPECT_EQ (label.displayMode, row.mode);
}

// Mode 0 shows the name and mode 1 the value. Fixed text replaces the name but not the value, so
// "Wet" is absent from the bound rows in mode 1. Without a parameter there is no value, so modes 1
// and 2 fall back to the fixed text, and a lock adds no brackets.
INSTANTIATE_TEST_SUITE_P (
    Cases, ParameterLabelNames,
    ::testing::Values (NameCase { "fixedText", "Wet", 0, true, false, Shown::fixedText, false },
                       NameCase { "fixedTextLocked", "Wet", 0, true, true, Shown::fixedText, true },
                       NameCase { "value", "Wet", 1, true, false, Shown::valueText, false },
                       NameCase { "valueLocked", "Wet", 1, true, true, Shown::valueText, true },
                       NameCase { "shortName", "", 0, true, false, Shown::shortName, false },
                       NameCase { "shortNameLocked", "", 0, true, true, Shown::shortName, true },
                       NameCase { "unknownModeIsTheName", "", 9, true, false, Shown::shortName, false },
                       NameCase { "unboundValueIsTheFixedText", "Wet", 1, false, true, Shown::fixedText, false },
                       NameCase { "unboundWithoutTextIsEmpty", "", 0, false, true, Shown::nothing, false },
                       NameCase { "unboundPreviewIsTheFixedText", "In", 2, false, false, Shown::fixedText, false }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParameterLabelTest, EmptyFixedTextGivesTheNameBackInTheModeInUse)
{
    label.setParameter (index);
    label.setDisplayMode (0, -1, 1.0f);
    label.setFixedText ("Out");
    EXPECT_EQ (label.getText(), "Out");

    // No call to setDisplayMode follows, so clearing the text has to refresh the label by itself.
    label.setFixedText ({});
    EXPECT_EQ (label.getText(), parameterAt (index).getSpec().shortName);
}

TEST_F (ParameterLabelTest, ValueTextFollowsTheParameter)
{
    label.setParameter (index);
    label.setDisplayMode (1, -1, 1.0f);

    // The search guarantees different texts for 0.2 and 0.9, so a label stuck on the first value
    // fails the second check.
    setValue (index, 0.2f);
    EXPECT_EQ (label.getText(), parameterAt (index).getText (0.2f, 0));
    setValue (index, 0.9f);
    EXPECT_EQ (label.getText(), parameterAt (index).getText (0.9f, 0));
}

// Modes 2 and 3: the value the connection would drive the parameter to,
// limited to the range, never bracketed (every row is locked).
struct PreviewCase
{
    // Values are normalised from 0 to 1, while amount may be negative. depthRange counts only when
    // depthInput is set, and scale has an effect only in mode 3.
    const char* name;
    float value;
    float amount;
    bool depthInput;
    float depthRange;
    int mode;
    float scale;
    float expected;
};

class ParameterLabelPreview : public ParameterLabelTest, public ::testing::WithParamInterface<PreviewCase>
{
};

TEST_P (ParameterLabelPreview, ShowsTheModulatedValueText)
{
    const auto row = GetParam();
    manager().connectModulator (index, amountModulator, false);
    manager().setModulationAmount (index, amountModulator, row.amount);

    if (row.depthInput)
    {
        manager().connectDepthModulator (index, depthSource, amountModulator, false, false);
        depthConnected = true;
        manager().setDepthModulationRange (index, amountModulator, row.depthRange);
    }

    label.setParameter (index);
    setValue (index, row.value);
    setLocked (index, true);
    // Comes after the value is set, because a later value change would replace the preview with
    // the name.
    label.setDisplayMode (row.mode, amountModulator, row.scale);

    EXPECT_EQ (label.getText(), parameterAt (index).getText (row.expected, 0));
    EXPECT_EQ (label.displayMode, row.mode);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ParameterLabelPreview,
    ::testing::Values (PreviewCase { "limitedAtTheTop", 0.8f, 0.3f, false, 0.0f, 2, 1.0f, 1.0f },
                       PreviewCase { "negativeAmount", 0.8f, -0.5f, false, 0.0f, 2, 1.0f, 0.3f },
                       PreviewCase { "limitedAtTheBottom", 0.2f, -0.5f, false, 0.0f, 2, 1.0f, 0.0f },
                       PreviewCase { "depthRangeNotAmount", 0.5f, 0.1f, true, 0.3f, 2, 1.0f, 0.8f },
                       PreviewCase { "scaledInMode3", 0.5f, 0.4f, false, 0.0f, 3, 0.5f, 0.7f },
                       PreviewCase { "scaledDepthRange", 0.5f, 0.1f, true, 0.4f, 3, 0.5f, 0.7f },
                       PreviewCase { "scaleIgnoredInMode2", 0.5f, 0.4f, false, 0.0f, 2, 0.5f, 0.9f }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParameterLabelTest, PreviewWithoutModulatorOrAfterAValueChangeShowsTheName)
{
    manager().connectModulator (index, amountModulator, false);
    manager().setModulationAmount (index, amountModulator, 0.3f);
    label.setParameter (index);
    const auto name = parameterAt (index).getSpec().shortName;

    // Modulator -1 means none, so there is nothing to preview although a connection exists.
    label.setDisplayMode (2, -1, 1.0f);
    EXPECT_EQ (label.getText(), name);

    label.setDisplayMode (3, amountModulator, 0.5f);
    // Proves that a preview was showing, so the name seen below is a real change back.
    ASSERT_NE (label.getText(), name);
    // Until the container asks again.
    setValue (index, 0.4f);
    EXPECT_EQ (label.getText(), name);
    // The mode outlives the preview, so displayMode alone does not tell which text is showing.
    EXPECT_EQ (label.displayMode, 3);
}

// Sharp and flat signs cannot be typed: the editor offers them as letters,
// centred, in the label's font.
class ParameterLabelAccidentals : public ParameterLabelTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (ParameterLabelAccidentals, EditorSpellsTheSignsInLetters)
{
    const juce::String letter (GetParam());
    const auto glyph = letter == "#" ? TVKConstants::sharpGlyph : TVKConstants::flatGlyph;
    orvia::test::QuietWindow window ({ 120, 30 });
    label.setBounds (0, 0, 120, 20);
    label.setFont (TVKFonts::inter12());
    window.addAndMakeVisible (label);
    // For the "#" row the label holds F, the sharp sign and 3, and the editor must open with
    // "F#3".
    label.setFixedText ("F" + glyph + "3");

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "F" + letter + "3");
    EXPECT_EQ (editor->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (editor->getFont(), TVKFonts::inter12());
    // Passing true discards the editor's contents, so nothing is committed on closing.
    label.hideEditor (true);
}

// Test names cannot contain "#", so the rows are named by word.
INSTANTIATE_TEST_SUITE_P (Signs, ParameterLabelAccidentals, ::testing::Values ("#", "b"),
                          [] (const auto& row) { return std::string (row.param[0] == '#' ? "sharp" : "flat"); });

// Typing a value: one change gesture on the host, then the value text while
// the pointer is still over the label, else the name.
enum class Commit
{
    returnKey,
    clickElsewhere
};

struct TypingCase
{
    const char* name;
    Commit commit;
    bool pointerStaysOver;
    int expectedMode;
};

class ParameterLabelTyping : public ParameterLabelTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P (ParameterLabelTyping, TypedValueIsSetInOneGesture)
{
    const auto row = GetParam();
    frequencyIndex = findFrequencyParameter();
    ASSERT_GE (frequencyIndex, 0);
    auto& parameter = parameterAt (frequencyIndex);
    // Starts away from 440 so that typing it is a real change. It is set before the host log is
    // attached and so does not appear among the logged entries.
    parameter.setValueNotifyingHost (parameter.getValueForText ("1000"));
    orvia::test::dispatchPendingMessages();

    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    orvia::test::DesktopWindow window ({ 300, 300, 240, 60 });
    juce::TextButton other ("Other");
    // Starts at x 160, clear of the label, which ends at 130, so a pointer on this button has left
    // the label.
    other.setBounds (160, 10, 70, 30);
    window.addAndMakeVisible (other);
    label.setBounds (10, 10, 120, 30);
    window.addAndMakeVisible (label);
    label.setParameter (frequencyIndex);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return window.getPeer()->isFocused(); }));

    ASSERT_TRUE (orvia::test::movePointerOnto (label, label.localPointToGlobal (label.getLocalBounds().getCentre())));
    orvia::test::WindowMouse mouse;
    mouse.click (label);
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return label.getCurrentTextEditor() != nullptr; }));
    auto* editor = label.getCurrentTextEditor();
    // The return key is later sent to the window, not to the editor, so the editor must hold the
    // focus to receive it.
    ASSERT_TRUE (orvia::test::pumpUntil ([&] { return editor->hasKeyboardFocus (false); }));

    orvia::test::HostLog host;
    parameter.addListener (&host);
    editor->selectAll();
    editor->insertTextAtCaret ("440");
    orvia::test::dispatchPendingMessages();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr) << "committed while typing";

    if (! row.pointerStaysOver)
        ASSERT_TRUE (
            orvia::test::movePointerOnto (other, other.localPointToGlobal (other.getLocalBounds().getCentre())));

    if (row.commit == Commit::returnKey)
        window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    else
        mouse.click (other);

    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return label.getCurrentTextEditor() == nullptr; }));
    orvia::test::dispatchPendingMessages();
    parameter.removeListener (&host);

    const auto expected = parameter.getValueForText ("440");
    EXPECT_FLOAT_EQ (parameter.getValue(), expected);
    // Exactly three entries are expected: gesture begin, one value, gesture end. The check is
    // fatal because the lines below index into them.
    ASSERT_EQ (host.entries.size(), 3u);
    EXPECT_TRUE (host.entries[0].gesture && host.entries[0].begins);
    EXPECT_FALSE (host.entries[1].gesture);
    EXPECT_FLOAT_EQ (host.entries[1].value, expected);
    EXPECT_TRUE (host.entries[2].gesture && ! host.entries[2].begins);

    EXPECT_EQ (label.displayMode, row.expectedMode);
    EXPECT_EQ (label.getText(),
               row.expectedMode == 1 ? parameter.getText (expected, 0) : parameter.getSpec().shortName);
}

// Pointer position, not the way of committing, decides the mode: return over the label gives the
// value in mode 1, while return after leaving gives the name in mode 0, as does a click on the
// other button.
INSTANTIATE_TEST_SUITE_P (Cases, ParameterLabelTyping,
                          ::testing::Values (TypingCase { "returnOverTheLabel", Commit::returnKey, true, 1 },
                                             TypingCase { "returnAfterLeaving", Commit::returnKey, false, 0 },
                                             TypingCase { "clickElsewhere", Commit::clickElsewhere, false, 0 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (ParameterLabelTest, EscapeKeepsTheValueAndText)
{
    auto& parameter = parameterAt (index);
    label.setParameter (index);
    setValue (index, 0.3f);
    const auto before = label.getText();
    orvia::test::QuietWindow window ({ 120, 30 });
    label.setBounds (0, 0, 120, 20);
    window.addAndMakeVisible (label);

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("0.9", false);
    // Handed straight to the editor, so the window needs no keyboard focus.
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return label.getCurrentTextEditor() == nullptr; }));

    // Still 0.3, so the typed 0.9 was dropped and not written to the parameter.
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.3f);
    EXPECT_EQ (label.getText(), before);
}

TEST_F (ParameterLabelTest, UnboundLabelTypedIntoChangesOnlyTheDisplay)
{
    orvia::test::QuietWindow window ({ 120, 30 });
    label.setBounds (0, 0, 120, 20);
    window.addAndMakeVisible (label);
    label.setFixedText ("Mod");

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("12", false);
    // Calls the label's return handler directly. The editor must be gone when it returns, as no
    // messages are pumped before the check.
    label.textEditorReturnKeyPressed (*editor);

    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    // With no parameter to receive it, the typed "12" is dropped and the fixed text comes back.
    EXPECT_EQ (label.getText(), "Mod");
}
} // namespace
