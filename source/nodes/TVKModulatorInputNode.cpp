/*
 * Filters, gates and amplifies the voice in place once per block, copies it to further channels
 * and writes freeze events, and also rewrites settings that older presets stored in an earlier
 * form. Parameter rows and two state-bound modes are gathered into a snapshot, and the setters are
 * skipped while it equals the last one applied. Whatever prepares or resets the processors
 * therefore also invalidates the snapshot. Preset migration takes two paths: handleMessage
 * corrects other nodes' properties and connections, while validateLoadedState corrects mapping
 * numbers before the base class validates the state.
 */
#include "nodes/TVKModulatorInputNode.h"

#include <cmath>
#include <cstring>

#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKTempoSync.h"
#include "graph/TolvaneAudioProcessorGraph.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/TVKPresetLoadVersion.h"
#include "parameters/TVKParameter.h"

namespace
{
namespace Keys = TVKConstants::ModulatorInputKeys;

constexpr int defaultGateSpeedMode = 1;
constexpr int defaultFreezeMode = 0;

// Gate: a downward expander of ratio 6 (gain (level / threshold)^5 below the
// threshold) whose detector follows the louder channel.
constexpr int gateMode = TVKDynamicsAmp::expand;
// Worked example: a level 2 dB below the threshold is lowered by a further 5 * 2 = 10 dB.
constexpr float gateRatio = 6.0f;
constexpr float gateStereoLink = 1.0f;
constexpr int gateDetectorMode = 2;
constexpr float slowGateAttack = 0.025f;
constexpr float slowGateRelease = 0.15f;
constexpr float fastGateAttack = 0.005f;
constexpr float fastGateRelease = 0.025f;

// Threshold curve: a parabola from -195 dB up to -35 dB at the half, then a line to -3 dB.
constexpr float lowestThresholdDb = -195.0f;
constexpr float parabolaSpanDb = 160.0f;
constexpr float midThresholdDb = -35.0f;
constexpr float lineSpanDb = 32.0f;

constexpr float freezeOnFrom = 0.5f;
constexpr int noteA4 = 69;
constexpr double a4Hz = 440.0;
constexpr int midiChannel = TolvaneAudio::AudioProcessorGraph::midiChannelIndex;

const auto ringShiftKind = TVKConstants::nodeKindNames.indexOf ("TVKRingShiftNode");
constexpr int ringShiftFrequencyRow = 3;
constexpr int referenceNoteShiftRow = 3;

// Does nothing when the graph has no such node, so callers need not check first. The null undo
// manager keeps the change out of any undo history.
void setNodeProperty (TVKAudioGraphManagerInterface& graph, int node, const juce::Identifier& key,
                      const juce::var& value)
{
    if (auto* target = graph.getNodeFace (node))
        target->getState().setProperty (key, value, nullptr);
}
} // namespace

TVKModulatorInputNode::TVKModulatorInputNode (TVKProcessorInterface* processorToUse)
    : TVKProcessorNodeBase (TVKConstants::modulatorInputNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorToUse),
      TVKMessageListener (processorToUse)
{
    outputAmpLeft =
        addMeterValue (TVKMeterNames::OUTPUT_AMP_LEFT, readout.meters[TVKLevelReadout::outputLeft].getAtomic());
    outputAmpRight =
        addMeterValue (TVKMeterNames::OUTPUT_AMP_RIGHT, readout.meters[TVKLevelReadout::outputRight].getAtomic());
    // Called from a constructor, this virtual call runs this class's own version. It ties both
    // modes to the state tree before a block can read them.
    bindStateValues();
    inputGain.silenceDb = gainSilenceDb;
    // The fade floor is -200 + 12 = -188 dB.
    inputGain.fadeFloorDb = gainSilenceDb + gainFadeWidthDb;
    subscribe (TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS);
}

TVKModulatorInputNode::~TVKModulatorInputNode() = default;

// Both pieces meet at -35 dB, so the threshold has no step at the half. For 0.25, t is 0.5 and (1
// - 0.25) * 160 - 195 = -75; for 0.75, 0.5 * 32 - 35 = -19.
float TVKModulatorInputNode::gateThresholdDb (float gateAmount) noexcept
{
    // The finite test has to come first, because a NaN fails both comparisons in jlimit and would
    // pass through. Infinities also become 0 here, not the nearer limit, which gives the lowest
    // threshold.
    const auto g = std::isfinite (gateAmount) ? juce::jlimit (0.0f, 1.0f, gateAmount) : 0.0f;

    if (g < 0.5f)
    {
        const auto t = 1.0f - 2.0f * g;
        return (1.0f - t * t) * parabolaSpanDb + lowestThresholdDb;
    }

    return (2.0f * g - 1.0f) * lineSpanDb + midThresholdDb;
}

