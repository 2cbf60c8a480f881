/*
 * Checks a listener list that may be changed or destroyed while it is being walked or while calls
 * to it wait in the message queue. Tests notify through Owner, and the recording listeners append
 * to calls, which getTrace turns into strings such as "a1" for listener a and value 1. A
 * notification runs at once only when asked to on the message thread; otherwise the test must pump
 * messages before it arrives. Calls that come too late show up as error lines in the log file,
 * which the fixture's logger clears before each test.
 */
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKLogFile.h"
#include "messaging/MessagingTestSupport.h"
#include "messaging/TVKSafeListenerList.h"

namespace
{
using orvia::test::pumpUntil;

// Reads what was written to the log file since it was created; each line
// without its time stamp.
class CapturingLogger final
{
public:
    // Deleting the file makes the counts below start from zero for each test.
    CapturingLogger() { (void) getLogFile().deleteFile(); }

    juce::StringArray getLines() const
    {
        juce::StringArray lines;
        lines.addLines (getLogFile().loadFileAsString());
        lines.removeEmptyStrings();

        // Keeps what follows the first "]", so a line "[time][ERROR] text" becomes "[ERROR] text".
        // A line without "]" becomes empty but stays in the list.
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf ("]", false, false);

        return lines;
    }

    int countLinesContaining (const juce::String& text) const
    {
        int count = 0;

        for (const auto& line : getLines())
            if (line.contains (text))
                ++count;

        return count;
    }
};

// Compared with whole lines as well as searched for, so it has to match the logged text exactly,
// without the time stamp.
const juce::String afterDeletionLine = "[ERROR] TVKSafeListenerList reports an attempted list call after deletion.";

class ValueListener
{
public:
    virtual ~ValueListener() = default;
    virtual void valueChanged (int value) = 0;
};

struct Call
{
    juce::String listener;
    int value;
    bool onMessageThread;
};

class RecordingValueListener final : public ValueListener
{
public:
    RecordingValueListener (juce::String idToUse, std::vector<Call>& recordToUse)
        : id (std::move (idToUse)), record (recordToUse)
    {
    }

    void valueChanged (int value) override
    {
        record.push_back ({ id, value, juce::MessageManager::existsAndIsCurrentThread() });

        // A copy, so the callback may clear or replace itself.
        if (auto callback = onCall)
            callback();
    }

    const juce::String id;
    std::function<void()> onCall;

private:
    std::vector<Call>& record;
};

// A shared state object that notifies through its list.
struct Owner
{
    void notify (int value, bool callNow, ValueListener* skip = nullptr)
    {
        // The value is captured by copy because the call may run after notify has returned. A null
        // skip excludes nobody, as the list does not take null listeners.
        listeners.callExcludingOnMessageThread (
            skip, [value] (ValueListener& l) { l.valueChanged (value); }, callNow);
    }

    TVKSafeListenerList<ValueListener> listeners;
};

class SafeListenerListTest : public ::testing::Test
{
protected:
    RecordingValueListener& addListener (const juce::String& id)
    {
        // The store holds pointers, so the returned reference stays valid when later listeners
        // make the vector grow.
        listenerStore.push_back (std::make_unique<RecordingValueListener> (id, calls));
        owner->listeners.add (listenerStore.back().get());
        return *listenerStore.back();
    }

    std::vector<juce::String> getTrace() const
    {
        std::vector<juce::String> trace;

        for (const auto& call : calls)
            trace.push_back (call.listener + juce::String (call.value));

        return trace;
    }

    CapturingLogger logger;
    std::vector<Call> calls;
    std::vector<std::unique_ptr<RecordingValueListener>> listenerStore;
    // Held by pointer so that a test can destroy the list early. As the last member it is
    // destroyed first, before the listeners that its list points to.
    std::unique_ptr<Owner> owner = std::make_unique<Owner>();
};

// Tries all three ways to notify: at once, queued from the message thread, and queued from another
// thread.
TEST_F (SafeListenerListTest, ListWithoutListenersCallsNobodyAndLogsNothing)
{
    owner->notify (1, true);
    owner->notify (2, false);
    std::thread notifier ([this] { owner->notify (3, true); });
    notifier.join();
    orvia::test::pumpMessages (50);

    EXPECT_TRUE (calls.empty());
    EXPECT_TRUE (logger.getLines().isEmpty());
}

TEST_F (SafeListenerListTest, CallsAtOnceOnlyWhenAskedAndOnTheMessageThread)
{
    addListener ("a");
    addListener ("b");

    owner->notify (1, true);
    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "a1", "b1" }));

    // Not asked to call at once: queued even on the message thread.
    owner->notify (2, false);
    EXPECT_EQ (calls.size(), 2u);

    // From another thread: queued, never run on the calling thread.
    std::thread notifier ([this] { owner->notify (3, true); });
    notifier.join();
    EXPECT_EQ (calls.size(), 2u);

    // 6 is two listeners times three notifications, of which only the first ran inside notify.
    ASSERT_TRUE (pumpUntil ([this] { return calls.size() == 6; }));
    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "a1", "b1", "a2", "b2", "a3", "b3" }));

    for (const auto& call : calls)
        EXPECT_TRUE (call.onMessageThread);
}

