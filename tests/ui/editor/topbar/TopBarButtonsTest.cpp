/*
 * Presses the top bar's buttons in a real shell and checks the settings they write, the messages
 * they post, the notices they raise and what they draw. A recorder collects the message names in
 * order, and images painted off screen are probed for the notification dot and the spinner. One
 * fixture holds an update download open by delaying a loopback server's answer, so the busy
 * display can be watched from start to end. Another fills the presets folder with unreadable
 * files, so that each failed load gives away which file the random button chose. Both fixtures
 * undo their changes to settings, files and preset info afterwards.
 */
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "base/TVKAppFolders.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPresetManagerInterface.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKThreadPoolManager.h"
#include "services/TVKUpdateJobs.h"
#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/topbar/TVKTopBarButtons.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKHelpText.h"

// The top bar's buttons on the real processor: what each press writes and
// posts, the notification button's dot and spinner, the random preset choice.
namespace
{
using orvia::test::coloursMatch;
using orvia::test::pressInWindow;
using orvia::test::pumpUntil;
namespace Names = TVKMessageNames;

class TopBarButtons : public orvia::test::ShellSuite
{
protected:
    static juce::Image paintedOnBlack (juce::Component& component)
    {
        return orvia::test::renderImage (component.getWidth(), component.getHeight(),
                                         [&] (juce::Graphics& g)
                                         {
                                             // The fill gives transparent parts of the button a
                                             // known colour. The call after it also draws child
                                             // components, such as the spinner.
                                             g.fillAll (juce::Colours::black);
                                             component.paintEntireComponent (g, false);
                                         });
    }
};

TEST_F (TopBarButtons, TooltipButtonInvertsTheSettingAndEveryButtonFollows)
{
    // Removed rather than set to false, because the first check is about a setting that does not
    // exist.
    settings().getValueTree().removeProperty (TVKServiceKeys::TOOLTIP_STATE, nullptr);
    TVKTopBarTooltipButton pressed (shell());
    // It gets no press, so a change in its toggle state can come only from following the other
    // button's press.
    TVKTopBarTooltipButton other (shell());
    pressed.setBounds (0, 0, 28, 18);
    EXPECT_FALSE (pressed.getToggleState()) << "an absent setting reads as off";

    orvia::test::MessageRecorder recorder (shell(), { Names::TOOLTIP_STATE_CHANGED });

    for (const auto expected : { true, false })
    {
        pressInWindow (pressed);
        // The fallback is the opposite of the expected value, so a press that wrote nothing fails
        // here.
        EXPECT_EQ (static_cast<bool> (settings().getProperty (TVKServiceKeys::TOOLTIP_STATE, ! expected)), expected);
        EXPECT_EQ (pressed.getToggleState(), expected);
        EXPECT_EQ (other.getToggleState(), expected);
    }

    // Two presses give two messages: the second button follows the change without posting one of
    // its own.
    EXPECT_EQ (recorder.names, juce::StringArray (Names::TOOLTIP_STATE_CHANGED, Names::TOOLTIP_STATE_CHANGED));
}

TEST_F (TopBarButtons, PressesPostTheirMessagesInOrder)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TVKButton>()> make;
        juce::StringArray expected;
    };

    // Each entry holds a factory and not a button, so the loop creates one button at a time and
    // starts recording after its construction. What is recorded then comes from the press alone.
    const Case cases[] {
        { "notifications",
          [] { return std::make_unique<TVKTopBarNotificationButton> (shell()); },
          { Names::CLOSE_MOD_MATRIX, Names::SHOW_ACTIONABLE_ISSUE_POPUP } },
        { "save",
          [] { return std::make_unique<TVKTopBarSaveButton> (shell()); },
          { Names::CLOSE_MOD_MATRIX, Names::SHOW_SAVE_PRESET_VIEW } },
        { "settings, before its menu exists", [] { return std::make_unique<TVKTopBarSettingsButton> (shell()); }, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        auto button = testCase.make();
        button->setBounds (0, 0, 24, 24);
        orvia::test::MessageRecorder recorder (
            shell(), { Names::CLOSE_MOD_MATRIX, Names::SHOW_ACTIONABLE_ISSUE_POPUP, Names::SHOW_SAVE_PRESET_VIEW });

        pressInWindow (*button);

        EXPECT_EQ (recorder.names, testCase.expected);
        EXPECT_FALSE (button->getToggleState()) << "only the tooltip button toggles";
    }
}

