/*
 * Gives graph nodes their shared lifecycle, start of block, host tempo and position, and named
 * meters. Preparing marks the node ready and owes it a parameter pull; each block then runs
 * beginBlock before the subclass's renderBlock. Requests made elsewhere only set atomic flags, and
 * beginBlock acts on them in a fixed order: start or tempo change, reset, parameter pull, stop.
 * Tempo and position are read from the host at the first query in a block and cached until the
 * next one begins. Meter names map to atomics that the node owns or that a caller supplies.
 */
#include "graph/TVKProcessorNodeBase.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/TVKServiceKeys.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKPresetStateKeys.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKSessionInfo.h"

namespace
{
// Rows of the parameter handler by node kind 0 to 19.
constexpr std::array<int, TVKProcessorNodeBase::numNodeKinds> rowCountsByKind { 4,  4, 0,  23, 4,  1, 2, 0, 10, 9,
                                                                                10, 7, 15, 7,  23, 7, 2, 3, 1,  4 };
// The pull loops write parameterValues by row without a bounds check, and that array holds
// maxParameterRows entries. A table row above 23 would write past its end, so this stops the build
// instead.
static_assert (*std::max_element (rowCountsByKind.begin(), rowCountsByKind.end()) ==
               TVKProcessorNodeBase::maxParameterRows);

TVKAudioGraphManagerInterface* getGraphManager (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->getAudioGraphManager() : nullptr;
}

// A few entries at most: a scan that compares in place, without building a key.
template <typename Meters>
auto* findMeter (Meters& meters, juce::StringRef name) noexcept
{
    for (auto& [meterName, value] : meters)
        if (meterName == name)
            return value;

    // The cast gives both returns the same pointer type, which the deduced return type requires; a
    // bare nullptr would not compile.
    return static_cast<std::atomic<float>*> (nullptr);
}
} // namespace

const juce::Identifier TVKProcessorNodeBase::bypassedProperty {
    TVKConstants::nodeStateKeys[TVKConstants::bypassedKey]
};
const juce::Identifier TVKProcessorNodeBase::subPresetNameProperty {
    TVKConstants::nodeStateKeys[TVKConstants::subPresetNameKey]
};
const juce::String TVKProcessorNodeBase::defaultSubPresetName { "DEFAULT" };

//==============================================================================
int TVKProcessorNodeBase::getRowCountForKind (int kind) noexcept
{
    if (kind < 0 || kind >= numNodeKinds)
        return -1;

    return rowCountsByKind[static_cast<size_t> (kind)];
}

// Splits each direction into runs of at most maxChannelsPerBus. 300 inputs become "Inputs" with
// 128 channels, "Inputs 2" with 128 and "Inputs 3" with 44. A count of zero adds no bus for that
// direction.
juce::AudioProcessor::BusesProperties TVKProcessorNodeBase::makeBuses (int numInputs, int numOutputs)
{
    BusesProperties buses;

    const auto addRun = [&buses] (bool isInput, const juce::String& name, int numChannels)
    {
        for (int first = 0, part = 1; first < numChannels; first += maxChannelsPerBus, ++part)
        {
            const auto layout =
                juce::AudioChannelSet::discreteChannels (juce::jmin (maxChannelsPerBus, numChannels - first));
            const auto busName = part == 1 ? name : name + " " + juce::String (part);
            buses = isInput ? buses.withInput (busName, layout, true) : buses.withOutput (busName, layout, true);
        }
    };

    addRun (true, "Inputs", numInputs);
    addRun (false, "Outputs", numOutputs);
    return buses;
}