// The queued call outlives the list it was made for. It has to notice this when it runs, log a
// single line and touch no listener, although a itself is still alive.
TEST_F (SafeListenerListTest, QueuedCallAfterTheOwnerIsGoneLogsOneErrorAndCallsNobody)
{
    addListener ("a");

    std::thread notifier ([this] { owner->notify (1, true); });
    notifier.join();
    owner.reset();
    orvia::test::pumpMessages (50);

    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (logger.getLines(), juce::StringArray { afterDeletionLine });
}

TEST_F (SafeListenerListTest, SkipsOnlyTheExcludedListener)
{
    auto& a = addListener ("a");
    addListener ("b");
    addListener ("c");

    owner->notify (1, true, &a);
    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "b1", "c1" }));
}

// A second add of the same listener and an add of null leave the size at 1, and a second remove
// does nothing.
TEST_F (SafeListenerListTest, AddingIgnoresDuplicatesAndNull)
{
    auto& a = addListener ("a");
    owner->listeners.add (&a);
    owner->listeners.add (nullptr);
    EXPECT_EQ (owner->listeners.size(), 1);

    owner->listeners.remove (&a);
    owner->listeners.remove (&a);
    EXPECT_EQ (owner->listeners.size(), 0);
    EXPECT_FALSE (owner->listeners.contains (&a));

    // Removing from a list that never had an array is harmless.
    Owner empty;
    empty.listeners.remove (&a);
    EXPECT_EQ (empty.listeners.size(), 0);
}

struct RemovalCase
{
    const char* description;
    int remover;              // index of the listener whose call removes
    std::vector<int> removed; // indices it removes, in order
    // The trace of the one notification sent, during which the removal happens.
    std::vector<juce::String> expectedFirstWalk;
};

// Removing an entry shifts those behind it, and the walk has to follow. In "an earlier listener",
// c at index 2 removes a, which leaves b, c, d; a walk that simply went on to index 3 would miss
// d.
TEST_F (SafeListenerListTest, RemovalDuringAWalkCallsEveryOtherListenerExactlyOnce)
{
    const RemovalCase cases[] {
        { "itself", 1, { 1 }, { "a1", "b1", "c1", "d1" } },
        { "a later listener", 1, { 3 }, { "a1", "b1", "c1" } },
        { "itself and a later one", 1, { 1, 3 }, { "a1", "b1", "c1" } },
        { "an earlier listener", 2, { 0 }, { "a1", "b1", "c1", "d1" } },
        { "the next listener", 0, { 1 }, { "a1", "c1", "d1" } },
        { "everyone", 0, { 0, 1, 2, 3 }, { "a1" } },
    };

    for (const auto& c : cases)
    {
        calls.clear();
        listenerStore.clear();
        // Each case needs a new list and new listeners, since the previous case removed some.
        owner = std::make_unique<Owner>();

        for (const auto* id : { "a", "b", "c", "d" })
            addListener (id);

        auto& remover = *listenerStore[static_cast<size_t> (c.remover)];
        remover.onCall = [this, &c, &remover]
        {
            // Clears the stored function while it runs. This works because valueChanged calls a
            // copy, which keeps the captures used below alive.
            remover.onCall = nullptr;

            for (auto index : c.removed)
                owner->listeners.remove (listenerStore[static_cast<size_t> (index)].get());
        };

        owner->notify (1, true);
        EXPECT_EQ (getTrace(), c.expectedFirstWalk) << c.description;
    }
}

