/*
 * Retunes the voice in channels 0 and 1 towards a scale and copies the result to channels 2 and 3.
 * The settings come from the pitch detection node's readout, while the pitch arrives per sample in
 * an input channel and is delayed by the shifter's latency before the retuner turns it into a
 * ratio. Each block first refreshes the retuner's settings and the reported latency, then computes
 * ratios in stretches and hands each stretch to the shifter. In MIDI Track mode the held notes
 * take the place of the scale's own notes. Until the readout is found, the voice passes unshifted
 * with latency 0.
 */
#include "nodes/TVKVocoderPitchCorrectionNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "constants/TVKNodeNames.h"
#include "dsp/TVKDspMath.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"

namespace
{
// 1 / sqrt(2) in single precision: what the envelope analyser is prepared with.
constexpr float preparedAnalyserValue = 0.70710677f;
constexpr float semitonesPerOctave = 12.0f;
// 0.05 s in single precision, widened.
constexpr double releaseSeconds = static_cast<double> (0.05f);

// Status bytes without their channel bits, which handleMidi masks off: 0x93 counts as 0x90, so
// notes on all channels are treated alike.
constexpr int noteOnStatus = 0x90;
constexpr int noteOffStatus = 0x80;
constexpr int controllerStatus = 0xB0;
constexpr int allSoundOff = 120;
constexpr int allNotesOff = 123;

// The analyser's construction defaults, but with the correction fully mixed in.
TVKLPCEnvelopeAnalyzer::Settings envelopeSettings() noexcept
{
    TVKLPCEnvelopeAnalyzer::Settings settings;
    settings.preservation = 1.0f;
    settings.correctionMix = 1.0f;
    settings.smoothing = 0.5f;
    settings.tiltCompensation = 0.0f;
    settings.dynamicRangeDb = 60.0f;
    settings.gainLimitDb = 40.0f;
    settings.attackBlend = 1.0f;
    settings.orderScale = 1.0f;
    settings.noiseFloorDb = -60.0f;
    settings.binFloorDb = -60.0f;
    settings.maxOrder = 48.0f;
    settings.orderAt44k = 48.0f;
    settings.mode = 0;
    settings.interpolate = 1;
    settings.binShift = 1.0f;
    settings.lowCutDb = -3.0f;
    settings.reserved = 0.0f;
    return settings;
}

using TVKDspMath::sameBits;

// A field added to the settings must be added here too; otherwise a difference in it alone would
// not make writeEnvelopeSettings refresh the derived values.
bool sameEnvelopeSettings (const TVKLPCEnvelopeAnalyzer::Settings& a,
                           const TVKLPCEnvelopeAnalyzer::Settings& b) noexcept
{
    return sameBits (a.preservation, b.preservation) && sameBits (a.correctionMix, b.correctionMix) &&
           sameBits (a.smoothing, b.smoothing) && sameBits (a.tiltCompensation, b.tiltCompensation) &&
           sameBits (a.dynamicRangeDb, b.dynamicRangeDb) && sameBits (a.gainLimitDb, b.gainLimitDb) &&
           sameBits (a.attackBlend, b.attackBlend) && sameBits (a.orderScale, b.orderScale) &&
           sameBits (a.noiseFloorDb, b.noiseFloorDb) && sameBits (a.binFloorDb, b.binFloorDb) &&
           sameBits (a.maxOrder, b.maxOrder) && sameBits (a.orderAt44k, b.orderAt44k) && a.mode == b.mode &&
           a.interpolate == b.interpolate && sameBits (a.binShift, b.binShift) && sameBits (a.lowCutDb, b.lowCutDb) &&
           sameBits (a.reserved, b.reserved);
}

int pitchClassOf (int note) noexcept
{
    return note % TVKScale::numNotes;
}

// Steps from the root up to the pitch class, the index that a scale's noteActive uses. With root
// 2, pitch class 4 is degree 2 and pitch class 0 is (0 - 2 + 12) % 12 = 10; the added octave keeps
// the remainder from going negative.
size_t degreeOf (int pitchClass, int root) noexcept
{
    return static_cast<size_t> ((pitchClass - root + TVKScale::numNotes) % TVKScale::numNotes);
}
} // namespace

