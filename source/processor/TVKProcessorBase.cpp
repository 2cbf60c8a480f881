/*
 * Connects the host to the audio graph: blocks are cut to the prepared size, gathered into a work
 * buffer, raised to the graph's rate, rendered with retimed MIDI and brought back down before
 * clipping and fading. Preparation starts with the oversampler, because the graph's rate, the
 * latency and the bypass delay follow from it, and an audio block can repeat it when a setting
 * changes. Other threads reach the audio thread through flags, atomics and the callback lock.
 * Saved state is one XML tree of patch, session and preset details; a block whose patch was
 * refused is kept for the next save.
 */
#include "processor/TVKProcessorBase.h"

#include <cmath>
#include <limits>
#include <utility>

#include "base/TVKServiceKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/effects/TVKEffectAnalyzers.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "processor/TVKGraphBuilder.h"
#include "processor/TVKHostCallLock.h"
#include "processor/TVKStateBlock.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKLogger.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKThreadPoolManager.h"
#include "services/TVKUpdateJobs.h"

namespace
{
const juce::Identifier presetRootType { "Orvia" };
const juce::Identifier sessionPresetMetaType { "session_preset_meta" };
const juce::Identifier appStateType { "App_State" };

// Audio is found where it starts, nearly always in the first run: the whole block is
// read only when it is silent.
constexpr int audioSearchRun = 64;

// Reports whether any of the samples is non-zero: the larger of the negated minimum and the
// maximum is above zero as soon as one sample on either side of zero is. A block of 100 samples is
// searched as runs of 64 and 36.
bool holdsAudio (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int start = 0; start < numSamples; start += audioSearchRun)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (
                samples + start, juce::jmin (audioSearchRun, numSamples - start));

            if (juce::jmax (-range.getStart(), range.getEnd()) > 0.0f)
                return true;
        }
    }

    return false;
}
} // namespace

TVKProcessorBase::TVKProcessorBase (TVKGraphAssembly assembly)
{
    fadeOut = std::make_unique<TVKFunctionalFadeOut>();
    fadeOut->fadeSeconds = processorFadeSeconds;
    fadeOut->holdSamples = 0;

    // Only the standalone app plays the developer's test sample.
    testAudio = std::make_unique<TVKProcessorTestAudio> (this);
    if (wrapperType == wrapperType_Standalone)
        testAudio->attachStandalone();

    oversampling = std::make_unique<TVKOversamplingState> (this);
    cpuLoadMeasurer = std::make_unique<TVKCpuLoadMeasurer>();
    busWorkBuffer = std::make_unique<TVKBusWorkBuffer> (this);
    mapBusesForBlocks();

    sessionBpmScalar.referTo (sessionInfo->getValueTree(), TVKServiceKeys::GLOBAL_BPM_SCALAR, 1.0);

    auto* graph = audioGraphManager.get();
    graph->setPlayConfigDetails (getTotalNumInputChannels(), getTotalNumOutputChannels(),
                                 TVKProcessingSettings::referenceSampleRate, defaultGraphBlockSize);

    if (assembly == TVKGraphAssembly::wholeGraph)
    {
        buildAudioGraph (*graph);
    }
    else
    {
        for (const auto node : { audioInputNodeId, midiInputNodeId, audioOutputNodeId, midiOutputNodeId })
            graph->addNode (makeGraphNode (static_cast<int> (node), this), node);
    }

    // Parameters report their node row's modulation and reach their node's state.
    parameterManager->setModulationOffsetQuery (
        [graph] (int node, int row)
        {
            auto* processor = graph->getNodeProcessor (node);
            return processor != nullptr ? processor->getParameterHandler().getModulationSum (row) : 0.0f;
        });
    parameterManager->setNodeTreeQuery (
        [graph] (int node)
        {
            auto* processor = graph->getNodeProcessor (node);
            return processor != nullptr ? &processor->getState() : nullptr;
        });
    // The editor finds what a node shows by the node's number.
    readoutProvider.setNodeQuery (
        [graph] (int node)
        {
            auto* processor = graph->getNodeProcessor (node);
            return processor != nullptr ? processor->getReadout() : nullptr;
        });
    readoutProvider.setAnalyzersMaker ([this] (TVKEffectReadout& readout)
                                       { return std::make_unique<TVKEffectAnalyzers> (this, readout); });

    // The standalone app's sidechain is the device's inputs 3 and 4, which a device may not have.
    if (wrapperType == wrapperType_Standalone)
        if (auto* voiceChain = graph->getNodeProcessor (TVKConstants::pitchDetectionNode))
            sidechainNotice = std::make_unique<TVKStandaloneSidechainNotice> (*this, voiceChain->getState());

    chunkInputMidi.ensureSize (chunkMidiBytes);
    chunkOutputMidi.ensureSize (chunkMidiBytes);
    midiScratch.ensureSize (chunkMidiBytes);

    // A fresh install's browser starts with the user pack's default preset,
    // written from the state of a new instance (the graph is complete here).
    presetManager->getPresetActions()->ensureDefaultPresetExists();
}

