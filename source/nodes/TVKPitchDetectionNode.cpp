/*
 * Replaces the voice with a pitch signal while a tracking mode is on, and publishes mode, scale,
 * range and latency in a readout. Each block first settles mode, range and latency in
 * updateTrackingState, then publishes, then mixes to mono and runs the estimator. The settings
 * live in the state tree and are bound to cached values; the getters use the cache on a prepared
 * node and the tree otherwise. Loaded presets are migrated before the base validates them.
 */
#include "nodes/TVKPitchDetectionNode.h"

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/TVKPresetLoadVersion.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "services/TVKSessionInfo.h"

namespace
{
namespace Keys = TVKConstants::PitchDetectionKeys;

constexpr int defaultRange = 0;
constexpr int defaultRoot = 0;
constexpr int defaultScaleType = TVKScale::customScaleType;
constexpr bool defaultNoteActive = true;
constexpr bool defaultDryCorrection = false;
constexpr int defaultMode = TVKPitchDetectionNode::pitchTrack;
constexpr bool defaultGlide = false;
constexpr int defaultSnapMode = 1;
constexpr int restoredSessionSnapMode = 2;

// Notes 440 x 2^((note - 69) / 12) in single precision.
constexpr std::array<TVKPitchRangeLimits, TVKPitchDetectionNode::numRangePresets> rangePresets { {
    { 16.5f, 112.5f, 21.205399f, 5428.582f },
    { 52.5f, 112.5f, 169.64319f, 5428.582f },
    { 40.5f, 84.5f, 84.821594f, 1077.1671f },
    { 16.5f, 69.5f, 21.205399f, 452.89297f },
} };

// Catalogue entries of the input gain, the gate amount and the reference note.
constexpr std::array<int, 3> lockedParameterIndices { 56, 57, 62 };

using TVKVoiceChainSettings::checkedScaleType;
using TVKVoiceChainSettings::wrapRoot;

// The readout speaks for this node: the same modes and rows.
constexpr bool sameNumbers (int own, int readout) noexcept
{
    // Both arguments arrive as int, so constants of different enum types compare as plain numbers.
    return own == readout;
}

// Renumbering a mode on one side alone stops the build here, since publishReadout hands the mode
// over as a bare number.
static_assert (sameNumbers (TVKPitchDetectionNode::pitchTrack, TVKVoiceChainReadout::pitchTrack) &&
               sameNumbers (TVKPitchDetectionNode::midiInstrument, TVKVoiceChainReadout::midiInstrument) &&
               sameNumbers (TVKPitchDetectionNode::external, TVKVoiceChainReadout::external) &&
               sameNumbers (TVKPitchDetectionNode::midiTrack, TVKVoiceChainReadout::midiTrack));
// publishReadout copies the parameter values index by index, so the rows must have the same order
// on both sides.
static_assert (sameNumbers (TVKPitchDetectionNode::retuneAmountRow, TVKVoiceChainReadout::retuneAmountRow) &&
               sameNumbers (TVKPitchDetectionNode::retuneSpeedRow, TVKVoiceChainReadout::retuneSpeedRow) &&
               sameNumbers (TVKPitchDetectionNode::glideTimeRow, TVKVoiceChainReadout::glideTimeRow) &&
               sameNumbers (TVKPitchDetectionNode::referenceNoteShiftRow,
                            TVKVoiceChainReadout::referenceNoteShiftRow) &&
               sameNumbers (TVKPitchDetectionNode::numRows, TVKVoiceChainReadout::numRows));
} // namespace

