/*
 * Checks that a plugin editor leaves its processor, the desktop, the message bus and the default
 * look-and-feel as it found them, however it is opened, used and closed. The fixture takes
 * baselines before a test opens an editor: desktop windows, the engine's own listeners, and what a
 * main view alone adds. The tests then compare live counts with those baselines, both while
 * editors are open and after they are destroyed. Because everything is measured as a difference,
 * each editor has to be reset before the closing checks run, and messages still queued have to be
 * pumped first where a test depends on them.
 */
#include <thread>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "services/TVKSessionInfo.h"
#include "ui/effects/TVKMiniEffectBankPanel.h"
#include "ui/effects/TVKMiniEffectGroupPanel.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectsView.h"

// Editors opened on a real processor in a window of the virtual display,
// painted, and closed, as a host opens and closes them; what they share and
// what they leave behind.
namespace
{
using orvia::test::busOf;
using orvia::test::editorMessageNames;
using orvia::test::openEditor;
using orvia::test::storedScaleFactor;
using orvia::test::storeScaleFactor;

// The editors' subscriptions to the five names, beside the engine's own
// (the processor's managers listen to some of them too).
int countListeners (OrviaAudioProcessor& processor)
{
    // Sums over the names, so one object listening to three of them counts three times. The result
    // includes the engine's listeners, and callers subtract a baseline to get the editors' part.
    auto count = 0;

    for (const auto& name : editorMessageNames())
        count += busOf (processor).countListeners (name);

    return count;
}

// What one main view adds to each of the five names' listeners: its pages
// and panels hear preset loads themselves.
std::vector<int> mainViewShare (OrviaAudioProcessor& processor)
{
    // The counts from before the view exists are kept in the order of editorMessageNames(), so
    // index i means the same name in both vectors. A name with 2 listeners before and 5 with the
    // view gives a share of 3.
    std::vector<int> before;
    for (const auto& name : editorMessageNames())
        before.push_back (busOf (processor).countListeners (name));

    // The view has to stay alive until the loop below has counted. It is destroyed on return, so
    // the caller gets numbers only and no open view.
    auto view = std::make_unique<TVKOrviaMainView> (&processor);
    std::vector<int> share;
    for (int i = 0; i < editorMessageNames().size(); ++i)
        share.push_back (busOf (processor).countListeners (editorMessageNames()[i]) - before[(size_t) i]);

    return share;
}

int total (const std::vector<int>& counts)
{
    auto sum = 0;
    for (const auto count : counts)
        sum += count;
    return sum;
}

// Holds the baselines the checks subtract. They belong to the fixture's own processor, so a test
// that makes a second processor has to measure that one itself.
class EditorLifetime : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against
        // baselines that were never taken.
        ASSERT_TRUE (screen.isOpen());
        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
        // Taken before mainViewShare builds its temporary view. If that view left a subscription
        // behind, it would show up as a surplus in countSubscriptions instead of being hidden in
        // the baseline.
        engineListeners = countListeners (processor());
        mainViewListeners = total (mainViewShare (processor()));
    }

    // Compares addresses to decide whether the baseline applies. With 4 engine listeners and 15
    // now, the fixture's processor gives 11, while any other processor gives its raw count.
    int countSubscriptions (OrviaAudioProcessor& processorToCount)
    {
        return countListeners (processorToCount) - (&processorToCount == &processor() ? engineListeners : 0);
    }

    // What a closed editor must not leave: the processor's editor, its
    // windows, its subscriptions, the shared look-and-feel.
    void expectNothingLeft()
    {
        // Call this only after the editor has been reset, since an open one fails these checks.
        // They are EXPECTs, so one leftover does not hide the others.
        EXPECT_EQ (processor().getActiveEditor(), nullptr);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);
        EXPECT_EQ (countSubscriptions (processor()), 0);
        EXPECT_EQ (TVKEditorBase::findSharedLookAndFeel(), nullptr);
        // JUCE always returns some default look-and-feel, so a null test would prove nothing. The
        // cast gives null only when the default is no longer of the editor's own type.
        EXPECT_EQ (dynamic_cast<TVKLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }

    orvia::test::X11Screen screen;
    int desktopComponentsBefore = 0;
    int engineListeners = 0;
    int mainViewListeners = 0;
};

