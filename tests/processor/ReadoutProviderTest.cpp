#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/TVKServiceKeys.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKEffectReadout.h"
#include "nodes/readouts/TVKLevelReadout.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKSessionInfo.h"
#include "support/TestEnvironment.h"

// What the editor reads of the engine, and from which thread: the readouts by
// node number, the processor's switches and figures, the modulated values and
// the message bus, while the audio thread renders.
namespace
{
constexpr int numParameters = 1150;

/** What one look at a readout sees, summed so that no read is optimised away. */
struct ReadoutSweep
{
    double sum = 0.0;
    int readouts = 0;
    std::vector<float> taken = std::vector<float> (TVKEffectReadout::feedCapacity);

    void look (TVKReadout& readout)
    {
        ++readouts;

        if (auto* chain = readoutCast<TVKVoiceChainReadout> (&readout))
        {
            sum += chain->globalMode.get() + chain->scaleRoot.get() + chain->scaleType.get() + chain->noteMask.get() +
                   chain->snapMode.get() + (chain->glideActive.get() ? 1 : 0) +
                   (chain->dryCorrectionActive.get() ? 1 : 0) + chain->pitchRange.get() + chain->suggestedRange.get() +
                   chain->latencySamples.get();
            for (int row = 0; row < TVKVoiceChainReadout::numRows; ++row)
                sum += chain->getParameterValue (static_cast<TVKVoiceChainReadout::Row> (row));
        }
        else if (auto* carrier = readoutCast<TVKCarrierReadout> (&readout))
        {
            sum += carrier->inputNote.get() + carrier->targetNote.get() + carrier->outputNote.get() +
                   carrier->inputHz.get() + carrier->synthMode.get() + carrier->heldPitchClasses.get() +
                   carrier->soundingPitchClasses.get();
        }
        else if (auto* source = readoutCast<TVKModulationSourceReadout> (&readout))
        {
            sum += source->cyclePosition.get() + source->cycleValue.get() + source->fadeGain.get();
            for (int history = 0; history < source->numHistories; ++history)
                sum += take (*source->getHistory (history));
        }
        else if (auto* effect = readoutCast<TVKEffectReadout> (&readout))
        {
            sum += effect->sampleRate.get();
            for (int feed = 0; feed < effect->numFeeds; ++feed)
                sum += take (*effect->getSpectrumFeed (static_cast<TVKEffectReadout::Feed> (feed)));
        }
        else if (auto* levels = readoutCast<TVKLevelReadout> (&readout))
        {
            sum += levels->getMeter (TVKLevelReadout::outputLeft) + levels->getMeter (TVKLevelReadout::outputRight);
        }
    }

