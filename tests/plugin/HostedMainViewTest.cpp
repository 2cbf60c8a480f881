#include <gtest/gtest.h>

#include "HostedUserRun.h"

// The whole main view in the editor of the built VST3, used through the
// display as a user would (the pointer's presses and moves go to the X
// server, so the plug-in's own copy of the framework reads them from its
// window), and the state the host saves afterwards restored in a new
// instance.
namespace
{
using namespace orvia::test::hosted;

const juce::String reviewFolder = "hosted-main-view";

TEST_F (HostedMainView, AUserTurnsAKnobSwitchesToTheRackAndTheRestoredInstanceShowsTheSame)
{
    const auto layout = findLayout();
    const auto knob = layout.knob;
    ASSERT_GE (knob.parameterIndex, 0) << "no knob on the resynthesis page";
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    const auto knobArea = juce::Rectangle<int> (48, 48).withCentre (knob.centre);

    juce::Image fresh, used;
    juce::MemoryBlock state;
    {
        auto plugin = loadVst3();
        ASSERT_NE (plugin, nullptr);
        OpenEditor editor (*plugin, screen);
        ASSERT_TRUE (editor.isShown());
        HostAudio audio (*plugin);
        ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();
        fresh = editor.capture();
        writeForReview (fresh, reviewFolder, "resynthesis-page");

        // Turning the knob up reaches the host as a parameter change.
        const auto before = parameterValues (*plugin);
        pointer.drag (editor.onScreen (knob.centre), editor.onScreen (knob.centre.translated (0, -80)));
        EXPECT_TRUE (audio.runUntil ([&] { return parameterValues (*plugin) != before; }, 3000))
            << "dragging the knob of parameter " << knob.parameterIndex << " changed no host parameter";

        // The first modulator slot's handle dropped on the knob draws the
        // knob's modulation.
        orvia::test::pumpMessages (200);
        const auto turned = editor.capture();
        pointer.drag (editor.onScreen (layout.firstModulatorHandle), editor.onScreen (knob.centre));
        juce::Image modulated;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                modulated = editor.capture();
                return modulated.isValid() && differingShare (modulated, turned, knobArea) > 0.02;
            },
            3000))
            << "the drop left the knob as it was";
        writeForReview (modulated, reviewFolder, "resynthesis-page-modulated");

        // A click on the first modulator's cell shows its popup in place of the keyboard.
        pointer.click (editor.onScreen (layout.firstModulatorCell));
        juce::Image popup;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                popup = editor.capture();
                return popup.isValid() && differingShare (popup, modulated, bottomStrip) > 0.1;
            },
            3000))
            << "the cell's click left the keyboard panel in place";
        writeForReview (popup, reviewFolder, "modulator-popup");
        modulated = popup;

        // The matrix button opens the matrix over the pages.
        pointer.click (editor.onScreen (layout.matrixButton));
        juce::Image matrix;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                matrix = editor.capture();
                return matrix.isValid() && differingShare (matrix, modulated, pageArea) > 0.2;
            },
            3000))
            << "the matrix did not open";
        writeForReview (matrix, reviewFolder, "matrix");

        // A press outside the matrix's card and pass-through strips closes
        // the matrix; the tab takes the next click and shows the effects page.
        pointer.click (editor.onScreen (rackTab));
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                const auto closed = editor.capture();
                return closed.isValid() && differingShare (closed, modulated, pageArea) < 0.02;
            },
            3000))
            << "the press beside the matrix left it open";
        pointer.click (editor.onScreen (rackTab));
        juce::Image rack;
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                rack = editor.capture();
                return rack.isValid() && differingShare (rack, fresh, pageArea) > 0.05 &&
                       differingShare (rack, fresh, tabStrip) > 0.01;
            },
            3000))
            << "the rack tab's click changed neither the page nor the tabs";
        writeForReview (rack, reviewFolder, "effects-page");

        // The selector row's first effect fills the rack's first slot.
        pointer.click (editor.onScreen (firstEffectButton));
        EXPECT_TRUE (audio.runUntil (
            [&]
            {
                used = editor.capture();
                return used.isValid() && differingShare (used, rack, pageArea) > 0.05;
            },
            3000))
            << "the selector row's click added no effect";
        orvia::test::pumpMessages (300);
        used = editor.capture();
        writeForReview (used, reviewFolder, "effects-page-with-effect");
        pointer.moveTo ({ 1500, 1000 });

        pointer.moveTo ({ 1500, 1000 });
        orvia::test::pumpMessages (300);
        used = editor.capture();

        state = TVKHostedPlugin::getPluginState (*plugin, TVKHostedPlugin::Format::vst3);
        ASSERT_GT (state.getSize(), 0u);
    }

    auto restored = loadVst3();
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (TVKHostedPlugin::setPluginState (*restored, TVKHostedPlugin::Format::vst3, state));
    OpenEditor editor (*restored, screen);
    ASSERT_TRUE (editor.isShown());
    const auto reopened = editor.capture();
    writeForReview (reopened, reviewFolder, "restored");

    // Same tabs, page and bottom strip (popup modulator or keyboard) as when
    // the state was saved.
    EXPECT_LT (differingShare (reopened, used, tabStrip), 0.01);
    EXPECT_LT (differingShare (reopened, used, pageArea), 0.02);
    EXPECT_LT (differingShare (reopened, used, bottomStrip), 0.02);
}
} // namespace
