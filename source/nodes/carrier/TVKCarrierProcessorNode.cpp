/*
 * Each block runs one path: the settings are filled from the parameter rows, the bound state
 * properties and the voice chain's readout, then the engine renders in place over channels 0 and
 * 1, then the readout is published. The carrier mode picks the renderer, and a mode change first
 * silences and resets the voices. The block never touches the interval mappings itself: it stores
 * the scale type and global mode it saw and raises a flag, and the timer does the remapping.
 * Preset loads reach the same remapping through messages.
 */
#include "nodes/carrier/TVKCarrierProcessorNode.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "nodes/TVKPresetLoadVersion.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "parameters/TVKParameter.h"

namespace
{
namespace Keys = TVKConstants::CarrierProcessorKeys;

constexpr std::array<bool, TVKCarrierProcessor::numHarmonyVoices> defaultEnabled { true, false, false, false };
// publishVocoderSettings() uses one index for the readout's voices and for the node's own
// oscillator switches, so the two counts have to agree.
static_assert (TVKCarrierReadout::numVoices == TVKCarrierProcessor::numHarmonyVoices);

// Held well inside int before converting: modulation may push a row anywhere.
int roundToEven (float x) noexcept
{
    // NaN and infinity become 0. Halves go to the even neighbour in the default rounding mode: 2.5
    // gives 2 and 3.5 gives 4.
    return std::isfinite (x) ? static_cast<int> (std::nearbyint (juce::jlimit (-1000.0f, 1000.0f, x))) : 0;
}
} // namespace

TVKCarrierProcessorNode::TVKCarrierProcessorNode (TVKProcessorInterface* processorToUse)
    : TVKProcessorNodeBase (TVKConstants::carrierProcessorNode, nodeKind, makeBuses (numInputs, numOutputs),
                            processorToUse),
      TVKMessageListener (processorToUse)
{
    bindStateValues();
    carrier = std::make_unique<TVKCarrierProcessor> (processorToUse);
    findVoiceChain();
    subscribe (TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS);
    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    startTimer (validationPollMs);
}

TVKCarrierProcessorNode::~TVKCarrierProcessorNode()
{
    // Stopped while the members still exist, since the callback reads the request flag and the
    // voice chain's state.
    stopTimer();
}

void TVKCarrierProcessorNode::findVoiceChain()
{
    // Does nothing once the readout is found, so it can be called again. The constructor tries
    // first and prepareToPlay() tries again, for a graph that had no such node yet.
    if (voiceChain == nullptr && processor != nullptr)
    {
        if (auto* graph = processor->getAudioGraphManager())
        {
            voiceChain = readoutCast<TVKVoiceChainReadout> (graph->getNodeReadout (TVKConstants::pitchDetectionNode));
            // The face is looked up only when the readout has the expected type, so a
            // voiceChainNode that is set implies a voiceChain that is set.
            voiceChainNode = voiceChain != nullptr ? graph->getNodeFace (TVKConstants::pitchDetectionNode) : nullptr;
        }
    }
}

void TVKCarrierProcessorNode::bindStateValues()
{
    auto& tree = getState();
    // Each property is written before it is bound, so binding also resets: whatever the tree held
    // under these keys is replaced by the default.
    tree.setProperty (Keys::oscillatorMode, 1, nullptr);
    oscillatorMode.referTo (tree, Keys::oscillatorMode, 1);
    tree.setProperty (Keys::intervalHoldActive, false, nullptr);
    intervalHoldActive.referTo (tree, Keys::intervalHoldActive, false);

    for (size_t k = 0; k < oscEnabled.size(); ++k)
    {
        // Only the first harmony voice starts switched on.
        tree.setProperty (Keys::oscEnabled[k], defaultEnabled[k], nullptr);
        oscEnabled[k].referTo (tree, Keys::oscEnabled[k], defaultEnabled[k]);
    }

    for (size_t k = 0; k < oscFixedTuningActive.size(); ++k)
    {
        tree.setProperty (Keys::oscFixedTuningActive[k], false, nullptr);
        oscFixedTuningActive[k].referTo (tree, Keys::oscFixedTuningActive[k], false);
    }

    tree.setProperty (Keys::pitchBendRangeSemitones, 2, nullptr);
    pitchBendRangeSemitones.referTo (tree, Keys::pitchBendRangeSemitones, 2);
    stateValuesUpdated();
}