    double take (TVKSpscRing<float>& feed)
    {
        const auto n = feed.copyLatest (taken.data(), static_cast<int> (taken.size()));
        return n > 0 ? taken[static_cast<size_t> (n - 1)] : 0.0;
    }
};

TEST (ReadoutProvider, FindsEachNodesReadoutByNumberAndKind)
{
    OrviaAudioProcessor processor;
    auto* provider = processor.getReadoutProvider();
    ASSERT_NE (provider, nullptr);

    struct Case
    {
        int node;
        bool hasReadout;
        TVKReadoutKind kind;
        int feeds; // level histories or spectrum feeds
    };

    const auto none = TVKReadoutKind::levels;
    const Case cases[] {
        { TVKConstants::audioInputNode, false, none, 0 },
        { 3, true, TVKReadoutKind::modulationSource, 0 },  // macro 1
        { 5, true, TVKReadoutKind::modulationSource, 1 },  // LFO 1
        { 6, true, TVKReadoutKind::modulationSource, 1 },  // curve 1
        { 22, true, TVKReadoutKind::modulationSource, 2 }, // follower 6
        { TVKConstants::modulatorInputNode, true, TVKReadoutKind::levels, 0 },
        { TVKConstants::pitchDetectionNode, true, TVKReadoutKind::voiceChain, 0 },
        { TVKConstants::pitchCorrectionNode, false, none, 0 },
        { TVKConstants::carrierProcessorNode, true, TVKReadoutKind::carrier, 0 },
        { TVKConstants::getEffectNode (0, 0), true, TVKReadoutKind::effect, 1 },  // distortion A
        { TVKConstants::getEffectNode (0, 2), true, TVKReadoutKind::effect, 0 },  // chorus A: display values only
        { TVKConstants::getEffectNode (11, 7), true, TVKReadoutKind::effect, 2 }, // EQ L
        { TVKConstants::lpcVocoderNode, true, TVKReadoutKind::lpcModel, 0 },
        { TVKConstants::vocoderOutputNode, true, TVKReadoutKind::levels, 0 },
        { 0, false, none, 0 },
        { 166, false, none, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.node);
        auto* readout = provider->getReadout (c.node);
        ASSERT_EQ (readout != nullptr, c.hasReadout);

        if (readout == nullptr)
            continue;

        EXPECT_EQ (readout->kind, c.kind);
        EXPECT_EQ (readout, processor.getGraph().getNodeProcessor (c.node)->getReadout());

        if (auto* source = provider->getReadout<TVKModulationSourceReadout> (c.node))
            EXPECT_EQ (source->numHistories, c.feeds);
        if (auto* effect = provider->getReadout<TVKEffectReadout> (c.node))
        {
            EXPECT_EQ (effect->numFeeds, c.feeds);
            // A panel's analysers: one for each feed the effect keeps.
            const auto analyzers = provider->createEffectAnalyzers (*effect);
            ASSERT_NE (analyzers, nullptr);
            EXPECT_EQ (analyzers->get (TVKEffectReadout::inputSpectrum) != nullptr, c.feeds > 0);
            EXPECT_EQ (analyzers->get (TVKEffectReadout::outputSpectrum) != nullptr, c.feeds > 1);
        }
    }

    // The checked cast answers only for the readout's own kind.
    EXPECT_NE (provider->getReadout<TVKVoiceChainReadout> (TVKConstants::pitchDetectionNode), nullptr);
    EXPECT_EQ (provider->getReadout<TVKCarrierReadout> (TVKConstants::pitchDetectionNode), nullptr);
    EXPECT_EQ (provider->getReadout<TVKLevelReadout> (TVKConstants::audioInputNode), nullptr);
}

// The processor's own readout: the CPU meter's load while measuring (0 when
// off), the host tempo and the tempo the nodes follow, as the audio thread
// last wrote them, and the rates, block size and latency it was prepared with.
TEST (ReadoutProvider, TheEngineReadoutFollowsTheAudioThread)
{
    struct TempoHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (97.5);
            return info;
        }
    } head;

    OrviaAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    processor.setPlayHead (&head);
    auto& engine = processor.getReadoutProvider()->getEngineReadout();
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 256);
    juce::MidiBuffer midi;
    processor.getSessionInfo()->getValueTree().setProperty (TVKServiceKeys::GLOBAL_BPM_SCALAR, 2.0, nullptr);

    processor.setCpuLoadMeasuring (true);
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    EXPECT_GT (engine.cpuLoad.get(), 0.0f);
    EXPECT_LE (engine.cpuLoad.get(), 1.0f);
    EXPECT_EQ (processor.getCpuLoad(), engine.cpuLoad.get());
    EXPECT_EQ (engine.hostBpm.get(), 97.5f);
    EXPECT_EQ (processor.getHostBpm(), 97.5f);
    EXPECT_EQ (engine.effectiveBpm.get(), 195.0f);
    EXPECT_EQ (engine.hostSampleRate.get(), 44100.0);
    EXPECT_EQ (engine.hostBlockSize.get(), 256);
    EXPECT_EQ (engine.graphSampleRate.get(), 44100.0);
    EXPECT_EQ (engine.latencySamples.get(), processor.getLatencySamples());

    processor.setCpuLoadMeasuring (false);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);
    processor.setPlayHead (nullptr);
}

/** A playing transport for the audio thread alone: its tempo, and a position
    that follows the blocks rendered and jumps back (a loop) when told. */
struct TransportHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (samples);
        return info;
    }

    double bpm = 120.0;
    juce::int64 samples = 0;
};

/** A receiver on the message thread that counts what reaches it. */
class CountingListener final : public TVKMessageListener
{
public:
    explicit CountingListener (TVKProcessorInterface* processor) : TVKMessageListener (processor) {}