TVKPitchDetectionNode::TVKPitchDetectionNode (TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (TVKConstants::pitchDetectionNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorInterface)
{
    bindStateValues();

    pitchEstimator = std::make_unique<TVKPitchEstimator> (processorInterface, true);
    // The estimator starts on the limits of appliedRange, so the two agree when applyRange later
    // compares presets.
    const auto initial = getPitchRangeLimits (appliedRange);
    pitchEstimator->setFrequencyRange (initial.minHz, initial.maxHz);

    pitchRangeAnalyzer = std::make_unique<TVKPitchRangeAnalyzer> (processorInterface);

    // These IDs and the property keys below are the settings that seedSessionLocks locks by
    // default and setKeptSettingsLocked switches together.
    for (const auto index : lockedParameterIndices)
        lockableParameterIDs.add (TVKConstants::getParameterID (index));

    lockablePropertyKeys.add ({ TVKConstants::modulatorInputNode, TVKConstants::ModulatorInputKeys::gateSpeedMode });
    lockablePropertyKeys.add ({ TVKConstants::pitchDetectionNode, Keys::scaleRoot });
    lockablePropertyKeys.add ({ TVKConstants::pitchDetectionNode, Keys::scaleType });
    lockablePropertyKeys.add ({ TVKConstants::pitchDetectionNode, Keys::pitchDetectorRange });

    for (const auto& key : Keys::noteActive)
        lockablePropertyKeys.add ({ TVKConstants::pitchDetectionNode, key });

    // Comes last because publishing reads the bound values and calls the analyser, which must
    // exist by then.
    publishReadout();
}

TVKPitchDetectionNode::~TVKPitchDetectionNode()
{
    // The analyser's thread stops (and its estimator goes) before the rest of the node.
    pitchRangeAnalyzer.reset();
    pitchEstimator.reset();
}

TVKPitchRangeLimits TVKPitchDetectionNode::getPitchRangeLimits (int preset) noexcept
{
    // An unknown preset, such as -1 or numRangePresets, falls back to preset 0, so a bad stored
    // value never indexes outside the table.
    return rangePresets[static_cast<size_t> (preset >= 1 && preset < numRangePresets ? preset : 0)];
}

//==============================================================================
int TVKPitchDetectionNode::getGlobalSynthMode (bool useCached) const
{
    // The cached mode serves only a prepared node whose caller asked for it; otherwise the state
    // tree is read.
    if (useCached && isPreparedNode())
        return globalSynthMode.get();

    return TVKVoiceChainSettings::readGlobalMode (state);
}

void TVKPitchDetectionNode::getScaleSettings (TVKScale::Settings& settings, bool useCached) const
{
    if (! (useCached && isPreparedNode()))
    {
        settings = TVKVoiceChainSettings::readScale (state);
        return;
    }

    settings = {};
    // The cached values are the raw properties, so root and scale type pass the same checks here
    // as in publishReadout.
    settings.root = wrapRoot (scaleRoot.get());
    settings.scaleType = checkedScaleType (scaleType.get());

    for (size_t k = 0; k < noteActive.size(); ++k)
        settings.noteActive[k] = noteActive[k].get();
}

bool TVKPitchDetectionNode::isDryPitchCorrectionActive (bool useCached) const
{
    if (! (useCached && isPreparedNode()))
        return TVKVoiceChainSettings::readDryCorrectionActive (state);

    // The stored flag alone is not enough: outside a tracking mode the correction counts as off,
    // whatever the property says.
    return isTrackingMode (globalSynthMode.get()) && dryPitchCorrectionActive.get();
}

// Locks each listed setting the session has no entry for. An existing entry stays as it is, even
// one that says unlocked, so seeding again changes nothing.
void TVKPitchDetectionNode::seedSessionLocks (TVKSessionInfo& session) const
{
    auto& tree = session.getValueTree();

    for (const auto& key : lockablePropertyKeys)
    {
        const auto childName = TVKSessionInfo::lockedPropertiesPrefix + juce::String (key.node);
        auto child = tree.getChildWithName (childName);

        // getChildWithName gives an invalid tree when there is no match, and that cannot hold
        // properties, so the child is made and attached first.
        if (! child.isValid())
        {
            child = juce::ValueTree (childName);
            tree.appendChild (child, nullptr);
        }

        setPropertyIfAbsent (child, key.property, true);
    }

    for (const auto& id : lockableParameterIDs)
        if (! tree.hasProperty (TVKSessionInfo::parameterLockPrefix + id))
            session.setParameterLocked (id, true);
}

// Unlike the seeding, this overwrites every listed lock with the same value. Without a processor
// interface or a session it does nothing.
void TVKPitchDetectionNode::setKeptSettingsLocked (bool locked)
{
    auto* session = processor != nullptr ? processor->getSessionInfo() : nullptr;

    if (session == nullptr)
        return;

    for (const auto& entry : lockablePropertyKeys)
        session->setPropertyLocked (entry.node, entry.property, locked);

    for (const auto& id : lockableParameterIDs)
        session->setParameterLocked (id, locked);
}

//==============================================================================
void TVKPitchDetectionNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    pitchEstimator->prepare (sampleRate, estimatorTargetRate);

    configureEstimator();

    // The longest frame (the lowest grid pitch, preset 0) bounds the latency
    // this rate can report.
    const auto widest = getPitchRangeLimits (0);
    const auto applied = getPitchRangeLimits (appliedRange);
    pitchEstimator->setFrequencyRange (widest.minHz, widest.maxHz);
    maximumLatency = trackingLatency();
    // Kept with the measured latency, so that getMaximumLatencySamples can tell whether the figure
    // belongs to the rate it is asked about.
    maximumLatencyRate = sampleRate;
    // The widest range was set only for measuring. It must be undone here, because applyRange
    // skips setFrequencyRange when the preset equals appliedRange and would leave the widest
    // limits in place.
    pitchEstimator->setFrequencyRange (applied.minHz, applied.maxHz);
    applyRange (pitchDetectorRange.get());
    pitchEstimator->reset();

    // What the first block reports, so that the graph is aligned from the
    // start (the graph reads it after preparing its nodes).
    setLatencySamples (isTrackingMode (getGlobalSynthMode (false)) ? trackingLatency() : 0);

    pitchRangeAnalyzer->prepare (sampleRate);
    // Published after the latency is set, so the readout carries the new figure before the first
    // block.
    publishReadout();
    finishPrepare();
}

