#pragma once

#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** The framework's MPE instrument with its note list in storage of fixed
    capacity: the framework's own grows and shrinks its list on every note-on
    and note-off, which allocates on the audio thread. Note handling, zones,
    pitch-bend arithmetic and sustain follow the framework's instrument; the
    notes go to one listener, the synthesiser that owns the instrument.

    Threads: construction and setListener on the message thread; everything
    else on the audio thread (the synthesiser calls it while rendering). */
class TVKFixedNoteMPEInstrument final : public juce::MPEInstrument
{
public:
    /** One note for every channel and key number. */
    static constexpr int maxNotes = 16 * 128;

    TVKFixedNoteMPEInstrument();

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    /** Releases every note, then takes over a new layout (as the framework's). */
    void applyZoneLayout (const juce::MPEZoneLayout& newLayout);
    void releaseAllHeldNotes() noexcept;
    [[nodiscard]] int getNumHeldNotes() const noexcept { return numNotes; }

    void processNextMidiEvent (const juce::MidiMessage& message) override;
    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value) override;
    void sustainPedal (int midiChannel, bool isDown) override;
    void sostenutoPedal (int midiChannel, bool isDown) override;

private:
    enum Dimension
    {
        pitchbendDimension = 0,
        pressureDimension = 1,
        timbreDimension = 2
    };

    static juce::MPEValue& valueOf (juce::MPENote& note, int dimension) noexcept;
    void refreshZones() noexcept;
    void resetLastReceivedValues() noexcept;
    [[nodiscard]] bool isMember (int midiChannel) const noexcept;
    [[nodiscard]] bool isMaster (int midiChannel) const noexcept;
    [[nodiscard]] bool isUsing (int midiChannel) const noexcept;
    [[nodiscard]] juce::MPENote* findNote (int midiChannel, int midiNoteNumber) noexcept;
    [[nodiscard]] juce::MPENote* lastNotePlayed (int midiChannel) noexcept;
    void removeNote (int index) noexcept;
    void releaseNote (int index) noexcept;
    void handleResetAllControllers (int midiChannel) noexcept;
    void handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto) noexcept;
    void updateDimension (int midiChannel, int dimension, juce::MPEValue value) noexcept;
    void updateNoteTotalPitchbend (juce::MPENote& note) noexcept;
    void notifyDimensionChanged (const juce::MPENote& note, int dimension) noexcept;

    std::vector<juce::MPENote> notes;
    int numNotes = 0;
    Listener* listener = nullptr;
    juce::MPEZone lowerZone, upperZone;
    bool legacy = false;
    juce::Range<int> legacyChannels;
    int legacyPitchbendRange = 2;
    juce::MPEValue lastValues[3][16];
    juce::uint8 pressureLsb[16] {}, timbreLsb[16] {};
    bool channelSustained[16] {};
};