// One row of the opening table. The expected size is in whole pixels, and an empty stored factor
// is the row for an editor opened for the first time.
struct OpenCloseCase
{
    const char* name;
    std::optional<double> stored;
    bool tooltipsOn;
    int expectedWidth;
    int expectedHeight;
};

// The sizes come from 1010 x 720 times the factor: 0.5 gives 505 x 360. At 1.25 the width is
// 1262.5, and the table expects 1262 when that factor was stored but 1263 when 2.0 was brought
// down to fit, so the two rows can't share one width.
TEST_F (EditorLifetime, OpensPaintsAndClosesWithoutTrace)
{
    // The virtual display is 1920 x 1080 and has no panels: 1.25 is the
    // largest factor that fits it.
    const OpenCloseCase cases[] = {
        { "first opening", std::nullopt, false, 1010, 720 },
        { "reopening at the stored size", 1.0, false, 1010, 720 },
        { "smallest", 0.5, true, 505, 360 },
        { "stored 1.25", 1.25, false, 1262, 900 },
        { "too large for the display", 2.0, true, 1263, 900 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // Both settings are written before the editor opens, because the size and tooltip checks
        // below look at the editor as it is straight after opening.
        storeScaleFactor (processor(), testCase.stored);
        processor().getGlobalInfo()->setProperty (TVKServiceKeys::TOOLTIP_STATE, testCase.tooltipsOn);

        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor().getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), testCase.expectedWidth);
        EXPECT_EQ (editor->getHeight(), testCase.expectedHeight);
        EXPECT_EQ (editor->getTooltipWindow().areTipsEnabled(), testCase.tooltipsOn);
        // The editor's own five subscriptions plus those of its main view. The second part is
        // measured in SetUp, so a new panel that listens needs no change here.
        EXPECT_EQ (countSubscriptions (processor()), editorMessageNames().size() + mainViewListeners);

        // Worked out from the real width, not from the stored factor: the first row has no factor,
        // and the 2.0 row is shown at 1263 / 1010, about 1.25.
        const auto scale = static_cast<double> (editor->getWidth()) / 1010.0;
        EXPECT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, scale));
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), TVKEditorBase::findSharedLookAndFeel().get());

        // Destroyed by hand, as the pointer would otherwise live to the end of the loop body and
        // the check below would find the editor open.
        editor.reset();
        expectNothingLeft();
    }
}

// Counts name by name, where a total could hide one name subscribed twice and another missed.
TEST_F (EditorLifetime, EachEditorSubscribesItsFiveNamesOnce)
{
    // The processor's managers listen to some of the names themselves.
    std::vector<int> engineOnly;
    for (const auto& name : editorMessageNames())
        engineOnly.push_back (busOf (processor()).countListeners (name));
    const auto share = mainViewShare (processor());

    // A second round shows that a fresh editor subscribes again in full after the first has gone.
    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);

        // StringArray compares element by element, so the order of the names has to match as well
        // as their text.
        EXPECT_EQ (juce::StringArray (editor->getSubscribedNames().begin(), editor->getSubscribedNames().size()),
                   editorMessageNames());

        // The 1 is the editor itself. A name with 2 engine listeners and 3 from the main view is
        // expected to have 2 + 1 + 3 = 6.
        for (int i = 0; i < editorMessageNames().size(); ++i)
            EXPECT_EQ (busOf (processor()).countListeners (editorMessageNames()[i]),
                       engineOnly[(size_t) i] + 1 + share[(size_t) i])
                << editorMessageNames()[i];

        editor.reset();

        for (int i = 0; i < editorMessageNames().size(); ++i)
            EXPECT_EQ (busOf (processor()).countListeners (editorMessageNames()[i]), engineOnly[(size_t) i])
                << editorMessageNames()[i];
    }

    expectNothingLeft();
}

