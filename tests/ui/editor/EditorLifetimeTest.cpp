#include <thread>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "constants/TVKMessageNames.h"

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
    auto count = 0;

    for (const auto& name : editorMessageNames())
        count += busOf (processor).countListeners (name);

    return count;
}

// What one main view adds to each of the five names' listeners: its pages
// and panels hear preset loads themselves.
std::vector<int> mainViewShare (OrviaAudioProcessor& processor)
{
    std::vector<int> before;
    for (const auto& name : editorMessageNames())
        before.push_back (busOf (processor).countListeners (name));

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

class EditorLifetime : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ASSERT_TRUE (screen.isOpen());
        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
        engineListeners = countListeners (processor());
        mainViewListeners = total (mainViewShare (processor()));
    }

    int countSubscriptions (OrviaAudioProcessor& processorToCount)
    {
        return countListeners (processorToCount) - (&processorToCount == &processor() ? engineListeners : 0);
    }

    // What a closed editor must not leave: the processor's editor, its
    // windows, its subscriptions, the shared look-and-feel.
    void expectNothingLeft()
    {
        EXPECT_EQ (processor().getActiveEditor(), nullptr);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);
        EXPECT_EQ (countSubscriptions (processor()), 0);
        EXPECT_EQ (TVKEditorBase::findSharedLookAndFeel(), nullptr);
        EXPECT_EQ (dynamic_cast<TVKLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }

    orvia::test::X11Screen screen;
    int desktopComponentsBefore = 0;
    int engineListeners = 0;
    int mainViewListeners = 0;
};

struct OpenCloseCase
{
    const char* name;
    std::optional<double> stored;
    bool tooltipsOn;
    int expectedWidth;
    int expectedHeight;
};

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
        storeScaleFactor (processor(), testCase.stored);
        processor().getGlobalInfo()->setProperty (TVKServiceKeys::TOOLTIP_STATE, testCase.tooltipsOn);

        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor().getActiveEditor(), editor.get());
        EXPECT_EQ (editor->getWidth(), testCase.expectedWidth);
        EXPECT_EQ (editor->getHeight(), testCase.expectedHeight);
        EXPECT_EQ (editor->getTooltipWindow().areTipsEnabled(), testCase.tooltipsOn);
        EXPECT_EQ (countSubscriptions (processor()), editorMessageNames().size() + mainViewListeners);

        const auto scale = static_cast<double> (editor->getWidth()) / 1010.0;
        EXPECT_TRUE (orvia::test::showOnDesktopAndWaitForPaint (*editor, screen, scale));
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), TVKEditorBase::findSharedLookAndFeel().get());

        editor.reset();
        expectNothingLeft();
    }
}

TEST_F (EditorLifetime, EachEditorSubscribesItsFiveNamesOnce)
{
    // The processor's managers listen to some of the names themselves.
    std::vector<int> engineOnly;
    for (const auto& name : editorMessageNames())
        engineOnly.push_back (busOf (processor()).countListeners (name));
    const auto share = mainViewShare (processor());

    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = openEditor (processor());
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (juce::StringArray (editor->getSubscribedNames().begin(), editor->getSubscribedNames().size()),
                   editorMessageNames());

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
    OrviaAudioProcessor secondProcessor;
    const auto secondEngineListeners = countListeners (secondProcessor);
    const auto secondMainViewListeners = total (mainViewShare (secondProcessor));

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
    const auto desktop = orvia::test::getTestDataHome().getChildFile ("meanwhile-desktop");
    ASSERT_TRUE (desktop.createDirectory());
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
    poster.join();
    editor.reset();
    processor().getGlobalInfo()->setProperty (TVKServiceKeys::EDITOR_SCALE_FACTOR, 1.75);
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
    editor->setSize (808, 576);
    editor.reset();
    orvia::test::pumpMessages (50);
    expectNothingLeft();
}
} // namespace