TEST_F (TopBarButtons, TooltipsComeFromTheHelpTexts)
{
    EXPECT_EQ (TVKTopBarTooltipButton (shell()).getTooltip(), TVKHelpText::tooltipMode);
    EXPECT_EQ (TVKTopBarNotificationButton (shell()).getTooltip(), "Notifications");
    EXPECT_EQ (TVKTopBarSaveButton (shell()).getTooltip(), TVKHelpText::savePreset);
    EXPECT_EQ (TVKTopBarSettingsButton (shell()).getTooltip(), "Settings");
    EXPECT_EQ (TVKTopBarRandomPresetButton (shell()).getTooltip(), TVKHelpText::randomPreset);
}

TEST_F (TopBarButtons, ANoticeInTheQueueShowsTheRedDot)
{
    TVKTopBarNotificationButton button (shell());
    button.setBounds (0, 0, 30, 30);
    const auto dot = button.getDotBounds();
    EXPECT_EQ (dot, juce::Rectangle<float> (19.0f, 5.0f, 6.0f, 6.0f));
    // The dot spans x 19 to 25 and y 5 to 11, so the probed pixel is (22, 8). It is checked before
    // and after the notice is queued, which ties the red to the notice and not to the icon.
    const auto centre = dot.getCentre().toInt();
    const juce::Colour red (TVKTopBarNotificationButton::dotColour);

    EXPECT_FALSE (coloursMatch (paintedOnBlack (button).getPixelAt (centre.x, centre.y), red, 40));

    queueIssue ("Not urgent");
    EXPECT_TRUE (coloursMatch (paintedOnBlack (button).getPixelAt (centre.x, centre.y), red, 8));
}

// An update download held running by a server that does not answer until
// released, beside pool threads that can be kept busy.
class NotificationBusy : public TopBarButtons
{
protected:
    void SetUp() override
    {
        TopBarButtons::SetUp();
        // The handler holds the request until answer is signalled, which keeps the download
        // running for as long as a test needs. The 20 second limit lets the server thread go even
        // if no signal comes. The 404 with an empty body then ends the download without delivering
        // an update.
        server = std::make_unique<orvia::test::LoopbackHttpServer> (
            [this] (const orvia::test::HttpRequestRecord&)
            {
                answer.wait (20000);
                return orvia::test::HttpReply::text (404, "");
            });
        settings().setProperty (TVKServiceKeys::API_HOST_PRODUCTION, server->getOrigin());
    }

    // Both events are signalled first, since a pool thread or the server could otherwise still be
    // waiting on them. The download must have ended before its host setting is removed and the
    // server stops. The server is reset here by hand because its handler uses answer, which is
    // declared after it and would be destroyed before it.
    void TearDown() override
    {
        answer.signal();
        blockers.signal();
        pumpUntil ([] { return ! pools().isDownloadingUpdate(); }, 20000);
        settings().getValueTree().removeProperty (TVKServiceKeys::API_HOST_PRODUCTION, nullptr);
        settings().saveToFile();
        server.reset();
        TopBarButtons::TearDown();
    }

    static TVKThreadPoolManager& pools() { return *processor().getThreadPoolManager(); }

    std::unique_ptr<orvia::test::LoopbackHttpServer> server;
    // Both events are reset manually, so one signal releases every waiting thread and also those
    // that come to wait later.
    juce::WaitableEvent answer { true };
    juce::WaitableEvent blockers { true };
};

