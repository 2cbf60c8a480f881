/*
 * Turns a pitch signal into a group of resynthesised harmony voices. setParameters hands the
 * settings to the retuner, the harmoniser, the level smoothers and the voices; renderResynthesis
 * then works through the block in chunks, from held pitch to correction ratio, from there to a
 * frequency per voice, and last to the summed audio. An unvoiced or absent pitch travels along as
 * -1, and gates and levels decide where a voice sounds. MIDI tracking edits the note flags inside
 * the settings and passes them to both scales, so retuner and harmoniser agree on the notes.
 */
#include "nodes/carrier/TVKCarrierProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"

namespace
{
constexpr int numSynthVoices = TVKCarrierProcessor::numVoices;

/** The content formats in the processor's order. The engine keeps its own
    manager: its loader thread may still decode while the processor's managers
    are being torn down around the graph. */
std::unique_ptr<juce::AudioFormatManager> makeContentFormats()
{
    auto formats = std::make_unique<juce::AudioFormatManager>();
    TVKStandardAudioFormats::registerAll (*formats);
    // The format manager takes ownership of each format registered here.
    formats->registerFormat (new TVKTolvaneWavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat), false);
    formats->registerFormat (new TVKTolvaneMP3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format), false);
    return formats;
}

/** count steps of a smoother; a settled one is its target throughout. */
void fillFromSmoother (TVKParameterSmoother& smoother, float* out, int count) noexcept
{
    if (! smoother.isSmoothing())
    {
        std::fill (out, out + count, smoother.getTargetValue());
        return;
    }

    for (int t = 0; t < count; ++t)
        out[t] = smoother.getNextValue();
}

// Gives a fractional MIDI note, 440 Hz being 69 and 880 Hz 81. The frequency must be above 0,
// which the callers check first.
float noteOfHz (float hz) noexcept
{
    return 12.0f * std::log2 (hz / 440.0f) + 69.0f;
}

/** 2 to the x, where the settings mostly give exactly 0. */
// Element by element in line: the library's compare of these few bytes is a call every block.
template <typename T, size_t N>
bool sameElements (const std::array<T, N>& a, const std::array<T, N>& b) noexcept
{
    auto same = true;

    for (size_t i = 0; i < N; ++i)
        same = same && a[i] == b[i];

    return same;
}

// Skips the power for an exact 0, whose result is 1 anyway. An octave of transposition arrives as
// 12 / 12 = 1 and gives the ratio 2.
float exp2OrOne (float x) noexcept
{
    return x == 0.0f ? 1.0f : std::exp2 (x);
}
} // namespace

TVKCarrierProcessor::TVKCarrierProcessor (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), ownFormats (makeContentFormats())
{
    // The source data works with these formats, so they have to exist before it.
    sourceData = std::make_unique<TVKCarrierSourceData> (*ownFormats);

    for (int i = 0; i < numVoices; ++i)
        voices[static_cast<size_t> (i)] = std::make_shared<TVKResynthVoice> (i, processorInterface);

    synthesiser.setCurrentPlaybackSampleRate (44100.0);

    // The synthesiser's voices wrap the same resynthesis voices that renderResynthesis plays, so
    // both ways of playing share the voices' state.
    for (int i = 0; i < numSynthVoices && synthesiser.getNumVoices() < numSynthVoices; ++i)
        synthesiser.addVoice (new TVKOrviaMidiSynthVoice (voices[static_cast<size_t> (i)]));

    // Lets MIDI events split the synthesiser's rendering down to single samples.
    synthesiser.setMinimumRenderingSubdivisionSize (1, false);
    voicedGate.setTimes (0.005f, 0.05f, 0.0f);
    midiGate.setTimes (0.001f, 0.01f, 0.0f);
}

TVKCarrierProcessor::~TVKCarrierProcessor()
{
    // The wrappers built on the shared voices go first; the voices themselves are then released in
    // reverse order of creation.
    synthesiser.clearVoices();

    for (auto it = voices.rbegin(); it != voices.rend(); ++it)
        it->reset();
}

void TVKCarrierProcessor::setSoundingPitchClasses (const std::array<bool, numPitchClasses>& flags) noexcept
{
    soundingPitchClasses = flags;
}

