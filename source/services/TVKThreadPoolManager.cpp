/*
 * Lists each background job, hands it to the pool of its type, and lets a timer on the message
 * thread find out what has ended. addJob makes the pool if needed and starts the timer;
 * timerCallback drops entries that no pool holds, posts their finished messages and retires empty
 * pools. One lock guards both the list and the pools. It is released before waiting for a job or
 * thread, since a running job may call back into the manager.
 */
#include "services/TVKThreadPoolManager.h"

#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKUpdateJobs.h"

namespace
{
int indexOf (TVKThreadPoolType type) noexcept
{
    return static_cast<int> (type);
}

bool isValidType (TVKThreadPoolType type) noexcept
{
    return juce::isPositiveAndBelow (indexOf (type), numThreadPoolTypes);
}

/** Ends the pool thread it runs on once it returns: each thread takes at most one. */
class RetireThreadJob final : public juce::ThreadPoolJob
{
public:
    RetireThreadJob() : juce::ThreadPoolJob ("RetireThread") {}

    JobStatus runJob() override
    {
        auto* current = juce::Thread::getCurrentThread();
        // Stored before the job leaves the pool, because retirePool reads it afterwards to wait
        // for the thread itself.
        thread = current;

        if (current != nullptr)
            current->signalThreadShouldExit();

        return jobHasFinished;
    }

    std::atomic<juce::Thread*> thread { nullptr };
};

/** Destroys a pool only after every one of its threads has ended by itself.
    The framework's pool gives each thread half a second to stop and then kills
    it, which takes the whole process down when a loaded machine is slow to
    schedule the thread; this waits however long that takes, as for the
    instance's other threads. Never under the manager's lock: a job still
    running may need it. */
void retirePool (std::unique_ptr<juce::ThreadPool> pool)
{
    if (pool == nullptr)
        return;

    std::vector<std::unique_ptr<RetireThreadJob>> retirements;

    for (int i = 0; i < pool->getNumThreads(); ++i)
    {
        // One job per thread: a thread that has run one leaves its loop, so the rest go to the
        // other threads. With 4 threads, 4 jobs end all 4.
        retirements.push_back (std::make_unique<RetireThreadJob>());
        pool->addJob (retirements.back().get(), false);
    }

    for (const auto& job : retirements)
    {
        (void) pool->waitForJobToFinish (job.get(), -1);

        // A job that has left the pool does not mean that its thread has ended, so the thread is
        // waited for as well, without a time limit.
        if (auto* thread = job->thread.load())
            (void) thread->waitForThreadToExit (-1);
    }

    // The jobs check, as they go, that the pool no longer holds them.
    retirements.clear();
    pool.reset();
}
} // namespace

class TVKThreadPoolManager::TVKJobSelector final : public juce::ThreadPool::JobSelector
{
public:
    // Keeps only a reference, so the vector must outlive the selector.
    explicit TVKJobSelector (const std::vector<std::shared_ptr<TVKThreadPoolJobBase>>& jobsToSelect)
        : jobs (jobsToSelect)
    {
    }

    bool isJobSuitable (juce::ThreadPoolJob* job) override
    {
        auto* ownJob = dynamic_cast<TVKThreadPoolJobBase*> (job);

        if (ownJob == nullptr)
            return false;

        for (const auto& candidate : jobs)
            if (candidate.get() == ownJob)
                return true;

        return false;
    }

private:
    const std::vector<std::shared_ptr<TVKThreadPoolJobBase>>& jobs;
};

TVKThreadPoolManager::TVKThreadPoolManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKThreadPoolManager::~TVKThreadPoolManager()
{
    removeAllJobs();

    std::array<std::unique_ptr<juce::ThreadPool>, numThreadPoolTypes> ending;
    {
        const juce::ScopedLock lock (jobLock);
        // Moved out under the lock but retired after its release, as a job still running may need
        // the lock.
        std::swap (ending, pools);
    }

    for (int i = numThreadPoolTypes; --i >= 0;)
        retirePool (std::move (ending[static_cast<size_t> (i)]));

    stopTimer();
}

int TVKThreadPoolManager::getNumThreadsForPool (TVKThreadPoolType type, int numCpus) noexcept
{
    const auto limited = juce::jmin (numCpus, maxThreadsPerPool);
    // On 2 processors type 0 gets 4 threads and the other types 2; on 16, every type gets 8.
    return juce::jmax (limited, type == TVKThreadPoolType::type0 ? minThreadsOfDefaultPool : 1);
}

void TVKThreadPoolManager::postMessage (const juce::String& message)
{
    if (message.isEmpty() || processor == nullptr)
        return;

    if (auto* bus = processor->getMessageManager())
        bus->postMessage (message, {}, {}, {}, {});
}