TEST_F (NotificationBusy, OnlyARunningDownloadShowsTheSpinnerAndHidesTheDot)
{
    TVKTopBarNotificationButton button (shell());
    button.setBounds (0, 0, 30, 30);
    // With a notice queued the dot would normally show, so its absence later can be put down to
    // the download.
    queueIssue ("Queued while downloading");

    // Every thread of the download's pool busy: the download waits its turn.
    const auto threads =
        TVKThreadPoolManager::getNumThreadsForPool (TVKThreadPoolType::type0, juce::SystemStats::getNumCpus());
    std::atomic<int> started { 0 };

    for (int i = 0; i < threads; ++i)
        pools().addJob (std::make_shared<TVKThreadPoolJobLambda> ("Blocker", TVKThreadPoolType::type0,
                                                                  [this, &started]
                                                                  {
                                                                      // Counted before blocking, so once started equals
                                                                      // the number of threads, each of them is held and
                                                                      // none is left for the download.
                                                                      ++started;
                                                                      blockers.wait (20000);
                                                                  }),
                        {}, {});

    ASSERT_TRUE (pumpUntil ([&] { return started.load() == threads; }));
    pools().addJob (std::make_shared<TVKDownloadUpdateJob> (shell()), {}, {});
    orvia::test::pumpMessages (50);
    // Called directly so that the check does not depend on when the button's timer last ran.
    // Further down the timer is left to do this itself.
    button.updateBusyState();
    EXPECT_FALSE (pools().isDownloadingUpdate()) << "a queued download that has not started";
    EXPECT_FALSE (button.isBusyShown());

    // The blockers return, a thread becomes free and the queued download starts. It then stays in
    // its request until answer is signalled.
    blockers.signal();
    ASSERT_TRUE (pumpUntil ([] { return pools().isDownloadingUpdate(); }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return button.isBusyShown(); }, 2000)) << "the timer follows";

    EXPECT_TRUE (button.getSpinner().isVisible());
    // Centred in the 30 x 30 button: (30 - 14) / 2 = 8 on both axes.
    EXPECT_EQ (button.getSpinner().getBounds(), juce::Rectangle<int> (8, 8, 14, 14));
    EXPECT_FLOAT_EQ (button.getSpinner().dotSize, 2.5f);
    EXPECT_TRUE (button.getSpinner().isCallingVBlankCallback());

    // Only the spinner: no dot, no icon outside the spinner's square.
    const auto busyImage =
        orvia::test::renderImage (30, 30, [&] (juce::Graphics& g) { button.paintEntireComponent (g, false); });
    const auto centre = button.getDotBounds().getCentre().toInt();
    // The dot's centre at (22, 8) is just outside the spinner, which covers x 8 to 21, so a
    // spinner dot cannot be mistaken for the red one.
    EXPECT_FALSE (coloursMatch (busyImage.getPixelAt (centre.x, centre.y), juce::Colour (0xFFFF4647), 40));
    // No background is painted in this image, so anything drawn in the 8 rows above or below the
    // spinner counts as ink.
    EXPECT_EQ (orvia::test::countInked (busyImage, { 0, 0, 30, 8 }, 8), 0);
    EXPECT_EQ (orvia::test::countInked (busyImage, { 0, 22, 30, 8 }, 8), 0);

    answer.signal();
    ASSERT_TRUE (pumpUntil ([&] { return ! button.isBusyShown(); }, 10000));
    EXPECT_FALSE (button.getSpinner().isVisible());
    // The frame callback has to stop along with the display, or a hidden spinner would go on using
    // time at every screen refresh.
    EXPECT_FALSE (button.getSpinner().isCallingVBlankCallback());
}

// A presets folder of packs whose files are no presets: the load that a
// press starts reports the chosen file's name in its notice.
class RandomPreset : public TopBarButtons
{
protected:
    // Starts from an empty presets folder, so the candidates are exactly the files a test creates.
    // The current name is set by hand, since the button leaves out presets of that name.
    void SetUp() override
    {
        TopBarButtons::SetUp();
        getPresetsFolder().deleteRecursively();
        currentInfo().name = "Current";
    }

    void TearDown() override
    {
        getPresetsFolder().deleteRecursively();
        currentInfo().resetToDefaults();
        TopBarButtons::TearDown();
    }

    static TVKCurrentPresetInfo& currentInfo() { return *processor().getPresetManager()->getCurrentPresetInfo(); }

    static void makePresets (const juce::StringArray& paths)
    {
        for (const auto& path : paths)
        {
            const auto file = getPresetsFolder().getChildFile (path);
            file.getParentDirectory().createDirectory();
            // Content that cannot be loaded serves two purposes: the failed load names the file in
            // a notice, and the current preset stays as it is, so the same name is left out at the
            // next press.
            file.replaceWithText ("not a preset");
        }
    }

