#pragma once

#include <cstdint>
#include <functional>

#include <juce_core/juce_core.h>

/** Selects the pool a job runs in; one pool per value. */
enum class TVKThreadPoolType : std::int32_t
{
    type0 = 0, // the default: web requests, update check and download
    type1 = 1,
    type2 = 2, // usage events, preset tag loading
    type3 = 3,
    type4 = 4,
    type5 = 5
};

inline constexpr int numThreadPoolTypes = 6;

/** Base of every background job handed to the thread-pool manager. Jobs are
    shared objects: no pool deletes one, the last shared reference does.
    runJob runs on a pool thread. */
class TVKThreadPoolJobBase : public juce::ThreadPoolJob
{
public:
    explicit TVKThreadPoolJobBase (const juce::String& nameOfJob) : juce::ThreadPoolJob (nameOfJob) {}
    ~TVKThreadPoolJobBase() override = default;

    TVKThreadPoolType threadPoolType = TVKThreadPoolType::type0;
};

/** A job that runs a stored function once and is then finished. */
class TVKThreadPoolJobLambda final : public TVKThreadPoolJobBase
{
public:
    TVKThreadPoolJobLambda (const juce::String& nameOfJob, TVKThreadPoolType type, std::function<void()> functionToRun)
        : TVKThreadPoolJobBase (nameOfJob), function (std::move (functionToRun))
    {
        threadPoolType = type;
    }

    JobStatus runJob() override
    {
        if (function)
            function();

        return jobHasFinished;
    }

private:
    std::function<void()> function;
};