TVKProcessorBase::~TVKProcessorBase()
{
    // Every node goes before anything it uses.
    audioGraphManager->releaseResources();
}

void TVKProcessorBase::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const TVKHostCallLock hostCall;
    const auto* mainInput = getBus (true, 0);
    const auto* mainOutput = getBus (false, 0);
    log() << TVKLogLevel::info << "prepareToPlay: sampleRate=" << juce::String (sampleRate, 2)
          << " blockSize=" << samplesPerBlock
          << " inputs=" << (mainInput != nullptr ? mainInput->getNumberOfChannels() : 0)
          << " outputs=" << (mainOutput != nullptr ? mainOutput->getNumberOfChannels() : 0)
          << " oversampling=" << processingSettings->getOversamplingExponent()
          << " nonRealtime=" << (isNonRealtime() ? 1 : 0);

    prepare (sampleRate, samplesPerBlock, true);
}

// Sizes everything that depends on the host's rate and block size, in an order that matters: the
// graph needs the oversampler's rate, the latency needs the prepared graph, and the bypass delay
// needs the reported latency. It runs for the host and also inside a block after an oversampling
// change; fromHost tells the two apart.
void TVKProcessorBase::prepare (double sampleRate, int samplesPerBlock, bool fromHost)
{
    preparedBlockSize = juce::jmax (0, samplesPerBlock);

    oversampling->prepare (sampleRate, preparedBlockSize, processingSettings->getOversamplingExponent());
    fadeOut->prepare (static_cast<float> (sampleRate), static_cast<float> (samplesPerBlock));
    audioGraphManager->setNonRealtime (isNonRealtime());
    prepareGraph();
    reportLatency();
    cpuLoadMeasurer->reset (sampleRate, samplesPerBlock);

    auto& engineReadout = readoutProvider.getEngineReadout();
    engineReadout.hostSampleRate.set (sampleRate);
    engineReadout.hostBlockSize.set (samplesPerBlock);

    // The player may read a file; a re-prepare inside a block keeps its sample.
    if (fromHost && wrapperType == wrapperType_Standalone)
        testAudio->prepare (sampleRate);
    // Old contents are neither kept nor cleared, because fillWorkBuffer writes all the samples a
    // block uses before they are read.
    busWorkBuffer->workBuffer.setSize (TVKBusWorkBuffer::numWorkChannels, preparedBlockSize, false, false, false);
    mapBusesForBlocks();
    prepareDryDelay();
}

// Relies on the oversampler being prepared already. A changed block-size setting calls this alone
// from within a block, as the oversampler is not affected.
void TVKProcessorBase::prepareGraph()
{
    const auto graphBlockSize =
        TVKProcessingSettings::graphBlockSizeFor (processingSettings->getInternalBlockSizeIndex(),
                                                  oversampling->oversampledRate, oversampling->oversampledBlockSize);
    audioGraphManager->prepareToPlay (oversampling->oversampledRate, graphBlockSize);
    readoutProvider.getEngineReadout().graphSampleRate.set (oversampling->oversampledRate);
}

// Converts a latency in graph samples to host samples and adds the oversampler's own, rounding
// just once at the end. With factor 4, 101 graph samples and 30.3 for the oversampler, 25.25 +
// 30.3 gives 56, where rounding each part first would give 55.
int TVKProcessorBase::hostLatencyFor (int graphLatencySamples) const
{
    const auto graphLatency = static_cast<float> (graphLatencySamples) / static_cast<float> (oversampling->factor);
    return juce::roundToInt (graphLatency + oversampling->getTotalLatency());
}

void TVKProcessorBase::reportLatency()
{
    const auto latency = hostLatencyFor (audioGraphManager->getLatencySamples());
    setLatencySamples (latency);
    readoutProvider.getEngineReadout().latencySamples.set (latency);
}

// Frees nothing: the graph keeps its prepared state between runs, and its resources are released
// in the destructor.
void TVKProcessorBase::releaseResources() {}

void TVKProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    audioGraphManager->setNonRealtime (isNonRealtime);
}

void TVKProcessorBase::prepareDryDelay()
{
    // The reported latency grows with the graph's, so the graph's bound gives
    // the most it can become until the next prepare.
    const auto mostReported = hostLatencyFor (audioGraphManager->getMaximumLatencySamples());
    // One slot more than the longest delay, because the bypass loop writes the current sample
    // before it reads the delayed one. Sizing for the graph's bound lets resetDryDelay change the
    // delay within a block without allocating.
    const auto capacity = juce::jmax (mostReported, getLatencySamples(), 0) + 1;

    dryDelayBuffer.setSize (2, capacity, false, true, false);
    resetDryDelay (getLatencySamples());
}

// Sets the delay in host samples, restarts the ring at its first slot and empties it. The ring
// uses delay + 1 slots of the buffer, so a delay of 3 cycles through slots 0 to 3. It can run on
// the audio thread, as it stays within the memory prepareDryDelay reserved.
void TVKProcessorBase::resetDryDelay (int delaySamples) noexcept
{
    // Only a node that reports more than its maximum latency outgrows the ring;
    // the dry path then lags less than the host compensates.
    const auto mostDelay = juce::jmax (0, dryDelayBuffer.getNumSamples() - 1);
    jassert (delaySamples <= mostDelay);
    dryDelaySamples = juce::jlimit (0, mostDelay, delaySamples);
    dryBufferLength = dryDelaySamples + 1;
    dryWriteIndex = 0;
    clearDryDelay();
}

void TVKProcessorBase::clearDryDelay() noexcept
{
    // Only the part the delay uses: the ring may be sized for far more.
    const auto length = juce::jmin (dryBufferLength, dryDelayBuffer.getNumSamples());

    for (int channel = 0; channel < dryDelayBuffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (dryDelayBuffer.getWritePointer (channel), length);
}

// Finds which process-block channels feed the main and side pairs. The bus whose name matches the
// work buffer's input name is the main one, and any other input bus counts as the side. A mono bus
// feeds both halves of its pair, so a stereo main input followed by a mono sidechain gives 0, 1,
// 2, 2. Layouts other than mono and stereo are skipped, and an index beyond the buffer becomes -1.
TVKProcessorBase::BusChannelMap TVKProcessorBase::mapBuses (int numBufferChannels) const
{
    BusChannelMap map;

    for (int busIndex = 0; busIndex < getBusCount (true); ++busIndex)
    {
        const auto* bus = getBus (true, busIndex);
        const auto& layout = bus->getCurrentLayout();
        const auto isMono = layout == juce::AudioChannelSet::mono();
        const auto isStereo = layout == juce::AudioChannelSet::stereo();

        if (! isMono && ! isStereo)
            continue;

        const auto left = bus->getChannelIndexInProcessBlockBuffer (0);
        const auto right = isStereo ? bus->getChannelIndexInProcessBlockBuffer (1) : left;

        if (bus->getName() == busWorkBuffer->inputBusName)
        {
            map.mainLeft = left;
            map.mainRight = right;
        }
        else
        {
            map.sideLeft = left;
            map.sideRight = right;
        }
    }

    for (auto* index : { &map.mainLeft, &map.mainRight, &map.sideLeft, &map.sideRight })
        if (*index >= numBufferChannels)
            *index = -1;

    return map;
}

// Caches the bus map in atomics so that a block need not look up buses or compare names. The
// buffer's channel count is not known here, so the largest int turns the range check off and
// fillWorkBuffer checks each index against the real buffer.
void TVKProcessorBase::mapBusesForBlocks() noexcept
{
    if (busWorkBuffer == nullptr)
        return;

    const auto map = mapBuses (std::numeric_limits<int>::max());
    const int channels[] { map.mainLeft, map.mainRight, map.sideLeft, map.sideRight };

    for (size_t channel = 0; channel < blockBusChannels.size(); ++channel)
        blockBusChannels[channel].store (channels[channel], std::memory_order_relaxed);
}

void TVKProcessorBase::processorLayoutsChanged()
{
    mapBusesForBlocks();

    if (sidechainNotice != nullptr)
        sidechainNotice->busesChanged();
}

// Copies the host's input into the work buffer in the order main left, main right, side left, side
// right. A channel without a source is zeroed, since the buffer can still hold an earlier block's
// samples. The copy also leaves the host buffer free to take the output later on.
void TVKProcessorBase::fillWorkBuffer (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto& work = busWorkBuffer->workBuffer;
    static_assert (TVKBusWorkBuffer::numWorkChannels <= 4);

    for (int channel = 0; channel < TVKBusWorkBuffer::numWorkChannels; ++channel)
    {
        // Channels beyond the host buffer are ignored.
        auto source = blockBusChannels[static_cast<size_t> (channel)].load (std::memory_order_relaxed);
        if (source >= buffer.getNumChannels())
            source = -1;

        if (source < 0 || buffer.hasBeenCleared())
            juce::FloatVectorOperations::clear (work.getWritePointer (channel), numSamples);
        else
            juce::FloatVectorOperations::copy (work.getWritePointer (channel), buffer.getReadPointer (source),
                                               numSamples);
    }
}

// Passes a block that fits straight on and splits a longer one. With 512 prepared, 1200 samples
// run as 512, 512 and 176; an event at 600 enters the second piece at 88, and 512 is added to that
// piece's events on the way out.
void TVKProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= preparedBlockSize)
    {
        processChunk (buffer, midi);
        return;
    }

    // Nothing is prepared, so the output is silent; the loop below would also not advance with a
    // step of 0.
    if (preparedBlockSize < 1)
    {
        buffer.clear();
        return;
    }

    // A host block beyond the prepared size is run in prepared-size pieces, so
    // no buffer is ever overrun.
    chunkOutputMidi.clear();

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        chunkInputMidi.clear();
        chunkInputMidi.addEvents (midi, start, length, -start);
        processChunk (piece, chunkInputMidi);
        chunkOutputMidi.addEvents (chunkInputMidi, 0, length, start);
    }

    midi.swapWith (chunkOutputMidi);
}

