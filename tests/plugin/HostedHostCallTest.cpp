#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "HostedUserRun.h"
#include "TVKHostedPlugin.h"
#include "support/TestEnvironment.h"
#include "support/orvia_test/HangWatch.h"
#include "support/orvia_test/Sanitizers.h"

#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

// The built plug-ins with their editors open, called as hosts call them from
// threads of their own while the host's UI thread, which is then the
// plug-in's message thread, waits for the host: on a per-instance lock that
// the host's editor idle calls take (a strict validator's state test on the
// VST2), for the worker saving the state (an autosave), or on the engine lock
// a worker holds across prepare. No call may wait for the message thread.
namespace
{
using Clock = std::chrono::steady_clock;
using Format = TVKHostedPlugin::Format;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int hostCallsPerCase = 10;
// A host waits no longer than this for any of these calls (the slowest takes
// about a tenth of it in Release); the sanitized build runs ten times slower.
constexpr auto callLimit = std::chrono::seconds (orvia::test::underAddressSanitizer ? 10 : 1);
constexpr auto hangLimit = std::chrono::seconds (120);

enum class HostShape
{
    idleCallsUnderTheHostLock,
    uiWaitsForAStateSave,
    prepareUnderAnEngineLock
};

struct HostCallCase
{
    Format format;
    HostShape shape;
    int seed;
};

std::string caseName (const ::testing::TestParamInfo<HostCallCase>& info)
{
    const char* shape = info.param.shape == HostShape::idleCallsUnderTheHostLock ? "IdleCallsUnderTheHostLock"
                        : info.param.shape == HostShape::uiWaitsForAStateSave    ? "UiWaitsForAStateSave"
                                                                                 : "PrepareUnderAnEngineLock";
    return std::string (info.param.format == Format::vst3 ? "VST3_" : "VST2_") + shape + "_Seed" +
           std::to_string (info.param.seed);
}

// The calls a host makes from a thread of its own. The VST2 ones go through
// JUCE's host, which takes its per-instance dispatch lock for each, as the
// validator's does. JUCE's VST3 host makes them on its message thread only, so
// the VST3 ones are made on the plug-in's component itself, as a host that
// calls from a worker makes them.
class HostCalls
{
public:
    HostCalls (juce::AudioPluginInstance& instance, Format pluginFormat) : plugin (instance), format (pluginFormat)
    {
        if (format != Format::vst3)
            return;

        struct ComponentFinder final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } finder;

        plugin.getExtensions (finder);
        component = finder.component;
        void* processorInterface = nullptr;
        if (component != nullptr && component->queryInterface (Steinberg::Vst::IAudioProcessor::iid,
                                                               &processorInterface) == Steinberg::kResultOk)
            processor = static_cast<Steinberg::Vst::IAudioProcessor*> (processorInterface);
    }

    ~HostCalls()
    {
        if (processor != nullptr)
            processor->release();
    }

    [[nodiscard]] bool isReady() const
    {
        return format == Format::vst2 || (component != nullptr && processor != nullptr);
    }

    juce::MemoryBlock getState()
    {
        juce::MemoryBlock block;
        if (format == Format::vst2)
        {
            plugin.getStateInformation (block);
            return block;
        }

        Steinberg::MemoryStream stream;
        if (component->getState (&stream) == Steinberg::kResultOk)
            block.append (stream.getData(), static_cast<size_t> (stream.getSize()));
        return block;
    }

    void setState (const juce::MemoryBlock& block)
    {
        if (format == Format::vst2)
        {
            plugin.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            return;
        }

        Steinberg::MemoryStream stream;
        Steinberg::int32 written = 0;
        stream.write (const_cast<void*> (block.getData()), static_cast<Steinberg::int32> (block.getSize()), &written);
        stream.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
        (void) component->setState (&stream);
    }

    void prepare()
    {
        if (format == Format::vst2)
        {
            plugin.prepareToPlay (sampleRate, blockSize);
            return;
        }

        Steinberg::Vst::ProcessSetup setup {};
        setup.processMode = Steinberg::Vst::kRealtime;
        setup.symbolicSampleSize = Steinberg::Vst::kSample32;
        setup.maxSamplesPerBlock = blockSize;
        setup.sampleRate = sampleRate;
        (void) component->setActive (false);
        (void) processor->setupProcessing (setup);
        (void) component->setActive (true);
    }

