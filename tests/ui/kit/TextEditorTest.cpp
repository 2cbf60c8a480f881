#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "KitMouseEvents.h"
#include "StubProcessorInterface.h"
#include "TestEnvironment.h"
#include "ui/kit/TVKTextEditor.h"

// Text fields in a window of the virtual display beside a button that takes
// the keyboard: which of them has it after clicks and keys.
namespace
{
class TextEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 100, 100, 300, 120 });
        other.setWantsKeyboardFocus (true);
        other.setBounds (10, 10, 60, 24);
        window->addAndMakeVisible (other);

        for (auto* field : { &first, &second })
        {
            field->editor.setText ("Preset name", false);
            window->addAndMakeVisible (*field);
        }

        first.setBounds (80, 10, 100, 24);
        second.setBounds (190, 10, 100, 24);
        ASSERT_TRUE (orvia::test::pumpUntil ([this] { return window->getPeer()->isFocused(); }));
        other.grabKeyboardFocus();
        ASSERT_TRUE (other.hasKeyboardFocus (false));
    }

    void TearDown() override { window.reset(); }

    void pressKey (const juce::KeyPress& key)
    {
        window->getPeer()->handleKeyPress (key);
        orvia::test::dispatchPendingMessages();
    }

    orvia::test::StubProcessorInterface processor;
    std::unique_ptr<orvia::test::DesktopWindow> window;
    juce::TextButton other { "Other" };
    TVKTextEditor first { &processor };
    TVKTextEditor second { &processor };
    orvia::test::WindowMouse mouse;
};

TEST_F (TextEditorTest, TabNeverLandsInAFieldThatWasNotClicked)
{
    for (int i = 0; i < 4; ++i)
    {
        pressKey (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_FALSE (first.editor.hasKeyboardFocus (false)) << i;
        EXPECT_FALSE (second.editor.hasKeyboardFocus (false)) << i;
    }
}

TEST_F (TextEditorTest, ClickSelectsTheWholeTextAndTakesTheKeyboard)
{
    mouse.click (first.editor);
    orvia::test::dispatchPendingMessages();

    EXPECT_TRUE (first.editor.hasKeyboardFocus (false));
    EXPECT_EQ (first.editor.getHighlightedRegion(), juce::Range<int> (0, first.editor.getText().length()));
    EXPECT_FALSE (second.editor.hasKeyboardFocus (false));
}

TEST_F (TextEditorTest, ClickElsewhereEndsEditing)
{
    mouse.click (first.editor);
    ASSERT_TRUE (first.editor.hasKeyboardFocus (false));

    mouse.click (other);
    orvia::test::dispatchPendingMessages();
    EXPECT_FALSE (first.editor.hasKeyboardFocus (false));
    EXPECT_FALSE (first.editor.getWantsKeyboardFocus());

    // Tabbing from the button does not come back into it.
    other.grabKeyboardFocus();
    pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (first.editor.hasKeyboardFocus (false));
}

TEST_F (TextEditorTest, ClickIntoAnotherFieldMovesEditingThere)
{
    mouse.click (first.editor);
    mouse.click (second.editor);
    orvia::test::dispatchPendingMessages();

    EXPECT_FALSE (first.editor.hasKeyboardFocus (false));
    EXPECT_FALSE (first.editor.getWantsKeyboardFocus());
    EXPECT_TRUE (second.editor.hasKeyboardFocus (false));
}

// Return and escape both end editing; return keeps what was typed.
class TextEditorKeyTest : public TextEditorTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (TextEditorKeyTest, KeyEndsEditingAndKeepsTheTypedText)
{
    mouse.click (first.editor);
    ASSERT_TRUE (first.editor.hasKeyboardFocus (false));

    for (auto c : juce::String ("Lead"))
        pressKey (juce::KeyPress (c, juce::ModifierKeys(), c));

    EXPECT_EQ (first.editor.getText(), "Lead");

    pressKey (juce::KeyPress (GetParam()));
    EXPECT_TRUE (orvia::test::pumpUntil ([this] { return ! first.editor.hasKeyboardFocus (false); }));
    EXPECT_FALSE (first.editor.getWantsKeyboardFocus());
    EXPECT_EQ (first.editor.getText(), "Lead");
}

INSTANTIATE_TEST_SUITE_P (Keys, TextEditorKeyTest,
                          ::testing::Values (juce::KeyPress::returnKey, juce::KeyPress::escapeKey));

// A field destroyed while editing leaves no listener behind: the next press
// anywhere would reach it (the sanitized run sees that).
class TextEditorLifetime : public TextEditorTest
{
};

TEST_F (TextEditorLifetime, FieldDestroyedWhileEditingLeavesNoGlobalListener)
{
    auto doomed = std::make_unique<TVKTextEditor> (&processor);
    doomed->setBounds (80, 50, 100, 24);
    window->addAndMakeVisible (*doomed);
    mouse.click (doomed->editor);
    ASSERT_TRUE (doomed->editor.hasKeyboardFocus (false));

    doomed.reset();
    mouse.click (other);
    mouse.click (first.editor);
    EXPECT_TRUE (first.editor.hasKeyboardFocus (false));
}

// The desktop polls the pointer (an X round trip) every 100 ms while any
// listener is on it for the whole desktop; a text field joins only to let
// clicks elsewhere dismiss a virtual keyboard.
TEST (TextFieldDesktopListener, OnlyAFieldDismissingAVirtualKeyboardKeepsTheDesktopPolling)
{
    // The desktop's poll is a private base; only this cast may name it.
    auto& desktopPoll = (juce::Timer&) juce::Desktop::getInstance(); // NOLINT
    ASSERT_FALSE (desktopPoll.isTimerRunning()) << "another listener is on the desktop";

    juce::TextEditor field;
    EXPECT_FALSE (desktopPoll.isTimerRunning());
    field.setClicksOutsideDismissVirtualKeyboard (true);
    EXPECT_TRUE (desktopPoll.isTimerRunning());
    field.setClicksOutsideDismissVirtualKeyboard (false);
    EXPECT_FALSE (desktopPoll.isTimerRunning());
}
} // namespace