//==============================================================================
void TVKCarrierProcessorNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    findVoiceChain();
    // The oscillator mode is otherwise copied into the settings by updateProcessorSettings(),
    // which does not run during prepare, so it is set here before the engine prepares.
    carrier->settings.oscillatorMode = juce::jlimit (1, 15, oscillatorMode.get());
    carrier->prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    // Gives readers the blur and voice values before the first block has run.
    publishVocoderSettings();
    finishPrepare();
    // Raised last, once the engine is prepared and the vocoder values are published.
    // releaseResources() lowers it first, before the base class lets go.
    readout.prepared.set (true);
}

void TVKCarrierProcessorNode::releaseResources()
{
    readout.prepared.set (false);
    TVKProcessorNodeBase::releaseResources();
}

void TVKCarrierProcessorNode::applyParametersImmediately()
{
    // No audio is rendered here, so a length of one sample stands in for the block. The settings
    // go in before the voices are reset.
    updateProcessorSettings (1);
    carrier->resetVoices (false, true);
}

void TVKCarrierProcessorNode::resetState (bool playheadJumped)
{
    // A playhead jump leaves the voices as they are; any other reset clears them.
    if (! playheadJumped)
        carrier->resetVoices (true, true);
}

//==============================================================================
void TVKCarrierProcessorNode::handleMessage (const TVKMessage* message)
{
    if (message == nullptr)
        return;

    if (message->name == TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS)
    {
        validateIntervalMappings();
    }
    else if (message->name == TVKMessageNames::PRESET_LOAD_FINISHED && voiceChainNode != nullptr)
    {
        // Records the loaded preset's scale type and mode as already seen, so a block that reads
        // the same two values raises no further validation request. The mappings themselves are
        // handled by the other message.
        const auto& settings = voiceChainNode->getState();
        lastScaleType.store (TVKVoiceChainSettings::readScale (settings).scaleType);
        lastGlobalSynthMode.store (TVKVoiceChainSettings::readGlobalMode (settings));
    }
}

void TVKCarrierProcessorNode::timerCallback()
{
    // The flag is cleared before the work starts, so a change seen while validating raises it
    // again and is served by a later tick. Several requests between two ticks collapse into one.
    if (validationRequested.exchange (false))
        validateIntervalMappings();
}

void TVKCarrierProcessorNode::validateIntervalMappings()
{
    // Semitones also apply while there is no voice chain node to ask.
    auto semitones = true;

    if (voiceChainNode != nullptr)
    {
        const auto& settings = voiceChainNode->getState();
        semitones = TVKVoiceChainSettings::readScale (settings).scaleType == TVKScale::customScaleType ||
                    TVKVoiceChainSettings::readGlobalMode (settings) == TVKVoiceChainReadout::midiInstrument;
    }

    // Mapping index 1 counts in semitones, index 0 in scale degrees.
    const auto k = semitones ? 1 : 0;
    const std::array<std::pair<int, juce::Identifier>, 5> rows { {
        { intervalShiftRow, Keys::oscillatorIntervalShiftCurrentMapping },
        { intervalRow (0), Keys::oscIntervalCurrentMapping[0] },
        { intervalRow (1), Keys::oscIntervalCurrentMapping[1] },
        { intervalRow (2), Keys::oscIntervalCurrentMapping[2] },
        { intervalRow (3), Keys::oscIntervalCurrentMapping[3] },
    } };

    for (const auto& [row, key] : rows)
    {
        auto* parameter = getParameterHandler().getParameter (row);
        // The mapping index goes into the state even for a row that has no parameter.
        getState().setProperty (key, k, nullptr);

        if (parameter == nullptr)
            continue;

        // Read before the mapping is switched and converted through the new range afterwards, so
        // the knob keeps its position and not its interval: 0.5 lands at the middle of a linear
        // range, then snaps to a legal step.
        const auto v = static_cast<double> (parameter->getValue());
        parameter->setCurrentMappingSkipModel (k);
        const auto& range = parameter->getCurrentMapping().range;
        const auto x = juce::jlimit (range.start, range.end, range.snapToLegalValue (range.convertFrom0to1 (v)));
        parameter->setPlainValue (static_cast<float> (x));
    }
}