//==============================================================================
void TVKCarrierProcessor::prepare (float newSampleRate, float newMaxBlockSize)
{
    TVKDSPBase<5>::prepare (newSampleRate, newMaxBlockSize);

    for (auto& voice : voices)
        voice->prepare (newSampleRate, newMaxBlockSize);

    synthesiser.setCurrentPlaybackSampleRate (static_cast<double> (newSampleRate));

    for (int i = 0; i < synthesiser.getNumVoices(); ++i)
        if (auto* voice = dynamic_cast<TVKOrviaMidiSynthVoice*> (synthesiser.getVoice (i)))
            voice->prepare (newSampleRate, newMaxBlockSize);

    // The retuner and the harmoniser work one sample at a time.
    retuner.prepare (newSampleRate, newMaxBlockSize);
    harmonizer.prepare (newSampleRate, newMaxBlockSize);

    tiltShelf.prepare (newSampleRate, newMaxBlockSize);
    effects.prepare (newSampleRate, newMaxBlockSize);
    tiltShelf.lowShelf.setParameters (5, 105.40933f, 0.35355338f, 0.0f, -32.0f, true);
    tiltShelf.highShelf.setParameters (6, 3794.7358f, 0.35355338f, 0.0f, 32.0f, true);

    inputLevelFollower.setSampleRate (newSampleRate);
    inputLevelFollower.reset();
    // The follower's release coefficient depends on the sample rate. A hold time of -1 differs
    // from the usual settings, so the next setParameters works the coefficient out again.
    lastFollowerHold = -1.0f;
    // A freeze may look for a voiced pitch for a tenth of a second, 4800 samples at 48 kHz.
    captureLimit = static_cast<int> (std::lround (0.1 * static_cast<double> (newSampleRate)));
    voicedGate.setSampleRate (static_cast<double> (newSampleRate));
    midiGate.setSampleRate (static_cast<double> (newSampleRate));

    updateSourceData (false, true);
    resetVoices (true, true);
}

void TVKCarrierProcessor::updateSourceData (bool oscillatorModeChanged, bool force)
{
    // The sources exist for modes 1 to 15, so a mode of 0 loads those of mode 1.
    const auto mode = juce::jlimit (1, 15, settings.oscillatorMode);

    if (force)
        sourceData->prepare (static_cast<double> (sampleRate), mode);
    else
        sourceData->update (mode, oscillatorModeChanged);

    // Sample and table are passed on only when the source data has a new pair, and then to all
    // voices together, so that none keeps playing the old one.
    if (sourceData->takeNewSources (sample, table))
        for (auto& voice : voices)
            voice->setSources (sample, table);
}

//==============================================================================
std::array<float, TVKCarrierProcessor::numHarmonyVoices>
TVKCarrierProcessor::voiceLevels (const std::array<bool, numHarmonyVoices>& enabled,
                                  const std::array<float, numHarmonyVoices>& weights) noexcept
{
    // Turns the weights into gains on a 24 dB scale, then scales them to a constant total power.
    // Two enabled voices at weight 1 get 0.707 each, while a single voice ends at 1 even with
    // weight 0.5, because only the balance between voices survives. Disabled voices stay at 0.
    std::array<float, numHarmonyVoices> levels {};
    auto sumOfSquares = 0.0f;

    for (size_t k = 0; k < levels.size(); ++k)
    {
        if (! enabled[k])
            continue;

        const auto x = weights[k] * 24.0f - 24.0f;

        // Written as a negation so that a NaN weight is skipped too, and does not spread to the
        // other voices through the sum.
        if (! (x > -23.999f))
            continue;

        auto g = std::pow (10.0f, 0.05f * x);
        // The lowest 6 dB fade linearly to zero, so a weight moving towards 0 does not end in a
        // step: at -21 dB the gain of 0.089 is halved to about 0.045.
        if (x < -17.999f)
            g *= (x + 23.999f) / 6.0f;

        levels[k] = g;
        sumOfSquares += g * g;
    }

    // With all voices off or nearly silent there is nothing to balance, and the division would
    // blow up.
    if (sumOfSquares > 1.0e-6f)
    {
        const auto scale = 1.0f / std::sqrt (sumOfSquares);
        for (auto& level : levels)
            level *= scale;
    }

    return levels;
}

void TVKCarrierProcessor::applyScaleToHarmonizer() noexcept
{
    auto& cache = harmonizer.configuration;

    // The cache holds the settings as they came in, not the scale derived below, so this
    // comparison stays valid when the note flags are replaced by a pattern.
    if (cache.scale == settings.scaleSettings && cache.useNoteFlags == settings.useNoteFlags)
        return;

    auto scale = settings.scaleSettings;
    // Without flags of its own the scale takes the pattern of its type; a type outside the table
    // allows all notes.
    if (! settings.useNoteFlags)
    {
        if (scale.scaleType >= 0 && scale.scaleType < TVKScale::numScaleTypes)
            scale.noteActive = TVKScale::kScalePatterns[static_cast<size_t> (scale.scaleType)];
        else
            scale.noteActive.fill (true);
    }

    // The snap mode is a setting of its own and is carried over the exchange of the scale
    // settings.
    const auto snap = harmonizer.scale.snapMode;
    harmonizer.scale.setSettings (scale);
    harmonizer.scale.snapMode = snap;
    cache.scale = settings.scaleSettings;
    cache.useNoteFlags = settings.useNoteFlags;
    harmonizer.dirty = true;
}

