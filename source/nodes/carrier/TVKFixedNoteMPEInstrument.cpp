/*
 * Keeps the sounding notes in play order, oldest first, in the first numNotes slots of a vector
 * whose size never changes after construction. MIDI messages are decoded into note, pedal and
 * expression calls, which edit that list and report each change to the listener. Expression values
 * are also remembered per channel, so a note that starts later can take them over. Channel tests
 * read cached copies of the zones and legacy settings, which have to be refreshed whenever the
 * framework's layout changes. Loops that may release notes run from the end, because removing a
 * note shifts the ones after it.
 */
#include "nodes/carrier/TVKFixedNoteMPEInstrument.h"

#include <algorithm>

namespace
{
// Data bytes are 0 to 127, so 255 cannot be mistaken for a received LSB, while 0 is a valid one.
constexpr juce::uint8 noLsbReceived = 255;

// A note whose key is up but which the pedal still holds (sustained) does not count as down.
bool isDown (const juce::MPENote& note) noexcept
{
    return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
}
} // namespace

// Starts with a lower zone of 15 members: channel 1 is the master and channels 2 to 16 carry the
// notes. The vector gets all its 2048 slots here, so later code only overwrites slots and moves
// numNotes. refreshZones has to run once before the first event, or the cached zones would not
// match the layout given to the base class.
TVKFixedNoteMPEInstrument::TVKFixedNoteMPEInstrument()
    : juce::MPEInstrument (juce::MPEZone (juce::MPEZone::Type::lower, 15)), notes (static_cast<size_t> (maxNotes))
{
    std::fill (std::begin (pressureLsb), std::end (pressureLsb), noLsbReceived);
    std::fill (std::begin (timbreLsb), std::end (timbreLsb), noLsbReceived);
    resetLastReceivedValues();
    refreshZones();
}

// Returns a reference into the note, so callers use it both to compare and to assign. An index
// that is neither pressure nor timbre means pitch bend.
juce::MPEValue& TVKFixedNoteMPEInstrument::valueOf (juce::MPENote& note, int dimension) noexcept
{
    if (dimension == pressureDimension)
        return note.pressure;
    if (dimension == timbreDimension)
        return note.timbre;
    return note.pitchbend;
}

// Sets the neutral values: no bend, no pressure, timbre in the middle. noteOff restores the same
// three for a single channel, so the two places have to agree.
void TVKFixedNoteMPEInstrument::resetLastReceivedValues() noexcept
{
    for (int c = 0; c < 16; ++c)
    {
        lastValues[pitchbendDimension][c] = juce::MPEValue::centreValue();
        lastValues[pressureDimension][c] = juce::MPEValue::minValue();
        lastValues[timbreDimension][c] = juce::MPEValue::centreValue();
    }
}

// Copies the framework's layout and legacy settings into the members that isMember, isMaster and
// isUsing read. After a layout change without this call, events would still be sorted by the old
// zones.
void TVKFixedNoteMPEInstrument::refreshZones() noexcept
{
    const auto layout = getZoneLayout();
    lowerZone = layout.getLowerZone();
    upperZone = layout.getUpperZone();
    legacy = isLegacyModeEnabled();
    legacyChannels = getLegacyModeChannelRange();
    legacyPitchbendRange = getLegacyModePitchbendRange();
}

void TVKFixedNoteMPEInstrument::applyZoneLayout (const juce::MPEZoneLayout& newLayout)
{
    // The notes go first, while the cached zones still describe the layout they were played in;
    // the refresh has to follow setZoneLayout, since it reads the result.
    releaseAllHeldNotes();
    setZoneLayout (newLayout);
    refreshZones();
}

void TVKFixedNoteMPEInstrument::releaseAllHeldNotes() noexcept
{
    // The slots are not shifted here; the count drops to 0 only after the last callback, so
    // getNumHeldNotes still gives the old number while the listener is being told.
    for (auto i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t> (i)];
        note.keyState = juce::MPENote::off;
        note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
        if (listener != nullptr)
            listener->noteReleased (note);
    }
    numNotes = 0;
}