//==============================================================================
void TVKCarrierProcessorNode::updateProcessorSettings (int numSamples) noexcept
{
    auto& engine = *carrier;
    auto& s = engine.settings;
    TVKScale::Settings scale;
    auto globalMode = 0;
    // These defaults, together with global mode 0, stand for as long as no voice chain has been
    // found.
    std::array<float, TVKVoiceChainReadout::numRows> pitchValues { 1.0f, 0.0f, 0.0f, 0.0f };
    auto glide = false;
    auto snap = 1;

    if (voiceChain != nullptr)
    {
        scale = TVKVoiceChainSettings::readScale (*voiceChain);
        globalMode = voiceChain->globalMode.get();

        for (size_t row = 0; row < pitchValues.size(); ++row)
            pitchValues[row] = voiceChain->parameterValues[row].get();

        glide = voiceChain->glideActive.get();
        snap = voiceChain->snapMode.get();
    }

    // Storing the new pair straight away makes one change raise one request, not one in every
    // block until the timer runs. The unclamped global mode is compared, as the preset-load
    // message also stores it unclamped.
    if (scale.scaleType != lastScaleType.load() || globalMode != lastGlobalSynthMode.load())
    {
        lastScaleType.store (scale.scaleType);
        lastGlobalSynthMode.store (globalMode);
        validationRequested.store (true);
    }

    const auto mode = juce::jlimit (0, 3, globalMode);
    // The skew makes the low end fine: a row at 0.5 gives 2 x 0.5^5 = 0.0625 seconds.
    const auto blur = lpcBlurRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameterValues[blurRow]));
    const auto chromatic = scale.scaleType == TVKScale::customScaleType;
    // The octave rows count in the unit of the intervals: 12 semitones in a chromatic scale, 7
    // degrees otherwise.
    const auto octave = chromatic ? 12 : 7;
    const auto shift = roundToEven (parameterValues[intervalShiftRow]);
    // The sign is dropped and 0 becomes 1, so the range is 1 to 1000. Limiting comes before abs()
    // because the most negative int has no positive counterpart.
    auto bend = std::abs (juce::jlimit (-1000, 1000, pitchBendRangeSemitones.get()));
    if (bend == 0)
        bend = 1;

    // Compared before the settings are overwritten; the result is handed on below to the voices
    // and the effects.
    const auto modeChanged = engine.settings.carrierMode != mode;

    if (modeChanged)
    {
        // The MIDI voices stop at once, without a tail, before the new mode is set and the
        // engine's voices are reset.
        engine.synthesiser.turnOffAllVoices (false);
        s.carrierMode = mode;
        engine.resetVoices (true, false);
        // A freeze that is already on when one of the two resynthesis modes is entered asks for a
        // new capture; entering the other modes leaves the flag alone.
        if (engine.frozen && (mode == TVKCarrierProcessor::pitchTrack || mode == TVKCarrierProcessor::midiTrack))
            s.freezeRecapture = true;
    }

    // Kept before the settings take the new mode further down, because updateSourceData() has to
    // be told whether it changed.
    const auto previousOscillatorMode = s.oscillatorMode;
    auto& retune = s.retunerParameters;
    retune.scale = scale;
    retune.retuneAmount = pitchValues[TVKVoiceChainReadout::retuneAmountRow];
    retune.retuneSpeed = pitchValues[TVKVoiceChainReadout::retuneSpeedRow];
    retune.referenceShift = pitchValues[TVKVoiceChainReadout::referenceNoteShiftRow];
    retune.minimumNoteTime = 0.0f;
    retune.switchHysteresis = 0.0f;
    retune.releaseTime = -1.0;
    retune.returnToUnity = false;
    retune.glideActive = glide;
    retune.glideTime = pitchValues[TVKVoiceChainReadout::glideTimeRow];
    // The limits are wide enough not to matter for ordinary retuning: 1048576 is 2^20, a ratio of
    // twenty octaves.
    retune.minimumRatio = 0.0f;
    retune.maximumRatio = 1048576.0f;
    retune.snapThroughScale = true;
    retune.snapMode = snap;

    s.scaleSettings = scale;
    s.useNoteFlags = true;
    s.chromatic = chromatic;

    for (int k = 0; k < TVKCarrierProcessor::numHarmonyVoices; ++k)
    {
        const auto i = static_cast<size_t> (k);
        s.voiceEnabled[i] = oscEnabled[i].get();
        s.voiceFixed[i] = oscFixedTuningActive[i].get();
        // Each row is rounded on its own before adding, so 1.4 and 1.4 make 2, not 3. With
        // interval 2, shift 1 and octave -1 the result is 2 + 1 - 7 = -4 degrees, or 2 + 1 - 12 =
        // -9 semitones in a chromatic scale.
        s.voiceInterval[i] = roundToEven (parameterValues[static_cast<size_t> (intervalRow (k))]) + shift +
                             octave * roundToEven (parameterValues[static_cast<size_t> (octaveRow (k))]);
        s.voicePan[i] = parameterValues[static_cast<size_t> (panRow (k))];
        s.voiceWeight[i] = parameterValues[static_cast<size_t> (weightRow (k))];
    }

    s.holdIntervals = intervalHoldActive.get();
    s.transposeSemitones = 0.0f;
    s.driftSemitones = parameterValues[driftRow];
    s.referenceShift = retune.referenceShift;
    s.fallbackNoteWhenUnpitched = true;
    s.snapMode = snap;
    s.unvoicedAmount = parameterValues[unvoicedRow];
    s.voicingHoldSeconds = blur;
    s.oscillatorMode = juce::jlimit (1, 15, oscillatorMode.get());
    s.shape = parameterValues[shapeRow];
    s.color = parameterValues[colorRow];
    s.width = parameterValues[widthRow];
    // The MIDI voices take only the common shift; the intervals of the single harmony voices do
    // not reach them.
    s.midiIntervalShift = shift;
    s.pitchBendRange = bend;

    engine.updateSourceData (oscillatorMode.get() != previousOscillatorMode, false);

    switch (mode)
    {
        case TVKCarrierProcessor::midiTrack:
        {
            // The held notes replace the scale for this block. Entries count from the root, so
            // with root 2 a held E, pitch class 4, sets entry 2. Both copies of the scale are
            // changed before setParameters() runs, and both are refilled from the voice chain's
            // scale in the next block.
            const auto root = static_cast<size_t> (juce::jlimit (0, 11, retune.scale.root));
            for (size_t i = 0; i < TVKScale::numNotes; ++i)
            {
                const auto held = engine.isHeldPitchClass (static_cast<int> ((root + i) % TVKScale::numNotes));
                s.scaleSettings.noteActive[i] = held;
                retune.scale.noteActive[i] = held;
            }
            engine.setParameters (numSamples, modeChanged);
            break;
        }
        case TVKCarrierProcessor::pitchTrack:
            engine.setParameters (numSamples, modeChanged);
            break;
        case TVKCarrierProcessor::midiInstrument:
            updateMidiVoices (numSamples, modeChanged);
            break;
        default:
            break;
    }

    // Runs in every mode, also in the one where renderCarrier() returns before the effects, so
    // their settings are current when another mode is chosen.
    engine.effects.applySettings ({ s.oscillatorMode, s.shape, s.color, s.width }, modeChanged);
}

