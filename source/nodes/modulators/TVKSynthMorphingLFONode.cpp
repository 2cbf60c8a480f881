/*
 * Produces one LFO value per block, with a second set of LFOs for voices. Each block brings the
 * settings up to date, restarts the cycle for incoming notes, advances the LFO over the block and
 * publishes its position. In free-running mode the phase is derived from the host position and
 * voices report the node LFO's value; in the other modes each voice reports its own LFO. The hooks
 * installed by the constructor work on the same node LFO and voice list as the block code, so
 * prepareToPlay has to precede prepareVoices, which copies its rate and block size from the node
 * LFO.
 */
#include "nodes/modulators/TVKSynthMorphingLFONode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "constants/TVKConverterAndSessionKeys.h"
#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKDspMath.h"
#include "dsp/TVKTempoSync.h"
#include "nodes/modulators/TVKVoicedModulationInfo.h"

namespace
{
namespace Keys = TVKConstants::MorphingLFOKeys;

// These values index parameterValues and the row mappings, so their order has to match the order
// of the node's rows.
enum Row
{
    rateRow = 0,
    shapeRow,
    randomizeRow,
    levelRow
};

// Both ends are valid indices. The set has 63 entries with noFade, 31, exactly in the middle.
constexpr int firstBipolarDivision = 0;
constexpr int lastBipolarDivision = 62;

using TVKDspMath::sameBits;

// Scales a shape value by Level, mirroring it for negative levels so the result stays above zero:
// shape 0.2 gives 0.1 at level 0.5, but -0.1 + 0.5 = 0.4 at level -0.5. The added offset is capped
// at 1 even if the level lies below -1.
float levelled (float shapeValue, float level) noexcept
{
    return level >= 0.0f ? level * shapeValue : level * shapeValue - std::max (-1.0f, level);
}
} // namespace

// The + 1 in the seed keeps node 0 from being seeded with zero.
TVKSynthMorphingLFONode::TVKSynthMorphingLFONode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKModulationSourceNode (nodeNumber, nodeKind, 0, 1, processorInterface)
{
    // Seeded by node number, so renders repeat.
    lfo.generator.setSeed (0x2545F491LL * (nodeNumber + 1));
    bindStateValues();
    installVoiceHooks();
}

TVKSynthMorphingLFONode::~TVKSynthMorphingLFONode()
{
    voiceLfos.clear();
}

void TVKSynthMorphingLFONode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKModulationSourceNode::prepareToPlay (sampleRate, maximumBlockSize);
    lfo.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    // Forgets the remembered inputs, so the next applyLfoSettings hands over all settings again
    // even if none of them changed.
    appliedInputsValid = false;
    finishPrepare();
}

void TVKSynthMorphingLFONode::applyParametersImmediately()
{
    // The order matters: the value read at the end needs both the new settings and the synced
    // phase. Asking for 0 samples evaluates the LFO without letting block time pass.
    applyLfoSettings();
    syncPhaseToHost();
    setOutputValue (lfo.getNextValue (0.0));
}

// The jump flag is ignored: a free-running LFO is realigned on every reset, while in the
// note-driven modes syncPhaseToHost returns at once and the cycle carries on.
void TVKSynthMorphingLFONode::resetState (bool)
{
    syncPhaseToHost();
}

void TVKSynthMorphingLFONode::bindStateValues()
{
    // Each default is written before its cached value is attached, so calling this returns the
    // node to free-running, no offset and no fade.
    state.setProperty (Keys::triggerMode, freeRunning, nullptr);
    triggerModeValue.referTo (state, Keys::triggerMode, freeRunning);
    state.setProperty (Keys::phaseOffset, 0.0, nullptr);
    phaseOffsetValue.referTo (state, Keys::phaseOffset, 0.0f);
    state.setProperty (Keys::triggerFade, static_cast<double> (noFade), nullptr);
    triggerFadeValue.referTo (state, Keys::triggerFade, noFade);
    stateValuesUpdated();
}