// Compares the block's start with where the last one ended and allows a difference of up to one
// block. With 512 samples and a last end of 10000, a start of 10600 counts as a jump, because
// 10000 lies below 10600 - 512. While the host is stopped the last end stays as it was, so
// starting again elsewhere counts too.
void TVKProcessorBase::detectPlayheadJump (int numSamples)
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();
    if (! position.hasValue() || ! position->getIsPlaying())
        return;

    const auto reportedTime = position->getTimeInSamples();
    const auto time = reportedTime.hasValue() ? *reportedTime : juce::int64 { 0 };

    // A negative time, such as a pre-roll, skips the comparison but still updates the last end
    // below.
    if (! reportedTime.hasValue() || time >= 0)
    {
        if (lastPlayheadEnd < time - numSamples || lastPlayheadEnd > time + numSamples)
        {
            playheadJumped.store (true, std::memory_order_relaxed);
            audioGraphManager->reset();
        }
    }

    lastPlayheadEnd = time + numSamples;
}

// Walks the graph's nodes directly: the manager's node list would allocate.
template <typename Visitor>
static void forEachPreparedNode (TVKAudioGraphManager& graph, Visitor&& visit)
{
    for (auto* graphNode : graph.getNodes())
        if (auto* node = dynamic_cast<TVKProcessorNodeBase*> (graphNode->getProcessor()))
            if (node->isPreparedNode())
                visit (*node);
}

void TVKProcessorBase::followTempoScale()
{
    const auto scalar = static_cast<float> (sessionBpmScalar.get());
    auto& last = processingSettings->lastBpmScalar;

    if (scalar == last && ! std::isnan (scalar) && ! std::isnan (last))
        return;

    forEachPreparedNode (*audioGraphManager, [] (TVKProcessorNodeBase& node) { node.setTempoScaleChanged(); });
    last = scalar;
}

// Compares the transport with the state stored in the graph manager and notifies nodes only when
// it flips between playing and stopped. No position counts as stopped, while no playhead at all
// leaves the stored state alone.
void TVKProcessorBase::followTransport()
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();
    const auto playing = position.hasValue() && position->getIsPlaying() ? 1 : 0;
    const auto previous = std::exchange (audioGraphManager->lastTransportState, playing);

    if (playing != previous)
        forEachPreparedNode (*audioGraphManager,
                             [playing] (TVKProcessorNodeBase& node) { node.requestUpdate (playing); });
}