void TVKCarrierProcessorNode::updateMidiVoices (int numSamples, bool modeChanged) noexcept
{
    auto& engine = *carrier;
    const auto& s = engine.settings;
    auto& synth = engine.synthesiser;

    // Synthesiser voice i is paired with engine.voices[i], so the loop stops at the shorter of the
    // two.
    for (int i = 0; i < synth.getNumVoices() && i < TVKCarrierProcessor::numVoices; ++i)
    {
        auto* voice = synth.getVoice (i);
        if (voice == nullptr)
            continue;

        // An idle voice has no sound to smooth, so it takes new values at once, as do all voices
        // after a mode change.
        const auto immediate = modeChanged || ! voice->isActive();
        TVKResynthVoice::Parameters record;
        record.oscillatorMode = s.oscillatorMode;
        record.shape = s.shape;
        record.color = s.color;
        record.width = s.width;
        record.panPosition = 0.0f;
        record.numSamples = numSamples;
        // The record is the same for all voices. The reference shift, interval shift and drift go
        // in through updateRatio() below.
        record.baseFrequency = 220.0f;
        engine.voices[static_cast<size_t> (i)]->setParameters (record, immediate);

        if (auto* midiVoice = dynamic_cast<TVKOrviaMidiSynthVoice*> (voice))
            midiVoice->updateRatio (s.referenceShift, s.midiIntervalShift, s.driftSemitones, immediate);
    }

    // Setting a zone layout releases the notes being played, so it is done only when the bend
    // range really changes.
    if (s.pitchBendRange != engine.appliedPitchBendRange)
    {
        engine.appliedPitchBendRange = s.pitchBendRange;
        juce::MPEZoneLayout layout;
        layout.clearAllZones();
        const auto masterRange = juce::jlimit (0, 96, s.pitchBendRange);
        // The lower zone takes all 15 member channels with 48 semitones of bend per note. The
        // upper zone has no members, so it stays inactive and takes no channels away.
        layout.setLowerZone (15, 48, masterRange);
        layout.setUpperZone (0, 48, masterRange);
        synth.setZoneLayout (layout);
    }
}