    void release()
    {
        if (format == Format::vst2)
            plugin.releaseResources();
        else
            (void) component->setActive (false);
    }

    void makeOne (HostShape shape, juce::Random& random)
    {
        // JUCE's VST2 host hands on a prepare only when the plug-in is off.
        if (shape == HostShape::prepareUnderAnEngineLock)
        {
            release();
            prepare();
        }
        else if (random.nextInt (3) == 1)
            prepare();
        else if (random.nextBool())
            release();
        else
            setState (getState());
    }

private:
    juce::AudioPluginInstance& plugin;
    Format format;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};

class HostedHostCall : public ::testing::TestWithParam<HostCallCase>
{
};

TEST_P (HostedHostCall, EveryCallReturnsWhileTheUiThreadWaitsForTheHost)
{
    const auto& c = GetParam();

    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor needs an X display (./orvia test starts a virtual one)";

    const orvia::test::HangWatch watch (caseName ({ c, 0 }), hangLimit);
    orvia::test::hosted::markTourCompleted();
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (c.format), c.format, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto plugin = std::move (loaded.instance);
    plugin->prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    orvia::test::pumpMessages (200);

    auto hostCalls = std::make_unique<HostCalls> (*plugin, c.format);
    ASSERT_TRUE (hostCalls->isReady());
    std::mutex hostLock;
    juce::Random random (c.seed);
    auto slowest = Clock::duration::zero();

    if (c.shape == HostShape::uiWaitsForAStateSave)
    {
        for (int save = 0; save < hostCallsPerCase; ++save)
        {
            orvia::test::pumpMessages (random.nextInt ({ 5, 40 }));
            const auto start = Clock::now();
            auto saved = std::async (std::launch::async, [&hostCalls] { return hostCalls->getState().getSize(); });
            EXPECT_GT (saved.get(), 0u);
            slowest = std::max (slowest, Clock::now() - start);
        }
    }
    else
    {
        auto worker = std::async (std::launch::async,
                                  [&]
                                  {
                                      auto longest = Clock::duration::zero();
                                      for (int call = 0; call < hostCallsPerCase; ++call)
                                      {
                                          {
                                              const std::lock_guard lock (hostLock);
                                              const auto start = Clock::now();
                                              hostCalls->makeOne (c.shape, random);
                                              longest = std::max (longest, Clock::now() - start);
                                          }
                                          std::this_thread::sleep_for (std::chrono::milliseconds (2));
                                      }
                                      return longest;
                                  });

        // The UI thread's rounds: each delivers what is pending, the editor's
        // idle calls among them, under the host's lock.
        while (worker.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        {
            {
                const std::lock_guard lock (hostLock);
                (void) orvia::test::dispatchPendingMessages();
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        slowest = worker.get();
    }

    EXPECT_LT (slowest, callLimit);
    std::cout << "slowest host call: " << std::chrono::duration_cast<std::chrono::milliseconds> (slowest).count()
              << " ms\n";

    hostCalls->release();
    hostCalls.reset();
    editor.reset();
    plugin.reset();
    orvia::test::pumpMessages (100);
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostedHostCall,
                          ::testing::Values (HostCallCase { Format::vst2, HostShape::idleCallsUnderTheHostLock, 1 },
                                             HostCallCase { Format::vst2, HostShape::idleCallsUnderTheHostLock, 2 },
                                             HostCallCase { Format::vst2, HostShape::uiWaitsForAStateSave, 3 },
                                             HostCallCase { Format::vst2, HostShape::prepareUnderAnEngineLock, 4 },
                                             HostCallCase { Format::vst3, HostShape::idleCallsUnderTheHostLock, 5 },
                                             HostCallCase { Format::vst3, HostShape::idleCallsUnderTheHostLock, 6 },
                                             HostCallCase { Format::vst3, HostShape::uiWaitsForAStateSave, 7 },
                                             HostCallCase { Format::vst3, HostShape::prepareUnderAnEngineLock, 8 }),
                          caseName);
} // namespace
