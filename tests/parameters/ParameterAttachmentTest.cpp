/*
 * Runs edits and outside changes through attachments on one parameter and checks both directions.
 * An edit goes from a control's attachment into the parameter, whose listeners record what a host
 * hears, while other attachments of the same parameter are called back. A change made elsewhere
 * comes back through the callback: directly on the message thread, after the drag if one is open,
 * and through the message loop if another thread made it. The last test repeats the round trip on
 * the real processor instead of the small host built here.
 */
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "orvia_test/WrapperRecorder.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterAttachment.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKTextToValue.h"
#include "processor/OrviaAudioProcessor.h"
#include "support/StubProcessorInterface.h"
#include "support/TestEnvironment.h"

using namespace orvia::test;

namespace
{
// A 0..10 generic mapping, so plain and normalised values differ.
TVKParameterSpec makeSpec()
{
    TVKParameterSpec spec;
    spec.parameterID = "TestNode_Main_Amount";
    spec.name = "Amount";
    spec.key = "Amount";
    spec.versionHint = 1;
    // The tests below rely on this mapping being straight from 0 to 10: plain 4 is 0.40
    // normalised, and 0.8 normalised is plain 8.
    spec.mappings.add (
        makeParameterMapping<TVKTextToValue_Generic> (TVKConverterKinds::generic, 0.0f, 10.0f, 0.0f, 1.0f, 0.0f));
    return spec;
}

// What a host hears of one parameter: "begin", "end" and each value it is told.
class HostRecorder final : public juce::AudioProcessorParameter::Listener
{
public:
    std::vector<juce::String> events;

    // Values are kept as text rounded to two decimals, so expected lists can mix them with gesture
    // marks. Two values less than a hundredth apart may look the same here.
    void parameterValueChanged (int, float value) override { events.push_back (juce::String (value, 2)); }
    // Goes into the same vector as the values, so comparing the vector also checks that each value
    // lies between its begin and end.
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
};

// The host side: a processor that owns the parameter, as the plug-in's does.
class Host final : public juce::AudioProcessor
{
public:
    explicit Host (TVKProcessorInterface* processorInterface)
    {
        // The raw new is not deleted in this class: addParameter hands the parameter to the
        // AudioProcessor base, which owns it from then on.
        parameter = new TVKParameter (0, makeSpec(), processorInterface);
        addParameter (parameter);
        parameter->addListener (&recorder);
    }

    // The recorder is a member and is destroyed before the base class lets go of the parameter, so
    // it has to be unhooked here, while both still exist.
    ~Host() override { parameter->removeListener (&recorder); }

    const juce::String getName() const override { return "Host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Owned by the base class, so the pointer is good for as long as this Host lives.
    TVKParameter* parameter = nullptr;
    HostRecorder recorder;
};

// One control's view of the parameter: every value it was called back with.
struct Control
{
    // The callback holds this, so a Control has to stay where it was built; moving one would leave
    // the callback pointing at the old object.
    explicit Control (TVKParameter& parameter)
        : attachment (std::make_unique<TVKParameterAttachment> (parameter,
                                                                [this] (float normalised, float plain) {
                                                                    shown.push_back ({ normalised, plain });
                                                                }))
    {
    }

    struct Shown
    {
        float normalised;
        float plain;
    };