void TVKCarrierProcessor::setParameters (int numSamples, bool immediate) noexcept
{
    // The drift ramps are not reached by setSmoothed, so the choice between jump and ramp is made
    // here for them.
    const auto jump = immediate || ! smoothParameters;
    retuner.setParameters (settings.retunerParameters, immediate);
    applyScaleToHarmonizer();
    harmonizer.scale.snapMode = juce::jlimit (0, 2, settings.snapMode);

    harmonizer.setSmoothed (0, exp2OrOne (settings.transposeSemitones / 12.0f), immediate);
    auto& cache = harmonizer.configuration;

    for (size_t k = 0; k < static_cast<size_t> (numHarmonyVoices); ++k)
    {
        auto& drift = harmonizer.drift[k];
        // The drift value scales a range in semitones: with a range of 12, a value of 1 aims at
        // the ratio 2 and a value of -1 at 0.5.
        drift.setTarget (exp2OrOne (drift.value * settings.driftSemitones / 12.0f), jump);

        if (settings.voiceFixed[k])
            drift.value = drift.initialValue;

        // A voice that switches between fixed and following jumps to its new ratio instead of
        // gliding there. The comparison needs the old flags, which are overwritten further down.
        if (settings.voiceFixed[k] != cache.fixed[k])
            harmonizer.voiceRatio[k].jumpNext = true;
    }

    // These settings decide the voices' targets, so a change in one of them asks for new targets
    // even while the sung note stays the same. The test must run before the cache takes the new
    // values.
    if (cache.referenceShift != settings.referenceShift || ! sameElements (cache.interval, settings.voiceInterval) ||
        cache.holdIntervals != settings.holdIntervals || ! sameElements (cache.fixed, settings.voiceFixed) ||
        cache.chromatic != settings.chromatic || ! sameElements (cache.enabled, settings.voiceEnabled))
        harmonizer.dirty = true;

    cache.chromatic = settings.chromatic;
    cache.enabled = settings.voiceEnabled;
    cache.fixed = settings.voiceFixed;
    cache.interval = settings.voiceInterval;
    cache.holdIntervals = settings.holdIntervals;
    cache.transposeSemitones = settings.transposeSemitones;
    cache.driftSemitones = settings.driftSemitones;
    cache.referenceShift = settings.referenceShift;
    cache.fallbackNoteWhenUnpitched = settings.fallbackNoteWhenUnpitched;

    // While intervals are held, the harmoniser keeps the ones it had when holding began; otherwise
    // they follow the settings.
    if (! settings.holdIntervals)
        harmonizer.heldInterval = settings.voiceInterval;

    setSmoothed (0, settings.unvoicedAmount, immediate);

    // The levels and base frequencies are the same every block while their settings are.
    if (! levelsValid || ! sameElements (settings.voiceEnabled, levelsEnabled) || settings.voiceWeight != levelsWeight)
    {
        levelOfVoice = voiceLevels (settings.voiceEnabled, settings.voiceWeight);
        levelsEnabled = settings.voiceEnabled;
        levelsWeight = settings.voiceWeight;
        levelsValid = true;
    }

    for (size_t k = 0; k < static_cast<size_t> (numHarmonyVoices); ++k)
    {
        auto& level = smoothers[k + 1];
        // Looks at the level before its new target is set. A voice just switched off still has a
        // target above 0 here, so it keeps getting settings through its fade-out and counts as
        // silent only once the fade has settled.
        const auto silent = ! settings.voiceEnabled[k] && ! level.isSmoothing() && ! (level.getTargetValue() > 0.0f);

        // A disabled voice that has faded out renders nothing: its settings wait until it
        // returns, and then jump, under its fade-in. A mode change still reaches it at once,
        // so that its restart happens when it would have.
        if (silent && settings.oscillatorMode == voices[k]->getParameters().oscillatorMode)
        {
            voiceSettingsWaiting[k] = true;
            setSmoothed (static_cast<int> (k) + 1, levelOfVoice[k], immediate);
            continue;
        }

        // A voice that comes back takes all the settings it missed in one jump.
        const auto jumpVoice = immediate || voiceSettingsWaiting[k];
        voiceSettingsWaiting[k] = false;
        const auto note = harmonizer.baseNote (settings.voiceInterval[k]);

        // Saves the power while note and shift stay the same. Note 69 without shift gives 440 Hz,
        // note 81 gives 880 Hz.
        if (note != baseNoteOf[k] || settings.referenceShift != baseShiftOf[k])
        {
            baseNoteOf[k] = note;
            baseShiftOf[k] = settings.referenceShift;
            baseFrequencyOf[k] =
                440.0f * std::exp2 ((static_cast<float> (note) + settings.referenceShift - 69.0f) / 12.0f);
        }

        TVKResynthVoice::Parameters record;
        record.oscillatorMode = settings.oscillatorMode;
        record.shape = settings.shape;
        record.color = settings.color;
        record.width = settings.width;
        record.panPosition = settings.voicePan[k];
        record.numSamples = numSamples;
        record.baseFrequency = baseFrequencyOf[k];
        voices[k]->setParameters (record, jumpVoice);
        setSmoothed (static_cast<int> (k) + 1, levelOfVoice[k], immediate);
    }

    if (settings.voicingHoldSeconds != lastFollowerHold)
    {
        lastFollowerHold = settings.voicingHoldSeconds;
        inputLevelFollower.mode = 2;
        inputLevelFollower.attackCoefficient = 0.0f;
        // The release lasts the hold time plus 25 ms: without hold that is 1200 samples at 48 kHz
        // and a coefficient of exp (-1 / 1200), about 0.9992. A length of 0 or less would break
        // the division, so it releases at once.
        const auto samples = (settings.voicingHoldSeconds + 0.025f) * sampleRate;
        inputLevelFollower.releaseCoefficient = samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
    }

    voicedGate.setTimes (0.005f, 0.05f, settings.voicingHoldSeconds);
    midiGate.setTimes (0.001f, 0.01f, 0.0f);
}