int TVKPitchDetectionNode::getMaximumLatencySamples (double sampleRate) const
{
    // The measured bound holds for its own rate alone; for another rate the answer is the latency
    // reported at present.
    return sampleRate == maximumLatencyRate ? maximumLatency : getLatencySamples();
}

void TVKPitchDetectionNode::configureEstimator() noexcept
{
    pitchEstimator->setThreshold (trackingThreshold);

    // This runs in every block, so the history length and the hop are set only when they differ.
    // The grid pointer can be null and is tested first.
    if (auto* grid = pitchEstimator->getNoteGrid())
        if (grid->getHistoryLength() != trackingHistoryLength)
            grid->setHistoryLength (trackingHistoryLength);

    if (pitchEstimator->getHopSeconds() != trackingHopSeconds)
        pitchEstimator->setHopSeconds (trackingHopSeconds);
}

void TVKPitchDetectionNode::applyRange (int preset) noexcept
{
    const auto limits = getPitchRangeLimits (preset);

    // The raw preset is compared and stored, so an unknown one such as -1 stays in appliedRange as
    // it is while its limits are those of preset 0. If the grid already has these limits, nothing
    // is prepared again.
    if (preset != appliedRange)
    {
        appliedRange = preset;
        const auto grid = pitchEstimator->getNoteGridRange();

        // Re-prepares a prepared estimator without allocating (every frame
        // length was reserved at its first prepare).
        if (grid.minHz != limits.minHz || grid.maxHz != limits.maxHz)
            pitchEstimator->setFrequencyRange (limits.minHz, limits.maxHz);
    }

    // Set on every call, even for an unchanged preset, whereas the frequency range, which prepares
    // the estimator again, follows a change of limits only.
    pitchEstimator->setSearchRange (limits.minHz, limits.maxHz);
}

int TVKPitchDetectionNode::trackingLatency() const noexcept
{
    return pitchEstimator->getLatencySamples();
}

void TVKPitchDetectionNode::reportLatency (int latency) noexcept
{
    // Called in every block, so the graph is marked only when the figure really changes.
    if (latency == getLatencySamples())
        return;

    // Stored before the graph is marked, so that a graph reading it in response finds the new
    // value.
    setLatencySamples (latency);

    if (processor != nullptr)
        if (auto* graph = processor->getAudioGraphManager())
            graph->markLatencyChanged();
}

void TVKPitchDetectionNode::updateTrackingState() noexcept
{
    const auto mode = getGlobalSynthMode (true);
    const auto active = isTrackingMode (mode);

    // trackingActive holds the previous answer, so the resets run on a change alone: switching on
    // clears the estimator's old state, switching off asks the analyser to start over.
    if (active != trackingActive)
    {
        trackingActive = active;

        if (active)
            pitchEstimator->reset();
        else
            pitchRangeAnalyzer->requestReset();
    }

    applyRange (pitchDetectorRange.get());
    configureEstimator();
    // Comes after applyRange, because a new range can change the frame length and with it the
    // latency. With tracking off the voice is not delayed and 0 is reported.
    reportLatency (active ? trackingLatency() : 0);
}

void TVKPitchDetectionNode::publishReadout() noexcept
{
    // Read once, so that the published mode and the correction flag derived from it cannot
    // disagree.
    const auto mode = globalSynthMode.get();
    readout.globalMode.set (mode);
    readout.dryCorrectionActive.set (isTrackingMode (mode) && dryPitchCorrectionActive.get());
    readout.scaleRoot.set (wrapRoot (scaleRoot.get()));
    readout.scaleType.set (checkedScaleType (scaleType.get()));

    // Bit k stands for note k: with only notes 0, 4 and 7 active the mask is 1 + 16 + 128 = 145.
    auto mask = 0;
    for (size_t k = 0; k < noteActive.size(); ++k)
        mask |= noteActive[k].get() ? 1 << k : 0;

    readout.noteMask.set (mask);
    readout.snapMode.set (scaleSnapMode.get());
    readout.glideActive.set (pitchGlideActive.get());

    for (size_t row = 0; row < readout.parameterValues.size(); ++row)
        readout.parameterValues[row].set (parameterValues[row]);

    // This is the range in use, not the property. In a block the two already agree, as
    // updateTrackingState runs first.
    readout.pitchRange.set (appliedRange);
    readout.suggestedRange.set (pitchRangeAnalyzer->getSuggestedRange());
    readout.latencySamples.set (getLatencySamples());
}

void TVKPitchDetectionNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Runs even for an empty buffer or with tracking off, so mode changes, latency and readout
    // stay current.
    updateTrackingState();
    publishReadout();

    const auto numSamples = buffer.getNumSamples();

    // With tracking off the buffer is left as it came, so the voice passes through.
    if (! trackingActive || numSamples < 1 || buffer.getNumChannels() < 1)
        return;

    // The analyser gets the left channel alone, before the mixdown below overwrites it.
    auto* left = buffer.getWritePointer (0);
    (void) pitchRangeAnalyzer->pushSamples (left, numSamples);

    const auto* right = buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr;

    // The mean of both channels keeps the level: 0.8 and 0.4 give 0.6. A mono buffer goes to the
    // estimator as it is.
    if (right != nullptr)
        for (int i = 0; i < numSamples; ++i)
            left[i] = (left[i] + right[i]) * 0.5f;

    // The pitch replaces the voice in place.
    pitchEstimator->processBlock (left, left, numSamples);

    // The estimator wrote channel 0 only; the copy makes channel 1 carry the pitch too, in place
    // of the right voice.
    if (buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
}

//==============================================================================
void TVKPitchDetectionNode::applyParametersImmediately()
{
    updateTrackingState();
    // updateTrackingState resets the estimator only when tracking switches on; this covers the
    // case where it was on already.
    pitchEstimator->reset();
}

void TVKPitchDetectionNode::resetState (bool playheadJumped)
{
    // A playhead jump keeps the estimator's history, so tracking runs on across it; other resets
    // clear it.
    if (! playheadJumped)
        pitchEstimator->reset();
}

void TVKPitchDetectionNode::bindStateValues()
{
    const auto bind = [this] (auto& cached, const juce::Identifier& key, auto defaultValue)
    {
        // The default is written over whatever the tree holds, so binding again returns these
        // settings to their defaults.
        state.setProperty (key, defaultValue, nullptr);
        cached.referTo (state, key, defaultValue);
    };

    bind (pitchDetectorRange, Keys::pitchDetectorRange, defaultRange);
    bind (scaleRoot, Keys::scaleRoot, defaultRoot);
    bind (scaleType, Keys::scaleType, defaultScaleType);

    for (size_t k = 0; k < noteActive.size(); ++k)
        bind (noteActive[k], Keys::noteActive[k], defaultNoteActive);

    bind (dryPitchCorrectionActive, Keys::dryPitchCorrectionActive, defaultDryCorrection);
    bind (globalSynthMode, Keys::globalSynthMode, defaultMode);
    bind (pitchGlideActive, Keys::pitchGlideActive, defaultGlide);
    bind (scaleSnapMode, Keys::scaleSnapMode, defaultSnapMode);
    stateValuesUpdated();
}

void TVKPitchDetectionNode::validateLoadedState (bool fromHostSession)
{
    // Without a known preset version nothing is migrated. The migration goes first, so the base's
    // validation sees the converted values.
    if (const auto version = TVKPresetLoadVersion::getLoadedPresetVersion (processor))
        migrateLoadedState (state, *version, fromHostSession);

    TVKProcessorNodeBase::validateLoadedState (fromHostSession);
}

void TVKPitchDetectionNode::migrateLoadedState (juce::ValueTree& ownState, const juce::String& version,
                                                bool restoringSession)
{
    using TVKPresetLoadVersion::isOlderThan;

    // The older numbering swapped MIDI Instrument and External and had no MIDI Track.
    if (isOlderThan (version, "0.1.2"))
    {
        const auto old = static_cast<int> (ownState.getProperty (Keys::globalSynthMode, defaultMode));
        // Both directions are decided from the old value before anything is written. Any other
        // number, or a missing property, becomes pitchTrack. A second pass would swap the two
        // modes back, so the version test must guard this step.
        const auto mode = old == external ? midiInstrument : (old == midiInstrument ? external : pitchTrack);
        ownState.setProperty (Keys::globalSynthMode, mode, nullptr);
    }

    // A stored snap mode is kept. Where it is missing, a 1.1.0 host session gets 2 and a 1.1.0
    // preset gets 1; data older than 0.1.2 passes through both steps.
    if (isOlderThan (version, "1.1.1") && ! ownState.hasProperty (Keys::scaleSnapMode))
        ownState.setProperty (Keys::scaleSnapMode, restoringSession ? restoredSessionSnapMode : defaultSnapMode,
                              nullptr);
}
