#include <optional>

#include <gtest/gtest.h>

#include "HostedUserRun.h"

// The built standalone app used as a new user would: started, its editor
// worked through the display's pointer and keyboard, closed with its window's close
// button and started again. The app keeps the plug-in's state in its
// settings file (~/.config/Orvia.settings, under the test's private HOME)
// when its window is closed.
#ifdef ORVIA_STANDALONE_EXECUTABLE
namespace
{
using namespace orvia::test::hosted;

const juce::String reviewFolder = "standalone-user-run";
const juce::Colour backgroundColour (0xFF1C1F24);
const juce::Colour topBarLineColour (0xFF434C5A);
constexpr int startTimeoutMs = 30000;
constexpr int stepTimeoutMs = 20000;

juce::File appSettingsFile()
{
    return juce::File ("~/.config/Orvia.settings");
}

// Whether the window's picture shows the main view at scale 1 with its top
// left corner at origin: the fill beside the pages and the bottom strip and
// under the top bar's line, the line's middle, and the first tab's left edge
// (the bottom strip may show a modulator's popup in place of the keys).
bool showsEditorAt (const juce::Image& picture, juce::Point<int> origin)
{
    if (origin.x + designWidth > picture.getWidth() || origin.y + designHeight > picture.getHeight())
        return false;

    const auto is = [&] (int x, int y, juce::Colour colour)
    { return orvia::test::coloursMatch (picture.getPixelAt (origin.x + x, origin.y + y), colour); };

    return is (3, 20, backgroundColour) && is (3, 300, backgroundColour) && is (1006, 300, backgroundColour) &&
           is (3, 640, backgroundColour) && is (1006, 640, backgroundColour) && is (505, 35, topBarLineColour) &&
           is (505, 36, backgroundColour) && is (7, 55, backgroundColour) && ! is (8, 55, backgroundColour);
}

// The editor's corner in the window's picture: below the window's title bar
// and, while the app mutes its input, its notice bar.
std::optional<juce::Point<int>> findEditorIn (const juce::Image& picture)
{
    if (! picture.isValid())
        return std::nullopt;

    for (int y = 0; y + designHeight <= picture.getHeight(); ++y)
        for (int x = 0; x + designWidth <= picture.getWidth(); ++x)
            if (showsEditorAt (picture, { x, y }))
                return juce::Point<int> { x, y };

    return std::nullopt;
}

// One run of the built app, from its start to its end, and its window.
class RunningApp final : public EditorSurface
{
public:
    explicit RunningApp (orvia::test::X11Screen& screenToUse) : screen (screenToUse)
    {
        started = process.start (juce::StringArray (juce::String (ORVIA_STANDALONE_EXECUTABLE)), 0);
        if (! started)
            return;

        shown = screen.waitUntil (
            [this]
            {
                window = screen.findWindow ("Orvia");
                const auto picture = screen.capture (window);
                const auto origin = screen.windowOrigin (window);
                const auto corner = findEditorIn (picture);
                if (! origin || ! corner)
                    return false;

                windowOrigin = *origin;
                windowWidth = picture.getWidth();
                editorOrigin = *corner;
                return true;
            },
            startTimeoutMs);

        // The first frames of the pages.
        juce::Thread::sleep (300);
    }

    ~RunningApp()
    {
        if (process.isRunning())
        {
            process.kill();
            process.waitForProcessToFinish (10000);
        }
    }

    [[nodiscard]] bool isShown() const noexcept { return started && shown; }

    // The whole window: its title bar, notice bar and the editor.
    [[nodiscard]] juce::Image captureWindow() { return screen.capture (window); }

    // The editor's part of the window, its corner at (0, 0).
    juce::Image capture() override
    {
        const auto picture = screen.capture (window);
        if (! picture.isValid())
            return {};

        return picture.getClippedImage ({ editorOrigin.x, editorOrigin.y, designWidth, designHeight }).createCopy();
    }

    bool runUntil (const std::function<bool()>& condition) override
    {
        return screen.waitUntil (condition, stepTimeoutMs);
    }

    void settle (int milliseconds) override { juce::Thread::sleep (milliseconds); }

    juce::Point<int> onScreen (juce::Point<int> inEditor) const override
    {
        return windowOrigin + editorOrigin + inEditor;
    }

    // The close button at the right end of the window's own title bar, which
    // starts at the window's border (as wide as the editor's left margin).
    [[nodiscard]] juce::Point<int> closeButtonOnScreen() const
    {
        constexpr int titleBarHeight = 26;
        const auto border = editorOrigin.x;
        return windowOrigin +
               juce::Point<int> { windowWidth - border - titleBarHeight / 2, border + titleBarHeight / 2 };
    }

    bool waitForExit (int timeoutMs) { return process.waitForProcessToFinish (timeoutMs); }
    [[nodiscard]] bool isRunning() const { return process.isRunning(); }

private:
    orvia::test::X11Screen& screen;
    juce::ChildProcess process;
    bool started = false;
    bool shown = false;
    unsigned long window = 0;
    juce::Point<int> windowOrigin, editorOrigin;
    int windowWidth = 0;
};

class StandaloneUserRun : public HostedMainView
{
};

TEST_F (StandaloneUserRun, AUserWorksTheEditorClosesTheAppAndTheNextStartShowsTheSame)
{
    const auto probe = findLayout();
    ASSERT_GE (probe.knob.parameterIndex, 0) << "no knob on the resynthesis page";
    writeStartPreset (probe.knob.parameterIndex, 0.2f);
    const auto layout = findLayout (startPreset);
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    ASSERT_FALSE (layout.presetRow.isOrigin()) << "the browser lists no \"" << startPreset << "\"";
    const auto parked = juce::Point<int> { 1900, 1060 };

    // The app's settings stay inside the run's private home.
    ASSERT_TRUE (appSettingsFile().isAChildOf (orvia::test::getTestDataHome().getParentDirectory()));
    // A first start: no state kept from an earlier run.
    ASSERT_TRUE (! appSettingsFile().exists() || appSettingsFile().deleteFile());

    SessionPictures session;
    {
        RunningApp app (screen);
        ASSERT_TRUE (app.isShown()) << "the app's window never showed the editor";
        writeForReview (app.captureWindow(), reviewFolder, "window");
        // The app has no sound card here, so no block ever runs to fade out.
        session = runUserSession (app, pointer, layout, reviewFolder, parked);

        // Quit as a user does: the window's close button, which keeps the
        // plug-in's state in the app's settings.
        pointer.click (app.closeButtonOnScreen());
        EXPECT_TRUE (app.waitForExit (30000)) << "the close button left the app running";
        pointer.moveTo (parked);
    }

    ASSERT_TRUE (appSettingsFile().existsAsFile());
    const auto settings = juce::parseXML (appSettingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_NE (settings->getChildByAttribute ("name", "filterState"), nullptr) << "the app kept no plug-in state";

    RunningApp app (screen);
    ASSERT_TRUE (app.isShown()) << "the second start never showed the editor";

    expectSessionRestored (app, pointer, layout, session, reviewFolder, parked);
}
} // namespace
#endif