//==============================================================================
void TVKCarrierProcessor::resetVoices (bool clearHeldNotes, bool clearFreeze) noexcept
{
    // The carrier settings stay as they are; what goes is the running state of pitch, gates,
    // retuner and harmoniser. Held notes and the freeze are cleared only on request, so a reset in
    // the middle of a performance can keep them.
    heldPitch = -1.0f;
    lastInputLevel = 0.0f;
    inputLevelFollower.reset();
    voicedGate.reset();
    midiGate.reset();
    retuner.reset();
    harmonizer.reset();

    if (clearFreeze)
        frozen = false;

    const auto mode = settings.carrierMode;

    if (mode == midiInstrument)
    {
        synthesiser.turnOffAllVoices (true);
        setSoundingPitchClasses ({});
    }

    if (clearHeldNotes)
    {
        heldNotes.fill (false);
        heldPitchClasses.fill (false);

        // In this mode the held keys are the scale, so forgetting them must empty the note flags
        // in both settings and reach retuner and harmoniser at once.
        if (mode == midiTrack)
        {
            settings.retunerParameters.scale.noteActive.fill (false);
            settings.scaleSettings.noteActive.fill (false);
            retuner.setScale (settings.retunerParameters.scale);
            applyScaleToHarmonizer();
        }
    }

    // The two tracking modes keep their last display values.
    if (mode == pitchTrack || mode == midiTrack)
        return;

    display = {};
}

void TVKCarrierProcessor::setNoteFlag (int pitchClass, bool on) noexcept
{
    const auto root = settings.retunerParameters.scale.root;
    // The flags count from the scale's root, not from C. With root 9, pitch class 2 gives -7,
    // which the added 12 turns into index 5; without it the index would be negative.
    const auto r = static_cast<size_t> (((pitchClass - root) % 12 + 12) % 12);
    settings.retunerParameters.scale.noteActive[r] = on;
    settings.scaleSettings.noteActive[r] = on;
}