    // The file names the loads complained about, one press per seed.
    static std::set<juce::String> pickedFiles (TVKTopBarRandomPresetButton& button, int presses)
    {
        std::set<juce::String> picked;

        for (int seed = 0; seed < presses; ++seed)
        {
            // Seeds far apart: neighbouring small seeds begin alike.
            button.random.setSeed (seed * 0x123456789LL);
            pressInWindow (button);
            orvia::test::dispatchPendingMessages();

            // A message that begins with "Bright.xml" in quotes, followed by the word may, is cut
            // before the closing quote and then loses its first character, which leaves
            // Bright.xml. The notice about having nothing to pick names no file and is skipped, so
            // an empty set means that no load was tried.
            for (const auto& issue : notices().getIssues())
                if (issue->getTitle() != TVKTopBarRandomPresetButton::noOtherPresetTitle)
                    picked.insert (issue->getMessage().upToFirstOccurrenceOf ("\" may", false, false).substring (1));

            // Cleared after each press, so a notice is read for the press that raised it and does
            // not hide a later one.
            clearNotices();
        }

        return picked;
    }
};

TEST_F (RandomPreset, NeverPicksDefaultOrTheCurrentNameInAnyPack)
{
    struct Case
    {
        const char* what;
        juce::StringArray files;
        std::set<juce::String> candidates;
    };

    // The first case shows that both names are left out in sub-folders and in every pack, not just
    // in the user's. The last one shows that the match on Default is case-sensitive: default.xml
    // in lower case remains a candidate.
    const Case cases[] {
        { "only defaults and the current name",
          { "User/Default.xml", "User/Current.xml", "Factory/Current.xml", "Factory/Sub/Default.xml" },
          {} },
        { "one other preset", { "User/Default.xml", "Factory/Current.xml", "Factory/Bright.xml" }, { "Bright.xml" } },
        { "several packs and a sub-folder",
          { "User/Mine.xml", "User/Current.xml", "Factory/Sub/Deep.xml", "Factory/Wide.xml", "Extra/default.xml" },
          { "Mine.xml", "Deep.xml", "Wide.xml", "default.xml" } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        getPresetsFolder().deleteRecursively();
        makePresets (testCase.files);

        TVKTopBarRandomPresetButton button (shell());
        button.setBounds (0, 0, 24, 24);
        // Forty presses for at most four candidates leave room for each to turn up. The seeds are
        // fixed, so the random draws are the same in every run. Comparing whole sets catches a
        // file that must not be picked as well as one that is missed.
        EXPECT_EQ (pickedFiles (button, 40), testCase.candidates);
        // Guards the test's own premise: had a load changed the name, the later presses would have
        // left out a different preset.
        EXPECT_EQ (currentInfo().name, "Current");
    }
}

// With nothing to pick, a press is not silent: the notice popup tells why,
// once however often the button is pressed.
TEST_F (RandomPreset, WithNoOtherPresetAPressSaysSo)
{
    makePresets ({ "User/Default.xml", "Factory/Current.xml" });
    orvia::test::MessageRecorder recorder (shell(), { TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP });
    TVKTopBarRandomPresetButton button (shell());
    button.setBounds (0, 0, 24, 24);

    // The notices are not cleared between the two presses, so the second one meets the notice of
    // the first and must not add another.
    for (int press = 0; press < 2; ++press)
    {
        pressInWindow (button);
        orvia::test::dispatchPendingMessages();
    }

    ASSERT_EQ (notices().getIssues().size(), 1u);
    const auto& notice = *notices().getIssues().front();
    EXPECT_EQ (notice.getTitle(), TVKTopBarRandomPresetButton::noOtherPresetTitle);
    EXPECT_EQ (notice.getMessage(), TVKTopBarRandomPresetButton::noOtherPresetMessage);
    // How often the popup is asked to open is left free; it just has to happen at least once.
    EXPECT_FALSE (recorder.names.isEmpty()) << "the notice popup was not asked to open";
    EXPECT_EQ (currentInfo().name, "Current");
    clearNotices();
}
} // namespace