//==============================================================================
float TVKSynthMorphingLFONode::getRateHz() noexcept
{
    const auto& kind = getMappingKind (rateRow, TVKConstants::ConverterKinds::hz);
    // The row is turned into the length of a cycle and then inverted: 0.5 seconds gives 2 Hz. A
    // length of zero gives infinity, which the check below turns into rate 0, a standing LFO.
    const auto period = syncValueToSeconds (static_cast<double> (parameterValues[rateRow]), kind,
                                            static_cast<double> (getEffectiveBpm()));
    const auto rate = static_cast<float> (1.0 / period);

    // A division outside its set comes back as a negative length.
    return std::isfinite (rate) && rate > 0.0f ? rate : 0.0f;
}

// Decides whether applyLfoSettings may skip its work. A field added to SettingsInputs must be
// compared here too, or a change to it alone would not reach the LFO while no voices are counted.
bool TVKSynthMorphingLFONode::SettingsInputs::operator== (const SettingsInputs& other) const noexcept
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (! sameBits (rows[i], other.rows[i]))
            return false;

    return mode == other.mode && rateKind == other.rateKind && sameBits (bpm, other.bpm) &&
           discreteShape == other.discreteShape && sameBits (fade, other.fade) &&
           sameBits (phaseOffset, other.phaseOffset) && nodeRate == other.nodeRate && lfoRate == other.lfoRate;
}

void TVKSynthMorphingLFONode::applyLfoSettings() noexcept
{
    const auto mode = triggerModeValue.get();
    // Limited both by the handler's count and by the LFOs that exist; a negative count becomes 0
    // before the cast to an unsigned type.
    const auto numVoices =
        std::min (static_cast<size_t> (std::max (0, getVoicedModsHandler().numVoices)), voiceLfos.size());

    // Without voices the same inputs again hand the LFO the same settings,
    // which leave it as it is but for a fade of zero: that one stops a fade.
    SettingsInputs inputs;
    inputs.mode = mode;
    // Identifiers are pooled: one name, one address.
    inputs.rateKind = getMappingKind (rateRow, TVKConstants::ConverterKinds::hz).getCharPointer().getAddress();
    inputs.bpm = getEffectiveBpm();
    inputs.discreteShape = getMappingIndex (shapeRow) > 0;
    inputs.fade = triggerFadeValue.get();
    inputs.phaseOffset = phaseOffsetValue.get();
    inputs.rows = { parameterValues[rateRow], parameterValues[shapeRow], parameterValues[randomizeRow],
                    parameterValues[levelRow] };
    // The sample rates belong to the inputs because the fade length below is worked out from the
    // node's rate; a new rate must not pass for unchanged settings.
    inputs.nodeRate = getSampleRate();
    inputs.lfoRate = lfo.sampleRate;

    // With voices counted the shortcut is off, since it looks only at the node's own LFO and the
    // voice LFOs need the settings as well.
    if (numVoices == 0 && appliedInputsValid && inputs == appliedInputs)
    {
        if (std::isfinite (appliedFadeSeconds) && appliedFadeSeconds == 0.0f)
        {
            lfo.fadePosition = 0;
            // Gain 1 leaves the output unscaled, as getHeldValue multiplies by it.
            lfo.fadeGain = 1.0f;
            lfo.fadeActive = false;
            lfo.fadeLength = 0;
        }

        return;
    }

    appliedInputs = inputs;
    // After a pass with voices the remembered inputs are not valid, so the first pass without them
    // runs in full.
    appliedInputsValid = numVoices == 0;
    const auto rateHz = getRateHz();
    float fadeSeconds = 0.0f;

    // A fade belongs to a restart by a note, so free-running mode keeps a fade of 0 whatever the
    // property says.
    if (mode > freeRunning)
    {
        const auto fade = static_cast<double> (triggerFadeValue.get());
        const auto index = roundToIndex (fade);

        if (std::isfinite (fade) && index >= firstBipolarDivision && index <= lastBipolarDivision)
        {
            const auto rate = getSampleRate();
            // The helper's result is treated as samples and divided by the rate: 24000 at 48000 Hz
            // is 0.5 seconds.
            fadeSeconds = static_cast<float> (
                syncDivisionToSecondsBipolar (rate, index, static_cast<double> (getEffectiveBpm())) / rate);
        }
    }

    // Shared by the node's LFO and the voices' LFOs, so they cannot drift apart in their settings.
    // Any mode from oneShot upwards runs once, any lower one loops.
    const auto applyTo = [&] (TVKMorphingLFO& target)
    {
        target.discreteShape = getMappingIndex (shapeRow) > 0;
        target.playMode = mode >= oneShot ? TVKMorphingLFO::oneShot : TVKMorphingLFO::looping;
        target.setParameters (parameterValues[shapeRow], parameterValues[randomizeRow], rateHz, phaseOffsetValue.get(),
                              parameterValues[levelRow], fadeSeconds);
    };

    applyTo (lfo);
    appliedFadeSeconds = fadeSeconds;

    for (size_t voice = 0; voice < numVoices; ++voice)
        applyTo (*voiceLfos[voice]);
}