//==============================================================================
void TVKCarrierProcessorNode::scanFreeze (const float* freeze, int numSamples) noexcept
{
    if (freeze == nullptr)
        return;

    // Only exactly 1 and -1 are events; other values leave the state alone. The last event wins
    // for the whole block: 1 at sample 10 and -1 at sample 50 leave it unfrozen.
    for (int i = 0; i < numSamples; ++i)
    {
        if (freeze[i] == 1.0f)
            carrier->frozen = true;
        else if (freeze[i] == -1.0f)
            carrier->frozen = false;
    }
}

void TVKCarrierProcessorNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Rendering comes first, so the readout shows the notes of this block and not of the one
    // before.
    renderCarrier (buffer, midi);
    publishReadout();
}

void TVKCarrierProcessorNode::publishReadout() noexcept
{
    const auto& engine = *carrier;
    const auto& display = engine.display;
    readout.inputNote.set (display.inputNote);
    readout.targetNote.set (display.targetNote);
    readout.outputNote.set (display.outputNote);
    readout.inputHz.set (display.inputHz);
    readout.synthMode.set (engine.settings.carrierMode);

    auto held = 0;
    auto sounding = 0;

    // One bit per pitch class, C lowest: C and E held give 1 + 16 = 17.
    for (int pitchClass = 0; pitchClass < TVKCarrierProcessor::numPitchClasses; ++pitchClass)
    {
        held |= engine.isHeldPitchClass (pitchClass) ? 1 << pitchClass : 0;
        sounding |= engine.isSoundingPitchClass (pitchClass) ? 1 << pitchClass : 0;
    }

    readout.heldPitchClasses.set (held);
    readout.soundingPitchClasses.set (sounding);
    publishVocoderSettings();
}

