#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManager.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKThreadPoolManager.h"

namespace
{
using namespace orvia::test;

// Runs until released (or asked to stop), so tests decide when it finishes.
class GatedJob final : public TVKThreadPoolJobBase
{
public:
    explicit GatedJob (TVKThreadPoolType type) : TVKThreadPoolJobBase ("Gated") { threadPoolType = type; }

    JobStatus runJob() override
    {
        started = true;

        while (! released && ! shouldExit())
            juce::Thread::sleep (1);

        return jobHasFinished;
    }

    std::atomic<bool> started { false };
    std::atomic<bool> released { false };
};

class ThreadPoolManagerTest : public ::testing::Test
{
protected:
    ThreadPoolManagerTest()
    {
        processor.messageManager = &bus;

        for (const auto* name : { "JOB_STARTED", "FIRST_DONE", "SECOND_DONE" })
            listener.subscribe (name);

        listener.callback = [this] (const TVKMessage* message) { messages.add (message->name); };
    }

    std::shared_ptr<GatedJob> makeJob (TVKThreadPoolType type = TVKThreadPoolType::type0)
    {
        return std::make_shared<GatedJob> (type);
    }

    StubProcessorInterface processor;
    TVKMessageManager bus { &processor };
    TVKMessageListener listener { &processor };
    juce::StringArray messages;
    TVKThreadPoolManager manager { &processor };
};

TEST (ThreadPoolSizeTest, ThreadsFollowTheCpuCountWithinLimits)
{
    const struct
    {
        TVKThreadPoolType type;
        int cpus;
        int threads;
    } cases[] {
        { TVKThreadPoolType::type0, 2, 4 },  { TVKThreadPoolType::type2, 2, 2 }, { TVKThreadPoolType::type0, 16, 8 },
        { TVKThreadPoolType::type5, 16, 8 }, { TVKThreadPoolType::type1, 1, 1 }, { TVKThreadPoolType::type0, 6, 6 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKThreadPoolManager::getNumThreadsForPool (c.type, c.cpus), c.threads)
            << static_cast<int> (c.type) << " / " << c.cpus;
}

TEST_F (ThreadPoolManagerTest, PoolLivesWhileItHasJobsAndFinishedMessagesFollow)
{
    auto first = makeJob();
    auto second = makeJob();
    manager.addJob (first, "JOB_STARTED", "FIRST_DONE");
    manager.addJob (second, {}, "SECOND_DONE");

    EXPECT_TRUE (manager.hasPool (TVKThreadPoolType::type0));
    EXPECT_EQ (manager.getNumThreadsOfPool (TVKThreadPoolType::type0),
               TVKThreadPoolManager::getNumThreadsForPool (TVKThreadPoolType::type0, juce::SystemStats::getNumCpus()));
    EXPECT_TRUE (manager.containsJob (first));
    EXPECT_EQ (messages, juce::StringArray { "JOB_STARTED" });

    // Both finish before the next tick: handled from the last listed to the first.
    // The wait leaves the message loop alone, so no tick can come between them.
    first->released = true;
    second->released = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

    while ((manager.containsJob (first) || manager.containsJob (second)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    ASSERT_FALSE (manager.containsJob (first) || manager.containsJob (second));
    ASSERT_TRUE (pumpUntil ([&] { return messages.size() == 3; }));
    EXPECT_EQ (messages, (juce::StringArray { "JOB_STARTED", "SECOND_DONE", "FIRST_DONE" }));

    EXPECT_TRUE (pumpUntil ([&] { return ! manager.hasPool (TVKThreadPoolType::type0); }));
    EXPECT_EQ (manager.getNumListedJobs(), 0);

    // A later job gets a new pool.
    auto third = makeJob();
    third->released = true;
    manager.addJob (third, {}, {});
    EXPECT_TRUE (manager.hasPool (TVKThreadPoolType::type0));
    EXPECT_TRUE (pumpUntil ([&] { return third->started.load() && ! manager.hasPool (TVKThreadPoolType::type0); }));
}

TEST_F (ThreadPoolManagerTest, RemoveJobsTouchesOnlyTheGivenJobsOfTheGivenType)
{
    auto tagJob = makeJob (TVKThreadPoolType::type2);
    auto otherTagJob = makeJob (TVKThreadPoolType::type2);
    auto requestJob = makeJob (TVKThreadPoolType::type0);
    manager.addJob (tagJob, {}, {});
    manager.addJob (otherTagJob, {}, {});
    manager.addJob (requestJob, {}, {});
    ASSERT_TRUE (pumpUntil ([&] { return tagJob->started && otherTagJob->started && requestJob->started; }));

    // No pool of type 4 exists: nothing happens.
    manager.removeJobs (TVKThreadPoolType::type4, { tagJob, requestJob }, 100);
    EXPECT_TRUE (manager.containsJob (tagJob) && manager.containsJob (requestJob));

    manager.removeJobs (TVKThreadPoolType::type2, { tagJob, requestJob }, 5000);
    EXPECT_FALSE (manager.containsJob (tagJob));
    EXPECT_TRUE (manager.containsJob (otherTagJob));
    EXPECT_TRUE (manager.containsJob (requestJob));

    otherTagJob->released = true;
    requestJob->released = true;
}

TEST_F (ThreadPoolManagerTest, RemoveAllJobsStopsRunningAndDropsQueuedWithoutMessages)
{
    std::vector<std::shared_ptr<GatedJob>> jobs;

    // More jobs than threads, so some are still queued.
    for (int i = 0; i < TVKThreadPoolManager::maxThreadsPerPool + 4; ++i)
    {
        jobs.push_back (makeJob (TVKThreadPoolType::type1));
        manager.addJob (jobs.back(), {}, "FIRST_DONE");
    }

    ASSERT_TRUE (pumpUntil ([&] { return jobs.front()->started.load(); }));
    manager.removeAllJobs();

    EXPECT_EQ (manager.getNumListedJobs(), 0);
    EXPECT_FALSE (jobs.back()->started);

    for (const auto& job : jobs)
        EXPECT_FALSE (manager.containsJob (job));

    pumpMessages (300);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_FALSE (manager.hasPool (TVKThreadPoolType::type1));
}

TEST_F (ThreadPoolManagerTest, JobsAddedFromWorkerThreadsAllRun)
{
    constexpr int numThreads = 4;
    constexpr int jobsPerThread = 25;
    std::atomic<int> ran { 0 };
    std::vector<std::thread> adders;

    for (int t = 0; t < numThreads; ++t)
        adders.emplace_back (
            [&]
            {
                for (int i = 0; i < jobsPerThread; ++i)
                    manager.addJob (
                        std::make_shared<TVKThreadPoolJobLambda> ("Count", TVKThreadPoolType::type2, [&ran] { ++ran; }),
                        {}, {});
            });

    for (auto& adder : adders)
        adder.join();

    EXPECT_TRUE (
        pumpUntil ([&] { return ran.load() == numThreads * jobsPerThread && manager.getNumListedJobs() == 0; }));
}
} // namespace