void TVKCarrierProcessor::handleMidiEvent (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes < 3)
        return;

    // Masking off the low four bits drops the channel, so notes from all channels count together.
    const auto status = event.data[0] & 0xF0;
    const auto number = event.data[1] & 0x7F;
    auto changed = false;

    if (status == 0x90 && event.data[2] > 0)
    {
        heldNotes[static_cast<size_t> (number)] = true;
        const auto pc = number % 12;
        // Only the first key of a pitch class changes the scale; the same note in another octave
        // is merely remembered in heldNotes.
        if (! heldPitchClasses[static_cast<size_t> (pc)])
        {
            heldPitchClasses[static_cast<size_t> (pc)] = true;
            setNoteFlag (pc, true);
            changed = true;
        }
    }
    else if (status == 0x80 || status == 0x90)
    {
        heldNotes[static_cast<size_t> (number)] = false;
        const auto pc = number % 12;
        auto stillHeld = false;
        // Releasing a key ends its pitch class only when no other octave holds it: with 60 and 72
        // down, releasing 60 changes nothing. A note-on with velocity 0 lands here as a release.
        for (int note = pc; note < numMidiNotes; note += 12)
            stillHeld = stillHeld || heldNotes[static_cast<size_t> (note)];

        if (stillHeld != heldPitchClasses[static_cast<size_t> (pc)])
        {
            heldPitchClasses[static_cast<size_t> (pc)] = stillHeld;
            setNoteFlag (pc, stillHeld);
            changed = true;
        }
    }
    else if (status == 0xB0 && (number == 120 || number == 123))
    {
        heldNotes.fill (false);
        heldPitchClasses.fill (false);
        settings.retunerParameters.scale.noteActive.fill (false);
        settings.scaleSettings.noteActive.fill (false);
        changed = true;
    }

    // Both scales are updated together, and only on a real change, since a new scale makes the
    // harmoniser work out its targets again.
    if (changed)
    {
        retuner.setScale (settings.retunerParameters.scale);
        applyScaleToHarmonizer();
    }
}