//==============================================================================
void TVKModulatorInputNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    // Set ahead of dcFilter.prepare, so that the filter is prepared with this cutoff.
    dcFilter.cutoffHz = dcCutoffHz;

    const auto rate = static_cast<float> (sampleRate);
    const auto block = static_cast<float> (maximumBlockSize);
    inputGain.prepare (rate, block);
    dcFilter.prepare (rate, block);
    gate.prepare (rate, block);
    freezeController.prepare (rate, block);

    outputAmpLeft.set (0.0f);
    outputAmpRight.set (0.0f);
    freezeController.reset();
    // The snapshot describes the processors as they were before preparing, so the next block has
    // to run the setters even if no input has changed.
    appliedInputsValid = false;
    finishPrepare();
}

void TVKModulatorInputNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Channels up to 8 are written below; a buffer with fewer than nine is left untouched.
    if (buffer.getNumChannels() < numOutputs)
        return;

    // Set by applyParametersImmediately. The host position is fetched once, in the next block,
    // before the freeze controller processes anything.
    if (positionRefreshPending)
    {
        freezeController.positionSamples = getHostTimeInSamples();
        positionRefreshPending = false;
    }

    // The same inputs again would set the gain, gate and freeze to what they
    // hold: each setter leaves a ramping set equal to its last one alone.
    const auto inputs = readSettingsInputs();
    // If any of the three has smoothing switched off, the setters run in every block.
    const auto ramping = gate.smoothParameters && inputGain.smoothParameters && freezeController.smoothParameters;

    if (! (ramping && appliedInputsValid && inputs == appliedInputs))
    {
        inputGain.setGainDb (parameterValues[inputGainRow], false);
        setGateParameters (false);
        setFreezeParameters (false);
        appliedInputs = inputs;
        appliedInputsValid = true;
    }

    const auto numSamples = buffer.getNumSamples();

    // Checked after the settings, so even an empty block takes over parameter changes.
    if (numSamples < 1)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Has to precede the gate, which overwrites channels 0 and 1 in place; later, the dry path
    // would receive the processed voice.
    buffer.copyFrom (6, 0, buffer, 0, 0, numSamples);
    buffer.copyFrom (7, 0, buffer, 1, 0, numSamples);

    // The detector listens to the filtered voice itself.
#if defined(__SSE2__)
    TVKDCFilter::Pair filter (dcFilter);
    gate.processBlockAfter (left, right, numSamples, [&filter] (float& l, float& r) { filter.step (l, r); });
    // The pair worked on its own copy of the filter; without this, the next block would not
    // continue from where this one ended.
    filter.store (dcFilter);
#else
    // The same order per sample as above, but working directly on the member, so nothing has to be
    // stored back.
    gate.processBlockAfter (left, right, numSamples, [this] (float& l, float& r) { dcFilter.processSample (l, r); });
#endif

    inputGain.processBlock (left, right, numSamples);

    buffer.copyFrom (2, 0, buffer, 0, 0, numSamples);
    buffer.copyFrom (3, 0, buffer, 1, 0, numSamples);
    buffer.copyFrom (4, 0, buffer, 0, 0, numSamples);
    buffer.copyFrom (5, 0, buffer, 1, 0, numSamples);
    // Channel 8 may still hold this node's input, since inputs and outputs share the buffer.
    buffer.clear (freezeEventChannel, 0, numSamples);
    freezeController.processBlock (buffer.getWritePointer (freezeEventChannel), numSamples);
}

void TVKModulatorInputNode::setGateParameters (bool immediate) noexcept
{
    // Only 0 selects the slow times; any other stored value gives the fast ones.
    const auto slow = gateSpeedMode.get() == 0;
    gate.setParameters (gateMode, slow ? slowGateAttack : fastGateAttack, slow ? slowGateRelease : fastGateRelease,
                        gateThresholdDb (parameterValues[gateAmountRow]), gateRatio, gateStereoLink, gateDetectorMode,
                        immediate);
}

