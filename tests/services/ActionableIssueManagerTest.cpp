/*
 * Exercises the queue of notices in TVKActionableIssueManager: order, duplicates, which notice is
 * shown, removal, and use from several threads. The fixture joins a stub processor, a message bus,
 * a listener and the queue, and records the queue's messages as short words that the tests
 * compare. Tests add issues, mostly through make and addAll, then check the titles in queue order,
 * the shown title and the recorded words. In addIssue the second argument asks for the popup and
 * the third for a change message.
 */
#include <thread>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManager.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"

namespace
{
using namespace orvia::test;
using IssuePointer = std::shared_ptr<TVKIssues::IssueBase>;

// A notice whose answers are fixed at construction. Its title also serves as its identifier, so
// two instances with the same title count as the same notice to the queue.
class TestIssue final : public TVKIssues::IssueBase
{
public:
    TestIssue (TVKProcessorInterface* p, juce::String titleToUse, bool urgentFlag = false, bool activeFlag = true)
        : IssueBase (p), title (std::move (titleToUse)), urgent (urgentFlag), active (activeFlag)
    {
    }

    std::vector<ButtonDescription> getButtonDescriptions() override { return {}; }
    juce::String getTitle() const override { return title; }
    bool isUrgent() const override { return urgent; }
    bool isActive() const override { return active; }

private:
    juce::String title;
    bool urgent, active;
};

// The queue, the bus and the listener are built with a pointer to the processor, which is declared
// first and so outlives them. The bus is attached to the processor in the constructor body, once
// both exist.
class ActionableIssueManagerTest : public ::testing::Test
{
protected:
    ActionableIssueManagerTest()
    {
        processor.messageManager = &bus;

        for (const auto& name :
             { TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED, TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP })
            listener.subscribe (name);

        // Only two names are subscribed to, so whatever is not a queue change must be the popup
        // request.
        listener.callback = [this] (const TVKMessage* message)
        { messages.add (message->name == TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED ? "changed" : "show"); };
    }

    IssuePointer make (const juce::String& title, bool urgent = false, bool active = true)
    {
        return std::make_shared<TestIssue> (&processor, title, urgent, active);
    }

    juce::StringArray titles()
    {
        juce::StringArray result;

        for (const auto& issue : queue.getIssues())
            result.add (issue->getTitle());

        return result;
    }

    // Gives "none" when nothing is shown, so a comparison fails with readable text and no null
    // pointer is dereferenced.
    juce::String shown() { return queue.getCurrentIssue() != nullptr ? queue.getCurrentIssue()->getTitle() : "none"; }

    // Adds quietly and forgets the messages.
    void addAll (std::initializer_list<IssuePointer> issues)
    {
        // Order matters to callers: into an empty queue the first issue becomes the shown one, and
        // each later one is inserted right after it, so later arguments end up nearer the front.
        for (const auto& issue : issues)
            queue.addIssue (issue, false, false);

        messages.clear();
    }

