/*
 * Runs a TVKNodeResetHandler inside a small node and reads its fades straight off the audio:
 * blocks of ones go in, so each sample that comes out is the gain applied to it. The tests ask for
 * a start or stop with requestUpdate, the node base turns that into a callback by the next block,
 * and the node passes it on to the handler, whose reset callback only counts. The settings live in
 * the fixture's TVKGlobalInfo, which is reached through the stub processor, so a test changes them
 * there and watches the handler follow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/TVKServiceKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/TVKNodeResetHandler.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKGlobalInfo.h"
#include "support/StubProcessorInterface.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

constexpr int testBlockSize = 256;
constexpr int fadeLength = 1764; // 0.04 s at 44.1 kHz

/** An effect node as the distortion and ring shift nodes use the handler:
    start and stop come through the node base's requests. Channel 0 shows the
    input fade, channel 1 the output fade. */
class FadingNode final : public TVKProcessorNodeBase
{
public:
    explicit FadingNode (TVKProcessorInterface* processorInterface)
        : TVKProcessorNodeBase (32, 0,
                                BusesProperties()
                                    .withInput ("Inputs", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Outputs", juce::AudioChannelSet::stereo(), true),
                                processorInterface),
          handler (*this, [this] { ++resets; })
    {
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
        handler.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
        // One scratch channel per fade, as long as the largest block; renderBlock may not be given
        // more samples than this.
        scratch.setSize (2, maximumBlockSize);
        finishPrepare();
    }

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto n = buffer.getNumSamples();
        // Input and output fade each get their own audio channel and scratch channel, so neither
        // fade's gain is multiplied into the other's and both can be compared with the same
        // expected curve.
        handler.processInput (buffer.getWritePointer (0), scratch.getWritePointer (0), n);
        handler.processOutput (buffer.getWritePointer (1), scratch.getWritePointer (1), n);
    }

    // These two overrides are the handler's only source of start and stop; a test never calls the
    // handler's callbacks itself.
    void applyParametersImmediately() override { handler.onNodeStart(); }
    void playbackStopped() override { handler.onNodeStop(); }
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void resetState (bool) override {}
    void pullParameters() override {}
    void pullParametersForBlock (juce::AudioBuffer<float>&) override {}
    void bindStateValues() override {}
    void stateValuesUpdated() override {}

    /** One block of ones; returns channels 0 and 1. */
    juce::AudioBuffer<float> runBlock()
    {
        juce::AudioBuffer<float> buffer (2, testBlockSize);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, testBlockSize);

        juce::MidiBuffer midi;
        processBlock (buffer, midi);
        return buffer;
    }

    // Raised only by the handler's callback, since resetState is empty here. It stands before the
    // handler so that it exists for as long as the callback that refers to it.
    int resets = 0;
    TVKNodeResetHandler handler;
    juce::AudioBuffer<float> scratch;
};

class NodeResetHandlerTest : public ::testing::Test
{
protected:
    // Must happen before a node is built, because the handler seeds the settings during the node's
    // construction.
    void SetUp() override { processor.globalInfo = info.get(); }

    // Returns a node that has already rendered once, so that work tied to the first block does not
    // mix with what a test measures afterwards.
    std::unique_ptr<FadingNode> makePreparedNode()
    {
        auto node = std::make_unique<FadingNode> (&processor);
        node->prepareToPlay (44100.0, testBlockSize);
        (void) node->runBlock(); // the first block's full pull
        return node;
    }

    // Members are built in this order: the fresh data home is in place before the TVKGlobalInfo is
    // made, and on teardown the info goes before the processor it was given.
    const juce::File home = makeFreshDataHome ("reset");
    ScopedDataHome scopedHome { home };
    StubProcessorInterface processor;
    std::unique_ptr<TVKGlobalInfo> info = std::make_unique<TVKGlobalInfo> (&processor);
};

TEST_F (NodeResetHandlerTest, SeedsBothSettingsOnlyWhereAbsent)
{
    // Without this the checks below could pass on values that were there before any node was
    // built.
    ASSERT_FALSE (info->getValueTree().hasProperty (Keys::NODE_START_RESET));
    {
        FadingNode node (&processor);
        EXPECT_FALSE (node.handler.resetsOnStart());
        EXPECT_TRUE (node.handler.resetsOnStop());
    }
    // The fallback is an empty var, which does not equal false, so a property that was never
    // written fails here instead of passing as "off".
    EXPECT_EQ (info->getProperty (Keys::NODE_START_RESET, {}), juce::var (false));
    EXPECT_EQ (info->getProperty (Keys::NODE_STOP_RESET, {}), juce::var (true));
    // A second TVKGlobalInfo has a tree of its own, so it can only know the property from what was
    // stored.
    EXPECT_TRUE (TVKGlobalInfo (&processor).getValueTree().hasProperty (Keys::NODE_STOP_RESET)) << "saved";

    info->setProperty (Keys::NODE_STOP_RESET, false);
    FadingNode node (&processor);
    EXPECT_FALSE (node.handler.resetsOnStop()) << "an existing value stays";
}

