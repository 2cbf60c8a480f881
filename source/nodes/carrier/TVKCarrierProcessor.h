#pragma once

#include <array>
#include <limits>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/TVKDSPBase.h"
#include "dsp/TVKLevelFollower.h"
#include "dsp/filters/TVKTiltShelf.h"
#include "dsp/pitch/TVKPitchCorrectionRetuner.h"
#include "interface/TVKProcessorInterface.h"
#include "nodes/carrier/TVKCarrierEffects.h"
#include "nodes/carrier/TVKCarrierSourceData.h"
#include "nodes/carrier/TVKFixedNoteMPEInstrument.h"
#include "nodes/carrier/TVKHoldGate.h"
#include "nodes/carrier/TVKOrviaMidiSynthVoice.h"
#include "nodes/carrier/TVKRealTimePitchHarmonizer.h"
#include "nodes/carrier/TVKResynthVoice.h"

/** Holds the synthesiser's instrument so that it exists before the
    synthesiser's framework base, which keeps a reference to it. */
struct TVKCarrierInstrumentHolder
{
    TVKFixedNoteMPEInstrument fixedInstrument;
};

/** The framework's MPE synthesiser playing from an instrument of fixed note
    storage, with its rate change in the lock order of its rendering (note
    state, instrument, voices): the framework's own holds the voice lock while
    it releases the instrument's notes, the reverse of what a note-on does.
    Same threads as the engine. */
class TVKCarrierSynthesiser final : private TVKCarrierInstrumentHolder, public juce::MPESynthesiser
{
public:
    TVKCarrierSynthesiser() : juce::MPESynthesiser (fixedInstrument) { fixedInstrument.setListener (this); }

    void setCurrentPlaybackSampleRate (double newRate) override
    {
        juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);
        turnOffAllVoices (false);

        const juce::ScopedLock lock (voicesLock);
        for (auto i = voices.size(); --i >= 0;)
            voices.getUnchecked (i)->setCurrentSampleRate (newRate);
    }

    void turnOffAllVoices (bool allowTailOff) override
    {
        juce::MPESynthesiser::turnOffAllVoices (allowTailOff);
        fixedInstrument.releaseAllHeldNotes();
    }

    /** Ends every note and takes over the layout, as the framework's does. */
    void setZoneLayout (const juce::MPEZoneLayout& newLayout) { fixedInstrument.applyZoneLayout (newLayout); }

    [[nodiscard]] int getNumHeldNotes() const noexcept { return fixedInstrument.getNumHeldNotes(); }
};

/** The carrier's synthesis engine: four harmoniser voices that follow the
    tracked (or MIDI-held) pitch retuned to the scale, an MPE synthesiser of
    eight voices for "MIDI Instrument", the tilt shelves of "External" and the
    carrier effects. The node fills `settings` every block.

    Threads: construction and destruction on the message thread; prepare where
    the node prepares (it decodes the first sources there); everything else on
    the audio thread under the carrier node's lock, without allocating, locking
    (but for the synthesiser's own voice lock) or decoding. New sources arrive
    from the source data's loader thread. The display notes and the pitch-class
    flags are the engine's own: the node copies them into its readout after
    every block. */
class TVKCarrierProcessor final : public TVKDSPBase<5>, public TVKProcessorAccess
{
public:
    static constexpr int numHarmonyVoices = 4;
    static constexpr int numVoices = 8;
    static constexpr int numPitchClasses = 12;
    static constexpr int numMidiNotes = 128;
    /** -96 dB: below it the voice counts as silent. */
    static constexpr float silenceLevel = 1.5848926e-5f;

    enum Mode
    {
        pitchTrack = 0,
        midiInstrument = 1,
        external = 2,
        midiTrack = 3
    };

    struct Settings
    {
        int carrierMode = 0;
        TVKPitchCorrectionRetuner::Parameters retunerParameters;
        TVKScale::Settings scaleSettings;
        bool useNoteFlags = true;
        bool chromatic = false;
        std::array<bool, numHarmonyVoices> voiceEnabled { true, false, false, false };
        std::array<bool, numHarmonyVoices> voiceFixed {};
        std::array<int, numHarmonyVoices> voiceInterval {};
        bool holdIntervals = false;
        float transposeSemitones = 0.0f;
        float driftSemitones = 0.0f;
        float referenceShift = 0.0f;
        bool fallbackNoteWhenUnpitched = true;
        int snapMode = 1;
        float unvoicedAmount = 0.0f;
        float voicingHoldSeconds = 0.0f;
        int oscillatorMode = 1;
        float shape = 0.0f;
        float color = 0.0f;
        float width = 0.5f;
        std::array<float, numHarmonyVoices> voicePan {};
        std::array<float, numHarmonyVoices> voiceWeight { 1.0f, 1.0f, 1.0f, 1.0f };
        int midiIntervalShift = 0;
        int pitchBendRange = 2;
        bool freezeRecapture = false;
    };

