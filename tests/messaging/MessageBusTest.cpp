/*
 * Checks the order, thread and recipients of messages posted on the bus. Listeners made by the
 * fixture append each message to one shared vector, and getTrace turns that into strings which a
 * test compares with the full expected sequence. A post from the message thread is delivered
 * before the call returns, while a post from another thread is queued, so those tests pump the
 * message loop before they look. The listeners are locals of the test body and therefore go before
 * the fixture's bus, from which their destructors unsubscribe.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "messaging/MessagingTestSupport.h"
#include "messaging/TVKMessageManager.h"

namespace
{
using orvia::test::pumpUntil;
using orvia::test::StubProcessorInterface;

// Holds a copy of the message, so that tests can check its arguments after the handler has
// returned.
struct Delivery
{
    juce::String listener;
    TVKMessage message;
    bool onMessageThread;
};

// Records every message it handles; the record is touched on the message thread only.
class RecordingListener final : public TVKMessageListener
{
public:
    RecordingListener (TVKProcessorInterface* processor, juce::String idToUse, std::vector<Delivery>& recordToUse)
        : TVKMessageListener (processor), id (std::move (idToUse)), record (recordToUse)
    {
    }

    void handleMessage (const TVKMessage* message) override
    {
        // Recorded before onMessage runs, so that a post made inside the callback appears in the
        // trace after the message that caused it.
        record.push_back ({ id, *message, juce::MessageManager::existsAndIsCurrentThread() });

        if (onMessage)
            onMessage (*message);
    }

    const juce::String id;
    std::function<void (const TVKMessage&)> onMessage;

private:
    // Refers to the test's vector, which must outlive the listener.
    std::vector<Delivery>& record;
};

class MessageBusTest : public ::testing::Test
{
protected:
    // Listeners reach the bus through the processor, so this must be set before makeListener is
    // called.
    MessageBusTest() { processor.messageManager = &bus; }

    std::unique_ptr<RecordingListener> makeListener (const juce::String& id, std::initializer_list<const char*> names)
    {
        auto listener = std::make_unique<RecordingListener> (&processor, id, deliveries);

        // Repeated names are passed on as they are, which the test of double subscription relies
        // on.
        for (const auto* name : names)
            listener->subscribe (name);

        return listener;
    }

    // "listener:name:arg1" for every delivery so far.
    std::vector<juce::String> getTrace() const
    {
        std::vector<juce::String> trace;

        for (const auto& d : deliveries)
            trace.push_back (d.listener + ":" + d.message.name + ":" + d.message.arg1.toString());

        return trace;
    }

    StubProcessorInterface processor;
    // Declared after processor because it is built with its address.
    TVKMessageManager bus { &processor };
    std::vector<Delivery> deliveries;
};

// One post made here gives 3 deliveries at once; three posts from the thread give 9 more after
// pumping, 12 in all. The trace shows that the listeners keep their subscription order within each
// message and that the messages keep their posting order.
TEST_F (MessageBusTest, DeliversInSubscriptionOrderOnTheMessageThreadFromAnyThread)
{
    auto a = makeListener ("a", { "OPEN_MOD_MATRIX" });
    auto b = makeListener ("b", { "OPEN_MOD_MATRIX" });
    auto c = makeListener ("c", { "OPEN_MOD_MATRIX" });

    // On the message thread the whole delivery happens inside the call.
    bus.postMessage ("OPEN_MOD_MATRIX", 1, "two", 3.5, true);
    ASSERT_EQ (deliveries.size(), 3u);
    EXPECT_EQ (deliveries[0].message.arg2.toString(), "two");
    EXPECT_DOUBLE_EQ (static_cast<double> (deliveries[0].message.arg3), 3.5);
    EXPECT_TRUE (static_cast<bool> (deliveries[0].message.arg4));

    std::thread poster (
        [this]
        {
            for (int i = 2; i <= 4; ++i)
                bus.postMessage ("OPEN_MOD_MATRIX", i);
        });
    poster.join();

    // Queued, not delivered inside the poster's calls.
    EXPECT_EQ (deliveries.size(), 3u);
    ASSERT_TRUE (pumpUntil ([this] { return deliveries.size() == 12; }));

    const std::vector<juce::String> expected {
        "a:OPEN_MOD_MATRIX:1", "b:OPEN_MOD_MATRIX:1", "c:OPEN_MOD_MATRIX:1", "a:OPEN_MOD_MATRIX:2",
        "b:OPEN_MOD_MATRIX:2", "c:OPEN_MOD_MATRIX:2", "a:OPEN_MOD_MATRIX:3", "b:OPEN_MOD_MATRIX:3",
        "c:OPEN_MOD_MATRIX:3", "a:OPEN_MOD_MATRIX:4", "b:OPEN_MOD_MATRIX:4", "c:OPEN_MOD_MATRIX:4",
    };
    EXPECT_EQ (getTrace(), expected);

    for (const auto& d : deliveries)
        EXPECT_TRUE (d.onMessageThread);

    // Index 9 is the first delivery of the post with i = 4 (3 + 2 * 3 = 9). That post passed one
    // argument only, so the second arrives as a void var.
    EXPECT_TRUE (deliveries[9].message.arg2.isVoid());
}

// Four threads post while a fifth adds and removes another listener for the same name. Posts from
// different threads may interleave freely; what must hold is the order within each thread, and
// that a and b both receive all 4 * 50 = 200 messages.
TEST_F (MessageBusTest, KeepsEachPostersOrderWhileOtherThreadsSubscribe)
{
    constexpr int numPosters = 4;
    constexpr int postsPerThread = 50;

    auto a = makeListener ("a", { "CUSTOM_MOD_CHANGED" });
    auto b = makeListener ("b", { "CUSTOM_MOD_CHANGED" });
    // Starts with no subscription, as the subscriber thread handles that. How many messages it
    // gets depends on timing, so the checks below leave it out.
    auto churn = makeListener ("churn", {});

    std::atomic<bool> stop { false };
    std::thread subscriber (
        [&]
        {
            while (! stop)
            {
                bus.addListener ("CUSTOM_MOD_CHANGED", churn.get());
                bus.removeListener ("CUSTOM_MOD_CHANGED", churn.get());
            }
        });

    std::vector<std::thread> posters;

    for (int t = 0; t < numPosters; ++t)
        posters.emplace_back (
            [this, t]
            {
                for (int i = 0; i < postsPerThread; ++i)
                    bus.postMessage ("CUSTOM_MOD_CHANGED", t, i);
            });

    // Deliveries run while the threads still post and subscribe.
    const auto countFor = [this] (const juce::String& id)
    {
        // Reading without a lock is fine because deliveries are appended on the message thread,
        // which is also the thread that runs this test.
        return std::count_if (deliveries.begin(), deliveries.end(),
                              [&id] (const Delivery& d) { return d.listener == id; });
    };
    const auto allArrived = [&]
    { return countFor ("a") == numPosters * postsPerThread && countFor ("b") == numPosters * postsPerThread; };
    // The result is kept instead of asserted here, because a failed ASSERT returns from the test,
    // and destroying a thread that has not been joined ends the program.
    const bool arrived = pumpUntil (allArrived);

    for (auto& poster : posters)
        poster.join();

    stop = true;
    subscriber.join();
    ASSERT_TRUE (arrived || pumpUntil (allArrived));

    for (const juce::String id : { "a", "b" })
    {
        // The next second argument expected from each poster, counted separately for a and for b.
        int next[numPosters] {};

        for (const auto& d : deliveries)
        {
            if (d.listener != id)
                continue;

            const int thread = d.message.arg1;
            EXPECT_EQ (static_cast<int> (d.message.arg2), next[thread]) << id << " from thread " << thread;
            // Continues from the value received, so a gap is reported once. With 0, 1, 3, 4 the 3
            // fails against 2, next becomes 4, and the 4 passes.
            next[thread] = static_cast<int> (d.message.arg2) + 1;
        }
    }

    // Each message reaches a, then b, before the next message starts.
    std::vector<juce::String> abOnly;

    for (const auto& d : deliveries)
        if (d.listener != "churn")
            abOnly.push_back (d.listener);

    for (size_t i = 0; i < abOnly.size(); ++i)
        EXPECT_EQ (abOnly[i], i % 2 == 0 ? "a" : "b") << "at " << i;
}

// Names are matched with their letter case. Posting a name without listeners, from either thread,
// must not leave an entry for it in the bus.
TEST_F (MessageBusTest, UnknownNamesAndOtherLetterCaseReachNobody)
{
    auto a = makeListener ("a", { "OPEN_MOD_MATRIX" });

    bus.postMessage ("NOBODY_LISTENS");
    bus.postMessage ("open_mod_matrix");

    // A post from another thread takes the queued path, so the loop is pumped before checking that
    // it too reached nobody.
    std::thread poster ([this] { bus.postMessage ("ALSO_NOBODY"); });
    poster.join();
    orvia::test::pumpMessages (50);

    EXPECT_TRUE (deliveries.empty());
    EXPECT_FALSE (bus.hasEntryFor ("NOBODY_LISTENS"));
    EXPECT_FALSE (bus.hasEntryFor ("ALSO_NOBODY"));
    EXPECT_FALSE (bus.hasEntryFor ("open_mod_matrix"));
    EXPECT_TRUE (bus.hasEntryFor ("OPEN_MOD_MATRIX"));
}

// The second subscription to a name must change neither the listener's own list of names nor the
// number of deliveries.
TEST_F (MessageBusTest, SubscribingTwiceDeliversOnce)
{
    auto a = makeListener ("a", { "PRESET_SAVED", "PRESET_SAVED" });

    EXPECT_EQ (a->getSubscribedNames(), juce::Array<juce::String> { "PRESET_SAVED" });
    bus.postMessage ("PRESET_SAVED");
    EXPECT_EQ (deliveries.size(), 1u);
}

TEST_F (MessageBusTest, IgnoredListenerIsSkippedOnAnyThread)
{
    auto a = makeListener ("a", { "CARRIER_MODE_CHANGED" });
    auto b = makeListener ("b", { "CARRIER_MODE_CHANGED" });
    auto c = makeListener ("c", { "CARRIER_MODE_CHANGED" });

    // a announces its own change to the others from its handler of another name.
    a->subscribe ("SCALE_LOCK_CHANGED");
    a->onMessage = [&] (const TVKMessage& message)
    {
        // Without the name check, a would post again when it receives CARRIER_MODE_CHANGED from
        // the other thread below.
        if (message.name == "SCALE_LOCK_CHANGED")
            bus.postMessageIgnoringListener (a.get(), "CARRIER_MODE_CHANGED", 1);
    };
    bus.postMessage ("SCALE_LOCK_CHANGED", 0);

    std::thread poster ([&] { bus.postMessageIgnoringListener (b.get(), "CARRIER_MODE_CHANGED", 2); });
    poster.join();
    // 5 is one SCALE_LOCK_CHANGED to a, then two messages that each reach the two listeners not
    // ignored.
    ASSERT_TRUE (pumpUntil ([this] { return deliveries.size() == 5; }));

    const std::vector<juce::String> expected {
        "a:SCALE_LOCK_CHANGED:0",   "b:CARRIER_MODE_CHANGED:1", "c:CARRIER_MODE_CHANGED:1",
        "a:CARRIER_MODE_CHANGED:2", "c:CARRIER_MODE_CHANGED:2",
    };
    EXPECT_EQ (getTrace(), expected);
}

TEST_F (MessageBusTest, ListenerSubscribedDuringDeliveryGetsOnlyLaterMessages)
{
    std::unique_ptr<RecordingListener> late;
    auto a = makeListener ("a", { "OPEN_VIEW" });
    a->onMessage = [&] (const TVKMessage&)
    {
        // Created once only; the second message finds late already there. It joins while message 1
        // is being delivered, so message 2 is its first.
        if (late == nullptr)
            late = makeListener ("late", { "OPEN_VIEW" });
    };

    bus.postMessage ("OPEN_VIEW", 1);
    bus.postMessage ("OPEN_VIEW", 2);

    const std::vector<juce::String> expected { "a:OPEN_VIEW:1", "a:OPEN_VIEW:2", "late:OPEN_VIEW:2" };
    EXPECT_EQ (getTrace(), expected);
}

// A post from inside a handler is delivered in full on the spot and does not wait behind the
// current message. So x and y are served between a and b.
TEST_F (MessageBusTest, NestedPostFinishesBeforeTheOuterDeliveryGoesOn)
{
    auto a = makeListener ("a", { "PRESET_LOAD_STARTED" });
    auto b = makeListener ("b", { "PRESET_LOAD_STARTED" });
    auto x = makeListener ("x", { "HIDE_ALL_FLOATING_PANELS" });
    auto y = makeListener ("y", { "HIDE_ALL_FLOATING_PANELS" });
    a->onMessage = [this] (const TVKMessage&) { bus.postMessage ("HIDE_ALL_FLOATING_PANELS", 7); };

    bus.postMessage ("PRESET_LOAD_STARTED", 1);

    const std::vector<juce::String> expected {
        "a:PRESET_LOAD_STARTED:1",
        "x:HIDE_ALL_FLOATING_PANELS:7",
        "y:HIDE_ALL_FLOATING_PANELS:7",
        "b:PRESET_LOAD_STARTED:1",
    };
    EXPECT_EQ (getTrace(), expected);
}

TEST_F (MessageBusTest, DestroyedListenersAreSkippedAndUnsubscribedOnesFinishTheMessage)
{
    auto a = makeListener ("a", { "MODULATOR_RESET" });
    auto b = makeListener ("b", { "MODULATOR_RESET" });
    auto c = makeListener ("c", { "MODULATOR_RESET" });
    auto d = makeListener ("d", { "MODULATOR_RESET" });

    // Before any delivery: d leaves through its destructor.
    d.reset();

    // During the first delivery a destroys c and unsubscribes b, which is still
    // alive and so still gets the message in progress.
    a->onMessage = [&] (const TVKMessage& message)
    {
        // Limited to the first message, so the second one only shows who is still subscribed.
        if (static_cast<int> (message.arg1) == 1)
        {
            c.reset();
            bus.removeListener ("MODULATOR_RESET", b.get());
        }
    };

    bus.postMessage ("MODULATOR_RESET", 1);
    bus.postMessage ("MODULATOR_RESET", 2);

    // Message 1 skips c, which no longer exists, but still reaches b. Message 2 reaches a alone,
    // since b is unsubscribed by then.
    const std::vector<juce::String> expected { "a:MODULATOR_RESET:1", "b:MODULATOR_RESET:1", "a:MODULATOR_RESET:2" };
    EXPECT_EQ (getTrace(), expected);
}

// Uses the base class directly, so its own handleMessage runs. An empty callback must be
// tolerated, and only the post made after it is set is received.
TEST_F (MessageBusTest, DefaultHandlerCallsTheCallback)
{
    TVKMessageListener listener (&processor);
    juce::StringArray received;

    bus.postMessage ("END_CUSTOM_MOD_CHANGES"); // no callback yet, nothing subscribed
    listener.subscribe ("END_CUSTOM_MOD_CHANGES");
    bus.postMessage ("END_CUSTOM_MOD_CHANGES"); // no callback: ignored
    listener.callback = [&] (const TVKMessage* message) { received.add (message->name + message->arg1.toString()); };
    bus.postMessage ("END_CUSTOM_MOD_CHANGES", 5);

    EXPECT_EQ (received, juce::StringArray { "END_CUSTOM_MOD_CHANGES5" });
}

// Works without the fixture because the bus has to be destroyed in the middle of the test, while a
// message from another thread still waits in the queue.
TEST (MessageBus, QueuedPostIsDroppedWhenTheBusIsGone)
{
    StubProcessorInterface processor;
    auto bus = std::make_unique<TVKMessageManager> (&processor);
    processor.messageManager = bus.get();

    std::vector<Delivery> deliveries;
    auto listener = std::make_unique<RecordingListener> (&processor, "a", deliveries);
    listener->subscribe ("NETWORK_CONNECTION_LOST");

    std::thread poster ([&] { bus->postMessage ("NETWORK_CONNECTION_LOST"); });
    poster.join();

    // Cleared before the bus goes, so that the listener's destructor at the end finds no bus
    // instead of a dangling pointer.
    processor.messageManager = nullptr;
    bus.reset();
    orvia::test::pumpMessages (50);
    EXPECT_TRUE (deliveries.empty());

    // Without a bus the listener leaves without unsubscribing.
    listener.reset();
}
} // namespace