TVKProcessorNodeBase::TVKProcessorNodeBase (int nodeIdToUse, int nodeKindToUse,
                                            juce::AudioProcessor::BusesProperties buses,
                                            TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeDeepBase (std::move (buses)), TVKProcessorAccess (processorInterface),
      inputChannelLinks (static_cast<size_t> (juce::jmax (0, getTotalNumInputChannels()))),
      outputChannelLinks (static_cast<size_t> (juce::jmax (0, getTotalNumOutputChannels()))), nodeId (nodeIdToUse),
      nodeKind (nodeKindToUse), state (juce::Identifier (TVKConstants::getNodeName (nodeIdToUse)))
{
    // The channel link vectors are already sized here: the base class is constructed first, so the
    // channel totals are known when the members are initialised.
    const auto rowCount = getRowCountForKind (nodeKind);

    // An unknown kind has no row count to build the handler with, so construction fails before
    // either handler exists.
    if (rowCount < 0)
        throw std::length_error ("node kind outside 0 to 19");

    parameterHandler = std::make_unique<TVKNodeHandler_Parameters> (*this, rowCount);
    voicedModsHandler = std::make_unique<TVKNodeHandler_VoicedMods> (this);

    // Without a processor or a session the scalar is never bound to the session's tree.
    if (processor != nullptr)
        if (auto* session = processor->getSessionInfo())
            bpmScalar.referTo (session->getValueTree(), TVKServiceKeys::GLOBAL_BPM_SCALAR,
                               TVKSessionInfo::defaultBpmScalar);

    state.setProperty (subPresetNameProperty, defaultSubPresetName, nullptr);
}

TVKProcessorNodeBase::~TVKProcessorNodeBase()
{
    // Members declared after the handlers, such as state and bpmScalar, would otherwise be
    // destroyed before them. Resetting the handlers here ends them while the whole node is still
    // alive.
    parameterHandler.reset();
    voicedModsHandler.reset();
}

//==============================================================================
void TVKProcessorNodeBase::prepareToPlay (double, int)
{
    parameterHandler->prepare();
    // Makes the first block after preparing pull its rows even if the handler's change count has
    // not moved.
    pullOwed = true;
}

void TVKProcessorNodeBase::finishPrepare()
{
    auto& voiced = *voicedModsHandler;

    // With no voices the vectors are empty and prepareVoices is not called.
    if (voiced.numVoices > 0)
    {
        voiced.voiceList.clear();
        std::fill (voiced.valuesThisBlock.begin(), voiced.valuesThisBlock.end(), voiced.noValue);
        std::fill (voiced.heldValues.begin(), voiced.heldValues.end(), voiced.noValue);

        if (voiced.prepareVoices)
            voiced.prepareVoices();
    }

    // Stored last, with release order, so a thread that reads the flag as true through an acquire
    // load also sees what was prepared before it. Idle waiters are told only after the flag has
    // changed, as in releaseResources.
    isNodePrepared.store (true, std::memory_order_release);
    TVKRenderGate::announceIdleChange();
}

void TVKProcessorNodeBase::releaseResources()
{
    isNodePrepared.store (false, std::memory_order_release);
    TVKRenderGate::announceIdleChange();
}

void TVKProcessorNodeBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The gate already keeps other holders out on this thread, so the callback lock is skipped
    // here and taken only on the path below.
    if (getRenderGate().isRenderingOnThisThread())
    {
        beginBlock (buffer);
        renderBlock (buffer, midi);
        return;
    }

    const juce::ScopedLock lock (getCallbackLock());
    beginBlock (buffer);
    renderBlock (buffer, midi);
}

// beginBlock in line: every node of every graph block comes through here.
[[gnu::flatten]] void TVKProcessorNodeBase::renderInGate (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    jassert (getRenderGate().isRenderingOnThisThread());
    beginBlock (buffer);
    renderBlock (buffer, midi);
}

void TVKProcessorNodeBase::suspendProcessing (bool shouldBeSuspended)
{
    // Held until the function returns, so the mirror flag and the framework's own flag change
    // within one hold.
    const TVKRenderGate::ScopedHold hold (getRenderGate());
    suspensionRequested.store (shouldBeSuspended, std::memory_order_relaxed);
    juce::AudioProcessor::suspendProcessing (shouldBeSuspended);
}

