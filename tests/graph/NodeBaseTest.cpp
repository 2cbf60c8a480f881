#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "services/base/TVKServiceKeys.h"

using namespace orvia::test;

namespace
{
// A play head whose answer the test sets.
class ScriptedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    juce::Optional<PositionInfo> position;
};

juce::AudioPlayHead::PositionInfo makePosition (std::optional<double> bpm, std::optional<juce::int64> time)
{
    juce::AudioPlayHead::PositionInfo info;

    if (bpm)
        info.setBpm (*bpm);

    if (time)
        info.setTimeInSamples (*time);

    return info;
}

class NodeBaseTest : public ::testing::Test
{
protected:
    StubProcessorInterface processor;
    TVKSessionInfo session { &processor };

    NodeBaseTest() { processor.sessionInfo = &session; }

    std::unique_ptr<TestNode> makeNode (int number = 33, int kind = 10)
    {
        return std::make_unique<TestNode> (number, kind, 2, 2, &processor);
    }
};
} // namespace

TEST_F (NodeBaseTest, ConstructionGivesStateTypeSubPresetAndLinkRecords)
{
    auto node = makeNode();
    EXPECT_EQ (node->getState().getType().toString(), "TVKSimpleReverbNode_SlotA");
    EXPECT_EQ (node->getState()["SubPresetName"].toString(), "DEFAULT");
    EXPECT_EQ (node->getInputChannelLinks().size(), 2u);
    EXPECT_EQ (node->getOutputChannelLinks().size(), 2u);
    EXPECT_EQ (node->getParameterHandler().getNumRows(), 10);
    EXPECT_EQ (node->getProcessorGroupIndex(), 18);
    EXPECT_FALSE (node->isPreparedNode());

    auto stray = makeNode (166);
    EXPECT_EQ (stray->getState().getType().toString(), "ERROR");
    EXPECT_EQ (stray->getDisplayName(), "ERROR");

    EXPECT_THROW (TestNode (33, 20, 2, 2, &processor), std::length_error);
}

TEST_F (NodeBaseTest, DisplayNamesAndRowCounts)
{
    const std::pair<int, const char*> names[] = {
        { 3, "Macro 1" },  { 5, "LFO 1" },         { 7, "Follow 1" }, { 23, "" },  { 29, "" },
        { 31, "Empty A" }, { 160, "Equalizer L" }, { 162, "" },       { 163, "" }, { 0, "ERROR" }
    };

    for (const auto& [number, name] : names)
        EXPECT_EQ (makeNode (number)->getDisplayName(), juce::String (name)) << number;

    const int rows[] = { 4, 4, 0, 23, 4, 1, 2, 0, 10, 9, 10, 7, 15, 7, 23, 7, 2, 3, 1, 4 };
    int total = 0;

    for (int kind = 0; kind < 20; ++kind)
        EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (kind), rows[kind]) << kind;

    EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (20), -1);
    EXPECT_EQ (TVKProcessorNodeBase::getRowCountForKind (-1), -1);

    // One slot's eleven nodes hold 88 parameters.
    for (int position = 0; position < 11; ++position)
        total += TVKProcessorNodeBase::getRowCountForKind (TVKChannelMaps::getNodeKind (30 + position));

    EXPECT_EQ (total, 88);
}

TEST_F (NodeBaseTest, BlockStartRunsRequestsInOrderAndOnce)
{
    auto node = makeNode();
    node->setRateAndBufferSizeDetails (44100.0, 128);
    node->prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);

    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "pullBlock" }));

    node->events.clear();
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pullBlock" }));

    processor.playheadJumped = true;
    node->reset();
    node->requestUpdate (0);
    node->requestUpdate (1);
    node->requestUpdate (7);
    node->events.clear();
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "reset", "pullBlock", "stopped" }));
    EXPECT_TRUE (node->lastResetJumped);

    node->events.clear();
    node->begin (buffer);
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pullBlock" }));

    node->setTempoScaleChanged();
    node->events.clear();
    node->begin (buffer);
    EXPECT_TRUE (node->didTempoScaleChangeThisBlock());
    EXPECT_EQ (node->events, (std::vector<juce::String> { "pull", "apply", "pullBlock" }));
}

TEST_F (NodeBaseTest, EffectiveBpmFollowsThePlayHeadForOneBlockAndTheCachedScalar)
{
    auto node = makeNode();
    juce::AudioBuffer<float> buffer (2, 64);
    node->prepareToPlay (44100.0, 64);

    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);

    session.getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 2.0, nullptr);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 240.0f);
    session.getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 1.0, nullptr);

    ScriptedPlayHead playHead;
    node->setPlayHead (&playHead);

    playHead.position = makePosition (std::nullopt, std::nullopt);
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 0);

    playHead.position = makePosition (90.0, 4096);
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);

    // Asked once per block: a new answer in the same block is not seen.
    playHead.position = makePosition (150.0, 8192);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);

    // No position: the previous block's values, for one block only.
    playHead.position = {};
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 90.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 4096);
    node->begin (buffer);
    EXPECT_FLOAT_EQ (node->getEffectiveBpm(), 120.0f);
    EXPECT_EQ (node->getHostTimeInSamples(), 0);

    node->setPlayHead (nullptr);
}

TEST_F (NodeBaseTest, HistoryWritesOneEntryPerTenMilliseconds)
{
    auto node = makeNode();
    node->setNumHistoryBuffers (1);
    node->setRateAndBufferSizeDetails (44100.0, 128);
    node->prepareToPlay (44100.0, 128);

    const auto* history = node->getHistoryBuffer (0);
    ASSERT_NE (history, nullptr);
    EXPECT_EQ (history->capacity, 44100);

    // 441-sample windows: with 128-sample blocks every fourth block writes the
    // peak of the four.
    node->pushHistory (0, 0.2f, 128);
    node->pushHistory (0, 0.9f, 128);
    node->pushHistory (0, 0.1f, 128);
    EXPECT_EQ (history->numReady.load(), 0);
    node->pushHistory (0, 0.3f, 128);
    EXPECT_EQ (history->numReady.load(), 1);
    EXPECT_EQ (history->writePosition, 1);
    EXPECT_FLOAT_EQ (history->samples.getSample (0, 0), 0.9f);

    // 512-sample blocks complete a window every block.
    for (int i = 0; i < 5; ++i)
        node->pushHistory (0, 0.5f, 512);

    EXPECT_EQ (history->numReady.load(), 6);

    // Out of range and unprepared buffers are ignored.
    node->pushHistory (3, 1.0f, 512);
    node->setNumHistoryBuffers (2);
    node->pushHistory (1, 1.0f, 512);
    EXPECT_EQ (node->getHistoryBuffer (1)->numReady.load(), 0);
}

TEST_F (NodeBaseTest, MeterValuesExistOnlyWhenCreated)
{
    auto node = makeNode();
    node->addMeterValue ("INPUT_AMP_LEFT");
    node->setMeterValue ("INPUT_AMP_LEFT", 0.5f);
    node->setMeterValue ("OUTPUT_AMP_LEFT", 0.7f);

    EXPECT_FLOAT_EQ (node->getMeterValue ("INPUT_AMP_LEFT"), 0.5f);
    EXPECT_FALSE (node->hasMeterValue ("OUTPUT_AMP_LEFT"));
}