TVKVocoderPitchCorrectionNode::TVKVocoderPitchCorrectionNode (TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (TVKConstants::pitchCorrectionNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorInterface)
{
    bindStateValues();
    findVoiceChain();
}

TVKVocoderPitchCorrectionNode::~TVKVocoderPitchCorrectionNode() = default;

// Does nothing once the readout is found, so it may be called again at each prepare. The node
// pointer is set only together with a found readout, so a non-null voiceChainNode implies a
// non-null voiceChain.
void TVKVocoderPitchCorrectionNode::findVoiceChain()
{
    if (voiceChain == nullptr && processor != nullptr)
    {
        if (auto* graph = processor->getAudioGraphManager())
        {
            voiceChain = readoutCast<TVKVoiceChainReadout> (graph->getNodeReadout (TVKConstants::pitchDetectionNode));
            voiceChainNode = voiceChain != nullptr ? graph->getNodeFace (TVKConstants::pitchDetectionNode) : nullptr;
        }
    }
}

// False without a readout, so callers need no null check before using voiceChain in the correcting
// branch.
bool TVKVocoderPitchCorrectionNode::isCorrecting() const noexcept
{
    return voiceChain != nullptr && voiceChain->dryCorrectionActive.get();
}

//==============================================================================
void TVKVocoderPitchCorrectionNode::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (newSampleRate, maximumBlockSize);
    // A graph that added node 24 after this one finds it here.
    findVoiceChain();
    sampleRate = newSampleRate;
    blockSize = maximumBlockSize;
    analyserValue = preparedAnalyserValue;

    // The retuner works one sample at a time.
    retuner.prepare (static_cast<float> (sampleRate), 1.0f);

    // Semitones to frequency ratios: a shift of -12 gives 0.5 and one of 12 gives 2. The shifter,
    // the retuner and the clamp in renderBlock all take their limits from these two values.
    shifterSettings.smallestRatio = std::pow (2.0, shifterSettings.smallestShift / semitonesPerOctave);
    shifterSettings.largestRatio = std::pow (2.0, shifterSettings.largestShift / semitonesPerOctave);
    pitchShifter.setRatioRange (shifterSettings.smallestRatio, shifterSettings.largestRatio);
    pitchShifter.frameSeconds = static_cast<double> (shifterSettings.frameSeconds);
    pitchShifter.overlap = shifterSettings.overlap;
    pitchShifter.zeroPaddingShift = shifterSettings.zeroPaddingShift;
    pitchShifter.prepare (sampleRate, 2, analyserValue);

    if (auto* analyser = vocoder.getEnvelopeAnalyser())
        analyser->pitchRatio = 1.0f;

    // The pitch waits as long as the voice does in the shifter.
    pitchDelay = std::max (pitchShifter.getLatencySamples(), 0);
    // One slot more than the delay, because each sample is written before the oldest is read. With
    // a delay of 3 there are 4 slots: after writing slot 0, slot 1 holds the pitch from 3 samples
    // ago. The entries start as unvoiced.
    pitchDelayLine.assign (static_cast<size_t> (pitchDelay + 1), -1.0f);
    pitchDelayWrite = 0;
    preparedLatency = pitchShifter.getLatencySamples();
    preparedRate = sampleRate;

    resetCorrection();
    // The graph reads it after preparing its nodes: no change to announce. A
    // node 24 prepared after this one has not yet published its settings.
    const auto correcting = voiceChainNode != nullptr && ! voiceChainNode->isPreparedNode()
                                ? TVKVoiceChainSettings::readDryCorrectionActive (voiceChainNode->getState())
                                : isCorrecting();
    setLatencySamples (correcting ? pitchShifter.getLatencySamples() : 0);
    finishPrepare();
}

// At the prepared rate this is the shifter's latency even while correction is off, since switching
// it on later brings that latency in. For another rate only the currently reported value is at
// hand.
int TVKVocoderPitchCorrectionNode::getMaximumLatencySamples (double rate) const
{
    return rate == preparedRate ? preparedLatency : getLatencySamples();
}

// Takes the switch from the other node's state tree, not from the readout, which changes only when
// that node publishes. It sets this node's latency without marking a change in the graph, unlike
// reportLatency.
void TVKVocoderPitchCorrectionNode::updateReportedLatency()
{
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    auto* settings = graph != nullptr ? graph->getNodeFace (TVKConstants::pitchDetectionNode) : nullptr;
    const auto correcting =
        settings != nullptr && TVKVoiceChainSettings::readDryCorrectionActive (settings->getState());
    setLatencySamples (correcting ? pitchShifter.getLatencySamples() : 0);
}

// The rendering side's counterpart, which follows the published switch. It returns early on an
// equal latency, so the graph is marked only when correction has gone on or off, not in every
// block.
void TVKVocoderPitchCorrectionNode::reportLatency() noexcept
{
    const auto latency = isCorrecting() ? pitchShifter.getLatencySamples() : 0;

    if (latency == getLatencySamples())
        return;

    setLatencySamples (latency);

    if (processor != nullptr)
        if (auto* graph = processor->getAudioGraphManager())
            graph->markLatencyChanged();
}

// The delay's write position can stay where it is, because all slots now hold the same value. Held
// notes are not touched: callers that want them gone also call clearHeldNotes.
void TVKVocoderPitchCorrectionNode::resetCorrection() noexcept
{
    retuner.reset();
    pitchShifter.reset();
    lastPitch = -1.0f;
    std::fill (pitchDelayLine.begin(), pitchDelayLine.end(), -1.0f);
}