// Moves host events onto the graph's time line. When oversampling, they are delayed by the up
// filter's latency, as the audio is, and then multiplied by the factor: with factor 4, a latency
// of 10 and 512 host samples, an event at 505 lands at 2060, which is past the 2048 graph samples
// and waits as 12 for the next block.
void TVKProcessorBase::retimeInputMidi (const juce::MidiBuffer& hostMidi, int numHostSamples, int numGraphSamples)
{
    auto& state = *oversampling;
    state.graphMidi.clear();
    midiScratch.clear();

    // Events carried from the last block; any still beyond this block wait again.
    for (const auto event : state.pendingInputMidi)
    {
        if (event.samplePosition < 0)
            continue;

        if (event.samplePosition >= numGraphSamples)
            midiScratch.addEvent (event.data, event.numBytes, event.samplePosition - numGraphSamples);
        else
            state.graphMidi.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    // The swap drops the events just delivered and keeps those still waiting. New late events are
    // added after it, so they are not read twice in this block.
    state.pendingInputMidi.swapWith (midiScratch);

    if (state.factor != 1)
    {
        for (const auto event : hostMidi)
        {
            const auto time = (event.samplePosition + state.upLatency) * state.factor;

            if (time >= numGraphSamples)
                state.pendingInputMidi.addEvent (event.data, event.numBytes, time - numGraphSamples);
            else
                state.graphMidi.addEvent (event.data, event.numBytes, time);
        }
    }
    else
    {
        juce::ignoreUnused (numHostSamples);

        for (const auto event : hostMidi)
        {
            if (event.samplePosition < 0)
                continue;
            if (event.samplePosition >= numGraphSamples)
                break;
            state.graphMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }
}

// The reverse of retimeInputMidi, from graph samples to host samples. Division rounds down: with
// factor 4 and a down latency of 10, an event at 2047 becomes 511 + 10 = 521 and waits as 9 for
// the next 512-sample block. The host's input events are cleared first, so they do not pass
// through.
void TVKProcessorBase::retimeOutputMidi (juce::MidiBuffer& hostMidi, int numHostSamples)
{
    auto& state = *oversampling;
    hostMidi.clear();
    midiScratch.clear();

    for (const auto event : state.pendingOutputMidi)
    {
        if (event.samplePosition < 0)
            continue;

        if (event.samplePosition >= numHostSamples)
            midiScratch.addEvent (event.data, event.numBytes, event.samplePosition - numHostSamples);
        else
            hostMidi.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    state.pendingOutputMidi.swapWith (midiScratch);

    if (state.factor != 1)
    {
        for (const auto event : state.graphMidi)
        {
            const auto time = event.samplePosition / state.factor + state.downLatency;

            if (time >= numHostSamples)
                state.pendingOutputMidi.addEvent (event.data, event.numBytes, time - numHostSamples);
            else
                hostMidi.addEvent (event.data, event.numBytes, time);
        }
    }
    else
    {
        for (const auto event : state.graphMidi)
        {
            if (event.samplePosition < 0)
                continue;
            if (event.samplePosition >= numHostSamples)
                break;
            hostMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }
}

// Renders one piece into the host buffer. Pending setting changes come first, because they can
// replace the buffers used later; then the work buffer is filled, latency changes are settled, and
// the graph renders between the up and down conversions. MIDI output, clipping, counting and the
// fade follow on the finished host buffer.
void TVKProcessorBase::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    audioHasRun.store (true, std::memory_order_relaxed);
    playheadJumped.store (false, std::memory_order_relaxed);
    // Marks the bypass ring as stale, so the first bypassed block after normal processing empties
    // it and does not replay old input.
    dryBufferClearRequest = true;

    auto& engineReadout = readoutProvider.getEngineReadout();

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            if (const auto bpm = position->getBpm())
                engineReadout.hostBpm.set (static_cast<float> (*bpm));

    engineReadout.effectiveBpm.set (
        static_cast<float> (sessionBpmScalar.get() * static_cast<double> (engineReadout.hostBpm.get())));

    // Read once: a switch between the start and the end would leave a timer running.
    const auto measuring = cpuLoadMeasurer->isEnabled();

    if (measuring)
        cpuLoadMeasurer->beginBlock (preparedBlockSize);

    const juce::ScopedNoDenormals flushDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (processingSettings->blockSizeChanged)
    {
        prepareGraph();
        processingSettings->blockSizeChanged = false;
    }

    if (processingSettings->oversamplingChanged)
    {
        // Inside a block: the same preparation, without the log line's file write.
        // A framework that never reported its rate or block size keeps the last ones.
        const auto preparedRate = oversampling->oversampledRate / oversampling->factor;
        prepare (getSampleRate() > 0.0 ? getSampleRate() : preparedRate,
                 getBlockSize() > 0 ? getBlockSize() : preparedBlockSize, false);
        processingSettings->oversamplingChanged = false;
    }

    // The work buffer is filled and wrapped only now: a re-prepare above may have
    // reallocated it. A block longer than the new size would overrun it.
    if (numSamples > preparedBlockSize)
    {
        buffer.clear();
        return;
    }

    fillWorkBuffer (buffer, numSamples);
    auto& work = busWorkBuffer->workBuffer;
    juce::AudioBuffer<float> workView (work.getArrayOfWritePointers(), TVKBusWorkBuffer::numWorkChannels, numSamples);

    // The exchange reads and clears the flag in one step, so a rebuild announced in the meantime
    // is kept for the next block. The bypass delay is reset along with the report, to stay equal
    // to the latency the host compensates.
    if (audioGraphManager->sequenceRebuilt.exchange (false))
    {
        reportLatency();
        resetDryDelay (getLatencySamples());
    }

    if (audioGraphManager->latencyChanged.exchange (false))
    {
        audioGraphManager->rebuildNow();
        resetDryDelay (getLatencySamples());
    }

    fadeOut->holdSamples = getLatencySamples();

    followTempoScale();
    detectPlayheadJump (numSamples);

    if (wrapperType == wrapperType_Standalone && numSamples >= 1)
        testAudio->render (work.getWritePointer (0), work.getWritePointer (1), numSamples);
    audioGraphManager->setPlayHead (getPlayHead());
    followTransport();

    auto& state = *oversampling;
    const auto upChannels = juce::jmin (TVKBusWorkBuffer::numWorkChannels, state.upChannels);
    int numGraphSamples = 0;

    // At the host rate the graph renders in the work buffer itself: the
    // oversampler would only copy it in and out.
    const bool atHostRate = state.factor == 1;

    if (atHostRate)
    {
        numGraphSamples = numSamples;

        for (int channel = 0; channel < upChannels; ++channel)
            state.channelPointers[static_cast<size_t> (channel)] = work.getWritePointer (channel);
    }
    else if (numSamples >= 1)
    {
        if (state.hasOwnStages())
        {
            state.upThroughOwnStages (workView.getArrayOfReadPointers(), upChannels, numSamples);
            numGraphSamples = state.factor * numSamples;
        }
        else
        {
            const juce::dsp::AudioBlock<float> input (
                workView.getArrayOfWritePointers(), static_cast<size_t> (upChannels), static_cast<size_t> (numSamples));
            // The returned block lies in the oversampler's own memory. The graph renders into that
            // same memory, which processSamplesDown then reads.
            auto upsampled = state.oversampler->processSamplesUp (input);
            numGraphSamples = static_cast<int> (upsampled.getNumSamples());

            for (int channel = 0; channel < upChannels; ++channel)
                state.channelPointers[static_cast<size_t> (channel)] =
                    upsampled.getChannelPointer (static_cast<size_t> (channel));
        }
    }

    // Wraps the channel pointers without copying the samples, so the graph's result replaces its
    // input in place.
    juce::AudioBuffer<float> graphView (state.channelPointers.data(), upChannels, numGraphSamples);

    retimeInputMidi (midi, numSamples, numGraphSamples);
    audioGraphManager->processBlock (graphView, state.graphMidi);

    if (atHostRate)
    {
        for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), state.downChannels, upChannels); ++channel)
            buffer.copyFrom (channel, 0, work, channel, 0, numSamples);
    }
    else if (numSamples >= 1)
    {
        const auto downChannels = juce::jmin (buffer.getNumChannels(), state.downChannels);
        if (state.hasOwnStages())
        {
            state.downThroughOwnStages (buffer.getArrayOfWritePointers(), downChannels, numSamples);
        }
        else
        {
            juce::dsp::AudioBlock<float> output (buffer.getArrayOfWritePointers(), static_cast<size_t> (downChannels),
                                                 static_cast<size_t> (numSamples));
            state.oversampler->processSamplesDown (output);
        }
    }

    // When this is off, midi still holds the host's input events as they came.
    if (internalMidiOutputEnabled.load (std::memory_order_relaxed))
        retimeOutputMidi (midi, numSamples);

    // The down filter can push peaks above the level the graph put out. At the host rate there is
    // no such filter, and the output is left unclipped.
    if (state.factor >= 2 && outputClippingEnabled.load (std::memory_order_relaxed) && numSamples >= 1)
        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
            juce::FloatVectorOperations::clip (buffer.getWritePointer (channel), buffer.getReadPointer (channel),
                                               -outputClipLevel, outputClipLevel, numSamples);

    countGeneratedAudio (buffer, numSamples);

    if (buffer.getNumChannels() >= 2)
        fadeOut->process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    // Wakes a thread waiting in beginChangeWithFadeOut and suspends processing until
    // endChangeAndFadeIn resumes it. The flag is cleared so that one fade signals once.
    if (fadeOut->fadeOutFinished)
    {
        fadeOut->fadeOutFinished = false;
        fadeOutFinished.signal();
        suspendProcessing (true);
    }

    if (measuring)
    {
        cpuLoadMeasurer->endBlock();
        readoutProvider.getEngineReadout().cpuLoad.set (cpuLoadMeasurer->getLoad());
    }
}