void TVKSynthMorphingLFONode::syncPhaseToHost() noexcept
{
    if (triggerModeValue.get() != freeRunning)
        return;

    // The phase comes from the absolute song position, not from accumulated blocks, so the same
    // position at the same rate lands on the same phase: 10.25 seconds at 2 Hz is 20.5 cycles,
    // phase 0.5. Tempo changes earlier in the song are not accounted for.
    const auto cycles = getHostPositionSeconds() * static_cast<double> (getRateHz());
    lfo.phase = wrapPhase (cycles);

    for (auto& voiceLfo : voiceLfos)
        voiceLfo->phase = wrapPhase (cycles);
}

float TVKSynthMorphingLFONode::computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    applyLfoSettings();

    const auto mode = triggerModeValue.get();

    // With voices counted, the voiceNoteOn hook does the restarting, and doing it here as well
    // would restart the node's LFO twice. A note's position inside the block is not used: restarts
    // happen before the block's value is taken.
    if (getVoicedModsHandler().numVoices == 0 && (mode == retriggered || mode == oneShot))
        for (auto note = countNoteOns (midi); note > 0; --note)
            lfo.retrigger();

    const auto value = lfo.getNextValue (static_cast<double> (buffer.getNumSamples()));
    // Has to follow getNextValue, as it reads the phase, shape value and fade gain which that call
    // leaves behind.
    publishCycle();
    return value;
}

void TVKSynthMorphingLFONode::publishCycle() noexcept
{
    auto& shown = getSourceReadout();
    // The offset is added before wrapping: phase 0.75 with offset 0.5 shows as 0.25.
    shown.cyclePosition.set (static_cast<float> (wrapPhase (lfo.phase + lfo.phaseOffset)));
    // Published without the fade, whose gain goes out separately; getHeldValue is the version with
    // both combined.
    shown.cycleValue.set (std::clamp (levelled (lfo.lastShapeValue, lfo.level), 0.0f, 1.0f));
    shown.fadeGain.set (lfo.fadeGain);
}

float TVKSynthMorphingLFONode::getHeldValue() const noexcept
{
    // The gain is applied after clamping: shape 0.8 at level 1 and fade gain 0.5 gives 0.4.
    return std::clamp (levelled (lfo.lastShapeValue, lfo.level), 0.0f, 1.0f) * lfo.fadeGain;
}