    explicit TVKCarrierProcessor (TVKProcessorInterface* processorInterface);
    ~TVKCarrierProcessor() override;

    void prepare (float newSampleRate, float newMaxBlockSize) override;

    /** The tracking modes' per-block update from `settings`. */
    void setParameters (int numSamples, bool immediate) noexcept;

    /** Asks the loader for the mode's sources when the mode changed, and hands
        a newly published pair to every voice. force decodes at once (prepare only). */
    void updateSourceData (bool oscillatorModeChanged, bool force);

    void resetVoices (bool clearHeldNotes, bool clearFreeze) noexcept;

    void renderResynthesis (float* outLeft, float* outRight, const float* pitchIn, const float* modulatorLeft,
                            const float* modulatorRight, const float* freezeIn, const juce::MidiBuffer& midi,
                            int numSamples) noexcept;

    /** The normalised voice levels for the weights of the enabled voices. */
    static std::array<float, numHarmonyVoices>
    voiceLevels (const std::array<bool, numHarmonyVoices>& enabled,
                 const std::array<float, numHarmonyVoices>& weights) noexcept;

    /** What the retune display shows: MIDI notes less the reference shift,
        the input pitch in Hz; -1 when there is none. */
    struct DisplayNotes
    {
        float inputNote = -1.0f;
        int targetNote = -1;
        float outputNote = -1.0f;
        float inputHz = -1.0f;
    };

    [[nodiscard]] bool isHeldPitchClass (int pitchClass) const noexcept
    {
        return heldPitchClasses[static_cast<size_t> (pitchClass)];
    }
    [[nodiscard]] bool isSoundingPitchClass (int pitchClass) const noexcept
    {
        return soundingPitchClasses[static_cast<size_t> (pitchClass)];
    }
    void setSoundingPitchClasses (const std::array<bool, numPitchClasses>& flags) noexcept;
    [[nodiscard]] float getHeldPitch() const noexcept { return heldPitch; }

    Settings settings;
    TVKPitchCorrectionRetuner retuner;
    TVKRealTimePitchHarmonizer<numHarmonyVoices> harmonizer;
    std::array<bool, numMidiNotes> heldNotes {};
    TVKCarrierEffects effects;
    TVKLevelFollower inputLevelFollower { -1.0f, 3 };
    TVKTiltShelf tiltShelf;
    TVKHoldGate voicedGate, midiGate;

    std::shared_ptr<const TVKInMemorySample> sample;
    std::shared_ptr<const TVKRawWavetableFrames> table;
    std::array<std::shared_ptr<TVKResynthVoice>, numVoices> voices;
    TVKCarrierSynthesiser synthesiser;
    int appliedPitchBendRange = 0;

    bool frozen = false;
    int captureCounter = 0;
    int captureLimit = 4410;
    bool captured = false;
    float heldPitch = -1.0f;
    float lastInputLevel = 0.0f;
    DisplayNotes display;

private:
    void applyScaleToHarmonizer() noexcept;
    [[gnu::cold]] void handleMidiEvent (const juce::MidiMessageMetadata& event) noexcept;
    void setNoteFlag (int pitchClass, bool on) noexcept;

    std::array<bool, numPitchClasses> heldPitchClasses {};
    // A silent disabled voice whose settings were left out since it fell silent.
    std::array<bool, numHarmonyVoices> voiceSettingsWaiting {};
    std::array<bool, numPitchClasses> soundingPitchClasses {};
    std::unique_ptr<juce::AudioFormatManager> ownFormats;
    std::unique_ptr<TVKCarrierSourceData> sourceData;
    static constexpr int controlChunk = 128;
    float lastFollowerHold = -1.0f;
    // What setParameters derived last, and from what.
    static constexpr int noBaseNote = std::numeric_limits<int>::min();
    std::array<float, numHarmonyVoices> levelOfVoice {};
    std::array<bool, numHarmonyVoices> levelsEnabled {};
    std::array<float, numHarmonyVoices> levelsWeight {};
    bool levelsValid = false;
    std::array<int, numHarmonyVoices> baseNoteOf { noBaseNote, noBaseNote, noBaseNote, noBaseNote };
    std::array<float, numHarmonyVoices> baseShiftOf {};
    std::array<float, numHarmonyVoices> baseFrequencyOf {};

    JUCE_DECLARE_NON_COPYABLE (TVKCarrierProcessor)
};