TEST_F (EditorLifetime, TwoInstancesShareOneLookAndFeelUntilBothClose)
{
    // Declared before both editors, so it is destroyed after them even when an ASSERT leaves the
    // test early.
    OrviaAudioProcessor secondProcessor;
    // The second processor needs its own baselines, because countSubscriptions subtracts the
    // engine's listeners only for the fixture's processor.
    const auto secondEngineListeners = countListeners (secondProcessor);
    const auto secondMainViewListeners = total (mainViewShare (secondProcessor));

    // The order of opening matters: the check on the held processor below expects the second one
    // because its editor opened last.
    auto first = openEditor (processor());
    auto second = openEditor (secondProcessor);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EXPECT_EQ (&first->getSharedLookAndFeel(), &second->getSharedLookAndFeel());
    EXPECT_EQ (&first->getLookAndFeel(), &first->getSharedLookAndFeel());
    // The most recently opened editor's processor is the one it holds.
    EXPECT_EQ (first->getSharedLookAndFeel().getProcessorInterface(),
               static_cast<TVKProcessorInterface*> (&secondProcessor));
    EXPECT_EQ (countSubscriptions (processor()), 5 + mainViewListeners);
    EXPECT_EQ (countListeners (secondProcessor) - secondEngineListeners, 5 + secondMainViewListeners);

    // The older editor closes first, so the shared look-and-feel has to outlive the editor it was
    // first made for, and the other processor's subscriptions have to stay as they were.
    first.reset();
    EXPECT_NE (TVKEditorBase::findSharedLookAndFeel(), nullptr);
    EXPECT_EQ (countSubscriptions (processor()), 0);
    EXPECT_EQ (countListeners (secondProcessor) - secondEngineListeners, 5 + secondMainViewListeners);

    second.reset();
    EXPECT_EQ (TVKEditorBase::findSharedLookAndFeel(), nullptr);
    EXPECT_EQ (countListeners (secondProcessor), secondEngineListeners);

    // The next editor makes a new one.
    auto third = openEditor (processor());
    ASSERT_NE (third, nullptr);
    EXPECT_NE (TVKEditorBase::findSharedLookAndFeel(), nullptr);
    third.reset();
    expectNothingLeft();
}

TEST_F (EditorLifetime, MessagesPostedFromAnotherThreadFindTheEditorDestroyedMeanwhile)
{
    // An empty folder stands in for the desktop, so a screenshot taken by a late message would
    // appear as a file that can be counted.
    const auto desktop = orvia::test::getTestDataHome().getChildFile ("meanwhile-desktop");
    ASSERT_TRUE (desktop.createDirectory());
    // The scope is a named local, so it lasts to the end of the test and still covers the pump
    // below. The lambda holds its own copy of the folder.
    TVKEditorEnvironment::Scope environment ({ {}, {}, [desktop] { return desktop; } });
    storeScaleFactor (processor(), 1.0);

    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);

    // The bus queues a post from another thread to the message thread; the
    // editor goes before the queue is served.
    std::thread poster (
        [this]
        {
            auto* bus = processor().getMessageManager();
            bus->postMessage (TVKMessageNames::TAKE_UI_SCREENSHOT);
            bus->postMessage (TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED);
            bus->postMessage (TVKMessageNames::ENABLE_OPEN_GL_CHANGED);
        });
    // Joining first ensures all three posts are made before the editor is destroyed. No messages
    // are pumped between the two, which is the case under test.
    poster.join();
    editor.reset();
    // Differs from the 1.0 stored at the start and is larger than the display can fit, so a late
    // message that wrote a factor back would change it.
    processor().getGlobalInfo()->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, 1.75);
    // Serves the queue. Without this the checks below would pass simply because no message had
    // been delivered.
    orvia::test::pumpMessages (50);

    EXPECT_EQ (desktop.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_DOUBLE_EQ (*storedScaleFactor (processor()), 1.75);
    expectNothingLeft();
}

