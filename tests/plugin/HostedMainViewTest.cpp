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

using Format = TVKHostedPlugin::Format;

const juce::String reviewFolder = "hosted-main-view";

// Runs the host's blocks and the editor's frames until the editor's picture
// passes the check; the last picture read is left in picture.
bool waitForPicture (OpenEditor& editor, HostAudio& audio, juce::Image& picture,
                     const std::function<bool (const juce::Image&)>& check)
{
    return audio.runUntil (
        [&]
        {
            picture = editor.capture();
            return picture.isValid() && check (picture);
        },
        3000);
}

class HostedUserRun : public HostedMainView, public ::testing::WithParamInterface<Format>
{
};

// Opens the editor, loads a preset from the browser, selects a second
// voice, turns a knob, drags LFO 1 onto it, opens LFO 1's popup and the
// matrix, adds an effect on the rack page and saves the preset under a new
// name; the state the host saves then, restored in a new instance, shows
// the same page, tabs, bottom strip, voice tab and preset name.
TEST_P (HostedUserRun, AUserWorksThroughTheEditorAndTheRestoredInstanceShowsTheSame)
{
    const auto format = GetParam();
    const auto folder = reviewFolder + (format == Format::vst3 ? "" : "-vst2");
    const auto probe = findLayout();
    ASSERT_GE (probe.knob.parameterIndex, 0) << "no knob on the resynthesis page";
    constexpr float presetKnobValue = 0.2f;
    writeStartPreset (probe.knob.parameterIndex, presetKnobValue);
    const auto layout = findLayout (startPreset);
    const auto knob = layout.knob;
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    ASSERT_FALSE (layout.presetRow.isOrigin()) << "the browser lists no \"" << startPreset << "\"";
    const auto knobArea = juce::Rectangle<int> (48, 48).withCentre (knob.centre);
    const auto savedPreset = getPresetsFolder().getChildFile ("User").getChildFile (takePreset + ".xml");
    savedPreset.deleteFile();

    juce::Image fresh, used, voiceSelected;
    juce::MemoryBlock state;
    {
        auto plugin = loadPlugin (format);
        ASSERT_NE (plugin, nullptr);
        auto* hostKnob = plugin->getParameters()[knob.parameterIndex];
        ASSERT_NE (hostKnob, nullptr);
        OpenEditor editor (*plugin, screen);
        ASSERT_TRUE (editor.isShown());
        HostAudio audio (*plugin, format);
        ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();
        fresh = editor.capture();
        writeForReview (fresh, folder, "resynthesis-page");

        // The preset's name opens the browser; the preset's row loads it.
        pointer.click (editor.onScreen (layout.presetName));
        juce::Image browser;
        EXPECT_TRUE (waitForPicture (editor, audio, browser,
                                     [&] (const juce::Image& p) { return differingShare (p, fresh, popupArea) > 0.2; }))
            << "the preset name's click opened no browser";
        writeForReview (browser, folder, "preset-browser");
        pointer.click (editor.onScreen (layout.presetRow));
        EXPECT_TRUE (audio.runUntil ([&] { return std::abs (hostKnob->getValue() - presetKnobValue) < 0.01f; }, 3000))
            << "the browser's row left the knob at " << hostKnob->getValue();

        // A press beside the popup closes it.
        pointer.click (editor.onScreen (besidePopups));
        juce::Image loaded;
        EXPECT_TRUE (waitForPicture (editor, audio, loaded,
                                     [&] (const juce::Image& p) { return differingShare (p, fresh, pageArea) < 0.05; }))
            << "the press beside the browser left it open";

        // Voice 2 switched on and chosen: its tab shows selected.
        pointer.click (editor.onScreen (layout.secondVoicePower));
        pointer.click (editor.onScreen (layout.secondVoiceTab));
        EXPECT_TRUE (waitForPicture (editor, audio, voiceSelected,
                                     [&] (const juce::Image& p)
                                     { return differingShare (p, loaded, layout.voiceTabs) > 0.05; }))
            << "the second voice's tab did not change";
        writeForReview (voiceSelected, folder, "second-voice");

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
        EXPECT_TRUE (waitForPicture (editor, audio, modulated,
                                     [&] (const juce::Image& p)
                                     { return differingShare (p, turned, knobArea) > 0.02; }))
            << "the drop left the knob as it was";
        writeForReview (modulated, folder, "resynthesis-page-modulated");

        // A click on the first modulator's cell shows its popup in place of the keyboard.
        pointer.click (editor.onScreen (layout.firstModulatorCell));
        juce::Image popup;
        EXPECT_TRUE (waitForPicture (editor, audio, popup,
                                     [&] (const juce::Image& p)
                                     { return differingShare (p, modulated, bottomStrip) > 0.1; }))
            << "the cell's click left the keyboard panel in place";
        writeForReview (popup, folder, "modulator-popup");

        // The matrix button opens the matrix over the pages.
        pointer.click (editor.onScreen (layout.matrixButton));
        juce::Image matrix;
        EXPECT_TRUE (waitForPicture (editor, audio, matrix,
                                     [&] (const juce::Image& p) { return differingShare (p, popup, pageArea) > 0.2; }))
            << "the matrix did not open";
        writeForReview (matrix, folder, "matrix");

        // A press outside the matrix's card and pass-through strips closes
        // the matrix; the tab takes the next click and shows the effects page.
        pointer.click (editor.onScreen (rackTab));
        juce::Image closed;
        EXPECT_TRUE (waitForPicture (editor, audio, closed,
                                     [&] (const juce::Image& p) { return differingShare (p, popup, pageArea) < 0.02; }))
            << "the press beside the matrix left it open";
        pointer.click (editor.onScreen (rackTab));
        juce::Image rack;
        EXPECT_TRUE (waitForPicture (editor, audio, rack,
                                     [&] (const juce::Image& p) {
                                         return differingShare (p, fresh, pageArea) > 0.05 &&
                                                differingShare (p, fresh, tabStrip) > 0.01;
                                     }))
            << "the rack tab's click changed neither the page nor the tabs";
        writeForReview (rack, folder, "effects-page");

        // The selector row's first effect fills the rack's first slot.
        pointer.click (editor.onScreen (firstEffectButton));
        EXPECT_TRUE (waitForPicture (editor, audio, used,
                                     [&] (const juce::Image& p) { return differingShare (p, rack, pageArea) > 0.05; }))
            << "the selector row's click added no effect";
        orvia::test::pumpMessages (300);
        writeForReview (editor.capture(), folder, "effects-page-with-effect");

        // The save icon opens the save page, filled with the loaded preset's
        // name; typed over, the sound is saved under the new name.
        const auto beforeSave = editor.capture();
        pointer.click (editor.onScreen (layout.saveButton));
        juce::Image savePage;
        EXPECT_TRUE (waitForPicture (editor, audio, savePage,
                                     [&] (const juce::Image& p)
                                     { return differingShare (p, beforeSave, popupArea) > 0.2; }))
            << "the save icon's click opened no save page";
        writeForReview (savePage, folder, "save-page");
        pointer.click (editor.onScreen (layout.saveNameField));
        pointer.pressWithControl ('a');
        pointer.type (takePreset);
        orvia::test::pumpMessages (100);
        writeForReview (editor.capture(), folder, "save-page-named");
        pointer.click (editor.onScreen (layout.savePageButton));
        EXPECT_TRUE (audio.runUntil ([&] { return savedPreset.existsAsFile(); }, 3000))
            << "no \"" << takePreset << "\" was saved";

        pointer.moveTo ({ 1500, 1000 });
        EXPECT_TRUE (waitForPicture (editor, audio, used,
                                     [&] (const juce::Image& p)
                                     { return differingShare (p, beforeSave, popupArea) < 0.05; }))
            << "the save page stayed open";
        orvia::test::pumpMessages (300);
        used = editor.capture();
        writeForReview (used, folder, "saved");

        state = TVKHostedPlugin::getPluginState (*plugin, format);
        ASSERT_GT (state.getSize(), 0u);
    }

    auto restored = loadPlugin (format);
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (TVKHostedPlugin::setPluginState (*restored, format, state));
    OpenEditor editor (*restored, screen);
    ASSERT_TRUE (editor.isShown());
    const auto reopened = editor.capture();
    writeForReview (reopened, folder, "restored");

    // Same tabs, page, bottom strip (popup modulator or keyboard) and preset
    // name as when the state was saved; the name shows against "Default" too.
    EXPECT_LT (differingShare (reopened, used, tabStrip), 0.01);
    EXPECT_LT (differingShare (reopened, used, pageArea), 0.02);
    EXPECT_LT (differingShare (reopened, used, bottomStrip), 0.02);
    EXPECT_LT (differingInkShare (reopened, used, layout.presetNameArea), 0.01);
    EXPECT_GT (differingInkShare (reopened, fresh, layout.presetNameArea), 0.02);

    // The resynthesis page comes back on the voice chosen.
    pointer.click (editor.onScreen (resynthesisTab));
    juce::Image resynthesis;
    EXPECT_TRUE (orvia::test::pumpUntil (
        [&]
        {
            resynthesis = editor.capture();
            return resynthesis.isValid() && differingShare (resynthesis, reopened, pageArea) > 0.05;
        },
        3000))
        << "the resynthesis tab's click showed no page";
    pointer.moveTo ({ 1500, 1000 });
    orvia::test::pumpMessages (200);
    resynthesis = editor.capture();
    writeForReview (resynthesis, folder, "restored-resynthesis-page");
    EXPECT_LT (differingShare (resynthesis, voiceSelected, layout.voiceTabs), 0.02);
}

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "VST2";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedUserRun, ::testing::Values (Format::vst3, Format::vst2), formatName);
} // namespace