//==============================================================================
bool TVKFixedNoteMPEInstrument::isMember (int midiChannel) const noexcept
{
    // Legacy mode has no master channel: each channel in its range counts as a member, and
    // isMaster answers false for all of them.
    if (legacy)
        return legacyChannels.contains (midiChannel);
    return lowerZone.isUsingChannelAsMemberChannel (midiChannel) ||
           upperZone.isUsingChannelAsMemberChannel (midiChannel);
}

bool TVKFixedNoteMPEInstrument::isMaster (int midiChannel) const noexcept
{
    if (legacy)
        return false;
    // A zone without members still names a master channel, so isActive has to be checked as well.
    return (lowerZone.isActive() && midiChannel == lowerZone.getMasterChannel()) ||
           (upperZone.isActive() && midiChannel == upperZone.getMasterChannel());
}

bool TVKFixedNoteMPEInstrument::isUsing (int midiChannel) const noexcept
{
    if (legacy)
        return legacyChannels.contains (midiChannel);
    return lowerZone.isUsing (midiChannel) || upperZone.isUsing (midiChannel);
}

// Finds sustained notes as well as held ones. The pointer refers to a slot, so it is valid only
// until a removal shifts the list.
juce::MPENote* TVKFixedNoteMPEInstrument::findNote (int midiChannel, int midiNoteNumber) noexcept
{
    for (int i = 0; i < numNotes; ++i)
    {
        auto& note = notes[static_cast<size_t> (i)];
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber)
            return &note;
    }
    return nullptr;
}

juce::MPENote* TVKFixedNoteMPEInstrument::lastNotePlayed (int midiChannel) noexcept
{
    // Searching from the end gives the newest note, because noteOn appends and removeNote keeps
    // the order.
    for (auto i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t> (i)];
        if (note.midiChannel == midiChannel && isDown (note))
            return &note;
    }
    return nullptr;
}

// Closes the gap by moving the later notes down one slot. With A, B, C and index 1, C moves to
// slot 1 and numNotes becomes 2. Swapping in the last note instead would break the play order that
// lastNotePlayed relies on.
void TVKFixedNoteMPEInstrument::removeNote (int index) noexcept
{
    const auto first = notes.begin() + index;
    std::move (first + 1, notes.begin() + numNotes, first);
    --numNotes;
}

// The caller sets the key state to off beforehand, since the listener receives the note as it
// stands. It has to be told before the removal, which overwrites the slot the reference points to.
void TVKFixedNoteMPEInstrument::releaseNote (int index) noexcept
{
    if (listener != nullptr)
        listener->noteReleased (notes[static_cast<size_t> (index)]);
    removeNote (index);
}

