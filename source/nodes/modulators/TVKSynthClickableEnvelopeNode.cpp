/*
 * Plays a drawn curve as a modulation source, with one curve for the node and one more per voice.
 * Each block refreshes rate, mode and level, renders the table again if the drawing needs it, and
 * then reads the node's curve; voices read their own curves through the installed hooks, sharing
 * the table but keeping separate phases. The trigger mode decides whether phases follow the song
 * position or restart on notes. The song position is applied at a full pull and on reset, and
 * between those the phase runs on by the samples of each block. The drawing is kept in the node
 * state as numbered point properties.
 */
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKNodePropertyKeys.h"
#include "dsp/TVKTempoSync.h"
#include "nodes/modulators/TVKVoicedModulationInfo.h"

namespace
{
namespace Keys = TVKConstants::ClickableEnvelopeKeys;

enum Row
{
    rateRow = 0,
    levelRow
};

juce::Identifier indexed (const juce::String& prefix, int index)
{
    return prefix + juce::String (index);
}

/** A stored count or grid value as an int; anything that is not a finite number reads as `fallback`. */
int storedInt (const juce::ValueTree& tree, const juce::Identifier& key, int fallback, int low, int high)
{
    const auto stored = tree.getProperty (key, fallback);
    const auto value = static_cast<double> (stored);

    // The fallback is clamped as well, so the result lies within low and high on either path.
    if (! std::isfinite (value))
        return juce::jlimit (low, high, fallback);

    return juce::jlimit (low, high, TVKModulationSourceNode::roundToIndex (value));
}
} // namespace

TVKSynthClickableEnvelopeNode::TVKSynthClickableEnvelopeNode (int nodeNumber, TVKProcessorInterface* processorInterface)
    : TVKModulationSourceNode (nodeNumber, nodeKind, 0, 1, processorInterface)
{
    bindStateValues();
    installVoiceHooks();
}

TVKSynthClickableEnvelopeNode::~TVKSynthClickableEnvelopeNode()
{
    voiceCurves.clear();
}

void TVKSynthClickableEnvelopeNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKModulationSourceNode::prepareToPlay (sampleRate, maximumBlockSize);
    curve.prepare (static_cast<float> (sampleRate), static_cast<float> (maximumBlockSize));
    finishPrepare();
}

void TVKSynthClickableEnvelopeNode::storeStateToTree()
{
    writeCurvesToTree (state);
}

void TVKSynthClickableEnvelopeNode::validateLoadedState (bool fromHostSession)
{
    readCurvesFromTree();
    TVKModulationSourceNode::validateLoadedState (fromHostSession);
}

void TVKSynthClickableEnvelopeNode::applyParametersImmediately()
{
    // Comes first because it sets the rateHz that the alignment multiplies by, and, being forced,
    // renders the table before a value is read from it.
    applyCurveSettings (true);

    if (triggerMode.get() == loopOnHost)
        alignToHostTimeline();

    // Read after the alignment and with a length of 0, since no block is being rendered here.
    setOutputValue (curve.getNextValue (0));
}

void TVKSynthClickableEnvelopeNode::resetState (bool)
{
    // Uses the rateHz of the last applyCurveSettings call; the rate is not worked out again here.
    if (triggerMode.get() == loopOnHost)
        alignToHostTimeline();
}

void TVKSynthClickableEnvelopeNode::bindStateValues()
{
    state.setProperty (Keys::triggerMode, loopOnHost, nullptr);
    triggerMode.referTo (state, Keys::triggerMode, loopOnHost);
    state.setProperty (Keys::envelopeName, defaultEnvelopeName, nullptr);
    envelopeName.referTo (state, Keys::envelopeName, defaultEnvelopeName);
    stateValuesUpdated();
}

//==============================================================================
void TVKSynthClickableEnvelopeNode::writeCurvesToTree (juce::ValueTree& tree)
{
    const auto points = curve.getPoints();

    // ValueTree compares the underlying node, not the contents, so this asks whether another tree
    // is being written. The node's own state already holds the name.
    if (tree != state)
        tree.setProperty (Keys::envelopeName, state.getProperty (Keys::envelopeName), nullptr);

    // The count decides how many points are valid. Going from five points to three leaves the
    // properties of points 3 and 4 behind, but the reader stops at the count.
    tree.setProperty (numPointsKey, points.size(), nullptr);

    for (int i = 0; i < points.size(); ++i)
    {
        const auto& point = points.getReference (i);
        tree.setProperty (indexed (endPointXPrefix, i), static_cast<double> (point.x), nullptr);
        tree.setProperty (indexed (endPointYPrefix, i), static_cast<double> (point.y), nullptr);
        tree.setProperty (indexed (controlPointXPrefix, i), static_cast<double> (point.controlX), nullptr);
        tree.setProperty (indexed (controlPointYPrefix, i), static_cast<double> (point.controlY), nullptr);
    }

    tree.setProperty (horizontalGridKey, curve.getHorizontalGridDivisions(), nullptr);
    tree.setProperty (verticalGridKey, curve.getVerticalGridDivisions(), nullptr);
}