void TVKThreadPoolManager::addJob (std::shared_ptr<TVKThreadPoolJobBase> job, const juce::String& startedMessage,
                                   const juce::String& finishedMessage)
{
    if (job == nullptr || ! isValidType (job->threadPoolType))
    {
        jassertfalse;
        return;
    }

    // Held until the job is in its pool; otherwise the timer could find a listed job that no pool
    // holds yet and report it as finished.
    const juce::ScopedLock lock (jobLock);
    jobList.push_back ({ job, finishedMessage });
    postMessage (startedMessage);

    auto& pool = pools[static_cast<size_t> (indexOf (job->threadPoolType))];

    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool> (
            getNumThreadsForPool (job->threadPoolType, juce::SystemStats::getNumCpus()));

    // Passing false leaves ownership with the shared references; the one in jobList keeps the job
    // alive while the pool uses the raw pointer.
    pool->addJob (job.get(), false);

    // Timer calls are safe from any thread; the callback runs on the message thread.
    startTimer (cleanUpIntervalMs);
}

void TVKThreadPoolManager::timerCallback()
{
    std::vector<std::unique_ptr<juce::ThreadPool>> idlePools;
    const juce::ScopedLock lock (jobLock);

    // Walks backwards so that erasing an entry does not shift those still to be visited. Jobs
    // found finished in the same pass therefore post their messages last added first.
    for (auto i = static_cast<int> (jobList.size()); --i >= 0;)
    {
        const auto entry = jobList[static_cast<size_t> (i)];

        if (! containsJob (entry.job))
        {
            jobList.erase (jobList.begin() + i);
            postMessage (entry.finishedMessage);
        }
    }

    bool anyPoolBusy = false;

    for (auto& pool : pools)
    {
        if (pool == nullptr)
            continue;

        // Moving the pool out empties its slot under the lock, so an addJob during the wait below
        // makes a new pool and cannot reach the one being retired.
        if (pool->getNumJobs() == 0)
            idlePools.push_back (std::move (pool));
        else
            anyPoolBusy = true;
    }

    // addJob starts the timer under the same lock, so a job added at this moment is not left
    // without a running timer.
    if (jobList.empty() && ! anyPoolBusy)
        stopTimer();

    const juce::ScopedUnlock unlock (jobLock);

    for (auto& pool : idlePools)
        retirePool (std::move (pool));
}

void TVKThreadPoolManager::removeAllJobs()
{
    // Pools are destroyed only on this thread, so the pointers stay valid
    // while the lock is released for the wait.
    std::vector<juce::ThreadPool*> existingPools;
    {
        const juce::ScopedLock lock (jobLock);

        for (auto& pool : pools)
            if (pool != nullptr)
                existingPools.push_back (pool.get());
    }

    // The timeout applies to each pool in turn: with all six in use the wait can reach 6 x 5.5 =
    // 33 seconds.
    for (auto* pool : existingPools)
        (void) pool->removeAllJobs (true, removeAllJobsTimeoutMs);

    const juce::ScopedLock lock (jobLock);
    // These entries go without their finished messages being posted.
    jobList.clear();
}

bool TVKThreadPoolManager::containsJob (const std::shared_ptr<TVKThreadPoolJobBase>& job)
{
    // timerCallback calls this with the lock already held, which works because a JUCE
    // CriticalSection is re-entrant.
    const juce::ScopedLock lock (jobLock);

    for (auto& pool : pools)
        if (pool != nullptr && pool->contains (job.get()))
            return true;

    return false;
}

void TVKThreadPoolManager::removeJobs (TVKThreadPoolType type,
                                       const std::vector<std::shared_ptr<TVKThreadPoolJobBase>>& jobs, int timeoutMs)
{
    if (! isValidType (type))
        return;

    juce::ThreadPool* pool = nullptr;
    {
        const juce::ScopedLock lock (jobLock);
        pool = pools[static_cast<size_t> (indexOf (type))].get();
    }

    if (pool == nullptr)
        return;

    // jobList is left alone: the timer later finds the removed jobs gone from their pool and posts
    // their finished messages.
    TVKJobSelector selector (jobs);
    (void) pool->removeAllJobs (true, timeoutMs, &selector);
}

bool TVKThreadPoolManager::hasPool (TVKThreadPoolType type) const
{
    const juce::ScopedLock lock (jobLock);
    return isValidType (type) && pools[static_cast<size_t> (indexOf (type))] != nullptr;
}

int TVKThreadPoolManager::getNumThreadsOfPool (TVKThreadPoolType type) const
{
    const juce::ScopedLock lock (jobLock);

    if (! isValidType (type))
        return 0;

    const auto& pool = pools[static_cast<size_t> (indexOf (type))];
    return pool != nullptr ? pool->getNumThreads() : 0;
}

bool TVKThreadPoolManager::isDownloadingUpdate() const
{
    const juce::ScopedLock lock (jobLock);

    for (const auto& entry : jobList)
        if (dynamic_cast<const TVKDownloadUpdateJob*> (entry.job.get()) != nullptr && entry.job->isRunning())
            return true;

    return false;
}

int TVKThreadPoolManager::getNumListedJobs() const
{
    const juce::ScopedLock lock (jobLock);
    return static_cast<int> (jobList.size());
}