float TVKCarrierProcessorNode::appliedRowValue (int row, float fallback) noexcept
{
    auto& handler = getParameterHandler();
    const auto* parameter = handler.getParameter (row);

    if (parameter == nullptr)
        return fallback;

    // A row without modulation gives the current point of its ramp, not the target, so readers
    // follow the smoothing.
    const auto normalised =
        handler.rowHasModulation (row) ? handler.getModulatedValue (row) : parameter->getRampCurrent();
    const auto plain = parameter->convertToPlain (std::clamp (normalised, 0.0f, 1.0f));
    // A NaN passes through std::clamp unchanged, so the result is checked as well.
    return std::isfinite (plain) ? plain : fallback;
}

void TVKCarrierProcessorNode::publishVocoderSettings() noexcept
{
    // The row's plain value is itself a 0..1 position, which the blur range then turns into
    // seconds.
    readout.blurSeconds.set (lpcBlurRange.convertFrom0to1 (std::clamp (appliedRowValue (blurRow, 0.0f), 0.0f, 1.0f)));

    for (int k = 0; k < TVKCarrierReadout::numVoices; ++k)
    {
        const auto i = static_cast<size_t> (k);
        readout.voiceEnabled[i].set (oscEnabled[i].get());
        readout.voiceWeight[i].set (appliedRowValue (weightRow (k), 1.0f));
        readout.voicePan[i].set (appliedRowValue (panRow (k), 0.0f));
    }
}

void TVKCarrierProcessorNode::renderCarrier (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto n = buffer.getNumSamples();
    // Comes before the early return, so mode and scale changes are noticed even in a block that
    // renders nothing.
    updateProcessorSettings (n);

    // At least six channels are needed, since the freeze events sit in channel 5; with fewer the
    // buffer is left as it came.
    if (buffer.getNumChannels() <= freezeInputChannel || n < 1)
        return;

    auto& engine = *carrier;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto* freeze = buffer.getReadPointer (freezeInputChannel);

    switch (engine.settings.carrierMode)
    {
        case TVKCarrierProcessor::pitchTrack:
        case TVKCarrierProcessor::midiTrack:
            // Only "MIDI Track" passes the block's notes on; "Pitch Track" gets an empty buffer,
            // so incoming MIDI has no effect there.
            engine.renderResynthesis (left, right, buffer.getReadPointer (pitchInputChannel), buffer.getReadPointer (2),
                                      buffer.getReadPointer (3), freeze,
                                      engine.settings.carrierMode == TVKCarrierProcessor::midiTrack ? midi : emptyMidi,
                                      n);
            break;
        case TVKCarrierProcessor::midiInstrument:
        {
            scanFreeze (freeze, n);
            // Wraps channels 0 and 1 without copying. They still hold the sidechain, and the
            // synthesiser adds to what it finds, so they are cleared first.
            float* channels[] = { left, right };
            juce::AudioBuffer<float> output (channels, 2, n);
            output.clear();
            engine.synthesiser.renderNextBlock (output, midi, 0, n);

            // Built afresh in each block. A voice still ringing out after its key was released has
            // the key state off and is not counted; one held by the sustain pedal is.
            std::array<bool, TVKCarrierProcessor::numPitchClasses> sounding {};
            for (int i = 0; i < engine.synthesiser.getNumVoices(); ++i)
                if (auto* voice = engine.synthesiser.getVoice (i); voice != nullptr && voice->isActive())
                    if (const auto note = voice->getCurrentlyPlayingNote(); note.keyState != juce::MPENote::off)
                        sounding[static_cast<size_t> (note.initialNote % 12)] = true;
            engine.setSoundingPitchClasses (sounding);
            break;
        }
        default:
            scanFreeze (freeze, n);
            // The sidechain is already in channels 0 and 1, so filtering it in place is the whole
            // job, and returning here skips the effects.
            engine.tiltShelf.processBlock (left, right, n);
            return;
    }

    engine.effects.processBlock (left, right, n);
}
