#include "support/TestEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <juce_events/juce_events.h>

#include "platform/TVKPlatformFiles.h"
#include "platform/TVKPlatformLauncher.h"

namespace juce
{
// The framework's own dispatch step (its Linux message loop), which every
// loop of the framework runs on; declared here because the framework's
// headers declare it only where modal loops are permitted.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orvia::test
{
namespace
{
juce::File& dataHome()
{
    static juce::File folder;
    return folder;
}

juce::File& testRoot()
{
    static juce::File folder;
    return folder;
}

// The tests leave names that are no UTF-8, which JUCE's own walk would misread.
void removeTestRoot()
{
    (void) TVKPlatformFiles::removeFolder (testRoot());
}

struct LaunchRecord
{
    std::mutex lock;
    std::vector<juce::StringArray> launches;
};

LaunchRecord& launchRecord()
{
    static LaunchRecord record;
    return record;
}
} // namespace

void recordLaunches()
{
    TVKPlatformLauncher::setLaunch (
        [] (const juce::StringArray& arguments)
        {
            auto& record = launchRecord();
            const std::lock_guard<std::mutex> guard (record.lock);
            record.launches.push_back (arguments);
            return true;
        });
}

std::vector<juce::StringArray> takeRecordedLaunches()
{
    auto& record = launchRecord();
    const std::lock_guard<std::mutex> guard (record.lock);
    return std::exchange (record.launches, {});
}

void isolateUserFolders()
{
    auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("orvia-tests-" + juce::String (juce::Time::currentTimeMillis()) + "-" +
                                   juce::String (juce::Random::getSystemRandom().nextInt64()));
    root.getChildFile ("data").createDirectory();
    root.getChildFile ("home").createDirectory();
    dataHome() = root.getChildFile ("data");
    testRoot() = root;
    std::atexit (removeTestRoot);
    ::setenv ("XDG_DATA_HOME", dataHome().getFullPathName().toRawUTF8(), 1);
    ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
}

juce::File getTestDataHome()
{
    return dataHome();
}

bool dispatchPendingMessages()
{
    auto dispatchedAny = false;

    // The message queue, timers, X events and file-descriptor callbacks; one
    // event each call, false when nothing is pending.
    while (juce::dispatchNextMessageOnSystemQueue (true))
        dispatchedAny = true;

    return dispatchedAny;
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    pumpUntil ([end] { return juce::Time::getMillisecondCounter() >= end; }, milliseconds + 1000);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (;;)
    {
        dispatchPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // Nothing pending: give the other threads the core for a moment
        // rather than spinning on an empty queue.
        if (! dispatchPendingMessages())
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}
} // namespace orvia::test