// Adds the block's length in seconds when it holds sound: 480 samples at 48000 Hz add 0.01. One
// non-zero sample is enough for the whole block to count. It is called before the fade, so a
// fading block is judged by its level before the fade.
void TVKProcessorBase::countGeneratedAudio (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto sampleRate = getSampleRate();

    if (numSamples < 1 || buffer.getNumChannels() < 1 || buffer.hasBeenCleared() || ! (sampleRate > 0.0))
        return;

    // Only an atomic addition: the analytics timer takes it from there.
    if (holdsAudio (buffer, numSamples))
        analyticsManager->addGeneratedAudioSeconds (static_cast<float> (numSamples) / static_cast<float> (sampleRate));
}

// Passes the input through with the reported latency, so the bypassed signal stays aligned with
// what the host compensates.
void TVKProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (dryBufferClearRequest)
    {
        clearDryDelay();
        dryBufferClearRequest = false;
    }

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numInputs != 1 && numInputs != 2)
        return;

    const auto numDelayed = juce::jmin (numInputs, buffer.getNumChannels());

    if (numSamples >= 1 && dryDelaySamples >= 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // With a delay of 3 and 4 slots, writing slot 0 reads slot 1, and the sample in slot 0
            // is read when the write index reaches 3. The two slots differ because the delay is at
            // least 1 here.
            auto readIndex = dryWriteIndex - dryDelaySamples;
            if (readIndex < 0)
                readIndex += dryBufferLength;

            for (int channel = 0; channel < numDelayed; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                dryDelayBuffer.setSample (channel, dryWriteIndex, samples[i]);
                samples[i] = dryDelayBuffer.getSample (channel, readIndex);
            }

            if (++dryWriteIndex >= dryBufferLength)
                dryWriteIndex = 0;
        }
    }

    if (numInputs == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2 && numSamples >= 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
}