    // Declared before the attachment, so it is built first and destroyed last, and a callback
    // always finds a live vector.
    std::vector<Shown> shown;
    // Held by pointer so that a test can destroy the attachment in the middle of a drag and still
    // read what was shown.
    std::unique_ptr<TVKParameterAttachment> attachment;
};

class ParameterAttachment : public ::testing::Test
{
protected:
    // The order of these three members matters: the host's constructor takes the processor's
    // address, and the reference is bound to the parameter the host has made. They are torn down
    // in reverse.
    StubProcessorInterface processor;
    Host host { &processor };
    TVKParameter& parameter = *host.parameter;
};
} // namespace

TEST_F (ParameterAttachment, EditsReachTheHostAsGestures)
{
    using Edit = std::function<void (Control&)>;

    // Each case is one edit on a fresh control and the exact list the host should hear, in order.
    // An empty list means that the edit must stay silent, without even a begin and end around
    // nothing.
    const struct
    {
        const char* description;
        Edit edit;
        std::vector<juce::String> heard;
    } cases[] {
        { "a drag: one begin, its values, one end",
          [] (Control& c)
          {
              c.attachment->beginGesture();
              c.attachment->setValueAsPartOfGesture (0.25f);
              c.attachment->setValueAsPartOfGesture (0.25f); // the same value again is not sent
              c.attachment->setValueAsPartOfGesture (0.5f);
              c.attachment->setValueAsPartOfGesture (2.0f); // limited to 1
              c.attachment->endGesture();
          },
          { "begin", "0.25", "0.50", "1.00", "end" } },
        { "a click is a whole gesture",
          [] (Control& c) { c.attachment->setValueAsCompleteGesture (0.75f); },
          { "begin", "0.75", "end" } },
        { "a plain value converts through the mapping",
          [] (Control& c) { c.attachment->setPlainValueAsCompleteGesture (4.0f); },
          { "begin", "0.40", "end" } },
        { "the value the parameter holds makes no gesture",
          [] (Control& c) { c.attachment->setValueAsCompleteGesture (0.0f); },
          {} },
        { "a value that is not a number is dropped",
          [] (Control& c) { c.attachment->setValueAsCompleteGesture (std::numeric_limits<float>::quiet_NaN()); },
          {} },
        { "an end without a begin does nothing", [] (Control& c) { c.attachment->endGesture(); }, {} },
        { "a value without a gesture is told as it is",
          [] (Control& c) { c.attachment->setValueWithoutGesture (0.3f); },
          { "0.30" } },
        { "a whole gesture inside a drag (a wheel turn while dragging) is a value of the drag",
          [] (Control& c)
          {
              c.attachment->beginGesture();
              c.attachment->setValueAsPartOfGesture (0.25f);
              c.attachment->setValueAsCompleteGesture (0.5f);
              c.attachment->endGesture();
          },
          { "begin", "0.25", "0.50", "end" } },
        { "a control that goes mid-drag ends the gesture",
          [] (Control& c)
          {
              // No endGesture call follows in this case, so the closing "end" has to come from the
              // attachment's destruction.
              c.attachment->beginGesture();
              c.attachment->setValueAsPartOfGesture (0.5f);
              c.attachment.reset();
          },
          { "begin", "0.50", "end" } },
    };

    for (const auto& c : cases)
    {
        // The cases share one parameter, so each starts again from 0. The case that writes the
        // value already held depends on this. The record is cleared after the reset and the
        // control built last, so neither can contain a trace of the reset.
        parameter.setValue (0.0f);
        host.recorder.events.clear();
        Control control (parameter);

        c.edit (control);

        EXPECT_EQ (host.recorder.events, c.heard) << c.description;
        // The vector belongs to the Control and not to the attachment, so this also works after
        // the case that resets the attachment.
        EXPECT_TRUE (control.shown.empty()) << c.description; // no echo of its own edits
    }
}

// No message loop runs between the edits and the checks, so the second control passes only if its
// callbacks are made within the edit calls themselves.
TEST_F (ParameterAttachment, TheMoverIsNotCalledBackWithItsOwnValue)
{
    Control mover (parameter);
    Control other (parameter);

    mover.attachment->beginGesture();
    mover.attachment->setValueAsPartOfGesture (0.3f);
    mover.attachment->setValueAsPartOfGesture (0.6f);
    mover.attachment->endGesture();
    mover.attachment->setValueAsCompleteGesture (0.8f);

    EXPECT_TRUE (mover.shown.empty());

    // Another control of the same parameter follows each value at once.
    ASSERT_EQ (other.shown.size(), 3u);
    EXPECT_FLOAT_EQ (other.shown[0].normalised, 0.3f);
    EXPECT_FLOAT_EQ (other.shown[1].normalised, 0.6f);
    EXPECT_FLOAT_EQ (other.shown[2].normalised, 0.8f);
    // Both forms of the value are passed: 0.8 over the 0..10 range is plain 8.
    EXPECT_FLOAT_EQ (other.shown[2].plain, 8.0f);
}

TEST_F (ParameterAttachment, AChangeFromElsewhereDuringADragWaitsForItsEnd)
{
    Control mover (parameter);

    mover.attachment->beginGesture();
    mover.attachment->setValueAsPartOfGesture (0.3f);
    parameter.setValue (0.9f); // the host's automation, on the message thread
    // The parameter already holds 0.9 here, but the control is still being dragged and must not
    // jump under the user's hand.
    EXPECT_TRUE (mover.shown.empty());

    mover.attachment->endGesture();
    // One callback, carrying the outside value 0.9 and not the 0.3 the control had set itself.
    ASSERT_EQ (mover.shown.size(), 1u);
    EXPECT_FLOAT_EQ (mover.shown[0].normalised, 0.9f);

    // A drag that another source did not disturb calls nobody back at its end.
    mover.attachment->beginGesture();
    mover.attachment->setValueAsPartOfGesture (0.4f);
    mover.attachment->endGesture();
    // Still the one callback from the first drag; 0.4 was the control's own value.
    EXPECT_EQ (mover.shown.size(), 1u);
}

TEST_F (ParameterAttachment, AHostChangeFromAnotherThreadArrivesOnTheMessageThread)
{
    // Both vectors are declared before the attachment that refers to them, so they outlive it.
    std::vector<bool> onMessageThread;
    std::vector<float> values;
    TVKParameterAttachment attachment (parameter,
                                       [&] (float normalised, float)
                                       {
                                           onMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread());
                                           values.push_back (normalised);
                                       });

