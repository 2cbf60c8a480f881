#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "processor/OrviaAudioProcessor.h"
#include "support/orvia_test/HangWatch.h"
#include "support/orvia_test/Sanitizers.h"

namespace juce
{
// JUCE's own (juce_linux_Messaging.cpp): one round of the message queue.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Hosts whose UI thread is the plug-in's message thread (a VST2 editor's idle
// calls, a VST3 plug-in on the host's run loop) and that hold a lock of their
// own across a call into the plug-in, or whose UI thread waits for the worker
// that makes it. Run in process: a thread of the test's is the UI thread and
// delivers the plug-in's messages, the test's own thread is the host's worker.
// A host call that waits for the message thread to take a message never
// returns in any of them.
namespace
{
using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int hostCallsPerCase = 12;
// Far longer than any call takes: past it, the host is taken to hang.
constexpr auto hangLimit = std::chrono::seconds (orvia::test::underThreadSanitizer ? 120 : 30);

enum class HostShape
{
    // The UI thread's idle calls and the worker's calls go through one
    // per-instance host lock, as a validator's VST2 host does.
    idleCallsUnderTheHostLock,
    // The UI thread waits, between its rounds of messages, for a worker that
    // saves the plug-in's state (an autosave).
    uiWaitsForAStateSave,
    // A worker prepares under an engine lock that the UI thread also takes.
    prepareUnderAnEngineLock
};

struct HostCallCase
{
    HostShape shape;
    int seed;
};

// The host's UI thread: the plug-in's message thread, delivering one round of
// the plug-in's messages at a time in the way the case's host does.
class HostUiThread final : public juce::Thread
{
public:
    HostUiThread (HostShape hostShape, std::mutex& lockOfTheHost, OrviaAudioProcessor& processorToSave)
        : juce::Thread ("host UI thread"), shape (hostShape), hostLock (lockOfTheHost), processor (processorToSave)
    {
        startThread();
        started.wait (10000);
    }

    ~HostUiThread() override
    {
        signalThreadShouldExit();
        stopThread (-1);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    [[nodiscard]] int getStateSavesWaitedFor() const noexcept { return stateSaves.load(); }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        while (! threadShouldExit())
        {
            if (shape == HostShape::uiWaitsForAStateSave)
            {
                (void) juce::dispatchNextMessageOnSystemQueue (true);
                auto save = std::async (std::launch::async,
                                        [this]
                                        {
                                            juce::MemoryBlock block;
                                            processor.getStateInformation (block);
                                            return block.getSize();
                                        });
                if (save.get() > 0)
                    ++stateSaves;
            }
            else
            {
                const std::lock_guard lock (hostLock);
                (void) juce::dispatchNextMessageOnSystemQueue (true);
            }

            juce::Thread::sleep (1);
        }
    }

private:
    HostShape shape;
    std::mutex& hostLock;
    OrviaAudioProcessor& processor;
    juce::WaitableEvent started;
    std::atomic<int> stateSaves { 0 };
};

void makeHostCall (OrviaAudioProcessor& processor, HostShape shape, juce::Random& random)
{
    if (shape == HostShape::prepareUnderAnEngineLock)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        return;
    }

    switch (random.nextInt (3))
    {
        case 0:
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            break;
        }
        case 1:
            processor.prepareToPlay (sampleRate, blockSize);
            break;
        default:
            processor.releaseResources();
            break;
    }
}

std::string caseName (const ::testing::TestParamInfo<HostCallCase>& info)
{
    const char* shape = info.param.shape == HostShape::idleCallsUnderTheHostLock ? "IdleCallsUnderTheHostLock"
                        : info.param.shape == HostShape::uiWaitsForAStateSave    ? "UiWaitsForAStateSave"
                                                                                 : "PrepareUnderAnEngineLock";
    return std::string (shape) + "_Seed" + std::to_string (info.param.seed);
}

class ProcessorHostCall : public ::testing::TestWithParam<HostCallCase>
{
};

TEST_P (ProcessorHostCall, EveryCallReturnsWhileTheUiThreadIsTheHosts)
{
    const auto& c = GetParam();
    const orvia::test::HangWatch watch (caseName ({ c, 0 }), hangLimit);

    auto processor = std::make_unique<OrviaAudioProcessor>();
    std::mutex hostLock;
    juce::Random random (c.seed);

    {
        HostUiThread uiThread (c.shape, hostLock, *processor);

        if (c.shape == HostShape::uiWaitsForAStateSave)
        {
            const auto deadline = Clock::now() + hangLimit;
            while (uiThread.getStateSavesWaitedFor() < hostCallsPerCase && Clock::now() < deadline)
                juce::Thread::sleep (5);
            EXPECT_GE (uiThread.getStateSavesWaitedFor(), hostCallsPerCase);
        }
        else
        {
            for (int call = 0; call < hostCallsPerCase; ++call)
            {
                const std::lock_guard lock (hostLock);
                makeHostCall (*processor, c.shape, random);
                juce::Thread::sleep (random.nextInt (4));
            }
        }
    }

    // Back on the test's thread as the message thread, as a host deletes it.
    const juce::MessageManagerLock lock;
    processor.reset();
}

INSTANTIATE_TEST_SUITE_P (Hosts, ProcessorHostCall,
                          ::testing::Values (HostCallCase { HostShape::idleCallsUnderTheHostLock, 1 },
                                             HostCallCase { HostShape::idleCallsUnderTheHostLock, 2 },
                                             HostCallCase { HostShape::uiWaitsForAStateSave, 3 },
                                             HostCallCase { HostShape::prepareUnderAnEngineLock, 4 }),
                          caseName);
} // namespace
