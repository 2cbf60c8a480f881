/*
 * Drives one real processor for a whole suite and sets the watched node's properties and locks
 * back around each case, so cases share the processor but start from the same settings. The
 * fixture's helpers reach the node afresh through the processor's graph manager and read or write
 * its state tree. A hand-moved clock, a message log and a processor interface that records events
 * are separate objects which a case creates when it needs them. Each hooks itself up on
 * construction, and the clock and the event recorder unhook themselves in their destructors.
 */
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "StubProcessorInterface.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "messaging/TVKMessageListener.h"
#include "nodes/TVKPitchDetectionNode.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKSessionInfo.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/resynthesis/TVKAnimationClock.h"

// What the keyboard panel's cases share: one real processor per suite, its
// node 24 put back to Pitch Track, C major, Full range and no locks before
// each case, a clock the case moves by hand, and a record of the bus.
namespace orvia::test
{
namespace PitchKeys = TVKConstants::PitchDetectionKeys;

// The animations' clock, at a fixed time until the case moves it.
class ManualClock
{
public:
    ManualClock()
    {
        // The source captures this object and reads nowMs at each call, so a later advance() shows
        // without setting the source again.
        TVKAnimationClock::setSource ([this] { return nowMs; });
    }
    ~ManualClock() { TVKAnimationClock::setSource ({}); }

    // Rounds each step to whole milliseconds, for steps of zero or more: 1/60 s is 16.67, plus
    // 0.5, cut to 17. The rounding adds up, so sixty such steps move the clock 1020 ms, not 1000.
    void advance (double seconds) { nowMs += static_cast<juce::int64> (seconds * 1000.0 + 0.5); }

    juce::int64 nowMs = 1'700'000'000'000;
};

// Every message of the names given, with its first argument.
class PanelMessageLog final : public TVKMessageListener
{
public:
    PanelMessageLog (TVKProcessorInterface* bus, const juce::StringArray& names) : TVKMessageListener (bus)
    {
        for (const auto& name : names)
            subscribe (name);

        // Both arrays grow together, so index i in one and in the other belong to the same
        // message; clear() empties both to keep that so.
        callback = [this] (const TVKMessage* message)
        {
            received.add (message->name);
            firstArguments.add (message->arg1);
        };
    }

    // A name left out of the constructor's list gives 0, just like one that never arrived.
    [[nodiscard]] int count (const juce::String& name) const
    {
        int n = 0;
        for (const auto& each : received)
            n += each == name ? 1 : 0;
        return n;
    }

    void clear()
    {
        received.clear();
        firstArguments.clear();
    }

    juce::StringArray received;
    juce::Array<juce::var> firstArguments;
};

// The real processor behind an interface that records its fades and the
// graph's rebuilds in one list, in the order they happen.
class EventLoggingProcessor final : public StubProcessorInterface, private TVKAudioGraphManagerInterface::GraphListener
{
public:
    // The managers are borrowed from the real processor, which must outlive this object: the
    // destructor still calls graphManager.
    explicit EventLoggingProcessor (OrviaAudioProcessor& real)
    {
        audioProcessor = &real;
        graphManager = real.getAudioGraphManager();
        globalInfo = real.getGlobalInfo();
        messageManager = real.getMessageManager();
        modulationManager = real.getModulationManager();
        parameterManager = real.getParameterManager();
        presetManager = real.getPresetManager();
        readoutProvider = real.getReadoutProvider();
        sessionInfo = real.getSessionInfo();
        graphManager->addGraphListener (this);
    }

    ~EventLoggingProcessor() override { graphManager->removeGraphListener (this); }

    // Fades are only recorded, not passed on to the real processor. A rebuild inside a fade reads
    // "fade out", "rebuilt", "fade in".
    void beginChangeWithFadeOut() override { events.add ("fade out"); }
    void endChangeAndFadeIn() override { events.add ("fade in"); }

    juce::StringArray events;

private:
    void audioGraphRebuilt() override { events.add ("rebuilt"); }
};

class KeyboardPanelSuite : public EditorSuite
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    static void SetUpTestSuite()
    {
        EditorSuite::SetUpTestSuite();
        processor().setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor().prepareToPlay (sampleRate, blockSize);
    }

    void SetUp() override
    {
        EditorSuite::SetUp();
        resetNode();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Pending messages run before the reset, so whatever they change in the node is
        // overwritten by it.
        dispatchPendingMessages();
        resetNode();
    }

    static void resetNode()
    {
        auto state = nodeState();
        state.setProperty (PitchKeys::globalSynthMode, 0, nullptr);
        state.setProperty (PitchKeys::scaleRoot, 0, nullptr);
        state.setProperty (PitchKeys::scaleType, 0, nullptr);
        state.setProperty (PitchKeys::pitchDetectorRange, 0, nullptr);
        // Written after root and type, so the notes end as this pattern whatever a change of those
        // two may have set.
        setNotes (TVKScale::kScalePatterns[0]);
        setAllLocks (false);
    }

    static void setAllLocks (bool locked)
    {
        auto& session = *processor().getSessionInfo();

        for (const auto& entry : pitchNode().getLockableProperties())
            session.setPropertyLocked (entry.node, entry.property, locked);

        for (const auto& id : pitchNode().getLockableParameterIDs())
            session.setParameterLocked (id, locked);

        // Comes after the loops because it overrides them: even setAllLocks (true) leaves the mode
        // unlocked.
        session.setPropertyLocked (24, PitchKeys::globalSynthMode, false);
    }

    static void setNotes (const std::array<bool, 12>& notes)
    {
        for (size_t k = 0; k < notes.size(); ++k)
            nodeState().setProperty (PitchKeys::noteActive[k], notes[k], nullptr);
    }

    static std::array<bool, 12> notes()
    {
        std::array<bool, 12> flags {};
        // A missing property reads as 0 and so as off; a stored true or 1 is on.
        for (size_t k = 0; k < flags.size(); ++k)
            flags[k] = static_cast<int> (nodeState()[PitchKeys::noteActive[k]]) == 1;
        return flags;
    }

    static void setMode (int mode) { nodeState().setProperty (PitchKeys::globalSynthMode, mode, nullptr); }

    static TVKPitchDetectionNode& pitchNode()
    {
        // Node 24 must exist and be of this type, as the result is dereferenced directly. Looking
        // it up at each call avoids keeping a reference across a graph rebuild.
        return *dynamic_cast<TVKPitchDetectionNode*> (processor().getAudioGraphManager()->getNodeProcessor (24));
    }

    static juce::ValueTree nodeState() { return pitchNode().getState(); }

    static void post (const juce::String& name, juce::var argument = {})
    {
        processor().getMessageManager()->postMessage (name, std::move (argument));
    }

    // Blocks of quiet input through the whole processor, with the MIDI given in the first.
    static void processBlocks (int count, const juce::MidiBuffer& firstMidi = {})
    {
        // processBlock works in place, so the buffer needs the larger of the two channel counts: 2
        // in and 6 out take 6.
        juce::AudioBuffer<float> buffer (
            juce::jmax (processor().getTotalNumInputChannels(), processor().getTotalNumOutputChannels()), blockSize);

        for (int block = 0; block < count; ++block)
        {
            // The last block's output is still in the buffer and would otherwise be fed back as
            // input.
            buffer.clear();
            // A copy, since processBlock takes its MIDI by non-const reference; later blocks start
            // with none.
            auto midi = block == 0 ? firstMidi : juce::MidiBuffer();
            processor().processBlock (buffer, midi);
        }
    }

    static TVKProcessorInterface* interface() { return &processor(); }
};
} // namespace orvia::test