// The pitch classes summarise the single notes, so both are cleared together; a class left set
// without its notes would stay in the scale with no key to release it.
void TVKVocoderPitchCorrectionNode::clearHeldNotes() noexcept
{
    heldPitchClasses.fill (false);
    heldNotes.fill (false);
}

void TVKVocoderPitchCorrectionNode::writeEnvelopeSettings() noexcept
{
    if (auto* analyser = vocoder.getEnvelopeAnalyser())
    {
        // The analyser's derived values always follow its settings (its
        // prepare refreshes them too): the same settings again change nothing.
        const auto wanted = envelopeSettings();

        if (! sameEnvelopeSettings (analyser->settings, wanted))
        {
            analyser->settings = wanted;
            analyser->refreshDerivedValues();
        }
    }
}

// Rebuilds the full parameter set from the readout, so nothing from an earlier block lingers in
// it. Without a readout the mode counts as pitch tracking and the scale, retune, glide and snap
// fields keep the defaults of their type.
void TVKVocoderPitchCorrectionNode::updateRetunerSettings (bool immediate) noexcept
{
    const auto* settings = voiceChain;
    const auto mode = settings != nullptr ? settings->globalMode.get() : TVKVoiceChainReadout::pitchTrack;

    if (mode != lastGlobalMode)
    {
        // Pitch history and held notes from the old mode must not leak into the new one. The new
        // settings are then applied at once, even if the caller asked for the gradual way.
        lastGlobalMode = mode;
        resetCorrection();
        clearHeldNotes();
        immediate = true;
    }

    TVKPitchCorrectionRetuner::Parameters parameters;

    if (settings != nullptr)
    {
        parameters.scale = TVKVoiceChainSettings::readScale (*settings);
        parameters.retuneAmount = settings->getParameterValue (TVKVoiceChainReadout::retuneAmountRow);
        parameters.retuneSpeed = settings->getParameterValue (TVKVoiceChainReadout::retuneSpeedRow);
        parameters.referenceShift = settings->getParameterValue (TVKVoiceChainReadout::referenceNoteShiftRow);
        parameters.glideActive = settings->glideActive.get();
        parameters.glideTime = settings->getParameterValue (TVKVoiceChainReadout::glideTimeRow);
        parameters.snapMode = settings->snapMode.get();
    }

    // The held notes replace the scale's own. The table counts from the root, the held classes
    // from 0: with root 2, entry 0 asks for class 2 and entry 10 for class 0. As this runs in
    // every block, heldPitchClasses must stay up to date, or handleMidi's edits of the scale would
    // be lost at the next block.
    if (mode == TVKVoiceChainReadout::midiTrack)
        for (size_t k = 0; k < parameters.scale.noteActive.size(); ++k)
            parameters.scale.noteActive[k] =
                heldPitchClasses[(k + static_cast<size_t> (parameters.scale.root)) % TVKScale::numNotes];

    parameters.minimumNoteTime = 0.0f;
    parameters.switchHysteresis = 0.0f;
    parameters.releaseTime = releaseSeconds;
    parameters.returnToUnity = true;
    parameters.unused = 0;
    parameters.minimumRatio = static_cast<float> (shifterSettings.smallestRatio);
    parameters.maximumRatio = static_cast<float> (shifterSettings.largestRatio);
    parameters.snapThroughScale = true;
    retuner.setParameters (parameters, immediate);

    writeEnvelopeSettings();
}

