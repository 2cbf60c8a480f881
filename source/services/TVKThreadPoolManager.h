#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "interface/TVKProcessorInterface.h"
#include "services/TVKThreadPoolJobBase.h"

/** The background jobs of an instance as the rest of the system sees them.
    The job list and its lock live here so they outlive the manager's own
    members while it is destroyed. The order of the operations is part of the
    interface. */
class TVKThreadPoolManagerInterface
{
public:
    virtual ~TVKThreadPoolManagerInterface() = default;

    virtual void addJob (std::shared_ptr<TVKThreadPoolJobBase> job, const juce::String& startedMessage,
                         const juce::String& finishedMessage) = 0;
    virtual void removeAllJobs() = 0;
    [[nodiscard]] virtual bool containsJob (const std::shared_ptr<TVKThreadPoolJobBase>& job) = 0;
    virtual void removeJobs (TVKThreadPoolType type, const std::vector<std::shared_ptr<TVKThreadPoolJobBase>>& jobs,
                             int timeoutMs) = 0;

protected:
    struct JobEntry
    {
        std::shared_ptr<TVKThreadPoolJobBase> job;
        juce::String finishedMessage;
    };

    std::vector<JobEntry> jobList;
    juce::CriticalSection jobLock;
};

/** Runs an instance's background jobs in one framework thread pool per
    TVKThreadPoolType. A pool is made at the first job of its type and
    destroyed by the 100 ms clean-up timer once it holds no job, so an idle
    instance holds no pool threads.

    Threads: addJob and containsJob on any thread; removeAllJobs, removeJobs,
    the timer and destruction on the message thread, the only thread that
    destroys pools. Lock order: the manager's lock, then a pool's own lock;
    removing jobs waits for them without holding the manager's lock. */
class TVKThreadPoolManager final : public TVKThreadPoolManagerInterface, public TVKProcessorAccess, private juce::Timer
{
public:
    explicit TVKThreadPoolManager (TVKProcessorInterface* processorInterface);
    ~TVKThreadPoolManager() override;

    void addJob (std::shared_ptr<TVKThreadPoolJobBase> job, const juce::String& startedMessage,
                 const juce::String& finishedMessage) override;
    void removeAllJobs() override;
    [[nodiscard]] bool containsJob (const std::shared_ptr<TVKThreadPoolJobBase>& job) override;
    void removeJobs (TVKThreadPoolType type, const std::vector<std::shared_ptr<TVKThreadPoolJobBase>>& jobs,
                     int timeoutMs) override;

    /** Threads of a new pool: min(cpus, 8), at least 4 for type 0, else at least 1. */
    [[nodiscard]] static int getNumThreadsForPool (TVKThreadPoolType type, int numCpus) noexcept;

    /** Whether the pool of that type exists now. */
    [[nodiscard]] bool hasPool (TVKThreadPoolType type) const;
    [[nodiscard]] int getNumThreadsOfPool (TVKThreadPoolType type) const;
    [[nodiscard]] int getNumListedJobs() const;
    /** Whether a listed update download is running now (a queued one that
        has not started does not count). */
    [[nodiscard]] bool isDownloadingUpdate() const;

    static constexpr int cleanUpIntervalMs = 100;
    static constexpr int removeAllJobsTimeoutMs = 5500;
    static constexpr int maxThreadsPerPool = 8;
    static constexpr int minThreadsOfDefaultPool = 4;

private:
    class TVKJobSelector;

    void timerCallback() override;
    void postMessage (const juce::String& message);

    std::array<std::unique_ptr<juce::ThreadPool>, numThreadPoolTypes> pools;

    JUCE_DECLARE_NON_COPYABLE (TVKThreadPoolManager)
};