    void handleMessage (const TVKMessage*) override { ++received; }

    int received = 0;
};

// The editor on the message thread flips every switch, writes the global
// mode, reads every readout (taking what the feeds hold), every modulated
// value, the CPU load, the host tempo and the play-head flag, and posts and
// receives messages, while the audio thread renders host blocks of random
// length with MIDI, automation and a transport that changes tempo and loops,
// and a worker posts from a third thread. It proves its worth under
// ThreadSanitizer.
TEST (ReadoutProvider, AnEditorReadsAndSwitchesWhileAudioRuns)
{
    constexpr double rate = 44100.0;
    constexpr int preparedBlock = 512;
    constexpr int numBlocks = 96;
    constexpr int workerMessages = 64;

    OrviaAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, preparedBlock);
    processor.prepareToPlay (rate, preparedBlock);

    auto& provider = *processor.getReadoutProvider();
    auto& parameters = *processor.getParameterManager();
    auto& bus = *processor.getMessageManager();
    CountingListener listener (&processor);
    listener.subscribe ("SCALE_CHANGED");
    listener.subscribe ("PRESET_LOAD_FINISHED");

    // Input gain, retune amount and speed, a macro, the output gain.
    const int automated[] { 56, 60, 61, 0, 1146 };
    std::atomic<bool> audioDone { false };
    TransportHead transport;
    processor.setPlayHead (&transport);

    std::thread audio (
        [&]
        {
            juce::Random random (13);
            // Host blocks up to twice the prepared size: the processor splits the longer ones.
            juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 2 * preparedBlock);
            juce::MidiBuffer midi;
            midi.ensureSize (1024);
            int sample = 0;

            for (int block = 0; block < numBlocks; ++block)
            {
                const auto length = 1 + random.nextInt (2 * preparedBlock);
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), length);

                for (int i = 0; i < length; ++i, ++sample)
                    for (int channel = 0; channel < view.getNumChannels(); ++channel)
                        view.setSample (channel, i, 0.3f * std::sin (0.031f * static_cast<float> (sample)));

                midi.clear();
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), random.nextInt (length));
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (block + 12) % 24), length - 1);
                parameters.getParameter (automated[block % std::size (automated)])
                    ->setValueNotifyingHost (random.nextFloat());
                transport.bpm = 80.0 + block % 5 * 20.0;
                processor.processBlock (view, midi);
                transport.samples = block % 16 == 15 ? 0 : transport.samples + length;
            }

            audioDone = true;
        });

    std::thread worker (
        [&]
        {
            for (int k = 0; k < workerMessages; ++k)
                bus.postMessage ("SCALE_CHANGED");
        });

    ReadoutSweep sweep;
    double modulated = 0.0;
    int frame = 0;

    // At least one frame, however soon the audio is done.
    for (; frame == 0 || ! audioDone.load(); ++frame)
    {
        processor.setCpuLoadMeasuring (frame % 2 == 0);
        processor.setOutputClippingEnabled (frame % 3 == 0);
        processor.setInternalMidiOutputEnabled (frame % 5 == 0);
        modulated += processor.getCpuLoad() + processor.getHostBpm() + (processor.didPlayheadJump() ? 1 : 0);

        if (frame % 7 == 0)
            processor.getGraph()
                .getNodeProcessor (TVKConstants::pitchDetectionNode)
                ->getState()
                .setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, (frame / 7) % 4, nullptr);

        for (int node = 1; node <= TVKConstants::numGraphNodes; ++node)
            if (auto* readout = provider.getReadout (node))
                sweep.look (*readout);

        for (int index = 0; index < numParameters; ++index)
            modulated += parameters.getModulatedValue (index);

        bus.postMessage ("PRESET_LOAD_FINISHED");
        orvia::test::pumpMessages (1);
    }

    audio.join();
    worker.join();
    processor.setPlayHead (nullptr);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return listener.received == frame + workerMessages; }))
        << listener.received << " of " << frame + workerMessages;
    EXPECT_GT (frame, 0);
    EXPECT_GT (sweep.readouts, 0);
    EXPECT_TRUE (std::isfinite (sweep.sum) && std::isfinite (modulated));
}
} // namespace
