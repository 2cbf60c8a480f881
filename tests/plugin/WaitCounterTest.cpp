/*
 * Checks the number of locks and waits the counter reports for one thread, first over a table of
 * small cases and then over process calls to a loaded VST3 plug-in. A case prepares its objects,
 * passes the calls under test to countedOnThisThread and returns the counts, which the loop at the
 * end compares with the expected pair. Where a lock has to be contended, HeldElsewhere takes it on
 * a second thread before the counting starts and gives it back after a set time. Those cases rest
 * on timing: the counted call must come while the lock is still held.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <semaphore.h>
#include <shared_mutex>
#include <thread>

#include "TVKHostedPlugin.h"
#include "TVKVst3ProcessCall.h"
#include "support/WaitCounter.h"

// The wait counter sees what a thread's blocking calls do, in this process
// and inside a plug-in loaded into it (with its own copy of the framework).
namespace
{
using orvia::test::WaitCounter;
using namespace std::chrono_literals;

// Whatever runs between start and stop on the calling thread is counted, so setup, joins and
// clean-up belong outside the action.
template <typename Action>
WaitCounter::Counts countedOnThisThread (Action&& action)
{
    WaitCounter counter;
    counter.start();
    action();
    return counter.stop();
}

// Another thread takes a lock and keeps it for a while; the constructor
// returns once it is held.
class HeldElsewhere
{
public:
    // Both callbacks run on the new thread, since a mutex must be unlocked by the thread that
    // locked it. The thread's lambda copies them because the parameters are gone once the
    // constructor returns.
    HeldElsewhere (std::function<void()> lock, std::function<void()> unlock, std::chrono::milliseconds holdFor)
    {
        auto isHeld = held.get_future();
        thread = std::thread (
            [this, lock, unlock, holdFor]
            {
                lock();
                held.set_value();
                std::this_thread::sleep_for (holdFor);
                unlock();
            });
        // Waiting here, before the caller starts counting, keeps this wait out of the counts and
        // makes sure the lock is already taken.
        isHeld.wait();
    }

    // Blocks until the hold time is over and the lock is released. Declared after the mutex, the
    // holder is destroyed first, so the mutex outlives the thread that uses it.
    ~HeldElsewhere() { thread.join(); }

private:
    std::promise<void> held;
    std::thread thread;
};

// Must outlast the gap between HeldElsewhere's return and the counted call; if the lock were free
// by then, a case expecting 1 wait would see 0.
constexpr auto briefly = 30ms;

struct Case
{
    const char* what;
    std::function<WaitCounter::Counts()> run;
    // Exact expected counts: a contended lock adds to both, so it reads 1, 1, while a free one
    // reads 1, 0.
    long locks, waits;
};

TEST (WaitCounter, CountsTheLocksAndWaitsOfTheCountingThreadOnly)
{
    if (! WaitCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's interceptors own these calls in this build";

    const Case cases[] = {
        { "a free mutex",
          []
          {
              std::mutex m;
              return countedOnThisThread ([&] { std::lock_guard l (m); });
          },
          1, 0 },
        { "a mutex another thread holds",
          []
          {
              std::mutex m;
              HeldElsewhere held ([&] { m.lock(); }, [&] { m.unlock(); }, briefly);
              return countedOnThisThread ([&] { std::lock_guard l (m); });
          },
          1, 1 },
        { "the framework's lock entered twice by its owner",
          []
          {
              juce::CriticalSection section;
              return countedOnThisThread (
                  [&]
                  {
                      const juce::ScopedLock outer (section);
                      // The lock is re-entrant, so its owner enters again without blocking: two
                      // locks, no wait.
                      const juce::ScopedLock inner (section);
                  });
          },
          2, 0 },
        { "the framework's lock another thread holds",
          []
          {
              juce::CriticalSection section;
              HeldElsewhere held ([&] { section.enter(); }, [&] { section.exit(); }, briefly);
              return countedOnThisThread ([&] { const juce::ScopedLock l (section); });
          },
          1, 1 },
        { "a timed lock that gives up",
          []
          {
              std::timed_mutex m;
              // Held for 4 * 30 = 120 ms against a try of 5 ms, so the try gives up well before
              // the release. The failed attempt still counts as a lock and a wait.
              HeldElsewhere held ([&] { m.lock(); }, [&] { m.unlock(); }, 4 * briefly);
              return countedOnThisThread ([&] { EXPECT_FALSE (m.try_lock_for (5ms)); });
          },
          1, 1 },
        { "a shared read beside another reader",
          []
          {
              std::shared_mutex m;
              // Readers share the mutex, so the counted read gets in at once although the other
              // thread still holds it.
              HeldElsewhere held ([&] { m.lock_shared(); }, [&] { m.unlock_shared(); }, briefly);
              return countedOnThisThread ([&] { std::shared_lock l (m); });
          },
          1, 0 },
        { "a write while another thread reads",
          []
          {
              std::shared_mutex m;
              HeldElsewhere held ([&] { m.lock_shared(); }, [&] { m.unlock_shared(); }, briefly);
              return countedOnThisThread ([&] { std::unique_lock l (m); });
          },
          1, 1 },
        { "a condition wait",
          []
          {
              std::mutex m;
              std::condition_variable condition;
              auto ready = false;
              std::thread notifier (
                  [&]
                  {
                      // Gives the counting thread time to find ready false and really wait; were
                      // ready set first, the predicate would pass and no wait would be counted.
                      std::this_thread::sleep_for (briefly);
                      {
                          std::lock_guard l (m);
                          ready = true;
                      }
                      condition.notify_one();
                  });
              const auto counts = countedOnThisThread (
                  [&]
                  {
                      std::unique_lock l (m);
                      // Waiting releases the mutex, which lets the notifier set ready. Taking it
                      // back on waking is not expected as a second lock, so the count stays at 1.
                      condition.wait (l, [&] { return ready; });
                  });
              // Joined after the counting has stopped, and before the mutex and condition that the
              // notifier uses go out of scope.
              notifier.join();
              return counts;
          },
          1, 1 },
        { "the framework's event waited for until it times out",
          []
          {
              juce::WaitableEvent event;
              // Nothing signals the event, so the wait ends after 1 ms; the one lock expected is
              // taken inside the event's own wait.
              return countedOnThisThread ([&] { EXPECT_FALSE (event.wait (1)); });
          },
          1, 1 },
        { "a semaphore already posted",
          []
          {
              sem_t semaphore;
              // Starts at 1, so sem_wait returns without blocking. It is still expected as a wait:
              // for a semaphore the call itself counts, unlike a free mutex.
              sem_init (&semaphore, 0, 1);
              const auto counts = countedOnThisThread ([&] { sem_wait (&semaphore); });
              sem_destroy (&semaphore);
              return counts;
          },
          0, 1 },
        { "a sleep", [] { return countedOnThisThread ([] { std::this_thread::sleep_for (1ms); }); }, 0, 1 },
        { "the framework's sleep", [] { return countedOnThisThread ([] { juce::Thread::sleep (1); }); }, 0, 1 },
        { "a lock and a sleep on another thread",
          []
          {
              return countedOnThisThread (
                  []
                  {
                      std::thread other (
                          []
                          {
                              std::mutex m;
                              std::lock_guard l (m);
                              std::this_thread::sleep_for (1ms);
                          });
                      // The join is inside the counted action, and the expected 0, 0 means that it
                      // does not count as a wait either.
                      other.join();
                  });
          },
          0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto counts = c.run();
        // The checks don't stop the loop, so one failing case still lets the others run, and its
        // label tells which it was.
        EXPECT_EQ (counts.locks, c.locks) << c.what;
        EXPECT_EQ (counts.waits, c.waits) << c.what;
    }
}

// JUCE's VST3 wrapper takes its callback lock in every process call, free
// as nothing else holds it: the plug-in's calls reach the counter.
TEST (WaitCounter, SeesTheLocksTakenInsideAHostedPlugIn)
{
    if (! WaitCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's interceptors own these calls in this build";

    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 256;
    constexpr int blocks = 20;
    using Format = TVKHostedPlugin::Format;
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (Format::vst3), Format::vst3, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    WaitCounter::Counts counts;
    {
        TVKVst3ProcessCall call (*loaded.instance);
        const auto stereo = juce::AudioChannelSet::stereo();
        const auto error =
            call.start ({ { stereo, true, 2 }, { stereo, true, 2 } }, { { stereo, true, 2 } }, sampleRate, blockSize);
        ASSERT_TRUE (error.isEmpty()) << error;
        // One block goes through before the counting, so that work done just once, on the first
        // call, stays out of the counts.
        ASSERT_TRUE (call.process (blockSize));

        counts = countedOnThisThread (
            [&]
            {
                for (int block = 0; block < blocks; ++block)
                    call.process (blockSize);
            });
    }

    // A lower bound, as a block may take more than one lock: 20 blocks need at least 20. The waits
    // must be exactly 0, since a single one means that processing could block.
    EXPECT_GE (counts.locks, blocks);
    EXPECT_EQ (counts.waits, 0);
}
} // namespace
