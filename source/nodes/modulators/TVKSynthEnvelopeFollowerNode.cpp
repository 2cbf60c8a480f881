/*
 * Measures the loudness of the input once per block and turns it into a modulation value through
 * an attack/release detector. Each block first pushes the time rows, level and inversion into the
 * detectors, then feeds the node's detector either the peaks of the audio buffer or the loudest
 * levels held by the voice detectors. The result stays in outputValue, which the voice hooks hand
 * out while the node follows its audio channels. The hooks are installed by the constructor and
 * share the voice detectors with the block code; setVoiceCount has to run before prepareVoices,
 * which only touches detectors that already exist.
 */
#include "nodes/modulators/TVKSynthEnvelopeFollowerNode.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKTempoSync.h"
#include "nodes/modulators/TVKVoicedModulationInfo.h"

namespace
{
namespace Keys = TVKConstants::EnvelopeFollowerKeys;

// These values index parameterValues and the row mappings, so their order has to match the order
// of the node's rows.
enum Row
{
    attackRow = 0,
    releaseRow,
    levelRow
};

// Largest magnitude in one channel: samples running from -0.8 to 0.5 give 0.8. A channel the
// buffer lacks counts as silent, so a mono buffer yields 0 for channel 1 instead of a read past
// its channels.
float peakOf (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    if (channel >= buffer.getNumChannels() || buffer.getNumSamples() <= 0)
        return 0.0f;

    const auto range =
        juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), buffer.getNumSamples());
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}
} // namespace

TVKSynthEnvelopeFollowerNode::TVKSynthEnvelopeFollowerNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKModulationSourceNode (nodeNumber, nodeKind, numAudioInputs, 2, processorInterface)
{
    bindStateValues();
    installVoiceHooks();
}

TVKSynthEnvelopeFollowerNode::~TVKSynthEnvelopeFollowerNode()
{
    voiceDetectors.clear();
}

// Prepares only the node's own detector; the voices' detectors get their sample rate from the
// prepareVoices hook.
void TVKSynthEnvelopeFollowerNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKModulationSourceNode::prepareToPlay (sampleRate, maximumBlockSize);
    detector.prepare (static_cast<float> (sampleRate));
    resetDetector (detector);
    finishPrepare();
}

void TVKSynthEnvelopeFollowerNode::applyParametersImmediately()
{
    applyFollowerSettings();

    // The resting output for silence, which is 1 when inverted. It is also stored in outputValue
    // so that a voice hook running before the next block reads the same value.
    const auto value = invertLevel.get() ? 1.0f : 0.0f;
    setOutputValue (value);
    outputValue = value;
    resetDetector (detector);

    for (auto& each : voiceDetectors)
        resetDetector (*each);
}

void TVKSynthEnvelopeFollowerNode::bindStateValues()
{
    // The defaults are written before the cached values are attached, so calling this puts both
    // properties back to 0, whatever the state held.
    state.setProperty (Keys::followerSource, 0, nullptr);
    followerSource.referTo (state, Keys::followerSource, 0);
    state.setProperty (Keys::invertLevel, 0, nullptr);
    invertLevel.referTo (state, Keys::invertLevel, false);
    stateValuesUpdated();
}

//==============================================================================
float TVKSynthEnvelopeFollowerNode::getSeconds (int row, float bpm) const noexcept
{
    const auto value = parameterValues[static_cast<size_t> (row)];

    if (getMappingIndex (row) == 0)
        return value;

    // Under the tempo mapping the row value is a list index whose entry 0 means no time, so the
    // real divisions are shifted by one: a value of 5 asks for division 4.
    const auto index = roundToIndex (static_cast<double> (value));

    if (index == 0)
        return 0.0f;

    const auto rate = getSampleRate();
    // The helper's result is handled as a sample count, cut to whole samples and only then divided
    // by the rate: 22050.7 at 44100 Hz becomes 22050, which is 0.5 seconds. A rate of zero gives
    // no time.
    const auto samples = std::trunc (syncDivisionToSeconds (rate, index - 1, static_cast<double> (bpm)));
    return rate > 0.0 ? static_cast<float> (samples / rate) : 0.0f;
}

void TVKSynthEnvelopeFollowerNode::applyFollowerSettings() noexcept
{
    const auto bpm = getEffectiveBpm();
    const auto attack = getSeconds (attackRow, bpm);
    const auto release = getSeconds (releaseRow, bpm);
    // Inversion travels as the sign of the amount: Level 0.5 with inversion on reaches the
    // detector as -0.5.
    const auto amount = invertLevel.get() ? -parameterValues[levelRow] : parameterValues[levelRow];

    detector.setParameters (attack, release, amount);

    // A negative count is raised to 0 before the cast, as it would otherwise turn into a huge
    // size_t. The vector's size then limits the loop to detectors that exist.
    const auto numVoices =
        std::min (static_cast<size_t> (std::max (0, getVoicedModsHandler().numVoices)), voiceDetectors.size());

    for (size_t voice = 0; voice < numVoices; ++voice)
        voiceDetectors[voice]->setParameters (attack, release, amount);
}