//==============================================================================
void TVKFixedNoteMPEInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    const auto channel = message.getChannel();

    // Passing true also accepts a note-on with velocity 0, which MIDI defines as a note-off. It
    // carries no release velocity, so the default of 64 is used.
    if (message.isNoteOn (true))
    {
        if (message.getVelocity() == 0)
            noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (64));
        else
            noteOn (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isNoteOff (false))
    {
        noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isResetAllControllers() || message.isAllNotesOff())
    {
        handleResetAllControllers (channel);
    }
    else if (message.isPitchWheel())
    {
        pitchbend (channel, juce::MPEValue::from14BitInt (message.getPitchWheelValue()));
    }
    else if (message.isChannelPressure())
    {
        pressure (channel, juce::MPEValue::from7BitInt (message.getChannelPressureValue()));
    }
    else if (message.isController())
    {
        const auto value = message.getControllerValue();
        const auto c = static_cast<size_t> (channel - 1);

        switch (message.getControllerNumber())
        {
            case 64:
                sustainPedal (channel, message.isSustainPedalOn());
                break;
            case 66:
                sostenutoPedal (channel, message.isSostenutoPedalOn());
                break;
            case 70:
                // The LSB has to arrive before its MSB, because only the MSB updates the notes.
                // With LSB 5 and value 64 the result is 5 + 64 * 128 = 8197 of 16383. A stored LSB
                // stays in use until another replaces it; before the first one, the value is read
                // as plain 7-bit.
                pressure (channel, pressureLsb[c] == noLsbReceived
                                       ? juce::MPEValue::from7BitInt (value)
                                       : juce::MPEValue::from14BitInt (pressureLsb[c] + (value << 7)));
                break;
            case 74:
                timbre (channel, timbreLsb[c] == noLsbReceived
                                     ? juce::MPEValue::from7BitInt (value)
                                     : juce::MPEValue::from14BitInt (timbreLsb[c] + (value << 7)));
                break;
            case 102:
                pressureLsb[c] = static_cast<juce::uint8> (value);
                break;
            case 106:
                timbreLsb[c] = static_cast<juce::uint8> (value);
                break;
            default:
            {
                // The zone messages (RPN 6) go to the framework's layout.
                juce::MPEInstrument::processNextMidiEvent (message);
                // The call above may have changed the zones, so the cached copies are read again
                // before the next event.
                refreshZones();
                break;
            }
        }
    }
    else if (message.isAftertouch())
    {
        // Key-specific pressure counts only on a master channel; on member channels pressure
        // arrives as channel pressure. In legacy mode isMaster is false, so these messages are
        // dropped.
        if (isMaster (channel))
            polyAftertouch (channel, message.getNoteNumber(),
                            juce::MPEValue::from7BitInt (message.getAfterTouchValue()));
    }
}

void TVKFixedNoteMPEInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity)
{
    if (! isUsing (midiChannel))
        return;

    const auto c = static_cast<size_t> (midiChannel - 1);
    // A note inherits the channel's last expression only if no other key is down there, since
    // those values otherwise belong to the note already playing. This runs before a repeated key
    // is released below, so striking a key that is still down also starts from neutral values.
    // Legacy notes always inherit.
    const auto othersDown = ! legacy && lastNotePlayed (midiChannel) != nullptr;
    juce::MPENote newNote (midiChannel, midiNoteNumber, midiNoteOnVelocity,
                           othersDown ? juce::MPEValue::centreValue() : lastValues[pitchbendDimension][c],
                           othersDown ? juce::MPEValue::minValue() : lastValues[pressureDimension][c],
                           othersDown ? juce::MPEValue::centreValue() : lastValues[timbreDimension][c],
                           channelSustained[c] ? juce::MPENote::keyDownAndSustained : juce::MPENote::keyDown);
    // The total depends on the master channel's bend as well, so it is worked out before the
    // listener sees the note.
    updateNoteTotalPitchbend (newNote);

    // The list holds at most one note per channel and key, which lets findNote stop at the first
    // match. A repeated key therefore ends its earlier note first, even one held only by the
    // pedal.
    if (auto* playing = findNote (midiChannel, midiNoteNumber))
    {
        playing->keyState = juce::MPENote::off;
        playing->noteOffVelocity = juce::MPEValue::from7BitInt (64);
        releaseNote (static_cast<int> (playing - notes.data()));
    }

    // Full storage (every key of every channel held) drops the oldest note.
    if (numNotes >= maxNotes)
    {
        notes.front().keyState = juce::MPENote::off;
        releaseNote (0);
    }

    notes[static_cast<size_t> (numNotes++)] = newNote;
    if (listener != nullptr)
        listener->noteAdded (newNote);
}

void TVKFixedNoteMPEInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity)
{
    if (numNotes == 0 || ! isUsing (midiChannel))
        return;

    auto* note = findNote (midiChannel, midiNoteNumber);
    if (note == nullptr)
        return;

    // With the pedal down the note stays in the list as sustained; otherwise it is off and is
    // released below.
    note->keyState =
        note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained : juce::MPENote::off;
    note->noteOffVelocity = midiNoteOffVelocity;

    // The state has already changed, so this asks whether another key is still down on the
    // channel. If none is, the remembered values return to neutral, and the next note does not
    // start with this one's bend or pressure. A sustained note keeps the values stored in it.
    if (! legacy && lastNotePlayed (midiChannel) == nullptr)
    {
        const auto c = static_cast<size_t> (midiChannel - 1);
        lastValues[pressureDimension][c] = juce::MPEValue::minValue();
        lastValues[pitchbendDimension][c] = juce::MPEValue::centreValue();
        lastValues[timbreDimension][c] = juce::MPEValue::centreValue();
    }

    if (note->keyState == juce::MPENote::off)
        releaseNote (static_cast<int> (note - notes.data()));
    else if (listener != nullptr)
        listener->noteKeyStateChanged (*note);
}

void TVKFixedNoteMPEInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, pitchbendDimension, value);
}

void TVKFixedNoteMPEInstrument::pressure (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, pressureDimension, value);
}

void TVKFixedNoteMPEInstrument::timbre (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, timbreDimension, value);
}

void TVKFixedNoteMPEInstrument::polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value)
{
    for (auto i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t> (i)];
        // The value goes to the matching note only and not into lastValues, so later notes do not
        // inherit it. An equal value causes no callback.
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && note.pressure != value)
        {
            note.pressure = value;
            notifyDimensionChanged (note, pressureDimension);
        }
    }
}

void TVKFixedNoteMPEInstrument::sustainPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, false);
}

void TVKFixedNoteMPEInstrument::sostenutoPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, true);
}

//==============================================================================
void TVKFixedNoteMPEInstrument::handleResetAllControllers (int midiChannel) noexcept
{
    // In legacy mode this releases the notes of one channel, on a master channel those of the
    // whole zone. On a member channel it does nothing.
    if (legacy && legacyChannels.contains (midiChannel))
    {
        for (auto i = numNotes; --i >= 0;)
        {
            auto& note = notes[static_cast<size_t> (i)];
            if (note.midiChannel != midiChannel)
                continue;
            note.keyState = juce::MPENote::off;
            note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
            releaseNote (i);
        }
    }
    else if (isMaster (midiChannel))
    {
        const auto zone = midiChannel == 1 ? lowerZone : upperZone;

        for (auto i = numNotes; --i >= 0;)
        {
            auto& note = notes[static_cast<size_t> (i)];
            if (! zone.isUsing (note.midiChannel))
                continue;
            note.keyState = juce::MPENote::off;
            note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
            releaseNote (i);
        }
    }
}

void TVKFixedNoteMPEInstrument::handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto) noexcept
{
    if (legacy ? ! legacyChannels.contains (midiChannel) : ! isMaster (midiChannel))
        return;

    // Channel 1 is the lower zone's master and channel 16 the upper zone's. In legacy mode this
    // zone is not used.
    const auto zone = midiChannel == 1 ? lowerZone : upperZone;

    for (auto i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t> (i)];

        if (! (legacy ? note.midiChannel == midiChannel : zone.isUsing (note.midiChannel)))
            continue;

        // Pedal down turns keyDown into keyDownAndSustained. Pedal up turns that back into
        // keyDown, and ends a note whose key was already up. In this method isDown is the pedal
        // flag and hides the helper of the same name.
        if (note.keyState == juce::MPENote::keyDown && isDown)
            note.keyState = juce::MPENote::keyDownAndSustained;
        else if (note.keyState == juce::MPENote::sustained && ! isDown)
            note.keyState = juce::MPENote::off;
        else if (note.keyState == juce::MPENote::keyDownAndSustained && ! isDown)
            note.keyState = juce::MPENote::keyDown;

        if (note.keyState == juce::MPENote::off)
            releaseNote (i);
        else if (listener != nullptr)
            listener->noteKeyStateChanged (note);
    }

    // Sostenuto holds only the notes present when it is pressed. Sustain is also remembered per
    // channel, so noteOn can start later notes as sustained.
    if (isSostenuto)
        return;

    channelSustained[midiChannel - 1] = isDown;

    if (legacy)
        return;

    // Member channels count up from 2 in a lower zone and down from 15 in an upper one, so an
    // upper zone with three members covers 15, 14 and 13.
    if (zone.isLowerZone())
        for (int c = zone.getFirstMemberChannel(); c <= zone.getLastMemberChannel(); ++c)
            channelSustained[c - 1] = isDown;
    else
        for (int c = zone.getFirstMemberChannel(); c >= zone.getLastMemberChannel(); --c)
            channelSustained[c - 1] = isDown;
}

