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

// The hosted editor with the host's blocks run between its frames.
class HostedSurface final : public EditorSurface
{
public:
    HostedSurface (OpenEditor& editorToUse, HostAudio& audioToUse) : editor (editorToUse), audio (audioToUse) {}

    juce::Image capture() override { return editor.capture(); }
    juce::Point<int> onScreen (juce::Point<int> inEditor) const override { return editor.onScreen (inEditor); }
    bool runUntil (const std::function<bool()>& condition) override { return audio.runUntil (condition, 3000); }
    void settle (int milliseconds) override
    {
        (void) audio.runUntil ([] { return false; }, milliseconds);
    }

private:
    OpenEditor& editor;
    HostAudio& audio;
};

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
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    ASSERT_FALSE (layout.presetRow.isOrigin()) << "the browser lists no \"" << startPreset << "\"";

    SessionPictures session;
    juce::MemoryBlock state;
    {
        auto plugin = loadPlugin (format);
        ASSERT_NE (plugin, nullptr);
        auto* hostKnob = plugin->getParameters()[layout.knob.parameterIndex];
        ASSERT_NE (hostKnob, nullptr);
        OpenEditor editor (*plugin, screen);
        ASSERT_TRUE (editor.isShown());
        HostAudio audio (*plugin, format);
        ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();
        HostedSurface surface (editor, audio);

        // The host sees the preset's knob value, then the turned one.
        SessionChecks checks;
        checks.presetLoaded = [&] { return std::abs (hostKnob->getValue() - presetKnobValue) < 0.01f; };
        checks.knobTurned = [&] { return std::abs (hostKnob->getValue() - presetKnobValue) > 0.01f; };
        session = runUserSession (surface, pointer, layout, folder, { 1500, 1000 }, checks);

        state = TVKHostedPlugin::getPluginState (*plugin, format);
        ASSERT_GT (state.getSize(), 0u);
    }

    auto restored = loadPlugin (format);
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (TVKHostedPlugin::setPluginState (*restored, format, state));
    OpenEditor editor (*restored, screen);
    ASSERT_TRUE (editor.isShown());
    HostAudio audio (*restored, format);
    ASSERT_TRUE (audio.getError().isEmpty()) << audio.getError();
    HostedSurface surface (editor, audio);
    expectSessionRestored (surface, pointer, layout, session, folder, { 1500, 1000 });
}

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "VST2";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedUserRun, ::testing::Values (Format::vst3, Format::vst2), formatName);
} // namespace