// A snapshot in the processor's parameter order, used to tell by exact comparison whether any
// parameter has moved since a state was refused.
std::vector<float> TVKProcessorBase::getParameterValues()
{
    std::vector<float> values;

    for (auto* parameter : getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Builds one XML tree from the patch, with the session's values and the current preset's details
// as extra children, and writes it as the host's block. setStateInformation looks these children
// up by name, so both must use the same ones.
void TVKProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    const TVKHostCallLock hostCall;
    auto* actions = presetManager->getPresetActions();

    // A state this version could not read is handed back as it came, until
    // the user makes the instance their own.
    if (! refusedHostState.isEmpty())
    {
        // Both the count of applied trees and the parameter values must be unchanged; a newly
        // applied tree or one moved parameter gives up the kept block for good.
        if (actions->getNumTreesApplied() == treesAppliedAtRefusal && getParameterValues() == parametersAtRefusal)
        {
            destData = refusedHostState;
            return;
        }

        refusedHostState.reset();
        parametersAtRefusal.clear();
    }

    const auto tree = actions->createPresetTree();
    auto root = tree.createXml();

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (presetRootType);

    if (const auto& session = sessionInfo->getValueTree(); session.isValid())
        if (auto sessionXml = session.createXml())
            root->addChildElement (sessionXml.release());

    const auto* record = presetManager->getCurrentPresetInfo();
    auto* presetMeta = root->createNewChildElement (sessionPresetMetaType.toString());
    presetMeta->setAttribute ("preset_file_path", record->filePath);
    presetMeta->setAttribute ("preset_file_name", record->name);
    presetMeta->setAttribute ("preset_file_pack", record->packName);
    presetMeta->setAttribute ("preset_file_uid", record->uuid);

    TVKStateBlock::write (*root, destData);
}

// Restores in stages: parse, check for the patch, take the session, then apply the patch with the
// preset's details. The two early exits leave the instance unchanged, while a patch that fails to
// apply is kept as raw bytes for getStateInformation to return.
void TVKProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const TVKHostCallLock hostCall;
    // Elements the state would not be read for never reach JUCE's names.
    const auto parsed = TVKStateBlock::parseTree (data, sizeInBytes, makePresetTreeFilter (this));

    if (! parsed.tree.isValid())
    {
        if (parsed.error.isNotEmpty())
            log() << TVKLogLevel::error << "Plug-in state not restored: its XML is refused (" << parsed.error << ")";
        return;
    }

    const auto& root = parsed.tree;

    // Another program's block of the same framework format, or one without
    // the patch: nothing of it is taken.
    if (! root.getChildWithName (appStateType).isValid())
    {
        log() << TVKLogLevel::error << "Plug-in state not restored: it holds no " << appStateType.toString()
              << " (root " << root.getType().toString() << ")";
        return;
    }

    if (const auto restoredSession = root.getChildWithName (TVKConstants::sessionInfoName); restoredSession.isValid())
    {
        // Copying into the existing tree keeps references to it valid, the tempo scale's among
        // them. The copy also removes properties the saved session lacks, so the defaults are
        // filled in afterwards.
        sessionInfo->getValueTree().copyPropertiesAndChildrenFrom (restoredSession, nullptr);
        sessionInfo->setMissingDefaults();
    }

    const auto meta = root.getChildWithName (sessionPresetMetaType);
    const auto path = meta.getProperty ("preset_file_path").toString();
    auto name = meta.getProperty ("preset_file_name", TVKCurrentPresetInfo::defaultName).toString();
    const auto pack = meta.getProperty ("preset_file_pack", "User").toString();
    const auto uid = meta.getProperty ("preset_file_uid", TVKCurrentPresetInfo::defaultUuid).toString();

    // The path is display data: only a file of the Presets folder is looked at.
    if (name.isEmpty() && juce::File::isAbsolutePath (path))
        if (const juce::File file (path); isInsidePresetsFolder (file) && file.existsAsFile())
            name = file.getFileNameWithoutExtension();

    auto* actions = presetManager->getPresetActions();

    if (! actions->applyPresetTree (root, true, path, name, uid, pack))
    {
        refusedHostState.replaceAll (data, static_cast<size_t> (sizeInBytes));
        // Taken after the failed attempt, so that whatever it changed does not later look like the
        // user's own edit.
        treesAppliedAtRefusal = actions->getNumTreesApplied();
        parametersAtRefusal = getParameterValues();
    }
}