// The outer walk stands at b while the inner one calls a2, b2 and c2, and c then removes a. That
// moves b from index 1 to 0 and c from 2 to 1, so the outer walk must step back too, or it would
// run past the end and miss c1.
TEST_F (SafeListenerListTest, RemovalInsideANestedWalkCorrectsBothWalks)
{
    auto& a = addListener ("a");
    auto& b = addListener ("b");
    addListener ("c");

    // During the outer walk b starts a second walk at once, in which c removes a.
    b.onCall = [this, &b]
    {
        // Cleared first, or b would start another walk each time the inner walk reached it.
        b.onCall = nullptr;
        owner->notify (2, true);
    };
    listenerStore[2]->onCall = [this, &a]
    {
        listenerStore[2]->onCall = nullptr;
        owner->listeners.remove (&a);
    };

    owner->notify (1, true);
    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "a1", "b1", "a2", "b2", "c2", "c1" }));
}

TEST_F (SafeListenerListTest, ListenerAddedDuringAWalkWaitsForTheNextNotification)
{
    auto& a = addListener ("a");
    addListener ("b");
    a.onCall = [this, &a]
    {
        // Cleared first, so that the second notification does not add another listener.
        a.onCall = nullptr;
        addListener ("late");
    };

    owner->notify (1, true);
    owner->notify (2, true);
    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "a1", "b1", "a2", "b2", "late2" }));
}

TEST_F (SafeListenerListTest, ListenerThatDestroysTheOwnerEndsTheWalk)
{
    auto& a = addListener ("a");
    addListener ("b");
    // Destroys the list in the middle of its own walk. The listener b is still alive in
    // listenerStore, but must not be called any more.
    a.onCall = [this] { owner.reset(); };

    // Two queued notifications: the first ends after a; the second finds the list gone.
    std::thread notifier (
        [this]
        {
            owner->notify (1, true);
            owner->notify (2, true);
        });
    notifier.join();
    orvia::test::pumpMessages (50);

    EXPECT_EQ (getTrace(), (std::vector<juce::String> { "a1" }));
    EXPECT_EQ (logger.countLinesContaining (afterDeletionLine), 1);
}

// Runs notifiers against the destruction of the owner and then checks the books: with a single
// listener, each counted notification must end as exactly one call or one error line.
TEST_F (SafeListenerListTest, SurvivesNotificationsFromOtherThreadsWhileTheOwnerIsDestroyed)
{
    constexpr int numNotifiers = 4;
    constexpr int maxPostsPerNotifier = 2000;
    addListener ("a");

    // Notifiers keep posting until told to stop; the mutex only keeps them from
    // touching the owner while it is being destroyed, not the queued calls.
    std::mutex ownerMutex;
    bool ownerAlive = true;
    std::atomic<bool> stop { false };
    std::atomic<int> posted { 0 };
    std::vector<std::thread> notifiers;

    for (int t = 0; t < numNotifiers; ++t)
        notifiers.emplace_back (
            [&, t]
            {
                for (int i = 0; i < maxPostsPerNotifier && ! stop; ++i)
                {
                    {
                        const std::lock_guard<std::mutex> guard (ownerMutex);

                        if (ownerAlive)
                        {
                            // Asks for a call at once, but since this is not the message thread
                            // the call is queued.
                            owner->notify (t, true);
                            ++posted;
                        }
                    }

                    std::this_thread::sleep_for (std::chrono::microseconds (50));
                }
            });

    ASSERT_TRUE (pumpUntil ([this] { return calls.size() >= 100; }));

    // Without pumping, let notifications pile up in the queue, so some are
    // certainly still queued when the owner goes.
    constexpr int minQueued = 20;
    // This thread is the message thread and does not pump here, so calls stands still while posted
    // grows. Their difference is the number still queued, for instance 120 posted against 100
    // calls.
    while (posted.load() < static_cast<int> (calls.size()) + minQueued)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    {
        const std::lock_guard<std::mutex> guard (ownerMutex);
        owner.reset();
        ownerAlive = false;
    }

    // Runs queued calls against the deleted list while the notifiers are still looping.
    orvia::test::pumpMessages (20);
    stop = true;

    for (auto& notifier : notifiers)
        notifier.join();

    // Every notification either reached the listener or, queued before the
    // owner went, logged the error.
    const auto accounted = [&]
    { return static_cast<int> (calls.size()) + logger.countLinesContaining (afterDeletionLine) == posted.load(); };
    // Checked after the joins, when posted can no longer change, pumping until the last queued
    // calls have run.
    EXPECT_TRUE (pumpUntil (accounted)) << calls.size() << " calls, " << posted.load() << " posted";
    EXPECT_GT (logger.countLinesContaining (afterDeletionLine), 0);

    for (const auto& call : calls)
        EXPECT_TRUE (call.onMessageThread);
}
} // namespace