    std::thread hostThread ([this] { parameter.setValue (0.7f); });
    // Joining first means that the other thread has finished with the parameter, so the next check
    // can read the vector without a race and shows that setValue itself called nothing.
    hostThread.join();
    EXPECT_TRUE (values.empty()); // nothing is called on the host's thread

    // An ASSERT, because values.front() below must not be reached with an empty vector.
    ASSERT_TRUE (pumpUntil ([&] { return ! values.empty(); }));
    // Comparing whole vectors checks the number of calls as well as the thread: exactly one, on
    // the message thread.
    EXPECT_EQ (onMessageThread, std::vector<bool> { true });
    EXPECT_FLOAT_EQ (values.front(), 0.7f);
}

TEST_F (ParameterAttachment, TheInitialUpdateShowsThePresentValue)
{
    parameter.setValue (0.5f);
    Control control (parameter);
    // Building an attachment calls nobody back. Its owner asks for the first value once it is
    // ready to show it.
    EXPECT_TRUE (control.shown.empty());

    control.attachment->sendInitialUpdate();

    ASSERT_EQ (control.shown.size(), 1u);
    EXPECT_FLOAT_EQ (control.shown[0].normalised, 0.5f);
    EXPECT_FLOAT_EQ (control.shown[0].plain, 5.0f);
}

TEST_F (ParameterAttachment, PassesOnTheParametersOtherNotifications)
{
    std::vector<juce::String> heard;
    // The value callback is left empty, since only the two other notifications are of interest;
    // both are expected before the send calls return.
    TVKParameterAttachment attachment (parameter, {});
    attachment.onModulatorConnectionChanged = [&] (int modulator)
    { heard.push_back ("modulator " + juce::String (modulator)); };
    attachment.onLockStateChanged = [&] { heard.push_back ("lock"); };

    parameter.sendModulatorConnectionChangedMessage (4);
    parameter.sendLockStateChangedMessage();

    EXPECT_EQ (heard, (std::vector<juce::String> { "modulator 4", "lock" }));
}

// The processor's own first macro knob, heard as a wrapper hears it.
TEST (ParameterAttachmentOnTheProcessor, ADragIsOneGestureAndTheHostsEchoReachesNoControl)
{
    OrviaAudioProcessor processor;
    auto* parameter = processor.getParameterManager()->getParameter (0);
    ASSERT_NE (parameter, nullptr);
    // The wrapper recorder is given this index, so it must lead back to the same parameter in the
    // processor's own list.
    ASSERT_EQ (processor.getParameters()[parameter->getParameterIndex()], parameter);
    parameter->setValue (0.0f);

    // Attached after the reset to 0, so its record starts with the drag.
    WrapperRecorder wrapper (parameter->getParameterIndex());
    processor.addListener (&wrapper);
    Control knob (*parameter);
    Control readout (*parameter);

    knob.attachment->beginGesture();
    for (const auto value : { 0.25f, 0.5f, 0.75f })
        knob.attachment->setValueAsPartOfGesture (value);
    knob.attachment->endGesture();

    EXPECT_EQ (wrapper.events, (std::vector<juce::String> { "begin", "0.25", "0.50", "0.75", "end" }));
    EXPECT_FLOAT_EQ (parameter->getValue(), 0.75f);
    EXPECT_TRUE (knob.shown.empty());
    ASSERT_EQ (readout.shown.size(), 3u); // another control of the parameter follows the drag
    EXPECT_FLOAT_EQ (readout.shown.back().normalised, 0.75f);

    // A host hands the edit back, on the message thread or from its audio
    // thread: the controls already show it. A control that shows nothing yet
    // tells when the notification has come.
    parameter->setValue (0.75f);
    // Built after the echo on the message thread, so its first callback can only come from the
    // audio thread's call. Waiting for it gives the two checks below their meaning: without it
    // they could pass merely because the message had not been handled yet.
    Control latecomer (*parameter);
    std::thread audioThread ([parameter] { parameter->setValue (0.75f); });
    audioThread.join();
    ASSERT_TRUE (pumpUntil ([&] { return ! latecomer.shown.empty(); }));
    EXPECT_TRUE (knob.shown.empty());
    EXPECT_EQ (readout.shown.size(), 3u);

    // Host automation to a new value reaches both.
    parameter->setValue (0.5f);
    // This is the first callback the knob gets in the whole test, while the readout goes from
    // three to four.
    ASSERT_EQ (knob.shown.size(), 1u);
    EXPECT_FLOAT_EQ (knob.shown[0].normalised, 0.5f);
    EXPECT_EQ (readout.shown.size(), 4u);

    // The recorder is destroyed before the processor, as it was declared later, so it is removed
    // before it goes.
    processor.removeListener (&wrapper);
}