void TVKCarrierProcessor::renderResynthesis (float* outLeft, float* outRight, const float* pitchIn,
                                             const float* modulatorLeft, const float* modulatorRight,
                                             const float* freezeIn, const juce::MidiBuffer& midi,
                                             int numSamples) noexcept
{
    // An empty block must leave here: the code below reads the last sample of each chunk.
    if (numSamples < 1)
        return;

    const auto trackMidi = settings.carrierMode == midiTrack;
    // The iterator lives across chunks, so events are met in order over the whole block.
    auto event = midi.cbegin();
    const auto eventsEnd = midi.cend();
    auto ratio = 1.0f;
    auto lastPitchIn = -1.0f;

    // Per chunk: first the pitch, gates and levels of every sample, then each
    // voice renders its stretches (voices share no state with that control).
    // Every row is written before it is read (a silent voice's rows are never read).
    std::array<std::array<float, controlChunk>, numHarmonyVoices> voiceFrequency, voiceLevel;
    std::array<float, controlChunk> unvoicedOf, voicingOf, midiGainOf, voiceLeft, voiceRight, ratioOf, pitchOf, heldOf,
        levelOf;
    std::array<std::uint8_t, controlChunk> renderOf, frozenOf;
    std::array<int, controlChunk> targetOf;
    std::array<bool, numHarmonyVoices> silentChunk {};
    // The harmoniser can be asked for a whole chunk in one run when no target changes.
    static_assert (controlChunk <= decltype (harmonizer)::maxRunLength);
    // Only MIDI note changes move the harmoniser's scale in here.
    auto harmonyHasNotes = harmonizer.scale.hasNotes();

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += controlChunk)
    {
        // The last chunk takes what is left, so everything below counts to count and not to
        // controlChunk.
        const auto count = std::min (controlChunk, numSamples - chunkStart);
        fillFromSmoother (smoothers[0], unvoicedOf.data(), count);
        for (size_t k = 0; k < static_cast<size_t> (numHarmonyVoices); ++k)
        {
            // A level settled at or below 0 keeps the voice silent all chunk.
            silentChunk[k] = ! smoothers[k + 1].isSmoothing() && ! (smoothers[k + 1].getTargetValue() > 0.0f);
            if (! silentChunk[k])
                fillFromSmoother (smoothers[k + 1], voiceLevel[k].data(), count);
        }

        // The harmoniser runs in stretches between its target updates.
        std::array<float*, numHarmonyVoices> frequencyRows {};
        auto harmonised = 0;
        // Renders the frequencies from where the last run stopped up to end. If a retarget comes
        // at sample 10, samples 0 to 9 are run with the old targets first, and the call after the
        // control pass covers 10 onwards.
        const auto harmoniseUpTo = [&] (int end)
        {
            if (end <= harmonised)
                return;
            // A voice silent all chunk reads no frequencies.
            for (size_t k = 0; k < static_cast<size_t> (numHarmonyVoices); ++k)
                frequencyRows[k] = silentChunk[k] ? nullptr : voiceFrequency[k].data() + harmonised;
            harmonizer.processRun (ratioOf.data() + harmonised, pitchOf.data() + harmonised, frequencyRows.data(),
                                   end - harmonised);
            harmonised = end;
        };

        // Moves the harmoniser with one sample's retuned pitch.
        const auto followTarget = [&] (int t, float heldNow, int targetNote)
        {
            if (harmonyHasNotes)
            {
                // New voice targets change the ramps: the samples before take the old ones.
                if (harmonizer.wantsRetarget (targetNote))
                {
                    harmoniseUpTo (t);
                    harmonizer.updateVoiceTargets (targetNote, heldNow);
                }
                else if (heldNow > 0.0f)
                {
                    // Without a retarget the update only takes a new pitch (held over when unvoiced).
                    harmonizer.lastPitch = heldNow;
                }
            }
            else if (heldNow > 0.0f && harmonizer.lastTargetNote >= 0)
            {
                harmonizer.lastPitch = heldNow;
            }

            pitchOf[static_cast<size_t> (t)] = harmonizer.lastPitch;
        };

        // Retunes one sample's held pitch and moves the harmoniser with it.
        const auto retuneSample = [&] (int t, float heldNow)
        {
            const auto result = retuner.process (heldNow);
            ratioOf[static_cast<size_t> (t)] = result.ratio;
            followTarget (t, heldNow, result.targetNote);
        };

        // The pitch, freeze and MIDI control, sample by sample: everything here depends on the sample before.
        auto held = heldPitch;
        auto isFrozen = frozen;

        // The usual chunk: no freeze or MIDI tracking, so the held pitch is the input's.
        auto freezeEvents = 0;
        // A freeze input of 1 starts a freeze and -1 ends it. Counting them beforehand shows
        // whether the chunk can skip the sample by sample path.
        if (freezeIn != nullptr)
            for (int t = 0; t < count; ++t)
                freezeEvents += static_cast<int> (std::abs (freezeIn[chunkStart + t]) == 1.0f);
        const auto plain = ! trackMidi && ! isFrozen && ! settings.freezeRecapture && freezeEvents == 0;

        if (plain)
        {
            for (size_t u = 0; u < static_cast<size_t> (count); ++u)
            {
                const auto p = pitchIn != nullptr ? pitchIn[chunkStart + static_cast<int> (u)] : -1.0f;
                heldOf[u] = p > 0.0f ? p : -1.0f;
            }

            // The retuner takes the chunk at once, then the harmoniser follows it.
            retuner.processBlock (heldOf.data(), ratioOf.data(), targetOf.data(), count);

            // Between retargets followTarget only carries the last voiced pitch
            // (with no notes, once there was a target): those stretches run in locals.
            for (int t = 0; t < count;)
            {
                const auto lastTarget = harmonizer.lastTargetNote;
                // A pending update has to go through followTarget even when the note is unchanged,
                // so the fast stretch is not entered then.
                const auto anyTarget = harmonyHasNotes && ! harmonizer.dirty && ! harmonizer.forceUpdate;
                const auto carries = harmonyHasNotes || lastTarget >= 0;
                auto pitch = harmonizer.lastPitch;
                auto end = t;

                if (anyTarget || ! harmonyHasNotes)
                {
                    // Runs while the target stays. With last target 60 and targets 60, 60, 62, the
                    // loop fills samples 0 and 1 and leaves sample 2 to followTarget.
                    for (; end < count && (! harmonyHasNotes || targetOf[static_cast<size_t> (end)] == lastTarget);
                         ++end)
                    {
                        const auto heldNow = heldOf[static_cast<size_t> (end)];
                        pitch = carries && heldNow > 0.0f ? heldNow : pitch;
                        pitchOf[static_cast<size_t> (end)] = pitch;
                    }

                    harmonizer.lastPitch = pitch;
                }

                if (end < count)
                {
                    // Handles the sample that ended the stretch. As it always moves on by one, the
                    // outer loop cannot stall.
                    followTarget (end, heldOf[static_cast<size_t> (end)], targetOf[static_cast<size_t> (end)]);
                    ++end;
                }

                t = end;
            }

            held = heldOf[static_cast<size_t> (count - 1)];

            // The stages below read these rows in both paths, so the fast path fills in what the
            // slow one would write: not frozen, MIDI gain 1.
            std::fill (frozenOf.begin(), frozenOf.begin() + count, std::uint8_t { 0 });
            std::fill (midiGainOf.begin(), midiGainOf.begin() + count, 1.0f);
        }

        // Runs no iteration when the fast path has already filled the rows.
        for (int t = 0; t < (plain ? 0 : count); ++t)
        {
            const auto i = chunkStart + t;
            const auto u = static_cast<size_t> (t);
            auto gMidi = 1.0f;

            if (trackMidi)
            {
                // All events of this sample are taken before its gate and pitch, so a new note
                // already shapes the sample it falls on.
                for (; event != eventsEnd && (*event).samplePosition <= i; ++event)
                    if ((*event).samplePosition == i)
                    {
                        handleMidiEvent (*event);
                        harmonyHasNotes = harmonizer.scale.hasNotes();
                    }

                auto anyHeld = false;
                for (const auto flag : heldPitchClasses)
                    anyHeld = anyHeld || flag;
                // The gate follows whether a key is down at all, fading the output after the last
                // release.
                gMidi = midiGate.process (anyHeld);
            }

            const auto f = freezeIn != nullptr ? freezeIn[i] : 0.0f;
            const auto p = pitchIn != nullptr ? pitchIn[i] : -1.0f;

            // A new freeze restarts the search for a pitch, even during an earlier freeze.
            if (f == 1.0f)
            {
                isFrozen = true;
                captureCounter = 0;
                captured = false;
            }
            else if (f == -1.0f)
            {
                isFrozen = false;
            }
            else if (settings.freezeRecapture)
            {
                captureCounter = 0;
                captured = false;
            }
            // A request for recapture counts once, on the first sample that sees it; left set, it
            // would restart the capture on every sample.
            settings.freezeRecapture = false;

            if (isFrozen)
            {
                // Frozen, the pitch follows the input until the first voiced sample and then
                // stays. If the freeze comes 200 samples before a pitch of 220 Hz, held is -1 for
                // 200 samples and 220 from there on. When the limit passes without a voiced
                // sample, it stays at -1 until a new capture.
                if (captureCounter < captureLimit && ! captured)
                {
                    held = p > 0.0f ? p : -1.0f;
                    if (f == 1.0f || p > 0.0f)
                        captured = p > 0.0f;
                    ++captureCounter;
                }
            }
            else
            {
                held = p > 0.0f ? p : -1.0f;
            }

            // Retuning comes after the freeze decision, so a frozen pitch is still corrected to
            // the scale.
            retuneSample (t, held);
            heldOf[u] = held;
            frozenOf[u] = isFrozen ? 1 : 0;
            midiGainOf[u] = gMidi;
        }

        // The next chunk and the next block continue from these values.
        heldPitch = held;
        frozen = isFrozen;
        ratio = ratioOf[static_cast<size_t> (count - 1)];
        if (pitchIn != nullptr)
            lastPitchIn = pitchIn[chunkStart + count - 1];

        // The input level and the voicing gate, each a recurrence of its own, on copies the compiler keeps
        // in registers; the follower's input first, in passes that vectorise.
        if (modulatorLeft != nullptr)
            for (size_t u = 0; u < static_cast<size_t> (count); ++u)
                levelOf[u] = std::abs (modulatorLeft[static_cast<size_t> (chunkStart) + u]);
        else
            std::fill (levelOf.begin(), levelOf.begin() + count, 0.0f);

        if (modulatorRight != nullptr)
            for (size_t u = 0; u < static_cast<size_t> (count); ++u)
                levelOf[u] = std::max (levelOf[u], std::abs (modulatorRight[static_cast<size_t> (chunkStart) + u]));

        // The follower replaces the rectified input with its envelope in the same row, so levelOf
        // means the level from here on.
        inputLevelFollower.processBlock (levelOf.data(), count);
        lastInputLevel = levelOf[static_cast<size_t> (count - 1)];

        // An open gate stays at 1 while the pitch holds: each sample's level is then exactly 1.
        auto gate = voicedGate;
        auto voicedAll = 1;
        for (size_t u = 0; u < static_cast<size_t> (count); ++u)
            voicedAll &= static_cast<int> (heldOf[u] > 0.0f);

        if (voicedAll != 0 && gate.isOpen())
        {
            // Clearing the counter here replaces the per-sample gate calls that this branch skips.
            gate.counter = 0;
            for (size_t u = 0; u < static_cast<size_t> (count); ++u)
                voicingOf[u] = unvoicedOf[u] * 0.0f + 1.0f;
        }
        else
        {
            // With the gate at 1 the voicing is 1; with it closed, it drops by the unvoiced
            // amount, an amount of 0.3 leaving 0.7.
            for (size_t u = 0; u < static_cast<size_t> (count); ++u)
                voicingOf[u] = unvoicedOf[u] * (gate.process (heldOf[u] > 0.0f) - 1.0f) + 1.0f;
        }
        voicedGate = gate;

        // A sample sounds when the MIDI gain is open and the input is loud enough, or frozen: a
        // frozen note goes on through silence at the input. The bitwise operators avoid branches.
        for (size_t u = 0; u < static_cast<size_t> (count); ++u)
            renderOf[u] = static_cast<std::uint8_t> (
                static_cast<int> (midiGainOf[u] > 0.0f) &
                (static_cast<int> (levelOf[u] >= silenceLevel) | static_cast<int> (frozenOf[u] != 0)));

        // The voices add to the output, so it must start from zero in every chunk.
        std::fill (outLeft + chunkStart, outLeft + chunkStart + count, 0.0f);
        std::fill (outRight + chunkStart, outRight + chunkStart + count, 0.0f);

        // Finishes the frequencies after the last retarget; the voices below read the rows up to
        // count.
        harmoniseUpTo (count);

        for (size_t k = 0; k < static_cast<size_t> (numHarmonyVoices); ++k)
        {
            auto& voice = *voices[k];
            const auto* hz = voiceFrequency[k].data();
            const auto* w = voiceLevel[k].data();
            auto t = 0;

            if (silentChunk[k])
            {
                // An enabled voice whose level has settled at 0 still runs its tail, while a
                // disabled one costs nothing.
                if (settings.voiceEnabled[k])
                    voice.processTailBlock (count);
                continue;
            }

            // Where the voice sounds, in one pass that vectorises; mostly it sounds all chunk.
            // Written up to count before anything reads it.
            std::array<std::uint8_t, controlChunk> soundsAt;
            auto soundingCount = 0;
            for (size_t j = 0; j < static_cast<size_t> (count); ++j)
            {
                const auto sounds =
                    static_cast<int> (renderOf[j]) & static_cast<int> (w[j] > 0.0f) & static_cast<int> (hz[j] > 0.0f);
                soundsAt[j] = static_cast<std::uint8_t> (sounds);
                soundingCount += sounds;
            }

            // Cuts the chunk into runs that either sound or do not: 1 1 0 0 1 becomes two rendered
            // samples, two of tail and one rendered. When all samples sound, the run is the whole
            // chunk at once.
            while (t < count)
            {
                const auto sounding = soundsAt[static_cast<size_t> (t)] != 0;
                auto end = t + 1;
                if (soundingCount == count)
                    end = count;
                while (end < count && (soundsAt[static_cast<size_t> (end)] != 0) == sounding)
                    ++end;

                if (! sounding)
                {
                    if (settings.voiceEnabled[k])
                        voice.processTailBlock (end - t);
                    t = end;
                    continue;
                }

                voice.renderBlock (voiceLeft.data(), voiceRight.data(), hz + t, voicingOf.data() + t, end - t);

                // The voice writes its run from index 0 of the scratch rows, hence j - t there,
                // while level and output are indexed within the chunk.
                for (int j = t; j < end; ++j)
                {
                    outLeft[chunkStart + j] += voiceLeft[static_cast<size_t> (j - t)] * w[j];
                    outRight[chunkStart + j] += voiceRight[static_cast<size_t> (j - t)] * w[j];
                }

                t = end;
            }
        }

        // Only MIDI Track gates the output (elsewhere the gain is 1 throughout).
        if (trackMidi)
        {
            // The gain acts on the sum of all voices, so tails sounding under a closing gate fade
            // with it.
            for (int t = 0; t < count; ++t)
            {
                outLeft[chunkStart + t] *= midiGainOf[static_cast<size_t> (t)];
                outRight[chunkStart + t] *= midiGainOf[static_cast<size_t> (t)];
            }
        }
    }

    const auto shift = settings.retunerParameters.referenceShift;
    // An unvoiced held pitch of -1 makes this negative, so the sign alone tells whether there is
    // an output note.
    const auto corrected = ratio * heldPitch;

    // Input and output are shown independently: during a freeze over an unvoiced input only the
    // output note moves on, and the input values stay at their last voiced reading. Only when both
    // are missing do the notes go to -1.
    if (corrected > 0.0f || lastPitchIn > 0.0f)
    {
        if (lastPitchIn > 0.0f)
        {
            display.inputHz = lastPitchIn;
            display.inputNote = noteOfHz (lastPitchIn) - shift;
            display.targetNote = harmonizer.lastTargetNote;
        }
        if (corrected > 0.0f)
            display.outputNote = noteOfHz (corrected) - shift;
    }
    else
    {
        display.inputNote = -1.0f;
        display.outputNote = -1.0f;
        display.targetNote = -1;
    }
}