void TVKSynthClickableEnvelopeNode::readCurvesFromTree()
{
    // The grid first: a drawing written back below carries the stored grid, not the last one.
    curve.setHorizontalGridDivisions (storedInt (state, horizontalGridKey,
                                                 TVKClickableWavetable::defaultHorizontalGridDivisions,
                                                 minGridDivisions, maxGridDivisions));
    curve.setVerticalGridDivisions (storedInt (state, verticalGridKey,
                                               TVKClickableWavetable::defaultVerticalGridDivisions, minGridDivisions,
                                               maxGridDivisions));

    // A stored count beyond the points present would read absent points as zeros.
    const auto stored = storedInt (state, numPointsKey, 0, 0, maxStoredPoints);
    int numPoints = 0;

    // A stored count of 10 with end points 0 to 3 present yields 4. The scan stops at the first
    // gap, so points after a missing index are ignored.
    while (numPoints < stored && state.hasProperty (indexed (endPointXPrefix, numPoints)))
        ++numPoints;

    // A curve needs at least two points to span a segment. The default shape is written back so
    // that the state matches what is played.
    if (numPoints < 2)
    {
        curve.resetToDefaultShape();
        writeCurvesToTree (state);
    }
    else
    {
        // Only the end point's x is known to exist from the scan above; a missing y or control
        // coordinate reads as 0.
        const auto read = [this] (const juce::String& prefix, int i)
        { return static_cast<float> (static_cast<double> (state.getProperty (indexed (prefix, i), 0.0))); };

        juce::Array<TVKClickableWavetablePoint> points;
        points.ensureStorageAllocated (numPoints);

        for (int i = 0; i < numPoints; ++i)
            points.add ({ read (endPointXPrefix, i), read (endPointYPrefix, i), read (controlPointXPrefix, i),
                          read (controlPointYPrefix, i), 0 });

        curve.setPoints (std::move (points));
    }
}

//==============================================================================
void TVKSynthClickableEnvelopeNode::applyCurveSettings (bool force) noexcept
{
    auto rate = parameterValues[rateRow];

    // Mapping 0 gives the rate directly in cycles per second. With any later mapping the value is
    // a tempo division index, which may be fractional under modulation and is therefore rounded.
    if (getMappingIndex (rateRow) > 0)
    {
        // One cycle per division.
        const auto seconds = syncDivisionToSecondsInverted (1.0, roundToIndex (static_cast<double> (rate)),
                                                            static_cast<double> (getEffectiveBpm()));
        // Turns the length of a cycle into a frequency: 0.5 seconds become 2 Hz. A length of 0 or
        // less gives rate 0 instead of a division by zero.
        rate = seconds > 0.0 ? static_cast<float> (1.0 / seconds) : 0.0f;
    }

    // Kept in a member because alignToHostTimeline also needs it outside this method. Infinity and
    // NaN become 0 so that they cannot reach a phase.
    rateHz = std::isfinite (rate) ? rate : 0.0f;

    const auto mode = triggerMode.get();
    TVKClickableWavetable::PlaybackSettings settings;
    settings.rate = static_cast<double> (rateHz);
    // Only oneShotOnNotes plays once; every other stored mode loops.
    settings.playMode = mode == oneShotOnNotes ? TVKClickableWavetable::oneShotMode : TVKClickableWavetable::loopMode;
    settings.level = parameterValues[levelRow];
    curve.playback = settings;

    // The handler's voice count and the number of curves can differ, so the smaller one bounds the
    // loops: 8 voices with 4 curves give 4, and a negative count gives 0.
    const auto numVoices =
        std::min (static_cast<size_t> (std::max (0, getVoicedModsHandler().numVoices)), voiceCurves.size());

    // Done on every call, so rate and level changes reach sounding voices without touching their
    // phases or rendering a table.
    for (size_t voice = 0; voice < numVoices; ++voice)
        voiceCurves[voice]->playback = settings;

    if (force || curve.needsGeneration())
    {
        // Inside the graph's render this is the audio thread.
        if (getRenderGate().isRenderingOnThisThread())
            curve.generateLiveWavetableOnAudioThread();
        else
            curve.generateLiveWavetable();

        // The voices must be handed the table again after it is rendered, or they would go on with
        // what they were given before.
        for (size_t voice = 0; voice < numVoices; ++voice)
            voiceCurves[voice]->setTableData (curve.getTable(), settings);
    }
}

