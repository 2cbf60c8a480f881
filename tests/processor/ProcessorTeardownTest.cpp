#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKHostCallLock.h"
#include "support/TestEnvironment.h"

namespace juce
{
// JUCE's own (juce_linux_Messaging.cpp): one round of the message queue.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// A Linux plug-in whose host gives it no run loop has a message thread of its
// own (JUCE's wrappers start one) while the host calls it from the host's main
// thread. These run the same arrangement in process: the framework's message
// thread is a thread of the test's, and the test's own thread is the host's.
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int roundsPerParameter = 5;
constexpr int maximumTextLength = 1024;
constexpr int stateRoundTrips = 4;

class PluginMessageThread final : public juce::Thread
{
public:
    PluginMessageThread() : juce::Thread ("plug-in message thread")
    {
        startThread();
        started.wait (10000);
    }

    ~PluginMessageThread() override
    {
        signalThreadShouldExit();
        stopThread (-1);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();

        while (! threadShouldExit())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

private:
    juce::WaitableEvent started;
};

// A strict validator's fuzz: random values on every automatable parameter but
// bypass, handed on as the wrappers do (the value, then its listeners), each
// read back as text.
void fuzzEveryParameter (juce::AudioProcessor& processor, int seed)
{
    juce::Random random (seed);
    const auto* bypass = processor.getBypassParameter();

    for (auto* parameter : processor.getParameters())
    {
        if (parameter == bypass || ! parameter->isAutomatable())
            continue;

        for (int round = 0; round < roundsPerParameter; ++round)
        {
            const auto newValue = random.nextFloat();
            parameter->setValue (newValue);
            parameter->sendValueChangedMessageToListeners (newValue);
            const auto value = parameter->getValue();
            (void) parameter->getCurrentValueAsText();
            const auto text = parameter->getText (value, maximumTextLength);
            (void) parameter->getValueForText (text);
        }
    }
}

// What a host does with a new instance before it deletes it: its own state
// handed back a few times, one prepare and release, the fuzz.
void runHostSequence (juce::AudioProcessor& processor, int seed)
{
    for (int i = 0; i < stateRoundTrips; ++i)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    processor.prepareToPlay (sampleRate, blockSize);
    processor.releaseResources();
    fuzzEveryParameter (processor, seed);
}

// Counts the changes of the watched trees made on a thread that keeps the
// message thread's work out neither by the dispatch lock nor by the message
// manager's lock.
class OffThreadTreeChanges final : public juce::ValueTree::Listener
{
public:
    explicit OffThreadTreeChanges (std::vector<juce::ValueTree> treesToWatch) : trees (std::move (treesToWatch))
    {
        for (auto& tree : trees)
            tree.addListener (this);
    }

    ~OffThreadTreeChanges() override
    {
        for (auto& tree : trees)
            tree.removeListener (this);
    }

    [[nodiscard]] int count() const noexcept { return offThread.load(); }

private:
    void check()
    {
        if (! TVKHostCallLock::isHeldByCurrentThread())
            ++offThread;
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { check(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { check(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { check(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { check(); }

    std::vector<juce::ValueTree> trees;
    std::atomic<int> offThread { 0 };
};

std::vector<juce::ValueTree> nodeAndGroupStates (OrviaAudioProcessor& processor)
{
    std::vector<juce::ValueTree> trees;
    auto& graph = processor.getGraph();

    for (auto* node : graph.getAllNodeProcessors())
        trees.push_back (node->getState());

    for (int index = 0; index < TVKProcessorGroup::numGroups; ++index)
        if (auto* group = graph.getProcessorGroup (index))
            trees.push_back (group->getState());

    return trees;
}

// What the host thread changes of the message thread's trees, it changes
// while the message thread's work is kept out: the two never run one tree's
// listeners at once, which leaves its listener list broken for a later removal.
TEST (ProcessorTeardown, HostCallsChangeNodeStatesOnlyWhileTheMessageThreadIsKeptOut)
{
    const PluginMessageThread messageThread;
    auto processor = std::make_unique<OrviaAudioProcessor>();

    std::unique_ptr<OffThreadTreeChanges> watcher;
    {
        const juce::MessageManagerLock lock;
        watcher = std::make_unique<OffThreadTreeChanges> (nodeAndGroupStates (*processor));
    }

    runHostSequence (*processor, 1);
    // The validations and rebuilds the calls queued run on the message thread meanwhile.
    juce::Thread::sleep (100);

    const juce::MessageManagerLock lock;
    EXPECT_EQ (watcher->count(), 0);
    watcher.reset();
    processor.reset();
}

// The validator's last steps before it removes an instance, for several seeds;
// JUCE's VST3 and VST2 wrappers let the processor go under the message
// manager's lock.
TEST (ProcessorTeardown, DeletesSafelyRightAfterAParameterFuzzFromTheHostThread)
{
    for (const auto seed : { 1, 2, 3 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        const PluginMessageThread messageThread;

        auto processor = std::make_unique<OrviaAudioProcessor>();
        runHostSequence (*processor, seed);

        const juce::MessageManagerLock lock;
        processor.reset();
    }
}
} // namespace