TEST_F (EditorLifetime, ClosingInsideItsOwnWindowWhileTheHostRepaints)
{
    storeScaleFactor (processor(), 1.0);
    auto editor = openEditor (processor());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));

    // Repaints and a resize are pending when the window goes.
    editor->repaint();
    editor->getMainView().viewHandler->setCurrentView (TVKOrviaMainView::effectsViewId);
    // 0.8 of the full size: 1010 x 0.8 = 808 and 720 x 0.8 = 576. Nothing is pumped before the
    // reset, so the work this causes is still outstanding when the editor goes.
    editor->setSize (808, 576);
    editor.reset();
    orvia::test::pumpMessages (50);
    expectNothingLeft();
}
// Every view of the main view opened in a shown editor, painted, closed
// again, then the editor closed: nothing is left behind. The play page takes
// the developer feature, read when the editor opens.
TEST_F (EditorLifetime, EveryViewOfTheMainViewOpensAndClosesWithoutTrace)
{
    storeScaleFactor (processor(), 1.0);
    auto* settings = processor().getGlobalInfo();
    settings->setProperty (TVKServiceKeys::DEV_FEATURES_MODE, true);
    // The mode property is set before this load and the feature after it, and all of it before
    // openEditor, since the play page is decided on opening.
    settings->loadFromFile();
    settings->setDevFeature (TVKServiceKeys::ENABLE_PLAY_VIEW, true);
    auto* bus = processor().getMessageManager();

    {
        // Lives in a block of its own, so the editor is gone before the settings are put back and
        // the leftovers are checked.
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));
        auto& v = editor->getMainView();
        // Has to hold before the steps run, because the play page step dereferences playTab and
        // playView.
        ASSERT_TRUE (v.isPlayViewEnabled());

        // isOpen is asked twice, and has to be true after open and false after close. Each close
        // therefore has to undo its own open, as the next step starts from what it leaves.
        struct Step
        {
            juce::String name;
            std::function<void()> open;
            std::function<bool()> isOpen;
            std::function<void()> close;
        };
        const auto post = [bus] (const juce::String& name, juce::var arg = {}) { bus->postMessage (name, arg); };
        const auto showPage = [&v] (TVKButton& tab) { v.showViewForTab (&tab); };
        // Pages are closed by showing the resynthesis page in their place, while the matrix,
        // preset pages and notices have a closing message of their own.
        std::vector<Step> steps = {
            { "effects page", [&] { showPage (*v.effectsTab); }, [&] { return v.effectsView->isVisible(); },
              [&] { showPage (*v.resynthesisTab); } },
            { "play page", [&] { showPage (*v.playTab); }, [&] { return v.playView->isVisible(); },
              [&] { showPage (*v.resynthesisTab); } },
            { "matrix", [&] { post (TVKMessageNames::OPEN_MOD_MATRIX); }, [&] { return v.modMatrixView->isVisible(); },
              [&] { post (TVKMessageNames::CLOSE_MOD_MATRIX); } },
            { "preset load page", [&] { post (TVKMessageNames::SHOW_PRESET_BROWSER_VIEW); },
              [&] { return v.presetPopups->isVisible() && v.presetPopups->loadView->isVisible(); },
              [&] { post (TVKMessageNames::HIDE_PRESET_VIEW); } },
            { "preset save page", [&] { post (TVKMessageNames::SHOW_SAVE_PRESET_VIEW); },
              [&] { return v.presetPopups->isVisible() && v.presetPopups->saveView->isVisible(); },
              [&] { post (TVKMessageNames::HIDE_PRESET_VIEW); } },
            { "notices", [&] { post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP); },
              [&] { return v.getActionableIssueView().isVisible(); },
              [&] { post (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP); } },
        };

        // The rack page with each of the eight effects in a slot of its own
        // (slots A to H), every row showing its panel.
        auto* graph = processor().getAudioGraphManager();
        // Kind 0 goes to group 6 with slot 1 active, and kind 7 to group 13 with slot 8. Emptying
        // sets slot 0 and bypasses the group again.
        const auto fillRack = [graph] (bool filled)
        {
            constexpr int firstEffectGroup = 6;
            for (int kind = 0; kind < 8; ++kind)
            {
                auto* group = graph->getProcessorGroup (firstEffectGroup + kind);
                group->setActiveSlot (filled ? kind + 1 : 0);
                group->setBypassed (! filled);
            }
        };
        // Rows of another type fail the cast and are skipped. isShowing also requires every parent
        // to be visible, so a panel on a hidden page does not count.
        const auto panelsShown = [&v]
        {
            int shown = 0;
            for (const auto& row : v.effectsView->getBankPanel()->getRows())
                if (auto* slot = dynamic_cast<TVKMiniEffectGroupPanel*> (row.get()))
                    shown += slot->getEffectPanel() != nullptr && slot->getEffectPanel()->isShowing() ? 1 : 0;
            return shown;
        };
        steps.push_back ({ "effects page with every effect",
                           [&]
                           {
                               fillRack (true);
                               showPage (*v.effectsTab);
                           },
                           [&] { return v.effectsView->isVisible() && panelsShown() == 8; },
                           [&]
                           {
                               fillRack (false);
                               showPage (*v.resynthesisTab);
                           } });

        // The popup with each kind of modulator: slot 1's LFO, curve and follower.
        for (const auto modulator : { 2, 3, 4 })
            steps.push_back ({ "modulator " + juce::String (modulator),
                               [&v, modulator] { v.modulatorPopup->showModulator (modulator); },
                               [&v] { return v.modulatorPopup->isVisible() && v.modulatorPopup->getModulatorView(); },
                               [&v] { v.modulatorPopup->close(); } });

        // Runs up to and including the final step. The lambdas copy the step number, because they
        // are called after this loop has ended.
        for (int step = 0; step <= TVKOrviaOnboardingView::finalStepIndex; ++step)
            steps.push_back (
                { "tour step " + juce::String (step), [post, step] { post (TVKMessageNames::BEGIN_ONBOARDING, step); },
                  [&v, step]
                  { return v.onboardingView->isVisible() && v.onboardingView->getFlow().currentStep == step; },
                  [post] { post (TVKMessageNames::HIDE_ALL_FLOATING_PANELS); } });

        // Pumping after each change gives posted messages and repaints time to be handled before
        // the state is read. The checks are EXPECTs, so a step that fails to open is still closed.
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.open();
            editor->repaint();
            orvia::test::pumpMessages (20);
            EXPECT_TRUE (step.isOpen());
            step.close();
            editor->repaint();
            orvia::test::pumpMessages (20);
            EXPECT_FALSE (step.isOpen());
        }
    }

    settings->setProperty (TVKServiceKeys::TOOLTIP_STATE, true);
    settings->setProperty (TVKServiceKeys::DEV_FEATURES_MODE, false);
    settings->loadFromFile();
    // The session's tree is reached through the processor and outlives the editor, so the entry is
    // removed by hand. The nullptr means no undo manager records it.
    processor().getSessionInfo()->getValueTree().removeProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, nullptr);
    orvia::test::pumpMessages (20);
    expectNothingLeft();

    // The editor itself, again and again.
    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE ("opening " + juce::String (opening + 1));
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        // An EXPECT, so the editor is still closed and checked for leftovers when the paint never
        // arrives.
        EXPECT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, 1.0));
        editor.reset();
        expectNothingLeft();
    }
}
} // namespace