//==============================================================================
void TVKVocoderPitchCorrectionNode::handleMidi (const juce::uint8* data, int numBytes,
                                                TVKScale::Settings& scale) noexcept
{
    // Shorter messages, such as program changes, hold no note or controller value, and data[2] is
    // read below.
    if (numBytes < 3)
        return;

    const auto status = data[0] & 0xF0;
    const auto number = data[1] & 0x7F;
    const auto root = scale.root;

    // A note-on with velocity 0 is a release by MIDI convention and falls through to the next
    // branch.
    if (status == noteOnStatus && data[2] > 0)
    {
        heldNotes[static_cast<size_t> (number)] = true;
        const auto pitchClass = pitchClassOf (number);

        // A second key of the same class, an octave up for instance, changes nothing in the scale,
        // so the retuner is left alone.
        if (! heldPitchClasses[static_cast<size_t> (pitchClass)])
        {
            heldPitchClasses[static_cast<size_t> (pitchClass)] = true;
            scale.noteActive[degreeOf (pitchClass, root)] = true;
            retuner.setScale (scale);
        }
    }
    else if (status == noteOffStatus || status == noteOnStatus)
    {
        heldNotes[static_cast<size_t> (number)] = false;
        const auto pitchClass = pitchClassOf (number);
        auto stillHeld = false;

        // Looks through the same class in all octaves. If 52 and 64 are held and 64 is released,
        // the loop passes 4, 16, 28, 40 and finds 52, so class 4 stays active.
        for (int note = pitchClass; note < numMidiNotes; note += TVKScale::numNotes)
            stillHeld = stillHeld || heldNotes[static_cast<size_t> (note)];

        // Differs only when the last key of the class was released; a note-off without an earlier
        // note-on changes nothing.
        if (stillHeld != heldPitchClasses[static_cast<size_t> (pitchClass)])
        {
            heldPitchClasses[static_cast<size_t> (pitchClass)] = stillHeld;
            scale.noteActive[degreeOf (pitchClass, root)] = false;
            retuner.setScale (scale);
        }
    }
    else if (status == controllerStatus && (number == allNotesOff || number == allSoundOff))
    {
        // Drops every held note and empties the scale's table in the same step, so that the next
        // block's rebuild agrees with what the retuner gets now.
        clearHeldNotes();
        scale.noteActive.fill (false);
        retuner.setScale (scale);
    }
}

void TVKVocoderPitchCorrectionNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Both come before the early return, so a change of mode or of the correction switch takes
    // effect even in a block without samples.
    updateRetunerSettings (false);
    reportLatency();

    const auto numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < numOutputs || numSamples < 1)
        return;

    if (isCorrecting())
    {
        const auto trackMidi = voiceChain->globalMode.get() == TVKVoiceChainReadout::midiTrack;
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        const auto* pitchIn = buffer.getReadPointer (pitchInputChannel);
        auto event = midi.cbegin();
        const auto delayLength = static_cast<int> (pitchDelayLine.size());

        // The last stretch may be shorter, and ratios never holds more than one stretch at a time.
        for (int start = 0; start < numSamples; start += ratioChunk)
        {
            const auto length = std::min (ratioChunk, numSamples - start);

            for (int k = 0; k < length; ++k)
            {
                const auto j = start + k;

                if (trackMidi)
                {
                    // A copy taken from the retuner, with any earlier events in it. Several events
                    // on one sample edit the same copy, so each builds on the one before.
                    auto scale = retuner.getParameters().scale;

                    // Events up to and including this sample are handled before its pitch is
                    // retuned. The iterator lives outside the loops, so each event is handled
                    // once.
                    for (; event != midi.cend() && (*event).samplePosition <= j; ++event)
                    {
                        const auto metadata = *event;
                        handleMidi (metadata.data, metadata.numBytes, scale);
                    }
                }

                auto pitch = pitchIn[j];

                if (pitchDelay >= 1)
                {
                    // Writes first, then reads the next slot, which holds the oldest value. With a
                    // delay of 0 the branch is skipped and the pitch is used as it came.
                    pitchDelayLine[static_cast<size_t> (pitchDelayWrite)] = pitch;
                    pitch = pitchDelayLine[static_cast<size_t> ((pitchDelayWrite + 1) % delayLength)];
                    pitchDelayWrite = (pitchDelayWrite + 1) % delayLength;
                }

                lastPitch = pitch > 0.0f ? pitch : -1.0f;

                const auto result = retuner.process (pitch);
                ratios[static_cast<size_t> (k)] =
                    juce::jlimit (static_cast<float> (shifterSettings.smallestRatio),
                                  static_cast<float> (shifterSettings.largestRatio), result.ratio);
            }

            // The retuner never looks at the voice: the shifter takes the stretch's ratios at once.
            const float* in[2] { left + start, right + start };
            float* out[2] { left + start, right + start };
            // Works in place: input and output point to the same stretch of channels 0 and 1, and
            // the stretch's ratios must all be ready before this call.
            pitchShifter.processBlock (in, out, length, ratios.data());
        }
    }

    // Runs with correction off too; channels 2 and 3 then carry the unshifted voice.
    buffer.copyFrom (2, 0, buffer, 0, 0, numSamples);
    buffer.copyFrom (3, 0, buffer, 1, 0, numSamples);
}

//==============================================================================
void TVKVocoderPitchCorrectionNode::applyParametersImmediately()
{
    // Held notes are kept, so in MIDI Track mode keys that are still down go on defining the
    // scale.
    resetCorrection();
    updateRetunerSettings (true);
}

void TVKVocoderPitchCorrectionNode::resetState (bool playheadJumped)
{
    // A playhead jump keeps the pitch history, the shifter's content and the held notes. Any other
    // reset clears them all.
    if (playheadJumped)
        return;

    resetCorrection();
    clearHeldNotes();
    // Comes after the clearing, because in MIDI Track mode the scale is built from the held notes.
    updateRetunerSettings (true);
}