void TVKFixedNoteMPEInstrument::updateDimension (int midiChannel, int dimension, juce::MPEValue value) noexcept
{
    if (midiChannel < 1 || midiChannel > 16)
        return;

    // Stored even when nothing sounds, so the next note can start from it. It also has to come
    // before the master branch below, where updateNoteTotalPitchbend reads the master bend from
    // this table.
    lastValues[dimension][midiChannel - 1] = value;

    if (numNotes == 0)
        return;

    if (isMember (midiChannel))
    {
        // Each dimension tracks the last note played on the channel.
        if (auto* note = lastNotePlayed (midiChannel); note != nullptr && valueOf (*note, dimension) != value)
        {
            valueOf (*note, dimension) = value;
            if (dimension == pitchbendDimension)
                updateNoteTotalPitchbend (*note);
            notifyDimensionChanged (*note, dimension);
        }
    }
    else if (isMaster (midiChannel))
    {
        const auto zone = midiChannel == 1 ? lowerZone : upperZone;
        if (! zone.isActive())
            return;

        for (auto i = numNotes; --i >= 0;)
        {
            auto& note = notes[static_cast<size_t> (i)];
            if (! zone.isUsing (note.midiChannel))
                continue;

            // A master bend leaves note.pitchbend alone and only changes the total, so there is no
            // per-note value to compare and each note in the zone is reported. Master pressure and
            // timbre overwrite the notes' own values.
            if (dimension == pitchbendDimension)
            {
                updateNoteTotalPitchbend (note);
                notifyDimensionChanged (note, dimension);
            }
            else if (valueOf (note, dimension) != value)
            {
                valueOf (note, dimension) = value;
                notifyDimensionChanged (note, dimension);
            }
        }
    }
}

void TVKFixedNoteMPEInstrument::updateNoteTotalPitchbend (juce::MPENote& note) noexcept
{
    if (legacy)
    {
        note.totalPitchbendInSemitones = note.pitchbend.asSignedFloat() * static_cast<float> (legacyPitchbendRange);
        return;
    }

    auto zone = lowerZone;
    // An inactive zone still claims its master channel, so both tests are needed. A note in
    // neither zone keeps the total it had.
    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        if (! upperZone.isActive() || ! upperZone.isUsing (note.midiChannel))
            return;
        zone = upperZone;
    }

    auto perNote = 0.0f;
    // A note on the master channel may have inherited the master bend as its own, so it gets the
    // master part only; otherwise that bend would count twice. For a member with range 48 bent
    // halfway up, and a master with range 2 also halfway up, the total is 24 + 1 = 25 semitones.
    if (zone.isUsingChannelAsMemberChannel (note.midiChannel))
        perNote = note.pitchbend.asSignedFloat() * static_cast<float> (zone.perNotePitchbendRange);

    const auto master = lastValues[pitchbendDimension][zone.getMasterChannel() - 1].asSignedFloat() *
                        static_cast<float> (zone.masterPitchbendRange);
    note.totalPitchbendInSemitones = perNote + master;
}

void TVKFixedNoteMPEInstrument::notifyDimensionChanged (const juce::MPENote& note, int dimension) noexcept
{
    if (listener == nullptr)
        return;

    if (dimension == pressureDimension)
        listener->notePressureChanged (note);
    else if (dimension == timbreDimension)
        listener->noteTimbreChanged (note);
    else
        listener->notePitchbendChanged (note);
}
