#include <cstdlib>

#include <gtest/gtest.h>

#include "HostedUserRun.h"
#include "TVKHostedPlugin.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "support/X11Screen.h"

// JUCE's VST2 host window (tools/host builds JUCE's hosting) asks X for the
// plug-in's child window and never frees the list it gets: the one leak of
// the host side, in the test's host, not in the plug-in. LeakSanitizer reads
// this when the binary is sanitized.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:XQueryTree\n";
}

// The editor as hosts show it: the built plug-ins' editors opened in a host
// window through JUCE's hosting, and the built standalone app's window, read
// back from the virtual display.
namespace
{
using Format = TVKHostedPlugin::Format;
using orvia::test::hosted::markTourCompleted;

constexpr int designWidth = 1010;
constexpr int designHeight = 720;
const juce::Colour backgroundColour (0xFF1C1F24);
const juce::Colour topBarLineColour (0xFF434C5A);
const juce::Colour whiteKeyColour (0xFF454D5A);

// Whether the picture shows the editor's main view at scale 1 with its top
// left corner at origin: the view's fill in the margins beside the pages and
// under the top bar's line, the line's middle, and two white keys of the
// keyboard panel.
bool showsEditorAt (const juce::Image& picture, juce::Point<int> origin)
{
    if (! picture.isValid() || origin.x < 0 || origin.y < 0 || picture.getWidth() < origin.x + designWidth ||
        picture.getHeight() < origin.y + designHeight)
        return false;

    const auto is = [&] (int x, int y, juce::Colour colour)
    { return orvia::test::coloursMatch (picture.getPixelAt (origin.x + x, origin.y + y), colour); };

    return is (3, 20, backgroundColour) && is (3, 300, backgroundColour) && is (1006, 300, backgroundColour) &&
           is (505, 35, topBarLineColour) && is (505, 36, backgroundColour) && is (260, 620, whiteKeyColour) &&
           is (760, 620, whiteKeyColour);
}

// Whether the editor shows anywhere in a window's picture (a window's frame,
// title bar or notice bar may surround it).
bool showsEditor (const juce::Image& picture)
{
    if (! picture.isValid())
        return false;

    for (int y = 0; y + designHeight <= picture.getHeight(); ++y)
        for (int x = 0; x + designWidth <= picture.getWidth(); ++x)
            if (showsEditorAt (picture, { x, y }))
                return true;

    return false;
}

class HostedEditor : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr)
            << "the editor's tests need an X display (./orvia test starts a virtual one)";
        ASSERT_TRUE (screen.isOpen());
        markTourCompleted();
        auto loaded =
            TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (GetParam()), GetParam(), 44100.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        plugin = std::move (loaded.instance);
    }

    orvia::test::X11Screen screen;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (HostedEditor, OpensShowsAndClosesTwice)
{
    ASSERT_TRUE (plugin->hasEditor());

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE ("opening " + std::to_string (opening + 1));
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (plugin->getActiveEditor(), window.get());

        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);

        // The host window takes the plug-in view's size once the view is in it.
        juce::Image picture;
        const auto shown = orvia::test::pumpUntil (
            [&]
            {
                auto* peer = window->getPeer();
                if (peer == nullptr)
                    return false;

                picture = screen.capture (reinterpret_cast<unsigned long> (peer->getNativeHandle()));
                return window->getWidth() == designWidth && window->getHeight() == designHeight &&
                       showsEditor (picture);
            },
            20000);

        EXPECT_TRUE (shown) << window->getWidth() << " x " << window->getHeight();

        window.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        orvia::test::pumpMessages (20);
    }
}

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "VST2";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values (Format::vst3, Format::vst2), formatName);

#ifdef ORVIA_STANDALONE_EXECUTABLE
TEST (BuiltStandalone, ShowsItsEditorInItsWindow)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr)
        << "the editor's tests need an X display (./orvia test starts a virtual one)";
    orvia::test::X11Screen screen;
    ASSERT_TRUE (screen.isOpen());
    // The app's window opens in the middle of the screen, over where other
    // cases rest the display's one pointer.
    orvia::test::PointerLock pointerLock;
    ASSERT_TRUE (pointerLock.isHeld());
    markTourCompleted();

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray (juce::String (ORVIA_STANDALONE_EXECUTABLE)), 0));

    // The app's window frames the editor with its title bar and notice bar.
    juce::Image picture;
    const auto shown = screen.waitUntil (
        [&]
        {
            const auto window = screen.findWindow ("Orvia");
            if (window == 0)
                return false;

            picture = screen.capture (window);
            return showsEditor (picture);
        },
        60000);

    const auto stillRunning = app.isRunning();
    EXPECT_TRUE (app.kill());
    EXPECT_TRUE (app.waitForProcessToFinish (10000));

    EXPECT_TRUE (stillRunning);
    ASSERT_TRUE (shown) << (picture.isValid()
                                ? juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight())
                                : juce::String ("no window"));
    EXPECT_GE (picture.getWidth(), designWidth);
    EXPECT_GE (picture.getHeight(), designHeight);
}
#endif
} // namespace