// The rows are copied as raw bits, so they compare by bit pattern: an unchanged NaN counts as
// equal and does not rerun the setters in every block, while 0 and -0 count as different.
TVKModulatorInputNode::SettingsInputs TVKModulatorInputNode::readSettingsInputs() noexcept
{
    SettingsInputs inputs;
    const std::array<int, 4> rows { inputGainRow, gateAmountRow, freezeRow, freezeRateRow };

    for (size_t i = 0; i < rows.size(); ++i)
        std::memcpy (&inputs.rows[i], &parameterValues[static_cast<size_t> (rows[i])], sizeof (std::uint32_t));

    inputs.gateSpeed = gateSpeedMode.get();
    inputs.freeze = freezeMode.get();
    const auto* rate = getParameterHandler().getParameter (freezeRateRow);
    // A missing parameter counts as mapping 0, matching freezePeriodSamples. Under that mapping
    // the tempo stays 0 in the snapshot, so tempo changes do not trigger the setters.
    inputs.freezeRateMapping = rate != nullptr ? rate->getCurrentMappingIndex() : 0;
    // Read only where the period reads it.
    inputs.bpm = inputs.freezeRateMapping != 0 ? getEffectiveBpm() : 0.0f;
    // The period is held in samples, so a new rate has to count as a change even when the row is
    // the same.
    inputs.freezeRate = static_cast<double> (freezeController.sampleRate);
    return inputs;
}

// Mapping 0 holds seconds: 0.5 at 48000 Hz gives 24000 samples. Any other mapping is converted to
// seconds through the current tempo first.
double TVKModulatorInputNode::freezePeriodSamples() noexcept
{
    const auto value = static_cast<double> (parameterValues[freezeRateRow]);
    const auto* rate = getParameterHandler().getParameter (freezeRateRow);
    const auto inSeconds = rate == nullptr || rate->getCurrentMappingIndex() == 0;
    const auto seconds = inSeconds ? value
                                   : syncValueToSeconds (value, TVKConstants::ConverterKinds::syncRate,
                                                         static_cast<double> (getEffectiveBpm()));

    // Kept to single precision, as the grid it sets is compared sample by sample.
    return static_cast<double> (static_cast<float> (seconds * static_cast<double> (freezeController.sampleRate)));
}

void TVKModulatorInputNode::setFreezeParameters (bool immediate) noexcept
{
    // The switch is on from exactly 0.5 upwards.
    freezeController.setParameters (parameterValues[freezeRow] >= freezeOnFrom, freezePeriodSamples(), freezeMode.get(),
                                    immediate);
}

//==============================================================================
void TVKModulatorInputNode::applyParametersImmediately()
{
    // The resets come before the immediate sets, so the new values are applied to cleared
    // processors.
    gate.reset();
    dcFilter.reset();
    freezeController.reset();
    // The sets below bypass the snapshot, so the next block applies and records the settings once
    // more.
    appliedInputsValid = false;
    inputGain.setGainDb (parameterValues[inputGainRow], true);
    setGateParameters (true);
    setFreezeParameters (true);
    positionRefreshPending = true;
}

// Unlike applyParametersImmediately, this leaves the input gain alone and sets nothing itself; the
// next block sets the parameters again without the immediate flag.
void TVKModulatorInputNode::resetState (bool playheadJumped)
{
    // A locate or loop keeps the voice path running.
    if (playheadJumped)
        return;

    gate.reset();
    dcFilter.reset();
    freezeController.reset();
    appliedInputsValid = false;
}

void TVKModulatorInputNode::bindStateValues()
{
    // Written before the cached value is bound, so each mode starts from its default whatever the
    // tree held; a loaded value has to arrive after this call.
    state.setProperty (Keys::gateSpeedMode, defaultGateSpeedMode, nullptr);
    gateSpeedMode.referTo (state, Keys::gateSpeedMode, defaultGateSpeedMode);
    state.setProperty (Keys::freezeMode, defaultFreezeMode, nullptr);
    freezeMode.referTo (state, Keys::freezeMode, defaultFreezeMode);
    stateValuesUpdated();
}

//==============================================================================
void TVKModulatorInputNode::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || message->name != TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS)
        return;

    if (const auto version = TVKPresetLoadVersion::getLoadedPresetVersion (processor))
        if (auto* graph = processor->getAudioGraphManager())
            migrateOtherNodes (*graph, *version);
}

void TVKModulatorInputNode::validateLoadedState (bool fromHostSession)
{
    // Runs before the base class's validation, which should find the mapping numbers already
    // corrected. Without a known version or a graph, nothing is migrated.
    if (const auto version = TVKPresetLoadVersion::getLoadedPresetVersion (processor))
        if (auto* graph = processor->getAudioGraphManager())
            migrateLoadedState (*graph, state, *version);

    TVKProcessorNodeBase::validateLoadedState (fromHostSession);
}