int TVKProcessorNodeBase::getMaximumLatencySamples (double) const
{
    return getLatencySamples();
}

void TVKProcessorNodeBase::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // A node that has already been released has nothing to give back, so repeated bypassed blocks
    // return here.
    if (! isPreparedNode())
        return;

    if (auto* manager = getGraphManager (processor))
        manager->releaseNode (nodeId);
}

void TVKProcessorNodeBase::reset()
{
    // Only leaves a request; resetState itself runs on the rendering thread at the next
    // beginBlock.
    resetRequested.store (true, std::memory_order_relaxed);
}

void TVKProcessorNodeBase::requestUpdate (int kind)
{
    // Kind 0 asks for a stop and 1 for a start; other kinds are ignored. If both are pending, the
    // start is handled first and the stop last in the same block.
    if (kind == 0)
        stopRequested.store (true, std::memory_order_relaxed);
    else if (kind == 1)
        startRequested.store (true, std::memory_order_relaxed);
}

void TVKProcessorNodeBase::pullParameters()
{
    auto& handler = *parameterHandler;

    for (int row = 0; row < handler.getNumRows(); ++row)
        parameterValues[static_cast<size_t> (row)] = handler.computeValue (row);
}

void TVKProcessorNodeBase::pullParametersForBlock (juce::AudioBuffer<float>& buffer)
{
    auto& handler = *parameterHandler;

    for (int row = 0; row < handler.getNumRows(); ++row)
        parameterValues[static_cast<size_t> (row)] = handler.computeValueFromInputs (row, buffer);
}

juce::String TVKProcessorNodeBase::getDisplayName()
{
    return TVKConstants::getNodeDisplayName (nodeId);
}

void TVKProcessorNodeBase::validateLoadedState (bool)
{
    refreshCurrentMappings();
}

//==============================================================================
void TVKProcessorNodeBase::beginBlock (juce::AudioBuffer<float>& buffer)
{
    // The flag itself, not the virtual isPreparedNode: it is read every block.
    if (! isNodePrepared.load (std::memory_order_acquire))
        if (auto* manager = getGraphManager (processor))
            manager->prepareNode (nodeId);

    stateValuesUpdated();

    // Keeps last block's host readings as a fallback, then marks this block's as unread. The
    // fallback reaches back one block only: after a block that read 140, a block without a host
    // position still gives 140, and the one after that gives defaultBpm, 120.
    lastBlockBpm = blockBpm;
    lastBlockHasBpm = blockHasBpm;
    lastBlockTimeInSamples = blockTimeInSamples;
    lastBlockHasTime = blockHasTime;
    blockHasBpm = false;
    blockHasTime = false;

    // Copied before the flag is cleared below, so didTempoScaleChangeThisBlock keeps its answer
    // for the whole block.
    tempoScaleChangedThisBlock = tempoScaleChanged.load (std::memory_order_relaxed);

    // startRequested begins as true, so a new node's first block takes this path.
    if (startRequested.load (std::memory_order_relaxed) || tempoScaleChangedThisBlock)
    {
        setOutputValue (noOutputValue);
        pullParameters();
        applyParametersImmediately();
        // The pull above used no modulation inputs, so the block pull further down must still run.
        pullOwed = true;
    }

    tempoScaleChanged.store (false, std::memory_order_relaxed);
    startRequested.store (false, std::memory_order_relaxed);

    if (resetRequested.load (std::memory_order_relaxed) || bypassEnded.load (std::memory_order_relaxed))
    {
        resetState (processor != nullptr && processor->didPlayheadJump());
        resetRequested.store (false, std::memory_order_relaxed);
        bypassEnded.store (false, std::memory_order_relaxed);
    }

    // The rows keep last block's values until something a pull reads moved
    // (the count is read first: a change meanwhile is pulled next block).
    if (const auto changes = parameterHandler->getChangeCount(); pullOwed || changes != pulledChanges)
    {
        // If the count was 7 and is now 9, one pull covers both changes and 9 is stored; the next
        // block skips the pull if the count is still 9 and nothing is settling.
        pulledChanges = changes;
        pullParametersForBlock (buffer);
        pullOwed = parameterHandler->isSettling();
        ++pullCount;
    }

    // Comes after the pull, so playbackStopped sees this block's parameter values.
    if (stopRequested.load (std::memory_order_relaxed))
    {
        playbackStopped();
        stopRequested.store (false, std::memory_order_relaxed);
    }
}

