#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace orvia::test
{
/** Ends the process with a failure when it is not destroyed within the limit:
    a case whose threads hang in a lock can be neither joined nor left behind,
    so it reports the hang at once instead of waiting for the test timeout. */
class HangWatch
{
public:
    HangWatch (std::string caseName, std::chrono::seconds hangLimit)
        : name (std::move (caseName)), limit (hangLimit), watcher ([this] { watch(); })
    {
    }

    ~HangWatch()
    {
        {
            const std::lock_guard lock (mutex);
            finished = true;
        }
        wake.notify_all();
        watcher.join();
    }

    HangWatch (const HangWatch&) = delete;
    HangWatch& operator= (const HangWatch&) = delete;

private:
    void watch()
    {
        std::unique_lock lock (mutex);
        if (! wake.wait_for (lock, limit, [this] { return finished; }))
        {
            std::fprintf (stderr, "%s: still running after %lld s; it hangs\n", name.c_str(),
                          static_cast<long long> (limit.count()));
            std::fflush (stderr);
            std::_Exit (EXIT_FAILURE);
        }
    }

    std::string name;
    std::chrono::seconds limit;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread watcher;
};
} // namespace orvia::test
