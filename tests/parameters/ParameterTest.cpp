/*
 * Drives TVKParameter from construction to notification: the tests build a parameter from a
 * catalogue index or a small hand-made spec, set it, and compare normalised value, plain value and
 * text. The current mapping turns a normalised 0..1 value into a plain one, and the smoothed read
 * follows that plain value along the ramp. Test bodies run on the message thread, so changes made
 * there reach listeners at once, while those made in a std::thread wait for pumped messages or a
 * driver. A parameter declared before its listeners outlives them, so such tests remove the
 * listeners at the end.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "constants/TVKMusicalSymbols.h"
#include "messaging/MessagingTestSupport.h"
#include "parameters/ParameterTestIndices.h"
#include "parameters/ParameterTestSupport.h"
#include "parameters/TVKTextToValue.h"
#include "support/AllocationCounter.h"

using namespace orvia::test;

namespace
{
// A parameter over a 0..1 percent mapping with default 0.
TVKParameterSpec makeUnitSpec()
{
    TVKParameterSpec spec;
    spec.parameterID = "TestNode_Main_Amount";
    spec.name = "Amount";
    spec.key = "Amount";
    spec.versionHint = 1;
    // The first three numbers are range start, range end and interval, and the last is the
    // default. An interval of 0 leaves the range continuous, so a normalised 0.7 is also the plain
    // 0.7.
    spec.mappings.add (
        makeParameterMapping<TVKTextToValue_Percent> (TVKConverterKinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f));
    return spec;
}

// Takes the unit spec and replaces its only mapping with a generic one from 0 to end, whose text
// comes from the given function. An empty function suits a test that never asks for text, such as
// NumberOfSteps.
TVKParameterSpec makeSpecWithText (std::function<juce::String (float, bool)> valueToText, float end, float interval)
{
    auto spec = makeUnitSpec();
    // This must be a reference into the array, or the assignment below would change a copy and the
    // returned spec would keep its percent mapping.
    auto& mapping = spec.mappings.getReference (0);
    mapping =
        makeParameterMapping<TVKTextToValue_Generic> (TVKConverterKinds::generic, 0.0f, end, interval, 1.0f, 0.0f);
    // Set after the assignment above, which replaces the whole mapping and would overwrite an
    // earlier text function.
    mapping.valueToText = std::move (valueToText);
    return spec;
}
} // namespace

// The freeze rate's default mapping, index 1, covers 21 steps from plain 6, so its plain default
// of 12 is (12 - 6) / 21 = 6/21 normalised. A new parameter also starts with its refresh flag
// raised, so its first reader picks up the initial state.
TEST (Parameter, StartsAtTheDefaultOfItsDefaultMapping)
{
    TVKParameter freezeRate (TestIndices::freezeRate, nullptr);
    EXPECT_EQ (freezeRate.getParameterID(), "TVKModulatorInputNode_Main_FreezeRate");
    EXPECT_EQ (freezeRate.getCurrentMappingIndex(), 1);
    EXPECT_FLOAT_EQ (freezeRate.getPlainValue(), 12.0f);
    EXPECT_FLOAT_EQ (freezeRate.getValue(), 6.0f / 21.0f);
    EXPECT_FLOAT_EQ (freezeRate.getDefaultValue(), 6.0f / 21.0f);
    EXPECT_TRUE (freezeRate.needsRefreshing());
    EXPECT_FALSE (freezeRate.getConvertValueOnMappingChange());
    EXPECT_EQ (freezeRate.getRampLength(), 0);
    EXPECT_TRUE (freezeRate.getLabel().isEmpty());
    EXPECT_TRUE (freezeRate.isAutomatable());
    EXPECT_FALSE (freezeRate.isDiscrete());
    EXPECT_FALSE (freezeRate.isBoolean());
    EXPECT_EQ (freezeRate.getVersionHint(), 1);

    // A second catalogue entry with another hint shows that the hint is taken from the entry and
    // is not the same for all parameters.
    TVKParameter glide (TestIndices::glideTime, nullptr);
    EXPECT_EQ (glide.getVersionHint(), 2);
}

// The count is the range width divided by the interval, plus one for the starting position: 27 / 1
// + 1 = 28, and the freeze rate's 21 steps give 22 positions.
TEST (Parameter, NumberOfSteps)
{
    EXPECT_EQ (TVKParameter (TestIndices::freeze, nullptr).getNumSteps(), 2);
    EXPECT_EQ (TVKParameter (TestIndices::freezeRate, nullptr).getNumSteps(), 22);
    EXPECT_EQ (TVKParameter (0, makeSpecWithText ({}, 27.0f, 1.0f), nullptr).getNumSteps(), 28);
    // Without an interval there are no steps to count, so the result is the largest int.
    EXPECT_EQ (TVKParameter (0, makeUnitSpec(), nullptr).getNumSteps(), INT_MAX);
}

// The ramp length is 0 until it is set, so the smoothed read gives the new value without any
// samples having passed.
TEST (Parameter, WithoutRampLengthValuesJump)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    parameter.setValue (0.7f);
    EXPECT_FLOAT_EQ (parameter.getNextSmoothedPlainValue (0), 0.7f);
    EXPECT_EQ (parameter.getRampSamplesLeft(), 0);
}

// The argument of the smoothed read is the number of samples to advance before the value is
// returned; 0 looks at the present position without moving. From 0 to 1 over 512 samples, 256
// samples give 256 / 512 = 0.5.
TEST (Parameter, RampsLinearlyOverItsLength)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    parameter.setRampLength (512);
    parameter.resetRamp();

    parameter.setValue (1.0f);
    // The plain value is the target and changes at once; only the smoothed read lags behind it.
    EXPECT_FLOAT_EQ (parameter.getPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter.getNextSmoothedPlainValue (0), 0.0f);
    EXPECT_NEAR (parameter.getNextSmoothedPlainValue (256), 0.5f, 1.0e-6f);

    // The same value again leaves the ramp running.
    parameter.setValue (1.0f);
    EXPECT_NEAR (parameter.getNextSmoothedPlainValue (0), 0.5f, 1.0e-6f);
    EXPECT_EQ (parameter.getRampSamplesLeft(), 256);

    // Only 256 samples are left, so advancing by 300 stops at the target and does not run past it.
    EXPECT_FLOAT_EQ (parameter.getNextSmoothedPlainValue (300), 1.0f);
    EXPECT_EQ (parameter.getRampSamplesLeft(), 0);
}

// The new ramp starts where the old one stood and takes the full length again. From 0.5 towards 0
// over 512 samples, 256 samples give 0.25 and leave 256; had only the remaining 256 samples been
// used, the ramp would already have ended.
TEST (Parameter, NewValueMidRampRestartsFromThePresentPosition)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    parameter.setRampLength (512);
    parameter.resetRamp();
    parameter.setValue (1.0f);
    EXPECT_NEAR (parameter.getNextSmoothedPlainValue (256), 0.5f, 1.0e-6f);

    parameter.setValue (0.0f);
    EXPECT_NEAR (parameter.getNextSmoothedPlainValue (256), 0.25f, 1.0e-6f);
    EXPECT_EQ (parameter.getRampSamplesLeft(), 256);

    // This drops the 256 samples still to go, so the next read is the target itself.
    parameter.jumpRampToValue();
    EXPECT_FLOAT_EQ (parameter.getNextSmoothedPlainValue (0), 0.0f);
}

// The two setters differ: a normalised NaN or infinity is ignored and the old value stays, whereas
// a plain NaN lands on 0. Finite values outside 0..1 are clamped.
TEST (Parameter, ValuesThatAreNoNumbersNeverArrive)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    parameter.setValue (0.25f);
    // Neither call may disturb the 0.25 set before, since a NaN once stored would spread through
    // every later calculation.
    parameter.setValue (std::numeric_limits<float>::quiet_NaN());
    parameter.setValue (std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.25f);

    parameter.setPlainValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.0f);

    parameter.setValue (1.5f);
    EXPECT_FLOAT_EQ (parameter.getValue(), 1.0f);

    EXPECT_FLOAT_EQ (parameter.getValueForText ("nan"), 0.0f);
}

TEST (Parameter, TextGoesThroughTheCurrentMapping)
{
    // The numbers fit a range from -48 to 12 dB, 60 dB wide: 0 dB sits at 48 / 60 = 0.8 and -6 dB
    // at 42 / 60. Text without a number reads as 0 dB, hence 0.8 for "nonsense" and not the
    // range's start.
    TVKParameter inputGain (TestIndices::distortionInputGainSlotA, nullptr);
    EXPECT_EQ (inputGain.getText (0.0f, 2), juce::String::fromUTF8 ("-∞ dB"));
    EXPECT_EQ (inputGain.getText (0.8f, 0), "0.0 dB");
    EXPECT_FLOAT_EQ (inputGain.getValueForText (inputGain.getText (0.0f, 0)), 0.0f);
    EXPECT_FLOAT_EQ (inputGain.getValueForText ("-6 dB"), 42.0f / 60.0f);
    EXPECT_FLOAT_EQ (inputGain.getValueForText ("nonsense"), 0.8f);

    // Division names are looked up as indices: "1/4" is index 15, so (15 - 6) / 21 = 9/21. "1/128"
    // is index 0, below the range's start at 6, and is clamped to it.
    TVKParameter freezeRate (TestIndices::freezeRate, nullptr);
    EXPECT_EQ (freezeRate.getText (freezeRate.getValue(), 0), "1/8");
    EXPECT_FLOAT_EQ (freezeRate.getValueForText ("1/4"), 9.0f / 21.0f);
    EXPECT_FLOAT_EQ (freezeRate.getValueForText ("1/128"), 0.0f);

    // Text is shown for the unsnapped value.
    TVKParameter steps (0, makeSpecWithText ([] (float v, bool) { return juce::String (v, 1); }, 10.0f, 1.0f), nullptr);
    // 0.33 of 10 is 3.3; snapping to the interval of 1 first would have shown 3.0.
    EXPECT_EQ (steps.getText (0.33f, 0), "3.3");
}

// The text function hands out musical glyphs and getText replaces them, so a mapping may use
// glyphs freely while its reader gets plain "#" and "b", doubled for the double accidentals.
TEST (Parameter, TextShowsAccidentalsAsLetters)
{
    const auto glyphText = [] (float, bool)
    {
        using namespace TVKConstants;
        return "C" + sharpGlyph + " D" + flatGlyph + " E" + doubleSharpGlyph + " F" + doubleFlatGlyph;
    };

    TVKParameter parameter (0, makeSpecWithText (glyphText, 1.0f, 0.0f), nullptr);
    EXPECT_EQ (parameter.getText (0.5f, 0), "C# Db E## Fbb");
}

// The LFO rate has five mappings, so index 7 becomes 4 and -3 becomes 0. Both calls change the
// index and are reported; selecting 0 once more changes nothing and stays silent.
TEST (Parameter, MappingIndexIsClampedAndReselectingTellsNobody)
{
    TVKParameter lfoRate (TestIndices::lfoRateSlot1, nullptr);
    RecordingParameterListener listener;
    lfoRate.addListener (&listener);

    lfoRate.setCurrentMappingSkipModel (7);
    EXPECT_EQ (lfoRate.getCurrentMappingIndex(), 4);
    lfoRate.setCurrentMappingSkipModel (-3);
    EXPECT_EQ (lfoRate.getCurrentMappingIndex(), 0);
    EXPECT_EQ (listener.count ("mapping"), 2);

    // Emptied so that the check below sees only what the repeated selection sends.
    listener.events.clear();
    lfoRate.setCurrentMappingSkipModel (0);
    EXPECT_TRUE (listener.events.empty());
    EXPECT_EQ (lfoRate.getLastMapping().kind, TVKConverterKinds::hz);
    lfoRate.removeListener (&listener);
}

// The LFO rate of slots 1 to 4 stores its whole-division default as 0, below
// that mapping's range 8 to 15: as the default it reads as the range's start.
TEST (Parameter, ADefaultBelowItsRangeIsTheRangesStart)
{
    // Index of the mapping under test, whose range starts at 8.
    constexpr int wholeDivisions = 2;
    TVKParameter lfoRate (TestIndices::lfoRateSlot1, nullptr);
    lfoRate.setCurrentMappingSkipModel (wholeDivisions);
    ASSERT_EQ (lfoRate.getCurrentMapping().defaultValue, 0.0f);

    // Clamping 0 to the start 8 gives (8 - 8) / (15 - 8) = 0 normalised, which converts back to 8
    // and not to the stored 0.
    EXPECT_EQ (lfoRate.getDefaultValue(), 0.0f);
    EXPECT_EQ (lfoRate.convertToPlain (lfoRate.getDefaultValue()), 8.0f);
    EXPECT_EQ (lfoRate.getText (lfoRate.getDefaultValue(), 0), "1 Bar");
}

// The smoothed read remembers its last conversion; a new mapping or a new value
// must never hand back the plain value of the old one.
TEST (Parameter, SmoothedPlainValueFollowsEveryMappingAndValue)
{
    // No ramp length is set, so the smoothed read has to equal a fresh conversion of the present
    // value.
    TVKParameter lfoRate (TestIndices::lfoRateSlot1, nullptr);
    std::set<float> seen;

    // 0.3 comes twice so that the same value is also set again after a full round of mappings,
    // when the remembered conversion belongs to the last of them.
    for (const auto value : { 0.3f, 0.3f, 0.8f })
    {
        lfoRate.setValue (value);

        for (int mapping = 0; mapping < 5; ++mapping)
        {
            lfoRate.setCurrentMappingSkipModel (mapping);
            const auto smoothed = lfoRate.getNextSmoothedPlainValue (0);
            // Compared through getValue and not through the loop's value, because a mapping switch
            // may snap the normalised position.
            EXPECT_EQ (smoothed, lfoRate.convertToPlain (lfoRate.getValue())) << "mapping " << mapping;
            // A second read with nothing changed in between must give the same result.
            EXPECT_EQ (lfoRate.getNextSmoothedPlainValue (0), smoothed) << "mapping " << mapping;
            seen.insert (smoothed);
        }
    }

    // If all mappings gave the same plain value, a stale result would go unnoticed above.
    EXPECT_GT (seen.size(), 2u) << "the mappings should give different plain values";
}

// Value conversion on a mapping change is off by default, so the normalised position is what
// carries over. In the new range, 27 steps from 0, the position 0.3 is 8.1, which snaps to 8 and
// is stored as 8/27.
TEST (Parameter, SwitchingMappingKeepsTheNormalisedPositionSnapped)
{
    TVKParameter lfoRate (TestIndices::lfoRateSlot1, nullptr);
    lfoRate.setCurrentMappingSkipModel (0);
    lfoRate.setValue (0.3f);

    // Host and parameter listeners are separate interfaces, and both must hear of the snapped
    // value.
    HostRecorder host;
    lfoRate.addListener (&host);
    RecordingParameterListener listener;
    lfoRate.addListener (&listener);

    lfoRate.setCurrentMappingSkipModel (1);
    EXPECT_FLOAT_EQ (lfoRate.getPlainValue(), 8.0f);
    EXPECT_FLOAT_EQ (lfoRate.getValue(), 8.0f / 27.0f);
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values.back(), 8.0f / 27.0f);
    // The order matters: a listener that looks the value up needs to know the new mapping first.
    ASSERT_EQ (listener.events.size(), 2u);
    EXPECT_EQ (listener.events[0].kind, "mapping");
    EXPECT_EQ (listener.events[1].kind, "value");
    EXPECT_EQ (lfoRate.getLastMapping().kind, TVKConverterKinds::syncRateInverted);

    // The ramp jumps to the new position.
    lfoRate.setRampLength (512);
    EXPECT_FLOAT_EQ (lfoRate.getNextSmoothedPlainValue (0), 8.0f);

    lfoRate.removeListener (&listener);
    lfoRate.removeListener (&host);
}

// With conversion switched on, the value goes through seconds at the host's tempo: the old mapping
// gives a duration and the new one the position with that duration. That needs a processor, which
// the other tests leave null.
TEST (Parameter, SwitchingTempoMappingsKeepsTheMusicalTime)
{
    StubProcessorInterface processor;
    TVKParameter delayTime (TestIndices::delayTimeSlotA, &processor);
    delayTime.setConvertValueOnMappingChange (true);

    // The first switch only records the kind it starts from.
    delayTime.setCurrentMappingSkipModel (1);
    EXPECT_EQ (delayTime.getLastMapping().kind, TVKConverterKinds::syncRate);

    // One quarter is one beat, and the 0.5 s expected below is the length of a beat at 120 bpm.
    delayTime.setPlainValue (15.0f); // "1/4"
    delayTime.setCurrentMappingSkipModel (0);
    EXPECT_EQ (delayTime.getCurrentMappingIndex(), 0);
    EXPECT_NEAR (delayTime.getPlainValue(), 0.5f, 1.0e-5f);

    // At the slower tempo the same 0.5 s is only half a beat, so the result is an eighth and not
    // the quarter from before.
    processor.hostBpm = 60.0f;
    delayTime.setPlainValue (0.5f);
    delayTime.setCurrentMappingSkipModel (1);
    EXPECT_FLOAT_EQ (delayTime.getPlainValue(), 12.0f); // "1/8" lasts 0.5 s at 60 bpm
    EXPECT_EQ (delayTime.getText (delayTime.getValue(), 0), "1/8");

    TVKParameter lfoRate (TestIndices::lfoRateSlot1, &processor);
    lfoRate.setConvertValueOnMappingChange (true);
    lfoRate.setCurrentMappingSkipModel (0);
    // Selected a second time so that the switch further down starts from a recorded Hz kind. There
    // 1 Hz is a period of one second, one beat at 60 bpm, and the way back gives 1 Hz again.
    lfoRate.setCurrentMappingSkipModel (0);
    lfoRate.setPlainValue (1.0f);
    lfoRate.setCurrentMappingSkipModel (1);
    EXPECT_EQ (lfoRate.getText (lfoRate.getValue(), 0), "1/4"); // one second at 60 bpm
    lfoRate.setCurrentMappingSkipModel (0);
    EXPECT_NEAR (lfoRate.getPlainValue(), 1.0f, 1.0e-4f);
}

TEST (Parameter, ListenersAreToldOnTheMessageThreadAtOnce)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    RecordingParameterListener first, excluded, removed;
    parameter.addListener (&first);
    // Adding the same listener twice must not make it hear each change twice, as the single event
    // below shows.
    parameter.addListener (&first);
    parameter.addListener (&excluded);
    parameter.addListener (&removed);
    parameter.removeListener (&removed);
    parameter.clearNeedsRefresh();

    // Only the named listener is left out; the others are told and the refresh flag is still
    // raised.
    parameter.setValueIgnoringListener (0.4f, &excluded);
    ASSERT_EQ (first.events.size(), 1u);
    EXPECT_EQ (first.events[0].parameterID, "TestNode_Main_Amount");
    EXPECT_TRUE (excluded.events.empty());
    EXPECT_TRUE (removed.events.empty());
    EXPECT_TRUE (parameter.needsRefreshing());

    parameter.clearNeedsRefresh();
    // Connection and lock changes have no excluded listener, so the one skipped above hears the
    // lock change too. Both kinds raise the refresh flag like a value change.
    parameter.sendModulatorConnectionChangedMessage (7);
    parameter.sendLockStateChangedMessage();
    ASSERT_EQ (first.events.size(), 3u);
    EXPECT_EQ (first.events[1].kind, "modulator");
    EXPECT_EQ (first.events[1].modulatorIndex, 7);
    EXPECT_EQ (first.events[2].kind, "lock");
    EXPECT_TRUE (parameter.needsRefreshing());
    EXPECT_TRUE (parameter.takeNeedsRefresh()); // the audio thread takes it once
    EXPECT_FALSE (parameter.takeNeedsRefresh());
    EXPECT_EQ (excluded.count ("lock"), 1);

    parameter.removeListener (&first);
    parameter.removeListener (&excluded);
}

// The value itself is stored at once and can be read after the join, but the callback waits until
// the message thread runs, so listeners never have to deal with the calling thread.
TEST (Parameter, ChangesFromOtherThreadsArePosted)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    RecordingParameterListener listener;
    parameter.addListener (&listener);

    std::thread audio ([&parameter] { parameter.setValue (0.6f); });
    audio.join();

    EXPECT_FLOAT_EQ (parameter.getValue(), 0.6f);
    EXPECT_TRUE (listener.events.empty());
    EXPECT_TRUE (pumpUntil ([&listener] { return ! listener.events.empty(); }));
    EXPECT_EQ (listener.count ("value"), 1);
    parameter.removeListener (&listener);
}

// An editor's frame clock hands the changes out at its refreshes. While it
// holds the notifier the notifier's own poll stands by, and still hands a
// change out should the clock stop calling.
TEST (Parameter, ADriverHandsOutChangesAndThePollStandsByForIt)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    RecordingParameterListener listener;
    parameter.addListener (&listener);
    // Joining before returning guarantees that the change has been made when the caller looks at
    // the listener.
    const auto changeOnTheAudioThread = [&parameter] (float value)
    {
        std::thread audio ([&parameter, value] { parameter.setValue (value); });
        audio.join();
    };

    {
        // The driver is in charge for as long as this object lives, hence the inner scope.
        TVKParameter::NotificationDriver driver;
        changeOnTheAudioThread (0.6f);
        EXPECT_TRUE (listener.events.empty());
        driver.deliver();
        EXPECT_EQ (listener.count ("value"), 1);

        // No deliver call follows, so this change can arrive only through the notifier's own poll.
        changeOnTheAudioThread (0.3f);
        EXPECT_TRUE (pumpUntil ([&listener] { return listener.count ("value") == 2; }));
    }

    // With the driver gone the poll is in charge again. The counts add up over the whole test, so
    // this is the third change.
    changeOnTheAudioThread (0.8f);
    EXPECT_TRUE (pumpUntil ([&listener] { return listener.count ("value") == 3; }));
    parameter.removeListener (&listener);
}

// The host's automation reaches setValue on the audio thread; with nobody
// listening nothing is made or posted.
TEST (Parameter, ChangesWithNobodyListeningAllocateNothing)
{
    TVKParameter parameter (0, makeUnitSpec(), nullptr);
    parameter.setRampLength (512);
    // Starts at -1 so that a thread which never got as far as stop cannot pass for one without
    // allocations.
    long allocations = -1;

    std::thread audio (
        [&parameter, &allocations]
        {
            // Counting starts inside the thread, which keeps the cost of creating the thread
            // itself out of the result.
            AllocationCounter counter;
            counter.start();
            parameter.setValue (0.6f);
            parameter.setPlainValue (0.2f);
            allocations = counter.stop();
        });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.2f);
}

// The poll walks the flags only after one was raised; a listener that
// destroys a parameter polled before its own moves the rest back, past the
// walk, and their changes must still arrive on a later tick.
TEST (Parameter, AChangeMovedPastThePollByADestroyedParameterStillArrives)
{
    auto first = std::make_unique<TVKParameter> (0, makeUnitSpec(), nullptr);
    TVKParameter second (0, makeUnitSpec(), nullptr);
    TVKParameter third (0, makeUnitSpec(), nullptr);

    // Destroys another parameter from within a callback. A further call would find the pointer
    // empty, and resetting that does nothing.
    struct Destroyer final : TVKParameter::Listener
    {
        std::unique_ptr<TVKParameter>* target = nullptr;
        void valueChanged (const juce::String&) override { target->reset(); }
    } destroyer;
    destroyer.target = &first;

    RecordingParameterListener unused, heard;
    // Gives the first parameter a listener of its own, so that it is not one of those nobody
    // listens to.
    first->addListener (&unused);
    second.addListener (&destroyer);
    third.addListener (&heard);

    // Both changes are made before any message is pumped, so both flags are up when the poll
    // begins its walk.
    std::thread audio (
        [&]
        {
            second.setValue (0.6f);
            third.setValue (0.4f);
        });
    audio.join();

    EXPECT_TRUE (pumpUntil ([&heard] { return heard.count ("value") == 1; }));
    // Confirms that the destroyer ran; without that the order of the parameters would never have
    // changed.
    EXPECT_EQ (first, nullptr);
    second.removeListener (&destroyer);
    third.removeListener (&heard);
}

TEST (Parameter, APostedChangeForADestroyedParameterIsDropped)
{
    RecordingParameterListener listener;

    {
        TVKParameter parameter (0, makeUnitSpec(), nullptr);
        // Left registered on purpose: the listener outlives the parameter, so an undropped change
        // would show up in its events.
        parameter.addListener (&listener);
        std::thread audio ([&parameter] { parameter.setValue (0.6f); });
        audio.join();
    }

    // Gives a change that was still waiting the chance to arrive before the list is checked.
    pumpMessages (50);
    EXPECT_TRUE (listener.events.empty());
}

// The first argument picks the kind of property and the second the modulation slot, whose number
// ends the name. A name bound in the spec takes precedence over the built one.
TEST (Parameter, ModulationPropertyNames)
{
    TVKParameter lfoRate (TestIndices::lfoRateSlot1, nullptr);
    EXPECT_EQ (lfoRate.getModulationPropertyID (0, 3).toString(), "RateModAmount3");
    EXPECT_EQ (lfoRate.getModulationPropertyID (4, 19).toString(), "RateDepthModRange19");

    // A reference to the parameter's own spec, so the names written here are the ones the getter
    // sees.
    auto& slotKeys = lfoRate.getSpecForBinding().modulationSlotKeys;
    slotKeys.resize (20);
    slotKeys[3].names[1] = "BoundBypass3";
    EXPECT_EQ (lfoRate.getModulationPropertyID (1, 3).toString(), "BoundBypass3");
    // Slot 3 now has an entry, but only its name 1 is filled, so name 0 is still built.
    EXPECT_EQ (lfoRate.getModulationPropertyID (0, 3).toString(), "RateModAmount3");
}

TEST (Parameter, EveryCatalogueMappingGivesTextAndReadsItBack)
{
    namespace Kinds = TVKConverterKinds;

    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        TVKParameter parameter (index, nullptr);

        for (int mapping = 0; mapping < parameter.getSpec().mappings.size(); ++mapping)
        {
            parameter.setCurrentMappingSkipModel (mapping);
            const auto& kind = parameter.getCurrentMapping().kind;
            // Times read every typed number as milliseconds, so "1.50 sec" does not come back as
            // 1.5 s, and degree texts such as "-Oct" hold no number. For these kinds only a finite
            // result within 0..1 is required.
            const auto readsBack = kind != Kinds::time && kind != Kinds::timeInverted && kind != Kinds::scaleDegrees;

            for (const auto normalised : { 0.0f, 0.25f, 0.5f, 1.0f })
            {
                const auto text = parameter.getText (normalised, 0);
                ASSERT_TRUE (text.isNotEmpty()) << index;

                const auto readBack = parameter.getValueForText (text);
                ASSERT_TRUE (std::isfinite (readBack)) << index << " " << text;
                ASSERT_GE (readBack, 0.0f);
                ASSERT_LE (readBack, 1.0f);

                // Only the ends are compared, since positions between them may be snapped or lose
                // digits when written as text.
                if (readsBack && (normalised == 0.0f || normalised == 1.0f))
                {
                    EXPECT_NEAR (readBack, normalised, 1.0e-3f) << parameter.getParameterID() << " " << text;
                }
            }

            EXPECT_TRUE (std::isfinite (parameter.getDefaultValue()));
            EXPECT_TRUE (std::isfinite (parameter.getNextSmoothedPlainValue (0)));
        }
    }
}

TEST (Parameter, TextsFromOutsideAreReadSafelyByEveryCatalogueMapping)
{
    // Bytes that are not UTF-8 are refused: the converter reads them as no
    // text and the parameter keeps its value. An exponent of any length reads
    // as the large or small number it stands for.
    struct Case
    {
        const char* text;
        const char* readsAs; // null: refused
    };
    const Case cases[] {
        { "kR\xE5", nullptr },        { "\xC1\xBF\xC1\xBF\xC1\xBF\xC1\xBF", nullptr },
        { "-6 dB\xFF", nullptr },     { "1/4\xED\xA0\x80", nullptr },
        { "1e9999999999", "1e38" },   { "1e4294967297", "1e38" },
        { "-1e9999999999", "-1e38" }, { "1e-9999999999", "0" },
    };
    constexpr float startValue = 0.37f;
    // Takes a start and an end pointer so that the malformed bytes go into the string as they are.
    const auto rawString = [] (const char* bytes)
    { return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes))); };

    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        TVKParameter parameter (index, nullptr);

        for (int mapping = 0; mapping < parameter.getSpec().mappings.size(); ++mapping)
        {
            parameter.setCurrentMappingSkipModel (mapping);
            // Set after the mapping is selected, because selecting one can move the value.
            parameter.setValue (startValue);
            const auto& convert = parameter.getCurrentMapping().textToValue;

            for (const auto& c : cases)
            {
                const auto text = rawString (c.text);
                // The bytes are printed as hex, as malformed text could not be shown in the
                // failure message.
                const auto where = parameter.getParameterID() + " mapping " + juce::String (mapping) + ", text " +
                                   juce::String::toHexString (c.text, static_cast<int> (std::strlen (c.text)));

                if (c.readsAs == nullptr)
                {
                    // At parameter level refused text means the present value; at converter level
                    // it means the same result as an empty string.
                    ASSERT_EQ (parameter.getValueForText (text), parameter.getValue()) << where;
                    ASSERT_EQ (convert (text), convert ({})) << where;
                }
                else
                {
                    // 4294967297 is 2^32 + 1, so an exponent kept in 32 bits would wrap to 1 and
                    // read as 10. Here both texts have to end at the same clamped value.
                    ASSERT_EQ (parameter.getValueForText (text), parameter.getValueForText (c.readsAs)) << where;
                    ASSERT_EQ (convert (text), convert (c.readsAs)) << where;
                }
            }
        }
    }
}
