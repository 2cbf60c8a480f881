/*
 * Destroys controls while a menu or an animation of theirs is still active, then lets the late
 * callback or message arrive. The controls sit on a desktop window, and the suite's processor
 * outlives them, so its state can be read afterwards.
 */
#include <memory>

#include <gtest/gtest.h>

#include "ui/editor/TVKGlobalModeDropdown.h"
#include "ui/kit/KitTestSupport.h"
#include "ui/resynthesis/KeyboardPanelTestSupport.h"
#include "ui/resynthesis/TVKKeyboardPanel.h"

// Menus and animations that outlive their controls: an open menu's choice
// after its control went, and panels built and dropped while they animate.
namespace
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;
class KeyboardPanelLifetime : public orvia::test::KeyboardPanelSuite
{
};

TEST_F (KeyboardPanelLifetime, MenusChosenAfterTheirControlsWentDoNothing)
{
    orvia::test::DesktopWindow window ({ 60, 60, 1010, 200 });
    auto dropdown = std::make_unique<TVKGlobalModeDropdown> (interface());
    dropdown->setBounds (0, 0, 186, 30);
    window.addAndMakeVisible (*dropdown);
    auto panel = std::make_unique<TVKKeyboardPanel> (interface());
    panel->setBounds (0, 40, 994, 142);
    window.addAndMakeVisible (*panel);
    orvia::test::dispatchPendingMessages();

    dropdown->mouseDown (orvia::test::pressOn (*dropdown, { 40.0f, 15.0f }));
    panel->scaleControls->showScaleMenu();
    // Nothing is dispatched between opening the menus and dropping their owners, so neither result
    // has been delivered yet.
    dropdown.reset();
    panel.reset();

    // Dismissing hands both callbacks a result with their controls gone.
    EXPECT_TRUE (orvia::test::closeMenus());
    // Both properties must still hold 0; a late callback that applied a choice would show here.
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::globalSynthMode]), 0);
    EXPECT_EQ (static_cast<int> (nodeState()[PitchKeys::scaleType]), 0);
}

TEST_F (KeyboardPanelLifetime, PanelsGoWhileTheirAnimationsRun)
{
    // There is no expectation in this case: it passes when all rounds run to the end.
    for (int round = 0; round < 3; ++round)
    {
        orvia::test::DesktopWindow window ({ 60, 60, 1010, 200 });
        auto panel = std::make_unique<TVKKeyboardPanel> (interface());
        panel->setBounds (0, 0, 994, 142);
        window.addAndMakeVisible (*panel);
        post ("SCALE_LOCK_CHANGED", true);
        panel->vocoderKeyboard->keys[3]->hoverOverlay->startFade (true);
        panel->vocoderKeyboard->keys[3]->detectedStrip->setPitchDistance (0.1f);
        orvia::test::dispatchPendingMessages();
        panel.reset();
        // Sent after the panel went: a listener it had left registered would be called here.
        post ("SCALE_LOCK_CHANGED", false);
        orvia::test::dispatchPendingMessages();
    }
}
} // namespace