void TVKModulatorInputNode::migrateOtherNodes (TVKAudioGraphManagerInterface& graph, const juce::String& version)
{
    using TVKPresetLoadVersion::isOlderThan;
    namespace Carrier = TVKConstants::CarrierProcessorKeys;

    if (isOlderThan (version, "0.1.4"))
        for (const auto& key : Carrier::oscFixedTuningActive)
            setNodeProperty (graph, TVKConstants::carrierProcessorNode, key, false);

    if (isOlderThan (version, "0.1.5"))
        setNodeProperty (graph, TVKConstants::pitchDetectionNode, TVKConstants::PitchDetectionKeys::pitchGlideActive,
                         false);

    // A connection is added only where the destination exists and is not yet connected, so
    // repeating the step adds no duplicate.
    if (isOlderThan (version, "0.1.9"))
        for (const auto destination : { TVKConstants::carrierProcessorNode, TVKConstants::pitchCorrectionNode })
            if (graph.getNodeFace (destination) != nullptr &&
                ! graph.isConnected (TVKConstants::midiInputNode, midiChannel, destination, midiChannel))
                graph.addConnection (TVKConstants::midiInputNode, midiChannel, destination, midiChannel, false);

    if (isOlderThan (version, "0.2.3"))
        setNodeProperty (graph, TVKConstants::carrierProcessorNode, Carrier::pitchBendRangeSemitones, 2);
}

void TVKModulatorInputNode::migrateLoadedState (TVKAudioGraphManagerInterface& graph, juce::ValueTree& ownState,
                                                const juce::String& version)
{
    using TVKPresetLoadVersion::isOlderThan;

    if (isOlderThan (version, "0.1.2"))
        for (auto* node : graph.getAllNodeFaces())
            if (node != nullptr && node->getNodeKind() == ringShiftKind)
                migrateRingShiftFrequency (*node);

    // A preset from 0.1.3 skips the ring-shift step above but continues here; from 0.1.4 on,
    // nothing is left to do.
    if (! isOlderThan (version, "0.1.4"))
        return;

    ownState.setProperty (Keys::gateSpeedMode, defaultGateSpeedMode, nullptr);

    if (auto* pitchDetection = graph.getNodeFace (TVKConstants::pitchDetectionNode))
    {
        auto* referenceNote = pitchDetection->getRowParameter (referenceNoteShiftRow);

        if (referenceNote == nullptr || ! referenceNote->getSpec().currentMappingKey.isValid())
            return;

        const auto& key = referenceNote->getSpec().currentMappingKey;
        auto& pitchState = pitchDetection->getState();

        // An absent property reads as 0 and is left absent.
        if (static_cast<int> (pitchState.getProperty (key, 0)) != 0)
        {
            // The stored property and the parameter's own mapping are changed together, so that
            // they agree.
            pitchState.setProperty (key, 0, nullptr);
            referenceNote->setCurrentMappingSkipModel (0);
        }
    }
}

// Must run only once per loaded state, which the version test in migrateLoadedState controls: a
// synced rate becomes mapping 1, which a second pass would take for a note.
void TVKModulatorInputNode::migrateRingShiftFrequency (TVKNodeFace& ringShiftNode)
{
    auto* frequency = ringShiftNode.getRowParameter (ringShiftFrequencyRow);

    if (frequency == nullptr || ! frequency->getSpec().currentMappingKey.isValid())
        return;

    const auto& key = frequency->getSpec().currentMappingKey;
    auto& nodeState = ringShiftNode.getState();
    const auto old = static_cast<int> (nodeState.getProperty (key, 0));
    auto value = static_cast<double> (frequency->getPlainValue());
    auto mapping = old;

    // Older numbering: 1 a note (now Hz), 2 Hz, 3 the tempo-synced rate.
    if (old == 1)
    {
        // The note is read again after the switch to mapping 0, because the value above was taken
        // under the mapping in place on entry.
        frequency->setCurrentMappingSkipModel (0);
        const auto note = static_cast<double> (frequency->getPlainValue());
        // The sign is kept apart from the pitch: 57 gives 220 Hz, -57 gives -220 Hz, and 0 stays 0
        // Hz.
        const auto sign = note > 0.0 ? 1.0 : (note < 0.0 ? -1.0 : 0.0);
        value = sign * a4Hz * std::pow (2.0, (std::abs (note) - noteA4) / 12.0);
        mapping = 0;
    }
    else if (old == 2)
    {
        mapping = 0;
    }
    else if (old == 3)
    {
        mapping = 1;
    }

    // The mapping has to be switched before the value is set, since the value is snapped to the
    // range of the current mapping. An old index of 0 keeps its mapping, and its value is only
    // snapped again.
    nodeState.setProperty (key, mapping, nullptr);
    frequency->setCurrentMappingSkipModel (mapping);
    frequency->setPlainValue (static_cast<float> (frequency->getCurrentMapping().range.snapToLegalValue (value)));
}