void TVKSynthEnvelopeFollowerNode::resetDetector (TVKEnvelopeFollowerDetector& target) noexcept
{
    target.reset();
}

float TVKSynthEnvelopeFollowerNode::computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    // Applied ahead of the detector step, so a changed row or tempo already counts in this block.
    applyFollowerSettings();

    float left = 0.0f;
    float right = 0.0f;

    if (! useVoiceInputs)
    {
        // A buffer flagged as cleared holds only zeros, so the peak search is skipped and both
        // sides stay 0.
        if (! buffer.hasBeenCleared())
        {
            left = peakOf (buffer, 0);
            right = peakOf (buffer, 1);
        }
    }
    else
    {
        // The voices that are playing have no table of their own yet: every counted voice is taken.
        const auto& voiced = getVoicedModsHandler();
        const auto numVoices = std::min (static_cast<size_t> (std::max (0, voiced.numVoices)), voiceDetectors.size());

        // Left and right are maximised separately and may come from different voices. With no
        // voices both stay 0, and the detector is still stepped below.
        for (size_t voice = 0; voice < numVoices; ++voice)
        {
            left = std::max (left, voiceDetectors[voice]->lastLeft);
            right = std::max (right, voiceDetectors[voice]->lastRight);
        }
    }

    outputValue = detector.process (left, right, buffer.getNumSamples());
    return outputValue;
}

//==============================================================================
void TVKSynthEnvelopeFollowerNode::installVoiceHooks()
{
    auto& voiced = getVoicedModsHandler();
    auto* node = this;

    // Looks the detector up on each call instead of keeping a pointer, because setVoiceCount can
    // replace them all. An index out of range gives null.
    const auto voiceDetector = [node] (int voice) -> TVKEnvelopeFollowerDetector*
    {
        return voice >= 0 && static_cast<size_t> (voice) < node->voiceDetectors.size()
                   ? node->voiceDetectors[static_cast<size_t> (voice)].get()
                   : nullptr;
    };

    voiced.setVoiceCount = [node] (int count)
    {
        const auto size = static_cast<size_t> (std::max (0, count));

        // An unchanged count keeps the detectors and their running envelopes. Any other count
        // discards them all, and the new ones wait for prepareVoices.
        if (node->voiceDetectors.size() == size)
            return;

        node->voiceDetectors.clear();

        for (size_t voice = 0; voice < size; ++voice)
            node->voiceDetectors.push_back (std::make_unique<TVKEnvelopeFollowerDetector>());
    };

    voiced.prepareVoices = [node]
    {
        for (auto& each : node->voiceDetectors)
        {
            each->prepare (static_cast<float> (node->getSampleRate()));
            resetDetector (*each);
        }
    };

    voiced.voiceNoteOn = [node, voiceDetector] (int voice, const juce::MPENote&, const TVKVoiceNoteOnState& noteOn)
    {
        // A voice following the audio channels starts at the node's current output; one following
        // its own level starts at the resting value, 0 or 1 when inverted.
        const auto value = ! node->useVoiceInputs ? node->outputValue : (node->invertLevel.get() ? 1.0f : 0.0f);
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.heldValues, voice, value);
        setVoiceValue (tables.lastValues, voice, value);

        // Without retriggerVoice the detector keeps its envelope, so the new note continues from
        // the old level.
        if (auto* own = voiceDetector (voice); own != nullptr && noteOn.retriggerVoice)
            resetDetector (*own);
    };

    voiced.voiceNoteReleased = [] (int, const juce::MPENote&) {};
    voiced.voiceNoteChanged = [] (int, const juce::MPENote&) {};

    voiced.voiceBlockValue = [node, voiceDetector] (int voice, const TVKNoteLevelModulationInfo& info)
    {
        auto* own = voiceDetector (voice);
        // A voice without a detector falls back to the node's output, even when voice inputs are
        // in use.
        const auto value = node->useVoiceInputs && own != nullptr
                               ? own->process (info.levelLeft, info.levelRight, info.numSamples)
                               : node->outputValue;
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.valuesThisBlock, voice, value);
        setVoiceValue (tables.lastValues, voice, value);
    };

    voiced.copyVoice = [voiceDetector] (int from, int to)
    {
        auto* source = voiceDetector (from);
        auto* target = voiceDetector (to);

        if (source == nullptr || target == nullptr || source == target)
            return;

        // The settings first, for the target's own decimation; then the running state.
        target->setParameters (source->attackSeconds, source->releaseSeconds, source->amount);
        target->level = source->level;
        target->lastLeft = source->lastLeft;
        target->lastRight = source->lastRight;
        target->sampleRate = source->sampleRate;
        target->follower = source->follower;
    };
}