//==============================================================================
void TVKSynthMorphingLFONode::installVoiceHooks()
{
    auto& voiced = getVoicedModsHandler();
    auto* node = this;

    const auto voiceLfo = [node] (int voice) -> TVKMorphingLFO*
    {
        return voice >= 0 && static_cast<size_t> (voice) < node->voiceLfos.size()
                   ? node->voiceLfos[static_cast<size_t> (voice)].get()
                   : nullptr;
    };

    voiced.setVoiceCount = [node] (int count)
    {
        const auto size = static_cast<size_t> (std::max (0, count));

        // The same count keeps the LFOs with their phases and random sequences. Any other count
        // replaces them all, and the new ones still need prepareVoices.
        if (node->voiceLfos.size() == size)
            return;

        node->voiceLfos.clear();

        for (size_t voice = 0; voice < size; ++voice)
        {
            // The voice + 1 keeps the added term from being zero for voice 0.
            node->voiceLfos.push_back (std::make_unique<TVKMorphingLFO>());
            // Each voice's random values repeat across renders yet differ from the others'.
            node->voiceLfos.back()->generator.setSeed (0x2545F491LL * (node->getNodeId() + 1) +
                                                       0x51ED270BLL * static_cast<juce::int64> (voice + 1));
        }
    };

    voiced.prepareVoices = [node]
    {
        for (auto& each : node->voiceLfos)
            each->prepare (node->lfo.sampleRate, node->lfo.maxBlockSize);
    };

    voiced.voiceNoteOn = [node, voiceLfo] (int voice, const juce::MPENote&, const TVKVoiceNoteOnState& noteOn)
    {
        auto* own = voiceLfo (voice);

        if (own == nullptr)
            return;

        const auto mode = node->triggerModeValue.get();

        if (noteOn.retriggerVoice)
        {
            if (mode == retriggered || mode == oneShot)
            {
                // The node's own LFO restarts along with the voice, so the value the node itself
                // puts out follows the newest retriggering note.
                node->lfo.retrigger();
                own->retrigger();
            }
            else if (mode == freeRunning)
            {
                own->retrigger();
                // Set after retrigger so that the node's current position is what remains, and not
                // whatever phase the restart chose.
                own->phase = wrapPhase (node->lfo.phase + node->lfo.phaseOffset);
            }
        }

        const auto value = own->getNextValue (0.0);
        // A free-running voice reports the node's value, so voices move together. Its own LFO is
        // evaluated all the same.
        const auto result = mode != freeRunning ? value : node->getHeldValue();
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.heldValues, voice, result);
        setVoiceValue (tables.lastValues, voice, result);
    };

    voiced.voiceNoteReleased = [] (int, const juce::MPENote&) {};
    voiced.voiceNoteChanged = [] (int, const juce::MPENote&) {};

    voiced.voiceBlockValue = [node, voiceLfo] (int voice, const TVKNoteLevelModulationInfo& info)
    {
        auto* own = voiceLfo (voice);

        if (own == nullptr)
            return;

        // Advanced in every mode, even when the result is not used, so the voice's own cycle keeps
        // running while the node's value is reported.
        const auto value = own->getNextValue (static_cast<double> (info.numSamples));
        const auto result = node->triggerModeValue.get() != freeRunning ? value : node->getHeldValue();
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.valuesThisBlock, voice, result);
        setVoiceValue (tables.lastValues, voice, result);
    };

    voiced.copyVoice = [voiceLfo] (int from, int to)
    {
        auto* source = voiceLfo (from);
        auto* target = voiceLfo (to);

        if (source == nullptr || target == nullptr || source == target)
            return;

        target->phase = wrapPhase (source->phase);
        // setParameters takes a fade-out as negative seconds, while the LFO stores the length and
        // direction apart. The sign is therefore put back here: a fade-out of 0.5 seconds is
        // passed as -0.5.
        target->setParameters (source->shape, source->randomAmount, static_cast<float> (source->rate),
                               static_cast<float> (source->phaseOffset), source->level,
                               source->fadeOut ? -source->fadeSeconds : source->fadeSeconds);
        // The fade's progress is copied after setParameters, so the target resumes mid-fade where
        // the source stands, whatever that call did to these fields.
        target->fadeOut = source->fadeOut;
        target->fadeActive = source->fadeActive;
        target->fadePosition = source->fadePosition;
        target->fadeGain = source->fadeGain;
        target->copyStateFrom (*source);
    };
}
