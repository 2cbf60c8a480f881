#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "constants/TVKNodeNames.h"
#include "dsp/TVKFunctionalFadeOut.h"
#include "graph/TVKAtomicWrapper.h"
#include "graph/TVKAudioGraphManager.h"
#include "graph/TVKReadOnlyCachedValue.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "processor/TVKBusWorkBuffer.h"
#include "processor/TVKCpuLoadMeasurer.h"
#include "processor/TVKOversamplingState.h"
#include "processor/TVKProcessorManagers.h"
#include "processor/TVKProcessorTestAudio.h"
#include "processor/TVKStandaloneSidechainNotice.h"

/** What the processor's graph holds once constructed: the whole plug-in, or
    only its four input and output nodes (for tests that put in the nodes
    they need). */
enum class TVKGraphAssembly
{
    wholeGraph,
    inputsAndOutputsOnly
};

/** The processing layer: prepare, block processing, the bypassed path, the
    plug-in state and the processor's own services of the interface.

    Threads: prepareToPlay and the state calls on the host's thread outside
    processing, from any thread, keeping the message thread's work out while
    they run and never waiting for that thread (TVKHostCallLock);
    processBlock and processBlockBypassed on the audio thread under the
    callback lock; the fade pair on the message thread; the switches, the
    readouts and what the audio thread reports (CPU load, host tempo) from
    any thread, through atomics. */
class TVKProcessorBase : public TVKProcessorManagers
{
public:
    static constexpr float processorFadeSeconds = 0.04f;
    static constexpr int fadeOutWaitMilliseconds = 200;
    static constexpr float outputClipLevel = 0.999f;
    static constexpr int chunkMidiBytes = 2048;
    static constexpr int defaultGraphBlockSize = 512;

    // The graph's input and output nodes, at their numbers in the node table.
    static constexpr auto audioInputNodeId = static_cast<juce::uint32> (TVKConstants::audioInputNode);
    static constexpr auto midiInputNodeId = static_cast<juce::uint32> (TVKConstants::midiInputNode);
    static constexpr auto audioOutputNodeId = static_cast<juce::uint32> (TVKConstants::audioOutputNode);
    static constexpr auto midiOutputNodeId = static_cast<juce::uint32> (TVKConstants::midiOutputNode);

    explicit TVKProcessorBase (TVKGraphAssembly assembly = TVKGraphAssembly::wholeGraph);
    ~TVKProcessorBase() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void setNonRealtime (bool isNonRealtime) noexcept override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void endChangeAndFadeIn() override;
    void beginChangeWithFadeOut() override;
    TVKReadoutProvider* getReadoutProvider() override { return &readoutProvider; }
    float getCpuLoad() override;
    void setCpuLoadMeasuring (bool shouldMeasure) override;
    float getHostBpm() override;
    bool didPlayheadJump() override;
    void checkForUpdates() override;
    void setOutputClippingEnabled (bool shouldClip) override;
    void setInternalMidiOutputEnabled (bool shouldOutput) override;

    /** Work-buffer channel indices of the host buffer, -1 where absent. */
    struct BusChannelMap
    {
        int mainLeft = -1;
        int mainRight = -1;
        int sideLeft = -1;
        int sideRight = -1;
    };

    BusChannelMap mapBuses (int numBufferChannels) const;
    /** Maps the buses again for the blocks to come (where the layout changes,
        outside the blocks: the message thread, or the standalone app's device
        start). */
    void processorLayoutsChanged() override;

    /** The graph the processor runs (the graph manager). */
    TVKAudioGraphManager& getGraph() noexcept { return *audioGraphManager; }
    const TVKOversamplingState& getOversamplingState() const noexcept { return *oversampling; }
    TVKProcessorTestAudio& getTestAudio() noexcept { return *testAudio; }

protected:
    juce::WaitableEvent fadeOutFinished { false };
    std::unique_ptr<TVKProcessorTestAudio> testAudio;
    std::unique_ptr<TVKCpuLoadMeasurer> cpuLoadMeasurer;
    std::unique_ptr<TVKFunctionalFadeOut> fadeOut;
    std::unique_ptr<TVKOversamplingState> oversampling;
    std::unique_ptr<TVKBusWorkBuffer> busWorkBuffer;
    // What the editor reads: each node's readout by its number, and the processor's own.
    TVKReadoutProvider readoutProvider;
    std::atomic<bool> outputClippingEnabled { false };
    std::atomic<bool> internalMidiOutputEnabled { false };
    // Set by the blocks, read by a change on the message thread.
    std::atomic<bool> audioHasRun { false };
    juce::int64 lastPlayheadEnd = 0;
    std::atomic<bool> playheadJumped { false };
    // Sized by prepare for the most latency the graph can report, so that a
    // latency change while running only moves the read position.
    juce::AudioBuffer<float> dryDelayBuffer;
    int dryDelaySamples = 0;
    int dryWriteIndex = 0;
    int dryBufferLength = 0;
    bool dryBufferClearRequest = false;
    int preparedBlockSize = 0;

    // A host state the version gate refused, kept for the next save, with
    // what the instance looked like then.
    juce::MemoryBlock refusedHostState;
    int treesAppliedAtRefusal = 0;
    std::vector<float> parametersAtRefusal;

    // The session's tempo scale, read by the audio thread without touching the tree.
    TVKReadOnlyCachedValue<TVKAtomicWrapper<double>> sessionBpmScalar;

    // The standalone app only: says why External is silent without a sidechain.
    std::unique_ptr<TVKStandaloneSidechainNotice> sidechainNotice;

private:
    std::vector<float> getParameterValues();
    void prepare (double sampleRate, int samplesPerBlock, bool fromHost);
    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void countGeneratedAudio (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void fillWorkBuffer (const juce::AudioBuffer<float>& buffer, int numSamples);
    // mapBuses walks every bus and compares layouts and names: the blocks read
    // its answer as it was when the layout last changed (or at prepare),
    // before the host buffer's width is applied.
    void mapBusesForBlocks() noexcept;
    std::array<std::atomic<int>, 4> blockBusChannels { -1, -1, -1, -1 };
    void prepareDryDelay();
    void resetDryDelay (int delaySamples) noexcept;
    void clearDryDelay() noexcept;
    void prepareGraph();
    [[nodiscard]] int hostLatencyFor (int graphLatencySamples) const;
    void reportLatency();
    void detectPlayheadJump (int numSamples);
    void followTempoScale();
    void followTransport();
    void retimeInputMidi (const juce::MidiBuffer& hostMidi, int numHostSamples, int numGraphSamples);
    void retimeOutputMidi (juce::MidiBuffer& hostMidi, int numHostSamples);

    juce::MidiBuffer chunkInputMidi;
    juce::MidiBuffer chunkOutputMidi;
    juce::MidiBuffer midiScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKProcessorBase)
};