    StubProcessorInterface processor;
    TVKMessageManager bus { &processor };
    TVKMessageListener listener { &processor };
    juce::StringArray messages;
    TVKActionableIssueManager queue { &processor };
};

TEST_F (ActionableIssueManagerTest, HashIsFnv1aOfTheIdentifier)
{
    // With no bytes to mix in, the hash is the 64-bit FNV offset basis. The one-letter case below
    // also fixes the order of the steps, since FNV-1a applies the XOR before the multiplication
    // and FNV-1 after it.
    EXPECT_EQ (TVKIssues::IssueBase::hashIdentifier (""), 14695981039346656037ull);
    EXPECT_EQ (TVKIssues::IssueBase::hashIdentifier ("a"), 0xaf63dc4c8601ec8cull);

    const auto issue = make ("Title");
    EXPECT_EQ (issue->getIdentifier(), "Title");
    EXPECT_EQ (issue->getPrompt(), "What would you like to do?");
    EXPECT_EQ (issue->getIcon().second, 777u);
    // The icon is a pointer with a byte count, so the string is built from both and does not rely
    // on a terminating zero.
    EXPECT_EQ (juce::String (issue->getIcon().first, issue->getIcon().second).substring (0, 4), "<svg");
}

TEST_F (ActionableIssueManagerTest, FirstNoticeIsShownAndEqualNoticesAreDropped)
{
    const auto a = make ("A");
    queue.addIssue (a, false, true);
    EXPECT_EQ (queue.getCurrentIssueNumber(), 1);
    EXPECT_EQ (messages, juce::StringArray { "changed" });
    messages.clear();

    const auto copy = make ("A");
    // A duplicate sends no change message even when one is asked for, but a popup request is still
    // honoured. That is why the two calls leave a single "show".
    queue.addIssue (copy, false, true);
    queue.addIssue (copy, true, true);
    EXPECT_EQ (queue.getNumIssues(), 1);
    EXPECT_EQ (messages, juce::StringArray { "show" });

    // The dropped copy was never given a hash.
    EXPECT_EQ (copy->identifierHash, 0u);
    EXPECT_FALSE (queue.containsIssue (copy));
    EXPECT_TRUE (queue.containsIssue (a));
    messages.clear();
    // A notice the queue does not hold can be neither removed nor selected, even if its title
    // matches one that is queued: A stays and no message is sent.
    queue.removeIssue (copy);
    queue.setCurrentIssue (copy);
    EXPECT_EQ (queue.getNumIssues(), 1);
    EXPECT_TRUE (messages.isEmpty());
    queue.addIssue (nullptr, true, true);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (ActionableIssueManagerTest, NewNoticeGoesRightAfterTheShownOne)
{
    const auto a = make ("A"), b = make ("B"), c = make ("C");
    addAll ({ a, b, c });
    // B is inserted after the shown A, giving A, B; then C is inserted after A as well, giving A,
    // C, B.
    EXPECT_EQ (titles(), (juce::StringArray { "A", "C", "B" }));

    queue.setCurrentIssue (c);
    EXPECT_EQ (messages, juce::StringArray { "changed" });
    // The insertion point follows the selection: with C shown, D lands between C and B and not
    // after A. Without a popup request the shown notice stays as it was.
    queue.addIssue (make ("D"), false, true);
    EXPECT_EQ (titles(), (juce::StringArray { "A", "C", "D", "B" }));
    EXPECT_EQ (shown(), "C");
}

TEST_F (ActionableIssueManagerTest, PopupChoosesTheNewOrTheDiskNoticeUnlessAnUrgentOneWaits)
{
    addAll ({ make ("urgent", true) });
    // The popup is still requested, but it opens on the waiting urgent notice and not on the new
    // plain one.
    queue.addIssue (make ("plain"), true, true);
    EXPECT_EQ (shown(), "urgent");
    EXPECT_EQ (messages, (juce::StringArray { "changed", "show" }));

    queue.addIssue (make ("second urgent", true), true, false);
    EXPECT_EQ (shown(), "second urgent");

    // Added quietly, so it does not take over yet. The next popup request then prefers it even to
    // the new urgent notice that made the request.
    queue.addIssue (std::make_shared<TVKIssues::NoDiskAccess> (&processor), false, false);
    queue.addIssue (make ("third urgent", true), true, false);
    EXPECT_EQ (shown(), "Missing support directory");
    EXPECT_TRUE (queue.hasUrgentIssue());
}

TEST_F (ActionableIssueManagerTest, StepsWrapAroundBothWays)
{
    addAll ({ make ("A"), make ("B"), make ("C") });
    queue.setCurrentIssue (queue.getIssues()[0]);
    ASSERT_EQ (titles(), (juce::StringArray { "A", "C", "B" }));

    // True steps back and false steps forward. Numbers start at 1, so stepping back from A (1)
    // wraps to B (3), and stepping forward from there returns to 1.
    queue.showAdjacentIssue (true);
    EXPECT_EQ (queue.getCurrentIssueNumber(), 3);
    queue.showAdjacentIssue (false);
    EXPECT_EQ (queue.getCurrentIssueNumber(), 1);

    // This second queue shares the processor and with it the bus, so a message it sent would reach
    // the same listener. Number 0 stands for no shown notice.
    TVKActionableIssueManager empty (&processor);
    messages.clear();
    empty.showAdjacentIssue (false);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (empty.getCurrentIssue(), nullptr);
    EXPECT_EQ (empty.getCurrentIssueNumber(), 0);
}

TEST_F (ActionableIssueManagerTest, RemovingKeepsTheShownNoticeValid)
{
    const auto only = make ("only");
    addAll ({ only });
    queue.removeIssue (only);
    EXPECT_FALSE (queue.hasIssues());
    EXPECT_EQ (queue.getCurrentIssue(), nullptr);
    // addAll cleared the messages from adding, so both entries come from the removal.
    EXPECT_EQ (messages, (juce::StringArray { "changed", "changed" }));

    // A button action adds quietly, then the shown notice is removed: the
    // new one, right after it, is shown next.
    const auto a = make ("A"), b = make ("B");
    addAll ({ a, b });
    queue.addIssue (make ("follow-up"), false, false);
    ASSERT_EQ (titles(), (juce::StringArray { "A", "follow-up", "B" }));
    queue.removeIssue (a);
    EXPECT_EQ (shown(), "follow-up");

    // With an urgent notice queued, the last urgent one is shown after a removal.
    const auto urgent = make ("urgent", true);
    addAll ({ urgent, make ("later urgent", true) });
    // Both urgent notices went in right after the shown "follow-up", so the one added later stands
    // ahead of the other.
    ASSERT_EQ (titles(), (juce::StringArray { "follow-up", "later urgent", "urgent", "B" }));
    queue.setCurrentIssue (b);
    queue.removeIssue (b);
    // "Last" means last in queue order and not last added: "urgent" was added first but stands
    // behind "later urgent".
    EXPECT_EQ (shown(), "urgent");
}

TEST_F (ActionableIssueManagerTest, ActiveUrgentAndQuestionQueries)
{
    addAll ({ make ("idle", false, false) });
    EXPECT_FALSE (queue.hasActiveIssue());
    EXPECT_FALSE (queue.hasUrgentIssue());

    // Captured by reference in the question's callback, so it must be declared before the question
    // and still exist when the button is pressed.
    bool answered = false;
    const auto question = std::make_shared<TVKIssues::YesNo> (
        &processor, "Q", "sure?", "", [&] { answered = true; }, nullptr, "Yes", "No");
    addAll ({ question, make ("Q2", true) });
    EXPECT_TRUE (queue.hasActiveIssue());

    auto buttons = question->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Yes");
    EXPECT_TRUE (buttons[0].action());
    EXPECT_TRUE (answered);
    // The No callback was passed as nullptr; its button must still be callable and return true,
    // just as Yes does.
    EXPECT_TRUE (buttons[1].action());

    // Selects by type and not by title or urgency: Q2 resembles the question but is a TestIssue,
    // so it stays.
    queue.removeYesNoIssues();
    EXPECT_EQ (titles(), (juce::StringArray { "idle", "Q2" }));

    const auto noDisk = std::make_shared<TVKIssues::NoDiskAccess> (&processor);
    EXPECT_EQ (noDisk->getIdentifier(), "NO_DISK_ACCESS");
    EXPECT_EQ (noDisk->getButtonDescriptions().at (0).text, "Download installer");
}

TEST_F (ActionableIssueManagerTest, WorkerThreadsAddAndTheEditorRemovesUnderTheLock)
{
    constexpr int numWorkers = 4;
    constexpr int issuesPerWorker = 50;
    std::vector<std::thread> workers;

    // The worker number is captured by value because the loop variable changes while the threads
    // run. It also makes each title unique, so none of these notices is dropped as a duplicate.
    for (int w = 0; w < numWorkers; ++w)
        workers.emplace_back (
            [this, w]
            {
                for (int i = 0; i < issuesPerWorker; ++i)
                {
                    queue.addIssue (make ("worker " + juce::String (w) + " issue " + juce::String (i), i % 7 == 0),
                                    i % 2 == 0, true);

                    // Every worker also repeats one shared notice, which stays single.
                    queue.addIssue (make ("shared"), false, true);
                }
            });

    // The message thread reads and removes meanwhile.
    int removed = 0;

    // The loop is sure to end, as the workers supply 200 removable notices and only 40 are taken.
    // The shared notice is left alone: once removed, it could be added again by a worker and the
    // final count would no longer be predictable.
    while (removed < 40)
    {
        if (auto current = queue.getCurrentIssue(); current != nullptr && current->getTitle() != "shared")
        {
            queue.removeIssue (current);
            ++removed;
        }

        // Moves on from the shared notice when that is the one shown; otherwise the branch above
        // could be skipped for ever.
        queue.showAdjacentIssue (false);
        (void) queue.getCurrentIssueNumber();
        pumpMessages (1);
    }

    // The count below is exact only when no worker can still add. Joining also has to come before
    // the vector is destroyed, since destroying a joinable std::thread ends the program.
    for (auto& worker : workers)
        worker.join();

    pumpMessages (50);
    // 4 * 50 worker notices plus the one shared notice, less the 40 removed, leaves 161.
    EXPECT_EQ (queue.getNumIssues(), numWorkers * issuesPerWorker + 1 - removed);
    EXPECT_GE (queue.getCurrentIssueNumber(), 1);

    // Still one notice per identifier.
    auto names = titles();
    const auto total = names.size();
    // False makes the comparison case-sensitive, so only identical titles would be merged and
    // shorten the list.
    names.removeDuplicates (false);
    EXPECT_EQ (names.size(), total);
}
} // namespace
