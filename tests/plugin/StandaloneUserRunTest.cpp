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
constexpr int stepTimeoutMs = 3000;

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
class RunningApp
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
    [[nodiscard]] juce::Image capture()
    {
        const auto picture = screen.capture (window);
        if (! picture.isValid())
            return {};

        return picture.getClippedImage ({ editorOrigin.x, editorOrigin.y, designWidth, designHeight }).createCopy();
    }

    // Captures until the picture passes the check (true) or the time is up.
    bool waitForPicture (juce::Image& picture, const std::function<bool (const juce::Image&)>& check)
    {
        return screen.waitUntil (
            [&]
            {
                picture = capture();
                return picture.isValid() && check (picture);
            },
            stepTimeoutMs);
    }

    [[nodiscard]] juce::Point<int> onScreen (juce::Point<int> inEditor) const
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
    const auto knob = layout.knob;
    ASSERT_FALSE (layout.matrixButton.isOrigin());
    ASSERT_FALSE (layout.firstModulatorHandle.isOrigin());
    ASSERT_FALSE (layout.presetRow.isOrigin()) << "the browser lists no \"" << startPreset << "\"";
    const auto knobArea = juce::Rectangle<int> (48, 48).withCentre (knob.centre);
    const auto savedPreset = getPresetsFolder().getChildFile ("User").getChildFile (takePreset + ".xml");
    savedPreset.deleteFile();
    const auto parked = juce::Point<int> { 1900, 1060 };

    // The app's settings stay inside the run's private home.
    ASSERT_TRUE (appSettingsFile().isAChildOf (orvia::test::getTestDataHome().getParentDirectory()));
    // A first start: no state kept from an earlier run.
    ASSERT_TRUE (! appSettingsFile().exists() || appSettingsFile().deleteFile());

    juce::Image fresh, used, voiceSelected;
    {
        RunningApp app (screen);
        ASSERT_TRUE (app.isShown()) << "the app's window never showed the editor";
        fresh = app.capture();
        writeForReview (app.captureWindow(), reviewFolder, "window");
        writeForReview (fresh, reviewFolder, "resynthesis-page");

        // The preset's name opens the browser; the preset's row loads it
        // (its knob stands elsewhere) and a press beside the popup closes it.
        pointer.click (app.onScreen (layout.presetName));
        juce::Image browser;
        EXPECT_TRUE (
            app.waitForPicture (browser, [&] (auto& shown) { return differingShare (shown, fresh, popupArea) > 0.2; }))
            << "the preset name's click opened no browser";
        writeForReview (browser, reviewFolder, "preset-browser");
        pointer.click (app.onScreen (layout.presetRow));
        pointer.click (app.onScreen (besidePopups));
        juce::Image loaded;
        EXPECT_TRUE (app.waitForPicture (loaded,
                                         [&] (auto& shown) {
                                             return differingShare (shown, fresh, knobArea) > 0.02 &&
                                                    differingShare (shown, browser, popupArea) > 0.2;
                                         }))
            << "the browser's row loaded nothing, or the press beside it left it open";

        // Voice 2 switched on and chosen: its tab shows selected.
        pointer.click (app.onScreen (layout.secondVoicePower));
        pointer.click (app.onScreen (layout.secondVoiceTab));
        EXPECT_TRUE (app.waitForPicture (voiceSelected, [&] (auto& shown)
                                         { return differingShare (shown, loaded, layout.voiceTabs) > 0.05; }))
            << "the second voice's tab did not change";

        pointer.drag (app.onScreen (knob.centre), app.onScreen (knob.centre.translated (0, -80)));
        juce::Image turned;
        EXPECT_TRUE (
            app.waitForPicture (turned, [&] (auto& shown) { return differingShare (shown, loaded, knobArea) > 0.02; }))
            << "dragging the knob of parameter " << knob.parameterIndex << " left its picture as it was";

        // The first modulator slot's handle dropped on the knob draws the
        // knob's modulation.
        juce::Thread::sleep (200);
        turned = app.capture();
        pointer.drag (app.onScreen (layout.firstModulatorHandle), app.onScreen (knob.centre));
        juce::Image modulated;
        EXPECT_TRUE (app.waitForPicture (modulated,
                                         [&] (auto& shown) { return differingShare (shown, turned, knobArea) > 0.02; }))
            << "the drop left the knob as it was";
        writeForReview (modulated, reviewFolder, "resynthesis-page-modulated");

        // A click on the first modulator's cell shows its popup in place of the keyboard.
        pointer.click (app.onScreen (layout.firstModulatorCell));
        juce::Image popup;
        EXPECT_TRUE (app.waitForPicture (popup, [&] (auto& shown)
                                         { return differingShare (shown, modulated, bottomStrip) > 0.1; }))
            << "the cell's click left the keyboard panel in place";
        writeForReview (popup, reviewFolder, "modulator-popup");

        pointer.click (app.onScreen (layout.matrixButton));
        juce::Image matrix;
        EXPECT_TRUE (
            app.waitForPicture (matrix, [&] (auto& shown) { return differingShare (shown, popup, pageArea) > 0.2; }))
            << "the matrix did not open";
        writeForReview (matrix, reviewFolder, "matrix");

        // A press beside the matrix's card closes it; the tab takes the next
        // click and shows the effects page.
        pointer.click (app.onScreen (rackTab));
        juce::Image closed;
        EXPECT_TRUE (
            app.waitForPicture (closed, [&] (auto& shown) { return differingShare (shown, popup, pageArea) < 0.02; }))
            << "the press beside the matrix left it open";
        pointer.click (app.onScreen (rackTab));
        juce::Image rack;
        EXPECT_TRUE (app.waitForPicture (rack,
                                         [&] (auto& shown) {
                                             return differingShare (shown, fresh, pageArea) > 0.05 &&
                                                    differingShare (shown, fresh, tabStrip) > 0.01;
                                         }))
            << "the rack tab's click changed neither the page nor the tabs";
        writeForReview (rack, reviewFolder, "effects-page");

        // The selector row's first effect fills the rack's first slot; the
        // app has no sound card here, so no block ever runs to fade out.
        pointer.click (app.onScreen (firstEffectButton));
        EXPECT_TRUE (
            app.waitForPicture (used, [&] (auto& shown) { return differingShare (shown, rack, pageArea) > 0.05; }))
            << "the selector row's click added no effect";

        juce::Thread::sleep (300);
        writeForReview (app.capture(), reviewFolder, "effects-page-with-effect");

        // The save icon opens the save page; the name typed over the loaded
        // preset's, the sound is saved under it.
        const auto beforeSave = app.capture();
        pointer.click (app.onScreen (layout.saveButton));
        juce::Image savePage;
        EXPECT_TRUE (app.waitForPicture (savePage, [&] (auto& shown)
                                         { return differingShare (shown, beforeSave, popupArea) > 0.2; }))
            << "the save icon's click opened no save page";
        pointer.click (app.onScreen (layout.saveNameField));
        pointer.pressWithControl ('a');
        pointer.type (takePreset);
        writeForReview (app.capture(), reviewFolder, "save-page-named");
        pointer.click (app.onScreen (layout.savePageButton));
        EXPECT_TRUE (screen.waitUntil ([&] { return savedPreset.existsAsFile(); }, stepTimeoutMs))
            << "no \"" << takePreset << "\" was saved";

        pointer.moveTo (parked);
        EXPECT_TRUE (app.waitForPicture (used, [&] (auto& shown)
                                         { return differingShare (shown, beforeSave, popupArea) < 0.05; }))
            << "the save page stayed open";
        juce::Thread::sleep (300);
        used = app.capture();
        writeForReview (used, reviewFolder, "saved");

        // Quit as a user does: the window's close button, which keeps the
        // plug-in's state in the app's settings.
        pointer.click (app.closeButtonOnScreen());
        EXPECT_TRUE (app.waitForExit (10000)) << "the close button left the app running";
        pointer.moveTo (parked);
    }

    ASSERT_TRUE (appSettingsFile().existsAsFile());
    const auto settings = juce::parseXML (appSettingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_NE (settings->getChildByAttribute ("name", "filterState"), nullptr) << "the app kept no plug-in state";

    RunningApp app (screen);
    ASSERT_TRUE (app.isShown()) << "the second start never showed the editor";

    // Same tabs, page and bottom strip (the popup's modulator) as when the app was closed.
    juce::Image reopened;
    const auto same = app.waitForPicture (reopened,
                                          [&] (auto& shown)
                                          {
                                              return differingShare (shown, used, tabStrip) < 0.01 &&
                                                     differingShare (shown, used, pageArea) < 0.02 &&
                                                     differingShare (shown, used, bottomStrip) < 0.02;
                                          });
    writeForReview (reopened, reviewFolder, "restarted");
    EXPECT_TRUE (same);
    EXPECT_LT (differingShare (reopened, used, tabStrip), 0.01);
    EXPECT_LT (differingShare (reopened, used, pageArea), 0.02);
    EXPECT_LT (differingShare (reopened, used, bottomStrip), 0.02);
    // The saved preset's name, in whichever colour its button shows.
    EXPECT_LT (differingInkShare (reopened, used, layout.presetNameArea), 0.01);
    EXPECT_GT (differingInkShare (reopened, fresh, layout.presetNameArea), 0.02);

    // The resynthesis page comes back on the voice chosen.
    pointer.click (app.onScreen (resynthesisTab));
    pointer.moveTo (parked);
    juce::Image resynthesis;
    EXPECT_TRUE (app.waitForPicture (resynthesis,
                                     [&] (auto& shown) { return differingShare (shown, reopened, pageArea) > 0.05; }))
        << "the resynthesis tab's click showed no page";
    juce::Thread::sleep (200);
    resynthesis = app.capture();
    writeForReview (resynthesis, reviewFolder, "restarted-resynthesis-page");
    EXPECT_LT (differingShare (resynthesis, voiceSelected, layout.voiceTabs), 0.02);
}
} // namespace
#endif