TEST_F (NodeResetHandlerTest, AStopFadesOutResetsAtSilenceAndFadesBackIn)
{
    auto node = makePreparedNode();
    ASSERT_EQ (node->handler.inputFade.getFadeLengthSamples(), fadeLength);
    node->requestUpdate (0);

    std::vector<float> input, output;
    std::vector<int> resetsAfterBlock;
    for (int block = 0; block < 16; ++block)
    {
        const auto buffer = node->runBlock();
        input.insert (input.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + testBlockSize);
        output.insert (output.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + testBlockSize);
        resetsAfterBlock.push_back (node->resets);
    }

    // Down over 1764 samples, silent to the end of the block that completes
    // the fade (the reset runs there, once), then up over 1764 samples.
    const auto resetBlock = fadeLength / testBlockSize;
    const auto riseStart = (resetBlock + 1) * testBlockSize;
    for (int i = 0; i < static_cast<int> (input.size()); ++i)
    {
        float expected = 1.0f;
        if (i < fadeLength)
            expected = 1.0f - static_cast<float> (i) / fadeLength;
        else if (i < riseStart)
            expected = 0.0f;
        else if (i < riseStart + fadeLength)
            expected = static_cast<float> (i - riseStart) / fadeLength;

        ASSERT_NEAR (input[static_cast<size_t> (i)], expected, 1.0e-6f) << "sample " << i;
        ASSERT_NEAR (output[static_cast<size_t> (i)], expected, 1.0e-6f) << "sample " << i;
    }

    for (int block = 0; block < 16; ++block)
        EXPECT_EQ (resetsAfterBlock[static_cast<size_t> (block)], block < resetBlock ? 0 : 1) << "block " << block;
}

TEST_F (NodeResetHandlerTest, SettingsDecideWhatStartAndStopDo)
{
    // The last case shows that a changed tempo scale resets on start even with the start setting
    // off. The third shows that without the stop setting a stop leaves the gain at 1.
    struct Case
    {
        bool startReset, stopReset;
        bool tempoScaleChanged;
        int resetsOnStart;
        bool fadesOnStop;
    };
    const Case cases[] = {
        { false, true, false, 0, true },
        { true, true, false, 1, true },
        { false, false, false, 0, false },
        { false, false, true, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.startReset << ", stop " << c.stopReset << ", tempo "
                                         << c.tempoScaleChanged);
        auto node = makePreparedNode();
        // Changed after construction: the handler follows the settings.
        info->setProperty (Keys::NODE_START_RESET, c.startReset);
        info->setProperty (Keys::NODE_STOP_RESET, c.stopReset);

        // Only the difference counts, as the first block ran under the settings the previous case
        // left behind.
        const auto before = node->resets;
        node->requestUpdate (1);
        if (c.tempoScaleChanged)
            node->setTempoScaleChanged();
        (void) node->runBlock();
        EXPECT_EQ (node->resets - before, c.resetsOnStart);

        node->requestUpdate (0);
        const auto buffer = node->runBlock();
        // One block into a fade of 1764 samples the last gain is 1 - 255 / 1764, about 0.86, so
        // the fade is visible and still running.
        EXPECT_EQ (buffer.getSample (0, testBlockSize - 1) < 1.0f, c.fadesOnStop);
        EXPECT_EQ (node->handler.outputFade.isFadingOut(), c.fadesOnStop);
    }
}

TEST_F (NodeResetHandlerTest, FollowsTheSettingsAcrossAReload)
{
    auto node = makePreparedNode();
    {
        // Changes the stored settings behind the back of the fixture's info, whose own tree keeps
        // the old value until it loads again.
        TVKGlobalInfo other (&processor);
        other.setProperty (Keys::NODE_START_RESET, true);
    }
    EXPECT_FALSE (node->handler.resetsOnStart());

    info->loadFromFile();
    EXPECT_TRUE (node->handler.resetsOnStart());
}

TEST_F (NodeResetHandlerTest, WithoutSettingsTheDefaultsHold)
{
    // Cleared before the node is built, so the handler has nowhere to seed or read the settings.
    processor.globalInfo = nullptr;
    auto node = makePreparedNode();
    EXPECT_FALSE (node->handler.resetsOnStart());
    EXPECT_TRUE (node->handler.resetsOnStop());
}
} // namespace