void TVKSynthClickableEnvelopeNode::alignToHostTimeline() noexcept
{
    // At 2.25 seconds and 2 Hz the position is 4.5 cycles, so the phase is 0.5.
    const auto phase = wrapPhase (getHostPositionSeconds() * static_cast<double> (rateHz));
    curve.phase = phase;

    // Covers every allocated voice curve, not only those within the handler's current voice count.
    for (auto& voiceCurve : voiceCurves)
        voiceCurve->phase = phase;
}

float TVKSynthClickableEnvelopeNode::computeBlockValue (juce::AudioBuffer<float>& buffer,
                                                        juce::MidiBuffer& midi) noexcept
{
    // Has to precede the read below, so that this block plays with its own parameter values and an
    // up-to-date table.
    applyCurveSettings (false);

    const auto mode = triggerMode.get();

    // Applies only without voices; otherwise voiceNoteOn does the restarting. The note's offset
    // inside the block is not used: the whole block starts from phase 0.
    if (getVoicedModsHandler().numVoices == 0 && (mode == loopOnNotes || mode == oneShotOnNotes) && hasNoteOn (midi))
        curve.phase = 0.0;

    return curve.getNextValue (buffer.getNumSamples());
}

//==============================================================================
void TVKSynthClickableEnvelopeNode::installVoiceHooks()
{
    auto& voiced = getVoicedModsHandler();
    auto* node = this;

    // Gives null for a voice without a curve, which the hooks take as a reason to do nothing.
    const auto voiceCurve = [node] (int voice) -> TVKClickableWavetable*
    {
        return voice >= 0 && static_cast<size_t> (voice) < node->voiceCurves.size()
                   ? node->voiceCurves[static_cast<size_t> (voice)].get()
                   : nullptr;
    };

    voiced.setVoiceCount = [node] (int count)
    {
        const auto size = static_cast<size_t> (std::max (0, count));

        // An unchanged count keeps the curves and their phases. Any other count replaces all of
        // them, and the new ones need prepareVoices before they play.
        if (node->voiceCurves.size() == size)
            return;

        node->voiceCurves.clear();

        for (size_t voice = 0; voice < size; ++voice)
            node->voiceCurves.push_back (std::make_unique<TVKClickableWavetable>());
    };

    voiced.prepareVoices = [node]
    {
        // Rate and block size come from the node's curve, so that curve has to be prepared before
        // this hook runs.
        for (auto& each : node->voiceCurves)
            each->prepare (node->curve.sampleRate, node->curve.maxBlockSize);
    };

    // The node's own table is rendered on the audio thread, where the voices run too.
    voiced.voiceNoteOn = [node, voiceCurve] (int voice, const juce::MPENote&, const TVKVoiceNoteOnState& noteOn)
    {
        auto* own = voiceCurve (voice);

        if (own == nullptr)
            return;

        // Needed at each note-on, because a curve created since the last table rendering has not
        // been given a table yet.
        own->setTableData (node->curve.getTable(), node->curve.playback);

        // Without a retrigger the voice continues from the phase it already has.
        if (noteOn.retriggerVoice)
        {
            // The clamp maps a stored mode outside the known range to the nearest end, so a value
            // below loopOnHost is treated as loopOnHost.
            if (juce::jlimit (loopOnHost, oneShotOnNotes, node->triggerMode.get()) == loopOnHost)
            {
                own->phase = node->curve.phase;
            }
            else
            {
                // The node's curve restarts along with the voice, so the node's own output follows
                // the latest retriggered note.
                node->curve.phase = 0.0;
                own->phase = 0.0;
            }
        }

        // Read after the phase is settled, so both tables hold the note's starting value before
        // its first block is rendered.
        const auto value = own->getNextValue (0);
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.heldValues, voice, value);
        setVoiceValue (tables.lastValues, voice, value);
    };

    voiced.voiceNoteReleased = [] (int, const juce::MPENote&) {};
    voiced.voiceNoteChanged = [] (int, const juce::MPENote&) {};

    voiced.voiceBlockValue = [node, voiceCurve] (int voice, const TVKNoteLevelModulationInfo& info)
    {
        auto* own = voiceCurve (voice);

        if (own == nullptr)
            return;

        // Each voice reads its curve with the sample count of the info it is given, independently
        // of the node's curve.
        const auto value = own->getNextValue (info.numSamples);
        auto& tables = node->getVoicedModsHandler();
        setVoiceValue (tables.valuesThisBlock, voice, value);
        setVoiceValue (tables.lastValues, voice, value);
    };

    voiced.copyVoice = [voiceCurve] (int from, int to)
    {
        auto* source = voiceCurve (from);
        auto* target = voiceCurve (to);

        if (source == nullptr || target == nullptr)
            return;

        // Phase and settings are enough for the target to carry on where the source is. The table
        // is not copied, since voices receive theirs from the node's curve.
        target->phase = source->phase;
        target->playback = source->playback;
    };
}