// Ends what beginChangeWithFadeOut began. A wrapper that holds the callback lock around its blocks
// cannot run one between resuming and the fade-in request, so no block comes out without the fade.
void TVKProcessorBase::endChangeAndFadeIn()
{
    const juce::ScopedLock lock (getCallbackLock());
    suspendProcessing (false);
    fadeOut->requestFadeIn();
}

// Fades the output out ahead of a change. The lock is held only for the request: kept during the
// wait, it would stop the audio thread from rendering the fade being waited for.
void TVKProcessorBase::beginChangeWithFadeOut()
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        fadeOut->requestFadeOut();
    }

    // Waits only on the message thread and only once a block has run, since before that there may
    // be no audio callback to finish the fade. The time limit ends the wait when the host has
    // stopped calling.
    if (audioHasRun.load (std::memory_order_relaxed) && juce::MessageManager::existsAndIsCurrentThread())
        fadeOutFinished.wait (fadeOutWaitMilliseconds);
}

// Gives 0 when measuring is off, as the readout would still hold the last measured load.
float TVKProcessorBase::getCpuLoad()
{
    return cpuLoadMeasurer->isEnabled() ? readoutProvider.getEngineReadout().cpuLoad.get() : 0.0f;
}
void TVKProcessorBase::setCpuLoadMeasuring (bool shouldMeasure)
{
    cpuLoadMeasurer->setEnabled (shouldMeasure);
}
float TVKProcessorBase::getHostBpm()
{
    return readoutProvider.getEngineReadout().hostBpm.get();
}
bool TVKProcessorBase::didPlayheadJump()
{
    return playheadJumped.load (std::memory_order_relaxed);
}

void TVKProcessorBase::checkForUpdates()
{
    threadPoolManager->addJob (std::make_shared<TVKCheckForUpdateJob> (this), {}, {});
}

// Read once per rendered piece; it has an effect only while the oversampling factor is 2 or more.
void TVKProcessorBase::setOutputClippingEnabled (bool shouldClip)
{
    outputClippingEnabled.store (shouldClip, std::memory_order_relaxed);
}
void TVKProcessorBase::setInternalMidiOutputEnabled (bool shouldOutput)
{
    internalMidiOutputEnabled.store (shouldOutput, std::memory_order_relaxed);
}
