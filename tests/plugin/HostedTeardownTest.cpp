#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "HostedUserRun.h"
#include "TVKHostedPlugin.h"
#include "support/TestEnvironment.h"

// A strict validator's last steps before it removes an instance: every
// automatable parameter but bypass set to random values and read back as
// text, five rounds, all on the host's message thread with no audio running;
// then the host closes the editor from an asynchronous message and deletes the
// instance right after. The random
// values switch modes, modulator kinds and rack slots, so whatever they set
// going inside the plug-in is still on its way at the delete.
namespace
{
using Format = TVKHostedPlugin::Format;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int roundsPerParameter = 5;
constexpr int maximumTextLength = 1024;

struct TeardownCase
{
    Format format;
    bool editorOpen;
    int seed;
};

void fuzzEveryParameter (juce::AudioPluginInstance& plugin, int seed)
{
    juce::Random random (seed);
    const auto* bypass = plugin.getBypassParameter();

    for (auto* parameter : plugin.getParameters())
    {
        if (parameter == bypass || ! parameter->isAutomatable())
            continue;

        for (int round = 0; round < roundsPerParameter; ++round)
        {
            parameter->setValue (random.nextFloat());
            const auto value = parameter->getValue();
            (void) parameter->getCurrentValueAsText();
            const auto text = parameter->getText (value, maximumTextLength);
            (void) parameter->getValueForText (text);
        }
    }
}

class HostedTeardown : public ::testing::TestWithParam<TeardownCase>
{
};

TEST_P (HostedTeardown, DeletesSafelyRightAfterAParameterFuzz)
{
    const auto& c = GetParam();

    if (c.editorOpen && std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the editor needs an X display (./orvia test starts a virtual one)";

    orvia::test::hosted::markTourCompleted();
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (c.format), c.format, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto plugin = std::move (loaded.instance);

    // Earlier tests have prepared and released it.
    plugin->prepareToPlay (sampleRate, blockSize);
    plugin->releaseResources();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (c.editorOpen)
    {
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        orvia::test::pumpMessages (200);
    }

    fuzzEveryParameter (*plugin, c.seed);

    // The window closes from a message, then the instance goes at once. The
    // delete runs outside the message loop: JUCE's VST3 host frees its run loop
    // with the last instance, and a run loop freed inside a round of the loop
    // that also serves the plug-in's descriptors is called once more after it
    // is gone (a fault of the test's host, not of the plug-in).
    auto deleted = std::make_shared<bool> (false);
    juce::MessageManager::callAsync (
        [&, deleted]
        {
            editor.reset();
            *deleted = true;
        });
    ASSERT_TRUE (orvia::test::pumpUntil ([deleted] { return *deleted; }, 60000));
    plugin.reset();
    // Whatever the instance left queued finds it gone.
    orvia::test::pumpMessages (200);
}

std::string caseName (const ::testing::TestParamInfo<TeardownCase>& info)
{
    return std::string (info.param.format == Format::vst3 ? "VST3" : "VST2") +
           (info.param.editorOpen ? "_EditorOpen" : "_EditorClosed") + "_Seed" + std::to_string (info.param.seed);
}

INSTANTIATE_TEST_SUITE_P (
    Formats, HostedTeardown,
    ::testing::Values (TeardownCase { Format::vst3, false, 1 }, TeardownCase { Format::vst3, false, 2 },
                       TeardownCase { Format::vst3, false, 3 }, TeardownCase { Format::vst3, true, 4 },
                       TeardownCase { Format::vst2, false, 5 }, TeardownCase { Format::vst2, false, 6 },
                       TeardownCase { Format::vst2, true, 7 }),
    caseName);
} // namespace