float TVKProcessorNodeBase::getEffectiveBpm()
{
    const auto scalar = bpmScalar.get();
    float bpm = defaultBpm;

    if (blockHasBpm)
    {
        bpm = blockBpm;
    }
    else if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            const auto tempo = position->getBpm();
            // A position without a tempo counts as a reading of 120 and is cached, so last block's
            // tempo is not used in that case.
            bpm = tempo.hasValue() ? static_cast<float> (*tempo) : defaultBpm;
            blockBpm = bpm;
            blockHasBpm = true;
        }
        else if (lastBlockHasBpm)
        {
            bpm = lastBlockBpm;
        }
    }
    else if (lastBlockHasBpm)
    {
        bpm = lastBlockBpm;
    }

    // The cache holds the unscaled host tempo and the scalar is applied on each call: 140 with a
    // scalar of 0.5 returns 70.
    return static_cast<float> (scalar * static_cast<double> (bpm));
}

juce::int64 TVKProcessorNodeBase::getHostTimeInSamples()
{
    if (blockHasTime)
        return blockTimeInSamples;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            const auto time = position->getTimeInSamples();
            blockTimeInSamples = time.hasValue() ? *time : 0;
            blockHasTime = true;
            return blockTimeInSamples;
        }
    }

    // Reached when there is no play head or it gives no position. A position without a sample time
    // was already cached as 0 above.
    return lastBlockHasTime ? lastBlockTimeInSamples : 0;
}

//==============================================================================
TVKMeterHandle TVKProcessorNodeBase::addMeterValue (const juce::String& name, float initialValue)
{
    // The audio thread may be writing the existing entries.
    jassert (! isPreparedNode());

    // A second call under the same name returns the existing meter and ignores initialValue.
    if (auto* existing = findMeter (meterValues, name))
        return TVKMeterHandle (existing);

    // A list never moves its elements, so the pointers kept in the map and in handles stay valid
    // as meters are added. Atomics could not be moved by a growing vector either.
    auto* value = &ownMeterValues.emplace_back (initialValue);
    meterValues[name] = value;
    return TVKMeterHandle (value);
}

TVKMeterHandle TVKProcessorNodeBase::addMeterValue (const juce::String& name, std::atomic<float>& slot)
{
    jassert (! isPreparedNode());
    // Replaces any earlier entry of this name. The slot is not owned here, so it must outlive its
    // use through the map.
    meterValues[name] = &slot;
    return TVKMeterHandle (&slot);
}

TVKMeterHandle TVKProcessorNodeBase::getMeterHandle (juce::StringRef name) noexcept
{
    return TVKMeterHandle (findMeter (meterValues, name));
}

void TVKProcessorNodeBase::setMeterValue (juce::StringRef name, float value) noexcept
{
    getMeterHandle (name).set (value);
}

float TVKProcessorNodeBase::getMeterValue (juce::StringRef name) const noexcept
{
    const auto* value = findMeter (meterValues, name);
    // An unknown name reads as 0, the same as a meter at zero; hasMeterValue tells them apart.
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

bool TVKProcessorNodeBase::hasMeterValue (juce::StringRef name) const noexcept
{
    return findMeter (meterValues, name) != nullptr;
}
